// The printer command without a shell: how a command line becomes an
// argument vector, what the command is given and keeps, how its output,
// exit and failures are reported, and that it can neither block nor hang
// the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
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

TEST(PrinterCommand, SplitsLikeAShellWithoutInterpretingAnything) {
  using V = std::vector<std::string>;
  struct Case {
    const char* line;
    int result;
    V words;
  } cases[] = {
      {"lp", 0, V{"lp"}},
      {"lpr -P 'Floor 2' -#2", 0, V{"lpr", "-P", "Floor 2", "-#2"}},
      {"lp -t Q3\\ report", 0, V{"lp", "-t", "Q3 report"}},
      {"  lp\t-d  x  ", 0, V{"lp", "-d", "x"}},
      {"lp -t \"say \\\"hi\\\"\"", 0, V{"lp", "-t", "say \"hi\""}},
      {"lp -t 'a\\b'", 0, V{"lp", "-t", "a\\b"}},
      {"lp $HOME;rm -rf ~ `x` | y > z", 0, V{"lp", "$HOME;rm", "-rf", "~", "`x`", "|", "y", ">", "z"}},
      {"lp ''", 0, V{"lp", ""}},
      {"lp \"x", 26451, V{}},
      {"lp 'x", 26451, V{}},
      {"", 26450, V{}},
      {" \t ", 26450, V{}},
  };
  for (const Case& c : cases) {
    V words;
    EXPECT_EQ(KDR_SplitCommand(c.line, words), c.result) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
}

TEST(PrinterCommand, CommandsStartingNothingFailWithAReason) {
  FakePrinters fakes;
  struct Case {
    const char* command;
    const char* reason;
  } cases[] = {{"", "The printer command is empty.\n"},
               {"lprecord \"x", "The printer command has a quote that is not closed.\n"}};
  for (const Case& c : cases) {
    KDR_CommandOutcome outcome;
    KDR_RunPrinterCommand(c.command, "/tmp/file.ps", outcome);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.statusText, std::string(c.command) + " /tmp/file.ps\n" + c.reason +
                                      "Your printer request has failed!");
  }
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

TEST(PrinterCommand, NoLpOnThePathFailsWithTheFailureText) {
  FakePrinters fakes(false);
  KDR_CommandOutcome outcome;
  KDR_RunPrinterCommand("lp", "/tmp/x.ps", outcome);
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.statusText,
            "lp /tmp/x.ps\nCannot run the printer command \"lp\".\n The printer command ended "
            "with status 127.\nYour printer request has failed!");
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
