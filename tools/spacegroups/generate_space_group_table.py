#!/usr/bin/env python3
"""Writes model/TQSpaceGroupTables.cpp from the two lists beside this script.

    generate_space_group_table.py            rewrite the table in the source tree
    generate_space_group_table.py --check    fail when the committed table is stale
    generate_space_group_table.py --stdout   print the table

The lists are transcribed once from the printed space-group tables:
space-group-settings.txt holds one line per space-group number with every
setting, space-group-aliases.txt the alternative symbols. The script checks
what the printed tables promise (543 settings of 230 groups, 64 settings
without a short symbol, 24 groups with two origin choices, field widths) and
refuses to write a table that breaks any of it.
"""

import argparse
import pathlib
import re
import sys
from dataclasses import dataclass

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
SETTINGS_LIST = HERE / "space-group-settings.txt"
ALIAS_LIST = HERE / "space-group-aliases.txt"
OUTPUT = ROOT / "model" / "TQSpaceGroupTables.cpp"

TERMINATOR_NUMBER = 231
EXPECTED_ROWS = 543
EXPECTED_NUMBERS = 230
EXPECTED_EMPTY_SHORT_SYMBOLS = 64
EXPECTED_TWO_ORIGIN_GROUPS = 24
EXPECTED_ALIASES = 26
# Longest texts the fixed-size fields of the table rows hold (without the NUL).
MAX_SCHOENFLIES = 7
MAX_SHORT = 10
MAX_FULL = 16
MAX_ALIAS_SYMBOL = 11

LINE = re.compile(r"^- (?P<number>\d+) (?P<schoenflies>\S+) \((?P<positions>\d+)\): (?P<settings>.+)$")
SETTING = re.compile(r"^(?P<full>[^{\[]+?)\s*(?:\{(?P<short>[^}]*)\})?\s*(?:\[(?P<attributes>[^\]]*)\])?$")
ALIAS = re.compile(r'^\| (?P<number>\d+) \| "(?P<standard>[^"]+)" \| "(?P<alternative>[^"]+)" \|$')


class ListError(Exception):
    pass


@dataclass
class Row:
    number: int
    schoenflies: str
    short: str
    full: str
    setting: int
    origin: int
    positions: int


@dataclass
class Alias:
    number: int
    standard: str
    alternative: str


def content_lines(path):
    for line_number, line in enumerate(path.read_text(encoding="ascii").splitlines(), 1):
        if line.strip() and not line.startswith("#"):
            yield line_number, line


def parse_setting(text, where):
    match = SETTING.match(text.strip())
    if not match:
        raise ListError(f"{where}: unreadable setting '{text}'")
    full = match.group("full").strip()
    short = full if match.group("short") is None else match.group("short").strip()
    setting = origin = 0
    schoenflies = None
    for token in (match.group("attributes") or "").split():
        if re.fullmatch(r"s\d+", token):
            setting = int(token[1:])
        elif re.fullmatch(r"o[12]", token):
            origin = int(token[1:])
        elif "(" in token:
            schoenflies = token
        else:
            raise ListError(f"{where}: unknown attribute '{token}'")
    return full, short, setting, origin, schoenflies


def parse_settings(path=SETTINGS_LIST):
    rows = []
    for line_number, line in content_lines(path):
        where = f"{path.name}:{line_number}"
        match = LINE.match(line)
        if not match:
            raise ListError(f"{where}: unreadable line")
        number = int(match.group("number"))
        for position, text in enumerate(match.group("settings").split(";")):
            full, short, setting, origin, own_schoenflies = parse_setting(text, where)
            if position == 0:
                schoenflies = match.group("schoenflies")
            else:
                schoenflies = own_schoenflies or ""
            rows.append(Row(number, schoenflies, short, full, setting, origin, int(match.group("positions"))))
    return rows


def parse_aliases(path=ALIAS_LIST):
    aliases = []
    for line_number, line in content_lines(path):
        match = ALIAS.match(line)
        if not match:
            raise ListError(f"{path.name}:{line_number}: unreadable alias line")
        aliases.append(Alias(int(match.group("number")), match.group("standard"), match.group("alternative")))
    return aliases


def check(rows, aliases):
    """Raises ListError naming every way the lists break what the tables promise."""
    problems = []

    def expect(condition, message):
        if not condition:
            problems.append(message)

    numbers = [row.number for row in rows]
    expect(len(rows) == EXPECTED_ROWS, f"{len(rows)} settings, expected {EXPECTED_ROWS}")
    expect(numbers == sorted(numbers), "settings are not in ascending number")
    expect(sorted(set(numbers)) == list(range(1, EXPECTED_NUMBERS + 1)),
           f"numbers do not cover 1..{EXPECTED_NUMBERS} exactly")
    empty_short = sum(1 for row in rows if not row.short)
    expect(empty_short == EXPECTED_EMPTY_SHORT_SYMBOLS,
           f"{empty_short} settings without a short symbol, expected {EXPECTED_EMPTY_SHORT_SYMBOLS}")
    two_origin = {row.number for row in rows if row.origin == 2}
    one_origin = {row.number for row in rows if row.origin == 1}
    expect(len(two_origin) == EXPECTED_TWO_ORIGIN_GROUPS,
           f"{len(two_origin)} groups with a second origin, expected {EXPECTED_TWO_ORIGIN_GROUPS}")
    expect(two_origin == one_origin, "a group lists only one of its two origin choices")
    for row in rows:
        where = f"{row.number} {row.full}"
        expect(0 < len(row.full) <= MAX_FULL, f"{where}: full symbol length {len(row.full)}")
        expect(len(row.short) <= MAX_SHORT, f"{where}: short symbol length {len(row.short)}")
        expect(len(row.schoenflies) <= MAX_SCHOENFLIES, f"{where}: Schoenflies symbol too long")
        expect(1 <= row.positions <= 48, f"{where}: {row.positions} general positions")
        expect("  " not in row.full and "  " not in row.short, f"{where}: double blank in a symbol")
        if 75 <= row.number <= 142:
            expect(row.setting == 30, f"{where}: tetragonal setting {row.setting}")
    expect(max(len(row.full) for row in rows) == MAX_FULL, f"no full symbol of {MAX_FULL} characters")
    for number in sorted(set(numbers)):
        group = [row for row in rows if row.number == number]
        expect(bool(group[0].schoenflies), f"{number}: first setting has no Schoenflies symbol")
        if group[0].full.startswith("R"):
            expect([row.setting for row in group] == [112, 111], f"{number}: rhombohedral settings")
            expect(all(row.schoenflies == group[0].schoenflies for row in group),
                   f"{number}: rhombohedral Schoenflies symbols")
        else:
            expect(all(not row.schoenflies for row in group[1:]), f"{number}: Schoenflies symbol on a later row")
    expect(len(aliases) == EXPECTED_ALIASES, f"{len(aliases)} aliases, expected {EXPECTED_ALIASES}")
    firsts = {row.number: row for row in reversed(rows)}
    for alias in aliases:
        expect(alias.number in firsts, f"alias {alias.alternative}: unknown number {alias.number}")
        expect(max(len(alias.standard), len(alias.alternative)) <= MAX_ALIAS_SYMBOL,
               f"alias {alias.alternative}: symbol too long")
    if problems:
        raise ListError("\n".join(problems))


def c_string(text):
    if not re.fullmatch(r"[ -~]*", text) or '"' in text or "\\" in text:
        raise ListError(f"text not fit for a C string: {text!r}")
    return f'"{text}"'


def render(rows, aliases):
    lines = [
        "// Generated by tools/spacegroups/generate_space_group_table.py from the",
        "// lists in tools/spacegroups/; edit the lists and run the script again.",
        '#include "model/TQSpaceGroupTables.h"',
        "",
        "const SpaceGroupRec spaceGroupTable[] = {",
    ]
    for row in rows:
        lines.append(
            f"    {{{row.number}, {c_string(row.schoenflies)}, {c_string(row.short)}, {c_string(row.full)}, "
            f"{row.setting}, {row.origin}, {row.positions}}},")
    lines += [
        f'    {{{TERMINATOR_NUMBER}, "", "", "", 0, 0, 0}},',
        "};",
        "",
        f"const std::size_t spaceGroupTableRowCount = {len(rows)};",
        "",
        "const SpaceGroupAliasRec spaceGroupAliasTable[] = {",
    ]
    for alias in aliases:
        lines.append(f"    {{{alias.number}, {c_string(alias.standard)}, {c_string(alias.alternative)}}},")
    lines += [
        f'    {{{TERMINATOR_NUMBER}, "END", "END"}},',
        "};",
        "",
        f"const std::size_t spaceGroupAliasTableRowCount = {len(aliases)};",
        "",
    ]
    return "\n".join(lines)


def generate():
    rows = parse_settings()
    aliases = parse_aliases()
    check(rows, aliases)
    return render(rows, aliases)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--check", action="store_true", help="fail when the committed table differs")
    mode.add_argument("--stdout", action="store_true", help="print the table instead of writing it")
    arguments = parser.parse_args(argv)
    try:
        text = generate()
    except ListError as error:
        print(error, file=sys.stderr)
        return 1
    if arguments.stdout:
        sys.stdout.write(text)
    elif arguments.check:
        if not OUTPUT.exists() or OUTPUT.read_text(encoding="ascii") != text:
            print(f"{OUTPUT.relative_to(ROOT)} is stale: run {pathlib.Path(__file__).name}", file=sys.stderr)
            return 1
    else:
        OUTPUT.write_text(text, encoding="ascii")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
