#!/usr/bin/env bash
# The layout check of every screen and popup: runs the screens script (and the whole game to all
# five treated, and a start with no data server) headless at 9:16 and at 19.5:9, writes each
# frame's layout report, and has tools/check_layout.py read them all.
#   tools/screens/check.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-build/release}" && pwd)"
out="${2:-$(mktemp -d)}"
game="$build/sorvane"
server="$build/tools/devserver/sorvane-devserver"
run="$root/tests/scenarios_game/run_with_server.sh"
for size in 540x960 540x1170; do
  dir="$out/$size"
  rm -rf "$dir"
  mkdir -p "$dir"
  data=$(mktemp -d)
  "$run" "$server" "$game" --headless --assets "$root/assets" --data-dir "$data/shots" \
    --window "$size" --screenshot-dir "$dir" --script "$root/tools/screens/shots.script"
  cat "$root/tests/scenarios_game/all_five.script" "$root/tools/screens/all_five.script" |
    "$run" "$server" "$game" --headless --assets "$root/assets" --data-dir "$data/five" \
      --window "$size" --screenshot-dir "$dir" --script -
  # Nothing listens on port 9 of this machine: the download fails at once.
  "$game" --headless --assets "$root/assets" --data-dir "$data/offline" --window "$size" \
    --master-data-host 127.0.0.1:9 --screenshot-dir "$dir" --script "$root/tools/screens/offline.script"
  rm -rf "$data"
done
python3 "$root/tools/check_layout.py" "$out/540x960" "$out/540x1170"
