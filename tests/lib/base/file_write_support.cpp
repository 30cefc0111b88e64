/*
 * Runs a test body in a forked child under the requested limits, lists a folder, and mounts a
 * small tmpfs that can be filled until writes run out of space. The child's limits are set before
 * the body starts, and its answer comes back as the exit code inside the wait status. A failed
 * mount is kept as an error text, so Mounted() must be asked before the disk is used; the
 * destructor undoes nothing but a mount that succeeded.
 */
#include "tests/lib/base/file_write_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

int RunInChild(const std::function<bool()>& body, const ChildLimits& limits) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (limits.file_size != 0) {
      rlimit limit{limits.file_size, limits.file_size};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    }
    // Past the limit the kernel sends SIGXFSZ, which ends a process by default. Ignored, the write
    // fails with EFBIG instead and the body can look at the error.
    if (limits.ignore_file_size_signal) signal(SIGXFSZ, SIG_IGN);
    // The group goes first, since after setuid to an ordinary user the process may no longer
    // change it.
    if (limits.uid >= 0 && (setgid(static_cast<gid_t>(limits.uid)) != 0 ||
                            setuid(static_cast<uid_t>(limits.uid)) != 0))
      _exit(2);
    if (limits.alarm_seconds != 0) alarm(limits.alarm_seconds);
    _exit(body() ? 0 : 1);
  }
  int status = -1;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

SmallDisk::SmallDisk(const std::string& dir, const char* size) : dir_(dir) {
  if (geteuid() != 0) {
    error_ = "mounting a small disk needs root";
    return;
  }
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    error_ = std::string("mkdir: ") + strerror(errno);
    return;
  }
  const std::string options = std::string("size=") + size + ",mode=0755";
  if (mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    error_ = std::string("mount -t tmpfs: ") + strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH lets the unmount go through while a file on the disk is still open.
  if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
}

bool SmallDisk::Fill() const {
  const int fd = open((dir_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string block(4096, 'f');
  bool full = false;
  // Whole blocks first, then single bytes for what a block no longer fits.
  for (size_t chunk : {block.size(), size_t{1}}) {
    for (;;) {
      const ssize_t n = write(fd, block.data(), chunk);
      if (n > 0) continue;
      full = n < 0 && errno == ENOSPC;
      break;
    }
    if (!full) break;
  }
  close(fd);
  return full;
}
