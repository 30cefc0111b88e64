// Session record, socket file path and the library's log table.
#include "lib/api/api_session.h"

#include <cstdlib>
#include <cstring>

#include "lib/base/bk_profile.h"
#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"
#include "lib/transport/tr_names.h"

// Creates and frees the session record, builds the socket file path from the profile, and hands
// out the library's log table. A new record is zeroed and its marker points at itself;
// BaseAccessFree relies on that marker to recognise a sound record. When memory runs out, the
// caller's pointer is left as it was.
uint32_t BaseAccessAlloc(BA_PTR* session) {
  BA_PTR record = static_cast<BA_PTR>(calloc(1, sizeof(BASE_ACCESS)));
  if (record == nullptr) {
    WriteErrLog(2, API_NO_MEMORY, "BaseAccessAlloc: Can't alloc base access");
    return API_NO_MEMORY;
  }
  record->marker = record;
  *session = record;
  return 0;
}

uint32_t BaseAccessFree(BA_PTR* session) {
  if (session == nullptr || *session == nullptr) {
    WriteErrLog(2, API_BAD_BLOCK, "BaseAccessFree: Cant free *NULL ");
    return API_BAD_BLOCK;
  }
  // A record copied byte by byte to another address fails here, because its marker still points at
  // the original.
  if ((*session)->marker != *session) {
    WriteErrLog(2, API_BAD_BLOCK, "BaseAccessFree: Bad block");
    return API_BAD_BLOCK;
  }
  (*session)->marker = nullptr;
  // Only the block itself is released. The transaction, file handles and lists it refers to are
  // not closed here, so that must happen beforehand.
  free(*session);
  *session = nullptr;
  return 0;
}

uint32_t SocketFileGet(const char* profile_file, const char* section, char* path) {
  char dir[BA_SOCKET_FILE_SIZE];
  char name[BA_SOCKET_FILE_SIZE];
  path[0] = '\0';
  uint32_t rc = BK_GetProfileStr(profile_file, section, "tmp_dir", dir, sizeof dir,
                                 BA_DEFAULT_TMP_DIR);
  // An absent setting is no error: the default is then in use and the work goes on.
  if (ProfileCodeIsError(rc)) {
    WriteErrLog(2, rc, "SocketFileGet: BK_GetProfileStr(tmp_dir)");
    return rc;
  }
  rc = BK_GetProfileStr(profile_file, section, "socketfile", name, sizeof name,
                        BA_DEFAULT_SOCKETFILE);
  if (ProfileCodeIsError(rc)) {
    WriteErrLog(2, rc, "SocketFileGet: BK_GetProfileStr(socketfile)");
    return rc;
  }
  // Joining two 128-character settings may not fit; refuse rather than cut,
  // so that a shortened path never names some other socket.
  if (strlen(dir) + 1 + strlen(name) >= BA_SOCKET_FILE_SIZE) {
    WriteErrLog(2, NET_SOCKET_FILE, "SocketFileGet: socket file name too long");
    return NET_SOCKET_FILE;
  }
  // The length test counts the slash and leaves room for the terminating zero: 64 + 1 + 63 = 128
  // fits the 129 bytes, 64 + 1 + 64 is refused.
  strcpy(path, dir);
  strcat(path, "/");
  strcat(path, name);
  return 0;
}

namespace {
// The three arrays run in parallel by index, so a new id needs an entry in each, and the count in
// LibLogTableGet must follow.
const uint32_t kLogIds[31] = {0x130, 0x131, 0x132, 0x133, 0x134, 0x135, 0x13B, 0x13A,
                              0x110, 0x112, 0x111, 0x113, 0x114, 0x115, 0x116, 0x117,
                              0x13D, 0x13E, 0x13F, 0x140, 0x158, 0x141, 0x145, 0x146,
                              0x147, 0x148, 0x149, 0x14A, 0x14B, 0x13C, 0x175};
const uint32_t kLogEnabled[31] = {0};
const char* const kLogNames[31] = {"", "", "", "", "", "", "", "", "", "", "",
                                   "", "", "", "", "", "", "", "", "", "", "",
                                   "", "", "", "", "", "", "", "", ""};
}  // namespace

// Hands out pointers to static tables, which the caller must not free.
void LibLogTableGet(const uint32_t** ids, const uint32_t** enabled,
                    const char* const** names, uint32_t* count) {
  *ids = kLogIds;
  *enabled = kLogEnabled;
  *names = kLogNames;
  *count = 31;
}
