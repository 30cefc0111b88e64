// Porthole: an automatically scrolling XmScrolledWindow whose work area is
// grown to at least the size of the viewport whenever the viewport changes,
// so a small drawing never leaves an empty margin.
#include "platform/epak/epak.h"

#include <X11/IntrinsicP.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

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

void OnClipConfigure(Widget, XtPointer porthole, XEvent* event, Boolean*) {
  if (event->type == ConfigureNotify) GrowWorkArea(static_cast<Widget>(porthole));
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
  if (clip != nullptr) XtAddEventHandler(clip, StructureNotifyMask, False, OnClipConfigure, w);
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
