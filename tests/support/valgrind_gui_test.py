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


# A program that reads past the end of a block it allocated.
READS_PAST = r"""
#include <stdlib.h>
int main(void) {
  char* p = malloc(4);
  volatile char c = p[8];
  (void)c;
  free(p);
  return 1;
}
"""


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
            # Stand-ins for the program cases: each starts a program (a
            # clean one, one with a memcheck error, or none) as the program
            # cases start the real program, under QV_PROGRAM_WRAPPER, and
            # passes whatever the program's status.
            source = os.path.join(build, "reads_past.c")
            with open(source, "w") as f:
                f.write(READS_PAST)
            subprocess.run(["cc", "-g", "-O0", "-o", os.path.join(build, "reads_past"), source],
                           check=True)
            for name, started in (("starts_clean", "/bin/true"),
                                  ("starts_faulty", os.path.join(build, "reads_past")),
                                  ("starts_none", None)):
                path = os.path.join(build, "tests", name)
                with open(path, "w") as f:
                    f.write("#!/bin/sh\n")
                    if started:
                        f.write("$QV_PROGRAM_WRAPPER %s\n" % started)
                    f.write("cat <<'END'\n%sEND\n" % PROGRAMS["two"])
                os.chmod(path, 0o755)
            run = subprocess.run(["bash", SCRIPT, build, "2"] + list(cases),
                                 capture_output=True, text=True, timeout=300)
            return run.returncode, run.stdout + run.stderr

    def test_a_filter_that_selects_no_case_fails(self):
        status, out = self.run_cases("tests/two Kept.*", "tests/none Renamed.*")
        self.assertNotEqual(status, 0, out)
        self.assertIn("the filter Renamed.* selects no case of none", out)

    def test_a_program_case_fails_on_an_error_of_the_program_it_starts(self):
        status, out = self.run_cases("program:tests/starts_faulty Start.*")
        self.assertNotEqual(status, 0, out)
        self.assertIn("memcheck errors in the program", out)
        self.assertIn("Invalid read", out)

    def test_a_program_case_that_starts_no_program_fails(self):
        status, out = self.run_cases("program:tests/starts_none Start.*")
        self.assertNotEqual(status, 0, out)
        self.assertIn("started no program", out)

    def test_a_program_case_whose_program_runs_cleanly_passes(self):
        status, out = self.run_cases("program:tests/starts_clean Start.*", "tests/two Kept.*")
        self.assertEqual(status, 0, out)
        self.assertIn("no memcheck errors in 2 programs' cases", out)

    def test_cases_that_run_cleanly_pass(self):
        status, out = self.run_cases("tests/two Kept.*")
        self.assertEqual(status, 0, out)
        self.assertIn("no memcheck errors in 1 programs' cases", out)


if __name__ == "__main__":
    unittest.main()
