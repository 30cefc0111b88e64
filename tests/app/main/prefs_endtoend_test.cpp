// The preference dialogs in the program itself: signed in to calserver,
// Meeting Colors opened from the Options menu and Scheduling Preferences
// from Edit, Preferences, with the real keyboard and pointer; what OK
// stored is in the profile after the exit.
#include "tests/platform/guisupport/gui_test.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/app/main/program_support.h"

namespace {

using qvprog::Child;
using qvprog::TempHome;

class PrefsEndToEnd : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_FALSE(home_.path.empty());
    std::string port = home_.path + "/port";
    server_ = fork();
    if (server_ == 0) {
      std::string data = home_.path + "/calendar.data";
      std::string sock = home_.path + "/sock";
      execl(CALSERVER_PATH, CALSERVER_PATH, "--data", data.c_str(), "--sample",
            QV_SOURCE_DIR "/server/sample/calendar.data", "--port", "0", "--port-file",
            port.c_str(), "--socket-dir", sock.c_str(), static_cast<char*>(nullptr));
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
  // Maren signs in with her password; her agenda window comes up.
  static void SignIn(const Child& child, unsigned long* agenda) {
    unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
    ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {}));
    qv::Xdotool({"type", "maren-sample"});
    qv::Xdotool({"key", "Return"});
    *agenda = qvprog::WaitForWindowNamed("Lindqvist", child);
    ASSERT_NE(*agenda, 0u) << qvprog::ReadText(child.output);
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
    qv::WaitUntil([] { return false; }, 300);
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i + 1 == keys.size()) qv::SaveScreenshot(None, picture);
      qv::Xdotool({"key", keys[i]});
      qv::WaitUntil([] { return false; }, 200);
    }
  }

  TempHome home_;
  pid_t server_ = -1;
};

TEST_F(PrefsEndToEnd, ColorsAndSchedulingFromTheMenus) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long agenda = 0;
  ASSERT_NO_FATAL_FAILURE(SignIn(child, &agenda));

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

// A new meeting in the program itself: Ctrl+N in the agenda's time grid
// opens the event window; Tobin typed in its name field joins, Schedule on
// the tool bar saves it and closes the window; calserver holds it.
class EventEndToEnd : public PrefsEndToEnd {};

TEST_F(EventEndToEnd, ANewMeetingFromTheAgendaIsScheduled) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long agenda = 0;
  ASSERT_NO_FATAL_FAILURE(SignIn(child, &agenda));
  qv::WaitUntil([] { return false; }, 500);

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"ctrl+n"}));
  unsigned long meeting = qvprog::WaitForWindowNamed("Meeting", child, 15000);
  ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
  qv::WaitUntil([] { return false; }, 500);
  // Into the name field.
  ASSERT_TRUE(qvprog::TypeKeysIn(meeting, {}));
  ASSERT_TRUE(qvprog::ClickIn(meeting, 280, 100));
  qv::Xdotool({"type", "Tobin Okafor"});
  qv::Xdotool({"key", "Return"});
  qv::WaitUntil([] { return false; }, 500);
  qv::SaveScreenshot(None, "program-new-meeting");
  // Schedule, the tool bar's first button.
  ASSERT_TRUE(qvprog::ClickIn(meeting, 38, 50));
  EXPECT_TRUE(Gone("Meeting")) << qvprog::ReadText(child.output);

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"})) << qvprog::ReadText(child.output);
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  const std::string data = qvprog::ReadText(home_.path + "/calendar.data");
  // The new entry, number 7 after the sample's six, with Tobin.
  EXPECT_NE(data.find("attendance\tevent=7:1\tinstance=1\tattendee=301:1"), std::string::npos)
      << data;
}

}  // namespace
