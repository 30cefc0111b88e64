/*
 * Moves, grows and combines rectangles by plain arithmetic on their edges, in place.
 */
#include "foundation/KDR_Rect.h"

void KDR_Rect::Inflate(int32_t h, int32_t v) {
  m_left -= h;
  m_top -= v;
  m_right += h;
  m_bottom += v;
}

void KDR_Rect::Offset(int32_t h, int32_t v) {
  m_left += h;
  m_right += h;
  m_top += v;
  m_bottom += v;
}

// Disjoint rectangles leave a negative size: 0 to 10 with 20 to 30 gives left 20, right 10, width
// -10.
KDR_Rect& KDR_Rect::Intersect(const KDR_Rect& o) {
  if (o.m_left > m_left) m_left = o.m_left;
  if (o.m_top > m_top) m_top = o.m_top;
  if (o.m_right < m_right) m_right = o.m_right;
  if (o.m_bottom < m_bottom) m_bottom = o.m_bottom;
  return *this;
}

// The result also covers any gap between the two, and a null rectangle still counts, stretching it
// to the origin.
KDR_Rect& KDR_Rect::Union(const KDR_Rect& o) {
  if (o.m_left < m_left) m_left = o.m_left;
  if (o.m_top < m_top) m_top = o.m_top;
  if (o.m_right > m_right) m_right = o.m_right;
  if (o.m_bottom > m_bottom) m_bottom = o.m_bottom;
  return *this;
}

bool KDR_Rect::operator==(const KDR_Rect& o) const {
  return m_left == o.m_left && m_top == o.m_top && m_right == o.m_right &&
         m_bottom == o.m_bottom;
}

bool operator!=(const KDR_Rect& a, const KDR_Rect& b) { return !(a == b); }

