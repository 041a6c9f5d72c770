"""Character 4, Theo Quill the poet with a cracked heart ("kittesu" pictures).

Steps: 0 the crack went 'tink' (sticky tape), 1 shivering (comfy blanket), 2 nothing tastes good
(ice cream), 3 nothing rhymes (dictionary), 4 no sky for a week (sunshine walk), 5 held-back tears
(sad songs), 6 his own poem (kind words). False variants: A steps 0-3, B step 4, C steps 5-6."""

from . import font
from . import props as pr
from . import props2 as p2
from .common import RELIEF, at, chara_canvas, daisy, dizzy_ring, memory, picture, question_marks
from .figure import figure, held
from .props2 import FRIEND, THEO, sea
from .raster import bezier, rgba
from .shapes import (GOLD, WHITE, P, R, drop, group, heart, lines_around, note, shake, sparkle, star, sweat,
                     tear_stream, word)

F = "Chara4"
ST = THEO


@picture(F, "kittesu_1_1", "idle")
def idle_cracked():
    cv = chara_canvas()
    figure(cv, ST, eyes="sad", brows="sad", mouth="wobble", blush=0.3, arms=("hold", "hold"),
           mid=[lambda c: p2.cracked_heart(c, 200, 314, 34)],
           fx=[lambda c: word(c, "TINK!", 320, 60, 30, "#8fd3ff", 10), lambda c: lines_around(c, 200, 314, 46, 58, 6,
                                                                                           "#4a2f3a", 3, 200, 340)])
    return cv


@picture(F, "kittesu_1_2")
def taped():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="closed", mouth="smile", blush=0.6, arms=("hold", "hold"),
           mid=[lambda c: p2.cracked_heart(c, 200, 314, 34, taped=True)],
           fx=[lambda c: sparkle(c, 270, 280, 14, WHITE, "#c9a27a"), lambda c: sparkle(c, 130, 300, 10, WHITE, "#c9a27a"),
               held(tape_roll, 330, 420), lambda c: word(c, "PATCHED!", 110, 60, 24, "#f0b429", -8)])
    return cv


def tape_roll(cv, x, y):
    from .shapes import C
    group(cv, [C(x, y, 26, "#fff3c4")])
    cv.circle(x, y, 12, "#f3e3cf")
    cv.line([(x + 24, y + 8), (x + 40, y + 30)], 8, (255, 243, 196, 230))


@picture(F, "kittesu_2_1", "idle")
def idle_shiver():
    cv = chara_canvas()

    def cold(c):
        for x, y, r in ((60, 90, 14), (340, 70, 16), (320, 300, 10), (80, 320, 12), (200, 30, 10)):
            p2.snowflake(c, x, y, r)
        shake(c, 110, 300, 60, -1)
        shake(c, 290, 300, 60, 1)
        word(c, "BRRR...", 200, 440, 22, "#5ab3e6")

    figure(cv, ST, eyes="squint", mouth="grit", blush=0.0, tint=("#8fd3ff", 0.35), arms=("cross", "cross"), fx=[cold])
    return cv


@picture(F, "kittesu_2_2")
def blanket():
    cv = chara_canvas(RELIEF)

    def wrap(c):
        pts = bezier((124, 480), (90, 360), (110, 250), (200, 246), 14) + bezier((200, 246), (290, 250), (310, 360),
                                                                                 (276, 480), 14)
        p2.blanket(c, pts)

    figure(cv, ST, eyes="closed", mouth="smile", blush=0.8, arms=("none", "none"), mid=[wrap],
           fx=[lambda c: heart(c, 80, 150, 14), lambda c: heart(c, 326, 130, 16), lambda c: word(c, "COSY...", 200, 18, 26,
                                                                                               "#ff9f68")])
    return cv


@picture(F, "kittesu_3_1", "idle")
def idle_no_taste():
    cv = chara_canvas()
    figure(cv, ST, eyes="tired", brows="sad", mouth="frown", blush=0.1, arms=("down", "out"),
           fx=[held(pr.rain_cloud, 200, 30, 1.0), held(p2.plate, 346, 330, 0.7), lambda c: word(c, "NOPE.", 330, 200, 20,
                                                                                                 "#9aa8c8", 8)])
    return cv


@picture(F, "kittesu_3_2", "overlay")
def icecream_overlay():
    cv = chara_canvas()
    for x, y, s in ((80, 120, 16), (330, 110, 14), (350, 300, 11)):
        heart(cv, x, y, s)
    for x, y, r in ((140, 60, 12), (290, 40, 10), (60, 300, 11)):
        sparkle(cv, x, y, r, WHITE, "#c9a27a")
    word(cv, "YUM!", 200, 14, 34, "#ffb3c7")
    return cv


@picture(F, "kittesu_3_3")
def icecream():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="happy", mouth="cat", blush=0.7, arms=("hip", "mouth"),
           front=[held(p2.icecream, 236, 246, 0.8, 12)])
    return cv


@picture(F, "memorie_3", "memory")
def memory_seaside():
    def scene(c):
        p2.sun(c, 80, 70, 26)
        sea(c, 0, 480, 200, 260)
        c.rect(0, 250, c.w, 110, "#f3e0b0")
        at(c, FRIEND, 300, 330, 0.44, eyes="happy", mouth="grin", arms=("hold", "down"),
           front=[held(p2.icecream, 170, 300, 0.9, -8)])
        at(c, ST, 180, 330, 0.44, eyes="happy", mouth="grin", arms=("down", "hold"), hat=False,
           front=[held(p2.icecream, 230, 300, 0.9, 8)])
        for x, y in ((360, 60), (400, 90)):
            c.line([(x - 12, y), (x, y - 6), (x + 12, y)], 3, "#7a6a5a")
    return memory(scene, "#e8f4ff")


@picture(F, "kittesu_4_1", "idle")
def idle_no_rhyme():
    cv = chara_canvas()

    def papers(c):
        for x, y, r in ((60, 460, 18), (110, 476, 14), (330, 466, 20), (370, 430, 13), (300, 480, 12)):
            pr_ball(c, x, y, r)
        from .shapes import thought
        thought(c, 220, 10, 170, 90, (240, 130))
        font.draw(c, "...BROKEN?", 306, 44, 16, "#5a6b8a", width=3.4)

    figure(cv, ST, eyes="squint", brows="angry", mouth="grit", blush=0.2, arms=("ear", "ear"), fx=[papers])
    return cv


def pr_ball(cv, x, y, r):
    p2.paper_ball(cv, x, y, r)


@picture(F, "kittesu_4_2")
def dictionary():
    cv = chara_canvas(RELIEF)

    def words(c):
        p2.bulb(c, 330, 70, 0.9)
        for t, x, y, rot in (("TOKEN!", 80, 90, -10), ("SPOKEN!", 70, 200, 6), ("OPEN!", 336, 262, -6)):
            word(c, t, x, y, 18, "#5b8def", rot)

    figure(cv, ST, eyes="star", mouth="grin", blush=0.6, arms=("front", "front"),
           mid=[held(p2.book, 200, 346, 0.9, 0, open_=True)], fx=[words])
    return cv


@picture(F, "kittesu_5_1", "idle")
def idle_dark_room():
    cv = chara_canvas()

    def room(c):
        group(c, [R(40, 40, 320, 250, 14, "#3a3450")])
        p2.curtains(c, 60, 54, 280, 230)
        c.rect(40, 40, 320, 250, (20, 16, 40, 60))

    figure(cv, ST, eyes="tired", brows="sad", mouth="flat", blush=0.0, pale=0.35, arms=("down", "down"),
           back=[room], fx=[lambda c: question_marks(c, [(330, 330, 30, 12)]), lambda c: word(c, "SKY...?", 80, 330, 20,
                                                                                             "#9aa8c8", -8)])
    return cv


@picture(F, "kittesu_5_2", "overlay")
def sunshine_overlay():
    cv = chara_canvas()
    for k in range(6):
        x = 40 + k * 70
        cv.poly([(x, 0), (x + 30, 0), (x - 40, 500), (x - 90, 500)], (255, 236, 150, 50))
    p2.sun(cv, 330, 70, 38)
    for x, y in ((80, 80), (120, 60)):
        cv.line([(x - 12, y), (x, y - 6), (x + 12, y)], 3, "#4a2f3a")
    return cv


@picture(F, "kittesu_5_3")
def sunshine_walk():
    cv = chara_canvas(RELIEF)

    def flowers(c):
        for x, y in ((50, 470), (100, 480), (310, 474), (360, 462)):
            c.line([(x, y), (x, y + 30)], 4, "#4f9a42")
            daisy(c, x, y, 14)

    figure(cv, ST, eyes="happy", mouth="grin", blush=0.6, arms=("out", "out"), tilt=4, fx=[flowers])
    return cv


@picture(F, "memorie_5", "memory")
def memory_kite():
    def scene(c):
        group(c, [P(bezier((0, 300), (120, 200), (260, 300), n=16) + [(260, 360), (0, 360)], "#a8d88a"),
                  P(bezier((200, 300), (340, 190), (480, 290), n=16) + [(480, 360), (200, 360)], "#b8e69a")], ow=0)
        p2.kite(c, 340, 90, 0.9)
        at(c, ST, 180, 318, 0.46, eyes="happy", mouth="grin", arms=("down", "up"), hat=False)
        c.line(bezier((286, 168), (330, 200), (350, 240), n=10), 2, "#4a2f3a")
        from .shapes import cloud
        cloud(c, 110, 80, 30)
    return memory(scene, "#dff0ff")


@picture(F, "kittesu_6_1", "idle")
def idle_held_tears():
    cv = chara_canvas()

    def itch(c):
        for x in (120, 280):
            shake(c, x, 210, 30, -1 if x < 200 else 1)
        word(c, "ITCHY...", 200, 20, 24, "#9aa8c8")

    figure(cv, ST, eyes="teary", brows="sad", mouth="wobble", blush=0.5, arms=("cheek", "down"), fx=[itch])
    return cv


@picture(F, "kittesu_6_2")
def sad_songs():
    cv = chara_canvas(RELIEF)

    def cry(c):
        for x in (164, 236):
            tear_stream(c, x, 214, 90, -1 if x < 200 else 1)
        for x, y, d in ((60, 180, True), (340, 160, False), (330, 300, True), (70, 320, False)):
            note(c, x, y, 16, "#5b8def", double=d)

    figure(cv, ST, eyes="closed", mouth="grin", blush=0.8, arms=("down", "down"), hat=False,
           front=[lambda c: p2.headphones(c, 200, 196, 94, 100)], fx=[cry])
    return cv


@picture(F, "kittesu_7_1", "idle")
def idle_poem():
    cv = chara_canvas()
    from .shapes import speech
    figure(cv, ST, eyes="open", brows="worried", mouth="tiny", blush=1.0, arms=("hold", "hold"), look=6,
           mid=[held(p2.poem, 200, 316, 0.95, -4)],
           fx=[lambda c: speech(c, "IS IT SILLY?", 296, 30, 56, 15, "#5a6b8a", tail=(270, 110), width=3.2)])
    return cv


@picture(F, "kittesu_7_2")
def bravo():
    cv = chara_canvas(RELIEF)

    def glow_heart(c):
        pr.glow(c, 200, 330, 80, (255, 200, 210, 70))
        heart(c, 200, 330, 34)
        lines_around(c, 200, 330, 48, 62, 8, GOLD, 4)

    figure(cv, ST, eyes="happy", mouth="grin", blush=0.9, arms=("down", "up"), mid=[glow_heart],
           front=[held(p2.poem, 290, 140, 0.6, 14)],
           fx=[lambda c: word(c, "BRAVO!", 100, 40, 30, "#ff7fa6", -8), lambda c: star(c, 60, 150, 14),
               lambda c: star(c, 350, 260, 12), lambda c: star(c, 70, 330, 10)])
    return cv


# --- false reactions: A for steps 0-3, B for step 4, C for steps 5 and 6 ---------------------


@picture(F, "False0A", "false")
def false0a():
    cv = chara_canvas()
    figure(cv, ST, eyes="dot", brows="raised", mouth="flat", blush=0.2, arms=("down", "chest"),
           fx=[lambda c: p2.cracked_heart(c, 320, 120, 20), lambda c: word(c, "TINK?", 90, 70, 24, "#8fd3ff", -8),
               lambda c: sweat(c, 110, 160, 12)])
    return cv


@picture(F, "False0B", "false")
def false0b():
    cv = chara_canvas()
    figure(cv, ST, eyes="tired", brows="worried", mouth="flat", blush=0.1, pale=0.2, arms=("down", "cheek"),
           fx=[held(pr.rain_cloud, 200, 30, 0.9), lambda c: word(c, "STILL GREY...", 86, 330, 16, "#9aa8c8", -8)])
    return cv


@picture(F, "False0C", "false")
def false0c():
    cv = chara_canvas()
    figure(cv, ST, eyes="teary", brows="sad", mouth="wobble", blush=0.6, arms=("cheek", "down"),
           fx=[lambda c: drop(c, 300, 240, 9), lambda c: drop(c, 320, 290, 7), lambda c: word(c, "SNIFF", 310, 90, 24,
                                                                                            "#5ab3e6", 8)])
    return cv


@picture(F, "False1A", "false")
def false1a():
    cv = chara_canvas()
    figure(cv, ST, eyes="swirl", mouth="wobble", blush=0.2, arms=("out", "out"), tilt=-12,
           fx=[lambda c: p2.cracked_heart(c, 250, 330, 30, split=18), lambda c: dizzy_ring(c, 180, 92, 100, 22),
               lambda c: word(c, "CRACK!", 320, 180, 24, "#ef4f6a", 10)])
    return cv


@picture(F, "False1B", "false")
def false1b():
    cv = chara_canvas()

    def gloom(c):
        c.ellipse(200, 478, 170, 24, rgba("#7a7a9a", 0.6))
        pr.rain_cloud(c, 200, 200, 1.3)

    figure(cv, ST, eyes="tired", brows="sad", mouth="wobble", blush=0.0, pale=0.5, arms=("low", "low"), squash=0.62,
           shadow=False, back=[], fx=[gloom, lambda c: word(c, "GLOOM...", 200, 60, 30, "#7a7a9a")])
    return cv


@picture(F, "False1C", "false")
def false1c():
    cv = chara_canvas()

    def boat_and_flood(c):
        group(c, [P([(60, 400), (340, 400), (290, 460), (110, 460)], WHITE), P([(150, 400), (200, 330), (250, 400)], WHITE)],
              ow=4)
        c.line([(200, 334), (200, 398)], 3, "#c8d8e8")
        from .props2 import waves
        c.rect(0, 450, 400, 50, rgba("#5ab3e6", 0.9))
        waves(c, 0, 400, 452, 6, "#8fd0ff", 6, 40)
        for x in (166, 234):
            tear_stream(c, x, 210, 70, -1 if x < 200 else 1)
        word(c, "BOO-HOO!", 200, 20, 32, "#5ab3e6")

    figure(cv, ST, eyes="teary", brows="sad", mouth="open_sad", blush=0.5, arms=("cheek", "cheek"), dy=-30, shadow=False,
           fx=[boat_and_flood])
    return cv
