#!/usr/bin/python3
"""The layer check against two small trees in tests/data/layers: one that holds and one
with a logic folder including a form, one including a main, and two circles."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
CHECK = HERE / "check_layers.py"
DATA = HERE.parent / "data" / "layers"


def run(src):
    done = subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines()


class CheckLayers(unittest.TestCase):
    def test_sound_tree_holds(self):
        # Forms and mains include logic, a form includes the updater's logic, files of
        # one folder include each other: all allowed.
        code, lines = run(DATA / "sound" / "src")
        self.assertEqual(lines, [])
        self.assertEqual(code, 0)

    def test_broken_tree_names_every_fault(self):
        code, lines = run(DATA / "broken" / "src")
        self.assertEqual(code, 1)
        src = DATA / "broken" / "src"
        expected = [
            ("net/Client.cpp", 2, "the logic folder net includes app"),
            ("store/Table.cpp", 4, "the logic folder store includes gui/widgets"),
            ("months/Month.cpp", 2, "months includes reports, in a circle of months, reports"),
            ("reports/Report.cpp", 3, "reports includes months, in a circle of months, reports"),
            ("admin/Admin.h", 2, "admin includes documents, in a circle of admin, backup, documents"),
            ("documents/Document.cpp", 2, "documents includes backup, in a circle of admin, backup, documents"),
            ("backup/Archive.h", 2, "backup includes admin, in a circle of admin, backup, documents"),
        ]
        for path, line, text in expected:
            with self.subTest(path=path):
                self.assertIn(f"{src / path}:{line}: {text}", lines)
        self.assertEqual(len(lines), len(expected), "\n".join(lines))

    def test_tree_without_sources_is_an_error(self):
        # A wrong folder must not pass as a tree that holds.
        with tempfile.TemporaryDirectory() as empty:
            code, lines = run(empty)
        self.assertEqual(code, 2)
        self.assertEqual(lines, [])


if __name__ == "__main__":
    unittest.main()
