#!/usr/bin/env bash
# Fetches Debian's source packages of the libraries the browser build links (zlib, libpng, SDL2,
# FreeType, SDL2_ttf, SDL2_image), builds them with emscripten and installs them into a prefix
# inside the build tree. Each is built with only what the page uses: SDL2 without the subsystems
# the page has its own of or does without, FreeType with the TrueType modules alone, SDL2_image
# with PNG alone (on the libpng the engine links anyway). The clips are decoded by stb_vorbis
# (Debian's libstb-dev), a header: nothing to build. Idempotent: a library whose stamp records
# the same recipe is not built again; a changed recipe rebuilds that library only.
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
# Bump to build every library again; a change to one library's options rebuilds that one alone.
recipe=3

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

# A library's stamp holds its recipe: the options it was built with.
built() {
  [ -f "$prefix/.built-$1" ] && [ "$(cat "$prefix/.built-$1")" = "$2" ]
}

# source_of NAME PACKAGE: the directory to build NAME from, a patched copy where patch_NAME exists.
source_of() {
  local name=$1 dir
  dir=$(fetch "$2")
  if declare -F "patch_$name" >/dev/null; then
    rm -rf "$deps/build/$name-src" && mkdir -p "$deps/build" && cp -a "$dir" "$deps/build/$name-src"
    "patch_$name" "$deps/build/$name-src"
    dir=$deps/build/$name-src
  fi
  echo "$dir"
}

# build NAME PACKAGE CMAKE_ARGS...: configures with emcmake, builds and installs into the prefix.
build() {
  local name=$1 pkg=$2
  shift 2
  local want="$recipe $* $(declare -f "patch_$name" || true)"
  built "$name" "$want" && return 0
  local dir
  dir=$(source_of "$name" "$pkg")
  echo "web: building $name from $(basename "$(fetch "$pkg")")" >&2
  local b=$deps/build/$name
  rm -rf "$b"
  emcmake cmake -S "$dir" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >"$b.log" 2>&1 &&
    cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 &&
    cmake --install "$b" >>"$b.log" 2>&1 ||
    { tail -n 40 "$b.log" >&2; echo "web: $name failed; the whole log is $b.log" >&2; exit 1; }
  printf '%s' "$want" >"$prefix/.built-$name"
}

need_tools
mkdir -p "$prefix"
start=$(date +%s)

# configured NAME PACKAGE TARGET CONFIGURE_ARGS...: a library built by its own configure script.
configured() {
  local name=$1 pkg=$2 target=$3
  shift 3
  local want="$recipe $target $*"
  built "$name" "$want" && return 0
  local dir
  dir=$(fetch "$pkg")
  echo "web: building $name from $(basename "$dir")" >&2
  rm -rf "$deps/build/$name" && mkdir -p "$deps/build" && cp -a "$dir" "$deps/build/$name"
  (cd "$deps/build/$name" && CFLAGS=-Os emconfigure ./configure --prefix="$prefix" "$@" &&
    emmake make -j "$jobs" $target && emmake make install) >"$deps/build/$name.log" 2>&1 ||
    { tail -n 40 "$deps/build/$name.log" >&2; exit 1; }
  printf '%s' "$want" >"$prefix/.built-$name"
}

# zlib's own configure script knows emscripten; its CMake file wants a shared library too.
configured zlib zlib libz.a --static

build libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DPNG_BUILD_ZLIB=OFF -DM_LIBRARY=

# The page's SDL2 draws with WebGL and reads touches, the mouse and the keyboard; the sound is
# OpenAL on Web Audio, and the page has no joysticks, haptics, sensors, power or locale queries.
# Nor does it need SDL's software renderer, its YUV textures, RLE surfaces or the generated fast
# paths among its blitters (pictures are converted once, as they load, by the generic ones).
build sdl2 libsdl2 -DCMAKE_C_FLAGS="-DSDL_VIDEO_RENDER_SW=0 -DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 \
  -DSDL_HAVE_BLIT_AUTO=0 -DSDL_HAVE_BLIT_N_RGB565=0" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF \
  -DSDL_TESTS=OFF -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
  -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF \
  -DSDL_LOADSO=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF -DSDL_DISKAUDIO=OFF \
  -DSDL_DUMMYAUDIO=OFF -DSDL_OPENGL=OFF

# The fonts are TrueType outlines drawn unhinted and anti-aliased: the TrueType driver, its sfnt
# tables and the smooth rasteriser are all FreeType needs. No bytecode interpreter (the shipped
# fonts carry no hinting), no glyph names, variations, embedded bitmaps, colour layers, SVG or
# compressed font files.
patch_freetype() {
  local config=$1/include/freetype/config
  cat >"$config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
  local off
  for off in FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_POSTSCRIPT_NAMES \
    FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS \
    FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG \
    FT_CONFIG_OPTION_SUBPIXEL_RENDERING FT_CONFIG_OPTION_ENVIRONMENT_PROPERTIES \
    TT_CONFIG_OPTION_EMBEDDED_BITMAPS TT_CONFIG_OPTION_COLOR_LAYERS \
    TT_CONFIG_OPTION_POSTSCRIPT_NAMES TT_CONFIG_OPTION_BYTECODE_INTERPRETER \
    TT_CONFIG_OPTION_SUBPIXEL_HINTING TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF \
    TT_CONFIG_CMAP_FORMAT_2 TT_CONFIG_CMAP_FORMAT_8 TT_CONFIG_CMAP_FORMAT_10 \
    TT_CONFIG_CMAP_FORMAT_13 TT_CONFIG_CMAP_FORMAT_14; do
    sed -i "s/^#define $off\b.*/\/* $off: off in the browser build *\//" "$config/ftoption.h"
  done
}
build freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

build sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"

# Pictures are PNGs only, decoded by the libpng the engine links for downloaded pictures anyway.
build sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_PNG_SAVE=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
  -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include"

touch "$prefix/.complete"
spent=$(($(date +%s) - start))
[ "$spent" -gt 1 ] && echo "web: libraries built in ${spent} s" >&2
echo "$prefix"
