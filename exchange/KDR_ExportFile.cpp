#include "exchange/KDR_ExportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <vector>

#include "foundation/KDR_String.h"

namespace {
const size_t kFlushAt = 64 * 1024;
}

KDR_ExportFile::KDR_ExportFile() : KDR_OutStream(KDR_BYTEORDER_HOST) {}

KDR_ExportFile::~KDR_ExportFile() { Discard(); }

bool KDR_ExportFile::FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) >= link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string next(link.data(), static_cast<size_t>(n));
    if (next.empty()) {
      errno = ENOENT;
      return false;
    }
    // A relative link is read from the folder that holds it.
    if (next[0] != '/') {
      const size_t slash = target.rfind('/');
      if (slash != std::string::npos) next = target.substr(0, slash + 1) + next;
    }
    target = next;
  }
  errno = ELOOP;
  return false;
}

bool KDR_ExportFile::Create(const std::string& path) {
  Discard();
  m_failed = false;
  m_inPlace = false;
  if (!FollowLinks(path, m_path)) return false;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  mode_t mode = 0664 & ~mask;
  struct stat st;
  if (::stat(m_path.c_str(), &st) == 0) {
    // As an open for writing: a file that cannot be written is refused.
    if (::access(m_path.c_str(), W_OK) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return false;
    }
    const size_t slash = m_path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : m_path.substr(0, slash + 1);
    if (!S_ISREG(st.st_mode) || st.st_nlink > 1 || st.st_uid != ::geteuid() ||
        ::access(folder.c_str(), W_OK | X_OK) != 0) {
      m_fd = ::open(m_path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
      if (m_fd < 0) return false;
      ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
      m_inPlace = true;
      return true;
    }
    mode = st.st_mode & 0777;
  } else if (errno != ENOENT) {
    return false;
  }
  // A short name of its own, so that any name the folder takes can be
  // chosen.
  const size_t slash = m_path.rfind('/');
  std::string pattern =
      (slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1)) + ".qvexpXXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  m_fd = ::mkstemp(buffer.data());  // exclusive, mode 0600
  if (m_fd < 0) return false;
  m_temp = buffer.data();
  if (::fchmod(m_fd, mode) != 0) {
    Discard();
    return false;
  }
  return true;
}

bool KDR_ExportFile::Flush() {
  const char* p = m_buffer.data();
  size_t left = m_buffer.size();
  while (left > 0 && m_fd >= 0) {
    ssize_t n = ::write(m_fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      m_failed = true;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  m_buffer.clear();
  return !m_failed;
}

uint32_t KDR_ExportFile::Write(const void* buffer, uint32_t count) {
  if (m_fd < 0 || m_failed) return 0;
  m_buffer.append(static_cast<const char*>(buffer), count);
  if (m_buffer.size() >= kFlushAt && !Flush()) return 0;
  return count;
}

KDR_OutStream& KDR_ExportFile::DoSync() {
  if (m_fd >= 0 && !m_failed) Flush();
  return *this;
}

bool KDR_ExportFile::Commit() {
  if (m_fd < 0) return false;
  // A device written in place may not sync (EINVAL): its writes went through.
  bool good = !m_failed && Flush() && (::fsync(m_fd) == 0 || errno == EINVAL);
  if (::close(m_fd) != 0) good = false;
  m_fd = -1;
  if (good && !m_inPlace && std::rename(m_temp.c_str(), m_path.c_str()) != 0) good = false;
  if (!good) {
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_failed = true;
  }
  m_temp.clear();
  return good;
}

void KDR_ExportFile::Discard() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_temp.clear();
  m_buffer.clear();
}
