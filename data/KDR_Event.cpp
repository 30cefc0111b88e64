/*
 * Keeps the reference counts of an entry handle and its three parts, and answers questions about
 * times, ownership, reminders and replies from the records in those parts. A handle starts with a
 * count of 0 and deletes itself when Release brings the count below 1, so whoever uses one must
 * pair AddRef and Release under the same holder number. The comparators at the end order lists
 * whose elements are pointers to handles.
 */
#include "data/KDR_Event.h"

#include <cstring>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"

namespace {
const char kFile[] = "KDR_Event";

// The list passes the address of its element, and the element is itself a pointer, hence the
// double indirection.
const KDR_Event* Handle(const void* element) {
  return *static_cast<const KDR_Event* const*>(element);
}

const char* Title(const KDR_Event* e) { return e->GetTitle(); }
}  // namespace

// Takes no reference on the parts; they are counted from the first AddRef on.
KDR_Event::KDR_Event(KDR_EventPart* event, KDR_InstancePart* instance,
                     KDR_AttendancePart* attendance)
    : m_eventPart(event),
      m_instancePart(instance),
      m_attendancePart(attendance),
      m_refCount(0),
      m_flags(0) {
  std::memset(m_holders, 0, sizeof m_holders);
}

KDR_Event::~KDR_Event() {
  // Reports a handle destroyed while references are still counted, that is, by something other
  // than its last Release.
  if (m_refCount > 0) ReportInternalError(kFile, 50);
}

void KDR_Event::AddRef(uint32_t holder) {
  ++m_refCount;
  if (m_eventPart != nullptr) m_eventPart->AddRef();
  if (m_instancePart != nullptr) m_instancePart->AddRef();
  if (m_attendancePart != nullptr) m_attendancePart->AddRef();
  if (holder < KDR_HOLDER_COUNT) ++m_holders[holder];
}

void KDR_Event::Release(uint32_t holder) {
  // A part keeps its own count, apart from the handle's. When this call drops its last reference
  // the pointer is nulled as well, so the handle does not keep the address of a part that is gone.
  if (m_eventPart != nullptr && m_eventPart->GetRefCount() <= 1) {
    m_eventPart->Release();
    m_eventPart = nullptr;
  } else if (m_eventPart != nullptr) {
    m_eventPart->Release();
  }
  if (m_instancePart != nullptr && m_instancePart->GetRefCount() <= 1) {
    m_instancePart->Release();
    m_instancePart = nullptr;
  } else if (m_instancePart != nullptr) {
    m_instancePart->Release();
  }
  if (m_attendancePart != nullptr && m_attendancePart->GetRefCount() <= 1) {
    m_attendancePart->Release();
    m_attendancePart = nullptr;
  } else if (m_attendancePart != nullptr) {
    m_attendancePart->Release();
  }
  if (holder < KDR_HOLDER_COUNT && m_holders[holder] > 0) --m_holders[holder];
  // Has to stay the last statement, since no member may be touched after the delete.
  if (--m_refCount < 1) delete this;
}

void KDR_Event::GetData(VELAPI_Event* event, VELAPI_EventInstance* instance,
                        VELAPI_EventAttendance* attendance) const {
  if (event != nullptr) *event = GetEvent();
  if (instance != nullptr) *instance = GetInstance();
  if (attendance != nullptr) *attendance = GetAttendance();
}

uint32_t KDR_Event::GetLocalStartTime() const {
  // The previous time is meaningful only while the flags carry KDR_CHANGE_INSTANCE_TIME; check
  // that flag before calling this or its two sisters.
  if (!IsEventInstanceTimeUpdated(m_flags)) ReportInternalError(kFile, 55);
  return m_instancePart->m_prevStart;
}

uint32_t KDR_Event::GetLocalDuration() const {
  if (!IsEventInstanceTimeUpdated(m_flags)) ReportInternalError(kFile, 60);
  return m_instancePart->m_prevDuration;
}

uint32_t KDR_Event::GetLocalEndTime() const {
  if (!IsEventInstanceTimeUpdated(m_flags)) ReportInternalError(kFile, 65);
  return m_instancePart->m_prevStart + m_instancePart->m_prevDuration;
}

bool KDR_Event::IsOwnedBy(const VELAPI_xItemId& item) const {
  return xItemIdIsEqual(&GetEvent().owner, &item);
}

bool KDR_Event::IsAttendanceOf(const VELAPI_xItemId& item) const {
  return xItemIdIsEqual(&GetAttendance().xEvInstAttId.xItemId, &item);
}

bool KDR_Event::IsOwnerOnlyAttendee() const {
  // A single attendee is not enough: the attendance seen through this handle must also be the
  // owner's.
  return !IsMultiAttendee() && IsAttendanceOf(GetEvent().owner);
}

bool KDR_Event::IsReminderDue(uint32_t t) const {
  const VELAPI_EventAttendance& a = GetAttendance();
  if ((a.reminder.flags & EVATT_REMINDER_DUE_MASK) == 0) return false;
  // Reminder times before minute 0 count from before it: compare in signed
  // 64-bit so that a long lead never wraps.
  int64_t start = GetStartTime();
  // With start 600 and lead 15, from is 585 and t is due from 586 to 600. With start 10 and lead
  // 60, from is -50, so every t from 0 to 10 is due.
  int64_t from = start - static_cast<int64_t>(a.reminder.value);
  return from < static_cast<int64_t>(t) && static_cast<int64_t>(t) <= start;
}

void KDR_Event::GetOwnReply(uint8_t& confirmed, uint8_t& attending) const {
  confirmed = GetAttendance().reply[EVATT_REPLY_CONFIRMED];
  attending = (confirmed != 0 && GetAttendance().reply[EVATT_REPLY_ATTENDING] != 0) ? 1 : 0;
}

int KDR_Event::CompareByClassAndTitle(const void* a, const void* b, uint32_t) {
  const KDR_Event* x = Handle(a);
  const KDR_Event* y = Handle(b);
  if (x->GetEvClassId() != y->GetEvClassId())
    return x->GetEvClassId() < y->GetEvClassId() ? -1 : 1;
  return std::strcmp(Title(x), Title(y));
}

int KDR_Event::CompareByDateAndTitle(const void* a, const void* b, uint32_t) {
  const KDR_Event* x = Handle(a);
  const KDR_Event* y = Handle(b);
  // Converts to local time before dividing by the 1440 minutes of a day, because local midnight
  // can fall inside a UTC day. Local minutes 1439 and 1440 give days 0 and 1.
  uint32_t dx = KDR_DateAndTime::UtcToLocal(x->GetStartTime()) / 1440;
  uint32_t dy = KDR_DateAndTime::UtcToLocal(y->GetStartTime()) / 1440;
  if (dx != dy) return dx < dy ? -1 : 1;
  return std::strcmp(Title(x), Title(y));
}

int KDR_Event::CompareByStart(const void* a, const void* b, uint32_t) {
  uint32_t x = Handle(a)->GetStartTime();
  uint32_t y = Handle(b)->GetStartTime();
  if (x == y) return 0;
  // Compared rather than subtracted: the difference of two unsigned times may not fit the int
  // result and could get the wrong sign.
  return x < y ? -1 : 1;
}
