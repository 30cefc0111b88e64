// Captures what the code under test writes to standard error or standard
// output (file descriptor 2 or 1) between construction and Take().
#ifndef QV_TESTS_UI_STREAM_CAPTURE_H
#define QV_TESTS_UI_STREAM_CAPTURE_H

#include <unistd.h>

#include <cstdio>
#include <string>

namespace qv {

class StreamCapture {
 public:
  explicit StreamCapture(int fd) : fd_(fd) {
    fflush(fd == 1 ? stdout : stderr);
    file_ = tmpfile();
    saved_ = dup(fd);
    dup2(fileno(file_), fd);
  }
  ~StreamCapture() { Take(); }
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;

  // Ends the capture (once) and answers everything written.
  std::string Take() {
    if (saved_ >= 0) {
      fflush(fd_ == 1 ? stdout : stderr);
      dup2(saved_, fd_);
      close(saved_);
      saved_ = -1;
      rewind(file_);
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, file_)) > 0) text_.append(buffer, n);
      fclose(file_);
    }
    return text_;
  }

 private:
  int fd_;
  int saved_ = -1;
  FILE* file_ = nullptr;
  std::string text_;
};

}  // namespace qv

#endif
