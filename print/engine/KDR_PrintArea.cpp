/*
 * Lays out and draws page parts in nested rectangles whose inner coordinates run from 0 to 1000
 * each way, whatever their real size. An area starts as the device's printable rectangle or as a
 * part of a parent; MapX and MapY turn relative positions into page units, and ToRelWidth and
 * ToRelHeight turn lengths back. The title, banner and footer functions select a font first,
 * because their heights follow from its size, then draw a strip at one edge and move that edge
 * inwards, leaving the rest for later content. Areas share the device's current font and pen, but
 * each remembers its own font.
 */
#include "print/engine/KDR_PrintArea.h"

#include <cstdlib>

#include "foundation/KDR_String.h"
#include "print/engine/KDR_DeviceContext.h"

namespace {

// from + (span x v) / 1000, rounded half up on the first decimal, clamped.
int Map(int from, int to, int v) {
  // In an area from 0 to 1005, position 500 gives 5025 tenths, which rounds up to 503. The clamp
  // below keeps a shape whose x + w exceeds 1000 inside the area.
  int64_t t = static_cast<int64_t>(to - from) * v * 10 / 1000;
  if (t % 10 >= 5) t += 10;
  int r = from + static_cast<int>(t / 10);
  return r < from ? from : (r > to ? to : r);
}

// The reverse of Map, as a length in thousandths of the span: 50 of 300 gives 166 with next digit
// 6, so 167. An empty span answers 0 instead of dividing by zero, and a length beyond the span
// answers 1000.
int Rel(int span, int d) {
  if (span == 0) return 0;
  int64_t r = static_cast<int64_t>(d) * 1000 / span;
  if ((static_cast<int64_t>(d) * 10000 / span) % 10 >= 5) r += 1;
  return r < 0 ? 0 : (r > 1000 ? 1000 : static_cast<int>(r));
}

}  // namespace

KDR_PrintArea::KDR_PrintArea() = default;

// Copies the rectangle as it is now, so SetupPage must have run on dc, which must outlive the
// area.
KDR_PrintArea::KDR_PrintArea(KDR_DeviceContext* dc) : m_dc(dc) {
  dc->GetPrintableRect(&m_left, &m_top, &m_right, &m_bottom);
}

KDR_PrintArea::KDR_PrintArea(const KDR_PrintArea& parent, int x, int y, int w, int h) {
  SetSubArea(parent, x, y, w, h);
}

// The assignment brings along the parent's device and font. The parent must be a different object,
// because its edges are still read while these are being replaced.
void KDR_PrintArea::SetSubArea(const KDR_PrintArea& parent, int x, int y, int w, int h) {
  *this = parent;
  m_left = parent.MapX(x);
  m_top = parent.MapY(y);
  // Mapping the far edge, not the width, makes neighbours meet exactly: one area ending at 500 and
  // the next starting at 500 get the same coordinate.
  m_right = parent.MapX(x + w);
  m_bottom = parent.MapY(y + h);
  m_cursorX = m_cursorY = 0;
}

int KDR_PrintArea::MapX(int v) const { return Map(m_left, m_right, v); }
int KDR_PrintArea::MapY(int v) const { return Map(m_top, m_bottom, v); }
int KDR_PrintArea::ToRelWidth(int d) const { return Rel(m_right - m_left, d); }
int KDR_PrintArea::ToRelHeight(int d) const { return Rel(m_bottom - m_top, d); }

// n counts half font sizes of the font now selected in the device: n = 3 at size 157 moves the
// edge by 235.
void KDR_PrintArea::ShrinkTop(uint16_t n) { m_top += GetFontSize() * n / 2; }
void KDR_PrintArea::ShrinkBottom(uint16_t n) { m_bottom -= GetFontSize() * n / 2; }

void KDR_PrintArea::ShrinkLeftByText(const char* text, int, int* relWidth) {
  int w = m_dc->GetTextWidth(text);
  m_left += w;
  // Measured against the area already narrowed: text 400 wide in an area of 2000 leaves 1600, so
  // the answer is 250, not 200.
  if (relWidth != nullptr) *relWidth = ToRelWidth(w);
}

void KDR_PrintArea::ShrinkRightByText(const char* text, int, int* relWidth) {
  int w = m_dc->GetTextWidth(text);
  m_right -= w;
  if (relWidth != nullptr) *relWidth = ToRelWidth(w);
}

// The choice is remembered even if the device already had this font, so DrawTextAligned can
// restore it after another area has changed the device's font.
int KDR_PrintArea::SelectFont(int typeface, int style, int sizeClass) {
  int status = m_dc->UseFont(typeface, style, sizeClass, 0);
  if (status == 0) {
    m_typeface = typeface;
    m_style = style;
    m_sizeClass = sizeClass;
  }
  return status;
}

int KDR_PrintArea::SetLineWidth(int width) {
  int status = m_dc->UseLineWidth(width, 0);
  if (status == 0) m_lineWidth = width;
  return status;
}

int KDR_PrintArea::SetDash(int kind) {
  int status = m_dc->UseDash(kind);
  if (status == 0) m_dash = kind;
  return status;
}

// Answers for the device's current font, which another area may have selected; call SelectFont
// first when the size matters.
int KDR_PrintArea::GetFontSize() const { return m_dc->GetFontSize(); }
int KDR_PrintArea::GetAscent() const { return m_dc->GetAscent(); }
int KDR_PrintArea::GetTextWidth(const char* text) const {
  return ToRelWidth(m_dc->GetTextWidth(text));
}

int KDR_PrintArea::DrawLine(int x, int y, int w, int h) {
  return m_dc->DrawLine(MapX(x), MapY(y), MapX(x + w), MapY(y + h));
}

// Takes page units, so the shape is neither mapped nor clamped to the area.
int KDR_PrintArea::DrawLineAbs(int x, int y, int w, int h) {
  return m_dc->DrawLine(x, y, x + w, y + h);
}

int KDR_PrintArea::DrawRect(int x, int y, int w, int h) {
  return m_dc->DrawRect(MapX(x), MapY(y), MapX(x + w), MapY(y + h));
}

int KDR_PrintArea::FillGreyRect(int x, int y, int w, int h) {
  return m_dc->FillGreyRect(MapX(x), MapY(y), MapX(x + w), MapY(y + h));
}

int KDR_PrintArea::FillWhiteRect(int x, int y, int w, int h) {
  return m_dc->FillWhiteRect(MapX(x), MapY(y), MapX(x + w), MapY(y + h));
}

// The fold is one font size wide and one and a half high; in an area narrower than the font size
// it takes the full width.
int KDR_PrintArea::DrawFoldedCorner() {
  int size = GetFontSize();
  int a = ToRelWidth(size);
  int b = ToRelHeight(size * 3 / 2);
  return m_dc->DrawFoldedCorner(MapX(1000 - a), MapY(1000 - b), MapX(1000), MapY(1000));
}

int KDR_PrintArea::DrawTextAligned(const char* text, int align, int noInset) {
  // The area's font first, so that the line is centred with its own
  // descent.
  int status = SelectFont(m_typeface, m_style, m_sizeClass);
  if (status != 0) return status;
  int metrics[4];
  m_dc->GetFontMetrics(metrics);
  int inset = noInset != 0 ? 0 : metrics[0] / 2;
  // A fixed sample gives the left, centre and right texts of one row the same height, whatever
  // they contain.
  int h = m_dc->GetTextHeight("1995");
  // Half the free height, corrected by the descent: an area of 235, text height 157, descent 35
  // and reserved 0 give (78 + 35) / 2 = 56.
  m_cursorY = std::abs((m_bottom - m_top) - h + metrics[2] - metrics[3]) / 2;
  int w = m_dc->GetTextWidth(text);
  // Any other align value keeps the previous m_cursorX, which is 0 in a fresh sub-area.
  if (align == 1)
    m_cursorX = (m_right - m_left) / 2 - w / 2;
  else if (align == 0)
    m_cursorX = inset;
  else if (align == 2)
    m_cursorX = (m_right - m_left) - w - inset;
  return m_dc->DrawText(m_left + m_cursorX, m_top + m_cursorY, text);
}

int KDR_PrintArea::PrintTitleBar(const char* left, const char* centre, const char* right,
                                 const char* left2, const char* right2) {
  int status = SelectFont(1, 2, 2);
  if (status != 0) return status;
  int s = GetFontSize();
  int h = s * 3 / 2;
  int inset = ToRelWidth(s / 4);
  status = FillGreyRect(0, 0, 1000, ToRelHeight(h));
  if (status != 0) return status;
  // Built after SelectFont so that it inherits the headline font, which DrawTextAligned selects
  // again for each text.
  KDR_PrintArea bar(*this, inset, 0, 1000 - 2 * inset, ToRelHeight(h));
  if (centre != nullptr) status = bar.DrawTextAligned(centre, 1, 1);
  if (status == 0 && left != nullptr) status = bar.DrawTextAligned(left, 0, 1);
  if (status == 0 && right != nullptr) status = bar.DrawTextAligned(right, 2, 1);
  // Moves even when a text failed; the second row below is then placed under the bar.
  m_top += h;
  if (status != 0) return status;
  if (left2 != nullptr || right2 != nullptr) {
    status = SelectFont(1, 0, 0);
    if (status != 0) return status;
    int h2 = GetFontSize() * 4 / 3;
    KDR_PrintArea line(*this, inset, 0, 1000 - 2 * inset, ToRelHeight(h2));
    if (left2 != nullptr) status = line.DrawTextAligned(left2, 0, 1);
    if (status == 0 && right2 != nullptr) status = line.DrawTextAligned(right2, 2, 1);
    if (status != 0) return status;
  }
  // The title takes 2 x h whether or not a second row was drawn: font size 170 gives h = 255 and
  // 510 in all, so content starts at the same height either way.
  m_top += h;
  return 0;
}

// The grey fill comes before the frame and text so that both lie on top of it. lineWidth matters
// only when framed is set, and a null text still takes up the banner's height.
int KDR_PrintArea::PrintBanner(const char* text, int framed, int sizeClass, int lineWidth) {
  int status = SelectFont(1, 2, sizeClass);
  if (status != 0) return status;
  int size = GetFontSize();
  int h = size * 3 / 2;
  int inset = ToRelWidth(size / 4);
  if (framed != 0) {
    status = FillGreyRect(0, 0, 1000, ToRelHeight(h));
    if (status != 0) return status;
    SetLineWidth(lineWidth);
    status = DrawRect(0, 0, 1000, ToRelHeight(h));
    if (status != 0) return status;
  }
  KDR_PrintArea bar(*this, inset, 0, 1000 - 2 * inset, ToRelHeight(h));
  status = bar.DrawTextAligned(text != nullptr ? text : "", 1, 1);
  m_top += h;
  return status;
}

int KDR_PrintArea::PrintFooter(const char* text, uint16_t pageNumber) {
  int status = SelectFont(0, 0, 0);
  if (status == 0) status = SetLineWidth(0);
  if (status != 0) return status;
  int h = GetFontSize() * 3 / 2;
  // The strip is cut from the bottom: with an area 10000 high and h = 200 it runs from 980 to
  // 1000, and its top edge carries the separating line.
  KDR_PrintArea strip(*this, 0, 1000 - ToRelHeight(h), 1000, ToRelHeight(h));
  status = strip.DrawLine(0, 0, 1000, 0);
  if (status == 0 && text != nullptr) status = strip.DrawTextAligned(text, 1, 1);
  if (status == 0) {
    KDR_String brand;
    brand.LoadString(static_cast<uint16_t>(m_dc->GetFooterTextId()));
    status = strip.DrawTextAligned(brand.GetBuffer(), 0, 1);
  }
  if (status == 0) {
    KDR_String page;
    page.FormatMessage(21135, static_cast<int>(pageNumber));
    status = strip.DrawTextAligned(page.GetBuffer(), 2, 1);
  }
  // Content laid out after this call stays clear of the footer; the edge also moves when a text
  // failed, but not when selecting the font or line width did.
  m_bottom -= h;
  return status;
}
