// The command line: options and their errors, the program's directory and
// the browser, the usage text.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

CommandLineOptions Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "QuorvaneCalendar");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  return ParseCommandLineOptions(static_cast<int>(args.size()), argv.data());
}

struct OptionCase {
  std::vector<std::string> args;
  CommandLineOptions::Outcome outcome;
  std::vector<std::string> entries;
  unsigned long windowId;
  std::string error;
};

TEST(CommandLine, OptionsTheirOrderAndTheirErrors) {
  using O = CommandLineOptions;
  const OptionCase cases[] = {
      {{}, O::kStart, {}, 0, ""},
      {{"-h"}, O::kHelp, {}, 0, ""},
      {{"-help", "-remote"}, O::kHelp, {}, 0, ""},
      // Unknown arguments are passed over.
      {{"-geometry", "x", "file"}, O::kStart, {}, 0, ""},
      // -id alone starts the program normally.
      {{"-id", "31"}, O::kStart, {}, 31, ""},
      {{"-id", "0x1f", "-remote", "openUrl(a)"}, O::kRemote, {"openUrl(a)"}, 31, ""},
      {{"-id", " 31 ", "-noraise"}, O::kRemote, {"-noraise"}, 31, ""},
      {{"-remote", "c(x)", "-noraise", "-remote", "d(y,z)"},
       O::kRemote, {"c(x)", "-noraise", "d(y,z)"}, 0, ""},
      {{"-noraise"}, O::kRemote, {"-noraise"}, 0, ""},
      // -remote needs a command: missing, empty or an option.
      {{"-remote"}, O::kError, {}, 0,
       "QuorvaneCalendar: invalid \"-remote\" option \"\""},
      {{"-remote", ""}, O::kError, {}, 0,
       "QuorvaneCalendar: invalid \"-remote\" option \"\""},
      {{"-remote", "-noraise"}, O::kError, {}, 0,
       "QuorvaneCalendar: invalid \"-remote\" option \"-noraise\""},
      // Two conversions: neither a number nor a hexadecimal number.
      {{"-id", "123abc"}, O::kError, {}, 0,
       "QuorvaneCalendar: invalid \"-id\" option \"123abc\""},
      {{"-id"}, O::kError, {}, 0, "QuorvaneCalendar: invalid \"-id\" option \"\""},
      {{"-noraise", "-id", "5"}, O::kError, {}, 0,
       "QuorvaneCalendar: the \"-id\" option must preceed all \"-remote\" options"},
      {{"-remote", "a", "-id", "5"}, O::kError, {}, 0,
       "QuorvaneCalendar: the \"-id\" option must preceed all \"-remote\" options"},
      {{"-id", "5", "-id", "6"}, O::kError, {}, 0,
       "QuorvaneCalendar: only one \"-id\" option may be used"},
      // The first error ends the reading: help after it is not seen.
      {{"-remote", "-x", "-help"}, O::kError, {}, 0,
       "QuorvaneCalendar: invalid \"-remote\" option \"-x\""},
  };
  for (const OptionCase& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += "[" + a + "]";
    SCOPED_TRACE(label);
    CommandLineOptions options = Parse(c.args);
    EXPECT_EQ(options.outcome, c.outcome);
    if (c.outcome == O::kError) {
      EXPECT_EQ(options.error, c.error);
    } else {
      EXPECT_EQ(options.remoteEntries, c.entries);
      EXPECT_EQ(options.windowId, c.windowId);
    }
  }
}

TEST(CommandLine, TheUsageTextFillsInTheProgramNameAsText) {
  EXPECT_EQ(GetUsageText(),
            "\nUsage: pelto [ options ...] where options include:\n\n"
            "-help              to show this message.\n"
            "-display <dpy>     to specify the X server to use.\n"
            "-remote <command>  to execute command in an already-running "
            "QuorvaneCalendar process.\n"
            "-id <window-id>    id of X window to which -remote commands "
            "should be sent\n"
            "-noraise           perform -remote commands without "
            "auto-raising the window\n\n");
}

class ProgramLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/qvlocXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    ASSERT_EQ(mkdir((root_ + "/bin").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root_ + "/other").c_str(), 0700), 0);
    char cwd[512];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
  }
  void TearDown() override {
    ASSERT_EQ(chdir(cwd_.c_str()), 0);
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  void MakeFile(const std::string& path, mode_t mode) {
    std::ofstream(path) << "#!/bin/sh\n";
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  }
  std::string root_;
  std::string cwd_;
};

TEST_F(ProgramLocationTest, TheDirectoryComesFromThePathOrTheSearchPath) {
  MakeFile(root_ + "/bin/qvprog", 0755);
  // A path with a slash: its directory; no browser beside it or on the path.
  ProgramLocation located =
      LocateProgram((root_ + "/bin/qvprog").c_str(), (root_ + "/other").c_str());
  EXPECT_EQ(located.directory, root_ + "/bin");
  EXPECT_EQ(located.browserPath, "");

  // An executable browser beside the program: its full path.
  MakeFile(root_ + "/bin/quorvane", 0755);
  located = LocateProgram((root_ + "/bin/qvprog").c_str(), "");
  EXPECT_EQ(located.browserPath, root_ + "/bin/quorvane");

  // A bare name found along the search path.
  std::string path = root_ + "/other:" + root_ + "/bin";
  located = LocateProgram("qvprog", path.c_str());
  EXPECT_EQ(located.directory, root_ + "/bin");
  EXPECT_EQ(located.browserPath, root_ + "/bin/quorvane");

  // "." found on the search path becomes the current directory.
  ASSERT_EQ(chdir((root_ + "/bin").c_str()), 0);
  located = LocateProgram("qvprog", ".");
  char cwd[512];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(located.directory, std::string(cwd));
}

TEST_F(ProgramLocationTest, ABrowserNotBesideTheProgramIsLookedForByName) {
  MakeFile(root_ + "/bin/qvprog", 0755);
  // Beside the program but not executable: the name on the search path.
  MakeFile(root_ + "/bin/quorvane", 0644);
  MakeFile(root_ + "/other/quorvane", 0755);
  ProgramLocation located = LocateProgram((root_ + "/bin/qvprog").c_str(),
                                          (root_ + "/other").c_str());
  EXPECT_EQ(located.browserPath, "quorvane");
  // A program not found: the path stays as given, the browser by name.
  located = LocateProgram("nosuchprog", (root_ + "/other").c_str());
  EXPECT_EQ(located.directory, "nosuchprog");
  EXPECT_EQ(located.browserPath, "quorvane");
  located = LocateProgram("nosuchprog", (root_ + "/nothing").c_str());
  EXPECT_EQ(located.browserPath, "");
}

}  // namespace
