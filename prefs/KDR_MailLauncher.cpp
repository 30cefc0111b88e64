/*
 * Starts a program in a detached process by forking twice and hands its pid back to the caller.
 * The calling process blocks on a pipe until the intermediate child has written the second fork's
 * result, then reaps that child. A failed pipe or fork ends in an error box and -1.
 */
#include "prefs/KDR_MailLauncher.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_ChildProcess.h"
#include "foundation/KDR_String.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
bool ReadAll(int fd, void* data, size_t length) {
  char* out = static_cast<char*>(data);
  while (length > 0) {
    ssize_t n = read(fd, out, length);
    if (n < 0 && errno == EINTR) continue;
    // 0 means the pipe was closed before all the bytes came; that is a failure, just like a read
    // error.
    if (n <= 0) return false;
    out += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

void ShowForkFailure(const std::string& path, int result) {
  KDR_String message;
  message.FormatMessage(22457, path.c_str(), result);
  KDR_GetAppServices().ShowError(message, 1131);
}
}  // namespace

pid_t KDR_StartMailApplication(const KDR_GenPrefs& prefs) {
  // Everything the children need is made before the fork.
  std::string path(prefs.MailAppPath, strnlen(prefs.MailAppPath, sizeof prefs.MailAppPath));
  std::string iconic = "-iconic";
  std::vector<char*> argv;
  argv.push_back(&path[0]);
  if (prefs.StartMail != 0) argv.push_back(&iconic[0]);
  argv.push_back(nullptr);
  KDR_String notFound;
  notFound.LoadString(22456);
  notFound += "\n";

  // The intermediate child tells the mail application's pid (or -1)
  // through this pipe.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    ShowForkFailure(path, -1);
    return -1;
  }
  pid_t middle = fork();
  if (middle == 0) {
    close(report[0]);
    pid_t mail = fork();
    if (mail == 0) {
      KDR_CloseInheritedDescriptors();
      KDR_ExecOrFail(argv.data(), notFound.GetBuffer(), notFound.GetLength());
    }
    KDR_WriteAll(report[1], &mail, sizeof mail);
    _exit(0);
  }
  // The parent drops its own write end before reading; otherwise ReadAll would wait for ever if
  // the intermediate child died without writing.
  close(report[1]);
  pid_t mail = -1;
  if (middle > 0 && !ReadAll(report[0], &mail, sizeof mail)) mail = -1;
  close(report[0]);
  if (middle > 0) {
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (middle < 0 || mail < 0) {
    ShowForkFailure(path, -1);
    return -1;
  }
  // The pid shows that both forks worked, not that the program was found.
  return mail;
}

void LaunchMailApplication() { KDR_StartMailApplication(*KDR_GenPrefsDlog::GetGenPrefs()); }
