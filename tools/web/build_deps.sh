#!/usr/bin/env bash
# Fetches Debian's source packages of the libraries the browser build links (zlib, libpng, SDL2,
# FreeType, SDL2_ttf, SDL2_image, libogg, libvorbis, FLAC, Opus, libsndfile), builds them with
# emscripten and installs them into a prefix inside the build tree. Idempotent: a library whose stamp is there is not built again.
# Usage: tools/web/build_deps.sh [DEPS_DIR]   (default build/web-deps; prints the prefix at the end)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deps=$(mkdir -p "${1:-$root/build/web-deps}" && cd "${1:-$root/build/web-deps}" && pwd)
prefix=$deps/prefix
src=$deps/src
apt_dir=$deps/apt
jobs=$(nproc)
# Programs linked on the way (configure's tests, FLAC's own benchmarks) run emscripten's JavaScript
# tools, which find their modules through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# The libraries are built for size (-Os): they are a third of the page's download, and the frames
# spend their time in the game's own code, which stays at -O2 (cmake/web.cmake).
# Bump when a library's build options change, so every library is built again.
recipe=2

need_tools() {
  local missing=()
  command -v emcc >/dev/null || missing+=(emscripten)
  command -v dpkg-source >/dev/null || missing+=(dpkg-dev)
  command -v cmake >/dev/null || missing+=(cmake)
  command -v ninja >/dev/null || missing+=(ninja-build)
  command -v make >/dev/null || missing+=(make)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "web: installing ${missing[*]}" >&2
    local sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}" >/dev/null
  fi
}

# The system's own archive, as source entries, in an apt state of our own: nothing under /etc or
# /var changes.
apt_src() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : >"$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n '/security/d; s/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt_dir/sources.list"
  fi
  rm -f "$apt_dir/sources.list.d/"*
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # The security archive keeps no sources of the older point releases: the main suites only.
    awk 'BEGIN { RS = ""; ORS = "\n\n" } !/security/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
      "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n '/security/d; s/^deb \(.*\)/deb-src \1/p' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
  if [ ! -f "$apt_dir/updated" ]; then
    apt-get "${apt_opts[@]}" update -q >"$apt_dir/update.log" 2>&1 ||
      { cat "$apt_dir/update.log" >&2; exit 1; }
    touch "$apt_dir/updated"
  fi
}

# fetch PACKAGE: unpacks Debian's source of PACKAGE under $src and prints its directory.
fetch() {
  local pkg=$1 dir
  dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" 2>/dev/null | sort | tail -n 1)
  if [ -z "$dir" ]; then
    [ -n "${apt_opts+x}" ] || apt_src
    mkdir -p "$src"
    (cd "$src" && apt-get "${apt_opts[@]}" source -q "$pkg" >"$src/$pkg.log" 2>&1) ||
      { cat "$src/$pkg.log" >&2; exit 1; }
    dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -n 1)
  fi
  echo "$dir"
}

# build NAME PACKAGE CMAKE_ARGS...: configures with emcmake, builds and installs into the prefix.
build() {
  local name=$1 pkg=$2
  shift 2
  local stamp=$prefix/.built-$name-$recipe
  [ -f "$stamp" ] && return 0
  local dir
  dir=$(fetch "$pkg")
  echo "web: building $name from $(basename "$dir")" >&2
  local b=$deps/build/$name
  rm -rf "$b"
  emcmake cmake -S "$dir" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >"$b.log" 2>&1 &&
    cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 &&
    cmake --install "$b" >>"$b.log" 2>&1 ||
    { tail -n 40 "$b.log" >&2; echo "web: $name failed; the whole log is $b.log" >&2; exit 1; }
  touch "$stamp"
}

need_tools
mkdir -p "$prefix"
start=$(date +%s)

# configured NAME PACKAGE TARGET CONFIGURE_ARGS...: a library built by its own configure script.
configured() {
  local name=$1 pkg=$2 target=$3
  shift 3
  [ -f "$prefix/.built-$name-$recipe" ] && return 0
  local dir
  dir=$(fetch "$pkg")
  echo "web: building $name from $(basename "$dir")" >&2
  rm -rf "$deps/build/$name" && mkdir -p "$deps/build" && cp -a "$dir" "$deps/build/$name"
  (cd "$deps/build/$name" && CFLAGS=-Os emconfigure ./configure --prefix="$prefix" "$@" &&
    emmake make -j "$jobs" $target && emmake make install) >"$deps/build/$name.log" 2>&1 ||
    { tail -n 40 "$deps/build/$name.log" >&2; exit 1; }
  touch "$prefix/.built-$name-$recipe"
}

# zlib's own configure script knows emscripten; its CMake file wants a shared library too.
configured zlib zlib libz.a --static

build libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DPNG_BUILD_ZLIB=OFF -DM_LIBRARY=

build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF \
  -DSDL_TESTS=OFF

# FreeType's gzip module links our zlib: without it, it compiles in a copy of its own whose symbols
# clash with libz.
build freetype freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

build sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"

# Pictures are PNGs only; SDL_image's built-in decoder reads them, so it needs no libpng.
build sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=ON \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2"

# The clips are Ogg Vorbis: libsndfile decodes them with Debian's libogg and libvorbis. Its
# external codecs are all or none, so FLAC and Opus are built too, though no clip uses them.
# Both by their configure scripts (as Opus, whose source has no CMake file): CMake cannot read type
# sizes from emscripten's output, which libogg's CMake file needs.
configured ogg libogg "" --host=wasm32-unknown-none --disable-shared
configured vorbis libvorbis "" --host=wasm32-unknown-none --disable-shared --disable-docs --disable-examples \
  --with-ogg="$prefix"

build flac flac -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
  -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON -DOGG_ROOT="$prefix" -DWITH_STACK_PROTECTOR=OFF \
  -DWITH_FORTIFY_SOURCE=OFF
configured opus opus "" --host=wasm32-unknown-none --disable-shared --disable-doc \
  --disable-extra-programs --disable-stack-protector --disable-asm --disable-rtcd --disable-intrinsics

build sndfile libsndfile -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF \
  -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF -DBUILD_REGTEST=OFF \
  -DINSTALL_MANPAGES=OFF -DENABLE_PACKAGE_CONFIG=ON

touch "$prefix/.complete"
spent=$(($(date +%s) - start))
[ "$spent" -gt 1 ] && echo "web: libraries built in ${spent} s" >&2
echo "$prefix"
