"""Character 1, Horace Bramble the retired lighthouse keeper ("piece" pictures).

Steps: 0 a heart heavy as a wet anchor (hot water bottle), 1 talking to the lamp (photo album),
2 Biscuit ignores him (fresh sardines), 3 hiding behind a small hedge (gardening), 4 his heart
goes BONG (phone call)."""

from . import font
from . import props as pr
from .common import RELIEF, at, chara_canvas, dizzy_ring, memory, picture, question_marks
from .figure import figure, held
from .props2 import HORACE, YOUNG_HORACE, sea
from .shapes import GOLD, RED, WHITE, C, P, R, group, heart, lines_around, sparkle, speech, sweat, word

F = "Chara1"
ST = HORACE


def heavy_heart(cv):
    cv.line([(246, 336), (292, 380), (318, 410)], 4, "#8a97a8")
    heart(cv, 232, 326, 22, "#9aa8c8")
    pr.anchor_weight(cv, 330, 440, 0.8, -10)
    for x, y in ((312, 470), (350, 468)):
        from .shapes import drop
        drop(cv, x, y, 6)


@picture(F, "piece_1_1", "idle")
def idle_anchor():
    cv = chara_canvas()
    figure(cv, ST, eyes="sad", brows="sad", mouth="frown", blush=0.2, arms=("chest", "down"),
           fx=[heavy_heart, held(pr.rain_cloud, 200, 32, 1.0)])
    return cv


@picture(F, "piece_1_2")
def hot_water_bottle():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="closed", mouth="smile", blush=0.8, arms=("front", "front"),
           back=[lambda c: pr.glow(c, 200, 340, 120, (255, 200, 120, 60))],
           mid=[held(pr.hot_water_bottle, 200, 348, 0.95)],
           fx=[lambda c: heart(c, 96, 250, 14), lambda c: heart(c, 310, 230, 17), lambda c: heart(c, 320, 320, 11),
               lambda c: word(c, "WARM...", 200, 20, 26, "#ff9f68")])
    return cv


@picture(F, "piece_2_1", "idle")
def idle_lamp():
    cv = chara_canvas()

    def talk(c):
        speech(c, "HELLO, LAMP?", 122, 30, 64, 16, "#5a6b8a", tail=(150, 150), width=3.4)
        group(c, [R(22, 432, 88, 14, 5, "#b9773f")])
        pr.lantern(c, 66, 396, 0.9, lit=False)
        font.draw(c, "...", 66, 300, 22, "#9aa8c8", width=5)

    figure(cv, ST, eyes="sad", brows="sad", mouth="o", blush=0.2, arms=("low", "down"), look=-8, dx=40,
           fx=[talk])
    return cv


@picture(F, "piece_2_2", "overlay")
def album_overlay():
    cv = chara_canvas()
    for x, y, rot, col in ((70, 130, -12, "#a8d8ea"), (330, 120, 10, "#ffd0dc"), (300, 250, -6, "#c8e6a0"),
                           (90, 260, 8, "#f7c8a0")):
        cv.push()
        cv.rotate(rot, x, y)
        group(cv, [R(x - 30, y - 34, 60, 68, 4, WHITE)], ow=3)
        cv.rect(x - 24, y - 28, 48, 44, col)
        cv.circle(x, y - 12, 8, "#f8c9aa")
        cv.pop()
    for x, y, r in ((200, 40, 14), (140, 70, 9), (262, 60, 10)):
        sparkle(cv, x, y, r, WHITE, "#c9a27a")
    return cv


@picture(F, "piece_2_3")
def album():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="happy", mouth="smile", blush=0.6, arms=("front", "front"),
           mid=[held(pr.album, 200, 352, 0.8)])
    return cv


@picture(F, "memorie_2", "memory")
def memory_lighthouse():
    def scene(c):
        sea(c, 0, 480, 250, 360)
        lighthouse(c, 110, 250, 1.0)
        ship(c, 390, 236)
        at(c, YOUNG_HORACE, 260, 316, 0.48, eyes="happy", mouth="grin", arms=("down", "wave"),
           fx=[held(pr.cat, 150, 438, 1.0, "sit")])
        for x, y in ((300, 60), (340, 80)):
            c.line([(x - 12, y), (x, y - 6), (x + 12, y)], 3, "#7a6a5a")
    return memory(scene, "#e8f4ff")


def lighthouse(cv, x, y, s):
    pr._t(cv, x, y, s)
    body = [(-30, 0), (30, 0), (20, -170), (-20, -170)]
    group(cv, [P(body, WHITE), R(-30, -206, 60, 40, 8, "#ffe9a8"), P([(-36, -206), (0, -236), (36, -206)], RED)])
    from .shapes import clip_band
    for y0 in (-140, -80, -20):
        cv.poly(clip_band(body, y0, y0 + 26), RED)
    for a in (-1, 1):
        cv.poly([(0, -188), (a * 140, -230), (a * 140, -150)], (255, 240, 170, 90))
    cv.pop()


def ship(cv, x, y):
    group(cv, [P([(-50, 0), (50, 0), (36, 22), (-36, 22)], "#b9773f"), P([(0, -70), (0, -6), (40, -6)], WHITE),
               P([(-4, -60), (-4, -6), (-36, -6)], WHITE)], ow=3)


@picture(F, "piece_3_1", "idle")
def idle_grumpy():
    cv = chara_canvas()

    def window_cat(c):
        pr.window(c, 272, 40, 110, 100, inside="#ffe9a8")
        pr.cat(c, 327, 108, 0.62, "away")

    figure(cv, ST, eyes="flat", brows="angry", mouth="frown", blush=0.2, arms=("cross", "cross"), dx=-30,
           back=[], fx=[window_cat, lambda c: word(c, "HMPH!", 96, 52, 30, "#e4574f", -8)])
    return cv


@picture(F, "piece_3_2")
def sardines():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="happy", mouth="grin", blush=0.7, arms=("up", "out"),
           front=[held(pr.fish, 112, 150, 0.9, -70)],
           fx=[held(pr.cat, 320, 260, 0.75, "leap"), lambda c: heart(c, 330, 170, 16), lambda c: heart(c, 360, 120, 11),
               lambda c: heart(c, 60, 300, 12)])
    return cv


@picture(F, "piece_4_1", "idle")
def idle_hedge():
    cv = chara_canvas()

    def neighbour(c):
        group(c, [R(352, 120, 60, 34, 16, "#b79cf0"), C(368, 120, 16, "#f3c9a6")])
        word(c, "YOO-HOO!", 310, 60, 24, "#b79cf0", 8)

    figure(cv, ST, eyes="wide", brows="worried", mouth="grit", blush=0.3, arms=("front", "front"), dy=50,
           scale=0.92, look=6, front=[], fx=[held(pr.hedge, 190, 430, 1.5), neighbour, lambda c: sweat(c, 100, 220, 14)])
    return cv


@picture(F, "piece_4_2", "overlay")
def garden_overlay():
    cv = chara_canvas()
    pr.watering_can(cv, 290, 120, 0.9, -12)
    for x, y in ((80, 330), (330, 360)):
        pr.sprout(cv, x, y + 40, 0.6)
    for x, y, r in ((120, 90, 12), (60, 200, 10), (350, 250, 11)):
        sparkle(cv, x, y, r, WHITE, "#c9a27a")
    return cv


@picture(F, "piece_4_3")
def gardening():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="happy", mouth="smile", blush=0.6, arms=("front", "front"),
           mid=[held(pr.sprout, 200, 344, 1.0, 1)])
    return cv


@picture(F, "piece_4_4")
def tomatoes_over_fence():
    cv = chara_canvas(RELIEF)

    def fence(c):
        for x in range(20, 400, 46):
            group(c, [P([(x, 480), (x, 380), (x + 16, 364), (x + 32, 380), (x + 32, 480)], WHITE)], ow=3.5)
        group(c, [R(0, 404, 400, 16, 4, WHITE), R(0, 448, 400, 16, 4, WHITE)], ow=3.5)

    figure(cv, ST, eyes="happy", mouth="grin", blush=0.8, arms=("hold", "hold"),
           mid=[held(pr.basket, 200, 316, 1.1)], front=[fence],
           fx=[lambda c: heart(c, 80, 160, 14), lambda c: heart(c, 330, 150, 16)])
    return cv


@picture(F, "memorie_4", "memory")
def memory_tomatoes():
    def scene(c):
        c.rect(0, 260, c.w, 100, "#a8d88a")
        lighthouse(c, 400, 262, 0.8)
        at(c, YOUNG_HORACE, 190, 318, 0.5, eyes="happy", mouth="smile", arms=("hold", "down"),
           front=[held(pr.watering_can, 212, 300, 1.0, -10)])
        for x in (70, 300):
            pr.sprout(c, x, 290, 0.7, 2)
        from .props2 import sun
        sun(c, 70, 70, 26)
    return memory(scene, "#e8f4ff")


@picture(F, "piece_5_1", "idle")
def idle_bong():
    cv = chara_canvas()

    def bong(c):
        lines_around(c, 200, 330, 70, 96, 12, RED, 5)
        heart(c, 200, 330, 56, RED)
        word(c, "BONG!", 200, 24, 44, "#ef4f6a", -6)

    figure(cv, ST, eyes="wide", mouth="O", blush=1.0, tint=("#ff4b3e", 0.15), arms=("out", "out"), fx=[bong])
    return cv


@picture(F, "piece_5_2")
def phone_call():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="happy", mouth="grin", blush=1.0, arms=("hip", "ear"),
           front=[held(pr.phone, 286, 214, 0.9, 20)],
           fx=[lambda c: heart(c, 336, 120, 18), lambda c: heart(c, 80, 150, 14), lambda c: heart(c, 360, 60, 11),
               held(pr.cat, 330, 440, 0.7, "sit"), lambda c: word(c, "RING!", 80, 60, 24, GOLD, -10)])
    return cv


@picture(F, "False0", "false")
def false0():
    cv = chara_canvas()
    figure(cv, ST, eyes="dot", brows="raised", mouth="flat", blush=0.2, arms=("down", "ear"),
           fx=[lambda c: question_marks(c, [(70, 70, 44, -12)]), lambda c: sweat(c, 300, 130, 14)])
    return cv


@picture(F, "False1", "false")
def false1():
    cv = chara_canvas()
    figure(cv, ST, eyes="swirl", mouth="wobble", blush=0.2, arms=("out", "out"), squash=0.86,
           fx=[held(pr.anchor_weight, 200, 52, 1.15, 0), lambda c: dizzy_ring(c, 200, 120, 110, 22),
               lambda c: word(c, "GLUB...", 330, 300, 22, "#5ab3e6", 10)])
    return cv

