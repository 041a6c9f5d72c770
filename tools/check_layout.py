#!/usr/bin/env python3
"""Checks the layout reports the runner's `layout NAME` writes (NAME.json) for what a player sees
wrong: a text whose ink leaves its own box or the element it sits on, a text partly covered by
something drawn after it, a label crowding its button's edge, and an element cut off by the edge
of the game area. A finding that is meant is allowed by name in ALLOWED, with its reason.

  python3 tools/check_layout.py DIR_OR_FILE...   prints the findings; exit 1 when there are any
"""

import fnmatch
import json
import os
import sys

# (report name pattern, check, element path pattern, reason). Every meant overlap is here once.
ALLOWED = [
    ("*", "edge", "System/side/*",
     "on a screen of another shape than the design, these bars frame the design's area from "
     "outside the screen's edges inwards"),
]

SLACK = 1.0  # pixels: ink antialiasing and rounding to whole pixels
LABEL_MARGIN_EM = 0.25  # a label keeps this share of its size clear of its button's sides


def inside(inner, outer, slack=SLACK):
    return (inner[0] >= outer[0] - slack and inner[1] >= outer[1] - slack
            and inner[2] <= outer[2] + slack and inner[3] <= outer[3] + slack)


def overlap(a, b):
    return min(a[2], b[2]) - max(a[0], b[0]) > SLACK and min(a[3], b[3]) - max(a[1], b[1]) > SLACK


def contains(a, b):
    return inside(b, a, 0.5)


def is_under(path, ancestor):
    return path == ancestor or path.startswith(ancestor + "/")


def parent_of(path):
    return path.rsplit("/", 1)[0] if "/" in path else ""


def button_of(path):
    """The button object a text belongs to: the nearest INPUT_BUTTON_* ancestor."""
    parts = path.split("/")
    for i in range(len(parts) - 1, -1, -1):
        if parts[i].startswith("INPUT_BUTTON_"):
            return "/".join(parts[:i + 1])
    return None


def findings(report):
    out = []
    area = report["area"]
    elems = report["elements"]
    texts = [e for e in elems if e["kind"] == "text"]
    by_path = {e["path"]: e for e in elems}
    for t in texts:
        ink = t["ink"]
        parent = t.get("parent")
        # A text's outline copies are texts under the text itself; the text is what is checked.
        if parent and by_path.get(parent, {}).get("kind") == "text":
            continue
        if t.get("cut"):
            out.append(("cut", t["path"], "\"%s\" was cut to fit its box" % t["text"]))
        if t.get("own") and not inside(ink, t["own"]):
            out.append(("overflow", t["path"],
                        "\"%s\" ink %s leaves its box %s" % (t["text"], ink, t["own"])))
        if parent and t.get("parent_kind") != "text" and not inside(ink, t["parent_box"]):
            out.append(("overflow", t["path"], "\"%s\" ink %s leaves %s %s" %
                        (t["text"], ink, parent, t["parent_box"])))
        # Behind a popup's dimmer the screen is only a backdrop, partly hidden by the popup; but
        # a tutorial hint left showing there points at what cannot be tapped.
        later = elems[t["order"] + 1:]
        if any(e["alpha"] >= 0.3 and contains(e["box"], area) for e in later):
            if "/tuto" in t["path"]:
                out.append(("covered", t["path"],
                            "tutorial hint \"%s\" shows behind a popup" % t["text"]))
            continue
        # A text a shape drawn later hides whole is not seen at all (a frame's own words under the
        # ad that fills it).
        if any(e["kind"] == "shape" and e["alpha"] >= 0.99 and contains(e["box"], ink) for e in later):
            continue
        # Covered in part by something drawn later, which is neither the decoration of the
        # element it sits on nor something that hides it whole.
        decor = parent_of(parent) if parent else None
        for e in later:
            if e["alpha"] < 0.3 or not overlap(ink, e["box"]):
                continue
            if contains(e["box"], area) or contains(e["box"], ink):
                continue
            if is_under(e["path"], t["path"]) or (decor and is_under(e["path"], decor)):
                continue
            out.append(("covered", t["path"], "\"%s\" ink %s partly under %s %s" %
                        (t["text"], ink, e["path"], e["box"])))
            break
        button = button_of(t["path"])
        if button and parent and is_under(parent, button):
            box = t["parent_box"]
            margin = min(ink[0] - box[0], box[2] - ink[2])
            if margin < LABEL_MARGIN_EM * t["px"]:
                out.append(("margin", t["path"], "\"%s\" is %.0f px from its button's side %s" %
                            (t["text"], margin, box)))
    for e in elems:
        b = e["box"]
        for lo, hi in ((0, 2), (1, 3)):
            crosses_lo = b[lo] < area[lo] - SLACK
            crosses_hi = b[hi] > area[hi] + SLACK
            if crosses_lo != crosses_hi:  # across one edge but not spanning the area
                out.append(("edge", e["path"], "%s %s crosses the game area's edge %s" %
                            (e["kind"], b, area)))
                break
    return out


def allowed(name, check, path):
    for n, c, p, _ in ALLOWED:
        if fnmatch.fnmatch(name, n) and c == check and fnmatch.fnmatch(path, p):
            return True
    return False


def reports(args):
    for a in args:
        if os.path.isdir(a):
            for f in sorted(os.listdir(a)):
                if f.endswith(".json"):
                    yield os.path.join(a, f)
        else:
            yield a


def main(argv):
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    total = 0
    seen = 0
    for path in reports(argv):
        seen += 1
        name = os.path.splitext(os.path.basename(path))[0]
        with open(path, encoding="utf-8") as fh:
            report = json.load(fh)
        for check, elem, detail in findings(report):
            if allowed(name, check, elem):
                continue
            total += 1
            print("%s: %s: %s: %s" % (name, check, elem, detail))
    if seen == 0:
        print("check_layout: no layout reports found", file=sys.stderr)
        return 1
    print("check_layout: %d report(s), %d finding(s)" % (seen, total))
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
