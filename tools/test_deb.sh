#!/usr/bin/env bash
# Builds the Debian source package and, with dpkg-buildpackage, the three binary packages
# (sorvane, sorvane-data, sorvane-devserver) from a clean copy of the tree, runs lintian on the
# source and on each package (no errors, no warnings) and appstreamcli on the AppStream data,
# builds them once more elsewhere and compares (tools/check_reproducible.sh --against),
# checks their Depends against the libraries the binaries load, installs them with dpkg (apt-get -f
# install for anything missing), runs the demo script with the installed game against the
# installed data server, plays the desktop entry's Exec line with no flags to the title
# (tools/play_desktop_entry.sh), and removes the packages again. Exits non-zero on any failure.
# Needs root or sudo; runs of it wait for each other.
#   tools/test_deb.sh        (SORVANE_DEB_BUILD_DIR picks the build folder; default build/deb)
set -euo pipefail
cd "$(dirname "$0")/.."
root_dir=$(pwd)
build=${SORVANE_DEB_BUILD_DIR:-$root_dir/build/deb}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "test_deb: needs root or sudo to install the package" >&2; exit 1; }
  as_root=(sudo)
fi

say() { echo "test_deb: $*"; }
fail() { echo "test_deb: FAILED: $*" >&2; exit 1; }

# --- the source package, and the binary packages built from it ----------------------------------
packages=(sorvane sorvane-data sorvane-devserver)
version=$(dpkg-parsechangelog -S Version)
source_dir=$(bash tools/deb_source_tree.sh "$build")
(cd "$build" && dpkg-source -b "$(basename "$source_dir")" >"$build/source.log" 2>&1) ||
  { cat "$build/source.log" >&2; fail "dpkg-source -b"; }
# The build and its tests need no network: where it may have a network namespace of its own, it
# runs in one that has only the loopback.
offline=()
if command -v ip >/dev/null && unshare -n true 2>/dev/null; then
  offline=(unshare -n sh -c 'ip link set lo up && exec "$@"' offline)
  say "building the packages with no network (log: $build/build.log)"
else
  say "building the packages (log: $build/build.log; no network namespace to build offline in)"
fi
(cd "$source_dir" && "${offline[@]}" dpkg-buildpackage -us -uc -b -Jauto >"$build/build.log" 2>&1) ||
  { tail -n 40 "$build/build.log" >&2; fail "dpkg-buildpackage"; }
debs=()
for p in "${packages[@]}"; do
  deb=$(ls "$build/${p}_${version}_"*.deb 2>/dev/null) || fail "no package $p was built"
  debs+=("$deb")
done
say "built $(cd "$build" && echo sorvane*.deb)"

# --- lintian: no errors and no warnings; docs/maintainer.md lists the informational tags left ---
command -v lintian >/dev/null || fail "lintian is not installed (tools/setup.sh installs it)"
lintian --fail-on error,warning --display-info "$build/sorvane_${version}.dsc" "${debs[@]}" \
  >"$build/lintian.log" 2>&1 || { cat "$build/lintian.log" >&2; fail "lintian"; }
grep -v "^running with root" "$build/lintian.log" | sed 's/^/test_deb: lintian: /' || true
appstreamcli validate --no-net packaging/org.sorvane.Sorvane.metainfo.xml >"$build/appstream.log" 2>&1 ||
  { cat "$build/appstream.log" >&2; fail "appstreamcli validate"; }
grep -Eq "^[WE]:" "$build/appstream.log" && { cat "$build/appstream.log" >&2; fail "appstreamcli warned"; }
say "lintian (source and packages) and appstreamcli are clean"

# --- the packages repeat: one more build, elsewhere, gives the same bytes ------------------------
bash tools/check_reproducible.sh --against "$build" "$build-reproducible" | sed 's/^/test_deb: /'

# --- install, one run at a time (dpkg's database is the machine's) ------------------------------
# The marker says an earlier run of this script installed the package, so a left-over install of
# ours may be replaced; a sorvane that someone installed by hand is left alone.
lock=/run/lock/sorvane-test-deb.lock
[ -w /run/lock ] || lock=/tmp/sorvane-test-deb.lock
marker=/var/tmp/sorvane-test-deb.installed
exec 9>"$lock"
flock 9

work=$(mktemp -d)
server=""
installed=0
cleanup() {
  local rc=$?
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  if [ "$installed" = 1 ]; then
    "${as_root[@]}" dpkg -r "${packages[@]}" >/dev/null || rc=1
    "${as_root[@]}" rm -f "$marker"
  fi
  rm -rf "$work"
  exit $rc
}
trap cleanup EXIT

for p in "${packages[@]}"; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && [ ! -e "$marker" ]; then
    fail "a $p package is already installed on this machine; remove it first (dpkg -r $p)"
  fi
done

# dpkg -i takes the database lock at once; another apt run may hold it for a while.
"${as_root[@]}" touch "$marker"
installed=1
export DEBIAN_FRONTEND=noninteractive
dpkg_ok=0
for _ in $(seq 1 30); do
  if "${as_root[@]}" dpkg -i "${debs[@]}" >"$work/dpkg.log" 2>&1; then
    dpkg_ok=1
    break
  fi
  grep -q "lock" "$work/dpkg.log" || break
  sleep 2
done
if [ "$dpkg_ok" = 0 ]; then
  grep -q "dependency problems" "$work/dpkg.log" || { cat "$work/dpkg.log" >&2; fail "dpkg -i"; }
  say "installing the missing dependencies"
  "${as_root[@]}" apt-get -f install -y -q -o DPkg::Lock::Timeout=120 >"$work/apt.log" 2>&1 ||
    { cat "$work/dpkg.log" "$work/apt.log" >&2; fail "apt-get -f install"; }
fi
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" | grep -q "install ok installed" || fail "$p is not installed"
done
say "installed"

# --- the files are where the desktop and man look for them --------------------------------------
for f in /usr/games/sorvane /usr/bin/sorvane-devserver /usr/share/sorvane/Scenes/Main.json \
  /usr/share/sorvane/Scripts/demo.script /usr/share/applications/org.sorvane.Sorvane.desktop \
  /usr/share/metainfo/org.sorvane.Sorvane.metainfo.xml \
  /usr/share/icons/hicolor/64x64/apps/sorvane.png /usr/share/icons/hicolor/128x128/apps/sorvane.png \
  /usr/share/icons/hicolor/256x256/apps/sorvane.png /usr/share/man/man6/sorvane.6.gz \
  /usr/share/man/man1/sorvane-devserver.1.gz \
  /usr/share/doc/sorvane/copyright /usr/share/doc/sorvane-data/copyright \
  /usr/share/doc/sorvane-devserver/copyright; do
  [ -e "$f" ] || fail "missing $f"
done
# The installed AppStream data, as a software centre reads it.
appstreamcli validate --no-net /usr/share/metainfo/org.sorvane.Sorvane.metainfo.xml >/dev/null ||
  fail "the installed AppStream data does not validate"

# --- every library the binaries load directly comes from a package in Depends ------------------
depends_of() { dpkg-query -W -f='${Depends}' "$1" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//'; }
for bin in /usr/games/sorvane /usr/bin/sorvane-devserver; do
  owner=$(dpkg -S "$bin" | cut -d: -f1)
  depends=$(depends_of "$owner")
  for soname in $(readelf -d "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$bin" | awk -v s="$soname" '$1 == s { print $3 }')
    if [ -z "$path" ] || [ ! -e "$path" ]; then fail "$bin: $soname is not found"; fi
    pkg=""
    for p in "$path" "$(readlink -f "$path")" "/usr${path#/usr}" "${path#/usr}"; do
      pkg=$(dpkg -S "$p" 2>/dev/null | head -n 1 | cut -d: -f1) && [ -n "$pkg" ] && break
    done
    [ -n "$pkg" ] || fail "$bin: no package owns $path"
    grep -qx "$pkg" <<<"$depends" || fail "$bin needs $soname from $pkg, which $owner's Depends does not list"
  done
done
# Both programs read the data package.
for p in sorvane sorvane-devserver; do
  grep -qx sorvane-data <<<"$(depends_of $p)" || fail "$p's Depends does not list sorvane-data"
done
say "Depends covers every library the binaries load"

# --- both installed programs answer -V and refuse an unknown flag the same way -----------------
for prog in /usr/games/sorvane /usr/bin/sorvane-devserver; do
  "$prog" -V | grep -q "^$(basename "$prog") [0-9]" || fail "$prog -V"
  rc=0
  "$prog" --no-such-flag >/dev/null 2>"$work/refusal" || rc=$?
  [ "$rc" -eq 2 ] && [ "$(wc -l <"$work/refusal")" -eq 1 ] || fail "$prog --no-such-flag: exit $rc"
done

# --- the installed game draws a screenshot with its renderer -------------------------------------
printf 'frames 2\nscreenshot installed\n' |
  /usr/games/sorvane --headless --script - --data-dir "$work/shot" --screenshot-dir "$work" \
    >"$work/shot.out" 2>"$work/shot.err" || { tail -n 5 "$work/shot.err" >&2; fail "screenshot"; }
[ -s "$work/installed.png" ] || { tail -n 5 "$work/shot.err" >&2; fail "the installed game took no screenshot"; }
say "the installed game takes a screenshot"

# --- the installed game plays the demo against the installed data server ------------------------
/usr/bin/sorvane-devserver --port 0 --data-dir "$work/server" >"$work/server.out" 2>"$work/server.err" &
server=$!
line=""
for _ in $(seq 1 200); do
  line=$(head -n 1 "$work/server.out" 2>/dev/null || true)
  [ -n "$line" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
case "$line" in
  listening*) ;;
  *) cat "$work/server.err" >&2; fail "the installed sorvane-devserver did not start" ;;
esac
url=${line#listening https://}
host=${url%% *}
ca=${line##*ca=}
game=(/usr/games/sorvane --headless --script /usr/share/sorvane/Scripts/demo.script
  --master-data-host "$host" --ca-file "$ca" --data-dir "$work/data" --screenshot-dir "$work")
# Where strace is there, also check that the assets were read from the package, not a build tree.
tracer=()
command -v strace >/dev/null && tracer=(strace -f -e trace=openat -o "$work/trace")
rc=0
(cd "$work" && "${tracer[@]}" "${game[@]}" >"$work/game.out" 2>"$work/game.err") || rc=$?
if [ "$rc" -ne 0 ]; then
  tail -n 30 "$work/game.err" >&2
  fail "the demo script exited $rc"
fi
if [ ${#tracer[@]} -gt 0 ]; then
  grep -q '"/usr/share/sorvane/Scenes/Main.json"' "$work/trace" || fail "the game did not read /usr/share/sorvane"
  if grep -q "\"$root_dir/assets" "$work/trace"; then
    fail "the installed game read the source tree's assets"
  fi
fi
grep -q "GET /hx-json-bucket/app_master/sorvane.json" "$work/server.err" ||
  fail "the game never fetched the master data from the installed server"
say "the installed game ran the demo script against the installed data server"
kill "$server"
wait "$server" 2>/dev/null || true
server=""

# --- the menu's entry plays: its Exec line, as an ordinary user with no flags, to the title -----
# The title as the installed game draws it headless, against the data server it starts for itself
# (no host is configured anywhere): the window must come to show the same.
printf '%s\n' "until MainProcessCode.main_state == 2000 within 60" \
  "until AdManager.image_active == true within 20" "wait 2" "screenshot title" |
  (cd "$work" && /usr/games/sorvane --headless --script - --data-dir "$work/reference" \
    --screenshot-dir "$work" >"$work/reference.out" 2>"$work/reference.err") ||
  { tail -n 20 "$work/reference.err" >&2; fail "the installed game did not reach the title headless"; }
bash tools/play_desktop_entry.sh /usr/share/applications/org.sorvane.Sorvane.desktop \
  "$work/title.png" "$work/entry" || fail "the desktop entry did not play to the title"
say "OK"
