// The program against calserver: a home folder of its own with a profile
// naming the server (started from the sample data on a free port), for the
// tests that run the whole program as a child and sign in as Maren.
#ifndef QV_TESTS_APP_MAIN_PROGRAM_FIXTURE_H
#define QV_TESTS_APP_MAIN_PROGRAM_FIXTURE_H

#include "tests/platform/guisupport/gui_test.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/app/main/program_support.h"

class ProgramWithServer : public qv::GuiTest {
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
    if (server_ > 0) {
      kill(server_, SIGTERM);
      int status = 0;
      waitpid(server_, &status, 0);
    }
    GuiTest::TearDown();
  }

  qvprog::TempHome home_;
  pid_t server_ = -1;
};

#endif
