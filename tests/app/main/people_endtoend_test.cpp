// The people dialogs in the program itself: signed in to calserver with
// the real keyboard, Access Rights and User Information opened from the
// Options menu and Search Directory from Edit, each found by its title and
// closed again.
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

// Starts a calendar server as a child process, points a new profile at it and works the program
// with typed keys and clicks. The order in SetUp matters: the server picks its port and writes it
// to a file, and the profile can be written only after that number is read. OpenAndClose takes one
// menu to one dialog and back, with clicks placed relative to the agenda window found after
// sign-in.
class PeopleEndToEnd : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_FALSE(home_.path.empty());
    std::string port = home_.path + "/port";
    server_ = fork();
    if (server_ == 0) {
      std::string data = home_.path + "/calendar.data";
      std::string sock = home_.path + "/sock";
      // Port 0 leaves the choice of a free port to the system, so a fixed port already in use
      // cannot fail the test.
      execl(CALSERVER_PATH, CALSERVER_PATH, "--data", data.c_str(), "--sample",
            QV_SOURCE_DIR "/server/sample/calendar.data", "--port", "0", "--port-file",
            port.c_str(), "--socket-dir", sock.c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit ends the child without running the exit handlers it
      // inherited from the test process.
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
    // Without a started server server_ is -1, and kill with -1 would signal every process the user
    // may signal.
    if (server_ > 0) {
      kill(server_, SIGTERM);
      int status = 0;
      // Reaps the child, so the server has ended before the base class tears down.
      waitpid(server_, &status, 0);
    }
    GuiTest::TearDown();
  }
  static bool Gone(const std::string& text) {
    return qv::WaitUntil([&] { return qvprog::WindowsNamed(text).empty(); }, 10000);
  }
  // Opens the menu whose title is at `x` with a click and chooses an item
  // by its mnemonic; the dialog of `title` is waited for, pictured and
  // closed with `close`.
  void OpenAndClose(unsigned long agenda, const Child& child, int x, const char* key,
                    const std::string& title, const std::string& picture, const char* close) {
    ASSERT_TRUE(qvprog::ClickIn(agenda, x, 16));
    // The condition is never true, so this is a plain 300 ms pause for the menu to open before its
    // mnemonic is typed.
    qv::WaitUntil([] { return false; }, 300);
    qv::Xdotool({"key", key});
    unsigned long dialog = qvprog::WaitForWindowNamed(title, child);
    // A failed ASSERT leaves just this helper; the test goes on with its next dialog.
    ASSERT_NE(dialog, 0u) << title << "\n" << qvprog::ReadText(child.output);
    qv::WaitUntil([] { return false; }, 500);
    qv::SaveScreenshot(None, picture);
    ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {close}));
    EXPECT_TRUE(Gone(title)) << title;
  }

  TempHome home_;
  pid_t server_ = -1;
};

TEST_F(PeopleEndToEnd, AccessRightsUserInformationAndSearchDirectoryFromTheMenus) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {}));
  qv::Xdotool({"type", "maren-sample"});
  qv::Xdotool({"key", "Return"});
  unsigned long agenda = qvprog::WaitForWindowNamed("Lindqvist", child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);

  OpenAndClose(agenda, child, 152, "a", "Access Rights", "program-access-rights", "Escape");
  OpenAndClose(agenda, child, 152, "u", "User Information", "program-user-information",
               "Return");
  OpenAndClose(agenda, child, 60, "s", "Search Directory", "program-search-directory",
               "Escape");

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

}  // namespace
