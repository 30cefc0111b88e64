// Word wrap and drawing of wrapped text.
#include "ui/TextLayout.h"

#include <memory>

namespace {

// Newline and tab are not in the set, so they end no word or line and are measured and drawn like
// other characters.
const char kBreaks[] = " ;,.!?";

// The font must not be null; both functions below check it before they measure.
int Width(XFontStruct* font, const KDR_String& text) {
  return XTextWidth(font, text.GetBuffer(), static_cast<int>(text.GetLength()));
}

bool IsBreak(char c) {
  for (const char* p = kBreaks; *p; ++p)
    if (*p == c) return true;
  return false;
}

}  // namespace

KDR_TArray<KDR_String>* WrapTextLines(const KDR_String& text, XFontStruct* font, int width) {
  auto lines = std::make_unique<KDR_TArray<KDR_String>>();
  if (width < 1 || !font) return lines.release();
  if (Width(font, text) <= width) {
    lines->Add(text);
    return lines.release();
  }
  // The candidate is the line plus the next word, measured before the line takes that word. Both
  // are equal again at the end of each turn.
  KDR_String line, candidate;
  uint32_t start = 0, length = text.GetLength();
  while (start < length) {
    uint32_t end = start;
    while (end < length && !IsBreak(text.GetAt(end))) ++end;
    // This also makes each word at least one character long, so the loop moves on: "ab, c" splits
    // into "ab,", " " and "c".
    if (end < length) ++end;  // the break character belongs to the word
    KDR_String word = text.Mid(start, end - start);
    start = end;
    candidate += word;
    // The trailing break character counts towards the width. At 6 pixels a character and width 30,
    // "aaa " (24) fits but "aaa bbb" (42) does not, so "aaa " is stored and "bbb" starts the next
    // line.
    if (Width(font, candidate) > width) {
      lines->Add(line);
      line = word;
      candidate = word;
    } else {
      line += word;
    }
  }
  lines->Add(line);
  return lines.release();
}

bool DrawWrappedText(Display* display, Drawable drawable, GC gc, const XRectangle& rect,
                     XFontStruct* font, const KDR_String& text, int alignment, bool fromBottom) {
  if (!font) return false;
  int x1 = rect.x, y1 = rect.y;
  int x2 = x1 + rect.width, y2 = y1 + rect.height;
  int direction, ascent, descent;
  XCharStruct overall;
  XTextExtents(font, text.GetBuffer(), static_cast<int>(text.GetLength()), &direction, &ascent,
               &descent, &overall);
  // The ascent and descent are those of the whole text's glyphs, not the font's, so the lines
  // share one height that depends on the characters in the text.
  int lineHeight = overall.ascent + overall.descent + 3;
  std::unique_ptr<KDR_TArray<KDR_String>> lines(WrapTextLines(text, font, rect.width));
  if (!lines) return false;
  int n = static_cast<int>(lines->GetSize());
  for (int i = 0; i < n; ++i) {
    const KDR_String& line = (*lines)[i];
    // From the bottom, the last baseline is y2 - descent and earlier ones step upwards. With y2
    // 100, descent 3, line height 15 and three lines they are 67, 82 and 97; lines that do not fit
    // run out above the top.
    int y = fromBottom ? y2 - overall.descent - (n - i) * lineHeight + lineHeight
                       : y1 + overall.ascent + i * lineHeight;
    // A single line is the whole text, already measured above.
    int w = n == 1 ? overall.width : Width(font, line);
    int x = x1;
    if (alignment == kWrapAlignCenter)
      x = x1 + (x2 - x1 - w) / 2;
    else if (alignment == kWrapAlignRight)
      x = x2 - w;
    XDrawString(display, drawable, gc, x, y, line.GetBuffer(), static_cast<int>(line.GetLength()));
  }
  return true;
}
