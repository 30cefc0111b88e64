// The program against calserver: a home folder of its own with a profile
// naming the server (started from the sample data, with a case's own lines
// after it, on a free port), for the tests that run the whole program as a
// child; and the sign-in as Maren up to her agenda window.
#ifndef QV_TESTS_PROGRAM_PROGRAM_FIXTURE_H
#define QV_TESTS_PROGRAM_PROGRAM_FIXTURE_H

#include "tests/platform/guisupport/gui_test.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "lib/api/api_connect.h"
#include "lib/api/api_signon.h"
#include "tests/program/program_support.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/lib/api/port_hold.h"

class ProgramWithServer : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    clickTime_ = qvprog::UseProgramClickTime();
    ASSERT_FALSE(home_.path.empty());
    std::string port = home_.path + "/port";
    // The sample data, with the case's own lines after it.
    std::string sample = home_.path + "/sample.data";
    {
      std::ofstream out(sample);
      out << qvprog::ReadText(QV_SOURCE_DIR "/server/sample/calendar.data");
      for (const std::string& line : ExtraServerLines()) out << line << "\n";
    }
    pid_t starter = getpid();
    server_ = fork();
    if (server_ == 0) {
      EndWithStarter(starter);
      std::string data = home_.path + "/calendar.data";
      std::string sock = home_.path + "/sock";
      std::vector<const char*> args = {CALSERVER_PATH, "--data", data.c_str(), "--sample",
                                       sample.c_str(), "--port", "0", "--port-file",
                                       port.c_str(), "--socket-dir", sock.c_str()};
      qvprog::AppendPinnedClock(args);
      args.push_back(nullptr);
      execv(CALSERVER_PATH, const_cast<char* const*>(args.data()));
      _exit(127);
    }
    ASSERT_TRUE(qv::WaitUntil([&] { return !qvprog::ReadText(port).empty(); }));
    port_ = std::stoi(qvprog::ReadText(port));
    // The profile offers the server, node 1, and its port, and remembers
    // the sample user's name.
    std::string dir = home_.path + "/.QuorvaneCalendar";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::ofstream(dir + "/profile") << "[BKSCHED]\n"
                                       "errlog = FALSE\n"
                                       "service = " << port_ << "\n"
                                       "so_force_af_inet = TRUE\n"
                                       "tr_timeout = 30\n"
                                       "HostCount = 1\n"
                                       "Host1 = 127.0.0.1, 1\n"
                                       "HostServer = 127.0.0.1, 1\n"
                                       "UserName = Maren Lindqvist\n"
                                    << ExtraProfileLines();
  }
  virtual std::vector<std::string> ExtraServerLines() { return {}; }
  virtual std::string ExtraProfileLines() { return ""; }
  void TearDown() override {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      int status = 0;
      waitpid(server_, &status, 0);
    }
    qvprog::RestoreClickTime(clickTime_);
    GuiTest::TearDown();
  }
  // Starts the program and signs in as Maren; her agenda window, or 0
  // (the test has failed then).
  unsigned long SignInAsMaren(qvprog::Child& child) {
    child = qvprog::Start({}, home_.path, home_.path + "/out");
    unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
    EXPECT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    if (dialog == 0 || !qvprog::TypeKeysIn(dialog, {})) return 0;
    qv::Xdotool({"type", "maren-sample"});
    qv::Xdotool({"key", "Return"});
    unsigned long agenda = qvprog::WaitForWindowNamed("Lindqvist", child);
    EXPECT_NE(agenda, 0u) << qvprog::ReadText(child.output);
    return agenda;
  }

  // A client session of `who` on the test's server, as a second program
  // would have; null when it could not sign on (the test has failed then).
  // The caller disconnects it.
  BA_PTR SessionOf(const VELAPI_xItemId& who, const char* password) {
    const std::string profile = home_.path + "/reader.ini";
    std::ofstream(profile) << "[BKSCHED]\nhost = 127.0.0.1\nso_force_af_inet = TRUE\nservice = "
                           << port_ << "\nerrlog = FALSE\n";
    BA_PTR session = nullptr;
    EXPECT_EQ(ConnectAndSignOn(&session, profile, who, password), 0u);
    return session;
  }

  // A session of the test's own on the local store in the folder `store`,
  // signed on as Maren; null when it could not be opened (the test has
  // failed then). DisconnectFromLst ends it.
  static BA_PTR StoreSessionAsMaren(const std::string& store) {
    BA_PTR local = nullptr;
    const uint32_t connected =
        ConnectToLst(&local, static_cast<int32_t>(0x80000001u), nullptr, nullptr,
                     (store + "/OfflineData").c_str(), (store + "/OfflineIndex").c_str());
    EXPECT_EQ(connected, 0u) << store;
    if (connected != 0) return nullptr;
    uint16_t node = 1;
    const VELAPI_xItemId maren{300, 1};
    if (BaseOpen(local, 1, &node) != 0 ||
        SchedBaseOpenForItem(local, &maren, "maren-sample", 0) != 0) {
      ADD_FAILURE() << "the store in " << store << " did not sign Maren on";
      DisconnectFromLst(&local);
      return nullptr;
    }
    return local;
  }

  // Ends the test's server with `signal` (SIGTERM as it is asked to stop,
  // SIGKILL as it goes away without a word) and waits for it. Its port is
  // then held dead to the end of the case: the program going back to it is
  // refused, and never meets another test's server there.
  void StopServer(int signal) {
    if (server_ <= 0) return;
    kill(server_, signal);
    int status = 0;
    waitpid(server_, &status, 0);
    server_ = -1;
    EXPECT_TRUE(portHold_.Hold(port_)) << "port " << port_ << " was taken once the server ended";
  }

  // After a step of the program met the server gone: the box that says so
  // (a program window other than `known`) comes, is saved as screenshot
  // `shot` and answered with Return; the program then ends by itself with
  // status 2, reporting nothing more, without an uncaught exception or a
  // sanitizer report.
  static void ExpectLostConnectionEndsProgram(qvprog::Child& child,
                                              const std::vector<unsigned long>& known,
                                              const std::string& shot) {
    unsigned long lost = 0;
    ASSERT_TRUE(qv::WaitUntil([&] {
      for (unsigned long w : qvprog::ProgramWindows()) {
        bool seen = false;
        for (unsigned long k : known) seen = seen || k == w;
        if (!seen) lost = w;
      }
      return lost != 0;
    }, 15000)) << qvprog::ReadText(child.output);
    qvprog::SettleProgram();
    qv::SaveScreenshot(0, shot);
    ASSERT_TRUE(qvprog::TypeKeysIn(lost, {"Return"}));
    const int ended = qvprog::Wait(child, 20000);
    const std::string output = qvprog::ReadText(child.output);
    EXPECT_EQ(ended, 2) << output;  // ended by itself, for the failure
    EXPECT_EQ(output.find("terminate called"), std::string::npos) << output;
    EXPECT_EQ(output.find("ended by failure"), std::string::npos) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
  }

  qvprog::TempHome home_;
  pid_t server_ = -1;
  int port_ = 0;
  PortHold portHold_;
  int clickTime_ = 0;
};

#endif
