// Record writes and deletes through the common engine.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_recio.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ndx_file.h"
#include "lib/transport/tr_struct.h"
#include "lib/transport/tr_tables.h"

namespace {

// Writes, deletes and finds records of different types by one procedure, steered by the LS_RECTYPE
// and LS_DELTYPE rows. A call gets the data and index files from the session, opens the type's
// index, looks the zero-padded id up to get a cell header, and reads or changes the cell at that
// address. The index holds copies of cell headers, so a moved or freed cell needs its keys changed
// too. Padding layouts are worked out once per structure and kept for the life of the process.
// log_step puts the operation's name before the failed step.
void log_step(uint32_t code, const char* op, const char* step) {
  char text[160];
  snprintf(text, sizeof text, "%s: %s", op, step);
  WriteErrLog(2, code, text);
}

// A new cell holding the record; a failure is logged as the add step of the
// record's cell kind.
uint32_t new_cell(LS_FILE* data, const LS_RECTYPE* t, const uint8_t* rec, LS_CELLHDR* header) {
  uint8_t key[LS_KEY_SIZE] = {0};
  LST_KeySet(key, t->type, nullptr);
  uint32_t rc = LsEleAddTo(data, key, rec, t->length, header);
  if (rc != 0) {
    char step[128];
    snprintf(step, sizeof step, "LsEleAddTo(%s)", t->cell_kind);
    log_step(rc, t->op, step);
  }
  return rc;
}

// The aligned description of an application structure, made once; null
// for an id the table does not hold.
const char* aligned_description(uint32_t structure) {
  // Entries are never erased and map nodes do not move, so the returned text stays valid after
  // later insertions.
  static std::map<uint32_t, std::string> made;
  auto it = made.find(structure);
  if (it != made.end()) return it->second.c_str();
  const uint32_t* ids = nullptr;
  const char* const* descriptions = nullptr;
  uint32_t count = 0;
  AppStructsGet(&ids, &descriptions, &count);
  for (uint32_t i = 0; i < count; ++i) {
    if (ids[i] != structure) continue;
    char* aligned = nullptr;
    if (Aligner(descriptions[i], &aligned) != 0 || aligned == nullptr) return nullptr;
    it = made.emplace(structure, aligned).first;
    // Aligner hands over an allocated string; the map has its own copy by now.
    free(aligned);
    return it->second.c_str();
  }
  return nullptr;
}

// Where a structure's padding lies, found once by zeroing the padding of a
// record of 0xFF bytes: the runs (offset, length) that came back zero, or
// the code ZeroPadding answered for the description.
struct Padding {
  // When this is not 0, the runs are of no use and the code is the answer for the structure.
  uint32_t code = 0;
  std::vector<std::pair<uint32_t, uint32_t>> runs;
};

// If one byte is followed by a 4-byte aligned number, the probe comes back as FF 00 00 00 FF FF FF
// FF and gives the single run (1, 3). Zero bytes can be taken for padding because the probe held
// none before.
const Padding* padding_of(uint32_t structure) {
  static std::map<uint32_t, Padding> made;
  auto it = made.find(structure);
  if (it != made.end()) return &it->second;
  const char* aligned = aligned_description(structure);
  if (aligned == nullptr) return nullptr;
  Padding p;
  uint32_t alignment = 0, packed = 0, size = 0;
  p.code = Spaceof(aligned, &alignment, &packed, &size);
  if (p.code == 0) {
    std::vector<uint8_t> probe(size, 0xFF);
    p.code = ZeroPadding(aligned, probe.data());
    for (uint32_t i = 0; p.code == 0 && i < size;) {
      if (probe[i] != 0) {
        ++i;
        continue;
      }
      uint32_t from = i;
      while (i < size && probe[i] == 0) ++i;
      p.runs.emplace_back(from, i - from);
    }
  }
  // A failed description is kept with its code too, so it is not worked out again; an unknown
  // structure returned null earlier and is not kept.
  return &made.emplace(structure, std::move(p)).first->second;
}

}  // namespace

// Structure 0 means that the type asks for no padding pass. Otherwise the record must be as long
// as the described structure, because the runs are zeroed at their offsets without a length check.
uint32_t ls_ZeroRecordPadding(const LS_RECTYPE* t, void* record) {
  if (t->structure == 0) return 0;
  const Padding* p = padding_of(t->structure);
  if (p == nullptr) return LS_E_FATAL;
  if (p->code != 0) return p->code;
  uint8_t* bytes = static_cast<uint8_t*>(record);
  for (const auto& run : p->runs) memset(bytes + run.first, 0, run.second);
  return 0;
}

// Nothing is logged here. An id that is not keyed gives 0 with found at 0, so the header may be
// used only when found is set. The id length must not exceed the 80-byte key.
uint32_t ls_RecFind(void* index, uint32_t store_number, const void* id, uint32_t id_length,
                    LS_CELLHDR* header, uint32_t* found) {
  *found = 0;
  uint32_t internal = 0;
  uint32_t rc = IndexGet(index, store_number, &internal);
  if (rc == 0) rc = KDR_NdxOpen(index, internal);
  if (rc != 0) return rc;
  uint8_t key[80] = {0};
  memcpy(key, id, id_length);
  FillPaddingWithZero(store_number, key);
  uint32_t end = 0;
  return KDR_NdxGet(index, key, header, sizeof *header, found, &end);
}

// A caller with several mistakes gets the first code in this order: not open, not local, bad mode,
// no id.
uint32_t ls_FilesForId(BA_PTR session, uint32_t mode, const void* id, uint32_t no_id,
                       LS_FILE** data, void** index) {
  if (session == nullptr || !session->base_open) return LS_NOT_OPEN;
  if (!session->local) return LS_NOT_LOCAL;
  if (mode != 0) return LS_BAD_MODE;
  if (id == nullptr) return no_id;
  return LsSessionFiles(session, data, index);
}

uint32_t ls_AddOrUpdate(BA_PTR session, uint32_t mode, void* record, const LS_RECTYPE* t) {
  LS_FILE* data = nullptr;
  void* index = nullptr;
  if (session == nullptr || !session->local) {
    WriteErrLog(2, LS_NOT_LOCAL, t->op);
    return LS_NOT_LOCAL;
  }
  if (mode > 2) return LS_BAD_MODE;
  uint32_t rc = LsSessionFiles(session, &data, &index);
  if (rc != 0) return rc;
  uint8_t* rec = static_cast<uint8_t*>(record);
  char step[128];
  // The padding between the members holds whatever memory held where the
  // caller made the record: zero, so that the same record always gives
  // the same bytes (compared below, written to the file).
  rc = ls_ZeroRecordPadding(t, rec);
  if (rc != 0) {
    log_step(rc, t->op, "ZeroPadding");
    return rc;
  }
  uint32_t internal = 0;
  rc = IndexGet(index, t->index, &internal);
  if (rc != 0) {
    snprintf(step, sizeof step, "IndexGet( %s )", t->index_name);
    log_step(rc, t->op, step);
    return rc;
  }
  rc = KDR_NdxOpen(index, internal);
  if (rc != 0) {
    if (t->empty_parens) {
      snprintf(step, sizeof step, "KDR_NdxOpen()");
    } else {
      snprintf(step, sizeof step, "KDR_NdxOpen( %s )", t->index_name);
    }
    log_step(rc, t->op, step);
    return rc;
  }
  // The id inside the record is the search key itself, so its padding must match that of the
  // stored keys; otherwise an existing record would not be found and a second one would be added.
  FillPaddingWithZero(t->index, rec + t->id_offset);
  uint32_t found = 0, end = 0;
  LS_CELLHDR old_header;
  rc = KDR_NdxGet(index, rec + t->id_offset, &old_header, sizeof old_header, &found, &end);
  if (rc != 0) {
    if (t->empty_parens) {
      snprintf(step, sizeof step, "KDR_NdxGet()");
    } else {
      snprintf(step, sizeof step, "KDR_NdxGet( %s )", t->index_name);
    }
    log_step(rc, t->op, step);
    return rc;
  }
  if (!found) {
    if (mode == 1) return t->missing;
    LS_CELLHDR header;
    // The cell comes before its keys because they need the header that LsEleAddTo fills in.
    rc = new_cell(data, t, rec, &header);
    if (rc != 0) return rc;
    rc = t->keys(index, nullptr, nullptr, rec, &header);
    if (rc != 0) {
      snprintf(step, sizeof step, "%s (New)", t->keys_name);
      log_step(rc, t->op, step);
    }
    return rc;
  }
  if (mode == 2) return t->present;
  // Sized for the longest type, the address book entry; t->length must not exceed it.
  uint8_t stored[3164];
  rc = LsEleReadByAddr(data, &old_header, 0, t->length, stored);
  if (rc != 0) {
    log_step(rc, t->op, "LsEleReadByAddr");
    return rc;
  }
  // An unchanged record needs neither a new cell nor new keys. The test is reliable only because
  // padding was zeroed before.
  if (t->compare && memcmp(stored, rec, t->length) == 0) return 0;
  // The key led to a record with another id, so replacing it would destroy a different record. A
  // row with code 0 skips this test.
  if (t->wrong != 0 && memcmp(stored + t->id_offset, rec + t->id_offset, t->id_length) != 0) {
    WriteErrLog(2, t->wrong, t->wrong_text);
    return t->wrong;
  }
  // The new version goes to a cell of its own and is keyed before the old
  // cell is freed: the keys hold a copy of the cell header, so a rewrite in
  // place that failed half-way would leave neither version readable.
  LS_CELLHDR header;
  rc = new_cell(data, t, rec, &header);
  if (rc != 0) return rc;
  // With both versions at hand, the key function can replace the keys of the old values with those
  // of the new.
  rc = t->keys(index, stored, &old_header, rec, &header);
  if (rc != 0) {
    snprintf(step, sizeof step, "%s(Old)", t->keys_name);
    log_step(rc, t->op, step);
    return rc;
  }
  rc = LsEleDelete(data, 0, &old_header);
  if (rc != 0) log_step(rc, t->op, "LsEleDelete");
  return rc;
}

// The stored record is read before its cell is freed, because the key function needs the old
// values to find the keys to remove. The caller's id stays untouched; its padding is zeroed in a
// copy.
uint32_t ls_RecDel(BA_PTR session, uint32_t mode, const void* id, const LS_DELTYPE* t) {
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = ls_FilesForId(session, mode, id, t->missing, &data, &index);
  if (rc != 0) return rc;
  uint32_t internal = 0;
  rc = IndexGet(index, t->index, &internal);
  if (rc != 0) {
    log_step(rc, t->op, "IndexGet");
    return rc;
  }
  rc = KDR_NdxOpen(index, internal);
  if (rc != 0) {
    log_step(rc, t->op, "KDR_NdxOpen");
    return rc;
  }
  uint8_t key[80] = {0};
  memcpy(key, id, t->id_length);
  FillPaddingWithZero(t->index, key);
  uint32_t found = 0, end = 0;
  LS_CELLHDR header;
  rc = KDR_NdxGet(index, key, &header, sizeof header, &found, &end);
  if (rc != 0) {
    log_step(rc, t->op, "KDR_NdxGet");
    return rc;
  }
  if (!found) return t->missing;
  uint8_t stored[3164];
  rc = LsEleReadByAddr(data, &header, 0, t->length, stored);
  if (rc != 0) {
    log_step(rc, t->op, "LseleReadByAddr");
    return rc;
  }
  if (t->check_id && memcmp(stored + t->id_offset, key, t->id_length) != 0) {
    log_step(LS_E_FATAL, t->op, "Wrong record");
    return LS_E_FATAL;
  }
  rc = LsEleDelete(data, 0, &header);
  if (rc != 0) {
    log_step(rc, t->op, "LsEleDelete");
    return rc;
  }
  // Null in place of a new record and header means that the old keys go and none are added.
  rc = t->keys(index, stored, &header, nullptr, nullptr);
  if (rc != 0) log_step(rc, t->op, t->keys_name);
  return rc;
}

// Does the lookup of ls_RecFind but takes the key length from the index definition and logs
// failures. The id must be that long, and the record must have room for length bytes. Check the
// return code before found, since found can be set when the read of the cell then fails.
uint32_t ReadRecById(void* index, LS_FILE* data, uint32_t store_number, const void* id,
                     void* record, uint32_t length, uint32_t* found) {
  *found = 0;
  uint32_t internal = 0;
  uint32_t rc = IndexGet(index, store_number, &internal);
  if (rc != 0) {
    WriteErrLog(2, rc, "ReadRecById: indexget");
    return rc;
  }
  rc = KDR_NdxOpen(index, internal);
  if (rc != 0) {
    WriteErrLog(2, rc, "ReadRecById: KDR_NdxOpen");
    return rc;
  }
  const LS_INDEXDEF* def = LsIndexDef(store_number);
  uint8_t key[80] = {0};
  memcpy(key, id, def != nullptr ? def->key_length : 0);
  FillPaddingWithZero(store_number, key);
  uint32_t end = 0;
  LS_CELLHDR header;
  rc = KDR_NdxGet(index, key, &header, sizeof header, found, &end);
  if (rc != 0) {
    WriteErrLog(2, rc, "ReadRecById: KDR_NdxGet");
    return rc;
  }
  // A null record makes this a pure existence test that never reads the data file.
  if (!*found || record == nullptr) return 0;
  rc = LsEleReadByAddr(data, &header, 0, length, record);
  if (rc != 0) WriteErrLog(2, rc, "ReadRecById: LsEleReadByAddr");
  return rc;
}
