// Run's failure handling: a failure that ends the start-up gives status 2,
// never the 0 of a cancelled sign-in.
#include "tests/platform/guisupport/gui_test.h"

#include <stdlib.h>

#include <string>

#include "app/CApplication.h"
#include "app/CStartupHooks.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_Except.h"

namespace {

class RunFailure : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    char dir[] = "/tmp/qvrunXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    home_ = dir;
    const char* old = getenv("HOME");
    oldHome_ = old != nullptr ? old : "";
    setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    CStartupHooks::Get().Clear();
    setenv("HOME", oldHome_.c_str(), 1);
    std::string cmd = "rm -rf '" + home_ + "'";
    int ignored = system(cmd.c_str());
    (void)ignored;
    GuiTest::TearDown();
  }
  std::string home_;
  std::string oldHome_;
};

TEST_F(RunFailure, AFailureAlreadyShownEndsTheStartUpWithStatusTwo) {
  int loaded = 0;
  CStartupHooks& hooks = CStartupHooks::Get();
  // The failure comes where the editor manager is made, after the data
  // object; its thrower has shown it, so no box comes.
  hooks.createEditorManager = [] { KDR_Except::ServiceException("test", 1, 0x19A04); };
  hooks.loadGeneralPrefs = [&](KDR_Database*) { ++loaded; };
  {
    CApplication app(shell(), this->app(), 0, nullptr);
    EXPECT_EQ(app.Run(), 2);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(app.GetSignInResult(), 0u);
    EXPECT_NE(app.GetDatabase(), nullptr);
  }
  // The failure came before the data layer counted as started: the data
  // object outlives the application object until the process ends.
  KDR_Database::Shutdown();
  EXPECT_EQ(KDR_Database::GetDatabase(), nullptr);
}

}  // namespace
