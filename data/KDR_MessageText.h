// A numbered message of the message catalogue as a text of its own, for
// building the texts the data layer shows (descriptions, questions,
// labels).
#ifndef QV_DATA_KDR_MESSAGETEXT_H
#define QV_DATA_KDR_MESSAGETEXT_H

#include <cstdint>

#include "foundation/KDR_String.h"

inline KDR_String KDR_MessageText(uint16_t id) {
  KDR_String text;
  text.LoadString(id);
  return text;
}

#endif
