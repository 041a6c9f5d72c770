"""Shape records, outlined groups, polygon clipping and the small effects (hearts, sparkles, notes)
shared by every picture. One palette lives here so all pictures agree."""

import math

from . import font
from .raster import arc_pts, ellipse_pts, rrect_pts, rgba

INK = "#4a2f3a"  # the outline colour of everything
OW = 4.5  # outline width in pixels at scale 1
WHITE = "#ffffff"
CREAM = "#fff7ea"
PINK = "#ff7fa6"
RED = "#ef4f6a"
ROSE = "#ffb3c7"
GOLD = "#ffc93c"
SKY = "#8fd3ff"
BLUE = "#5b8def"
MINT = "#7fd8be"
LILAC = "#b79cf0"
SHADOW = (74, 47, 58, 70)


class S:
    """One outlined shape: kind E (ellipse), R (rounded rect), P (polygon) or L (stroke)."""

    def __init__(self, kind, col, *args, **kw):
        self.kind, self.col, self.args, self.kw = kind, col, args, kw

    def paths(self, cv, grow=0.0):
        a = self.args
        if self.kind == "E":
            cx, cy, rx, ry = a
            return [ellipse_pts(cx, cy, rx + grow, ry + grow, cv._n(max(rx, ry) + grow))]
        if self.kind == "R":
            x, y, w, h, r = a
            return [rrect_pts(x - grow, y - grow, w + 2 * grow, h + 2 * grow, r + grow if r else 0,
                              max(3, cv._n(r + grow) // 4))]
        if self.kind == "P":
            pts = a[0]
            return [pts] + (cv.stroke_paths(pts, 2 * grow, closed=True) if grow else [])
        if self.kind == "L":
            pts, width = a
            return cv.stroke_paths(pts, width + 2 * grow)
        raise ValueError(self.kind)


def E(cx, cy, rx, ry, col):
    return S("E", col, cx, cy, rx, ry)


def C(cx, cy, r, col):
    return S("E", col, cx, cy, r, r)


def R(x, y, w, h, r, col):
    return S("R", col, x, y, w, h, r)


def P(pts, col):
    return S("P", col, list(pts))


def L(pts, width, col):
    return S("L", col, list(pts), width)


def group(cv, shapes, ow=OW, ink=INK):
    """Draw shapes with one shared outline around their union, then their fills in order."""
    shapes = [s for s in shapes if s is not None]
    if ow > 0:
        sub = []
        for s in shapes:
            sub += s.paths(cv, ow)
        cv.fill(sub, ink)
    for s in shapes:
        cv.fill(s.paths(cv), s.col)


def plain(cv, shapes):
    group(cv, shapes, ow=0)


# --- clipping --------------------------------------------------------------------------------


def clip_halfplane(pts, a, b, c):
    """Keep the part of a polygon where a*x + b*y + c >= 0."""
    out = []
    n = len(pts)
    for i in range(n):
        p, q = pts[i], pts[(i + 1) % n]
        fp, fq = a * p[0] + b * p[1] + c, a * q[0] + b * q[1] + c
        if fp >= 0:
            out.append(p)
        if (fp >= 0) != (fq >= 0):
            t = fp / (fp - fq)
            out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
    return out


def clip_band(pts, y0, y1):
    return clip_halfplane(clip_halfplane(pts, 0, 1, -y0), 0, -1, y1)


def clip_convex(pts, clip):
    """Sutherland-Hodgman against a convex clip polygon given clockwise on screen (y down)."""
    out = list(pts)
    n = len(clip)
    for i in range(n):
        (x0, y0), (x1, y1) = clip[i], clip[(i + 1) % n]
        # inside is to the right of the edge direction on a y-down screen
        a, b = -(y1 - y0), x1 - x0
        out = clip_halfplane(out, a, b, -(a * x0 + b * y0))
        if not out:
            break
    return out


def stripes(cv, pts, y0, y1, period, width, col):
    """Horizontal stripes of col across a polygon."""
    y = y0
    while y < y1:
        piece = clip_band(pts, y, y + width)
        if len(piece) >= 3:
            cv.poly(piece, col)
        y += period


# --- effects ---------------------------------------------------------------------------------


def heart_pts(cx, cy, s, n=20):
    """A heart of width about 2*s centred near (cx, cy)."""
    pts = []
    for i in range(n * 2):
        t = 2 * math.pi * i / (n * 2)
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * s / 16.0, cy - y * s / 16.0 - s * 0.1))
    return pts


def heart(cv, cx, cy, s, col=RED, ow=OW * 0.8, shine=True, rot=0):
    cv.push()
    cv.rotate(rot, cx, cy)
    group(cv, [P(heart_pts(cx, cy, s), col)], ow=ow)
    if shine and s > 9:
        cv.ellipse(cx - s * 0.42, cy - s * 0.38, s * 0.22, s * 0.14, (255, 255, 255, 170))
    cv.pop()


def star_pts(cx, cy, r, inner=0.45, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        rr = r if i % 2 == 0 else r * inner
        t = math.radians(rot + 180.0 * i / n)
        pts.append((cx + rr * math.cos(t), cy + rr * math.sin(t)))
    return pts


def star(cv, cx, cy, r, col=GOLD, ow=OW * 0.7, rot=-90):
    group(cv, [P(star_pts(cx, cy, r, rot=rot), col)], ow=ow)


def sparkle(cv, cx, cy, r, col=WHITE, ink=None):
    """A four-pointed twinkle."""
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.22
        t = math.radians(-90 + 45 * i)
        pts.append((cx + rr * math.cos(t), cy + rr * math.sin(t)))
    if ink:
        group(cv, [P(pts, col)], ow=max(1.5, r * 0.12), ink=ink)
    else:
        cv.poly(pts, col)


def note(cv, x, y, s, col=INK, double=False):
    """A music note with its head at (x, y)."""
    cv.push()
    cv.rotate(-20, x, y)
    cv.ellipse(x, y, s * 0.55, s * 0.4, col)
    cv.pop()
    cv.line([(x + s * 0.48, y - s * 0.1), (x + s * 0.48, y - s * 1.7)], s * 0.2, col)
    if double:
        cv.push()
        cv.rotate(-20, x + s, y - s * 0.3)
        cv.ellipse(x + s, y - s * 0.3, s * 0.55, s * 0.4, col)
        cv.pop()
        cv.line([(x + s * 1.48, y - s * 0.4), (x + s * 1.48, y - s * 2.0)], s * 0.2, col)
        cv.line([(x + s * 0.48, y - s * 1.7), (x + s * 1.48, y - s * 2.0)], s * 0.35, col)
    else:
        cv.line([(x + s * 0.48, y - s * 1.7), (x + s * 1.1, y - s * 1.2)], s * 0.22, col)


def sweat(cv, x, y, s):
    pts = [(x, y - s * 1.3)] + arc_pts(x, y, s * 0.7, s * 0.75, -20, 200, 16)
    group(cv, [P(pts, "#a9ddff")], ow=2.5)
    cv.ellipse(x - s * 0.25, y - s * 0.05, s * 0.15, s * 0.22, WHITE)


def tear_stream(cv, x, y, length, side=1):
    pts = [(x, y), (x + side * 4, y + length * 0.5), (x + side * 2, y + length)]
    cv.line(pts, 9, "#7cc8ff")
    cv.circle(x + side * 2, y + length, 7, "#7cc8ff")


def drop(cv, x, y, s, col="#7cc8ff"):
    pts = [(x, y - s * 1.4)] + arc_pts(x, y, s * 0.7, s * 0.7, -25, 205, 14)
    group(cv, [P(pts, col)], ow=2)


def puff(cv, x, y, s, col=WHITE, ink=INK, ow=3):
    """A small cloud puff (steam, sighs, smoke)."""
    group(cv, [C(x - s * 0.55, y + s * 0.1, s * 0.5, col), C(x + s * 0.55, y + s * 0.1, s * 0.5, col),
               C(x, y - s * 0.2, s * 0.65, col)], ow=ow, ink=ink)


def cloud(cv, x, y, s, col=WHITE, ow=OW):
    group(cv, [C(x - s * 0.9, y + s * 0.2, s * 0.55, col), C(x - s * 0.3, y - s * 0.25, s * 0.7, col),
               C(x + s * 0.5, y - s * 0.1, s * 0.62, col), C(x + s * 1.0, y + s * 0.25, s * 0.48, col),
               R(x - s * 1.3, y, s * 2.6, s * 0.75, s * 0.37, col)], ow=ow)


def steam(cv, x, y, h, col=(255, 255, 255, 200), width=6):
    pts = [(x + 6 * math.sin(i / 3.0), y - h * i / 12.0) for i in range(13)]
    cv.line(pts, width, col)


def lines_around(cv, cx, cy, r0, r1, n, col=INK, width=4, a0=0, a1=360):
    """Short radiating strokes (surprise, shine, impact)."""
    for i in range(n):
        t = math.radians(a0 + (a1 - a0) * (i + 0.5) / n)
        cv.line([(cx + r0 * math.cos(t), cy + r0 * math.sin(t)), (cx + r1 * math.cos(t), cy + r1 * math.sin(t))],
                width, col)


def shake(cv, x, y, h, side=1, col=INK):
    """Little motion ticks beside something that trembles."""
    for k in range(3):
        xx = x + side * k * 9
        cv.line([(xx, y - h / 2 + k * 3), (xx + side * 3, y), (xx, y + h / 2 - k * 3)], 3.5, col)


def swirl(cv, cx, cy, r, col=INK, width=3.5):
    pts = []
    for i in range(40):
        t = i / 39.0
        a = t * 2.6 * 2 * math.pi
        pts.append((cx + r * t * math.cos(a), cy + r * t * math.sin(a)))
    cv.line(pts, width, col)


def word(cv, text, x, y, size, col, rot=0, ink=INK):
    """A bold comic sound word."""
    cv.push()
    cv.rotate(rot, x, y + size / 2)
    font.draw(cv, text, x, y, size, col, width=size / 4.2, outline=ink, outline_w=size / 9)
    cv.pop()


def qmark(cv, x, y, size, col=BLUE, rot=0):
    word(cv, "?", x, y, size, col, rot)


def bubble(cv, x, y, w, h, col=WHITE, tail=None, ow=OW):
    """A speech bubble; tail is the point the tail aims at."""
    shapes = [R(x, y, w, h, min(w, h) * 0.45, col)]
    if tail:
        tx, ty = tail
        bx = min(max(tx, x + w * 0.25), x + w * 0.75)
        shapes.insert(0, P([(bx - 14, y + h - 6), (bx + 14, y + h - 6), (tx, ty)], col))
    group(cv, shapes, ow=ow)


def speech(cv, text, cx, y, h, size, ink, tail=None, width=None, col=WHITE):
    """A speech bubble as wide as its words need: the text, centred at cx, keeps clear of the
    bubble's round ends (radius 0.45 h) whatever its length."""
    w = font.measure(text, size) + 0.9 * h
    bubble(cv, cx - w / 2, y, w, h, col, tail=tail)
    font.draw(cv, text, cx, y + (h - size) / 2, size, ink, width=width)


def thought(cv, x, y, w, h, toward, col=WHITE):
    """A cloudy thought bubble with trailing dots toward (x, y) of a head."""
    tx, ty = toward
    cx, cy = x + w / 2, y + h / 2
    for k, r in ((0.25, 7), (0.45, 11)):
        group(cv, [C(tx + (cx - tx) * k, ty + (cy - ty) * k, r, col)], ow=3)
    shapes = [E(cx, cy, w / 2, h / 2, col)]
    for i in range(9):
        t = 2 * math.pi * i / 9
        shapes.append(C(cx + w / 2 * 0.85 * math.cos(t), cy + h / 2 * 0.85 * math.sin(t), min(w, h) * 0.2, col))
    group(cv, shapes, ow=3.5)


def rgba_list(col):
    return rgba(col)
