"""Packs the pictures into atlas pages: a few large PNGs that the game uploads as one texture each,
so consecutive pictures of a page draw in one batch.

Pictures are grouped before they are packed, and a page holds pictures of one group only, so a
screen loads the pages of what it shows and little else:
  loading   the loading screen's pictures (read before anything else is wanted)
  title     the title's other pictures
  ui        interface pictures, the portraits and the play background the first pages lack
  chara<i>  one patient's play pictures
Each picture sits in its page with its edge pixels repeated one pixel outwards and one clear
pixel beyond, so linear filtering at a picture's edge samples its own edge as a picture of its
own would, never a neighbour.
"""

import os
import re
import struct
import zlib

from .raster import Canvas

MAX_SIDE = 2048  # a page's largest width and height (every WebGL device takes 2048)
# A patient's pages are half as tall: a play step shows a few of its pictures, and a page of ten
# (8 MB as a texture) is what a step loads rather than one of twenty.
CHARA_HEIGHT = 1024
EXTRUDE = 1  # edge pixels repeated around a picture
GAP = 1  # clear pixels between the extruded pictures
PAGE_DIR = "Atlas"  # under assets/Art; a page's image name is Art/Atlas/<name>
# The first screens, each with a page of its own pictures: the loading screen, then the title
# (whose pictures the loading screen's page has already are drawn from there).
FIRST_SCREENS = (("loading", "prefabResourceBase"), ("title", "prefabIntroBase"))


def load_png(path):
    """A Canvas of an 8-bit RGBA, non-interlaced PNG (what Canvas.save writes)."""
    with open(path, "rb") as fh:
        data = fh.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, w, h = 8, [], 0, 0
    while pos < len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if tag == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 6 or interlace:
                raise ValueError(path + ": not 8-bit RGBA, non-interlaced")
        elif tag == b"IDAT":
            idat.append(body)
    raw = zlib.decompress(b"".join(idat))
    cv = Canvas(w, h)
    stride = w * 4
    prev = bytearray(stride)
    for y in range(h):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        cv.rows[y] = line
        prev = line
    return cv


def crop(page, x, y, w, h):
    cv = Canvas(w, h)
    cv.rows = [bytearray(page.rows[y + r][x * 4:(x + w) * 4]) for r in range(h)]
    return cv


def template_pictures(prefabs_dir, names):
    """Picture keys ("Bg/bg1.png") the templates name."""
    keys = set()
    for name in names:
        path = os.path.join(prefabs_dir, name + ".json")
        if os.path.exists(path):
            with open(path, encoding="utf-8") as fh:
                keys.update(m + ".png" for m in re.findall(r'"Art/([A-Za-z0-9_/]+)"', fh.read()))
    return keys


def group_of(key, first):
    for group, keys in first:
        if key in keys:
            return group
    folder, name = key.split("/", 1)
    if folder.startswith("Chara") and name != "portrait.png":
        return folder.lower()
    return "ui"


class _Skyline:
    """Bottom-left skyline packing of rectangles into one page."""

    def __init__(self, height, smallest):
        self.smallest = smallest
        self.segs = [[0, 0, MAX_SIDE]]  # x, y, width
        self.height = height
        self.w = self.h = 0  # the page's size so far

    def place(self, w, h):
        best = None
        for i in range(len(self.segs)):
            x, y, left, j = self.segs[i][0], 0, w, i
            if x + w > MAX_SIDE:
                break
            while left > 0:
                y = max(y, self.segs[j][1])
                left -= self.segs[j][2]
                j += 1
            # The lowest place, or the smallest page so far: a page is uploaded whole.
            area = max(self.w, x + w) * max(self.h, y + h)
            score = (area, y + h, x) if self.smallest else (y + h, x)
            if y + h <= self.height and (best is None or score < best[2]):
                best = (x, y, score)
        if best is None:
            return None
        x, y, _ = best
        self.w, self.h = max(self.w, x + w), max(self.h, y + h)
        segs = [s for s in self.segs if s[0] + s[2] <= x]
        segs.append([x, y + h, w])
        for s in self.segs:
            end = s[0] + s[2]
            if end > x + w:
                start = max(s[0], x + w)
                segs.append([start, s[1], end - start])
        self.segs = segs
        return x, y


def pack(pictures, prefabs_dir):
    """pictures: key -> Canvas. Returns (pages, places): page name -> Canvas, and key -> {page, x, y}."""
    first = [(group, template_pictures(prefabs_dir, [name])) for group, name in FIRST_SCREENS]
    groups = {}
    for key in sorted(pictures):
        groups.setdefault(group_of(key, first), []).append(key)
    pad = 2 * EXTRUDE + GAP
    pages, places = {}, {}
    for group in sorted(groups):
        # Tallest first, then widest; a picture takes the first page of its group with room. Of
        # the two ways to choose a place, the one whose pages are smaller overall is kept.
        keys = sorted(groups[group], key=lambda k: (-pictures[k].h, -pictures[k].w, k))
        height = CHARA_HEIGHT if group.startswith("chara") else MAX_SIDE
        best = None
        for smallest in (False, True):
            skylines, spots = [], []
            for key in keys:
                cv = pictures[key]
                for n, sky in enumerate(skylines):
                    at = sky.place(cv.w + pad, cv.h + pad)
                    if at:
                        break
                else:
                    skylines.append(_Skyline(height, smallest))
                    spots.append([])
                    n, at = len(skylines) - 1, skylines[-1].place(cv.w + pad, cv.h + pad)
                spots[n].append((key, at[0] + EXTRUDE, at[1] + EXTRUDE))
            area = sum(sky.w * sky.h for sky in skylines)
            if best is None or area < best[0]:
                best = (area, spots)
        spots = best[1]
        for n, spot in enumerate(spots):
            name = f"{PAGE_DIR}/{group}" + (f"_{n}" if len(spots) > 1 else "")
            w = max(x + pictures[k].w + EXTRUDE for k, x, _ in spot)
            h = max(y + pictures[k].h + EXTRUDE for k, _, y in spot)
            page = Canvas(w, h)
            for key, x, y in spot:
                blit_extruded(page, pictures[key], x, y)
                places[key] = {"page": name, "x": x, "y": y}
            pages[name] = page
    return pages, places


def blit_extruded(page, cv, x, y):
    """Copies cv to (x, y), its edge pixels repeated EXTRUDE pixels outwards."""
    e = EXTRUDE
    for r in range(-e, cv.h + e):
        src = cv.rows[min(max(r, 0), cv.h - 1)]
        line = bytes(src[0:4]) * e + bytes(src) + bytes(src[-4:]) * e
        page.rows[y + r][(x - e) * 4:(x + cv.w + e) * 4] = line


def existing(art_dir, files):
    """key -> Canvas of the pictures as committed: cut from their pages, or a loose file."""
    pages, out = {}, {}
    for key, entry in files.items():
        loose = os.path.join(art_dir, key)
        if "page" in entry:
            page = entry["page"]
            if page not in pages:
                pages[page] = load_png(os.path.join(art_dir, page + ".png"))
            out[key] = crop(pages[page], entry["x"], entry["y"], entry["w"], entry["h"])
        elif os.path.exists(loose):
            out[key] = load_png(loose)
    return out


def write(art_dir, pages):
    """Writes the pages, and removes pages and loose pictures the atlas no longer has."""
    folder = os.path.join(art_dir, PAGE_DIR)
    os.makedirs(folder, exist_ok=True)
    for f in os.listdir(folder):
        if f.endswith(".png") and PAGE_DIR + "/" + f[:-4] not in pages:
            os.remove(os.path.join(folder, f))
    for name, page in sorted(pages.items()):
        page.save(os.path.join(art_dir, name + ".png"))


def remove_loose(art_dir, keys):
    for key in keys:
        path = os.path.join(art_dir, key)
        if os.path.exists(path):
            os.remove(path)


def page_table(pages, places):
    """page name -> {w, h, pictures: how many it holds}, for the manifest."""
    table = {}
    for name, page in pages.items():
        held = sum(1 for p in places.values() if p["page"] == name)
        table[name] = {"w": page.w, "h": page.h, "pictures": held}
    return table
