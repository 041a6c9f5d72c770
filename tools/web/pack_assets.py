#!/usr/bin/env python3
"""Prepares the browser build's files from assets/ and the fonts, smaller than the sources.

- Pictures: every PNG under assets/ quantised by pngquant to the fewest colours (up to 256) that
  reach QUALITY, so each atlas page gets the palette it needs, and undithered, then
  recompressed by zopflipng (the original is kept where that is not smaller); each result is
  cached by the source's hash and the settings, so a rebuild redoes only what changed.
- Fonts: DejaVu Sans cut down by pyftsubset to the Latin range (texts downloaded later are Latin
  too) and every character of the game's own texts.
- Two packages. The first, which the page waits for, holds only what the screens shown before the
  loading screen is left read: the settings and the scene (FIRST_FOLDERS), those screens'
  templates (FIRST_SCREENS and the templates they nest), their atlas pages and the fonts. The
  rest, fetched while the loading screen shows, is one file of every other file (the other
  templates and pictures, the clips, the story and quiz data) with an index of where each
  starts (REST_DATA, REST_INDEX).

Usage: pack_assets.py ASSETS FONT_DIR OUT SITE   (OUT/first is what the first package preloads)
"""
import concurrent.futures
import hashlib
import json
import os
import shutil
import subprocess
import sys

# The screens shown before the game waits for the rest: the scene's own objects, the loading
# screen, the popup it opens when offline, and the fade that leaves it.
FIRST_SCREENS = ("Scenes/Main", "Prefabs/prefabResourceBase",
                 "Prefabs/prefabPopupNetworkErrorBase", "Prefabs/prefabFadeBase")
# The component whose templates (the popups) the scene builds, hidden, as it loads.
BUILT_AT_START = "MainProcessCode"
# Small folders and files read as the game starts: the build settings, the scenes, the runner's
# scripts, the palette, the animation clips, the reaction script and the quiz deck (8 kB as
# sent, both), and where each picture sits on the atlas pages.
FIRST_FOLDERS = ("Config", "Scenes", "Scripts", "Style", "Clips", "Play", "Datas")
FIRST_FILES = (os.path.join("Art", "manifest.json"),)
# Files of the assets folder that the page never reads: the local data server's documents.
LEFT_OUT = ("Server",)
FONTS = ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf")
# The art is flat colour with soft glows. Dithering sprinkled a checkerboard over the flat areas
# (up to 21 % of a page's flat pixels changed); without it, the palette each page needs to reach
# this quality (51 to 206 colours) keeps them flat and the glows smooth, for 6 % more bytes than 48
# dithered colours (1.17 against 1.11 MB for the 16 atlas pages, after zopflipng).
QUALITY = "60-85"
# Basic Latin to Latin Extended-A (the languages written in Latin letters), general punctuation,
# currency signs and the trade mark sign.
LATIN = "U+0020-007E,U+00A0-017F,U+2000-206F,U+20A0-20CF,U+2122"
REST_DATA = "sorvane-rest.data"
REST_INDEX = "sorvane-rest.json"
WORKERS = min(6, os.cpu_count() or 1)


def source_files(assets):
    for folder, dirs, files in os.walk(assets):
        dirs.sort()
        rel_dir = os.path.relpath(folder, assets)
        if rel_dir.split(os.sep)[0] in LEFT_OUT:
            continue
        for name in sorted(files):
            if name != "README.md":
                yield os.path.normpath(os.path.join(rel_dir, name))


def first_templates(assets, built_hidden=True):
    """The first screens' templates, nested templates included ("Prefabs/prefabFadeBase"), and
    the image names in them ("Art/Bg/bg1"). With built_hidden, also the templates the scene
    builds hidden as it loads (read then, though their pictures are read only once shown)."""
    seen, pictures, todo = set(), set(), list(FIRST_SCREENS)

    def walk(node):
        if isinstance(node, dict):
            if built_hidden and node.get("type") == BUILT_AT_START:
                todo.extend(v for v in node.values() if isinstance(v, str) and v.startswith("Prefabs/"))
            for key, value in node.items():
                if key == "image" and isinstance(value, str):
                    pictures.add(value)
                elif key == "template" and isinstance(value, str):
                    todo.append(value)
                else:
                    walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        path = os.path.join(assets, name + ".json")
        if not os.path.exists(path):
            sys.exit("pack_assets: %s names %s, which is not there" % (FIRST_SCREENS, name))
        with open(path, encoding="utf-8") as f:
            walk(json.load(f))
    return seen, pictures


def first_pages(assets, pictures):
    """The files ("Art/Atlas/loading.png") that hold the named pictures: the atlas page the art
    manifest places a picture on, or the picture's own file where it has none."""
    with open(os.path.join(assets, "Art", "manifest.json"), encoding="utf-8") as f:
        places = json.load(f).get("files", {})
    files = set()
    for name in pictures:
        place = places.get(name[len("Art/"):] + ".png") if name.startswith("Art/") else None
        files.add("Art/%s.png" % place["page"] if place else name + ".png")
    return {os.path.normpath(f) for f in files}


def small_png(job):
    src, cache = job
    with open(src, "rb") as f:
        digest = hashlib.sha256(f.read() + b"undithered quality " + QUALITY.encode()).hexdigest()
    out = os.path.join(cache, digest + ".png")
    if os.path.exists(out):
        return out
    part, quant = out + ".part", out + ".quant"
    # Exit 98/99: quantising would not make it smaller, or not good enough; the original then.
    q = subprocess.run(["pngquant", "256", "--quality", QUALITY, "--nofs", "--force", "--skip-if-larger",
                        "--strip", "--speed", "1", "--output", quant, "--", src], capture_output=True)
    if q.returncode not in (0, 98, 99):
        sys.exit("pack_assets: pngquant failed on %s: %s" % (src, q.stderr.decode()))
    start = quant if q.returncode == 0 else src
    subprocess.run(["zopflipng", "-y", start, part], check=True,
                   capture_output=True)
    # zopflipng may grow an already tight file: the smallest of the three.
    best = min((p for p in (src, start, part) if os.path.exists(p)), key=os.path.getsize)
    shutil.copyfile(best, out + ".tmp")
    os.replace(out + ".tmp", out)
    for p in (part, quant):
        if os.path.exists(p):
            os.remove(p)
    return out


def text_characters(assets):
    chars = set()
    for folder, _, files in os.walk(assets):
        for name in files:
            if name.endswith((".json", ".txt", ".script")):
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    chars.update(c for c in f.read() if ord(c) >= 0x20)
    return "".join(sorted(chars))


def subset_fonts(assets, font_dir, fonts_out, cache):
    text = text_characters(assets)
    for font in FONTS:
        src = os.path.join(font_dir, font)
        with open(src, "rb") as f:
            digest = hashlib.sha256(f.read() + text.encode() + LATIN.encode()).hexdigest()
        cached = os.path.join(cache, digest + ".ttf")
        if not os.path.exists(cached):
            text_file = cached + ".txt"
            with open(text_file, "w", encoding="utf-8") as f:
                f.write(text)
            # The game draws unhinted: the hinting programs are dropped. The missing-glyph box
            # stays, as the full face draws it.
            subprocess.run(["pyftsubset", src, "--unicodes=" + LATIN, "--text-file=" + text_file,
                            "--no-hinting", "--notdef-outline", "--layout-features=*",
                            "--output-file=" + cached + ".tmp"], check=True)
            os.replace(cached + ".tmp", cached)
            os.remove(text_file)
        shutil.copyfile(cached, os.path.join(fonts_out, font))


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[-1])
    assets, font_dir, out, site = (os.path.abspath(a) for a in sys.argv[1:])
    for tool in ("pngquant", "zopflipng", "pyftsubset"):
        if not shutil.which(tool):
            sys.exit("pack_assets: %s is missing (tools/web/setup.sh installs it)" % tool)
    cache = os.path.join(out, "cache")
    first = os.path.join(out, "first")
    shutil.rmtree(first, ignore_errors=True)
    os.makedirs(os.path.join(first, "fonts"))
    os.makedirs(cache, exist_ok=True)
    os.makedirs(site, exist_ok=True)

    files = list(source_files(assets))
    pngs = [f for f in files if f.endswith(".png")]
    with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
        small = dict(zip(pngs, pool.map(small_png, [(os.path.join(assets, f), cache) for f in pngs])))
    templates, _ = first_templates(assets)
    first_names = first_pages(assets, first_templates(assets, built_hidden=False)[1])
    first_names |= {os.path.normpath(t + ".json") for t in templates}

    rest, before, after = [], 0, 0
    for rel in files:
        src = small.get(rel, os.path.join(assets, rel))
        before += os.path.getsize(os.path.join(assets, rel))
        after += os.path.getsize(src)
        if (rel not in first_names and rel not in FIRST_FILES and
                rel.split(os.sep)[0] not in FIRST_FOLDERS):
            rest.append((rel, src))
            continue
        dst = os.path.join(first, "assets", rel)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        shutil.copyfile(src, dst)
    subset_fonts(assets, font_dir, os.path.join(first, "fonts"), cache)

    index, offset = [], 0
    with open(os.path.join(site, REST_DATA + ".tmp"), "wb") as data:
        for rel, src in rest:
            with open(src, "rb") as f:
                blob = f.read()
            data.write(blob)
            index.append({"path": "/assets/" + rel.replace(os.sep, "/"), "start": offset,
                          "end": offset + len(blob)})
            offset += len(blob)
    with open(os.path.join(site, REST_INDEX + ".tmp"), "w", encoding="utf-8") as f:
        json.dump({"bytes": offset, "files": index}, f, separators=(",", ":"))
    os.replace(os.path.join(site, REST_DATA + ".tmp"), os.path.join(site, REST_DATA))
    os.replace(os.path.join(site, REST_INDEX + ".tmp"), os.path.join(site, REST_INDEX))
    print("pack_assets: %d files, %.2f MB as %.2f MB; %d files (%.2f MB) fetched later" %
          (len(files), before / 1e6, after / 1e6, len(rest), offset / 1e6))


if __name__ == "__main__":
    main()
