// The in-tray in the program itself: opened from the File menu after
// sign-in, saved by Alt+Q as a window of its kind, and reopened by the
// next start.
#include "tests/platform/guisupport/gui_test.h"

#include <string>

#include "tests/app/main/program_fixture.h"
#include "tests/app/main/program_support.h"

namespace {

using qvprog::Child;

// Runs the program twice on one home directory, so that the second start finds the profile saved
// by the first. SignIn types the password and returns the agenda window's id, or 0 on failure,
// which has to be checked before keys are sent there. Both runs end through Alt+Q with status 1.
class IntrayProgram : public ProgramWithServer {
 protected:
  std::string Profile() { return qvprog::ReadText(home_.path + "/.QuorvaneCalendar/profile"); }
  unsigned long SignIn(const Child& child) {
    unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
    if (dialog == 0) return 0;
    if (!qvprog::TypeKeysIn(dialog, {})) return 0;
    qv::Xdotool({"type", "maren-sample"});
    qv::Xdotool({"key", "Return"});
    return qvprog::WaitForWindowNamed("Lindqvist", child);
  }
};

TEST_F(IntrayProgram, TheInTrayOpensFromTheFileMenuIsSavedByAltQAndComesBack) {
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
  // The agenda and the in-tray make two saved windows.
  EXPECT_NE(profile.find("Count = 2"), std::string::npos) << profile;

  Child second = qvprog::Start({}, home_.path, home_.path + "/second.out");
  ASSERT_NE(SignIn(second), 0u) << qvprog::ReadText(second.output);
  unsigned long again = qvprog::WaitForWindowNamed("In-tray", second, 20000);
  EXPECT_NE(again, 0u) << qvprog::ReadText(second.output);
  // Exactly one: the in-tray must come back without a duplicate.
  EXPECT_EQ(qvprog::WindowsNamed("In-tray").size(), 1u);
  // The EXPECT above does not stop the test, so a window that never came, id 0, is skipped here.
  if (again != 0) ASSERT_TRUE(qvprog::TypeKeysIn(again, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(second, 30000), 1) << qvprog::ReadText(second.output);
}

}  // namespace
