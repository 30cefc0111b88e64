// The program end to end: calserver with its sample data on a free port,
// a home folder of the test's own whose profile offers that server, and
// the program as a child process driven with the real keyboard and
// pointer (xdotool): sign in, the agenda window, exit, the profile, and
// the next start restoring the window; a cancelled sign-in; an expired
// password changed at start, or the change cancelled.
#include "tests/platform/guisupport/gui_test.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/program/editres_support.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"
#include "tests/ui_wm/twm_support.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_event.h"
#include "lib/api/api_signon.h"
#include "lib/api/api_task.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/data/entry_support.h"

namespace {

using qvprog::Child;
using qvprog::TempHome;

class EndToEnd : public ProgramWithServer {
 protected:
  std::string Profile() { return qvprog::ReadText(home_.path + "/.QuorvaneCalendar/profile"); }

  static std::string WindowName(unsigned long window) {
    std::string cmd = "xdotool getwindowname " + std::to_string(window) + " 2>/dev/null";
    std::string name;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return name;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p) != nullptr) name += buffer;
    pclose(p);
    return name;
  }
  // Signs in with the remembered name: the password, then Return.
  unsigned long SignIn(const Child& child) {
    unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
    if (dialog == 0) return 0;
    if (!qvprog::TypeKeysIn(dialog, {})) return 0;
    qv::Xdotool({"type", "maren-sample"});
    qv::Xdotool({"key", "Return"});
    return qvprog::WaitForWindowNamed("Lindqvist", child);
  }
  // The exit command from the File menu with the pointer and keyboard:
  // the menu opens on its first item; Up wraps to the last, Exit.
  void ExitFromFileMenu(unsigned long window) {
    ASSERT_TRUE(qvprog::ClickIn(window, 25, 18));
    qv::Xdotool({"key", "Up"});
    qv::Xdotool({"key", "Return"});
  }

};

TEST_F(EndToEnd, SignInTheAgendaWindowExitAndTheRestoreOfTheNextStart) {
  Child first = qvprog::Start({}, home_.path, home_.path + "/first.out");
  unsigned long agenda = SignIn(first);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(first.output);
  qv::SaveScreenshot(agenda, "app_agenda_after_sign_in");
  ExitFromFileMenu(agenda);
  EXPECT_EQ(qvprog::Wait(first, 30000), 1) << qvprog::ReadText(first.output);

  // The profile holds the user, the server list and the window's entry.
  std::string profile = Profile();
  EXPECT_NE(profile.find("UserName = Maren ML. Lindqvist"), std::string::npos) << profile;
  EXPECT_NE(profile.find("HostServer = 127.0.0.1, 1"), std::string::npos) << profile;
  EXPECT_NE(profile.find("Host1 = 127.0.0.1, 1"), std::string::npos) << profile;
  EXPECT_NE(profile.find("[Frame Pos (Motif)]"), std::string::npos) << profile;
  EXPECT_NE(profile.find("Count = 1"), std::string::npos) << profile;
  EXPECT_NE(profile.find("Window0 = "), std::string::npos) << profile;

  // The next start restores that one window.
  Child second = qvprog::Start({}, home_.path, home_.path + "/second.out");
  unsigned long restored = SignIn(second);
  ASSERT_NE(restored, 0u) << qvprog::ReadText(second.output);
  EXPECT_EQ(qvprog::WindowsNamed("Lindqvist").size(), 1u);
  ExitFromFileMenu(restored);
  EXPECT_EQ(qvprog::Wait(second, 30000), 1) << qvprog::ReadText(second.output);
}

// Alt+Q typed into the agenda window runs EXIT through the global key
// bindings: the same status and saved window entry as File, Exit. The
// start to the first window writes nothing on standard error.
TEST_F(EndToEnd, AltQInTheAgendaWindowExitsAndSavesTheWindow) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long agenda = SignIn(child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(agenda, "program-first-window");
  // Nothing but the program's own windows so far: no toolkit warnings.
  EXPECT_EQ(qvprog::ReadText(child.output), "");
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  std::string profile = Profile();
  EXPECT_NE(profile.find("[Frame Pos (Motif)]"), std::string::npos) << profile;
  EXPECT_NE(profile.find("Count = 1"), std::string::npos) << profile;
  EXPECT_NE(profile.find("Window0 = "), std::string::npos) << profile;
}

// The viewable windows the window manager does not frame (menus, popups).
int ViewableOverrideWindows() {
  Display* d = qv::TestDisplay();
  Window root = DefaultRootWindow(d), parent = None, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(d, root, &root, &parent, &children, &count) == 0) return 0;
  int shown = 0;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, children[i], &a) != 0 && a.override_redirect &&
        a.map_state == IsViewable)
      ++shown;
  }
  if (children != nullptr) XFree(children);
  return shown;
}

// Button 3 on the agenda window's time grid, with the real pointer, opens
// the window's context menu; Escape closes it.
TEST_F(EndToEnd, ButtonThreeOnTheTimeGridOpensTheContextMenu) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long agenda = SignIn(child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  const int before = ViewableOverrideWindows();
  // The middle of the day's column, in the grid below the captions.
  ASSERT_TRUE(qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(agenda), "450",
                           "330"}));
  ASSERT_TRUE(qv::Xdotool({"mousedown", "3"}));
  EXPECT_TRUE(qv::WaitUntil([&] { return ViewableOverrideWindows() > before; }, 10000))
      << qvprog::ReadText(child.output);
  qv::SaveScreenshot(DefaultRootWindow(qv::TestDisplay()), "program-context-menu");
  ASSERT_TRUE(qv::Xdotool({"key", "Escape"}));
  EXPECT_TRUE(qv::WaitUntil([&] { return ViewableOverrideWindows() == before; }, 10000));
  ASSERT_TRUE(qv::Xdotool({"mouseup", "3"}));
  ExitFromFileMenu(agenda);
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

TEST_F(EndToEnd, CancelAtSignInEndsWithZeroAndNoWindow) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(dialog, "app_sign_in_dialog");
  ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {"Escape"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 0) << qvprog::ReadText(child.output);
  EXPECT_TRUE(qvprog::WindowsNamed("Lindqvist").empty());
  // Nothing of the session was saved; the error log is off.
  std::string profile = Profile();
  EXPECT_EQ(profile.find("Frame Pos (Motif)"), std::string::npos) << profile;
  EXPECT_NE(profile.find("errlog = FALSE"), std::string::npos) << profile;
}

// The server limits a password to 30 days and the profile recorded the
// last change 40 days ago: after the sign-in the program warns, opens the
// change dialog, and once the new password is typed and verified goes on
// to the agenda window; the server then takes the new password.
class ExpiredPassword : public EndToEnd {
 protected:
  std::vector<std::string> ExtraServerLines() override {
    return {"profile\tfile=/users/velden/misc/velden.ini\tsection=LIMITS\tkey=maxpasswordage"
            "\tvalue=30"};
  }
  std::string ExtraProfileLines() override {
    return "PasswordAge = " + std::to_string(ExpiredAge()) + "\n";
  }
  // Agenda minutes (since 1 January 1991, UTC), as the profile keeps
  // them: 40 days ago. calserver runs on the real clock here.
  static uint32_t ExpiredAge() { return NowMinutes() - 40 * 1440; }
  static uint32_t NowMinutes() {
    return static_cast<uint32_t>((time(nullptr) - 662688000) / 60);
  }
  uint32_t SavedPasswordAge() {
    std::string profile = Profile();
    size_t at = profile.find("PasswordAge = ");
    if (at == std::string::npos) return 0;
    return static_cast<uint32_t>(std::stoul(profile.substr(at + 14)));
  }
  std::string Shown() {
    std::string names;
    for (unsigned long w : qvprog::WindowsOfClass("QuorvaneCalendar")) names += WindowName(w) + ";";
    return names;
  }
  // Signs in and answers the expiry warning; the change dialog's window.
  unsigned long SignInToTheChangeDialog(const Child& child) {
    unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
    if (dialog == 0 || !qvprog::TypeKeysIn(dialog, {})) return 0;
    qv::Xdotool({"type", "maren-sample"});
    qv::Xdotool({"key", "Return"});
    // The warning box: OK is its default button.
    unsigned long change = 0;
    qv::WaitUntil(
        [&] {
          change = qvprog::WindowsNamed("Change Password").empty() ? 0
                                                            : qvprog::WindowsNamed("Change Password").front();
          if (change != 0) return true;
          for (unsigned long box : qvprog::WindowsOfClass("QuorvaneCalendar")) {
            std::string name = WindowName(box);
            if (name.find("Sign-In") == std::string::npos &&
                name.find("Change Password") == std::string::npos &&
                name.find("Lindqvist") == std::string::npos) {
              if (qvprog::TypeKeysIn(box, {"Return"})) warned_ = true;
            }
          }
          return !qvprog::Running(child);
        },
        30000);
    return change;
  }
  bool warned_ = false;  // a box came before the change dialog
};

TEST_F(ExpiredPassword, TheChangeDialogOpensAtStartAndTheNewPasswordHolds) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long change = SignInToTheChangeDialog(child);
  ASSERT_NE(change, 0u) << qvprog::ReadText(child.output) << Shown() << Profile();
  EXPECT_TRUE(warned_);
  qv::SaveScreenshot(change, "program-expired-password");
  // Old password, Tab, new password, Return; then the verify prompt.
  ASSERT_TRUE(qvprog::TypeKeysIn(change, {}));
  qv::Xdotool({"type", "maren-sample"});
  qv::Xdotool({"key", "Tab"});
  qv::Xdotool({"type", "winter-2026"});
  qv::Xdotool({"key", "Return"});
  unsigned long verify = qvprog::WaitForWindowNamed("Verify change in password", child);
  ASSERT_NE(verify, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(verify, {}));
  qv::Xdotool({"type", "winter-2026"});
  qv::Xdotool({"key", "Return"});
  unsigned long agenda = qvprog::WaitForWindowNamed("Lindqvist", child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  // The change is recorded as made today.
  EXPECT_GT(SavedPasswordAge(), NowMinutes() - 2 * 1440) << Profile();
  ExitFromFileMenu(agenda);
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);

  // The next sign-in needs the new password.
  Child second = qvprog::Start({}, home_.path, home_.path + "/second.out");
  unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", second);
  ASSERT_NE(dialog, 0u);
  ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {}));
  qv::Xdotool({"type", "winter-2026"});
  qv::Xdotool({"key", "Return"});
  unsigned long restored = qvprog::WaitForWindowNamed("Lindqvist", second);
  ASSERT_NE(restored, 0u) << qvprog::ReadText(second.output);
  ExitFromFileMenu(restored);
  EXPECT_EQ(qvprog::Wait(second, 30000), 1) << qvprog::ReadText(second.output);
}

// Cancelling the forced change ends the program with status 1, no window.
TEST_F(ExpiredPassword, CancellingTheForcedChangeEndsWithOne) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long change = SignInToTheChangeDialog(child);
  ASSERT_NE(change, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(change, {"Escape"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  EXPECT_TRUE(qvprog::WindowsNamed("Lindqvist").empty());
  EXPECT_LT(SavedPasswordAge(), NowMinutes() - 31 * 1440) << Profile();
}

// New Task from the File menu's New cascade of the agenda window: the task
// dialog opens on "Untitled" (selected), the typed title replaces it, Return
// presses OK, and the server holds Maren's new task, read by another client.
TEST_F(EndToEnd, NewTaskFromTheFileMenuStoresMarensTask) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long agenda = SignIn(child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  // File opens on New; its cascade opens on New Meeting, and Up wraps
  // round to its last item, New Task.
  ASSERT_TRUE(qvprog::ClickIn(agenda, 25, 18));
  qv::Xdotool({"key", "Right"});
  qv::Xdotool({"key", "Up"});
  qv::Xdotool({"key", "Return"});
  unsigned long dialog = qvprog::WaitForWindowNamed("New Task", child);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(dialog, "program-new-task");
  ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {}));
  qv::Xdotool({"type", "Book the train"});
  qv::Xdotool({"key", "Return"});
  ASSERT_TRUE(qv::WaitUntil([&] { return qvprog::WindowsNamed("New Task").empty(); }, 20000));
  ExitFromFileMenu(agenda);
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);

  const std::string profile = home_.path + "/reader.ini";
  std::ofstream(profile) << "[BKSCHED]\nhost = 127.0.0.1\nso_force_af_inet = TRUE\nservice = "
                         << port_ << "\nerrlog = FALSE\n";
  BA_PTR session = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&session, profile, VELAPI_xItemId{300, 1}, "maren-sample"), 0u);
  // The sample's task counter starts at 1000.
  VELAPI_xTaskId id = {1000, 1};
  VELAPI_Task task{};
  EXPECT_EQ(TaskGetById(session, 0, &id, &task), 0u);
  SessionDisconnect(&session);
  EXPECT_STREQ(task.title, "Book the train");
  EXPECT_EQ(task.owner.number, 300u);
  EXPECT_EQ(task.owner.node, 1u);
}

// The off-line work from the File menu: "Download to Local File..."
// answered Yes shows "Download Status" while it fills Maren's store in her
// own folder (not the working directory), and tells her when it is done;
// "Upload from Local File..." answered Yes finds nothing to upload and
// says so, without a progress window.
class OfflineEndToEnd : public EndToEnd {
 protected:
  // A window of the program other than `window` (a question or message
  // box), once one is up; 0 when none came.
  // A window of the program other than `window` and the in-tray, which
  // the start shows beside the agenda.
  static unsigned long OtherWindow(unsigned long window) {
    unsigned long other = 0;
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::ProgramWindows())
        if (w != window) other = w;
      return other != 0;
    });
    return other;
  }
  // File opened with a click on its title, then the item's mnemonic; the
  // question's Yes (left of the default No) taken with the keyboard in the
  // question's own window.
  static void FileItemAnsweredYes(unsigned long window, const char* mnemonic,
                                  const std::string& picture) {
    ASSERT_TRUE(qvprog::ClickIn(window, 18, 16));
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, picture);
    qv::Xdotool({"key", mnemonic});
    unsigned long question = OtherWindow(window);
    ASSERT_NE(question, 0u);
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, picture + "-question");
    ASSERT_TRUE(qvprog::TypeKeysIn(question, {"shift+Tab", "space"}));
  }
  static bool Exists(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0;
  }
};

TEST_F(OfflineEndToEnd, DownloadAndUploadFromTheFileMenu) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long agenda = SignIn(child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  const std::string store = home_.path + "/.QuorvaneCalendar/";

  FileItemAnsweredYes(agenda, "d", "program-file-menu-download");
  // The status window is seen while the download runs.
  EXPECT_NE(qvprog::WaitForWindowNamed("Download Status", child, 20000), 0u)
      << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-download-status");
  ASSERT_TRUE(qv::WaitUntil([&] { return Exists(store + "OfflineData"); }, 20000))
      << qvprog::ReadText(child.output);
  for (const char* f : {"OfflineIndex", "OfflineParameters", "OfflineTimeZones"})
    EXPECT_TRUE(Exists(store + f)) << f;
  EXPECT_FALSE(Exists(home_.path + "/OfflineData"));
  EXPECT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Download Status").empty(); },
                            10000));
  // Its end is told in a box of its own, over the agenda window.
  unsigned long done = OtherWindow(agenda);
  ASSERT_NE(done, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-download-done");
  ASSERT_TRUE(qvprog::TypeKeysIn(done, {"Return"}));
  EXPECT_TRUE(qv::WaitUntil([] { return qvprog::ProgramWindows().size() == 1; }));

  FileItemAnsweredYes(agenda, "u", "program-file-menu-upload");
  unsigned long message = OtherWindow(agenda);
  ASSERT_NE(message, 0u);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-upload-nothing");
  EXPECT_TRUE(qvprog::WindowsNamed("Upload Status").empty());
  ASSERT_TRUE(qvprog::TypeKeysIn(message, {"Return"}));
  EXPECT_TRUE(qv::WaitUntil([] { return qvprog::ProgramWindows().size() == 1; }));

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}


// Going off-line and on-line again with a window manager on the display.
// File, Go Off-line closes the windows and opens them again where they
// stood, at their sizes, and Go On-line does the same. Off-line, Maren
// gives the weekly planning another room and the harbour call another
// place, while another client of hers gives the harbour call a place of
// its own on the server. Going on-line asks whether to update the server
// before her windows open again; Yes uploads: the planning,
// unchanged on the server, goes up without a question, and the harbour
// call only after the reconciliation question, which names both sides
// as modified. The server then holds both off-line places.
class OfflineSwitchEndToEnd : public OfflineEndToEnd {
 protected:
  using Placement = qvprog::FramePlacement;
  static Placement PlacementOf(unsigned long window) { return qvprog::PlacementOf(window); }
  // The window named `text` other than `old`, once the switch has shown it.
  static unsigned long Reopened(const std::string& text, unsigned long old) {
    unsigned long found = 0;
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::WindowsNamed(text))
        if (w != old) found = w;
      return found != 0;
    }, 30000);
    return found;
  }
  static unsigned long TransientFor(unsigned long window) {
    Window owner = 0;
    if (!XGetTransientForHint(qv::TestDisplay(), window, &owner)) return 0;
    return owner;
  }
  // File, Go Off-line (or Go On-line) in `window`.
  static void SwitchFrom(unsigned long window) {
    ASSERT_TRUE(qvprog::ClickIn(window, 18, 16));
    qvprog::SettleProgram();  // the menu posted
    qv::Xdotool({"key", "g"});
  }
  std::string ReaderProfile() {
    const std::string profile = home_.path + "/reader.ini";
    std::ofstream(profile) << "[BKSCHED]\nhost = 127.0.0.1\nso_force_af_inet = TRUE\nservice = "
                           << port_ << "\nerrlog = FALSE\n";
    return profile;
  }
  // The first instance of Maren's event `event`, its location set to
  // `location` through `session` (a store's or the server's).
  static void Relocate(BA_PTR session, uint32_t event, const char* location) {
    const VELAPI_xInstanceId id{{event, 1}, 1};
    VELAPI_Event record{};
    VELAPI_EventInstance instance{};
    ASSERT_EQ(EvInstGetById(session, &id, &record, &instance, nullptr), 0u);
    std::memset(instance.location, 0, sizeof instance.location);
    std::snprintf(instance.location, sizeof instance.location, "%s", location);
    ASSERT_EQ(EvInstWrite(session, 0, &instance), 0u);
  }
  // The location of the first instance of event `event` on the server.
  std::string LocationOnServer(uint32_t event) {
    BA_PTR session = nullptr;
    EXPECT_EQ(ConnectAndSignOn(&session, ReaderProfile(), VELAPI_xItemId{300, 1}, "maren-sample"),
              0u);
    const VELAPI_xInstanceId id{{event, 1}, 1};
    VELAPI_Event record{};
    VELAPI_EventInstance instance{};
    EXPECT_EQ(EvInstGetById(session, &id, &record, &instance, nullptr), 0u);
    SessionDisconnect(&session);
    return instance.location;
  }
};

TEST_F(OfflineSwitchEndToEnd, WindowsStayInPlaceAndOnlyWhatBothSidesChangedIsAskedAbout) {
  qvwm::Twm twm;
  ASSERT_TRUE(twm.started());
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long agenda = SignIn(child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  unsigned long intray = qvprog::WaitForWindowNamed("In-tray", child, 20000);
  ASSERT_NE(intray, 0u) << qvprog::ReadText(child.output);

  FileItemAnsweredYes(agenda, "d", "program-switch-download");
  EXPECT_TRUE(qv::WaitUntil([] { return !qvprog::WindowsNamed("Download Status").empty(); },
                            20000));
  EXPECT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Download Status").empty(); },
                            30000));
  unsigned long done = OtherWindow(agenda);
  ASSERT_NE(done, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(done, {"Return"}));
  EXPECT_TRUE(qv::WaitUntil([] { return qvprog::ProgramWindows().size() == 1; }, 5000));
  // The windows moved and sized as the user left them, away from where
  // the window manager put them.
  const Placement placed = PlacementOf(intray);
  qv::Xdotool({"windowsize", "--sync", std::to_string(agenda), "820", "560"});
  qv::Xdotool({"windowmove", "--sync", std::to_string(agenda), "150", "120"});
  qv::Xdotool({"windowmove", std::to_string(intray), "420", "300"});
  EXPECT_TRUE(qv::WaitUntil([&] { return !(PlacementOf(intray) == placed); }, 5000));
  const Placement agendaAt = PlacementOf(agenda), intrayAt = PlacementOf(intray);
  EXPECT_EQ(agendaAt.width, 820);
  qv::SaveScreenshot(None, "program-switch-online");

  // Off-line: the same windows again, where they stood.
  SwitchFrom(agenda);
  const unsigned long agendaOff = Reopened("Lindqvist", agenda);
  const unsigned long intrayOff = Reopened("In-tray", intray);
  ASSERT_NE(agendaOff, 0u) << qvprog::ReadText(child.output);
  ASSERT_NE(intrayOff, 0u) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-switch-offline");
  EXPECT_TRUE(PlacementOf(agendaOff) == agendaAt);
  EXPECT_TRUE(PlacementOf(intrayOff) == intrayAt);

  // The changes off-line, through a store session of the test's own, and
  // the one another client makes on the server meanwhile.
  BA_PTR local = StoreSessionAsMaren(home_.path + "/.QuorvaneCalendar");
  ASSERT_NE(local, nullptr);
  Relocate(local, 1, "Room Alder");  // the weekly planning
  Relocate(local, 4, "Pier 4");      // the harbour call
  DisconnectFromLst(&local);
  if (HasFatalFailure()) return;
  BA_PTR other = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&other, ReaderProfile(), VELAPI_xItemId{300, 1}, "maren-sample"),
            0u);
  Relocate(other, 4, "Pier 9");
  SessionDisconnect(&other);
  if (HasFatalFailure()) return;

  // On-line: the question comes first, while the windows the switch
  // closed are still closed; they come back, in place, once the upload it
  // starts is done.
  SwitchFrom(agendaOff);
  unsigned long question = 0;
  qv::WaitUntil([&] {
    for (unsigned long w : qvprog::ProgramWindows())
      if (w != agendaOff && w != intrayOff) question = w;
    return question != 0;
  }, 20000);
  ASSERT_NE(question, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();  // drawn
  qv::SaveScreenshot(None, "program-switch-upload-question");
  EXPECT_TRUE(qvprog::WindowsNamed("Lindqvist").empty()) << "the agenda opened before the question";
  EXPECT_TRUE(qvprog::WindowsNamed("In-tray").empty()) << "the in-tray opened before the question";
  EXPECT_EQ(qvprog::ProgramWindows(), std::vector<unsigned long>{question});
  ASSERT_TRUE(qvprog::TypeKeysIn(question, {"Return"}));  // Yes, the default

  // One reconciliation question: the harbour call's, both sides modified.
  const unsigned long reconcile =
      qvprog::WaitForWindowNamed("Upload Reconciliation", child, 20000);
  ASSERT_NE(reconcile, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();  // drawn
  qv::SaveScreenshot(None, "program-switch-reconciliation");
  // The first line of each description (the entry's title), selected with
  // a triple click and read from the primary selection.
  auto described = [&](const char* name) {
    qveditres::WidgetEntry text;
    if (!qveditres::FindWidget(reconcile, name, &text)) return std::string();
    qv::Xdotool({"mousemove", "--window", std::to_string(text.window), "20", "10", "click",
                 "--repeat", "3", "--delay", "60", "1"});
    std::string selected;
    qv::WaitUntil([&] {
      selected.clear();
      FILE* p = popen("xclip -o -selection primary 2>/dev/null", "r");
      if (p == nullptr) return false;
      char buffer[256];
      while (fgets(buffer, sizeof buffer, p) != nullptr) selected += buffer;
      pclose(p);
      return selected.find("Harbour call") != std::string::npos;
    }, 5000);
    return selected;
  };
  const std::string offline = described("data_offline");
  EXPECT_NE(offline.find("Harbour call"), std::string::npos) << offline;
  const std::string host = described("data_host");
  EXPECT_NE(host.find("Harbour call"), std::string::npos) << host;
  qveditres::WidgetEntry yes;
  ASSERT_TRUE(qveditres::FindWidget(reconcile, "btn_yes", &yes));
  qv::Xdotool({"mousemove", "--window", std::to_string(yes.window), "8", "8", "click", "1"});
  EXPECT_TRUE(qv::WaitUntil(
      [] { return qvprog::WindowsNamed("Upload Reconciliation").empty(); }, 10000));
  EXPECT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Upload Status").empty(); },
                            30000));
  EXPECT_TRUE(qvprog::WindowsNamed("Upload Reconciliation").empty());

  EXPECT_EQ(LocationOnServer(1), "Room Alder");
  EXPECT_EQ(LocationOnServer(4), "Pier 4");
  // The windows after the upload, where they stood.
  const unsigned long agendaOn = Reopened("Lindqvist", agendaOff);
  const unsigned long intrayOn = Reopened("In-tray", intrayOff);
  ASSERT_NE(agendaOn, 0u) << qvprog::ReadText(child.output);
  ASSERT_NE(intrayOn, 0u) << qvprog::ReadText(child.output);
  EXPECT_TRUE(PlacementOf(agendaOn) == agendaAt);
  EXPECT_TRUE(PlacementOf(intrayOn) == intrayAt);
  qv::SaveScreenshot(None, "program-switch-online-again");
  EXPECT_TRUE(qv::WaitUntil([&] { return qvprog::ProgramWindows().size() == 1; }, 30000));
  ASSERT_TRUE(qvprog::TypeKeysIn(agendaOn, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

}  // namespace

namespace {

// Alt+T in the agenda and Return on the question with no name: Maren's
// own task window.
void OpenOwnTasks(Child& child, unsigned long agenda, unsigned long* tasks) {
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+t"}));
  unsigned long ask = qvprog::WaitForWindowNamed("Open Tasks", child);
  ASSERT_NE(ask, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(ask, {"Return"}));
  *tasks = qvprog::WaitForWindowNamed("Tasks for", child);
  ASSERT_NE(*tasks, 0u) << qvprog::ReadText(child.output);
}

// Alt+T (OPENTASKS) asks whose tasks to open; Return with no name opens
// Maren's own task window on the active tasks; a description typed into
// "New:" and Return makes her task on the server; the window is saved at
// exit and the next start restores it.
TEST_F(EndToEnd, AltTOpensTheTaskWindowWhoseQuickTaskReachesTheServerAndWhichIsRestored) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long agenda = SignIn(child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  unsigned long tasks = 0;
  ASSERT_NO_FATAL_FAILURE(OpenOwnTasks(child, agenda, &tasks));
  // Typing starts in the "New:" field.
  ASSERT_TRUE(qvprog::TypeKeysIn(tasks, {}));
  qv::Xdotool({"type", "--delay", "20", "Buy milk"});
  qv::Xdotool({"key", "Return"});
  qvprog::SettleProgram();
  qv::SaveScreenshot(tasks, "program-task-window");
  ExitFromFileMenu(tasks);
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  EXPECT_NE(Profile().find("[TASKPREFS]"), std::string::npos) << Profile();

  const std::string profile = home_.path + "/reader.ini";
  std::ofstream(profile) << "[BKSCHED]\nhost = 127.0.0.1\nso_force_af_inet = TRUE\nservice = "
                         << port_ << "\nerrlog = FALSE\n";
  BA_PTR session = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&session, profile, VELAPI_xItemId{300, 1}, "maren-sample"), 0u);
  VELAPI_xTaskId id = {1000, 1};  // the sample's task counter starts at 1000
  VELAPI_Task task{};
  EXPECT_EQ(TaskGetById(session, 0, &id, &task), 0u);
  SessionDisconnect(&session);
  EXPECT_STREQ(task.title, "Buy milk");
  EXPECT_EQ(task.owner.number, 300u);

  // The next start reopens the task window with the agenda window.
  Child second = qvprog::Start({}, home_.path, home_.path + "/second.out");
  ASSERT_NE(SignIn(second), 0u) << qvprog::ReadText(second.output);
  unsigned long restored = qvprog::WaitForWindowNamed("Tasks for", second);
  ASSERT_NE(restored, 0u) << qvprog::ReadText(second.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(restored, "program-task-window-restored");
  ExitFromFileMenu(restored);
  EXPECT_EQ(qvprog::Wait(second, 30000), 1) << qvprog::ReadText(second.output);
}

// "New:" of the task window is the entry control with its check mark: a
// description typed into its field and the check mark pressed with the
// pointer make Maren's task on the server, read back by another client.
TEST_F(EndToEnd, TheCheckMarkOfTheTaskWindowsNewFieldMakesTheTask) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long agenda = SignIn(child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  unsigned long tasks = 0;
  ASSERT_NO_FATAL_FAILURE(OpenOwnTasks(child, agenda, &tasks));
  qvprog::SettleProgram();
  // The pointer into the field, the description typed, the check mark.
  auto clickOn = [&](const char* name, int x, int y) {
    qveditres::WidgetEntry widget;
    if (!qveditres::FindWidgetOfShell(tasks, name, &widget) || widget.window < 3) return false;
    return qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(widget.window),
                        std::to_string(x), std::to_string(y), "click", "1"});
  };
  ASSERT_TRUE(clickOn("nc_edit_name", 10, 10));
  qvprog::SettleProgram();
  qv::Xdotool({"type", "--delay", "20", "Renew the permit"});
  qvprog::SettleProgram();
  qv::SaveScreenshot(tasks, "program-task-window-new-control");
  ASSERT_TRUE(clickOn("btn_checkMark", 12, 12));
  qvprog::SettleProgram();

  BA_PTR session = SessionOf(VELAPI_xItemId{300, 1}, "maren-sample");
  ASSERT_NE(session, nullptr);
  VELAPI_xTaskId id = {1000, 1};  // the sample's task counter starts at 1000
  VELAPI_Task task{};
  EXPECT_TRUE(qv::WaitUntil([&] { return TaskGetById(session, 0, &id, &task) == 0; }, 10000));
  SessionDisconnect(&session);
  EXPECT_STREQ(task.title, "Renew the permit");
  EXPECT_EQ(task.owner.number, 300u);
  qv::SaveScreenshot(tasks, "program-task-window-made-by-check-mark");
  ExitFromFileMenu(tasks);
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

// The in-tray opened from the File menu after sign-in; Alt+Q saves it with
// the agenda window, and the next start reopens it.
TEST_F(EndToEnd, TheInTrayOpensFromTheFileMenuIsSavedByAltQAndComesBack) {
  Child first = qvprog::Start({}, home_.path, home_.path + "/first.out");
  unsigned long agenda = SignIn(first);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(first.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"F10", "f", "i"}));
  unsigned long intray = qvprog::WaitForWindowNamed("In-tray", first, 20000);
  ASSERT_NE(intray, 0u) << qvprog::ReadText(first.output);
  qv::SaveScreenshot(intray, "intray_program_window");
  ASSERT_TRUE(qvprog::TypeKeysIn(intray, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(first, 30000), 1) << qvprog::ReadText(first.output);
  const std::string profile = Profile();
  EXPECT_NE(profile.find("Count = 2"), std::string::npos) << profile;

  Child second = qvprog::Start({}, home_.path, home_.path + "/second.out");
  ASSERT_NE(SignIn(second), 0u) << qvprog::ReadText(second.output);
  unsigned long again = qvprog::WaitForWindowNamed("In-tray", second, 20000);
  EXPECT_NE(again, 0u) << qvprog::ReadText(second.output);
  EXPECT_EQ(qvprog::WindowsNamed("In-tray").size(), 1u);
  if (again != 0) {
    ASSERT_TRUE(qvprog::TypeKeysIn(again, {"alt+q"}));
  }
  EXPECT_EQ(qvprog::Wait(second, 30000), 1) << qvprog::ReadText(second.output);
}

}  // namespace

namespace {

// The off-line switch after a download, on the sample's Tuesday, and a
// meeting of Maren's made on the server over a session of the test's own.
class OfflineMeetingEndToEnd : public OfflineSwitchEndToEnd {
 protected:
  // The sample's Tuesday is the program's today; its first hour in the
  // day view, 08:00 on Maren's clock (07:00 UTC), is free.
  static constexpr uint32_t kTuesdayAtEight = 18908640 + 1440 + 7 * 60;
  static constexpr int kFirstRowY = 172;
  // A meeting of Maren's with Tobin titled `title` on Tuesday at 08:00,
  // made on the server.
  VELAPI_xEvendId BookOnServer(const char* title) {
    BA_PTR session = nullptr;
    EXPECT_EQ(ConnectAndSignOn(&session, ReaderProfile(), VELAPI_xItemId{300, 1}, "maren-sample"),
              0u);
    const VELAPI_xEvendId made = qvtest::CreateEntryOver(
        session, {VELAPI_xItemId{300, 1}, VELAPI_xItemId{301, 1}}, {kTuesdayAtEight}, 60, title);
    SessionDisconnect(&session);
    return made;
  }
  // The program's first window that is none of `known`, once one is up.
  static unsigned long NewWindow(const std::vector<unsigned long>& known) {
    unsigned long found = 0;
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::ProgramWindows())
        if (std::find(known.begin(), known.end(), w) == known.end()) found = w;
      return found != 0;
    }, 20000);
    return found;
  }
  // A question of the switch: a window other than `agenda`, `intray` and
  // the agenda and in-tray windows the switch opens again; 0 when none
  // came.
  static unsigned long SwitchQuestion(unsigned long agenda, unsigned long intray) {
    unsigned long question = 0;
    qv::WaitUntil([&] {
      std::vector<unsigned long> windows = qvprog::WindowsNamed("Lindqvist");
      for (unsigned long w : qvprog::WindowsNamed("In-tray")) windows.push_back(w);
      windows.push_back(agenda);
      windows.push_back(intray);
      for (unsigned long w : qvprog::ProgramWindows())
        if (std::find(windows.begin(), windows.end(), w) == windows.end()) question = w;
      return question != 0;
    }, 20000);
    return question;
  }
  // What the server holds of the meeting's record and of its date: the
  // event's title and the date's own title.
  std::pair<std::string, std::string> ServerTitles(const VELAPI_xEvendId& meeting) {
    BA_PTR session = nullptr;
    EXPECT_EQ(ConnectAndSignOn(&session, ReaderProfile(), VELAPI_xItemId{300, 1}, "maren-sample"),
              0u);
    const VELAPI_xInstanceId id{meeting, 1};
    VELAPI_Event record{};
    VELAPI_EventInstance instance{};
    EXPECT_EQ(EvInstGetById(session, &id, &record, &instance, nullptr), 0u);
    SessionDisconnect(&session);
    return {record.title, instance.title};
  }
  // Signed in, the in-tray beside the agenda, and File, Download run to
  // its end; the agenda window, or 0.
  unsigned long SignInAndDownload(Child& child, unsigned long& intray) {
    child = qvprog::Start({}, home_.path, home_.path + "/out");
    unsigned long agenda = SignIn(child);
    EXPECT_NE(agenda, 0u) << qvprog::ReadText(child.output);
    intray = qvprog::WaitForWindowNamed("In-tray", child, 20000);
    if (agenda == 0 || intray == 0) return 0;
    FileItemAnsweredYes(agenda, "d", "program-offline-meeting-download");
    qv::WaitUntil([] { return !qvprog::WindowsNamed("Download Status").empty(); }, 20000);
    EXPECT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Download Status").empty(); },
                              30000));
    const unsigned long done = NewWindow({agenda, intray});
    if (done == 0 || !qvprog::TypeKeysIn(done, {"Return"})) return 0;
    EXPECT_TRUE(qv::WaitUntil([] { return qvprog::ProgramWindows().size() == 1; }, 5000));
    return agenda;
  }
  qvprog::PinnedSampleClock pinned_;
};

// Going off-line just after a meeting was booked on the server: the switch
// asks nothing and downloads nothing; the session works on the store as the
// download before left it, which does not hold the meeting.
TEST_F(OfflineMeetingEndToEnd, GoingOfflineAfterBookingAsksNothingAndKeepsTheStoreAsItIs) {
  Child child;
  unsigned long intray = 0;
  const unsigned long agenda = SignInAndDownload(child, intray);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  const VELAPI_xEvendId meeting = BookOnServer("Quay survey");
  const std::string store = home_.path + "/.QuorvaneCalendar";
  auto inStore = [&] {
    BA_PTR local = StoreSessionAsMaren(store);
    VELAPI_Event record{};
    const bool found =
        local != nullptr && EventGetById(local, &meeting, &record, nullptr, nullptr) == 0;
    if (local != nullptr) DisconnectFromLst(&local);
    return found && std::string(record.title) == "Quay survey";
  };
  EXPECT_FALSE(inStore());

  SwitchFrom(agenda);
  const unsigned long agendaOff = Reopened("Lindqvist", agenda);
  ASSERT_NE(agendaOff, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-offline-store-as-it-is");
  // Nothing but the agenda (and the in-tray): no question, no download.
  EXPECT_EQ(qvprog::ProgramWindows(), std::vector<unsigned long>{agendaOff});
  EXPECT_TRUE(qvprog::WindowsNamed("Download Status").empty());
  EXPECT_FALSE(inStore());
  ASSERT_TRUE(qvprog::TypeKeysIn(agendaOff, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

// Off-line, the meeting is renamed by typing over it in the day view;
// back on-line the upload takes the new title to the server for the
// meeting and for its date, whose own title the views show, so the old
// one does not come back.
TEST_F(OfflineMeetingEndToEnd, AMeetingRenamedOfflineKeepsItsNewTitleAfterTheUpload) {
  const VELAPI_xEvendId meeting = BookOnServer("Quay survey");
  Child child;
  unsigned long intray = 0;
  const unsigned long agenda = SignInAndDownload(child, intray);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  SwitchFrom(agenda);
  const unsigned long agendaOff = Reopened("Lindqvist", agenda);
  ASSERT_NE(agendaOff, 0u) << qvprog::ReadText(child.output);
  const unsigned long intrayOff = Reopened("In-tray", intray);
  qvprog::SettleProgram();

  // The meeting at 08:00, selected and typed over.
  ASSERT_TRUE(qvprog::ClickIn(agendaOff, 300, kFirstRowY));
  qvprog::SettleProgram();
  qv::Xdotool({"type", "Quay walk"});
  qv::Xdotool({"key", "Return"});
  const std::string store = home_.path + "/.QuorvaneCalendar";
  EXPECT_TRUE(qv::WaitUntil([&] {
    BA_PTR local = StoreSessionAsMaren(store);
    VELAPI_Event record{};
    const bool renamed = local != nullptr &&
                         EventGetById(local, &meeting, &record, nullptr, nullptr) == 0 &&
                         std::string(record.title) == "Quay walk";
    if (local != nullptr) DisconnectFromLst(&local);
    return renamed;
  }, 10000));
  qv::SaveScreenshot(None, "program-offline-renamed");

  // Back on-line the upload question comes before the windows reopen.
  SwitchFrom(agendaOff);
  const unsigned long upload = SwitchQuestion(agendaOff, intrayOff);
  ASSERT_NE(upload, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(upload, {"Return"}));  // Yes, the default
  const unsigned long agendaOn = Reopened("Lindqvist", agendaOff);
  ASSERT_NE(agendaOn, 0u) << qvprog::ReadText(child.output);
  EXPECT_TRUE(qv::WaitUntil([] { return qvprog::ProgramWindows().size() == 1; }, 30000));
  EXPECT_TRUE(qv::WaitUntil(
      [&] { return ServerTitles(meeting) == std::make_pair(std::string("Quay walk"), std::string("Quay walk")); },
      30000));
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-offline-renamed-uploaded");
  ASSERT_TRUE(qvprog::TypeKeysIn(agendaOn, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

}  // namespace
