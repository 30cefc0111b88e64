// Misc data of the store (owner's item id, server host name) and the
// sign-on check of the owner.
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_lock.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_password.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ls_text.h"
#include "lib/localstore/ndx_file.h"

// Stores one misc record in two steps: a cell in the data file, then an entry in the misc index
// that leads from misc_id to that cell. The cell has to come first, since the index entry is the
// cell header that LsEleAddTo fills in.
uint32_t LsWriteMiscData(LS_FILE* data, uint16_t misc_id, const void* payload,
                         uint32_t length) {
  uint8_t key[LS_KEY_SIZE] = {0};
  LST_KeySet(key, LSTKEY_MISCDATAK, nullptr);
  // The cell starts with the 2-byte id, so a 4-byte payload makes a 6-byte cell. Both readers by
  // id rely on this layout.
  uint8_t* buffer = static_cast<uint8_t*>(malloc(length + 2));
  if (buffer == nullptr) {
    WriteErrLog(2, LS_NO_MEMORY, "LsWriteMiscData: malloc failure");
    return LS_NO_MEMORY;
  }
  memcpy(buffer, &misc_id, 2);
  memcpy(buffer + 2, payload, length);
  LS_CELLHDR header;
  uint32_t rc = LsEleAddTo(data, key, buffer, length + 2, &header);
  free(buffer);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsWriteMiscData: LsEleAddTo (Owner)");
    return rc;
  }
  uint32_t internal = 0;
  rc = IndexGet(data->index, NDX_MISC_KEY, &internal);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsWriteMiscData: IndexGet( NDX_MISC_KEY )");
    return rc;
  }
  // KDR_NdxAdd is given no index number and works on the index opened last, so this open must come
  // directly before it.
  rc = KDR_NdxOpen(data->index, internal);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsWriteMiscData: KDR_NdxOpen( NDX_MISC_KEY )");
    return rc;
  }
  rc = KDR_NdxAdd(data->index, &misc_id, &header);
  if (rc != 0) WriteErrLog(2, rc, "LsWriteMiscData: LsEleAddTo (Owner)");
  return rc;
}

// Finds the cell through the misc index and checks it before copying. The else-if chain stops at
// the first failure and still reaches the single free; payload is written only on success.
uint32_t LsReadMiscData(LS_FILE* data, uint16_t misc_id, void* payload, uint32_t length) {
  uint8_t* buffer = static_cast<uint8_t*>(malloc(length + 2));
  if (buffer == nullptr) {
    WriteErrLog(2, LS_NO_MEMORY, "LsReadMiscData: malloc failure");
    return LS_NO_MEMORY;
  }
  uint32_t internal = 0, found = 0, end = 0;
  LS_CELLHDR header;
  uint32_t rc = IndexGet(data->index, NDX_MISC_KEY, &internal);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsReadMiscData: IndexGet( NDX_MISC_KEY )");
  } else if ((rc = KDR_NdxOpen(data->index, internal)) != 0) {
    WriteErrLog(2, rc, "LsReadMiscData: KDR_NdxOpen( NDX_MISC_KEY )");
  } else if ((rc = KDR_NdxGet(data->index, &misc_id, &header, sizeof header, &found,
                              &end)) != 0) {
    WriteErrLog(2, rc, "LsReadMiscData: KDR_NdxGet( NDX_MISC_KEY )");
  } else if (!found) {
    // An absent id is an ordinary result, returned without a log record.
    rc = LS_NO_MISC;
  } else if (header.length != length + 2) {
    // The caller must ask for the exact stored size: length 4 matches only a cell of 6 bytes, and
    // a shorter or longer one is refused, not cut or padded.
    rc = LS_BAD_MISC;
  } else if ((rc = LsEleReadByAddr(data, &header, 0, length + 2, buffer)) != 0) {
    WriteErrLog(2, rc, "LsReadMiscData: LsEleReadByAddr");
  } else if (memcmp(buffer, &misc_id, 2) != 0) {
    // The cell repeats its id, so an index entry that leads to another record's cell is caught
    // here.
    rc = LS_BAD_MISC;
  } else {
    memcpy(payload, buffer + 2, length);
  }
  free(buffer);
  return rc;
}

namespace {

// Walks the cells of type 2 in file order; visit returns true to stop.
template <typename F>
uint32_t walk_misc(LS_FILE* data, const char* op, F visit) {
  // The walk reads through the descriptor, so writes still held back must reach the file first.
  // Any flush failure is reported as LS_E_SHORT_WRITE.
  if (LsPendingFlush(data) != 0) return LS_E_SHORT_WRITE;
  struct stat st;
  if (fstat(data->fd, &st) != 0) return LS_FILE_ERROR;
  uint32_t size = static_cast<uint32_t>(st.st_size);
  uint8_t header[LS_HEADER_SIZE];
  if (lseek(data->fd, 0, SEEK_SET) != 0 ||
      read(data->fd, header, 44) != 44) {
    char text[96];
    snprintf(text, sizeof text, "%s: Header Read Error.", op);
    WriteErrLog(2, LS_E_SCAN_READ, text);
    return LS_E_SCAN_READ;
  }
  // The 4 bytes at offset 36 of the file header give the position where the walk starts; each
  // LsCellWalkStep then moves pos on.
  uint32_t pos;
  memcpy(&pos, header + 36, 4);
  uint32_t done = 0;
  while (true) {
    LS_CELLHDR cell;
    uint32_t rc = LsCellWalkStep(data->fd, size, &pos, &cell, &done);
    if (rc != 0) {
      char text[96];
      const char* what = rc == LS_E_SCAN_READ     ? "READERRORWHILESCAN"
                         : rc == LS_E_SCAN_CELL   ? "BADHEADERWHILESCAN"
                         : rc == LS_E_SCAN_OFFSET ? "BADLSELEMENT_SCANANDLOAD"
                                                  : "SEEKERRORWHILESCAN";
      snprintf(text, sizeof text, "%s: %s", op, what);
      WriteErrLog(2, rc, text);
      return rc;
    }
    // Tested before the cell is looked at. Reaching the end gives 0, the same as a visit that
    // stopped the walk, so a caller that must tell them apart keeps its own result.
    if (done) return 0;
    uint16_t type = 0;
    LST_KeyGet(cell.key, &type, nullptr);
    if (type == LSTKEY_MISCDATAK && cell.free_flag == 0 && visit(cell)) return 0;
  }
}

}  // namespace

// Reads a misc record without the index, by trying the cells in file order; the first one that
// fits wins. A walk that ends without a match also returns 0 and leaves payload as it was.
uint32_t LsReadMiscDataA256(LS_FILE* data, uint16_t misc_id, void* payload, uint32_t length) {
  uint8_t* buffer = static_cast<uint8_t*>(malloc(length + 2));
  if (buffer == nullptr) return LS_NO_MEMORY;
  uint32_t rc = walk_misc(data, "LsReadMiscDataA256", [&](const LS_CELLHDR& cell) {
    if (cell.length != length + 2) return false;
    // A cell that cannot be read is passed over and the search goes on.
    if (LsEleReadByAddr(data, &cell, 0, length + 2, buffer) != 0) return false;
    if (memcmp(buffer, &misc_id, 2) != 0) return false;
    memcpy(payload, buffer + 2, length);
    return true;
  });
  free(buffer);
  return rc;
}

// Picks a cell by its place among the misc cells in use, counted from 0, and not by id. The bytes
// are copied from the cell's very start, with no id compared or removed.
uint32_t LsReadMiscDataOld(LS_FILE* data, uint32_t nth, void* payload, uint32_t length,
                           LS_CELLHDR* header) {
  uint32_t seen = 0;
  // Stays the answer when the walk ends before the nth cell, for instance nth 2 with only two
  // cells.
  uint32_t result = LS_NO_MISC;
  uint32_t rc = walk_misc(data, "LsReadMiscDataOld", [&](const LS_CELLHDR& cell) {
    // With nth 1, the first cell compares 0 and is skipped, the second compares 1 and is read.
    if (seen++ != nth) return false;
    result = LsEleReadByAddr(data, &cell, 0, length, payload);
    if (result == 0 && header != nullptr) *header = cell;
    return true;
  });
  return rc != 0 ? rc : result;
}

// Takes no lock itself; the caller holds the store's lock exclusive. The owner is written before
// the host, so a failure on the host returns its code with the new owner already stored.
uint32_t LST_OwnerSet(BA_PTR session, const VELAPI_xItemId* owner, const char* host) {
  if (session == nullptr || !session->local || session->lst_data == nullptr) {
    WriteErrLog(2, LS_NOT_LOCAL, "LST_OwnerSet: No Connected to LST.");
    return LS_NOT_LOCAL;
  }
  LS_FILE* data = static_cast<LS_FILE*>(session->lst_data);
  uint32_t rc = LsWriteMiscData(data, LS_MISC_OWNER, owner, 4);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_OwnerSet: LsWriteMiscData(Owner)");
    return rc;
  }
  if (host != nullptr) {
    char buffer[LS_HOST_SIZE] = {0};
    // Copying at most LS_HOST_SIZE - 1 characters into a zeroed buffer keeps the end mark; a
    // longer name is cut. The full buffer is stored because the readers accept only that exact
    // size.
    strncpy(buffer, host, LS_HOST_SIZE - 1);
    rc = LsWriteMiscData(data, LS_MISC_HOST, buffer, LS_HOST_SIZE);
    if (rc != 0) WriteErrLog(2, rc, "LST_OwnerSet: LsWriteMiscData(HostName)");
  }
  return rc;
}

namespace {

// LST_OwnerGet's reads, the store's lock held.
uint32_t ReadOwner(LS_FILE* data, VELAPI_xItemId* owner, char* host, uint32_t host_size) {
  VELAPI_xItemId id;
  uint32_t rc = LsReadMiscData(data, LS_MISC_OWNER, &id, 4);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_OwnerGet: LsReadMiscData(Owner)");
    return rc;
  }
  // The id is read even when the caller wants only the host, so a store without an owner record
  // fails either way.
  if (owner != nullptr) *owner = id;
  if (host == nullptr) return 0;
  // The host read fills all LS_HOST_SIZE bytes, however short the name. At this point *owner is
  // already set.
  if (host_size < LS_HOST_SIZE) return LS_BAD_MISC;
  rc = LsReadMiscData(data, LS_MISC_HOST, host, LS_HOST_SIZE);
  if (rc != 0) WriteErrLog(2, rc, "LST_OwnerGet: LsReadMiscData(HostName)");
  return rc;
}

}  // namespace

uint32_t LST_OwnerGet(BA_PTR session, VELAPI_xItemId* owner, char* host, uint32_t host_size) {
  if (session == nullptr || !session->local || session->lst_data == nullptr) {
    WriteErrLog(2, LS_NOT_LOCAL, "LST_OwnerGet: No Connected to LST.");
    return LS_NOT_LOCAL;
  }
  LS_FILE* data = static_cast<LS_FILE*>(session->lst_data);
  // Called outside the client library too (at a connect): it takes the
  // store's lock itself (one more level when the caller holds it).
  uint32_t rc = LsLockTake(data, false);
  // A failed take has already given its level back, so there is nothing to release.
  if (rc != 0) return rc;
  rc = ReadOwner(data, owner, host, host_size);
  LsLockRelease(data);
  return rc;
}

// Works from a file path, without a session, and finds the records by walking the cells. Unlike
// LST_OwnerGet, it needs a non-null owner.
uint32_t LST_OwnerGetA256(const char* data_path, VELAPI_xItemId* owner, char* host,
                          uint32_t host_size) {
  void* handle = nullptr;
  uint32_t rc = LsFileOpen(data_path, &handle, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_OwnerGetA256: LsFileOpen");
    LsFileClose(&handle);
    return rc;
  }
  LS_FILE* data = static_cast<LS_FILE*>(handle);
  rc = LsReadMiscDataA256(data, LS_MISC_OWNER, owner, 4);
  if (rc != 0) WriteErrLog(2, rc, "LST_OwnerGetA256: LsReadMiscDataA256(Owner)");
  if (rc == 0 && host != nullptr) {
    if (host_size < LS_HOST_SIZE) {
      rc = LS_BAD_MISC;
    } else {
      rc = LsReadMiscDataA256(data, LS_MISC_HOST, host, LS_HOST_SIZE);
      if (rc != 0) WriteErrLog(2, rc, "LST_OwnerGetA256: LsReadMiscDataA256(HostName)");
    }
  }
  uint32_t crc = LsFileClose(&handle);
  // A failure to close is reported only when the reads went well; the earlier code takes
  // precedence.
  return rc != 0 ? rc : crc;
}

// Checks in order that the item is the store's owner, that its record exists, and that the
// password fits. Returns 0 only when all hold.
uint32_t LST_OwnerCheck(BA_PTR session, const VELAPI_xItemId* item, const char* password) {
  if (session == nullptr || !session->local || session->lst_data == nullptr)
    return LS_NOT_LOCAL;
  LS_FILE* data = static_cast<LS_FILE*>(session->lst_data);
  VELAPI_xItemId owner;
  uint32_t rc = LsReadMiscData(data, LS_MISC_OWNER, &owner, 4);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_OwnerCheck: LsReadMiscData(Owner)");
    return rc;
  }
  if (item == nullptr || owner.number != item->number || owner.node != item->node)
    return LS_NOT_OWNER;
  VELAPI_Item record;
  if (LST_ItemGetById(session, item, &record) != 0) return LS_NO_ITEM;
  // An item that requires no password passes whatever was given.
  if (record.password_required == 0) return 0;
  uint32_t found = 0, match = 0;
  rc = LsPasswordCheck(data, item, password != nullptr ? password : "", &found, &match);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_OwnerCheck: LsPasswordCheck");
    return rc;
  }
  // Once a hash is found it alone decides; the text in the record is not consulted.
  if (found) return match ? 0 : LS_BAD_PASSWORD;
  // No hash stored: whatever text the record holds (none, as the store
  // writes items) is what must be given.
  char text[ITEM_T_PASSWORD + 1];
  // The field may fill all its ITEM_T_PASSWORD bytes without an end mark, hence the extra byte.
  memcpy(text, record.texts, ITEM_T_PASSWORD);
  text[ITEM_T_PASSWORD] = '\0';
  return TextCompareNoCase(text, password != nullptr ? password : "") == 0 ? 0
                                                                            : LS_BAD_PASSWORD;
}

uint32_t LST_SchedBaseOpenForItem(BA_PTR session, const VELAPI_xItemId* item,
                                  const char* password) {
  return LST_OwnerCheck(session, item, password);
}
