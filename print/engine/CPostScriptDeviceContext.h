// CPostScriptDeviceContext: the device context of real printing. Every
// drawing operation becomes a line of a self-contained PostScript program
// in the output stream (prolog, six ISO Latin-1 fonts /C0-/C5, one page
// per sheet, "%%Trailer"), drawn in page units; y is flipped against the
// paper height. Character widths come from AFM metrics: built-in, or from
// "fonts.dic" and "<font>.afm" files found through KDR_FontFiles when the
// application runs with external files.
//
// Results: 0, or the output stream's status unchanged: 100 opening failed,
// 112 a write failed, 101 closing failed; an operation that writes several
// lines stops at the first failed write. LoadFonts also answers 1 when a
// metric file is not found (no font definitions are written then).
#ifndef QV_PRINT_ENGINE_CPOSTSCRIPTDEVICECONTEXT_H
#define QV_PRINT_ENGINE_CPOSTSCRIPTDEVICECONTEXT_H

#include "print/engine/KDR_DeviceContext.h"

class CFile;

class CPostScriptDeviceContext : public KDR_DeviceContext {
 public:
  // Family names as long as the layout options carry, and every name the
  // dictionary can give a family.
  enum { kFamilySize = 65, kFontNameSize = kFamilySize + 16, kLineSize = 200 };

  // The stream is not owned; landscape devices get the paper turned
  // (width = the paper's height). Writes nothing.
  CPostScriptDeviceContext(CFile* output, const char* fontSearchType, int landscape,
                           int paperWidth, int paperHeight);
  ~CPostScriptDeviceContext() override;

  int StartDoc() override;
  int StartPage() override;
  int EndPage() override;
  int EndDoc() override;
  int IsPreview() override { return 0; }
  int IsLandscape() override { return m_landscape; }
  int GetFooterTextId() override { return 18004; }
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

  // Fills the name slots of the two typefaces from the font dictionary;
  // slots no line fills keep what they held. 1 when the external
  // dictionary is not found, else 0 or the status of opening it.
  int ResolveFontNames(const char* bodyFamily, const char* headlineFamily);
  // Reads AFM text from the stream, or from the line array, up to
  // "EndCharMetrics" into the widths and metrics records of (typeface,
  // style). 0; 100 when the array ends first; 103 when the file does.
  int ParseAfm(CFile* stream, const char* const* lines, int lineCount, int typeface, int style,
               KDR_FontMetricsTable& metrics);

  const char* GetFontName(int typeface, int style) const { return m_fontNames[typeface][style]; }
  int GetCharWidth(int typeface, int style, unsigned char code) const {
    return m_charWidths[typeface][style][code];
  }

 private:
  int WriteRectOp(int left, int top, int right, int bottom, const char* op);
  int LoadMetrics(int typeface, KDR_FontMetricsTable& metrics);
  bool HasMetrics(int typeface, const KDR_FontMetricsTable& metrics) const;
  void ResolveFamily(const char* line, const char* family, int typeface, bool same);
  int Y(int y) const { return m_paperHeight - y; }

  int m_useExternalFiles;
  char m_fontSearchType[104];
  CFile* m_output;
  char m_bodyTypeface[kFamilySize];
  char m_headlineTypeface[kFamilySize];
  char m_fontNames[2][3][kFontNameSize];
  int m_charWidths[2][3][256];
  int m_landscape;
  int m_paperWidth;
  int m_paperHeight;
};

#endif
