#include "exchange/KDR_ExportFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "foundation/KDR_String.h"
#include "lib/base/bk_filemode.h"

namespace {
const size_t kFlushAt = 64 * 1024;
}

KDR_ExportFile::KDR_ExportFile() : KDR_OutStream(KDR_BYTEORDER_HOST) {}

KDR_ExportFile::~KDR_ExportFile() { Discard(); }

bool KDR_ExportFile::Create(const std::string& path) {
  Discard();
  m_failed = false;
  m_path = path;
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = dir + "." + name + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  m_fd = mkstemp(buffer.data());  // exclusive, mode 0600
  if (m_fd < 0) return false;
  // The file as its open for writing would leave it: a file that is there
  // keeps its mode, a new one has 0664 less the umask.
  ::fchmod(m_fd, BK_ReplacedFileMode(path.c_str(), 0664));
  m_temp = buffer.data();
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
  bool good = !m_failed && Flush() && ::fsync(m_fd) == 0;
  if (::close(m_fd) != 0) good = false;
  m_fd = -1;
  if (good && std::rename(m_temp.c_str(), m_path.c_str()) != 0) good = false;
  if (!good) {
    ::unlink(m_temp.c_str());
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
