#!/usr/bin/env python3
"""qv_add_folders (cmake/QvBuild.cmake) on a small project of its own: a
folder it is given that has no CMakeLists.txt stops the configure and is
named, where a present one is added."""
import os
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
QVBUILD = os.path.normpath(os.path.join(HERE, "..", "..", "cmake", "QvBuild.cmake"))

TOP = """cmake_minimum_required(VERSION 3.25)
project(folders NONE)
set(QV_BUILD_TESTS OFF)
include(%s)
qv_add_folders(%s)
"""


def configure(folders, present):
    with tempfile.TemporaryDirectory() as root:
        for name in present:
            os.makedirs(os.path.join(root, name))
            with open(os.path.join(root, name, "CMakeLists.txt"), "w") as f:
                f.write('message(STATUS "added %s")\n' % name)
        with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
            f.write(TOP % (QVBUILD, " ".join(folders)))
        run = subprocess.run(["cmake", "-S", root, "-B", os.path.join(root, "build")],
                             capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


class MissingFolder(unittest.TestCase):
    def test_every_folder_present_is_added(self):
        status, out = configure(["base", "top"], ["base", "top"])
        self.assertEqual(status, 0, out)
        self.assertIn("added base", out)
        self.assertIn("added top", out)

    def test_a_missing_folder_fails_the_configure(self):
        for folders, present, missing in (
                (["base", "mid", "top"], ["base", "top"], "mid/CMakeLists.txt"),
                (["base", "print/engine"], ["base", "print"], "print/engine/CMakeLists.txt")):
            with self.subTest(missing=missing):
                status, out = configure(folders, present)
                self.assertNotEqual(status, 0, out)
                self.assertIn(missing + " is missing", out)


if __name__ == "__main__":
    unittest.main()
