#!/usr/bin/env bash
# Installs what the browser build and its tests need, only what is missing: Debian's emscripten,
# chromium, the tools that unpack source packages and those that shrink the assets, the clip
# decoder (stb_vorbis, a header), wasm-opt, and playwright-core and Lighthouse (npm) in
# build/web-node. Silent when everything is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

packages=(emscripten chromium dpkg-dev python3 fonts-dejavu-core nlohmann-json3-dev cmake ninja-build make
  pngquant zopfli fonttools brotli libstb-dev binaryen)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node and npm by their commands: a nodejs from elsewhere may carry its own npm.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing Debian packages: ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q >/dev/null
  "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}" >/dev/null
fi

node_dir=$root/build/web-node
if ! cmp -s "$root/tools/web/package.json" "$node_dir/package.json"; then
  echo "web: installing playwright-core and lighthouse into $node_dir" >&2
  mkdir -p "$node_dir"
  cp "$root/tools/web/package.json" "$node_dir/package.json"
  npm install --prefix "$node_dir" --no-audit --no-fund --loglevel=error >/dev/null
fi
