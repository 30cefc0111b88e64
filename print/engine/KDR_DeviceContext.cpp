/*
 * Keeps the device-independent state of a drawing surface: page geometry, font sizes, the cached
 * font and pen, and the scales between page units and device units. SetupPage stores the printable
 * rectangle that GetPrintableRect hands out, so it must run before that rectangle is used.
 * SetFonts has the derived device fill the metrics table, from which the size and ascent getters
 * read the record of the current font. The Use functions sit in front of the virtual setters and
 * pass on a change only when the cache differs or the caller forces it.
 */
#include "print/engine/KDR_DeviceContext.h"

#include <cstring>
#include <utility>

#include "foundation/KDR_String.h"

namespace {

// Rows are size schemes, columns size classes; FontSizeFor adjusts an entry by 5 and scales it to
// page units.
const int kSizeTable[3][3] = {{20, 30, 35}, {25, 40, 50}, {35, 45, 55}};

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

// The cached font and pen are assumed, not sent: an unforced UseFont(1, 0, 1) on a new context
// never reaches the device. The scales stay 1 until SetResolution or SetZoom computes them.
KDR_DeviceContext::KDR_DeviceContext()
    : m_typeface(1),
      m_style(0),
      m_sizeClass(1),
      m_lineWidth(1),
      m_dash(0),
      m_fontMetrics(),
      m_sizeScheme(2),
      m_bodySizeAdjust(1),
      m_headlineSizeAdjust(1),
      m_resolutionX(72),
      m_resolutionY(72),
      m_originX(0),
      m_originY(0),
      m_zoomX(100),
      m_zoomY(100),
      m_scaleX(1),
      m_scaleY(1),
      m_printable{0, 0, 0, 0} {}

KDR_DeviceContext::~KDR_DeviceContext() = default;

int KDR_DeviceContext::StartDoc() { return 0; }
int KDR_DeviceContext::EndDoc() { return 0; }

// d must not be zero. The factor 10 keeps one decimal for rounding: 50 x 1000 / 300 gives 1666,
// the last digit 6 adds 10, and the result is 167.
int KDR_DeviceContext::MulDivRound(int d, int a, int b) {
  int64_t t = static_cast<int64_t>(a) * b * 10 / d;
  if (t % 10 >= 5) t += 10;
  return static_cast<int>(t / 10);
}

int KDR_DeviceContext::SetupPage(KDR_SheetValues& s) {
  int paper[4];
  int status = GetPageRect(&m_printable[0], &m_printable[1], &m_printable[2], &m_printable[3],
                           &paper[0], &paper[1], &paper[2], &paper[3]);
  if (status != 0) return status;
  int* margins[8] = {&s.marginTop, &s.marginBottom, &s.marginRight, &s.marginLeft,
                     &s.innerTop,  &s.innerBottom,  &s.innerRight,  &s.innerLeft};
  // Converts 1/100 inch to 1/1000 inch in place, so a record that has already been through here
  // must not be passed again.
  for (int* m : margins) *m *= 10;
  // Without a complete sheet size the whole paper is the sheet; the device reports it in page
  // units, so it is neither scaled nor turned.
  if (s.sheetWidth == 0 || s.sheetHeight == 0) {
    s.sheetWidth = paper[2] - paper[0];
    s.sheetHeight = paper[3] - paper[1];
  } else {
    s.sheetWidth *= 10;
    s.sheetHeight *= 10;
    if (IsLandscape() != 0) {
      std::swap(s.columns, s.rows);
      std::swap(s.sheetWidth, s.sheetHeight);
      // New top = old left, bottom = old right, right = old top, left = old bottom.
      auto turn = [](int& top, int& bottom, int& right, int& left) {
        int t = top, b = bottom, r = right, l = left;
        top = l;
        bottom = r;
        right = t;
        left = b;
      };
      turn(s.marginTop, s.marginBottom, s.marginRight, s.marginLeft);
      turn(s.innerTop, s.innerBottom, s.innerRight, s.innerLeft);
    }
  }
  // Both shifts need the full sheet size, which is overwritten below with the printable extent.
  int shiftX = (s.sheetWidth - m_printable[2]) / 2;
  int shiftY = (s.sheetHeight - m_printable[3]) / 2;
  s.marginLeft -= shiftX;
  s.marginRight -= shiftX;
  s.marginTop -= shiftY;
  s.marginBottom -= shiftY;
  s.sheetWidth = m_printable[2] - m_printable[0];
  s.sheetHeight = m_printable[3] - m_printable[1];
  s.marginLeft += m_printable[0];
  s.marginRight += m_printable[0];
  s.marginTop += m_printable[1];
  s.marginBottom += m_printable[1];
  return 0;
}

int KDR_DeviceContext::SetFonts(int sizeScheme, const char* bodyFamily, int bodyAdjust,
                                const char* headlineFamily, int headlineAdjust) {
  // Set before LoadFonts so that a device calling FontSizeFor while loading already gets the new
  // sizes.
  m_sizeScheme = Clamp(sizeScheme, 0, 2);
  m_bodySizeAdjust = Clamp(bodyAdjust, 0, 2);
  m_headlineSizeAdjust = Clamp(headlineAdjust, 0, 2);
  KDR_String deflt;
  deflt.LoadString(21107);
  const char* d = deflt.GetBuffer();
  const char* body = bodyFamily != nullptr ? bodyFamily : "";
  const char* headline = headlineFamily != nullptr ? headlineFamily : "";
  if (std::strcmp(body, d) == 0) body = "Times";
  if (std::strcmp(headline, d) == 0) headline = "Helvetica";
  return LoadFonts(body, headline, m_fontMetrics);
}

// Adjustment 1 leaves the table value alone, 0 and 2 move it by 5. Scheme 2, class 1, adjustment
// 1: 50 becomes 167, less 10 is 157 page units; adjustment 2 starts from 55 and ends at 173.
int KDR_DeviceContext::FontSizeFor(int typeface, int sizeClass) const {
  int v = kSizeTable[Clamp(m_sizeScheme, 0, 2)][Clamp(sizeClass, 0, 2)];
  int adjust = typeface == 0 ? m_bodySizeAdjust : m_headlineSizeAdjust;
  if (adjust == 2) v += 5;
  if (adjust == 0) v -= 5;
  return MulDivRound(300, v, 1000) - 10;
}

int KDR_DeviceContext::UseFont(int typeface, int style, int sizeClass, int force) {
  if (force == 0 && typeface == m_typeface && style == m_style && sizeClass == m_sizeClass)
    return 0;
  int status = SelectFont(typeface, style, sizeClass);
  if (status == 0) {
    m_typeface = typeface;
    m_style = style;
    m_sizeClass = sizeClass;
  }
  return status;
}

int KDR_DeviceContext::UseLineWidth(int width, int force) {
  if (force == 0 && width == m_lineWidth) return 0;
  int status = SetLineWidth(width);
  if (status == 0) m_lineWidth = width;
  return status;
}

int KDR_DeviceContext::UseDash(int kind) {
  if (kind == m_dash) return 0;
  int status = SetDash(kind);
  if (status == 0) m_dash = kind;
  return status;
}

void KDR_DeviceContext::ForgetPenCache() {
  // No real width equals -1, so the next UseLineWidth reaches the device, whereas UseDash(0) is
  // still skipped because solid is taken as already set.
  m_lineWidth = -1;
  m_dash = 0;
}

void KDR_DeviceContext::GetPrintableRect(int* left, int* top, int* right, int* bottom) const {
  *left = m_printable[0];
  *top = m_printable[1];
  *right = m_printable[2];
  *bottom = m_printable[3];
}

// Indexes outside the table answer a record of zeros instead of reading past it; before SetFonts
// the table itself holds zeros too.
const KDR_FontMetrics& KDR_DeviceContext::CurrentMetrics() const {
  static const KDR_FontMetrics kNone = {0, 0, 0, 0};
  if (m_typeface < 0 || m_typeface > 1 || m_style < 0 || m_style > 2 || m_sizeClass < 0 ||
      m_sizeClass > 2)
    return kNone;
  return m_fontMetrics[m_typeface][m_style][m_sizeClass];
}

int KDR_DeviceContext::GetFontSize() const { return CurrentMetrics().size; }
int KDR_DeviceContext::GetAscent() const { return CurrentMetrics().ascent; }

void KDR_DeviceContext::GetFontMetrics(int* four) const {
  const KDR_FontMetrics& m = CurrentMetrics();
  four[0] = m.size;
  four[1] = m.ascent;
  four[2] = m.descent;
  four[3] = m.reserved;
}

// Each scale is the resolution after zoom, cut to an integer: 72 at zoom 33 gives 23. Resolution
// times zoom must reach 100, because the FromDevice functions divide by the scale.
void KDR_DeviceContext::SetResolution(int x, int y) {
  m_resolutionX = x;
  m_resolutionY = y;
  m_scaleX = m_resolutionX * m_zoomX / 100;
  m_scaleY = m_resolutionY * m_zoomY / 100;
}

void KDR_DeviceContext::SetZoom(int x, int y) {
  m_zoomX = x;
  m_zoomY = y;
  m_scaleX = m_resolutionX * m_zoomX / 100;
  m_scaleY = m_resolutionY * m_zoomY / 100;
}

void KDR_DeviceContext::GetResolution(int* x, int* y) const {
  if (x != nullptr) *x = m_resolutionX;
  if (y != nullptr) *y = m_resolutionY;
}

void KDR_DeviceContext::GetZoom(int* x, int* y) const {
  if (x != nullptr) *x = m_zoomX;
  if (y != nullptr) *y = m_zoomY;
}
