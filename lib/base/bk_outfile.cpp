#include "lib/base/bk_outfile.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// A write past the file-size limit then fails with EFBIG instead of ending
// the program.
void IgnoreFileSizeSignal() {
  struct sigaction old;
  if (sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
    signal(SIGXFSZ, SIG_IGN);
}

// True when the file carries no extended attribute but the security labels
// the system gives every new file: no ACL, no attribute of a user.
bool OnlySecurityAttributes(int fd) {
  ssize_t size = flistxattr(fd, nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::string names(static_cast<size_t>(size), '\0');
  size = flistxattr(fd, &names[0], names.size());
  if (size < 0) return false;
  names.resize(static_cast<size_t>(size));
  for (size_t at = 0; at < names.size();) {
    if (names.compare(at, 9, "security.") != 0) return false;
    const size_t end = names.find('\0', at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return true;
}

}  // namespace

bool BK_OutFile::Open(const char* path, Mode mode, mode_t create_mode) {
  Discard();
  IgnoreFileSizeSignal();
  // Not blocking on a FIFO that nobody reads.
  const int flags =
      O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (mode == kAppend ? O_APPEND : 0);
  created_ = false;
  fd_ = open(path, flags | O_CREAT | O_EXCL, create_mode);
  if (fd_ >= 0)
    created_ = true;
  else if (errno == EEXIST)  // a file, or a link, is there
    fd_ = open(path, flags | O_CREAT, create_mode);
  if (fd_ < 0) return false;
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  path_ = path;
  mode_ = mode;
  touched_ = false;
  struct stat st;
  if (fstat(fd_, &st) != 0) {
    const int error = errno;
    Discard();
    errno = error;
    return false;
  }
  regular_ = S_ISREG(st.st_mode);
  length_ = st.st_size;
  if (mode == kReplace && !created_ && CanReplace(st)) MakeTemp(st);
  return true;
}

bool BK_OutFile::NamesOpenedFile() const {
  struct stat opened, named;
  return fstat(fd_, &opened) == 0 &&
         fstatat(AT_FDCWD, path_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool BK_OutFile::CanReplace(const struct stat& st) const {
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && NamesOpenedFile() &&
         OnlySecurityAttributes(fd_);
}

void BK_OutFile::MakeTemp(const struct stat& st) {
  // A short name of its own, so that any name the folder takes can be
  // replaced.
  const size_t slash = path_.rfind('/');
  std::string name =
      (slash == std::string::npos ? std::string() : path_.substr(0, slash + 1)) + ".qvoutXXXXXX";
  temp_fd_ = mkostemp(&name[0], O_CLOEXEC);
  if (temp_fd_ < 0) return;  // a folder that takes no new file: in place
  temp_ = name;
  struct stat made;
  if (fchown(temp_fd_, st.st_uid, st.st_gid) != 0 || fchmod(temp_fd_, st.st_mode & 07777) != 0 ||
      fstat(temp_fd_, &made) != 0 || made.st_uid != st.st_uid || made.st_gid != st.st_gid ||
      (made.st_mode & 07777) != (st.st_mode & 07777) || !OnlySecurityAttributes(temp_fd_))
    DropTemp();
}

void BK_OutFile::DropTemp() {
  if (temp_fd_ >= 0) close(temp_fd_);
  temp_fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

bool BK_OutFile::Write(const void* data, size_t size) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  const int fd = temp_fd_ >= 0 ? temp_fd_ : fd_;
  if (temp_fd_ < 0 && !touched_) {
    // In place the file is cut only now, so that a run that fails before
    // its first byte leaves it whole.
    touched_ = true;
    if (mode_ == kReplace && regular_ && ftruncate(fd_, 0) != 0) return false;
  }
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool BK_OutFile::Commit() {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  bool good;
  if (temp_fd_ >= 0) {
    good = fsync(temp_fd_) == 0;
    good = close(temp_fd_) == 0 && good;
    temp_fd_ = -1;
    good = good && rename(temp_.c_str(), path_.c_str()) == 0;
    if (good) temp_.clear();
  } else {
    // A device or a FIFO written in place may not sync (EINVAL).
    good = Write(nullptr, 0) && (fsync(fd_) == 0 || errno == EINVAL);
  }
  if (!good) {
    const int error = errno;
    Discard();
    errno = error;
    return false;
  }
  created_ = false;
  const int closed = close(fd_);
  fd_ = -1;
  return closed == 0;
}

void BK_OutFile::Discard() {
  DropTemp();
  if (fd_ < 0) return;
  if (created_) {
    if (NamesOpenedFile()) unlink(path_.c_str());
  } else if (mode_ == kAppend && regular_ && touched_) {
    if (ftruncate(fd_, length_) != 0) {
      // Nothing more can be done: the text stays after the old end.
    }
  }
  close(fd_);
  fd_ = -1;
  created_ = false;
}
