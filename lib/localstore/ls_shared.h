// State that every handle of this process on one data file shares, found by
// the file's device and inode: the end of the file as the process's own
// appends left it. It is read from the file once, when the first handle
// attaches, and dropped with the last handle, so that new cells are placed
// without asking the system for the file's length at every record. Nothing
// is locked: another process writing the same files is not supported (as
// for the index file's caches).
#ifndef QV_LIB_LOCALSTORE_LS_SHARED_H
#define QV_LIB_LOCALSTORE_LS_SHARED_H

#include <cstdint>

#include "lib/localstore/ls_datafile.h"

// Attaches the handle's descriptor to the shared state of its file (made
// when it is the first). Without memory or fstat the handle stays
// unattached and every call below asks the file itself. Never fails.
void LsSharedAttach(LS_FILE* handle);
// Detaches the handle; the last one frees the state.
void LsSharedDetach(LS_FILE* handle);
// The end of the file. Codes: 0x1630D (the length is not available or not
// below 4 GB).
uint32_t LsSharedEnd(LS_FILE* handle, uint32_t* end);
// Records a new end after a cell was appended there.
void LsSharedEndSet(LS_FILE* handle, uint32_t end);
// The file behind fd was truncated or rewritten outside the handles:
// attached handles read its end again.
void LsSharedForget(int fd);

#endif
