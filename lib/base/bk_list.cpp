// Keyed lists.
#include "lib/base/bk_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "lib/base/bk_text.h"

namespace {

// An element is one malloc block: this struct, then the data bytes, then the id bytes. Both
// pointers point into that block, so a single free releases everything and neither may be freed or
// replaced on its own.
struct Elem {
  Elem* next;
  unsigned char* data;  // null when the list carries no data
  unsigned char* id;
};

}  // namespace

// The list with its walk state. The chain is singly linked, so the element before the cursor is
// cached in `before`; an operation that may change it must either set it or clear before_known,
// and Before() then finds it again by walking from the front.
struct BK_ListHead {
  Elem* first;
  Elem* before;  // element before the cursor; valid only when before_known
  // Null before a walk starts, after it has run off the end, and when the first element was
  // deleted from under it; BK_ListGetNext then starts at the front.
  Elem* cursor;
  Elem* last;
  uint32_t flags;
  uint32_t data_size;
  uint32_t id_size;
  uint32_t count;
  BK_CMPFUNC id_cmp;
  BK_CMPFUNC data_cmp;
  bool before_known;
  // Set by BK_ListDeleteCurrent: the cursor has not moved since, so the
  // element under it is not the one the caller last got.
  bool stale;
};

namespace {

bool Has(const BK_ListHead* l, uint32_t f) { return (l->flags & f) != 0; }

bool HasData(const BK_ListHead* l) {
  return l->data_size != 0 && !Has(l, BK_LIST_NODATA);
}

// The bytes an id takes in its element. With id_size 8, the text AB takes 3 and a text of ten
// characters takes 8, the last byte being the NUL that Store puts there.
uint32_t IdLen(const BK_ListHead* l, const void* id) {
  if (!Has(l, BK_LIST_TEXTID)) return l->id_size;
  size_t n = strnlen(static_cast<const char*>(id), l->id_size - 1);
  return static_cast<uint32_t>(n + 1);
}

uint32_t DataLen(const BK_ListHead* l, const void* data) {
  if (!HasData(l)) return 0;
  if (!Has(l, BK_LIST_TEXTDATA)) return l->data_size;
  if (data == nullptr) return 1;
  size_t n = strnlen(static_cast<const char*>(data), l->data_size - 1);
  return static_cast<uint32_t>(n + 1);
}

// Stores an id or data value: text values are cut to size - 1 characters
// and always end in a NUL; a null data value is stored as zeros.
void Store(unsigned char* to, const void* from, uint32_t len, bool text) {
  if (from == nullptr) {
    memset(to, 0, len);
    return;
  }
  memcpy(to, from, len);
  if (text) to[len - 1] = '\0';
}

Elem* NewElem(const BK_ListHead* l, const void* id, const void* data) {
  uint32_t dlen = DataLen(l, data);
  uint32_t ilen = IdLen(l, id);
  // Fixed-size data is padded to a multiple of 4 to place the id behind it: 6 data bytes put the
  // id at offset 8. Text data is not padded, so an id after it may start at an odd address. A
  // compare function must not read it through a wider pointer; BK_CmpI16 and BK_CmpI32 copy the
  // bytes first.
  size_t dround = Has(l, BK_LIST_TEXTDATA) ? dlen : (dlen + 3u) & ~3u;
  void* block = malloc(sizeof(Elem) + dround + ilen);
  if (block == nullptr) return nullptr;
  Elem* e = static_cast<Elem*>(block);
  unsigned char* payload = reinterpret_cast<unsigned char*>(e + 1);
  e->next = nullptr;
  e->data = dlen != 0 ? payload : nullptr;
  if (dlen != 0) {
    memset(payload, 0, dround);
    Store(payload, data, dlen, Has(l, BK_LIST_TEXTDATA));
  }
  e->id = payload + dround;
  Store(e->id, id, ilen, Has(l, BK_LIST_TEXTID));
  return e;
}

// The compare function gets the declared size, not the stored length. A short text has fewer bytes
// than that in its block, so a text compare has to stop at the NUL as BK_CmpText does.
int CmpIds(const BK_ListHead* l, const void* a, const void* b) {
  return l->id_cmp(a, b, l->id_size);
}

int CmpData(const BK_ListHead* l, const void* a, const void* b) {
  if (!HasData(l)) return 0;
  static const unsigned char kNone[1] = {0};
  return l->data_cmp(a != nullptr ? a : kNone, b != nullptr ? b : kNone,
                     l->data_size);
}

// Element against an id and optional data (ids alone when data is null).
bool Matches(const BK_ListHead* l, const Elem* e, const void* id,
             const void* data) {
  if (CmpIds(l, e->id, id) != 0) return false;
  return data == nullptr || CmpData(l, e->data, data) == 0;
}

int CmpElems(const BK_ListHead* l, const Elem* a, const Elem* b) {
  int c = CmpIds(l, a->id, b->id);
  return c != 0 ? c : CmpData(l, a->data, b->data);
}

Elem* Pred(const BK_ListHead* l, const Elem* e) {
  Elem* p = nullptr;
  for (Elem* x = l->first; x != nullptr && x != e; x = x->next) p = x;
  return p;
}

Elem* Before(BK_ListHead* l) {
  if (!l->before_known) {
    l->before = l->cursor != nullptr ? Pred(l, l->cursor) : nullptr;
    l->before_known = true;
  }
  return l->before;
}

// Returns the first match from the front. `pred` is set only on success and is null when the match
// is the first element, so callers must look at the returned element before using it.
Elem* FindId(const BK_ListHead* l, const void* id, const void* data,
             Elem** pred) {
  Elem* p = nullptr;
  for (Elem* e = l->first; e != nullptr; p = e, e = e->next) {
    if (Matches(l, e, id, data)) {
      if (pred != nullptr) *pred = p;
      return e;
    }
  }
  return nullptr;
}

// Links e between p (null: at the front) and p's successor.
void LinkAfter(BK_ListHead* l, Elem* p, Elem* e) {
  Elem* q = p != nullptr ? p->next : l->first;
  e->next = q;
  if (p != nullptr) p->next = e;
  else l->first = e;
  if (q == nullptr) l->last = e;
  // An element linked directly in front of the cursor becomes its predecessor. The null test
  // matters: an append to a list without a cursor has q null too, and would otherwise give
  // BK_ListGetPrev an element to move to.
  if (l->cursor != nullptr && l->cursor == q) {
    l->before = e;
    l->before_known = true;
  }
  ++l->count;
}

// Unlinks e (whose predecessor is p) and frees it.
void Unlink(BK_ListHead* l, Elem* p, Elem* e) {
  if (p != nullptr) p->next = e->next;
  else l->first = e->next;
  if (l->last == e) l->last = p;
  if (l->before_known && l->before == e) l->before = p;
  // The cursor steps back rather than forward, so that the next BK_ListGetNext returns the element
  // after the deleted one. In A B C with the cursor on B it goes to A and the next call gives C;
  // deleting A under the cursor leaves it null and the next call gives B.
  if (l->cursor == e) {
    l->cursor = p;
    l->before_known = false;
    l->stale = false;
  }
  --l->count;
  if (l->count == 0) {
    l->first = l->last = nullptr;
  }
  free(e);
}

// Puts n in the place of old (whose predecessor is p) and frees old.
void Replace(BK_ListHead* l, Elem* p, Elem* old, Elem* n) {
  // The new element takes over the chain position, the cursor and the cached predecessor, so a
  // walk in progress goes on as before. The count does not change.
  n->next = old->next;
  if (p != nullptr) p->next = n;
  else l->first = n;
  if (l->last == old) l->last = n;
  if (l->cursor == old) l->cursor = n;
  if (l->before == old) l->before = n;
  free(old);
}

// The caller's buffers are taken to hold id_size and data_size bytes, however short the stored
// text. Either may be null; a list without data leaves data_out untouched.
void CopyOut(const BK_ListHead* l, const Elem* e, void* id_out,
             void* data_out) {
  if (id_out != nullptr) {
    if (Has(l, BK_LIST_TEXTID))
      BK_StrNCopy(static_cast<char*>(id_out),
                  reinterpret_cast<const char*>(e->id), l->id_size);
    else
      memcpy(id_out, e->id, l->id_size);
  }
  if (data_out != nullptr && HasData(l)) {
    if (Has(l, BK_LIST_TEXTDATA))
      BK_StrNCopy(static_cast<char*>(data_out),
                  reinterpret_cast<const char*>(e->data), l->data_size);
    else
      memcpy(data_out, e->data, l->data_size);
  }
}

uint32_t EndOfList(const BK_ListHead* l, void* id_out) {
  if (id_out != nullptr) memset(id_out, 0, l->id_size);
  return BK_LIST_EOL;
}

// 0x15001 with flag 4 when the id is present (other than `except`); 1 when
// flag 128 says the add is to be dropped silently; 0 to go on.
uint32_t DuplicateCheck(const BK_ListHead* l, const void* id,
                        const Elem* except) {
  if (!Has(l, BK_LIST_NODUPS | BK_LIST_IGNOREDUPS)) return 0;
  for (const Elem* e = l->first; e != nullptr; e = e->next) {
    if (e != except && CmpIds(l, e->id, id) == 0)
      return Has(l, BK_LIST_NODUPS) ? BK_LIST_DUPLICATE : 1;
  }
  return 0;
}

// Compares each pair, as equal ids need not be neighbours in an unsorted chain; the time grows
// with the square of the count.
bool HoldsDuplicateIds(const BK_ListHead* l) {
  for (const Elem* a = l->first; a != nullptr; a = a->next)
    for (const Elem* b = a->next; b != nullptr; b = b->next)
      if (CmpIds(l, a->id, b->id) == 0) return true;
  return false;
}

uint32_t CountOf(const BK_ListHead* l, const Elem* x) {
  uint32_t n = 0;
  for (const Elem* e = l->first; e != nullptr; e = e->next)
    if (CmpElems(l, e, x) == 0) ++n;
  return n;
}

// Re-sorts the chain by relinking (stable; works for text lists too).
uint32_t SortChain(BK_ListHead* l) {
  std::vector<Elem*> v;
  try {
    // Room for all pointers is reserved before any link changes, so running out of memory here
    // leaves the chain as it was.
    v.reserve(l->count);
  } catch (const std::bad_alloc&) {
    return 0x1505B;
  }
  for (Elem* e = l->first; e != nullptr; e = e->next) v.push_back(e);
  std::stable_sort(v.begin(), v.end(), [l](const Elem* a, const Elem* b) {
    return CmpElems(l, a, b) < 0;
  });
  Elem* p = nullptr;
  for (Elem* e : v) {
    if (p != nullptr) p->next = e;
    else l->first = e;
    p = e;
  }
  if (p != nullptr) p->next = nullptr;
  l->last = p;
  l->before_known = false;
  return 0;
}

uint32_t AddCommon(BK_LIST l, const void* id, const void* data, bool at_end) {
  // The duplicate check comes before the refusal of end adds on sorted lists, so a duplicate that
  // is to be ignored returns 0 even there. A return of 0 therefore does not prove that the element
  // was stored.
  uint32_t dup = DuplicateCheck(l, id, nullptr);
  if (dup == 1) return 0;
  if (dup != 0) return dup;
  if (at_end && Has(l, BK_LIST_SORTED)) return 0x15013;
  Elem* e = NewElem(l, id, data);
  if (e == nullptr) return at_end ? 0x1500A : 0x15002;
  if (at_end) {
    LinkAfter(l, l->last, e);
  } else if (!Has(l, BK_LIST_SORTED)) {
    LinkAfter(l, nullptr, e);
  } else {
    // When duplicates are barred, ids alone settle the place. The scan stops at the first element
    // not less than the new one: adding 4 to 1 3 5 stops at 5 with p on 3, and an equal element
    // goes in front of those already there.
    bool ids_only = Has(l, BK_LIST_NODUPS | BK_LIST_IGNOREDUPS);
    Elem* p = nullptr;
    for (Elem* x = l->first; x != nullptr; p = x, x = x->next) {
      int c = ids_only ? CmpIds(l, x->id, e->id) : CmpElems(l, x, e);
      if (c >= 0) break;
    }
    LinkAfter(l, p, e);
  }
  return 0;
}

}  // namespace

// --- Compare functions ------------------------------------------------------

int BK_CmpBytes(const void* a, const void* b, uint32_t n) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  // Bytes compare as unsigned values in memory order, which is not numeric order for little-endian
  // integers: 256 is stored as 00 01 00 00 and sorts before 1, stored as 01 00 00 00. Integer ids
  // that must sort by value need BK_CmpI16 or BK_CmpI32.
  for (uint32_t i = 0; i < n; ++i)
    if (x[i] != y[i]) return static_cast<int>(x[i]) - static_cast<int>(y[i]);
  return 0;
}

int BK_CmpText(const void* a, const void* b, uint32_t n) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (uint32_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return static_cast<int>(x[i]) - static_cast<int>(y[i]);
    if (x[i] == '\0') break;
  }
  return 0;
}

int BK_CmpI16(const void* a, const void* b, uint32_t) {
  int16_t x, y;
  memcpy(&x, a, sizeof x);
  memcpy(&y, b, sizeof y);
  return x < y ? -1 : x > y ? 1 : 0;
}

// Ordering by comparison instead of by subtraction avoids overflow, as in the lowest int32_t less
// 1. The size argument is ignored, so both values must have at least 4 bytes.
int BK_CmpI32(const void* a, const void* b, uint32_t) {
  int32_t x, y;
  memcpy(&x, a, sizeof x);
  memcpy(&y, b, sizeof y);
  return x < y ? -1 : x > y ? 1 : 0;
}

// --- Life cycle -------------------------------------------------------------

uint32_t BK_ListCreate(BK_LIST* out, uint32_t id_size, uint32_t data_size,
                       uint32_t flags, BK_CMPFUNC id_cmp, BK_CMPFUNC data_cmp) {
  if (id_size == 0) {
    *out = nullptr;
    return 0x15042;
  }
  BK_ListHead* l = static_cast<BK_ListHead*>(calloc(1, sizeof(BK_ListHead)));
  if (l == nullptr) {
    *out = nullptr;
    return 0x15041;
  }
  if (data_size == 0) flags |= BK_LIST_NODATA;
  l->flags = flags;
  l->data_size = data_size;
  l->id_size = id_size;
  l->id_cmp = id_cmp != nullptr ? id_cmp
              : (flags & BK_LIST_TEXTID) ? BK_CmpText : BK_CmpBytes;
  l->data_cmp = data_cmp != nullptr ? data_cmp
                : (flags & BK_LIST_TEXTDATA) ? BK_CmpText : BK_CmpBytes;
  l->before_known = true;
  *out = l;
  return 0;
}

// Takes the address of the handle so that it can be nulled: a second destroy through the same
// variable returns 0x15040 instead of freeing twice. Other copies of the handle are left dangling.
uint32_t BK_ListDestroy(BK_LIST* list) {
  if (list == nullptr || *list == nullptr) return 0x15040;
  BK_ListDeleteAll(*list);
  free(*list);
  *list = nullptr;
  return 0;
}

// --- Adding ---------------------------------------------------------------------

uint32_t BK_ListAddTo(BK_LIST l, const void* id, const void* data) {
  if (l == nullptr) return 0x15003;
  return AddCommon(l, id, data, false);
}

uint32_t BK_ListAddLast(BK_LIST l, const void* id, const void* data) {
  if (l == nullptr) return 0x1500B;
  return AddCommon(l, id, data, true);
}

uint32_t BK_ListAddAfter(BK_LIST l, const void* ref_id, const void* ref_data,
                         const void* id, const void* data) {
  if (l == nullptr) return 0x1500B;
  if (Has(l, BK_LIST_SORTED)) return 0x1500D;
  uint32_t dup = DuplicateCheck(l, id, nullptr);
  if (dup == 1) return 0;
  if (dup != 0) return dup;
  Elem* ref = FindId(l, ref_id, ref_data, nullptr);
  Elem* e = NewElem(l, id, data);
  if (e == nullptr) return 0x1500A;
  // A reference that is not found is no error: the element goes to the end here, and to the front
  // in BK_ListAddBefore.
  LinkAfter(l, ref != nullptr ? ref : l->last, e);
  return 0;
}

uint32_t BK_ListAddBefore(BK_LIST l, const void* ref_id, const void* ref_data,
                          const void* id, const void* data) {
  if (l == nullptr) return 0x15003;
  if (Has(l, BK_LIST_SORTED)) return 0x15010;
  uint32_t dup = DuplicateCheck(l, id, nullptr);
  if (dup == 1) return 0;
  if (dup != 0) return dup;
  Elem* pred = nullptr;
  Elem* ref = FindId(l, ref_id, ref_data, &pred);
  Elem* e = NewElem(l, id, data);
  if (e == nullptr) return 0x15002;
  LinkAfter(l, ref != nullptr ? pred : nullptr, e);
  return 0;
}

// --- Changing ---------------------------------------------------------------------

uint32_t BK_ListChangeData(BK_LIST l, const void* id, const void* match,
                           const void* data) {
  if (l == nullptr) return 0x15015;
  // A sorted list refuses, since new data can change where the element belongs and this call
  // leaves the position alone.
  if (Has(l, BK_LIST_SORTED)) return 0x15017;
  Elem* pred = nullptr;
  Elem* e = FindId(l, id, match, &pred);
  if (e == nullptr) return BK_LIST_NOTFOUND;
  // Text elements are allocated to the length of their text, so a longer value would not fit in
  // the old block; a new element replaces it. Fixed-size values fit and are overwritten in place.
  if (Has(l, BK_LIST_TEXTID | BK_LIST_TEXTDATA)) {
    Elem* n = NewElem(l, id, data);
    if (n == nullptr) return 0x15014;
    Replace(l, pred, e, n);
  } else {
    Store(e->id, id, l->id_size, false);
    if (HasData(l)) Store(e->data, data, l->data_size, false);
  }
  return 0;
}

uint32_t BK_ListChangeCurrent(BK_LIST l, const void* id, const void* data) {
  if (l == nullptr) return 0x1501B;
  if (Has(l, BK_LIST_SORTED)) return 0x1501C;
  if (l->cursor == nullptr) return BK_LIST_EOL;
  if (l->stale) return 0x1501C;
  // The cursor's own element is left out of the check, so an element may keep its id. When
  // duplicates are to be ignored, an id held by another element makes the call return 0 with
  // nothing changed.
  uint32_t dup = DuplicateCheck(l, id, l->cursor);
  if (dup == 1) return 0;
  if (dup != 0) return dup;
  if (Has(l, BK_LIST_TEXTID | BK_LIST_TEXTDATA)) {
    Elem* n = NewElem(l, id, data);
    if (n == nullptr) return 0x15018;
    Replace(l, Before(l), l->cursor, n);
  } else {
    Store(l->cursor->id, id, l->id_size, false);
    if (HasData(l)) Store(l->cursor->data, data, l->data_size, false);
  }
  return 0;
}

// --- Walking and finding ------------------------------------------------------------

uint32_t BK_ListGet(BK_LIST l, const void* id, void* data_out) {
  if (l == nullptr) return 0x15027;
  Elem* pred = nullptr;
  Elem* e = FindId(l, id, nullptr, &pred);
  if (e == nullptr) return BK_LIST_NOTFOUND;
  // Moves the found element to the front, so that ids asked for often are found early; a null pred
  // means it is already there. The cursor stays on its element, but the order around it may have
  // changed, so the cached predecessor is dropped.
  if (Has(l, BK_LIST_MOVETOFRONT) && pred != nullptr) {
    pred->next = e->next;
    if (l->last == e) l->last = pred;
    e->next = l->first;
    l->first = e;
    l->before_known = false;
  }
  CopyOut(l, e, nullptr, data_out);
  return 0;
}

uint32_t BK_ListGetFirst(BK_LIST l, void* id_out, void* data_out) {
  if (l == nullptr) return 0x15025;
  l->cursor = l->first;
  l->before = nullptr;
  l->before_known = true;
  l->stale = false;
  if (l->cursor == nullptr) return EndOfList(l, id_out);
  CopyOut(l, l->cursor, id_out, data_out);
  return 0;
}

uint32_t BK_ListGetNext(BK_LIST l, void* id_out, void* data_out) {
  if (l == nullptr) return 0x15023;
  // A null cursor also follows the end of a walk, so calling again after BK_LIST_EOL starts over
  // at the front; loops must stop on that code.
  if (l->cursor == nullptr) return BK_ListGetFirst(l, id_out, data_out);
  l->before = l->cursor;
  l->cursor = l->cursor->next;
  l->before_known = true;
  l->stale = false;
  if (l->cursor == nullptr) {
    l->before = nullptr;
    return EndOfList(l, id_out);
  }
  CopyOut(l, l->cursor, id_out, data_out);
  return 0;
}

uint32_t BK_ListGetPrev(BK_LIST l, void* id_out, void* data_out) {
  if (l == nullptr) return 0x1502C;
  Elem* b = Before(l);
  if (b == nullptr) return EndOfList(l, id_out);
  l->cursor = b;
  l->before_known = false;
  l->stale = false;
  CopyOut(l, b, id_out, data_out);
  return 0;
}

uint32_t BK_ListGetLast(BK_LIST l, void* id_out, void* data_out) {
  if (l == nullptr) return 0x1502D;
  l->cursor = l->last;
  l->before_known = false;
  l->stale = false;
  if (l->cursor == nullptr) return EndOfList(l, id_out);
  CopyOut(l, l->cursor, id_out, data_out);
  return 0;
}

uint32_t BK_ListGetCurrent(BK_LIST l, void* id_out, void* data_out) {
  if (l == nullptr) return 0x15029;
  if (l->cursor == nullptr) return EndOfList(l, id_out);
  if (l->stale) return 0x15028;
  CopyOut(l, l->cursor, id_out, data_out);
  return 0;
}

// --- Deleting ---------------------------------------------------------------------------

uint32_t BK_ListDeleteFrom(BK_LIST l, const void* id, const void* data) {
  if (l == nullptr) return 0x1507B;
  bool deleted = false;
  // Deletes every match, searching from the front again after each one. `id` and `data` are read
  // again after a free, so they must not point into an element of this list.
  for (;;) {
    Elem* pred = nullptr;
    Elem* e = FindId(l, id, data, &pred);
    if (e == nullptr) break;
    Unlink(l, pred, e);
    deleted = true;
  }
  return deleted ? 0 : BK_LIST_NOTFOUND;
}

uint32_t BK_ListDeleteCurrent(BK_LIST l) {
  if (l == nullptr) return 0x1507C;
  if (l->cursor == nullptr) return BK_LIST_EOL;
  if (l->stale) return 0x1507D;
  Elem* pred = Before(l);
  Unlink(l, pred, l->cursor);  // the cursor moves to pred
  // Set after Unlink, which clears it. Until the cursor moves, reading, changing or deleting the
  // current element is refused, so a repeated call cannot delete the neighbour by mistake.
  l->stale = l->cursor != nullptr;
  return 0;
}

uint32_t BK_ListDeleteAll(BK_LIST l) {
  if (l == nullptr) return 0x1507A;
  Elem* e = l->first;
  while (e != nullptr) {
    Elem* n = e->next;
    free(e);
    e = n;
  }
  l->first = l->last = l->cursor = l->before = nullptr;
  l->before_known = true;
  l->stale = false;
  l->count = 0;
  return 0;
}

// --- Merging and copying ---------------------------------------------------------------

uint32_t BK_ListSameParams(BK_LIST a, BK_LIST b) {
  if (a == nullptr || b == nullptr) return 0x15060;
  // Compare functions are matched by address, so two that order alike still count as different.
  // Flags are not looked at, so a sorted and an unsorted list can be merged.
  if (a->id_size != b->id_size || a->data_size != b->data_size ||
      a->id_cmp != b->id_cmp || a->data_cmp != b->data_cmp)
    return 0x15061;
  return 0;
}

namespace {

uint32_t MergeFiltered(BK_LIST dest, BK_LIST source, BK_LISTFILTER filter,
                       void* arg) {
  uint32_t rc = BK_ListSameParams(dest, source);
  if (rc != 0) return rc;
  // Stops at the first add that fails, a refused duplicate included; the elements added before it
  // stay in `dest`. `dest` must not be `source`, as the walk would meet the elements it appends.
  for (Elem* e = source->first; e != nullptr; e = e->next) {
    if (filter != nullptr && filter(source, e->id, e->data, arg) == 0)
      continue;
    rc = Has(dest, BK_LIST_SORTED) ? BK_ListAddTo(dest, e->id, e->data)
                                   : BK_ListAddLast(dest, e->id, e->data);
    if (rc != 0) return rc;
  }
  return 0;
}

uint32_t CopyFiltered(BK_LIST* out, BK_LIST source, BK_LISTFILTER filter,
                      void* arg) {
  uint32_t rc = BK_ListCreate(out, source->id_size, source->data_size,
                              source->flags, source->id_cmp, source->data_cmp);
  if (rc != 0) return rc;
  // If the merge fails, *out holds a partial copy that the caller has to destroy.
  return MergeFiltered(*out, source, filter, arg);
}

int IdEquals(BK_LIST source, const void* id, const void*, void* arg) {
  return CmpIds(source, id, arg) == 0;
}

}  // namespace

uint32_t BK_ListMerge(BK_LIST dest, BK_LIST source) {
  if (dest == nullptr || source == nullptr) return 0x1506B;
  return MergeFiltered(dest, source, nullptr, nullptr);
}

uint32_t BK_ListCopy(BK_LIST* out, BK_LIST source) {
  if (source == nullptr) {
    *out = nullptr;
    return 0x1506B;
  }
  return CopyFiltered(out, source, nullptr, nullptr);
}

uint32_t BK_ListCopyFiltered(BK_LIST* out, BK_LIST source, BK_LISTFILTER filter,
                             void* arg) {
  if (source == nullptr) {
    *out = nullptr;
    return 0x1506A;
  }
  return CopyFiltered(out, source, filter, arg);
}

uint32_t BK_ListCopyById(BK_LIST* out, BK_LIST source, const void* id) {
  if (source == nullptr) {
    *out = nullptr;
    return 0x1506A;
  }
  return CopyFiltered(out, source, IdEquals, const_cast<void*>(id));
}

// --- Comparing --------------------------------------------------------------------------

uint32_t BK_ListCompare(BK_LIST a, BK_LIST b, int32_t* result) {
  if (a == nullptr || b == nullptr) return 0x1504A;
  uint32_t rc = BK_ListSameParams(a, b);
  if (rc != 0) return rc;
  const Elem* x = a->first;
  const Elem* y = b->first;
  // The first unequal pair decides; if one list runs out first, it is the smaller: 1 2 against 1 2
  // 3 gives -1.
  for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
    int c = CmpElems(a, x, y);
    if (c != 0) {
      *result = c < 0 ? -1 : 1;
      return 0;
    }
  }
  *result = x == nullptr ? (y == nullptr ? 0 : -1) : 1;
  return 0;
}

uint32_t BK_ListIncluded(BK_LIST a, BK_LIST b, uint32_t* result) {
  if (a == nullptr || b == nullptr) return 0x15070;
  uint32_t rc = BK_ListSameParams(a, b);
  if (rc != 0) return rc;
  *result = 1;
  for (const Elem* e = a->first; e != nullptr; e = e->next) {
    // Repeats count: 1 1 is not included in 1 2, because b holds one 1 and a holds two. An empty a
    // gives 1.
    if (CountOf(b, e) < CountOf(a, e)) {
      *result = 0;
      break;
    }
  }
  return 0;
}

uint32_t BK_ListEqual(BK_LIST a, BK_LIST b, uint32_t* result) {
  uint32_t rc = BK_ListSameParams(a, b);
  if (rc != 0) return rc;
  // With equal counts, inclusion one way is enough to prove the same elements with the same
  // repeats. Order is ignored: 1 2 and 2 1 are equal here, while BK_ListCompare gives -1.
  if (a->count != b->count) {
    *result = 0;
    return 0;
  }
  return BK_ListIncluded(a, b, result);
}

uint32_t BK_ListCountMembers(BK_LIST l, const void* id, const void* data,
                             uint32_t* count) {
  if (l == nullptr) return 0x15050;
  uint32_t n = 0;
  for (const Elem* e = l->first; e != nullptr; e = e->next)
    if (Matches(l, e, id, data)) ++n;
  *count = n;
  return 0;
}

// --- Sorting, flags and compares -------------------------------------------------------

uint32_t BK_ListQuickSort(BK_LIST l, BK_CMPFUNC id_cmp, BK_CMPFUNC data_cmp) {
  if (l == nullptr) return 0x150A0;
  // Text blocks are only as long as their own text, so contents cannot be exchanged between them.
  if (Has(l, BK_LIST_TEXTID | BK_LIST_TEXTDATA)) return 0x150AD;
  // A sorted list may not be put in another order, because later adds search with the list's own
  // compare functions.
  if (Has(l, BK_LIST_SORTED) && (id_cmp != nullptr || data_cmp != nullptr))
    return 0x150AD;
  BK_CMPFUNC old_id = l->id_cmp;
  BK_CMPFUNC old_data = l->data_cmp;
  // CmpElems reads the functions from the list, so the caller's are put there for the sort and
  // taken out again at the end, also when memory runs out.
  if (id_cmp != nullptr) l->id_cmp = id_cmp;
  if (data_cmp != nullptr) l->data_cmp = data_cmp;

  // Contents move between elements; the chain and the cursor stay put.
  uint32_t rc = 0;
  std::vector<Elem*> order;
  std::vector<unsigned char> contents;
  const size_t isz = l->id_size;
  const size_t dsz = HasData(l) ? l->data_size : 0;
  try {
    order.reserve(l->count);
    contents.resize(static_cast<size_t>(l->count) * (isz + dsz));
  } catch (const std::bad_alloc&) {
    rc = 0x1505B;
  }
  if (rc == 0) {
    for (Elem* e = l->first; e != nullptr; e = e->next) order.push_back(e);
    std::sort(order.begin(), order.end(), [l](const Elem* a, const Elem* b) {
      return CmpElems(l, a, b) < 0;
    });
    // All contents are copied out in sorted order before any are written back, or an element could
    // be overwritten before its turn to be read. With 3 elements, ids of 4 and data of 6 bytes,
    // the copy takes 30 bytes.
    unsigned char* p = contents.data();
    for (const Elem* e : order) {
      memcpy(p, e->id, isz);
      if (dsz != 0) memcpy(p + isz, e->data, dsz);
      p += isz + dsz;
    }
    p = contents.data();
    for (Elem* e = l->first; e != nullptr; e = e->next) {
      memcpy(e->id, p, isz);
      if (dsz != 0) memcpy(e->data, p + isz, dsz);
      p += isz + dsz;
    }
  }
  l->id_cmp = old_id;
  l->data_cmp = old_data;
  return rc;
}

uint32_t BK_ListSetCompare(BK_LIST l, BK_CMPFUNC id_cmp, BK_CMPFUNC data_cmp) {
  if (l == nullptr) return 0x15046;
  BK_CMPFUNC old_id = l->id_cmp;
  BK_CMPFUNC old_data = l->data_cmp;
  if (id_cmp != nullptr) l->id_cmp = id_cmp;
  if (data_cmp != nullptr) l->data_cmp = data_cmp;
  // The test runs with the new functions, which may call ids equal that were different before; on
  // a duplicate the old ones return and nothing has changed.
  if (Has(l, BK_LIST_NODUPS) && HoldsDuplicateIds(l)) {
    l->id_cmp = old_id;
    l->data_cmp = old_data;
    return BK_LIST_DUPLICATE;
  }
  if (Has(l, BK_LIST_SORTED)) return SortChain(l);
  return 0;
}

uint32_t BK_ListSetFlag(BK_LIST l, uint32_t flag, uint32_t value) {
  if (l == nullptr) return 0x15045;
  if ((flag != BK_LIST_SORTED && flag != BK_LIST_NODUPS &&
       flag != BK_LIST_MOVETOFRONT) ||
      value > 1)
    return 0x15044;
  if (value == 0) {
    l->flags &= ~flag;
    return 0;
  }
  if (flag == BK_LIST_NODUPS && HoldsDuplicateIds(l)) return BK_LIST_DUPLICATE;
  l->flags |= flag;
  if (flag == BK_LIST_SORTED) return SortChain(l);
  return 0;
}

bool BK_ListHasFlag(BK_LIST l, uint32_t flags, uint32_t* code) {
  if (l == nullptr) {
    if (code != nullptr) *code = 0x15047;
    return false;
  }
  if (code != nullptr) *code = 0;
  return (l->flags & flags) == flags;
}

// --- Information --------------------------------------------------------------------------

uint32_t BK_ListGetInfo(BK_LIST l, uint32_t* out, uint32_t what) {
  if (l == nullptr) {
    *out = 0;
    return 0x15022;
  }
  switch (what) {
    case 0: *out = l->count; break;
    case 1: *out = l->data_size; break;
    case 2: *out = l->flags; break;
    case 3: *out = l->id_size; break;
    default: *out = 0; return 0x15021;
  }
  return 0;
}

uint32_t BK_ListGetElemNum(BK_LIST l, uint32_t* out) {
  return BK_ListGetInfo(l, out, 0);
}
uint32_t BK_ListGetDataSize(BK_LIST l, uint32_t* out) {
  return BK_ListGetInfo(l, out, 1);
}
uint32_t BK_ListGetIdSize(BK_LIST l, uint32_t* out) {
  return BK_ListGetInfo(l, out, 3);
}
uint32_t BK_ListGetFlags(BK_LIST l, uint32_t* out) {
  return BK_ListGetInfo(l, out, 2);
}

// The size this text would take when stored, NUL included: AB gives 3 when data_size is 8.
// Fixed-size data, or a null pointer, gives the full data_size.
uint32_t BK_ListDataSizeOf(BK_LIST l, uint32_t* out, const void* data) {
  if (l == nullptr) {
    *out = 0;
    return 0x15022;
  }
  *out = Has(l, BK_LIST_TEXTDATA) && data != nullptr ? DataLen(l, data)
                                                     : l->data_size;
  return 0;
}

uint32_t BK_ListIdSizeOf(BK_LIST l, uint32_t* out, const void* id) {
  if (l == nullptr) {
    *out = 0;
    return 0x15022;
  }
  *out = Has(l, BK_LIST_TEXTID) && id != nullptr ? IdLen(l, id) : l->id_size;
  return 0;
}

uint32_t BK_ListGetVersion(uint32_t* letter, uint32_t* major, uint32_t* minor,
                           char* comment, char* text) {
  if (letter != nullptr) *letter = 'A';
  if (major != nullptr) *major = 1;
  if (minor != nullptr) *minor = 5;
  if (comment != nullptr) comment[0] = '\0';
  if (text != nullptr) memcpy(text, "A.01.06", 8);
  return 0;
}

// --- Lists from text -----------------------------------------------------------------------

namespace {

uint32_t ValueFromText(uint32_t kind, uint32_t size, const char* text,
                       unsigned char* out) {
  memset(out, 0, size);
  if (kind == BK_KIND_NUMBER) {
    uint32_t v = 0;
    uint32_t rc = BK_TextToU32(&v, text);
    if (rc != 0) return rc;
    // A size of 2 keeps the first two bytes of the value, so on a little-endian machine 70000
    // becomes 4464 with no error; sizes above 4 keep zeros after the number.
    memcpy(out, &v, size < sizeof v ? size : sizeof v);
    return 0;
  }
  BK_StrNCopy(reinterpret_cast<char*>(out), text, size);
  return 0;
}

}  // namespace

uint32_t BK_ListCreateFromText(BK_LIST* out, uint32_t id_kind,
                               uint32_t id_size, uint32_t data_kind,
                               uint32_t data_size, uint32_t flags, char* text,
                               char elem_sep, char pair_sep) {
  if (id_kind == BK_KIND_TEXT) flags |= BK_LIST_TEXTID;
  if (data_kind == BK_KIND_TEXT && data_size != 0) flags |= BK_LIST_TEXTDATA;
  uint32_t rc = BK_ListCreate(out, id_size, data_size, flags, nullptr, nullptr);
  if (rc != 0) return rc;
  std::vector<unsigned char> id(id_size + 1u), data(data_size + 1u);
  char* run = text;
  // With the separators , and = the text 7=ab,,9=cd gives 7 with ab and 9 with cd; empty runs are
  // skipped. Separators are overwritten with NULs, so the caller's text must be writable and is
  // left cut up.
  while (run != nullptr && *run != '\0') {
    char* end = strchr(run, elem_sep);
    if (end != nullptr) *end = '\0';
    if (*run != '\0') {
      char* value = nullptr;
      if (data_size != 0) {
        char* sep = strchr(run, pair_sep);
        // A pair has exactly one separator: 7 and 7=a=b are both refused.
        if (sep == nullptr || strchr(sep + 1, pair_sep) != nullptr)
          return BK_BAD_NUMBER_TEXT;
        *sep = '\0';
        value = sep + 1;
      }
      rc = ValueFromText(id_kind, id_size, run, id.data());
      if (rc == 0 && value != nullptr)
        rc = ValueFromText(data_kind, data_size, value, data.data());
      if (rc == 0)
        rc = (flags & BK_LIST_SORTED)
                 ? BK_ListAddTo(*out, id.data(), data.data())
                 : BK_ListAddLast(*out, id.data(), data.data());
      // The list made so far stays in *out, and the caller still has to destroy it.
      if (rc != 0) return rc;
    }
    run = end != nullptr ? end + 1 : nullptr;
  }
  return 0;
}
