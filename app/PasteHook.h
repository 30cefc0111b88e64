// The paste hook. Text that another program offers on the clipboard or as
// the primary selection comes in UTF-8 (or compound text), and the toolkit,
// which works in Latin-1 (ProgramLocale.h), brings it into Latin-1 by
// dropping every character that Latin-1 lacks: an en dash, curly quotes and
// the euro sign would be gone without a word. The hook fetches such text
// itself, in UTF-8, and inserts what the import makes of it (vlatin1.h):
// the nearest Latin-1 text, else "?", as typed keys get it (TypingHook.h).
// It inserts where the field's own paste would: the clipboard at the
// insertion cursor, over the selection when the cursor lies in it and the
// field deletes pending selections; the primary selection at the pointer.
// The text goes in whole or not at all (with the field's bell) as the
// field's maximum length allows, the field's verification sees what is
// inserted, and a one-line field takes the text as one line
// (OneLineTextOfPaste) and never more than one line drawn at once holds.
// The owner is asked with the selection requests of the Intrinsics, in
// UTF-8, then compound text, then Latin-1, from a widget that lives as
// long as the display: the toolkit's transfer, which waits for the owner in
// an event loop of its own and holds the clipboard meanwhile, is ended at
// once. One paste is on its way at a time; one that the owner does not
// answer within the toolkit's selection time ends with nothing put in, and
// a field gone meanwhile gets nothing.
// Text of the program's own windows is Latin-1 already and goes through
// the toolkit as it is, and so does a drop.
#ifndef QV_APP_PASTEHOOK_H
#define QV_APP_PASTEHOOK_H

#include <X11/Intrinsic.h>

#include <string>

// Every text field (XmText, XmTextField) created on the display from now on
// takes pasted text so.
void InstallPasteHook(Display* display);

// The same for one field created before.
void AddPasteHook(Widget field);

// Whether a paste from another program is on its way (its owner asked and
// not yet answered, nor the time-out come).
bool PasteOnItsWay();

// The Latin-1 text of pasted UTF-8 bytes, which end at the first NUL.
std::string Latin1TextOfPaste(const char* utf8, size_t length);

// Pasted text as a one-line field takes it: the line ends at its end
// dropped, each one within it (CR LF, CR or LF) a blank.
std::string OneLineTextOfPaste(const std::string& text);

#endif
