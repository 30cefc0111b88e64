// The text flow of the print area: words laid into the area line by line
// at their indents, with styles, check boxes and frames.
#include <cstring>
#include <string>

#include "lists/KDR_FormatedText.h"
#include "print/engine/KDR_DeviceContext.h"
#include "print/engine/KDR_PrintArea.h"

namespace {
enum : uint32_t { kEmptyBox = 1, kTickedBox = 2, kFrameStart = 25, kFrameEnd = 26 };
int Max(int a, int b) { return a > b ? a : b; }
}  // namespace

// Each level starts where the columns before it end: column k's width joins the running sum, which
// becomes the offset of level k + 1. Columns 40 and 25 wide put level 1 at 40 and level 2 at 65.
// The widths are measured with dc's current font, so the font has to be selected first.
uint32_t KDR_PrintArea::ComputeColumnWidths(KDR_DeviceContext* dc, KDR_FormatedText* text) {
  text->SetLevelOffset(0, 0);
  uint32_t sum = 0;
  for (uint8_t k = 0; k < 8; ++k) {
    KDR_String column = text->GetColumn(k);
    sum += static_cast<uint32_t>(dc->GetTextWidth(column.GetBuffer()));
    text->SetLevelOffset(static_cast<uint8_t>(k + 1), sum);
  }
  return 0;
}

// Words leave the front of text as they are drawn, so whatever finds no room stays in text for a
// further area. A result of 0 means either that text ran out or that the area is full. A frame
// passed in keeps its open mark between calls.
uint32_t KDR_PrintArea::DrawFormattedText(KDR_FormatedText* text, int mode, KDR_TextFrame* frame) {
  KDR_TextFrame local;
  KDR_TextFrame& fr = frame != nullptr ? *frame : local;
  int status = SelectFont(m_typeface, m_style, m_sizeClass);
  if (status != 0) return static_cast<uint32_t>(status);
  ComputeColumnWidths(m_dc, text);
  const int lineHeight = GetFontSize();
  // Whole-number arithmetic: a line height of 12 gives a line step of 16 and, in mode 0, a margin
  // of 7.
  const int advance = lineHeight + lineHeight / 3;
  const int margin = mode == 0 ? lineHeight / 2 + 1 : 0;
  // A cursor of 0 counts as not yet placed; other values are kept, so a call can go on below
  // earlier text.
  if (m_cursorX == 0) m_cursorX = margin;
  if (m_cursorY == 0) m_cursorY = margin;
  int& x = m_cursorX;
  int& y = m_cursorY;
  auto full = [&]() { return m_top + y + lineHeight > m_bottom; };
  if (full()) return 0;
  int fLeft = 0, fTop = 0;
  // A frame that did not start in this area runs from the area's top at
  // the indent of the word that ends (or interrupts) it.
  auto drawFrame = [&](int tabStop) {
    int right = ToRelWidth(m_right);
    int bottom = ToRelHeight(y + lineHeight);
    if (fr.startedHere == 0) {
      fLeft = ToRelWidth(tabStop + margin) - 5;
      fTop = ToRelHeight(margin) - 2;
    }
    return DrawRect(fLeft, fTop, right - fLeft, bottom - fTop);
  };
  fr.startedHere = 0;
  KDR_FormatedWord word;
  uint32_t lastTab = 0;
  while (status == 0 && !full()) {
    if (text->GetFirstWord(&word) != 0) break;
    bool ended = false;
    while (word.kind == KDR_FT_ICON) {
      int tab = static_cast<int>(word.levelStart);
      lastTab = word.levelStart;
      if (word.value == kFrameStart) {
        fLeft = ToRelWidth(Max(x, tab + margin)) - 5;
        fTop = ToRelHeight(y) - 2;
        fr.open = 1;
        fr.startedHere = 1;
      } else if (word.value == kFrameEnd) {
        status = drawFrame(tab);
        fr.open = 0;
        fr.startedHere = 0;
      } else if (word.value == kEmptyBox || word.value == kTickedBox) {
        int metrics[4];
        m_dc->GetFontMetrics(metrics);
        int s = metrics[1];
        x = Max(x, tab + margin);
        status = SetLineWidth(0);
        if (status == 0) status = DrawRect(ToRelWidth(x), ToRelHeight(y), ToRelWidth(s), ToRelHeight(s));
        if (status == 0 && word.value == kTickedBox) {
          // The second stroke starts where the first one ends. With s = 9 the tick runs from (2,
          // 5) to (4, 8) and on to (7, 2) within the box.
          status = SetLineWidth(1);
          if (status == 0)
            status = DrawLineAbs(m_left + x + 2 * s / 9, m_top + y + 5 * s / 9, 2 * s / 9, s / 3);
          if (status == 0)
            status = DrawLineAbs(m_left + x + 4 * s / 9, m_top + y + 8 * s / 9, s / 3, -(6 * s / 9));
        }
        x += lineHeight;
      }
      if (status != 0) break;
      text->DropFirstWord();
      if (text->GetFirstWord(&word) != 0) {
        ended = true;
        break;
      }
    }
    if (status != 0 || ended) break;
    if (word.kind <= 2) {
      status = SetStyle(word.kind);
      if (status != 0) break;
    }
    int tab = static_cast<int>(word.levelStart);
    lastTab = word.levelStart;
    x = Max(x, tab + margin);
    int room = (m_right - m_left) - x - margin;
    std::string draw = word.text;
    int width = m_dc->GetTextWidth(draw.c_str());
    if (width > room) {
      // Blanks at the end of a word may hang over the edge, so the word is measured again without
      // them before it has to wrap.
      size_t end = draw.find_last_not_of(" \t");
      draw.erase(end == std::string::npos ? 0 : end + 1);
      width = m_dc->GetTextWidth(draw.c_str());
    }
    // Too wide even for an empty line at this indent, so wrapping would not help. The word is
    // split and tried again; a single character is dropped, as the loop would otherwise never get
    // past it.
    if (width > (m_right - m_left) - 2 * margin - tab) {
      if (std::strlen(word.text) <= 1)
        text->DropFirstWord();
      else
        text->SplitFirstWord();
    } else if (width > room) {
      // The word stays in text and is tried again on the new line. With an area of 200, margin 7
      // and indent 20 a line holds 166; at x = 150 only 43 are left, so a word of 60 wraps.
      y += advance;
      x = margin;
    } else {
      status = m_dc->DrawText(m_left + x, m_top + y, draw.c_str());
      if (status != 0) break;
      x += width;
      text->DropFirstWord();
      for (int i = 0; i < word.lineBreaks; ++i) {
        x = margin;
        y += advance;
      }
    }
    // The frame's part in this area is closed off here, but open stays set because its end has not
    // been reached.
    if (full() && fr.open != 0) {
      status = drawFrame(static_cast<int>(lastTab));
      fr.startedHere = 0;
    }
  }
  return static_cast<uint32_t>(status);
}
