/*
 * Moves a dragged instance by running the Move dialog's steps on fields filled from the drop.
 */
#include "entries/core/KDR_DropMove.h"

void KDR_DropMove::FillFields() {
  m_date.SetMinutes(GetStart() - GetStart() % 1440);
  m_startTime.SetTime(static_cast<uint16_t>(GetStart() % 1440));
  m_endTime.SetTime(static_cast<uint16_t>(GetEnd() % 1440));
}

uint32_t KDR_DropMove::MoveTo(const VELAPI_xInstanceId& instance, uint32_t localStart) {
  Init(instance, kOperateMove);
  const uint32_t length = GetDuration();
  m_date.SetMinutes(localStart - localStart % 1440);
  m_startTime.SetTime(static_cast<uint16_t>(localStart % 1440));
  // Minutes of the day wrap: a 60-minute entry dropped at 1410 ends at 30.
  m_endTime.SetTime(static_cast<uint16_t>((localStart + length) % 1440));
  return Apply();
}
