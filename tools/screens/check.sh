#!/usr/bin/env bash
# The layout check of every screen and popup: runs the screens script (on the shipped story, and
# on it with the first patient wearing its longest texts), the whole game to all five treated and
# a start with no data server, headless at 9:16 and at 19.5:9; each writes its frames' layout
# reports, and tools/check_layout.py reads them all.
#   tools/screens/check.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-build/release}" && pwd)"
out="${2:-$(mktemp -d)}"
game="$build/sorvane"
server="$build/tools/devserver/sorvane-devserver"
run="$root/tests/scenarios_game/run_with_server.sh"
longest="$out/longest_story.json"
mkdir -p "$out"
python3 "$root/tools/screens/longest_story.py" \
  "$root/assets/Server/hx-json-bucket/app_master/sorvane.json" "$longest"
dirs=()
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
  long="$out/$size-longest"
  rm -rf "$long"
  mkdir -p "$long"
  DEVSERVER_ARGS="--master-data $longest" "$run" "$server" "$game" --headless \
    --assets "$root/assets" --data-dir "$data/longest" --window "$size" --screenshot-dir "$long" \
    --script "$root/tools/screens/shots.script"
  rm -rf "$data"
  dirs+=("$dir" "$long")
done
python3 "$root/tools/check_layout.py" "${dirs[@]}"
