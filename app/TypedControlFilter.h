// Control characters typed into the text fields. The toolkit's
// self-insert puts in whatever byte a key gives, so Ctrl+V, Ctrl+A and the
// like would leave an invisible control byte in the text (and in the
// entry, card or task that keeps it). The filter takes them out of what a
// key inserts; Tab and the line end stay where the field takes them (a
// multi-line text). Keys that a field's translations bind to an action of
// their own (the clipboard keys, Return) are not touched.
#ifndef QV_APP_TYPEDCONTROLFILTER_H
#define QV_APP_TYPEDCONTROLFILTER_H

#include <X11/Intrinsic.h>

// Every text field (XmText, XmTextField) created on the display from now on
// takes typed text so.
void InstallTypedControlFilter(Display* display);

// The same for one field created before.
void AddTypedControlFilter(Widget field);

// Whether a key's inserted text is a control character that a field, one
// line or many, does not take.
bool RefusedTypedText(const char* text, int length, bool multiLine);

#endif
