#!/usr/bin/env bash
# The window names itself as its desktop entry expects, so a dock shows the game's own icon: its
# WM_CLASS is the entry's StartupWMClass, and it carries the packaged icon (_NET_WM_ICON), as xprop
# reads them under Xvfb.   identity.sh SORVANE DESKTOP_ENTRY OUT_DIR
set -euo pipefail
game="$1"
entry="$2"
out="$3"
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$class" ] || { echo "$entry has no StartupWMClass"; exit 1; }
rm -rf "$out"
mkdir -p "$out"
cat >"$out/look.sh" <<'LOOK'
# Inside Xvfb: the window for a few seconds (no data server: the loading screen is enough).
echo "wait 6" >"$OUT/wait.script"
"$GAME" --script "$OUT/wait.script" --data-dir "$OUT/data" --master-data-host 127.0.0.1:9 \
  >"$OUT/game.log" 2>&1 &
game=$!
id=""
for _ in $(seq 1 100); do
  id=$(xwininfo -name Sorvane 2>/dev/null | awk '/Window id:/ {print $4}')
  [ -n "$id" ] && break
  sleep 0.1
done
[ -n "$id" ] && xprop -id "$id" WM_CLASS _NET_WM_ICON >"$OUT/xprop.txt" 2>&1
wait "$game"
LOOK
# Mesa's driver and D-Bus keep blocks for the life of the process (see run.sh).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy GAME="$game" \
  OUT="$out" xvfb-run -a -s "-screen 0 1200x1400x24" bash "$out/look.sh" ||
  { cat "$out/game.log"; exit 1; }
[ -s "$out/xprop.txt" ] || { echo "no window named Sorvane was seen"; cat "$out/game.log"; exit 1; }
status=0
grep -qx "WM_CLASS(STRING) = \"$class\", \"$class\"" "$out/xprop.txt" ||
  { echo "WM_CLASS is not the entry's StartupWMClass \"$class\":"; grep WM_CLASS "$out/xprop.txt"; status=1; }
grep -q "Icon (128 x 128)" "$out/xprop.txt" ||
  { echo "the window has no 128x128 icon:"; grep -m1 _NET_WM_ICON "$out/xprop.txt"; status=1; }
[ "$status" = 0 ] && echo "WM_CLASS \"$class\" and a 128x128 icon"
exit "$status"
