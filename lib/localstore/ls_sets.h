// The session's tables (result sets, in-memory key lists) and index
// positioning by key.
//
// The set table is a BK list of (set id, element-list handle); a new set takes
// the smallest id from 1024 up that the table does not hold. An element is
// the 32-byte cell header of a selected record.
//
// Codes: 0x1322D set id not in the table; 0x15020 end of a set (BK list);
// BK list and index-file codes otherwise.
#ifndef QV_LIB_LOCALSTORE_LS_SETS_H
#define QV_LIB_LOCALSTORE_LS_SETS_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/base/bk_list.h"
#include "lib/localstore/ls_datafile.h"

constexpr uint32_t LS_FIRST_SET_ID = 1024;

uint32_t ls_SetListCreate(BK_LIST* table);
uint32_t ls_SetListDestroy(BK_LIST* table);
// LsSetListCreate and LsSetListDelete, the names the client library's
// session calls use, are declared in lib/api/lst_twins.h.

// The descriptor (three equal u16 kinds) is ignored.
uint32_t ls_SetCreate(BK_LIST table, uint32_t* set_id, const uint16_t* descriptor);
uint32_t SetAddTo(BK_LIST table, uint32_t set_id, const LS_CELLHDR* element);
uint32_t SetEleGetFirst(BK_LIST table, uint32_t set_id, LS_CELLHDR* element);
uint32_t SetEleGetNext(BK_LIST table, uint32_t set_id, LS_CELLHDR* element);
uint32_t SetEleGetPrev(BK_LIST table, uint32_t set_id, LS_CELLHDR* element);
uint32_t SetListGet(BK_LIST table, uint32_t set_id, BK_LIST* elements);
uint32_t ls_SetDelete(BK_LIST table, uint32_t set_id);
// LST_IndexesCreate, LST_IndexesDestroy (the in-memory key lists of a
// session) and LST_SetDeleteById (frees a result set) are declared in
// lib/api/lst_twins.h.

// Positions index `internal` on the first entry not less than key (gaps of
// index `key_type` zeroed in key first, when key_type is not 0); *more = 1
// when an entry was reached, and its cell header is copied out.
uint32_t ls_KeyPositionFirst(void* index, uint32_t internal, void* key, uint32_t* more,
                             LS_CELLHDR* header, uint32_t key_type);
// The next entry of index `internal`.
uint32_t ls_KeyPositionNext(void* index, uint32_t internal, uint32_t* more,
                            LS_CELLHDR* header);

// A list of 2-byte node numbers; node 0 gives an empty list.
uint32_t NodeIdListCreate(BK_LIST* list, uint16_t node);
// The count a server asked for with its last "batch too small" answer.
uint32_t EventEnumMinVolGet(BA_PTR session, uint32_t* count);

// Lock and transaction calls: nothing to lock in a one-process store.
uint32_t ls_db_TrBegin(const char* name);
uint32_t ls_SetLock(uint32_t mode);
uint32_t ls_SetMakeCurrent(BA_PTR session, uint32_t set_id);
uint32_t ls_db_TrEnd(void);
uint32_t ls_db_TrAbort(void);

#endif
