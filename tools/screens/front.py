"""The loading, opening and title screens."""

from .kit import (animation, bob, button, clip, ellipse, group, heart, node, panel, para, picture,
                  pulse, ribbon, round_button, shape, text, track)

LOGO = (620, 240)
BG = (640, 1136)
PORTRAIT = (300, 300)
FIGURE = (400, 500)


def background(image):
    return picture("bg", (0, 0), image, BG, 0)


def logo(pos, k=0.8):
    return node("logo", pos, [animation([bob("logo_idle", 0.1, 2.6, pos)], "logo_idle")],
                [picture("image", (0, 0), "Art/UI/logo", LOGO, 6, k)])


# --- Loading ---

def dots():
    """Three hearts that hop in turn while the charts load."""
    kids, tracks = [], []
    for i in range(3):
        x = -0.62 + 0.62 * i
        kids.append(heart("d%d" % i, (x, 0), 0.34, ["$heart", "$primary", "$accent_dark"][i], 8))
        t0 = 0.15 * i
        tracks.append(track("d%d" % i, "position", [[0, [x, 0, 0]], [t0, [x, 0, 0]],
                                                    [t0 + 0.2, [x, 0.22, 0]],
                                                    [t0 + 0.4, [x, 0, 0]], [1.2, [x, 0, 0]]],
                            "inout"))
    return node("dots", (0, 0.2), [animation([clip("dots_hop", 1.2, tracks, loop=True)],
                                             "dots_hop")], kids)


def loading():
    return {"children": [node("anim", None, None, [node("base", None, None, [
        background("Art/Bg/bg1"),
        logo((0, 2.2), 0.82),
        text("subtitle", (0, 0.9), "Heart Clinic", 34, "$text_soft", 6, bold=True),
        group("loading", (0, -1.2), [
            dots(),
            text("label", (0, -0.45), "Fetching the patient charts...", 28, "$text_soft", 6),
        ]),
        group("retry", (0, -1.2), active=False, children=[
            text("label", (0, 0.55), "The clinic is out of reach.", 30, "$text", 6, bold=True),
            button("INPUT_BUTTON_CLOSE", (0, -0.45), "Retry", 2.8, 0.9, 30),
        ]),
        para("tip", (0, -3.6), "Tip: stuck on a step? The note has a hint for every patient.",
             24, (4.6, 0.8), "$text_soft", 6),
    ])])]}


# --- Opening ---

CARD_TIME = 7.5  # seconds each card is on
CARDS = 4


def card(i, art, line):
    return node("c%d" % i, (6.5, 0.45), [{"type": "CanvasGroup", "alpha": 0}], [
        panel("panel", (0, 0), (4.9, 6.2), 10, children=[
            group("art", (0, 0.85), art),
            para("text", (0, -2.2), line, 34, (4.3, 1.4), "$text", 13),
        ]),
    ])


def opening_cards():
    clinic = [
        rounded_frame(),
        picture("room", (0, 0), "Art/Bg/bg0", BG, 12, 0.3),
        heart("sign", (0.98, 1.62), 0.3, "$heart", 13),
    ]
    patients = []
    spots = [(-1.1, 0.75), (0, 0.95), (1.1, 0.75), (-0.55, -0.45), (0.55, -0.45)]
    for k, (x, y) in enumerate(spots):
        patients.append(picture("p%d" % k, (x, y), "Art/Chara%d/portrait" % k, PORTRAIT, 12,
                                0.36))
    note = [
        picture("note", (-0.3, 0), "Art/UI/note_big", (560, 820), 12, 0.33),
        node("finger", (0.75, -0.55), [animation([bob("tap", -0.18, 0.9)], "tap")],
             [picture("image", (0, 0), "Art/UI/finger", (140, 170), 13, 0.8)]),
    ]
    mend = [
        picture("broken", (0, 0), "Art/UI/heart_broken", (128, 128), 12, 1.9),
        picture("whole", (0, 0), "Art/UI/heart_big_full", (128, 128), 12, 1.9, active=False),
        picture("spark_a", (-1.2, 0.9), "Art/UI/sparkle", (64, 64), 13, 1.1, active=False),
        picture("spark_b", (1.25, -0.7), "Art/UI/sparkle", (64, 64), 13, 0.8, active=False),
    ]
    return [
        card(0, clinic, "By the sea in Sorvane stands a tiny clinic. Its doctor treats hearts, "
                        "not colds."),
        card(1, patients, "Today five patients are waiting, each with a heart in a muddle."),
        card(2, note, "Listen to their troubles, open your note and pick the treatment "
                      "that helps."),
        card(3, mend, "The right care mends a heart. Ready, Doctor?"),
    ]


def rounded_frame():
    return node("frame", (0, 0), [shape("rounded", (1.95, 3.25), "#ffffff", 11, cornerRadius=0.12,
                                        outlineColor="$panel_edge", outlineWidth=0.05)])


def story_clip():
    tracks = []
    for i in range(CARDS):
        t0 = i * CARD_TIME
        path = "base/cards/c%d" % i
        pos = [[0, [6.5, 0.45, 0]], [t0, [6.5, 0.45, 0]], [t0 + 0.5, [0, 0.45, 0]]]
        alpha = [[0, 0], [t0, 0], [t0 + 0.4, 1]]
        if i < CARDS - 1:
            t1 = t0 + CARD_TIME - 0.5
            pos += [[t1, [0, 0.45, 0]], [t1 + 0.5, [-6.5, 0.45, 0]]]
            alpha += [[t1, 1], [t1 + 0.5, 0]]
        tracks.append(track(path, "position", pos, "out"))
        tracks.append(track(path, "alpha", alpha))
        on = [[0, False]] + ([[t0, True]] if i else [[0, True]])
        if i < CARDS - 1:
            on.append([t0 + CARD_TIME, False])
        tracks.append(track("base/dots/d%d/on" % i, "active", on))
    mend = 3 * CARD_TIME + 1.6
    art = "base/cards/c3/panel/art/"
    tracks.append(track(art + "broken", "active", [[0, True], [mend, False]]))
    for name in ("whole", "spark_a", "spark_b"):
        tracks.append(track(art + name, "active", [[0, False], [mend, True]]))
    tracks.append(track(art + "whole", "scale", [[mend, [0.6, 0.6, 1]], [mend + 0.4, [1, 1, 1]]],
                        "back"))
    return clip("opening_story", 30.0, tracks)


def opening():
    dots_row = []
    for i in range(CARDS):
        x = (i - (CARDS - 1) / 2) * 0.42
        dots_row.append(node("d%d" % i, (x, 0), [shape("ellipse", (0.2, 0.2), "$panel_edge", 8)],
                             [ellipse("on", (0, 0), (0.24, 0.24), "$primary", 9)]))
    return {"children": [node("anim", None, [animation([story_clip()], "opening_story")], [
        node("base", None, None, [
            background("Art/Bg/bg1"),
            ribbon("header", (0, 4.25), "Welcome, Doctor", 3.8, 20),
            group("cards", (0, 0), opening_cards()),
            group("dots", (0, -3.25), dots_row),
            button("INPUT_BUTTON_SKIP", (1.55, -4.0), "Skip ▸▸", 1.9, 0.72, 40, "$secondary",
                   "$secondary_dark", 28),
        ]),
    ])]}


# --- Title ---

def speaker(color, order):
    return [shape("polygon", (1, 1), color, order,
                  points=[[-0.2, 0.07], [-0.1, 0.07], [0.04, 0.19], [0.04, -0.19], [-0.1, -0.07],
                          [-0.2, -0.07]])]


def sound_icon(on, order):
    kids = [node("speaker", (-0.04, 0), speaker("$text_light", order))]
    if on:
        kids.append(text("waves", (0.13, 0.01), ")", 30, "$text_light", order, bold=True))
    else:
        kids.append(text("mute", (0.15, 0.0), "✕", 22, "$text_light", order, bold=True))
    return kids


def title_panel():
    o = 40
    row = -3.05
    base = [
        panel("panel", (0, -2.55), (5.2, 3.3), o - 10, radius=0.5),
        button("INPUT_BUTTON_START", (0, -1.72), "START", 3.6, 1.05, o, font=44),
        round_button("INPUT_BUTTON_SOUND_ON", (-1.8, row), 0.82, o, sound_icon(True, o + 1),
                     "Sound on"),
        round_button("INPUT_BUTTON_SOUND_OFF", (-1.8, row), 0.82, o, sound_icon(False, o + 1),
                     "Sound off", color="#b9a49a", dark="#8c6d62"),
        round_button("INPUT_BUTTON_REVIEW", (-0.6, row), 0.82, o,
                     [text("star", (0, 0.01), "★", 34, "$text_light", o + 1)], "Review",
                     color="$accent", dark="$accent_dark"),
        round_button("INPUT_BUTTON_QA", (0.6, row), 0.82, o,
                     [text("q", (0, 0.01), "?", 38, "$text_light", o + 1, bold=True)], "Quiz",
                     color="$heart", dark="$primary_dark"),
        round_button("INPUT_BUTTON_PP", (1.8, row), 0.82, o,
                     [text("i", (0, 0.01), "i", 36, "$text_light", o + 1, bold=True)], "Privacy"),
    ]
    top_in = clip("top_in", 0.45, [track("base", "position", [[0, [0, -6.5, 0]], [0.45, [0, 0, 0]]],
                                         "back")])
    top_out = clip("top_out", 0.3, [track("base", "position", [[0, [0, 0, 0]], [0.3, [0, -6.5, 0]]],
                                          "inout")])
    return node("top", (0, 0), None, [node("anim", (0, 0), [animation([top_in, top_out])], [
        node("base", (0, -6.5), None, base)])])


def title():
    return {"children": [node("anim", None, None, [node("base", None, None, [
        background("Art/Bg/bg0_veil18"),  # bg0 under a white veil at 0.18, baked in
        logo((0, 3.2), 0.84),
        ribbon("subtitle", (0, 2.05), "Heart Clinic", 2.9, 7, "$secondary", 30),
        node("patient_a", (-1.25, 0.15), [animation([bob("idle", 0.06, 2.2, (-1.25, 0.15))],
                                                    "idle")],
             [picture("image", (0, 0), "Art/Chara0/hiyoko_1_1", FIGURE, 4, 0.62)]),
        node("patient_b", (1.25, 0.15), [animation([bob("idle", 0.06, 2.8, (1.25, 0.15))],
                                                   "idle")],
             [picture("image", (0, 0), "Art/Chara1/piece_1_1", FIGURE, 4, 0.62)]),
        title_panel(),
    ])])]}
