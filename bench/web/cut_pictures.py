#!/usr/bin/env python3
"""Cuts the Phaser baseline's pictures out of the game's atlas pages, as loose PNGs: the naive
page loads one file a picture. Also the game's own texts (every text of its templates, up to
TEXTS of them) for the second busy page.

Usage: cut_pictures.py ASSETS OUT   (OUT/bg.png, heart.png, note.png, p0.png ... p4.png, texts.json)
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from art.atlas import crop, load_png  # noqa: E402


TEXTS = 140


def game_texts(assets):
    texts = []

    def walk(node):
        if isinstance(node, dict):
            for key, value in node.items():
                if key == "text" and isinstance(value, str) and value.strip() and value not in texts:
                    texts.append(value)
                else:
                    walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)

    prefabs = os.path.join(assets, "Prefabs")
    for name in sorted(n for n in os.listdir(prefabs) if n.endswith(".json")):
        with open(os.path.join(prefabs, name), encoding="utf-8") as f:
            walk(json.load(f))
    return texts[:TEXTS]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    art, out = os.path.join(sys.argv[1], "Art"), sys.argv[2]
    with open(os.path.join(art, "manifest.json"), encoding="utf-8") as f:
        places = json.load(f)["files"]
    wanted = {"bg": "Bg/bg1.png", "heart": "UI/heart_full.png", "note": "UI/note.png"}
    for i, key in enumerate(sorted(k for k in places if k.startswith("Chara"))[:5]):
        wanted["p%d" % i] = key
    pages = {}
    os.makedirs(out, exist_ok=True)
    for name, key in wanted.items():
        p = places[key]
        if p["page"] not in pages:
            pages[p["page"]] = load_png(os.path.join(art, p["page"] + ".png"))
        crop(pages[p["page"]], p["x"], p["y"], p["w"], p["h"]).save(os.path.join(out, name + ".png"))
    with open(os.path.join(out, "texts.json"), "w", encoding="utf-8") as f:
        json.dump(game_texts(sys.argv[1]), f, ensure_ascii=False)


if __name__ == "__main__":
    main()
