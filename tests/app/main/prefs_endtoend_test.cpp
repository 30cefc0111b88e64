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
    qv::WaitUntil([] { return false; }, 500);
    qv::SaveScreenshot(None, c.picture);
    ASSERT_TRUE(qvprog::TypeKeysIn(shown, {c.close}));
    EXPECT_TRUE(Gone(c.title));
  }

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

}  // namespace
