// Helpers shared by the local operations: session checks, the signed-on
// item, step logging and index walks.
#ifndef QV_LIB_LOCALSTORE_LS_OPUTIL_H
#define QV_LIB_LOCALSTORE_LS_OPUTIL_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "lib/api/api_session.h"
#include "lib/api/velapi_ids.h"
#include "lib/localstore/ls_datafile.h"

// 0x13203 without a session or an open store, 0x13667 when not local.
uint32_t LsOpCheck(BA_PTR session);
// The signed-on item: the session's item number on the session's node.
VELAPI_xItemId LsMe(BA_PTR session);
// 0x1321E when nobody is signed on, 0x13214 for a reserved number.
uint32_t LsSignedOnCheck(BA_PTR session);
// Writes "op: step" with the code to the log id.
void LsLog(uint32_t log_id, uint32_t code, const char* op, const char* step);
// Logs unless the code is one of the quiet ones (a zero-terminated list).
uint32_t LsFail(uint32_t code, const uint32_t* quiet, const char* op, const char* step,
                uint32_t log_id = 2);

// A walk over one store index from a key.
struct LsWalk {
  void* index = nullptr;
  LS_FILE* data = nullptr;
  uint32_t internal = 0;
  uint32_t more = 0;
  LS_CELLHDR cell{};
  // Opens the index of the store number.
  uint32_t Open(BA_PTR session, uint32_t store_number);
  // Positions at the first key not less than key.
  uint32_t First(const void* key, uint32_t store_number);
  uint32_t Next();
  // The current key (cut to size).
  uint32_t Key(void* key, uint32_t size);
  uint32_t Read(void* record, uint32_t length);
};

// Exact look-up of a key: *found, the cell header.
uint32_t LsFind(BA_PTR session, uint32_t store_number, const void* key, LS_CELLHDR* cell,
                uint32_t* found);
// A stream's cell by its id: 0x13226 missing, 0x16338 wrong type, id or
// length.
uint32_t LsStreamCell(BA_PTR session, uint32_t stream_id, LS_CELLHDR* cell, const char* op,
                      bool check_id);
// The next cell of a set: the first while *first is set, which it then clears.
// 0x15020 at the end.
uint32_t LsNextCell(BA_PTR session, uint32_t set_id, bool* first, LS_CELLHDR* cell);
// The arguments every set enumeration checks, in this order: the store,
// 0x13203/0x13667 (see LsOpCheck); the step, 1 from the set's start or 2 to
// go on, else LS_BAD_BIT; the reserved word, else LS_BAD_MODE; a batch,
// else LS_BATCH_ZERO.
uint32_t LsEnumCheck(BA_PTR session, uint32_t step, uint32_t reserved, uint32_t batch);
// The next cell of an enumeration that began at the set's start when `step`
// is 1 (see LsNextCell). At the set's end *end (when given) is set and
// BK_LIST_EOL returned; another failure is logged as "op: SetEleGetFirst"
// for step 1 or "op: SetEleGetNext" otherwise, unless quiet.
uint32_t LsEnumNext(BA_PTR session, uint32_t set_id, uint32_t step, bool* first,
                    LS_CELLHDR* cell, uint8_t* end, const uint32_t* quiet, const char* op);
// The end of a selection: its set (0 for none) dropped after a failure, which
// is returned; else the set, the count and, when asked, whether more matched
// handed back.
uint32_t LsSelectionDone(BA_PTR session, uint32_t rc, uint32_t set, uint32_t n, uint32_t* set_id,
                         uint32_t* count, uint8_t* more = nullptr, uint8_t over = 0);
// A text cell's bytes into a caller's buffer: LS_SMALL_BUFFER when it does not fit.
uint32_t LsCellTextGet(BA_PTR session, const LS_CELLHDR& cell, char* buffer, uint32_t size,
                       uint32_t* length, const char* op);

// Bytes of a record at an offset.
template <typename T>
inline T LsAt(const void* record, uint32_t offset) {
  T v;
  memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof v);
  return v;
}
template <typename T>
inline void LsPut(void* record, uint32_t offset, T v) {
  memcpy(static_cast<uint8_t*>(record) + offset, &v, sizeof v);
}

// Cell headers of a result set's elements are added with SetAddTo; a
// selection collects them here first when it must finish its walk.
typedef std::vector<LS_CELLHDR> LsCells;

// The task rewrite of LST_TaskUpdate; the owner check is skipped for the
// unlinking that a deletion of the linked attendance makes.
struct VELAPI_Task;
uint32_t LsTaskUpdate(BA_PTR session, VELAPI_Task* task, bool check_right);

#endif
