#!/usr/bin/env python3
"""Writes the play screen's template, assets/Prefabs/prefabPlayBase.json.

The characters' object trees come from the reaction script (assets/Play/ReactionScript.json), so
every step group, picture and false reaction it names exists, each showing its picture from
assets/Art/Chara<c>/<name>.png. Sizes follow assets/Art/manifest.json. Run it again after changing
the script or the layout below; the output is committed, so a build never runs this.

World units: the screen is 10 high (1136 design pixels, 113.6 per unit) and about 5.63 wide.
Draw order of the screen: 0 backgrounds, 10-19 characters, 30-39 header, 40-42 skip, 44-49 note,
50-64 big note, 70-89 step popups.
"""

import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PPU = 113.6
HEADER_SCALE = 0.75  # the header's contents, hearts included, are drawn at three quarters
HEART_STEP = 0.71    # heart spacing in the header's own units; the row's x centres STEP_MAX hearts
HEART_CENTRE = 1.57 + 3 * HEART_STEP  # the row's x for seven hearts plus three spacings
BIG_HEART_STEP = 0.6  # big-heart spacing; the row's x centres STEP_MAX slots likewise


def load(path):
    with open(os.path.join(ROOT, path)) as fh:
        return json.load(fh)


SCRIPT = load("assets/Play/ReactionScript.json")
MANIFEST = load("assets/Art/manifest.json")["files"] if os.path.exists(
    os.path.join(ROOT, "assets/Art/manifest.json")) else {}

KIND_SIZE = {"memory": (480, 360), "card": (440, 158)}
KIND_PLACE = {  # where each kind of picture sits in a character's frame, and its draw order
    "memory": ((0, 1.95), 0.9, 16),
    "card": ((0, -3.5), 0.9, 17),
    "overlay": ((0, -0.75), 1.0, 13),
}
POSE_PLACE = ((0, -0.75), 1.0, 12)


# --- Node helpers ---

def node(name, pos=(0, 0), children=None, components=None, active=True, scale=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    n["position"] = [round(pos[0], 4), round(pos[1], 4), 0]
    if scale is not None:
        n["scale"] = [scale[0], scale[1], 1]
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def sprite(shape, size, color, order, **extra):
    c = {"type": "Sprite", "shape": shape, "size": [round(size[0], 4), round(size[1], 4)],
         "color": color, "sortingOrder": order}
    c.update(extra)
    return c


def image(name, size, order, **extra):
    c = {"type": "Sprite", "image": name, "size": [round(size[0], 4), round(size[1], 4)],
         "color": "#ffffff", "sortingOrder": order}
    c.update(extra)
    return c


def text(value, size, color, order, bold=False, **extra):
    c = {"type": "TextMesh", "text": value, "fontSize": size, "characterSize": 0.1,
         "color": color, "sortingOrder": order}
    if bold:
        c["bold"] = True
    c.update(extra)
    return c


def box(size):
    return {"type": "BoxCollider2D", "size": [round(size[0], 4), round(size[1], 4)]}


def pill_button(name, pos, size, label, order, color="$primary", dark="$primary_dark",
                ink="$text_light", font=32, k=1.0):
    """A rounded button with its pressed picture ("on") and its normal one ("off")."""
    w, h = size[0] * k, size[1] * k
    r = h / 2
    return node(name, pos, components=[box((w, h))], children=[
        node("shadow", (0, -0.07 * k), components=[sprite("rounded", (w, h), dark, order, cornerRadius=r)]),
        node("off", components=[sprite("rounded", (w, h), color, order, cornerRadius=r,
                                       outlineColor="#ffffff", outlineWidth=0.04 * k)]),
        node("on", (0, -0.05 * k), active=False,
             components=[sprite("rounded", (w, h), dark, order, cornerRadius=r,
                                outlineColor="#ffffff", outlineWidth=0.04 * k)]),
        node("text", components=[text(label, font, ink, order + 1, bold=True)]),
    ])


def round_button(name, pos, diameter, mark_points, order, color="$secondary", dark="$secondary_dark"):
    d = diameter
    return node(name, pos, components=[{"type": "CircleCollider2D", "radius": d / 2 + 0.04}], children=[
        node("shadow", (0, -0.06), components=[sprite("ellipse", (d, d), dark, order)]),
        node("off", components=[sprite("ellipse", (d, d), color, order, outlineColor="#ffffff",
                                       outlineWidth=0.05)]),
        node("on", (0, -0.04), active=False,
             components=[sprite("ellipse", (d, d), dark, order, outlineColor="#ffffff", outlineWidth=0.05)]),
        node("mark", components=[sprite("polygon", (1, 1), "$text_light", order + 1, points=mark_points)]),
    ])


def arrow_points(s):
    """A chunky left arrow of half-size s."""
    return [[-s, 0], [-0.1 * s, 0.8 * s], [-0.1 * s, 0.32 * s], [0.85 * s, 0.32 * s], [0.85 * s, -0.32 * s],
            [-0.1 * s, -0.32 * s], [-0.1 * s, -0.8 * s]]


def gear_points(r_out, r_in, teeth=8):
    pts = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = r_out if (i % 4) in (1, 2) else r_in
        pts.append([round(r * math.cos(a), 4), round(r * math.sin(a), 4)])
    return pts


def heart_points(s):
    pts = []
    for i in range(28):
        t = 2 * math.pi * i / 28
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append([round(x * s / 17, 4), round((y + 2) * s / 17, 4)])
    return pts


def nudge_clip():
    """The bubble pops once: the answer to a tap the tutorial does not take yet."""
    return {"type": "Animation", "clips": [{
        "name": "nudge", "length": 0.3, "tracks": [
            {"path": "", "property": "scale", "ease": "out",
             "keys": [[0, [1, 1, 1]], [0.1, [1.12, 1.12, 1]], [0.3, [1, 1, 1]]]}]}]}


def bubble(name, pos, size, label, order, active=True, tail=None, font=28, clips=None):
    """A speech bubble of the tutorial; tail "left" or "right" points towards what it speaks of.
    It is at least as wide as its text (bold glyphs average about 0.6 em)."""
    w, h = max(size[0], len(label) * font / 100 * 0.6 + size[1] * 0.8), size[1]
    kids = [node("body", components=[sprite("rounded", (w, h), "$accent", order, cornerRadius=h / 2,
                                            outlineColor="#ffffff", outlineWidth=0.05 * h / 0.56)]),
            node("text", components=[text(label, font, "$text", order + 1, bold=True)])]
    if tail:
        sx = -1 if tail == "left" else 1
        pts = [[sx * (w / 2 + h * 0.35), 0], [sx * (w / 2 - h * 0.2), h * 0.3], [sx * (w / 2 - h * 0.2), -h * 0.3]]
        kids.insert(0, node("tail", components=[sprite("polygon", (1, 1), "$accent", order, points=pts)]))
    return node(name, pos, children=kids, active=active, components=clips)


def bubble_width(label, font, h):
    return len(label) * font / 100 * 0.6 + h * 0.8


def bob_clip(dy):
    return {"type": "Animation", "autoplay": "bob", "clips": [{
        "name": "bob", "length": 0.8, "loop": True, "tracks": [
            {"path": "finger", "property": "position", "ease": "inout",
             "keys": [[0, [0, 0, 0]], [0.4, [0, dy, 0]], [0.8, [0, 0, 0]]]}]}]}


def move_clip(name, path, a, b, length=0.3, ease="out", extra=None):
    clip = {"name": name, "length": length, "tracks": [
        {"path": path, "property": "position", "ease": ease, "keys": [[0, [a[0], a[1], 0]], [length, [b[0], b[1], 0]]]}]}
    if extra:
        clip["tracks"] += extra
    return clip


def finger(pos, order, down=False, k=1.0):
    """The tutorial finger (it points up; flipped it points down) bobbing towards its target."""
    w, h = 140 / PPU * 0.62 * k, 170 / PPU * 0.62 * k
    return node("finger", pos, scale=(1, -1) if down else None,
                components=[image("Art/UI/finger", (w, h), order)])


# --- The screen ---

def backgrounds():
    return [node("bg%d" % n, active=(n == 0), components=[image("Art/Bg/bg%d" % n, (640 / PPU, 1136 / PPU), 0)])
            for n in range(3)]


def picture_place(chara, name):
    info = MANIFEST.get("%s/%s.png" % (chara, name), {})
    kind = info.get("kind", "pose")
    w, h = (info["w"], info["h"]) if info else KIND_SIZE.get(kind, (400, 500))
    (x, y), k, order = KIND_PLACE.get(kind, POSE_PLACE)
    return node(name, (x, y), components=[image("Art/%s/%s" % (chara, name), (w / PPU * k, h / PPU * k), order)])


def characters():
    charas = []
    for c, ch in enumerate(SCRIPT["charas"]):
        root = ch["root"]
        kids = []
        for s in range(ch["step_groups"]):
            pics = ch["steps"][s]["pictures"] if s < len(ch["steps"]) else []
            kids.append(node("Step%d" % s, active=False, children=[picture_place(root, p) for p in pics]))
        for f in ch["false_objects"]:
            kids.append(node(f, active=False, children=[picture_place(root, f)]))
        charas.append(node(root, active=(c == 0), children=kids))
    return node("charas", children=charas)


def header():
    L = 1 / HEADER_SCALE  # world units to the header's own
    hearts = []
    for i in range(7):
        # An empty heart's outline under each full one, so the row shows what is still to win.
        hearts.append(node("heart%d" % i, ((i * HEART_STEP - HEART_CENTRE), 0),
                           components=[image("Art/UI/heart_empty", (0.66, 0.66), 33)], children=[
            node("heart_full", active=False, components=[image("Art/UI/heart_full", (0.66, 0.66), 34)])]))
    row2 = -0.86 * L
    base = node("base", (0, 7.2), scale=(HEADER_SCALE, HEADER_SCALE), children=[
        node("shadow", (0, -0.07 * L), components=[sprite("rounded", (5.46 * L, 0.98 * L), "$panel_edge", 30,
                                                         cornerRadius=0.49 * L)]),
        node("panel", components=[sprite("rounded", (5.46 * L, 0.98 * L), "$panel", 30, cornerRadius=0.49 * L,
                                         outlineColor="$panel_edge", outlineWidth=0.05 * L)]),
        node("tray", components=[sprite("rounded", (3.72 * L, 0.66 * L), "$bg_deep", 31, cornerRadius=0.33 * L)]),
        node("heart_base", (1.57, 0), children=hearts),
        round_button("INPUT_BUTTON_BACK", (-2.34 * L, 0), 0.72 * L, arrow_points(0.24 * L), 35),
        round_button("INPUT_BUTTON_CONFIG", (2.34 * L, 0), 0.72 * L, gear_points(0.25 * L, 0.17 * L), 35,
                     color="$primary", dark="$primary_dark"),
        node("config_hole", (2.34 * L, 0), components=[sprite("ellipse", (0.15 * L, 0.15 * L), "$primary", 37)]),
        pill_button("INPUT_BUTTON_CULTE", (-1.3 * L, row2), (2.3, 0.62), "Patient chart", 35,
                    color="$secondary", dark="$secondary_dark", font=30, k=L),
        pill_button("INPUT_BUTTON_MONDAI", (1.3 * L, row2), (2.3, 0.62), "Symptom", 35,
                    color="$accent", dark="$accent_dark", ink="$text", font=30, k=L),
        node("tutoBase0", (-1.3 * L, row2 - 0.86 * L), active=False, components=[bob_clip(0.12 * L)], children=[
            finger((0, 0), 39, k=L),
            bubble("bubble", (0.5 * L + bubble_width("Meet your patient!", 36, 0.56 * L) / 2, -0.05 * L),
                   (0, 0.56 * L), "Meet your patient!", 38, tail="left", font=36, clips=[nudge_clip()])]),
        node("tutoBase1", (1.3 * L, row2 - 0.86 * L), active=False, components=[bob_clip(0.12 * L)], children=[
            finger((0, 0), 39, k=L),
            bubble("bubble", (-0.5 * L - bubble_width("Read the symptom!", 36, 0.56 * L) / 2, -0.05 * L),
                   (0, 0.56 * L), "Read the symptom!", 38, tail="right", font=36, clips=[nudge_clip()])]),
    ])
    anim = node("anim", components=[{"type": "Animation", "clips": [
        move_clip("header_in", "base", (0, 7.2), (0, 4.42), 0.4, "back")]}], children=[base])
    return node("header", children=[anim])


def skip_button():
    b = pill_button("INPUT_BUTTON_SKIP", (1.9, 2.86), (1.5, 0.58), "Skip >>", 40, font=28)
    b["active"] = False  # shown only during a reaction the player has seen before
    return b


# In, the note and its label stay clear of the banner's strip at the bottom of the screen.
NOTE_IN, NOTE_OUT = (1.78, -3.45), (1.78, -7.4)


def note():
    w, h = 180 / PPU * 0.92, 220 / PPU * 0.92
    button = node("INPUT_BUTTON_NOTE", components=[box((w, h))], children=[
        node("off", components=[image("Art/UI/note", (w, h), 45)]),
        node("on", (0, -0.05), active=False, components=[image("Art/UI/note", (w * 0.95, h * 0.95), 45,
                                                               color="#f3dccb")]),
        node("label", (0, -0.78), children=[
            node("body", components=[sprite("rounded", (1.5, 0.46), "$primary", 46, cornerRadius=0.23,
                                            outlineColor="#ffffff", outlineWidth=0.04)]),
            node("text", components=[text("Treat", 30, "$text_light", 47, bold=True)])]),
    ])
    tuto = node("tutoBase2", (0, 1.62), active=False, components=[bob_clip(-0.12)], children=[
        finger((0, 0), 49, down=True),
        bubble("bubble", (-0.5 - bubble_width("Open the note!", 28, 0.56) / 2, 0.05), (0, 0.56),
               "Open the note!", 48, tail="right", clips=[nudge_clip()]),
    ])
    base = node("base", NOTE_OUT, children=[button, tuto])
    anim = node("anim", components=[{"type": "Animation", "clips": [
        move_clip("note_in", "base", NOTE_OUT, NOTE_IN, 0.35, "back"),
        move_clip("note_out", "base", NOTE_IN, NOTE_OUT, 0.25, "inout")]}], children=[base])
    return node("note", children=[anim])


ROW0_Y = 2.0  # the first menu row, below the paper's TREATMENTS heading


def note_big():
    w, h = 560 / PPU * 0.98, 820 / PPU * 0.98
    cells = []
    for k in range(7):
        y = ROW0_Y - k * 0.76
        size = (3.9, 0.64)

        def face(name, color, edge, dy, active):
            return node(name, (0, dy), active=active, components=[
                sprite("rounded", size, color, 55, cornerRadius=0.32, outlineColor=edge, outlineWidth=0.04)],
                children=[node("dot", (-1.68, 0), components=[sprite("polygon", (1, 1), "$heart", 56,
                                                                   points=heart_points(0.15))]),
                          # Clear of the heart on the left and the tutorial's finger on the right.
                          node("text", (0.02, 0), components=[text("", 30, "$text", 56, bold=True,
                                                                   box=[2.5, 0.56])])])

        cells.append(node("INPUT_BUTTON_CELL_%d" % k, (0, y), components=[box(size)], children=[
            node("shadow", (0, -0.06), components=[sprite("rounded", size, "$panel_edge", 55, cornerRadius=0.32)]),
            face("off", "$panel", "$panel_edge", 0, True),
            face("on", "$bg_deep", "$primary", -0.04, False),
        ]))
    close = node("INPUT_BUTTON_CLOSE", (2.05, 3.3), components=[{"type": "CircleCollider2D", "radius": 0.36}],
                 children=[
                     node("shadow", (0, -0.06), components=[sprite("ellipse", (0.66, 0.66), "$primary_dark", 57)]),
                     node("off", components=[sprite("ellipse", (0.66, 0.66), "$primary", 57,
                                                    outlineColor="#ffffff", outlineWidth=0.05)]),
                     node("on", (0, -0.04), active=False,
                          components=[sprite("ellipse", (0.66, 0.66), "$primary_dark", 57,
                                             outlineColor="#ffffff", outlineWidth=0.05)]),
                     node("mark", components=[sprite("polygon", (1, 1), "$text_light", 58, points=[
                         [0, 0.055], [0.1, 0.155], [0.155, 0.1], [0.055, 0], [0.155, -0.1], [0.1, -0.155],
                         [0, -0.055], [-0.1, -0.155], [-0.155, -0.1], [-0.055, 0], [-0.155, 0.1],
                         [-0.1, 0.155]])])])
    hint = pill_button("INPUT_BUTTON_HINT", (0, -3.22), (2.8, 0.62), "Need a hint?", 57,
                       color="$accent", dark="$accent_dark", ink="$text", font=30)
    # The finger points up at the third row from beside its label; the bubble sits in the gap
    # between the third and fourth rows' labels, so it hides neither.
    tuto = node("tutoBase", (1.62, ROW0_Y - 2 * 0.76 - 0.5), active=False, components=[bob_clip(0.1)], children=[
        finger((0, 0), 61, k=0.85),
        bubble("bubble", (-0.45 - bubble_width("Try this one!", 22, 0.42) / 2, 0.1), (0, 0.42), "Try this one!",
               60, tail="right", font=22, clips=[nudge_clip()])])
    base = node("base", (0, -12), children=[
        node("paper", components=[image("Art/UI/note_big", (w, h), 51)]),
        *cells, close, hint, tuto])
    dim = node("dim", active=False, components=[sprite("rect", (40, 40), "$dim", 50, alpha=0.0), box((40, 40))])
    dim_in = [{"path": "dim", "property": "active", "keys": [[0, True]]},
              {"path": "dim", "property": "alpha", "keys": [[0, 0], [0.2, 0.5]]}]
    dim_out = [{"path": "dim", "property": "alpha", "keys": [[0, 0.5], [0.25, 0]]},
               {"path": "dim", "property": "active", "keys": [[0, True], [0.25, False]]}]
    anim = node("anim", components=[{"type": "Animation", "clips": [
        move_clip("note_big_in", "base", (0, -12), (0, -0.12), 0.35, "back", dim_in),
        move_clip("note_big_out", "base", (0, -0.12), (0, -12), 0.25, "inout", dim_out)]}], children=[dim, base])
    return node("note_big", children=[anim])


# --- The step popups ---

def page_anim(clips):
    return {"type": "Animation", "clips": [move_clip(n, "", a, b, 0.3, "out") for n, a, b in clips]}


def panel(order, size=(4.9, 4.3), y=0.0):
    return [node("shadow", (0, y - 0.09), components=[sprite("rounded", size, "$panel_edge", order, cornerRadius=0.45)]),
            node("panel", (0, y), components=[sprite("rounded", size, "$panel", order, cornerRadius=0.45,
                                                     outlineColor="$panel_edge", outlineWidth=0.06)])]


def ribbon(label, y, color, order, width=3.7):
    return node("ribbon", (0, y), components=[sprite("rounded", (width, 0.8), color, order, cornerRadius=0.4,
                                                      outlineColor="#ffffff", outlineWidth=0.05)],
                children=[node("title", components=[text(label, 38, "$text_light", order + 1, bold=True)])])


def big_hearts(order):
    slots = []
    for i in range(7):
        slots.append(node("h%d" % i, (i * BIG_HEART_STEP, 0), components=[
            image("Art/UI/heart_big_empty", (0.56, 0.56), order)], children=[
            node("heart_big_full", active=False, components=[image("Art/UI/heart_big_full", (0.56, 0.56), order + 1)]),
            # The heart a miss has just lost, so the row shows which one slipped away.
            node("heart_broken", active=False, components=[image("Art/UI/heart_broken", (0.56, 0.56), order + 1)])]))
    return node("hearts", (-1.2, 0.35), children=slots)


def step_popup(name, miss):
    o = 70
    top = node("anim_success_top", components=[page_anim([("success_top_out", (0, 0), (6, 0))])], children=[
        *panel(o + 1),
        ribbon("Oh dear..." if miss else "Step cleared!", 2.15, "$secondary" if miss else "$primary", o + 2),
        node("message", (0, 1.25), components=[text(
            "The symptom came back." if miss else "The treatment worked!", 32, "$text", o + 3, bold=True)]),
        big_hearts(o + 3),
        node("note", (0, -0.45), components=[text(
            "One heart slipped away." if miss else "A heart has mended.", 28, "$text_soft", o + 3)]),
        pill_button("INPUT_BUTTON_NEXT", (0, -1.4), (2.6, 0.86), "Next", o + 5),
    ])
    if miss:
        nxt_kids = [*panel(o + 1, (4.9, 4.5), 0.15),
                    ribbon("What now?", 2.4, "$secondary", o + 2),
                    node("message", (0, 1.6), components=[text("Try the step before again,", 28, "$text", o + 3)]),
                    node("message2", (0, 1.22), components=[text("or peek at the answer.", 28, "$text", o + 3)]),
                    pill_button("INPUT_BUTTON_RETRY", (0, 0.45), (3.7, 0.74), "Try again", o + 5, font=30),
                    pill_button("INPUT_BUTTON_ANSWER", (0, -0.48), (3.7, 0.74), "See the answer", o + 5,
                                color="$accent", dark="$accent_dark", ink="$text", font=30),
                    pill_button("INPUT_BUTTON_BACK", (0, -1.41), (3.7, 0.74), "Back to the clinic", o + 5,
                                color="$secondary", dark="$secondary_dark", font=30)]
    else:
        nxt_kids = [*panel(o + 1, (4.9, 3.6)),
                    ribbon("Well done!", 1.8, "$primary", o + 2),
                    node("message", (0, 0.75), components=[text("On to the next symptom!", 30, "$text", o + 3,
                                                                   bold=True)]),
                    node("sparkle_l", (-1.8, 0.2), components=[image("Art/UI/sparkle", (0.4, 0.4), o + 3)]),
                    node("sparkle_r", (1.8, 0.2), components=[image("Art/UI/sparkle", (0.4, 0.4), o + 3)]),
                    pill_button("INPUT_BUTTON_OK", (0, -0.6), (2.6, 0.86), "OK", o + 5)]
    nxt = node("anim_success_next", (-6, 0), components=[page_anim([
        ("success_next_in", (-6, 0), (0, 0)), ("success_next_out", (0, 0), (6, 0))])], children=nxt_kids)
    pages = [top, nxt]
    if miss:
        pages.append(node("anim_miss_movie", (-6, 0), components=[page_anim([
            ("miss_next_in", (-6, 0), (0, 0)), ("miss_next_out", (0, 0), (6, 0))])], children=[
            *panel(o + 1, (4.9, 4.2)),
            ribbon("The answer", 2.1, "$accent_dark", o + 2),
            node("screen", (0, 0.85), components=[sprite("rounded", (1.5, 1.0), "$dim", o + 3, cornerRadius=0.18)],
                 children=[node("play", (0.05, 0), components=[sprite("polygon", (1, 1), "$text_light", o + 4,
                                                                      points=[[-0.2, 0.26], [0.28, 0], [-0.2, -0.26]])])]),
            node("message", (0, -0.05), components=[text("Watch a short video", 30, "$text", o + 3, bold=True)]),
            node("message2", (0, -0.45), components=[text("and this step is solved.", 28, "$text_soft", o + 3)]),
            pill_button("INPUT_BUTTON_OK", (-1.15, -1.35), (2.0, 0.8), "Watch", o + 5),
            pill_button("INPUT_BUTTON_CLOSE", (1.15, -1.35), (2.0, 0.8), "Not now", o + 5,
                        color="$secondary", dark="$secondary_dark"),
        ]))
    dim = node("dim", components=[sprite("rect", (40, 40), "$dim", o, alpha=0.55), box((40, 40))])
    # The pages sit a little high, clear of the rectangle ad frame that opens under them.
    return node(name, active=False, children=[node("anim", children=[
        node("base", (0, 0.35), children=[dim, *pages])])])


def template():
    base = node("base", children=[*backgrounds(), characters(), header(), skip_button(), note(), note_big()])
    return {"children": [node("anim", children=[base]), step_popup("popupStepSuccess", False),
                         step_popup("popupStepMiss", True)]}


def main():
    out = os.path.join(ROOT, "assets", "Prefabs", "prefabPlayBase.json")
    with open(out, "w") as fh:
        json.dump(template(), fh, indent=1)
        fh.write("\n")
    print("wrote", os.path.relpath(out, ROOT))


if __name__ == "__main__":
    main()
