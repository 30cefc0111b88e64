// The off-line work in the program itself: signed in to calserver as
// Maren, File, "Download to Local File..." answered Yes fills her store in
// her own folder (not the working directory); File, "Upload from Local
// File..." answered Yes finds nothing to upload and says so.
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

bool Exists(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0;
}

class OfflineEndToEnd : public qv::GuiTest {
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
    store_ = home_.path + "/.QuorvaneCalendar/";
    ASSERT_EQ(mkdir(store_.c_str(), 0700), 0);
    std::ofstream(store_ + "profile")
        << "[BKSCHED]\nerrlog = FALSE\nservice = " << std::stoi(qvprog::ReadText(port))
        << "\nso_force_af_inet = TRUE\ntr_timeout = 30\nHostCount = 1\nHost1 = 127.0.0.1, 1\n"
           "HostServer = 127.0.0.1, 1\nUserName = Maren Lindqvist\n";
  }
  void TearDown() override {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      int status = 0;
      waitpid(server_, &status, 0);
    }
    GuiTest::TearDown();
  }
  // A window of the program other than `window` (a question or message
  // box), once one is up; 0 when none came.
  static unsigned long OtherWindow(unsigned long window) {
    unsigned long other = 0;
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::WindowsOfClass("QuorvaneCalendar"))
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
    qv::WaitUntil([] { return false; }, 300);
    qv::SaveScreenshot(None, picture);
    qv::Xdotool({"key", mnemonic});
    unsigned long question = OtherWindow(window);
    ASSERT_NE(question, 0u);
    qv::WaitUntil([] { return false; }, 300);
    qv::SaveScreenshot(None, picture + "-question");
    ASSERT_TRUE(qvprog::TypeKeysIn(question, {"shift+Tab", "space"}));
  }

  TempHome home_;
  pid_t server_ = -1;
  std::string store_;
};

TEST_F(OfflineEndToEnd, DownloadAndUploadFromTheFileMenu) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {}));
  qv::Xdotool({"type", "maren-sample"});
  qv::Xdotool({"key", "Return"});
  unsigned long agenda = qvprog::WaitForWindowNamed("Lindqvist", child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);

  FileItemAnsweredYes(agenda, "d", "program-file-menu-download");
  ASSERT_TRUE(qv::WaitUntil([&] { return Exists(store_ + "OfflineData"); }, 20000))
      << qvprog::ReadText(child.output);
  for (const char* f : {"OfflineIndex", "OfflineParameters", "OfflineTimeZones"})
    EXPECT_TRUE(Exists(store_ + f)) << f;
  EXPECT_FALSE(Exists(home_.path + "/OfflineData"));
  EXPECT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Download Status").empty(); },
                            10000));

  // Nothing was changed off-line: the upload says so and shows no window.
  FileItemAnsweredYes(agenda, "u", "program-file-menu-upload");
  unsigned long message = OtherWindow(agenda);
  ASSERT_NE(message, 0u);
  qv::WaitUntil([] { return false; }, 300);
  qv::SaveScreenshot(None, "program-upload-nothing");
  EXPECT_TRUE(qvprog::WindowsNamed("Upload Status").empty());
  ASSERT_TRUE(qvprog::TypeKeysIn(message, {"Return"}));
  EXPECT_TRUE(qv::WaitUntil([&] { return OtherWindow(agenda) == 0; }, 3000));

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

}  // namespace
