/*
 * Reads a whole sound file through libsndfile into interleaved 16-bit samples, checking the
 * header's figures before allocating.
 */
#include "engine/platform/sdl/clip_decoder.h"

#include <sndfile.h>

namespace sorvane {

bool decodeClip(const std::string& path, DecodedClip& out) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return false;
  // Widened before multiplying; at 48000 Hz the limit is 28,800,000 frames.
  const sf_count_t max_frames = static_cast<sf_count_t>(info.samplerate) * kMaxClipSeconds;
  bool ok = false;
  if (info.frames > 0 && info.frames <= max_frames && info.channels >= 1 && info.samplerate > 0) {
    out.samples.resize(static_cast<size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_short(f, out.samples.data(), info.frames);
    // A short read keeps only the frames that arrived.
    out.samples.resize(static_cast<size_t>(got > 0 ? got : 0) * info.channels);
    out.channels = info.channels;
    out.rate = info.samplerate;
    // Comes after channels is set, because the mix resets it to 1.
    if (info.channels > 2) mixDownToMono(out, info.channels);
    ok = got > 0;
  }
  sf_close(f);
  return ok;
}

}  // namespace sorvane
