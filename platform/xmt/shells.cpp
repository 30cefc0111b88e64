/*
 * Walks up the widget tree to find a shell, then changes the cursor of that shell's window or maps
 * and raises it. The cursor and raise functions share XmtGetShell and touch the window only when
 * the shell is realized, since it has none before that.
 */
#include "platform/xmt/xmt.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/cursorfont.h>

#include <map>

namespace {

// Each display gets one watch cursor, created on first use and kept in the static map for later
// calls.
Cursor BusyCursor(Display* dpy) {
  static std::map<Display*, Cursor> cursors;
  auto it = cursors.find(dpy);
  if (it != cursors.end()) return it->second;
  Cursor c = XCreateFontCursor(dpy, XC_watch);
  cursors[dpy] = c;
  return c;
}

}  // namespace

Widget XmtGetShell(Widget w) {
  while (w != nullptr && !XtIsShell(w)) w = XtParent(w);
  return w;
}

Widget XmtGetTopLevelShell(Widget w) {
  Widget last = nullptr;
  for (; w != nullptr; w = XtParent(w)) {
    if (XtIsTopLevelShell(w)) return w;
    last = w;
  }
  return last;
}

void XmtDisplayBusyCursor(Widget w) {
  Widget shell = XmtGetShell(w);
  if (shell == nullptr || !XtIsRealized(shell)) return;
  XDefineCursor(XtDisplay(shell), XtWindow(shell), BusyCursor(XtDisplay(shell)));
  XFlush(XtDisplay(shell));
}

void XmtDisplayDefaultCursor(Widget w) {
  Widget shell = XmtGetShell(w);
  if (shell == nullptr || !XtIsRealized(shell)) return;
  XUndefineCursor(XtDisplay(shell), XtWindow(shell));
  XFlush(XtDisplay(shell));
}

void XmtRaiseShell(Widget w) {
  Widget shell = XmtGetShell(w);
  if (shell == nullptr) return;
  if (XtIsTopLevelShell(shell)) XtVaSetValues(shell, XtNiconic, False, nullptr);
  if (!XtIsRealized(shell)) return;
  XMapRaised(XtDisplay(shell), XtWindow(shell));
  XFlush(XtDisplay(shell));
}
