// The printer command through the shell: how the configured line and the
// path reach the command, what the command is given and keeps, how its output,
// exit and failures are reported, and that it can neither block nor hang
// the program.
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

#include "print/dialogs/KDR_PrinterCommand.h"
#include "tests/print/dialogs/fake_printers.h"

namespace {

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
    KDR_RunPrinterCommand(c.command, path.c_str(), outcome);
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
// the command as one argument and runs nothing of its own.
TEST(PrinterCommand, ThePathIsNeverReadAsShellText) {
  FakePrinters fakes;
  std::string folder = fakes.dir + "/a \"b\" it's $HOME `touch x` ; | >y";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  std::string path = folder + "/file.ps";
  std::ofstream(path) << "%!PS\n";
  KDR_CommandOutcome outcome;
  KDR_RunPrinterCommand("lprecord", path.c_str(), outcome);
  EXPECT_FALSE(outcome.failed) << outcome.statusText;
  std::istringstream lines(ReadAll(fakes.dir + "/record"));
  std::vector<std::string> args;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("fd ", 0) != 0) args.push_back(line);
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[1], path);
  EXPECT_EQ(access("x", F_OK), -1);
  EXPECT_EQ(access("y", F_OK), -1);
}

TEST(PrinterCommand, AnEmptyCommandFailsWithAReason) {
  FakePrinters fakes;
  for (const char* command : {"", " \t "}) {
    KDR_CommandOutcome outcome;
    KDR_RunPrinterCommand(command, "/tmp/file.ps", outcome);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.statusText, std::string(command) +
                                      " /tmp/file.ps\nThe printer command is empty.\n"
                                      "Your printer request has failed!");
  }
  EXPECT_FALSE(std::ifstream(fakes.dir + "/record").good());
}

// A line the shell cannot read fails with the shell's own words.
TEST(PrinterCommand, AnOpenQuoteFailsWithTheShellsReport) {
  FakePrinters fakes;
  KDR_CommandOutcome outcome;
  KDR_RunPrinterCommand("lprecord \"x", "/tmp/file.ps", outcome);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_TRUE(outcome.failed);
  EXPECT_FALSE(outcome.errors.empty());
  EXPECT_NE(outcome.statusText.find("Your printer request has failed!"), std::string::npos);
  EXPECT_FALSE(std::ifstream(fakes.dir + "/record").good());
}

TEST(PrinterCommand, TheCommandGetsItsWordsThePathAndNoDescriptorOfOurs) {
  FakePrinters fakes;
  // A HOME with blanks and quotes reaches the command as one argument.
  std::string home = fakes.dir + "/my \"home\" it's";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  std::string path = home + "/file.ps";
  std::ofstream(path) << "%!PS\n";
  int extra = open("/dev/null", O_RDONLY);  // without close-on-exec
  ASSERT_GT(extra, 2);
  KDR_CommandOutcome outcome;
  KDR_RunPrinterCommand("lprecord -P 'Floor 2' -#2", path.c_str(), outcome);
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

TEST(PrinterCommand, OutcomesAreComposedExactly) {
  FakePrinters fakes;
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
      {"lpexit3", true,
       "lpexit3 " + file +
           "\n The printer command ended with status 3.\nYour printer request has failed!"},
  };
  for (const Case& c : cases) {
    KDR_CommandOutcome outcome;
    KDR_RunPrinterCommand(c.command, file.c_str(), outcome);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.failed, c.failed) << c.command;
    EXPECT_EQ(outcome.statusText, c.text);
  }
  EXPECT_EQ(ReadAll(fakes.received + "/job.ps"), "%!PS-Adobe-2.0\n");
}

TEST(PrinterCommand, NoLpOnThePathFailsWithTheShellsReportAndStatus) {
  FakePrinters fakes(false);
  KDR_CommandOutcome outcome;
  KDR_RunPrinterCommand("lp", "/tmp/x.ps", outcome);
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.statusText.rfind("lp /tmp/x.ps\n", 0), 0u) << outcome.statusText;
  EXPECT_NE(outcome.errors.find("lp"), std::string::npos) << outcome.errors;
  EXPECT_NE(outcome.statusText.find("The printer command ended with status 127.\nYour printer "
                                    "request has failed!"),
            std::string::npos)
      << outcome.statusText;
}

TEST(PrinterCommand, FloodsNeitherBlockNorOverflow) {
  FakePrinters fakes;
  auto start = std::chrono::steady_clock::now();
  KDR_CommandOutcome outcome;
  KDR_RunPrinterCommand("lpflood", "/tmp/x.ps", outcome);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(20));
  EXPECT_EQ(outcome.code, 0);
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.output.size(), 64u * 1024);
  EXPECT_EQ(outcome.errors.size(), 64u * 1024);
  EXPECT_TRUE(outcome.reason.empty());
}

TEST(PrinterCommand, ACommandOutlastingTheLimitIsStopped) {
  FakePrinters fakes;
  KDR_SetPrinterCommandTimeout(1000);
  auto start = std::chrono::steady_clock::now();
  KDR_CommandOutcome outcome;
  KDR_RunPrinterCommand("lpslow", "/tmp/x.ps", outcome);
  auto took = std::chrono::steady_clock::now() - start;
  KDR_SetPrinterCommandTimeout(120 * 1000);
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.reason, "The printer command did not end within 1 seconds and was stopped.");
  EXPECT_NE(outcome.statusText.find("Your printer request has failed!"), std::string::npos);
}

}  // namespace
