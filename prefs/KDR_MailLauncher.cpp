#include "prefs/KDR_MailLauncher.h"

#include <errno.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_String.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
std::vector<pid_t>& Launched() {
  static std::vector<pid_t> pids;
  return pids;
}

// Runs in the child, between fork and exec: async-signal-safe calls only.
void CloseInheritedDescriptors() {
  if (close_range(3, ~0U, 0) == 0) return;
  struct rlimit limit;
  long last = 1024;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    last = static_cast<long>(limit.rlim_cur);
  if (last > 65536) last = 65536;
  for (long fd = 3; fd < last; ++fd) close(static_cast<int>(fd));
}

void WriteAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}
}  // namespace

std::vector<std::pair<pid_t, int>> KDR_ReapMailApplications() {
  std::vector<std::pair<pid_t, int>> ended;
  std::vector<pid_t>& pids = Launched();
  for (size_t i = 0; i < pids.size();) {
    int status = 0;
    pid_t done = waitpid(pids[i], &status, WNOHANG);
    if (done == 0 || (done < 0 && errno == EINTR)) {
      ++i;
      continue;
    }
    if (done == pids[i]) ended.emplace_back(done, status);
    pids.erase(pids.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return ended;
}

pid_t KDR_StartMailApplication(const KDR_GenPrefs& prefs) {
  KDR_ReapMailApplications();
  // Everything the child needs is made before the fork.
  std::string path(prefs.MailAppPath, strnlen(prefs.MailAppPath, sizeof prefs.MailAppPath));
  std::string iconic = "-iconic";
  std::vector<char*> argv;
  argv.push_back(&path[0]);
  if (prefs.StartMail != 0) argv.push_back(&iconic[0]);
  argv.push_back(nullptr);
  KDR_String notFound;
  notFound.LoadString(22456);
  notFound += "\n";

  pid_t pid = fork();
  if (pid == 0) {
    CloseInheritedDescriptors();
    execvp(argv[0], argv.data());
    WriteAll(2, notFound.GetBuffer(), notFound.GetLength());
    _exit(127);
  }
  if (pid < 0) {
    KDR_String message;
    message.FormatMessage(22457, path.c_str(), static_cast<int>(pid));
    KDR_GetAppServices().ShowError(message, 1131);
    return -1;
  }
  Launched().push_back(pid);
  return pid;
}

void LaunchMailApplication() { KDR_StartMailApplication(*KDR_GenPrefsDlog::GetGenPrefs()); }
