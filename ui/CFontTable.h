// CFontTable: the process-wide fonts, read from the sub-resources named
// "ombrelFontTable" (class "OmbrelFontTable") of the widget given to Load:
//   entry 0 "headingFont", 1 "eventFont", 2 "splashFontLarge",
//   3 "splashFontSmall" (class "Font", type FontStruct), and the integer
//   "fontTestResource" (class "fontTestResource", default 100).
// Entries above 3 (or negative) answer entry 0. A font that neither its
// resource nor the toolkit's default font gives is replaced by "fixed".
#ifndef QV_UI_CFONTTABLE_H
#define QV_UI_CFONTTABLE_H

#include <X11/Intrinsic.h>

class CFontTable {
 public:
  enum { kHeading = 0, kEvent = 1, kSplashLarge = 2, kSplashSmall = 3, kFontCount = 4 };

  CFontTable();
  virtual ~CFontTable();  // frees only the "fixed" replacements it loaded
  CFontTable(const CFontTable&) = delete;
  CFontTable& operator=(const CFontTable&) = delete;

  // The font id of GetFontStruct(entry); 0 before Load.
  virtual Font GetFontId(int entry);
  // The font of an entry; null before Load.
  virtual XFontStruct* GetFontStruct(int entry);

  // Reads the five sub-resources of `w` into the table.
  void Load(Widget w);
  int GetTestValue() const { return m_testValue; }

 private:
  XFontStruct* m_fonts[kFontCount];
  XFontStruct* m_owned[kFontCount];  // loaded here, freed by the destructor
  Display* m_display;
  int m_testValue;
};

#endif
