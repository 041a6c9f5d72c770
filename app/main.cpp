// sorvane: the game. Opens a window, or runs headless on a virtual clock for tests and scripts.
#include <iostream>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/app.h"
#include "app/data_folder_lock.h"
#ifndef __EMSCRIPTEN__
#include "app/local_server.h"
#endif

int main(int argc, char** argv) {
  using namespace sorvane;
#ifdef __GLIBC__
  // A decoded atlas page is an 8 MB buffer freed on a decode worker's own arena, which glibc keeps
  // for reuse below its moving mmap threshold: a fixed 1 MB threshold gives such buffers back.
  // Window playthrough peak, side by side: 241 MB without, 181 MB with.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedOptions parsed = parseOptions(args);
  if (auto status = answerCommandLine(parsed.line, "sorvane", usage(), std::cout, std::cerr))
    return *status;
#ifndef __EMSCRIPTEN__
  // The config files, under the command line; help and refusals need none of them.
  parsed = parseOptions(args, readConfigFiles(std::cerr), std::cerr);
  if (auto status = answerCommandLine(parsed.line, "sorvane", usage(), std::cout, std::cerr))
    return *status;
#endif
  const AppOptions& o = *parsed.options;
  if (std::string why = checkOptions(o); !why.empty()) {
    std::cerr << "sorvane: " << why << "\n";
    return 2;
  }
  const std::string assets = findAssetsDir(o, argv[0]);
  WorldOptions wo = makeWorldOptions(o, assets);
  // Held, and locked, until the game ends.
  if (const int status = lockDataFolder(wo.data_dir, !o.no_lock, wo.data_folder)) return status;
#ifndef __EMSCRIPTEN__
  LocalServer local_server;  // stopped when the game ends
  useLocalServer(o, programDir(argv[0]), wo, local_server);
#endif
  if (o.headless) return runHeadless(o, std::move(wo));
  return runWindow(o, std::move(wo));
}
