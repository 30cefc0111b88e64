// Label, title and text-widget helpers.
#include "ui/CUtils.h"

#include <Xm/Xm.h>
#include <Xm/TabStack.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "foundation/KDR_StringMotif.h"

namespace {

const uint16_t kEllipsisMessage = 4555;  // "..."

// Motif widgets keep their own copy of a compound string resource, so the one built here is freed
// at once.
void SetXmString(Widget w, const char* resource, const KDR_String& text) {
  XmString xms = nullptr;
  KDR_StringMotif::ToXmString(text, xms);
  XtVaSetValues(w, resource, xms, nullptr);
  XmStringFree(xms);
}

KDR_String NumberText(long number) {
  char buffer[32];
  snprintf(buffer, sizeof buffer, "%ld", number);
  return KDR_String(buffer);
}

// The width of a text in the widget's font list.
int TextWidth(XmFontList fonts, const KDR_String& text) {
  // Without a font list every text measures 0. The fitted label then stays whole for any width of
  // 0 or more, and the wrapped one stays on one line unless its room is negative.
  if (text.IsEmpty() || !fonts) return 0;
  XmString xms = nullptr;
  KDR_StringMotif::ToXmString(text, xms);
  int width = XmStringWidth(fonts, xms);
  XmStringFree(xms);
  return width;
}

}  // namespace

void SetLabelString(Widget w, const KDR_String& text) {
  if (!w) return;
  SetXmString(w, XmNlabelString, text);
}

void GetLabelString(Widget w, KDR_String& text) {
  text = "";
  if (!w) return;
  XmString xms = nullptr;
  XtVaGetValues(w, XmNlabelString, &xms, nullptr);
  if (!xms) return;
  KDR_StringMotif::FromXmString(text, xms);
  XmStringFree(xms);  // the label hands out a copy
}

// The comparison spares an unchanged label the redraw and size negotiation that setting it again
// could cause.
void SetLabelStringIfChanged(Widget w, const KDR_String& text) {
  if (!w) return;
  KDR_String current;
  GetLabelString(w, current);
  if (current.Compare(text) != 0) SetLabelString(w, text);
}

void SetLabelNumber(Widget w, long number) { SetLabelString(w, NumberText(number)); }

void SetTabLabelString(Widget w, const KDR_String& text) {
  if (!w) return;
  SetXmString(w, XmNtabLabelString, text);
}

void GetLabelNumber(Widget w, long& number) {
  KDR_String text;
  GetLabelString(w, text);
  number = strtol(text.GetBuffer(), nullptr, 10);
}

bool LabelStringEquals(Widget w, const KDR_String& text) {
  if (text.IsEmpty()) return false;
  KDR_String current;
  GetLabelString(w, current);
  return current.Compare(text) == 0;
}

bool LabelNumberEquals(Widget w, long number) { return LabelStringEquals(w, NumberText(number)); }

// The average character width gives a first guess, which is then corrected by measuring. For 40
// characters 400 pixels wide and a width of 100, the average is 10 and the guess 10 characters; if
// these fit, 7 are kept to make room for the ellipsis.
void SetLabelStringFitted(Widget w, const KDR_String& text, int width) {
  if (!w) return;
  KDR_String label(text);
  label.ReplaceAll("\n", " ");
  XmFontList fonts = nullptr;
  XtVaGetValues(w, XmNfontList, &fonts, nullptr);
  int whole = TextWidth(fonts, label);
  uint32_t count = label.GetLength();
  if (count == 0 || whole <= width) {
    SetLabelString(w, label);
    return;
  }
  int average = whole / static_cast<int>(count);
  // Integer division gives 0 when a text has fewer pixels than characters, and the next line
  // divides by this value.
  if (average < 1) average = 1;
  // A negative width must not reach the cast, which would turn it into a huge count.
  uint32_t n = width > 0 ? static_cast<uint32_t>(width / average) : 0;
  if (n > count) n = count;
  while (n > 0 && TextWidth(fonts, label.Left(n)) > width) --n;
  // Three characters make way for the ellipsis; with three or fewer that fit, only the ellipsis is
  // left.
  n = n > 3 ? n - 3 : 0;
  KDR_String ellipsis;
  ellipsis.LoadString(kEllipsisMessage);
  KDR_String fitted = label.Left(n) + ellipsis;
  // The ellipsis can be wider than the three characters it replaced, so the joined text is
  // measured again. The loop ends at 0 characters, so a bare ellipsis is set even when it is wider
  // than the width.
  while (n > 0 && TextWidth(fonts, fitted) > width) {
    --n;
    fitted = label.Left(n) + ellipsis;
  }
  SetLabelString(w, fitted);
}

void SetShellTitle(Widget shell, const KDR_String& text) {
  if (!shell) return;
  XtVaSetValues(shell, XmNtitle, text.GetBuffer(), nullptr);
}

void SetDialogTitle(Widget w, const KDR_String& text) {
  if (!w) return;
  SetXmString(w, XmNdialogTitle, text);
}

void CUtils::GetString(Widget w, char*& text) {
  text = XmIsTextField(w) ? XmTextFieldGetString(w) : XmTextGetString(w);
}

void CUtils::GetString(Widget w, KDR_String& text) {
  char* chars = nullptr;
  GetString(w, chars);
  text = chars ? chars : "";
  // XtFree accepts null, so a read that gave no text needs no check of its own.
  XtFree(chars);
}

// A null text empties the widget.
void CUtils::SetString(Widget w, const char* text) {
  if (XmIsTextField(w)) {
    XmTextFieldSetInsertionPosition(w, 0);
    XmTextFieldSetString(w, const_cast<char*>(text ? text : ""));
  } else {
    XmTextSetInsertionPosition(w, 0);
    XmTextSetString(w, const_cast<char*>(text ? text : ""));
  }
}

void CUtils::SetString(Widget w, const KDR_String& text) { SetString(w, text.GetBuffer()); }

// Lines are filled greedily: a word joins the line while the joined text still fits. With 100
// pixels of room and words of 40 with blanks of 5, two words take 85 and a third would make 130,
// so it starts the next line.
void SetLabelStringWrapped(Widget w, const KDR_String& text) {
  if (w == nullptr) return;
  XmRenderTable table = nullptr;
  Dimension width = 0, height = 0, marginWidth = 0, marginLeft = 0, marginRight = 0,
            marginHeight = 0, marginTop = 0, marginBottom = 0, shadow = 0, highlight = 0;
  Boolean recompute = True;
  XtVaGetValues(w, XmNrenderTable, &table, XmNwidth, &width, XmNheight, &height,
                XmNmarginWidth, &marginWidth, XmNmarginLeft, &marginLeft, XmNmarginRight,
                &marginRight, XmNmarginHeight, &marginHeight, XmNmarginTop, &marginTop,
                XmNmarginBottom, &marginBottom, XmNshadowThickness, &shadow,
                XmNhighlightThickness, &highlight, XmNrecomputeSize, &recompute, nullptr);
  // The sum is done in int, so a widget narrower than its margins gives a negative room instead of
  // a huge one, and every word then gets its own line.
  const int room = width - 2 * (marginWidth + shadow + highlight) - marginLeft - marginRight;
  const std::string whole = text.GetBuffer();
  std::string wrapped, line;
  size_t at = 0;
  // The bound includes the size itself, so an empty text or one ending in a blank still gets its
  // last, empty word; after the last word the position is past the size and the loop ends.
  while (at <= whole.size()) {
    size_t end = whole.find(' ', at);
    if (end == std::string::npos) end = whole.size();
    const std::string word = whole.substr(at, end - at);
    const std::string longer = line.empty() ? word : line + " " + word;
    // The first word of a line is taken without measuring, since breaking before it would only
    // leave an empty line.
    if (line.empty() || TextWidth(table, KDR_String(longer.c_str())) <= room) {
      line = longer;
    } else {
      wrapped += line + "\n";
      line = word;
    }
    at = end + 1;
  }
  wrapped += line;
  SetLabelStringIfChanged(w, KDR_String(wrapped.c_str()));
  // With recomputeSize on, the label has already sized itself to the new text.
  if (recompute || table == nullptr) return;
  XmString shown = nullptr;
  KDR_StringMotif::ToXmString(KDR_String(wrapped.c_str()), shown);
  Dimension textWidth = 0, textHeight = 0;
  XmStringExtent(table, shown, &textWidth, &textHeight);
  XmStringFree(shown);
  // A text 30 high with marginHeight 2, shadow 2, highlight 1 and no top or bottom margin needs 30
  // + 2 * 5 = 40.
  const int needed =
      textHeight + 2 * (marginHeight + shadow + highlight) + marginTop + marginBottom;
  if (needed != height) XtVaSetValues(w, XmNheight, static_cast<Dimension>(needed), nullptr);
}

void SetDefaultButtonKeepingWidths(Widget form, Widget button, std::initializer_list<Widget> keep) {
  // The widths must be read before the default button is set, because that step is what changes
  // them.
  std::vector<std::pair<Widget, Dimension>> widths;
  for (Widget w : keep) {
    if (w == nullptr) continue;
    Dimension width = 0;
    XtVaGetValues(w, XmNwidth, &width, nullptr);
    widths.emplace_back(w, width);
  }
  XtVaSetValues(form, XmNdefaultButton, button, nullptr);
  for (const auto& kept : widths) {
    Dimension now = 0;
    XtVaGetValues(kept.first, XmNwidth, &now, nullptr);
    // Turning recomputeSize off together with the width stops the button from going back to its
    // own preferred size.
    if (now != kept.second)
      XtVaSetValues(kept.first, XmNrecomputeSize, False, XmNwidth, kept.second, nullptr);
  }
}

void WidenToLabel(Widget w) {
  if (w == nullptr) return;
  XmString text = nullptr;
  XmRenderTable table = nullptr;
  Dimension width = 0, marginWidth = 0, marginLeft = 0, marginRight = 0, shadow = 0,
            highlight = 0;
  XtVaGetValues(w, XmNlabelString, &text, XmNrenderTable, &table, XmNwidth, &width,
                XmNmarginWidth, &marginWidth, XmNmarginLeft, &marginLeft, XmNmarginRight,
                &marginRight, XmNshadowThickness, &shadow, XmNhighlightThickness, &highlight,
                nullptr);
  if (text == nullptr) return;
  const Dimension textWidth = table != nullptr ? XmStringWidth(table, text) : 0;
  XmStringFree(text);
  if (textWidth == 0) return;
  // A text of 60 with marginWidth 2, shadow 2, highlight 1 and 5 each at left and right needs 60 +
  // 10 + 10 = 80.
  const int needed =
      textWidth + 2 * (marginWidth + shadow + highlight) + marginLeft + marginRight;
  if (needed > width) XtVaSetValues(w, XmNwidth, static_cast<Dimension>(needed), nullptr);
}

void SizeIndicatorToFont(Widget toggle) {
  if (toggle == nullptr) return;
  XmRenderTable table = nullptr;
  XtVaGetValues(toggle, XmNrenderTable, &table, nullptr);
  if (table == nullptr) return;
  // A capital and a letter with a descender stand for one line of the font; only the measured
  // height is used.
  XmString line = XmStringCreateLocalized(const_cast<char*>("Xg"));
  Dimension width = 0, height = 0;
  XmStringExtent(table, line, &width, &height);
  XmStringFree(line);
  if (height > 0) XtVaSetValues(toggle, XmNindicatorSize, height, nullptr);
}
