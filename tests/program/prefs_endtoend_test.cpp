// The preference dialogs in the program itself: signed in to calserver,
// each opened from its menu with the keyboard, changed with the real
// pointer and keys; the day window redraws at the OK of the dialogs it
// shows, and what OK stored is in the profile and on the server after the
// exit, and shown again after a new start.
#include "tests/platform/guisupport/gui_test.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "lib/api/api_connect.h"
#include "lib/api/api_item_read.h"
#include "tests/program/program_support.h"
#include "tests/lib/api/api_test_util.h"

namespace {

using qvprog::Child;
using qvprog::TempHome;

class PrefsEndToEnd : public qv::GuiTest {
 protected:
  // The day windows show the sample's Tuesday, whatever the machine's date.
  qvprog::PinnedSampleClock pinned_;
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_FALSE(home_.path.empty());
    std::string port = home_.path + "/port";
    // The sample, with Maren holding the node-wide right (Manage Holidays).
    std::string sample = home_.path + "/sample.data";
    std::ofstream(sample) << qvprog::ReadText(QV_SOURCE_DIR "/server/sample/calendar.data")
                          << "right\tgrantor=1:1\tgrantee=300:1\ttype=7\tbits=16\n";
    server_ = fork();
    if (server_ == 0) {
      std::string data = home_.path + "/calendar.data";
      std::string sock = home_.path + "/sock";
      std::vector<const char*> args = {CALSERVER_PATH, "--data", data.c_str(), "--sample",
                                       sample.c_str(), "--port", "0", "--port-file",
                                       port.c_str(), "--socket-dir", sock.c_str()};
      qvprog::AppendPinnedClock(args);
      args.push_back(nullptr);
      execv(CALSERVER_PATH, const_cast<char* const*>(args.data()));
      _exit(127);
    }
    ASSERT_TRUE(qv::WaitUntil([&] { return !qvprog::ReadText(port).empty(); }, 10000));
    std::string dir = home_.path + "/.QuorvaneCalendar";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::ofstream(dir + "/profile") << "[BKSCHED]\nerrlog = FALSE\nservice = "
                                    << std::stoi(qvprog::ReadText(port))
                                    << "\nso_force_af_inet = TRUE\ntr_timeout = 30\n"
                                       "HostCount = 1\nHost1 = 127.0.0.1, 1\n"
                                       "HostServer = 127.0.0.1, 1\n"
                                       "UserName = Maren Lindqvist\n";
  }
  void TearDown() override {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      int status = 0;
      waitpid(server_, &status, 0);
    }
    GuiTest::TearDown();
  }
  static bool Gone(const std::string& text) {
    return qv::WaitUntil([&] { return qvprog::WindowsNamed(text).empty(); }, 10000);
  }
  // The menu whose title is at `x` on the menu bar opens with a click; keys
  // move from there.
  // The menu is pictured before the last key.
  static void MenuKeys(unsigned long window, int x, const std::vector<std::string>& keys,
                       const std::string& picture) {
    ASSERT_TRUE(qvprog::ClickIn(window, x, 16));
    qvprog::SettleProgram();
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i + 1 == keys.size()) qv::SaveScreenshot(None, picture);
      qv::Xdotool({"key", keys[i]});
      qvprog::SettleProgram();
    }
  }

  // Starts the program and signs in as Maren; the day window, or 0.
  unsigned long SignIn(Child& child) {
    child = qvprog::Start({}, home_.path, home_.path + "/out");
    unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
    EXPECT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    if (dialog == 0 || !qvprog::TypeKeysIn(dialog, {})) return 0;
    qv::Xdotool({"type", "maren-sample"});
    qv::Xdotool({"key", "Return"});
    unsigned long agenda = qvprog::WaitForWindowNamed("Lindqvist", child);
    EXPECT_NE(agenda, 0u) << qvprog::ReadText(child.output);
    return agenda;
  }
  // Opens a dialog from the menu at `x` with keys; its window, or 0.
  static unsigned long OpenByKeys(unsigned long agenda, int x,
                                  const std::vector<std::string>& keys, const char* title,
                                  const Child& child, const std::string& picture) {
    // Off the menu bar first: a pointer already on the spot makes the
    // synchronous move of the click wait for a motion that never comes.
    qv::Xdotool({"mousemove", "5", "495"});
    MenuKeys(agenda, x, keys, picture);
    unsigned long dialog = qvprog::WaitForWindowNamed(title, child);
    EXPECT_NE(dialog, 0u) << title << ": " << qvprog::ReadText(child.output);
    return dialog;
  }
  // Replaces the text of the field at (x, y) of the window with `typed`.
  static void TypeInField(unsigned long window, int x, int y, const std::string& typed) {
    EXPECT_TRUE(qvprog::ClickIn(window, x, y));
    EXPECT_TRUE(qvprog::TypeKeysIn(window, {"Home", "shift+End"}));
    qv::Xdotool({"type", typed});
    qv::Xdotool({"key", "Tab"});
    qvprog::SettleProgram();
  }
  // The pixels of the day window's view: its headings and time grid,
  // without the tool bars and the status bar with its clock.
  static std::vector<unsigned long> ViewPixels(unsigned long window) {
    return Pixels(window, 0, 100, 880, 345);
  }
  // The rows of the day's compact task list, right of the time grid.
  static std::vector<unsigned long> TaskListPixels(unsigned long window) {
    return Pixels(window, 750, 150, 120, 290);
  }
  // Pixels of one colour alone: a list without rows.
  static bool Blank(const std::vector<unsigned long>& pixels) {
    for (unsigned long p : pixels)
      if (p != pixels.front()) return false;
    return true;
  }
  // The date field of the navigation tool bar.
  static std::vector<unsigned long> DateFieldPixels(unsigned long window) {
    return Pixels(window, 8, 78, 80, 22);
  }
  static std::vector<unsigned long> Pixels(unsigned long window, int x, int y, unsigned w,
                                           unsigned h) {
    Display* d = qv::TestDisplay();
    std::vector<unsigned long> out;
    XSync(d, False);
    XImage* image = XGetImage(d, window, x, y, w, h, AllPlanes, ZPixmap);
    if (image == nullptr) return out;
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x) out.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return out;
  }
  // The view once it has been drawn anew: it differs from `before`.
  static std::vector<unsigned long> RedrawnFrom(unsigned long window,
                                                const std::vector<unsigned long>& before) {
    std::vector<unsigned long> now;
    qv::WaitUntil([&] {
      now = ViewPixels(window);
      return !now.empty() && now != before;
    }, 10000);
    return now;
  }

  TempHome home_;
  pid_t server_ = -1;
};

TEST_F(PrefsEndToEnd, ColorsAndSchedulingFromTheMenus) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {}));
  qv::Xdotool({"type", "maren-sample"});
  qv::Xdotool({"key", "Return"});
  unsigned long agenda = qvprog::WaitForWindowNamed("Lindqvist", child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);

  // Options, then Up to its last item, Meeting Colors; OK with Return.
  MenuKeys(agenda, 152, {"Up", "Return"}, "program-options-menu");
  unsigned long colors = qvprog::WaitForWindowNamed("Meeting Colors", child);
  ASSERT_NE(colors, 0u) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-meeting-colors");
  ASSERT_TRUE(qvprog::TypeKeysIn(colors, {"Return"}));
  EXPECT_TRUE(Gone("Meeting Colors"));

  // Edit, Up to Preferences, Right into it, down to Scheduling.
  MenuKeys(agenda, 60, {"Up", "Right", "Down", "Down", "Return"}, "program-preferences-menu");
  unsigned long sched = qvprog::WaitForWindowNamed("Scheduling Preferences", child);
  ASSERT_NE(sched, 0u) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-scheduling");
  ASSERT_TRUE(qvprog::TypeKeysIn(sched, {"Escape"}));
  EXPECT_TRUE(Gone("Scheduling Preferences"));

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  std::string profile = qvprog::ReadText(home_.path + "/.QuorvaneCalendar/profile");
  EXPECT_NE(profile.find("ColorCode = 1"), std::string::npos) << profile;
}

// Scheduling Preferences, Meeting Colors, Agenda Preferences, General
// Preferences, Entry Defaults, In-Tray Preferences and Manage Holidays,
// each opened from its menu by keys. Sunday's working hours leave the day
// window as it was; the colour mode, the displayed hours and the
// interval (the grid keeps the hour at its top), then the short date
// order, redraw it at OK; after the exit the profile and Maren's record hold
// what was chosen and the node holds the holiday; after a new start the
// window shows the same view and each dialog opens on what was stored.
TEST_F(PrefsEndToEnd, DialogsFromTheMenusRedrawAndShowTheirValuesAfterARestart) {
  Child child;
  unsigned long agenda = SignIn(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();
  const std::vector<unsigned long> first = ViewPixels(agenda);
  ASSERT_FALSE(first.empty());
  // The hour label at the top of the grid (08:00, the working hours' start).
  const std::vector<unsigned long> topHour = Pixels(agenda, 8, 152, 50, 16);

  // Edit, Preferences, Scheduling: Sunday's hours 09:00-17:00 within
  // 08:00-18:00, OK; no window is told.
  unsigned long dialog = OpenByKeys(agenda, 60, {"Up", "Right", "Down", "Down", "Return"},
                                    "Scheduling Preferences", child,
                                    "program-preferences-menu-scheduling");
  ASSERT_NE(dialog, 0u);
  TypeInField(dialog, 131, 109, "09:00");
  TypeInField(dialog, 131, 152, "17:00");
  TypeInField(dialog, 131, 235, "08:00");
  TypeInField(dialog, 131, 278, "18:00");
  qv::SaveScreenshot(None, "program-scheduling-sunday");
  EXPECT_TRUE(qvprog::ClickIn(dialog, 52, 337));  // OK
  EXPECT_TRUE(Gone("Scheduling Preferences"));
  qvprog::SettleProgram();
  EXPECT_TRUE(ViewPixels(agenda) == first) << "the day window changed";

  // Options, up to Meeting Colors: by importance level, OK.
  dialog = OpenByKeys(agenda, 152, {"Up", "Return"}, "Meeting Colors", child,
                      "program-options-menu-colors");
  ASSERT_NE(dialog, 0u);
  EXPECT_TRUE(qvprog::ClickIn(dialog, 184, 54));  // the mode's arrow
  qvprog::SettleProgram();
  EXPECT_TRUE(qvprog::ClickIn(dialog, 61, 81));  // "Importance Level"
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-meeting-colors-importance");
  EXPECT_TRUE(qvprog::ClickIn(dialog, 63, 331));  // OK
  EXPECT_TRUE(Gone("Meeting Colors"));
  const std::vector<unsigned long> colours = RedrawnFrom(agenda, first);
  EXPECT_TRUE(colours != first) << "the day window was not redrawn";
  qv::SaveScreenshot(None, "program-after-meeting-colors");

  // Edit, Preferences, Agenda: Start 10:00, Interval 60 min, OK.
  dialog = OpenByKeys(agenda, 60, {"Up", "Right", "Return"}, "Agenda Preferences", child,
                      "program-preferences-menu-agenda");
  ASSERT_NE(dialog, 0u);
  TypeInField(dialog, 120, 250, "10:00");
  EXPECT_TRUE(qvprog::ClickIn(dialog, 269, 326));  // the interval's arrow
  qvprog::SettleProgram();
  EXPECT_TRUE(qvprog::ClickIn(dialog, 118, 413));  // "60 min"
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-agenda-preferences");
  EXPECT_TRUE(qvprog::ClickIn(dialog, 128, 650));  // OK
  EXPECT_TRUE(Gone("Agenda Preferences"));
  const std::vector<unsigned long> hours = RedrawnFrom(agenda, colours);
  EXPECT_TRUE(hours != colours) << "the day window was not redrawn";
  // The grid in hours keeps the hour it showed at its top.
  EXPECT_TRUE(Pixels(agenda, 8, 152, 50, 16) == topHour) << "the grid moved to another hour";
  qv::SaveScreenshot(None, "program-after-agenda-preferences");

  // Edit, Preferences, General: the Date and Time tab, short date DMY, OK;
  // the view's headings and the date field show the new order.
  const std::vector<unsigned long> dateField = DateFieldPixels(agenda);
  dialog = OpenByKeys(agenda, 60, {"Up", "Right", "Down", "Down", "Down", "Down", "Return"},
                      "General Preferences", child, "program-preferences-menu-general");
  ASSERT_NE(dialog, 0u);
  EXPECT_TRUE(qvprog::ClickIn(dialog, 160, 20));
  qvprog::SettleProgram();
  EXPECT_TRUE(qvprog::ClickIn(dialog, 152, 411));  // short date DMY
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-general-preferences");
  EXPECT_TRUE(qvprog::ClickIn(dialog, 156, 618));  // OK
  EXPECT_TRUE(Gone("General Preferences"));
  const std::vector<unsigned long> dates = RedrawnFrom(agenda, hours);
  EXPECT_TRUE(dates != hours) << "the day window was not redrawn";
  EXPECT_TRUE(DateFieldPixels(agenda) != dateField) << "the date field kept its form";
  qv::SaveScreenshot(None, "program-after-general-preferences");

  // Edit, Preferences, Entry Defaults: a meeting reminder 15 minutes ahead.
  dialog = OpenByKeys(agenda, 60, {"Up", "Right", "Down", "Down", "Down", "Return"},
                      "Entry Defaults", child, "program-preferences-menu-defaults");
  ASSERT_NE(dialog, 0u);
  EXPECT_TRUE(qvprog::ClickIn(dialog, 38, 76));
  qvprog::SettleProgram();
  TypeInField(dialog, 305, 77, "15");
  qv::SaveScreenshot(None, "program-entry-defaults");
  EXPECT_TRUE(qvprog::ClickIn(dialog, 152, 530));  // OK
  EXPECT_TRUE(Gone("Entry Defaults"));

  // Edit, Preferences, In-Tray: accepted entries of the next 3 months.
  dialog = OpenByKeys(agenda, 60, {"Up", "Right", "Down", "Return"}, "In-Tray Preferences",
                      child, "program-preferences-menu-intray");
  ASSERT_NE(dialog, 0u);
  TypeInField(dialog, 115, 126, "3");
  qv::SaveScreenshot(None, "program-intray-preferences");
  EXPECT_TRUE(qvprog::ClickIn(dialog, 86, 469));  // OK
  EXPECT_TRUE(Gone("In-Tray Preferences"));

  // Options, up to Manage Holidays: a holiday today, added with Return.
  dialog = OpenByKeys(agenda, 152, {"Up", "Up", "Up", "Return"}, "Manage Holidays", child,
                      "program-options-menu-holidays");
  ASSERT_NE(dialog, 0u);
  ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {}));
  qv::Xdotool({"type", "Founders Day"});
  qv::Xdotool({"key", "Return"});
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-manage-holidays");
  EXPECT_TRUE(qvprog::ClickIn(dialog, 181, 350));
  EXPECT_TRUE(Gone("Manage Holidays"));
  qvprog::SettleProgram();
  const std::vector<unsigned long> last = ViewPixels(agenda);

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);

  std::string profile = qvprog::ReadText(home_.path + "/.QuorvaneCalendar/profile");
  EXPECT_NE(profile.find("ColorCode = 0"), std::string::npos) << profile;
  EXPECT_NE(profile.find("ShortDateOrder = 1"), std::string::npos) << profile;
  EXPECT_NE(profile.find("AcceptValue = 3"), std::string::npos) << profile;
  EXPECT_NE(profile.find("CGenPrefs = tab_dateTime"), std::string::npos) << profile;
  const std::string reader = home_.path + "/reader.ini";
  std::ofstream(reader) << "[BKSCHED]\nhost = 127.0.0.1\nso_force_af_inet = TRUE\nservice = "
                        << std::stoi(qvprog::ReadText(home_.path + "/port")) << "\nerrlog = FALSE\n";
  BA_PTR session = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&session, reader, VELAPI_xItemId{300, 1}, "maren-sample"), 0u);
  VELAPI_Item record{};
  VELAPI_xItemId maren = {300, 1};
  EXPECT_EQ(ItemGetById(session, &maren, &record), 0u);
  SessionDisconnect(&session);
  EXPECT_EQ(record.agenda.start, 600u);
  EXPECT_EQ(record.agenda.week_setting, 60u);
  EXPECT_EQ(record.reminders[0].flags, 1u);
  EXPECT_EQ(record.reminders[0].lead_minutes, 15u);
  const uint16_t sunday[] = {540, 1020, 480, 1080};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(record.work_hours.days[0].minutes[k], sunday[k]) << k;
  // The holiday is on the node's holiday agenda (item 6).
  std::string data = qvprog::ReadText(home_.path + "/calendar.data");
  EXPECT_NE(data.find("owner=6:1\tcreator=300:1"), std::string::npos);
  EXPECT_NE(data.find("title=Founders Day"), std::string::npos);

  // A new start: the same view, and each dialog opens on what was stored.
  agenda = SignIn(child);
  ASSERT_NE(agenda, 0u);
  std::vector<unsigned long> again;
  qv::WaitUntil([&] {
    again = ViewPixels(agenda);
    return again == last;
  }, 10000);
  EXPECT_TRUE(again == last) << "the day window after the restart differs";
  qv::SaveScreenshot(None, "program-restarted");
  const struct {
    int x;
    std::vector<std::string> keys;
    const char* title;
    const char* picture;
  } dialogs[] = {
      {60, {"Up", "Right", "Return"}, "Agenda Preferences", "program-agenda-after-restart"},
      {60, {"Up", "Right", "Down", "Down", "Down", "Down", "Return"}, "General Preferences",
       "program-general-after-restart"},
      {60, {"Up", "Right", "Down", "Down", "Down", "Return"}, "Entry Defaults",
       "program-defaults-after-restart"},
      {60, {"Up", "Right", "Down", "Return"}, "In-Tray Preferences",
       "program-intray-after-restart"},
      {152, {"Up", "Up", "Up", "Return"}, "Manage Holidays", "program-holidays-after-restart"},
      {152, {"Up", "Return"}, "Meeting Colors", "program-colors-after-restart"},
      {60, {"Up", "Right", "Down", "Down", "Return"}, "Scheduling Preferences",
       "program-scheduling-after-restart"},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.title);
    dialog = OpenByKeys(agenda, d.x, d.keys, d.title, child, "program-menu");
    ASSERT_NE(dialog, 0u);
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, d.picture);
    if (std::string(d.title) == "Manage Holidays")
      EXPECT_TRUE(qvprog::ClickIn(dialog, 181, 350));
    else
      EXPECT_TRUE(qvprog::TypeKeysIn(dialog, {"Escape"}));
    EXPECT_TRUE(Gone(d.title));
  }
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

// The day's compact task list beside the time grid lists Maren's open
// sample task (no start, a due date) from the first start on, and the same
// rows in the day window restored at a new start after the windows were
// saved at the exit.
TEST_F(PrefsEndToEnd, TheDaysTaskListIsFilledAgainInTheRestoredWindow) {
  Child child;
  unsigned long agenda = SignIn(child);
  ASSERT_NE(agenda, 0u);
  std::vector<unsigned long> first;
  qv::WaitUntil([&] {
    first = TaskListPixels(agenda);
    return !first.empty() && !Blank(first);
  }, 10000);
  qv::SaveScreenshot(None, "program-day-tasks");
  ASSERT_FALSE(first.empty());
  EXPECT_FALSE(Blank(first)) << "no task rows beside the first day window\n"
                             << qvprog::ReadText(child.output);

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  std::string profile = qvprog::ReadText(home_.path + "/.QuorvaneCalendar/profile");
  EXPECT_NE(profile.find("Window0"), std::string::npos) << profile;

  agenda = SignIn(child);
  ASSERT_NE(agenda, 0u);
  std::vector<unsigned long> again;
  qv::WaitUntil([&] {
    again = TaskListPixels(agenda);
    return again == first;
  }, 10000);
  qv::SaveScreenshot(None, "program-day-tasks-restored");
  EXPECT_FALSE(Blank(again)) << "no task rows beside the restored day window\n"
                             << qvprog::ReadText(child.output);
  EXPECT_TRUE(again == first) << "the restored day's task list differs";
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

// The people dialogs from the same menus: Access Rights and User
// Information from Options, Search Directory from Edit, each chosen by its
// mnemonic, found by its title and closed with the keyboard.
TEST_F(PrefsEndToEnd, PeopleDialogsFromTheMenus) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {}));
  qv::Xdotool({"type", "maren-sample"});
  qv::Xdotool({"key", "Return"});
  unsigned long agenda = qvprog::WaitForWindowNamed("Lindqvist", child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);

  struct Case {
    int menu;
    const char* key;
    const char* title;
    const char* picture;
    const char* close;
  };
  const Case cases[] = {
      {152, "a", "Access Rights", "program-access-rights", "Escape"},
      {152, "u", "User Information", "program-user-information", "Return"},
      {60, "s", "Search Directory", "program-search-directory", "Escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    MenuKeys(agenda, c.menu, {c.key}, std::string(c.picture) + "-menu");
    unsigned long shown = qvprog::WaitForWindowNamed(c.title, child);
    ASSERT_NE(shown, 0u) << qvprog::ReadText(child.output);
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, c.picture);
    ASSERT_TRUE(qvprog::TypeKeysIn(shown, {c.close}));
    EXPECT_TRUE(Gone(c.title));
  }

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

// A new meeting in the program itself: Ctrl+N in the agenda's time grid
// opens the event window; Tobin typed in its name field joins, Schedule on
// the tool bar saves it, the question whether to mail him is answered No,
// and the window closes; calserver holds it.
class EventEndToEnd : public PrefsEndToEnd {};

TEST_F(EventEndToEnd, ANewMeetingFromTheAgendaIsScheduled) {
  Child child;
  unsigned long agenda = SignIn(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"ctrl+n"}));
  unsigned long meeting = qvprog::WaitForWindowNamed("Meeting", child, 15000);
  ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  // Into the name field.
  ASSERT_TRUE(qvprog::TypeKeysIn(meeting, {}));
  ASSERT_TRUE(qvprog::ClickIn(meeting, 280, 100));
  qv::Xdotool({"type", "Tobin Okafor"});
  qv::Xdotool({"key", "Return"});
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-new-meeting");
  // Schedule, the tool bar's first button.
  ASSERT_TRUE(qvprog::ClickIn(meeting, 38, 50));
  // The server allows mail and MailOnCreate is on: whether to mail the
  // attendees about the new meeting, answered No. When the new meeting's
  // slot has already passed today, a notice saying so comes first: its
  // only button, OK, takes the same keys.
  for (int box = 0; box < 2 && !qvprog::WindowsNamed("Meeting").empty(); ++box) {
    unsigned long question = 0;
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::ProgramWindows())
        if (w != agenda && w != meeting) question = w;
      return question != 0;
    }, 10000);
    if (box == 0) {
      ASSERT_NE(question, 0u) << qvprog::ReadText(child.output);
    }
    if (question == 0) break;
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, box == 0 ? "program-new-meeting-mail-question"
                                      : "program-new-meeting-mail-question-after-notice");
    ASSERT_TRUE(qvprog::TypeKeysIn(question, {"Tab", "space"}));
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::ProgramWindows())
        if (w == question) return false;
      return true;
    });
  }
  EXPECT_TRUE(Gone("Meeting")) << qvprog::ReadText(child.output);

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"})) << qvprog::ReadText(child.output);
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  const std::string data = qvprog::ReadText(home_.path + "/calendar.data");
  // The new entry, number 11 after the sample's six entries and four
  // holidays, with Tobin.
  EXPECT_NE(data.find("attendance\tevent=11:1\tinstance=1\tattendee=301:1"), std::string::npos)
      << data;
}

}  // namespace
