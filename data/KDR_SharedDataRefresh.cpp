// Re-reading changed entries into the cache, and loading single entries
// from any node.
#include "data/KDR_Database.h"
#include "data/KDR_LocalOrRemoteCalls.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/api_event.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_codes.h"

namespace {
// LoadEvent treats the two codes differently: kNoEvent ends the load and goes back to the caller
// without Fail, while kNoAttendance merely skips one instance.
const uint32_t kNoEvent = 0x1321A;
const uint32_t kNoAttendance = 0x1321C;
}  // namespace

// Reads the attendance together with its event and instance records and puts all three in one
// call. Mode 1 becomes create mode 1 of PutEvent; every other mode passes 0.
uint32_t KDR_SharedData::RefreshAttendance(const VELAPI_xEvInstAttId& id, uint32_t mode) {
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  VELAPI_EventAttendance attendance;
  uint32_t code = LocalOrRemote_EvInstAttGetById(Session(), &id, &event, &instance, &attendance);
  if (code != 0) return Fail(3030, code);
  KDR_Event* handle = nullptr;
  code = PutEvent(event, instance, attendance, &handle, 0, mode == 1 ? 1 : 0);
  // The deletion is flagged after the put because the put supplies the handle; without a handle
  // there is nothing to flag.
  if (code == 0 && mode == 2 && handle != nullptr) code = FlagEvent(handle, 1, KDR_CHANGE_DELETED);
  return Fail(3030, code);
}

// Puts every attendance of one instance, then the first one again. With attendances A, B and C the
// calls are A, B, C with a fifth argument of 1, then A with 0. Mode 1 turns into create mode 0
// here, unlike in RefreshAttendance, which passes 1.
uint32_t KDR_SharedData::RefreshInstance(const VELAPI_xInstanceId& id, uint32_t mode) {
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  BK_LIST attendances = nullptr;
  KDR_AutoList holder(attendances);
  uint32_t code = EventAttendListCreate(&attendances);
  if (code == 0)
    code = LocalOrRemote_EvInstGetById(Session(), &id, &event, &instance, &attendances);
  if (code != 0) return Fail(3035, code);
  // A changed object's other attendances are read in too: the first one
  // of each date, which may be one no view holds yet, carries the event
  // and date records into the shared parts.
  uint32_t create = mode == 1 ? 0 : mode;
  VELAPI_xEvInstAttId key;
  VELAPI_EventAttendance attendance;
  VELAPI_EventAttendance first;
  bool any = false;
  code = BK_ListGetFirst(attendances, &key, &attendance);
  while (code == 0) {
    // Copied because each BK_ListGetNext overwrites attendance, and the second put below needs the
    // first record.
    if (!any) first = attendance;
    any = true;
    code = PutEvent(event, instance, attendance, nullptr, 1, create);
    if (code == 0) code = BK_ListGetNext(attendances, &key, &attendance);
  }
  // A failed PutEvent also leaves the loop with its code, so only BK_LIST_EOL shows that the whole
  // list was walked.
  if (code != BK_LIST_EOL) return Fail(3035, code);
  if (any) {
    code = PutEvent(event, instance, first, nullptr, 0, create);
    if (code != 0) return Fail(3035, code);
  }
  // The flags are set by instance id, since the puts above were given no place to return a handle.
  if (mode == 2)
    code = FlagInstanceHandles(id, 1, KDR_CHANGE_DELETED | KDR_CHANGE_WHOLE_INSTANCE);
  return Fail(3035, code);
}

// Works in two walks: first by attendance, looking up the instance of each, then by instance,
// searching for its first attendance. A failure in either returns before any deletion flag is set.
uint32_t KDR_SharedData::RefreshEvent(const VELAPI_xEvendId& id, uint32_t mode) {
  VELAPI_Event event;
  BK_LIST instances = nullptr, attendances = nullptr;
  KDR_AutoList h1(instances), h2(attendances);
  uint32_t code = EventInstanceListCreate(&instances);
  if (code == 0) code = EventAttendListCreate(&attendances);
  if (code == 0) code = LocalOrRemote_EventGetById(Session(), &id, &event, &instances, &attendances);
  if (code != 0) return Fail(3040, code);
  // A changed object's other attendances are read in too: the first one
  // of each date, which may be one no view holds yet, carries the event
  // and date records into the shared parts.
  uint32_t create = mode == 1 ? 0 : mode;
  VELAPI_xEvInstAttId key;
  VELAPI_EventAttendance attendance;
  code = BK_ListGetFirst(attendances, &key, &attendance);
  while (code == 0) {
    VELAPI_EventInstance instance;
    // The attendance key carries the instance id. An attendance whose instance is not in the list
    // cannot be put, and it ends the refresh with an error.
    code = BK_ListGet(instances, &key.xInstanceId, &instance);
    if (code == 0) code = PutEvent(event, instance, attendance, nullptr, 1, create);
    if (code == 0) code = BK_ListGetNext(attendances, &key, &attendance);
  }
  if (code != BK_LIST_EOL) return Fail(3040, code);
  // Once more per instance, its first attendance, comparing all records.
  VELAPI_xInstanceId instanceId;
  VELAPI_EventInstance instance;
  code = BK_ListGetFirst(instances, &instanceId, &instance);
  while (code == 0) {
    VELAPI_xEvInstAttId k2;
    VELAPI_EventAttendance a2;
    // Searches from the start of the list for each instance, with its own key and record. With
    // attendances (1,A), (1,B), (2,A), instance 2 stops at the third entry, while instance 3 finds
    // none and is skipped.
    uint32_t step = BK_ListGetFirst(attendances, &k2, &a2);
    while (step == 0 && !xInstanceIdIsEqual(&k2.xInstanceId, &instanceId))
      step = BK_ListGetNext(attendances, &k2, &a2);
    if (step == 0) {
      code = PutEvent(event, instance, a2, nullptr, 0, create);
      if (code != 0) return Fail(3040, code);
    }
    code = BK_ListGetNext(instances, &instanceId, &instance);
  }
  if (code != BK_LIST_EOL) return Fail(3040, code);
  // The walk ended with BK_LIST_EOL, which is not 0; without the reset a mode other than 2 would
  // hand it to Fail as if the refresh had failed.
  code = 0;
  if (mode == 2)
    code = FlagEventHandles(id, 1,
                            KDR_CHANGE_DELETED | KDR_CHANGE_WHOLE_EVENT | KDR_CHANGE_WHOLE_INSTANCE);
  return Fail(3040, code);
}

// Reads the instance with its whole attendance list; only the instance part of id is used.
// MergeAttendances takes lists, so the single event and the single instance are wrapped in lists
// of one entry.
uint32_t KDR_SharedData::LoadInstance(const VELAPI_xEvInstAttId& id, BK_LIST* out) {
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  BK_LIST attendances = nullptr;
  KDR_AutoList holder(attendances);
  uint32_t code = EventAttendListCreate(&attendances);
  if (code == 0)
    code = LocalOrRemote_EvInstGetById(Session(), &id.xInstanceId, &event, &instance,
                                       &attendances);
  // Returned bare, without going through Fail, so that a caller can tell an instance that is not
  // there from a read that failed.
  if (code == LS_NO_INSTANCE) return code;
  if (code != 0) return Fail(700, code);
  BK_LIST events = nullptr, instances = nullptr;
  KDR_AutoList h1(events), h2(instances);
  code = EventListCreate(&events);
  if (code == 0) code = EventInstanceListCreate(&instances);
  if (code == 0) code = BK_ListAddTo(events, &event.xEventId, &event);
  if (code == 0) code = BK_ListAddTo(instances, &instance.xInstanceId, &instance);
  // A null out asks for the cache alone. A null *out gets a new list, which the caller must
  // destroy; an existing list is passed on as it is.
  if (code == 0 && out != nullptr && *out == nullptr)
    code = BK_ListCreate(out, sizeof(VELAPI_xEvInstAttId), sizeof(KDR_Event*), 0,
                         xEvInstAttIdCompare, nullptr);
  if (code == 0)
    code = MergeAttendances(events, instances, attendances, out != nullptr ? *out : nullptr, 0, 0);
  return Fail(700, code);
}

// Reads the event and its instances without attendances, then asks for the attendee's attendance
// on each instance in turn. An attendee on 2 of 3 instances gives two handles and a result of 0.
uint32_t KDR_SharedData::LoadEvent(const VELAPI_xEvendId& id, const VELAPI_xItemId& attendee,
                                   BK_LIST* out) {
  VELAPI_Event event;
  BK_LIST instances = nullptr;
  KDR_AutoList holder(instances);
  uint32_t code = EventInstanceListCreate(&instances);
  if (code == 0) code = LocalOrRemote_EventGetById(Session(), &id, &event, &instances, nullptr);
  if (code == kNoEvent) return code;
  if (code != 0) return Fail(705, code);
  // Without an attendee the call only checks that the event can be read; nothing is put into the
  // cache and out stays untouched.
  if (xItemIdIsNull(&attendee)) return 0;
  if (out != nullptr && *out == nullptr) {
    code = BK_ListCreate(out, sizeof(VELAPI_xEvInstAttId), sizeof(KDR_Event*), 0,
                         xEvInstAttIdCompare, nullptr);
    if (code != 0) return Fail(710, code);
  }
  VELAPI_xInstanceId instanceId;
  VELAPI_EventInstance instance;
  code = BK_ListGetFirst(instances, &instanceId, &instance);
  while (code == 0) {
    VELAPI_xEvInstAttId attId = {instanceId, attendee};
    VELAPI_EventAttendance attendance;
    uint32_t read = LocalOrRemote_EvInstAttGetById(Session(), &attId, nullptr, nullptr, &attendance);
    if (read == 0) {
      KDR_Event* handle = nullptr;
      read = PutEvent(event, instance, attendance, &handle, 0, 0);
      if (read == 0 && handle != nullptr && out != nullptr) BK_ListAddTo(*out, &attId, &handle);
    }
    // A missing attendance means only that the attendee is not on this instance, so the walk goes
    // on. Any other failure stops it, and what was put before stays in the cache and in out.
    if (read != 0 && read != kNoAttendance) return Fail(710, read);
    code = BK_ListGetNext(instances, &instanceId, &instance);
  }
  return code == BK_LIST_EOL ? 0 : Fail(710, code);
}

// Reads through EventGetById, not the local-or-remote call that LoadEvent uses, and leaves the
// attendee to one MergeInstances call instead of one read per instance. An event that is not found
// has no case of its own and goes through Fail.
uint32_t KDR_SharedData::LoadEventForAttendee(const VELAPI_xEvendId& id,
                                              const VELAPI_xItemId& attendee, BK_LIST* out) {
  VELAPI_Event event;
  BK_LIST events = nullptr, instances = nullptr;
  KDR_AutoList h1(events), h2(instances);
  uint32_t code = EventListCreate(&events);
  if (code == 0) code = EventInstanceListCreate(&instances);
  if (code == 0) code = EventGetById(Session(), &id, &event, &instances, nullptr);
  if (code == 0) code = BK_ListAddTo(events, &event.xEventId, &event);
  if (code == 0 && out != nullptr && *out == nullptr)
    code = BK_ListCreate(out, sizeof(VELAPI_xEvInstAttId), sizeof(KDR_Event*), 0,
                         xEvInstAttIdCompare, nullptr);
  if (code == 0)
    code = MergeInstances(events, instances, out != nullptr ? *out : nullptr, &attendee, 0, 0);
  return Fail(720, code);
}

uint32_t KDR_SharedData::LoadInstanceForAttendee(const VELAPI_xInstanceId& id,
                                                 const VELAPI_xItemId& attendee,
                                                 KDR_Event** out) {
  *out = nullptr;
  VELAPI_xEvInstAttId attId = {id, attendee};
  BK_LIST list = nullptr;
  KDR_AutoList holder(list);
  uint32_t code = LoadInstance(attId, &list);
  if (code != 0) return Fail(730, code);
  VELAPI_xEvInstAttId key;
  code = BK_ListGetFirst(list, &key, out);
  // An empty list counts as success, so a result of 0 does not promise a handle; the caller must
  // test out as well.
  return code == BK_LIST_EOL ? 0 : Fail(730, code);
}
