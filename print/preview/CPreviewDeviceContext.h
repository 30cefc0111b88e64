// CPreviewDeviceContext: the preview device drawn with Xlib into an
// off-screen pixmap. The owner (the print preview dialog) supplies the
// display, screen, drawable and screen resolution before drawing; a page
// unit v lands at the pixel ToDeviceX(v) of the zoom in force, the page's
// top-left corner at pixel (0, 0) of the drawable.
//
// Lines are collected and drawn 200 at a time with the black context's
// line attributes at the moment of drawing; fills, texts and the folded
// corner draw at once. Fonts are X fonts chosen from the typeface name,
// style and size at the zoom in force when first selected: the owner frees
// them (FreeFonts, FreeFontGCs) after every change of zoom. A font that
// does not load falls back to any medium roman of the size, then to
// "fixed" (fonts of two-byte characters are passed over); when nothing loads texts are skipped (one internal error 30 of
// "CPreviewDeviceContext"). Every drawing slot answers 0.
#ifndef QV_PRINT_PREVIEW_CPREVIEWDEVICECONTEXT_H
#define QV_PRINT_PREVIEW_CPREVIEWDEVICECONTEXT_H

#include <X11/Xlib.h>

#include <string>

#include "print/preview/KDR_PreviewDeviceContext.h"

class CPreviewDeviceContext : public KDR_PreviewDeviceContext {
 public:
  static constexpr int kMaxSegments = 200;

  CPreviewDeviceContext(int landscape, int pageWidth, int pageHeight, int maxZoom);
  ~CPreviewDeviceContext() override;

  int IsLandscape() override { return m_landscape; }
  int GetFooterTextId() override { return 18004; }
  int StartPage() override;
  int EndPage() override;
  int DrawLine(int x1, int y1, int x2, int y2) override;
  int DrawRect(int left, int top, int right, int bottom) override;
  int FillGreyRect(int left, int top, int right, int bottom) override;
  int FillWhiteRect(int left, int top, int right, int bottom) override;
  int DrawFoldedCorner(int left, int top, int right, int bottom) override;
  int DrawText(int x, int y, const char* text) override;
  int GetTextWidth(const char* text) override;
  int GetTextHeight(const char* text) override;
  int SelectFont(int typeface, int style, int sizeClass) override;
  int SetLineWidth(int width) override;
  int SetDash(int kind) override;
  int LoadFonts(const char* bodyFamily, const char* headlineFamily,
                KDR_FontMetricsTable& metrics) override;
  int GetPageRect(int* left, int* top, int* right, int* bottom, int* paperLeft, int* paperTop,
                  int* paperRight, int* paperBottom) override;

  void SetDisplay(Display* display, int screen) {
    m_display = display;
    m_screen = screen;
  }
  void SetDrawable(Drawable drawable) { m_drawable = drawable; }
  Drawable GetDrawable() const { return m_drawable; }
  Display* GetDisplay() const { return m_display; }
  int GetScreen() const { return m_screen; }
  GC GetWhiteGC() const { return m_whiteGC; }
  GC GetBlackGC() const { return m_blackGC; }

  void FreeFonts();
  void FreeFontGCs();
  void FlushSegments();
  int GetSegmentCount() const { return m_segmentCount; }
  // The X font name asked for (t, s, z) at the zoom in force.
  std::string FontPattern(int typeface, int style, int sizeClass) const;

 protected:
  // Loads a font by name; a test may make names fail.
  virtual XFontStruct* LoadQueryFont(const char* name);

 private:
  XFontStruct* LoadFont(int typeface, int style, int sizeClass);
  XFontStruct* LoadSingleByte(const char* name);
  void FreeGraphics();
  short DeviceX(int v) const;
  short DeviceY(int v) const;
  int FillRect(GC gc, int left, int top, int right, int bottom);

  Display* m_display = nullptr;
  int m_screen = 0;
  Drawable m_drawable = 0;
  GC m_whiteGC = nullptr;
  GC m_blackGC = nullptr;
  GC m_greyGC = nullptr;
  GC m_lightGreyGC = nullptr;
  Colormap m_colormap = 0;
  unsigned long m_grey = 0, m_lightGrey = 0;
  bool m_haveGrey = false, m_haveLightGrey = false;
  int m_landscape;
  int m_pageWidth, m_pageHeight;
  KDR_FontMetricsTable* m_metrics = nullptr;
  XFontStruct* m_fonts[2][3][3] = {};
  GC m_fontGCs[2][3][3] = {};
  XFontStruct* m_currentFont = nullptr;
  GC m_currentFontGC = nullptr;
  char m_bodyName[20] = {};
  char m_headlineName[20] = {};
  XSegment m_segments[kMaxSegments];
  int m_segmentCount = 0;
  bool m_noFontReported = false;
};

#endif
