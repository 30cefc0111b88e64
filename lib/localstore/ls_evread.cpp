// Event, instance and attendance reads, instance counts, event creation,
// instance additions and the local version text.
#include <cstring>

#include "lib/api/api_item_read.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/bk_version.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_oputil.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_store.h"

namespace {

// Appends the instances of an event (walk of the instance index) to a list.
uint32_t AddInstances(BA_PTR session, const VELAPI_xEvendId* id, BK_LIST list, const char* op) {
  // A session error or a failed read ends the walk at once, and instances appended before it stay
  // in the list. An event without instances is no error: the loop finds nothing to append and the
  // result is 0.
  LsWalk w;
  uint32_t rc = w.Open(session, NDX_INSTANCE_KEY);
  if (rc != 0) {
    LsLog(2, rc, op, "IndexGet(instance)");
    return rc;
  }
  VELAPI_xInstanceId key{};
  // Only the event id is filled in and the instance number stays 0, below the numbers from 1
  // upwards that EventConstruct and NextInstanceIdGet give out, so the walk starts ahead of the
  // event's first instance.
  key.xEventId = *id;
  rc = w.First(&key, NDX_INSTANCE_KEY);
  if (rc != 0) {
    LsLog(2, rc, op, "ls_KeyPositionFirst(instance)");
    return rc;
  }
  while (w.more) {
    VELAPI_EventInstance inst;
    rc = w.Read(&inst, sizeof inst);
    if (rc != 0) {
      LsLog(2, rc, op, "LsEleReadByAddr(instance)");
      return rc;
    }
    // The index holds the instances of other events too. Those of one event lie together in key
    // order, so the first foreign record ends the walk; without this test the instances of the
    // following events would be appended as well.
    if (!xEventIdIsEqual(&inst.xInstanceId.xEventId, id)) break;
    rc = BK_ListAddLast(list, &inst.xInstanceId, &inst);
    if (rc != 0) {
      LsLog(2, rc, op, "BK_ListAddTo(instance)");
      return rc;
    }
    rc = w.Next();
    if (rc != 0) {
      LsLog(2, rc, op, "ls_KeyPositionNext(instance)");
      return rc;
    }
  }
  return 0;
}

// Appends the attendances whose id begins with the first `match` bytes of
// the start key.
uint32_t AddAttendances(BA_PTR session, const VELAPI_xEvInstAttId* from, uint32_t match,
                        BK_LIST list, const char* op, bool event_walk) {
  // event_walk has no effect on which records are found. It only picks the step names written to
  // the log, so that the walk for a whole event can be told from the walk for one instance.
  LsWalk w;
  uint32_t rc = w.Open(session, NDX_ATTENDEE_KEY);
  if (rc != 0) {
    LsLog(2, rc, op, event_walk ? "IndexGet(attendee)" : "IndexGet");
    return rc;
  }
  rc = w.First(from, NDX_ATTENDEE_KEY);
  if (rc != 0) {
    LsLog(2, rc, op, event_walk ? "ls_KeyPositionFirst(attendee)" : "ls_KeyPositionFirst");
    return rc;
  }
  while (w.more) {
    VELAPI_EventAttendance att;
    rc = w.Read(&att, sizeof att);
    if (rc != 0) {
      LsLog(2, rc, op, event_walk ? "LsEleReadByAddr(attendee)" : "LsEleReadByAddr");
      return rc;
    }
    // match is not used as a byte length here but picks the comparison: 8 compares event ids, and
    // any other value, such as the 12 from LST_EvInstGetById, compares instance ids. With 8,
    // attendances of instances 1 and 2 of an event both match; with 12 only those of the instance
    // in the start key do.
    bool same = match == 8 ? xEventIdIsEqual(&att.xEvInstAttId.xInstanceId.xEventId,
                                             &from->xInstanceId.xEventId)
                           : xInstanceIdIsEqual(&att.xEvInstAttId.xInstanceId,
                                                &from->xInstanceId);
    if (!same) break;
    rc = BK_ListAddLast(list, &att.xEvInstAttId, &att);
    if (rc != 0) {
      LsLog(2, rc, op, event_walk ? "BK_ListAddTo(attendee)" : "BK_ListAddTo");
      return rc;
    }
    rc = w.Next();
    if (rc != 0) {
      LsLog(2, rc, op, event_walk ? "ls_KeyPositionNext(attendee)" : "ls_KeyPositionNext");
      return rc;
    }
  }
  return 0;
}

// Reads the item record of the signed-on user. LST_EventCreate gets here only with rc still 0,
// which means that LsSignedOnCheck has already passed.
uint32_t SignedOnItem(BA_PTR session, VELAPI_Item* item) {
  VELAPI_xItemId me = LsMe(session);
  return ItemGetById(session, &me, item);
}

}  // namespace

// Each output is optional and a null pointer skips its read. With event null the event record is
// not looked up, so an id without any records then gives 0 and empty lists instead of LS_NO_EVENT.
uint32_t LST_EventGetById(BA_PTR session, const VELAPI_xEvendId* id, VELAPI_Event* event,
                          BK_LIST* instances, BK_LIST* attendances) {
  const char* op = "LST_EventGetById";
  uint32_t rc = 0;
  // A list is created only when the caller hands in a null handle; an existing list is appended to
  // and keeps its entries. This happens before the session and id checks, so the caller can own a
  // new list even when the call fails, and has to destroy it in that case too.
  if (instances != nullptr && *instances == nullptr &&
      (rc = EventInstanceListCreate(instances)) != 0) {
    LsLog(2, rc, op, "EventInstanceListCreate");
    return rc;
  }
  if (attendances != nullptr && *attendances == nullptr &&
      (rc = EventAttendListCreate(attendances)) != 0) {
    LsLog(2, rc, op, "EventAttendListCreate");
    return rc;
  }
  if ((rc = LsOpCheck(session)) != 0) return rc;
  if (id == nullptr) return LS_NO_EVENT;
  if (event != nullptr) {
    rc = LST_EventRecGetById(session, id, event);
    if (rc != 0) {
      // A missing event is an ordinary answer for a lookup and goes back unlogged; other errors
      // are logged with the step that failed.
      if (rc != LS_NO_EVENT) LsLog(2, rc, op, "LST_EventRecGetById");
      return rc;
    }
  }
  if (instances != nullptr && (rc = AddInstances(session, id, *instances, op)) != 0) return rc;
  if (attendances != nullptr) {
    // Instance number and item id stay 0, so the walk starts ahead of the event's attendances, and
    // 8 lets it run on through all of its instances.
    VELAPI_xEvInstAttId from{};
    from.xInstanceId.xEventId = *id;
    rc = AddAttendances(session, &from, 8, *attendances, op, true);
  }
  return rc;
}

// Reads from the outside in: event, instance, then attendances, each only if asked for. The first
// failure returns, so outputs of later steps are left unread while those of earlier steps are
// already filled.
uint32_t LST_EvInstGetById(BA_PTR session, const VELAPI_xInstanceId* id, VELAPI_Event* event,
                           VELAPI_EventInstance* instance, BK_LIST* attendances) {
  const char* op = "LST_EvInstGetById";
  uint32_t rc = 0;
  if (attendances != nullptr && *attendances == nullptr &&
      (rc = EventAttendListCreate(attendances)) != 0) {
    LsLog(2, rc, op, "EventAttendListCreate");
    return rc;
  }
  if ((rc = LsOpCheck(session)) != 0) return rc;
  if (id == nullptr) return LS_NO_INSTANCE;
  if (event != nullptr && (rc = LST_EventRecGetById(session, &id->xEventId, event)) != 0) {
    if (rc != LS_NO_EVENT) LsLog(2, rc, op, "LST_EventRecGetById");
    return rc;
  }
  if (instance != nullptr && (rc = LST_EventInstanceRecGetById(session, id, instance)) != 0) {
    if (rc != LS_NO_INSTANCE) LsLog(2, rc, op, "LST_EventInstanceRecGetById");
    return rc;
  }
  if (attendances != nullptr) {
    // The start key carries the full instance id with item id 0, and 12 makes AddAttendances stop
    // at the first attendance of another instance, even one of the same event.
    VELAPI_xEvInstAttId from{};
    from.xInstanceId = *id;
    rc = AddAttendances(session, &from, 12, *attendances, op, false);
  }
  return rc;
}

// The attendance is read first because it decides how the other results are judged. If it is
// missing, that code goes back unlogged; once it is found, a missing instance or event means that
// the records contradict each other.
uint32_t LST_EvInstAttGetById(BA_PTR session, const VELAPI_xEvInstAttId* id,
                              VELAPI_Event* event, VELAPI_EventInstance* instance,
                              VELAPI_EventAttendance* attendance) {
  const char* op = "LST_EvInstAttGetById";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (id == nullptr) return LS_NO_ITEM;
  // Read into a local record so that the attendance is checked even when the caller passes null
  // for it and wants only the instance or event.
  VELAPI_EventAttendance att;
  rc = ls_AttendGetById(session, id, &att);
  if (rc != 0) return rc;
  if (attendance != nullptr) *attendance = att;
  if (instance != nullptr) {
    rc = LST_EventInstanceRecGetById(session, &id->xInstanceId, instance);
    // The attendance names this instance, so its absence is logged and reported as
    // LS_INCONSISTENT. In LST_EvInstGetById the same code is a plain "not found". The caller's
    // attendance is already filled at this point.
    if (rc == LS_NO_INSTANCE) {
      LsLog(2, LS_INCONSISTENT, op, "Inconsistent(INSTANCE)");
      return LS_INCONSISTENT;
    }
    if (rc != 0) {
      LsLog(2, rc, op, "ReadRecById(INSTANCE)");
      return rc;
    }
  }
  if (event != nullptr) {
    rc = LST_EventRecGetById(session, &id->xInstanceId.xEventId, event);
    if (rc == LS_NO_EVENT) {
      // The attendance and its instance are there but the event is not.
      LsLog(2, LS_INCONSISTENT, op, "inconsistent(EVENT)");
      return LS_INCONSISTENT;
    }
    if (rc != 0) {
      LsLog(2, rc, op, "ReadRecById(EVENT)");
      return rc;
    }
  }
  return 0;
}

// Counts by walking the instance index and gives the smaller of the real number and limit. id must
// not be null, and *count is written only on success.
uint32_t LST_EventNumInstGet(BA_PTR session, uint32_t, const VELAPI_xEvendId* id,
                             uint16_t limit, uint16_t* count) {
  const char* op = "LST_EventNumInstGet";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  LsWalk w;
  if ((rc = w.Open(session, NDX_INSTANCE_KEY)) != 0) {
    LsLog(2, rc, op, "IndexGet");
    return rc;
  }
  VELAPI_xInstanceId key{};
  key.xEventId = *id;
  if ((rc = w.First(&key, NDX_INSTANCE_KEY)) != 0) {
    LsLog(2, rc, op, "ls_KeyPositionFirst");
    return rc;
  }
  uint16_t n = 0;
  // The limit saves reading records whose number no longer matters: with limit 2 and five
  // instances, two records are read and the result is 2. A limit of 0 gives 0 without reading a
  // record. As limit is 16 bits wide, n cannot wrap.
  while (w.more && n < limit) {
    VELAPI_EventInstance inst;
    if ((rc = w.Read(&inst, sizeof inst)) != 0) {
      LsLog(2, rc, op, "LsEleReadByAddr");
      return rc;
    }
    if (!xEventIdIsEqual(&inst.xInstanceId.xEventId, id)) break;
    n++;
    if ((rc = w.Next()) != 0) {
      LsLog(2, rc, op, "ls_KeyPositionNext");
      return rc;
    }
  }
  if (count != nullptr) *count = n;
  return 0;
}

uint32_t LST_EventIsMultiInst(BA_PTR session, uint32_t, const VELAPI_xEvendId* id,
                              uint8_t* flag) {
  uint16_t n = 0;
  // A limit of 2 is enough to tell one from several. An event with 40 instances gives n = 2 and
  // flag 1; one with a single instance gives n = 1 and flag 0, as does one with none.
  uint32_t rc = LST_EventNumInstGet(session, 0, id, 2, &n);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_EventIsMultiInst");
    return rc;
  }
  if (flag != nullptr) *flag = n > 1 ? 1 : 0;
  return 0;
}

// Turns a list of item ids into a list of attendance records keyed by those ids. Only the item id
// is set here; InstanceAdd fills in the rest for each instance. On an error *out can hold a partly
// built list, which both callers destroy whatever the result.
uint32_t LsAttendeeListBuild(BK_LIST source, BK_LIST* out, uint32_t* count) {
  *count = 0;
  uint32_t rc = BK_ListCreate(out, 4, sizeof(VELAPI_EventAttendance), BK_LIST_NODUPS,
                              xItemIdCompare, nullptr);
  if (rc != 0) return rc;
  VELAPI_xItemId id;
  for (rc = BK_ListGetFirst(source, &id, nullptr); rc == 0;
       rc = BK_ListGetNext(source, &id, nullptr)) {
    VELAPI_EventAttendance att;
    memset(&att, 0, sizeof att);
    att.xEvInstAttId.xItemId = id;
    uint32_t r = BK_ListAddLast(*out, &id, &att);
    // The list was created with BK_LIST_NODUPS, so adding an id a second time is refused by the
    // list itself, and that refusal becomes the caller's error: ids A, B, A fail at the third
    // entry with *count at 2.
    if (r == BK_LIST_DUPLICATE) return LS_DUP_ATTENDEE;
    if (r != 0) return r;
    (*count)++;
  }
  // The loop ends on a nonzero code, and two of these count as a normal end. A count of 0 is not
  // refused here; AttendeeListCheck turns it into LS_NO_ATTENDEES.
  return rc == BK_LIST_EOL || rc == 0x15025 ? 0 : rc;
}

uint32_t AttendeeListCheck(BA_PTR session, uint32_t count, BK_LIST attendees) {
  static const uint32_t quiet[] = {LS_NO_ATTENDEES, 0x1325C, LS_RESERVED_ITEM, 0x13222, 0};
  // Tested before the list is touched, so that an empty list gets its own code and a failing
  // BK_ListGetFirst below can be treated as a real error.
  if (count == 0) return LS_NO_ATTENDEES;
  VELAPI_xItemId id;
  VELAPI_EventAttendance att;
  uint32_t rc = BK_ListGetFirst(attendees, &id, &att);
  if (rc != 0) return LsFail(rc, nullptr, "AttendeeListCheck", "BK_ListGetFirst", 314);
  while (rc == 0) {
    // Item numbers up to and including 255 are refused before the lookup; 256 is the first that
    // goes on to it.
    if (id.number <= 255) return LS_RESERVED_ITEM;
    // The record itself is not wanted, so null is passed: the call only tells whether the item can
    // be read.
    uint32_t r = LST_ItemGetById(session, &id, nullptr);
    if (r != 0) return LsFail(r, quiet, "AttendeeListCheck", "LST_ItemGetById", 314);
    rc = BK_ListGetNext(attendees, &id, &att);
  }
  // The loop also ends when reading the list fails, so only BK_LIST_EOL proves that the whole list
  // was checked.
  if (rc != BK_LIST_EOL) return LsFail(rc, nullptr, "AttendeeListCheck", "BK_ListGetNext", 314);
  return 0;
}

// Writes the instance record and then one attendance for each entry of the list. The instance must
// arrive with its id, start and duration set, as these are copied into the attendances. Nothing is
// undone here: if the third attendance fails, the instance and the first two have already been
// added.
uint32_t InstanceAdd(BA_PTR session, const VELAPI_Event* event, VELAPI_EventInstance* instance,
                     uint32_t, BK_LIST attendees) {
  const char* op = "InstanceAdd";
  uint32_t rc = LST_EventGetById(session, &event->xEventId, nullptr, nullptr, nullptr);
  if (rc != 0) return LsFail(rc, nullptr, op, "LST_EventGetById");
  rc = LST_InstanceAddOrUpdate(session, 2, instance);
  if (rc != 0) return LsFail(rc, nullptr, op, "LST_InstanceAddOrUpdate");
  VELAPI_xItemId id;
  VELAPI_EventAttendance att;
  for (rc = BK_ListGetFirst(attendees, &id, &att); rc == 0;
       rc = BK_ListGetNext(attendees, &id, &att)) {
    // Runs before the fields below are set, so that nothing it does to the record can overwrite
    // the reply, the times or the ids.
    AttendRecPrepare(&att, 2);
    // The owner's own attendance starts out as confirmed and attending, with the lowest bit of
    // flags9 cleared. Other attendees keep what AttendRecPrepare left. An owner who is not in the
    // list gets no attendance from this loop.
    if (xItemIdIsEqual(&id, &event->owner)) {
      att.reply[EVATT_REPLY_CONFIRMED] = 1;
      att.reply[EVATT_REPLY_ATTENDING] = 1;
      att.flags9 &= ~1u;
    }
    // Each attendance holds its own copy of the instance's times, so code that moves an instance
    // has to bring its attendances into line as well.
    att.start = instance->start;
    att.duration = instance->duration;
    att.xEvInstAttId.xInstanceId = instance->xInstanceId;
    att.xEvInstAttId.xItemId = id;
    uint32_t r = LST_AttendAddOrUpdate(session, 2, &att);
    if (r != 0) return LsFail(r, nullptr, op, "LST_AttendAddOrUpdate");
  }
  if (rc != BK_LIST_EOL) return LsFail(rc, nullptr, op, "BK_ListGetNext");
  return 0;
}

// Writes the event first, then its instances with their attendances through InstanceAdd.
// instance_count must equal the length of the instance list, and event must already carry its id
// and owner.
uint32_t EventConstruct(BA_PTR session, VELAPI_Event* event, uint32_t attendee_count,
                        BK_LIST attendees, uint32_t instance_count, BK_LIST instances) {
  static const uint32_t quiet[] = {LS_NO_OWNER, 0x13252, 0};
  const char* op = "EventConstruct";
  uint32_t rc = LST_ItemGetById(session, &event->owner, nullptr);
  // The lookup concerns the owner, so a missing item is reported as a missing owner and not as
  // some unknown item.
  if (rc == LS_NO_ITEM) return LS_NO_OWNER;
  if (rc != 0) return LsFail(rc, quiet, op, "LST_ItemGetById");
  rc = LST_EventAddOrUpdate(session, 2, event);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_EventAddOrUpdate");
  VELAPI_EventInstance inst;
  uint8_t id[136];
  rc = BK_ListGetFirst(instances, id, &inst);
  if (rc != 0) return LsFail(rc, quiet, op, "BK_ListGetFirst(instance)");
  // The numbers count down while the list is read from the front. With three times, the first in
  // the list becomes instance 3, the second 2 and the last 1.
  for (uint32_t number = instance_count; number > 0; number--) {
    InstanceRecPrepare(&inst, 2);
    inst.xInstanceId.xEventId = event->xEventId;
    inst.xInstanceId.instance = static_cast<uint16_t>(number);
    inst.attendees = attendee_count;
    rc = InstanceAdd(session, event, &inst, attendee_count, attendees);
    if (rc != 0) return LsFail(rc, quiet, op, "InstanceAdd");
    // The next entry is fetched only while a number is left to give, so the end of the list is not
    // met in a normal run, and a list shorter than instance_count shows up as an error.
    if (number > 1 && (rc = BK_ListGetNext(instances, id, &inst)) != 0)
      return LsFail(rc, quiet, op, "BK_ListGetNext");
  }
  return 0;
}

// Tries the numbers from 1 upwards and takes the first without a record, so gaps are filled: with
// 1, 2 and 4 present the result is 3. It costs one lookup per number in use. On failure *number is
// 0, and LS_NO_NUMBER means that 1 to 65534 are all in use.
uint32_t NextInstanceIdGet(BA_PTR session, const VELAPI_xEvendId* id, uint16_t* number) {
  static const uint32_t quiet[] = {LS_NO_EVENT, LS_NO_NUMBER, 0};
  *number = 0;
  uint32_t rc = LST_EventRecGetById(session, id, nullptr);
  VELAPI_Event event;
  if (rc == 0) rc = LST_EventRecGetById(session, id, &event);
  if (rc != 0) return LsFail(rc, quiet, "NextInstanceIdGet", "LST_EventRecGetById", 314);
  for (uint32_t n = 1; n <= 65534; n++) {
    VELAPI_xInstanceId iid{*id, static_cast<uint16_t>(n)};
    VELAPI_EventInstance inst;
    rc = LST_EventInstanceRecGetById(session, &iid, &inst);
    if (rc == LS_NO_INSTANCE) {
      *number = static_cast<uint16_t>(n);
      return 0;
    }
    if (rc != 0)
      return LsFail(rc, quiet, "NextInstanceIdGet", "LST_EventInstanceRecGetById", 314);
  }
  return LS_NO_NUMBER;
}

// rc steers the whole function: each stage runs only while it is 0, so the first failure skips the
// rest but still reaches the clean-up at the end. step names the call to report. The lists are
// built and all checks made before EventConstruct writes the first record. A new stage must keep
// to this pattern and not return early, or the lists would leak.
uint32_t LST_EventCreate(BA_PTR session, uint32_t mode, uint32_t, VELAPI_Event* event,
                         BK_LIST attendee_ids, BK_LIST times, const char* comment,
                         const char*, VELAPI_xEvendId* new_id) {
  static const uint32_t quiet[] = {LS_NOT_OPEN,      LS_IS_RESOURCE, 0x1325C,         LS_NO_ITEM,
                                   LS_NO_SIGNON,     LS_BAD_EVENT,   LS_NO_OWNER,     LS_NO_ATTENDEES,
                                   LS_NO_INSTANCES,  LS_BAD_INSTANCE, 0x13222,        LS_RESERVED_ITEM,
                                   LS_NOT_ALLOWED,   LS_HOLIDAY_ATTENDEES, 0x13264,   LS_BAD_MODE,
                                   LS_DUP_ATTENDEE,  LS_START_ZERO,  LS_TIME_OVERFLOW, 0};
  const char* op = "LST_EventCreate";
  // The top bit is dropped before the mode is tested further down, so 0x80000000 counts as 0 while
  // 1 ends in LS_BAD_MODE.
  mode &= 0x7FFFFFFFu;
  BK_LIST attendees = nullptr, instances = nullptr;
  uint32_t attendee_count = 0, instance_count = 0;
  uint32_t rc = LsAttendeeListBuild(attendee_ids, &attendees, &attendee_count);
  const char* step = "BK_ListAddTo(attendee)";
  if (rc == 0) {
    // Keyed by position: two equal times make two instances.
    rc = BK_ListCreate(&instances, sizeof(uint32_t), sizeof(VELAPI_EventInstance),
                       BK_LIST_PLAIN, nullptr, nullptr);
    step = "BK_ListCreate(instance)";
  }
  if (rc == 0) {
    VELAPI_TimeAndMisc t;
    uint32_t r;
    for (r = BK_ListGetFirst(times, &t, nullptr); r == 0 && rc == 0;
         r = BK_ListGetNext(times, &t, nullptr)) {
      VELAPI_EventInstance inst;
      memset(&inst, 0, sizeof inst);
      inst.start = t.start;
      // Event classes 1 to 4 get a duration of 1 whatever the caller passed; other classes keep
      // the given value.
      inst.duration = event->event_class >= 1 && event->event_class <= 4 ? 1 : t.duration;
      if (t.misc1 & 1) inst.status_flags |= EVINST_TENTATIVE;
      if (inst.start == 0) {
        rc = LS_START_ZERO;
      } else if (inst.duration > 0xFFFFFFFFu - inst.start) {
        rc = LS_TIME_OVERFLOW;
      } else {
        // The count before this entry serves as its key, so the keys run 0, 1, 2 in the order of
        // the times.
        rc = BK_ListAddLast(instances, &instance_count, &inst);
        step = "BK_ListAddLast(instance)";
        instance_count++;
      }
    }
  }
  if (rc == 0 && (rc = LsOpCheck(session)) != 0) step = "";
  if (rc == 0) {
    const VELAPI_Attachment& a = event->attachment;
    // An event with any of these attachment fields set is refused as a whole, so the caller is not
    // left believing that the attachment was stored.
    if (a.words[0] || a.words[1] || a.words[2] || a.word4 || a.flag || a.name[0] || a.text2[0])
      rc = LS_UNSUPPORTED;
  }
  if (rc == 0 && mode != 0) rc = LS_BAD_MODE;
  if (rc == 0) rc = LsSignedOnCheck(session);
  if (rc == 0 && !EventRecIsValid(event, 1)) rc = LS_BAD_EVENT;
  VELAPI_xItemId me = LsMe(session);
  VELAPI_Item item;
  if (rc == 0 && (rc = SignedOnItem(session, &item)) != 0) step = "ItemGetById";
  if (rc == 0 && item.item_class == ITEM_CLASS_RESOURCE) rc = LS_IS_RESOURCE;
  if (rc == 0 && (event->event_class == EVENT_CLASS_HOLIDAY ||
                  event->event_class == EVENT_CLASS_HOLIDAY_ALL))
    rc = LS_NOT_ALLOWED;
  // The new id takes its node from the signed-on user; EventIdxGetNext then looks for a number
  // that is free on that node.
  VELAPI_xEvendId id{0, me.node};
  if (rc == 0 && (rc = EventIdxGetNext(session, &id.number, me.node)) != 0)
    step = "EventIdGetNext";
  if (rc == 0) {
    event->xEventId = id;
    // Handed out before the event exists, so the failure branch at the end has to set it back to
    // null.
    if (new_id != nullptr) *new_id = id;
    VELAPI_EventInstance inst;
    uint32_t key = 0;
    if (instance_count == 0) rc = LS_NO_INSTANCES;
    // All instances are checked before anything is written, so one bad entry late in the list
    // cannot leave an event with only some of its instances.
    for (uint32_t r = BK_ListGetFirst(instances, &key, &inst); rc == 0 && r == 0;
         r = BK_ListGetNext(instances, &key, &inst))
      if (!InstanceRecIsValid(&inst, 1)) rc = LS_BAD_INSTANCE;
    step = "InstanceListCheck";
  }
  if (rc == 0 && (rc = AttendeeListCheck(session, attendee_count, attendees)) != 0)
    step = "AttendeeListCheck";
  if (rc == 0) {
    // The owner, creator and prepared fields go into a copy; the caller's event gets only its new
    // id. comment_size starts at 0 because the comment is stored in a later step of its own.
    VELAPI_Event copy = *event;
    EventRecPrepare(&copy, 2);
    copy.xEventId = id;
    copy.owner = me;
    copy.creator = me;
    copy.comment_size = 0;
    rc = EventConstruct(session, &copy, attendee_count, attendees, instance_count, instances);
    step = "EventConstruct";
  }
  // Successful and failed runs both pass here. instances can still be null, namely when building
  // the attendee list failed.
  BK_ListDestroy(&attendees);
  BK_ListDestroy(&instances);
  if (rc == 0) {
    LS_QEVENT q{id, 1, 0};
    rc = LST_QAPI_EventModified(session, 0, &q);
    step = "LST_QAPI_EventModified";
  }
  if (rc == 0 && comment != nullptr) {
    // The comment is attached to instance 1, which by the countdown in EventConstruct is the last
    // entry of times.
    VELAPI_xInstanceId first{id, 1};
    rc = LST_EvInstCommentReplace(session, 0, &first, comment, nullptr);
    step = "LST_EvInstCommentReplace";
  }
  if (rc != 0) {
    if (new_id != nullptr) xEventIdSetNull(new_id);
    return LsFail(rc, quiet, op, step);
  }
  return 0;
}

// The instance is passed by value, so the number and prepared fields set here do not reach the
// caller's record; the new id comes back through new_id. That is written only when every step has
// succeeded and is otherwise left alone, unlike in LST_EventCreate.
uint32_t LST_EvInstAdd(BA_PTR session, uint32_t mode, uint32_t event_number,
                       uint16_t event_node, VELAPI_EventInstance instance, BK_LIST attendee_ids,
                       VELAPI_xInstanceId* new_id) {
  const char* op = "LST_EvInstAdd";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return LsFail(rc, nullptr, op, "");
  if ((rc = LsSignedOnCheck(session)) != 0) return LsFail(rc, nullptr, op, "");
  if ((mode & 0x7FFFFFFFu) != 0) return LsFail(LS_BAD_MODE, nullptr, op, "");
  VELAPI_xItemId me = LsMe(session);
  VELAPI_Item item;
  if ((rc = LST_ItemGetById(session, &me, &item)) != 0)
    return LsFail(rc, nullptr, op, "LST_ItemGetById");
  if (item.item_class == ITEM_CLASS_RESOURCE) return LsFail(LS_IS_RESOURCE, nullptr, op, "");
  VELAPI_xEvendId eid{event_number, event_node};
  VELAPI_Event event;
  // Besides checking the right to change the event, this fills in event, whose class is tested
  // below and whose owner InstanceAdd compares with the attendees.
  if ((rc = LST_CanModifyEvent(session, eid, &event)) != 0)
    return LsFail(rc, nullptr, op, "LST_CanModifyEvent");
  // Into the event: the lowest free number, the attendees checked.
  const char* in = "InstanceIntoEventAdd";
  InstanceRecPrepare(&instance, 5);
  if (!InstanceRecIsValid(&instance, 1)) return LsFail(LS_INST_REFUSED, nullptr, op, in);
  uint16_t number = 0;
  if ((rc = NextInstanceIdGet(session, &eid, &number)) != 0)
    return LsFail(rc, nullptr, in, "NextInstanceIdGet");
  BK_LIST attendees = nullptr;
  uint32_t count = 0;
  rc = LsAttendeeListBuild(attendee_ids, &attendees, &count);
  if (rc == 0 && event.event_class == EVENT_CLASS_HOLIDAY_ALL && count > 0)
    rc = LS_HOLIDAY_ATTENDEES;
  if (rc == 0) rc = AttendeeListCheck(session, count, attendees);
  if (rc == 0) {
    // Count and id must be set before InstanceAdd, which stores the instance and copies its id
    // into each attendance.
    instance.attendees = count;
    instance.xInstanceId = VELAPI_xInstanceId{eid, number};
    rc = InstanceAdd(session, &event, &instance, count, attendees);
  }
  // Released before rc is looked at, so the failure return below does not leak the list.
  BK_ListDestroy(&attendees);
  if (rc != 0) return LsFail(rc, nullptr, op, in);
  LS_QEVINST q{instance.xInstanceId, 64, 0};
  if ((rc = LST_QAPI_EvInstModified(session, 0, &q)) != 0)
    return LsFail(rc, nullptr, op, "LST_QAPI_EvInstModified");
  if (new_id != nullptr) *new_id = instance.xInstanceId;
  return 0;
}

// Component 21 gets the store's version; any other number gets the "Unavailable" text, without an
// error of its own. text must have room for the longer string, 33 characters and the terminator,
// and is filled even when BK_VersionSplit fails.
uint32_t LST_VelVersionGet(BA_PTR, uint32_t, uint32_t component, uint32_t* letter,
                           uint32_t* major, uint32_t* minor, char* comment, char* text) {
  const char* version =
      component == 21 ? "A.02.53 Local Storage" : "X.00.00 Unavailable Local Storage";
  uint32_t rc = BK_VersionSplit(nullptr, version, letter, major, minor, comment);
  if (text != nullptr) strcpy(text, version);
  return rc;
}
