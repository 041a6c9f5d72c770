#!/usr/bin/env bash
# The game in a real window, on the renderer players draw with (OpenGL; Mesa's llvmpipe under
# Xvfb), against the same screens drawn offscreen: both runs play tests/window/shots.script on the
# virtual clock, so each screenshot shows the same frame, and each pair must match pixel by pixel
# but for anti-aliased edges; each of those window frames takes at most six draw calls; and the
# window's kept frame, drawn again only where it changed, shows what a whole redraw shows.
#   run.sh DEVSERVER SORVANE ASSETS OUT_DIR
set -euo pipefail
devserver="$1"
game="$2"
assets="$3"
out="$4"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$out"
mkdir -p "$out/window" "$out/offscreen"
serve=("$here/../scenarios_game/run_with_server.sh" "$devserver" "$game" --assets "$assets"
  --script "$here/shots.script")

"${serve[@]}" --headless --data-dir "$out/data-offscreen" --screenshot-dir "$out/offscreen" \
  >"$out/offscreen.log" 2>&1 || { cat "$out/offscreen.log"; exit 1; }

# A display tall enough for the 540x960 window as it is, so it is not shrunk to fit.
# Mesa's driver and D-Bus keep blocks for the life of the process, which the leak check would report
# on exit; the game's own blocks are checked by every headless test.
unset SDL_RENDER_DRIVER
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1200x1400x24" \
  "${serve[@]}" --fixed-step --verbose --window 540x960 --data-dir "$out/data-window" \
  --screenshot-dir "$out/window" >"$out/window.log" 2>&1 || { cat "$out/window.log"; exit 1; }
if ! grep -q "window: first frame .*(opengl" "$out/window.log"; then
  echo "the window did not draw with OpenGL:"
  grep "window:" "$out/window.log" || cat "$out/window.log"
  exit 1
fi

status=0
for shot in title character_select popup note; do
  python3 "$here/compare_png.py" "$out/window/$shot.png" "$out/offscreen/$shot.png" \
    --diff "$out/$shot.diff.png" || status=1
done
[ "$status" = 0 ] || echo "the pixels that differ: $out/*.diff.png (edges yellow, the rest red)"

# Each of these screens goes out in a few SDL_RenderGeometry calls: texts and shapes share the
# pictures' pages, and what does not overlap is grouped by page.
max_calls=6
for shot in title character_select popup note; do
  line=$(grep -o "window: screenshot $shot: [0-9]* draw calls" "$out/window.log" || true)
  calls=$(echo "$line" | grep -o "[0-9]* draw calls" | grep -o "^[0-9]*" || true)
  if [ -z "$calls" ]; then
    echo "$shot: the window logged no draw calls"
    status=1
  elif [ "$calls" -gt "$max_calls" ]; then
    echo "$shot: $calls draw calls, more than $max_calls"
    status=1
  else
    echo "$shot: $calls draw calls"
  fi
  # The window keeps its frame and draws again only what changed: the screenshot, taken after
  # frames of bobbing, fading, sliding and scrolling, must show what a whole redraw shows.
  if ! grep -q "window: screenshot $shot: .*the same pixels as the whole frame" "$out/window.log"; then
    echo "$shot: the kept frame is not the whole frame:"
    grep "window: screenshot $shot:" "$out/window.log" || true
    status=1
  fi
done
exit "$status"
