#!/usr/bin/env python3
"""Writes the seven screen templates (loading to game over) into assets/Prefabs/.

The screens are drawn from the art in assets/Art and shapes in the palette's colours; the output
is deterministic and committed, so a build never runs this.
  python3 tools/gen_screens.py            write every screen
  python3 tools/gen_screens.py --check    exit 1 if a committed screen differs from this output
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from screens import back, front  # noqa: E402
from screens.kit import dump  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SCREENS = {
    "prefabResourceBase": front.loading,
    "prefabOpeningBase": front.opening,
    "prefabIntroBase": front.title,
    "prefabStageBase": back.stage,
    "prefabStartBase": back.start,
    "prefabSuccessBase": back.success,
    "prefabMissBase": back.miss,
}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    stale = []
    for name, build in SCREENS.items():
        path = os.path.join(ROOT, "assets", "Prefabs", name + ".json")
        out = dump(build()) + "\n"
        if args.check:
            with open(path, encoding="utf-8") as fh:
                if fh.read() != out:
                    stale.append(name)
            continue
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(out)
        print(path)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
