// What the address book's tab dialogs build alike: a push button of the
// bottom row between two positions (percent of the form's width) and the
// bevelled tab stack.
#ifndef QV_ADDRESSBOOK_ABDIALOGSUPPORT_H
#define QV_ADDRESSBOOK_ABDIALOGSUPPORT_H

#include <X11/Intrinsic.h>

namespace abdlg {

// 30 pixels high, `bottom` pixels above the form's bottom edge.
Widget BottomButton(Widget form, const char* name, int left, int right, int bottom);
// A tab stack with bevelled tabs that grows with its pages.
Widget TabStack(Widget form, const char* name);

}  // namespace abdlg

#endif
