// The first sign-in to "Off-line" in the program: the About-Server dialog,
// then "Offline Agenda Configuration" confirmed; the store is made in the
// user's folder with the zone and parameter files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/program/program_support.h"
#include "tests/platform/guisupport/gui_test.h"

namespace {

// Runs a first off-line sign-in through the real windows. SetUp writes a profile whose one host is
// "Off-line"; the test then answers each dialog from the keyboard, waiting for a window before
// typing into it, and reads the store's files while the agenda is still open.
class OfflineConfigEndToEnd : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    const std::string dir = home_.path + "/.QuorvaneCalendar";
    mkdir(dir.c_str(), 0700);
    // The stream is a temporary, so the profile is flushed and closed at the end of this
    // statement, before the program starts. The directory must exist by then, as a stream does not
    // create one.
    std::ofstream(dir + "/profile") << "[BKSCHED]\nerrlog = FALSE\nHostCount = 1\n"
                                       "Host1 = Off-line\nHostServer = Off-line\n"
                                       "UserName = Maren Lindqvist\n";
  }
  static bool Exists(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0;
  }
  qvprog::TempHome home_;
};

TEST_F(OfflineConfigEndToEnd, TheFirstOfflineSignInMakesTheStoreInTheChosenZone) {
  qvprog::Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long signin = qvprog::WaitForWindowNamed("Sign-In", child);
  ASSERT_NE(signin, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(signin, {"Return"}));
  // The About-Server dialog comes first.
  ASSERT_NE(qvprog::WaitForWindowNamed("About Quorvane Calendar Server", child), 0u)
      << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-offline-about-server");
  ASSERT_TRUE(qvprog::CloseAboutServer(child));
  unsigned long config = qvprog::WaitForWindowNamed("Offline Agenda Configuration", child);
  // Taken before the check below, so a dialog that never came still leaves a picture of the
  // screen.
  qv::SaveScreenshot(None, "program-offline-after-about");
  ASSERT_NE(config, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-offline-configuration");
  // OK is the default button.
  ASSERT_TRUE(qvprog::TypeKeysIn(config, {"Return"}));
  unsigned long agenda = qvprog::WaitForWindowNamed("Lindqvist", child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  const std::string store = home_.path + "/.QuorvaneCalendar/";
  // EXPECT rather than ASSERT, so one missing file does not hide the others.
  for (const char* f : {"OfflineData", "OfflineIndex", "OfflineParameters", "OfflineTimeZones"})
    EXPECT_TRUE(Exists(store + f)) << f;
  const std::string params = qvprog::ReadText(store + "OfflineParameters");
  // No zone was picked in the dialog, so this is the one it offers by itself.
  EXPECT_NE(params.find("default = EST5EDT"), std::string::npos) << params;
  EXPECT_NE(params.find("S = Lindqvist"), std::string::npos) << params;
  // With position 0, rfind can match only at the very start: 0 means the file begins with this
  // line, npos that it does not.
  EXPECT_EQ(qvprog::ReadText(store + "OfflineTimeZones").rfind("[MEZ-1MESZ]\n", 0), 0u);
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

}  // namespace
