// What the tests of the file writers share: a write run in a child process
// under a file-size limit, as another user or bounded in time, and a small
// disk that a test can fill.
#ifndef QV_TESTS_LIB_BASE_FILE_WRITE_SUPPORT_H
#define QV_TESTS_LIB_BASE_FILE_WRITE_SUPPORT_H

#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

struct ChildLimits {
  rlim_t file_size = 0;                 // bytes; 0 for no limit
  int uid = -1;                         // user and group to run as; -1 as we are
  bool ignore_file_size_signal = false;
  unsigned alarm_seconds = 0;           // a child that hangs ends by SIGALRM
};

// Runs `body` in a child process; its wait status: exit 0 when `body`
// answered true, 1 when false, 2 when the limits could not be set.
int RunInChild(const std::function<bool()>& body, const ChildLimits& limits);

// The names in the folder, sorted, without "." and "..".
std::vector<std::string> FilesIn(const std::string& dir);

// A tmpfs of `size` (as "64k") mounted at the folder `dir` made for it, for
// the object's life. Mounting needs root; Error() tells why it failed.
class SmallDisk {
 public:
  SmallDisk(const std::string& dir, const char* size);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }
  // Takes every block left with a file of its own; false when a write
  // fails with anything but ENOSPC.
  bool Fill() const;

 private:
  std::string dir_;
  std::string error_;
  bool mounted_ = false;
};

#endif
