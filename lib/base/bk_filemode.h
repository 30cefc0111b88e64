// Permission bits of files the system writes. A file written through a
// temporary file that is renamed over it at the end (so that a failed write
// never leaves it cut short) must end with the bits a plain open of the file
// for writing would have left: those of the file that was there, or, for a
// new file, the open's creation bits less the process's umask.
#ifndef QV_LIB_BASE_BK_FILEMODE_H
#define QV_LIB_BASE_BK_FILEMODE_H

#include <sys/types.h>

// `create_mode` less the process's umask.
mode_t BK_CreatedFileMode(mode_t create_mode);

// The permission bits of the file at `path` (through a link, as an open
// would go) when there is one, else BK_CreatedFileMode (create_mode).
mode_t BK_ReplacedFileMode(const char* path, mode_t create_mode);

#endif  // QV_LIB_BASE_BK_FILEMODE_H
