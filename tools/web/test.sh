#!/usr/bin/env bash
# Builds the browser build and runs its tests in headless Chromium (node's test runner). What is
# missing is installed and built first (the emscripten libraries take minutes the first time).
# SORVANE_WEB_TESTS=0 skips it all, for a quick local run. Extra arguments go to node --test.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "${SORVANE_WEB_TESTS:-1}" = 0 ]; then
  echo "web tests skipped (SORVANE_WEB_TESTS=0)" >&2
  exit 0
fi
start=$(date +%s)
bash tools/web/build.sh
built=$(date +%s)
NODE_PATH=$PWD/build/web-node/node_modules node --test "$@" tools/web/tests/
echo "web: build $((built - start)) s, tests $(($(date +%s) - built)) s; figures in build/web/test-output"
