// The typing hook. A key typed into a text field whose character Latin-1
// lacks (the euro sign, an o with a double acute) is given no text by the
// toolkit, which works in Latin-1 (ProgramLocale.h). The hook inserts the
// text that the import gives such a character (vlatin1.h): the nearest
// Latin-1 text, else "?". Installed once, for every text field.
#ifndef QV_APP_TYPINGHOOK_H
#define QV_APP_TYPINGHOOK_H

#include <X11/Intrinsic.h>

#include <string>

void InstallTypingHook(XtAppContext context);

// That text for a keysym: empty for a keysym whose character Latin-1 has
// (the toolkit inserts it) and for keys that stand for no character.
std::string Latin1TextOfKeysym(KeySym keysym);

#endif
