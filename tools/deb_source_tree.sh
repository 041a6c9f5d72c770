#!/usr/bin/env bash
# Copies the tree as its source package holds it (the files git tracks or would, so no build
# folders) to DIR/sorvane-VERSION, replacing an earlier copy, and prints that folder.
# dpkg-buildpackage then builds there as in an unpacked source package.
#   tools/deb_source_tree.sh DIR
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p "$1"
out=$(cd "$1" && pwd)
dir=$out/sorvane-$(dpkg-parsechangelog -S Version)
rm -rf "$dir"
mkdir "$dir"
# A file deleted but not yet committed is listed and skipped.
git ls-files -z --cached --others --exclude-standard |
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$dir"
echo "$dir"
