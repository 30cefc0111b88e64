#include "tests/program/program_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/guisupport/gui_test.h"

namespace qvprog {

TempHome::TempHome() {
  char dir[] = "/tmp/qvhomeXXXXXX";
  if (mkdtemp(dir) != nullptr) path = dir;
}

TempHome::~TempHome() {
  if (path.empty()) return;
  std::string cmd = "rm -rf '" + path + "'";
  int ignored = system(cmd.c_str());
  (void)ignored;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {
pid_t g_lastStarted = -1;
// Every program started, until it is known to have ended.
std::vector<pid_t> g_started;

// At the end of each case, a program the case started and left running
// (a case that stopped at a failed step before its own Stop) is killed:
// its windows would stand in front of the next case's, on the same
// display, and take its pointer and keys.
class StopLeftPrograms : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& info) override {
    for (pid_t pid : g_started) {
      siginfo_t state{};
      if (waitid(P_PID, static_cast<id_t>(pid), &state, WEXITED | WNOHANG | WNOWAIT) != 0)
        continue;  // already waited for
      if (state.si_pid == 0) {
        std::fprintf(stderr, "%s.%s left its program %d running: killed\n", info.test_suite_name(),
                     info.name(), static_cast<int>(pid));
        kill(pid, SIGKILL);
      }
      int status = 0;
      waitpid(pid, &status, 0);
    }
    g_started.clear();
  }
};

const bool g_stopLeftPrograms = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new StopLeftPrograms);
  return true;
}();

// True when the TCP socket table `table` (/proc/<pid>/net/tcp and tcp6)
// holds the socket with the inode `inode`.
bool HasTcpInode(const std::string& table, unsigned long inode) {
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string field;
    // sl, local and remote address, state, queues, timer, retransmits,
    // uid, time-out, then the inode.
    int column = 0;
    while (column < 10 && fields >> field) ++column;
    if (column == 10 && strtoul(field.c_str(), nullptr, 10) == inode && isdigit(field[0]))
      return true;
  }
  return false;
}

// True when every descriptor of the poll the process sleeps in (`count`
// pollfd records at `fds` in its memory) is a TCP socket: the transport's
// wait for calserver's answer, and not the event loop's wait, which always
// watches the X connection (a local socket).
bool PollsOnlyTcp(pid_t pid, unsigned long fds, unsigned long count) {
  if (count == 0 || count > 64) return false;
  const std::string proc = "/proc/" + std::to_string(pid);
  std::vector<struct pollfd> polled(count);
  const int mem = open((proc + "/mem").c_str(), O_RDONLY);
  if (mem < 0) return false;
  const size_t size = count * sizeof(struct pollfd);
  const ssize_t got = pread(mem, polled.data(), size, static_cast<off_t>(fds));
  close(mem);
  if (got != static_cast<ssize_t>(size)) return false;
  const std::string tcp = ReadText(proc + "/net/tcp") + ReadText(proc + "/net/tcp6");
  for (const struct pollfd& p : polled) {
    char link[64] = {};
    const std::string fd = proc + "/fd/" + std::to_string(p.fd);
    if (p.fd < 0 || readlink(fd.c_str(), link, sizeof link - 1) <= 0) return false;
    unsigned long inode = 0;
    if (sscanf(link, "socket:[%lu]", &inode) != 1 || !HasTcpInode(tcp, inode)) return false;
  }
  return true;
}

}  // namespace

pid_t LastStarted() { return g_lastStarted; }

bool WaitingForInput(pid_t pid) {
  if (pid <= 0) return true;
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string stat = ReadText(proc + "/stat");
  const size_t name = stat.rfind(')');
  // Gone, or ended and not yet waited for: nothing more comes from it.
  if (name == std::string::npos || name + 2 >= stat.size()) return true;
  const char state = stat[name + 2];
  if (state == 'Z' || state == 'X') return true;
  if (state != 'S') return false;
  // Asleep in the event loop's wait, not in a read of calserver's answer.
  const std::string call = ReadText(proc + "/syscall");
  long number = -1;
  unsigned long fds = 0, count = 0;
  if (sscanf(call.c_str(), "%ld %lx %lx", &number, &fds, &count) != 3) return false;
  // The transport also waits for calserver's answer in a poll, on the
  // server's socket alone.
  if (number == SYS_poll || number == SYS_ppoll) return !PollsOnlyTcp(pid, fds, count);
  return number == SYS_select || number == SYS_pselect6;
}

namespace {

// The time-out (ms) of the poll the process sleeps in, -1 for none or
// another wait; and how often it has gone to sleep so far.
int PollTimeout(pid_t pid) {
  const std::string call = ReadText("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  unsigned long fds = 0, count = 0;
  long long timeout = -1;
  if (sscanf(call.c_str(), "%ld %lx %lx %llx", &number, &fds, &count, &timeout) != 4 ||
      number != SYS_poll)
    return -1;
  return static_cast<int>(timeout);
}

long Sleeps(pid_t pid) {
  const std::string status = ReadText("/proc/" + std::to_string(pid) + "/status");
  const std::string key = "voluntary_ctxt_switches:";
  const size_t at = status.find(key);
  return at == std::string::npos ? -1 : strtol(status.c_str() + at + key.size(), nullptr, 10);
}

}  // namespace

bool SettleProcess(pid_t pid, int timeoutMs, int workMs) {
  using Clock = std::chrono::steady_clock;
  int quiet = 0;
  long sleepsAtTimer = -1;
  long stillSleeps = -1;
  Clock::time_point stillSince;
  return qv::WaitUntil(
      [&] {
        XSync(qv::TestDisplay(), False);
        if (!WaitingForInput(pid)) {
          quiet = 0;
          return false;
        }
        const int timer = PollTimeout(pid);
        if (timer < 0) {
          // A wait without a time-out: the event loop of a program with no
          // time-out due, or Xlib's wait for the X server's answer to a
          // request in the midst of work (building a window asks the
          // server many times), in a poll on the same connection. An
          // answer comes within milliseconds: one sleep that lasts 150 ms
          // is the event loop's.
          const long sleeps = Sleeps(pid);
          if (sleeps < 0) return true;  // gone
          if (sleeps != stillSleeps) {
            stillSleeps = sleeps;
            stillSince = Clock::now();
            quiet = 0;
            return false;
          }
          return Clock::now() - stillSince >= std::chrono::milliseconds(150);
        }
        // A toolkit time-out due within `workMs` is work still under way
        // (a dialog that finishes itself from a time-out): waited for
        // until it has fired, or the program has woken for something else.
        if (timer <= workMs) {
          if (sleepsAtTimer < 0) sleepsAtTimer = Sleeps(pid);
          if (Sleeps(pid) == sleepsAtTimer) {
            quiet = 0;
            return false;
          }
        }
        return ++quiet >= 2;
      },
      timeoutMs);
}

bool SettleProgram(int timeoutMs, int workMs) {
  return SettleProcess(LastStarted(), timeoutMs, workMs);
}

int UseProgramClickTime() {
  const int before = XtGetMultiClickTime(qv::TestDisplay());
  XtSetMultiClickTime(qv::TestDisplay(), 600);
  return before;
}

void RestoreClickTime(int ms) {
  if (ms > 0) XtSetMultiClickTime(qv::TestDisplay(), ms);
}

Child Start(const std::vector<std::string>& args, const std::string& home,
            const std::string& outputPath) {
  Child child;
  child.output = outputPath;
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      close(fd);
    }
    setenv("HOME", home.c_str(), 1);
    // Leaks of the toolkit at exit are not this program's reports, nor the
    // bytes past a short quark name that ASan's strict memcmp check
    // counts though the resource manager's memcmp stops before them (the
    // test programs' own options say the same).
    setenv("ASAN_OPTIONS", "detect_leaks=0:strict_memcmp=0", 1);
    // QV_PROGRAM_WRAPPER, when set, is a command (its words split on
    // spaces) the program runs under: memcheck over a whole program case.
    std::vector<std::string> words;
    if (const char* wrapper = getenv("QV_PROGRAM_WRAPPER")) {
      std::istringstream in(wrapper);
      for (std::string word; in >> word;) words.push_back(word);
    }
    words.push_back(PROGRAM_PATH);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  child.pid = pid;
  g_lastStarted = pid;
  g_started.push_back(pid);
  return child;
}

int Wait(Child& child, int timeoutMs) {
  // A child already waited for: no waitpid(-1) that would reap another
  // child, and above all no kill(-1).
  if (child.pid <= 0) return -1000;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (true) {
    pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) break;
    if (std::chrono::steady_clock::now() > end) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      g_started.erase(std::remove(g_started.begin(), g_started.end(), child.pid),
                      g_started.end());
      child.pid = -1;
      return -1000;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  g_started.erase(std::remove(g_started.begin(), g_started.end(), child.pid), g_started.end());
  child.pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
}

int Stop(Child& child, int timeoutMs) {
  if (child.pid <= 0) return -1000;
  kill(child.pid, SIGTERM);
  return Wait(child, timeoutMs);
}

bool Running(const Child& child) {
  if (child.pid <= 0) return false;
  // Looks without reaping, so that Wait still gets the status.
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return false;
  return info.si_pid == 0;
}

Result Run(const std::vector<std::string>& args, const std::string& home, int timeoutMs) {
  std::string out = home + "/.program-output";
  Child child = Start(args, home, out);
  Result result;
  result.status = Wait(child, timeoutMs);
  result.output = ReadText(out);
  return result;
}

namespace {

// The viewable windows xdotool finds by one criterion ("--class",
// "--name") and its value. xdotool walks the window tree with a request
// per window and ends at the first X error, before it prints anything: a
// window that any client destroys during the walk (a dialog going, a
// menu's or another program's window) empties the answer. Such a walk is
// made again; the windows are only those of a walk that went through.
std::vector<unsigned long> SearchVisible(const char* criterion, const std::string& value) {
  const std::string cmd =
      std::string("xdotool search --onlyvisible ") + criterion + " '" + value + "' 2>&1";
  for (int walk = 0; walk < 100; ++walk) {
    std::vector<unsigned long> windows;
    bool broken = false;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return windows;
    char line[512];
    while (fgets(line, sizeof line, p) != nullptr) {
      char* end = nullptr;
      const unsigned long id = strtoul(line, &end, 10);
      if (end != line && (*end == '\n' || *end == '\0'))
        windows.push_back(id);
      else
        broken = broken || std::strstr(line, "X Error") != nullptr;
    }
    pclose(p);
    if (!broken) return windows;
  }
  return {};
}

}  // namespace

std::vector<unsigned long> WindowsOfClass(const std::string& windowClass) {
  return SearchVisible("--class", windowClass);
}

std::vector<unsigned long> WindowsNamed(const std::string& text) {
  return SearchVisible("--name", text);
}

std::string WindowTitle(unsigned long window) {
  char* name = nullptr;
  std::string out;
  if (XFetchName(qv::TestDisplay(), window, &name) != 0 && name != nullptr) out = name;
  if (name != nullptr) XFree(name);
  return out;
}

std::vector<unsigned long> ProgramWindows() {
  const std::vector<unsigned long> intray = WindowsNamed("^In-tray$");
  std::vector<unsigned long> out;
  for (unsigned long w : WindowsOfClass("QuorvaneCalendar"))
    if (std::find(intray.begin(), intray.end(), w) == intray.end()) out.push_back(w);
  return out;
}

FramePlacement PlacementOf(unsigned long window) {
  Display* d = qv::TestDisplay();
  const Window root = DefaultRootWindow(d);
  auto parentOf = [&](Window w) {
    Window r = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &r, &parent, &children, &count)) return Window(0);
    if (children != nullptr) XFree(children);
    return parent;
  };
  FramePlacement p;
  qv::WaitUntil(
      [&] {
        XWindowAttributes a;
        return parentOf(window) != root && XGetWindowAttributes(d, window, &a) &&
               a.map_state == IsViewable;
      },
      10000);
  Window frame = window;
  for (Window up = parentOf(frame); up != 0 && up != root; up = parentOf(frame)) frame = up;
  XWindowAttributes fa, wa;
  if (!XGetWindowAttributes(d, frame, &fa) || !XGetWindowAttributes(d, window, &wa)) return p;
  p.x = fa.x;
  p.y = fa.y;
  p.width = wa.width;
  p.height = wa.height;
  return p;
}

unsigned long WaitForWindowNamed(const std::string& text, const Child& child, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::vector<unsigned long> windows = WindowsNamed(text);
    if (!windows.empty()) return windows.front();
    if (!Running(child) || std::chrono::steady_clock::now() >= end) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

unsigned long WaitForWindowOfClass(const std::string& windowClass, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    std::vector<unsigned long> windows = WindowsOfClass(windowClass);
    if (!windows.empty()) return windows.back();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

bool TypeKeysIn(unsigned long window, const std::vector<std::string>& keys) {
  std::string id = std::to_string(window);
  std::string cmd = "xdotool windowfocus --sync " + id + " >/dev/null 2>&1";
  if (system(cmd.c_str()) != 0) return false;
  for (const std::string& key : keys) {
    cmd = "xdotool key --clearmodifiers '" + key + "' >/dev/null 2>&1";
    if (system(cmd.c_str()) != 0) return false;
  }
  return true;
}

bool CloseAboutServer(const Child& child) {
  const char* title = "About Quorvane Calendar Server";
  if (WaitForWindowNamed(title, child, 30000) == 0) return false;
  SettleProgram();
  // A click that comes before the dialog takes input is lost: once more
  // after a while, as a user would.
  return qv::WaitUntil([&] {
    if (WindowsNamed(title).empty()) return true;
    if (!WindowsNamed("Offline Agenda Configuration").empty()) return false;
    qv::Xdotool({"mousemove", "638", "730", "click", "1"});
    return qv::WaitUntil([&] { return WindowsNamed(title).empty(); }, 5000);
  }, 30000);
}

bool ClickIn(unsigned long window, int x, int y) {
  // The pointer is nudged first: a synchronous move onto the place where
  // it stands already waits for a motion that never comes.
  return qv::Xdotool({"mousemove_relative", "1", "1", "mousemove", "--sync", "--window",
                      std::to_string(window), std::to_string(x), std::to_string(y), "click",
                      "1"});
}

#if defined(CALSERVER_PATH) && defined(QV_SOURCE_DIR)
// 09:00 UTC on 15 December 2026 in minutes since 1 January 1991.
PinnedSampleClock::PinnedSampleClock() { setenv("QV_SAMPLE_CLOCK", "18910620", 1); }
PinnedSampleClock::~PinnedSampleClock() { unsetenv("QV_SAMPLE_CLOCK"); }

// A test that reads the sample's entries on the day it opens on pins the
// server's clock (and so the program's, which follows the server's).
void AppendPinnedClock(std::vector<const char*>& args) {
  const char* clock = getenv("QV_SAMPLE_CLOCK");
  if (clock == nullptr || *clock == '\0') return;
  args.push_back("--clock");
  args.push_back(clock);
}

SampleServer::SampleServer(const std::string& home, const std::string& profileLines) {
  std::string portFile = home + "/port";
  pid = fork();
  if (pid == 0) {
    std::string data = home + "/calendar.data";
    std::string sock = home + "/sock";
    std::vector<const char*> args = {CALSERVER_PATH, "--data", data.c_str(), "--sample",
                                     QV_SOURCE_DIR "/server/sample/calendar.data", "--port",
                                     "0", "--port-file", portFile.c_str(), "--socket-dir",
                                     sock.c_str()};
    AppendPinnedClock(args);
    args.push_back(nullptr);
    execv(CALSERVER_PATH, const_cast<char* const*>(args.data()));
    _exit(127);
  }
  for (int i = 0; i < 500 && ReadText(portFile).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::string text = ReadText(portFile);
  if (text.empty()) return;
  port = std::stoi(text);
  std::string dir = home + "/.QuorvaneCalendar";
  mkdir(dir.c_str(), 0700);
  std::ofstream(dir + "/profile") << "[BKSCHED]\nerrlog = FALSE\nservice = " << port
                                  << "\nso_force_af_inet = TRUE\ntr_timeout = 30\n"
                                     "HostCount = 1\nHost1 = 127.0.0.1, 1\n"
                                     "HostServer = 127.0.0.1, 1\n"
                                     "UserName = Maren Lindqvist\n"
                                  << profileLines;
}

SampleServer::~SampleServer() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}
#endif

unsigned long SignInAsMaren(const Child& child) {
  unsigned long signin = WaitForWindowNamed("Sign-In", child);
  if (signin == 0 || !TypeKeysIn(signin, {})) return 0;
  if (system("xdotool type maren-sample >/dev/null 2>&1") != 0) return 0;
  if (system("xdotool key Return >/dev/null 2>&1") != 0) return 0;
  return WaitForWindowNamed("Lindqvist", child);
}

bool ChooseTobinAndPlanning(unsigned long dialog) {
  if (!TypeKeysIn(dialog, {})) return false;
  for (const char* step : {"type --delay 40 'Tobin Okafor'", "key Return",
                           "type --delay 40 'GRP:Planning'", "key Return"}) {
    const std::string cmd = std::string("xdotool ") + step + " >/dev/null 2>&1";
    if (system(cmd.c_str()) != 0) return false;
  }
  // Each Return asks calserver's directory; the program is at rest once
  // both answers have reached the dialog's lists.
  return SettleProgram();
}

std::vector<std::string> TuesdayNoteLines() {
  return {"event\tid=60:1\towner=300:1\tclass=3\tlevel=0\tpriority=2\ttitle=Water the plants",
          "instance\tevent=60:1\tnumber=1\tstart=18910020\tduration=1440\tlocation=",
          "attendance\tevent=60:1\tinstance=1\tattendee=300:1\tstart=18910020\t"
          "duration=1440\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0"};
}

}  // namespace qvprog
