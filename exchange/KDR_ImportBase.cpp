/*
 * Runs an import as a chain of steps that subclasses fill in, and offers bulk selection built on
 * their virtual per-item methods, with m_eventCount and m_taskCount as the bounds.
 */
#include "exchange/KDR_ImportBase.h"

#include "foundation/KDR_AppServices.h"

KDR_ImportBase::~KDR_ImportBase() = default;

bool KDR_ImportBase::Import() {
  KDR_BusyScope busy;
  if (!Open()) return false;
  bool result = Read();
  // A step runs only if the one before succeeded; Close follows either way, but an exception from
  // a step passes it by.
  if (result) result = Confirm();
  if (result) result = Store();
  Close();
  return result;
}

void KDR_ImportBase::SelectEventsInRange(uint32_t start, uint32_t end) {
  for (uint32_t i = 0; i < m_eventCount; ++i)
    if (!IsEventInRange(i, start, end)) SelectEvent(i, false);
}

void KDR_ImportBase::SelectTasksInRange(uint32_t start, uint32_t end) {
  for (uint32_t i = 0; i < m_taskCount; ++i)
    if (!IsTaskInRange(i, start, end)) SelectTask(i, false);
}

void KDR_ImportBase::DeselectAllEvents() {
  for (uint32_t i = 0; i < m_eventCount; ++i) SelectEvent(i, false);
}

void KDR_ImportBase::DeselectAllTasks() {
  for (uint32_t i = 0; i < m_taskCount; ++i) SelectTask(i, false);
}

uint32_t KDR_ImportBase::CountSelectedEvents() const {
  uint32_t n = 0;
  for (uint32_t i = 0; i < m_eventCount; ++i) n += IsEventSelected(i) ? 1 : 0;
  return n;
}

uint32_t KDR_ImportBase::CountSelectedTasks() const {
  uint32_t n = 0;
  for (uint32_t i = 0; i < m_taskCount; ++i) n += IsTaskSelected(i) ? 1 : 0;
  return n;
}
