// The browser's clip decoder: the clips are Ogg Vorbis, which stb_vorbis (Debian's libstb-dev)
// decodes in a fraction of the code of libsndfile with its codecs.
#include <cstdlib>

#include "engine/platform/sdl/clip_decoder.h"

#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

namespace sorvane {

bool decodeClip(const std::string& path, DecodedClip& out) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
  if (!v) return false;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  const unsigned frames = stb_vorbis_stream_length_in_samples(v);
  bool ok = false;
  if (info.channels >= 1 && info.sample_rate > 0 && frames > 0 &&
      frames <= info.sample_rate * static_cast<unsigned>(kMaxClipSeconds)) {
    out.samples.resize(static_cast<size_t>(frames) * info.channels);
    const int got = stb_vorbis_get_samples_short_interleaved(v, info.channels, out.samples.data(),
                                                             static_cast<int>(out.samples.size()));
    out.samples.resize(static_cast<size_t>(got > 0 ? got : 0) * info.channels);
    out.channels = info.channels;
    out.rate = static_cast<int>(info.sample_rate);
    if (info.channels > 2) mixDownToMono(out, info.channels);
    ok = got > 0;
  }
  stb_vorbis_close(v);
  return ok;
}

}  // namespace sorvane
