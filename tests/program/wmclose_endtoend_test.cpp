// Closing a window with the window manager's close (a WM_PROTOCOLS client
// message with WM_DELETE_WINDOW, what a window manager's close button or
// key sends) while another of the program's windows stays open, in the
// real program against calserver: each kind of main window, the agenda
// window while a modal dialog stands over it, and the Reminders window
// with the agenda window the only other window, each time with
// another program holding the clipboard (asking it runs an event loop
// inside the focus handler, where the close's time-out fires). The pointer
// then moves onto the window that stays (the focus goes there); the
// program must still run, answer a command there, and end normally with
// File, Exit.
#include "tests/platform/guisupport/gui_test.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/program/addrbook_program.h"
#include "tests/program/foreign_clipboard.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"
#include "tests/ui_wm/twm_support.h"

namespace {

using qvprog::Child;

// What a window manager sends when the user closes `window`.
void SendWmDelete(unsigned long window) {
  Display* d = qv::TestDisplay();
  XClientMessageEvent m{};
  m.type = ClientMessage;
  m.window = window;
  m.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  m.format = 32;
  m.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  m.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, reinterpret_cast<XEvent*>(&m));
  XFlush(d);
}

// The close by a window manager's key, as twm makes it: its key grab takes
// the focus from the window (FocusOut), the close request goes, and the
// grab's end gives the focus back to the window (FocusIn).
void CloseByKeyGrab(unsigned long window) {
  Display* d = qv::TestDisplay();
  XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  SendWmDelete(window);
  XUngrabKeyboard(d, CurrentTime);
  XFlush(d);
}

bool Shown(unsigned long window) {
  for (unsigned long w : qvprog::WindowsOfClass("QuorvaneCalendar"))
    if (w == window) return true;
  return false;
}

void PointerInto(unsigned long window, int x, int y) {
  qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(window), std::to_string(x),
               std::to_string(y)});
}

// The two windows of a case: the one the window manager closes and the one
// that stays open beside it.
struct Pair {
  unsigned long closed = 0;
  unsigned long stays = 0;
};

// The window closed in each case.
enum class Closed {
  kOwnAgenda,            // the in-tray stays
  kAgendaUnderPrefs,     // Agenda Preferences stands over it; the in-tray stays
  kColleaguesAgenda,     // Tobin's; Maren's agenda stays
  kGroupView,            // Tobin and the Planning group; the agenda stays
  kTaskList,             // Maren's tasks; the agenda stays
  kIntray,               // the agenda stays
  kAddressBook,          // a new book's window; the agenda stays
  kReminders,            // raised by a due reminder; the agenda alone stays
};

// How the window manager's close comes: twm's f.delete on Alt+F4 with the
// pointer in the window, or, with no window manager running, the client
// message sent to the window inside a key grab of the test's own, as twm
// sends it.
enum class By { kClientMessage, kTwm };

struct CloseCase {
  const char* name;
  Closed closed;
  By by;
};

// twm's binding for the close of the window under the pointer.
constexpr char kTwmCloseKey[] = "\"F4\" = m : window|title|frame : f.delete\n";

class WmClose : public AddrBookProgram,
                public ::testing::WithParamInterface<CloseCase> {
 protected:
  // The Reminders case: the server's clock stands at 10:00 of the sample's
  // Tuesday, where Maren's meeting at 10:15 has its pop-up reminder due.
  void SetUp() override {
    if (GetParam().closed == Closed::kReminders) setenv("QV_SAMPLE_CLOCK", "18910620", 1);
    AddrBookProgram::SetUp();
  }
  void TearDown() override {
    AddrBookProgram::TearDown();
    unsetenv("QV_SAMPLE_CLOCK");
  }
  std::vector<std::string> ExtraServerLines() override {
    if (GetParam().closed != Closed::kReminders) return {};
    const std::string at = "\tstart=18910635\tduration=30";
    return {
        "event\tid=50:1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Harbour brief",
        "instance\tevent=50:1\tnumber=1" + at + "\tlocation=",
        "attendance\tevent=50:1\tinstance=1\tattendee=300:1" + at +
            "\treminder=3,15\tflags=0\treply=0,0,1,1,0,1,0,0",
    };
  }
  // From a program just started, the two windows of the case (0 where one
  // did not come; the test has failed then).
  Pair Open(Closed which, Child& child) {
    Pair pair;
    if (which == Closed::kAddressBook) {
      pair.closed = OpenNewBook(child, "Closed By The Manager");
      const std::vector<unsigned long> agenda = qvprog::WindowsNamed("^Lindqvist, Maren");
      pair.stays = agenda.empty() ? 0 : agenda.front();
      return pair;
    }
    const unsigned long agenda = SignInWithIntray(child);
    if (agenda == 0) return pair;
    pair.stays = agenda;
    switch (which) {
      case Closed::kOwnAgenda:
      case Closed::kAgendaUnderPrefs:
        pair.closed = agenda;
        pair.stays = Intray();
        if (which == Closed::kAgendaUnderPrefs && OpenAgendaPreferences(agenda, child) == 0)
          pair.closed = 0;
        break;
      case Closed::kColleaguesAgenda:
        pair.closed = FromDialog(agenda, "alt+o", "Open Agenda", "Tobin Okafor", "Okafor", child);
        break;
      case Closed::kTaskList:
        pair.closed =
            FromDialog(agenda, "alt+t", "Open Tasks", "Maren Lindqvist", "Tasks for", child);
        break;
      case Closed::kGroupView:
        pair.closed = GroupView(agenda, child);
        break;
      case Closed::kIntray:
        pair.closed = Intray();
        break;
      case Closed::kAddressBook:
        break;
      case Closed::kReminders:
        pair.closed = RemindersAlone(child);
        break;
    }
    return pair;
  }

 private:
  // Signs in as Maren; her agenda window once the in-tray has opened
  // beside it, or 0.
  unsigned long SignInWithIntray(Child& child) {
    const unsigned long agenda = SignInAsMaren(child);
    if (agenda == 0) return 0;
    EXPECT_NE(qvprog::WaitForWindowNamed("^In-tray$", child, 15000), 0u)
        << qvprog::ReadText(child.output);
    return Ready(agenda) ? agenda : 0;
  }
  // The Reminders window once the in-tray beside the agenda window has
  // been closed by the window manager (two main windows: only the in-tray
  // goes), so that the agenda window is the only other window; 0 when it
  // did not come.
  static unsigned long RemindersAlone(const Child& child) {
    const unsigned long reminders = qvprog::WaitForWindowNamed("^Reminders$", child, 20000);
    EXPECT_NE(reminders, 0u) << qvprog::ReadText(child.output);
    const unsigned long intray = Intray();
    EXPECT_NE(intray, 0u);
    if (reminders == 0 || intray == 0 || !Ready(reminders)) return 0;
    CloseByKeyGrab(intray);
    if (!qv::WaitUntil([&] { return !Shown(intray); }, 15000)) return 0;
    // The keyboard follows the pointer again, whichever window held it.
    XSetInputFocus(qv::TestDisplay(), PointerRoot, RevertToPointerRoot, CurrentTime);
    XFlush(qv::TestDisplay());
    Settle();
    return Shown(reminders) ? reminders : 0;
  }
  static unsigned long Intray() {
    const std::vector<unsigned long> found = qvprog::WindowsNamed("^In-tray$");
    return found.empty() ? 0 : found.front();
  }
  // Edit, up to Preferences, into it: Agenda. The dialog, or 0.
  static unsigned long OpenAgendaPreferences(unsigned long agenda, const Child& child) {
    qv::Xdotool({"mousemove", "5", "495"});
    qvprog::ClickIn(agenda, 60, 16);
    Settle();
    for (const char* key : {"Up", "Right", "Return"}) {
      qv::Xdotool({"key", key});
      Settle();
    }
    const unsigned long dialog = qvprog::WaitForWindowNamed("Agenda Preferences", child);
    EXPECT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    return dialog != 0 && Ready(dialog) ? dialog : 0;
  }
  // The keys open a dialog titled `dialogTitle`; `name` typed there and
  // accepted opens the window whose title holds `windowTitle`: that window,
  // or 0.
  static unsigned long FromDialog(unsigned long agenda, const char* keys, const char* dialogTitle,
                                  const char* name, const char* windowTitle, const Child& child) {
    const std::vector<unsigned long> before = qvprog::WindowsNamed(windowTitle);
    qvprog::TypeKeysIn(agenda, {keys});
    const unsigned long dialog = qvprog::WaitForWindowNamed(dialogTitle, child, 10000);
    EXPECT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    if (dialog == 0) return 0;
    // Return twice: the name is checked, then the default button runs.
    qvprog::TypeKeysIn(dialog, {});
    qv::Xdotool({"type", "--delay", "40", name});
    qv::Xdotool({"key", "Return"});
    Settle();
    qv::Xdotool({"key", "Return"});
    return NewWindowNamed(windowTitle, before);
  }
  // File opens on New; Down to Open Agenda, into its cascade, Down to
  // Group View...; Tobin and the Planning group, OK. The group window, or 0.
  static unsigned long GroupView(unsigned long agenda, const Child& child) {
    const std::vector<unsigned long> before = qvprog::WindowsNamed("Lindqvist");
    qvprog::ClickIn(agenda, 25, 18);
    Settle();
    for (const char* key : {"Down", "Right", "Down", "Return"}) qv::Xdotool({"key", key});
    const unsigned long dialog = qvprog::WaitForWindowNamed("Open Group View", child);
    EXPECT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    if (dialog == 0 || !qvprog::ChooseTobinAndPlanning(dialog)) return 0;
    qvprog::ClickIn(dialog, 70, 350);  // OK
    return NewWindowNamed("Lindqvist", before);
  }
  // A window whose title holds `title` that was not among `before`, once
  // ready; 0 when none came.
  static unsigned long NewWindowNamed(const std::string& title,
                                      const std::vector<unsigned long>& before) {
    unsigned long found = 0;
    qv::WaitUntil(
        [&] {
          for (unsigned long w : qvprog::WindowsNamed(title)) {
            bool seen = false;
            for (unsigned long k : before) seen = seen || k == w;
            if (!seen) found = w;
          }
          return found != 0;
        },
        20000);
    return found != 0 && Ready(found) ? found : 0;
  }
};

const CloseCase kCases[] = {
    {"OwnAgenda", Closed::kOwnAgenda, By::kClientMessage},
    {"OwnAgendaUnderTwm", Closed::kOwnAgenda, By::kTwm},
    {"AgendaUnderAgendaPreferences", Closed::kAgendaUnderPrefs, By::kClientMessage},
    {"ColleaguesAgenda", Closed::kColleaguesAgenda, By::kClientMessage},
    {"GroupView", Closed::kGroupView, By::kClientMessage},
    {"TaskList", Closed::kTaskList, By::kClientMessage},
    {"Intray", Closed::kIntray, By::kClientMessage},
    {"AddressBook", Closed::kAddressBook, By::kClientMessage},
    {"RemindersBesideTheAgendaAlone", Closed::kReminders, By::kClientMessage},
    {"RemindersBesideTheAgendaAloneUnderTwm", Closed::kReminders, By::kTwm},
};

TEST_P(WmClose, ProgramGoesOnInTheWindowThatStays) {
  const CloseCase& c = GetParam();
  const By by = c.by;
  // The users' other programs: one of them holds the clipboard, which the
  // program asks whenever one of its windows gets the focus.
  qvprog::ForeignClipboard clipboard;
  ASSERT_TRUE(qvprog::ForeignClipboard::Owned());
  std::unique_ptr<qvwm::Twm> twm;
  if (by == By::kTwm) {
    twm = std::make_unique<qvwm::Twm>(qvwm::Placement::kProgramPosition, kTwmCloseKey);
    ASSERT_TRUE(twm->started());
  }
  Child child;
  const Pair pair = Open(c.closed, child);
  ASSERT_NE(pair.closed, 0u) << qvprog::ReadText(child.output);
  ASSERT_NE(pair.stays, 0u) << qvprog::ReadText(child.output);
  ASSERT_NE(pair.closed, pair.stays);
  const std::vector<unsigned long> dialogs = qvprog::WindowsNamed("Preferences");

  // The pointer in the window, and the window manager's close.
  PointerInto(pair.closed, 150, 150);
  Settle();
  if (by == By::kTwm) {
    qv::Xdotool({"key", "alt+F4"});
  } else {
    ASSERT_TRUE(qvprog::TypeKeysIn(pair.closed, {}));  // the focus in it
    Settle();
    CloseByKeyGrab(pair.closed);
  }
  ASSERT_TRUE(qv::WaitUntil([&] { return !Shown(pair.closed); }, 15000))
      << qvprog::ReadText(child.output);
  // A dialog that stood over it went with it.
  for (unsigned long dialog : dialogs) EXPECT_FALSE(Shown(dialog));

  // The pointer onto the window that stays, off it and back: the focus
  // comes and goes there.
  for (int i = 0; i < 3; ++i) {
    PointerInto(pair.stays, 120 + 20 * i, 140);
    Settle();
    qv::Xdotool({"mousemove", "--sync", "2", "2"});
    Settle();
  }
  PointerInto(pair.stays, 150, 150);
  Settle();
  qv::SaveScreenshot(0, std::string("program-wmclose-") + c.name);
  ASSERT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);

  // A command still works there: File, Open Agenda, Agenda... comes, and
  // Escape closes it.
  ASSERT_TRUE(qvprog::TypeKeysIn(pair.stays, {"alt+o"}));
  const unsigned long open = qvprog::WaitForWindowNamed("Open Agenda", child, 15000);
  ASSERT_NE(open, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(Ready(open));
  ASSERT_TRUE(qvprog::TypeKeysIn(open, {"Escape"}));
  ASSERT_TRUE(Gone(open));

  // File, Exit ends the session as it always does.
  ASSERT_TRUE(qvprog::TypeKeysIn(pair.stays, {"alt+q"}));
  const int status = qvprog::Wait(child, 30000);
  const std::string output = qvprog::ReadText(child.output);
  EXPECT_EQ(status, 1) << output;
  EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
  EXPECT_EQ(output.find("terminate called"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(EachWindow, WmClose, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
