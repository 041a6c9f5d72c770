#!/usr/bin/env bash
# Builds the plain folder a stock web server serves to the game (deploy/nginx/): the master-data
# document, one cross-promotion answer per placement (api/index/FUNC_ID.json, naming the picture
# at URL/api/image.png), the picture, and the browser build under play/ when its folder is given.
#   deploy/make_site.sh OUT_DIR https://HOST[:PORT] SORVANE_DEVSERVER [WEB_SITE_DIR]
# The picture comes from sorvane-devserver --write-image; a studio puts its own poster there.
set -euo pipefail
[ $# -ge 3 ] || { sed -n '2,6p' "$0" >&2; exit 2; }
out=$1
url=${2%/}
devserver=$3
web=${4:-}
root=$(cd "$(dirname "$0")/.." && pwd)
case "$url" in
  https://*) ;;
  *) echo "make_site: the URL must be https://HOST[:PORT]" >&2; exit 2 ;;
esac

mkdir -p "$out/hx-json-bucket/app_master" "$out/api/index"
cp "$root/assets/Server/hx-json-bucket/app_master/sorvane.json" "$out/hx-json-bucket/app_master/"

# The placements are the func_id values of the scene's AdManager objects.
python3 - "$root/assets/Scenes/Main.json" "$out/api/index" "$url" <<'PY'
import json, sys
scene, folder, url = sys.argv[1:4]
ids = set()
def walk(node):
    if isinstance(node, dict):
        if node.get("type") == "AdManager":
            ids.add(int(node.get("funcId", 0)))
        for v in node.values():
            walk(v)
    elif isinstance(node, list):
        for v in node:
            walk(v)
walk(json.load(open(scene)))
for func_id in sorted(ids):
    answer = {"app_url": "https://example.org/sorvane-friends", "image_url": url + "/api/image.png"}
    with open(f"{folder}/{func_id}.json", "w") as f:
        json.dump(answer, f)
        f.write("\n")
PY
"$devserver" --write-image "$out/api/image.png"

if [ -n "$web" ]; then
  mkdir -p "$out/play"
  cp -r "$web"/. "$out/play/"
fi
echo "make_site: $out for $url ($(ls "$out/api/index" | tr '\n' ' '))"
