"""Round head-and-shoulders badges of the five patients, for the character select, information
and unlock popups ("anim/base/charas/s" + index) and the character select cells."""

from .common import picture
from .figure import figure
from .raster import Canvas, arc_pts, mix
from .shapes import INK, WHITE, C, group, sparkle
from .styles import STYLES

SIZE = 300
# Each portrait's face, picked so the five look like themselves at rest.
FACES = [dict(eyes="open", mouth="smile", blush=0.8), dict(eyes="happy", mouth="smile", blush=0.5),
         dict(eyes="open", mouth="grin", blush=0.5), dict(eyes="open", mouth="smile", blush=0.5, brows="raised"),
         dict(eyes="open", mouth="tiny", blush=0.6)]


def portrait(c):
    st = STYLES[c]
    body = Canvas(400, 500)
    figure(body, st, arms=("down", "down"), shadow=False, **FACES[c])
    crop = body.crop(50, 6, 350, 306)
    out = Canvas(SIZE, SIZE)
    r = SIZE / 2
    group(out, [C(r, r, r - 6, mix(st.main, WHITE, 0.62))], ow=5)
    for k in range(3):
        out.line(arc_pts(r, r, r - 30 - k * 26, r - 30 - k * 26, 200, 250, 8), 5, (255, 255, 255, 110))
    sparkle(out, 46, 70, 12, WHITE)
    mask = Canvas(SIZE, SIZE)
    mask.circle(r, r, r - 9, WHITE)
    # the hat may rise above the disc; only the shoulders are cut by its rim
    mask.rect(0, 0, SIZE, r, WHITE)
    crop.mask_alpha(mask)
    out.paste(crop)
    out.line(arc_pts(r, r, r - 6, r - 6, 20, 160, 24), 5, INK)
    return out


for _c in range(5):
    picture("Chara%d" % _c, "portrait", "portrait")(lambda c=_c: portrait(c))
