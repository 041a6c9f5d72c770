// sorvane: the game. Opens a window, or runs headless on a virtual clock for tests and scripts.
#include <iostream>

#include "app/app.h"

int main(int argc, char** argv) {
  using namespace sorvane;
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedOptions parsed = parseOptions(args);
  if (!parsed.options) {
    std::cerr << "sorvane: " << parsed.error << "\n\n" << usage();
    return 2;
  }
  const AppOptions& o = *parsed.options;
  if (o.show_help) {
    std::cout << usage();
    return 0;
  }
  if (o.show_version) {
    std::cout << "sorvane " << SORVANE_VERSION << " (" << SORVANE_COMMIT << ")\n";
    return 0;
  }
  if (std::string why = checkOptions(o); !why.empty()) {
    std::cerr << "sorvane: " << why << "\n";
    return 2;
  }
  const std::string assets = findAssetsDir(o, argv[0]);
  WorldOptions wo = makeWorldOptions(o, assets);
  if (o.headless) return runHeadless(o, std::move(wo));
  return runWindow(o, std::move(wo));
}
