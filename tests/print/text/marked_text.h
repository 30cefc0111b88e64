// The words of a formatted text as a string that shows their styles:
// italic runs in /.../, bold runs in *...*, control words as [n]; tabs for
// indent levels and newlines for line breaks as the flattened text has them.
#ifndef QV_TESTS_PRINT_TEXT_MARKED_TEXT_H
#define QV_TESTS_PRINT_TEXT_MARKED_TEXT_H

#include <string>

#include "lists/KDR_FormatedText.h"

namespace qvprint {

inline std::string Marked(KDR_FormatedText& text) {
  std::string out;
  uint32_t tabs = 0;
  int style = 0;
  auto close = [&]() {
    if (style == 1) out += "/";
    if (style == 2) out += "*";
    style = 0;
  };
  KDR_FormatedWord w;
  for (uint32_t rc = text.GetFirstWord(&w); rc == 0; rc = text.GetNextWord(&w)) {
    for (; tabs < w.level; ++tabs) out += "\t";
    if (w.kind == KDR_FT_ICON) {
      close();
      out += "[" + std::to_string(w.value) + "]";
      continue;
    }
    if (w.kind != style && w.text[0] != '\0') {
      close();
      style = w.kind;
      if (style == 1) out += "/";
      if (style == 2) out += "*";
    }
    out += w.text;
    if (w.lineBreaks > 0) close();
    for (int i = 0; i < w.lineBreaks; ++i) {
      out += "\n";
      tabs = 0;
    }
  }
  close();
  return out;
}

}  // namespace qvprint

#endif
