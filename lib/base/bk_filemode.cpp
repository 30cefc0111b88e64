#include "lib/base/bk_filemode.h"

#include <sys/stat.h>

mode_t BK_CreatedFileMode(mode_t create_mode) {
  // The mask can only be read by setting it; the program has one thread.
  const mode_t mask = umask(0);
  umask(mask);
  return create_mode & ~mask & 07777;
}

mode_t BK_ReplacedFileMode(const char* path, mode_t create_mode) {
  struct stat st;
  if (path != nullptr && stat(path, &st) == 0 && S_ISREG(st.st_mode))
    return st.st_mode & 07777;
  return BK_CreatedFileMode(create_mode);
}
