#!/usr/bin/env python3
"""Reads the #include lines of the C++ sources and fails (exit 1) when the top-level folders
include each other in a cycle, or when SDL is included outside the window layer.

The folders are layers: engine/ knows no game rules, game/ drives the screens only through the
SceneController interface, app/ knows every folder. A folder that includes one that includes it
back (directly or around a ring) can no longer be built, tested or replaced on its own.

Usage: check_layers.py [ROOT]   (default: the repository this script is in)
"""
import os
import re
import sys

SOURCE_ENDINGS = (".cpp", ".h", ".hpp", ".cc", ".c")
SKIPPED_DIRS = {".git", "node_modules"}
SKIPPED_PATHS = {"tests/fixtures"}  # sample trees for this check's own tests
# Where SDL may be included: the window backend and the programs that open it. The benchmarks'
# baselines measure SDL itself, without the engine, the window backend's own test pushes SDL
# events into its event pump, its batching test draws on a software renderer of its own and its
# filter test on an OpenGL one, so they include it too.
SDL_ALLOWED = ("engine/platform/", "app/", "bench/", "tests/test_window_backend.cpp",
               "tests/test_batching.cpp", "tests/test_texel_filter.cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def sources(root):
    for here, dirs, files in os.walk(root):
        rel_here = os.path.relpath(here, root).replace(os.sep, "/")
        def kept(d):
            rel = d if rel_here == "." else rel_here + "/" + d
            return d not in SKIPPED_DIRS and not d.startswith("build") and rel not in SKIPPED_PATHS
        dirs[:] = sorted(d for d in dirs if kept(d))
        for f in sorted(files):
            if f.endswith(SOURCE_ENDINGS):
                yield os.path.relpath(os.path.join(here, f), root).replace(os.sep, "/")


def read_includes(root):
    """(folder -> {folder: first 'file: include' that makes the edge}, SDL offences)."""
    folders = {d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d))}
    edges, sdl = {}, []
    for path in sources(root):
        if "/" not in path:
            continue
        top = path.split("/", 1)[0]
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(2)
                if target.split("/", 1)[0].startswith("SDL") and not path.startswith(SDL_ALLOWED):
                    sdl.append(f"{path}:{number}: includes {target}")
                if m.group(1) != '"' or "/" not in target:
                    continue
                other = target.split("/", 1)[0]
                if other != top and other in folders:
                    edges.setdefault(top, {}).setdefault(other, f"{path}:{number}: {target}")
    return edges, sdl


def cycles(edges):
    """The groups of folders that reach each other (strongly connected, more than one)."""
    def reach(start):
        seen, todo = set(), [start]
        while todo:
            for nxt in edges.get(todo.pop(), {}):
                if nxt not in seen:
                    seen.add(nxt)
                    todo.append(nxt)
        return seen
    reached = {f: reach(f) for f in set(edges) | {t for v in edges.values() for t in v}}
    groups = []
    for f in sorted(reached):
        group = sorted({f} | {g for g in reached[f] if f in reached[g]})
        if len(group) > 1 and group not in groups:
            groups.append(group)
    return groups


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    edges, sdl = read_includes(root)
    failed = False
    for group in cycles(edges):
        failed = True
        print("layers: these folders include each other: " + " ".join(group))
        for a in group:
            for b, where in sorted(edges.get(a, {}).items()):
                if b in group:
                    print(f"  {a} -> {b}  ({where})")
    for line in sdl:
        failed = True
        print("layers: SDL outside the window layer: " + line)
    if not failed:
        print(f"layers: {len(edges)} folders, no cycles, SDL only in the window layer")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
