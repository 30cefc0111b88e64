// What "Select File" makes of a typed path: new files in writable folders,
// existing files to replace, read-only files and folders, folders and
// missing folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "print/dialogs/KDR_PrintFileCheck.h"
#include "tests/print/engine/ps_test_support.h"

namespace {

TEST(PrintFileCheck, Verdicts) {
  qvprint::ScratchDir dir;
  std::string readOnlyDir = dir.Path("locked");
  ASSERT_EQ(mkdir(readOnlyDir.c_str(), 0500), 0);
  std::ofstream(dir.Path("old.ps")) << "x";
  std::ofstream(dir.Path("kept.ps")) << "x";
  ASSERT_EQ(chmod(dir.Path("kept.ps").c_str(), 0400), 0);
  using V = KDR_PrintFileVerdict;
  // The super-user writes into read-only places: those rows only count
  // for other users.
  const bool root = geteuid() == 0;
  struct Case {
    std::string path;
    V verdict;
    bool permissions;
  } cases[] = {
      {dir.Path("new.ps"), V::kAccept, false},
      {dir.Path("old.ps"), V::kAskReplace, false},
      {dir.Path("kept.ps"), V::kReadOnly, true},
      {readOnlyDir + "/new.ps", V::kReadOnly, true},
      {dir.Dir(), V::kBadPath, false},
      {dir.Path("missing/new.ps"), V::kBadPath, false},
      {dir.Path("new.ps") + "/", V::kBadPath, false},
      {"", V::kBadPath, false},
  };
  for (const Case& c : cases) {
    if (!c.permissions || !root) {
      EXPECT_EQ(KDR_CheckPrintFile(c.path.c_str()), c.verdict) << c.path;
    }
  }
  chmod(readOnlyDir.c_str(), 0700);
}

}  // namespace
