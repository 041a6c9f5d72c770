#!/usr/bin/env bash
# Writes the README's screenshots of the screens into docs/screenshots/ from a fresh save, with
# the game run headless against a local data server.   tools/screens/shoot.sh BUILD_DIR
# (The script's layout reports are left out: tools/screens/check.sh is what reads them.)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build/release}"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
tests/scenarios_game/run_with_server.sh "$build/tools/devserver/sorvane-devserver" "$build/sorvane" \
  --headless --assets assets --data-dir "$data/save" --screenshot-dir "$data/shots" \
  --script tools/screens/shots.script
cp "$data"/shots/*.png docs/screenshots/
