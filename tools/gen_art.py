#!/usr/bin/env python3
"""Draws every picture of the game (characters, backgrounds, UI) and packs them into atlas pages.

Everything is made from shapes by the small rasteriser in tools/art/ (standard library only); the
output is deterministic and committed, so a build never runs this.
  python3 tools/gen_art.py                  write assets/Art/Atlas/*.png, manifest.json, docs/art/contact_sheet.png
                                            and the cross-promotion poster, assets/Server/cross_promotion.png
  python3 tools/gen_art.py --pack-only      pack the committed pictures again, drawing none
  python3 tools/gen_art.py --only 'Chara0/*' --sheet /tmp/sheet.png   redraw a few, sheet of those only
"""

import argparse
import fnmatch
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art import bg, chara0, chara1, chara2, chara3, chara4, portraits, ui  # noqa: E402,F401 (importing registers)
from art import atlas, font, poster  # noqa: E402
from art.common import PICTURES  # noqa: E402
from art.raster import Canvas  # noqa: E402
from art.shapes import INK  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# What each kind of picture is and how it lines up, for whoever lays out the templates.
KINDS = {
    "idle": "400x500 character picture, the step's waiting pose; the feet stand at pixel (200, 488)",
    "pose": "400x500 character picture of a success phase (soft glow behind); feet at (200, 488)",
    "overlay": "400x500 effects only, laid exactly over the pose that the same phase shows",
    "false": "400x500 failed reaction (False0/False1, or False0A..False1C); feet at (200, 488)",
    "memory": "480x360 memory vignette in a cloud frame; place it above the character's head",
    "card": "text card shown with the pose of the same phase",
    "portrait": "300x300 round badge for the popups' charas/s<index> and the select cells; UI/lock covers it",
    "bg": "640x1136 full-screen background at the design size",
    "ui": "interface picture",
}


def contact_sheet(items, path):
    """All pictures small in a grid, grouped by folder, each labelled with its name."""
    cell_w, cell_h, thumb_h, cols = 150, 196, 160, 12
    rows = []
    folder = None
    for it in items:
        if it[0] != folder:
            folder = it[0]
            rows.append([folder, []])
        if len(rows[-1][1]) == cols:
            rows.append([None, []])
        rows[-1][1].append(it)
    head = 30
    h = sum(cell_h + (head if f else 0) for f, _ in rows) + 20
    sheet = Canvas(cols * cell_w + 20, h, "#fdf3e7")
    y = 10
    for f, cells in rows:
        if f:
            font.draw(sheet, f, 14, y + 6, 18, INK, align="left")
            y += head
        for i, (_, name, _, cv) in enumerate(cells):
            x = 10 + i * cell_w
            k = max(1, -(-max(cv.w * thumb_h // 140, cv.h) // thumb_h))
            th = cv.downscale(k)
            sheet.rrect(x + 2, y, cell_w - 4, cell_h - 6, 10, "#f3e3cf")
            sheet.paste(th, int(x + (cell_w - th.w) / 2), int(y + 4 + (thumb_h - th.h) / 2))
            size = 11 if len(name) < 18 else 9
            font.draw(sheet, name, x + cell_w / 2, y + thumb_h + 12, size, INK, width=1.8)
        y += cell_h
    sheet.save(path)


def manifest_text(m):
    """JSON with one line per file, so the manifest reads (and diffs) as a list."""
    lines = ['{', f' "generator": {json.dumps(m["generator"])},', f' "design_size": {json.dumps(m["design_size"])},',
             ' "kinds": {']
    kinds = sorted(m["kinds"].items())
    lines += [f'  {json.dumps(k)}: {json.dumps(v)}' + ("," if i < len(kinds) - 1 else "") for i, (k, v) in enumerate(kinds)]
    for section in ("pages", "files"):
        lines += [' },', f' "{section}": {{']
        rows = sorted(m[section].items())
        lines += [f'  {json.dumps(k)}: {json.dumps(v, sort_keys=True)}' + ("," if i < len(rows) - 1 else "")
                  for i, (k, v) in enumerate(rows)]
    lines += [' }', '}', '']
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "Art"))
    ap.add_argument("--only", help="fnmatch pattern over Folder/name (the manifest keeps the other entries)")
    ap.add_argument("--pack-only", action="store_true",
                    help="draw nothing: pack the committed pictures again (after a screen names other pictures)")
    ap.add_argument("--sheet", default=os.path.join(ROOT, "docs", "art", "contact_sheet.png"))
    args = ap.parse_args()

    done = []
    for folder, name, kind, fn in PICTURES:
        key = folder + "/" + name
        if args.pack_only or (args.only and not fnmatch.fnmatch(key, args.only)):
            continue
        cv = fn()
        done.append((folder, name, kind, cv))
        print(f"{key:32s} {cv.w}x{cv.h}", flush=True)

    if not args.pack_only and (not args.only or fnmatch.fnmatch("Server/cross_promotion", args.only)):
        poster.poster().save(os.path.join(ROOT, "assets", "Server", "cross_promotion.png"))
        print("Server/cross_promotion", flush=True)

    path = os.path.join(args.out, "manifest.json")
    files = {}
    if (args.only or args.pack_only) and os.path.exists(path):
        with open(path) as fh:
            files = json.load(fh)["files"]  # a partial run updates only the pictures it drew
    pictures = atlas.existing(args.out, files)
    for f, n, k, cv in done:
        files[f"{f}/{n}.png"] = {"w": cv.w, "h": cv.h, "kind": k}
        pictures[f"{f}/{n}.png"] = cv
    pages, places = atlas.pack(pictures, os.path.join(ROOT, "assets", "Prefabs"))
    atlas.write(args.out, pages)
    atlas.remove_loose(args.out, pictures)
    files = {k: {"w": v["w"], "h": v["h"], "kind": v["kind"], **places[k]} for k, v in files.items() if k in places}
    manifest = {"generator": "tools/gen_art.py", "design_size": [640, 1136], "kinds": KINDS,
                "pages": atlas.page_table(pages, places), "files": files}
    with open(path, "w") as fh:
        fh.write(manifest_text(manifest))
    if done:
        os.makedirs(os.path.dirname(args.sheet), exist_ok=True)
        order = ["Bg", "Chara0", "Chara1", "Chara2", "Chara3", "Chara4", "UI"]
        contact_sheet(sorted(done, key=lambda it: order.index(it[0]) if it[0] in order else len(order)), args.sheet)
    total = sum(os.path.getsize(os.path.join(args.out, name + ".png")) for name in pages)
    print(f"{len(files)} pictures in {len(pages)} pages, {total / 1e6:.2f} MB")


if __name__ == "__main__":
    main()
