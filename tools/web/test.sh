#!/usr/bin/env bash
# Builds the browser build and runs its tests in headless Chromium (node's test runner).
#   test.sh            build what is missing (the libraries take minutes the first time) and test
#   test.sh --if-ready test only where the web toolchain is already built (the emscripten libraries
#                      in build/web-deps), or when SORVANE_WEB_TESTS=1; say so and pass otherwise.
#                      SORVANE_WEB_TESTS=0 skips them always.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "${1:-}" = "--if-ready" ]; then
  shift
  ready=0
  [ -f build/web-deps/prefix/.complete ] && command -v emcc >/dev/null && ready=1
  [ "${SORVANE_WEB_TESTS:-}" = 1 ] && ready=1
  [ "${SORVANE_WEB_TESTS:-}" = 0 ] && ready=0
  if [ "$ready" != 1 ]; then
    echo "web tests skipped: no web toolchain built, or SORVANE_WEB_TESTS=0 (tools/web/test.sh builds it; SORVANE_WEB_TESTS=1 runs them)" >&2
    exit 0
  fi
fi
start=$(date +%s)
bash tools/web/build.sh
built=$(date +%s)
NODE_PATH=$PWD/build/web-node/node_modules node --test "$@" tools/web/tests/
echo "web: build $((built - start)) s, tests $(($(date +%s) - built)) s; figures in build/web/test-output"
