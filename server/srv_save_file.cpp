// The data file's saves: a temporary file written through a buffer, then
// renamed.
#include "server/srv_save_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace calserver {
namespace {
// Replaces a file as a whole: the new content goes to a temporary file beside it, which takes the
// real name only once everything is written and synced. Open must succeed first, as it makes the
// stream and the buffer that Commit uses. Without a successful Commit the destructor removes the
// temporary file and the old one stays.
constexpr size_t kBufferBytes = 64u << 10;
}  // namespace

SaveFile::Buffer::Buffer(int fd) : fd_(fd), bytes_(kBufferBytes) {
  setp(bytes_.data(), bytes_.data() + bytes_.size());
}

// Repeats short writes: if 40000 of 65536 bytes are taken, 25536 go next. The first failure is
// kept, and later calls then discard their bytes without writing.
bool SaveFile::Buffer::Drain() {
  const char* p = pbase();
  size_t left = static_cast<size_t>(pptr() - pbase());
  while (failure_ == 0 && left > 0) {
    ssize_t n = write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure_ = n < 0 ? errno : ENOSPC;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  setp(bytes_.data(), bytes_.data() + bytes_.size());
  return failure_ == 0;
}

SaveFile::Buffer::int_type SaveFile::Buffer::overflow(int_type ch) {
  if (!Drain()) return traits_type::eof();
  // An eof argument asks only for a drain; not_eof keeps that from looking like failure.
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

SaveFile::SaveFile(const std::string& path) : path_(path) {}

SaveFile::~SaveFile() {
  out_.reset();
  buffer_.reset();
  if (fd_ >= 0) close(fd_);
  if (!tmp_.empty() && !committed_) unlink(tmp_.c_str());
}

bool SaveFile::Open(std::string* error) {
  std::string pattern = path_ + ".tmpXXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkostemp(name.data(), O_CLOEXEC);  // created 0600
  if (fd_ < 0) {
    *error = "cannot create " + pattern + ": " + strerror(errno);
    return false;
  }
  tmp_ = name.data();
  flock(fd_, LOCK_EX);
  buffer_.reset(new Buffer(fd_));
  out_.reset(new std::ostream(buffer_.get()));
  return true;
}

bool SaveFile::Fail(const char* step, int code, std::string* error) {
  *error = "cannot write " + path_ + " (" + step + "): " + strerror(code);
  return false;
}

bool SaveFile::Commit(std::string* error) {
  // A stream that stopped (a value it could not take) has its bad or fail
  // bit set; a write that failed is kept by the buffer.
  bool stream_ok = out_->flush().good();
  // Asked before the stream's state, because the buffer holds the real errno.
  if (buffer_->failure() != 0) return Fail("write", buffer_->failure(), error);
  if (!stream_ok) return Fail("stream", EIO, error);
  // Synced before the rename, so that a crash cannot leave the real name on unwritten content.
  if (fsync(fd_) != 0) return Fail("sync", errno, error);
  int fd = fd_;
  // Cleared before close, so that the destructor does not close the descriptor again, even when
  // close fails.
  fd_ = -1;
  if (close(fd) != 0) return Fail("close", errno, error);
  if (rename(tmp_.c_str(), path_.c_str()) != 0) return Fail("rename", errno, error);
  committed_ = true;
  return true;
}

}  // namespace calserver
