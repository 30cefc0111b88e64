// Which attachments the desktop would run rather than show: by the run
// bit, by the first bytes (a script, a program) and by the name's ending.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "data/KDR_Attachment.h"

namespace {

TEST(AttachmentRun, FilesTheDesktopWouldRunAreTold) {
  char pattern[] = "/tmp/qvwouldrunXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  struct Case {
    const char* name;
    const char* bytes;
    mode_t mode;
    bool runs;
  } cases[] = {
      {"letter.txt", "plain text", 0600, false},
      {"photo.jpeg", "\xFF\xD8\xFF", 0600, false},
      {"report", "plain text", 0700, true},              // the run bit
      {"report.pdf", "%PDF-1.4", 0640 | S_IXOTH, true},  // any run bit
      {"tool", "#!/bin/sh\necho\n", 0600, true},         // a script
      {"prog", "\x7f" "ELF\x02\x01", 0600, true},         // a program
      {"notes.desktop", "[Desktop Entry]\n", 0600, true},
      {"NOTES.DESKTOP", "[Desktop Entry]\n", 0600, true},
      {"setup.sh", "echo", 0600, true},
      {"game.AppImage", "x", 0600, true},
      {"install.exe", "MZ", 0600, true},
      {"app.jar", "PK", 0600, true},
      {"desktop", "x", 0600, false},  // a name that only looks like one
      {"a.sh.txt", "echo", 0600, false},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.name;
    std::ofstream(path, std::ios::binary) << c.bytes;
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(KDR_Attachment::WouldRun(KDR_String(path.c_str())), c.runs) << c.name;
  }
  // A directory is not a file to run; a missing file runs by its name only.
  EXPECT_FALSE(KDR_Attachment::WouldRun(KDR_String(dir.c_str())));
  EXPECT_FALSE(KDR_Attachment::WouldRun(KDR_String((dir + "/gone.txt").c_str())));
  EXPECT_TRUE(KDR_Attachment::WouldRun(KDR_String((dir + "/gone.desktop").c_str())));
  for (const Case& c : cases) unlink((dir + "/" + c.name).c_str());
  rmdir(dir.c_str());
}

}  // namespace
