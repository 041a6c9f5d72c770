"""Character 3, Captain Olive the homesick sea captain ("jeshy" pictures).

Steps: 0 the smell of salt (sea shanty), 1 a bed that does not rock (hammock), 2 tasteless city food
(fish soup), 3 city noise (seashell), 4 lost in town (compass), 5 a sighing crew (foghorn), 6 no word
to Mum (postcard). False reactions come in variants A (steps 0-4), B (step 5) and C (step 6)."""

import math

from . import font
from . import props as pr
from . import props2 as p2
from .common import RELIEF, at, at_rot, chara_canvas, dizzy_ring, memory, picture, question_marks
from .figure import figure, held
from .props2 import MUM, OLIVE, sea, waves
from .raster import arc_pts, bezier
from .shapes import (GOLD, WHITE, C, P, R, drop, group, heart, lines_around, note, puff, sparkle, star, sweat,
                     tear_stream, word)

F = "Chara3"
ST = OLIVE


@picture(F, "jeshy_1_1", "idle")
def idle_salt():
    cv = chara_canvas()

    def sinking(c):
        for y in (60, 90):
            waves(c, 250, 380, y, 6, (90, 179, 230, 160), 4, 30)
        heart(c, 320, 300, 20, "#9aa8c8")
        c.line([(320, 330), (320, 380)], 6, "#9aa8c8")
        c.poly([(306, 372), (334, 372), (320, 392)], "#9aa8c8")
        word(c, "SNIFF...", 90, 60, 22, "#5ab3e6", -8)

    figure(cv, ST, eyes="sad", brows="sad", mouth="frown", blush=0.3, arms=("chest", "down"), fx=[sinking])
    return cv


@picture(F, "jeshy_1_2")
def shanty():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="closed", mouth="sing", blush=0.7, arms=("up", "hip"), tilt=-3,
           fx=[lambda c: word(c, "YO HO HO!", 270, 30, 28, "#5ab3e6", 6), lambda c: note(c, 330, 150, 18, double=True),
               lambda c: note(c, 60, 230, 16), lambda c: note(c, 350, 260, 14), lambda c: star(c, 70, 120, 12)])
    return cv


@picture(F, "jeshy_2_1", "idle")
def idle_still_bed():
    cv = chara_canvas()
    figure(cv, ST, eyes="tired", brows="worried", mouth="flat", blush=0.1, arms=("down", "down"), hat=False, dy=30,
           front=[held(p2.bed, 200, 430, 1.35)],
           fx=[lambda c: word(c, "STILL...", 300, 60, 24, "#9a86c8", 8), lambda c: word(c, "TOO STILL!", 120, 110, 18,
                                                                                       "#9a86c8", -6)])
    return cv


@picture(F, "jeshy_2_2", "overlay")
def rocking_overlay():
    cv = chara_canvas()
    for k, y in enumerate((420, 450, 480)):
        waves(cv, 0, 400, y, 8, (90, 179, 230, 200 - k * 40), 6, 50)
    for x, y, s in ((300, 100, 26), (330, 60, 20), (352, 28, 15)):
        font.draw(cv, "Z", x, y, s, "#9a86c8", width=s / 5)
    cv.line(arc_pts(200, 260, 180, 120, 200, 240, 10), 5, (90, 179, 230, 160))
    cv.line(arc_pts(200, 260, 180, 120, 300, 340, 10), 5, (90, 179, 230, 160))
    return cv


@picture(F, "jeshy_2_3")
def hammock():
    cv = chara_canvas(RELIEF)
    p2.hammock(cv, 200, 290, 300, 50)
    at_rot(cv, ST, 200, 300, 0.62, -84, eyes="closed", mouth="smile", blush=0.6, arms=("chest", "chest"))
    cloth = bezier((40, 300), (200, 440), (360, 300), n=20) + bezier((360, 300), (200, 470), (40, 300), n=20)
    group(cv, [P(cloth, "#ff9f68")])
    for k in (1, 2):
        cv.line(bezier((48, 304 + k * 6), (200, 440 + k * 8), (352, 304 + k * 6), n=16), 3, "#ffd0a8")
    return cv


@picture(F, "memorie_2", "memory")
def memory_rowboat():
    def scene(c):
        p2.sun(c, 400, 70, 28)
        sea(c, 0, 480, 230, 360)
        at(c, MUM, 290, 300, 0.46, eyes="happy", mouth="smile", arms=("front", "front"))
        at(c, ST, 190, 304, 0.36, eyes="happy", mouth="grin", arms=("up", "hold"), hat=False)
        group(c, [P([(90, 268), (390, 268), (350, 318), (130, 318)], "#b9773f")])
        c.line([(100, 280), (380, 280)], 3, "#8f5a2c")
        waves(c, 0, 480, 320, 6, (255, 255, 255, 150), 4, 40)
        for x, y in ((90, 80), (140, 110)):
            c.line([(x - 12, y), (x, y - 6), (x + 12, y)], 3, "#7a6a5a")
    return memory(scene, "#e8f4ff")


@picture(F, "jeshy_3_1", "idle")
def idle_bland():
    cv = chara_canvas()
    figure(cv, ST, eyes="flat", brows="sad", mouth="wobble", blush=0.1, arms=("front", "front"),
           mid=[held(p2.plate, 200, 350, 1.1)], fx=[lambda c: word(c, "MEH...", 310, 70, 30, "#a8a090", 8)])
    return cv


@picture(F, "jeshy_3_2")
def fish_soup():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="happy", mouth="cat", blush=0.8, arms=("front", "mouth"),
           mid=[held(p2.bowl, 196, 350, 0.95)], front=[held(p2.spoon, 222, 262, 0.9, 160)],
           fx=[lambda c: pr.steam(c, 170, 320, 60), lambda c: pr.steam(c, 200, 316, 70), lambda c: heart(c, 80, 180, 16),
               lambda c: heart(c, 326, 160, 14), lambda c: word(c, "JUST LIKE MUM'S!", 200, 26, 20, "#ff9f68")])
    return cv


@picture(F, "jeshy_4_1", "idle")
def idle_noise():
    cv = chara_canvas()

    def city(c):
        word(c, "HONK!", 80, 60, 28, "#ff5a5f", -12)
        word(c, "BEEP!", 320, 80, 28, GOLD, 10)
        word(c, "VROOM", 80, 330, 20, "#8a97a8", -6)
        car(c, 320, 420)
        lines_around(c, 200, 210, 124, 140, 8, "#4a2f3a", 4, 200, 340)

    figure(cv, ST, eyes="squint", brows="angry", mouth="grit", blush=0.2, arms=("ear", "ear"), fx=[city])
    return cv


def car(cv, x, y):
    group(cv, [R(x - 50, y - 20, 100, 34, 12, "#ff5a5f"), R(x - 30, y - 42, 60, 28, 10, "#ff5a5f"),
               C(x - 28, y + 16, 12, "#4a4a5a"), C(x + 28, y + 16, 12, "#4a4a5a")])
    cv.rrect(x - 24, y - 37, 48, 18, 6, "#cfefff")


@picture(F, "jeshy_4_2")
def seashell():
    cv = chara_canvas(RELIEF)

    def sea_sound(c):
        for k in range(3):
            c.line(arc_pts(290, 196, 40 + k * 18, 40 + k * 18, -50, 50, 10), 4, (90, 179, 230, 200 - k * 50))
        for y in (440, 470):
            waves(c, 0, 400, y, 7, (90, 179, 230, 150), 5, 50)
        c.line([(300, 70), (314, 62), (328, 70)], 3, "#4a2f3a")

    figure(cv, ST, eyes="closed", mouth="smile", blush=0.6, arms=("down", "ear"),
           front=[held(p2.shell, 292, 200, 0.8, 60)], fx=[sea_sound])
    return cv


@picture(F, "jeshy_5_1", "idle")
def idle_lost():
    cv = chara_canvas()

    def signpost(c):  # drawn behind the figure, so in its frame (shifted by dx = 60)
        group(c, [R(-7, 160, 14, 330, 5, "#b9773f"),
                  P([(7, 170), (83, 170), (99, 188), (83, 206), (7, 206)], "#e0c9a6"),
                  P([(-7, 226), (-49, 226), (-57, 244), (-49, 262), (-7, 262)], "#e0c9a6")])
        font.draw(c, "BANK", 47, 182, 12, "#4a2f3a", width=2.6)
        font.draw(c, "BAKERY", -30, 240, 8, "#4a2f3a", width=2.1)

    grip = ((136, 352), (146, 324))
    figure(cv, ST, eyes="open", brows="worried", mouth="wobble", blush=0.3, arms=(grip, grip), look=-6, dx=60,
           back=[signpost],
           mid=[held(p2.map_paper, 200, 318, 0.9, 180)],
           fx=[lambda c: question_marks(c, [(320, 60, 40, 14), (262, 36, 28, -12), (364, 150, 26, 20)])])
    return cv


@picture(F, "jeshy_5_2", "overlay")
def compass_overlay():
    cv = chara_canvas()
    lines_around(cv, 200, 80, 60, 84, 12, GOLD, 5)
    p2.compass(cv, 200, 80, 1.2, 0, glow=True)
    for x, y, r in ((60, 160, 12), (340, 170, 12), (90, 40, 9), (320, 30, 9)):
        sparkle(cv, x, y, r, "#fff3a0", "#c9a27a")
    return cv


@picture(F, "jeshy_5_3")
def pointing_north():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="open", brows="raised", mouth="grin", blush=0.5, arms=("hold", "out"),
           mid=[held(p2.compass, 178, 310, 0.7, 0)], fx=[lambda c: word(c, "THIS WAY!", 300, 190, 22, "#5ab3e6", -6)])
    return cv


@picture(F, "jeshy_5_4")
def salute():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="happy", mouth="grin", blush=0.6, arms=("hip", "forehead"),
           fx=[lambda c: star(c, 70, 140, 14), lambda c: star(c, 340, 330, 12), lambda c: sparkle(c, 80, 300, 12, WHITE, "#c9a27a")])
    return cv


@picture(F, "memorie_5", "memory")
def memory_wheel():
    def scene(c):
        c.rect(0, 0, c.w, c.h, "#5a6a8a")
        for x, y, r in ((70, 60, 5), (150, 100, 4), (380, 70, 4), (300, 40, 3), (420, 130, 3), (220, 60, 3)):
            star(c, x, y, r * 2, "#fff3c0", ow=0)
        star(c, 320, 90, 16, "#ffe9a0", ow=2)
        lines_around(c, 320, 90, 20, 30, 8, "#ffe9a0", 3)
        c.rect(0, 270, c.w, 90, "#8f6a4a")
        at(c, MUM, 330, 330, 0.48, eyes="happy", mouth="smile", arms=("down", "up"))
        at(c, ST, 170, 330, 0.4, eyes="wide", mouth="grin", arms=("hold", "hold"), hat=True)
        wheel(c, 170, 240, 50)
    return memory(scene, "#5a6a8a")


def wheel(cv, x, y, r):
    from .shapes import L
    spokes = []
    for k in range(8):
        t = k * 0.785
        spokes.append(L([(x + r * 0.4 * math.cos(t), y + r * 0.4 * math.sin(t)), (x + r * 1.25 * math.cos(t), y + r * 1.25 * math.sin(t))],
                        8, "#b9773f"))
    group(cv, spokes)
    cv.line(arc_pts(x, y, r, r, 0, 360, 32), 10, "#b9773f")
    group(cv, [C(x, y, r * 0.3, "#8f5a2c")], ow=3)


@picture(F, "jeshy_6_1", "idle")
def idle_crew():
    cv = chara_canvas()

    def crew(c):
        for x, y in ((64, 440), (336, 446)):
            p2.sailor(c, x, y, 1.0)
            puff(c, x + 26, y - 64, 12, "#e8eef4")
        puff(c, 290, 250, 14, "#e8eef4")
        word(c, "SIGH...", 90, 300, 20, "#9aa8c8", -6)
        word(c, "SIGH...", 320, 320, 20, "#9aa8c8", 6)

    figure(cv, ST, eyes="sad", brows="worried", mouth="frown", blush=0.2, arms=("down", "cheek"), fx=[crew])
    return cv


@picture(F, "jeshy_6_2")
def foghorn():
    cv = chara_canvas(RELIEF)

    def crew(c):
        for x, y in ((60, 420), (340, 414)):
            p2.sailor(c, x, y, 1.0, sigh=False)
            star(c, x, y - 80, 10)
        word(c, "HOOONK!", 200, 16, 40, "#e8b04a", -4)
        lines_around(c, 310, 250, 60, 80, 5, "#e8b04a", 5, -50, 50)

    figure(cv, ST, eyes="closed", mouth="blow", blush=0.9, arms=("hold", "mouth"),
           front=[held(p2.foghorn, 250, 252, 0.9, 0)], fx=[crew])
    return cv


@picture(F, "jeshy_7_1", "idle")
def idle_mum_photo():
    cv = chara_canvas()
    figure(cv, ST, eyes="teary", brows="sad", mouth="wobble", blush=0.5, arms=("hold", "hold"),
           mid=[held(p2.frame_photo, 200, 314, 0.9)], fx=[lambda c: drop(c, 330, 180, 9), lambda c: drop(c, 72, 210, 7)])
    return cv


@picture(F, "jeshy_7_2")
def postcard():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="happy", mouth="smile", blush=0.8, arms=("hold", "hold"),
           mid=[held(p2.postcard, 200, 318, 0.9, -4)], front=[held(pr.pen, 236, 300, 0.9, 30)],
           fx=[lambda c: heart(c, 80, 150, 16), lambda c: heart(c, 320, 120, 18), lambda c: heart(c, 300, 40, 12),
               lambda c: word(c, "DEAR MUM...", 110, 56, 20, "#ff7fa6", -8)])
    return cv


# --- false reactions: A for steps 0-4, B for step 5, C for step 6 ----------------------------


@picture(F, "False0A", "false")
def false0a():
    cv = chara_canvas()
    figure(cv, ST, eyes="dot", brows="raised", mouth="flat", blush=0.2, arms=("down", "ear"),
           fx=[lambda c: question_marks(c, [(70, 70, 44, -12)]), lambda c: word(c, "ARR?", 330, 70, 26, "#5ab3e6", 8)])
    return cv


@picture(F, "False0B", "false")
def false0b():
    cv = chara_canvas()
    figure(cv, ST, eyes="closed", brows="sad", mouth="blow", blush=0.2, arms=("down", "down"),
           fx=[lambda c: puff(c, 262, 258, 16, "#e8eef4"), lambda c: puff(c, 300, 240, 11, "#e8eef4"),
               held(p2.sailor, 60, 446, 0.9), lambda c: puff(c, 84, 376, 10, "#e8eef4"),
               lambda c: word(c, "SIGH...", 320, 330, 22, "#9aa8c8", 6)])
    return cv


@picture(F, "False0C", "false")
def false0c():
    cv = chara_canvas()
    figure(cv, ST, eyes="teary", brows="sad", mouth="wobble", blush=0.6, arms=("cheek", "down"),
           fx=[lambda c: drop(c, 312, 200, 9), lambda c: word(c, "SNIFF", 320, 90, 24, "#5ab3e6", 8)])
    return cv


@picture(F, "False1A", "false")
def false1a():
    cv = chara_canvas()

    def splash(c):
        wave = bezier((0, 500), (-20, 300), (120, 140), (240, 220), 20) + bezier((240, 220), (170, 200), (130, 300),
                                                                                 (190, 500), 16)
        group(c, [P(wave, "#5ab3e6")])
        c.line(bezier((30, 420), (20, 300), (110, 200), (200, 226), 14), 8, (255, 255, 255, 170))
        for x, y in ((250, 200), (300, 240), (330, 160), (280, 120)):
            drop(c, x, y, 10)
        word(c, "SPLOOSH!", 290, 30, 30, "#5ab3e6", 10)

    figure(cv, ST, eyes="swirl", mouth="wobble", blush=0.2, arms=("out", "out"), tilt=10, dx=40, fx=[splash])
    return cv


@picture(F, "False1B", "false")
def false1b():
    cv = chara_canvas()

    def flood(c):
        from .raster import rgba
        c.ellipse(200, 480, 190, 22, rgba("#8fd0ff", 0.8))
        for x in (166, 234):
            tear_stream(c, x, 236, 160, -1 if x < 200 else 1)
        for x, y in ((60, 446), (340, 446)):
            p2.sailor(c, x, y, 0.9)
            drop(c, x + 20, y - 40, 6)
        word(c, "WAAAH!", 200, 24, 36, "#5ab3e6", -4)

    figure(cv, ST, eyes="teary", brows="sad", mouth="open_sad", blush=0.5, arms=("cheek", "cheek"), squash=0.88, fx=[flood])
    return cv


@picture(F, "False1C", "false")
def false1c():
    cv = chara_canvas()
    figure(cv, ST, eyes="swirl", mouth="wobble", blush=0.4, arms=("forehead", "out"), tilt=-14,
           fx=[held(pr.letter, 330, 120, 0.8, 25, seal=False), held(p2.frame_photo, 70, 110, 0.55, -25),
               lambda c: dizzy_ring(c, 176, 96, 100, 22), lambda c: sweat(c, 300, 210, 12)])
    return cv

