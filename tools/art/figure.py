"""The shared chibi skeleton on a 400x500 canvas: legs, body, arms, head and the expressions.

A picture asks for one pose: figure(cv, style, eyes=..., mouth=..., arms=(...), mid=[...], ...).
Per-character looks (hair, hats, clothes) come from a Style object (styles.py); the skeleton and
the expression set are the same for all five, so poses read alike across the cast.
"""

import math

from .raster import arc_pts, mix
from .shapes import INK, C, E, L, P, R, group, heart_pts

# Arm presets for the viewer's left arm as (elbow, hand); the right arm is mirrored at x = 200.
ARMS = {
    "down": ((146, 352), (142, 402)),
    "hip": ((116, 346), (152, 394)),
    "chest": ((160, 368), (198, 330)),
    "front": ((150, 374), (184, 352)),
    "hold": ((146, 352), (178, 318)),
    "up": ((126, 232), (118, 166)),
    "wave": ((114, 268), (98, 212)),
    "ear": ((106, 272), (118, 206)),
    "cheek": ((128, 322), (146, 252)),
    "out": ((106, 312), (60, 284)),
    "mouth": ((150, 346), (184, 270)),
    "forehead": ((124, 244), (166, 150)),
    "cross": ((158, 352), (236, 340)),
    "fist": ((114, 322), (122, 262)),
    "low": ((138, 360), (120, 404)),
    "none": ((160, 340), (170, 380)),  # hidden (under a blanket); the position only orders drawing
}

DEFAULT = dict(eyes="open", mouth="smile", brows="normal", blush=0.5, tint=None, arms=("down", "down"),
               tilt=0.0, dx=0.0, dy=0.0, scale=1.0, squash=1.0, mid=(), front=(), back=(), fx=(),
               shadow=True, legs=True, look=0.0, hat=True, pale=0.0)


def arm_points(style, arm, side):
    """side -1 = viewer's left, +1 = right. arm: a preset name or ((ex, ey), (hx, hy)) for the left."""
    sx, sy = style.shoulder
    if isinstance(arm, str):
        (ex, ey), (hx, hy) = ARMS[arm]
    else:
        (ex, ey), (hx, hy) = arm
    shoulder = (200 - sx if side < 0 else 200 + sx, sy)
    if side > 0:
        ex, hx = 400 - ex, 400 - hx
    return [shoulder, (ex, ey), (hx, hy)]


def hand_pos(style, arm, side):
    return arm_points(style, arm, side)[2]


def draw_arm(cv, style, pts, hand=True):
    sleeve = style.sleeve
    if style.sleeve_kind == "short":
        group(cv, [L(pts, 22, style.skin)])
        sx, sy = pts[0]
        ex, ey = pts[1]
        group(cv, [L([(sx, sy), (sx + (ex - sx) * 0.55, sy + (ey - sy) * 0.55)], 32, sleeve)])
    else:
        group(cv, [L(pts, 27, sleeve)])
        if style.cuff:
            (ex, ey), (hx, hy) = pts[1], pts[2]
            d = math.hypot(hx - ex, hy - ey) or 1
            k = 16.0 / d
            group(cv, [L([(hx - (hx - ex) * k * 1.6, hy - (hy - ey) * k * 1.6), (hx - (hx - ex) * k * 0.8,
                                                                                 hy - (hy - ey) * k * 0.8)],
                         30, style.cuff)], ow=3.5)
    if hand:
        hx, hy = pts[2]
        group(cv, [C(hx, hy, 15, style.skin)])


def figure(cv, style, **pose):
    p = dict(DEFAULT)
    p.update(pose)
    if p["shadow"]:
        cv.soft_ellipse(200 + p["dx"], 490, 112 * p["scale"], 14, SHADOW_COL, 0.7)
    cv.push()
    cv.translate(p["dx"], p["dy"])
    cv.rotate(p["tilt"], 200, 488)
    cv.translate(200, 488)
    cv.scale(p["scale"], p["scale"] * p["squash"])
    cv.translate(-200, -488)
    for fn in p["back"]:
        fn(cv)
    style.back(cv, p)
    if p["legs"]:
        style.legs(cv, p)
    style.body(cv, p)
    arms = [arm_points(style, p["arms"][0], -1), arm_points(style, p["arms"][1], 1)]
    high = [a[2][1] < 296 for a in arms]
    for a, hi, arm in zip(arms, high, p["arms"]):
        if not hi and arm != "none":
            draw_arm(cv, style, a, hand=False)
    for fn in p["mid"]:
        fn(cv)
    for a, hi, arm in zip(arms, high, p["arms"]):
        if not hi and arm != "none":
            group(cv, [C(a[2][0], a[2][1], 15, style.skin)])
    style.hair_back(cv, p)
    head(cv, style, p)
    style.face_under(cv, p)
    face(cv, style, p)
    style.front(cv, p)
    for a, hi, arm in zip(arms, high, p["arms"]):
        if hi and arm != "none":
            draw_arm(cv, style, a)
    for fn in p["front"]:
        fn(cv)
    cv.pop()
    for fn in p["fx"]:
        fn(cv)


SHADOW_COL = (74, 47, 58, 60)


def skin_of(style, p):
    col = style.skin
    if p["tint"]:
        col = mix(col, p["tint"][0], p["tint"][1])
    if p["pale"]:
        col = mix(col, "#cfe0e8", p["pale"])
    return col


def head(cv, style, p):
    hx, hy = style.head_c
    rx, ry = style.head_r
    col = skin_of(style, p)
    shapes = []
    if style.ears:
        shapes += [C(hx - rx + 2, hy + 10, 16, col), C(hx + rx - 2, hy + 10, 16, col)]
    shapes.append(E(hx, hy, rx, ry, col))
    group(cv, shapes)


def face(cv, style, p):
    hx, hy = style.head_c
    look = p["look"]
    ex0, ey = hx - style.eye_gap + look, hy + style.eye_dy
    ex1 = hx + style.eye_gap + look
    k = style.eye_scale
    if p["blush"] > 0:
        a = min(1.0, p["blush"])
        for bx in (ex0 - 14, ex1 + 14):
            cv.ellipse(bx, ey + 27, 17, 10, (255, 110, 140, int(90 + 110 * a)))
    eyes = p["eyes"]
    if isinstance(eyes, str):
        eyes = (eyes, eyes)
    for kind, x, side in ((eyes[0], ex0, -1), (eyes[1], ex1, 1)):
        eye(cv, kind, x, ey, k, side)
        if style.lashes and kind in ("open", "sad", "teary"):
            cv.line([(x + side * 7 * k, ey - 9 * k), (x + side * 15 * k, ey - 15 * k)], 3.5, INK)
    brow(cv, p["brows"], ex0, ey, k, -1, style.brow)
    brow(cv, p["brows"], ex1, ey, k, 1, style.brow)
    if style.nose:
        style.nose(cv, hx + look * 0.5, ey + 18)
    mouth(cv, p["mouth"], hx + look * 0.6, hy + style.mouth_dy)


def eye(cv, kind, x, y, k, side):
    if kind == "open" or kind == "sad":
        cv.ellipse(x, y + (3 if kind == "sad" else 0), 9 * k, 13 * k, INK)
        cv.circle(x - 3 * k, y - 5 * k, 3.6 * k, "#ffffff")
        cv.circle(x + 3 * k, y + 5 * k, 1.8 * k, "#ffffff")
    elif kind == "teary":
        cv.ellipse(x, y, 10 * k, 14 * k, INK)
        cv.ellipse(x, y + 7 * k, 9 * k, 6 * k, "#8fd0ff")
        cv.circle(x - 3 * k, y - 5 * k, 4.2 * k, "#ffffff")
        cv.circle(x + 3.5 * k, y + 1 * k, 2 * k, "#ffffff")
    elif kind == "happy":
        cv.line(arc_pts(x, y + 5 * k, 11 * k, 10 * k, 200, 340, 12), 5 * k, INK)
    elif kind == "closed":
        cv.line(arc_pts(x, y - 3 * k, 11 * k, 8 * k, 20, 160, 12), 5 * k, INK)
    elif kind == "wide":
        group(cv, [E(x, y, 14 * k, 16 * k, "#ffffff")], ow=3.5)
        cv.circle(x, y + 1, 5.5 * k, INK)
    elif kind == "dot":
        cv.circle(x, y, 5 * k, INK)
    elif kind == "swirl":
        pts = []
        for i in range(36):
            t = i / 35.0
            a = side * t * 2.4 * 2 * math.pi
            pts.append((x + 13 * k * t * math.cos(a), y + 13 * k * t * math.sin(a)))
        cv.line(pts, 3.2 * k, INK)
    elif kind == "heart":
        group(cv, [P(heart_pts(x, y, 13 * k), "#ef4f6a")], ow=2.5)
    elif kind == "squint":
        cv.line([(x - side * 10 * k, y - 9 * k), (x + side * 8 * k, y), (x - side * 10 * k, y + 9 * k)], 5 * k, INK)
    elif kind == "dreamy":
        cv.poly(arc_pts(x, y + 1 * k, 9 * k, 10 * k, 0, 180, 12), INK)
        cv.line([(x - 11 * k, y + 1 * k), (x + 11 * k, y + 1 * k)], 4.5 * k, INK)
        cv.circle(x - 3 * k, y + 5 * k, 2.5 * k, "#ffffff")
    elif kind == "tired":
        cv.line([(x - 11 * k, y), (x + 11 * k, y)], 4.5 * k, INK)
        cv.line(arc_pts(x, y + 4 * k, 9 * k, 7 * k, 20, 160, 10), 3 * k, INK)
        cv.line(arc_pts(x, y + 10 * k, 11 * k, 6 * k, 20, 160, 10), 3.5 * k, "#9a86c8")
    elif kind == "flat":
        cv.line([(x - 11 * k, y + 2), (x + 11 * k, y + 2)], 5 * k, INK)
    elif kind == "star":
        from .shapes import star
        star(cv, x, y, 15 * k, ow=2.5)
    elif kind == "none":
        pass
    else:
        raise ValueError(kind)


def brow(cv, kind, x, y, k, side, col):
    if kind == "none":
        return
    inner, outer = x - side * 12 * k, x + side * 12 * k
    base = y - 24 * k
    if kind == "normal":
        pts = arc_pts(x, base + 5 * k, 12 * k, 5 * k, 200, 340, 8)
    elif kind == "raised":
        pts = arc_pts(x, base - 2 * k, 12 * k, 6 * k, 200, 340, 8)
    elif kind == "worried":
        pts = [(inner, base - 6 * k), (outer, base + 3 * k)]
    elif kind == "angry":
        pts = [(inner, base + 5 * k), (outer, base - 4 * k)]
    elif kind == "sad":
        pts = [(inner, base - 4 * k), (x, base - 2 * k), (outer, base + 5 * k)]
    else:
        raise ValueError(kind)
    cv.line(pts, 5.5 * k, col)


def mouth(cv, kind, x, y):
    dark, tongue = "#b83b55", "#ff8fa3"
    if kind == "smile":
        cv.line(arc_pts(x, y - 8, 15, 11, 25, 155, 14), 5, INK)
    elif kind == "tiny":
        cv.line(arc_pts(x, y - 4, 8, 6, 25, 155, 10), 4.5, INK)
    elif kind == "grin":
        pts = [(x - 20, y - 5), (x + 20, y - 5)] + arc_pts(x, y - 5, 20, 18, 0, 180, 16)[1:]
        group(cv, [P(pts, dark)], ow=3.5)
        cv.ellipse(x, y + 7, 10, 5, tongue)
    elif kind == "frown":
        cv.line(arc_pts(x, y + 8, 13, 9, 205, 335, 12), 5, INK)
    elif kind == "o":
        group(cv, [E(x, y, 7, 9, dark)], ow=3.5)
    elif kind == "O":
        group(cv, [E(x, y + 2, 13, 17, dark)], ow=3.5)
        cv.ellipse(x, y + 11, 8, 5, tongue)
    elif kind == "sing":
        group(cv, [E(x, y + 2, 16, 14, dark)], ow=3.5)
        cv.ellipse(x, y + 9, 10, 5, tongue)
    elif kind == "open_sad":
        pts = [(x - 16, y + 8), (x + 16, y + 8)] + arc_pts(x, y + 8, 16, 14, 0, -180, 14)[1:]
        group(cv, [P(pts, dark)], ow=3.5)
    elif kind == "wobble":
        pts = [(x - 18 + i * 3, y + 3 * math.sin(i * 1.3)) for i in range(13)]
        cv.line(pts, 4.5, INK)
    elif kind == "flat":
        cv.line([(x - 12, y), (x + 12, y)], 5, INK)
    elif kind == "cat":
        cv.line(arc_pts(x - 7, y - 3, 7, 6, 10, 170, 8) + arc_pts(x + 7, y - 3, 7, 6, 10, 170, 8), 4.5, INK)
    elif kind == "grit":
        group(cv, [R(x - 17, y - 8, 34, 16, 7, "#ffffff")], ow=3.5)
        cv.line([(x - 15, y), (x + 15, y)], 2.5, INK)
        for dx in (-6, 6):
            cv.line([(x + dx, y - 7), (x + dx, y + 7)], 2.5, INK)
    elif kind == "blow":
        group(cv, [E(x, y, 6, 6, dark)], ow=3)
    elif kind == "none":
        pass
    else:
        raise ValueError(kind)


def held(fn, *args, **kw):
    """Bind a prop drawing function for the mid/front lists of a pose."""
    return lambda cv: fn(cv, *args, **kw)

