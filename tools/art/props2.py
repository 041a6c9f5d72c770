"""More props: the captain's sea things, the poet's paper things, and the few extra people
(the mail carrier, the band, family in the memories) drawn on the shared skeleton."""

import math

from . import font
from .props import _t
from .raster import arc_pts, bezier
from .shapes import GOLD, INK, RED, WHITE, C, E, L, P, R, group, heart, heart_pts
from .styles import Horace, Juno, Olive, Poppy, Style, Theo


def waves(cv, x0, x1, y, amp=8, col="#5ab3e6", width=6, period=40):
    pts = [(x, y + amp * math.sin((x - x0) / period * 2 * math.pi)) for x in range(int(x0), int(x1) + 1, 4)]
    cv.line(pts, width, col)


def sea(cv, x0, x1, y, y1, col="#5ab3e6"):
    pts = [(x, y + 7 * math.sin((x - x0) / 36 * 2 * math.pi)) for x in range(int(x0), int(x1) + 1, 4)]
    cv.poly(pts + [(x1, y1), (x0, y1)], col)
    waves(cv, x0, x1, y + 18, 5, (255, 255, 255, 120), 4, 30)


def bed(cv, x, y, s=1.0):
    _t(cv, x, y, s)
    group(cv, [R(-130, -120, 22, 170, 8, "#b9773f"), R(-130, -30, 260, 60, 12, "#9fc3e8"),
               R(-112, -46, 60, 30, 14, WHITE), R(-120, 20, 250, 22, 6, "#b9773f")])
    cv.pop()


def hammock(cv, x, y, w, sag=60):
    cv.line([(x - w / 2 - 20, y - 60), (x - w / 2 - 20, y + 150)], 14, "#b9773f")
    cv.line([(x + w / 2 + 20, y - 60), (x + w / 2 + 20, y + 150)], 14, "#b9773f")
    top = bezier((x - w / 2 - 20, y - 40), (x, y + sag * 2 - 40), (x + w / 2 + 20, y - 40), n=20)
    low = bezier((x + w / 2 + 20, y - 40), (x, y + sag * 2 + 20), (x - w / 2 - 20, y - 40), n=20)
    group(cv, [P(top + low, "#ff9f68")])
    for k in range(1, 5):
        t = k / 5
        cv.line(bezier((x - w / 2 - 20, y - 40), (x, y + sag * 2 - 40 + 60 * t), (x + w / 2 + 20, y - 40), n=16),
                3, "#ffd0a8")


def bowl(cv, x, y, s=1.0, soup=True, bland=False):
    _t(cv, x, y, s)
    group(cv, [P(arc_pts(0, -4, 52, 40, 0, 180, 16), "#ffffff"), E(0, -4, 52, 12, "#ffffff")])
    cv.line(arc_pts(0, 8, 46, 20, 20, 160, 10), 4, "#5ab3e6")
    if soup:
        cv.ellipse(0, -4, 46, 9, "#ffb35c" if not bland else "#d8d2c4")
        if not bland:
            group(cv, [E(-8, -8, 16, 6, "#c8d8e8"), P([(8, -8), (18, -14), (18, -2)], "#c8d8e8")], ow=2)
            cv.circle(22, -4, 4, "#6cbf5a")
            cv.circle(-26, -3, 3.5, "#ff7f50")
    cv.pop()


def plate(cv, x, y, s=1.0, food="bland"):
    _t(cv, x, y, s)
    group(cv, [E(0, 0, 56, 18, WHITE)])
    cv.ellipse(0, 0, 40, 12, "#f0ece4")
    if food == "bland":
        group(cv, [E(-6, -4, 24, 9, "#d8d2c4")], ow=2.5)
        cv.line(arc_pts(-6, -2, 14, 4, 200, 340, 6), 2, "#bdb6a6")
    cv.pop()


def spoon(cv, x, y, s=1.0, rot=0):
    _t(cv, x, y, s, rot)
    group(cv, [L([(0, 0), (0, 50)], 7, "#cfd8e0"), E(0, -8, 10, 14, "#cfd8e0")], ow=3)
    cv.pop()


def shell(cv, x, y, s=1.0, rot=0):
    _t(cv, x, y, s, rot)
    pts = [(0, 36)] + [(30 * math.cos(math.radians(a)), 10 - 34 * math.sin(math.radians(a)))
                       for a in range(0, 181, 12)]
    group(cv, [P(pts, "#ffc7b8"), R(-10, 30, 20, 12, 5, "#ffc7b8")])
    for a in range(20, 170, 30):
        t = math.radians(a)
        cv.line([(0, 34), (26 * math.cos(t), 10 - 30 * math.sin(t))], 3, "#e89a8a")
    cv.pop()


def map_paper(cv, x, y, s=1.0, rot=0):
    _t(cv, x, y, s, rot)
    group(cv, [P([(-56, -40), (-18, -32), (18, -40), (56, -32), (56, 40), (18, 32), (-18, 40), (-56, 32)],
                 "#fff0c8")])
    for dx in (-18, 18):
        cv.line([(dx, -36), (dx, 36)], 2.5, "#e0c890")
    cv.line(bezier((-44, 20), (-10, -30), (10, 30), (40, -14), 14), 3.5, RED)
    font.draw(cv, "X", 40, -22, 12, RED, width=3)
    cv.pop()


def compass(cv, x, y, s=1.0, rot=0, glow=False):
    _t(cv, x, y, s)
    if glow:
        for k in range(3):
            cv.circle(0, 0, 70 - k * 14, (255, 230, 120, 50))
    group(cv, [C(0, 0, 34, GOLD), C(0, -38, 7, GOLD)])
    cv.circle(0, 0, 26, "#fff8e0")
    cv.push()
    cv.rotate(rot)
    cv.poly([(0, -22), (6, 0), (-6, 0)], RED)
    cv.poly([(0, 22), (6, 0), (-6, 0)], "#5a6b8a")
    cv.pop()
    cv.circle(0, 0, 3.5, INK)
    font.draw(cv, "N", 0, -32, 8, INK, width=2)
    cv.pop()


def foghorn(cv, x, y, s=1.0, rot=0):
    _t(cv, x, y, s, rot)
    group(cv, [P([(-20, -12), (40, -34), (40, 34), (-20, 12)], "#e8b04a"), E(40, 0, 12, 34, "#f7d27a"),
               R(-44, -14, 28, 28, 8, "#ff5a5f")])
    cv.ellipse(40, 0, 7, 24, "#c98a2a")
    cv.pop()


def frame_photo(cv, x, y, s=1.0, rot=0):
    """A framed photo of Olive's mum on her island."""
    _t(cv, x, y, s, rot)
    group(cv, [R(-42, -50, 84, 100, 8, "#c98a4a")])
    cv.rect(-32, -40, 64, 80, "#cfefff")
    cv.rect(-32, 16, 64, 24, "#5ab3e6")
    cv.ellipse(0, 16, 22, 8, "#f3d9a0")
    cv.circle(0, -8, 11, "#f9d3b0")
    cv.poly(arc_pts(0, -10, 13, 12, 180, 360, 10), "#e8e0d0")
    cv.rrect(-10, 2, 20, 18, 6, "#ff9f9f")
    cv.pop()


def postcard(cv, x, y, s=1.0, rot=0):
    _t(cv, x, y, s, rot)
    group(cv, [R(-64, -42, 128, 84, 6, "#fffaf0")])
    cv.rect(-56, -34, 60, 68, "#cfefff")
    cv.rect(-56, 10, 60, 24, "#5ab3e6")
    cv.ellipse(-26, 12, 22, 8, "#f3d9a0")
    cv.line([(-20, 10), (-22, -14)], 3, "#8a5a3a")
    cv.ellipse(-22, -16, 12, 5, "#6cbf5a")
    for dy in (-8, 6, 20):
        cv.line([(12, dy), (54, dy)], 2.5, "#c8b8a8")
    heart(cv, 44, -26, 8, RED, ow=2, shine=False)
    cv.pop()


def sailor(cv, x, y, s=1.0, sigh=True):
    """A tiny crew member: homesick (sigh) or cheered up."""
    _t(cv, x, y, s)
    group(cv, [R(-22, 0, 44, 46, 16, "#ffffff"), C(0, -16, 22, "#f6cfa8")])
    cv.rect(-22, 10, 44, 8, "#5b8def")
    group(cv, [E(0, -34, 20, 8, "#ffffff"), R(-14, -42, 28, 10, 5, "#ffffff")], ow=3)
    if sigh:
        cv.line([(-10, -16), (-4, -14)], 3, INK)
        cv.line([(10, -16), (4, -14)], 3, INK)
        cv.line(arc_pts(0, -2, 6, 4, 200, 340, 6), 3, INK)
    else:
        for dx in (-8, 8):
            cv.line(arc_pts(dx, -14, 4, 4, 200, 340, 6), 3, INK)
        cv.line(arc_pts(0, -10, 7, 6, 20, 160, 8), 3, INK)
    cv.pop()


def cracked_heart(cv, x, y, s, col=RED, taped=False, split=0.0, rot=0):
    cv.push()
    cv.rotate(rot, x, y)
    crack = [(x - s * 0.05, y - s * 0.75), (x + s * 0.12, y - s * 0.35), (x - s * 0.12, y), (x + s * 0.1, y + s * 0.35),
             (x, y + s * 0.95)]
    if split:
        pts = heart_pts(x, y, s, 28)
        left = [q for q in pts if q[0] <= x] + list(reversed(crack))
        right = [q for q in pts if q[0] >= x] + crack
        cv.push()
        cv.rotate(-split, x, y + s)
        group(cv, [P(left, col)], ow=3.5)
        cv.pop()
        cv.push()
        cv.rotate(split, x, y + s)
        group(cv, [P(right, col)], ow=3.5)
        cv.pop()
    else:
        heart(cv, x, y, s, col, ow=3.5)
        cv.line(crack, max(3, s / 9), INK)
    if taped:
        for a in (35, -35):
            cv.push()
            cv.rotate(a, x, y)
            group(cv, [R(x - s * 0.95, y - s * 0.14, s * 1.9, s * 0.28, 2, (255, 243, 196, 235))], ow=2.5)
            cv.pop()
    cv.pop()


def snowflake(cv, x, y, r, col="#bfe6ff"):
    for k in range(3):
        t = math.radians(k * 60)
        cv.line([(x - r * math.cos(t), y - r * math.sin(t)), (x + r * math.cos(t), y + r * math.sin(t))], 3, col)


def blanket(cv, pts, col="#ff9f68", check="#ffd0a8"):
    group(cv, [P(pts, col)])
    ys = [p[1] for p in pts]
    xs = [p[0] for p in pts]
    from .shapes import clip_band, clip_halfplane
    for y in range(int(min(ys)) + 14, int(max(ys)), 30):
        piece = clip_band(pts, y, y + 8)
        if len(piece) >= 3:
            cv.poly(piece, check)
    for x in range(int(min(xs)) + 14, int(max(xs)), 30):
        piece = clip_halfplane(clip_halfplane(pts, 1, 0, -x), -1, 0, x + 8)
        if len(piece) >= 3:
            cv.poly(piece, check)


def icecream(cv, x, y, s=1.0, rot=0, scoops=3, bitten=False):
    _t(cv, x, y, s, rot)
    group(cv, [P([(-22, -6), (22, -6), (0, 60)], "#e8b070")])
    for k in range(3):
        cv.line([(-16 + k * 12, -4), (4 + k * 6, 36)], 2.5, "#c98a4a")
    cols = ["#ffb3c7", "#fff0c8", "#8fd3a8"][:scoops]
    shapes = []
    for k, col in enumerate(cols):
        shapes.append(C(0, -20 - k * 26, 24 - k * 2, col))
    group(cv, shapes)
    cv.circle(0, -20 - scoops * 26 + 6, 6, RED)
    cv.pop()


def paper_ball(cv, x, y, r):
    pts = [(x + r * (1 + 0.18 * math.sin(k * 2.7)) * math.cos(k * 0.785),
            y + r * (1 + 0.18 * math.cos(k * 3.1)) * math.sin(k * 0.785)) for k in range(8)]
    group(cv, [P(pts, "#fffaf0")], ow=3)
    cv.line([(x - r * 0.5, y - r * 0.2), (x, y + r * 0.1), (x + r * 0.4, y - r * 0.4)], 2.5, "#c8b8a8")


def book(cv, x, y, s=1.0, rot=0, title="ABC", open_=False):
    _t(cv, x, y, s, rot)
    if open_:
        group(cv, [P([(-80, -40), (0, -30), (80, -40), (80, 36), (0, 44), (-80, 36)], "#5b8def")])
        cv.poly([(-74, -34), (-2, -26), (-2, 36), (-74, 28)], "#fff7e6")
        cv.poly([(74, -34), (2, -26), (2, 36), (74, 28)], "#fff7e6")
        for k in range(4):
            cv.line([(-64, -18 + k * 12), (-12, -12 + k * 12)], 2.5, "#c8b8a8")
            cv.line([(12, -12 + k * 12), (64, -18 + k * 12)], 2.5, "#c8b8a8")
    else:
        group(cv, [R(-40, -52, 80, 104, 6, "#5b8def"), R(30, -48, 12, 96, 3, "#fff7e6")])
        font.draw(cv, title, -4, -14, 18, "#ffffff", width=4)
    cv.pop()


def bulb(cv, x, y, s=1.0):
    _t(cv, x, y, s)
    for k in range(8):
        t = math.radians(-90 + (k - 3.5) * 26)
        cv.line([(40 * math.cos(t), -6 + 40 * math.sin(t)), (54 * math.cos(t), -6 + 54 * math.sin(t))], 4, GOLD)
    group(cv, [C(0, -8, 24, "#fff3a0"), R(-11, 12, 22, 16, 4, "#bfc8d4")])
    cv.pop()


def sun(cv, x, y, r, rays=True):
    if rays:
        for k in range(12):
            t = math.radians(k * 30)
            cv.line([(x + r * 1.25 * math.cos(t), y + r * 1.25 * math.sin(t)),
                     (x + r * 1.65 * math.cos(t), y + r * 1.65 * math.sin(t))], r * 0.16, GOLD)
    group(cv, [C(x, y, r, "#ffd84a")])
    cv.line(arc_pts(x, y + r * 0.1, r * 0.45, r * 0.35, 30, 150, 8), 4, "#e09a1a")


def curtains(cv, x, y, w, h, col="#5a4a78"):
    group(cv, [P([(x, y), (x + w * 0.52, y), (x + w * 0.4, y + h), (x, y + h)], col),
               P([(x + w, y), (x + w * 0.48, y), (x + w * 0.6, y + h), (x + w, y + h)], col)])
    cv.line([(x - 10, y), (x + w + 10, y)], 8, "#8a6a4f")


def headphones(cv, cx, cy, rx, ry):
    cv.line(arc_pts(cx, cy, rx, ry, 190, 350, 18), 10, "#5b8def")
    for x in (cx - rx, cx + rx):
        group(cv, [R(x - 14, cy - 6, 28, 44, 12, "#5b8def")])
        cv.rrect(x - 7, cy, 14, 30, 6, "#ff7fa6")


def poem(cv, x, y, s=1.0, rot=0):
    _t(cv, x, y, s, rot)
    group(cv, [R(-40, -52, 80, 104, 4, "#fffaf0")])
    for k in range(6):
        cv.line([(-28, -36 + k * 14), (18 + (k % 3) * 6, -36 + k * 14)], 3, "#9a8aa8")
    heart(cv, 22, 38, 8, RED, ow=2, shine=False)
    cv.pop()


def kite(cv, x, y, s=1.0):
    _t(cv, x, y, s)
    group(cv, [P([(0, -40), (30, 0), (0, 50), (-30, 0)], "#ff7fa6")])
    cv.line([(0, -40), (0, 50)], 3, "#ffffff")
    cv.line([(-30, 0), (30, 0)], 3, "#ffffff")
    cv.line(bezier((0, 50), (20, 90), (-20, 110), (10, 150), 14), 3, INK)
    cv.pop()


# --- extra people ---------------------------------------------------------------------------


class MailCarrier(Style):
    """Poppy's crush: blue uniform and cap, freckles, a satchel."""
    skin = "#f3c9a6"
    sleeve = "#4f7ac7"
    cuff = "#3a5fa8"
    leg = "#2f4a80"
    shoe = "#3a2a25"
    main = "#4f7ac7"

    def body(self, cv, p):
        group(cv, [R(146, 262, 108, 164, 34, "#4f7ac7")])
        cv.line([(160, 268), (246, 400)], 8, "#8a5a3a")
        group(cv, [R(222, 370, 50, 40, 8, "#b9773f")], ow=3.5)
        group(cv, [C(176, 300, 8, GOLD)], ow=2)

    def hair_back(self, cv, p):
        group(cv, [E(200, 190, 90, 82, "#7a4a2a")])

    def front(self, cv, p):
        group(cv, [E(200, 132, 86, 34, "#7a4a2a")])
        group(cv, [P(arc_pts(200, 140, 84, 52, 180, 360, 20), "#3a5fa8"), E(236, 140, 56, 12, "#2f4a80")])
        group(cv, [C(200, 104, 9, GOLD)], ow=2.5)


class Grandma(Poppy):
    """Poppy's grandmother in the baking memory: grey bun and spectacles."""
    hair, hair_dk = "#d8d4d0", "#b0aaa4"
    skin = "#f6d2bc"

    def back(self, cv, p):
        group(cv, [C(200, 100, 30, self.hair)])

    def front(self, cv, p):
        group(cv, [E(200, 132, 84, 34, self.hair)])
        for x in (168, 232):
            cv.line(arc_pts(x, 205, 17, 15, 0, 360, 20), 3.5, "#8a6a4f")


class OliveMum(Olive):
    """Olive's mother: a sun hat with a flower, a striped island dress."""
    hair = "#7a4a2a"
    sleeve = "#ff9f9f"
    cuff = None

    def body(self, cv, p):
        dress = [(166, 262), (234, 262), (262, 340), (278, 452), (122, 452), (138, 340)]
        group(cv, [P(dress, "#ff9f9f")])
        from .shapes import stripes
        stripes(cv, dress, 300, 452, 34, 12, "#ffffff")

    def front(self, cv, p):
        group(cv, [E(200, 132, 86, 36, self.hair)])
        group(cv, [E(200, 126, 120, 24, "#f3d9a0"), P(arc_pts(200, 126, 72, 56, 180, 360, 18), "#f3d9a0")])
        cv.line([(132, 118), (268, 118)], 9, "#ff7f50")
        group(cv, [C(250, 112, 12, WHITE)], ow=2.5)
        cv.circle(250, 112, 5, GOLD)


class YoungHorace(Horace):
    """Horace forty years ago: brown hair and a keeper's cap, no beard yet."""
    skin = "#f6cfb0"
    brow = "#6a4a2a"

    def face_under(self, cv, p):
        pass

    def nose(self, cv, x, y):
        group(cv, [E(x, y + 4, 11, 9, "#f2a08a")], ow=3)

    def front(self, cv, p):
        group(cv, [E(200, 134, 86, 34, "#7a5230"), C(118, 170, 18, "#7a5230"), C(282, 170, 18, "#7a5230")])
        if p["hat"]:
            group(cv, [P(arc_pts(200, 134, 82, 44, 180, 360, 20), "#3a5698"), E(200, 134, 92, 12, "#2a4076")])
            from .styles import anchor
            anchor(cv, 200, 112, 10, GOLD)


class Bandmate(Juno):
    """The other Loud Spoons: hair colour and shirt vary."""

    def __init__(self, hair, shirt, skin):
        self.hair, self.hair_dk, self.sleeve, self.skin, self.leg = hair, hair, shirt, skin, skin
        self.shirt = shirt

    def back(self, cv, p):
        pass

    def body(self, cv, p):
        group(cv, [R(150, 264, 100, 128, 30, self.shirt)])
        group(cv, [R(154, 380, 92, 40, 14, "#3b3d5c")])

    def front(self, cv, p):
        group(cv, [E(200, 134, 88, 40, self.hair), C(130, 160, 22, self.hair), C(270, 160, 22, self.hair)])


class Friend(Theo):
    """Theo's childhood friend in the ice-cream memory."""
    skin = "#e8b48a"
    sleeve = "#ff9f68"
    cuff = None

    def body(self, cv, p):
        group(cv, [R(150, 262, 100, 166, 30, "#ff9f68")])

    def hair_back(self, cv, p):
        group(cv, [E(200, 190, 92, 86, "#3a2a25"), C(118, 250, 22, "#3a2a25"), C(282, 250, 22, "#3a2a25")])

    def face_under(self, cv, p):
        pass

    def front(self, cv, p):
        group(cv, [E(200, 132, 84, 36, "#3a2a25")])
        group(cv, [C(268, 130, 14, "#ff7fa6")], ow=3)


MAIL = MailCarrier()
GRANDMA = Grandma()
MUM = OliveMum()
YOUNG_HORACE = YoungHorace()
BAND = [Bandmate("#ffb347", "#5ac8fa", "#f3c9a6"), Bandmate("#7a4a2a", "#6cbf5a", "#c98a64")]
FRIEND = Friend()
POPPY, HORACE, JUNO, OLIVE, THEO = Poppy(), Horace(), Juno(), Olive(), Theo()
