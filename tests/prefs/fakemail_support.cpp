// The fake mail application of the launcher tests: this test program, run
// under another name with QV_FAKE_MAIL_OUT set, writes its arguments and
// its open descriptors to that file and ends before any test runs.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
void Append(std::string& text, const char* line) {
  text += line;
  text += '\n';
}

struct FakeMail {
  FakeMail() {
    const char* out = std::getenv("QV_FAKE_MAIL_OUT");
    if (out == nullptr) return;
    std::string text;
    char args[4096] = {};
    int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    ssize_t n = fd >= 0 ? read(fd, args, sizeof args - 1) : 0;
    if (fd >= 0) close(fd);
    for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(args + i)) + 1)
      Append(text, (std::string("arg ") + (args + i)).c_str());
    DIR* dir = opendir("/proc/self/fd");
    if (dir != nullptr) {
      int own = dirfd(dir);
      while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.' || std::atoi(e->d_name) == own) continue;
        Append(text, (std::string("fd ") + e->d_name).c_str());
      }
      closedir(dir);
    }
    std::string partial = std::string(out) + ".part";
    int file = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file >= 0) {
      ssize_t ignored = write(file, text.data(), text.size());
      (void)ignored;
      close(file);
      rename(partial.c_str(), out);
    }
    _exit(0);
  }
} fakeMail;
}  // namespace
