// XiPanner: a small picture of a scrolled canvas with the visible part (the
// slider) drawn as a rectangle over it. Dragging the rectangle with the
// first button moves it and reports each new place through the
// "valueChangedCallback"; a press outside the rectangle first centres it on
// the pointer. The rectangle never leaves the canvas. The canvas is scaled
// to the inner area keeping its proportions and centred in it.
//
// XiPannerLinkPorthole ties a panner to a porthole both ways: dragging
// scrolls the porthole, and every scroll, resize or move of the porthole's
// work area shows in the panner.
#include "platform/epak/epak.h"

#include <Xm/XmP.h>
#include <Xm/DrawP.h>
#include <Xm/PrimitiveP.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>

#include <algorithm>
#include <cmath>

namespace {

struct XiPannerPart {
  int canvas_width;
  int canvas_height;
  int slider_x;
  int slider_y;
  int slider_width;
  int slider_height;
  XtCallbackList value_changed_callback;
  // Drag state: where in the rectangle (widget pixels) the pointer holds it.
  Boolean dragging;
  double grab_x;
  double grab_y;
  GC slider_gc;
};

struct XiPannerRec {
  CorePart core;
  XmPrimitivePart primitive;
  XiPannerPart panner;
};

XiPannerRec* Rec(Widget w) { return reinterpret_cast<XiPannerRec*>(w); }
XiPannerPart* Part(Widget w) { return &Rec(w)->panner; }

#define QV_PANNER_INT(name, cls, field, def)                                              \
  {const_cast<char*>(name), const_cast<char*>(cls), const_cast<char*>(XmRInt), sizeof(int), \
   XtOffsetOf(XiPannerRec, panner.field), const_cast<char*>(XmRImmediate),                  \
   reinterpret_cast<XtPointer>(def)}

XtResource resources[] = {
    QV_PANNER_INT(xi::NcanvasWidth, "CanvasWidth", canvas_width, 1),
    QV_PANNER_INT(xi::NcanvasHeight, "CanvasHeight", canvas_height, 1),
    QV_PANNER_INT(xi::NsliderX, "SliderX", slider_x, 0),
    QV_PANNER_INT(xi::NsliderY, "SliderY", slider_y, 0),
    QV_PANNER_INT(xi::NsliderWidth, "SliderWidth", slider_width, 1),
    QV_PANNER_INT(xi::NsliderHeight, "SliderHeight", slider_height, 1),
    {const_cast<char*>(XmNvalueChangedCallback), const_cast<char*>(XmCCallback),
     const_cast<char*>(XmRCallback), sizeof(XtCallbackList),
     XtOffsetOf(XiPannerRec, panner.value_changed_callback), const_cast<char*>(XmRImmediate),
     nullptr},
    // Not a keyboard stop: the porthole's scroll bars are.
    {const_cast<char*>(XmNtraversalOn), const_cast<char*>(XmCTraversalOn),
     const_cast<char*>(XmRBoolean), sizeof(Boolean),
     XtOffsetOf(XiPannerRec, primitive.traversal_on), const_cast<char*>(XmRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {const_cast<char*>(XmNhighlightThickness), const_cast<char*>(XmCHighlightThickness),
     const_cast<char*>(XmRHorizontalDimension), sizeof(Dimension),
     XtOffsetOf(XiPannerRec, primitive.highlight_thickness), const_cast<char*>(XmRImmediate),
     reinterpret_cast<XtPointer>(0)},
};

#undef QV_PANNER_INT

// Keeps the canvas at least a pixel and the rectangle inside it.
void Clamp(XiPannerPart* p) {
  p->canvas_width = std::max(p->canvas_width, 1);
  p->canvas_height = std::max(p->canvas_height, 1);
  p->slider_width = std::clamp(p->slider_width, 1, p->canvas_width);
  p->slider_height = std::clamp(p->slider_height, 1, p->canvas_height);
  p->slider_x = std::clamp(p->slider_x, 0, p->canvas_width - p->slider_width);
  p->slider_y = std::clamp(p->slider_y, 0, p->canvas_height - p->slider_height);
}

// Where the canvas is drawn: origin and scale (widget pixels per canvas pixel).
struct Mapping {
  double x0, y0, scale;
};

Mapping Map(Widget w) {
  const XiPannerPart* p = Part(w);
  int margin = Rec(w)->primitive.highlight_thickness + Rec(w)->primitive.shadow_thickness;
  double inner_w = std::max(static_cast<int>(w->core.width) - 2 * margin, 1);
  double inner_h = std::max(static_cast<int>(w->core.height) - 2 * margin, 1);
  double scale = std::min(inner_w / p->canvas_width, inner_h / p->canvas_height);
  return {margin + (inner_w - p->canvas_width * scale) / 2,
          margin + (inner_h - p->canvas_height * scale) / 2, scale};
}

XRectangle ToWidget(const Mapping& m, int x, int y, int width, int height) {
  int x1 = static_cast<int>(std::lround(m.x0 + x * m.scale));
  int y1 = static_cast<int>(std::lround(m.y0 + y * m.scale));
  int x2 = static_cast<int>(std::lround(m.x0 + (x + width) * m.scale));
  int y2 = static_cast<int>(std::lround(m.y0 + (y + height) * m.scale));
  XRectangle r;
  r.x = static_cast<short>(x1);
  r.y = static_cast<short>(y1);
  r.width = static_cast<unsigned short>(std::max(x2 - x1, 1));
  r.height = static_cast<unsigned short>(std::max(y2 - y1, 1));
  return r;
}

void GetSliderGC(Widget w) {
  XGCValues values;
  values.foreground = Rec(w)->primitive.foreground;
  values.background = w->core.background_pixel;
  Part(w)->slider_gc = XtGetGC(w, GCForeground | GCBackground, &values);
}

void Draw(Widget w) {
  if (!XtIsRealized(w)) return;
  XmPrimitivePart* prim = &Rec(w)->primitive;
  const XiPannerPart* p = Part(w);
  Display* dpy = XtDisplay(w);
  Window win = XtWindow(w);
  int margin = prim->highlight_thickness + prim->shadow_thickness;
  if (w->core.width > 2 * margin && w->core.height > 2 * margin)
    XClearArea(dpy, win, margin, margin, w->core.width - 2 * margin,
               w->core.height - 2 * margin, False);
  XmeDrawShadows(dpy, win, prim->top_shadow_GC, prim->bottom_shadow_GC,
                 prim->highlight_thickness, prim->highlight_thickness,
                 w->core.width - 2 * prim->highlight_thickness,
                 w->core.height - 2 * prim->highlight_thickness, prim->shadow_thickness,
                 XmSHADOW_IN);
  Mapping m = Map(w);
  XRectangle canvas = ToWidget(m, 0, 0, p->canvas_width, p->canvas_height);
  XDrawRectangle(dpy, win, p->slider_gc, canvas.x, canvas.y, canvas.width - 1,
                 canvas.height - 1);
  XRectangle slider = ToWidget(m, p->slider_x, p->slider_y, p->slider_width, p->slider_height);
  XFillRectangle(dpy, win, prim->bottom_shadow_GC, slider.x, slider.y, slider.width,
                 slider.height);
  XDrawRectangle(dpy, win, p->slider_gc, slider.x, slider.y, slider.width - 1,
                 slider.height - 1);
}

// Puts the rectangle where the pointer holds it and reports a change.
void MoveTo(Widget w, XEvent* event, int px, int py) {
  XiPannerPart* p = Part(w);
  Mapping m = Map(w);
  int x = static_cast<int>(std::lround((px - p->grab_x - m.x0) / m.scale));
  int y = static_cast<int>(std::lround((py - p->grab_y - m.y0) / m.scale));
  int old_x = p->slider_x, old_y = p->slider_y;
  p->slider_x = x;
  p->slider_y = y;
  Clamp(p);
  if (p->slider_x == old_x && p->slider_y == old_y) return;
  Draw(w);
  XiPannerCallbackStruct data;
  data.reason = XmCR_VALUE_CHANGED;
  data.event = event;
  data.slider_x = p->slider_x;
  data.slider_y = p->slider_y;
  XtCallCallbackList(w, p->value_changed_callback, &data);
}

bool PointerOf(XEvent* event, int* x, int* y) {
  switch (event->type) {
    case ButtonPress:
    case ButtonRelease:
      *x = event->xbutton.x;
      *y = event->xbutton.y;
      return true;
    case MotionNotify:
      *x = event->xmotion.x;
      *y = event->xmotion.y;
      return true;
    default:
      return false;
  }
}

void StartDrag(Widget w, XEvent* event, String*, Cardinal*) {
  int px, py;
  if (!PointerOf(event, &px, &py)) return;
  XiPannerPart* p = Part(w);
  Mapping m = Map(w);
  XRectangle r = ToWidget(m, p->slider_x, p->slider_y, p->slider_width, p->slider_height);
  p->dragging = True;
  if (px >= r.x && px < r.x + r.width && py >= r.y && py < r.y + r.height) {
    p->grab_x = px - (m.x0 + p->slider_x * m.scale);
    p->grab_y = py - (m.y0 + p->slider_y * m.scale);
  } else {
    // Outside the rectangle: it jumps to centre on the pointer.
    p->grab_x = p->slider_width * m.scale / 2;
    p->grab_y = p->slider_height * m.scale / 2;
    MoveTo(w, event, px, py);
  }
}

void Drag(Widget w, XEvent* event, String*, Cardinal*) {
  int px, py;
  if (Part(w)->dragging && PointerOf(event, &px, &py)) MoveTo(w, event, px, py);
}

void StopDrag(Widget w, XEvent* event, String* params, Cardinal* n) {
  Drag(w, event, params, n);
  Part(w)->dragging = False;
}

XtActionsRec actions[] = {
    {const_cast<char*>("PannerStart"), StartDrag},
    {const_cast<char*>("PannerMove"), Drag},
    {const_cast<char*>("PannerStop"), StopDrag},
};

char translations[] =
    "<Btn1Down>: PannerStart()\n"
    "<Btn1Motion>: PannerMove()\n"
    "<Btn1Up>: PannerStop()";

void Initialize(Widget request, Widget w, ArgList, Cardinal*) {
  XiPannerPart* p = Part(w);
  Clamp(p);
  p->dragging = False;
  p->grab_x = p->grab_y = 0;
  // Without a size of its own it takes the print preview's.
  if (request->core.width == 0) w->core.width = 75;
  if (request->core.height == 0) w->core.height = 75;
  GetSliderGC(w);
}

void Destroy(Widget w) { XtReleaseGC(w, Part(w)->slider_gc); }

void Redisplay(Widget w, XEvent*, Region) { Draw(w); }

Boolean SetValues(Widget old_w, Widget, Widget w, ArgList, Cardinal*) {
  XiPannerPart* o = Part(old_w);
  XiPannerPart* n = Part(w);
  Clamp(n);
  Boolean redraw = o->canvas_width != n->canvas_width || o->canvas_height != n->canvas_height ||
                   o->slider_x != n->slider_x || o->slider_y != n->slider_y ||
                   o->slider_width != n->slider_width || o->slider_height != n->slider_height;
  if (Rec(old_w)->primitive.foreground != Rec(w)->primitive.foreground ||
      old_w->core.background_pixel != w->core.background_pixel) {
    XtReleaseGC(w, n->slider_gc);
    GetSliderGC(w);
    redraw = True;
  }
  return redraw;
}

}  // namespace

extern "C" {

static struct {
  CoreClassPart core_class;
  XmPrimitiveClassPart primitive_class;
} xiPannerClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&xmPrimitiveClassRec),
        /* class_name */ const_cast<char*>("XiPanner"),
        /* widget_size */ sizeof(XiPannerRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ nullptr,
        /* class_inited */ False,
        /* initialize */ Initialize,
        /* initialize_hook */ nullptr,
        /* realize */ XtInheritRealize,
        /* actions */ actions,
        /* num_actions */ XtNumber(actions),
        /* resources */ resources,
        /* num_resources */ XtNumber(resources),
        /* xrm_class */ NULLQUARK,
        /* compress_motion */ True,
        /* compress_exposure */ XtExposeCompressMaximal,
        /* compress_enterleave */ True,
        /* visible_interest */ False,
        /* destroy */ Destroy,
        /* resize */ nullptr,
        /* expose */ Redisplay,
        /* set_values */ SetValues,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ translations,
        /* query_geometry */ nullptr,
        /* display_accelerator */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* border_highlight */ XmInheritWidgetProc,
        /* border_unhighlight */ XmInheritWidgetProc,
        /* translations */ XtInheritTranslations,
        /* arm_and_activate */ nullptr,
        /* syn_resources */ nullptr,
        /* num_syn_resources */ 0,
        /* extension */ nullptr,
    },
};

WidgetClass xiPannerWidgetClass = reinterpret_cast<WidgetClass>(&xiPannerClassRec);

}  // extern "C"

Widget XiCreatePanner(Widget parent, const char* name, ArgList args, Cardinal n) {
  return XtCreateWidget(name, xiPannerWidgetClass, parent, args, n);
}

// ---------------------------------------------------------------------------
// The link between a panner and a porthole.

namespace {

struct Link {
  Widget panner;
  Widget porthole;
  Widget clip;
  Widget bars[2];
};

const char* const kBarCallbacks[] = {
    XmNvalueChangedCallback, XmNdragCallback,          XmNincrementCallback,
    XmNdecrementCallback,    XmNpageIncrementCallback, XmNpageDecrementCallback,
    XmNtoTopCallback,        XmNtoBottomCallback,
};

constexpr EventMask kClipEvents = StructureNotifyMask | SubstructureNotifyMask;

// Shows the porthole's state in the panner: the work area is the canvas,
// the viewport the rectangle, and the work area's offset the scroll.
void Follow(Link* link) {
  Widget clip = link->clip;
  Widget work = nullptr;
  XtVaGetValues(link->porthole, XmNworkWindow, &work, nullptr);
  int view_w = clip->core.width, view_h = clip->core.height;
  int canvas_w = view_w, canvas_h = view_h, x = 0, y = 0;
  if (work != nullptr && !work->core.being_destroyed) {
    canvas_w = work->core.width + 2 * work->core.border_width;
    canvas_h = work->core.height + 2 * work->core.border_width;
    x = -work->core.x;
    y = -work->core.y;
  }
  XtVaSetValues(link->panner, xi::NcanvasWidth, canvas_w, xi::NcanvasHeight, canvas_h,
                xi::NsliderWidth, view_w, xi::NsliderHeight, view_h, xi::NsliderX, x,
                xi::NsliderY, y, nullptr);
}

void OnBar(Widget, XtPointer data, XtPointer) { Follow(static_cast<Link*>(data)); }

// The viewport resized, or the work area created, resized or moved.
void OnClip(Widget, XtPointer data, XEvent*, Boolean*) { Follow(static_cast<Link*>(data)); }

void OnPanner(Widget, XtPointer data, XtPointer call) {
  auto* link = static_cast<Link*>(data);
  auto* cb = static_cast<XiPannerCallbackStruct*>(call);
  XiPortholeSetScroll(link->porthole, cb->slider_x, cb->slider_y);
}

// Takes every hook off both widgets (either may be going) and frees the link.
void Unlink(Widget, XtPointer data, XtPointer) {
  auto* link = static_cast<Link*>(data);
  for (Widget bar : link->bars) {
    if (bar == nullptr) continue;
    for (const char* name : kBarCallbacks) XtRemoveCallback(bar, name, OnBar, link);
  }
  XtRemoveEventHandler(link->clip, kClipEvents, False, OnClip, link);
  XtRemoveCallback(link->panner, XmNvalueChangedCallback, OnPanner, link);
  XtRemoveCallback(link->panner, XmNdestroyCallback, Unlink, link);
  XtRemoveCallback(link->porthole, XmNdestroyCallback, Unlink, link);
  delete link;
}

}  // namespace

void XiPannerLinkPorthole(Widget panner, Widget porthole) {
  auto* link = new Link{panner, porthole, nullptr, {nullptr, nullptr}};
  XtVaGetValues(porthole, XmNclipWindow, &link->clip, XmNhorizontalScrollBar, &link->bars[0],
                XmNverticalScrollBar, &link->bars[1], nullptr);
  if (link->clip == nullptr) {  // not a porthole
    delete link;
    return;
  }
  for (Widget bar : link->bars) {
    if (bar == nullptr) continue;
    for (const char* name : kBarCallbacks) XtAddCallback(bar, name, OnBar, link);
  }
  XtAddEventHandler(link->clip, kClipEvents, False, OnClip, link);
  XtAddCallback(panner, XmNvalueChangedCallback, OnPanner, link);
  XtAddCallback(panner, XmNdestroyCallback, Unlink, link);
  XtAddCallback(porthole, XmNdestroyCallback, Unlink, link);
  Follow(link);
}
