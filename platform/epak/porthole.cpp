// Porthole: an automatically scrolling XmScrolledWindow whose work area is
// grown to at least the size of the viewport whenever the viewport or the
// work area changes, so a small drawing never leaves an empty margin. The
// work area may also be moved by its owner to scroll it (to (-x, -y) for a
// scroll of x, y): the scroll bars then follow.
#include "platform/epak/epak.h"

#include <X11/IntrinsicP.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

#include <algorithm>
#include <vector>

namespace {

void GrowWorkArea(Widget porthole) {
  Widget work = nullptr, clip = nullptr;
  XtVaGetValues(porthole, XmNworkWindow, &work, XmNclipWindow, &clip, nullptr);
  if (work == nullptr || clip == nullptr) return;
  Dimension cw = clip->core.width, ch = clip->core.height;
  Dimension ww = work->core.width, wh = work->core.height;
  if (ww >= cw && wh >= ch) return;
  XtVaSetValues(work, XmNwidth, ww < cw ? cw : ww, XmNheight, wh < ch ? ch : wh, nullptr);
}

// Motif's scroll bars do not follow a work area moved by a geometry
// request (they keep their value and shrink their range instead). Such a
// move is turned into a scroll to the same place: the work area goes back
// to the origin, which Motif accounts for, and the scroll bars then carry
// it to where it was put, within their range.
void FollowMovedWorkArea(Widget porthole) {
  Widget work = nullptr;
  XtVaGetValues(porthole, XmNworkWindow, &work, nullptr);
  if (work == nullptr || work->core.being_destroyed) return;
  int x = 0, y = 0;
  XiPortholeGetScroll(porthole, &x, &y);
  if (work->core.x == -x && work->core.y == -y) return;
  x = -work->core.x;
  y = -work->core.y;
  XtVaSetValues(work, XmNx, 0, XmNy, 0, nullptr);
  XiPortholeSetScroll(porthole, x, y);
}

// The viewport's own changes and those of the work area inside it (created,
// resized, moved) all come here.
void OnClipChange(Widget, XtPointer porthole, XEvent* event, Boolean*) {
  if (event->type != ConfigureNotify && event->type != CreateNotify &&
      event->type != MapNotify)
    return;
  Widget w = static_cast<Widget>(porthole);
  GrowWorkArea(w);
  FollowMovedWorkArea(w);
}

}  // namespace

Widget XiCreatePorthole(Widget parent, const char* name, ArgList args, Cardinal n) {
  std::vector<Arg> all(args, args + n);
  Arg policy;
  XtSetArg(policy, XmNscrollingPolicy, XmAUTOMATIC);
  all.push_back(policy);
  Widget w = XmCreateScrolledWindow(parent, const_cast<char*>(name), all.data(),
                                    static_cast<Cardinal>(all.size()));
  Widget clip = nullptr;
  XtVaGetValues(w, XmNclipWindow, &clip, nullptr);
  if (clip != nullptr)
    XtAddEventHandler(clip, StructureNotifyMask | SubstructureNotifyMask, False, OnClipChange, w);
  return w;
}

void XiPortholeGetScroll(Widget porthole, int* x, int* y) {
  Widget hsb = nullptr, vsb = nullptr;
  XtVaGetValues(porthole, XmNhorizontalScrollBar, &hsb, XmNverticalScrollBar, &vsb, nullptr);
  int hv = 0, vv = 0;
  if (hsb != nullptr) XtVaGetValues(hsb, XmNvalue, &hv, nullptr);
  if (vsb != nullptr) XtVaGetValues(vsb, XmNvalue, &vv, nullptr);
  if (x != nullptr) *x = hv;
  if (y != nullptr) *y = vv;
}

namespace {

void ScrollBarTo(Widget bar, int value) {
  if (bar == nullptr) return;
  int minimum = 0, maximum = 0;
  XtVaGetValues(bar, XmNminimum, &minimum, XmNmaximum, &maximum, nullptr);
  int current = 0, slider = 0, increment = 0, page = 0;
  XmScrollBarGetValues(bar, &current, &slider, &increment, &page);
  value = std::max(minimum, std::min(value, maximum - slider));
  if (value != current) XmScrollBarSetValues(bar, value, slider, increment, page, True);
}

}  // namespace

void XiPortholeSetScroll(Widget porthole, int x, int y) {
  Widget hsb = nullptr, vsb = nullptr;
  XtVaGetValues(porthole, XmNhorizontalScrollBar, &hsb, XmNverticalScrollBar, &vsb, nullptr);
  ScrollBarTo(hsb, x);
  ScrollBarTo(vsb, y);
}
