#!/usr/bin/env python3
"""Writes a copy of the master data in which the first patient wears the longest texts of the
whole shipped story: the longest name, chart, symptom, hint, menu label and reaction line of any
patient, each in every place of its kind, with the story's keywords left as they are, so a script
that plays her through still plays the same. The layout check runs the screens over it.

  python3 tools/screens/longest_story.py MASTER_DATA OUT
"""

import json
import sys

KEYWORDS = {"SUCCESS", "MISS", "DEAD", ""}


def longest(texts):
    return max(texts, key=len) if texts else ""


def main(src, dst):
    with open(src, encoding="utf-8") as fh:
        data = json.load(fh)
    charas = list(data["chara"].values())
    stages = list(data["stage"].values())
    first = data["chara"]["element0"]
    steps = int(first["STEP_MAX"])
    first["NAME"] = longest([c["NAME"] for c in charas])
    first["INFO"] = longest([c["INFO"] for c in charas])
    for kind in ("STEP_MES", "STEP_HINT"):
        every = [c[kind + str(n)] for c in charas for n in range(int(c["STEP_MAX"]))]
        for n in range(steps):
            first[kind + str(n)] = longest(every)
    menu = longest([s["MENU"] for s in stages])
    line = longest([s[k] for s in stages for k in s if k.startswith("STEP") and s[k] not in KEYWORDS])
    for s in stages:
        if s["CHARA"] != "0":
            continue
        if s["MENU"]:
            s["MENU"] = menu
        for k in s:
            if k.startswith("STEP") and s[k] not in KEYWORDS:
                s[k] = line
    with open(dst, "w", encoding="utf-8") as fh:
        json.dump(data, fh, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2])
