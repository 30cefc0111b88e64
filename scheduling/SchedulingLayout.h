// Layout helpers of the scheduling dialogs: widgets placed in a column of
// the dialog's form between two positions (percent of its width).
#ifndef QV_SCHEDULING_SCHEDULINGLAYOUT_H
#define QV_SCHEDULING_SCHEDULINGLAYOUT_H

#include <X11/Intrinsic.h>

#include <functional>

namespace scheddlg {

// A managed left-aligned label under `above` (the form's top when null).
Widget LabelUnder(const char* name, Widget form, Widget above, int left, int right);
// Attaches `w` under `above` (the form's top when null), over `below`.
void Between(Widget w, Widget above, Widget below, int left, int right);
// `w` in a row under `above` (the form's top when null), right of `left`
// (the form's side when null).
void Place(Widget w, Widget above, Widget left, int leftOffset = 8);
// A one-of-many toggle button, managed.
Widget RadioToggle(const char* name, Widget parent);
// Runs a callback's work; a failure is reported, never thrown through
// the toolkit.
void Guarded(const std::function<void()>& work);

}  // namespace scheddlg

#endif
