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
// The field keeps at most its maximum length (the text is cut to the room
// left), the field's verification sees what is inserted, and a one-line
// field takes the text as one line (OneLineTextOfPaste). An owner that
// refuses both forms leaves the paste to the field's own; one that does
// not answer within the toolkit's time ends the paste with nothing put in.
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

// The Latin-1 text of pasted UTF-8 bytes, which end at the first NUL.
std::string Latin1TextOfPaste(const char* utf8, size_t length);

// Pasted text as a one-line field takes it: the line ends at its end
// dropped, each one within it (CR LF, CR or LF) a blank.
std::string OneLineTextOfPaste(const std::string& text);

#endif
