#!/usr/bin/env bash
# bench/run's browser rows: builds the browser build (tools/web/build.sh), installs Phaser and
# playwright-core from npm into build/web-bench-node, lays out the Phaser baseline pages with
# pictures of the game in build/web-bench-site, and runs bench/web/measure.js.
# Usage: bench/web/measure.sh [RUNS]   (prints one JSON row a line; progress on stderr)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
bash tools/web/build.sh >&2
node_dir=build/web-bench-node
if ! cmp -s bench/web/package.json "$node_dir/package.json"; then
  echo "bench/web: installing Phaser and playwright-core into $node_dir" >&2
  mkdir -p "$node_dir"
  cp bench/web/package.json "$node_dir/package.json"
  npm install --prefix "$node_dir" --no-audit --no-fund --loglevel=error >&2
fi
site=build/web-bench-site
rm -rf "$site" && mkdir -p "$site"
cp bench/web/phaser.html bench/web/phaser_bench.js "$node_dir/node_modules/phaser/dist/phaser.min.js" "$site/"
python3 bench/web/cut_pictures.py assets "$site/pictures"
python3 tools/web/compress_site.py "$site"
NODE_PATH=$PWD/$node_dir/node_modules node bench/web/measure.js "${1:-3}" "$site"
