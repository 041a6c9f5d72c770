#!/usr/bin/env python3
"""Checks that a man page lists exactly the options a program's --help lists, with the same
argument names.

check_man_pages.py PROGRAM PAGE [PROGRAM PAGE ...]
An option is a line of --help that starts with "  -" ("  --seed N   random seed ..."); in the page
it is the tag of a .TP entry of the OPTIONS section (".BI \\-\\-seed " N""). Exit 1, naming each
option missing on either side or spelt differently, when any page and program disagree.
"""
import re
import subprocess
import sys


def help_options(program):
    """The options of PROGRAM --help, each as "--name ARG" or "-h, --help"."""
    text = subprocess.run([program, "--help"], check=True, capture_output=True, text=True,
                          env={"HOME": "/nonexistent", "PATH": "/usr/bin:/bin"}).stdout
    return {re.split(r"\s{2,}", line.strip())[0] for line in text.splitlines()
            if line.startswith("  -")}


def roff_text(words, alternate):
    """The words of a font macro line as they print: .B joins them with spaces, .BI and .BR run
    them together (each word in the next font)."""
    text = ("" if alternate else " ").join(words)
    text = re.sub(r"\\f[BIRP]", "", text)
    return text.replace("\\-", "-").replace("\\(em", "-").strip()


def page_options(path):
    """The tags of the OPTIONS section's entries that name an option (not the nested lists)."""
    options, in_options, lines = set(), False, open(path, encoding="utf-8").read().splitlines()
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            in_options = line.split(None, 1)[1:] == ["OPTIONS"]
            continue
        if not in_options or line != ".TP" or i + 1 >= len(lines):
            continue
        tag = lines[i + 1]
        macro, _, rest = tag.partition(" ")
        if macro not in (".B", ".BI", ".BR", ".I", ".IR"):
            continue
        words = [quoted or bare for quoted, bare in re.findall(r'"([^"]*)"|(\S+)', rest)]
        name = roff_text(words, macro in (".BI", ".BR", ".IR"))
        if name.startswith("-"):
            options.add(name)
    return options


def main():
    args = sys.argv[1:]
    if not args or len(args) % 2:
        print(__doc__.strip().splitlines()[3], file=sys.stderr)
        return 2
    status = 0
    for program, page in zip(args[::2], args[1::2]):
        helped, paged = help_options(program), page_options(page)
        for option in sorted(helped - paged):
            print(f"{page}: lacks {option!r}, which {program} --help lists")
            status = 1
        for option in sorted(paged - helped):
            print(f"{page}: lists {option!r}, which {program} --help does not")
            status = 1
        if helped == paged:
            print(f"{page}: the {len(paged)} options of --help")
    return status


if __name__ == "__main__":
    sys.exit(main())
