// The printer command through its temporary script: the script's line and
// mode, how the configured line and the path reach the command, what the
// command is given and keeps, how its output, exit and failures are
// reported, and that it cannot block on its output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CFile.h"
#include "print/dialogs/KDR_PrinterCommand.h"
#include "tests/print/dialogs/fake_printers.h"

namespace {

// HOME in the fakes' folder, for the temporary script, while it lives.
class FakeHome {
 public:
  explicit FakeHome(const std::string& dir) {
    const char* old = getenv("HOME");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("HOME", dir.c_str(), 1);
  }
  ~FakeHome() {
    if (had_)
      setenv("HOME", old_.c_str(), 1);
    else
      unsetenv("HOME");
  }

 private:
  bool had_ = false;
  std::string old_;
};

// Runs the command on the path through a new temporary script, as the
// driver does; the script is removed again.
int RunCommand(const char* command, const std::string& path, KDR_CommandOutcome& outcome) {
  CTempFile script;
  return KDR_RunPrinterCommand(command, path.c_str(), script, outcome);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The configured line is read by the shell: quotes group words, variables
// are expanded, and a pipe passes the path on to the command after it.
TEST(PrinterCommand, TheLineIsShellTextWithThePathAfterIt) {
  FakePrinters fakes;
  FakeHome fakeHome(fakes.dir);
  setenv("QV_TEST_PRINTER", "Floor 2", 1);
  std::string path = fakes.dir + "/job.ps";
  std::ofstream(path) << "%!PS\n";
  using V = std::vector<std::string>;
  struct Case {
    const char* command;
    V args;  // what lprecord was given after its name
  } cases[] = {
      {"lprecord -P 'Floor 2' -#2", V{"-P", "Floor 2", "-#2", path}},
      {"lprecord -P \"$QV_TEST_PRINTER\" -o sides=two-sided-long-edge",
       V{"-P", "Floor 2", "-o", "sides=two-sided-long-edge", path}},
      {"lprecord -t Q3\\ report", V{"-t", "Q3 report", path}},
      {"printf '%s' x | lprecord -P $(echo Floor)", V{"-P", "Floor", path}},
  };
  for (const Case& c : cases) {
    std::remove((fakes.dir + "/record").c_str());
    KDR_CommandOutcome outcome;
    EXPECT_EQ(RunCommand(c.command, path, outcome), 0);
    EXPECT_FALSE(outcome.failed) << c.command << ": " << outcome.statusText;
    std::istringstream lines(ReadAll(fakes.dir + "/record"));
    V args;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("fd ", 0) != 0) args.push_back(line);
    ASSERT_FALSE(args.empty()) << c.command;
    args.erase(args.begin());
    EXPECT_EQ(args, c.args) << c.command;
  }
  unsetenv("QV_TEST_PRINTER");
}

// A path full of what a shell would read (quotes, $, `, ;, a pipe) reaches
// the command as one argument and runs nothing of its own: the script
// holds it in single quotes. Written into the script as it stands, the
// shell would split it, run "touch x" and write "y".
TEST(PrinterCommand, ThePathIsNeverReadAsShellText) {
  FakePrinters fakes;
  FakeHome fakeHome(fakes.dir);
  ASSERT_EQ(chdir(fakes.dir.c_str()), 0);
  std::string folder = fakes.dir + "/a \"b\" it's $HOME `touch x` ; | >y";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  std::string path = folder + "/file.ps";
  std::ofstream(path) << "%!PS\n";
  KDR_CommandOutcome outcome;
  EXPECT_EQ(RunCommand("lprecord", path, outcome), 0);
  EXPECT_FALSE(outcome.failed) << outcome.statusText;
  EXPECT_EQ(outcome.statusText, "lprecord " + path + "\nOperation Completed.");
  std::istringstream lines(ReadAll(fakes.dir + "/record"));
  std::vector<std::string> args;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("fd ", 0) != 0) args.push_back(line);
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[1], path);
  EXPECT_EQ(access("x", F_OK), -1);
  EXPECT_EQ(access("y", F_OK), -1);
  ASSERT_EQ(chdir("/"), 0);
}

// The script's one line is the command, a blank, the path and a newline;
// the script has the mode 0775 while it runs, and is gone after the run. A
// path with a blank or a quote stands in single quotes.
TEST(PrinterCommand, TheScriptHoldsTheCommandLineAndHasTheMode0775) {
  FakePrinters fakes;
  FakeHome fakeHome(fakes.dir);
  EXPECT_EQ(KDR_PrinterScriptLine("lp", "/tmp/qvtmpAb12Cd"), "lp /tmp/qvtmpAb12Cd\n");
  EXPECT_EQ(KDR_PrinterScriptLine("lp -d Floor2", "/home/x/week 1.ps"),
            "lp -d Floor2 '/home/x/week 1.ps'\n");
  EXPECT_EQ(KDR_PrinterScriptLine("lp", "/tmp/it's.ps"), "lp '/tmp/it'\\''s.ps'\n");
  // The command line reads its own script ($0) and its mode.
  const std::string file = fakes.dir + "/job.ps";
  std::ofstream(file) << "%!PS\n";
  const char* command = "stat -c %a \"$0\"; cat \"$0\"; true";
  std::string scriptPath;
  KDR_CommandOutcome outcome;
  {
    CTempFile script;
    scriptPath = script.GetPath();
    ASSERT_EQ(KDR_RunPrinterCommand(command, file.c_str(), script, outcome), 0);
  }
  EXPECT_FALSE(outcome.failed) << outcome.statusText;
  EXPECT_EQ(outcome.output, std::string("775\n") + command + " " + file + "\n");
  EXPECT_EQ(outcome.statusText,
            std::string(command) + " " + file + "\n775\n" + command + " " + file +
                "\nOperation Completed.");
  EXPECT_FALSE(scriptPath.empty());
  EXPECT_EQ(access(scriptPath.c_str(), F_OK), -1);
}

// An empty command line leaves the path as the script's command: the
// shell cannot run the file and says so.
TEST(PrinterCommand, AnEmptyCommandFailsWithTheShellsReport) {
  FakePrinters fakes;
  FakeHome fakeHome(fakes.dir);
  for (const char* command : {"", " \t "}) {
    KDR_CommandOutcome outcome;
    EXPECT_EQ(RunCommand(command, "/tmp/qv-no-such-file.ps", outcome), 0);
    EXPECT_TRUE(outcome.failed);
    EXPECT_FALSE(outcome.errors.empty());
    EXPECT_EQ(outcome.statusText, std::string(command) + " /tmp/qv-no-such-file.ps\n" +
                                      outcome.errors + " Your printer request has failed!");
  }
  EXPECT_FALSE(std::ifstream(fakes.dir + "/record").good());
}

// A line the shell cannot read fails with the shell's own words.
TEST(PrinterCommand, AnOpenQuoteFailsWithTheShellsReport) {
  FakePrinters fakes;
  FakeHome fakeHome(fakes.dir);
  KDR_CommandOutcome outcome;
  EXPECT_EQ(RunCommand("lprecord \"x", "/tmp/file.ps", outcome), 0);
  EXPECT_TRUE(outcome.failed);
  EXPECT_FALSE(outcome.errors.empty());
  EXPECT_NE(outcome.statusText.find("Your printer request has failed!"), std::string::npos);
  EXPECT_FALSE(std::ifstream(fakes.dir + "/record").good());
}

TEST(PrinterCommand, TheCommandGetsItsWordsThePathAndNoDescriptorOfOurs) {
  FakePrinters fakes;
  FakeHome fakeHome(fakes.dir);
  // A HOME with blanks and quotes reaches the command as one argument.
  std::string home = fakes.dir + "/my \"home\" it's";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  std::string path = home + "/file.ps";
  std::ofstream(path) << "%!PS\n";
  int extra = open("/dev/null", O_RDONLY);  // without close-on-exec
  ASSERT_GT(extra, 2);
  KDR_CommandOutcome outcome;
  EXPECT_EQ(RunCommand("lprecord -P 'Floor 2' -#2", path, outcome), 0);
  close(extra);
  EXPECT_FALSE(outcome.failed) << outcome.statusText;
  std::istringstream lines(ReadAll(fakes.dir + "/record"));
  std::vector<std::string> args, fds;
  for (std::string line; std::getline(lines, line);)
    (line.rfind("fd ", 0) == 0 ? fds : args).push_back(line);
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[1], "-P");
  EXPECT_EQ(args[2], "Floor 2");
  EXPECT_EQ(args[3], "-#2");
  EXPECT_EQ(args[4], path);
  EXPECT_EQ(fds, (std::vector<std::string>{"fd 0", "fd 1", "fd 2"}));
  EXPECT_EQ(outcome.statusText,
            "lprecord -P 'Floor 2' -#2 " + path + "\nOperation Completed.");
}

// 4190 with the output, or 4191 with the errors, a blank and the output.
// A command that ends with a status other than 0 or by a signal failed,
// though it wrote nothing on its standard error (taken as completed, the
// user would wait for a printout that never comes).
TEST(PrinterCommand, OutcomesAreComposedExactly) {
  FakePrinters fakes;
  FakeHome fakeHome(fakes.dir);
  std::string file = fakes.dir + "/job.ps";
  std::ofstream(file) << "%!PS-Adobe-2.0\n";
  struct Case {
    const char* command;
    bool failed;
    std::string text;
  } cases[] = {
      {"lp", false,
       "lp " + file + "\nrequest id is fake-42 (1 file(s))\nOperation Completed."},
      {"lperr", true,
       "lperr " + file + "\nlperr: printer on fire\n Your printer request has failed!"},
      {"lpexit3", true, "lpexit3 " + file + "\n Your printer request has failed!"},
      {"echo queued; kill -9 $$;", true,
       "echo queued; kill -9 $$; " + file + "\n queued\nYour printer request has failed!"},
  };
  for (const Case& c : cases) {
    KDR_CommandOutcome outcome;
    EXPECT_EQ(RunCommand(c.command, file, outcome), 0);
    EXPECT_EQ(outcome.failed, c.failed) << c.command;
    EXPECT_EQ(outcome.statusText, c.text);
  }
  EXPECT_EQ(ReadAll(fakes.received + "/job.ps"), "%!PS-Adobe-2.0\n");
}

TEST(PrinterCommand, NoLpOnThePathFailsWithTheShellsReport) {
  FakePrinters fakes(false);
  FakeHome fakeHome(fakes.dir);
  KDR_CommandOutcome outcome;
  EXPECT_EQ(RunCommand("lp", "/tmp/x.ps", outcome), 0);
  EXPECT_TRUE(outcome.failed);
  EXPECT_NE(outcome.errors.find("lp"), std::string::npos) << outcome.errors;
  EXPECT_EQ(outcome.statusText,
            "lp /tmp/x.ps\n" + outcome.errors + " Your printer request has failed!");
}

// A command that writes more than a pipe holds on both outputs is read
// while it runs, so it neither blocks nor loses its writes; 64 KiB of each
// are kept.
TEST(PrinterCommand, FloodsNeitherBlockNorOverflow) {
  FakePrinters fakes;
  FakeHome fakeHome(fakes.dir);
  auto start = std::chrono::steady_clock::now();
  KDR_CommandOutcome outcome;
  EXPECT_EQ(RunCommand("lpflood", "/tmp/x.ps", outcome), 0);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(20));
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.output.size(), 64u * 1024);
  EXPECT_EQ(outcome.errors.size(), 64u * 1024);
}

// The program waits until the command has ended, however long it takes,
// and shows what it wrote.
TEST(PrinterCommand, TheProgramWaitsUntilTheCommandHasEnded) {
  FakePrinters fakes;
  FakeHome fakeHome(fakes.dir);
  auto start = std::chrono::steady_clock::now();
  KDR_CommandOutcome outcome;
  EXPECT_EQ(RunCommand("sleep 2; echo printed", "/tmp/x.ps", outcome), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(outcome.failed);
  EXPECT_EQ(outcome.statusText, "sleep 2; echo printed /tmp/x.ps\nprinted /tmp/x.ps\nOperation Completed.");
}

}  // namespace
