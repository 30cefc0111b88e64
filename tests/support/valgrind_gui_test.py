#!/usr/bin/env python3
"""tests/support/valgrind-gui over stand-in test programs in a build folder of
its own: a program whose filter selects no case fails the run, as does a
memcheck error; a program that runs its cases cleanly passes."""
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "valgrind-gui")

# What GoogleTest prints at the end of a run.
PROGRAMS = {
    "none": "[==========] 0 tests from 0 test suites ran. (0 ms total)\n"
            "[  PASSED  ] 0 tests.\n",
    "two": "[==========] 2 tests from 1 test suite ran. (3 ms total)\n"
           "[  PASSED  ] 2 tests.\n",
}


@unittest.skipUnless(shutil.which("valgrind"), "valgrind is not installed")
class ValgrindGui(unittest.TestCase):
    def run_cases(self, *cases):
        with tempfile.TemporaryDirectory() as build:
            os.makedirs(os.path.join(build, "tests"))
            for name, text in PROGRAMS.items():
                path = os.path.join(build, "tests", name)
                with open(path, "w") as f:
                    f.write("#!/bin/sh\ncat <<'END'\n%sEND\n" % text)
                os.chmod(path, 0o755)
            run = subprocess.run(["bash", SCRIPT, build, "2"] + list(cases),
                                 capture_output=True, text=True, timeout=300)
            return run.returncode, run.stdout + run.stderr

    def test_a_filter_that_selects_no_case_fails(self):
        status, out = self.run_cases("tests/two Kept.*", "tests/none Renamed.*")
        self.assertNotEqual(status, 0, out)
        self.assertIn("the filter Renamed.* selects no case of none", out)

    def test_cases_that_run_cleanly_pass(self):
        status, out = self.run_cases("tests/two Kept.*")
        self.assertEqual(status, 0, out)
        self.assertIn("no memcheck errors in 1 programs' cases", out)


if __name__ == "__main__":
    unittest.main()
