// KDR_PrintArea: a drawing region on a device context. Layout code
// addresses it in per mille (0-1000 across and down, whatever its real
// size); areas nest, carry their own font and pen and a text cursor, and
// own nothing. Drawing operations answer 0 or the device's status
// unchanged; a font or pen value is kept only when the device took it.
#ifndef QV_PRINT_ENGINE_KDR_PRINTAREA_H
#define QV_PRINT_ENGINE_KDR_PRINTAREA_H

#include <cstdint>

class KDR_DeviceContext;
class KDR_FormatedText;

// The frame state of a flowing text: a frame start met and its end not
// yet (open), and whether it started in the area being filled. It belongs
// to the text's owner, so that a frame continues into the next flow of the
// same text and no other text inherits it.
struct KDR_TextFrame {
  int open = 0;
  int startedHere = 0;
};

class KDR_PrintArea {
 public:
  KDR_PrintArea();
  explicit KDR_PrintArea(KDR_DeviceContext* deviceContext);
  KDR_PrintArea(const KDR_PrintArea& parent, int x, int y, int w, int h);
  KDR_PrintArea(const KDR_PrintArea&) = default;
  KDR_PrintArea& operator=(const KDR_PrintArea&) = default;

  void SetSubArea(const KDR_PrintArea& parent, int x, int y, int w, int h);
  int MapX(int v) const;
  int MapY(int v) const;
  int ToRelWidth(int d) const;
  int ToRelHeight(int d) const;
  void ShrinkTop(uint16_t halfLines);
  void ShrinkBottom(uint16_t halfLines);
  void ShrinkLeftByText(const char* text, int unused, int* relWidth);
  void ShrinkRightByText(const char* text, int unused, int* relWidth);

  int SelectFont(int typeface, int style, int sizeClass);
  int SetTypeface(int typeface) { return SelectFont(typeface, m_style, m_sizeClass); }
  int SetStyle(int style) { return SelectFont(m_typeface, style, m_sizeClass); }
  int SetSizeClass(int sizeClass) { return SelectFont(m_typeface, m_style, sizeClass); }
  int SetLineWidth(int width);
  int SetDash(int kind);
  KDR_DeviceContext* GetDeviceContext() const { return m_dc; }
  int GetFontSize() const;
  int GetAscent() const;
  int GetTextWidth(const char* text) const;

  int DrawLine(int x, int y, int w, int h);
  int DrawLineAbs(int x, int y, int w, int h);
  int DrawRect(int x, int y, int w, int h);
  int FillGreyRect(int x, int y, int w, int h);
  int FillWhiteRect(int x, int y, int w, int h);
  int DrawFoldedCorner();
  // align: 0 left, 1 centre, 2 right; without noInset half a font size
  // stays free at the aligned edge.
  int DrawTextAligned(const char* text, int align, int noInset);
  int PrintTitleBar(const char* left, const char* centre, const char* right, const char* left2,
                    const char* right2);
  int PrintBanner(const char* text, int framed, int sizeClass, int lineWidth);
  int PrintFooter(const char* text, uint16_t pageNumber);

  // Measures the text's eight column templates into its tab stops 1-8
  // (tab stop 0 is 0) in the device's current font. Answers 0.
  uint32_t ComputeColumnWidths(KDR_DeviceContext* deviceContext, KDR_FormatedText* text);
  // Flows the words of the text into the area as far as they fit; drawn
  // words leave the text. mode 0 keeps a margin of half a line, mode 1
  // draws from the edges. 0, or the first device status. Without a frame
  // state the flow keeps one of its own for this call.
  uint32_t DrawFormattedText(KDR_FormatedText* text, int mode, KDR_TextFrame* frame = nullptr);

  int GetLeft() const { return m_left; }
  int GetTop() const { return m_top; }
  int GetRight() const { return m_right; }
  int GetBottom() const { return m_bottom; }
  int GetCursorX() const { return m_cursorX; }
  int GetCursorY() const { return m_cursorY; }
  void SetCursor(int x, int y) {
    m_cursorX = x;
    m_cursorY = y;
  }
  void SetRect(int left, int top, int right, int bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
  }

 private:
  int m_cursorX = 0, m_cursorY = 0;
  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
  int m_typeface = 0, m_style = 0, m_sizeClass = 1;
  int m_lineWidth = 1;
  int m_dash = 0;
  int m_reserved = 0;
  KDR_DeviceContext* m_dc = nullptr;
};

#endif
