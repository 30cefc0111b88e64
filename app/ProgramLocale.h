// The locale the program runs in. Its text is Latin-1 (ISO 8859-1): the
// fonts of its windows, the local store, the server's records and the
// print-out all hold it so, and the toolkit hands typed, pasted and shown
// text in the character set of the locale. In a locale of another set
// (UTF-8, the usual one) the character classes are therefore taken from a
// Latin-1 locale of the same language, or from "C" (whose X locale is
// Latin-1 as well); the other categories (messages, times, numbers) stay
// those of the user's locale.
#ifndef QV_APP_PROGRAMLOCALE_H
#define QV_APP_PROGRAMLOCALE_H

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

// The toolkit's language procedure (XtSetLanguageProc): the user's locale
// (`name`, "" for the environment's), its character classes Latin-1 as
// above; "C" when Xlib cannot work in it. Answers the locale of the
// character classes.
String ProgramLanguageProc(Display* display, String name, XtPointer data);

// The locales whose character classes are tried, in order, for a locale
// name ("de_DE.UTF-8@euro": the language's Latin-1 names, then "C").
std::vector<std::string> Latin1LocaleCandidates(const std::string& name);

// Whether the character classes in force now are Latin-1 ones: the codeset
// ISO-8859-1, or the "C" and "POSIX" locales.
bool Latin1CharacterClasses();

#endif
