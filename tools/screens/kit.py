"""Building blocks of the screen templates: objects, sprites, texts, buttons, clips.

Units are world units: the camera shows 10 high and about 5.63 wide; the art is drawn for a
640 x 1136 screen, so a picture of w x h pixels is w / PPU x h / PPU units at scale 1.
"""

PPU = 113.6  # art pixels per world unit
W, H = 5.63, 10.0


def node(name, pos=None, comps=None, children=None, active=None, scale=None):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    if pos is not None:
        n["position"] = [round(v, 3) for v in (list(pos) + [0])[:3]]
    if scale is not None:
        n["scale"] = list(scale) + [1] * (3 - len(scale))
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def group(name, pos=(0, 0), children=None, active=None, comps=None):
    return node(name, pos, comps, children, active)


def shape(kind, size, color, order, **kw):
    c = {"type": "Sprite", "shape": kind, "size": [round(size[0], 3), round(size[1], 3)],
         "color": color, "sortingOrder": order}
    c.update(kw)
    return c


def rect(name, pos, size, color, order, **kw):
    return node(name, pos, [shape("rect", size, color, order, **kw)])


def rounded(name, pos, size, color, order, radius=0.3, **kw):
    return node(name, pos, [shape("rounded", size, color, order, cornerRadius=radius, **kw)])


def ellipse(name, pos, size, color, order, **kw):
    return node(name, pos, [shape("ellipse", size, color, order, **kw)])


def picture(name, pos, image, px, order, k=1.0, active=None, **kw):
    """An art picture of px = (w, h) pixels drawn at k times its design size."""
    size = [round(px[0] / PPU * k, 3), round(px[1] / PPU * k, 3)]
    c = {"type": "Sprite", "shape": "image", "image": image, "size": size, "sortingOrder": order}
    c.update(kw)
    return node(name, pos, [c], active=active)


def text(name, pos, txt, size, color, order, bold=False, align=None, anchor=None, active=None,
         box=None):
    """A text mesh; with a box (world units, placed by the anchor) it wraps, shrinks or is cut to fit."""
    c = {"type": "TextMesh", "text": txt, "fontSize": size, "characterSize": 0.1,
         "color": color, "sortingOrder": order}
    if box:
        c["box"] = [round(box[0], 4), round(box[1], 4)]
    if bold:
        c["bold"] = True
    if align:
        c["alignment"] = align
    if anchor:
        c["anchor"] = anchor
    return node(name, pos, [c], active=active)


def para(name, pos, txt, size, box, color, order, align=None):
    """Wrapped text in a box (canvas text; size is pixels at the design height)."""
    c = {"type": "UIText", "text": txt, "fontSize": size, "size": list(box), "color": color,
         "sortingOrder": order}
    if align:
        c["alignment"] = align
    return node(name, pos, [c])


def heart_points(s=1.0):
    pts = [(0.0, 0.234), (0.061, 0.392), (0.182, 0.507), (0.358, 0.559), (0.549, 0.512),
           (0.695, 0.376), (0.75, 0.188), (0.695, -0.012), (0.549, -0.199), (0.358, -0.37),
           (0.182, -0.527), (0.061, -0.664), (0.0, -0.797)]
    full = pts + [(-x, y) for x, y in reversed(pts[1:-1])]
    return [[round(x * s, 3), round(y * s, 3)] for x, y in full]


def heart(name, pos, s, color, order, **kw):
    return node(name, pos, [shape("polygon", (1, 1), color, order, points=heart_points(s), **kw)])


def button(name, pos, label, w, h, order, color="$primary", dark="$primary_dark", font=34,
           active=None, extra=None):
    """The shared rounded button with its pressed ("on") and normal ("off") faces."""
    r = round(h / 2, 3)
    face = {"size": [w, h], "sortingOrder": order, "cornerRadius": r}
    n = {"name": name, "template": "Prefabs/ui/Button", "position": [pos[0], pos[1], 0],
         "overrides": {
             "": {"BoxCollider2D": {"size": [w, h]}},
             "shadow": {"Sprite": dict(face, color=dark)},
             "off": {"Sprite": dict(face, color=color)},
             "on": {"Sprite": dict(face, color=dark)},
             "text": {"TextMesh": {"text": label, "sortingOrder": order + 1, "fontSize": font}},
         }}
    if active is not None:
        n["active"] = active
    if extra:
        n["children"] = extra
    return n


def round_button(name, pos, d, order, icon, label=None, color="$secondary",
                 dark="$secondary_dark", active=None):
    """A round icon button; icon is a list of objects drawn on its face (order + 1)."""
    kids = [
        ellipse("shadow", (0, -0.06), (d, d), dark, order),
        node("off", (0, 0), [shape("ellipse", (d, d), color, order, outlineColor="#ffffff",
                                   outlineWidth=0.05)]),
        node("on", (0, -0.04), [shape("ellipse", (d, d), dark, order, outlineColor="#ffffff",
                                      outlineWidth=0.05)], active=False),
        group("icon", (0, 0), icon),
    ]
    if label:
        kids.append(text("label", (0, -d / 2 - 0.22), label, 22, "$text", order + 1, bold=True))
    return node(name, pos, [{"type": "CircleCollider2D", "radius": round(d / 2 + 0.04, 3)}],
                kids, active=active)


def panel(name, pos, size, order, color="$panel", edge="$panel_edge", radius=0.4, children=None):
    """A card: a soft shadow, the face with its edge, then whatever lies on it."""
    kids = [
        rounded("shadow", (0, -0.08), size, edge, order, radius),
        rounded("face", (0, 0), size, color, order, radius, outlineColor=edge, outlineWidth=0.05),
    ]
    return group(name, pos, kids + (children or []))


def ribbon(name, pos, label, w, order, color="$primary", font=36):
    return node(name, pos, [shape("rounded", (w, 0.78), color, order, cornerRadius=0.39)],
                [text("title", (0, 0), label, font, "$text_light", order + 1, bold=True)])


# --- Clips ---

def track(path, prop, keys, ease=None):
    t = {"path": path, "property": prop, "keys": keys}
    if ease:
        t["ease"] = ease
    return t


def clip(name, length, tracks, loop=False):
    c = {"name": name, "length": length, "tracks": tracks}
    if loop:
        c["loop"] = True
    return c


def animation(clips, autoplay=None):
    c = {"type": "Animation", "clips": clips}
    if autoplay:
        c["autoplay"] = autoplay
    return c


def pop_in(name, path="base"):
    """A page that pops up in place; direction-free, so one clip serves either way."""
    return clip(name, 0.35, [
        track(path, "active", [[0, True]]),
        track(path, "alpha", [[0, 0], [0.2, 1]]),
        track(path, "scale", [[0, [0.75, 0.75, 1]], [0.35, [1, 1, 1]]], "back"),
    ])


def pop_out(name, path="base"):
    return clip(name, 0.25, [
        track(path, "alpha", [[0, 1], [0.2, 0]]),
        track(path, "scale", [[0, [1, 1, 1]], [0.2, [0.88, 0.88, 1]]], "out"),
        track(path, "active", [[0, True], [0.22, False]]),
    ])


def pulse(name, amount=0.06, period=1.6, path=""):
    a = 1 + amount
    return clip(name, period, [track(path, "scale", [[0, [1, 1, 1]], [period / 2, [a, a, 1]],
                                                      [period, [1, 1, 1]]], "inout")], loop=True)


def bob(name, dy=0.08, period=2.4, base=(0, 0), path=""):
    x, y = base
    return clip(name, period, [track(path, "position", [[0, [x, y, 0]], [period / 2, [x, y + dy, 0]],
                                                         [period, [x, y, 0]]], "inout")], loop=True)


# --- Output ---

def _inline(v):
    import json
    return json.dumps(v, ensure_ascii=False)


def dump(n, ind=0):
    """One object a block, components and clip tracks one line each, as the other templates."""
    pad = " " * ind
    lines = [pad + "{"]
    items = []
    for k, v in n.items():
        if k == "children":
            kids = [dump(c, ind + 4) for c in v]
            items.append(pad + '  "children": [\n' + ",\n".join(kids) + "\n" + pad + "  ]")
        elif k == "components":
            comps = []
            for c in v:
                if c.get("type") == "Animation" and any(isinstance(x, dict) for x in c["clips"]):
                    comps.append(_dump_animation(c, ind + 4))
                else:
                    comps.append(pad + "    " + _inline(c))
            items.append(pad + '  "components": [\n' + ",\n".join(comps) + "\n" + pad + "  ]")
        else:
            items.append(pad + "  " + _inline(k) + ": " + _inline(v))
    lines.append(",\n".join(items))
    lines.append(pad + "}")
    return "\n".join(lines)


def _dump_animation(c, ind):
    pad = " " * ind
    clips = []
    for cl in c["clips"]:
        if not isinstance(cl, dict):
            clips.append(pad + "    " + _inline(cl))
            continue
        head = {k: v for k, v in cl.items() if k != "tracks"}
        tr = ",\n".join(pad + "      " + _inline(t) for t in cl["tracks"])
        body = _inline(head)[:-1] + ', "tracks": [\n' + tr + "\n" + pad + "    ]}"
        clips.append(pad + "    " + body)
    rest = {k: v for k, v in c.items() if k not in ("type", "clips")}
    tail = "".join(", " + _inline(k) + ": " + _inline(v) for k, v in rest.items())
    return (pad + '{"type": "Animation"' + tail + ', "clips": [\n' + ",\n".join(clips) + "\n" +
            pad + "]}")


def screen(children):
    """A screen template: the root, its "anim" and its "base", as every screen has them."""
    return {"children": [node("anim", None, None, [node("base", None, None, children)])]}
