// InstallPrintHooks: makes printing reachable from the windows below the
// print dialogs: PRINT in the agenda and group windows (the agenda print
// dialog with the window's dates and page kind), PRINTSELECTION in the
// time grids and the month view (the meeting through the common dialog),
// the menu's view operation, and the print hook of the windows below the
// print engine. Each hook set before is kept for what is not ours.
#ifndef QV_PRINT_DIALOGS_INSTALLPRINTHOOKS_H
#define QV_PRINT_DIALOGS_INSTALLPRINTHOOKS_H

#include <X11/Intrinsic.h>

class CWindow;
class KDR_PagesToPrint;
class KDR_String;

void InstallPrintHooks();

// The request and the file name the window prints with (false: the window
// prints nothing). The caller owns the request.
bool MakeWindowPrintRequest(CWindow* window, KDR_PagesToPrint& request, KDR_String& name);

#endif
