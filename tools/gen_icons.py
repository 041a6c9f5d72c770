#!/usr/bin/env python3
"""Draws the icon of Sorvane into packaging/icons/: the desktop's at 64, 128 and 256 pixels, and
the web page's at 192 and 512, also as maskable icons (a full-bleed tile with the picture inside the
circle that a phone's launcher may cut out).

The icon is the logo's heart (the O of "SORVANE") on a rounded clinic tile, with the logo's
stethoscope curve, a small cross badge and its sparkles, in the art set's palette. It uses the
rasteriser of tools/art/ (standard library only); the output is deterministic and committed, so
neither a build nor a package ever runs this.
  python3 tools/gen_icons.py                 write packaging/icons/sorvane-{64,128,256,192,512}.png
                                             and sorvane-maskable-{192,512}.png
  python3 tools/gen_icons.py --out DIR       write them into DIR instead
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art.raster import Canvas, bezier, mix, rrect_pts  # noqa: E402
from art.shapes import (CREAM, INK, MINT, RED, ROSE, WHITE, C, P, R, clip_halfplane, group,  # noqa: E402
                        heart_pts, sparkle)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZES = (64, 128, 256, 192, 512)
MASKABLE_SIZES = (192, 512)
MASKABLE_SCALE = 0.8  # the picture inside the launcher's safe circle (80 % of the side)
DESIGN = 256.0  # every coordinate below is in a 256-unit square, scaled to the size drawn


def _tile(cv):
    """The rounded tile: cream at the top warming to rose at the bottom, with a soft glow."""
    group(cv, [R(10, 8, 236, 236, 56, CREAM)], ow=7)
    bands = 8
    for i in range(bands):
        y = 8 + 236 * i / bands
        cv.fill([_tile_band(y)], mix(CREAM, ROSE, 0.12 + 0.5 * i / (bands - 1)))
    cv.circle(128, 116, 84, (255, 255, 255, 120))


def _tile_band(y):
    """The part of the tile's rounded rectangle below y (a polygon)."""
    return clip_halfplane(rrect_pts(10, 8, 236, 236, 56, 16), 0.0, 1.0, -y)


def _stethoscope(cv):
    """The logo's tube and chest piece, curving under the heart."""
    tube = bezier((46, 70), (20, 236), (206, 250), (206, 186), 28)
    cv.line(tube, 13, INK)
    cv.line(tube, 7, "#b0b8c4")
    group(cv, [C(46, 64, 9, "#cfd8e0")], ow=4)
    group(cv, [C(206, 182, 20, "#cfd8e0")], ow=5)
    cv.circle(206, 182, 9, "#8a94a4")
    cv.ellipse(199, 175, 5, 3.5, (255, 255, 255, 200))


def _heart(cv):
    group(cv, [P(heart_pts(128, 124, 72, 32), RED)], ow=8)
    cv.ellipse(128 - 72 * 0.42, 124 - 72 * 0.4, 72 * 0.24, 72 * 0.15, (255, 255, 255, 200))


def _cross_badge(cv):
    """A white cross on a mint disc: the clinic."""
    group(cv, [C(190, 62, 28, MINT)], ow=6)
    cv.rrect(190 - 6.5, 62 - 18, 13, 36, 4, WHITE)
    cv.rrect(190 - 18, 62 - 6.5, 36, 13, 4, WHITE)


def _bleed(cv):
    """The tile's colours over the whole square, for a launcher to cut to its own shape."""
    bands = 8
    for i in range(bands):
        cv.rect(0, DESIGN * i / bands, DESIGN, DESIGN / bands + 1,
                mix(CREAM, ROSE, 0.12 + 0.5 * i / (bands - 1)))
    cv.circle(128, 116, 96, (255, 255, 255, 120))


def draw(size, maskable=False):
    cv = Canvas(size, size)
    cv.scale(size / DESIGN)
    if maskable:
        _bleed(cv)
        cv.translate(DESIGN / 2, DESIGN / 2)
        cv.scale(MASKABLE_SCALE)
        cv.translate(-DESIGN / 2, -DESIGN / 2)
    else:
        _tile(cv)
    _stethoscope(cv)
    _heart(cv)
    _cross_badge(cv)
    for x, y, r in ((58, 188, 13), (30, 118, 8), (122, 30, 9)):
        sparkle(cv, x, y, r, "#fff3a0", INK)
    return cv


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "packaging", "icons"))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for size in SIZES:
        path = os.path.join(args.out, "sorvane-%d.png" % size)
        draw(size).save(path)
        print(path)
    for size in MASKABLE_SIZES:
        path = os.path.join(args.out, "sorvane-maskable-%d.png" % size)
        draw(size, maskable=True).save(path)
        print(path)


if __name__ == "__main__":
    main()
