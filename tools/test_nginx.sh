#!/usr/bin/env bash
# Serves the game's downloads with Debian's nginx and deploy/nginx/ on 127.0.0.1, over HTTPS with a
# certificate from a test CA made here, checks the answers' types, headers and gzip, and plays a
# new player's first minute against it with the headless runner (boot, master data, the
# cross-promotion picture, into play). Runs as any user; everything lives in a temporary folder.
#   tools/test_nginx.sh [BUILD_DIR]   (default build/asan; it needs sorvane and sorvane-devserver)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-$root/build/asan}
game=$build/sorvane
devserver=$build/tools/devserver/sorvane-devserver
say() { echo "test_nginx: $*"; }
fail() { echo "test_nginx: FAILED: $*" >&2; exit 1; }
[ -x "$game" ] && [ -x "$devserver" ] || fail "no sorvane and sorvane-devserver in $build"
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx" ] || fail "nginx is not installed (tools/setup.sh installs it)"

work=$(mktemp -d)
chmod 755 "$work"  # nginx's workers may run as another user
server=""
cleanup() {
  local rc=$?
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  [ "$rc" -ne 0 ] && [ -f "$work/error.log" ] && tail -n 20 "$work/error.log" >&2
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT

# --- a test CA and a certificate for 127.0.0.1 ----------------------------------------------
(
  cd "$work"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=Sorvane test CA" -keyout ca-key.pem -out ca.pem \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign"
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=127.0.0.1" \
    -keyout server-key.pem -out server.csr
  printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >ext.cnf
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 2 \
    -extfile ext.cnf -out server.pem
) >"$work/openssl.log" 2>&1 || { cat "$work/openssl.log" >&2; fail "openssl"; }

# --- the folder, with a stand-in browser build when none is built ----------------------------
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
web=$root/build/web/site
if [ ! -f "$web/sorvane.wasm" ]; then
  web=$work/web
  mkdir -p "$web"
  echo '<!doctype html><title>Sorvane</title><script src="sorvane.js"></script>' >"$web/index.html"
  head -c 4096 /dev/zero | sed 's/^/var Module = {};/' >"$web/sorvane.js"
  { printf '\0asm\1\0\0\0'; head -c 4096 /dev/zero; } >"$web/sorvane.wasm"
  head -c 1024 /dev/urandom >"$web/sorvane.data"
fi
deploy/make_site.sh "$work/www" "https://127.0.0.1:$port" "$devserver" "$web" >/dev/null
chmod -R a+rX "$work/www"

# --- nginx on 127.0.0.1, in the foreground of a child ------------------------------------------
mkdir -p "$work/tmp"
cat >"$work/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx.pid;
error_log $work/error.log warn;
events { worker_connections 64; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  log_format sorvane '\$request \$status "\$sent_http_content_type" "\$sent_http_content_encoding" "\$sent_http_access_control_allow_origin"';
  access_log $work/access.log sorvane;
  client_body_temp_path $work/tmp/body;
  proxy_temp_path $work/tmp/proxy;
  fastcgi_temp_path $work/tmp/fastcgi;
  uwsgi_temp_path $work/tmp/uwsgi;
  scgi_temp_path $work/tmp/scgi;
  server {
    listen 127.0.0.1:$port ssl;
    ssl_certificate $work/server.pem;
    ssl_certificate_key $work/server-key.pem;
    root $work/www;
    include $root/deploy/nginx/sorvane-locations.conf;
  }
}
CONF
"$nginx" -t -q -p "$work" -e "$work/error.log" -c "$work/nginx.conf" || fail "nginx -t"
"$nginx" -p "$work" -e "$work/error.log" -c "$work/nginx.conf" &
server=$!
base=https://127.0.0.1:$port
for _ in $(seq 1 100); do
  curl -s -o /dev/null --cacert "$work/ca.pem" "$base/" && break
  kill -0 "$server" 2>/dev/null || fail "nginx did not start"
  sleep 0.05
done
say "nginx $("$nginx" -v 2>&1 | sed 's/.*nginx\///') on $base"

# --- the answers: status, type, CORS and gzip -------------------------------------------------
# check PATH STATUS TYPE [gzip]: fetched as a browser would (asking for gzip when told to).
check() {
  local path=$1 want_status=$2 want_type=$3 want_gzip=${4:-} headers
  local args=(-s -o /dev/null -D - --cacert "$work/ca.pem")
  [ -n "$want_gzip" ] && args+=(-H "Accept-Encoding: gzip")
  headers=$(curl "${args[@]}" "$base$path" | tr -d '\r')
  grep -q "^HTTP/[0-9.]* $want_status" <<<"$headers" || fail "$path: not $want_status: $headers"
  grep -qi "^access-control-allow-origin: \*$" <<<"$headers" || fail "$path: no CORS header"
  if [ -n "$want_type" ]; then
    grep -qi "^content-type: $want_type" <<<"$headers" || fail "$path: not $want_type: $headers"
    grep -qi "^x-content-type-options: nosniff" <<<"$headers" || fail "$path: no nosniff"
  fi
  if [ -n "$want_gzip" ]; then
    grep -qi "^content-encoding: gzip" <<<"$headers" || fail "$path: not gzipped: $headers"
  fi
  return 0
}
check "/hx-json-bucket/app_master/sorvane.json?t=20270101120000" 200 application/json gzip
check "/api/index?func_id=1&interstitial_registration_id=" 200 application/json
check "/api/index?func_id=999&interstitial_registration_id=" 404 ""
check "/api/index?func_id=../../etc/passwd" 400 ""
check "/api/index" 400 ""
check /api/image.png 200 image/png
check /play/ 200 text/html
check /play/sorvane.js 200 application/javascript gzip
check /play/sorvane.wasm 200 application/wasm gzip
check /play/sorvane.data 200 application/octet-stream
check /hx-json-bucket/ 404 ""
check /api/index/1.json 404 ""
check /etc/passwd 404 ""
answer=$(curl -s --cacert "$work/ca.pem" "$base/api/index?func_id=1&interstitial_registration_id=")
grep -q "\"image_url\": \"$base/api/image.png\"" <<<"$answer" || fail "the answer names another picture: $answer"
say "types, CORS, gzip and the func_id lookup are right"

# --- a new player's first minute against it ---------------------------------------------------
rc=0
"$game" --headless --assets "$root/assets" --data-dir "$work/data" --master-data-host "127.0.0.1:$port" \
  --ca-file "$work/ca.pem" --script tests/scenarios_game/new_player.script \
  >"$work/game.out" 2>"$work/game.err" || rc=$?
[ "$rc" -eq 0 ] || { tail -n 30 "$work/game.err" >&2; fail "the new player's scenario exited $rc"; }
grep -q "ShowAd:" "$work/game.err" && fail "the cross-promotion picture was not shown: $(grep ShowAd: "$work/game.err")"
for want in 'GET /hx-json-bucket/app_master/sorvane.json?t=[0-9]\{14\} HTTP/[0-9.]* 200 "application/json; charset=utf-8" "gzip"' \
  'GET /api/index?func_id=1&interstitial_registration_id=[^ ]* HTTP/[0-9.]* 200 "application/json' \
  'GET /api/image.png HTTP/[0-9.]* 200 "image/png"'; do
  grep -q "$want" "$work/access.log" || { cat "$work/access.log" >&2; fail "the game never asked for: $want"; }
done
say "the new player's scenario played against nginx (master data gzipped, answer and picture served)"
say "OK"
