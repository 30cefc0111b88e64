// KDR_Column: one column of a list or a view: its title, its start pixel
// and its width. SetEnd sets the width to end minus start (a negative
// width is kept as 0). No call reports an error.
#ifndef QV_VIEWS_KDR_COLUMN_H
#define QV_VIEWS_KDR_COLUMN_H

#include <cstdint>

#include "foundation/KDR_String.h"

class KDR_Column {
 public:
  KDR_Column() = default;

  void SetStart(uint32_t pixel) { m_start = pixel; }
  void SetEnd(uint32_t pixel);
  void SetWidth(uint16_t width) { m_width = width; }
  uint32_t GetStart() const { return m_start; }
  uint16_t GetWidth() const { return m_width; }
  uint32_t GetEnd() const { return m_start + m_width; }
  const KDR_String& GetTitle() const { return m_title; }
  KDR_Column& operator=(const KDR_String& title);

 private:
  KDR_String m_title;
  uint32_t m_start = 0;
  uint16_t m_width = 0;
};

#endif
