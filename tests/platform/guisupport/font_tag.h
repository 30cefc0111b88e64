// The font a widget's fontList gives a tag, for tests of the fonts that
// resources choose.
#ifndef QV_TESTS_PLATFORM_GUISUPPORT_FONT_TAG_H
#define QV_TESTS_PLATFORM_GUISUPPORT_FONT_TAG_H

#include <string>

// As the toolkit declares it, so that this header brings no X macros.
typedef struct _WidgetRec* Widget;

namespace qv {

// The font name of the rendition tagged `tag` in the widget's fontList
// ("" without such a rendition or name).
std::string FontNameOfTag(Widget w, const char* tag);

}  // namespace qv

#endif
