// Helpers shared by the local operations.
#include "lib/localstore/ls_oputil.h"

#include <cstdio>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

// Gives the local operations their common steps: gating the session, logging failures, finding
// cells through an index and enumerating sets. The helpers return 0 or a code, and a nonzero code
// ends the sequence. An index walk runs Open, First, then Next while `more` is set; Open fills the
// handles the later steps use, and First and Next hand `cell` to the index calls so that Read can
// fetch the record behind it. An enumeration passes LsEnumCheck before LsEnumNext, with a `first`
// flag that the caller keeps between calls.
uint32_t LsOpCheck(BA_PTR session) {
  if (session == nullptr) return LS_NOT_OPEN;
  if (!session->local) return LS_NOT_LOCAL;
  if (!session->base_open || session->lst_data == nullptr || session->lst_index == nullptr)
    return LS_NOT_OPEN;
  return 0;
}

VELAPI_xItemId LsMe(BA_PTR session) {
  VELAPI_xItemId me{0, 0};
  if (session != nullptr) {
    me.number = session->item_number;
    // The node is reported only with a nonzero item number, so a session without an item gives
    // 0/0, the pair LsSignedOnCheck tests for.
    me.node = session->item_number != 0 ? session->node_id : 0;
  }
  return me;
}

uint32_t LsSignedOnCheck(BA_PTR session) {
  VELAPI_xItemId me = LsMe(session);
  if (me.number == 0 && me.node == 0) return LS_NO_SIGNON;
  // Numbers 1 to 255 are refused: 255 fails here, 256 passes.
  if (me.number <= 255) return LS_RESERVED_ITEM;
  return 0;
}

void LsLog(uint32_t log_id, uint32_t code, const char* op, const char* step) {
  char text[200];
  if (step == nullptr || step[0] == '\0') {
    snprintf(text, sizeof text, "%s", op);
  } else {
    snprintf(text, sizeof text, "%s: %s", op, step);
  }
  WriteErrLog(log_id, code, text);
}

uint32_t LsFail(uint32_t code, const uint32_t* quiet, const char* op, const char* step,
                uint32_t log_id) {
  if (code == 0) return 0;
  // A null list silences nothing. The 0 that ends the list can't clash with a code, since 0 has
  // already returned above. A quiet code skips only the log and still reaches the caller.
  for (const uint32_t* q = quiet; q != nullptr && *q != 0; q++)
    if (*q == code) return code;
  LsLog(log_id, code, op, step);
  return code;
}

uint32_t LsWalk::Open(BA_PTR session, uint32_t store_number) {
  uint32_t rc = LsSessionFiles(session, &data, &index);
  if (rc != 0) return rc;
  return IndexGet(index, store_number, &internal);
}

uint32_t LsWalk::First(const void* key, uint32_t store_number) {
  // The key is copied into a zeroed buffer, so `key` must supply key_length bytes and that length
  // must fit in 80. Without a definition nothing is copied and the walk starts from an all-zero
  // key.
  uint8_t k[80] = {0};
  const LS_INDEXDEF* def = LsIndexDef(store_number);
  memcpy(k, key, def != nullptr ? def->key_length : 0);
  return ls_KeyPositionFirst(index, internal, k, &more, &cell, store_number);
}

uint32_t LsWalk::Next() { return ls_KeyPositionNext(index, internal, &more, &cell); }

uint32_t LsWalk::Key(void* key, uint32_t size) {
  uint32_t rc = KDR_NdxOpen(index, internal);
  if (rc != 0) return rc;
  return KDR_NdxGetCurrent(index, internal, key, size, nullptr, 0);
}

uint32_t LsWalk::Read(void* record, uint32_t length) {
  return LsEleReadByAddr(data, &cell, 0, length, record);
}

uint32_t LsFind(BA_PTR session, uint32_t store_number, const void* key, LS_CELLHDR* cell,
                uint32_t* found) {
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = LsSessionFiles(session, &data, &index);
  if (rc != 0) return rc;
  const LS_INDEXDEF* def = LsIndexDef(store_number);
  return ls_RecFind(index, store_number, key, def != nullptr ? def->key_length : 0, cell,
                    found);
}

uint32_t LsStreamCell(BA_PTR session, uint32_t stream_id, LS_CELLHDR* cell, const char* op,
                      bool check_id) {
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = LsSessionFiles(session, &data, &index);
  if (rc != 0) return rc;
  uint32_t internal = 0;
  rc = IndexGet(index, NDX_STREAM_KEY, &internal);
  if (rc != 0) {
    LsLog(2, rc, op, "IndexGet( NDX_STREAM_KEY )");
    return rc;
  }
  rc = KDR_NdxOpen(index, internal);
  if (rc != 0) {
    LsLog(2, rc, op, "KDR_NdxOpen( NDX_STREAM_KEY )");
    return rc;
  }
  uint32_t found = 0, end = 0;
  rc = KDR_NdxGet(index, &stream_id, cell, sizeof *cell, &found, &end);
  if (rc != 0) {
    LsLog(2, rc, op, "KDR_NdxGet( NDX_STREAM_KEY )");
    return rc;
  }
  // A missing stream is an ordinary answer and isn't logged. This test must precede the decoding
  // of cell->key, which means something only after a hit.
  if (!found) return LS_NO_STREAM;
  uint16_t type = 0;
  uint32_t id = 0;
  LST_KeyGet(cell->key, &type, &id);
  if (type != LSTKEY_STREAM) {
    LsLog(2, LS_E_FATAL, op, "Wrong type");
    return LS_E_FATAL;
  }
  // The id inside the cell is compared with the one looked up; with check_id false a cell carrying
  // another id is accepted.
  if (check_id && id != stream_id) {
    LsLog(2, LS_E_FATAL, op, "wrong id");
    return LS_E_FATAL;
  }
  if (cell->length > LS_MAX_STREAM) {
    LsLog(2, LS_E_FATAL, op, "overflow");
    return LS_E_FATAL;
  }
  return 0;
}

uint32_t LsNextCell(BA_PTR session, uint32_t set_id, bool* first, LS_CELLHDR* cell) {
  // The flag is cleared even when the first read fails, so a further call goes on with
  // SetEleGetNext.
  uint32_t rc = *first ? SetEleGetFirst(session->lst_sets, set_id, cell)
                       : SetEleGetNext(session->lst_sets, set_id, cell);
  *first = false;
  return rc;
}

uint32_t LsEnumCheck(BA_PTR session, uint32_t step, uint32_t reserved, uint32_t batch) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (step != 1 && step != 2) return LS_BAD_BIT;
  if (reserved != 0) return LS_BAD_MODE;
  if (batch == 0) return LS_BATCH_ZERO;
  return 0;
}

uint32_t LsEnumNext(BA_PTR session, uint32_t set_id, uint32_t step, bool* first,
                    LS_CELLHDR* cell, uint8_t* end, const uint32_t* quiet, const char* op) {
  uint32_t rc = LsNextCell(session, set_id, first, cell);
  // The end of the set is not logged as a failure. *end is written only here, so the caller must
  // clear it beforehand.
  if (rc == BK_LIST_EOL) {
    if (end != nullptr) *end = 1;
    return rc;
  }
  if (rc != 0) return LsFail(rc, quiet, op, step == 1 ? "SetEleGetFirst" : "SetEleGetNext");
  return 0;
}

uint32_t LsSelectionDone(BA_PTR session, uint32_t rc, uint32_t set, uint32_t n, uint32_t* set_id,
                         uint32_t* count, uint8_t* more, uint8_t over) {
  if (rc != 0) {
    // A failed selection still owns its set and must drop it here; after success the set passes to
    // the caller. The outputs stay untouched on failure.
    if (set != 0) ls_SetDelete(session->lst_sets, set);
    return rc;
  }
  if (set_id != nullptr) *set_id = set;
  if (count != nullptr) *count = n;
  if (more != nullptr) *more = over;
  return 0;
}

uint32_t LsCellTextGet(BA_PTR session, const LS_CELLHDR& cell, char* buffer, uint32_t size,
                       uint32_t* length, const char* op) {
  // An exact fit is accepted, so 10 bytes go into a buffer of 10. No terminator is added; the
  // caller must use *length.
  if (cell.length > size || buffer == nullptr) return LS_SMALL_BUFFER;
  uint32_t rc =
      LsEleReadByAddr(static_cast<LS_FILE*>(session->lst_data), &cell, 0, cell.length, buffer);
  if (rc != 0) return LsFail(rc, nullptr, op, "LsEleReadByAddr");
  if (length != nullptr) *length = cell.length;
  return 0;
}
