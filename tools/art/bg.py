"""The play scene's three backgrounds at the 640x1136 design size: 0 the clinic room, 1 the soft
sepia memory backdrop, 2 the special pink sunburst. The middle stays calm for the patient."""

import math

from .common import daisy, picture
from .raster import Canvas, arc_pts, mix, rgba
from .shapes import GOLD, INK, RED, WHITE, C, E, L, P, R, cloud, group, heart, sparkle

F = "Bg"
W, H = 640, 1136


@picture(F, "bg0", "bg")
def clinic():
    cv = Canvas(W, H, "#d4f0e4")
    for x in range(0, W, 64):
        cv.rect(x + 40, 0, 24, 860, "#c8ebdc")
    for y in range(60, 860, 110):
        for x in range(20 + (y // 110 % 2) * 32, W, 64):
            heart(cv, x, y, 6, "#bfe4d2", ow=0, shine=False)
    # window with sky and curtains
    group(cv, [R(56, 250, 220, 250, 14, WHITE)], ow=5)
    cv.rrect(70, 264, 192, 222, 8, "#bfe8ff")
    cloud(cv, 130, 330, 28, WHITE, ow=0)
    cloud(cv, 214, 400, 20, WHITE, ow=0)
    cv.line([(166, 264), (166, 486)], 8, WHITE)
    cv.line([(70, 376), (262, 376)], 8, WHITE)
    group(cv, [P([(40, 236), (110, 236), (86, 520), (40, 520)], "#ffb3c7"),
               P([(292, 236), (222, 236), (246, 520), (292, 520)], "#ffb3c7")], ow=4)
    group(cv, [R(30, 226, 272, 18, 9, "#e0a070")], ow=4)
    # framed heart chart
    group(cv, [R(404, 270, 176, 200, 12, "#e8b070")], ow=5)
    cv.rrect(418, 284, 148, 172, 6, "#fffaf2")
    heart(cv, 492, 350, 34, RED, ow=4)
    cv.line([(430, 420), (462, 420), (472, 398), (486, 440), (498, 410), (508, 420), (554, 420)], 4, "#ff7fa6")
    # heart clock
    group(cv, [C(490, 150, 44, WHITE)], ow=5)
    cv.line([(490, 150), (490, 122)], 5, INK)
    cv.line([(490, 150), (510, 160)], 5, INK)
    heart(cv, 490, 150, 8, RED, ow=0, shine=False)
    # wainscot, skirting and floor
    cv.rect(0, 860, W, 110, "#fff7ea")
    for x in range(0, W, 128):
        cv.rrect(x + 14, 878, 100, 74, 10, "#fbeedc")
    cv.rect(0, 856, W, 10, "#e8d5bc")
    cv.rect(0, 970, W, 16, "#e0c4a0")
    cv.rect(0, 986, W, H - 986, "#f1d7b4")
    for y in range(1010, H, 44):
        cv.rect(0, y, W, 4, "#e6c69c")
        for x in range((y // 44 % 3) * 90, W, 270):
            cv.rect(x, y - 40, 4, 40, "#e6c69c")
    rug = [E(320, 1050, 230, 54, "#ffc2d4")]
    group(cv, rug, ow=0)
    cv.ellipse(320, 1050, 190, 40, "#ffd6e2")
    # plant and cabinet
    plant(cv, 70, 960)
    group(cv, [R(500, 760, 120, 210, 12, WHITE)], ow=5)
    cv.line([(500, 866), (620, 866)], 4, INK)
    for y in (812, 918):
        group(cv, [C(560, y, 8, GOLD)], ow=3)
    group(cv, [R(516, 706, 88, 60, 10, "#ef4f6a")], ow=5)
    cv.rect(552, 718, 16, 36, WHITE)
    cv.rect(542, 728, 36, 16, WHITE)
    return cv


def plant(cv, x, y):
    for ang in (-60, -30, 0, 30, 60):
        t = math.radians(ang - 90)
        tip = (x + 80 * math.cos(t), y - 110 + 80 * math.sin(t))
        group(cv, [L([(x, y - 80), tip], 26, "#6cbf5a")], ow=4)
    group(cv, [P([(x - 46, y - 86), (x + 46, y - 86), (x + 34, y), (x - 34, y)], "#ff9f68")], ow=5)
    cv.rect(x - 46, y - 86, 92, 14, "#ffb38a")


@picture(F, "bg1", "bg")
def memory_bg():
    cv = Canvas(W, H, "#f6e4c6")
    # a banded vignette: flat steps from the warm edge to the light middle
    for k, col in enumerate(("#eed6b0", "#f1dcba", "#f4e1c2")):
        cv.rrect(20 + k * 26, 40 + k * 40, W - 40 - k * 52, H - 80 - k * 80, 120, col)
    cv.rrect(100, 160, W - 200, H - 320, 140, "#f8ead2")
    for x, y, r, a in ((120, 220, 70, 0.35), (520, 300, 90, 0.3), (200, 860, 110, 0.25), (500, 980, 70, 0.35),
                       (330, 140, 50, 0.4), (90, 620, 60, 0.3), (560, 700, 50, 0.35)):
        cv.circle(x, y, r, (255, 250, 236, int(255 * a)))
        cv.line(arc_pts(x, y, r, r, 0, 360, 40), 3, (230, 200, 160, 90))
    for x, y, r in ((80, 120, 14), (560, 160, 18), (600, 560, 12), (50, 900, 16), (330, 1060, 14), (420, 90, 10)):
        sparkle(cv, x, y, r, "#fff6dc", "#d8b88a")
    for x, y in ((140, 480), (520, 520), (310, 980)):
        heart(cv, x, y, 14, "#f0c8a8", ow=0, shine=False)
    return cv


@picture(F, "bg2", "bg")
def special_bg():
    cv = Canvas(W, H, "#ffc2d4")
    cx, cy = W / 2, 560
    for k in range(24):
        if k % 2:
            continue
        a0, a1 = math.radians(k * 15), math.radians((k + 1) * 15)
        r = 1400
        cv.poly([(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)), (cx + r * math.cos(a1), cy + r * math.sin(a1))],
                "#ffd3df")
    for k, (r, col) in enumerate(((300, (255, 236, 242, 120)), (200, (255, 244, 248, 140)), (110, (255, 250, 252, 160)))):
        cv.circle(cx, cy, r, col)
    for x, y, s in ((90, 200, 22), (540, 240, 26), (120, 820, 24), (520, 900, 20), (320, 120, 16), (60, 520, 14),
                    (590, 600, 16), (300, 1040, 18)):
        heart(cv, x, y, s, mix(RED, "#ff7fa6", 0.5), ow=3)
    for x, y, r in ((200, 300, 14), (450, 160, 12), (560, 420, 16), (80, 680, 12), (420, 1000, 14), (220, 980, 10)):
        sparkle(cv, x, y, r, WHITE, "#e0708f")
    for x, y in ((60, 1080), (580, 1090)):
        daisy(cv, x, y, 18)
    return cv




def veiled(base, colour, alpha):
    """base() under a flat translucent veil, blended as the renderer would (8-bit alpha), so a
    screen whose veil never moves off its background draws one opaque picture instead of two
    full-screen layers."""
    cv = base()
    r, g, b, a = rgba(colour, alpha)
    lut = [[(v * (255 - a) + c * a + 127) // 255 for v in range(256)] for c in (r, g, b)]
    for data in cv.rows:
        for i in range(0, len(data), 4):
            data[i] = lut[0][data[i]]
            data[i + 1] = lut[1][data[i + 1]]
            data[i + 2] = lut[2][data[i + 2]]
    return cv


# The title's, the character select's and the miss screen's backgrounds with their veils.
for _name, _base, _colour, _alpha in (("bg0_veil18", clinic, "#ffffff", 0.18),
                                      ("bg0_veil45", clinic, "#ffffff", 0.45),
                                      ("bg1_veil35", memory_bg, "#d9cfe8", 0.35)):
    picture(F, _name, "bg")(lambda b=_base, c=_colour, a=_alpha: veiled(b, c, a))
