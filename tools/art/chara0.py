"""Character 0, Poppy Wren the baker ("hiyoko" pictures): her heart flutters for the mail carrier.

Steps: 0 flutter at the door bell (deep breaths), 1 salt in the muffins (chamomile tea), 2 tomato
cheeks (ice pack), 3 the 'Poppy + ?' cake (pep talk), 4 what to say tomorrow (love letter)."""

from . import props as pr
from .common import (RELIEF, at, bunting, card, chara_canvas, circling, crumbs_fx, daisy, memory, picture,
                     question_marks, winged_heart)
from .figure import figure, held
from .props2 import GRANDMA, MAIL, POPPY
from .shapes import GOLD, RED, WHITE, heart, lines_around, puff, shake, sparkle, star, steam, sweat, thought, word

F = "Chara0"
ST = POPPY


@picture(F, "hiyoko_1_1", "idle")
def idle_flutter():
    cv = chara_canvas()
    figure(cv, ST, eyes="open", brows="worried", mouth="wobble", blush=1.0, arms=("chest", "down"),
           fx=[held(winged_heart, 300, 300, 24, 10), lambda c: shake(c, 336, 300, 30, 1),
               held(pr.bell, 66, 90, 0.9, -18), lambda c: lines_around(c, 66, 92, 42, 58, 5, a0=-160, a1=-20),
               lambda c: word(c, "DING!", 70, 150, 22, GOLD, -10)])
    return cv


@picture(F, "hiyoko_1_2")
def deep_breath():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="closed", mouth="blow", blush=0.7, arms=("out", "out"), dy=-4,
           fx=[lambda c: puff(c, 262, 260, 18), lambda c: puff(c, 300, 240, 13), lambda c: puff(c, 328, 222, 9),
               lambda c: word(c, "IN...", 80, 70, 26, "#5ac8fa", -8), lambda c: word(c, "OUT...", 320, 70, 26, "#7fd8be", 8)])
    return cv


@picture(F, "hiyoko_1_3")
def calm():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="closed", mouth="smile", blush=0.5, arms=("chest", "down"),
           fx=[lambda c: heart(c, 306, 300, 20, RED), lambda c: sparkle(c, 336, 268, 12, WHITE, "#c9a27a"),
               lambda c: sparkle(c, 70, 200, 14, WHITE, "#c9a27a"), lambda c: sparkle(c, 330, 170, 10, WHITE, "#c9a27a")])
    return cv


@picture(F, "Text_1_1", "card")
def text_calm():
    return card(["DEEP BREATHS...", "THE FLUTTER IS CALM!"])


@picture(F, "hiyoko_2_1", "idle")
def idle_daydream():
    cv = chara_canvas()

    def bubble(c):
        thought(c, 250, 20, 140, 100, (250, 130))
        heart(c, 300, 70, 18, RED)
        pr.letter(c, 348, 64, 0.4, 10, seal=False)

    figure(cv, ST, eyes="dreamy", mouth="tiny", blush=0.9, arms=("hold", "cheek"), look=6,
           mid=[held(pr.muffin, 120, 372, 1.0)], front=[held(pr.salt, 166, 300, 1.0, 150)],
           fx=[bubble, lambda c: crumbs_fx(c, 120, 340, "#ffffff")])
    return cv


@picture(F, "hiyoko_2_2", "overlay")
def tea_overlay():
    cv = chara_canvas()
    for x, y, r in ((96, 270, 14), (318, 250, 12), (80, 380, 11), (330, 380, 13), (120, 160, 10), (292, 150, 11)):
        daisy(cv, x, y, r)
    for x, y in ((184, 300), (214, 296)):
        steam(cv, x, y, 60, (255, 255, 255, 220), 6)
    for x, y, r in ((250, 250, 12), (150, 240, 9), (340, 310, 10)):
        sparkle(cv, x, y, r, WHITE, "#c9a27a")
    word(cv, "AHH...", 200, 40, 30, "#7fd8be")
    return cv


@picture(F, "hiyoko_2_3")
def tea_sip():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="closed", mouth="smile", blush=0.5, arms=("front", "front"),
           mid=[held(pr.teacup, 200, 338, 0.95, steaming=False)])
    return cv


@picture(F, "memorie_2", "memory")
def memory_baking():
    def scene(c):
        c.rect(0, 250, c.w, 110, "#e9cfa8")
        c.rrect(36, 70, 120, 150, 14, "#c9a27a")
        c.rrect(52, 120, 88, 70, 10, "#ffb35c")
        c.rrect(60, 128, 72, 54, 8, "#ffd9a0")
        at(c, GRANDMA, 300, 330, 0.58, eyes="happy", mouth="smile", arms=("front", "front"),
           mid=[held(bun_tray, 200, 350)])
        at(c, ST, 190, 338, 0.42, eyes="happy", mouth="grin", arms=("up", "hold"), hat=False)
        pr.teacup(c, 410, 300, 0.6)
        for x, y in ((100, 40), (400, 60), (250, 50)):
            heart(c, x, y, 12, RED)
    return memory(scene)


def bun_tray(cv, x, y):
    pr._t(cv, x, y, 1.0)
    from .shapes import C, R, group
    group(cv, [R(-70, -8, 140, 16, 6, "#b0b8c4")])
    group(cv, [C(-44, -16, 18, "#e8a65a"), C(-4, -18, 19, "#e8a65a"), C(38, -16, 18, "#e8a65a")], ow=3)
    cv.pop()


@picture(F, "hiyoko_3_1", "idle")
def idle_tomato():
    cv = chara_canvas()
    figure(cv, ST, eyes="squint", mouth="wobble", blush=1.0, tint=("#ff4b3e", 0.45), arms=("cheek", "cheek"),
           fx=[lambda c: puff(c, 120, 96, 16), lambda c: puff(c, 282, 90, 18), held(pr.tomato, 54, 250, 1.0),
               held(pr.tomato, 350, 230, 0.8), lambda c: lines_around(c, 200, 200, 118, 132, 10, "#ff4b3e", 4, 200, 340)])
    return cv


@picture(F, "hiyoko_3_2")
def ice_on():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="wide", mouth="o", blush=0.9, tint=("#ff4b3e", 0.25), arms=("forehead", "down"),
           front=[held(pr.icepack, 186, 150, 0.9, -8)],
           fx=[lambda c: word(c, "BRR!", 320, 90, 30, "#5ac8fa", 10), lambda c: shake(c, 72, 230, 34, -1)])
    return cv


@picture(F, "hiyoko_3_3")
def ice_cooling():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="closed", mouth="tiny", blush=0.6, tint=("#ff4b3e", 0.08), arms=("forehead", "down"),
           front=[held(pr.icepack, 186, 150, 0.9, -8)],
           fx=[lambda c: sparkle(c, 300, 110, 14, "#bfe6ff", "#5b8def"), lambda c: sparkle(c, 90, 250, 10, "#bfe6ff", "#5b8def"),
               lambda c: sparkle(c, 320, 250, 9, "#bfe6ff", "#5b8def")])
    return cv


@picture(F, "hiyoko_3_4")
def cool_happy():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="happy", mouth="grin", blush=0.4, arms=("up", "up"), dy=-14,
           fx=[lambda c: star(c, 60, 120, 16), lambda c: star(c, 345, 140, 14), lambda c: star(c, 330, 330, 11),
               lambda c: sparkle(c, 70, 320, 14, WHITE, "#c9a27a"), lambda c: sparkle(c, 200, 18, 12, WHITE, "#c9a27a")])
    return cv


@picture(F, "hiyoko_4_1", "idle")
def idle_cake():
    cv = chara_canvas()

    def bubble(c):
        thought(c, 236, 14, 156, 110, (250, 150))
        pr.cake(c, 314, 72, 0.62)

    figure(cv, ST, eyes="open", brows="worried", mouth="cat", blush=0.9, arms=("hold", "mouth"), look=-5,
           mid=[held(plate_crumbs, 170, 330)],
           fx=[bubble, lambda c: sweat(c, 112, 170, 12), lambda c: crumbs_fx(c, 214, 262, "#d6a06a")])
    return cv


def plate_crumbs(cv, x, y):
    from .shapes import E, group
    group(cv, [E(x, y, 44, 12, WHITE)])
    pr.crumbs(cv, x, y - 4, 7, 26)


@picture(F, "hiyoko_4_2", "overlay")
def peptalk_overlay():
    cv = chara_canvas()
    from .shapes import speech
    speech(cv, "YOU CAN DO IT!", 152, 18, 70, 20, "#ef4f6a", tail=(130, 120), width=4.2)
    pr.pompom(cv, 52, 330, 1.0, "#ff7fa6")
    pr.pompom(cv, 350, 300, 1.0, "#ffd84a")
    for x, y, r in ((330, 120, 14), (80, 230, 12), (340, 420, 11)):
        star(cv, x, y, r)
    return cv


@picture(F, "hiyoko_4_3")
def determined():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="open", brows="angry", mouth="grin", blush=0.6, arms=("fist", "hip"),
           fx=[lambda c: lines_around(c, 122, 262, 26, 40, 6, GOLD, 5, 180, 360),
               lambda c: sparkle(c, 90, 200, 12, WHITE, "#c9a27a")])
    return cv


@picture(F, "memorie_4", "memory")
def memory_ribbon():
    def scene(c):
        c.rect(0, 260, c.w, 100, "#cfe6a8")
        bunting(c, 20, 460, 56)
        at(c, ST, 240, 300, 0.5, eyes="happy", mouth="grin", arms=("up", "down"), hat=False,
           front=[held(loaf, 118, 150)], fx=[held(pr.ribbon, 300, 170, 0.8)])
        for i in range(6):
            x = 60 + i * 74
            c.circle(x, 318, 20, "#b0a090")
            c.rrect(x - 24, 334, 48, 60, 20, "#b0a090")
        for x, y in ((80, 110), (400, 120)):
            star(c, x, y, 14)
    return memory(scene)


def loaf(cv, x, y):
    from .shapes import E, group
    group(cv, [E(x, y, 40, 22, "#e8a65a")])
    for dx in (-16, 0, 16):
        cv.line([(x + dx - 5, y - 12), (x + dx + 5, y + 4)], 4, "#c98a4a")


@picture(F, "hiyoko_5_0", "idle")
def idle_flour():
    cv = chara_canvas()
    figure(cv, ST, eyes="wide", brows="worried", mouth="wobble", blush=0.8, arms=("front", "front"),
           mid=[held(pr.flour, 200, 350, 1.15)],
           fx=[lambda c: question_marks(c, [(70, 90, 34, -14), (330, 70, 40, 12), (350, 180, 26, 20)]),
               lambda c: sweat(c, 112, 176, 12)])
    return cv


@picture(F, "hiyoko_5_1")
def writing_letter():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="happy", mouth="smile", blush=0.9, arms=("hold", "hold"),
           mid=[held(pr.letter, 200, 318, 1.1, -4, seal=True)], front=[held(pr.pen, 236, 300, 0.9, 30)],
           fx=[lambda c: heart(c, 70, 150, 16), lambda c: heart(c, 330, 120, 20), lambda c: heart(c, 300, 40, 12),
               lambda c: heart(c, 96, 60, 11)])
    return cv


@picture(F, "hiyoko_5_2")
def boing():
    cv = chara_canvas(RELIEF)
    at(cv, MAIL, 300, 488, 0.78, eyes="wide", mouth="o", blush=0.8, arms=("hold", "down"))
    at(cv, ST, 112, 488, 0.78, eyes="closed", mouth="grin", blush=1.0, arms=("down", "out"),
       front=[held(pr.letter, 370, 280, 0.9, 8)])
    heart(cv, 200, 70, 34, RED)
    word(cv, "BOING!", 200, 122, 28, "#ff7fa6", -6)
    lines_around(cv, 200, 70, 46, 60, 8, RED, 4)
    return cv


@picture(F, "hiyoko_5_3")
def happy_end():
    cv = chara_canvas(RELIEF)
    at(cv, MAIL, 296, 488, 0.78, eyes="happy", mouth="smile", blush=0.8, arms=("hold", "down"),
       mid=[held(pr.letter, 222, 318, 1.0, 0)])
    at(cv, ST, 110, 488, 0.78, eyes="happy", mouth="grin", blush=0.9, arms=("chest", "wave"))
    for x, y, s in ((200, 60, 26), (120, 40, 14), (290, 30, 16), (40, 140, 12), (360, 150, 12)):
        heart(cv, x, y, s, RED)
    return cv


@picture(F, "False0", "false")
def false0():
    cv = chara_canvas()
    figure(cv, ST, eyes="dot", brows="raised", mouth="flat", blush=0.3, arms=("down", "cheek"),
           fx=[lambda c: sweat(c, 290, 150, 14), lambda c: question_marks(c, [(330, 60, 44, 12)])])
    return cv


@picture(F, "False1", "false")
def false1():
    cv = chara_canvas()
    figure(cv, ST, eyes="swirl", mouth="wobble", blush=1.0, tint=("#ff4b3e", 0.35), arms=("forehead", "out"),
           tilt=14, fx=[lambda c: circling(c, 220, 70, 120, 30, 5, lambda cc, x, y, k: heart(cc, x, y, 13 + k % 2 * 4)),
                         lambda c: puff(c, 330, 130, 18), lambda c: puff(c, 90, 110, 14)])
    return cv
