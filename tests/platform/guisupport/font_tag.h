// The font a widget's fontList gives a tag, for tests of the fonts that
// resources choose.
#ifndef QV_TESTS_PLATFORM_GUISUPPORT_FONT_TAG_H
#define QV_TESTS_PLATFORM_GUISUPPORT_FONT_TAG_H

#include <Xm/Xm.h>

#include <string>

namespace qv {

// The font name of the rendition tagged `tag` in the widget's fontList
// ("" without such a rendition or name).
inline std::string FontNameOfTag(Widget w, const char* tag) {
  XmRenderTable table = nullptr;
  XtVaGetValues(w, XmNfontList, &table, nullptr);
  if (table == nullptr) return "";
  XmRendition rendition = XmRenderTableGetRendition(table, const_cast<char*>(tag));
  if (rendition == nullptr) return "";
  char* name = nullptr;
  Arg args[1];
  XtSetArg(args[0], XmNfontName, &name);
  XmRenditionRetrieve(rendition, args, 1);
  std::string out = name != nullptr && name != reinterpret_cast<char*>(XmAS_IS) ? name : "";
  XmRenditionFree(rendition);
  return out;
}

}  // namespace qv

#endif
