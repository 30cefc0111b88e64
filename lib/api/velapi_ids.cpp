// Client-API id records: set, clear, null, equality and compare.
#include "lib/api/velapi_ids.h"

#include <cstring>

namespace {

// Sets a {number u32, node u16} id, clearing its padding too so that ids can
// be compared and hashed as bytes.
template <typename Id>
void SetLongShort(Id* id, uint16_t node, uint32_t number) {
  // The fields fill 6 of the record's 8 bytes, leaving 2 bytes of padding at the end. The memset
  // has to come before the assignments, or it would wipe them. Without it, two ids with equal
  // fields could still differ as bytes, which matters to lists that compare keys as bytes, such as
  // those from TaskListCreate.
  memset(id, 0, sizeof *id);
  // The parameters come as node, number while the record stores number first. Both are plain
  // integers, so swapped arguments still compile.
  id->number = number;
  id->node = node;
}

// Reads the two fields and not the padding, so an id filled in by hand is judged correctly too.
// Both must be 0: number 0 on node 3 is not null.
template <typename Id>
bool LongShortIsNull(const Id* id) {
  return id->number == 0 && id->node == 0;
}

// Number first, then node.
template <typename Id>
int NumberThenNode(const Id* a, const Id* b) {
  // The node decides only between equal numbers: number 5 on node 9 sorts before number 6 on node
  // 1, but after number 5 on node 2.
  int r = U32Compare(a->number, b->number);
  return r != 0 ? r : U32Compare(a->node, b->node);
}

// Node first, then number.
template <typename Id>
int NodeThenNumber(const Id* a, const Id* b) {
  // The reverse priority: number 5 on node 9 now sorts after number 6 on node 1, because 9 > 1
  // settles it before the numbers are read.
  int r = U32Compare(a->node, b->node);
  return r != 0 ? r : U32Compare(a->number, b->number);
}

}  // namespace

// Compares instead of subtracting, so large values keep their order: 0xFFFFFFFF against 1 gives 1,
// where the difference read as an int would be -2. The 16-bit nodes and instance numbers widen to
// 32 bits without loss.
int U32Compare(uint32_t a, uint32_t b) { return a > b ? 1 : a < b ? -1 : 0; }

// --- Item ids ---------------------------------------------------------------

void xItemIdSet(VELAPI_xItemId* id, uint16_t node, uint16_t number) {
  // Needs no memset, unlike SetLongShort: the two 16-bit components fill the 4 bytes that the
  // header asserts, so no padding is left over.
  id->number = number;
  id->node = node;
}

void xItemIdSetNull(VELAPI_xItemId* id) { xItemIdSet(id, 0, 0); }

VELAPI_xItemId xItemIdNull(void) {
  VELAPI_xItemId id;
  xItemIdSetNull(&id);
  return id;
}

// Tests against a freshly built null id through xItemIdCompare, so the number and the node must
// both be 0.
bool xItemIdIsNull(const VELAPI_xItemId* id) {
  VELAPI_xItemId null_id = xItemIdNull();
  return xItemIdIsEqual(id, &null_id);
}

bool xItemIdIsEqual(const VELAPI_xItemId* a, const VELAPI_xItemId* b) {
  return xItemIdCompare(a, b) == 0;
}

// The void pointers fit the list callback signature and lose the type, so the caller must pass two
// item ids; neither pointer may be null.
int xItemIdCompare(const void* a, const void* b, uint32_t) {
  return NumberThenNode(static_cast<const VELAPI_xItemId*>(a),
                        static_cast<const VELAPI_xItemId*>(b));
}

uint16_t xItemIdGetNumber(const VELAPI_xItemId* id) { return id->number; }
uint16_t xItemIdGetNode(const VELAPI_xItemId* id) { return id->node; }

// The node plays no part. Number 254 is reserved on every node and 255 is the first that is not;
// the null id, with number 0, counts as reserved as well.
bool xItemIdIsReserved(const VELAPI_xItemId* id) { return id->number <= 254; }

// --- Event ids --------------------------------------------------------------

void xEventIdSet(VELAPI_xEvendId* id, uint16_t node, uint32_t number) {
  SetLongShort(id, node, number);
}
void xEventIdSetNull(VELAPI_xEvendId* id) { SetLongShort(id, 0, 0); }
bool xEventIdIsNull(const VELAPI_xEvendId* id) { return LongShortIsNull(id); }
bool xEventIdIsEqual(const VELAPI_xEvendId* a, const VELAPI_xEvendId* b) {
  return xEventIdCompare(a, b) == 0;
}
// Also supplies the first step of xInstanceIdCompare, and through it of xEvInstAttIdCompare, so a
// change of order here moves instances and attendances too.
int xEventIdCompare(const void* a, const void* b, uint32_t) {
  return NumberThenNode(static_cast<const VELAPI_xEvendId*>(a),
                        static_cast<const VELAPI_xEvendId*>(b));
}

// --- Task ids ---------------------------------------------------------------

void xTaskIdSet(VELAPI_xTaskId* id, uint16_t node, uint32_t number) {
  SetLongShort(id, node, number);
}
void xTaskIdSetNull(VELAPI_xTaskId* id) { SetLongShort(id, 0, 0); }
bool xTaskIdIsNull(const VELAPI_xTaskId* id) { return LongShortIsNull(id); }
bool xTaskIdIsEqual(const VELAPI_xTaskId* a, const VELAPI_xTaskId* b) {
  return xTaskIdCompare(a, b) == 0;
}
// TaskListCreate passes no compare function, so this order does not reach the lists it makes;
// xTaskIdIsEqual depends on it.
int xTaskIdCompare(const void* a, const void* b, uint32_t) {
  return NumberThenNode(static_cast<const VELAPI_xTaskId*>(a),
                        static_cast<const VELAPI_xTaskId*>(b));
}

// --- Group ids --------------------------------------------------------------
// Compared field by field: a difference of two 32-bit numbers does not fit
// the sign of an int once they are more than 2^31 apart.

void xGroupIdSet(VELAPI_xGroupId* id, uint16_t node, uint32_t number) {
  SetLongShort(id, node, number);
}
void xGroupIdSetNull(VELAPI_xGroupId* id) { SetLongShort(id, 0, 0); }
VELAPI_xGroupId xGroupIdNull(void) {
  VELAPI_xGroupId id;
  xGroupIdSetNull(&id);
  return id;
}
bool xGroupIdIsNull(const VELAPI_xGroupId* id) { return LongShortIsNull(id); }
bool xGroupIdIsEqual(const VELAPI_xGroupId* a, const VELAPI_xGroupId* b) {
  return xGroupIdCompare(a, b) == 0;
}
// Number 9 on node 1 sorts before number 2 on node 3. GroupListCreate uses this order for its
// keys.
int xGroupIdCompare(const void* a, const void* b, uint32_t) {
  return NodeThenNumber(static_cast<const VELAPI_xGroupId*>(a),
                        static_cast<const VELAPI_xGroupId*>(b));
}
// For the same pair the answer turns round, since 9 > 2. Both compares give 0 for exactly the same
// ids, so only the order differs, not equality.
int xGroupIdCompareByNumber(const void* a, const void* b, uint32_t) {
  return NumberThenNode(static_cast<const VELAPI_xGroupId*>(a),
                        static_cast<const VELAPI_xGroupId*>(b));
}

// --- Project ids and the further id -----------------------------------------

void xProjectIdSet(VELAPI_xProjectId* id, uint16_t node, uint32_t number) {
  SetLongShort(id, node, number);
}
void xProjectIdSetNull(VELAPI_xProjectId* id) { SetLongShort(id, 0, 0); }
int xProjectIdCompare(const void* a, const void* b, uint32_t) {
  return NumberThenNode(static_cast<const VELAPI_xProjectId*>(a),
                        static_cast<const VELAPI_xProjectId*>(b));
}
void xAuxIdSet(VELAPI_xAuxId* id, uint16_t node, uint32_t number) {
  SetLongShort(id, node, number);
}
void xAuxIdSetNull(VELAPI_xAuxId* id) { SetLongShort(id, 0, 0); }

// --- Address-book ids -------------------------------------------------------

void xAddressBookIdSet(VELAPI_xAddressBookId* id, uint16_t node, uint32_t number) {
  SetLongShort(id, node, number);
}
void xAddressBookIdSetNull(VELAPI_xAddressBookId* id) { SetLongShort(id, 0, 0); }
bool xAddressBookIdIsNull(const VELAPI_xAddressBookId* id) {
  return LongShortIsNull(id);
}
// Goes through the compare, so null pointers are allowed here: two of them are equal, while a null
// pointer and a null id are not. xAddressBookIdIsNull reads its argument directly and needs a real
// id.
bool xAddressBookIdIsEqual(const VELAPI_xAddressBookId* a,
                           const VELAPI_xAddressBookId* b) {
  return xAddressBookIdCompare(a, b) == 0;
}
int xAddressBookIdCompare(const void* a, const void* b, uint32_t) {
  // Has to run before NodeThenNumber, which dereferences both pointers. Two nulls give 0, a null
  // first argument gives -1 and a null second one gives 1.
  if (a == nullptr || b == nullptr) return a == b ? 0 : a == nullptr ? -1 : 1;
  return NodeThenNumber(static_cast<const VELAPI_xAddressBookId*>(a),
                        static_cast<const VELAPI_xAddressBookId*>(b));
}

// --- Instance ids -----------------------------------------------------------

void xInstanceIdSet(VELAPI_xInstanceId* id, uint16_t node, uint32_t number,
                    uint16_t instance) {
  // Clears the 2 bytes after the instance number, which xEventIdSet does not reach because it
  // clears only the nested 8-byte event id. It must come first, or it would erase the components.
  memset(id, 0, sizeof *id);
  xEventIdSet(&id->xEventId, node, number);
  id->instance = instance;
}
void xInstanceIdSetNull(VELAPI_xInstanceId* id) { xInstanceIdSet(id, 0, 0, 0); }
VELAPI_xInstanceId xInstanceIdNull(void) {
  VELAPI_xInstanceId id;
  xInstanceIdSetNull(&id);
  return id;
}
bool xInstanceIdIsNull(const VELAPI_xInstanceId* id) {
  VELAPI_xInstanceId null_id = xInstanceIdNull();
  return xInstanceIdIsEqual(id, &null_id);
}
bool xInstanceIdIsEqual(const VELAPI_xInstanceId* a, const VELAPI_xInstanceId* b) {
  return xInstanceIdCompare(a, b) == 0;
}
int xInstanceIdCompare(const void* a, const void* b, uint32_t) {
  const VELAPI_xInstanceId* x = static_cast<const VELAPI_xInstanceId*>(a);
  const VELAPI_xInstanceId* y = static_cast<const VELAPI_xInstanceId*>(b);
  // The instance number counts only within one event: instance 2 of event 7 sorts before instance
  // 10 of event 7, and both come before any instance of event 8.
  int r = xEventIdCompare(&x->xEventId, &y->xEventId);
  return r != 0 ? r : U32Compare(x->instance, y->instance);
}

// --- Attendance ids ---------------------------------------------------------

void xEvInstAttIdSet(VELAPI_xEvInstAttId* id, uint16_t node, uint32_t number,
                     uint16_t instance, VELAPI_xItemId attendee) {
  // No memset of its own is needed: the 12-byte instance id, cleared by xInstanceIdSet, and the
  // 4-byte item id fill the 16 bytes.
  xInstanceIdSet(&id->xInstanceId, node, number, instance);
  id->xItemId = attendee;
}
void xEvInstAttIdSetNull(VELAPI_xEvInstAttId* id) {
  xEvInstAttIdSet(id, 0, 0, 0, xItemIdNull());
}
VELAPI_xEvInstAttId xEvInstAttIdNull(void) {
  VELAPI_xEvInstAttId id;
  xEvInstAttIdSetNull(&id);
  return id;
}
// One nonzero component is enough to make the id non-null, the attendee's item id included.
bool xEvInstAttIdIsNull(const VELAPI_xEvInstAttId* id) {
  VELAPI_xEvInstAttId null_id = xEvInstAttIdNull();
  return xEvInstAttIdIsEqual(id, &null_id);
}
bool xEvInstAttIdIsEqual(const VELAPI_xEvInstAttId* a,
                         const VELAPI_xEvInstAttId* b) {
  return xEvInstAttIdCompare(a, b) == 0;
}
int xEvInstAttIdCompare(const void* a, const void* b, uint32_t) {
  const VELAPI_xEvInstAttId* x = static_cast<const VELAPI_xEvInstAttId*>(a);
  const VELAPI_xEvInstAttId* y = static_cast<const VELAPI_xEvInstAttId*>(b);
  // With the instance compared first, attendances of one instance stand together in sorted order,
  // arranged by attendee.
  int r = xInstanceIdCompare(&x->xInstanceId, &y->xInstanceId);
  return r != 0 ? r : xItemIdCompare(&x->xItemId, &y->xItemId);
}

// --- Entry and field-holder ids ---------------------------------------------

void xFHIdSet(VELAPI_xFHId* id, uint16_t node, uint32_t number, uint32_t third) {
  if (id == nullptr) return;
  // Here the padding lies inside the record, in the 2 bytes between the node and the number at
  // offset 4.
  memset(id, 0, sizeof *id);
  id->node = node;
  id->number = number;
  id->third = third;
}
void xFHIdSetNull(VELAPI_xFHId* id) {
  if (id != nullptr) memset(id, 0, sizeof *id);
}
// Takes the id by value, unlike the other null tests. Only the three fields are compared, so
// padding in the caller's copy does not affect the answer.
bool xFHIdIsNull(VELAPI_xFHId id) {
  VELAPI_xFHId null_id;
  xFHIdSetNull(&null_id);
  return xFHIdIsEqual(&id, &null_id);
}
bool xFHIdIsEqual(const VELAPI_xFHId* a, const VELAPI_xFHId* b) {
  return xFHIdCompare(a, b) == 0;
}
int xFHIdCompare(const void* a, const void* b, uint32_t) {
  const VELAPI_xFHId* x = static_cast<const VELAPI_xFHId*>(a);
  const VELAPI_xFHId* y = static_cast<const VELAPI_xFHId*>(b);
  int r = U32Compare(x->node, y->node);
  // Each later component is read only while the earlier ones tie: (1, 5, 9) sorts before (1, 6, 0)
  // on the number, and the third component is not looked at.
  if (r == 0) r = U32Compare(x->number, y->number);
  return r != 0 ? r : U32Compare(x->third, y->third);
}
void xABEntryIdSet(VELAPI_xFHId* id, uint16_t node, uint32_t number,
                   uint32_t third) {
  xFHIdSet(id, node, number, third);
}
void xABEntryIdSetNull(VELAPI_xFHId* id) { xFHIdSetNull(id); }
// Dereferences the pointer to pass a copy, so it needs a real id, whereas xABEntryIdSetNull
// accepts a null pointer.
bool xABEntryIdIsNull(const VELAPI_xFHId* id) { return xFHIdIsNull(*id); }
bool xABEntryIdIsEqual(const VELAPI_xFHId* a, const VELAPI_xFHId* b) {
  return xFHIdIsEqual(a, b);
}
int xABEntryIdCompare(const void* a, const void* b, uint32_t size) {
  return xFHIdCompare(a, b, size);
}

// --- Small records ------------------------------------------------------------

void MiscInfoSetNull(VELAPI_TimeAndMisc* key) {
  // Leaves start and duration as they are, so the caller must set those separately. All four
  // fields belong to the 12-byte list key, so leftover misc values would become part of it.
  key->misc1 = 0;
  key->misc2 = 0;
}

// Clears the full width, not just the first character. The pointer carries no length, so the
// buffer must have at least 33 bytes.
void xText33SetNull(char* text) { memset(text, 0, VELAPI_TEXT33_SIZE); }
