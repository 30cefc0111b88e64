// Motif tools: file search along path lists, busy cursor, shells, warnings,
// the home directory and the converter registrations made at start-up.
#ifndef QV_PLATFORM_XMT_XMT_H
#define QV_PLATFORM_XMT_XMT_H

#include <Xm/Xm.h>

// Finds a file along a colon-separated list of path templates and returns
// its full path (allocated; free with XtFree), or NULL.
//
// In a template, %N is `name`, %T is `type`, %S each of the colon-separated
// `suffixes` (none: the empty text), %A the application class, %a the
// application name (both of `w`'s display; empty without a widget), %R each
// root directory and %% a percent sign. The roots are `root` when given;
// otherwise, in this order, $XAPPLRESDIR, $HOME, the program's directory and
// the X app-defaults directory. Roots are tried in order, and for each root
// the templates in order (a template without %R is tried once). When
// nothing is found and `w` is given, the paths of $XUSERFILESEARCHPATH are
// tried through XtResolvePathname. Only readable regular files count.
// `path_type` is reserved and must be 0.
String XmtFindFile(Widget w, const char* type, const char* name, const char* suffixes,
                   const char* root, const char* path, int path_type);

// The X app-defaults directory used as the last root.
const char* XmtAppDefaultsDirectory();

// Busy cursor: a watch cursor on the window of `w`'s shell, or the shell's
// own cursor again. Both flush the display; an unrealized shell is left
// alone.
void XmtDisplayBusyCursor(Widget w);
void XmtDisplayDefaultCursor(Widget w);

// Deiconifies and raises the shell of `w`.
void XmtRaiseShell(Widget w);

// The nearest shell at or above `w`, and the nearest top-level shell (or
// the root of the widget tree when there is none).
Widget XmtGetShell(Widget w);
Widget XmtGetTopLevelShell(Widget w);

// A warning through the application context's warning handler, with the
// message `name` and `type` and a printf-style text.
void XmtWarningMsg(const char* name, const char* type, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The user's home directory: $HOME, else the password entry of $USER, else
// that of the real user id; "" when none is known. The text stays valid
// until the next call.
const char* XmtGetHomeDir();

// A conversion argument that hands a converter the widget being converted
// for (as a Widget).
extern XtConvertArgRec XmtWidgetConvertArg[1];

// Converter registrations made at start-up. The pixmap, colour-table and
// callback converters are not needed by any resource and register nothing
// (Motif's own pixmap converters stay in place); the compound-string one
// installs the runtime's compound-string converters.
void XmtRegisterPixmapConverter();
void XmtRegisterXmtColorTableConverter();
void XmtRegisterCallbackConverter();
void XmtRegisterXmStringConverter(XtAppContext app);

#endif
