#!/usr/bin/env bash
# ./run --web: builds the browser build, starts the local data server and the page's server on
# 127.0.0.1, prints the address to open, and stops both on Ctrl-C.
#   tools/web/run.sh [--port N]   (the page's port; default a free one)
set -euo pipefail
cd "$(dirname "$0")/../.."
port=0
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    *) echo "usage: ./run --web [--port N]" >&2; exit 2 ;;
  esac
done
echo "web: building (the first time builds the browser's libraries, a few minutes)..."
bash tools/web/build.sh

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 0' INT TERM

# first_line FILE: waits for a program's one ready line.
first_line() {
  local line=""
  for _ in $(seq 1 200); do
    line=$(head -n 1 "$1" 2>/dev/null || true)
    [ -n "$line" ] && break
    sleep 0.05
  done
  echo "$line"
}

data_dir=${XDG_DATA_HOME:-$HOME/.local/share}/sorvane-devserver
build/web-native/tools/devserver/sorvane-devserver --port 0 --data-dir "$data_dir" \
  >"$work/data.out" 2>"$work/data.err" &
pids+=($!)
line=$(first_line "$work/data.out")
case "$line" in
  listening*) ;;
  *) echo "the local data server did not start:" >&2; cat "$work/data.err" >&2; exit 1 ;;
esac
url=${line#listening }
url=${url%% *}
host=${url#https://}

python3 tools/web/serve.py build/web/site --port "$port" >"$work/site.out" 2>"$work/site.log" &
pids+=($!)
site=$(first_line "$work/site.out")
case "$site" in
  serving*) site=${site#serving } ;;
  *) echo "the page server did not start:" >&2; cat "$work/site.log" >&2; exit 1 ;;
esac

# The data server's key, for a browser that should accept its self-signed certificate.
spki=$(node -e '
  const c = require("crypto"), fs = require("fs");
  console.log(process.argv.slice(1).map((f) => c.createHash("sha256").update(
    new c.X509Certificate(fs.readFileSync(f)).publicKey.export({type: "spki", format: "der"})
  ).digest("base64")).join(","));' "$data_dir/server.pem" "$data_dir/ca.pem")

cat <<MSG

  Sorvane in the browser: open  ${site}?host=${host}

  The local data server (${url}) has a self-signed certificate. Either open ${url}/ once
  in that browser and accept it, or start Chromium trusting that one key:
    chromium --user-data-dir=\$(mktemp -d) --ignore-certificate-errors-spki-list=${spki} '${site}?host=${host}'
  A phone-sized window: the browser's device toolbar (F12, then Ctrl+Shift+M).
  Ctrl-C stops both servers.
MSG
wait "${pids[0]}"
