"""Character 2, Juno Park the drummer ("carzu" pictures): stage fright before the town-fair gig.

Steps: 0 the heart lost its beat (metronome), 1 shaking hands (stretching), 2 a rumbling tummy
(banana), 3 the loud crowd (earmuffs), 4 no lucky socks (lucky socks), 5 alone on stage (group hug)."""

from . import props as pr
from .common import RELIEF, at, chara_canvas, memory, picture, question_marks
from .figure import figure, held
from .props2 import BAND, JUNO
from .shapes import GOLD, RED, WHITE, E, R, bubble, group, heart, lines_around, note, shake, sparkle, star, sweat, word

F = "Chara2"
ST = JUNO


def sticks_in(hands, spread=1):
    """Drumsticks in both hands (fist positions from the figure), pointing outward and up."""
    def fn(cv):
        for (x, y), side in zip(hands, (-1, 1)):
            pr.drumstick(cv, x - side * 6, y + 14, x + side * 34 * spread, y - 48)
    return fn


@picture(F, "carzu_1_1", "idle")
def idle_lost_beat():
    cv = chara_canvas()
    figure(cv, ST, eyes="wide", brows="worried", mouth="grit", blush=0.4, arms=("chest", "down"),
           back=[lambda c: pr.ecg(c, 20, 74, 360)], mid=[lambda c: pr.drumstick(c, 250, 420, 286, 360)],
           fx=[lambda c: word(c, "BA-DUM...?", 82, 420, 18, "#ef4f6a", -4),
               lambda c: heart(c, 314, 300, 18), lambda c: shake(c, 344, 300, 26, 1)])
    return cv


@picture(F, "carzu_1_2")
def metronome():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="closed", mouth="smile", blush=0.5, arms=("hold", "hold"), tilt=4, dx=30,
           mid=[sticks_in([(208, 318), (252, 318)], 0.6)],
           back=[lambda c: pr.ecg(c, 20, 74, 360, "#6cbf5a", jagged=False)],
           fx=[held(pr.metronome, 64, 420, 1.0, 20),
               lambda c: note(c, 340, 190, 18), lambda c: note(c, 300, 130, 14, double=True),
               lambda c: word(c, "TICK TOCK", 90, 290, 18, "#b9773f", -8)])
    return cv


@picture(F, "carzu_2_1", "idle")
def idle_shaky():
    cv = chara_canvas()

    def flying(c):
        for x, y, rot in ((70, 110, 30), (320, 80, -50)):
            c.push()
            c.rotate(rot, x, y)
            pr.drumstick(c, x - 30, y, x + 30, y)
            c.pop()
        lines_around(c, 70, 110, 40, 54, 3, "#4a2f3a", 3, 120, 200)
        shake(c, 40, 284, 40, -1)
        shake(c, 362, 284, 40, 1)
        pr.cat(c, 330, 440, 0.62, "sit", "#a8a8b8")
        word(c, "!", 356, 360, 28, "#ef4f6a")

    figure(cv, ST, eyes="wide", mouth="grit", blush=0.3, arms=("out", "out"), fx=[flying])
    return cv


@picture(F, "carzu_2_2", "overlay")
def stretch_overlay():
    cv = chara_canvas()
    from .raster import arc_pts
    for side in (-1, 1):
        cv.line(arc_pts(200, 230, 150, 150, 200 if side < 0 else 290, 250 if side < 0 else 340, 12), 6,
                (90, 200, 250, 180))
    for x, y, r in ((60, 90, 14), (340, 90, 14), (50, 300, 10), (350, 300, 10)):
        sparkle(cv, x, y, r, WHITE, "#5b8def")
    word(cv, "S-T-R-E-T-C-H!", 200, 470, 22, "#5ac8fa")
    return cv


@picture(F, "carzu_2_3")
def stretching():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="closed", mouth="smile", blush=0.5, arms=("up", "up"), squash=1.03)
    return cv


@picture(F, "memorie_2", "memory")
def memory_pots():
    def scene(c):
        c.rect(0, 250, c.w, 110, "#e9cfa8")
        group(c, [R(40, 200, 140, 60, 8, "#c9a27a")])
        at(c, ST, 250, 320, 0.5, eyes="happy", mouth="grin", arms=("fist", "fist"),
           mid=[sticks_in([(122, 262), (278, 262)], 0.8)])
        for x, w in ((150, 46), (330, 54), (390, 40)):
            group(c, [E(x, 300, w, 14, "#b0b8c4"), R(x - w, 276, w * 2, 26, 10, "#b0b8c4")])
        for x, y in ((100, 120), (380, 110), (330, 60)):
            note(c, x, y, 16, "#7a6a5a", double=x > 300)
        word(c, "CLANG!", 120, 60, 24, GOLD, -10)
    return memory(scene)


@picture(F, "carzu_3_1", "idle")
def idle_rumble():
    cv = chara_canvas()
    figure(cv, ST, eyes="tired", brows="worried", mouth="wobble", blush=0.2, arms=("front", "front"),
           fx=[lambda c: word(c, "GRRR...", 320, 330, 26, "#b9773f", 12), lambda c: shake(c, 120, 360, 30, -1),
               lambda c: shake(c, 280, 360, 30, 1), lambda c: sweat(c, 292, 150, 12)])
    return cv


@picture(F, "carzu_3_2")
def banana():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="happy", mouth="cat", blush=0.7, arms=("hip", "mouth"),
           front=[held(pr.banana, 236, 250, 1.1, -30, peeled=True)],
           fx=[lambda c: heart(c, 80, 170, 15), lambda c: note(c, 330, 150, 16), lambda c: word(c, "YUM!", 320, 60, 28, GOLD)])
    return cv


@picture(F, "carzu_4_1", "idle")
def idle_crowd():
    cv = chara_canvas()

    def noise(c):
        pr.bolt(c, 60, 120, 1.0, -20)
        pr.bolt(c, 344, 110, 1.1, 20)
        bubble(c, 10, 180, 90, 50, WHITE, tail=(70, 250))
        word(c, "BOO?", 55, 194, 20, "#5b8def")
        bubble(c, 300, 190, 96, 50, WHITE, tail=(330, 260))
        word(c, "CLAP?", 348, 204, 18, "#ef4f6a")
        pr.crowd(c, 500, 9, "#6b5a78")

    figure(cv, ST, eyes="squint", mouth="grit", blush=0.3, arms=("ear", "ear"), fx=[noise])
    return cv


@picture(F, "carzu_4_2", "overlay")
def quiet_overlay():
    cv = chara_canvas()
    word(cv, "SHHH...", 200, 30, 30, "#b79cf0")
    for x, y, r in ((70, 150, 12), (330, 150, 12), (90, 330, 9), (320, 340, 10)):
        sparkle(cv, x, y, r, "#e8dcff", "#8a6ad0")
    for x, y in ((60, 240), (340, 250)):
        note(cv, x, y, 14, (138, 106, 208, 140))
    return cv


@picture(F, "carzu_4_3")
def earmuffs():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="closed", mouth="smile", blush=0.5, arms=("down", "down"),
           front=[lambda c: pr.earmuffs(c, 114, 286, 205, 80)])
    return cv


@picture(F, "memorie_4", "memory")
def memory_garage():
    def scene(c):
        c.rect(0, 0, c.w, 60, "#c9b8a6")
        for x in range(0, 480, 40):
            c.line([(x, 0), (x, 60)], 3, "#b0a090")
        c.rect(0, 260, c.w, 100, "#cbbfae")
        at(c, BAND[0], 96, 320, 0.42, eyes="happy", mouth="grin", arms=("front", "hold"))
        at(c, BAND[1], 384, 320, 0.42, eyes="closed", mouth="sing", arms=("up", "hip"))
        at(c, ST, 240, 300, 0.46, eyes="happy", mouth="grin", arms=("fist", "fist"))
        pr.drum(c, 240, 290, 0.9)
        for x, y in ((150, 100), (330, 90)):
            note(c, x, y, 16, "#7a6a5a", double=True)
    return memory(scene)


@picture(F, "carzu_5_1", "idle")
def idle_no_socks():
    cv = chara_canvas()
    figure(cv, ST, eyes="wide", brows="worried", mouth="open_sad", blush=0.3, arms=("cheek", "cheek"), barefoot=True,
           fx=[held(pr.sock, 70, 110, 1.2, -15, outline_only=True),
               lambda c: question_marks(c, [(112, 80, 32, 10), (320, 80, 40, -10)]), lambda c: sweat(c, 300, 150, 13)])
    return cv


@picture(F, "carzu_5_2")
def lucky_socks():
    cv = chara_canvas(RELIEF)
    figure(cv, ST, eyes="happy", mouth="grin", blush=0.6, arms=("fist", "fist"), socks=True, dy=-10,
           mid=[sticks_in([(122, 262), (278, 262)], 0.7)],
           fx=[lambda c: star(c, 56, 400, 16), lambda c: star(c, 346, 410, 14),
               lambda c: sparkle(c, 90, 440, 12, WHITE, "#c9a27a"), lambda c: sparkle(c, 310, 450, 12, WHITE, "#c9a27a"),
               lambda c: word(c, "LUCKY!", 200, 24, 30, "#ff5a5f", -4)])
    return cv


@picture(F, "carzu_6_1", "idle")
def idle_alone():
    cv = chara_canvas()
    figure(cv, ST, eyes="sad", brows="sad", mouth="frown", blush=0.2, arms=("low", "low"), scale=0.92,
           back=[lambda c: pr.spotlight(c, 200, 0, 40, 170, 488)],
           mid=[lambda c: pr.drumstick(c, 110, 410, 100, 470), lambda c: pr.drumstick(c, 290, 410, 300, 470)],
           fx=[lambda c: word(c, "...", 330, 130, 30, "#9aa8c8")])
    return cv


@picture(F, "carzu_6_2")
def group_hug():
    cv = chara_canvas(RELIEF)
    at(cv, BAND[0], 78, 490, 0.74, eyes="happy", mouth="grin", blush=0.6, arms=("down", "hold"))
    at(cv, BAND[1], 322, 490, 0.74, eyes="happy", mouth="grin", blush=0.6, arms=("hold", "down"))
    figure(cv, ST, eyes="happy", mouth="grin", blush=0.8, arms=("out", "out"), scale=0.9, shadow=False)
    for x, y, s in ((200, 40, 22), (100, 80, 14), (300, 70, 16)):
        heart(cv, x, y, s, RED)
    note(cv, 40, 200, 16)
    note(cv, 350, 190, 16, double=True)
    return cv


@picture(F, "False0", "false")
def false0():
    cv = chara_canvas()

    def bonk(c):
        pr.drumstick(c, 280, 210, 200, 100)
        star(c, 170, 92, 14)
        word(c, "BONK", 96, 60, 22, GOLD, -10)

    figure(cv, ST, eyes="squint", mouth="wobble", blush=0.3, arms=("down", "wave"), fx=[bonk])
    return cv


@picture(F, "False1", "false")
def false1():
    cv = chara_canvas()

    def frozen(c):
        for x, y in ((90, 460), (310, 464)):
            pr.drumstick(c, x - 30, y, x + 30, y + 6)
        word(c, "EEK!", 320, 70, 32, "#5ab3e6", 10)
        shake(c, 70, 250, 50, -1, "#5ab3e6")
        shake(c, 330, 250, 50, 1, "#5ab3e6")

    figure(cv, ST, eyes="dot", brows="worried", mouth="flat", blush=0.0, pale=0.75, arms=("down", "down"), fx=[frozen])
    return cv


