// Run's failure handling: a failure that ends the start-up gives status 2,
// never the 0 of a cancelled sign-in; and scripts/run's view of the
// program's status.
#include "data/KDR_ErrorCodes.h"
#include "tests/platform/guisupport/gui_test.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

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
  hooks.createEditorManager = [] { KDR_Except::ServiceException("test", 1, KDR_CODE_CANCELLED); };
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

// scripts/run, the start of `make run`: calserver and a program in a build
// folder of the test's own (the real server; a stand-in program that ends
// with the status it is told). The program's status 1, the end of a
// session through File, Exit, is a normal end and leaves the script with 0;
// every other status is passed on.
class RunScript : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    char dir[] = "/tmp/qvrunscriptXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    build_ = dir;
    ASSERT_EQ(system(("mkdir -p '" + build_ + "/server' '" + build_ + "/program'").c_str()), 0);
    ASSERT_EQ(symlink(CALSERVER_PATH, (build_ + "/server/calserver").c_str()), 0);
    const std::string program = build_ + "/program/QuorvaneCalendar";
    FILE* out = fopen(program.c_str(), "w");
    ASSERT_NE(out, nullptr);
    fputs("#!/bin/sh\nexit \"$QV_TEST_STATUS\"\n", out);
    fclose(out);
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  }
  void TearDown() override {
    int ignored = system(("rm -rf '" + build_ + "'").c_str());
    (void)ignored;
    GuiTest::TearDown();
  }
  int RunWithProgramStatus(int status) {
    setenv("QV_TEST_STATUS", std::to_string(status).c_str(), 1);
    const std::string cmd =
        "bash '" QV_SOURCE_DIR "/scripts/run' '" + build_ + "' >/dev/null 2>&1";
    const int result = system(cmd.c_str());
    unsetenv("QV_TEST_STATUS");
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  }
  std::string build_;
};

TEST_F(RunScript, TheProgramsExitStatusOneIsANormalEndOthersArePassedOn) {
  const struct {
    int program;
    int script;
  } cases[] = {{0, 0}, {1, 0}, {2, 2}, {255, 255}};
  for (const auto& c : cases)
    EXPECT_EQ(RunWithProgramStatus(c.program), c.script) << "program status " << c.program;
}
