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

#include "tests/app/main/program_fixture.h"
#include "tests/app/main/program_support.h"

namespace {

using qvprog::Child;
using qvprog::TempHome;

class PrefsEndToEnd : public ProgramWithServer {
 protected:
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
};

TEST_F(PrefsEndToEnd, ColorsAndSchedulingFromTheMenus) {
  Child child;
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);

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

}  // namespace
