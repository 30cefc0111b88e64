// What the entry texts of the text job share inside print/text: the word
// styles and the turning of the data layer's service failures into codes.
#ifndef QV_PRINT_TEXT_KDR_TEXTJOBSUPPORT_H
#define QV_PRINT_TEXT_KDR_TEXTJOBSUPPORT_H

#include <cstdint>

#include "foundation/KDR_Except.h"

namespace qvtext {

enum : uint8_t { kRegular = 0, kItalic = 1, kBold = 2 };
// Control words of the text flow.
enum : uint32_t { kEmptyBox = 1, kTickedBox = 2, kFrameStart = 25, kFrameEnd = 26 };
// Sentence (2), and joined lines as well (3).
enum : uint16_t { kSentence = 2, kJoinedSentence = 3 };

// Runs a data-layer call; a service failure becomes its library code (1
// when it carries none), any other failure its kind (1000-1002).
template <class F>
uint32_t Guard(F f) {
  try {
    f();
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) return static_cast<uint32_t>(kind);
    return KDR_Except::s_code != 0 ? KDR_Except::s_code : 1;
  }
  return 0;
}

}  // namespace qvtext

#endif
