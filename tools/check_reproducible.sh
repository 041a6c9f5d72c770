#!/usr/bin/env bash
# Builds the binary packages twice from the same source, in folders of different names and depths,
# in two time zones and under two umasks, and fails unless every .deb (the debug symbols too) is
# byte for byte the same: SOURCE_DATE_EPOCH (debian/changelog's date) stands for every time, and
# -ffile-prefix-map takes the build folder out of the programs. The tests are left out (nocheck):
# they change no package. With --against, the packages already built in that folder (by
# tools/test_deb.sh, tests and all) stand for the first build, so only one more is made.
#   tools/check_reproducible.sh [--against DEB_DIR] [DIR]   (default DIR build/reproducible;
#                                     parallel=N in DEB_BUILD_OPTIONS is kept, else one job a core)
set -euo pipefail
cd "$(dirname "$0")/.."
against=""
if [ "${1:-}" = --against ]; then
  against=$(cd "$2" && pwd)
  shift 2
fi
out=${1:-build/reproducible}
mkdir -p "$out"
out=$(cd "$out" && pwd)
say() { echo "check_reproducible: $*"; }
parallel=$(grep -o 'parallel=[0-9]*' <<<"${DEB_BUILD_OPTIONS:-}" || true)

build_in() {  # folder, time zone, umask
  local dir=$1 tz=$2 mask=$3 src start
  rm -rf "$dir"
  src=$(bash tools/deb_source_tree.sh "$dir")
  start=$(date +%s)
  (cd "$src" && umask "$mask" && TZ=$tz DEB_BUILD_OPTIONS="nocheck $parallel" \
    dpkg-buildpackage -us -uc -b -Jauto >"$dir/build.log" 2>&1) ||
    { tail -n 30 "$dir/build.log" >&2; say "FAILED: the build in $dir"; exit 1; }
  say "built in $dir in $(($(date +%s) - start)) s"
}

first=$against
if [ -z "$first" ]; then
  first=$out/a
  build_in "$first" UTC 022
fi
second=$out/second-build/with/a/longer/path
build_in "$second" Pacific/Kiritimati 002

rm -rf "$out/diff"
same=0
differ=0
for deb in "$first"/*.deb "$first"/*.ddeb; do
  [ -e "$deb" ] || continue
  name=$(basename "$deb")
  if cmp -s "$deb" "$second/$name"; then
    same=$((same + 1))
  else
    differ=$((differ + 1))
    say "differs: $name"
    if command -v diffoscope >/dev/null; then
      diffoscope --text - "$deb" "$second/$name" | head -n 60 >&2 || true
    else
      mkdir -p "$out/diff/a" "$out/diff/b"
      dpkg-deb -R "$deb" "$out/diff/a/$name" && dpkg-deb -R "$second/$name" "$out/diff/b/$name"
      diff -r "$out/diff/a/$name" "$out/diff/b/$name" | head -n 20 >&2 || true
    fi
  fi
done
[ "$same" -gt 0 ] || { say "FAILED: no package was built"; exit 1; }
[ "$differ" -eq 0 ] || { say "FAILED: $differ package(s) differ between the two builds"; exit 1; }
say "OK: the $same packages of both builds are the same"
