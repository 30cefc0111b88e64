// Instance copies (into a new event or the instance's own event) and the
// deletion cascade: an attendance takes its instance with it when it was the
// last one, an instance its event.
#include <cstring>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_oputil.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_store.h"

namespace {

// Looks up the attendance under the combined instance and item key. The three output pointers are
// null because the return code alone gives the answer. A return of 0 does not mean the item
// attends, so callers must read *flag as well.
uint32_t XItemIdAttending(BA_PTR session, const VELAPI_xInstanceId* instance,
                          const VELAPI_xItemId* item, uint32_t* flag) {
  VELAPI_xEvInstAttId id{*instance, *item};
  uint32_t rc = LST_EvInstAttGetById(session, &id, nullptr, nullptr, nullptr);
  *flag = rc == 0 ? 1 : 0;
  // Not attending is a valid answer here, so it becomes success with *flag at 0. Other failures
  // are logged and handed on.
  if (rc == LS_NO_ATTEND) return 0;
  if (rc != 0) LsLog(2, rc, "XItemIdAttending", "LST_EvInstAttGetById");
  return rc;
}

// Loads the source instance and its event into the caller's records and decides whether the
// session's item may copy them. CreateEventFromInstance goes on to use both records as templates,
// so they must be filled before the rights are judged. The target is checked last and only when
// one is given.
uint32_t CanCopyInstance(BA_PTR session, const VELAPI_xInstanceId* source,
                         const VELAPI_xEvendId* target, VELAPI_Event* event,
                         VELAPI_EventInstance* instance) {
  static const uint32_t quiet[] = {LS_NO_EVENT, LS_NO_INSTANCE, LS_NOT_ALLOWED, 0x132C1, 0};
  const char* op = "CanCopyInstance";
  uint32_t rc = LST_EventInstanceRecGetById(session, source, instance);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EventInstanceRecGetById");
  rc = LST_EventGetById(session, &source->xEventId, event, nullptr, nullptr);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EventGetById");
  // Holidays are turned away before ownership or attendance is looked at, so even the owner gets
  // LS_UNSUPPORTED.
  if (event->event_class == EVENT_CLASS_HOLIDAY || event->event_class == EVENT_CLASS_HOLIDAY_ALL)
    return LS_UNSUPPORTED;
  VELAPI_xItemId me = LsMe(session);
  // Item number 1 is exempt on any node, number 2 only away from the event's node. For an event on
  // node 7, item 2 on node 9 is exempt, while item 2 on node 7 must meet one of the other
  // conditions.
  bool exempt = me.number == 1 || (me.number == 2 && me.node != event->xEventId.node);
  // Security level 3, ownership or exemption each skips the attendance lookup. Otherwise the item
  // must attend this very instance; attending another instance of the same event does not count.
  if (event->security_level != 3 && !xItemIdIsEqual(&me, &event->owner) && !exempt) {
    uint32_t attending = 0;
    rc = XItemIdAttending(session, source, &me, &attending);
    if (rc != 0) return LsFail(rc, quiet, op, "XItemIdAttending");
    if (!attending) return LS_NOT_ALLOWED;
  }
  // A target whose number and node are both zero counts as no target, the same as a null pointer.
  // For a real target, LST_CanModifyEvent also refuses a holiday event.
  if (target != nullptr && (target->number != 0 || target->node != 0)) {
    rc = LST_CanModifyEvent(session, *target, nullptr);
    if (rc != 0) return LsFail(rc, quiet, op, "LST_CanModifyEvent");
  }
  return 0;
}

// The attendances of an instance as a working attendee list.
uint32_t ListOfAttendeesGet(BA_PTR session, const VELAPI_xInstanceId* instance, BK_LIST* list,
                            uint32_t* count) {
  static const uint32_t quiet[] = {LS_NO_INSTANCE, 0};
  const char* op = "ListOfAttendeesGet";
  *list = nullptr;
  *count = 0;
  uint32_t rc = LST_EventInstanceRecGetById(session, instance, nullptr);
  VELAPI_EventInstance inst;
  if (rc == 0) rc = LST_EventInstanceRecGetById(session, instance, &inst);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EventInstanceRecGetById");
  // The list is keyed by item id and takes no duplicates, so an item can stand in it once.
  rc = BK_ListCreate(list, 4, sizeof(VELAPI_EventAttendance), BK_LIST_NODUPS, xItemIdCompare,
                     nullptr);
  if (rc != 0) return LsFail(rc, quiet, op, "BK_ListCreate");
  BK_LIST atts = nullptr;
  rc = LST_EvInstGetById(session, instance, nullptr, nullptr, &atts);
  VELAPI_xEvInstAttId id;
  VELAPI_EventAttendance att;
  // The variable r tracks the end of the source list and rc tracks failures. When the lookup
  // failed, r starts at 1 and the loop body never reads atts.
  for (uint32_t r = rc == 0 ? BK_ListGetFirst(atts, &id, &att) : 1; r == 0 && rc == 0;
       r = BK_ListGetNext(atts, &id, &att)) {
    // The count rises only after a successful append, so it matches the number of entries that
    // AttendeeListCheck and the store calls are given.
    rc = BK_ListAddLast(*list, &att.xEvInstAttId.xItemId, &att);
    if (rc == 0) (*count)++;
  }
  BK_ListDestroy(&atts);
  if (rc != 0) {
    // A half-filled list is not handed out. CreateEventFromInstance relies on this, as it returns
    // at once on failure without destroying the list itself.
    BK_ListDestroy(list);
    *count = 0;
    return LsFail(rc, quiet, op, "BK_ListAddTo");
  }
  return 0;
}

// Builds a new event with a single instance, numbered 1, from the source's records. After the
// early checks each stage runs only while rc is 0 and notes its name in step, so both lists are
// released in one place and the failure report names the stage that stopped.
uint32_t CreateEventFromInstance(BA_PTR session, VELAPI_xInstanceId* new_id,
                                 const VELAPI_xInstanceId* source, uint32_t start) {
  static const uint32_t quiet[] = {LS_NO_INSTANCE, LS_NOT_ALLOWED,  LS_START_ZERO,
                                   LS_TIME_OVERFLOW, LS_NO_ATTENDEES, 0x1325C,
                                   LS_RESERVED_ITEM, 0x13222,        0x13264, 0};
  const char* op = "CreateEventFromInstance";
  VELAPI_Event event;
  VELAPI_EventInstance inst;
  uint32_t rc = CanCopyInstance(session, source, nullptr, &event, &inst);
  if (rc != 0) return LsFail(rc, quiet, op, "CanCopyInstance");
  if (start == 0) return LS_START_ZERO;
  // The end time must fit in 32 bits, and subtracting avoids a sum that wraps. With a duration of
  // 60, start 0xFFFFFFC3 leaves exactly 60 and passes, while 0xFFFFFFC4 leaves 59 and is refused.
  if (inst.duration > 0xFFFFFFFFu - start) return LS_TIME_OVERFLOW;
  BK_LIST attendees = nullptr, instances = nullptr;
  uint32_t count = 0;
  rc = ListOfAttendeesGet(session, source, &attendees, &count);
  if (rc != 0) return LsFail(rc, quiet, op, "ListOfAttendeesGet");
  VELAPI_xItemId me = LsMe(session);
  // Mode 5 clears the attachment and keeps the title as it was. The comment stream number also
  // survives and is replaced further down.
  EventRecPrepare(&event, 5);
  event.owner = me;
  const char* step = "EventIdGetNext";
  // The node still comes from the source event's id, and the call fills in a new number for it.
  // Until then the record carries the source's number.
  rc = EventIdxGetNext(session, &event.xEventId.number, event.xEventId.node);
  if (rc == 0) {
    step = "AttendeeListCheck";
    rc = AttendeeListCheck(session, count, attendees);
  }
  if (rc == 0) {
    step = "BK_ListCreate";
    rc = BK_ListCreate(&instances, sizeof(uint32_t), sizeof inst, BK_LIST_PLAIN, nullptr,
                       nullptr);
  }
  if (rc == 0) {
    InstanceRecPrepare(&inst, 5);
    // Only the start is new; duration, location and title stay those of the source instance.
    inst.start = start;
    step = "BK_ListAddTo";
    uint32_t position = 0;
    rc = BK_ListAddLast(instances, &position, &inst);
  }
  // Despite its name, comment_size holds the number of a comment stream, with 0 for no comment.
  // The stream is copied so that each event has its own; with a shared one, deleting either event
  // would remove the other's comment. This must come before EventConstruct, which receives the
  // record with the new number.
  if (rc == 0 && event.comment_size != 0) {
    step = "LST_StreamCopy";
    uint32_t copy = 0;
    rc = LST_StreamCopy(session, 0, event.comment_size, &copy);
    event.comment_size = copy;
  }
  if (rc == 0) {
    step = "EventConstruct";
    rc = EventConstruct(session, &event, count, attendees, 1, instances);
  }
  // Both lists are released before rc is judged, so success and failure share this path.
  BK_ListDestroy(&attendees);
  BK_ListDestroy(&instances);
  if (rc != 0) {
    xInstanceIdSetNull(new_id);
    return LsFail(rc, quiet, op, step);
  }
  *new_id = VELAPI_xInstanceId{event.xEventId, 1};
  return 0;
}

// Adds the copy as a further instance of the event named in target. The event half of target is
// input, the instance half is output, and on failure the whole id is set to null.
uint32_t IntoEventCopyInstance(BA_PTR session, VELAPI_xInstanceId* target,
                               const VELAPI_xInstanceId* source, uint32_t start) {
  static const uint32_t quiet[] = {LS_NO_INSTANCE,  LS_NO_NUMBER,    LS_NO_EVENT,
                                   LS_NOT_ALLOWED,  0x132C1,         LS_START_ZERO,
                                   LS_TIME_OVERFLOW, LS_NO_ATTENDEES, 0x1325C,
                                   LS_RESERVED_ITEM, 0x13222,        0x13264, 0};
  const char* op = "IntoEventCopyInstance";
  VELAPI_Event event, target_event;
  VELAPI_EventInstance inst;
  VELAPI_xEvendId target_id = target->xEventId;
  const char* step = "CanCopyInstance";
  uint32_t rc = CanCopyInstance(session, source, &target_id, &event, &inst);
  // The zero start and overflow limits are the same as for a new event. They come after the rights
  // check, so a caller without rights learns of that first.
  if (rc == 0 && start == 0) rc = LS_START_ZERO;
  if (rc == 0 && inst.duration > 0xFFFFFFFFu - start) rc = LS_TIME_OVERFLOW;
  uint16_t number = 0;
  if (rc == 0) {
    step = "NextInstanceIdGet";
    rc = NextInstanceIdGet(session, &target_id, &number);
  }
  BK_LIST attendees = nullptr;
  uint32_t count = 0;
  if (rc == 0) {
    step = "ListOfAttendeesGet";
    rc = ListOfAttendeesGet(session, source, &attendees, &count);
  }
  if (rc == 0) {
    step = "AttendeeListCheck";
    rc = AttendeeListCheck(session, count, attendees);
  }
  if (rc == 0) {
    step = "InstanceAdd";
    // The receiving event gets a record of its own because event holds the source's event, which
    // need not be the same one.
    rc = LST_EventRecGetById(session, &target_id, &target_event);
  }
  if (rc == 0) {
    InstanceRecPrepare(&inst, 5);
    // The count is taken from the list just gathered instead of the source record, so it agrees
    // with the attendances handed over. LST_AnInstAnAtndDel later counts it down.
    inst.attendees = count;
    inst.start = start;
    // The record still carries the source's id at this point, so it must be renumbered before
    // InstanceAdd gets it.
    inst.xInstanceId = VELAPI_xInstanceId{target_id, number};
    rc = InstanceAdd(session, &target_event, &inst, count, attendees);
  }
  BK_ListDestroy(&attendees);
  if (rc != 0) {
    xInstanceIdSetNull(target);
    return LsFail(rc, quiet, op, step, 314);
  }
  target->instance = number;
  return 0;
}

// The first record of an index at or after a key, read when it begins with
// the first `match` bytes of the key.
uint32_t FirstOf(BA_PTR session, uint32_t store_number, const void* key, uint32_t match,
                 void* record, uint32_t length, uint32_t* found) {
  *found = 0;
  LsWalk w;
  uint32_t rc = w.Open(session, store_number);
  if (rc == 0) rc = w.First(key, store_number);
  // An index with nothing at or after the key is not a failure: rc is 0 and *found stays 0.
  if (rc != 0 || !w.more) return rc;
  rc = w.Read(record, length);
  if (rc != 0) return rc;
  // In an instance record the key begins 4 bytes in, in the other records used here at the start.
  // A match of 8 on the instance index therefore compares record bytes 4 to 11.
  uint32_t id_offset = store_number == NDX_INSTANCE_KEY ? 4 : 0;
  // The match length must not exceed these 16 bytes. Callers pass 8 to stay within an event and 12
  // to stay within an instance.
  uint8_t a[16] = {0}, b[16] = {0};
  memcpy(a, static_cast<const uint8_t*>(record) + id_offset, match);
  memcpy(b, key, match);
  // Padding is zeroed in both copies, so stray bytes between the id fields cannot make equal keys
  // look different.
  FillPaddingWithZero(store_number, a);
  FillPaddingWithZero(store_number, b);
  *found = memcmp(a, b, match) == 0 ? 1 : 0;
  return 0;
}

}  // namespace

// Clears the link of each task tied to this attendance, in two passes: gather the task ids from
// the index, then rewrite the tasks. No linked task is a success. The first failure ends the work,
// with the tasks before it already rewritten.
uint32_t TasksUnLinkByXAttendeeId(BA_PTR session, const VELAPI_xEvInstAttId* id) {
  const char* op = "TasksUnLinkByXAttendeeId";
  LsWalk w;
  uint32_t rc = w.Open(session, NDX_TSKATTENDEE_KEY);
  if (rc != 0) return LsFail(rc, nullptr, op, "IndexGet(NDX_TSKATTENDEE_KEY)");
  // Collect first: each rewrite moves the task's key in this index.
  std::vector<VELAPI_xTaskId> linked;
  rc = w.First(id, NDX_TSKATTENDEE_KEY);
  if (rc != 0) return LsFail(rc, nullptr, op, "ls_KeyPositionFirst");
  while (w.more) {
    VELAPI_Task task;
    rc = w.Read(&task, sizeof task);
    if (rc != 0) return LsFail(rc, nullptr, op, "LsEleReadByAddr");
    // Positioning finds the first key at or after the id, which may already belong to another
    // attendance. As the index is sorted by link, the first different one ends the run.
    if (!xEvInstAttIdIsEqual(&task.linked, id)) break;
    linked.push_back(task.xTaskId);
    rc = w.Next();
    if (rc != 0) return LsFail(rc, nullptr, op, "ls_KeyPositionNext");
  }
  for (const VELAPI_xTaskId& t : linked) {
    VELAPI_Task task;
    rc = LST_TaskGetById(session, 0, &t, &task);
    if (rc == 0) {
      xEvInstAttIdSetNull(&task.linked);
      rc = LsTaskUpdate(session, &task, false);
    }
    if (rc != 0) return LsFail(rc, nullptr, op, "LST_TaskUpdate");
  }
  return 0;
}

// Deletes one attendance, then works upward as far as records have become empty. *op_code is
// written only when more than the attendance went: 2 for the instance, 1 for the event as well.
// The caller must therefore set its starting value, as LST_EventDeleteById does with 3.
uint32_t LST_AnInstAnAtndDel(BA_PTR session, const VELAPI_xEvendId* event_id,
                             uint16_t instance, const VELAPI_xItemId* item, uint32_t* op_code) {
  const char* op = "LST_AnInstAnAtndDel";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  VELAPI_xEvInstAttId id{{*event_id, instance}, *item};
  static const uint32_t quiet[] = {LS_NO_ATTEND, 0};
  rc = LST_EvInstAttGetById(session, &id, nullptr, nullptr, nullptr);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EvInstAttGetById");
  // Tasks let go of the attendance before it is deleted, so none is left pointing at a record that
  // is gone. If this fails, the attendance stays.
  rc = TasksUnLinkByXAttendeeId(session, &id);
  if (rc != 0) return LsFail(rc, nullptr, op, "TasksUnLinkByXAttendeeId");
  rc = LST_EvInstAttRecDel(session, 0, &id);
  if (rc != 0) return LsFail(rc, nullptr, op, "");
  // Item {0, 0} sorts ahead of the real items of the instance, so the search lands on the first
  // attendance still there. Matching 12 bytes leaves the item out of the comparison.
  VELAPI_xEvInstAttId from{{*event_id, instance}, {0, 0}};
  VELAPI_EventAttendance other;
  uint32_t found = 0;
  rc = FirstOf(session, NDX_ATTENDEE_KEY, &from, 12, &other, sizeof other, &found);
  if (rc != 0) return LsFail(rc, nullptr, op, "ls_KeyPositionFirst(attendee)");
  if (found) {
    VELAPI_EventInstance inst;
    rc = LST_EventInstanceRecGetById(session, &from.xInstanceId, &inst);
    if (rc != 0) return LsFail(rc, nullptr, op, "LST_EventInstanceRecGetById");
    // The test keeps a count of 0 from wrapping round to the largest value.
    if (inst.attendees > 0) inst.attendees--;
    rc = LST_InstanceAddOrUpdate(session, 1, &inst);
    return LsFail(rc, nullptr, op, "");
  }
  *op_code = 2;
  rc = LST_EvInstRecDel(session, 0, &from.xInstanceId);
  if (rc != 0) return LsFail(rc, nullptr, op, "LST_EvInstRecDel");
  // Instance numbers start at 1, so 0 positions ahead of whatever instances the event still has.
  VELAPI_xInstanceId ifrom{*event_id, 0};
  VELAPI_EventInstance inst;
  rc = FirstOf(session, NDX_INSTANCE_KEY, &ifrom, 8, &inst, sizeof inst, &found);
  if (rc != 0) return LsFail(rc, nullptr, op, "ls_KeyPositionFirst(instance)");
  // Another instance keeps the event alive, and *op_code stays 2.
  if (found) return 0;
  *op_code = 1;
  VELAPI_Event event;
  rc = LST_EventRecGetById(session, event_id, &event);
  if (rc != 0) return LsFail(rc, nullptr, op, "LST_EventRecGetById");
  // The stream number is known only from the event record, so the stream goes first. If that
  // fails, the event record still names it.
  if (event.comment_size != 0 && (rc = LST_StreamDel(session, 0, event.comment_size)) != 0)
    return LsFail(rc, nullptr, op, "LST_StreamDel");
  rc = LST_EventRecDel(session, 0, event_id);
  return LsFail(rc, nullptr, op, "LST_EventRecDel");
}

// Removes attendances one by one through LST_AnInstAnAtndDel, which also removes the instance with
// the last of them. With three attendances, two rounds only lower the count and the third sets
// *op_code to 2, or to 1 if the event went too.
uint32_t LST_AnInstAllAtndDel(BA_PTR session, const VELAPI_xEvendId* event_id,
                              uint16_t instance, uint32_t* op_code) {
  const char* op = "LST_AnInstAllAtndDel";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  VELAPI_xInstanceId iid{*event_id, instance};
  static const uint32_t quiet[] = {LS_NO_INSTANCE, 0};
  rc = LST_EventInstanceRecGetById(session, &iid, nullptr);
  VELAPI_EventInstance inst;
  if (rc == 0) rc = LST_EventInstanceRecGetById(session, &iid, &inst);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EventInstanceRecGetById");
  for (;;) {
    // Each round searches afresh from the lowest key, because the deletion has just changed the
    // index that a running walk would depend on.
    VELAPI_xEvInstAttId from{iid, {0, 0}};
    VELAPI_EventAttendance att;
    uint32_t found = 0;
    rc = FirstOf(session, NDX_ATTENDEE_KEY, &from, 12, &att, sizeof att, &found);
    if (rc != 0) return LsFail(rc, nullptr, op, "ls_KeyPositionFirst");
    if (!found) return 0;
    rc = LST_AnInstAnAtndDel(session, event_id, instance, &att.xEvInstAttId.xItemId, op_code);
    if (rc != 0) return LsFail(rc, nullptr, op, "LST_AnInstAnAtndDel");
  }
}

// Empties the event instance by instance; the event record goes within the last of these calls.
// For an event with instances 1 and 2, the first round leaves *op_code at 2 and the second at 1.
uint32_t LST_AllInstAllAtndDel(BA_PTR session, const VELAPI_xEvendId* event_id,
                               uint32_t* op_code) {
  const char* op = "LST_AllInstAllAtndDel";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  VELAPI_Event event;
  static const uint32_t quiet[] = {LS_NO_EVENT, 0};
  rc = LST_EventRecGetById(session, event_id, &event);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EventRecGetById");
  for (;;) {
    VELAPI_xInstanceId from{*event_id, 0};
    VELAPI_EventInstance inst;
    uint32_t found = 0;
    rc = FirstOf(session, NDX_INSTANCE_KEY, &from, 8, &inst, sizeof inst, &found);
    if (rc != 0) return LsFail(rc, nullptr, op, "ls_KeyPositionFirst(instance)");
    if (!found) return 0;
    rc = LST_AnInstAllAtndDel(session, event_id, inst.xInstanceId.instance, op_code);
    if (rc != 0) return LsFail(rc, nullptr, op, "LST_AnInstAllAtndDel");
  }
}

// The arguments set the scope: instance and item name one attendance, an instance alone all of its
// attendances, and neither the whole event. One change is then queued for the highest level that
// disappeared.
uint32_t LST_EventDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xEvendId* id,
                             uint16_t instance, const VELAPI_xItemId* item) {
  static const uint32_t quiet[] = {LS_NOT_OPEN,    LS_NO_EVENT, LS_NOT_ALLOWED, 0x1327D,
                                   LS_NO_INSTANCE, LS_NO_ATTEND, LS_HOLIDAY_ATTENDEES,
                                   LS_CANCELLED,   0x13264,     LS_BAD_MODE,    0};
  const char* op = "LST_EventDeleteById";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0 && mode != 3) return LS_BAD_MODE;
  bool has_item = item != nullptr && !xItemIdIsNull(item);
  uint32_t event_sum = 0, inst_sum = 0, att_sum = 0;
  // Mode 3 skips this block, so no modify check is made and event_sum stays 0 in a queued event
  // deletion.
  if (mode == 0) {
    rc = LST_CanModifyEvent(session, *id, nullptr);
    if (rc != 0) return LsFail(rc, quiet, op, "CanModifyEvent");
    // Checksums are read before deleting, because the queue entry describes records that no longer
    // exist when it is written.
    rc = LST_QAPI_EventCheckSumGet(session, 0, id, &event_sum);
    if (rc != 0) return LsFail(rc, quiet, op, "LST_QAPI_EventCheckSumGet");
  }
  VELAPI_xInstanceId iid{*id, instance};
  VELAPI_xEvInstAttId aid{iid, has_item ? *item : VELAPI_xItemId{0, 0}};
  // 3 stands for nothing beyond attendances removed; the cascade overwrites it with 2 or 1.
  uint32_t code = 3;
  if (instance != 0) {
    rc = LST_QAPI_EvInstCheckSumGet(session, 0, &iid, &inst_sum);
    if (rc != 0) return LsFail(rc, quiet, op, "LST_QAPI_EvInstCheckSumGet");
    if (has_item) {
      rc = LST_QAPI_EvInstAttCheckSumGet(session, 0, &aid, &att_sum);
      if (rc != 0) return LsFail(rc, quiet, op, "LST_QAPI_EvInstAttCheckSumGet");
      rc = LST_AnInstAnAtndDel(session, id, instance, item, &code);
      if (rc != 0) return LsFail(rc, quiet, op, "LST_AnInstAnAtndDel");
    } else {
      rc = LST_AnInstAllAtndDel(session, id, instance, &code);
      if (rc != 0) return LsFail(rc, quiet, op, "LST_AnInstAllAtndDel");
    }
  } else if (has_item) {
    // An item without an instance number is refused before anything is deleted.
    LsLog(2, LS_UNSUPPORTED, op, "AllInstAnAtndDel not implemented");
    return LS_UNSUPPORTED;
  } else {
    rc = LST_AllInstAllAtndDel(session, id, &code);
    if (rc != 0) return LsFail(rc, quiet, op, "LST_AllInstAllAtndDel(1)");
  }
  // A single entry for the event stands for its instances and attendances too, so the lower levels
  // are not queued separately.
  if (code == 1) {
    LS_QEVENT q{*id, 2, event_sum};
    rc = LST_QAPI_EventModified(session, 0, &q);
    return LsFail(rc, quiet, op, "LST_QAPI_EventModified");
  }
  if (code == 2) {
    LS_QEVINST q{iid, 128, inst_sum};
    rc = LST_QAPI_EvInstModified(session, 0, &q);
    return LsFail(rc, quiet, op, "LST_QAPI_EvInstModified");
  }
  if (code == 3 && has_item) {
    LS_QEVINSTATT q{aid, 4096, att_sum};
    rc = LST_QAPI_EvInstAttModified(session, 0, &q);
    return LsFail(rc, quiet, op, "LST_QAPI_EvInstAttModified");
  }
  // Reached when no instance or event was removed although the caller had not asked for a single
  // attendance.
  LsLog(2, 1, op, "Invalid delete operation code");
  return 1;
}

// Mode 0 copies the instance into a new event owned by the session's item, mode 1 adds it to the
// source's own event. The id is built in a local and handed over last, so after a failure *new_id
// is null.
uint32_t LST_EvInstCreateCopy(BA_PTR session, uint32_t mode, VELAPI_xInstanceId* new_id,
                              const VELAPI_xInstanceId* source, uint32_t start) {
  static const uint32_t quiet[] = {LS_NOT_OPEN,   LS_IS_RESOURCE, LS_NO_ITEM,      LS_NO_EVENT,
                                   LS_NO_INSTANCE, LS_NOT_ALLOWED, 0x132C1,        LS_NO_NUMBER,
                                   LS_NO_SIGNON,  LS_RESERVED_ITEM, LS_TIME_OVERFLOW,
                                   LS_START_ZERO, 0x13264,        LS_BAD_MODE,     0};
  const char* op = "LST_EvInstCreateCopy";
  // The top bit is ignored: 0x80000001 acts as mode 1.
  mode &= 0x7FFFFFFFu;
  VELAPI_xInstanceId target = new_id != nullptr ? *new_id : VELAPI_xInstanceId{};
  // The source is read after this line, so new_id must not point at the same id.
  if (new_id != nullptr) xInstanceIdSetNull(new_id);
  uint32_t rc = LsOpCheck(session);
  if (rc == 0) rc = LsSignedOnCheck(session);
  if (rc == 0 && mode > 1) rc = LS_BAD_MODE;
  if (rc != 0) return LsFail(rc, quiet, op, "");
  VELAPI_xItemId me = LsMe(session);
  VELAPI_Item item;
  if ((rc = LST_ItemGetById(session, &me, &item)) != 0)
    return LsFail(rc, quiet, op, "LST_ItemGetByd");
  // A resource may not own a new event, so the refusal applies to mode 0 alone.
  if (mode == 0 && item.item_class == ITEM_CLASS_RESOURCE) return LS_IS_RESOURCE;
  VELAPI_EventInstance inst;
  // Serves only to report a missing source early; the helpers read the record again.
  if ((rc = LST_EventInstanceRecGetById(session, source, &inst)) != 0)
    return LsFail(rc, quiet, op, "LST_EventInstanceRecGetById");
  VELAPI_xInstanceId made{};
  if (mode == 0) {
    rc = CreateEventFromInstance(session, &made, source, start);
    if (rc != 0) return LsFail(rc, quiet, op, "CreateEventFromInstance");
    // A new event has no earlier state, hence the checksum of 0.
    LS_QEVENT q{made.xEventId, 1, 0};
    rc = LST_QAPI_EventModified(session, 0, &q);
    if (rc != 0) return LsFail(rc, quiet, op, "LST_QAPI_EventModified");
  } else {
    (void)target;
    // IntoEventCopyInstance reads the receiving event from this id and fills in the instance
    // number.
    made.xEventId = source->xEventId;
    rc = IntoEventCopyInstance(session, &made, source, start);
    if (rc != 0) return LsFail(rc, quiet, op, "IntoEventCopyInstance");
    LS_QEVINST q{made, 64, 0};
    rc = LST_QAPI_EvInstModified(session, 0, &q);
    if (rc != 0) return LsFail(rc, quiet, op, "LST_QAPI_EvInstModified");
  }
  if (new_id != nullptr) *new_id = made;
  return 0;
}
