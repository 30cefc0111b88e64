// What the print dialogs' forms share: the form of a modal dialog of fixed
// size, and the OK and Cancel row under a field.
#ifndef QV_PRINT_DIALOGS_PRINTDIALOGSUPPORT_H
#define QV_PRINT_DIALOGS_PRINTDIALOGSUPPORT_H

#include <X11/Intrinsic.h>

#include <initializer_list>

namespace printdlg {

// A form named `name` under the dialog's shell, not resized by the window
// manager nor unmanaged by its buttons, full-application modal.
Widget DialogForm(const char* name, Widget shell);
// A frame titled by a label, with the form that holds its controls.
Widget TitledFrame(const char* frameName, const char* titleName, const char* formName,
                   Widget parent, Widget* form);
// OK (left) and Cancel (right), 30 high, 15 below `above` and 10 above the
// form's bottom; Cancel is made first, so that the keyboard reaches it
// before OK.
void OkCancelRow(Widget form, Widget above, Widget* ok, Widget* cancel);
// Tab goes through `stops` in the order given rather than by where they
// stand (each becomes an exclusive tab group, in that order). Every widget
// of the window that Tab is to reach must be among them: the others are
// left out of Tab's round.
void TabInOrder(std::initializer_list<Widget> stops);
// A combination box whose text field is `columns` characters wide: the
// box takes the width that its text field asks for them.
void ComboColumns(Widget combo, Widget text, int columns);

}  // namespace printdlg

#endif
