// A program that started calserver and is killed mid-run leaves no server
// behind: the server is found by the pid the program wrote down.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// A connection to 127.0.0.1:`port`: its descriptor, or -1 with the
// connect's errno in `error`.
int ConnectTo(int port, int* error) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  *error = errno;
  close(fd);
  return -1;
}

// A client of a stopped server must meet a dead port, never another test's
// server that was given the freed port: a stopped server's port stays held
// until the next start. No server can be started on it then, connections
// to it are refused, also while connections the server closed wait out
// their end on the port; a new start releases it.
TEST(CalServerLife, AStoppedServersPortStaysDead) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  const int port = server.port();
  ASSERT_EQ(server.Stop(), 0);
  EXPECT_TRUE(server.PortHeld());
  int error = 0;
  EXPECT_EQ(ConnectTo(port, &error), -1);
  EXPECT_EQ(error, ECONNREFUSED);
  CalServer stranger({"--port", std::to_string(port)});
  EXPECT_FALSE(stranger.Start()) << "a server was started on the stopped server's port " << port;
  stranger.Stop();

  // Stopped with a client on it: the server's end of that connection
  // stays bound to the port a while after the server ended.
  ASSERT_TRUE(server.Start());
  EXPECT_FALSE(server.PortHeld());
  const int second = server.port();
  const int client = ConnectTo(second, &error);
  ASSERT_GE(client, 0);
  ASSERT_EQ(server.Stop(), 0);
  close(client);
  EXPECT_TRUE(server.PortHeld());
  EXPECT_EQ(ConnectTo(second, &error), -1);
  EXPECT_EQ(error, ECONNREFUSED);
}

}  // namespace
