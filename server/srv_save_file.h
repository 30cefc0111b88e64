// A file written whole or not at all: its text goes through a small buffer
// straight into a temporary file beside it (private, 0600, locked while it
// is written, so that a server starting meanwhile does not take it for one
// left by a kill), which is synced and renamed over the file only once
// every byte of it is written. The text is never held whole in memory, so
// a large file needs no more memory to save than a small one; a save that
// fails for any reason (no room on the disk, a folder that cannot be
// written, no memory, a stream that stopped) leaves the file as it was.
#ifndef QV_SERVER_SRV_SAVE_FILE_H
#define QV_SERVER_SRV_SAVE_FILE_H

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace calserver {

class SaveFile {
 public:
  explicit SaveFile(const std::string& path);
  // Removes the temporary file unless it was committed.
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Creates the temporary file; false with a message when it cannot be.
  bool Open(std::string* error);
  // Where the text goes (after Open).
  std::ostream& out() { return *out_; }
  // Writes what is buffered, checks that the stream and every write went
  // through, syncs, closes and renames the temporary file over the path.
  // False with a message otherwise (the temporary file is removed).
  bool Commit(std::string* error);

 private:
  // Passes full buffers to the descriptor; a write that fails is kept as
  // the failure (its errno) and every later byte is refused.
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(int fd);
    int failure() const { return failure_; }
    bool Drain();

   protected:
    int_type overflow(int_type ch) override;
    int sync() override { return Drain() ? 0 : -1; }

   private:
    int fd_;
    int failure_ = 0;
    std::vector<char> bytes_;
  };

  bool Fail(const char* step, int code, std::string* error);

  std::string path_;
  std::string tmp_;
  int fd_ = -1;
  bool committed_ = false;
  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::ostream> out_;
};

}  // namespace calserver

#endif
