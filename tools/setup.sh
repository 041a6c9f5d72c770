#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing; silent when all are there.
# Run by ./run and ./test; further packages named as arguments.
set -euo pipefail

SORVANE_PACKAGES=(
  cmake ninja-build g++ pkg-config git
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev libpng-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra
  libopenal-dev libsndfile1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format
  dpkg-dev debhelper lintian appstream desktop-file-utils nginx libnginx-mod-http-brotli-static
  openssl curl iproute2 xvfb xauth x11-utils libgl1-mesa-dri
  "$@"
)

missing=()
for p in "${SORVANE_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q >/dev/null
  "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}" >/dev/null
fi
