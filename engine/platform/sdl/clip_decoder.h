// Decodes a sound file whole into 16-bit samples. The desktop reads clips with libsndfile; the
// browser, which plays Ogg Vorbis only, with stb_vorbis (engine/platform/web/vorbis_decoder.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvane {

struct DecodedClip {
  int channels = 0;  // 1 or 2: more are mixed down to one
  int rate = 0;
  std::vector<int16_t> samples;  // interleaved
  float seconds() const {
    return channels > 0 && rate > 0 ? static_cast<float>(samples.size() / channels) / rate : 0;
  }
};

// Clips are seconds long: longer files are refused rather than allocated.
constexpr int kMaxClipSeconds = 600;

// False when the file cannot be read, is empty or absurdly long.
bool decodeClip(const std::string& path, DecodedClip& out);

// Mixes interleaved samples of more than two channels down to one, in place: OpenAL takes one
// or two.
inline void mixDownToMono(DecodedClip& clip, int from_channels) {
  const size_t frames = clip.samples.size() / static_cast<size_t>(from_channels);
  for (size_t i = 0; i < frames; ++i) {
    int sum = 0;
    for (int ch = 0; ch < from_channels; ++ch) sum += clip.samples[i * from_channels + ch];
    clip.samples[i] = static_cast<int16_t>(sum / from_channels);
  }
  clip.samples.resize(frames);
  clip.channels = 1;
}

}  // namespace sorvane
