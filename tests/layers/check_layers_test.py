#!/usr/bin/env python3
"""The layer check against small trees of its own: each case plants one
include and says whether the check must refuse it, and which line it names."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "scripts", "check-layers")

LAYERS = "set(QV_LAYERS\n  base\n  ui\n  mid/core\n  mid\n  top\n  print\n)\n"

# (case, file, its text, fault expected, text the report must hold)
CASES = [
    ("downward include", "top/a.cpp", '#include "mid/b.h"\n', False, ""),
    ("same layer", "mid/b.h", '#include "mid/c.h"\n', False, ""),
    ("upward include", "base/a.h", '\n#include "top/t.h"\n', True,
     'base/a.h:2: base/ includes "top/t.h" of the later layer top/'),
    ("upward into the longer folder's parent", "mid/core/k.h", '#include "mid/b.h"\n', True,
     "mid/core/k.h:1: mid/core/ includes"),
    ("headless folder, toolkit system header", "mid/core/k.cpp", "#include <Xm/Xm.h>\n", True,
     "mid/core/k.cpp:1: headless mid/core/ includes toolkit header <Xm/Xm.h>"),
    ("headless folder, lower toolkit layer", "mid/core/k.cpp", '#include "ui/w.h"\n', True,
     'headless mid/core/ includes toolkit header "ui/w.h"'),
    ("toolkit header outside a headless folder", "mid/m.cpp", "#include <X11/Xlib.h>\n", False, ""),
    ("headless print folder, toolkit system header", "print/engine/d.cpp",
     "#include <Xm/Xm.h>\n", True,
     "print/engine/d.cpp:1: headless print/engine/ includes toolkit header <Xm/Xm.h>"),
    ("headless print folder, lower toolkit layer", "print/layouts/j.h", '#include "ui/w.h"\n', True,
     'headless print/layouts/ includes toolkit header "ui/w.h"'),
    ("print folder with windows", "print/preview/p.cpp", "#include <Xm/Xm.h>\n", False, ""),
    ("sub-folder of a headless folder", "mid/core/deep/k.cpp", "#include <Xt/Intrinsic.h>\n",
     True, "headless mid/core/ includes toolkit header <Xt/Intrinsic.h>"),
    ("relative include resolved beside the file", "base/r.cpp", '#include "../top/t.h"\n', True,
     "base/r.cpp:1: base/ includes"),
    ("system header of another name", "base/s.cpp", "#include <vector>\n", False, ""),
    ("file outside every layer", "tests/x_test.cpp", '#include "top/t.h"\n', False, ""),
]

EXISTING = ["base/a.h", "ui/w.h", "mid/b.h", "mid/c.h", "mid/core/k.h", "top/t.h"]


def make_tree(root, planted, text):
    with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
        f.write(LAYERS)
    for path in EXISTING + [planted]:
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text if path == planted else "// empty\n")


class CheckLayersTest(unittest.TestCase):
    def test_planted_includes(self):
        for name, planted, text, fault, report in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                make_tree(root, planted, text)
                run = subprocess.run([sys.executable, CHECK, root],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, 1 if fault else 0, run.stdout + run.stderr)
                self.assertIn(report, run.stdout)

    def test_the_project_itself(self):
        run = subprocess.run([sys.executable, CHECK], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
