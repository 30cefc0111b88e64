// XmLProgress: a Motif primitive that shows "value" out of "completeValue"
// as a bar in the foreground colour over the background, with the percentage
// written in the middle when "showPercentage" is set.
#pragma once

#include <Xm/Xm.h>

#ifdef __cplusplus
extern "C" {
#endif

extern WidgetClass xmlProgressWidgetClass;

Widget XmLCreateProgress(Widget parent, const char *name, ArgList args,
                         Cardinal numArgs);

#ifdef __cplusplus
}

namespace xml::res {
inline const String value = const_cast<String>("value");
inline const String completeValue = const_cast<String>("completeValue");
inline const String showPercentage = const_cast<String>("showPercentage");
}  // namespace xml::res
#endif
