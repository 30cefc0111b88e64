// The program started as a user starts it, under the test's X server: the
// command line, the settings dump, the exit statuses of the start-up.
#include "tests/platform/guisupport/gui_test.h"
#include <sys/stat.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/program/program_support.h"

namespace {

using qvprog::Result;

using qvprog::TempHome;

const char kUsage[] =
    "\nUsage: pelto [ options ...] where options include:\n\n"
    "-help              to show this message.\n"
    "-display <dpy>     to specify the X server to use.\n"
    "-remote <command>  to execute command in an already-running "
    "QuorvaneCalendar process.\n"
    "-id <window-id>    id of X window to which -remote commands should be sent\n"
    "-noraise           perform -remote commands without auto-raising the window\n\n";

TEST(Program, HelpAndOptionErrorsEndWithTheirStatusAndTheUsage) {
  TempHome home;
  const struct {
    std::vector<std::string> args;
    int status;
    std::string output;
  } cases[] = {
      {{"-help"}, 0, kUsage},
      {{"-h", "-remote"}, 0, kUsage},
      {{"-remote"}, 255,
       std::string("QuorvaneCalendar: invalid \"-remote\" option \"\"\n") + kUsage},
      {{"-id", "123abc"}, 255,
       std::string("QuorvaneCalendar: invalid \"-id\" option \"123abc\"\n") + kUsage},
      {{"-noraise", "-id", "5"}, 255,
       std::string("QuorvaneCalendar: the \"-id\" option must preceed all \"-remote\" "
                   "options\n") + kUsage},
      {{"-id", "5", "-id", "6"}, 255,
       std::string("QuorvaneCalendar: only one \"-id\" option may be used\n") + kUsage},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += " " + a;
    SCOPED_TRACE(label);
    Result r = qvprog::Run(c.args, home.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, c.output);
  }
  // Nothing of the session is made before the command line is read.
  struct stat st;
  EXPECT_NE(stat((home.path + "/.QuorvaneCalendar").c_str(), &st), 0);
}

TEST(Program, TheSettingsDumpComesBeforeTheUsageAndShowsTheResourcesAsSet) {
  TempHome home;
  Result r = qvprog::Run({"-xrm", "*preferences.debugPreferences: True", "-xrm",
                  "*preferences.useQuorvaneGUI: False", "-xrm",
                  "QuorvaneCalendar.preferences.smallIconButtonSize: 24", "-help"},
                 home.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, std::string(" Client:   Linux 2.0 Motif Quorvane Calendar\n\n"
                                  " Version:  Version 4.5.2\n"
                                  " Using the following preference settings:\n"
                                  "    useSmallIcons       = True\n"
                                  "    useDoubleBuffering  = False\n"
                                  "    useExternalStringsFile  = False\n"
                                  "    debugPreferences    = True\n"
                                  "    useQuorvaneGUI      = False\n"
                                  "    lowBandwidth        = False\n"
                                  "    smallIconButtonSize = 24\n"
                                  "    largeIconButtonSize = 42\n") +
                          kUsage);
}

TEST(Program, AMissingStringsFileEndsWithMinusOne) {
  TempHome home;
  Result r = qvprog::Run({"-xrm", "*preferences.useExternalStringsFile: True"}, home.path);
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.output.find("Could not open Strings.str"), std::string::npos) << r.output;
}

TEST(Program, WithoutADisplayItSaysSoAndFails) {
  TempHome home;
  Result r = qvprog::Run({"-display", "127.0.0.1:77", "-help"}, home.path);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("127.0.0.1:77"), std::string::npos) << r.output;
}

TEST(Program, AProfileThatCannotBeMadeEndsWithAFailureStatus) {
  TempHome home;
  // The private folder's place is taken by a file.
  std::string blocker = home.path + "/.QuorvaneCalendar";
  FILE* f = fopen(blocker.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  qvprog::Child child = qvprog::Start({}, home.path, home.path + "/out");
  // Each error box waits for the user, who clicks its one button, OK, at
  // the middle of its bottom row: the directory that cannot be made, then
  // the notice that the program quits.
  std::vector<unsigned long> clicked;
  int boxes = 0;
  while (qvprog::Running(child) && boxes < 5) {
    unsigned long box = 0;
    qv::WaitUntil(
        [&] {
          for (unsigned long w : qvprog::WindowsOfClass("QuorvaneCalendar"))
            if (std::find(clicked.begin(), clicked.end(), w) == clicked.end()) box = w;
          return box != 0 || !qvprog::Running(child);
        },
        10000);
    if (box == 0) break;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(qv::TestDisplay(), box, &attributes)) continue;
    if (boxes == 0) qv::SaveScreenshot(box, "app_profile_error_box");
    // A click that comes before the box takes input is lost: the user
    // clicks again until the box goes away.
    auto gone = [&] {
      std::vector<unsigned long> open = qvprog::WindowsOfClass("QuorvaneCalendar");
      return std::find(open.begin(), open.end(), box) == open.end();
    };
    for (int attempt = 0; attempt < 5 && !gone(); ++attempt) {
      ASSERT_TRUE(qvprog::ClickIn(box, attributes.width / 2, attributes.height - 20));
      qv::WaitUntil(gone, 1000);
    }
    clicked.push_back(box);
    ++boxes;
  }
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(qvprog::Wait(child, 20000), 2) << qvprog::ReadText(home.path + "/out");
}

// The tests' list of the program's windows while another client makes and
// destroys windows of the program's class as fast as it can (as the
// program does with its dialogs): a window that stays shown is in every
// answer, never an empty list because one went during the search.
TEST(ProgramWindows, AWindowThatStaysIsListedWhileOthersComeAndGo) {
  Display* d = qv::TestDisplay();
  char name[] = "program-windows-test";
  char windowClass[] = "QuorvaneCalendar";
  XClassHint hint = {name, windowClass};
  const Window stays = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 50, 50, 0, 0, 0);
  XSetClassHint(d, stays, &hint);
  XMapWindow(d, stays);
  XSync(d, False);
  std::atomic<bool> done{false};
  std::atomic<int> churned{0};
  std::thread churn([&] {
    Display* other = XOpenDisplay(nullptr);
    if (other == nullptr) return;
    while (!done) {
      const Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 60, 0, 10, 10, 0, 0, 0);
      XSetClassHint(other, w, &hint);
      XMapWindow(other, w);
      XSync(other, False);
      XDestroyWindow(other, w);
      XSync(other, False);
      ++churned;
    }
    XCloseDisplay(other);
  });
  int missed = 0;
  for (int look = 0; look < 40; ++look) {
    const std::vector<unsigned long> shown = qvprog::ProgramWindows();
    if (std::find(shown.begin(), shown.end(), stays) == shown.end()) ++missed;
  }
  done = true;
  churn.join();
  XDestroyWindow(d, stays);
  XSync(d, False);
  EXPECT_GT(churned.load(), 0);
  EXPECT_EQ(missed, 0);
}

// The wait a settled program sleeps in is its event loop's, which watches
// the X connection; a poll on a TCP socket alone is the transport's wait
// for calserver's answer, work still under way. Each told from a child
// that sleeps in such a poll.
TEST(ProgramWindows, WaitingForInputTellsTheEventLoopFromAWaitForTheServer) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // A child asleep in a poll on the server's TCP socket, or on a local one.
  auto sleeper = [&](bool tcp) {
    const pid_t pid = fork();
    if (pid == 0) {
      int fd = pair[0];
      if (tcp) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(1);
      }
      pollfd p = {fd, POLLIN, 0};
      poll(&p, 1, 30000);
      _exit(0);
    }
    return pid;
  };
  auto inPoll = [](pid_t pid) {
    return qv::WaitUntil(
        [&] {
          const std::string call = qvprog::ReadText("/proc/" + std::to_string(pid) + "/syscall");
          return std::strtol(call.c_str(), nullptr, 10) == SYS_poll;
        },
        10000);
  };
  const pid_t server = sleeper(true);
  const pid_t local = sleeper(false);
  ASSERT_TRUE(inPoll(server));
  ASSERT_TRUE(inPoll(local));
  EXPECT_FALSE(qvprog::WaitingForInput(server));
  EXPECT_TRUE(qvprog::WaitingForInput(local));
  for (pid_t pid : {server, local}) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(pair[0]);
  close(pair[1]);
  close(listener);
}

// A program in the midst of work that waits for one answer of the X server
// after another sleeps each time in a poll without a time-out on its X
// connection, as its event loop does when idle: it is not settled until one
// such sleep lasts. Shown with a child that sleeps in a poll without a
// time-out and is woken every 20 ms for a second, then sleeps on.
TEST(ProgramWindows, AProcessWokenAgainAndAgainIsNotSettled) {
  int answers[2];
  int idle[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, answers), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, idle), 0);
  constexpr int kWakes = 50;
  const pid_t pid = fork();
  if (pid == 0) {
    for (int i = 0; i < kWakes; ++i) {
      pollfd p = {answers[0], POLLIN, 0};
      poll(&p, 1, -1);
      char byte;
      if (read(answers[0], &byte, 1) != 1) _exit(1);
    }
    pollfd p = {idle[0], POLLIN, 0};
    poll(&p, 1, -1);
    _exit(0);
  }
  std::thread server([&] {
    for (int i = 0; i < kWakes; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (write(answers[1], "a", 1) != 1) return;
    }
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(qvprog::SettleProcess(pid, 10000));
  const long tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
  server.join();
  EXPECT_GE(tookMs, kWakes * 20 - 100);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  for (int fd : {answers[0], answers[1], idle[0], idle[1]}) close(fd);
}

}  // namespace
