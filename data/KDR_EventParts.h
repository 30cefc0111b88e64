// The shared parts of an event handle: the event record (shared by all
// instances of an event), the instance record (shared by all attendances of
// an instance) and the attendance record. Each part counts its references
// and is deleted by the last Release; only the agenda cache creates them.
#ifndef QV_DATA_KDR_EVENTPARTS_H
#define QV_DATA_KDR_EVENTPARTS_H

#include <cstdint>

#include "lib/api/velapi_event.h"

class KDR_Event;

class KDR_EventPart {
 public:
  explicit KDR_EventPart(const VELAPI_Event& record);
  ~KDR_EventPart();
  KDR_EventPart(const KDR_EventPart&) = delete;
  KDR_EventPart& operator=(const KDR_EventPart&) = delete;
  void AddRef() { ++m_refCount; }
  // Deletes the part when the count falls below 1.
  void Release();
  int16_t GetRefCount() const { return m_refCount; }

  VELAPI_Event m_record;
  int16_t m_refCount;
};

class KDR_InstancePart {
 public:
  explicit KDR_InstancePart(const VELAPI_EventInstance& record);
  ~KDR_InstancePart();
  KDR_InstancePart(const KDR_InstancePart&) = delete;
  KDR_InstancePart& operator=(const KDR_InstancePart&) = delete;
  void AddRef() { ++m_refCount; }
  void Release();
  int16_t GetRefCount() const { return m_refCount; }

  VELAPI_EventInstance m_record;
  // The time before the last time change, for views to erase the old place.
  uint32_t m_prevStart;
  uint32_t m_prevDuration;
  int16_t m_refCount;
};

class KDR_AttendancePart {
 public:
  KDR_AttendancePart(const VELAPI_EventAttendance& record, KDR_Event* owner);
  ~KDR_AttendancePart();
  KDR_AttendancePart(const KDR_AttendancePart&) = delete;
  KDR_AttendancePart& operator=(const KDR_AttendancePart&) = delete;
  void AddRef() { ++m_refCount; }
  void Release();
  int16_t GetRefCount() const { return m_refCount; }

  VELAPI_EventAttendance m_record;
  uint32_t m_word;
  KDR_Event* m_event;
  int16_t m_refCount;
};

#endif
