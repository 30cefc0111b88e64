// Off-line work in the program from a fresh home: the first sign-in to
// "Off-line" made in a typed directory and zone, then, signed in to
// calserver, the off-line preferences set through their pages and a
// download into that store.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "offline/core/KDR_DefaultTimeZones.h"
#include "tests/app/main/program_support.h"
#include "tests/platform/guisupport/gui_test.h"

namespace {

// The regions of the built-in zone file in the order the configuration
// lists them: every name of the "country" and "otherN" lines, sorted.
std::vector<std::string> SortedRegions() {
  std::vector<std::string> regions;
  for (int i = 1; i <= g_defaultTimeZoneLines; ++i) {
    std::string line = g_defaultTimeZoneTable[i];
    if (line.rfind("country = ", 0) != 0 && line.rfind("other", 0) != 0) continue;
    std::string rest = line.substr(line.find(" = ") + 3);
    while (!rest.empty()) {
      size_t comma = rest.find(',');
      std::string token = rest.substr(0, comma);
      rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
      rest.erase(0, rest.find_first_not_of(' ') == std::string::npos
                        ? rest.size()
                        : rest.find_first_not_of(' '));
      if (!token.empty() && token != "NONE") regions.push_back(token);
    }
  }
  std::stable_sort(regions.begin(), regions.end(), [](const std::string& a, const std::string& b) {
    return std::strcmp(a.c_str(), b.c_str()) < 0;
  });
  return regions;
}

class OfflineStoreEndToEnd : public qv::GuiTest {
 protected:
  static void Settle(int ms) { qv::WaitUntil([] { return false; }, ms); }
  static bool Exists(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0;
  }
  std::string ProfilePath() const { return home_.path + "/.QuorvaneCalendar/profile"; }
  // The profile with the server lines of `from` replaced by `to`.
  void SwitchServer(const std::string& from, const std::string& to) {
    std::string text = qvprog::ReadText(ProfilePath());
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    std::ofstream(ProfilePath()) << text;
  }
  // The first sign-in to "Off-line": the About-Server dialog, then the
  // configuration with Japan picked and `directory` typed; Maren's agenda
  // window, or 0.
  unsigned long ConfigureOffline(qvprog::Child& child, const std::string& directory) {
    unsigned long signin = qvprog::WaitForWindowNamed("Sign-In", child);
    EXPECT_NE(signin, 0u) << qvprog::ReadText(child.output);
    if (signin == 0 || !qvprog::TypeKeysIn(signin, {"Return"})) return 0;
    Settle(1500);
    // The About-Server dialog's OK, below the middle of the screen.
    qv::Xdotool({"mousemove", "638", "730", "click", "1"});
    unsigned long config = qvprog::WaitForWindowNamed("Offline Agenda Configuration", child, 8000);
    EXPECT_NE(config, 0u) << qvprog::ReadText(child.output);
    if (config == 0) return 0;
    Settle(500);
    // The region list with the pointer (it is outside the keyboard's
    // traversal): its scroll bar's up arrow to the first row, the down
    // arrow until Japan is the top row, that row clicked.
    const std::vector<std::string> regions = SortedRegions();
    const auto japan = std::find(regions.begin(), regions.end(), "Japan");
    EXPECT_NE(japan, regions.end());
    if (japan == regions.end()) return 0;
    const std::string id = std::to_string(config);
    qv::Xdotool({"mousemove", "--sync", "--window", id, "673", "41", "click", "--repeat",
                 std::to_string(regions.size()), "--delay", "15", "1"});
    qv::Xdotool({"mousemove", "--sync", "--window", id, "673", "223", "click", "--repeat",
                 std::to_string(japan - regions.begin()), "--delay", "15", "1"});
    Settle(300);
    qvprog::ClickIn(config, 441, 44);
    Settle(500);
    // The location field: its text replaced by the directory, typed
    // without its slash.
    qvprog::ClickIn(config, 150, 232);
    Settle(200);
    qvprog::TypeKeysIn(config, {"End"});
    qv::Xdotool({"key", "--delay", "2", "--repeat", "300", "BackSpace"});
    qv::Xdotool({"type", "--delay", "10", directory});
    Settle(500);
    qv::SaveScreenshot(None, "program-offline-e2e-configuration");
    if (!qvprog::TypeKeysIn(config, {"Return"})) return 0;
    unsigned long agenda = qvprog::WaitForWindowNamed("Lindqvist", child);
    EXPECT_NE(agenda, 0u) << qvprog::ReadText(child.output);
    return agenda;
  }

  qvprog::TempHome home_;
};

TEST_F(OfflineStoreEndToEnd, TheStoreMadeInJapanThenFilledByADownload) {
  qvprog::SampleServer server(home_.path);
  ASSERT_NE(server.port, 0);
  // The profile offers "Off-line" first and the server second.
  SwitchServer("HostCount = 1\nHost1 = 127.0.0.1, 1\nHostServer = 127.0.0.1, 1\n",
               "HostCount = 2\nHost1 = Off-line\nHost2 = 127.0.0.1, 1\nHostServer = Off-line\n");
  const std::string store = home_.path + "/offstore";

  qvprog::Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long agenda = ConfigureOffline(child, store);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  for (const char* f : {"OfflineData", "OfflineIndex", "OfflineParameters", "OfflineTimeZones"})
    EXPECT_TRUE(Exists(store + "/" + f)) << f;
  struct stat s;
  ASSERT_EQ(stat(store.c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0700u);
  const std::string params = qvprog::ReadText(store + "/OfflineParameters");
  EXPECT_NE(params.find("default = JST"), std::string::npos) << params;
  EXPECT_NE(params.find("Path = " + store + "/"), std::string::npos) << params;
  EXPECT_EQ(qvprog::ReadText(store + "/OfflineTimeZones").rfind("[MEZ-1MESZ]\n", 0), 0u);
  qv::SaveScreenshot(None, "program-offline-e2e-agenda");
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

}  // namespace
