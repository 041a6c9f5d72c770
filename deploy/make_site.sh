#!/usr/bin/env bash
# Builds the plain folder a stock web server serves to the game (deploy/nginx/): the master-data
# document, one cross-promotion answer per placement (api/index/FUNC_ID.json, naming the picture
# at URL/api/image.png), the picture, and the browser build under play/ when its folder is given.
#   deploy/make_site.sh OUT_DIR https://HOST[:PORT] SORVANE_DEVSERVER [WEB_SITE_DIR]
# The picture comes from sorvane-devserver --write-image; a studio puts its own poster there.
# A browser build goes into a folder of its own beside the one being served (play-builds/BUILD),
# is checked against its build manifest, and is switched to in one step: play is a symbolic link
# renamed over the old one, so a player gets the old build or the new one, never a mix. The
# previous build's files stay in the new folder too, for pages of it still running.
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

# verify DIR: every file of DIR's build manifest is there with its size and SHA-256.
verify() {
  python3 - "$1" <<'PY'
import hashlib, json, os, sys
folder = sys.argv[1]
try:
    files = json.load(open(os.path.join(folder, "sorvane-build.json")))["files"]
except (OSError, ValueError, KeyError) as e:
    sys.exit(f"make_site: {folder} has no readable build manifest ({e})")
for name, want in files.items():
    try:
        data = open(os.path.join(folder, name), "rb").read()
    except OSError as e:
        sys.exit(f"make_site: {folder}: {name} is missing ({e.strerror})")
    if len(data) != want["size"] or hashlib.sha256(data).hexdigest() != want["sha256"]:
        sys.exit(f"make_site: {folder}: {name} is not the file its build manifest lists")
PY
}

if [ -n "$web" ]; then
  verify "$web"
  build=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["build"])' "$web/sorvane-build.json")
  builds=$out/play-builds
  mkdir -p "$builds"
  if [ -d "$out/play" ] && [ ! -L "$out/play" ]; then
    # A folder deployed before builds had folders of their own: it becomes the previous build.
    legacy=before-$(date +%s)
    mv "$out/play" "$builds/$legacy"
    ln -s "play-builds/$legacy" "$out/play"
  fi
  old=""
  [ -L "$out/play" ] && old=$(readlink "$out/play")
  if [ "$old" != "play-builds/$build" ]; then
    rm -rf "$builds/$build" "$builds/$build.new"
    mkdir "$builds/$build.new"
    if [ -n "$old" ] && [ -d "$out/$old" ]; then
      # The previous build's content-named files (whatever its page may still fetch).
      (cd "$out/$old" && find . -type f -regextype posix-extended \
        -regex '.*\.[0-9a-f]{16}(\.[^/]+)?' -exec cp --parents -p {} "$builds/$build.new/" \;)
    fi
    cp -r "$web"/. "$builds/$build.new/"
    verify "$builds/$build.new"
    mv -T "$builds/$build.new" "$builds/$build"
    ln -sfn "play-builds/$build" "$out/play.new"
    mv -T "$out/play.new" "$out/play"
  fi
  # Builds older than the previous one are no longer served.
  for d in "$builds"/*; do
    case "play-builds/${d##*/}" in
      "play-builds/$build" | "$old") ;;
      *) rm -rf "$d" ;;
    esac
  done
fi
echo "make_site: $out for $url ($(ls "$out/api/index" | tr '\n' ' '))"
