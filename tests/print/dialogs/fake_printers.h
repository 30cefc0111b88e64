// A scratch folder with a bin folder of stand-in printer commands (the
// fake linked under each of its names), put first on PATH while the
// object lives, and the folder into which the fake lp copies its files.
#ifndef QV_TESTS_PRINT_DIALOGS_FAKE_PRINTERS_H
#define QV_TESTS_PRINT_DIALOGS_FAKE_PRINTERS_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class FakePrinters {
 public:
  // With `withLp` false the bin folder holds no lp, and PATH holds only it.
  explicit FakePrinters(bool withLp = true) {
    std::string tmpl = std::string(QV_BINARY_DIR) + "/fake-printers-XXXXXX";
    EXPECT_NE(mkdtemp(&tmpl[0]), nullptr);
    dir = tmpl;
    bin = dir + "/bin";
    received = dir + "/received";
    EXPECT_EQ(std::system(("mkdir -p '" + bin + "' '" + received + "'").c_str()), 0);
    for (const char* name : {"lp", "lperr", "lpexit3", "lprecord", "lpflood", "lpslow"}) {
      if (!withLp && std::string(name) == "lp") continue;
      EXPECT_EQ(symlink(FAKE_LP_PATH, (bin + "/" + name).c_str()), 0);
    }
    const char* path = getenv("PATH");
    oldPath = path != nullptr ? path : "";
    setenv("PATH", withLp ? (bin + ":" + oldPath).c_str() : bin.c_str(), 1);
    setenv("QV_FAKE_LP_DIR", received.c_str(), 1);
    setenv("QV_FAKE_LP_RECORD", (dir + "/record").c_str(), 1);
  }
  ~FakePrinters() {
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("QV_FAKE_LP_DIR");
    unsetenv("QV_FAKE_LP_RECORD");
    EXPECT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
  }
  std::string dir, bin, received, oldPath;
};

#endif
