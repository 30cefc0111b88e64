// New record ids: random candidates probed against the index. The generator
// is reseeded with its own next value and never from the clock, so runs
// draw the same candidates; the probe alone makes an id unique.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

namespace {

// Built from four draws of one byte each because rand() is only guaranteed to give 15 bits; a
// single call could leave the upper half of the number at 0. Any 32-bit value can come out, 0
// included.
uint32_t draw32() {
  uint32_t v = 0;
  for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(rand() & 0xFF) << (8 * i);
  return v;
}

// Probes a candidate key (whose record begins with the id) in one index:
// *taken when the entry reached holds a record of that same id.
uint32_t probe(LS_FILE* data, void* index, uint32_t internal, uint32_t store_number,
               const uint8_t* id, uint32_t id_length, uint32_t record_length,
               const char* op, const char* read_step, bool* taken) {
  *taken = false;
  // The key is wider than the ids and padded with zeros. id_length must not exceed 16.
  uint8_t key[16] = {0};
  memcpy(key, id, id_length);
  uint32_t more = 0;
  LS_CELLHDR header;
  uint32_t rc = ls_KeyPositionFirst(index, internal, key, &more, &header, store_number);
  if (rc != 0) {
    char text[96];
    snprintf(text, sizeof text, "%s: ls_KeyPositionFirst", op);
    WriteErrLog(2, rc, text);
    return rc;
  }
  // No entry was reached from the candidate's position, so nothing can hold this id and it is
  // free.
  if (!more) return 0;
  // Has to hold the largest record_length passed in, at present the 780 of ItemIdxGetNext; the
  // other callers use 404 and 568.
  uint8_t record[780];
  rc = LsEleReadByAddr(data, &header, 0, record_length, record);
  if (rc != 0) {
    WriteErrLog(2, rc, read_step);
    return rc;
  }
  // The candidate's unused bytes are 0, as bytes 6 and 7 are in next_32. Padding in the stored
  // record must be zeroed too, or memcmp could take an equal id for a different one.
  FillPaddingWithZero(store_number, record);
  *taken = memcmp(record, key, id_length) == 0;
  return 0;
}

// Shared start of the id searches: reseeds, insists on a local session, then fetches the files and
// the internal number of the index. The reseeding comes first, so a call that fails also moves the
// generator on.
uint32_t begin(BA_PTR session, uint32_t store_number, const char* op, LS_FILE** data,
               void** index, uint32_t* internal) {
  srand(static_cast<unsigned>(rand()));
  if (session == nullptr || !session->local) return LS_NOT_LOCAL;
  uint32_t rc = LsSessionFiles(session, data, index);
  if (rc != 0) return rc;
  rc = IndexGet(*index, store_number, internal);
  if (rc != 0) {
    char text[64];
    snprintf(text, sizeof text, "%s: IndexGet", op);
    WriteErrLog(2, rc, text);
  }
  return rc;
}

// Draws until a candidate is free; only that or an error ends the loop. The id is not reserved: it
// counts as taken once the caller has written a record with it. *number is 0 after a failure.
uint32_t next_32(BA_PTR session, uint32_t* number, uint16_t node, uint32_t store_number,
                 uint32_t record_length, const char* op, const char* read_step) {
  if (number != nullptr) *number = 0;
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t internal = 0;
  uint32_t rc = begin(session, store_number, op, &data, &index, &internal);
  if (rc != 0) return rc;
  for (;;) {
    uint8_t id[8] = {0};
    uint32_t candidate = draw32();
    // The number fills bytes 0 to 3 and the node bytes 4 and 5, so the pair is what must be
    // unique: the same number may exist on another node.
    memcpy(id, &candidate, 4);
    memcpy(id + 4, &node, 2);
    bool taken = false;
    rc = probe(data, index, internal, store_number, id, 8, record_length, op, read_step, &taken);
    if (rc != 0) return rc;
    if (!taken) {
      if (number != nullptr) *number = candidate;
      return 0;
    }
  }
}

}  // namespace

uint32_t EventIdxGetNext(BA_PTR session, uint32_t* number, uint16_t node) {
  return next_32(session, number, node, NDX_EVENT_KEY, 404, "EventIdxGetNext",
                 "EventIdxGetNext: LsEleReadByAddr(event)");
}

uint32_t TaskIdGetNext(BA_PTR session, uint32_t* number, uint16_t node) {
  return next_32(session, number, node, NDX_TSK_KEY, 568, "TaskIdGetNext",
                 "TaskIdGetNext: LsEleReadByAddr(task)");
}

uint32_t ItemIdxGetNext(BA_PTR session, uint16_t* number, uint16_t node) {
  if (number != nullptr) *number = 0;
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t internal = 0;
  const char* op = "ItemIdxGetNext";
  uint32_t rc = begin(session, NDX_ITEM_KEY, op, &data, &index, &internal);
  if (rc != 0) return rc;
  for (;;) {
    uint16_t candidate = static_cast<uint16_t>(rand() & 0xFF);
    candidate = static_cast<uint16_t>(candidate | ((rand() & 0xFF) << 8));
    // Small numbers are drawn again. Bytes 0x12 and 0x00 make 18, which is skipped; 0x12 and 0x01
    // make 274, which is probed.
    if (candidate <= 254) continue;
    uint8_t id[4];
    memcpy(id, &candidate, 2);
    memcpy(id + 2, &node, 2);
    bool taken = false;
    rc = probe(data, index, internal, NDX_ITEM_KEY, id, 4, 780, op,
               "ItemIdxGetNext: LsEleReadByAddr(item)", &taken);
    if (rc != 0) return rc;
    if (!taken) {
      if (number != nullptr) *number = candidate;
      return 0;
    }
  }
}

// Unlike the searches through probe, this one compares the index key itself and reads no data
// record. The node comes first in this key, and the number follows at offset 4.
uint32_t ABEntryIdGetNext(BA_PTR session, uint32_t* number, uint16_t node) {
  if (number != nullptr) *number = 0;
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t internal = 0;
  const char* op = "ABEntryIdGetNext";
  uint32_t rc = begin(session, NDX_AB_RECID_KEY, op, &data, &index, &internal);
  if (rc != 0) return rc;
  for (;;) {
    uint8_t key[12] = {0};
    uint32_t candidate = draw32();
    memcpy(key, &node, 2);
    memcpy(key + 4, &candidate, 4);
    // A second copy for the comparison, so that the result does not depend on what the positioning
    // call leaves in key.
    uint8_t want[12];
    memcpy(want, key, sizeof want);
    uint32_t more = 0;
    LS_CELLHDR header;
    rc = ls_KeyPositionFirst(index, internal, key, &more, &header, NDX_AB_RECID_KEY);
    if (rc != 0) {
      WriteErrLog(2, rc, "ABEntryIdGetNext: ls_KeyPositionFirst");
      return rc;
    }
    bool taken = false;
    if (more) {
      uint8_t got[12];
      rc = KDR_NdxGetCurrent(index, internal, got, sizeof got, nullptr, 0);
      if (rc != 0) {
        WriteErrLog(2, rc, "ABEntryIdGetNext: KDR_NdxGetCurrent()");
        return rc;
      }
      taken = memcmp(got, want, sizeof got) == 0;
    }
    if (!taken) {
      if (number != nullptr) *number = candidate;
      return 0;
    }
  }
}

// Draws one random start other than 0 and then steps upwards until an id is not in the index,
// instead of drawing afresh each time. It does not reseed the generator.
uint32_t StreamIdFreeGet(BA_PTR session, uint32_t* stream_id) {
  void* index = nullptr;
  uint32_t rc = LsSessionFiles(session, nullptr, &index);
  if (rc != 0) return rc;
  uint32_t id = 0;
  while (id == 0) id = static_cast<uint32_t>(rand());
  uint32_t internal = 0;
  rc = IndexGet(index, NDX_STREAM_KEY, &internal);
  // KDR_NdxGet is given only the index handle, so the stream index has to be opened before the
  // loop.
  if (rc == 0) rc = KDR_NdxOpen(index, internal);
  if (rc != 0) return rc;
  for (;;) {
    uint32_t found = 0, end = 0;
    rc = KDR_NdxGet(index, &id, nullptr, 0, &found, &end);
    if (rc != 0) return rc;
    if (!found) break;
    // 0 is kept out of the ids handed out: after 0xFFFFFFFF the search goes on at 1.
    if (++id == 0) id = 1;
  }
  if (stream_id != nullptr) *stream_id = id;
  return 0;
}
