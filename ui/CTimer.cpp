/*
 * Keeps at most one time-out pending per timer, with a nonzero m_id as the sign of it.
 */
#include "ui/CTimer.h"

#include "ui/CApplicationBase.h"
#include "ui/CTimeOut.h"

// 2 minutes give 120000 ms; the largest value, 65535, gives 3932100000, which still fits in 32
// bits.
CTimer::CTimer(uint16_t minutes, Callback callback)
    : m_interval(uint32_t(minutes) * 60000u), m_callback(callback) {}

CTimer::~CTimer() { CTimer::Stop(); }

bool CTimer::Stop() {
  if (m_id == 0) return false;
  CTimeOut::Remove(m_id);
  m_id = 0;
  return true;
}

bool CTimer::Start() {
  // A second Start replaces the pending time-out instead of adding another.
  Stop();
  CApplicationBase* app = CApplicationBase::GetApplication();
  if (app == nullptr) return false;
  m_id = CTimeOut::Add(app->GetAppContext(), m_interval, OnTimeout, this);
  return m_id != 0;
}

bool CTimer::RestartIfRunning() {
  if (Stop()) return Start();
  return false;
}

void CTimer::Fire() {
  if (m_callback != nullptr) m_callback(this);
}

void CTimer::OnTimeout(XtPointer clientData, XtIntervalId*) {
  CTimer* timer = static_cast<CTimer*>(clientData);
  timer->m_id = 0;  // the toolkit has dropped this time-out
  timer->Fire();
}
