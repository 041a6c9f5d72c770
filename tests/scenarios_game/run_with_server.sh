#!/usr/bin/env bash
# Runs the game against a local data server of its own: starts sorvane-devserver on a free port,
# points the game at it, passes the remaining arguments on (the server serves the game's --assets),
# and stops the server afterwards.
#   run_with_server.sh DEVSERVER SORVANE [game arguments...]
# DEVSERVER_ARGS, when set, holds more arguments for the data server (--master-data FILE).
set -euo pipefail
devserver="$1"
game="$2"
shift 2
work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# The server serves the assets the game is given (a package's build tree has no fallback to them).
assets=()
previous=""
for arg in "$@"; do
  [ "$previous" = --assets ] && assets=(--assets "$arg")
  previous=$arg
done
# shellcheck disable=SC2086  # DEVSERVER_ARGS is words on purpose
"$devserver" --port 0 "${assets[@]}" --data-dir "$work/server" ${DEVSERVER_ARGS:-} >"$work/out" \
  2>"$work/err" &
server=$!
line=""
for _ in $(seq 1 200); do
  line=$(head -n 1 "$work/out" 2>/dev/null || true)
  [ -n "$line" ] && break
  sleep 0.05
done
case "$line" in
  listening*) ;;
  *) echo "the local data server did not start:" >&2; cat "$work/err" >&2; exit 1 ;;
esac
url=${line#listening https://}
host=${url%% *}
ca=${line##*ca=}
"$game" --master-data-host "$host" --ca-file "$ca" "$@"
