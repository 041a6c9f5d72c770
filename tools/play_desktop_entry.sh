#!/usr/bin/env bash
# Plays an installed desktop entry the way a menu starts it: its Exec line (field codes dropped),
# no flags, as an ordinary user (nobody, when run as root) with a fresh home and a plain PATH, in
# a window under Xvfb. Waits until the window shows what REFERENCE.png shows (tests/window/
# compare_png.py), then closes the game as a desktop would (SIGTERM) and checks that it ended
# with status 0, took its data server with it and kept its data folder private (0700).
#   tools/play_desktop_entry.sh ENTRY.desktop REFERENCE.png OUT_DIR [SECONDS]
# OUT_DIR gets the last screen seen (window.png) and the game's output (game.log). Exit 1 on any
# failure, with the reason on standard error.
set -euo pipefail
entry="$1"
reference="$2"
out="$3"
limit="${4:-120}"
here="$(cd "$(dirname "$0")/.." && pwd)"
fail() { echo "play_desktop_entry: FAILED: $*" >&2; exit 1; }

exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n 1)
[ -n "$exec_line" ] || fail "$entry has no Exec line"
# A launcher replaces the field codes (%U, %f, ...) with nothing when it opens no file.
exec_line=$(sed 's/ *%[a-zA-Z]//g' <<<"$exec_line")

mkdir -p "$out"
home=$(mktemp -d /tmp/sorvane-player.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/fb" "$home/tools"
cp "$here/tests/window/grab_xvfb.py" "$here/tests/window/compare_png.py" "$home/tools/"
cp "$reference" "$home/reference.png"
cat >"$home/play.sh" <<'EOF'
# Runs inside Xvfb as the player: the game from its Exec line, a look at the screen every 2 s.
set -uo pipefail
cd "$HOME"
read -r -a command <<<"$EXEC_LINE"
"${command[@]}" >"$HOME/game.log" 2>&1 &
game=$!
seen=0
started=$SECONDS
for _ in $(seq 1 $((LIMIT / 2))); do
  sleep 2
  kill -0 "$game" 2>/dev/null || break
  geometry=$(xwininfo -name Sorvane 2>/dev/null | awk '/Absolute upper-left X/ {x = $NF}
    /Absolute upper-left Y/ {y = $NF} /Width:/ {w = $NF} /Height:/ {h = $NF}
    END {if (w) print x, y, w, h}')
  [ -n "$geometry" ] || continue
  # shellcheck disable=SC2086
  python3 "$HOME/tools/grab_xvfb.py" "$HOME/fb/Xvfb_screen0" $geometry "$HOME/window.png" || continue
  if python3 "$HOME/tools/compare_png.py" "$HOME/window.png" "$HOME/reference.png" \
    >"$HOME/compare.log" 2>&1; then
    seen=1
    break
  fi
done
server=$(pgrep -P "$game" -x sorvane-devserv || true)
kill -TERM "$game" 2>/dev/null
wait "$game"
status=$?
echo "status=$status seen=$seen server=${server:-none} after=$((SECONDS - started))" >"$HOME/result"
if [ -n "$server" ] && kill -0 "$server" 2>/dev/null &&
  ! grep -q '^Z' <<<"$(ps -o stat= -p "$server")"; then
  echo "server_left=1" >>"$HOME/result"
fi
stat -c 'data_mode=%a' "$HOME/.local/share/sorvane" >>"$HOME/result" 2>/dev/null
EOF

player=()
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home"
  player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  user=nobody
fi
"${player[@]}" env -i HOME="$home" USER="$user" LOGNAME="$user" \
  PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games LANG=C.UTF-8 \
  EXEC_LINE="$exec_line" LIMIT="$limit" \
  xvfb-run -a -s "-screen 0 1200x1400x24 -fbdir $home/fb" bash "$home/play.sh" ||
  fail "xvfb-run could not run the game"

cp "$home/game.log" "$out/game.log" 2>/dev/null || true
cp "$home/window.png" "$out/window.png" 2>/dev/null || true
[ -e "$home/result" ] || fail "the run left no result"
result=$(cat "$home/result")
grep -q "seen=1" <<<"$result" || {
  tail -n 20 "$out/game.log" >&2
  cat "$home/compare.log" >&2 2>/dev/null
  fail "the window never showed the reference within ${limit} s (last screen: $out/window.png)"
}
grep -q "status=0" <<<"$result" || { tail -n 20 "$out/game.log" >&2; fail "the game ended with ${result%% *}"; }
grep -q "server=none" <<<"$result" && fail "the game started no data server of its own"
grep -q "server_left=1" <<<"$result" && fail "the data server outlived the game"
grep -q "data_mode=700" <<<"$result" || fail "the data folder is not private: $result"
after=$(grep -o 'after=[0-9]*' <<<"$result" | cut -d= -f2)
echo "play_desktop_entry: '$exec_line' showed the reference screen after $after s;" \
  "$(cut -d' ' -f2- "$home/compare.log")"
