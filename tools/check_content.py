#!/usr/bin/env python3
"""Checks the shipped master-data document and quiz deck before they go out.

The game reads both files without second-guessing them (a wrong type fails the whole download, a
mistyped keyword silently becomes a neutral reaction), so the rules live here instead.

Usage: tools/check_content.py [--master FILE] [--deck FILE]
Prints every violation and exits 1 if there is one; exits 0 when both files pass.
"""

import argparse
import json
import re
import sys
import urllib.parse
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_MASTER = ROOT / "assets/Server/hx-json-bucket/app_master/sorvane.json"
DEFAULT_DECK = ROOT / "assets/Datas/QAJson.json"

CHARA_COUNT = 5
MENU_COUNT = 7
STEP_COLUMNS = 10
STAGE_ROWS = CHARA_COUNT * MENU_COUNT
STEP_MAX = [5, 5, 6, 7, 7]  # steps of characters 0 to 4
DIFFICULTY_RANGE = (1, 5)
TUTORIAL_CELL = 2  # the only cell the first-play tutorial accepts (character 0, step 0)

STAGE_KEYS = ["CHARA", "INDEX", "MENU"] + ["STEP%d" % n for n in range(STEP_COLUMNS)]
CHARA_KEYS = (["INDEX", "NAME", "DIFFICULTY", "INFO", "STEP_MAX", "DUMMY"]
              + ["STEP_MES%d" % n for n in range(STEP_COLUMNS)]
              + ["STEP_HINT%d" % n for n in range(STEP_COLUMNS)])

SUCCESS, MISS, DEAD = "SUCCESS", "MISS", "DEAD"
KEYWORDS = (SUCCESS, MISS, DEAD)

# Longest texts that still fit their boxes at phone size.
MAX_NAME = 20
MAX_INFO = 200
MAX_STEP_MES = 100
MAX_STEP_HINT = 100
MAX_MENU = 16
MAX_REACTION = 40
MAX_SETTING_TEXT = 140

QA_COUNT = 300
MAX_QA_MES = 60
MAX_QA_ANSWER = 12

INT_RE = re.compile(r"^\s*[+-]?\d+\s*$")
FLOAT_RE = re.compile(r"^\s*[+-]?(\d+(\.\d*)?|\.\d+)\s*$")

# The 28 settings, in document order, each with the kind of value it must hold.
SETTINGS = [
    ("privacy_url", "url"),
    ("ios_review_url", "url"),
    ("android_review_url", "url"),
    ("local_push_short", "text"),
    ("local_push_long", "text"),
    ("twitter_message0", "text"),
    ("twitter_message1", "text"),
    ("twitter_message2", "text"),
    ("twitter_message3", "text"),
    ("twitter_message4", "text"),
    ("ignore_review_to_hint", "flag"),
    ("ignore_banner", "flag"),
    ("android_trap_center_count", "int"),
    ("android_trap_center_count_rand", "int"),
    ("android_trap_time", "seconds"),
    ("android_trap_reflesh_count", "int"),
    ("android_ignore_rectangle", "flag"),
    ("android_interstitial_count", "int"),
    ("android_use_banner_type", "flag"),
    ("review_show_count", "int"),
    ("qa_max", "int"),
    ("hint_see_task0", "int"),
    ("hint_see_task1", "int"),
    ("hint_see_task2", "int"),
    ("hint_see_task3", "int"),
    ("hint_see_task4", "int"),
    ("android_normal_rectangle_percent", "weights"),
    ("android_trap_rectangle_percent", "weights"),
]

# Bounds that keep the ad pacing pleasant: (smallest, largest) allowed value.
INT_BOUNDS = {
    "android_trap_center_count": (3, 50),
    "android_trap_reflesh_count": (1, 50),
    "android_interstitial_count": (2, 50),
    "review_show_count": (2, 100),
    "qa_max": (1, QA_COUNT),
    "hint_see_task0": (0, 100),
    "hint_see_task1": (0, 100),
    "hint_see_task2": (0, 100),
    "hint_see_task3": (0, 100),
    "hint_see_task4": (0, 100),
}
TRAP_TIME_BOUNDS = (0.1, 5.0)


class Report:
    """Collects violations so that one run lists all of them."""

    def __init__(self):
        self.errors = []

    def error(self, where, message):
        self.errors.append("%s: %s" % (where, message))


def load_json(path, report):
    """Parses a file as strict UTF-8 JSON in the canonical layout; None when it cannot be read."""
    where = str(path)
    try:
        raw = path.read_bytes()
    except OSError as exc:
        report.error(where, "cannot read (%s)" % exc)
        return None
    if raw.startswith(b"\xef\xbb\xbf"):
        report.error(where, "starts with a byte-order mark")
        raw = raw[3:]
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as exc:
        report.error(where, "not UTF-8 (%s)" % exc)
        return None

    duplicates = []

    def pairs_to_dict(pairs):
        seen = {}
        for key, value in pairs:
            if key in seen:
                duplicates.append(key)
            seen[key] = value
        return seen

    try:
        doc = json.loads(text, object_pairs_hook=pairs_to_dict)
    except json.JSONDecodeError as exc:
        report.error(where, "not valid JSON (%s)" % exc)
        return None
    for key in duplicates:
        report.error(where, "duplicate member %r (the reader keeps only one)" % key)
    if json.dumps(doc, indent=2, ensure_ascii=False) + "\n" != text:
        report.error(where, "not pretty-printed in the canonical layout "
                     "(two-space indent, one member per line, final newline)")
    if not isinstance(doc, dict):
        report.error(where, "top level is not an object")
        return None
    return doc


def json_type(value):
    names = {type(None): "null", bool: "a boolean", int: "a number", float: "a number",
             list: "an array", dict: "an object"}
    return names.get(type(value), type(value).__name__)


def check_members(where, obj, expected, report):
    """The object holds exactly the expected members, every value a string."""
    if not isinstance(obj, dict):
        report.error(where, "is not an object")
        return False
    for key in expected:
        if key not in obj:
            report.error(where, "member %r is missing" % key)
        elif not isinstance(obj[key], str):
            report.error("%s.%s" % (where, key),
                         "is %s, must be a JSON string" % json_type(obj[key]))
    for key in obj:
        if key not in expected:
            report.error(where, "unexpected member %r" % key)
    return all(isinstance(obj.get(key), str) for key in expected)


def check_text(where, value, limit, report, allow_empty=False):
    if value == "" and not allow_empty:
        report.error(where, "is empty")
    if len(value) > limit:
        report.error(where, "is %d characters long, at most %d fit" % (len(value), limit))
    if any(not (" " <= ch <= "~") for ch in value):
        report.error(where, "holds a character outside printable ASCII: %r" % value)
    if value != value.strip():
        report.error(where, "has leading or trailing white space: %r" % value)


def parse_int(text):
    return int(text) if INT_RE.match(text) else None


def check_chara(chara, report):
    """Chara rows: identity, grades, steps and their texts. Returns the parsed STEP_MAX list."""
    names = set()
    for c in range(CHARA_COUNT):
        where = "chara.element%d" % c
        row = chara.get("element%d" % c)
        if not check_members(where, row, CHARA_KEYS, report):
            continue
        if row["INDEX"] != str(c):
            report.error(where + ".INDEX", "is %r, must be %r" % (row["INDEX"], str(c)))
        check_text(where + ".NAME", row["NAME"], MAX_NAME, report)
        if row["NAME"] in names:
            report.error(where + ".NAME", "%r is used by another character" % row["NAME"])
        names.add(row["NAME"])
        grade = parse_int(row["DIFFICULTY"])
        if grade is None or not DIFFICULTY_RANGE[0] <= grade <= DIFFICULTY_RANGE[1]:
            report.error(where + ".DIFFICULTY", "%r is not a grade from %d to %d"
                         % (row["DIFFICULTY"], DIFFICULTY_RANGE[0], DIFFICULTY_RANGE[1]))
        check_text(where + ".INFO", row["INFO"], MAX_INFO, report)
        if row["STEP_MAX"] != str(STEP_MAX[c]):
            report.error(where + ".STEP_MAX",
                         "is %r, must be %r" % (row["STEP_MAX"], str(STEP_MAX[c])))
        if parse_int(row["DUMMY"]) is None:
            report.error(where + ".DUMMY", "%r is not integer text" % row["DUMMY"])
        for n in range(STEP_COLUMNS):
            for prefix, limit in (("STEP_MES", MAX_STEP_MES), ("STEP_HINT", MAX_STEP_HINT)):
                key = "%s%d" % (prefix, n)
                if n < STEP_MAX[c]:
                    check_text("%s.%s" % (where, key), row[key], limit, report)
                elif row[key] != "":
                    report.error("%s.%s" % (where, key), "lies beyond STEP_MAX and must be empty")


def check_stage(stage, report):
    """Stage rows: labels, and what every offered item means at every step."""
    rows = []
    for r in range(STAGE_ROWS):
        where = "stage.element%d" % r
        row = stage.get("element%d" % r)
        rows.append(row if check_members(where, row, STAGE_KEYS, report) else None)
        if rows[-1] is None:
            continue
        if row["CHARA"] != str(r // MENU_COUNT):
            report.error(where + ".CHARA",
                         "is %r, must be %r" % (row["CHARA"], str(r // MENU_COUNT)))
        if row["INDEX"] != str(r):
            report.error(where + ".INDEX", "is %r, must be %r" % (row["INDEX"], str(r)))
    for key in stage:
        if not re.fullmatch(r"element(0|[1-9]\d*)", key) or int(key[7:]) >= STAGE_ROWS:
            report.error("stage", "unexpected member %r" % key)
    if any(row is None for row in rows):
        return

    empty_labels = [r for r in range(STAGE_ROWS) if rows[r]["MENU"] == ""]
    if len(empty_labels) > 1:
        report.error("stage", "%d menu labels are empty (rows %s); at most one may be"
                     % (len(empty_labels), empty_labels))
    for r in empty_labels:
        for n in range(STEP_COLUMNS):
            if rows[r]["STEP%d" % n] == SUCCESS:
                report.error("stage.element%d.STEP%d" % (r, n),
                             "is SUCCESS on a hidden (empty-label) item")

    for c in range(CHARA_COUNT):
        check_character_steps(c, rows[c * MENU_COUNT:(c + 1) * MENU_COUNT], report)

    tutorial = rows[TUTORIAL_CELL]
    if tutorial["MENU"] == "" or tutorial["STEP0"] != SUCCESS:
        report.error("stage.element%d" % TUTORIAL_CELL,
                     "the tutorial cell must be offered and be SUCCESS at step 0")


def check_character_steps(c, rows, report):
    """One character's seven rows: labels and the mix of outcomes over its steps."""
    labels = [row["MENU"] for row in rows if row["MENU"] != ""]
    for m, row in enumerate(rows):
        if row["MENU"] != "":
            check_text("stage.element%d.MENU" % (c * MENU_COUNT + m), row["MENU"], MAX_MENU, report)
    if len(set(labels)) != len(labels):
        report.error("character %d" % c, "has two menu items with the same label")

    kinds = {MISS: 0, DEAD: 0, "neutral": 0}
    for n in range(STEP_COLUMNS):
        key = "STEP%d" % n
        if n >= STEP_MAX[c]:
            for m, row in enumerate(rows):
                if row[key] != "":
                    report.error("stage.element%d.%s" % (c * MENU_COUNT + m, key),
                                 "lies beyond STEP_MAX and must be empty")
            continue
        successes = 0
        for m, row in enumerate(rows):
            if row["MENU"] == "":
                continue
            where = "stage.element%d.%s" % (c * MENU_COUNT + m, key)
            cell = row[key]
            if cell == SUCCESS:
                successes += 1
            elif cell in (MISS, DEAD):
                kinds[cell] += 1
            elif cell.upper() in KEYWORDS:
                report.error(where, "%r would read as neutral; keywords are upper case" % cell)
            else:
                check_text(where, cell, MAX_REACTION, report)
                kinds["neutral"] += 1
        if successes != 1:
            report.error("character %d step %d" % (c, n),
                         "has %d SUCCESS items among the offered ones, must have 1" % successes)
    for kind, count in kinds.items():
        if count == 0:
            report.error("character %d" % c, "has no %s outcome in any step" % kind)


def check_settings(doc, report):
    values = {}
    for key, kind in SETTINGS:
        value = doc.get(key)
        if not isinstance(value, str):
            report.error(key, "is missing" if key not in doc
                         else "is %s, must be a JSON string" % json_type(value))
            continue
        values[key] = value
        if kind == "url":
            parts = urllib.parse.urlsplit(value)
            if parts.scheme != "https" or not parts.netloc or value != value.strip():
                report.error(key, "%r is not an https address" % value)
        elif kind == "text":
            check_text(key, value, MAX_SETTING_TEXT, report)
        elif kind in ("int", "flag"):
            number = parse_int(value)
            if number is None or not -2**31 <= number < 2**31:
                report.error(key, "%r is not 32-bit integer text" % value)
            elif kind == "flag" and number not in (0, 1):
                report.error(key, "%r must be 0 or 1" % value)
            elif key in INT_BOUNDS and not INT_BOUNDS[key][0] <= number <= INT_BOUNDS[key][1]:
                report.error(key, "%s lies outside %d..%d" % (value, *INT_BOUNDS[key]))
        elif kind == "seconds":
            if not FLOAT_RE.match(value):
                report.error(key, "%r is not decimal number text" % value)
            elif not TRAP_TIME_BOUNDS[0] <= float(value) <= TRAP_TIME_BOUNDS[1]:
                report.error(key, "%s s lies outside %g..%g s" % (value, *TRAP_TIME_BOUNDS))
        elif kind == "weights":
            fields = value.split(",")
            if len(fields) != 3 or any(not re.fullmatch(r"\d+", f) for f in fields):
                report.error(key, "%r is not three non-negative integers joined by commas" % value)
            elif sum(int(f) for f in fields) != 100:
                report.error(key, "%r does not add up to 100" % value)

    center = parse_int(values.get("android_trap_center_count", ""))
    restart = parse_int(values.get("android_trap_center_count_rand", ""))
    # A restart value at the threshold would bring the centre trap straight back after its close.
    if center is not None and restart is not None and not 0 <= restart <= center - 2:
        report.error("android_trap_center_count_rand",
                     "%d must lie in 0..%d (below the centre-trap threshold)"
                     % (restart, center - 2))


def check_master(doc, report):
    expected = ["stage", "chara"] + [key for key, _ in SETTINGS]
    for key in doc:
        if key not in expected:
            report.error("master", "unexpected top-level member %r" % key)
    for key in ("stage", "chara"):
        if not isinstance(doc.get(key), dict):
            report.error(key, "is missing or not an object")
    if isinstance(doc.get("chara"), dict):
        check_chara(doc["chara"], report)
        for key in doc["chara"]:
            if key not in ["element%d" % c for c in range(CHARA_COUNT)]:
                report.error("chara", "unexpected member %r" % key)
    if isinstance(doc.get("stage"), dict):
        check_stage(doc["stage"], report)
    check_settings(doc, report)


def normalise(text):
    return re.sub(r"[^a-z0-9]+", " ", text.lower()).strip()


def check_deck(doc, report):
    expected = ["element%d" % i for i in range(QA_COUNT)]
    for key in doc:
        if key not in expected:
            report.error("deck", "unexpected member %r" % key)
    questions, answer_pairs = {}, {}
    for i, name in enumerate(expected):
        where = "deck.%s" % name
        entry = doc.get(name)
        if entry is None:
            report.error("deck", "member %r is missing" % name)
            continue
        if not check_members(where, entry, ["MES", "YES", "NO"], report):
            continue
        mes, yes, no = entry["MES"], entry["YES"], entry["NO"]
        check_text(where + ".MES", mes, MAX_QA_MES, report)
        check_text(where + ".YES", yes, MAX_QA_ANSWER, report)
        check_text(where + ".NO", no, MAX_QA_ANSWER, report)
        if not mes.endswith("?"):
            report.error(where + ".MES", "does not end with a question mark")
        if normalise(yes) == normalise(no):
            report.error(where, "both answers read %r" % yes)
        for key, answer in (("YES", yes), ("NO", no)):
            if answer and answer.lower() not in mes.lower():
                report.error("%s.%s" % (where, key),
                             "%r is not one of the choices the question offers" % answer)
        question = normalise(mes)
        if question in questions:
            report.error(where, "asks the same as %s" % questions[question])
        questions.setdefault(question, name)
        pair = frozenset((normalise(yes), normalise(no)))
        if pair in answer_pairs:
            report.error(where, "offers the same two answers as %s" % answer_pairs[pair])
        answer_pairs.setdefault(pair, name)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--master", type=Path, default=DEFAULT_MASTER)
    parser.add_argument("--deck", type=Path, default=DEFAULT_DECK)
    args = parser.parse_args(argv)

    report = Report()
    master = load_json(args.master, report)
    if master is not None:
        check_master(master, report)
    deck = load_json(args.deck, report)
    if deck is not None:
        check_deck(deck, report)

    for line in report.errors:
        print(line)
    if report.errors:
        print("%d problem(s) found" % len(report.errors))
        return 1
    print("content ok: %s, %s" % (args.master, args.deck))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
