// KDR_DeviceContext: the abstract drawing surface of the print engine. All
// coordinates are page units of 1/1000 inch, y growing downwards from the
// top of the paper. Fonts are chosen by typeface (0 body, 1 headline),
// style (0 regular, 1 italic, 2 bold) and size class (0 small, 1 normal,
// 2 large). Every drawing or state operation answers 0 or the non-zero
// status of the device's output (the file results 100-127 of CFile), which
// callers hand up unchanged.
#ifndef QV_PRINT_ENGINE_KDR_DEVICECONTEXT_H
#define QV_PRINT_ENGINE_KDR_DEVICECONTEXT_H

#include <cstdint>

// One metrics record of a font, in page units; descent is positive.
struct KDR_FontMetrics {
  int size;
  int ascent;
  int descent;
  int reserved;
};

typedef KDR_FontMetrics KDR_FontMetricsTable[2][3][3];

// The fourteen sheet values of the layout options, in their order; sizes
// and margins in 1/100 inch on the way in, page units on the way out.
struct KDR_SheetValues {
  int cutLines;
  int orientation;
  int sheetWidth;
  int sheetHeight;
  int columns;
  int rows;
  int marginTop;
  int marginBottom;
  int marginRight;
  int marginLeft;
  int innerTop;
  int innerBottom;
  int innerRight;
  int innerLeft;
};

class KDR_DeviceContext {
 public:
  KDR_DeviceContext();
  virtual ~KDR_DeviceContext();

  // Base: 0.
  virtual int StartDoc();
  virtual int StartPage() = 0;
  virtual int EndPage() = 0;
  // Base: 0.
  virtual int EndDoc();
  virtual int IsPreview() = 0;
  virtual int IsLandscape() = 0;
  // Message id of the text at the left end of every footer.
  virtual int GetFooterTextId() = 0;
  virtual int DrawLine(int x1, int y1, int x2, int y2) = 0;
  virtual int DrawRect(int left, int top, int right, int bottom) = 0;
  virtual int FillGreyRect(int left, int top, int right, int bottom) = 0;
  virtual int FillWhiteRect(int left, int top, int right, int bottom) = 0;
  virtual int DrawFoldedCorner(int left, int top, int right, int bottom) = 0;
  // (x, y) is the top-left corner of the line; the device adds the ascent.
  virtual int DrawText(int x, int y, const char* text) = 0;
  virtual int GetTextWidth(const char* text) = 0;
  virtual int GetTextHeight(const char* text) = 0;
  virtual int SelectFont(int typeface, int style, int sizeClass) = 0;
  virtual int SetLineWidth(int width) = 0;
  // 0 solid, 1 dashed; other kinds change nothing.
  virtual int SetDash(int kind) = 0;
  virtual int LoadFonts(const char* bodyFamily, const char* headlineFamily,
                        KDR_FontMetricsTable& metrics) = 0;
  virtual int GetPageRect(int* left, int* top, int* right, int* bottom, int* paperLeft,
                          int* paperTop, int* paperRight, int* paperBottom) = 0;

  // Turns the sheet values into page units for this device: the status of
  // GetPageRect, else 0.
  int SetupPage(KDR_SheetValues& sheet);
  // A typeface name equal to message 21107 ("DEFAULT", exact case) stands
  // for "Times" (body) or "Helvetica" (headline). The status of LoadFonts.
  int SetFonts(int sizeScheme, const char* bodyFamily, int bodyAdjust,
               const char* headlineFamily, int headlineAdjust);
  int FontSizeFor(int typeface, int sizeClass) const;
  // The cached setters skip the device when nothing would change; the
  // cache changes only when the device call answered 0.
  int UseFont(int typeface, int style, int sizeClass, int force);
  int UseLineWidth(int width, int force);
  int UseDash(int kind);

  void GetPrintableRect(int* left, int* top, int* right, int* bottom) const;
  int GetFontSize() const;
  int GetAscent() const;
  void GetFontMetrics(int* four) const;
  int GetSizeScheme() const { return m_sizeScheme; }
  int GetTypeface() const { return m_typeface; }
  int GetStyle() const { return m_style; }
  int GetSizeClass() const { return m_sizeClass; }
  int GetLineWidth() const { return m_lineWidth; }
  int GetDash() const { return m_dash; }

  void SetResolution(int x, int y);
  void SetZoom(int x, int y);
  void ResetZoom() { SetZoom(100, 100); }
  void GetResolution(int* x, int* y) const;
  void GetZoom(int* x, int* y) const;
  int ToDeviceX(int v) const { return MulDivRound(1000, v, m_scaleX) + m_originX; }
  int ToDeviceY(int v) const { return MulDivRound(1000, v, m_scaleY) + m_originY; }
  int FromDeviceX(int v) const { return MulDivRound(m_scaleX, v - m_originX, 1000); }
  int FromDeviceY(int v) const { return MulDivRound(m_scaleY, v - m_originY, 1000); }
  int FromDeviceWidth(int v) const { return MulDivRound(m_scaleX, v, 1000); }
  int FromDeviceHeight(int v) const { return MulDivRound(m_scaleY, v, 1000); }

  // a x b / d in 64 bits, rounded half up on the first decimal for
  // positive results, truncated toward zero for negative ones.
  static int MulDivRound(int d, int a, int b);

 protected:
  const KDR_FontMetrics& CurrentMetrics() const;
  // Forgets the cached line width and dash (a new sheet starts with the
  // device's defaults).
  void ForgetPenCache();

  int m_typeface;
  int m_style;
  int m_sizeClass;
  int m_lineWidth;
  int m_dash;
  KDR_FontMetricsTable m_fontMetrics;
  int m_sizeScheme;
  int m_bodySizeAdjust;
  int m_headlineSizeAdjust;
  int m_resolutionX, m_resolutionY;
  int m_originX, m_originY;
  int m_zoomX, m_zoomY;
  int m_scaleX, m_scaleY;
  int m_printable[4];
};

#endif
