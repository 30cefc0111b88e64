#include "lib/base/bk_outfile.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// A write past the file-size limit then fails with EFBIG instead of ending
// the program.
void IgnoreFileSizeSignal() {
  struct sigaction old;
  if (sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
    signal(SIGXFSZ, SIG_IGN);
}

// A file's extended attributes: name and value.
using Attributes = std::map<std::string, std::string>;

// False when they cannot be read whole; a file system without extended
// attributes has none.
bool ReadAttributes(int fd, Attributes* out) {
  out->clear();
  ssize_t size = flistxattr(fd, nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::string names(static_cast<size_t>(size), '\0');
  size = flistxattr(fd, &names[0], names.size());
  if (size < 0) return false;
  names.resize(static_cast<size_t>(size));
  for (size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    ssize_t length = fgetxattr(fd, name.c_str(), nullptr, 0);
    if (length < 0) return false;
    std::string value(static_cast<size_t>(length), '\0');
    length = fgetxattr(fd, name.c_str(), &value[0], value.size());
    if (length < 0) return false;
    value.resize(static_cast<size_t>(length));
    (*out)[name] = value;
  }
  return true;
}

// True when every attribute is a security label: no ACL, no attribute of a
// user.
bool OnlySecurityLabels(const Attributes& attributes) {
  for (const auto& attribute : attributes)
    if (attribute.first.compare(0, 9, "security.") != 0) return false;
  return true;
}

// True when the file `fd` carries exactly `labels` once they are set on it.
bool TakesLabels(int fd, const Attributes& labels) {
  for (const auto& label : labels)
    if (fsetxattr(fd, label.first.c_str(), label.second.data(), label.second.size(), 0) != 0)
      return false;
  Attributes carried;
  return ReadAttributes(fd, &carried) && carried == labels;
}

bool WriteAt(int fd, const std::string& text, size_t from) {
  while (from < text.size()) {
    const ssize_t n = pwrite(fd, text.data() + from, text.size() - from, static_cast<off_t>(from));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    from += static_cast<size_t>(n);
  }
  return true;
}

// Rewrites the file from the first byte that changes, once the room is
// there; on failure the old text goes back.
bool ReplaceInPlace(int fd, const std::string& old_text, const std::string& new_text) {
  size_t from = 0;
  while (from < old_text.size() && from < new_text.size() && old_text[from] == new_text[from])
    ++from;
  if (new_text.size() > old_text.size()) {
    const int error = posix_fallocate(fd, static_cast<off_t>(from),
                                      static_cast<off_t>(new_text.size() - from));
    if (error != 0) {
      if (ftruncate(fd, static_cast<off_t>(old_text.size())) != 0) {
        // Only zeros past the old end, if anything, stay.
      }
      errno = error;
      return false;
    }
  }
  if (!WriteAt(fd, new_text, from) ||
      (new_text.size() < old_text.size() &&
       ftruncate(fd, static_cast<off_t>(new_text.size())) != 0)) {
    const int error = errno;
    if (WriteAt(fd, old_text, from) && ftruncate(fd, static_cast<off_t>(old_text.size())) == 0) {
      // Back as it was.
    }
    errno = error;
    return false;
  }
  return fsync(fd) == 0;
}

}  // namespace

bool BK_OutFile::Open(const char* path, Mode mode, mode_t create_mode, Link link) {
  Discard();
  IgnoreFileSizeSignal();
  // Not blocking on a FIFO that nobody reads.
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK |
                    (mode == kAppend ? O_APPEND : 0) | (link == kRefuseLink ? O_NOFOLLOW : 0);
  created_ = false;
  made_.clear();
  bool no_target = false;
  fd_ = open(path, flags | O_CREAT | O_EXCL, create_mode);
  if (fd_ >= 0) {
    created_ = true;
    made_ = path;
  } else if (errno == EEXIST) {
    // A file, or a link, is there; the open makes the file a link leads
    // to when there is none.
    struct stat target;
    no_target = link == kFollowLink && stat(path, &target) != 0 && errno == ENOENT;
    fd_ = open(path, flags | O_CREAT, create_mode);
  }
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
  if (no_target) NoteMadeTarget(st);
  if (mode == kReplace && !created_ && CanReplace(st)) MakeTemp(st);
  return true;
}

// The link led to no file a moment before the open: the empty file of ours
// that it leads to now is the one the open made.
void BK_OutFile::NoteMadeTarget(const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_size != 0 || st.st_uid != geteuid()) return;
  char* target = realpath(path_.c_str(), nullptr);
  if (target == nullptr) return;
  made_ = target;
  free(target);
  created_ = Names(made_);
  if (!created_) made_.clear();
}

bool BK_OutFile::Names(const std::string& name) const {
  struct stat opened, named;
  return fstat(fd_, &opened) == 0 &&
         fstatat(AT_FDCWD, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool BK_OutFile::CanReplace(const struct stat& st) const {
  return S_ISREG(st.st_mode) && st.st_nlink == 1 && Names(path_);
}

void BK_OutFile::MakeTemp(const struct stat& st) {
  // Labels are kept only where the temporary file takes them: a label a
  // new file cannot be given keeps the file in place.
  Attributes labels;
  if (!ReadAttributes(fd_, &labels) || !OnlySecurityLabels(labels)) return;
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
      (made.st_mode & 07777) != (st.st_mode & 07777) || !TakesLabels(temp_fd_, labels))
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
    if (Names(made_)) unlink(made_.c_str());
  } else if (mode_ == kAppend && regular_ && touched_) {
    if (ftruncate(fd_, length_) != 0) {
      // Nothing more can be done: the text stays after the old end.
    }
  }
  close(fd_);
  fd_ = -1;
  created_ = false;
}

bool BK_OutFile::ReplaceText(int fd, const char* path, const std::string& old_text,
                             const std::string& new_text) {
  IgnoreFileSizeSignal();
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return false;
  }
  BK_OutFile out;
  out.fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (out.fd_ < 0) return false;
  out.path_ = path;
  out.regular_ = true;
  out.length_ = st.st_size;
  if (out.CanReplace(st)) out.MakeTemp(st);
  bool good;
  if (out.temp_fd_ >= 0)
    good = out.Write(new_text.data(), new_text.size()) && out.Commit();
  else
    good = ReplaceInPlace(out.fd_, old_text, new_text);
  const int error = errno;
  out.Discard();
  errno = error;
  return good;
}
