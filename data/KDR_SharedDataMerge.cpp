// Merging server records into the cache: one event, instance and
// attendance triple at a time, reusing shared parts and flagging what
// changed.
#include <cstring>
#include <new>

#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_compare.h"

namespace {
// The change bits of two event records; 0 when they are equal.
uint32_t EventChanges(const VELAPI_Event& a, const VELAPI_Event& b) {
  // EventCompare alone decides whether anything changed; a difference that none of the narrower
  // tests below looks at still yields the two general bits.
  if (EventCompare(&a, &b) == 0) return 0;
  uint32_t bits = KDR_CHANGE_EVENT | KDR_CHANGE_UPDATED;
  if (std::strncmp(a.title, b.title, EVENT_TITLE_SIZE) != 0) bits |= KDR_CHANGE_EVENT_TITLE;
  if (a.comment_size != b.comment_size) bits |= KDR_CHANGE_EVENT_FIELD16;
  if (std::memcmp(&a.attachment.words[2], &b.attachment.words[2], 4) != 0)
    bits |= KDR_CHANGE_EVENT_FIELD64;
  if (a.priority != b.priority) bits |= KDR_CHANGE_EVENT_PRIORITY;
  return bits;
}

uint32_t InstanceChanges(const VELAPI_EventInstance& a, const VELAPI_EventInstance& b) {
  // The status flags are tested apart from EventInstanceCompare, so a pair that it calls equal
  // still counts as changed when only its flags differ.
  if (EventInstanceCompare(&a, &b) == 0 && a.status_flags == b.status_flags) return 0;
  uint32_t bits = KDR_CHANGE_INSTANCE | KDR_CHANGE_UPDATED;
  if (std::strncmp(a.title, b.title, EVINST_TITLE_SIZE) != 0) bits |= KDR_CHANGE_INSTANCE_TITLE;
  if (std::strncmp(a.location, b.location, EVINST_LOCATION_SIZE) != 0)
    bits |= KDR_CHANGE_INSTANCE_TEXT;
  if (a.start != b.start || a.duration != b.duration) bits |= KDR_CHANGE_INSTANCE_TIME;
  if (a.attendees != b.attendees) bits |= KDR_CHANGE_INSTANCE_FIELD28;
  if (a.status_flags != b.status_flags) bits |= KDR_CHANGE_INSTANCE_FIELD18;
  return bits;
}

uint32_t AttendanceChanges(const VELAPI_EventAttendance& a, const VELAPI_EventAttendance& b) {
  if (EventAttendCompare(&a, &b) == 0) return 0;
  uint32_t bits = KDR_CHANGE_ATTENDANCE | KDR_CHANGE_UPDATED;
  if (a.reminder.flags != b.reminder.flags) bits |= KDR_CHANGE_REMINDER;
  if (a.reply[EVATT_REPLY_CONFIRMED] != b.reply[EVATT_REPLY_CONFIRMED] ||
      a.reply[EVATT_REPLY_ATTENDING] != b.reply[EVATT_REPLY_ATTENDING])
    bits |= KDR_CHANGE_REPLY;
  return bits;
}

// Holidays belong to whole days: the start moves to the nearer local
// midnight (minutes 1-720 of the day down, 721 and later up).
VELAPI_EventInstance AlignHolidayToDay(const VELAPI_Event& event,
                                       const VELAPI_EventInstance& instance) {
  VELAPI_EventInstance aligned = instance;
  if (event.event_class != EVENT_CLASS_HOLIDAY && event.event_class != EVENT_CLASS_HOLIDAY_ALL)
    return aligned;
  // The day has to be found in local time, since UTC midnight may fall anywhere in the local day.
  // A local start of 3000 has minute 120 and goes back to 2880; 3700 has minute 820, so 2880 +
  // 1440 gives 4320. The duration is not touched.
  uint32_t local = KDR_DateAndTime::UtcToLocal(instance.start);
  uint32_t minute = local % 1440;
  if (minute == 0) return aligned;
  uint32_t midnight = local - minute;
  if (minute > 720) midnight += 1440;
  aligned.start = KDR_DateAndTime::LocalToUtc(midnight);
  return aligned;
}
}  // namespace

// The result tells the caller what *part is. 0 means a part already cached, still with its old
// record, which the caller has to compare; BK_LIST_NOTFOUND means a new part, already listed, that
// was built from the given record; another code is a failure.
uint32_t KDR_SharedData::MergeEventPart(const VELAPI_Event& event, KDR_EventPart** part) {
  KDR_HashList& list = m_lists[kEventParts];
  uint32_t code = list.Get(HashEvent(event.xEventId), &event.xEventId, part);
  if (code == 0) return 0;
  if (code != BK_LIST_NOTFOUND) return code;
  *part = new (std::nothrow) KDR_EventPart(event);
  if (*part == nullptr) KDR_Except::MemoryException();
  code = list.Add(HashEvent(event.xEventId), &event.xEventId, part);
  // The list's reference is added only after a successful Add, so a part that could not be listed
  // has no other holder and is deleted directly.
  if (code != 0) {
    delete *part;
    *part = nullptr;
    return code;
  }
  (*part)->AddRef();
  return BK_LIST_NOTFOUND;  // new: nothing to compare
}

uint32_t KDR_SharedData::MergeInstancePart(const VELAPI_EventInstance& instance,
                                           KDR_InstancePart** part) {
  KDR_HashList& list = m_lists[kInstanceParts];
  uint32_t hash = HashInstance(instance.xInstanceId);
  uint32_t code = list.Get(hash, &instance.xInstanceId, part);
  if (code == 0) return 0;
  if (code != BK_LIST_NOTFOUND) return code;
  *part = new (std::nothrow) KDR_InstancePart(instance);
  if (*part == nullptr) KDR_Except::MemoryException();
  code = list.Add(hash, &instance.xInstanceId, part);
  if (code != 0) {
    delete *part;
    *part = nullptr;
    return code;
  }
  (*part)->AddRef();
  return BK_LIST_NOTFOUND;
}

// Looks the entry up by its attendance id, then updates the cached handle or creates one. A
// compareMode of 0 lets newer event and instance records replace the cached ones; with another
// value the cached ones stay. No reference is added on behalf of the caller that receives *out.
uint32_t KDR_SharedData::PutEvent(const VELAPI_Event& event, const VELAPI_EventInstance& instance,
                                  const VELAPI_EventAttendance& attendance, KDR_Event** out,
                                  uint32_t compareMode, uint32_t createMode) {
  if (out != nullptr) *out = nullptr;
  KDR_Event* handle = nullptr;
  uint32_t code = FindEventByAttId(attendance.xEvInstAttId, handle);
  if (code == 0) {
    code = UpdateEvent(event, instance, attendance, handle, compareMode);
    if (code == 0 && out != nullptr) *out = handle;
    return Fail(1038, code);
  }
  if (code != BK_LIST_NOTFOUND) return Fail(1038, code);
  // With createMode 1 an entry that is not cached is no error: the result is 0 and *out stays
  // null, so callers must test the pointer as well as the code.
  if (createMode == 1) return 0;
  return Fail(1038, CreateEvent(event, instance, attendance, out, compareMode));
}

uint32_t KDR_SharedData::CreateEvent(const VELAPI_Event& event,
                                     const VELAPI_EventInstance& rawInstance,
                                     const VELAPI_EventAttendance& attendance, KDR_Event** out,
                                     uint32_t compareMode) {
  VELAPI_EventInstance instance = AlignHolidayToDay(event, rawInstance);
  KDR_EventPart* eventPart = nullptr;
  uint32_t code = MergeEventPart(event, &eventPart);
  // The handle is new, but its event may already be cached for another instance or attendee. A
  // changed record is then written once into the shared part, and FlagEventHandles is called with
  // the event id rather than with one handle.
  if (code == 0 && compareMode == 0) {
    uint32_t bits = EventChanges(eventPart->m_record, event);
    if (bits != 0) {
      eventPart->m_record = event;
      code = FlagEventHandles(event.xEventId, 0, bits);
    }
  } else if (code == BK_LIST_NOTFOUND) {
    code = 0;
  }
  if (code != 0) return Fail(1040, code);

  KDR_InstancePart* instancePart = nullptr;
  code = MergeInstancePart(instance, &instancePart);
  if (code == 0 && compareMode == 0) {
    uint32_t bits = InstanceChanges(instancePart->m_record, instance);
    if (bits != 0) {
      // The old time has to be saved before the next assignment overwrites it; DiscardChanges sets
      // both fields back to 0.
      instancePart->m_prevStart = instancePart->m_record.start;
      instancePart->m_prevDuration = instancePart->m_record.duration;
      instancePart->m_record = instance;
      code = FlagInstanceHandles(instance.xInstanceId, 0, bits);
    }
  } else if (code == BK_LIST_NOTFOUND) {
    code = 0;
  }
  if (code != 0) return Fail(1040, code);

  // The attendance part and the handle point at each other, so the part starts with a null event
  // and gets its handle once that exists.
  KDR_AttendancePart* attendancePart = new (std::nothrow) KDR_AttendancePart(attendance, nullptr);
  KDR_Event* handle =
      attendancePart != nullptr ? new (std::nothrow) KDR_Event(eventPart, instancePart,
                                                                attendancePart)
                                : nullptr;
  if (handle == nullptr) {
    delete attendancePart;
    KDR_Except::MemoryException();
  }
  attendancePart->m_event = handle;
  const VELAPI_xEvInstAttId& id = attendance.xEvInstAttId;
  code = m_lists[kAttendanceParts].Add(HashAttendance(id), &id, &attendancePart);
  if (code != 0) {
    delete handle;
    delete attendancePart;
    return Fail(1040, code);
  }
  // This reference belongs to the attendance list. RemoveEvent and PurgeEvents count on it when
  // they compare a part's references with 2 and 1.
  attendancePart->AddRef();
  code = m_lists[kHandles].Add(HashEvent(id.xInstanceId.xEventId), &id, &handle);
  if (code != 0) return Fail(1040, code);
  handle->AddRef(KDR_HOLDER_CACHE);
  code = FlagEvent(handle, 1, KDR_CHANGE_ADDED);
  if (code != 0) return Fail(1040, code);
  if (out != nullptr) *out = handle;
  return 0;
}

uint32_t KDR_SharedData::UpdateEvent(const VELAPI_Event& event,
                                     const VELAPI_EventInstance& rawInstance,
                                     const VELAPI_EventAttendance& attendance, KDR_Event* handle,
                                     uint32_t compareMode) {
  // The cached start was aligned when the entry was created, so the incoming one must be aligned
  // before the comparison. Otherwise a holiday cached at local 4320 but sent as 3700 would be
  // reported as moved on every merge.
  VELAPI_EventInstance instance = AlignHolidayToDay(event, rawInstance);
  uint32_t code = 0;
  if (compareMode == 0) {
    KDR_EventPart* eventPart = handle->GetEventPart();
    uint32_t bits = EventChanges(eventPart->m_record, event);
    if (bits != 0) {
      eventPart->m_record = event;
      code = FlagEventHandles(event.xEventId, 0, bits);
    }
    KDR_InstancePart* instancePart = handle->GetInstancePart();
    bits = InstanceChanges(instancePart->m_record, instance);
    // If flagging the event change failed, the instance and attendance records stay as they were,
    // so a later merge can still detect their differences.
    if (code == 0 && bits != 0) {
      instancePart->m_prevStart = instancePart->m_record.start;
      instancePart->m_prevDuration = instancePart->m_record.duration;
      instancePart->m_record = instance;
      code = FlagInstanceHandles(instance.xInstanceId, 0, bits);
    }
  }
  KDR_AttendancePart* attendancePart = handle->GetAttendancePart();
  // The attendance is compared whatever compareMode says. CreateEvent makes one attendance part
  // per handle, so flagging this handle is enough.
  uint32_t bits = AttendanceChanges(attendancePart->m_record, attendance);
  if (code == 0 && bits != 0) {
    attendancePart->m_record = attendance;
    code = FlagEvent(handle, 0, bits);
  }
  return Fail(1042, code);
}
