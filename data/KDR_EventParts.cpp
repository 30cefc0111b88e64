/*
 * Starts the parts at zero references and lets the Release that brings a count below 1 delete its
 * part. A part must therefore live on the heap, and a holder calls AddRef before its matching
 * Release.
 */
#include "data/KDR_EventParts.h"

#include "foundation/KDR_AppServices.h"

namespace {
const char kFile[] = "KDR_Event";
}

KDR_EventPart::KDR_EventPart(const VELAPI_Event& record) : m_record(record), m_refCount(0) {}

KDR_EventPart::~KDR_EventPart() {
  // Through Release the count is already 0 here; a positive count means a direct delete.
  if (m_refCount > 0) ReportInternalError(kFile, 10);
}

void KDR_EventPart::Release() {
  if (--m_refCount < 1) delete this;
}

KDR_InstancePart::KDR_InstancePart(const VELAPI_EventInstance& record)
    : m_record(record), m_prevStart(0), m_prevDuration(0), m_refCount(0) {}

KDR_InstancePart::~KDR_InstancePart() {
  if (m_refCount > 0) ReportInternalError(kFile, 20);
}

void KDR_InstancePart::Release() {
  if (--m_refCount < 1) delete this;
}

KDR_AttendancePart::KDR_AttendancePart(const VELAPI_EventAttendance& record, KDR_Event* owner)
    : m_record(record), m_word(0), m_event(owner), m_refCount(0) {}

KDR_AttendancePart::~KDR_AttendancePart() {
  if (m_refCount > 0) ReportInternalError(kFile, 30);
}

void KDR_AttendancePart::Release() {
  if (--m_refCount < 1) delete this;
}
