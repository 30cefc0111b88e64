// The text a Motif label or button shows, for tests that read it.
#ifndef QV_TESTS_PLATFORM_GUISUPPORT_LABEL_TEXT_H
#define QV_TESTS_PLATFORM_GUISUPPORT_LABEL_TEXT_H

#include <string>

// As the toolkit declares it, so that this header brings no X macros.
typedef struct _WidgetRec* Widget;

namespace qv {

// The label string of `w` as text ("" without one).
std::string LabelText(Widget w);

}  // namespace qv

#endif
