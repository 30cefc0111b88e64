// Starts the stand-in calendar server as a separate process for a test: its
// own short temporary directory (data file, port file, socket directory), a
// free loopback port picked by the server, ended by its pid with SIGTERM.
// The server's life is tied to its starter: when the test program ends in
// any way (a crash, a kill on a time-out) the server gets SIGTERM too.
#ifndef QV_TESTS_LIB_API_CALSERVER_LAUNCHER_H
#define QV_TESTS_LIB_API_CALSERVER_LAUNCHER_H

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/lib/api/port_hold.h"

// In a child just forked by starter: asks for SIGTERM when the starter
// ends, and ends at once when the starter is already gone (it may have
// ended between the fork and the request). Call before exec. The signal
// follows the thread that forked, so start servers from a thread that
// lives as long as they are needed (the main thread).
inline void EndWithStarter(pid_t starter) {
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != starter) _exit(127);
}

class CalServer {
 public:
  explicit CalServer(std::vector<std::string> extra = {}) : extra_(std::move(extra)) {
    char dir[] = "/tmp/qvcsXXXXXX";
    if (mkdtemp(dir) != nullptr) dir_ = dir;
  }
  ~CalServer() {
    Stop();
    if (!dir_.empty()) {
      std::string cmd = "rm -rf '" + dir_ + "'";
      int ignored = system(cmd.c_str());
      (void)ignored;
    }
  }
  CalServer(const CalServer&) = delete;
  CalServer& operator=(const CalServer&) = delete;

  // Starts the server (again: the data file of an earlier run is kept).
  bool Start() {
    if (dir_.empty()) return false;
    hold_.Release();
    unlink(PortFile().c_str());
    std::vector<std::string> args = {program_,
                                     "--data", dir_ + "/calendar.data",
                                     "--sample", std::string(QV_SOURCE_DIR) +
                                                     "/server/sample/calendar.data",
                                     "--port", "0",
                                     "--port-file", PortFile(),
                                     "--socket-dir", SocketDir(),
                                     "--socket-name", "c.sck"};
    args.insert(args.end(), extra_.begin(), extra_.end());
    // Everything the child needs is made before the fork: between fork and
    // exec it allocates nothing. Under an address-space limit a sanitizer's
    // allocator in the child cannot map a new block, and would abort the
    // child now and then, as its caches happen to be.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int log_fd = -1;
    if (!log_file_.empty()) {
      log_fd = open(log_file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      if (log_fd < 0) return false;
    }
    const rlimit limit{address_limit_, address_limit_};
    const rlimit fsize{file_size_limit_, file_size_limit_};
    pid_t starter = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      EndWithStarter(starter);
      if (log_fd >= 0 && dup2(log_fd, 2) < 0) _exit(126);
      if (address_limit_ > 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
      if (file_size_limit_ > 0 && setrlimit(RLIMIT_FSIZE, &fsize) != 0) _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (log_fd >= 0) close(log_fd);
    if (pid_ < 0) return false;
    for (int i = 0; i < start_wait_ms_ / 25; ++i) {
      std::ifstream in(PortFile());
      if (in >> port_ && port_ > 0) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        last_status_ = ExitStatus(status);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  // The server program to run in place of CALSERVER_PATH, a limit on its
  // address space (bytes; 0: none), and a file its standard error goes to
  // (appended; empty: the test's own).
  void SetProgram(const std::string& path) { program_ = path; }
  void SetAddressLimit(rlim_t bytes) { address_limit_ = bytes; }
  // A limit on the size of the files it writes (bytes; 0: none), its
  // standard error's file included.
  void SetFileSizeLimit(rlim_t bytes) { file_size_limit_ = bytes; }
  void SetLogFile(const std::string& path) { log_file_ = path; }

  // How long Start waits for the port (a large data file takes longer to
  // load); 10 seconds unless set.
  void SetStartWait(int ms) { start_wait_ms_ = ms; }

  // Sends SIGTERM and waits; the exit status (0 when the server ended
  // cleanly, sanitizers included), or -1 when it was not running. The
  // server's port is then held dead until the next Start or the end of
  // this object: a client still pointed at it is refused, and never meets
  // another test's server there (PortHeld says whether the hold was had).
  int Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (port_ > 0 && !hold_.Hold(port_))
      fprintf(stderr, "CalServer: port %d of the stopped server was taken at once\n", port_);
    last_status_ = ExitStatus(status);
    return last_status_;
  }

  // A client profile with section "BKSCHED": over TCP to 127.0.0.1, or,
  // local, to this machine's own name with the server's socket file.
  std::string Profile(bool local = false, const std::string& extra_lines = "",
                      const std::string& name = "client.ini") const {
    std::string path = dir_ + "/" + name;
    std::ofstream out(path);
    out << "[BKSCHED]\n";
    if (local) {
      char host[256] = {0};
      gethostname(host, sizeof host - 1);
      out << "host = " << host << "\n";
      out << "so_force_af_inet = FALSE\n";
    } else {
      out << "host = 127.0.0.1\n";
      out << "so_force_af_inet = TRUE\n";
    }
    out << "service = " << port_ << "\n";
    out << "tmp_dir = " << SocketDir() << "\n";
    out << "socketfile = c.sck\n";
    out << "errlog = FALSE\n";
    out << "tr_timeout = 20\n";
    out << extra_lines;
    return path;
  }

  std::string dir() const { return dir_; }
  std::string SocketDir() const { return dir_ + "/s"; }
  std::string DataFile() const { return dir_ + "/calendar.data"; }
  int port() const { return port_; }
  // The pid while the server runs (a Start that gave up waiting for the
  // port leaves it running), else -1.
  pid_t pid() const { return pid_; }
  // How the server last ended, seen by Stop or by a Start it did not pass:
  // its exit status, 128 + the signal that ended it, or -1.
  int LastStatus() const { return last_status_; }
  bool PortHeld() const { return hold_.held(); }

 private:
  std::string PortFile() const { return dir_ + "/port"; }
  static int ExitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::vector<std::string> extra_;
  std::string program_ = CALSERVER_PATH;
  rlim_t address_limit_ = 0;
  rlim_t file_size_limit_ = 0;
  std::string log_file_;
  std::string dir_;
  pid_t pid_ = -1;
  int port_ = 0;
  int start_wait_ms_ = 10000;
  int last_status_ = -1;
  PortHold hold_;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

#endif
