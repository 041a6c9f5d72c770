"""Props held or shown next to the patients: the treatments and the symptoms' little objects.

Every prop is drawn centred on (x, y) with a size factor s; most are outlined like the figures.
"""

import math

from . import font
from .raster import arc_pts, bezier
from .shapes import GOLD, INK, RED, WHITE, C, E, L, P, R, group, heart, puff, sparkle, steam, star_pts


def _t(cv, x, y, s, rot=0):
    cv.push()
    cv.translate(x, y)
    cv.rotate(rot)
    cv.scale(s)


def teacup(cv, x, y, s=1.0, steaming=True):
    _t(cv, x, y, s)
    group(cv, [E(0, 22, 46, 10, WHITE), P(arc_pts(0, -6, 32, 30, 0, 180, 16), "#fff4d6"),
               L(arc_pts(34, 4, 11, 11, -80, 80, 10), 7, "#fff4d6")])
    cv.ellipse(0, -6, 30, 7, "#e8c46a")
    for dx in (-12, 12):
        cv.circle(dx, 8, 5, "#ffffff")
        cv.circle(dx, 8, 2.5, GOLD)
    if steaming:
        for dx in (-12, 4, 18):
            steam(cv, dx, -18, 44, (255, 255, 255, 210), 5)
    cv.pop()


def bell(cv, x, y, s=1.0, rot=0):
    _t(cv, x, y, s, rot)
    cv.line([(0, -40), (0, -26)], 4, INK)
    group(cv, [P([(-26, 14)] + bezier((-22, -10), (-16, -30), (0, -30), n=8) +
                 bezier((0, -30), (16, -30), (22, -10), n=8) + [(26, 14)], GOLD), C(0, 18, 7, GOLD)])
    cv.ellipse(-8, -12, 4, 9, (255, 255, 255, 150))
    cv.pop()


def salt(cv, x, y, s=1.0, rot=0):
    _t(cv, x, y, s, rot)
    group(cv, [R(-14, -18, 28, 40, 8, WHITE), P(arc_pts(0, -18, 14, 12, 180, 360, 10), "#cfd8e0")])
    font.draw(cv, "S", 0, -6, 14, "#5b8def", width=3)
    for dx, dy in ((-4, -36), (5, -44), (-1, -52)):
        cv.circle(dx, dy, 2.2, "#ffffff")
    cv.pop()


def muffin(cv, x, y, s=1.0):
    _t(cv, x, y, s)
    group(cv, [P([(-24, -2), (24, -2), (17, 26), (-17, 26)], "#ff9fb8"), C(0, -10, 22, "#c9844c"),
               C(-14, -4, 14, "#c9844c"), C(14, -4, 14, "#c9844c")])
    for dx in (-10, 0, 10):
        cv.line([(dx, 2), (dx * 0.7, 24)], 2.5, "#e8769a")
    cv.circle(0, -26, 6, RED)
    cv.pop()


def tomato(cv, x, y, s=1.0):
    _t(cv, x, y, s)
    group(cv, [E(0, 0, 26, 22, "#ff5a4a")])
    cv.poly(star_pts(0, -18, 12, 0.35, 5), "#4caf50")
    cv.ellipse(-9, -7, 6, 4, (255, 255, 255, 150))
    cv.pop()


def icepack(cv, x, y, s=1.0, rot=0):
    _t(cv, x, y, s, rot)
    group(cv, [R(-44, -20, 88, 40, 18, "#8fd3ff")])
    for dx, dy in ((-22, -4), (2, 2), (24, -5)):
        cv.rrect(dx - 9, dy - 8, 18, 16, 4, (255, 255, 255, 200))
    cv.line([(-30, -12), (30, -12)], 3, (255, 255, 255, 160))
    cv.pop()


def cake(cv, x, y, s=1.0, text="P+?"):
    _t(cv, x, y, s)
    group(cv, [E(0, 34, 62, 12, WHITE), R(-50, -10, 100, 44, 10, "#ffd9a0"), E(0, -10, 50, 14, "#ffb3c7")])
    for dx in (-36, -12, 12, 36):
        cv.line([(dx, -4), (dx, 8)], 6, "#ffb3c7")
    font.draw(cv, text, 0, 6, 16, "#ef4f6a", width=3.5)
    cv.pop()


def crumbs(cv, x, y, n=6, spread=30, col="#d6a06a"):
    for i in range(n):
        a = i * 2.4
        cv.circle(x + spread * math.cos(a) * (0.4 + 0.6 * ((i * 37) % 10) / 10), y + 10 * math.sin(a * 1.7),
                  3 + (i % 3), col)


def flour(cv, x, y, s=1.0):
    _t(cv, x, y, s)
    group(cv, [P([(-34, -36), (34, -36), (42, 40), (-42, 40)], "#f3ead8"), E(0, -38, 36, 9, "#f3ead8")])
    cv.line(arc_pts(0, -42, 12, 8, 200, 340, 6), 4, "#c9b89a")
    font.draw(cv, "FLOUR", 0, -4, 13, "#b07a4a", width=3)
    cv.pop()


def letter(cv, x, y, s=1.0, rot=0, seal=True):
    _t(cv, x, y, s, rot)
    group(cv, [R(-40, -26, 80, 52, 5, "#fffaf0")])
    cv.line([(-38, -24), (0, 4), (38, -24)], 3.5, "#e0cdb8")
    if seal:
        heart(cv, 0, 4, 11, RED, ow=2.5, shine=False)
    cv.pop()


def pen(cv, x, y, s=1.0, rot=30):
    _t(cv, x, y, s, rot)
    group(cv, [R(-5, -40, 10, 60, 4, "#5b8def"), P([(-5, 20), (5, 20), (0, 32)], "#ffe0b0")])
    cv.pop()


def ribbon(cv, x, y, s=1.0, col="#5b8def"):
    _t(cv, x, y, s)
    group(cv, [P([(-14, 0), (-22, 44), (-8, 36), (0, 48), (0, 0)], col),
               P([(14, 0), (22, 44), (8, 36), (0, 48), (0, 0)], col), C(0, 0, 22, col)])
    group(cv, [C(0, 0, 13, GOLD)], ow=2.5)
    cv.pop()


def megaphone(cv, x, y, s=1.0, rot=0):
    _t(cv, x, y, s, rot)
    group(cv, [P([(-30, -10), (20, -30), (20, 30), (-30, 10)], "#ff7fa6"), E(20, 0, 10, 30, "#ffb3c7"),
               R(-40, -9, 14, 18, 5, "#ffffff")])
    cv.pop()


def pompom(cv, x, y, s=1.0, col="#ff7fa6"):
    _t(cv, x, y, s)
    shapes = [C(18 * math.cos(a / 7 * 6.283), 18 * math.sin(a / 7 * 6.283), 16, col) for a in range(7)]
    group(cv, shapes + [C(0, 0, 20, col)])
    for a in range(7):
        t = a / 7 * 6.283 + 0.4
        cv.line([(6 * math.cos(t), 6 * math.sin(t)), (26 * math.cos(t), 26 * math.sin(t))], 3, (255, 255, 255, 150))
    cv.pop()


def anchor_weight(cv, x, y, s=1.0, rot=0):
    """A heavy grey anchor, for a heart that feels weighed down."""
    _t(cv, x, y, s, rot)
    col = "#8a97a8"
    group(cv, [L([(0, -40), (0, 34)], 12, col), L([(-20, -22), (20, -22)], 10, col),
               L(arc_pts(0, 6, 32, 32, 15, 165, 14), 12, col), C(0, -48, 10, col),
               P([(-40, 2), (-26, 14), (-38, 22)], col), P([(40, 2), (26, 14), (38, 22)], col)])
    cv.circle(0, -48, 4.5, "#dfe6ee")
    cv.pop()


def rain_cloud(cv, x, y, s=1.0):
    _t(cv, x, y, s)
    col = "#aeb8c8"
    group(cv, [C(-28, 4, 22, col), C(0, -8, 30, col), C(30, 2, 22, col), R(-48, 0, 96, 26, 13, col)])
    for dx in (-26, 0, 26):
        cv.line([(dx, 38), (dx - 5, 54)], 4, "#7cc8ff")
    cv.pop()


def hot_water_bottle(cv, x, y, s=1.0, rot=0):
    _t(cv, x, y, s, rot)
    group(cv, [R(-36, -38, 72, 84, 26, "#ff6f61"), R(-14, -58, 28, 24, 6, "#ff6f61"),
               R(-18, -68, 36, 14, 5, "#5a6b8a")])
    for dy in (-14, 0, 14, 28):
        cv.line([(-24, dy), (24, dy)], 3, "#e8544a")
    heart(cv, 0, 6, 12, "#ffd0cc", ow=0, shine=False)
    cv.pop()


def glow(cv, x, y, r, col=(255, 210, 120, 70), rings=3):
    for k in range(rings):
        cv.circle(x, y, r * (1 - k * 0.22), col)


def lantern(cv, x, y, s=1.0, lit=True):
    _t(cv, x, y, s)
    if lit:
        glow(cv, 0, 0, 70, (255, 220, 120, 55))
    group(cv, [R(-26, -40, 52, 74, 10, "#ffe9a8" if lit else "#dfe6ee"), R(-34, 30, 68, 14, 5, "#c0392b"),
               P([(-34, -40), (0, -66), (34, -40)], "#c0392b"), C(0, -72, 7, "#c0392b")])
    for dx in (-10, 10):
        cv.line([(dx, -38), (dx, 30)], 3.5, "#c0392b")
    cv.pop()


def album(cv, x, y, s=1.0, rot=0):
    _t(cv, x, y, s, rot)
    group(cv, [R(-80, -46, 160, 92, 8, "#8a5a44")])
    group(cv, [R(-74, -40, 72, 80, 4, CREAM_PAGE), R(2, -40, 72, 80, 4, CREAM_PAGE)], ow=2.5)
    for px, py, col in ((-64, -32, "#a8d8ea"), (-42, 2, "#f7c8a0"), (12, -30, "#c8e6a0"), (34, 0, "#ffd0dc")):
        cv.rect(px, py, 28, 26, WHITE)
        cv.rect(px + 3, py + 3, 22, 18, col)
    cv.line([(0, -40), (0, 40)], 3, "#6a4434")
    cv.pop()


CREAM_PAGE = "#fff7e6"


def cat(cv, x, y, s=1.0, pose="sit", col="#f5a142", flip=False):
    """Biscuit, a round ginger cat. pose: sit (facing us), away (back turned), leap, curl."""
    _t(cv, x, y, s)
    if flip:
        cv.scale(-1, 1)
    dk = "#d9822b"
    if pose == "leap":
        cv.rotate(-25)
        group(cv, [E(0, 0, 46, 24, col), L(bezier((40, -4), (64, -20), (70, -44), n=8), 12, col),
                   L([(-24, 14), (-40, 30)], 12, col), L([(24, 16), (40, 30)], 12, col)])
        hx, hy = -44, -14
    elif pose == "curl":
        group(cv, [E(0, 8, 44, 28, col), L(arc_pts(0, 8, 44, 30, 10, 150, 12), 12, col)])
        hx, hy = -30, -6
    else:
        group(cv, [E(0, 10, 34, 38, col), L(bezier((28, 36), (58, 30), (50, -6), n=8), 12, col)])
        hx, hy = 0, -34
    ears = [P([(hx - 26, hy - 8), (hx - 20, hy - 40), (hx - 4, hy - 22)], col),
            P([(hx + 26, hy - 8), (hx + 20, hy - 40), (hx + 4, hy - 22)], col)]
    group(cv, ears + [E(hx, hy, 30, 26, col)])
    for k in (-1, 1):
        cv.line([(hx + k * 6, hy - 24), (hx + k * 8, hy - 14)], 3.5, dk)
    if pose == "away":
        cv.line([(-14, -4), (-6, 8)], 4, dk)
        cv.line([(14, -4), (6, 8)], 4, dk)
    else:
        closed = pose == "curl"
        for k in (-1, 1):
            if closed:
                cv.line(arc_pts(hx + k * 11, hy - 2, 6, 5, 20, 160, 6), 3.5, INK)
            else:
                cv.ellipse(hx + k * 11, hy - 2, 4, 6, INK)
        cv.poly([(hx - 4, hy + 6), (hx + 4, hy + 6), (hx, hy + 10)], "#ff8fa3")
        for k in (-1, 1):
            cv.line([(hx + k * 14, hy + 8), (hx + k * 34, hy + 4)], 2, INK)
            cv.line([(hx + k * 14, hy + 12), (hx + k * 34, hy + 14)], 2, INK)
    cv.pop()


def window(cv, x, y, w, h, sill=True, inside="#cfefff"):
    group(cv, [R(x, y, w, h, 8, "#ffffff")])
    cv.rrect(x + 8, y + 8, w - 16, h - 16, 5, inside)
    cv.line([(x + w / 2, y + 8), (x + w / 2, y + h - 8)], 6, "#ffffff")
    cv.line([(x + 8, y + h / 2), (x + w - 8, y + h / 2)], 6, "#ffffff")
    if sill:
        group(cv, [R(x - 14, y + h - 4, w + 28, 16, 6, "#e0c9a6")])


def fish(cv, x, y, s=1.0, rot=0, col="#9fb8d0"):
    _t(cv, x, y, s, rot)
    group(cv, [E(0, 0, 34, 13, col), P([(28, 0), (48, -14), (48, 14)], col)])
    cv.circle(-20, -3, 3.5, INK)
    cv.line(arc_pts(-10, 0, 8, 10, -60, 60, 6), 2.5, "#7d94ad")
    cv.line([(-4, 6), (24, 6)], 2.5, (255, 255, 255, 140))
    cv.pop()


def hedge(cv, x, y, s=1.0):
    _t(cv, x, y, s)
    col = "#6cbf5a"
    group(cv, [C(-40, 0, 28, col), C(-10, -14, 32, col), C(24, -8, 30, col), C(46, 6, 22, col),
               R(-64, 0, 130, 34, 14, col)])
    for px, py in ((-30, -8), (10, -20), (30, 4), (-6, 10)):
        cv.line(arc_pts(px, py, 8, 6, 200, 340, 6), 3, "#4f9a42")
    cv.pop()


def watering_can(cv, x, y, s=1.0, rot=0, pouring=True):
    _t(cv, x, y, s, rot)
    col = "#5ab3e6"
    group(cv, [L([(24, 4), (60, -26)], 10, col), R(-30, -22, 56, 46, 10, col),
               L(arc_pts(-4, -22, 22, 24, 180, 360, 10), 7, col), E(64, -30, 9, 6, col)])
    if pouring:
        for k in range(4):
            cv.line([(66 + k * 4, -22 + k * 2), (74 + k * 7, 6 + k * 10)], 3, "#7cc8ff")
    cv.pop()


def sprout(cv, x, y, s=1.0, tomatoes=0):
    _t(cv, x, y, s)
    group(cv, [P([(-24, 0), (24, 0), (18, 34), (-18, 34)], "#d9774a"), R(-28, -6, 56, 10, 4, "#e88a5c")])
    cv.line([(0, -4), (0, -56)], 5, "#4f9a42")
    group(cv, [E(-16, -40, 16, 8, "#6cbf5a"), E(16, -28, 16, 8, "#6cbf5a"), E(-12, -62, 12, 7, "#6cbf5a")],
          ow=2.5)
    for k in range(tomatoes):
        tomato(cv, [18, -20, 10][k], [-54, -20, -74][k], 0.45)
    cv.pop()


def basket(cv, x, y, s=1.0):
    _t(cv, x, y, s)
    for dx, dy in ((-22, -14), (0, -20), (22, -14), (-10, -4), (12, -4)):
        tomato(cv, dx, dy, 0.55)
    group(cv, [P([(-44, -6), (44, -6), (34, 30), (-34, 30)], "#d6a062"),
               L(arc_pts(0, -6, 40, 36, 180, 360, 12), 6, "#b9854a")])
    for dy in (4, 16):
        cv.line([(-40, dy), (40, dy)], 3, "#b9854a")
    cv.pop()


def phone(cv, x, y, s=1.0, rot=0):
    """An old handset (held to the ear)."""
    _t(cv, x, y, s, rot)
    col = "#ff7fa6"
    group(cv, [L([(0, -30), (0, 30)], 16, col), E(0, -36, 16, 11, col), E(0, 36, 16, 11, col)])
    cv.pop()


def phone_base(cv, x, y, s=1.0):
    _t(cv, x, y, s)
    col = "#ff7fa6"
    group(cv, [P([(-34, 20), (-24, -10), (24, -10), (34, 20)], col), C(0, 4, 15, "#ffe0ea")])
    for k in range(8):
        t = k / 8 * 6.283
        cv.circle(10 * math.cos(t), 4 + 10 * math.sin(t), 2.2, INK)
    cv.line(bezier((30, 14), (60, 30), (40, -40), n=10), 3, INK)
    cv.pop()


def drumstick(cv, x0, y0, x1, y1):
    group(cv, [L([(x0, y0), (x1, y1)], 8, "#f3d29a")], ow=3)
    cv.circle(x1, y1, 6, "#f3d29a")


def ecg(cv, x, y, w, col=RED, jagged=True):
    pts = [(x, y)]
    if jagged:
        seq = [(0.12, 0), (0.18, -30), (0.24, 26), (0.3, -12), (0.38, 0), (0.5, 0), (0.55, -42), (0.6, 8),
               (0.66, -6), (0.72, 0), (0.8, 20), (0.86, -34), (0.92, 0), (1.0, 0)]
    else:
        seq = [(0.2, 0), (0.26, -34), (0.32, 22), (0.38, 0), (0.62, 0), (0.68, -34), (0.74, 22), (0.8, 0), (1, 0)]
    pts += [(x + w * a, y + b) for a, b in seq]
    cv.line(pts, 5, col)


def metronome(cv, x, y, s=1.0, swing=18):
    _t(cv, x, y, s)
    group(cv, [P([(-30, 40), (-14, -50), (14, -50), (30, 40)], "#b9773f"), R(-38, 36, 76, 12, 4, "#8f5a2c")])
    cv.poly([(-18, 30), (-9, -34), (9, -34), (18, 30)], "#f7e2b8")
    cv.push()
    cv.rotate(swing, 0, 24)
    cv.line([(0, 24), (0, -52)], 4, INK)
    group(cv, [R(-7, -30, 14, 12, 3, GOLD)], ow=2.5)
    cv.pop()
    for k in range(5):
        cv.line([(-6, 16 - k * 10), (6, 16 - k * 10)], 2, "#c9a06a")
    cv.pop()


def banana(cv, x, y, s=1.0, rot=0, peeled=False):
    _t(cv, x, y, s, rot)
    body = arc_pts(0, -40, 40, 52, 40, 140, 12) + arc_pts(0, -40, 28, 40, 140, 40, 12)
    group(cv, [P(body, "#ffe066")])
    if peeled:
        group(cv, [P([(-26, 0), (-46, 16), (-20, 10)], "#ffd43b"), P([(24, 2), (44, 18), (18, 10)], "#ffd43b")],
              ow=3)
    cv.line([(30, -12), (38, -18)], 5, "#8a6a3a")
    cv.pop()


def earmuffs(cv, lx, rx, y, top, col="#ff9fc8"):
    cv.line(arc_pts((lx + rx) / 2, y, (rx - lx) / 2, y - top, 200, 340, 16), 9, "#ffd0e4")
    for x in (lx, rx):
        shapes = [C(x + 12 * math.cos(k * 1.05), y + 12 * math.sin(k * 1.05), 13, col) for k in range(6)]
        group(cv, shapes + [C(x, y, 16, col)])


def bolt(cv, x, y, s=1.0, rot=0, col=GOLD):
    _t(cv, x, y, s, rot)
    group(cv, [P([(-8, -30), (12, -30), (2, -6), (16, -6), (-10, 30), (-2, 4), (-16, 4)], col)], ow=3)
    cv.pop()


def sock(cv, x, y, s=1.0, rot=0, outline_only=False):
    _t(cv, x, y, s, rot)
    pts = [(-12, -34), (12, -34), (12, 8), (30, 14), (30, 30), (-12, 30)]
    if outline_only:
        cv.line(pts, 4, (74, 47, 58, 160), closed=True)
    else:
        group(cv, [P(pts, "#ffffff")])
        for k, col in enumerate(("#ff5a5f", "#ffc93c", "#5ac8fa")):
            cv.rect(-12, -28 + k * 10, 24, 5, col)
    cv.pop()


def drum(cv, x, y, s=1.0):
    _t(cv, x, y, s)
    group(cv, [R(-60, -20, 120, 56, 12, "#ff5a5f"), E(0, -20, 60, 16, "#f7f3ea")])
    for dx in (-44, -15, 15, 44):
        cv.line([(dx, -8), (dx + 8, 30)], 3.5, "#ffd7a0")
    cv.ellipse(0, 36, 60, 8, "#d9434a")
    cv.pop()


def spotlight(cv, x, y0, w0, w1, y1, col=(255, 245, 190, 90)):
    cv.poly([(x - w0, y0), (x + w0, y0), (x + w1, y1), (x - w1, y1)], col)
    cv.ellipse(x, y1, w1, w1 * 0.18, (255, 245, 190, 110))


def crowd(cv, y, n=9, col="#6b5a78"):
    for i in range(n):
        x = 20 + i * 45
        h = 20 + (i * 37) % 14
        cv.circle(x, y - h - 18, 17, col)
        cv.rrect(x - 22, y - h, 44, h + 30, 18, col)


def sparkles(cv, pts, col=WHITE, ink=INK):
    for x, y, r in pts:
        sparkle(cv, x, y, r, col, ink)


def hearts(cv, pts, col=RED):
    for x, y, r in pts:
        heart(cv, x, y, r, col)


def puffs(cv, pts, col=WHITE):
    for x, y, r in pts:
        puff(cv, x, y, r, col)

