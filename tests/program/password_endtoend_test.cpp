// Options, Change Password... in the program itself: chosen from the menu
// with its mnemonic, the old and new passwords typed, the new one typed
// again in the verify prompt; calserver then signs Maren on with the new
// password only.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "lib/api/api_connect.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"
#include "tests/lib/api/api_test_util.h"

namespace {

class PasswordEndToEnd : public ProgramWithServer {
 protected:
  // Whether calserver signs Maren on with the password.
  bool SignsOn(const char* password) {
    const std::string profile = home_.path + "/reader.ini";
    std::ofstream(profile) << "[BKSCHED]\nhost = 127.0.0.1\nso_force_af_inet = TRUE\nservice = "
                           << port_ << "\nerrlog = FALSE\n";
    BA_PTR session = nullptr;
    const uint32_t code = ConnectAndSignOn(&session, profile, VELAPI_xItemId{300, 1}, password);
    if (session != nullptr) SessionDisconnect(&session);
    return code == 0;
  }
};

TEST_F(PasswordEndToEnd, ChangePasswordFromTheOptionsMenuChangesItOnTheServer) {
  qvprog::Child child;
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  // Options, then its mnemonic P.
  qv::Xdotool({"mousemove", "5", "495"});
  ASSERT_TRUE(qvprog::ClickIn(agenda, 152, 16));
  qvprog::SettleProgram();
  qv::Xdotool({"key", "p"});
  unsigned long dialog = qvprog::WaitForWindowNamed("Change Password", child, 10000);
  ASSERT_NE(dialog, 0u) << "Options, Change Password... opened nothing\n"
                        << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-change-password");
  // The old password has the focus; Tab to the new one; Return is OK.
  ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {}));
  qv::Xdotool({"type", "--delay", "20", "maren-sample"});
  qv::Xdotool({"key", "Tab"});
  qv::Xdotool({"type", "--delay", "20", "quay-2026"});
  qv::Xdotool({"key", "Return"});
  unsigned long verify = qvprog::WaitForWindowNamed("Verify change in password", child, 10000);
  ASSERT_NE(verify, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-change-password-verify");
  ASSERT_TRUE(qvprog::TypeKeysIn(verify, {}));
  qv::Xdotool({"type", "--delay", "20", "quay-2026"});
  qv::Xdotool({"key", "Return"});
  EXPECT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Change Password").empty(); },
                            10000));
  EXPECT_TRUE(SignsOn("quay-2026"));
  EXPECT_FALSE(SignsOn("maren-sample"));
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

// A wrong old password: an error box over the dialog, with the blank
// title of the boxes that have none of their own; the password stays.
TEST_F(PasswordEndToEnd, AWrongOldPasswordIsRefusedInABox) {
  qvprog::Child child;
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  qv::Xdotool({"mousemove", "5", "495"});
  ASSERT_TRUE(qvprog::ClickIn(agenda, 152, 16));
  qvprog::SettleProgram();
  qv::Xdotool({"key", "p"});
  unsigned long dialog = qvprog::WaitForWindowNamed("Change Password", child, 10000);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  const std::vector<unsigned long> before = qvprog::ProgramWindows();
  ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {}));
  qv::Xdotool({"type", "--delay", "20", "not-her-password"});
  qv::Xdotool({"key", "Tab"});
  qv::Xdotool({"type", "--delay", "20", "quay-2026"});
  qv::Xdotool({"key", "Return"});
  // The verify prompt, when it comes before the check, is answered.
  unsigned long box = 0;
  bool verified = false;
  ASSERT_TRUE(qv::WaitUntil(
      [&] {
        for (unsigned long w : qvprog::ProgramWindows()) {
          if (std::find(before.begin(), before.end(), w) != before.end()) continue;
          if (qvprog::WindowTitle(w) == "Verify change in password") {
            if (!verified && qvprog::SettleProgram() && qvprog::TypeKeysIn(w, {})) {
              qv::Xdotool({"type", "--delay", "20", "quay-2026"});
              qv::Xdotool({"key", "Return"});
              verified = true;
            }
            continue;
          }
          box = w;
          return true;
        }
        return !qvprog::Running(child);
      },
      30000));
  ASSERT_NE(box, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-change-password-wrong-old");
  // The server's refusal of the old password is reported as any other
  // service error on the change path.
  EXPECT_EQ(qvprog::WindowTitle(box), "Unexpected Service Error");
  ASSERT_TRUE(qvprog::TypeKeysIn(box, {"Return"}));
  EXPECT_TRUE(SignsOn("maren-sample"));
  ASSERT_TRUE(qv::WaitUntil([&] { return !qvprog::WindowsNamed("Change Password").empty(); }));
  ASSERT_TRUE(qvprog::TypeKeysIn(qvprog::WindowsNamed("Change Password").front(), {"Escape"}));
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

}  // namespace
