/*
 * Turns XPM data held in memory into a pixmap and mask matching a widget's colormap, depth and
 * visual. Both outputs stay XmUNSPECIFIED_PIXMAP unless creation succeeds, so there is nothing to
 * free after False. After True the pixmaps belong to the caller, and the mask may be None.
 */
#include "platform/bx/bx.h"

#include <X11/IntrinsicP.h>
#include <X11/xpm.h>

#include <cstring>

namespace {

// Colours that cannot be allocated exactly may be replaced by any colour
// this close (per 16-bit component).
constexpr unsigned int kCloseness = 35000;

}  // namespace

Boolean BxCreatePixmapsFromXpm(Widget w, char** xpm, Pixmap* pixmap, Pixmap* mask) {
  *pixmap = XmUNSPECIFIED_PIXMAP;
  *mask = XmUNSPECIFIED_PIXMAP;
  if (w == nullptr || xpm == nullptr) return False;
  Widget ww = XtIsWidget(w) ? w : XtParent(w);  // a gadget has no colormap of its own
  // The visual is a shell resource, so it is looked up on the nearest shell, with the screen's
  // default as the fallback.
  Widget shell = ww;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  Visual* visual = nullptr;
  if (shell != nullptr) XtVaGetValues(shell, XtNvisual, &visual, nullptr);
  if (visual == nullptr) visual = DefaultVisualOfScreen(XtScreen(ww));

  XpmAttributes attrs;
  std::memset(&attrs, 0, sizeof attrs);
  attrs.valuemask = XpmColormap | XpmDepth | XpmVisual | XpmCloseness;
  attrs.colormap = ww->core.colormap;
  attrs.depth = ww->core.depth;
  attrs.visual = visual;
  attrs.closeness = kCloseness;
  Pixmap p = None, m = None;
  int rc = XpmCreatePixmapFromData(XtDisplay(ww), RootWindowOfScreen(XtScreen(ww)), xpm, &p, &m,
                                   &attrs);
  XpmFreeAttributes(&attrs);
  // Xpm's failures are negative codes; the positive XpmColorError still delivers a pixmap and is
  // accepted.
  if (rc < XpmSuccess || p == None) {
    if (p != None) XFreePixmap(XtDisplay(ww), p);
    if (m != None) XFreePixmap(XtDisplay(ww), m);
    return False;
  }
  *pixmap = p;
  *mask = m;
  return True;
}
