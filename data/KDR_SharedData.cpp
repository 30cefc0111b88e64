// The cache's containers: construction, Init, destruction and look-ups.
#include "data/KDR_SharedData.h"

#include <cstring>

#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "lib/api/velapi_lists.h"

namespace {
const char kFile[] = "KDR_SharedData.cpp";
const uint32_t kPointer = sizeof(void*);

// Hashes of the fields the ids' compares look at (never their padding), for
// the lists' look-ups.
// An id of a number and a node: an event's, a task's, an address book's.
template <class Id>
uint32_t NumberNodeHash(const Id& id) {
  // Unsigned multiplication wraps, which is harmless in a hash. What matters is that ids which
  // compare equal give equal values.
  return id.number * 2654435761u ^ id.node;
}
template <class Id>
uint32_t NumberNodeHash(const void* id) {
  return NumberNodeHash(*static_cast<const Id*>(id));
}
uint32_t InstanceIdHash(const VELAPI_xInstanceId& id) {
  // Instance 0 hashes like its event; further instances of the same event are moved apart by the
  // multiplier.
  return NumberNodeHash(id.xEventId) + id.instance * 40503u;
}
uint32_t InstanceIdHash(const void* id) {
  return InstanceIdHash(*static_cast<const VELAPI_xInstanceId*>(id));
}
uint32_t AttendanceIdHash(const void* id) {
  const VELAPI_xEvInstAttId* a = static_cast<const VELAPI_xEvInstAttId*>(id);
  // The node is widened before the shift so that its upper bits do not land in a signed int.
  // Number 5 on node 2 gives 5 + 131072 = 131077.
  const uint32_t attendee = a->xItemId.number | uint32_t{a->xItemId.node} << 16;
  return InstanceIdHash(a->xInstanceId) + attendee * 97u;
}
uint32_t ABEntryIdHash(const void* id) {
  const VELAPI_xFHId* e = static_cast<const VELAPI_xFHId*>(id);
  return NumberNodeHash(*e) + e->third * 40503u;
}
}  // namespace

// The plain lists start as null pointers and are created in Init, so the destructor can tell which
// exist. The database and the two session holders are kept as pointers and not freed here.
KDR_SharedData::KDR_SharedData(KDR_Database* database, BA_PTR* agendaSession,
                               BA_PTR* abSession)
    : m_database(database),
      m_agendaSession(agendaSession),
      m_abSession(abSession),
      m_reportedInstances(nullptr),
      m_securityCache(nullptr),
      m_summaryCache(nullptr),
      m_itemCache(nullptr),
      m_agendaMembers(nullptr),
      m_agendaMode(1),
      m_agendaViewKind(0),
      m_agendaSessionStarted(0),
      m_agendaSet(0),
      m_purgeSuppressed(0),
      m_notifying(0),
      m_lastBatchSize(0) {
  xItemIdSetNull(&m_agendaOwner);
}

// Passes every code through unchanged, so callers can report and return in one step. Not-found and
// end-of-list are ordinary look-up results and go back without a report.
uint32_t KDR_SharedData::Fail(int location, uint32_t code) {
  if (code != 0 && code != BK_LIST_NOTFOUND && code != BK_LIST_EOL)
    ReportError(kFile, location, code);
  return code;
}

uint32_t KDR_SharedData::Init() {
  struct Row {
    uint32_t keySize;
    BK_CMPFUNC compare;
    KDR_HashList::IdHash hash;
  };
  // Row i sets up m_lists[i], so the order of the rows must follow the list index constants. Key
  // size, compare and hash in a row must all belong to the same id type.
  const Row rows[kListCount] = {{8, xEventIdCompare, NumberNodeHash<VELAPI_xEvendId>},
                                {12, xInstanceIdCompare, InstanceIdHash},
                                {16, xEvInstAttIdCompare, AttendanceIdHash},
                                {16, xEvInstAttIdCompare, AttendanceIdHash},
                                {16, xEvInstAttIdCompare, AttendanceIdHash},
                                {8, xTaskIdCompare, NumberNodeHash<VELAPI_xTaskId>},
                                {8, xTaskIdCompare, NumberNodeHash<VELAPI_xTaskId>},
                                {12, xABEntryIdCompare, ABEntryIdHash},
                                {12, xABEntryIdCompare, ABEntryIdHash},
                                {8, xAddressBookIdCompare, NumberNodeHash<VELAPI_xAddressBookId>},
                                {8, xAddressBookIdCompare, NumberNodeHash<VELAPI_xAddressBookId>}};
  for (int i = 0; i < kListCount; ++i) {
    uint32_t code = m_lists[i].SetParameters(rows[i].keySize, kPointer, 0, rows[i].compare,
                                             nullptr);
    if (code == 0) code = m_lists[i].SetIdHash(rows[i].hash);
    if (code != 0) return Fail(540, code);
  }
  // Each creation runs only while the code is still 0; after a failure the remaining pointers stay
  // null. The zero data size makes this a list of keys alone.
  uint32_t code = BK_ListCreate(&m_reportedInstances, sizeof(VELAPI_xInstanceId), 0, 0,
                                xInstanceIdCompare, nullptr);
  if (code == 0)
    code = BK_ListCreate(&m_securityCache, sizeof(VELAPI_SecurityKey),
                         sizeof(VELAPI_ItemSecurity), BK_LIST_MOVETOFRONT, CompareSecurityKeys,
                         nullptr);
  if (code == 0)
    code = BK_ListCreate(&m_summaryCache, sizeof(VELAPI_xItemId), sizeof(KDR_ItemSummary),
                         BK_LIST_MOVETOFRONT, xItemIdCompare, nullptr);
  if (code == 0)
    code = BK_ListCreate(&m_itemCache, sizeof(VELAPI_xItemId), sizeof(VELAPI_Item),
                         BK_LIST_MOVETOFRONT, xItemIdCompare, nullptr);
  if (code == 0) code = ItemListCreate(&m_agendaMembers);
  return Fail(540, code);
}

// Tears the cache down in a fixed order: pending changes are dropped first, then events, tasks,
// address-book entries and books are purged, and only then are the lists checked for leftovers.
// Failures are reported through Fail and do not stop the later steps.
KDR_SharedData::~KDR_SharedData() {
  Fail(500, DiscardChanges());
  // Books keep their change list through DiscardChanges; it goes now.
  Fail(500, ClearChangedBooks());
  Fail(505, PurgeEvents());
  Fail(510, PurgeTasks());
  Fail(600, PurgeABEntries());
  Fail(600, PurgeAddressBooks());
  uint32_t count = 0;
  const int checks[4] = {kEventParts, kInstanceParts, kAttendanceParts, kHandles};
  const int labels[4] = {515, 520, 525, 530};
  for (int i = 0; i < 4; ++i) {
    m_lists[checks[i]].GetCount(&count);
    if (count != 0) {
      ReportInternalError(kFile, labels[i]);
      // Only the first list that is not empty is reported, with the label at the same position in
      // labels.
      break;
    }
  }
  // Tasks are checked outside the loop, so they are looked at even when the loop stopped early.
  m_lists[kTasks].GetCount(&count);
  if (count != 0) ReportInternalError(kFile, 535);
  // The null tests matter when Init never ran or stopped halfway.
  if (m_securityCache != nullptr) BK_ListDestroy(&m_securityCache);
  if (m_summaryCache != nullptr) BK_ListDestroy(&m_summaryCache);
  if (m_itemCache != nullptr) BK_ListDestroy(&m_itemCache);
  if (m_agendaMembers != nullptr) BK_ListDestroy(&m_agendaMembers);
  if (m_reportedInstances != nullptr) BK_ListDestroy(&m_reportedInstances);
}

uint32_t KDR_SharedData::FindEventByAttId(const VELAPI_xEvInstAttId& id, KDR_Event*& out) {
  out = nullptr;
  KDR_AttendancePart* part = nullptr;
  // The attendance part is found by its full id and leads to its event through m_event. On failure
  // out stays null and the code tells why.
  uint32_t code = m_lists[kAttendanceParts].Get(HashAttendance(id), &id, &part);
  if (code != 0) return Fail(3005, code);
  out = part->m_event;
  return 0;
}

uint32_t KDR_SharedData::FindEventByInstId(const VELAPI_xInstanceId& id, KDR_Event*& out) {
  out = nullptr;
  KDR_HashList& handles = m_lists[kHandles];
  // The handles are keyed by attendance ids, but only the instance is known here, so a direct
  // look-up is impossible. The search walks the bucket of the event's hash and compares the
  // instance part of each key. This relies on handles being stored under HashEvent of their event
  // id; the first match is returned, whichever attendee it belongs to.
  uint32_t hash = HashEvent(id.xEventId);
  VELAPI_xEvInstAttId key;
  KDR_Event* handle = nullptr;
  uint32_t code = handles.IterStartBucket(hash, &key, &handle);
  while (code == 0) {
    if (xInstanceIdIsEqual(&key.xInstanceId, &id)) {
      out = handle;
      return 0;
    }
    code = handles.IterContinueBucket(hash, &key, &handle);
  }
  return Fail(3010, code);
}

uint32_t KDR_SharedData::FindTask(const VELAPI_xTaskId& id, KDR_Task*& out) {
  out = nullptr;
  // The task number alone is the hash, so tasks must be inserted with the same value; the full id
  // is passed along to tell equal numbers on different nodes apart.
  return Fail(3015, m_lists[kTasks].Get(id.number, &id, &out));
}

uint32_t KDR_SharedData::GetEventCount() const {
  uint32_t n = 0;
  // Counts handles, not event parts, so several handles on one event each add to the result.
  m_lists[kHandles].GetCount(&n);
  return n;
}

uint32_t KDR_SharedData::GetTaskCount() const {
  uint32_t n = 0;
  m_lists[kTasks].GetCount(&n);
  return n;
}

// Orders by grantor, then grantee, then access type. All three must match for a cached security
// entry to be found, so one pair of items can have an entry per access type.
int KDR_SharedData::CompareSecurityKeys(const void* a, const void* b, uint32_t) {
  const VELAPI_SecurityKey* x = static_cast<const VELAPI_SecurityKey*>(a);
  const VELAPI_SecurityKey* y = static_cast<const VELAPI_SecurityKey*>(b);
  int c = xItemIdCompare(&x->grantor, &y->grantor);
  if (c != 0) return c;
  c = xItemIdCompare(&x->grantee, &y->grantee);
  if (c != 0) return c;
  if (x->access_type == y->access_type) return 0;
  return x->access_type < y->access_type ? -1 : 1;
}

// Reads the records as raw bytes, so the offsets are bound to the record's layout and must change
// with it. The name starts at 699 for kind 1 and at 132 otherwise, chosen separately for each
// side, and at most 65 characters are compared. Equal names are then decided by the strings at
// 173, 190 and 196, in that order.
int KDR_SharedData::CompareItemsByName(const void* a, const void* b, uint32_t) {
  const char* x = static_cast<const char*>(a);
  const char* y = static_cast<const char*>(b);
  // The class field; its padding is not compared, it may hold anything.
  uint16_t kindX = 0, kindY = 0;
  std::memcpy(&kindX, x + 12, sizeof kindX);
  std::memcpy(&kindY, y + 12, sizeof kindY);
  int c = std::strncmp(kindX == 1 ? x + 699 : x + 132, kindY == 1 ? y + 699 : y + 132, 65);
  if (c != 0) return c;
  const int offsets[3] = {173, 190, 196};
  for (int offset : offsets) {
    c = std::strcmp(x + offset, y + offset);
    if (c != 0) return c;
  }
  return 0;
}

// Declares any two keys equal, so it gives no order and cannot tell entries apart.
int KDR_SharedData::CompareNothing(const void*, const void*, uint32_t) { return 0; }
