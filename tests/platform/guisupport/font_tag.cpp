/*
 * Reads one tag's rendition from a widget's render table and copies out its font name before that
 * rendition is freed.
 */
#include "tests/platform/guisupport/font_tag.h"

#include <Xm/Xm.h>

namespace qv {

std::string FontNameOfTag(Widget w, const char* tag) {
  XmRenderTable table = nullptr;
  XtVaGetValues(w, XmNfontList, &table, nullptr);
  if (table == nullptr) return "";
  XmRendition rendition = XmRenderTableGetRendition(table, const_cast<char*>(tag));
  if (rendition == nullptr) return "";
  char* name = nullptr;
  Arg args[1];
  XtSetArg(args[0], XmNfontName, &name);
  XmRenditionRetrieve(rendition, args, 1);
  // XmAS_IS marks a name that was left unset; it is no string to read.
  std::string out = name != nullptr && name != reinterpret_cast<char*>(XmAS_IS) ? name : "";
  XmRenditionFree(rendition);
  return out;
}

}  // namespace qv
