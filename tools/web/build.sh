#!/usr/bin/env bash
# Builds the browser build (the "web" preset, into build/web/site), the native data server the
# page talks to (build/web-native) and the native game the parity test runs beside the page, after
# the libraries (tools/web/build_deps.sh). Quiet unless something fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/web/setup.sh
bash tools/web/build_deps.sh >/dev/null
log=build/web-build.log
mkdir -p build
{
  cmake --preset web && cmake --build --preset web &&
    cmake -S . -B build/web-native -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANE_TESTS=OFF \
      -DSORVANE_BENCH=OFF && cmake --build build/web-native --target sorvane-devserver &&
    # The native game the parity test compares with: the sanitizer build's when there is one
    # (./test has just built it), else a release build beside the data server.
    if [ -f build/asan/build.ninja ]; then cmake --build build/asan --target sorvane; else
      cmake --build build/web-native --target sorvane; fi
} >"$log" 2>&1 || { tail -n 40 "$log" >&2; echo "web: build failed; the whole log is $log" >&2; exit 1; }
