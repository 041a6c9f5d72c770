// The cost of laying out one text, with the length of a real patient chart and with the length
// of a hostile one under the download cap: the second is bounded by what a picture can show.
#ifdef SORVANE_HAVE_SDL
#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/sdl/text_layout.h"

namespace sorvane {
namespace {

void BM_TextLayoutChart(benchmark::State& state) {
  FontLibrary fonts;
  if (!fonts.ok()) {
    state.SkipWithError("no font");
    return;
  }
  std::string text;
  while (text.size() < static_cast<size_t>(state.range(0))) text += "A kind word and a warm tea. ";
  TextStyle style;
  style.px = 26;
  style.wrap_width = 460;
  for (auto _ : state) {
    SDL_Surface* s = rasteriseText(fonts, text, style);
    benchmark::DoNotOptimize(s);
    SDL_FreeSurface(s);
  }
  state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_TextLayoutChart)->Arg(200)->Arg(4096)->Arg(600000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sorvane
#endif
