// "Off-line Preferences" in the program: signed in to calserver, opened
// from Edit, Preferences, Off-line... with the keyboard; a tab clicked and
// OK stores the settings and the lists in the profile, Cancel stores
// nothing, and the tab left is shown first the next time.
#include <gtest/gtest.h>

#include <string>

#include "tests/program/program_support.h"
#include "tests/platform/guisupport/gui_test.h"

namespace {

class OfflinePrefsEndToEnd : public qv::GuiTest {
 protected:
  static bool Gone(const std::string& text) {
    return qv::WaitUntil([&] { return qvprog::WindowsNamed(text).empty(); }, 10000);
  }
  // Edit, Up to Preferences, Right into it, Up to its last item.
  static unsigned long OpenPrefs(unsigned long agenda, const qvprog::Child& child,
                                 const char* picture) {
    qv::Xdotool({"mousemove", "5", "495"});
    if (!qvprog::ClickIn(agenda, 60, 16)) return 0;
    qvprog::SettleProgram();
    for (const char* key : {"Up", "Right", "Up"}) {
      qv::Xdotool({"key", key});
      qvprog::SettleProgram();
    }
    qv::SaveScreenshot(None, picture);
    qv::Xdotool({"key", "Return"});
    return qvprog::WaitForWindowNamed("Off-line Preferences", child, 10000);
  }
  std::string Profile() { return qvprog::ReadText(home_.path + "/.QuorvaneCalendar/profile"); }
  qvprog::TempHome home_;
};

TEST_F(OfflinePrefsEndToEnd, OpenedFromTheMenuStoredWithOKAndNotWithCancel) {
  qvprog::SampleServer server(home_.path);
  ASSERT_NE(server.port, 0);
  qvprog::Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long agenda = qvprog::SignInAsMaren(child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);

  unsigned long prefs = OpenPrefs(agenda, child, "program-offline-prefs-menu");
  ASSERT_NE(prefs, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-offline-prefs-location");
  // Escape is the dialog's Cancel: nothing of the dialog is written but
  // the tab shown.
  ASSERT_TRUE(qvprog::TypeKeysIn(prefs, {"Escape"}));
  ASSERT_TRUE(Gone("Off-line Preferences"));
  std::string profile = Profile();
  EXPECT_EQ(profile.find("[OFFLINEITEMS]"), std::string::npos) << profile;
  EXPECT_EQ(profile.find("DownloadGroupsSel"), std::string::npos) << profile;

  prefs = OpenPrefs(agenda, child, "program-offline-prefs-menu-again");
  ASSERT_NE(prefs, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  // The Download tab, second in the row of tabs at the top.
  ASSERT_TRUE(qvprog::ClickIn(prefs, 140, 20));
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-offline-prefs-download");
  ASSERT_TRUE(qvprog::TypeKeysIn(prefs, {"Return"}));
  ASSERT_TRUE(Gone("Off-line Preferences"));

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  profile = Profile();
  const size_t items = profile.find("[OFFLINEITEMS]");
  ASSERT_NE(items, std::string::npos) << profile;
  const std::string section = profile.substr(items, profile.find("\n[", items + 1) - items);
  EXPECT_NE(section.find("\nUser1 = 300:1\n"), std::string::npos) << section;
  EXPECT_NE(section.find("\ngrpCount = 1\n"), std::string::npos) << section;
  EXPECT_NE(profile.find("[OFFLINEGROUPS]"), std::string::npos) << profile;
  EXPECT_NE(profile.find("DownloadGroupsSel = 0"), std::string::npos) << profile;
  EXPECT_NE(profile.find("COfflinePrefs = tab_download"), std::string::npos) << profile;
  EXPECT_EQ(profile.find("[OFFLINEADDRESSBOOKS]"), std::string::npos) << profile;
}

}  // namespace
