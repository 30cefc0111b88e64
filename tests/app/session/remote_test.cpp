// The remote-control client against the stand-in browser tests/fakes
// quorvane on the test's display: each response class from a script, the
// lock held while a command is sent, the "(noraise)" rewriting, a lock
// that is never freed, and the browser launch (started once, its page
// command sent when a later check finds its window; 4706 without a
// browser).
#include "tests/app/session/session_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/RemoteControl.h"

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> With(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l.substr(prefix.size()));
  return out;
}

class RemoteTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    char dir[] = "/tmp/qvremXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    log_ = dir_ + "/log";
  }
  void TearDown() override {
    StopFake();
    int ignored = std::system(("rm -rf '" + dir_ + "'").c_str());
    (void)ignored;
    GuiTest::TearDown();
  }

  // Starts the fake as the -remote target with one script line per
  // command; answers once its window is up.
  void StartFake(const std::vector<std::string>& script, const char* holdLock = nullptr) {
    std::ofstream(dir_ + "/script") << [&] {
      std::string all;
      for (const std::string& s : script) all += s + "\n";
      return all;
    }();
    std::remove(log_.c_str());
    pid_ = fork();
    if (pid_ == 0) {
      setenv("QV_FAKE_ROLE", "program", 1);
      setenv("QV_FAKE_SCRIPT", (dir_ + "/script").c_str(), 1);
      setenv("QV_FAKE_LOG", log_.c_str(), 1);
      if (holdLock != nullptr) setenv("QV_FAKE_HOLD_LOCK", holdLock, 1);
      execl(QV_FAKE_BROWSER, "quorvane", static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(pid_, 0);
    ASSERT_TRUE(qv::WaitUntil([&] { return !With(ReadLines(log_), "window ").empty(); }));
  }
  void StopFake() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

  std::string dir_;
  std::string log_;
  pid_t pid_ = 0;
};

// Each answer of the target gives its status; the lock holds this
// process's text while the command is sent and is gone afterwards (but
// after status 6 it is left in place).
TEST_F(RemoteTest, EachResponseGivesItsStatus) {
  struct Case {
    const char* script;
    int status;
  } cases[] = {
      {"200_OK", 0},
      {"250_done", 0},
      {"100_working 200_OK", 0},
      {"300_more", 3},
      {"401_refused", 4},
      {"500_broken", 5},
      {"garbage", 6},
      {"short", 6},
      {"destroy", 6},
  };
  Display* d = display();
  RemoteControl_InternAtoms(d);
  Atom lock = XInternAtom(d, "_GARNOLT_LOCK", False);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    StartFake({c.script});
    EXPECT_EQ(RemoteControl_Run(d, 0, {"ping()"}), c.status);
    std::vector<std::string> lines = ReadLines(log_);
    EXPECT_EQ(With(lines, "command "), std::vector<std::string>{"ping()"});
    EXPECT_EQ(With(lines, "lock "), std::vector<std::string>{RemoteControl_LockText()});
    Window w = std::stoul(With(lines, "window ")[0]);
    if (std::string(c.script) != "destroy") {
      Atom type = None;
      int format = 0;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(d, w, lock, 0, 100, False, XA_STRING, &type, &format, &n, &after, &data);
      EXPECT_EQ(type != None, c.status == 6) << "lock left on the window";
      if (data != nullptr) XFree(data);
    }
    StopFake();
  }
}

// "-noraise" rewrites the commands after it; the walk stops at the first
// status other than 0.
// The program's own events that arrive meanwhile stay queued.
TEST_F(RemoteTest, NoRaiseMarkerRewritesTheCommandsAfterIt) {
  Display* d = display();
  XtRealizeWidget(shell());
  XEvent own = {};
  own.xclient.type = ClientMessage;
  own.xclient.window = XtWindow(shell());
  own.xclient.message_type = XA_STRING;
  own.xclient.format = 32;
  StartFake({"200_OK", "200_OK"});
  XSendEvent(d, XtWindow(shell()), False, NoEventMask, &own);
  EXPECT_EQ(RemoteControl_Run(d, 0, {"-noraise", "a", "b"}), 0);
  XEvent kept;
  EXPECT_TRUE(XCheckTypedWindowEvent(d, XtWindow(shell()), ClientMessage, &kept));
  EXPECT_EQ(With(ReadLines(log_), "command "), (std::vector<std::string>{"a(noraise)", "b(noraise)"}));
  StopFake();
  StartFake({"200_OK", "200_OK"});
  EXPECT_EQ(RemoteControl_Run(d, 0, {"c(x)", "-noraise", "d(y,z)"}), 0);
  EXPECT_EQ(With(ReadLines(log_), "command "), (std::vector<std::string>{"c(x)", "d(y,z, noraise)"}));
  StopFake();
  StartFake({"404_gone", "200_OK"});
  EXPECT_EQ(RemoteControl_Run(d, 0, {"one()", "two()"}), 4);
  EXPECT_EQ(With(ReadLines(log_), "command "), std::vector<std::string>{"one()"});
  StopFake();
  // Only the marker: locked, nothing sent, freed.
  StartFake({});
  EXPECT_EQ(RemoteControl_Run(d, 0, {"-noraise"}), 0);
  EXPECT_TRUE(With(ReadLines(log_), "command ").empty());
}

// No target window; a -id window without the property.
TEST_F(RemoteTest, NoWindowAndForeignWindow) {
  Display* d = display();
  EXPECT_EQ(RemoteControl_Run(d, 0, {"ping()"}), 2);
  XtRealizeWidget(shell());
  EXPECT_EQ(RemoteControl_Run(d, XtWindow(shell()), {"ping()"}), 6);
}

// A target of its own (the fake with its script and log in `dir`) and a
// client process of its own, sending "ping()" to that target's window
// over its own connection.
struct Exchange {
  std::string dir;
  pid_t fake = 0;
  pid_t client = 0;
  Window window = 0;
  std::string Log() const { return dir + "/log"; }
};

bool StartExchange(Exchange& e, const std::string& script, const char* holdLock) {
  char dir[] = "/tmp/qvremXXXXXX";
  if (mkdtemp(dir) == nullptr) return false;
  e.dir = dir;
  std::ofstream(e.dir + "/script") << script << "\n";
  e.fake = fork();
  if (e.fake == 0) {
    setenv("QV_FAKE_ROLE", "program", 1);
    setenv("QV_FAKE_SCRIPT", (e.dir + "/script").c_str(), 1);
    setenv("QV_FAKE_LOG", e.Log().c_str(), 1);
    if (holdLock != nullptr) setenv("QV_FAKE_HOLD_LOCK", holdLock, 1);
    execl(QV_FAKE_BROWSER, "quorvane", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (!qv::WaitUntil([&] { return !With(ReadLines(e.Log()), "window ").empty(); })) return false;
  e.window = std::stoul(With(ReadLines(e.Log()), "window ")[0]);
  e.client = fork();
  if (e.client == 0) {
    Display* own = XOpenDisplay(nullptr);
    _exit(own == nullptr ? 127 : RemoteControl_Run(own, e.window, {"ping()"}));
  }
  return e.client > 0;
}

// The client's exit status once it has ended, or -1 while it still waits.
int Ended(pid_t client) {
  int status = 0;
  if (waitpid(client, &status, WNOHANG) != client) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// The client waits for the lock and for the answer as long as they take:
// a lock its holder frees only after 11 s, an answer that comes 11 s after
// "in progress", and a target that never answers (waited for until its
// window goes, status 6). The three run side by side.
TEST_F(RemoteTest, WaitsForTheLockAndTheAnswerWithoutATimeOut) {
  Exchange lock, slow, silent;
  ASSERT_TRUE(StartExchange(lock, "200_OK", "11000"));
  ASSERT_TRUE(StartExchange(slow, "100_working pause_11000 200_OK", nullptr));
  ASSERT_TRUE(StartExchange(silent, "silence", nullptr));
  struct Stop {
    std::vector<Exchange*> all;
    ~Stop() {
      for (Exchange* e : all) {
        for (pid_t p : {e->client, e->fake})
          if (p > 0) {
            kill(p, SIGKILL);
            waitpid(p, nullptr, 0);
          }
        int ignored = std::system(("rm -rf '" + e->dir + "'").c_str());
        (void)ignored;
      }
    }
  } stop{{&lock, &slow, &silent}};

  // The held lock: nothing is sent while the other holder keeps it.
  sleep(5);
  EXPECT_TRUE(With(ReadLines(lock.Log()), "command ").empty());
  int lockStatus = -1, slowStatus = -1;
  ASSERT_TRUE(qv::WaitUntil(
      [&] {
        if (lockStatus == -1) lockStatus = Ended(lock.client);
        if (slowStatus == -1) slowStatus = Ended(slow.client);
        return lockStatus != -1 && slowStatus != -1;
      },
      30000));
  lock.client = slow.client = 0;
  EXPECT_EQ(lockStatus, 0);
  // Sent under the client's own lock, once the other holder's had gone.
  const std::vector<std::string> holders = With(ReadLines(lock.Log()), "lock ");
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_NE(holders[0], "pid1@elsewhere");
  EXPECT_EQ(holders[0].compare(0, 3, "pid"), 0);
  EXPECT_EQ(With(ReadLines(lock.Log()), "command "), std::vector<std::string>{"ping()"});
  EXPECT_EQ(slowStatus, 0);

  // Still waiting after both, well past any bound a wait could have had.
  EXPECT_EQ(Ended(silent.client), -1);
  kill(silent.fake, SIGTERM);
  waitpid(silent.fake, nullptr, 0);
  silent.fake = 0;
  int silentStatus = -1;
  EXPECT_TRUE(qv::WaitUntil([&] { return (silentStatus = Ended(silent.client)) != -1; }, 10000));
  silent.client = 0;
  EXPECT_EQ(silentStatus, 6);
}

class BrowserTest : public SessionTest {};

// Without a browser the box 4706; with one, it is started once, in the
// background, and its page command is sent when a later check finds its
// window.
TEST_F(BrowserTest, StartedOnceAndSentThePageOrTold4706) {
  SetBrowserPath("");
  {
    uidata::AlertAnswerer box({1});
    OpenUrlInBrowser("openUrl(http://example.invalid/)");
    ASSERT_TRUE(qv::WaitUntil([&] { return !box.seen.empty() && uidata::FindShownAlert() == nullptr; }));
    EXPECT_EQ(box.seen[0].message, "A suitable browser cannot be found to display the URL.");
    EXPECT_EQ(box.seen[0].title, "Error");
  }
  char dir[] = "/tmp/qvbrwXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string log = std::string(dir) + "/log";
  setenv("QV_FAKE_LOG", log.c_str(), 1);
  SetBrowserPath(QV_FAKE_BROWSER);
  SetBrowserWaitInterval(300);
  OpenUrlInBrowser("openUrl(http://example.invalid/)");
  bool sent = qv::WaitUntil([&] { return !With(ReadLines(log), "command ").empty(); }, 8000);
  std::vector<std::string> lines = ReadLines(log);
  unsetenv("QV_FAKE_LOG");
  SetBrowserWaitInterval(10000);
  SetBrowserPath("");
  std::vector<std::string> pids = With(lines, "pid ");
  for (const std::string& p : pids) kill(std::stoi(p), SIGTERM);
  int ignored = std::system((std::string("rm -rf '") + dir + "'").c_str());
  (void)ignored;
  EXPECT_TRUE(sent);
  EXPECT_EQ(pids.size(), 1u);
  EXPECT_EQ(With(lines, "command "), std::vector<std::string>{"openUrl(http://example.invalid/)"});
}

}  // namespace
