/*
 * Sets title and width; SetStart must precede SetEnd, which subtracts the start.
 */
#include "views/core/KDR_Column.h"

void KDR_Column::SetEnd(uint32_t pixel) {
  m_width = pixel > m_start ? static_cast<uint16_t>(pixel - m_start) : 0;
}

KDR_Column& KDR_Column::operator=(const KDR_String& title) {
  m_title = title;
  return *this;
}
