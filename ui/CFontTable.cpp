// The font table: fonts read from the "ombrelFontTable" sub-resources.
#include "ui/CFontTable.h"

#include <X11/StringDefs.h>

#include <cstddef>

namespace {

// XtGetSubresources writes into this struct through the offsets in g_resources, so a changed field
// needs its table entry changed as well.
struct FontResources {
  XFontStruct* fonts[CFontTable::kFontCount];
  int testValue;
};

char kFontClass[] = "Font";
char kTestClass[] = "fontTestResource";
char kHeadingDefault[] = "-*-helvetica-*-r-*--*-140-*";
char kSmallDefault[] = "-*-helvetica-*-r-*--*-100-*";
char kTestDefault[] = "100";

// The offset, not the position in this table, decides which entry a font fills; the fonts[]
// indexes must agree with the enum in the header. Defaults are strings that Xt converts to the
// type named in the entry.
XtResource g_resources[] = {
    {const_cast<char*>("headingFont"), kFontClass, const_cast<char*>(XtRFontStruct),
     sizeof(XFontStruct*), offsetof(FontResources, fonts[0]), const_cast<char*>(XtRString),
     kHeadingDefault},
    {const_cast<char*>("eventFont"), kFontClass, const_cast<char*>(XtRFontStruct),
     sizeof(XFontStruct*), offsetof(FontResources, fonts[1]), const_cast<char*>(XtRString),
     kSmallDefault},
    {const_cast<char*>("splashFontLarge"), kFontClass, const_cast<char*>(XtRFontStruct),
     sizeof(XFontStruct*), offsetof(FontResources, fonts[2]), const_cast<char*>(XtRString),
     kSmallDefault},
    {const_cast<char*>("splashFontSmall"), kFontClass, const_cast<char*>(XtRFontStruct),
     sizeof(XFontStruct*), offsetof(FontResources, fonts[3]), const_cast<char*>(XtRString),
     kSmallDefault},
    {const_cast<char*>("fontTestResource"), kTestClass, const_cast<char*>(XtRInt), sizeof(int),
     offsetof(FontResources, testValue), const_cast<char*>(XtRString), kTestDefault},
};

}  // namespace

CFontTable::CFontTable() : m_fonts(), m_owned(), m_display(nullptr), m_testValue(0) {}

CFontTable::~CFontTable() {
  // Fonts that came from resources belong to Xt's converter cache and must not be freed here. The
  // display must still be open.
  for (XFontStruct* font : m_owned)
    if (font) XFreeFont(m_display, font);
}

void CFontTable::Load(Widget w) {
  FontResources values = {};
  XtGetSubresources(w, &values, "ombrelFontTable", "OmbrelFontTable", g_resources,
                    XtNumber(g_resources), nullptr, 0);
  m_display = XtDisplay(w);
  for (int i = 0; i < kFontCount; ++i) {
    // A repeated Load first drops the earlier replacement, so a pointer to it obtained before is
    // no longer valid. The widget must be on the same display as before.
    if (m_owned[i]) {
      XFreeFont(m_display, m_owned[i]);
      m_owned[i] = nullptr;
    }
    m_fonts[i] = values.fonts[i];
    // If "fixed" cannot be loaded either, the entry stays null and GetFontId answers 0.
    if (!m_fonts[i]) m_fonts[i] = m_owned[i] = XLoadQueryFont(m_display, "fixed");
  }
  m_testValue = values.testValue;
}

XFontStruct* CFontTable::GetFontStruct(int entry) {
  if (entry < 0 || entry >= kFontCount) entry = kHeading;
  return m_fonts[entry];
}

Font CFontTable::GetFontId(int entry) {
  XFontStruct* font = GetFontStruct(entry);
  return font ? font->fid : 0;
}
