// Helpers shared by the people dialogs: the dialog form, the bottom button
// row, toggles, the read-only caption, a single-column list box, pressing a
// button as the keyboard would, the help topic, and the report of a
// failure caught in a callback.
#ifndef QV_PEOPLE_PEOPLEDIALOGSUPPORT_H
#define QV_PEOPLE_PEOPLEDIALOGSUPPORT_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <functional>

#include "lists/TListBox.h"

class KDR_String;

namespace peopledlg {

// The full-application-modal form of a dialog on its shell, not resized by
// its children and not unmanaged by its buttons.
Widget DialogForm(const char* name, Widget shell, int width, int height);
// A push button of the bottom row between two positions (percent of the
// form's width), 30 pixels high, 8 pixels above the form's bottom.
Widget BottomButton(Widget form, const char* name, int left, int right);
// The OK, Cancel and Help row of the bottom edge.
void OkCancelHelp(Widget form, Widget* ok, Widget* cancel, Widget* help);
// Attaches `w` to the form's sides (10 pixels in), under `above` (the
// form's top when null) and over `below`.
void FillBetween(Widget w, Widget above, Widget below);
// The tab stack of a dialog's form, bevelled tabs.
Widget TabStack(Widget form);
Widget Toggle(const char* name, Widget parent);
bool IsSet(Widget toggle);
void SetToggle(Widget toggle, bool on, bool notify = false);
void SetSensitive(Widget w, bool on);
// A label (managed), left aligned.
Widget Label(const char* name, Widget parent);
// A read-only, word-wrapped text of `rows` rows without cursor, margins or
// shadow, with the form's background: it reads as a label.
Widget Caption(const char* name, Widget form, int rows);
// A caption of two rows across the top of the form.
Widget TopCaption(const char* name, Widget form);
// Widens the form, when it is narrower, until the top caption's text
// wraps into its two rows whole.
void WidenForTopCaption(Widget form, Widget caption);
void SetText(Widget text, const KDR_String& value);
void SetLabel(Widget label, const KDR_String& value);
// The form's dialogTitle: message `id`, 0 standing for the blank 1131.
void SetTitle(Widget form, uint16_t id);
// Presses the button as Return would (its ArmAndActivate action).
void Press(Widget button);
// Shows a help topic, the text of message `topic`, through the help hook.
void ShowHelp(Widget w, uint16_t topic);
// Reports a failure kind caught in a callback; a service failure already
// shown to the user (KDR_CODE_CANCELLED) is passed over.
void ReportFailure(int kind);
// A list box of one text column over the whole width.
template <class T>
TListBox<T>* MakeList(const char* name, Widget form, bool sorted, unsigned selectionMode) {
  TListBox<T>* list = new TListBox<T>(name);
  list->Create(form);
  list->InitColumns();
  list->SetSelectionMode(selectionMode);
  list->SetSorted(sorted);
  return list;
}

}  // namespace peopledlg

// The services the people dialogs take from the application shell, filled
// at start-up: the help viewer.
class PeopleHooks {
 public:
  std::function<void(Widget w, uint16_t topic)> showHelp;
  static PeopleHooks& Get();
};

#endif
