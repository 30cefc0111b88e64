// The session's tables: result sets and in-memory key lists; key
// positioning and the node list.
#include <cstring>

#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

namespace {

// The element list of a set; 0x1322D when the id is not in the table.
uint32_t find_set(BK_LIST table, uint32_t set_id, BK_LIST* elements) {
  // A missing table answers like a missing id, so the set calls that go through here need no test
  // of their own.
  if (table == nullptr) return LS_NO_SET;
  uint32_t rc = BK_ListGet(table, &set_id, elements);
  return rc == BK_LIST_NOTFOUND ? LS_NO_SET : rc;
}

}  // namespace

uint32_t ls_SetListCreate(BK_LIST* table) {
  // The key is the 4-byte set id and the value the handle of that set's element list, not the
  // elements themselves.
  return BK_ListCreate(table, 4, sizeof(BK_LIST), BK_LIST_NODUPS, nullptr, nullptr);
}

uint32_t ls_SetListDestroy(BK_LIST* table) {
  if (table == nullptr || *table == nullptr) return 0;
  uint32_t id = 0;
  BK_LIST elements = nullptr;
  // The element lists go first, because their handles are found only through the table.
  uint32_t rc = BK_ListGetFirst(*table, &id, &elements);
  while (rc == 0) {
    rc = BK_ListDestroy(&elements);
    if (rc != 0) break;
    rc = BK_ListGetNext(*table, &id, &elements);
  }
  return BK_ListDestroy(table);
}

uint32_t LsSetListCreate(BK_LIST* table) { return ls_SetListCreate(table); }
uint32_t LsSetListDelete(BK_LIST* table) { return ls_SetListDestroy(table); }

uint32_t ls_SetCreate(BK_LIST table, uint32_t* set_id, const uint16_t*) {
  BK_LIST elements = nullptr;
  // The whole cell header is the key and there is no value. The list is plain, neither sorted nor
  // free of duplicates.
  uint32_t rc = BK_ListCreate(&elements, LS_CELL_HEADER, 0, BK_LIST_PLAIN, nullptr, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "ls_SetCreate: BK_ListCreate(Set)");
    return rc;
  }
  uint32_t id = LS_FIRST_SET_ID;
  // The id of a deleted set is used again: with 1024, 1025 and 1027 in the table the new set gets
  // 1026.
  for (;; id++) {
    BK_LIST other = nullptr;
    rc = BK_ListGet(table, &id, &other);
    if (rc == BK_LIST_NOTFOUND) break;
    // Stopping at the highest id keeps id++ from wrapping to 0 and handing out ids below
    // LS_FIRST_SET_ID.
    if (rc != 0 || id == UINT32_MAX) {
      if (rc == 0) rc = LS_NO_SET;
      WriteErrLog(2, rc, "ls_SetCreate: BK_ListGet");
      BK_ListDestroy(&elements);
      return rc;
    }
  }
  rc = BK_ListAddTo(table, &id, &elements);
  if (rc != 0) {
    WriteErrLog(2, rc, "ls_SetCreate: BK_ListAddTo");
    // The table didn't take the handle, so the list must be freed here. set_id is written only on
    // success.
    BK_ListDestroy(&elements);
    return rc;
  }
  *set_id = id;
  return 0;
}

uint32_t SetAddTo(BK_LIST table, uint32_t set_id, const LS_CELLHDR* element) {
  BK_LIST elements = nullptr;
  uint32_t rc = find_set(table, set_id, &elements);
  if (rc != 0) return rc;
  // Elements are added at the end, so an unsorted set is read back in the order it was filled.
  return BK_ListAddLast(elements, element, nullptr);
}

uint32_t SetEleGetFirst(BK_LIST table, uint32_t set_id, LS_CELLHDR* element) {
  BK_LIST elements = nullptr;
  uint32_t rc = find_set(table, set_id, &elements);
  // An unknown id is returned without a log entry; other lookup failures are logged.
  if (rc == LS_NO_SET) return rc;
  if (rc != 0) {
    WriteErrLog(2, rc, "SetEleGetFirst: BK_ListGet(SetId)");
    return rc;
  }
  return BK_ListGetFirst(elements, element, nullptr);
}

uint32_t SetEleGetNext(BK_LIST table, uint32_t set_id, LS_CELLHDR* element) {
  BK_LIST elements = nullptr;
  uint32_t rc = find_set(table, set_id, &elements);
  if (rc == LS_NO_SET) return rc;
  if (rc != 0) {
    WriteErrLog(2, rc, "SetEleGetNext: BK_ListGet(SetId)");
    return rc;
  }
  // The position belongs to the element list, not to the caller, so readers of the same set move
  // each other on, LsEleReadBatch included when it is given this list.
  return BK_ListGetNext(elements, element, nullptr);
}

uint32_t SetEleGetPrev(BK_LIST table, uint32_t set_id, LS_CELLHDR* element) {
  BK_LIST elements = nullptr;
  uint32_t rc = find_set(table, set_id, &elements);
  if (rc != 0) return rc;
  return BK_ListGetPrev(elements, element, nullptr);
}

// The handle stays the table's property. Destroying the list through it would leave the table with
// a dead handle; ls_SetDelete removes both.
uint32_t SetListGet(BK_LIST table, uint32_t set_id, BK_LIST* elements) {
  return find_set(table, set_id, elements);
}

uint32_t ls_SetDelete(BK_LIST table, uint32_t set_id) {
  BK_LIST elements = nullptr;
  uint32_t rc = find_set(table, set_id, &elements);
  if (rc != 0) return rc;
  // The list is destroyed before its table entry goes, since the entry is what leads to it. If
  // that fails, the entry stays and the id can still be looked up.
  rc = BK_ListDestroy(&elements);
  if (rc != 0) return rc;
  return BK_ListDeleteFrom(table, &set_id, nullptr);
}

uint32_t LST_SetDeleteById(BA_PTR session, uint32_t, uint32_t set_id) {
  // Result sets live in the session's own table only when the session is local, so others are
  // refused before the table is touched.
  if (session == nullptr || !session->local) return LS_NOT_LOCAL;
  BK_LIST elements = nullptr;
  // Looked up ahead of the delete so that an unknown id returns quietly instead of being logged as
  // a failed delete.
  uint32_t rc = SetListGet(session->lst_sets, set_id, &elements);
  if (rc == LS_NO_SET) return rc;
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_SetDeleteById: SetListGet");
    return rc;
  }
  rc = ls_SetDelete(session->lst_sets, set_id);
  if (rc != 0) WriteErrLog(2, rc, "LST_SetDeleteById: ls_SetDelete");
  return rc;
}

uint32_t ls_KeyPositionFirst(void* index, uint32_t internal, void* key, uint32_t* more,
                             LS_CELLHDR* header, uint32_t key_type) {
  *more = 0;
  uint32_t rc = KDR_NdxOpen(index, internal);
  if (rc != 0) {
    WriteErrLog(2, rc, "ls_KeyPositionFirst: KDR_NdxOpen");
    return rc;
  }
  // The caller's key is changed in place, and this must come before the search, which compares
  // with the zeroed gaps.
  if (key_type != 0) FillPaddingWithZero(key_type, key);
  uint32_t found = 0, end = 0;
  LS_CELLHDR cell;
  rc = KDR_NdxGet(index, key, &cell, sizeof cell, &found, &end);
  if (rc != 0) {
    WriteErrLog(2, rc, "ls_KeyPositionFirst: KDR_NdxGet");
    return rc;
  }
  // The end flag is set only when the entry reached lacks the key; an entry
  // past every real one (the high sentinel) is "no more" either way.
  bool beyond = end || cell.magic == 0xFFFFFFFF;
  *more = beyond ? 0 : 1;
  // When no entry was reached the caller's header is left as it was, so more must be looked at
  // before the header is used.
  if (!beyond && header != nullptr) *header = cell;
  return 0;
}

uint32_t ls_KeyPositionNext(void* index, uint32_t internal, uint32_t* more,
                            LS_CELLHDR* header) {
  // The index is selected again on each call, since the same handle may have been used for another
  // internal index in between.
  uint32_t rc = KDR_NdxOpen(index, internal);
  if (rc != 0) {
    WriteErrLog(314, rc, "ls_KeyPositionNext: KDR_NdxOpen");
    return rc;
  }
  uint32_t end = 0;
  LS_CELLHDR cell;
  // No key is asked for, only the cell header. The step starts from the position the index holds,
  // so ls_KeyPositionFirst must have set one.
  rc = KDR_NdxNext(index, nullptr, 0, &cell, sizeof cell, &end);
  if (rc != 0) {
    WriteErrLog(314, rc, "ls_KeyPositionNext: KDR_NdxNext");
    return rc;
  }
  *more = end ? 0 : 1;
  if (!end && header != nullptr) *header = cell;
  return 0;
}

// The caller owns the list, also when adding the node fails: it has been created by then and is
// not destroyed here.
uint32_t NodeIdListCreate(BK_LIST* list, uint16_t node) {
  uint32_t rc = BK_ListCreate(list, 2, 0, BK_LIST_NODUPS, nullptr, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "NodeIdListCreate: BK_ListCreate");
    return rc;
  }
  if (node == 0) return 0;
  rc = BK_ListAddTo(*list, &node, nullptr);
  if (rc != 0) WriteErrLog(2, rc, "NodeIdListCreate: BK_ListAddto(Node)");
  return rc;
}

uint32_t EventEnumMinVolGet(BA_PTR session, uint32_t* count) {
  // With a null session the count isn't written and the answer is still 0, so callers should set
  // it beforehand.
  if (session != nullptr && count != nullptr) *count = session->min_volume;
  return 0;
}

uint32_t ls_db_TrBegin(const char*) { return 0; }
uint32_t ls_SetLock(uint32_t) { return 0; }
uint32_t ls_SetMakeCurrent(BA_PTR, uint32_t) { return 0; }
uint32_t ls_db_TrEnd(void) { return 0; }
// Undoes nothing: changes made since ls_db_TrBegin stay in the store.
uint32_t ls_db_TrAbort(void) { return 0; }

// The in-memory key lists: one sorted list per item, group and member
// index, created at connect and destroyed at disconnect.
namespace {

// One row per list: number is its key in the session's index table, length the size of its keys in
// bytes, and text selects the comparison.
struct KeyList {
  uint16_t number;
  uint16_t length;
  uint8_t text;
};

// The text flag decides the order: the NDX_NAME_KEY list has 41-byte keys sorted by text_compare,
// the NDX_ITEM_KEY list 4-byte keys sorted by BK_CmpBytes. A search must use keys of the listed
// length.
const KeyList kLists[] = {
    {NDX_ITEM_KEY, 4, 0},      {NDX_ITEMTYPE_KEY, 2, 0}, {NDX_NAME_KEY, 41, 1},
    {NDX_GNAME_KEY, 17, 1},    {NDX_INITIALS_KEY, 6, 1}, {NDX_GEN_KEY, 4, 1},
    {NDX_OU1_KEY, 33, 1},      {NDX_OU2_KEY, 33, 1},     {NDX_OU3_KEY, 33, 1},
    {NDX_OU4_KEY, 33, 1},      {NDX_ORG_KEY, 65, 1},     {NDX_COUNTRY_KEY, 4, 1},
    {NDX_ADMIN_KEY, 17, 1},    {NDX_PRIVM_KEY, 17, 1},   {NDX_RESNAME_KEY, 33, 1},
    {NDX_RESNO_KEY, 11, 1},    {NDX_GROUP_KEY, 8, 0},    {NDX_MEMBER_KEY, 12, 0},
};

int text_compare(const void* a, const void* b, uint32_t n) {
  return StrNCmpNoCase(static_cast<const char*>(a), static_cast<const char*>(b), n);
}

}  // namespace

uint32_t LST_IndexesCreate(BA_PTR session) {
  if (session == nullptr) return LS_NOT_OPEN;
  // This outer list maps a 2-byte index number to a list handle. It must exist before the loop,
  // which adds each key list to it.
  uint32_t rc = BK_ListCreate(&session->lst_indexes, 2, sizeof(BK_LIST),
                              BK_LIST_NODUPS | BK_LIST_MOVETOFRONT, nullptr, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_IndexesCreate: Can't create indexes list");
    return rc;
  }
  for (const KeyList& k : kLists) {
    BK_LIST list = nullptr;
    // Each entry pairs a key with the cell header of its record, so a hit leads straight to the
    // data cell.
    rc = BK_ListCreate(&list, k.length, LS_CELL_HEADER, BK_LIST_SORTED,
                       k.text ? text_compare : BK_CmpBytes, nullptr);
    if (rc == 0) {
      rc = BK_ListAddTo(session->lst_indexes, &k.number, &list);
      // A list that was not added can't be found by LST_IndexesDestroy, so it is freed here.
      if (rc != 0) BK_ListDestroy(&list);
    }
    if (rc != 0) {
      // Takes down the lists already added as well, so a failed call leaves no half-filled table
      // behind.
      LST_IndexesDestroy(session);
      return rc;
    }
  }
  return 0;
}

uint32_t LST_IndexesDestroy(BA_PTR session) {
  // A session without key lists is no error, so this can be called whether or not they were
  // created.
  if (session == nullptr || session->lst_indexes == nullptr) return 0;
  uint16_t number = 0;
  BK_LIST list = nullptr;
  uint32_t rc = BK_ListGetFirst(session->lst_indexes, &number, &list);
  while (rc == 0) {
    // The key lists are destroyed while the outer list still holds their handles; the outer list
    // goes last.
    BK_ListDestroy(&list);
    rc = BK_ListGetNext(session->lst_indexes, &number, &list);
  }
  return BK_ListDestroy(&session->lst_indexes);
}
