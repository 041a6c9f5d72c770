"""The character select, pre-play, clear and game-over screens."""

from .front import BG, FIGURE, PORTRAIT, background
from .kit import (animation, bob, button, clip, ellipse, group, node, panel, para, picture,
                  pop_in, pop_out, ribbon, round_button, shape, text, track)

CHARAS = 5
STEP_SLOTS = 7  # the most steps a patient can have
TEAM = {0: "A", 1: "B", 2: "A", 3: "A", 4: "B"}
ROW_Y = [2.62, 1.2, -0.22, -1.64, -3.06]
CARD = (5.2, 1.3)
IDLE = ["Chara0/hiyoko_1_1", "Chara1/piece_1_1", "Chara2/carzu_1_1", "Chara3/jeshy_1_1",
        "Chara4/kittesu_1_1"]
HAPPY = ["Chara0/hiyoko_5_3", "Chara1/piece_5_2", "Chara2/carzu_6_2", "Chara3/jeshy_7_2",
         "Chara4/kittesu_7_2"]
SAD = ["Chara0/False1", "Chara1/False1", "Chara2/False1", "Chara3/False1A", "Chara4/False1A"]


def figures(pictures, k, order):
    """One picture per patient, s0 ... s4; the controller shows the current one."""
    return group("portrait", (0, 0), [
        picture("s%d" % i, (0, 0), "Art/" + p, FIGURE, order, k, active=i == 0)
        for i, p in enumerate(pictures)])


def page(anim_name, clips, children, shown=True, autoplay=None):
    """A page: its Animation on anim_name and the content on "base", faded as one."""
    base = node("base", (0, 0), [{"type": "CanvasGroup", "alpha": 0 if autoplay or not shown
                                  else 1}], children, active=shown)
    return node(anim_name, (0, 0), [animation(clips, autoplay)], [base])


# --- Character select ---

def heart_x(i):
    return round(-1.08 + 0.27 * i, 3)


def chara_group(k):
    w, h = CARD
    o = 10
    marks = []
    for s in range(STEP_SLOTS + 1):
        kids = [picture("f%d" % i, (heart_x(i), -0.4), "Art/UI/heart_full", (64, 64), o + 4, 0.4)
                for i in range(s)]
        if s == 0:
            kids.append(node("new", (1.75, 0.38), [shape("rounded", (0.86, 0.34), "$accent",
                                                         o + 4, cornerRadius=0.17)],
                             [text("t", (0, 0), "NEW", 20, "$text", o + 5, bold=True)]))
        marks.append(group("S%d" % s, (0, 0), kids, active=False))
    track_hearts = [picture("h%d" % i, (heart_x(i), -0.4), "Art/UI/heart_empty", (64, 64), o + 3,
                            0.4) for i in range(STEP_SLOTS)]
    cell = node("INPUT_BUTTON_CELL_%d" % k, (0, 0), [{"type": "BoxCollider2D", "size": [w, h]}], [
        node("shadow", (0, -0.07), [shape("rounded", (w, h), "$panel_edge", o, cornerRadius=0.32)]),
        node("off", (0, 0), [shape("rounded", (w, h), "$panel", o, cornerRadius=0.32,
                                   outlineColor="$panel_edge", outlineWidth=0.05)]),
        node("on", (0, -0.04), [shape("rounded", (w, h), "$bg_deep", o, cornerRadius=0.32,
                                      outlineColor="$primary", outlineWidth=0.06)], active=False),
    ])
    return node("C%d" % k, (0, ROW_Y[k]), None, [
        cell,
        ellipse("frame", (-1.92, 0), (1.08, 1.08), "$bg_deep", o + 2, outlineColor="$panel_edge",
                outlineWidth=0.05),
        picture("portrait", (-1.92, 0), "Art/Chara%d/portrait" % k, PORTRAIT, o + 3, 0.34),
        # A long name shrinks (then is cut) before the CURED! badge and the lock on the right.
        text("name", (-1.22, 0.33), "", 32, "$text", o + 3, bold=True, align="left",
             anchor="middle_left", box=(2.2, 0.42)),
        picture("difficulty", (-0.43, -0.04), "Art/UI/difficulty_1", (220, 50), o + 3, 0.8),
        group("hearts", (0, 0), track_hearts),
    ] + marks + [
        node("go", (2.08, -0.05), [shape("ellipse", (0.56, 0.56), "$primary", o + 3)],
             [text("t", (0.03, 0), "▶", 22, "$text_light", o + 4)]),
        node("cured", (1.62, 0.38), [shape("rounded", (1.12, 0.36), "$secondary", o + 4,
                                           cornerRadius=0.18)],
             [text("t", (0, 0), "CURED!", 20, "$text_light", o + 5, bold=True)], active=False),
        node("OFF", (0, 0), None, [
            node("cover", (0, 0), [shape("rounded", (w, h), "$cover", o + 8, cornerRadius=0.32,
                                         alpha=0.58)]),
            picture("lock", (2.0, 0.1), "Art/UI/lock", (300, 300), o + 9, 0.27),
            text("t", (2.0, -0.45), "Unlock", 20, "$text_light", o + 9, bold=True),
        ], active=k != 0),
    ])


def team(name, sign, members):
    x0 = 6.5 * sign
    team_in = clip("team_in", 0.55, [track("", "position", [[0, [x0, 0, 0]], [0.12, [x0, 0, 0]],
                                                            [0.55, [0, 0, 0]]], "out")])
    return node(name, (x0, 0), [animation([team_in], "team_in")], members)


def tutorial():
    return node("tutoBase", (0, 0), None, [
        node("finger", (1.45, 1.92), [animation([bob("tap", 0.16, 1.0, (1.45, 1.92))], "tap")],
             [picture("image", (0, 0), "Art/UI/finger", (140, 170), 27, 0.62)]),
        # Between Poppy's hearts and the next card's name, hiding neither.
        node("bubble", (0.05, 2.0), None, [
            picture("cloud", (0, 0), "Art/UI/mocomoco", (300, 130), 26, 0.62),
            text("t", (0, 0.02), "Start here!", 24, "$text", 27, bold=True),
        ]),
    ])


def header(title):
    o = 60
    base = [
        node("bar", (0, 4.38), [shape("rounded", (5.5, 1.05), "$primary", o, cornerRadius=0.5)]),
        text("title", (0, 4.38), title, 38, "$text_light", o + 1, bold=True),
        round_button("INPUT_BUTTON_BACK", (-2.2, 4.38), 0.74, o + 2,
                     [text("t", (0, 0.02), "←", 32, "$text_light", o + 3, bold=True)],
                     color="$accent", dark="$accent_dark"),
        round_button("INPUT_BUTTON_CONFIG", (2.2, 4.38), 0.74, o + 2,
                     [text("t", (0, 0.02), "⚙", 34, "$text_light", o + 3)],
                     color="$secondary", dark="$secondary_dark"),
    ]
    header_in = clip("header_in", 0.35, [track("base", "position",
                                               [[0, [0, 2, 0]], [0.35, [0, 0, 0]]], "out")])
    header_out = clip("header_out", 0.3, [track("base", "position",
                                                [[0, [0, 0, 0]], [0.3, [0, 2, 0]]], "inout")])
    return node("header", (0, 0), None, [node("anim", (0, 0), [animation([header_in, header_out])],
                                              [node("base", (0, 2), None, base)])])


def stage():
    a = [chara_group(k) for k in range(CHARAS) if TEAM[k] == "A"] + [tutorial()]
    b = [chara_group(k) for k in range(CHARAS) if TEAM[k] == "B"]
    return {"children": [node("anim", None, None, [node("base", None, None, [
        background("Art/Bg/bg0_veil45"),  # bg0 under a white veil at 0.45, baked in
        header("Waiting Room"),
        text("subtitle", (0, 3.56), "Who shall we see next?", 28, "$text_soft", 5, bold=True),
        node("charas", (0, 0), None, [team("anim_teamA", -1, a), team("anim_teamB", 1, b)]),
    ])])]}


# --- Pre-play ---

def start():
    return {"children": [node("anim", None, None, [node("base", None, None, [
        background("Art/Bg/bg0"),
        ribbon("header", (0, 4.25), "Examination Room", 4.2, 20, "$secondary", 34),
        node("patient", (0, 0), None, [
            node("portrait", (0, -1.15), [animation([bob("idle", 0.06, 2.4, (0, -1.15))],
                                                    "idle")],
                 [picture("s%d" % i, (0, 0), "Art/" + p, FIGURE, 8, 0.95, active=i == 0)
                  for i, p in enumerate(IDLE)]),
            text("next", (0, 3.08), "Next patient", 26, "$text_soft", 12, bold=True),
            node("plate", (0, 2.45), [shape("rounded", (3.9, 0.86), "$panel", 12,
                                            cornerRadius=0.43, outlineColor="$panel_edge",
                                            outlineWidth=0.05)],
                 [text("name", (0, 0), "", 36, "$text", 13, bold=True)]),
        ]),
    ])])]}


# --- Clear ---

def success():
    top = [
        ribbon("ribbon", (0, 4.2), "All better!", 3.6, 20, "$heart", 40),
        node("portrait", (0, 1.75), None, [
            picture("s%d" % i, (0, 0), "Art/" + p, FIGURE, 12, 0.74, active=i == 0)
            for i, p in enumerate(HAPPY)]),
        node("plate", (0, -0.42), [shape("rounded", (4.6, 0.8), "$panel", 14, cornerRadius=0.4,
                                         outlineColor="$panel_edge", outlineWidth=0.05)],
             [text("name", (0, 0.02), "", 34, "$text", 15, bold=True)]),
        button("INPUT_BUTTON_NEXT", (0, -1.38), "NEXT", 3.0, 0.84, 30),
    ]
    nxt = [
        panel("card", (0, 1.05), (4.9, 5.4), 10, children=[
            picture("heart", (0, 1.75), "Art/UI/heart_big_full", (128, 128), 13, 1.05),
            picture("spark", (0.85, 2.3), "Art/UI/sparkle", (64, 64), 14, 0.9),
            node("stamp", (1.35, 1.3), [shape("rounded", (1.4, 0.46), "$secondary", 14,
                                              cornerRadius=0.23)],
                 [text("t", (0, 0), "CURED", 24, "$text_light", 15, bold=True)]),
            text("name", (0, 0.72), "", 36, "$text", 13, bold=True),
            text("steps", (0, 0.22), "", 28, "$text_soft", 13),
            para("message", (0, -0.85), "Another happy heart in Sorvane. Who shall we see next?",
                 32, (4.2, 1.2), "$text", 13),
        ]),
        ribbon("ribbon", (0, 4.2), "Case closed", 3.6, 20, "$secondary", 40),
        button("INPUT_BUTTON_OK", (0, -1.38), "Waiting room", 3.4, 0.84, 30),
    ]
    return {"children": [node("anim", None, None, [node("base", None, None, [
        picture("bg", (0, 0), "Art/Bg/bg2", BG, 0),
        page("anim_success_top", [pop_in("success_top_in"), pop_out("success_top_out")],
             top, autoplay="success_top_in"),
        page("anim_success_next", [pop_in("success_next_in")], nxt, shown=False),
    ])])]}


# --- Game over ---

def miss():
    muted = ("#b9a49a", "#8c6d62")
    top = [
        ribbon("ribbon", (0, 4.2), "Oh no...", 3.2, 20, "$text_soft", 40),
        node("portrait", (0, 1.75), None, [
            picture("s%d" % i, (0, 0), "Art/" + p, FIGURE, 12, 0.74, active=i == 0)
            for i, p in enumerate(SAD)]),
        node("plate", (0, -0.3), [shape("rounded", (4.6, 1.1), "$panel", 14, cornerRadius=0.4,
                                        outlineColor="$panel_edge", outlineWidth=0.05)], [
            text("name", (0, 0.2), "", 32, "$text", 15, bold=True),
            text("step", (0, -0.22), "", 24, "$text_soft", 15)]),
        button("INPUT_BUTTON_NEXT", (0, -1.42), "NEXT", 3.0, 0.8, 30),
    ]
    choice = [
        panel("card", (0, 1.0), (4.9, 5.9), 10, children=[
            picture("heart", (0, 1.95), "Art/UI/heart_broken", (128, 128), 13, 0.95),
            para("message", (0, 0.78), "That treatment went wrong. What shall we do, Doctor?",
                 32, (4.2, 1.0), "$text", 13),
        ]),
        ribbon("ribbon", (0, 4.2), "Don't give up!", 3.6, 20, "$primary", 38),
        button("INPUT_BUTTON_ANSWER", (0, 0.38), "Carry on ▶", 3.7, 0.74, 30, "$secondary",
               "$secondary_dark", 32),
        button("INPUT_BUTTON_RETRY", (0, -0.5), "Start over", 3.7, 0.74, 30, font=32),
        button("INPUT_BUTTON_BACK", (0, -1.38), "Give up", 3.7, 0.74, 30, muted[0], muted[1], 32),
    ]
    movie = [
        panel("card", (0, 1.15), (4.9, 5.5), 10, children=[
            node("screen", (0, 1.65), [shape("rounded", (2.1, 1.3), "$text", 13,
                                             cornerRadius=0.2)],
                 [text("play", (0.06, 0), "▶", 60, "$text_light", 14)]),
            para("message", (0, 0.2), "Watch a short video and the patient carries on with "
                                      "this step treated.", 30, (4.2, 1.2), "$text", 13),
        ]),
        text("step", (0, 0.3), "", 28, "$primary_dark", 14, bold=True),
        ribbon("ribbon", (0, 4.2), "Carry on?", 3.2, 20, "$secondary", 40),
        button("INPUT_BUTTON_OK", (0, -0.75), "▶ Watch video", 3.7, 0.84, 30, "$secondary",
               "$secondary_dark", 34),
        {"name": "INPUT_BUTTON_CLOSE", "template": "Prefabs/ui/CloseButton",
         "position": [2.2, 3.75, 0],
         "overrides": {"shadow": {"Sprite": {"sortingOrder": 32}},
                       "off": {"Sprite": {"sortingOrder": 32}},
                       "on": {"Sprite": {"sortingOrder": 32}},
                       "mark": {"Sprite": {"sortingOrder": 33}}}},
    ]
    return {"children": [node("anim", None, None, [node("base", None, None, [
        background("Art/Bg/bg1_veil35"),  # bg1 under a #d9cfe8 veil at 0.35, baked in
        page("anim_miss_top", [pop_in("miss_top_in"), pop_out("miss_top_out")], top,
             autoplay="miss_top_in"),
        page("anim_miss_next", [pop_in("miss_next_in"), pop_out("miss_next_out")], choice,
             shown=False),
        page("anim_miss_movie", [pop_in("miss_next_in"), pop_out("miss_next_out")], movie,
             shown=False),
    ])])]}
