// BK_OutFile: writes a file as an open of it for writing does, without
// cutting what the file held when the writing fails.
//
// The name is opened by the kernel (open(2) with O_CREAT and the given
// creation bits, less the umask), which follows symbolic links under its
// own rules (a link another user left in a sticky folder is refused where
// the system protects such links) and checks the rights. Everything after
// that is decided on the file that was opened, never on the name again.
//
// kReplace (an open with "w"): the text goes to a temporary file in the
// same folder, renamed over the name at Commit, when the name is the
// opened file itself (not a link to it), a regular file with no other
// hard link and no extended attribute (an ACL among them) but security
// labels (security.*), and the temporary file can be given its owner,
// group and mode and is found, read back, to carry the same security
// labels with the same values. Any other file is written in place through
// the descriptor opened, and cut when the first byte is written or at
// Commit, as the open would have cut it.
// kAppend (an open with "a"): the text is added at the end of the opened
// file; a Discard cuts the file back to its length at Open.
// A file that Open made is removed again by a Discard: a new name, and the
// file that the open made at the end of a link that led to no file (found
// again by its device and inode; one that is no longer there is left).
//
// A write past the process's file-size limit fails (EFBIG) as one on a
// full disk does: from the first Open (or ReplaceText) on, the signal that
// limit sends is ignored, unless the program handles it itself.
#ifndef QV_LIB_BASE_BK_OUTFILE_H
#define QV_LIB_BASE_BK_OUTFILE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

class BK_OutFile {
 public:
  enum Mode { kReplace, kAppend };
  // kRefuseLink: a symbolic link at the name is not followed, and the
  // Open fails (ELOOP) as an open with O_NOFOLLOW does.
  enum Link { kFollowLink, kRefuseLink };

  BK_OutFile() = default;
  ~BK_OutFile() { Discard(); }
  BK_OutFile(const BK_OutFile&) = delete;
  BK_OutFile& operator=(const BK_OutFile&) = delete;

  // False (errno set) when the file cannot be opened for writing.
  bool Open(const char* path, Mode mode, mode_t create_mode, Link link = kFollowLink);
  // False (errno set) when not everything was written.
  bool Write(const void* data, size_t size);
  // Puts the text in place; false (errno set) after which the file is as
  // a Discard leaves it.
  bool Commit();
  // Drops what was written, as far as the file allows (see above).
  void Discard();
  bool IsOpen() const { return fd_ >= 0; }
  // True when the text goes straight into the opened file.
  bool InPlace() const { return fd_ >= 0 && temp_fd_ < 0; }
  // True when the opened file is a regular file (not a device or a FIFO).
  bool IsRegular() const { return fd_ >= 0 && regular_; }

  // Replaces the whole text of a regular file that the caller opened for
  // reading and writing (`fd`, left open) and read (`old_text`), named by
  // `path` itself, with `new_text`: through a temporary file renamed over
  // the name where kReplace would use one; otherwise in place, with the
  // room the longer text needs taken before the first byte is written, and
  // the old text put back should the writing fail all the same. False
  // (errno set) with the file as it was.
  static bool ReplaceText(int fd, const char* path, const std::string& old_text,
                          const std::string& new_text);

 private:
  bool CanReplace(const struct stat& st) const;
  void MakeTemp(const struct stat& st);
  void NoteMadeTarget(const struct stat& st);
  bool Names(const std::string& name) const;
  void DropTemp();

  int fd_ = -1;       // the file the kernel opened
  int temp_fd_ = -1;  // the temporary file, when the text goes there
  std::string path_;
  std::string temp_;
  std::string made_;  // the name of the file Open made, when it made one
  Mode mode_ = kReplace;
  bool created_ = false;  // Open made the file
  bool regular_ = false;
  bool touched_ = false;  // written to in place
  off_t length_ = 0;      // the opened file's length at Open
};

#endif  // QV_LIB_BASE_BK_OUTFILE_H
