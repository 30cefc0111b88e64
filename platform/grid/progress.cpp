// XmLProgress: a progress bar on XmPrimitive.
#include <Xm/DrawP.h>
#include <Xm/PrimitiveP.h>
#include <Xm/XmP.h>

#include <algorithm>
#include <cstdio>

#include "platform/grid/XmLProgress.h"

namespace {

// Xt fills the first four fields from kResources. gc stays null until the first Draw that has a
// window, and fontList is the widget's own copy once Initialize has run.
struct ProgressPart {
  int value;
  int completeValue;
  Boolean showPercentage;
  XmFontList fontList;
  GC gc;
};

struct ProgressClassPart {
  XtPointer extension;
};

// Xt and XmPrimitive reach their fields by offset, so the parts must run from superclass to
// subclass, with this widget's own part last.
struct ProgressRec {
  CorePart core;
  XmPrimitivePart primitive;
  ProgressPart progress;
};

struct ProgressClassRec {
  CoreClassPart core_class;
  XmPrimitiveClassPart primitive_class;
  ProgressClassPart progress_class;
};

ProgressPart &P(Widget w) { return reinterpret_cast<ProgressRec *>(w)->progress; }
XmPrimitivePart &Prim(Widget w) { return reinterpret_cast<ProgressRec *>(w)->primitive; }

#define OFF(field) XtOffsetOf(ProgressRec, progress.field)
// An unset bar is 0 of 100 with the percentage shown. The null fontList default is a marker that
// Initialize replaces with the default render table. The traversalOn entry overrides XmPrimitive's
// default of True, so keyboard traversal passes the bar by.
XtResource kResources[] = {
    {xml::res::value, const_cast<String>(XmCValue), const_cast<String>(XmRInt), sizeof(int),
     OFF(value), const_cast<String>(XmRImmediate), (XtPointer)0},
    {xml::res::completeValue, const_cast<String>("CompleteValue"), const_cast<String>(XmRInt),
     sizeof(int), OFF(completeValue), const_cast<String>(XmRImmediate), (XtPointer)100},
    {xml::res::showPercentage, const_cast<String>("ShowPercentage"),
     const_cast<String>(XmRBoolean), sizeof(Boolean), OFF(showPercentage),
     const_cast<String>(XmRImmediate), (XtPointer)True},
    {const_cast<String>(XmNfontList), const_cast<String>(XmCFontList),
     const_cast<String>(XmRFontList), sizeof(XmFontList), OFF(fontList),
     const_cast<String>(XmRImmediate), nullptr},
    {const_cast<String>(XmNtraversalOn), const_cast<String>(XmCTraversalOn),
     const_cast<String>(XmRBoolean), sizeof(Boolean),
     XtOffsetOf(ProgressRec, primitive.traversal_on), const_cast<String>(XmRImmediate),
     (XtPointer)False},
};
#undef OFF

// The part of the bar that is done, 0..1.  A complete value of 0 or less
// counts as 1, so an empty job never divides by zero.
double Fraction(Widget w) {
  ProgressPart &p = P(w);
  int total = p.completeValue > 0 ? p.completeValue : 1;
  // The cast comes before the division, so 30 of 120 gives 0.25 and not 0. A value below 0 gives 0
  // and one above the total gives 1, which keeps the filled width inside the bar.
  return std::max(0.0, std::min(1.0, static_cast<double>(p.value) / total));
}

// Repaints the whole bar from the current fields and core size, so Redisplay, Resize and SetValues
// can call it directly. Before realization there is no window to draw on; the first expose does
// the painting then.
void Draw(Widget w) {
  if (!XtIsRealized(w)) return;
  ProgressPart &p = P(w);
  XmPrimitivePart &pr = Prim(w);
  Display *dpy = XtDisplay(w);
  Window win = XtWindow(w);
  if (!p.gc) p.gc = XCreateGC(dpy, win, 0, nullptr);
  int ht = pr.highlight_thickness, st = pr.shadow_thickness;
  // The bar lies inside the highlight and shadow: a 100x20 widget with both thicknesses 2 has it
  // at 4,4 with 92x12 pixels. A widget smaller than its borders gets 0, since a negative size
  // would turn huge as an unsigned X dimension.
  int x = ht + st, y = ht + st;
  int width = std::max(0, static_cast<int>(w->core.width) - 2 * x);
  int height = std::max(0, static_cast<int>(w->core.height) - 2 * y);
  if (st > 0)
    XmeDrawShadows(dpy, win, pr.top_shadow_GC, pr.bottom_shadow_GC, ht, ht,
                   w->core.width - 2 * ht, w->core.height - 2 * ht, st, XmSHADOW_IN);
  if (width == 0 || height == 0) return;
  // Truncated, while the percentage text is rounded: 2 of 3 on a 92 pixel bar fills 61 pixels and
  // reads 67%.
  int done = static_cast<int>(width * Fraction(w));
  // Colours are set on each call, so the GC needs no update when a resource changes them.
  XSetForeground(dpy, p.gc, w->core.background_pixel);
  XFillRectangle(dpy, win, p.gc, x, y, width, height);
  XSetForeground(dpy, p.gc, pr.foreground);
  if (done > 0) XFillRectangle(dpy, win, p.gc, x, y, done, height);
  if (!p.showPercentage) return;

  char text[16];
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(Fraction(w) * 100.0 + 0.5));
  XmString s = XmStringCreateLocalized(text);
  int th = XmStringHeight(p.fontList, s);
  Position ty = static_cast<Position>(y + (height - th) / 2);
  // The text takes the opposite colour over the done part of the bar.  The
  // GC gets the clip first: XmStringDraw leaves an unclipped GC unclipped.
  XRectangle doneClip = {static_cast<short>(x), static_cast<short>(y),
                         static_cast<unsigned short>(done), static_cast<unsigned short>(height)};
  // The two clips meet at x + done and together cover the bar. Both draws centre the string over
  // the full width, so the parts of a glyph line up where the colour changes.
  XRectangle restClip = {static_cast<short>(x + done), static_cast<short>(y),
                         static_cast<unsigned short>(width - done),
                         static_cast<unsigned short>(height)};
  if (done < width) {
    XSetForeground(dpy, p.gc, pr.foreground);
    XSetClipRectangles(dpy, p.gc, 0, 0, &restClip, 1, Unsorted);
    XmStringDraw(dpy, win, p.fontList, s, p.gc, static_cast<Position>(x), ty,
                 static_cast<Dimension>(width), XmALIGNMENT_CENTER, XmSTRING_DIRECTION_L_TO_R,
                 &restClip);
  }
  if (done > 0) {
    XSetForeground(dpy, p.gc, w->core.background_pixel);
    XSetClipRectangles(dpy, p.gc, 0, 0, &doneClip, 1, Unsorted);
    XmStringDraw(dpy, win, p.fontList, s, p.gc, static_cast<Position>(x), ty,
                 static_cast<Dimension>(width), XmALIGNMENT_CENTER, XmSTRING_DIRECTION_L_TO_R,
                 &doneClip);
  }
  // The GC is kept for the next Draw, whose fills would otherwise stay confined to the last clip.
  XSetClipMask(dpy, p.gc, None);
  XmStringFree(s);
}

void Initialize(Widget req, Widget nw, ArgList args, Cardinal *nargs) {
  (void)req;
  (void)args;
  (void)nargs;
  ProgressPart &p = P(nw);
  p.gc = nullptr;
  // The pointer may still be the caller's list, so the widget takes a copy that Destroy can free.
  p.fontList = XmFontListCopy(p.fontList ? p.fontList
                                         : XmeGetDefaultRenderTable(nw, XmLABEL_FONTLIST));
  // Zero means no size was given, and an X window cannot have a zero width or height.
  if (nw->core.width == 0) nw->core.width = 100;
  if (nw->core.height == 0) nw->core.height = 20;
}

void Destroy(Widget w) {
  ProgressPart &p = P(w);
  if (p.gc) XFreeGC(XtDisplay(w), p.gc);
  XmFontListFree(p.fontList);
}

void Redisplay(Widget w, XEvent *event, Region region) {
  (void)event;
  (void)region;
  Draw(w);
}

void Resize(Widget w) { Draw(w); }

Boolean SetValues(Widget old, Widget req, Widget nw, ArgList args, Cardinal *nargs) {
  (void)req;
  (void)args;
  (void)nargs;
  ProgressPart &o = P(old), &p = P(nw);
  if (p.fontList != o.fontList) {
    // The new record holds the caller's pointer here, or null for the default. The widget swaps in
    // its own copy, then frees the previous one through the old record.
    p.fontList = XmFontListCopy(p.fontList ? p.fontList
                                           : XmeGetDefaultRenderTable(nw, XmLABEL_FONTLIST));
    XmFontListFree(o.fontList);
  }
  if (p.value != o.value || p.completeValue != o.completeValue ||
      p.showPercentage != o.showPercentage || p.fontList != o.fontList ||
      Prim(nw).foreground != Prim(old).foreground ||
      nw->core.background_pixel != old->core.background_pixel)
    Draw(nw);
  // Any repaint was done directly above, so this class does not ask Xt to clear the window and
  // send an expose.
  return False;
}

// Xt chains initialize, set_values and destroy through the superclasses, so the functions above do
// not call them. Exposures can be compressed to the maximum because Redisplay ignores the region
// and repaints the whole bar.
ProgressClassRec progressClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&xmPrimitiveClassRec),
        /* class_name */ const_cast<String>("XmLProgress"),
        /* widget_size */ sizeof(ProgressRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ nullptr,
        /* class_inited */ False,
        /* initialize */ Initialize,
        /* initialize_hook */ nullptr,
        /* realize */ XtInheritRealize,
        /* actions */ nullptr,
        /* num_actions */ 0,
        /* resources */ kResources,
        /* num_resources */ XtNumber(kResources),
        /* xrm_class */ NULLQUARK,
        /* compress_motion */ True,
        /* compress_exposure */ XtExposeCompressMaximal,
        /* compress_enterleave */ True,
        /* visible_interest */ False,
        /* destroy */ Destroy,
        /* resize */ Resize,
        /* expose */ Redisplay,
        /* set_values */ SetValues,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ XtInheritTranslations,
        /* query_geometry */ nullptr,
        /* display_accelerator */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* border_highlight */ XmInheritBorderHighlight,
        /* border_unhighlight */ XmInheritBorderUnhighlight,
        /* translations */ XtInheritTranslations,
        /* arm_and_activate */ nullptr,
        /* syn_resources */ nullptr,
        /* num_syn_resources */ 0,
        /* extension */ nullptr,
    },
    {
        /* extension */ nullptr,
    },
};

}  // namespace

WidgetClass xmlProgressWidgetClass = reinterpret_cast<WidgetClass>(&progressClassRec);

// The widget comes back unmanaged; the caller must manage it before it can show.
extern "C" Widget XmLCreateProgress(Widget parent, const char *name, ArgList args,
                                    Cardinal numArgs) {
  return XtCreateWidget(name, xmlProgressWidgetClass, parent, args, numArgs);
}
