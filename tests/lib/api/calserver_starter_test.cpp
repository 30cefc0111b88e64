// A program that started calserver and is killed mid-run leaves no server
// behind: the server is found by the pid the program wrote down.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/lib/api/calserver_launcher.h"

namespace {

// The state letter of a process ('Z' for a zombie), or 0 when there is
// none with that pid.
char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() ? line[paren + 2] : 0;
}

// The process's command line with its arguments joined by blanks.
std::string CommandLine(pid_t pid) {
  std::string text = ReadWholeFile("/proc/" + std::to_string(pid) + "/cmdline");
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

bool WaitFor(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

TEST(CalServerLife, AKilledStarterLeavesNoServer) {
  char dir[] = "/tmp/qvstXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string record = std::string(dir) + "/server";
  pid_t starter = fork();
  if (starter == 0) {
    execl(CALSERVER_STARTER_PATH, CALSERVER_STARTER_PATH, record.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(starter, 0);
  pid_t server = 0;
  std::string serverDir;
  bool started = WaitFor([&] {
    std::ifstream in(record);
    return static_cast<bool>(in >> server >> serverDir);
  }, 20000);
  if (!started) kill(starter, SIGKILL);
  ASSERT_TRUE(started) << "the starter did not report its server";
  // The server runs, and it is the one the starter started.
  EXPECT_EQ(ProcessState(server) != 0 && ProcessState(server) != 'Z', true);
  EXPECT_NE(CommandLine(server).find(serverDir), std::string::npos) << CommandLine(server);

  ASSERT_EQ(kill(starter, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(starter, &status, 0), starter);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  // The server ends with its starter (gone, or a zombie until it is reaped
  // by its new parent).
  bool ended = WaitFor([&] {
    char state = ProcessState(server);
    return state == 0 || state == 'Z' || CommandLine(server).find(serverDir) == std::string::npos;
  }, 10000);
  if (!ended) kill(server, SIGKILL);
  EXPECT_TRUE(ended) << "calserver " << server << " outlived the program that started it";

  std::string cmd = "rm -rf '" + std::string(dir) + "' '" + serverDir + "'";
  int ignored = system(cmd.c_str());
  (void)ignored;
}

}  // namespace
