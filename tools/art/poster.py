"""The cross-promotion poster the local data server hands out (assets/Server/cross_promotion.png):
the promoted game's name and a line about it over a heart card, and a play button. It is not an
atlas picture: the game downloads it like any studio's poster."""

from . import font
from .raster import Canvas, mix
from .shapes import GOLD, INK, RED, WHITE, C, P, R, group, heart_pts, sparkle

W, H = 400, 600
MAKER = "FROM THE SORVANE CLINIC"
TITLE = "SORVANE FRIENDS"
LINE = "NEW CARING STORIES"
BUTTON = "PLAY FREE"


def poster():
    cv = Canvas(W, H)
    for y in range(H):  # peach to pink, top to bottom
        cv.rect(0, y, W, 1, mix("#ffe6d5", "#ffb3c6", y / H))
    for x, y, r in ((48, 40, 26), (344, 70, 18), (368, 330, 34), (24, 370, 20), (80, 560, 30), (320, 540, 16)):
        cv.circle(x, y, r, (255, 255, 255, 90))
    # The game shows its close button over the top right corner: the top band keeps clear of it.
    font.draw(cv, MAKER, 26, 40, 12, INK, width=2.4, align="left")
    # The name on a ribbon.
    group(cv, [R(22, 92, W - 44, 62, 31, RED)], ow=5)
    size = min(30, (W - 84) * 30 / font.measure(TITLE, 30))
    font.draw(cv, TITLE, W / 2, 123 - size / 2, size, WHITE, width=size / 5.5)
    # The card with the heart and its clinic cross, and three small hearts: the steps to mend.
    group(cv, [R(48, 176, W - 96, 236, 30, "#fffdf9")], ow=5)
    group(cv, [P(heart_pts(W / 2, 268, 62, 32), "#ff6b81")], ow=5)
    cv.ellipse(W / 2 - 32, 240, 13, 8, (255, 255, 255, 170))
    cv.rect(W / 2 - 7, 248, 14, 42, WHITE)
    cv.rect(W / 2 - 21, 262, 42, 14, WHITE)
    for i in (-1, 0, 1):
        group(cv, [P(heart_pts(W / 2 + i * 46, 376, 14, 20), "#ff8fa3")], ow=3.5)
    sparkle(cv, 296, 212, 12, GOLD, INK)
    # The line about the game, under the card.
    size = min(22, (W - 70) * 22 / font.measure(LINE, 22))
    font.draw(cv, LINE, W / 2, 440, size, INK, width=size / 5.5)
    # The play button, raised by a darker lower edge like the game's own buttons.
    group(cv, [R(88, 500, W - 176, 64, 32, "#1f9e93")], ow=0)
    group(cv, [R(88, 494, W - 176, 64, 32, "#2ec4b6")], ow=5)
    tw = font.measure(BUTTON, 22)
    left = W / 2 - (tw + 34) / 2  # the arrow, a gap, then the words, centred together
    group(cv, [P([(left, 510), (left, 542), (left + 24, 526)], WHITE)], ow=0)
    font.draw(cv, BUTTON, left + 34, 515, 22, WHITE, width=4.2, align="left")
    return cv
