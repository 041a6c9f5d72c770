"""Interface pictures: hearts, the note, the tutorial finger, the lock cover, difficulty and
progress markers, the fluffy 'mocomoco' cloud and the Sorvane logo."""

from . import font
from .common import picture
from .props2 import cracked_heart
from .raster import Canvas, arc_pts, bezier, mix
from .shapes import GOLD, INK, RED, WHITE, C, L, P, R, group, heart, heart_pts, sparkle, star

F = "UI"


def with_shadow(cv, radius=4, dy=4):
    """cv with a soft drop shadow under its shapes."""
    sh = cv.blurred_alpha(radius, (74, 47, 58, 90))
    out = Canvas(cv.w, cv.h)
    out.paste(sh, 0, dy)
    out.paste(cv)
    return out


def _heart(size, full, big):
    cv = Canvas(size, size)
    s = size * 0.36
    cx, cy = size / 2, size * 0.47
    if full:
        group(cv, [P(heart_pts(cx, cy, s, 28), RED)], ow=size / 16)
        cv.ellipse(cx - s * 0.42, cy - s * 0.38, s * 0.24, s * 0.15, (255, 255, 255, 190))
        if big:
            sparkle(cv, cx + s * 0.55, cy - s * 0.55, s * 0.22, WHITE)
    else:
        group(cv, [P(heart_pts(cx, cy, s, 28), "#f6dde4")], ow=size / 16, ink=(74, 47, 58, 150))
        cv.ellipse(cx - s * 0.42, cy - s * 0.38, s * 0.24, s * 0.15, (255, 255, 255, 150))
    return with_shadow(cv, max(2, size // 32), max(2, size // 24))


@picture(F, "heart_empty", "ui")
def heart_empty():
    return _heart(64, False, False)


@picture(F, "heart_full", "ui")
def heart_full():
    return _heart(64, True, False)


@picture(F, "heart_big_empty", "ui")
def heart_big_empty():
    return _heart(128, False, True)


@picture(F, "heart_big_full", "ui")
def heart_big_full():
    return _heart(128, True, True)


@picture(F, "heart_broken", "ui")
def heart_broken():
    cv = Canvas(128, 128)
    cracked_heart(cv, 64, 62, 42, RED, split=14)
    return with_shadow(cv, 4, 5)


@picture(F, "sparkle", "ui")
def sparkle_pic():
    cv = Canvas(64, 64)
    sparkle(cv, 32, 32, 28, "#fff3a0", INK)
    return cv


@picture(F, "note", "ui")
def note_small():
    """The closed note at the screen edge: a clipboard chart with a heart."""
    cv = Canvas(180, 220)
    group(cv, [R(18, 24, 144, 180, 18, "#e8b070")], ow=5)
    group(cv, [R(30, 44, 120, 148, 8, "#fffaf2")], ow=3)
    group(cv, [R(60, 10, 60, 30, 10, "#b0b8c4")], ow=4)
    heart(cv, 90, 92, 22, RED, ow=3.5)
    for y in (130, 150, 170):
        cv.line([(48, y), (132, y)], 4, "#d8c8b8")
    cv.line([(48, 92 - 2), (62, 92 - 2), (68, 78), (74, 104), (80, 90)], 3, "#ff7fa6")
    return with_shadow(cv, 4, 5)


@picture(F, "note_big", "ui")
def note_big():
    """The open note: a clipboard page with room for seven menu cells."""
    w, h = 560, 820
    cv = Canvas(w, h)
    cv.rrect(16, 30, w - 24, h - 36, 34, (74, 47, 58, 70))
    group(cv, [R(8, 20, w - 24, h - 36, 34, "#e8b070")], ow=6)
    group(cv, [R(30, 60, w - 68, h - 100, 16, "#fffaf2")], ow=4)
    for y in range(170, h - 60, 80):
        cv.line([(56, y), (w - 72, y)], 3, "#f0e0d0")
    cv.line([(82, 80), (82, h - 50)], 3, "#ffc2d0")
    group(cv, [R(w / 2 - 90, 0, 164, 54, 18, "#b0b8c4")], ow=5)
    cv.circle(w / 2 - 8, 26, 9, "#8a94a4")
    font.draw(cv, "TREATMENTS", w / 2 - 8, 92, 34, "#ef4f6a", width=6, outline=WHITE)
    heart(cv, 66, 108, 16, RED, ow=3)
    heart(cv, w - 82, 108, 16, RED, ow=3)
    return cv


@picture(F, "finger", "ui")
def finger():
    """A pointing hand; the index fingertip is near the top middle of the picture."""
    cv = Canvas(140, 170)
    skin, line, cuff = "#ffdcc6", "#e8b89a", "#5ac8fa"
    cv.push()
    cv.rotate(-12, 70, 100)
    # the fist with three curled fingers on its front, the index pointing up, the thumb across
    group(cv, [R(36, 70, 66, 62, 24, skin), L([(52, 78), (52, 22)], 24, skin), R(40, 126, 58, 30, 10, cuff),
               C(98, 84, 13, skin), C(100, 104, 13, skin), C(96, 122, 12, skin)], ow=5)
    for y in (94, 113):
        cv.line([(80, y), (104, y)], 3.5, line)
    group(cv, [L([(42, 106), (74, 96)], 18, skin)], ow=4)
    cv.ellipse(52, 22, 7, 5, (255, 255, 255, 160))
    cv.pop()
    return with_shadow(cv, 3, 4)


@picture(F, "lock", "ui")
def lock():
    """The cover over a locked character's portrait (same size as the portraits)."""
    size = 300
    cv = Canvas(size, size)
    cv.circle(size / 2, size / 2, size / 2 - 6, (74, 58, 104, 200))
    cv.line(arc_pts(size / 2, size / 2, size / 2 - 6, size / 2 - 6, 0, 360, 48), 5, INK)
    group(cv, [L(arc_pts(150, 140, 34, 38, 180, 360, 14), 16, "#cfd8e0")], ow=4.5)
    group(cv, [R(96, 132, 108, 84, 18, GOLD)], ow=5)
    cv.circle(150, 166, 11, INK)
    cv.line([(150, 170), (150, 192)], 8, INK)
    font.draw(cv, "?", 150, 232, 28, WHITE, width=6)
    return cv


def _pill(w, h, col="#fffaf2"):
    cv = Canvas(w, h)
    group(cv, [R(4, 4, w - 8, h - 8, (h - 8) / 2, col)], ow=3.5)
    return cv


def difficulty(d):
    cv = _pill(220, 50)
    for i in range(5):
        on = i < d
        star(cv, 30 + i * 40, 25, 15, GOLD if on else "#e8ddd0", ow=3 if on else 2.5)
    return cv


for _d in range(0, 6):
    picture(F, "difficulty_%d" % _d, "ui")(lambda d=_d: difficulty(d))


@picture(F, "mocomoco", "ui")
def mocomoco():
    """A fluffy cloud to seat the difficulty marker on in the unlock popup."""
    w, h = 300, 130
    cv = Canvas(w, h)
    shapes = [R(30, 40, w - 60, h - 64, 30, WHITE)]
    for i in range(6):
        x = 44 + (w - 88) * i / 5
        shapes += [C(x, 40, 30 - (i % 2) * 6, WHITE), C(x + 10, h - 30, 26 - ((i + 1) % 2) * 5, WHITE)]
    shapes += [C(30, h / 2, 28, WHITE), C(w - 30, h / 2, 28, WHITE)]
    group(cv, shapes, ow=4, ink="#c9a27a")
    return cv


def progress(n, k):
    """Progress mark S<k> of a character with n steps: k of n hearts, or a 'cured' badge."""
    w = 34 * n + 28
    if k >= n:
        cv = _pill(w, 52, "#fff3c0")
        font.draw(cv, "CURED!", w / 2 + 12, 15, 20, "#ef4f6a", width=4.5)
        heart(cv, 26, 26, 12, RED, ow=2.5)
        return cv
    cv = _pill(w, 52)
    for i in range(n):
        x = 31 + i * 34
        if i < k:
            heart(cv, x, 26, 13, RED, ow=2.5, shine=True)
        else:
            group(cv, [P(heart_pts(x, 26, 13), "#f6dde4")], ow=2.2, ink=(74, 47, 58, 140))
    return cv


for _n in (5, 6, 7):
    for _k in range(_n + 1):
        picture(F, "progress_%d_%d" % (_n, _k), "ui")(lambda n=_n, k=_k: progress(n, k))


LOGO_COLS = ["#ff7fa6", "#ff9f68", "#ffc93c", "#7fd8be", "#5ac8fa", "#b79cf0", "#ff7fa6"]


@picture(F, "logo", "ui")
def logo():
    """'Sorvane' in chunky letters, the O a heart, over a stethoscope curve."""
    w, h = 620, 240
    cv = Canvas(w, h)
    cv.line(bezier((70, 190), (180, 250), (440, 250), (560, 180), 24), 10, INK)
    cv.line(bezier((70, 190), (180, 250), (440, 250), (560, 180), 24), 5, "#b0b8c4")
    group(cv, [C(560, 178, 16, "#cfd8e0")], ow=4)
    text = "SORVANE"
    size = 92
    u = size / 6.0
    widths = [font.measure(ch, size) for ch in text]
    gap = font.GAP * u * 0.9
    total = sum(widths) + gap * (len(text) - 1)
    x = (w - total) / 2
    for i, ch in enumerate(text):
        col = LOGO_COLS[i]
        cx = x + widths[i] / 2
        y = 46 + (8 if i % 2 else 0)
        if ch == "O":
            group(cv, [P(heart_pts(cx, y + size / 2, size * 0.5, 28), RED)], ow=7)
            cv.ellipse(cx - size * 0.2, y + size * 0.3, size * 0.11, size * 0.07, (255, 255, 255, 200))
        else:
            font.draw(cv, ch, cx, y, size, col, width=size / 5.2, outline=INK, outline_w=6)
            font.draw(cv, ch, cx - 3, y - 3, size, mix(col, WHITE, 0.45), width=size / 16)
        x += widths[i] + gap
    for px, py, r in ((36, 60, 16), (590, 54, 14), (300, 18, 11)):
        sparkle(cv, px, py, r, "#fff3a0", INK)
    return with_shadow(cv, 4, 6)


