#!/usr/bin/env bash
# Starts sorvane-devserver on 127.0.0.1, runs the game pointed at it, and stops the server after.
set -euo pipefail
build="$1"
shift
out=$(mktemp)
"$build/tools/devserver/sorvane-devserver" --port 0 >"$out" 2>"$out.err" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$out" "$out.err"' EXIT
for _ in $(seq 1 100); do
  line=$(head -n 1 "$out" 2>/dev/null || true)
  [ -n "$line" ] && break
  sleep 0.05
done
case "${line:-}" in
  listening*) ;;
  *) echo "the local data server did not start:" >&2; cat "$out.err" >&2; exit 1 ;;
esac
url=${line#listening https://}
host=${url%% *}
ca=${line##*ca=}
args=("$@")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [[ " ${args[*]:-} " != *" --headless "* ]]; then
  echo "No display here; the headless game runs instead: ./run --headless --script FILE"
  args=(--headless --script "${SORVANE_DEMO_SCRIPT:-assets/Scripts/demo.script}" "${args[@]}")
fi
"$build/sorvane" --master-data-host "$host" --ca-file "$ca" "${args[@]}"
