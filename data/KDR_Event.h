// KDR_Event: the shared, reference-counted view of one entry as one
// attendee sees it: an event part, one of its instances and one attendance
// of that instance. The agenda cache creates the handles and merges server
// data into them; every view, list and editor that shows the entry takes a
// reference under its own holder number (0-12; the cache uses 10).
#ifndef QV_DATA_KDR_EVENT_H
#define QV_DATA_KDR_EVENT_H

#include <cstdint>

#include "data/KDR_EventParts.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

class KDR_SharedData;

// Holder numbers.
enum : uint32_t {
  KDR_HOLDER_SELECTION = 0,
  KDR_HOLDER_INTRAY_REPEATING = 1,
  KDR_HOLDER_INTRAY_EVENT = 2,
  KDR_HOLDER_INTRAY_ATTENDEE = 3,
  KDR_HOLDER_EVENT_RECT = 4,
  KDR_HOLDER_NOTE_LIST = 5,
  KDR_HOLDER_REMINDER_VIEW = 6,
  KDR_HOLDER_BUSY_TIME = 7,
  KDR_HOLDER_DRAG = 8,
  KDR_HOLDER_MONTH_DAY = 9,
  KDR_HOLDER_CACHE = 10,
  KDR_HOLDER_AGENDA_LIST = 11,
  KDR_HOLDER_EVENT_MAP = 12,
  KDR_HOLDER_COUNT = 13,
};

// Change flags of the cached objects.
enum : uint32_t {
  KDR_CHANGE_ADDED = 0x1,
  KDR_CHANGE_DELETED = 0x2,
  KDR_CHANGE_UPDATED = 0x4,
  KDR_CHANGE_EVENT = 0x10,
  KDR_CHANGE_EVENT_TITLE = 0x20,
  KDR_CHANGE_EVENT_FIELD16 = 0x40,
  KDR_CHANGE_EVENT_FIELD64 = 0x80,
  KDR_CHANGE_EVENT_PRIORITY = 0x100,
  KDR_CHANGE_INSTANCE = 0x200,
  KDR_CHANGE_INSTANCE_TITLE = 0x400,
  KDR_CHANGE_INSTANCE_TEXT = 0x800,
  KDR_CHANGE_INSTANCE_TIME = 0x1000,
  KDR_CHANGE_INSTANCE_FIELD28 = 0x2000,
  KDR_CHANGE_INSTANCE_FIELD18 = 0x4000,
  KDR_CHANGE_ATTENDANCE = 0x8000,
  KDR_CHANGE_REMINDER = 0x10000,
  KDR_CHANGE_WHOLE_EVENT = 0x20000,
  KDR_CHANGE_WHOLE_INSTANCE = 0x40000,
  KDR_CHANGE_REPLY = 0x80000,
};

inline bool IsEventAdded(uint32_t flags) { return (flags & KDR_CHANGE_ADDED) != 0; }
inline bool IsEventDeleted(uint32_t flags) { return (flags & KDR_CHANGE_DELETED) != 0; }
inline bool IsEventUpdated(uint32_t flags) { return (flags & KDR_CHANGE_UPDATED) != 0; }
inline bool IsEventInstanceTimeUpdated(uint32_t flags) {
  return (flags & KDR_CHANGE_INSTANCE_TIME) != 0;
}

class KDR_Event {
 public:
  KDR_Event(KDR_EventPart* event, KDR_InstancePart* instance, KDR_AttendancePart* attendance);
  ~KDR_Event();
  KDR_Event(const KDR_Event&) = delete;
  KDR_Event& operator=(const KDR_Event&) = delete;

  // Counts on the handle and its three parts; holders 0-12 also count in
  // their own slot.
  void AddRef(uint32_t holder);
  // Drops the references AddRef took; parts and the handle die at 0.
  void Release(uint32_t holder);
  int16_t GetRefCount() const { return m_refCount; }
  uint8_t GetHolderCount(uint32_t holder) const {
    return holder < KDR_HOLDER_COUNT ? m_holders[holder] : 0;
  }

  // --- Copies and ids ----------------------------------------------------------
  void GetData(VELAPI_Event* event, VELAPI_EventInstance* instance,
               VELAPI_EventAttendance* attendance) const;
  const VELAPI_Event& GetEvent() const { return m_eventPart->m_record; }
  const VELAPI_EventInstance& GetInstance() const { return m_instancePart->m_record; }
  const VELAPI_EventAttendance& GetAttendance() const { return m_attendancePart->m_record; }
  // The title the entry shows: the date's own title when it has one (a
  // title changed in the event window is kept there), else the event's.
  const char* GetTitle() const {
    const char* own = GetInstance().title;
    return own[0] != '\0' ? own : GetEvent().title;
  }
  const VELAPI_xEvendId& GetEventId() const { return GetEvent().xEventId; }
  const VELAPI_xInstanceId& GetInstId() const { return GetInstance().xInstanceId; }
  const VELAPI_xEvInstAttId& GetAttId() const { return GetAttendance().xEvInstAttId; }
  void GetEventIdTo(VELAPI_xEvendId& id) const { id = GetEventId(); }
  void GetInstIdTo(VELAPI_xInstanceId& id) const { id = GetInstId(); }
  void GetAttIdTo(VELAPI_xEvInstAttId& id) const { id = GetAttId(); }
  uint16_t GetEvClassId() const { return GetEvent().event_class; }
  void GetEvClassIdTo(uint16_t& cls) const { cls = GetEvClassId(); }
  uint16_t GetPriority() const { return GetEvent().priority; }
  uint32_t GetSecurityLevel() const { return GetEvent().security_level; }
  const VELAPI_xItemId& GetOwnerId() const { return GetEvent().owner; }
  KDR_EventPart* GetEventPart() const { return m_eventPart; }
  KDR_InstancePart* GetInstancePart() const { return m_instancePart; }
  KDR_AttendancePart* GetAttendancePart() const { return m_attendancePart; }
  operator const VELAPI_Event&() const { return GetEvent(); }
  operator const VELAPI_EventInstance&() const { return GetInstance(); }
  operator const VELAPI_xInstanceId&() const { return GetInstId(); }

  // --- Change flags ----------------------------------------------------------------
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }

  // --- Times -----------------------------------------------------------------------
  uint32_t GetStartTime() const { return GetInstance().start; }
  uint32_t GetDuration() const { return GetInstance().duration; }
  uint32_t GetEndTime() const { return GetStartTime() + GetDuration(); }
  // The time before the last change; internal error when none was kept.
  uint32_t GetLocalStartTime() const;
  uint32_t GetLocalDuration() const;
  uint32_t GetLocalEndTime() const;

  // --- Predicates ------------------------------------------------------------------
  bool IsNormalEvent() const { return GetEvClassId() == EVENT_CLASS_NORMAL; }
  bool IsHoliday() const {
    return GetEvClassId() == EVENT_CLASS_HOLIDAY || GetEvClassId() == EVENT_CLASS_HOLIDAY_ALL;
  }
  bool IsHolidayAll() const { return GetEvClassId() == EVENT_CLASS_HOLIDAY_ALL; }
  bool IsNote() const { return GetEvClassId() == EVENT_CLASS_DAILY_NOTE; }
  bool IsDayEvent() const { return GetEvClassId() == EVENT_CLASS_DAY_EVENT; }
  bool IsTentative() const { return (GetInstance().status_flags & EVINST_TENTATIVE) != 0; }
  bool IsMultiAttendee() const { return GetInstance().attendees > 1; }
  bool IsCommentAvailable() const { return GetEvent().comment_size != 0; }
  bool IsAttachmentAvailable() const { return GetEvent().attachment.words[2] != 0; }
  bool IsConfirmed() const { return GetAttendance().reply[EVATT_REPLY_CONFIRMED] != 0; }
  bool IsAttending() const { return GetAttendance().reply[EVATT_REPLY_ATTENDING] != 0; }
  bool WouldPreferAnotherTime() const {
    return GetAttendance().reply[EVATT_REPLY_TIME_ACCEPTED] == 0;
  }
  bool IsOwnedBy(const VELAPI_xItemId& item) const;
  bool IsAttendanceOf(const VELAPI_xItemId& item) const;
  bool IsOwnerOnlyAttendee() const;
  // True when the reminder is on and start - lead < t <= start.
  bool IsReminderDue(uint32_t t) const;

  // The own attendee's reply: attending only when confirmed.
  void GetOwnReply(uint8_t& confirmed, uint8_t& attending) const;

  // --- With the server ---------------------------------------------------------------
  // A new list of all attendances of the instance (the caller destroys
  // it); null after a failure, which is shown.
  BK_LIST ReadAttendances(KDR_SharedData* cache) const;
  // Writes the reply of the own attendee or of `other`; refreshes the cache
  // and, with notify, broadcasts the change.
  void Reply(KDR_SharedData* cache, uint8_t confirmed, uint8_t attending, bool notify,
             const VELAPI_xItemId* other);
  void GetReply(uint8_t& confirmed, uint8_t& attending, const VELAPI_xItemId* other) const;
  // A new text the caller frees (delete[]): empty without a comment or
  // when it is longer than maxLength; size receives the true size.
  char* GetComment(KDR_SharedData* cache, uint32_t maxLength, uint32_t& size) const;
  // mode 1: the acting user's levels; mode 2: the signed-on user's as a
  // designate of the acting item.
  void GetAccessLevels(KDR_SharedData* cache, uint32_t mode, uint32_t& view,
                       uint32_t& owner) const;
  void GetAccessLevel(KDR_SharedData* cache, uint32_t& view, uint32_t& owner) const;
  // The view level by which the scheduling checks judge whether the entry
  // blocks a planned time: the first level of GetAccessLevel, and at least
  // 1 (busy time) in a resource's agenda, since a room or a piece of
  // equipment that is booked is busy for whoever asks for it. Raises as
  // GetAccessLevel does.
  uint32_t GetBlockingLevel(KDR_SharedData* cache) const;
  uint32_t GetPerms(KDR_SharedData* cache, const VELAPI_xItemId& user,
                    const VELAPI_xItemId& agendaOwner, bool mayEditHolidays) const;

  // Sort comparators over KDR_Event pointers (the list's data).
  static int CompareByClassAndTitle(const void* a, const void* b, uint32_t size);
  static int CompareByStart(const void* a, const void* b, uint32_t size);
  // The local day of the start, earlier first, then the title (the
  // instance's own, else the event's) in byte order.
  static int CompareByDateAndTitle(const void* a, const void* b, uint32_t size);

 private:
  KDR_EventPart* m_eventPart;
  KDR_InstancePart* m_instancePart;
  KDR_AttendancePart* m_attendancePart;
  int16_t m_refCount;
  uint32_t m_flags;
  uint8_t m_holders[KDR_HOLDER_COUNT];
};

#endif
