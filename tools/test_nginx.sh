#!/usr/bin/env bash
# Serves the game's downloads with Debian's nginx and deploy/nginx/ on 127.0.0.1, over HTTPS with a
# certificate from a test CA made here, checks the answers' types, headers (caching, security) and
# compression, that a second deploy switches the browser build over whole, that a first visit in
# headless Chromium transfers each file of the browser build once (when it is built), and plays a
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
brotli_module=/usr/lib/nginx/modules/ngx_http_brotli_static_module.so
[ -f "$brotli_module" ] || fail "nginx's brotli_static module is not installed (tools/setup.sh installs libnginx-mod-http-brotli-static)"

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
# stand_in DIR MARK: a small build of the page's files, made as the build makes its site.
stand_in() {
  local stage=$work/stage-$2
  mkdir -p "$stage"
  echo "<!doctype html><html><head><title>Sorvane $2</title></head><body><script src=\"sorvane.js\"></script></body></html>" >"$stage/index.html"
  { echo "// $2"; head -c 4096 /dev/zero | sed 's/^/var Module = {};/'; } >"$stage/sorvane.js"
  { printf '\0asm\1\0\0\0'; head -c 4096 /dev/zero; } >"$stage/sorvane.wasm"
  head -c 1024 /dev/urandom >"$stage/sorvane.data"
  echo '{"name": "Sorvane", "icons": []}' >"$stage/manifest.webmanifest"
  python3 tools/web/seal_site.py "$stage" "$1" tools/web/sw.js >/dev/null
  python3 tools/web/compress_site.py "$1"
}
web=$root/build/web/site
real_build=1
if [ ! -f "$web/sorvane-build.json" ]; then
  web=$work/web
  real_build=""
  stand_in "$web" first
fi
deploy/make_site.sh "$work/www" "https://127.0.0.1:$port" "$devserver" "$web" >/dev/null
chmod -R a+rX "$work/www"

# --- nginx on 127.0.0.1, in the foreground of a child ------------------------------------------
mkdir -p "$work/tmp"
cat >"$work/nginx.conf" <<CONF
# Debian's brotli_static module (libnginx-mod-http-brotli-static), by its full path: the
# modules-enabled snippets name it relative to /usr/share/nginx, the prefix of a system nginx.
load_module $brotli_module;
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
  log_format sent '\$status \$uri \$body_bytes_sent';
  access_log $work/sent.log sent;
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

# --- the answers: status, type, caching, security headers and compression ------------------
# check PATH STATUS TYPE [ENCODING [CACHE]]: fetched as a browser would, asking for brotli and
# gzip when ENCODING is given (br or gzip: what must come back).
security=(
  "access-control-allow-origin: *"
  "x-content-type-options: nosniff"
  "content-security-policy: default-src 'self'; script-src 'self' 'wasm-unsafe-eval';"
  "strict-transport-security: max-age=31536000"
  "referrer-policy: no-referrer"
)
check() {
  local path=$1 want_status=$2 want_type=$3 want_encoding=${4:-} want_cache=${5:-} headers h
  local args=(-s -o /dev/null -D - --cacert "$work/ca.pem")
  case "$want_encoding" in
    br) args+=(-H "Accept-Encoding: br, gzip") ;;
    gzip) args+=(-H "Accept-Encoding: gzip") ;;
  esac
  headers=$(curl "${args[@]}" "$base$path" | tr -d '\r')
  grep -q "^HTTP/[0-9.]* $want_status" <<<"$headers" || fail "$path: not $want_status: $headers"
  for h in "${security[@]}"; do
    grep -qiF "$h" <<<"$headers" || fail "$path: no \"$h\": $headers"
  done
  if [ -n "$want_type" ]; then
    grep -qi "^content-type: $want_type" <<<"$headers" || fail "$path: not $want_type: $headers"
  fi
  if [ -n "$want_encoding" ] && [ "$want_encoding" != - ]; then
    grep -qi "^content-encoding: $want_encoding" <<<"$headers" || fail "$path: not $want_encoding: $headers"
  fi
  if [ -n "$want_cache" ]; then
    grep -qix "cache-control: $want_cache" <<<"$headers" || fail "$path: not cache-control $want_cache: $headers"
  fi
  return 0
}
year="public, max-age=31536000, immutable"
name_of() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["names"][sys.argv[2]])' "$work/www/play/sorvane-build.json" "$1"; }
check "/hx-json-bucket/app_master/sorvane.json?t=20270101120000" 200 application/json gzip "public, max-age=60"
check "/api/index?func_id=1&interstitial_registration_id=" 200 application/json - "public, max-age=300"
check "/api/index?func_id=999&interstitial_registration_id=" 404 ""
check "/api/index?func_id=../../etc/passwd" 400 ""
check "/api/index" 400 ""
check /api/image.png 200 image/png - "public, max-age=3600"
check /play/ 200 text/html br no-cache
check /play/index.html 200 text/html gzip no-cache
check /play/sw.js 200 application/javascript br no-cache
check /play/sorvane-build.json 200 application/json br no-cache
check /play/manifest.webmanifest 200 application/manifest+json br no-cache
check "/play/$(name_of sorvane.js)" 200 application/javascript br "$year"
check "/play/$(name_of sorvane.wasm)" 200 application/wasm br "$year"
check "/play/$(name_of sorvane.wasm)" 200 application/wasm gzip "$year"
check "/play/$(name_of sorvane.data)" 200 application/octet-stream - "$year"
check /play/sorvane.wasm 404 ""
check /hx-json-bucket/ 404 ""
check /api/index/1.json 404 ""
check /etc/passwd 404 ""
answer=$(curl -s --cacert "$work/ca.pem" "$base/api/index?func_id=1&interstitial_registration_id=")
grep -q "\"image_url\": \"$base/api/image.png\"" <<<"$answer" || fail "the answer names another picture: $answer"
say "types, caching, security headers, brotli and gzip and the func_id lookup are right"

# --- a first visit in Chromium transfers each file of the build once ----------------------------
if [ -n "$real_build" ]; then
  spki=$(openssl x509 -in "$work/server.pem" -pubkey -noout | openssl pkey -pubin -outform der |
    openssl dgst -sha256 -binary | base64)
  bash tools/web/setup.sh
  : >"$work/sent.log"
  NODE_PATH=$root/build/web-node/node_modules node tools/web/first_visit.js "$base/play/" "$spki" \
    "$work/www/play/sorvane-build.json" >/dev/null || fail "the first visit did not install the build"
  python3 - "$work/sent.log" "$work/www/play/sorvane-build.json" <<'PY' || fail "a first visit sent some file other than once"
import collections, json, sys
sent = collections.Counter(line.split()[1].removeprefix("/play/") or "index.html"
                           for line in open(sys.argv[1]) if line.split()[0] == "200" and line.split()[1].startswith("/play/"))
want = {name: 1 for name in [*json.load(open(sys.argv[2]))["files"], "sw.js"]}
if dict(sent) != want:
    sys.exit("test_nginx: sent %s, want each of %s once" % (dict(sent), sorted(want)))
PY
  say "a first visit transferred each file of the browser build once ($(wc -l <"$work/sent.log") answers, $(awk '{ n += $3 } END { print n }' "$work/sent.log") body bytes)"
else
  say "no browser build in build/web/site: the first visit in Chromium is not checked"
fi

# --- a second deploy switches the build over whole ---------------------------------------------
before=$(readlink "$work/www/play")
old_js=$(name_of sorvane.js)
stand_in "$work/web2" second
deploy/make_site.sh "$work/www" "https://127.0.0.1:$port" "$devserver" "$work/web2" >/dev/null
chmod -R a+rX "$work/www"
[ -L "$work/www/play" ] && [ "$(readlink "$work/www/play")" != "$before" ] || fail "play/ was not switched to the new build"
curl -s --cacert "$work/ca.pem" "$base/play/" | grep -q "Sorvane second" || fail "the new page is not served"
check "/play/$(name_of sorvane.js)" 200 application/javascript br "$year"
check "/play/$old_js" 200 application/javascript br "$year"  # for pages of the previous build
# A build whose files do not match its manifest is refused and the served one stays.
cp -r "$work/web2" "$work/web3"
printf 'x' >>"$work/web3/$(name_of sorvane.wasm)"
if deploy/make_site.sh "$work/www" "https://127.0.0.1:$port" "$devserver" "$work/web3" >/dev/null 2>"$work/refused.err"; then
  fail "a damaged build was deployed"
fi
grep -q "is not the file its build manifest lists" "$work/refused.err" || fail "the refusal says: $(cat "$work/refused.err")"
curl -s --cacert "$work/ca.pem" "$base/play/" | grep -q "Sorvane second" || fail "the served build changed"
say "a second deploy switched play/ over in one step, kept the previous build's files and refused a damaged build"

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
