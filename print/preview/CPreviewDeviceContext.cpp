/*
 * Draws a print page on an X11 drawable, turning page units into pixels through ToDeviceX and
 * ToDeviceY. Lines collect in a segment buffer that goes out when it is full, before a rectangle
 * fill and at EndPage, while fills and text are issued directly. LoadFonts comes first: it stores
 * the family names, keeps a pointer to the caller's metrics table and makes the colours and GCs.
 * SelectFont then loads a font and its GC on first use, caches both by typeface, style and size
 * class, and sets the pair that DrawText works with.
 */
#include "print/preview/CPreviewDeviceContext.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "foundation/KDR_AppServices.h"

namespace {

const char kModule[] = "CPreviewDeviceContext";
const char kFallbackPattern[] = "-*-*-medium-r-*-*-*-120-*-*-*-*-*-*";

// X coordinates are signed 16-bit values. A plain cast would wrap 40000 to -25536 and throw the
// point to the other side; clamped, it stays at 32767.
short Clamp16(int v) {
  return static_cast<short>(std::min(std::max(v, -32768), 32767));
}

// Copies at most 19 characters, in small letters.
void CopyName(char (&to)[20], const char* from) {
  std::snprintf(to, sizeof to, "%s", from != nullptr ? from : "");
}

}  // namespace

CPreviewDeviceContext::CPreviewDeviceContext(int landscape, int pageWidth, int pageHeight,
                                             int maxZoom)
    : KDR_PreviewDeviceContext(maxZoom),
      m_landscape(landscape),
      m_pageWidth(pageWidth),
      m_pageHeight(pageHeight) {}

// The X resources are freed through m_display, so a display set here must still be open at this
// point.
CPreviewDeviceContext::~CPreviewDeviceContext() {
  FreeFontGCs();
  FreeFonts();
  FreeGraphics();
}

void CPreviewDeviceContext::FreeGraphics() {
  if (m_display == nullptr) return;
  for (GC* gc : {&m_greyGC, &m_lightGreyGC, &m_whiteGC, &m_blackGC}) {
    if (*gc != nullptr) XFreeGC(m_display, *gc);
    *gc = nullptr;
  }
  // The named colours go back; the screen's default colormap stays.
  if (m_haveGrey) XFreeColors(m_display, m_colormap, &m_grey, 1, 0);
  if (m_haveLightGrey) XFreeColors(m_display, m_colormap, &m_lightGrey, 1, 0);
  // Cleared so that a second call does not free the same pixels again, and so that LoadFonts picks
  // its substitute colours by fresh flags.
  m_haveGrey = m_haveLightGrey = false;
}

void CPreviewDeviceContext::FreeFonts() {
  for (auto& byStyle : m_fonts)
    for (auto& bySize : byStyle)
      for (XFontStruct*& font : bySize) {
        if (font != nullptr && m_display != nullptr) XFreeFont(m_display, font);
        font = nullptr;
      }
  // m_currentFont is an alias of a cached entry, not an owner. Left set, it would make DrawText
  // and GetTextWidth use a freed font.
  m_currentFont = nullptr;
}

void CPreviewDeviceContext::FreeFontGCs() {
  for (auto& byStyle : m_fontGCs)
    for (auto& bySize : byStyle)
      for (GC& gc : bySize) {
        if (gc != nullptr && m_display != nullptr) XFreeGC(m_display, gc);
        gc = nullptr;
      }
  m_currentFontGC = nullptr;
}

short CPreviewDeviceContext::DeviceX(int v) const { return Clamp16(ToDeviceX(v)); }
short CPreviewDeviceContext::DeviceY(int v) const { return Clamp16(ToDeviceY(v)); }

void CPreviewDeviceContext::FlushSegments() {
  if (m_segmentCount > 0 && m_display != nullptr && m_drawable != 0 && m_blackGC != nullptr)
    XDrawSegments(m_display, m_drawable, m_blackGC, m_segments, m_segmentCount);
  // The count goes back to zero even when nothing could be drawn, because DrawLine uses it as its
  // next index and relies on free room.
  m_segmentCount = 0;
}

// The page outline is merely queued here; EndPage sends whatever is still waiting in the buffer.
int CPreviewDeviceContext::StartPage() { return DrawRect(0, 0, m_pageWidth, m_pageHeight); }

int CPreviewDeviceContext::EndPage() {
  FlushSegments();
  return 0;
}

int CPreviewDeviceContext::DrawLine(int x1, int y1, int x2, int y2) {
  XSegment& s = m_segments[m_segmentCount++];
  s.x1 = DeviceX(x1);
  s.y1 = DeviceY(y1);
  s.x2 = DeviceX(x2);
  s.y2 = DeviceY(y2);
  // Flushing as soon as the last slot is taken keeps the index valid for the next call.
  if (m_segmentCount >= kMaxSegments) FlushSegments();
  return 0;
}

int CPreviewDeviceContext::DrawRect(int left, int top, int right, int bottom) {
  DrawLine(left, top, right, top);
  DrawLine(right, top, right, bottom);
  DrawLine(right, bottom, left, bottom);
  DrawLine(left, bottom, left, top);
  return 0;
}

int CPreviewDeviceContext::FillRect(GC gc, int left, int top, int right, int bottom) {
  // Lines queued earlier must reach the drawable before the fill, or they would later appear on
  // top of an area meant to cover them.
  FlushSegments();
  if (m_display == nullptr || m_drawable == 0 || gc == nullptr) return 0;
  const int l = ToDeviceX(left), t = ToDeviceY(top);
  const int r = ToDeviceX(right), b = ToDeviceY(bottom);
  // Empty or reversed rectangles stop here; a negative difference cast to unsigned would become a
  // huge width or height.
  if (r <= l || b <= t) return 0;
  XFillRectangle(m_display, m_drawable, gc, Clamp16(l), Clamp16(t),
                 static_cast<unsigned>(std::min(r - l, 65535)),
                 static_cast<unsigned>(std::min(b - t, 65535)));
  return 0;
}

int CPreviewDeviceContext::FillGreyRect(int left, int top, int right, int bottom) {
  return FillRect(m_greyGC, left, top, right, bottom);
}

int CPreviewDeviceContext::FillWhiteRect(int left, int top, int right, int bottom) {
  return FillRect(m_whiteGC, left, top, right, bottom);
}

int CPreviewDeviceContext::DrawFoldedCorner(int left, int top, int right, int bottom) {
  // This diagonal is queued, so unless the buffer fills up at this very call it is drawn after the
  // grey triangle and stays visible along its edge.
  DrawLine(left, bottom, right, top);
  if (m_display == nullptr || m_drawable == 0) return 0;
  const short L = DeviceX(left), T = DeviceY(top), R = DeviceX(right), B = DeviceY(bottom);
  const int w = R - L, h = B - T;
  if (m_lightGreyGC != nullptr) {
    XPoint triangle[3] = {{R, B}, {R, T}, {L, B}};
    XFillPolygon(m_display, m_drawable, m_lightGreyGC, triangle, 3, Convex, CoordModeOrigin);
  }
  if (m_blackGC == nullptr) return 0;
  auto at = [](int x, int y) { return XPoint{Clamp16(x), Clamp16(y)}; };
  // Both curves bend inwards from the left and top edges. With w = 70 and h = 40 the left one runs
  // through x offsets 0, 7, 10, 7, 0 at y offsets 0, 10, 20, 30, 40.
  XPoint leftCurve[5] = {at(L, T), at(L + w / 10, T + h / 4), at(L + w / 7, T + h / 2),
                         at(L + w / 10, B - h / 4), at(L, B)};
  XPoint topCurve[5] = {at(L, T), at(L + w / 4, T + h / 10), at(L + w / 2, T + h / 7),
                        at(R - w / 4, T + h / 10), at(R, T)};
  XDrawLines(m_display, m_drawable, m_blackGC, leftCurve, 5, CoordModeOrigin);
  XDrawLines(m_display, m_drawable, m_blackGC, topCurve, 5, CoordModeOrigin);
  return 0;
}

int CPreviewDeviceContext::DrawText(int x, int y, const char* text) {
  if (text == nullptr || m_display == nullptr || m_drawable == 0) return 0;
  if (m_currentFont == nullptr || m_currentFontGC == nullptr) return 0;
  const int length = static_cast<int>(std::strlen(text));
  // The caller's y is the top of the text, while XDrawString wants the baseline, hence the added
  // ascent: a top at pixel 100 with an ascent of 12 gives 112.
  XDrawString(m_display, m_drawable, m_currentFontGC, DeviceX(x),
              Clamp16(ToDeviceY(y) + m_currentFont->ascent), text, length);
  return 0;
}

int CPreviewDeviceContext::GetTextWidth(const char* text) {
  if (text == nullptr || m_currentFont == nullptr) return 0;
  // XTextWidth answers pixels, so the result is converted back to the page units callers work in.
  return FromDeviceX(XTextWidth(m_currentFont, text, static_cast<int>(std::strlen(text))));
}

int CPreviewDeviceContext::GetTextHeight(const char*) { return GetFontSize(); }

std::string CPreviewDeviceContext::FontPattern(int t, int s, int z) const {
  std::string name = t == 0 ? m_bodyName : m_headlineName;
  // Lower case is needed for the comparison with "times" just below.
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Style 1 asks for an italic face with Times and an oblique one with other families; style 2 is
  // bold and upright.
  const char* slant = s == 1 ? (name == "times" ? "i" : "o") : "r";
  const int size = FontSizeFor(t, z);
  const int pixels = ToDeviceY(size);
  const int resX = m_resolutionX > 0 ? m_resolutionX : 1;
  const int resY = m_resolutionY > 0 ? m_resolutionY : 1;
  // A point is 1/72 inch and the pattern wants tenths of points, hence 720: 20 pixels at 75 dpi
  // give 20 * 720 / 75 = 192, or 19.2 points.
  const long decipoints = static_cast<long>(pixels) * 720 / resY;
  // Set width "normal": with "*" the servers list the narrow faces first.
  char pattern[160];
  std::snprintf(pattern, sizeof pattern, "-*-%s-%s-%s-normal-*-*-%ld-%d-%d-*-*-iso8859-1",
                name.c_str(), s == 2 ? "bold" : "medium", slant, decipoints, resX, resY);
  return pattern;
}

XFontStruct* CPreviewDeviceContext::LoadQueryFont(const char* name) {
  return XLoadQueryFont(m_display, name);
}

// A rejected font is freed here and reported as null, just like one not found, so LoadFont simply
// goes on to its next pattern.
XFontStruct* CPreviewDeviceContext::LoadSingleByte(const char* name) {
  XFontStruct* font = LoadQueryFont(name);
  // A font of two-byte characters (the open fall-back pattern may find
  // one) draws nothing of a one-byte string.
  if (font != nullptr && (font->min_byte1 != 0 || font->max_byte1 != 0)) {
    XFreeFont(m_display, font);
    font = nullptr;
  }
  return font;
}

XFontStruct* CPreviewDeviceContext::LoadFont(int t, int s, int z) {
  if (m_display == nullptr) return nullptr;
  const std::string pattern = FontPattern(t, s, z);
  XFontStruct* font = LoadSingleByte(pattern.c_str());
  if (font == nullptr) font = LoadSingleByte(kFallbackPattern);
  if (font == nullptr) font = LoadSingleByte("fixed");
  if (font == nullptr) {
    // A failed load leaves the cache slot null, so every later SelectFont of that slot tries
    // again; the flag keeps those retries from repeating the report.
    if (!m_noFontReported) ReportInternalError(kModule, 30);
    m_noFontReported = true;
    return nullptr;
  }
  // The caller's table is filled one entry at a time, when a font is first loaded, so it must
  // outlive its use here and holds nothing new straight after LoadFonts.
  if (m_metrics != nullptr) {
    const int size = FontSizeFor(t, z);
    const int a = font->ascent, d = font->descent, h = a + d;
    KDR_FontMetrics& m = (*m_metrics)[t][s][z];
    if (h > 0) {
      m.ascent = MulDivRound(h, a, size);
      m.descent = MulDivRound(h, d, size);
    } else {
      // A font without height gives no ratio for splitting the size, so all of it counts as
      // ascent.
      m.ascent = size;
      m.descent = 0;
    }
    m.size = m.ascent + m.descent;
  }
  return font;
}

int CPreviewDeviceContext::SelectFont(int typeface, int style, int sizeClass) {
  // Out-of-range arguments are pulled to the nearest valid index, for example style 7 to 2,
  // because they index the cache arrays directly.
  const int t = std::min(std::max(typeface, 0), 1);
  const int s = std::min(std::max(style, 0), 2);
  const int z = std::min(std::max(sizeClass, 0), 2);
  XFontStruct*& font = m_fonts[t][s][z];
  if (font == nullptr) font = LoadFont(t, s, z);
  m_currentFont = font;
  // Each cached font has its own GC with the font already set, so changing fonts is just a change
  // of pointers.
  GC& gc = m_fontGCs[t][s][z];
  if (gc == nullptr && font != nullptr && m_display != nullptr) {
    XGCValues values;
    values.foreground = BlackPixel(m_display, m_screen);
    values.font = font->fid;
    gc = XCreateGC(m_display, RootWindow(m_display, m_screen), GCForeground | GCFont, &values);
  }
  m_currentFontGC = gc;
  return 0;
}

int CPreviewDeviceContext::SetLineWidth(int width) {
  if (m_display == nullptr || m_blackGC == nullptr) return 0;
  const int pixels = ToDeviceX(4 * (m_sizeScheme + 1) * width) / 1000;
  // This call also sets the line style back to solid, so SetDash has to come after SetLineWidth.
  XSetLineAttributes(m_display, m_blackGC, static_cast<unsigned>(std::max(pixels, 0)),
                     LineSolid, CapButt, JoinMiter);
  return 0;
}

int CPreviewDeviceContext::SetDash(int kind) {
  if (m_display == nullptr || m_blackGC == nullptr) return 0;
  XGCValues values;
  if (kind == 1 || kind == 2) {
    // Kinds 1 and 2 share one pattern, 12 pixels drawn and 24 left blank; other kinds give a solid
    // line.
    static const char dashes[2] = {12, 24};
    XSetDashes(m_display, m_blackGC, 0, dashes, 2);
    values.line_style = LineOnOffDash;
  } else {
    values.line_style = LineSolid;
  }
  XChangeGC(m_display, m_blackGC, GCLineStyle, &values);
  return 0;
}

int CPreviewDeviceContext::LoadFonts(const char* bodyFamily, const char* headlineFamily,
                                     KDR_FontMetricsTable& metrics) {
  CopyName(m_bodyName, bodyFamily);
  CopyName(m_headlineName, headlineFamily);
  m_metrics = &metrics;
  // Cached fonts belong to the previous family names. Dropping them also clears the current font,
  // so SelectFont must be called again before any text.
  FreeFontGCs();
  FreeFonts();
  if (m_display == nullptr) return 0;
  // Old GCs and colours go before new ones are made, which lets LoadFonts be called repeatedly.
  // The new m_blackGC starts with default line width and style.
  FreeGraphics();
  const Window root = RootWindow(m_display, m_screen);
  XGCValues values;
  values.foreground = WhitePixel(m_display, m_screen);
  m_whiteGC = XCreateGC(m_display, root, GCForeground, &values);
  values.foreground = BlackPixel(m_display, m_screen);
  m_blackGC = XCreateGC(m_display, root, GCForeground, &values);
  m_colormap = DefaultColormap(m_display, m_screen);
  XColor exact, screen;
  if (XAllocNamedColor(m_display, m_colormap, "grey82", &screen, &exact) != 0) {
    m_grey = screen.pixel;
    m_haveGrey = true;
  }
  // Without "grey82" the grey fill turns black, whereas a missing "light grey" below turns white.
  values.foreground = m_haveGrey ? m_grey : BlackPixel(m_display, m_screen);
  m_greyGC = XCreateGC(m_display, root, GCForeground, &values);
  if (XAllocNamedColor(m_display, m_colormap, "light grey", &screen, &exact) != 0) {
    m_lightGrey = screen.pixel;
    m_haveLightGrey = true;
  }
  values.foreground = m_haveLightGrey ? m_lightGrey : WhitePixel(m_display, m_screen);
  m_lightGreyGC = XCreateGC(m_display, root, GCForeground, &values);
  return 0;
}

// Printable area and paper are the same rectangle here, so no margin is reported. All eight
// pointers must be valid.
int CPreviewDeviceContext::GetPageRect(int* left, int* top, int* right, int* bottom,
                                       int* paperLeft, int* paperTop, int* paperRight,
                                       int* paperBottom) {
  *left = *paperLeft = 0;
  *top = *paperTop = 0;
  *right = *paperRight = m_pageWidth;
  *bottom = *paperBottom = m_pageHeight;
  return 0;
}
