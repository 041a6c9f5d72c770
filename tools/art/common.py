"""The picture registry and the pieces several characters share: memory vignettes, text cards,
canvases of the standard sizes and a few recurring effects."""

import math

from . import font
from .figure import figure
from .raster import Canvas, arc_pts
from .shapes import INK, RED, WHITE, C, E, R, group, heart, sparkle, word

CHARA_W, CHARA_H = 400, 500
MEM_W, MEM_H = 480, 360

PICTURES = []  # (folder, name, kind, function)


def picture(folder, name, kind="pose"):
    """Register a picture under folder/name; kind is one of the kinds listed in gen_art.KINDS."""
    def wrap(fn):
        PICTURES.append((folder, name, kind, fn))
        return fn
    return wrap


RELIEF = (255, 230, 140)


def chara_canvas(aura=None):
    """A character-sized canvas; aura paints the soft banded glow that marks a success phase."""
    cv = Canvas(CHARA_W, CHARA_H)
    if aura:
        for k, a in enumerate((50, 70, 90, 110)):
            cv.ellipse(200, 270, 196 - k * 34, 236 - k * 34, aura + (a,))
    return cv


def at(cv, style, x, y, k, **pose):
    """Draw a figure whose feet land on (x, y) at scale k (for scenes with several people)."""
    cv.push()
    cv.translate(x - 200 * k, y - 488 * k)
    cv.scale(k)
    figure(cv, style, **pose)
    cv.pop()


def at_rot(cv, style, x, y, k, rot, **pose):
    """A figure turned by rot degrees about its middle, the middle placed on (x, y)."""
    cv.push()
    cv.translate(x, y)
    cv.rotate(rot)
    cv.scale(k)
    cv.translate(-200, -300)
    figure(cv, style, shadow=False, **pose)
    cv.pop()


def _cloud_shapes(w, h, inset, col):
    shapes = [R(inset + 14, inset + 14, w - 2 * inset - 28, h - 2 * inset - 28, 60, col)]
    r, e = 26, inset + 20
    for i in range(7):
        x = e + 20 + (w - 2 * e - 40) * i / 6
        shapes += [C(x, e, r, col), C(x, h - e, r, col)]
    for i in range(5):
        y = e + 20 + (h - 2 * e - 40) * i / 4
        shapes += [C(e, y, r, col), C(w - e, y, r, col)]
    return shapes


def sepia(px):
    r, g, b, a = px
    lum = 0.3 * r + 0.59 * g + 0.11 * b
    sr, sg, sb = min(255, lum * 1.08 + 24), min(255, lum * 0.94 + 14), min(255, lum * 0.74 + 4)
    k = 0.38  # keep a little of the original colour
    return (int(sr + (r - sr) * k), int(sg + (g - sg) * k), int(sb + (b - sb) * k), a)


def memory(draw, sky="#fff1d6"):
    """A sepia memory vignette in a fluffy cloud frame. draw(cv) paints the scene on MEM_W x MEM_H."""
    scene = Canvas(MEM_W, MEM_H, sky)
    draw(scene)
    scene.map_pixels(sepia)
    mask = Canvas(MEM_W, MEM_H)
    for s in _cloud_shapes(MEM_W, MEM_H, 24, WHITE):
        mask.fill(s.paths(mask), WHITE)
    scene.mask_alpha(mask)
    out = Canvas(MEM_W, MEM_H)
    group(out, _cloud_shapes(MEM_W, MEM_H, 10, "#fffaf2"), ow=4, ink="#c9a27a")
    out.paste(scene)
    for x, y, r in ((34, 40, 14), (MEM_W - 40, 36, 11), (MEM_W - 30, MEM_H - 44, 15), (40, MEM_H - 34, 10)):
        sparkle(out, x, y, r, "#ffe9a8", "#c9a27a")
    return out


def card(lines, border="#ff7fa6", size=26):
    """A soft text card with the given lines in the built-in font, shrunk to fit its width."""
    w, h = 440, 70 + 44 * len(lines)
    size = min(size, min((w - 90) * size / font.measure(t, size) for t in lines))
    cv = Canvas(w, h)
    cv.rrect(10, 14, w - 20, h - 20, 26, (74, 47, 58, 60))
    group(cv, [R(8, 6, w - 20, h - 22, 26, "#fffaf2")], ow=5, ink=border)
    cv.line([(34, 22), (w - 46, 22)], 3, "#ffd0dc")
    cv.line([(34, h - 32), (w - 46, h - 32)], 3, "#ffd0dc")
    for i, line in enumerate(lines):
        font.draw(cv, line, w / 2 - 6, 40 + i * 44 + (26 - size) / 2, size, INK, width=size / 6.2)
    heart(cv, 30, 26, 12, RED, ow=3)
    heart(cv, w - 40, h - 34, 12, RED, ow=3)
    return cv


def winged_heart(cv, x, y, s, flap=0):
    for side in (-1, 1):
        cv.push()
        cv.rotate(side * (20 + flap), x + side * s * 0.7, y - s * 0.2)
        group(cv, [E(x + side * s * 1.25, y - s * 0.45, s * 0.7, s * 0.36, WHITE)], ow=3)
        cv.line([(x + side * s * 0.9, y - s * 0.45), (x + side * s * 1.6, y - s * 0.5)], 2.5, "#c8d8e8")
        cv.pop()
    heart(cv, x, y, s, RED)


def circling(cv, cx, cy, rx, ry, n, fn):
    """Things (stars, hearts) in a ring around a head: fn(cv, x, y, k)."""
    for k in range(n):
        t = 2 * math.pi * k / n + 0.3
        fn(cv, cx + rx * math.cos(t), cy + ry * math.sin(t), k)


def dizzy_ring(cv, cx=200, cy=100, rx=96, ry=22):
    cv.line(arc_pts(cx, cy, rx, ry, 0, 360, 40), 3, (74, 47, 58, 120))
    from .shapes import star
    circling(cv, cx, cy, rx, ry, 4, lambda c, x, y, k: star(c, x, y, 13, "#ffd84a", ow=3))


def bunting(cv, x0, x1, y, cols=("#ff7fa6", "#ffd84a", "#5ac8fa", "#7fd8be")):
    pts = [(x0 + (x1 - x0) * i / 20, y + 18 * math.sin(math.pi * i / 20)) for i in range(21)]
    cv.line(pts, 3, INK)
    for i in range(0, 20, 2):
        (ax, ay), (bx, by) = pts[i], pts[i + 2]
        cv.poly([(ax, ay), (bx, by), ((ax + bx) / 2, (ay + by) / 2 + 26)], cols[(i // 2) % len(cols)])


def daisy(cv, x, y, r):
    petals = [C(x + r * 0.7 * math.cos(2 * math.pi * k / 8), y + r * 0.7 * math.sin(2 * math.pi * k / 8), r * 0.42, WHITE)
              for k in range(8)]
    group(cv, petals, ow=max(1.5, r * 0.14))
    cv.circle(x, y, r * 0.42, "#ffd84a")


def question_marks(cv, pts):
    for x, y, s, rot in pts:
        word(cv, "?", x, y, s, "#5b8def", rot)


def ground(cv, y, col="#e9d8c0"):
    cv.rect(0, y, cv.w, cv.h - y, col)


def sky_gradient(cv, top, bottom, y0=0, y1=None, bands=6):
    from .raster import mix
    y1 = y1 or cv.h
    for i in range(bands):
        cv.rect(0, y0 + (y1 - y0) * i / bands, cv.w, (y1 - y0) / bands + 1, mix(top, bottom, i / (bands - 1)))


def label(cv, text, x, y, size=14, col=INK):
    font.draw(cv, text, x, y, size, col)



def crumbs_fx(cv, x, y, col):
    """A few falling grains (salt, crumbs) below (x, y)."""
    for i, (dx, dy, r) in enumerate(((-10, 0, 3.5), (6, 8, 3), (-2, 18, 4), (12, 24, 3), (-14, 28, 3.5))):
        group(cv, [C(x + dx, y + dy, r, col)], ow=1.8)
