// The program as a child process: started with arguments in a home folder
// of its own, its standard output and error in one file.
#ifndef QV_TESTS_PROGRAM_PROGRAM_SUPPORT_H
#define QV_TESTS_PROGRAM_PROGRAM_SUPPORT_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace qvprog {

// A temporary folder, removed with everything in it.
struct TempHome {
  TempHome();
  ~TempHome();
  std::string path;
};

std::string ReadText(const std::string& path);

struct Child {
  pid_t pid = -1;
  std::string output;  // the file of standard output and error
};

// Starts the program with HOME set to `home`.
Child Start(const std::vector<std::string>& args, const std::string& home,
            const std::string& outputPath);
// The exit status; -1000 after a time-out (the child is killed) or for a
// child already waited for, -1000 - signal when it was killed by a signal.
int Wait(Child& child, int timeoutMs);
bool Running(const Child& child);
// The child started last (its pid, -1 before any).
pid_t LastStarted();
// True while the process sleeps in its event loop's wait for input (poll or
// select) and not in a read of another answer nor in the transport's poll
// on calserver's socket alone, or when it has ended: what
// reached it before has been handled and drawn. After a round trip through
// the X server, input sent before that round trip has reached it.
bool WaitingForInput(pid_t pid);
// Waits until the program started last has handled what it was sent (keys,
// clicks, a window mapped) and drawn it: WaitingForInput twice in a row,
// each look after a round trip through the X server, the test's own events
// handled meanwhile; a toolkit time-out it has due within `workMs` (two
// seconds unless told) fired first. False at the bound, far above the
// normal time. A text field with the focus has its cursor's blink due
// every half second: a test that types into fields and knows the program's
// work time-outs come sooner passes a shorter `workMs`.
bool SettleProgram(int timeoutMs = 30000, int workMs = 2000);
// The same for the process `pid`. A program that has no time-out due
// settles a little later: it is seen asleep in one wait for 150 ms, as a
// wait for an answer of the X server looks the same.
bool SettleProcess(pid_t pid, int timeoutMs = 30000, int workMs = 2000);
// The test's display counts double clicks as the program does (its
// resources' multiClickTime), so that qv::Xdotool spaces the clicks a test
// sends to it as the program needs; the earlier time, for RestoreClickTime.
int UseProgramClickTime();
void RestoreClickTime(int ms);
// Asks a running child to end (SIGTERM) and waits for it; nothing when it
// has ended already. Never send a signal to `child.pid` directly: Wait
// leaves it -1, and kill(-1, ...) reaches every process of the user.
int Stop(Child& child, int timeoutMs);

struct Result {
  int status = 0;
  std::string output;
};
// Start and Wait; the output read back.
Result Run(const std::vector<std::string>& args, const std::string& home,
           int timeoutMs = 30000);

// The viewable top-level windows whose class is `windowClass` (xdotool
// search), in xdotool's order.
std::vector<unsigned long> WindowsOfClass(const std::string& windowClass);
// The viewable windows whose title holds `text`.
std::vector<unsigned long> WindowsNamed(const std::string& text);
// The first sign-in to "Off-line" opens the About-Server dialog, modal
// and centred: waits for it and clicks its OK (below the middle of the
// screen) until it is gone. False when it did not come or did not go.
bool CloseAboutServer(const Child& child);
// The window's title (WM_NAME), "" when it has none.
std::string WindowTitle(unsigned long window);
// The program's shown windows but the in-tray, which the program opens
// beside the agenda after sign-in at a moment of its own: the windows a
// test looks through for a dialog that has just come up.
std::vector<unsigned long> ProgramWindows();
// Where a window stands under a window manager: its frame's place on the
// screen and the window's own size, read once the window is framed and
// shown (10 s at most; -1 and 0 when it never was).
struct FramePlacement {
  int x = -1, y = -1, width = 0, height = 0;
  bool operator==(const FramePlacement& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  bool operator!=(const FramePlacement& o) const { return !(*this == o); }
};
FramePlacement PlacementOf(unsigned long window);
// Waits up to `timeoutMs` for a window whose title holds `text`; 0 when
// none came or the program ended first.
unsigned long WaitForWindowNamed(const std::string& text, const Child& child,
                                 int timeoutMs = 30000);
// Waits up to `timeoutMs` for such a window; 0 when none came.
unsigned long WaitForWindowOfClass(const std::string& windowClass, int timeoutMs);
// Gives the window the input focus and types the keys (xdotool key, real
// key events through the X test extension).
bool TypeKeysIn(unsigned long window, const std::vector<std::string>& keys);
// Moves the pointer to (x, y) of the window and clicks button 1 (real
// pointer events through the X test extension).
bool ClickIn(unsigned long window, int x, int y);

// calserver started from the sample in a folder of `home` on a port of its
// own, and the program's profile in `home` naming it, with `profileLines`
// after the server's lines; the server is stopped at destruction. `port` is
// 0 when it did not start. With QV_SAMPLE_CLOCK set (minutes since 1991,
// see PinnedSampleClock) the server's clock stands still at that minute.
// While it lives, sample servers started meanwhile keep their clock at
// 10:00 on Tuesday 15 December 2026 in Maren's zone, the day the sample's
// week shows its meetings: for tests that read that day's entries whatever
// the machine's date.
struct PinnedSampleClock {
  PinnedSampleClock();
  ~PinnedSampleClock();
};
// Server lines of a daily note of Maren's, "Water the plants", on Tuesday
// of the sample's week: a row of the note lists under the day and week
// views.
std::vector<std::string> TuesdayNoteLines();
// calserver's arguments for the pinned clock, when one is pinned: appended
// to `args` (the value lives in the environment).
void AppendPinnedClock(std::vector<const char*>& args);

struct SampleServer {
  explicit SampleServer(const std::string& home, const std::string& profileLines = "");
  ~SampleServer();
  SampleServer(const SampleServer&) = delete;
  SampleServer& operator=(const SampleServer&) = delete;
  int port = 0;
  pid_t pid = -1;
};

// Ends a program when a case stops early, so that it does not stand in the
// way of the next case's.
struct StopAtEnd {
  Child& child;
  ~StopAtEnd() {
    if (Running(child)) Stop(child, 10000);
  }
};

// Types Maren's password into the sign-in window and waits for her agenda
// window; 0 when either did not come.
unsigned long SignInAsMaren(const Child& child);

// In the Open Group View dialog: Tobin Okafor and the Planning group typed
// and taken from the directory, ready for OK.
bool ChooseTobinAndPlanning(unsigned long dialog);

}  // namespace qvprog

#endif
