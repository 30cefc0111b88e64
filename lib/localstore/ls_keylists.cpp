// The session's in-memory key lists: one sorted list per item, group and
// member index, created at connect and destroyed at disconnect.
#include <cstring>

#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_store.h"

namespace {

// Builds and frees the sorted in-memory key lists of a session. An outer list maps each index
// number to the handle of its key list, and the table below gives the key length and the way keys
// are compared. If creation fails part way, LST_IndexesDestroy takes down what was built so far.
struct KeyList {
  uint16_t number;
  uint16_t length;
  uint8_t text;
};

const KeyList kLists[] = {
    {NDX_ITEM_KEY, 4, 0},      {NDX_ITEMTYPE_KEY, 2, 0}, {NDX_NAME_KEY, 41, 1},
    {NDX_GNAME_KEY, 17, 1},    {NDX_INITIALS_KEY, 6, 1}, {NDX_GEN_KEY, 4, 1},
    {NDX_OU1_KEY, 33, 1},      {NDX_OU2_KEY, 33, 1},     {NDX_OU3_KEY, 33, 1},
    {NDX_OU4_KEY, 33, 1},      {NDX_ORG_KEY, 65, 1},     {NDX_COUNTRY_KEY, 4, 1},
    {NDX_ADMIN_KEY, 17, 1},    {NDX_PRIVM_KEY, 17, 1},   {NDX_RESNAME_KEY, 33, 1},
    {NDX_RESNO_KEY, 11, 1},    {NDX_GROUP_KEY, 8, 0},    {NDX_MEMBER_KEY, 12, 0},
};

// Makes text keys sort and match without regard to case; the other keys are compared as bytes.
int text_compare(const void* a, const void* b, uint32_t n) {
  return StrNCmpNoCase(static_cast<const char*>(a), static_cast<const char*>(b), n);
}

}  // namespace

uint32_t LST_IndexesCreate(BA_PTR session) {
  if (session == nullptr) return LS_NOT_OPEN;
  uint32_t rc = BK_ListCreate(&session->lst_indexes, 2, sizeof(BK_LIST), BK_LIST_NODUPS,
                              nullptr, nullptr);
  if (rc != 0) return rc;
  for (const KeyList& k : kLists) {
    BK_LIST list = nullptr;
    rc = BK_ListCreate(&list, k.length, LS_CELL_HEADER, BK_LIST_SORTED,
                       k.text ? text_compare : BK_CmpBytes, nullptr);
    if (rc == 0) {
      rc = BK_ListAddTo(session->lst_indexes, &k.number, &list);
      // This list never got into the outer list, so LST_IndexesDestroy could not reach it.
      if (rc != 0) BK_ListDestroy(&list);
    }
    if (rc != 0) {
      LST_IndexesDestroy(session);
      return rc;
    }
  }
  return 0;
}

uint32_t LST_IndexesDestroy(BA_PTR session) {
  if (session == nullptr || session->lst_indexes == nullptr) return 0;
  uint16_t number = 0;
  BK_LIST list = nullptr;
  uint32_t rc = BK_ListGetFirst(session->lst_indexes, &number, &list);
  while (rc == 0) {
    // The outer list holds only handles, so the key lists are destroyed one by one before it.
    BK_ListDestroy(&list);
    rc = BK_ListGetNext(session->lst_indexes, &number, &list);
  }
  return BK_ListDestroy(&session->lst_indexes);
}
