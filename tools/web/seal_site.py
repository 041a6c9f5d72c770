#!/usr/bin/env python3
"""Turns the browser build's files (STAGE, as the compiler and pack_assets.py wrote them) into the
site a server serves (SITE), where a build is whole or absent:

- every file but the entry points is named by its content, NAME.HASH.EXT (HASH: the first 16 hex
  digits of its SHA-256), so a server may send it as immutable and two builds never share a name
  for different bytes;
- the entry points keep their names: the page (index.html), the app manifest
  (manifest.webmanifest), the build manifest (sorvane-build.json) and the service worker (sw.js);
  the names they give of other files are rewritten to the hashed ones, and the page carries the
  map of plain to hashed names for the code that fetches files by name (its locateFile);
- sorvane-build.json lists every file of the build with its size and SHA-256, and the service
  worker (tools/web/sw.js) carries the same list, so a new build is a new worker.

What the build makes goes into STAGE under whatever names it likes; nothing here lists them.
Files of earlier builds are removed from SITE, compressed copies included.

Usage: seal_site.py STAGE SITE WORKER_TEMPLATE
"""
import hashlib
import json
import os
import re
import sys

PAGE = "index.html"
APP_MANIFEST = "manifest.webmanifest"
BUILD_MANIFEST = "sorvane-build.json"
WORKER = "sw.js"
ENTRY_POINTS = (PAGE, APP_MANIFEST)


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def hashed_name(rel, data):
    folder, base = os.path.split(rel)
    stem, dot, ext = base.partition(".")
    return os.path.join(folder, stem + "." + sha256(data)[:16] + dot + ext)


def staged(stage):
    for folder, dirs, files in os.walk(stage):
        dirs.sort()
        for name in sorted(files):
            yield os.path.relpath(os.path.join(folder, name), stage).replace(os.sep, "/")


def rewrite_app_manifest(text, names):
    def walk(node):
        if isinstance(node, dict):
            return {k: walk(v) for k, v in node.items()}
        if isinstance(node, list):
            return [walk(v) for v in node]
        if isinstance(node, str):
            return names.get(node.removeprefix("./"), node)
        return node
    return json.dumps(walk(json.loads(text)), indent=2, ensure_ascii=False) + "\n"


def rewrite_page(text, names):
    def attr(m):
        return m.group(1) + names.get(m.group(2).removeprefix("./"), m.group(2)) + m.group(3)
    text = re.sub(r'((?:src|href)=")([^"]+)(")', attr, text)
    # Read by the page's script (tools/web/page.js); data, not code, so no script runs inline.
    block = ('<script type="application/json" id="sorvane-files">' +
             json.dumps(names, sort_keys=True).replace("</", "<\\/") + "</script>\n")
    if "</head>" not in text:
        sys.exit("seal_site: the page has no </head>")
    return text.replace("</head>", block + "</head>", 1)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    stage, site, template = sys.argv[1:]
    contents, names = {}, {}
    for rel in staged(stage):
        if rel in (WORKER, BUILD_MANIFEST):
            sys.exit(f"seal_site: {rel} in {stage} is this script's to write")
        with open(os.path.join(stage, rel), "rb") as f:
            data = f.read()
        if rel in ENTRY_POINTS:
            contents[rel] = data
        else:
            names[rel] = hashed_name(rel, data)
            contents[names[rel]] = data
    if PAGE not in contents:
        sys.exit(f"seal_site: no {PAGE} in {stage}")
    if APP_MANIFEST in contents:
        contents[APP_MANIFEST] = rewrite_app_manifest(
            contents[APP_MANIFEST].decode("utf-8"), names).encode("utf-8")
    contents[PAGE] = rewrite_page(contents[PAGE].decode("utf-8"), names).encode("utf-8")

    files = {name: {"size": len(data), "sha256": sha256(data)}
             for name, data in sorted(contents.items())}
    with open(template, "rb") as f:
        worker_code = f.read()
    build = sha256(json.dumps(files, sort_keys=True).encode() + worker_code)[:16]
    manifest = {"build": build, "files": files, "names": names}
    manifest_text = json.dumps(manifest, indent=1, sort_keys=True) + "\n"
    contents[BUILD_MANIFEST] = manifest_text.encode()
    contents[WORKER] = worker_code.replace(b"@SORVANE_MANIFEST@", json.dumps(
        manifest, sort_keys=True).encode())

    os.makedirs(site, exist_ok=True)
    # Files of another build go, with their compressed copies; what is unchanged stays untouched
    # (its compressed copies are still fresh).
    keep = set(contents)
    for rel in list(staged(site)):
        base = re.sub(r"\.(br|gz)$", "", rel)
        if base not in keep:
            os.remove(os.path.join(site, rel))
    for folder, dirs, _ in os.walk(site, topdown=False):
        for d in dirs:
            p = os.path.join(folder, d)
            if not os.listdir(p):
                os.rmdir(p)
    for rel, data in contents.items():
        out = os.path.join(site, rel)
        try:
            with open(out, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out + ".tmp", "wb") as f:
            f.write(data)
        os.replace(out + ".tmp", out)
    print(f"seal_site: build {build}, {len(files)} files")


if __name__ == "__main__":
    main()
