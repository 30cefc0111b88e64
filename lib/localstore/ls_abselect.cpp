// Address-book entry selection through the field index, in the order of a
// sort field and in batches, and the count of one user's entries.
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "lib/api/velapi_addrbook.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_abfield.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_oputil.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

namespace {

// An index key, as used here, holds the field id in bytes 0-1, the book id from byte 4, the value
// from 12 and the entry id from 44. The walks below stop when the field, or the book they are
// limited to, changes.
constexpr uint16_t kBookField = 9474;
constexpr uint16_t kOwnerField = 9475;
constexpr uint32_t kTextCut = 31;

// Maps the caller's sort key to a field id: 1 gives 9479, 11 gives 9508. A key above 15, or a
// field that is not indexed, falls back to the book field.
uint16_t SortField(uint32_t key) {
  static const uint16_t fields[16] = {kBookField, 9479, 9480, 9526, 9481, 9519, 9503, 9504,
                                      9513,       9514, 9515, 9508, 9509, 9510, kBookField, 9482};
  uint16_t f = key < 16 ? fields[key] : kBookField;
  return LST_ABFieldId_IsIndexed(f) ? f : kBookField;
}

// The value part of a key as a record field value: text cut to what the key
// keeps and terminated.
void KeyValue(const uint8_t* key, uint16_t field, uint8_t* out /* 80 bytes */) {
  memset(out, 0, 80);
  memcpy(out, key + 12, LS_AB_VALUE_SIZE);
  uint32_t type = 0;
  LST_ABFieldId_GetType(field, &type);
  if (type == 0) out[kTextCut] = 0;
}

// Prepares the entry for AB_ConditionListEvaluate with few reads. With two or more distinct fields
// the whole record is read; with one, the value comes from the current key, or from that field's
// own key if the walk follows another field. A value that cannot be loaded stays zero.
uint32_t FillRequiredFields(LsWalk& w, const uint8_t* key, BK_LIST conditions,
                            uint32_t distinct, VELAPI_AddressBookEntry* entry) {
  uint32_t n = 0;
  BK_ListGetElemNum(conditions, &n);
  if (n == 0) return 0;
  if (distinct >= 2) return w.Read(entry, sizeof *entry);
  memset(entry, 0, sizeof *entry);
  uint16_t key_field;
  memcpy(&key_field, key, 2);
  bool moved = false;
  uint32_t id;
  LS_ABCOND c;
  for (uint32_t r = BK_ListGetFirst(conditions, &id, &c); r == 0;
       r = BK_ListGetNext(conditions, &id, &c)) {
    uint8_t value[80];
    if (c.field == key_field) {
      KeyValue(key, c.field, value);
    } else {
      uint8_t got[LS_AB_VALUE_SIZE];
      if (LST_LoadABFieldValue(w.index, c.field, key + 4, key + 44, w.internal, got) != 0) {
        moved = true;
        continue;
      }
      uint8_t fake[LS_AB_KEY_SIZE] = {0};
      memcpy(fake + 12, got, LS_AB_VALUE_SIZE);
      KeyValue(fake, c.field, value);
      moved = true;
    }
    LST_ABFieldId_SetValue(c.field, value, entry);
  }
  if (moved) {
    // The look-up moved the index's one cursor: back to the current key.
    uint32_t more = 0;
    // Only the position is restored: more is a local, so w.more, which drives the caller's loop,
    // keeps its value.
    uint8_t k[LS_AB_KEY_SIZE];
    memcpy(k, key, sizeof k);
    uint32_t rc = ls_KeyPositionFirst(w.index, w.internal, k, &more, &w.cell, 0);
    if (rc != 0) return rc;
  }
  return 0;
}

// Walks the field index from a start key, tests each entry and adds the matches to a set.
// Conditions on the sort field narrow the walk: one may give the start value, and some get stop,
// which ends the walk when they fail. A start id takes the place of the start value to continue an
// earlier batch. Mode 1 only counts.
uint32_t SelectByConditions(BA_PTR session, uint32_t mode, VELAPI_xAddressBookId book,
                            bool select_all, BK_LIST conditions, uint32_t maximum,
                            uint32_t sort_key, const VELAPI_xFHId* start, VELAPI_xFHId* last,
                            uint32_t* set_id, uint32_t* count, uint8_t* more) {
  const char* op = "LST_ABEntrySelectByConditions";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  uint16_t sort = select_all ? kBookField : SortField(sort_key);
  bool restricted = !xAddressBookIdIsNull(&book);
  VELAPI_xAddressBookId restriction = book;
  // The default is >= with empty text, the lowest value, so without a better condition the walk
  // begins at the sort field's first key.
  LS_ABCOND key_cond{};
  key_cond.field = sort;
  key_cond.op = 6;
  key_cond.value_kind = 1;
  key_cond.value = "";
  key_cond.wildcard = 1;
  bool key_default = true;
  uint32_t distinct = 0;
  if (select_all) {
    key_cond.field = kBookField;
    key_cond.value = &restriction;
    key_cond.length = 8;
    key_cond.wildcard = 0;
  } else {
    std::set<uint16_t> fields;
    std::vector<LS_ABCOND> kept;
    uint32_t id;
    LS_ABCOND c;
    uint32_t r = BK_ListGetFirst(conditions, &id, &c);
    if (r == BK_LIST_EOL) return r;  // no condition
    for (; r == 0; r = BK_ListGetNext(conditions, &id, &c)) {
      // With no book passed in, a condition on the book field supplies it. It is then dropped from
      // the list, because the walk itself compares the book of each key.
      if (c.field == kBookField && !restricted && c.value != nullptr) {
        memset(&restriction, 0, sizeof restriction);
        memcpy(&restriction, c.value, c.length < 8 ? c.length : 8);
        restricted = true;
        continue;
      }
      fields.insert(c.field);
      if (c.field == sort && c.value != nullptr && !c.negation) {
        if (c.op == 2) {
          c.stop = 1;
          // An exact == is kept over a later one and replaces a wildcard: with == 'A*' and == 'AB'
          // the walk starts at AB. An == also replaces a lower bound met earlier.
          bool keep_old = key_cond.op == 2 && (!key_cond.wildcard || c.wildcard);
          if (!keep_old) {
            key_cond = c;
            key_default = false;
          }
        } else if ((c.op == 4 || c.op == 6) && !c.wildcard) {
          if (key_default) {
            key_cond = c;
            key_default = false;
          }
        } else if (c.op == 5 || c.op == 7) {
          // Values rise along the keys of a book, so once an upper bound fails, the later ones
          // fail too: LASTNAME < 'B' can end the walk at the first name from B on.
          c.stop = 1;
        }
      }
      kept.push_back(c);
    }
    // The stop flags were set on copies, so the list is refilled for the evaluator to see them.
    BK_ListDeleteAll(conditions);
    for (uint32_t i = 0; i < kept.size(); i++) BK_ListAddLast(conditions, &i, &kept[i]);
    distinct = static_cast<uint32_t>(fields.size());
  }
  // The start value.
  uint8_t value[LS_AB_VALUE_SIZE] = {0};
  uint32_t type = 0, size = 0;
  LST_ABFieldId_GetType(sort, &type);
  LST_ABFieldId_Sizeof(sort, &size);
  if (start == nullptr || xABEntryIdIsNull(start)) {
    if (key_cond.value != nullptr && (key_cond.op == 2 || key_cond.op == 6 || key_cond.op == 4)) {
      if (type == 0) {
        uint32_t n = static_cast<uint32_t>(strnlen(static_cast<const char*>(key_cond.value),
                                                   key_cond.length));
        if (n > size - 1) n = size - 1;
        if (n > kTextCut) n = kTextCut;
        memcpy(value, key_cond.value, n);
      } else {
        uint32_t n = size < LS_AB_VALUE_SIZE ? size : LS_AB_VALUE_SIZE;
        memcpy(value, key_cond.value, key_cond.length < n ? key_cond.length : n);
        // For > the start value is incremented to pass over equal keys. Text is not: entries equal
        // to it are met and turned down by the condition itself.
        if (key_cond.op == 4) ABKeyValueIncrement(value, n, nullptr);
      }
    }
  } else {
    VELAPI_AddressBookEntry* e = static_cast<VELAPI_AddressBookEntry*>(malloc(sizeof *e));
    if (e == nullptr) return 0x13601;
    // The key is built from the start entry's present sort value and its id, so the walk resumes
    // at that entry and not at the first one of equal value.
    rc = LST_ABEntryGetById(session, 0, start, e);
    if (rc == 0) {
      uint8_t v[LS_AB_VALUE_SIZE + 1];
      LST_ABFieldId_GetValue(sort, e, v, LS_AB_VALUE_SIZE);
      memcpy(value, v, LS_AB_VALUE_SIZE);
    }
    free(e);
    if (rc != 0) return rc;
  }
  LsWalk w;
  if ((rc = w.Open(session, NDX_AB_FIELD_KEY)) != 0) {
    LsLog(309, rc, op, "Can't get index NDX_AB_FIELD_KEY");
    return rc;
  }
  uint8_t key[LS_AB_KEY_SIZE];
  bool has_start = start != nullptr && !xABEntryIdIsNull(start);
  LST_ABField_StuffFieldIdKey(sort, restricted ? &restriction : nullptr, value,
                              has_start ? start : nullptr, key);
  if ((rc = ls_KeyPositionFirst(w.index, w.internal, key, &w.more, &w.cell, NDX_AB_FIELD_KEY)) != 0)
    return rc;
  uint32_t set = set_id != nullptr ? *set_id : 0;
  bool created = false;
  // A set id passed in is added to. created marks a set made here, the only kind deleted after an
  // error in the walk.
  if (mode != 1 && set == 0) {
    if ((rc = ls_SetCreate(session->lst_sets, &set, nullptr)) != 0) {
      WriteErrLog(309, rc, "LST_ABEntrySelect: ls_SetCreate");
      return rc;
    }
    created = true;
  }
  VELAPI_AddressBookEntry* entry =
      static_cast<VELAPI_AddressBookEntry*>(calloc(1, sizeof(VELAPI_AddressBookEntry)));
  if (entry == nullptr) {
    WriteErrLog(309, 0x13601, "LST_ABEntrySelectByConditions : malloc failed.");
    return 0x13601;
  }
  uint32_t n = 0;
  uint8_t over = 0;
  VELAPI_xFHId last_id{};
  while (w.more) {
    uint8_t cur[LS_AB_KEY_SIZE];
    if ((rc = w.Key(cur, sizeof cur)) != 0) {
      WriteErrLog(309, rc, "LST_ABEntrySelect: KDR_NdxGetCurrent");
      break;
    }
    uint16_t f;
    memcpy(&f, cur, 2);
    if (f != sort) break;
    if (restricted) {
      VELAPI_xAddressBookId kb;
      memcpy(&kb, cur + 4, 8);
      if (xAddressBookIdCompare(&kb, &restriction) != 0) break;
    }
    uint32_t go_on = 1;
    bool match = true;
    if (!select_all) {
      if ((rc = FillRequiredFields(w, cur, conditions, distinct, entry)) != 0) break;
      match = AB_ConditionListEvaluate(conditions, entry, &go_on) != 0;
    }
    if (match) {
      n++;
      memcpy(&last_id, cur + 44, sizeof last_id);
      // One match beyond maximum shows that more follow. With maximum 10 the eleventh sets over,
      // is counted in n and leaves its id in last_id, but is not put in the set. Passed back as
      // start, that id opens the next batch.
      if (n > maximum) {
        over = 1;
        break;
      }
      if (mode != 1 && (rc = SetAddTo(session->lst_sets, set, &w.cell)) != 0) {
        WriteErrLog(309, rc, "LST_ABEntrySelect: SetAddTo");
        break;
      }
    } else if (!go_on) {
      break;
    }
    if (w.Next() != 0) break;
  }
  free(entry);
  if (rc != 0) {
    if (created) ls_SetDelete(session->lst_sets, set);
    return rc;
  }
  if (count != nullptr) *count = n;
  if (more != nullptr) *more = over;
  if (last != nullptr) *last = last_id;
  if (set_id != nullptr) *set_id = mode == 1 ? 0 : set;
  return 0;
}

}  // namespace

// * is not an expression of the language, so its parse fails and that result is dropped; the walk
// then follows the book field without looking at conditions. LsABConditionsDone runs in either
// case.
uint32_t NewLST_ABEntrySelect(BA_PTR session, uint32_t mode, VELAPI_xAddressBookId book,
                              uint32_t, const char* expression, BK_LIST binaries,
                              uint32_t maximum, uint32_t sort_key, const VELAPI_xFHId* start,
                              VELAPI_xFHId* last, uint32_t* set_id, uint32_t* count,
                              uint8_t* more) {
  const char* op = "NewLST_ABEntrySelect";
  bool select_all = expression != nullptr && strcmp(expression, "*") == 0;
  LS_ABLEX* cx = nullptr;
  BK_LIST conditions = nullptr;
  const char* step = nullptr;
  uint32_t rc = LsABConditionsParse(expression, binaries, &cx, &conditions, &step);
  if (select_all) rc = 0;
  if (rc == 0) {
    step = "LST_ABEntrySelectByConditions";
    rc = SelectByConditions(session, mode, book, select_all, conditions, maximum, sort_key, start,
                            last, set_id, count, more);
  }
  return LsABConditionsDone(rc, op, step, &cx, &conditions);
}

namespace {

// Counts the owner keys of the field index: of one owner (`who`, or any
// owner when `anyOwner`), within one book or every book.
uint32_t CountOwnerKeys(BA_PTR session, const char* op, const VELAPI_xItemId& who,
                        bool anyOwner, const VELAPI_xAddressBookId* book, uint32_t* count) {
  // A null book id means every book, just as a null pointer does.
  bool by_book = book != nullptr && !xAddressBookIdIsNull(book);
  LsWalk w;
  uint32_t rc;
  if ((rc = w.Open(session, NDX_AB_FIELD_KEY)) != 0) {
    LsLog(309, rc, op, "IndexGet");
    return rc;
  }
  uint8_t key[LS_AB_KEY_SIZE];
  uint8_t value[LS_AB_VALUE_SIZE] = {0};
  memcpy(value, &who, 4);
  // Within a book the owner's keys (every owner key, for any owner) are
  // contiguous; without one, every owner key of every book is looked at,
  // so that the count is exact.
  LST_ABField_StuffFieldIdKey(kOwnerField, by_book ? book : nullptr,
                              by_book && !anyOwner ? value : nullptr, nullptr, key);
  if ((rc = ls_KeyPositionFirst(w.index, w.internal, key, &w.more, &w.cell, NDX_AB_FIELD_KEY)) != 0) {
    LsLog(309, rc, op, "ls_KeyPositionFirst");
    return rc;
  }
  uint32_t n = 0;
  while (w.more) {
    uint8_t cur[LS_AB_KEY_SIZE];
    if ((rc = w.Key(cur, sizeof cur)) != 0) {
      LsLog(309, rc, op, "KDR_NdxGetCurrent");
      return rc;
    }
    uint16_t f;
    memcpy(&f, cur, 2);
    if (f != kOwnerField) break;
    VELAPI_xItemId v;
    memcpy(&v, cur + 12, 4);
    bool mine = anyOwner || xItemIdCompare(&v, &who) == 0;
    // Within a book the wanted keys lie together, so the first other key ends the count. Over
    // every book an owner's keys are scattered, so foreign ones are skipped and the walk goes on
    // until the field changes.
    if (by_book) {
      VELAPI_xAddressBookId kb;
      memcpy(&kb, cur + 4, 8);
      if (xAddressBookIdCompare(&kb, book) != 0 || !mine) break;
    }
    if (mine) n++;
    if (w.Next() != 0) break;
  }
  if (count != nullptr) *count = n;
  return 0;
}

}  // namespace

// Without an owner, LsMe(session) is counted; without a book, the count covers every book.
uint32_t LST_ABCountTotalPersonalEntries(BA_PTR session, const VELAPI_xItemId* owner,
                                         const VELAPI_xAddressBookId* book, uint32_t* count) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  VELAPI_xItemId who = owner != nullptr ? *owner : LsMe(session);
  return CountOwnerKeys(session, "LST_ABCountTotalPersonalEntries", who, false, book, count);
}

// Needs a book and a place for the result. The owner passed on is empty because anyOwner leaves it
// uncompared. *count is zeroed first, so a failed walk leaves 0 there.
uint32_t LST_ABCountBookEntries(BA_PTR session, const VELAPI_xAddressBookId* book,
                                uint32_t* count) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (book == nullptr || count == nullptr || xAddressBookIdIsNull(book)) return LS_BAD_MODE;
  *count = 0;
  return CountOwnerKeys(session, "LST_ABCountBookEntries", VELAPI_xItemId{}, true, book, count);
}
