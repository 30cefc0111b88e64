// Store files: creation of the pair, the master index, record keys, key
// padding and the replacement of one key.
#include <cstdio>
#include <cstring>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

// Builds a store's two files and keeps the index side usable: it creates the indexes from this
// table, finds an index by its store number and swaps single keys. The table drives creation and
// also serves later as the expected shape of each index. A key change runs from KeysUpdate through
// IndexGet, which looks the store number up in the master index, to an open of the internal number
// found. The add and delete calls carry no index number and act on the index opened last, so that
// open has to come right before them. Row order fixes the creation order and the wording of the
// error texts.
const LS_INDEXDEF LS_INDEXES[] = {
    {LSFREECELL, 8, 1, "LSFREECELL"},
    {NDX_ITEM_KEY, 4, 1, "NDX_ITEM_KEY"},
    {NDX_ITEMTYPE_KEY, 2, 1, "NDX_ITEMTYPE_KEY"},
    {NDX_NAME_KEY, 41, 3, "NDX_NAME_KEY"},
    {NDX_GNAME_KEY, 17, 3, "NDX_GNAME_KEY"},
    {NDX_INITIALS_KEY, 6, 3, "NDX_INITIALS_KEY"},
    {NDX_GEN_KEY, 4, 3, "NDX_GEN_KEY"},
    {NDX_OU1_KEY, 33, 3, "NDX_OU1_KEY"},
    {NDX_OU2_KEY, 33, 3, "NDX_OU2_KEY"},
    {NDX_OU3_KEY, 33, 3, "NDX_OU3_KEY"},
    {NDX_OU4_KEY, 33, 3, "NDX_OU4_KEY"},
    {NDX_ORG_KEY, 65, 3, "NDX_ORG_KEY"},
    {NDX_COUNTRY_KEY, 4, 3, "NDX_COUNTRY_KEY"},
    {NDX_ADMIN_KEY, 17, 3, "NDX_ADMIN_KEY"},
    {NDX_PRIVM_KEY, 17, 3, "NDX_PRIVM_KEY"},
    {NDX_RESNAME_KEY, 33, 3, "NDX_RESNAME_KEY"},
    {NDX_RESNO_KEY, 11, 3, "NDX_RESNO_KEY"},
    {NDX_GROUP_KEY, 8, 1, "NDX_GROUP_KEY"},
    {NDX_MEMBER_KEY, 12, 1, "NDX_MEMBER_KEY"},
    {NDX_GROUPNAME_KEY, 32, 1, "NDX_GROUPNAME_KEY"},
    {NDX_ATTENDEE_KEY, 16, 1, "NDX_ATTENDEE_KEY"},
    {NDX_EVENT_KEY, 8, 1, "NDX_EVENT_KEY"},
    {NDX_INSTANCE_KEY, 12, 1, "NDX_INSTANCE_KEY"},
    {NDX_OWNER_KEY, 4, 1, "NDX_OWNER_KEY"},
    {NDX_ATTENDEEBYDAY_KEY, 18, 1, "NDX_ATTENDEEBYDAY_KEY"},
    {NDX_TSK_KEY, 8, 1, "NDX_TSK_KEY"},
    {NDX_TSKOWNER_KEY, 4, 1, "NDX_TSKOWNER_KEY"},
    {NDX_STREAM_KEY, 4, 1, "NDX_STREAM_KEY"},
    {NDX_TSKATTENDEE_KEY, 16, 1, "NDX_TSKATTENDEE_KEY"},
    {NDX_GRANTOR_KEY, 12, 1, "NDX_GRANTOR_KEY"},
    {NDX_QAPI_EVENT_KEY, 8, 1, "NDX_QAPI_EVENT_KEY"},
    {NDX_QAPI_EVINST_KEY, 12, 1, "NDX_QAPI_EVINST_KEY"},
    {NDX_QAPI_EVINSTATT_KEY, 16, 1, "NDX_QAPI_EVINSTATT_KEY"},
    {NDX_QAPI_TASK_KEY, 8, 1, "NDX_QAPI_TASK_KEY"},
    {NDX_MISC_KEY, 2, 1, "NDX_MISC_KEY"},
    {NDX_ADDBOOK_KEY, 8, 1, "NDX_ADDBOOK_KEY"},
    {NDX_AB_NAME_KEY, 65, 3, "NDX_AB_NAME_KEY"},
    {NDX_QAPI_ADDBOOK_KEY, 8, 1, "NDX_QAPI_ADDBOOK_KEY"},
    {NDX_QAPI_ABENTRY_KEY, 12, 1, "NDX_QAPI_ABENTRY_KEY"},
    {NDX_AB_RECID_KEY, 12, 1, "NDX_AB_RECID_KEY"},
    {NDX_AB_FIELD_KEY, 56, 1, "NDX_AB_FIELD_KEY"},
};
// The header declares the array without a size and the loops run to LS_INDEX_COUNT, so a row added
// or removed without changing the constant has to stop the build.
static_assert(sizeof(LS_INDEXES) / sizeof(LS_INDEXES[0]) == LS_INDEX_COUNT,
              "41 store indexes");

// Linear search of the table; the result points into it and is not to be freed. A null result is
// no error for the callers here: IndexGet then skips its shape check and KeysUpdate treats the two
// entries as different.
const LS_INDEXDEF* LsIndexDef(uint32_t number) {
  for (uint32_t i = 0; i < LS_INDEX_COUNT; i++)
    if (LS_INDEXES[i].number == number) return &LS_INDEXES[i];
  return nullptr;
}

// The index file is tried only once the data file exists. If the index step fails, its code is
// returned and the data file stays on disk.
uint32_t LST_Create(const char* data_path, const char* index_path) {
  uint32_t rc = LsDataFileCreate(data_path, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_Create: Can't create data file");
    return rc;
  }
  rc = LsIndexFileCreate(index_path);
  if (rc != 0) WriteErrLog(2, rc, "LST_Create: Can't create index file");
  return rc;
}

// The wording depends on the row's position in LS_INDEXES, not on the index number: NDX_EVENT_KEY
// is row 21 and gives "LsIndexFileCreate: err NDX_EVENT_KEY". Moving rows therefore changes the
// logged texts.
static void index_step_text(uint32_t position, const char* name, char* text, size_t size) {
  if (position == 0 || position == 1) {
    snprintf(text, size, "LsIndexFileCreate: %s", name);
  } else if (position <= 20) {
    snprintf(text, size, "LsIndexFileCreate: Can't create index for %s", name);
  } else if (position <= 23) {
    snprintf(text, size, "LsIndexFileCreate: err %s", name);
  } else {
    snprintf(text, size, "LsIndexFileCreate: err for %s", name);
  }
}

// After the re-open, each step runs only while rc is 0, but control still reaches the close at the
// end, so a failure halfway does not leave the handle open.
uint32_t LsIndexFileCreate(const char* index_path) {
  uint32_t rc = KDR_NdxFileCreate(index_path);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsIndexFileCreate: Can't create index file");
    return rc;
  }
  void* index = nullptr;
  rc = KDR_NdxFileOpen(&index, 0, index_path, LS_SMALL_HSLOTS, LS_SMALL_BSLOTS);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsIndexFileCreate: Can't re-open index file");
    return rc;
  }
  rc = KDR_NdxSetMaxIndexes(index, 91);
  if (rc != 0) WriteErrLog(2, rc, "LsIndexFileCreate: Can't set maximum number of indexes");
  uint32_t master = 0;
  if (rc == 0) {
    rc = KDR_NdxCreate(index, 0, 2, 1, 1, 2, 1, 1, &master);
    if (rc != 0) WriteErrLog(2, rc, "LsIndexFileCreate: Can't create master index");
  }
  // LsNdxCreate and IndexGet open the master index by the fixed number 1, so a file that numbered
  // it otherwise could not be used.
  if (rc == 0 && master != 1) {
    rc = LS_E_NO_INDEX;
    WriteErrLog(2, rc, "LsIndexFileCreate: first index is not 0");
  }
  for (uint32_t i = 0; rc == 0 && i < LS_INDEX_COUNT; i++) {
    const LS_INDEXDEF& d = LS_INDEXES[i];
    // The 32 data bytes are one cell header; IndexGet later compares the index's data length with
    // sizeof(LS_CELLHDR) and refuses the index if they differ.
    rc = LsNdxCreate(index, d.key_length, 32, d.compare, d.number);
    if (rc != 0) {
      char text[96];
      index_step_text(i, d.name, text, sizeof text);
      WriteErrLog(2, rc, text);
    }
  }
  // Here crc is the return code of the close, not a checksum. It is returned only when nothing
  // failed before it, so the first error is the one the caller sees.
  uint32_t crc = KDR_NdxFileClose(&index, 0);
  if (crc != 0) WriteErrLog(2, crc, "LsIndexFileCreate: KDR_NdxFileClose");
  return rc != 0 ? rc : crc;
}

// Creates the index first and then enters it in the master index, so that an entry is not written
// for an index that could not be made. The master index must already exist as number 1, and it is
// left as the open index on return.
uint32_t LsNdxCreate(void* index, uint32_t key_length, uint32_t data_length, uint32_t compare,
                     uint32_t store_number) {
  uint32_t internal = 0;
  uint32_t rc = KDR_NdxCreate(index, 0, key_length, compare, 2, data_length, 1, 1, &internal);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsNdxCreate: Can't create index");
    return rc;
  }
  rc = KDR_NdxOpen(index, 1);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_Create: Can't open master index");
    return rc;
  }
  uint16_t key = static_cast<uint16_t>(store_number), data = static_cast<uint16_t>(internal);
  rc = KDR_NdxAdd(index, &key, &data);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsNdxCreate: KDR_NdxAdd");
    return rc;
  }
  uint32_t found = 0, end = 0;
  uint16_t back = 0;
  rc = KDR_NdxGet(index, &key, &back, sizeof back, &found, &end);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsNdxCreate: KDR_NdxGet");
    return rc;
  }
  // Reading the entry back also catches an internal number too large for its 16 bits: 65537 would
  // be stored as 1, come back as 1 and be refused here.
  if (!found || back != internal) {
    WriteErrLog(2, 1, "LsNdxCreate: Not found.");
    return 1;
  }
  return 0;
}

// Entries are built from as many key and data bytes as the index says, and
// ordered by its compare kinds: a damaged index file that gives an index
// other lengths than the store's would have them read past the caller's key
// or record, and other compare kinds could hold a walk on one entry.
static bool index_shape_is(void* index, uint32_t internal, uint32_t key_length,
                           uint32_t key_compare, uint32_t data_length) {
  // A failed info call counts as a wrong shape. opt1 and opt2 are fetched because the call returns
  // them, but they take no part in the comparison.
  uint32_t klen = 0, kcmp = 0, opt1 = 0, dlen = 0, dcmp = 0, opt2 = 0;
  return KDR_NdxInfoGet(index, internal, &klen, &kcmp, &opt1, &dlen, &dcmp, &opt2) == 0 &&
         klen == key_length && kcmp == key_compare && dlen == data_length && dcmp == 1;
}

// What IndexGet found, kept with the index file's handle while the master
// index and the set of indexes stay as they were.
namespace {
// Indexed directly by store number; the highest in the table is 122, so 128 slots hold them all.
// Larger numbers are looked up afresh at each call.
struct IndexMemo {
  uint32_t changes;  // KDR_NdxChangeCount of the master index when filled
  uint8_t valid;
  uint8_t known[128];
  uint16_t internal[128];
};
}  // namespace

// Answers from the memo when it can, otherwise from the master index with shape checks. On success
// the master index is the open one, so the caller must open the returned number before using it.
// *internal is written only on success.
uint32_t IndexGet(void* index, uint32_t store_number, uint32_t* internal) {
  if (index == nullptr) {
    WriteErrLog(2, LS_E_NO_INDEX, "IndexGet: can't open master index 0");
    return LS_E_NO_INDEX;
  }
  uint32_t rc = KDR_NdxOpen(index, 1);
  if (rc != 0) {
    WriteErrLog(2, rc, "IndexGet: can't open master index 0");
    return rc;
  }
  void* area = nullptr;
  uint32_t changes = 0;
  IndexMemo* memo = nullptr;
  // The memo is optional: without the area or the change count, memo stays null and each call does
  // the full lookup.
  if (KDR_NdxUserArea(index, sizeof(IndexMemo), &area) == 0 &&
      KDR_NdxChangeCount(index, 1, &changes) == 0) {
    memo = static_cast<IndexMemo*>(area);
    // Any change to the master index may have altered a mapping, so the whole memo is cleared
    // instead of single slots.
    if (!memo->valid || memo->changes != changes) {
      memset(memo, 0, sizeof *memo);
      memo->changes = changes;
      memo->valid = 1;
    }
    // A slot is filled only after the shape checks passed, so a hit skips them. Failed lookups are
    // not remembered.
    if (store_number < 128 && memo->known[store_number]) {
      *internal = memo->internal[store_number];
      return 0;
    }
  }
  if (!index_shape_is(index, 1, 2, 1, 2)) {
    WriteErrLog(2, NDX_E_DAMAGED, "IndexGet: master index damaged");
    return NDX_E_DAMAGED;
  }
  uint16_t key = static_cast<uint16_t>(store_number), data = 0;
  uint32_t found = 0, end = 0;
  rc = KDR_NdxGet(index, &key, &data, sizeof data, &found, &end);
  if (rc != 0) {
    WriteErrLog(2, rc, "IndexGet: Can't get index");
    return rc;
  }
  // The key was cut to 16 bits, so store number 0x10021 would find the entry of 33 (0x21); the
  // range test refuses such a number even when something was found.
  if (!found || store_number > 0xFFFF) {
    WriteErrLog(2, LS_E_NO_INDEX, "IndexGet: Index doesnt exists");
    return LS_E_NO_INDEX;
  }
  const LS_INDEXDEF* def = LsIndexDef(store_number);
  if (def != nullptr &&
      !index_shape_is(index, data, def->key_length, def->compare, sizeof(LS_CELLHDR))) {
    WriteErrLog(2, NDX_E_DAMAGED, "IndexGet: index damaged");
    return NDX_E_DAMAGED;
  }
  *internal = data;
  if (memo != nullptr && store_number < 128) {
    memo->known[store_number] = 1;
    memo->internal[store_number] = data;
  }
  return 0;
}

// Writes only the type and, for a stream, bytes 4 to 7. The other bytes keep what the caller had
// there, so they must be set beforehand if whole keys are to be compared.
uint32_t LST_KeySet(uint8_t* key, uint16_t type, const uint32_t* value) {
  memcpy(key, &type, 2);
  if (type == LSTKEY_STREAM && value != nullptr) memcpy(key + 4, value, 4);
  return 0;
}

// Either output may be null. For a type other than a stream, *value is left unchanged, so the
// caller should not read it without checking the type.
uint32_t LST_KeyGet(const uint8_t* key, uint16_t* type, uint32_t* value) {
  uint16_t t;
  memcpy(&t, key, 2);
  if (type != nullptr) *type = t;
  if (value != nullptr && t == LSTKEY_STREAM) memcpy(value, key + 4, 4);
  return 0;
}

int LST_KeyCompare(const uint8_t* a, const uint8_t* b) { return LsCellKeyCompare(a, b, 10); }

// Works in place on the caller's key. These indexes compare raw bytes, so leftover bytes in a gap
// would make two equal keys differ and a later delete miss its entry. An index whose key layout
// has gaps needs a case here.
uint32_t FillPaddingWithZero(uint32_t store_number, void* key) {
  uint8_t* k = static_cast<uint8_t*>(key);
  // Both ends are included: zero(6, 7) clears two bytes, and zero(52, 55) ends on the last byte of
  // the 56-byte NDX_AB_FIELD_KEY.
  auto zero = [k](uint32_t from, uint32_t to) { memset(k + from, 0, to - from + 1); };
  switch (store_number) {
    case NDX_GROUP_KEY:
    case NDX_MEMBER_KEY:
    case NDX_EVENT_KEY:
    case NDX_TSK_KEY:
    case NDX_QAPI_EVENT_KEY:
    case NDX_QAPI_TASK_KEY:
    case NDX_ADDBOOK_KEY:
    case NDX_QAPI_ADDBOOK_KEY:
      zero(6, 7);
      break;
    case NDX_ATTENDEE_KEY:
    case NDX_INSTANCE_KEY:
    case NDX_TSKATTENDEE_KEY:
    case NDX_QAPI_EVINST_KEY:
    case NDX_QAPI_EVINSTATT_KEY:
      zero(6, 7);
      zero(10, 11);
      break;
    case NDX_QAPI_ABENTRY_KEY:
    case NDX_AB_RECID_KEY:
      zero(2, 3);
      zero(8, 11);
      break;
    case NDX_AB_FIELD_KEY:
      zero(2, 3);
      zero(10, 11);
      zero(46, 47);
      zero(52, 55);
      break;
    default:
      break;
  }
  return 0;
}

// With only a new key it adds, with only an old key it removes. Each key given needs its header,
// since an entry is the pair of both. The key buffers are changed, as their gaps are zeroed.
uint32_t KeysUpdate(void* index, uint32_t store_number, void* old_key,
                    const LS_CELLHDR* old_header, void* new_key, const LS_CELLHDR* new_header) {
  uint32_t internal = 0;
  uint32_t rc = IndexGet(index, store_number, &internal);
  if (rc != 0) {
    WriteErrLog(2, rc, "KeysUpdate: IndexGet");
    return rc;
  }
  rc = KDR_NdxOpen(index, internal);
  if (rc != 0) {
    WriteErrLog(2, rc, "KeysUpdate: open (Index)");
    return rc;
  }
  // The new entry is added before the old one is removed, so that a failed
  // write on the way leaves the record reachable through one of them.
  const LS_INDEXDEF* def = LsIndexDef(store_number);
  if (old_key != nullptr) FillPaddingWithZero(store_number, old_key);
  if (new_key != nullptr) FillPaddingWithZero(store_number, new_key);
  // When key and header are both unchanged, old and new are the same entry, and the delete below
  // would remove what was just added. If the record moved to another cell, the key is equal but
  // the header differs, and the old entry must still go.
  bool same = old_key != nullptr && new_key != nullptr && def != nullptr &&
              memcmp(old_key, new_key, def->key_length) == 0 && old_header != nullptr &&
              new_header != nullptr && memcmp(old_header, new_header, sizeof *old_header) == 0;
  if (new_key != nullptr) {
    rc = KDR_NdxAdd(index, new_key, new_header);
    if (rc != 0) {
      WriteErrLog(2, rc, "KeysUpdate: KDR_NdxAdd");
      return rc;
    }
  }
  if (old_key != nullptr && !same) {
    uint32_t deleted = 0;
    rc = KDR_NdxDelete(index, old_key, old_header, &deleted);
    if (rc != 0) {
      WriteErrLog(2, rc, "KeysUpdate: KDR_NdxDelete (OldKey)");
      return rc;
    }
    if (!deleted) {
      // Nothing to replace: the index is left as it was.
      if (new_key != nullptr) KDR_NdxDelete(index, new_key, new_header, &deleted);
      WriteErrLog(2, LS_E_NO_INDEX, "KeysUpdate: Cant delete (OldKey )");
      return LS_E_NO_INDEX;
    }
  }
  return 0;
}

// The not-open test comes before the not-local one, so a closed session reports LS_NOT_OPEN
// whatever its kind. Either output may be null, and neither is written on failure. The session
// keeps the handles, so the caller must not close them.
uint32_t LsSessionFiles(BA_PTR session, LS_FILE** data, void** index) {
  if (session == nullptr || !session->base_open) return LS_NOT_OPEN;
  if (!session->local) return LS_NOT_LOCAL;
  if (session->lst_data == nullptr || session->lst_index == nullptr) return LS_NOT_OPEN;
  if (data != nullptr) *data = static_cast<LS_FILE*>(session->lst_data);
  if (index != nullptr) *index = session->lst_index;
  return 0;
}
