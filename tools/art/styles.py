"""The five patients' looks: hair, hats, clothes and colours on the shared skeleton.

Each silhouette is meant to read at a glance: Poppy's tall baker's toque, Horace's pompom beanie
and white beard, Juno's teal spiky ponytail, Olive's captain's bicorne and braid, Theo's beret,
round glasses and long mustard scarf.
"""

import math

from .raster import arc_pts, bezier
from .shapes import INK, C, E, L, P, R, clip_band, group, stripes


class Style:
    skin = "#ffd9c2"
    sleeve = "#ff8fb1"
    sleeve_kind = "long"
    cuff = None
    shoulder = (38, 292)
    head_c = (200, 195)
    head_r = (84, 78)
    ears = True
    eye_gap = 32
    eye_dy = 10
    eye_scale = 1.0
    mouth_dy = 46
    brow = INK
    leg = "#ffffff"
    shoe = "#8a5a44"
    lashes = False
    main = "#ff8fb1"  # the colour the character is known by (portraits, sheet labels)

    def back(self, cv, p):
        pass

    def legs(self, cv, p):
        group(cv, [R(168, 398, 26, 76, 12, self.leg), R(206, 398, 26, 76, 12, self.leg)])
        group(cv, [E(177, 476, 22, 12, self.shoe), E(223, 476, 22, 12, self.shoe)])

    def body(self, cv, p):
        pass

    def hair_back(self, cv, p):
        pass

    def face_under(self, cv, p):
        pass

    def front(self, cv, p):
        pass

    def nose(self, cv, x, y):
        cv.line(arc_pts(x, y - 3, 5, 4, 30, 150, 6), 3.5, "#e39a84")


class Poppy(Style):
    """Character 0: the baker. Orange bob, tall white toque, pink dress and apron."""
    hair, hair_dk = "#f08a4b", "#c9652e"
    skin = "#ffdcc6"
    sleeve = "#ff8fb1"
    sleeve_kind = "short"
    brow = "#b8582a"
    leg = "#fff0e0"
    shoe = "#b5654a"
    lashes = True
    main = "#ff8fb1"

    def body(self, cv, p):
        dress = [(170, 262), (230, 262), (254, 330)] + bezier((282, 436), (200, 460), (118, 436), n=14) + [(146, 330)]
        group(cv, [P(dress, "#ff8fb1")])
        apron = [(178, 290), (222, 290), (222, 330), (244, 330), (256, 420), (144, 420), (156, 330), (178, 330)]
        group(cv, [P(apron, "#fffaf2")], ow=3.5)
        cv.line([(178, 292), (192, 264)], 4, "#ffd0dc")
        cv.line([(222, 292), (208, 264)], 4, "#ffd0dc")
        from .shapes import heart
        heart(cv, 200, 372, 13, "#ff6f91", ow=3, shine=False)
        group(cv, [C(187, 266, 11, "#ffffff"), C(213, 266, 11, "#ffffff")], ow=3)

    def hair_back(self, cv, p):
        group(cv, [E(200, 198, 100, 90, self.hair), C(114, 262, 30, self.hair), C(286, 262, 30, self.hair)])

    def front(self, cv, p):
        fringe = [E(200, 130, 86, 36, self.hair), C(140, 142, 30, self.hair), C(176, 130, 34, self.hair),
                  C(216, 128, 36, self.hair), C(254, 138, 32, self.hair), C(280, 160, 22, self.hair),
                  C(120, 165, 20, self.hair)]
        group(cv, fringe)
        cv.line(arc_pts(232, 150, 26, 14, 200, 320, 8), 4, self.hair_dk)
        if not p["hat"]:
            return
        puff = [C(160, 72, 34, "#ffffff"), C(200, 54, 42, "#ffffff"), C(240, 72, 34, "#ffffff"),
                E(200, 84, 64, 26, "#ffffff"), R(134, 92, 132, 34, 10, "#ffffff")]
        group(cv, puff)
        cv.line([(134, 100), (266, 100)], 3, "#f0e4dc")
        cv.line(arc_pts(178, 64, 18, 18, 200, 300, 8), 3.5, "#eadfd8")
        cv.line(arc_pts(222, 46, 20, 20, 200, 300, 8), 3.5, "#eadfd8")
        cv.ellipse(246, 232, 7, 4, (255, 255, 255, 200))  # a dab of flour on the cheek


class Horace(Style):
    """Character 1: the old lighthouse keeper. White beard, navy pompom beanie, striped sweater."""
    skin = "#f8c9aa"
    sleeve = "#e4574f"
    cuff = "#fff6ee"
    shoulder = (50, 294)
    head_r = (86, 78)
    eye_gap = 30
    eye_scale = 0.85
    eye_dy = 10
    mouth_dy = 62
    brow = "#cfc8bf"
    leg = "#3a4a6b"
    shoe = "#5a3d2e"
    beard = "#f6f3ee"
    main = "#e4574f"

    def body(self, cv, p):
        pts = [(x, y) for x, y in _rr(134, 262, 132, 168, 58)]
        group(cv, [P(pts, "#fff6ee")])
        stripes(cv, pts, 276, 430, 30, 15, "#e4574f")
        group(cv, [R(170, 256, 60, 18, 9, "#e4574f")], ow=3.5)

    def legs(self, cv, p):
        group(cv, [R(166, 398, 30, 76, 12, self.leg), R(204, 398, 30, 76, 12, self.leg)])
        group(cv, [E(176, 476, 25, 13, self.shoe), E(224, 476, 25, 13, self.shoe)])

    def face_under(self, cv, p):
        b = self.beard
        group(cv, [C(146, 246, 30, b), C(200, 272, 44, b), C(254, 246, 30, b), C(172, 286, 30, b),
                   C(228, 286, 30, b), E(200, 244, 72, 30, b)])
        cv.line(arc_pts(200, 262, 40, 22, 30, 150, 10), 3, "#e2dcd3")

    def nose(self, cv, x, y):
        group(cv, [E(x, y + 4, 15, 12, "#f2a08a")], ow=3.5)
        cv.ellipse(x - 5, y, 4, 3, (255, 255, 255, 150))
        group(cv, [E(x - 20, y + 20, 22, 11, self.beard), E(x + 20, y + 20, 22, 11, self.beard)], ow=3.5)

    def front(self, cv, p):
        b = self.beard
        group(cv, [C(112, 196, 17, b), C(106, 218, 14, b), C(288, 196, 17, b), C(294, 218, 14, b)], ow=3.5)
        if not p["hat"]:
            group(cv, [P(arc_pts(200, 160, 84, 44, 180, 360, 24), self.skin)])
            return
        navy, navy_dk = "#3a5698", "#2a4076"
        group(cv, [P(arc_pts(200, 162, 90, 70, 180, 360, 28), navy), R(106, 144, 188, 32, 15, navy_dk),
                   C(200, 86, 23, "#e4574f")])
        for x in range(122, 290, 16):
            cv.line([(x, 150), (x, 170)], 3, "#22366a")
        cv.line(arc_pts(180, 130, 30, 26, 200, 260, 6), 4, "#5a74b8")


class Juno(Style):
    """Character 2: the drummer. Teal spiky hair with a high ponytail, orange headband, purple tee."""
    hair, hair_dk = "#22b5a5", "#158578"
    skin = "#e8b48a"
    sleeve = "#8e5ad8"
    sleeve_kind = "short"
    brow = "#13685f"
    leg = "#e8b48a"
    shoe = "#ff5a5f"
    main = "#8e5ad8"

    def back(self, cv, p):
        base = (250, 128)
        leaves = []
        for ang, ln, wd in ((-110, 78, 22), (-78, 92, 26), (-48, 88, 24), (-20, 74, 22), (8, 58, 18)):
            t = math.radians(ang)
            tip = (base[0] + ln * math.cos(t), base[1] + ln * math.sin(t))
            nx, ny = -math.sin(t) * wd, math.cos(t) * wd
            mid = (base[0] + ln * 0.45 * math.cos(t), base[1] + ln * 0.45 * math.sin(t))
            leaves.append(P([base, (mid[0] + nx, mid[1] + ny), tip, (mid[0] - nx, mid[1] - ny)], self.hair))
        group(cv, leaves)
        group(cv, [C(250, 128, 13, "#ff8a3d")], ow=3.5)

    def body(self, cv, p):
        group(cv, [R(150, 264, 100, 128, 30, "#8e5ad8")])
        group(cv, [R(154, 380, 92, 40, 14, "#3b3d5c")])
        cv.line([(200, 392), (200, 418)], 3, "#2b2c45")
        # the band's spoon logo
        group(cv, [E(200, 314, 11, 15, "#fff2a8"), L([(200, 328), (200, 356)], 7, "#fff2a8")], ow=3)

    def legs(self, cv, p):
        group(cv, [R(170, 404, 24, 70, 11, self.skin), R(206, 404, 24, 70, 11, self.skin)])
        if p.get("barefoot"):
            group(cv, [E(180, 476, 17, 10, self.skin), E(220, 476, 17, 10, self.skin)])
            return
        socks = p.get("socks")
        if socks:
            for x in (170, 206):
                group(cv, [R(x - 2, 438, 28, 34, 8, "#ffffff")], ow=3)
                for k, col in enumerate(("#ff5a5f", "#ffc93c", "#5ac8fa")):
                    cv.rect(x - 1, 444 + k * 9, 26, 5, col)
        group(cv, [R(157, 460, 42, 22, 10, self.shoe), R(201, 460, 42, 22, 10, self.shoe)])
        cv.rect(159, 474, 38, 5, "#ffffff")
        cv.rect(203, 474, 38, 5, "#ffffff")

    def hair_back(self, cv, p):
        group(cv, [E(200, 190, 94, 86, self.hair)])

    def front(self, cv, p):
        top = arc_pts(200, 166, 90, 66, 180, 360, 24)
        zig = []
        xs = [290 - i * 14.5 for i in range(13)]
        for i, x in enumerate(xs):
            zig.append((x, 184 if i % 2 else 152))
        group(cv, [P(top + zig, self.hair)])
        cv.line(arc_pts(200, 172, 92, 70, 205, 335, 20), 13, "#ff8a3d")
        cv.line([(150, 128), (160, 150)], 3.5, self.hair_dk)
        cv.line([(244, 124), (236, 148)], 3.5, self.hair_dk)

    def nose(self, cv, x, y):
        cv.line(arc_pts(x, y - 3, 5, 4, 30, 150, 6), 3.5, "#c98a64")
        for dx, dy in ((-44, 12), (-36, 18), (-50, 20), (44, 12), (36, 18), (50, 20)):
            cv.circle(x + dx, y + dy, 2.2, "#b9774f")


class Olive(Style):
    """Character 3: the sea captain. Navy bicorne with gold trim, auburn braid, olive coat."""
    hair, hair_dk = "#b4532f", "#8a3a1f"
    skin = "#f9d3b0"
    sleeve = "#7a9a3c"
    cuff = "#ffc93c"
    brow = "#8a3a1f"
    leg = "#3a2a25"
    shoe = "#3a2a25"
    lashes = True
    main = "#7a9a3c"

    def body(self, cv, p):
        coat = [(166, 262), (234, 262), (262, 340), (274, 452), (126, 452), (138, 340)]
        group(cv, [P(coat, "#7a9a3c")])
        group(cv, [P([(180, 262), (220, 262), (200, 306)], "#ffffff")], ow=3)
        cv.poly([(166, 262), (184, 264), (200, 308), (176, 318)], "#5f7a2c")
        cv.poly([(234, 262), (216, 264), (200, 308), (224, 318)], "#5f7a2c")
        cv.line([(200, 306), (200, 450)], 3.5, "#4d6523")
        for y in (330, 362, 394):
            group(cv, [C(184, y, 6, "#ffc93c"), C(216, y, 6, "#ffc93c")], ow=2.5)

    def legs(self, cv, p):
        group(cv, [R(168, 430, 26, 44, 10, "#3a2a25"), R(206, 430, 26, 44, 10, "#3a2a25")])
        group(cv, [E(176, 476, 24, 12, "#3a2a25"), E(224, 476, 24, 12, "#3a2a25")])

    def hair_back(self, cv, p):
        group(cv, [E(200, 200, 98, 90, self.hair)])

    def face_under(self, cv, p):
        pass

    def front(self, cv, p):
        h = self.hair
        group(cv, [E(200, 132, 86, 36, h), P([(114, 178), (124, 124), (200, 104), (262, 118), (206, 138),
                                               (158, 176)], h)])
        # braid over her left shoulder
        links = [E(276, 250 + k * 26, 19 - k, 16, h) for k in range(5)]
        group(cv, links + [C(284, 384, 9, "#ffc93c")])
        for k in range(5):
            cv.line(arc_pts(276, 250 + k * 26, 12, 9, 30, 150, 6), 3, self.hair_dk)
        if not p["hat"]:
            return
        navy = "#2b3657"
        crown = arc_pts(200, 118, 70, 58, 180, 360, 24)
        brim = [(80, 132), (106, 102), (200, 116), (294, 102), (320, 132), (292, 124), (200, 140), (108, 124)]
        group(cv, [P(crown, navy), P(brim, navy)])
        cv.line([(106, 104), (200, 118), (294, 104)], 6, "#ffc93c")
        anchor(cv, 200, 84, 15, "#ffffff")

    def nose(self, cv, x, y):
        cv.line(arc_pts(x, y - 3, 5, 4, 30, 150, 6), 3.5, "#e39a84")
        group(cv, [C(113, 228, 6, "#ffc93c")], ow=2)


class Theo(Style):
    """Character 4: the poet. Maroon beret with a quill, round glasses, mustard scarf, blue cardigan."""
    hair = "#2f2a40"
    skin = "#f6dcc8"
    sleeve = "#6b83b5"
    cuff = "#8ea3d0"
    shoulder = (36, 292)
    head_c = (200, 192)
    head_r = (80, 80)
    eye_gap = 31
    brow = "#2f2a40"
    leg = "#8a6a4f"
    shoe = "#3a2f2a"
    main = "#f0b429"

    def body(self, cv, p):
        group(cv, [R(150, 262, 100, 166, 30, "#6b83b5")])
        cv.poly([(184, 262), (216, 262), (200, 330)], "#ffffff")
        cv.line([(200, 330), (200, 426)], 3, "#4f6494")
        for y in (350, 380, 410):
            cv.circle(208, y, 4.5, "#ffd36b")
        # the scarf's long tail; its loop is drawn under the chin
        tail = [(220, 268), (246, 268), (254, 404), (226, 408)]
        group(cv, [P(tail, "#f0b429")])
        for y in (300, 340, 380):
            piece = clip_band(tail, y, y + 12)
            if len(piece) >= 3:
                cv.poly(piece, "#d8931a")
        for dx in (0, 8, 16, 24):
            cv.line([(228 + dx, 407 - dx * 0.15), (229 + dx, 420)], 3.5, "#d8931a")

    def hair_back(self, cv, p):
        group(cv, [E(200, 186, 90, 84, self.hair), C(120, 236, 16, self.hair), C(280, 236, 16, self.hair)])

    def face_under(self, cv, p):
        group(cv, [R(148, 254, 104, 30, 15, "#f0b429")])
        cv.line([(176, 258), (172, 282)], 3, "#d8931a")
        cv.line([(226, 258), (230, 282)], 3, "#d8931a")

    def front(self, cv, p):
        h = self.hair
        tufts = [E(200, 130, 82, 32, h), C(142, 140, 24, h), C(172, 128, 27, h), C(206, 128, 27, h),
                 C(240, 134, 26, h), C(264, 150, 19, h), P([(128, 144), (104, 136), (122, 166)], h),
                 P([(268, 144), (298, 144), (276, 170)], h), P([(186, 146), (196, 168), (208, 146)], h)]
        group(cv, tufts)
        # round glasses
        hx, hy = self.head_c
        y = hy + self.eye_dy
        for x in (hx - self.eye_gap, hx + self.eye_gap):
            cv.circle(x, y, 21, (220, 240, 255, 45))
            cv.line(arc_pts(x, y, 21, 21, 0, 360, 28), 4.5, "#5a3a2a")
        cv.line(arc_pts(hx, y - 2, 10, 6, 200, 340, 6), 4, "#5a3a2a")
        if not p["hat"]:
            return
        cv.push()
        cv.rotate(-9, 214, 112)
        group(cv, [E(214, 112, 80, 26, "#9b2f52"), C(214, 84, 8, "#9b2f52")])
        cv.line(arc_pts(214, 112, 70, 16, 20, 160, 14), 3, "#7d2442")
        cv.pop()
        feather = bezier((268, 112), (300, 80), (312, 30), n=10) + bezier((312, 30), (286, 56), (262, 104), n=10)
        group(cv, [P(feather, "#ffffff")], ow=3)
        cv.line(bezier((266, 110), (292, 80), (310, 34), n=10), 2.5, "#5ac8b0")


def anchor(cv, x, y, s, col):
    cv.line([(x, y - s), (x, y + s)], s * 0.28, col)
    cv.line([(x - s * 0.5, y - s * 0.5), (x + s * 0.5, y - s * 0.5)], s * 0.25, col)
    cv.line(arc_pts(x, y + s * 0.2, s * 0.8, s * 0.8, 20, 160, 10), s * 0.25, col)
    cv.circle(x, y - s * 1.05, s * 0.25, col)


def _rr(x, y, w, h, r):
    from .raster import rrect_pts
    return rrect_pts(x, y, w, h, r, 10)


STYLES = [Poppy(), Horace(), Juno(), Olive(), Theo()]
NAMES = ["Poppy Wren", "Horace Bramble", "Juno Park", "Captain Olive", "Theo Quill"]
