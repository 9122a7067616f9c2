#!/usr/bin/env python3
"""Checks the space-group lists, their transcription and the committed table."""

import copy
import pathlib
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean when CTest runs this
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import generate_space_group_table as generator  # noqa: E402


class SpaceGroupListTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rows = generator.parse_settings()
        cls.aliases = generator.parse_aliases()

    def test_counts_of_the_printed_tables(self):
        self.assertEqual(len(self.rows), 543)
        self.assertEqual(len({row.number for row in self.rows}), 230)
        self.assertEqual(sum(1 for row in self.rows if row.short == ""), 64)
        self.assertEqual(len({row.number for row in self.rows if row.origin == 2}), 24)
        self.assertEqual(len(self.aliases), 26)
        generator.check(self.rows, self.aliases)

    def test_rows_read_from_the_list(self):
        by_full = {}
        for row in self.rows:
            by_full.setdefault(row.full, row)
        cases = [
            # full symbol, number, Schoenflies, short, setting, origin, general positions
            ("P 1", 1, "C1(1)", "P 1", 0, 0, 1),
            ("P 1 21/c 1", 14, "C2h(5)", "P 21/c", 21, 0, 4),
            ("P 1 21/n 1", 14, "", "P 21/n", 22, 0, 4),
            ("P 1 1 21/a", 14, "", "", 31, 0, 4),
            ("I 1 2/c 1", 15, "", "I 2/c", 24, 0, 4),
            ("P 2/n 2/n 2/n", 48, "D2h(2)", "P n n n", 0, 1, 8),
            ("P 2 2 21", 17, "D2(2)", "P 2 2 21", 101, 0, 4),
            ("R -3 2/m", 166, "D3d(5)", "R -3 m", 112, 0, 12),
            ("F 41/d -3 2/m", 227, "Oh(7)", "F d -3 m", 0, 1, 48),
            ("I 41/a -3 2/d", 230, "Oh(10)", "I a -3 d", 0, 0, 48),
        ]
        for full, number, schoenflies, short, setting, origin, positions in cases:
            with self.subTest(full=full):
                row = by_full[full]
                self.assertEqual((row.number, row.schoenflies, row.short, row.setting, row.origin, row.positions),
                                 (number, schoenflies, short, setting, origin, positions))

    def test_second_rhombohedral_row_keeps_its_own_schoenflies_symbol(self):
        group = [row for row in self.rows if row.number == 166]
        self.assertEqual([(row.schoenflies, row.setting) for row in group], [("D3d(5)", 112), ("D3d(5)", 111)])
        later_rows = [row for row in self.rows if row.number == 227][1:]
        self.assertEqual([row.schoenflies for row in later_rows], [""])

    def test_check_refuses_broken_lists(self):
        broken = {
            "a lost setting": lambda rows, aliases: rows.pop(100),
            "a lost second origin": lambda rows, aliases: setattr(next(r for r in rows if r.origin == 2), "origin", 0),
            "an overlong full symbol": lambda rows, aliases: setattr(rows[0], "full", "P 1 1 1 1 1 1 1 1 1"),
            "a lost alias": lambda rows, aliases: aliases.pop(),
        }
        for name, damage in broken.items():
            with self.subTest(name):
                rows, aliases = copy.deepcopy(self.rows), copy.deepcopy(self.aliases)
                damage(rows, aliases)
                with self.assertRaises(generator.ListError):
                    generator.check(rows, aliases)

    def test_committed_table_is_up_to_date(self):
        self.assertEqual(generator.OUTPUT.read_text(encoding="ascii"), generator.generate(),
                         "run tools/spacegroups/generate_space_group_table.py")


if __name__ == "__main__":
    unittest.main()
