// QobPrimitive: class record, resources, chaining and the staged redraw.
#include <cstring>

#include <Xm/DrawP.h>
#include <Xm/TraitP.h>

#include "widgets/QobCursor.h"
#include "widgets/QobGC.h"
#include "widgets/QobPixmap.h"
#include "widgets/QobPrimitiveP.h"
#include "widgets/QobRepType.h"

// Motif's own handling, which the set's actions extend.
extern "C" {
// Motif's library defines these but its public headers do not offer them, so they are declared
// here. The C linkage must stay, or the names would not match at link time.
void _XmPrimitiveEnter(Widget, XEvent*, String*, Cardinal*);
void _XmPrimitiveLeave(Widget, XEvent*, String*, Cardinal*);
void _XmPrimitiveHelp(Widget, XEvent*, String*, Cardinal*);
}

namespace {

#define OFF(field) XtOffsetOf(QobPrimitiveRec, qob_primitive.field)

// Defaults are stored straight in the pointer field through XmRImmediate. A width or height of 0
// stands for "not given" and makes the preferred size apply. The class name QobCReadOnly enforces
// nothing by itself: SetValues puts such values back. The popup entries point at the core fields,
// so reading them gives the live values.
XtResource resources[] = {
    {const_cast<char*>(QobNenterCallback), const_cast<char*>(XmCCallback),
     const_cast<char*>(XmRCallback), sizeof(XtCallbackList), OFF(enterCallback),
     const_cast<char*>(XmRImmediate), nullptr},
    {const_cast<char*>(QobNfocusCallback), const_cast<char*>(XmCCallback),
     const_cast<char*>(XmRCallback), sizeof(XtCallbackList), OFF(focusCallback),
     const_cast<char*>(XmRImmediate), nullptr},
    {const_cast<char*>(QobNleaveCallback), const_cast<char*>(XmCCallback),
     const_cast<char*>(XmRCallback), sizeof(XtCallbackList), OFF(leaveCallback),
     const_cast<char*>(XmRImmediate), nullptr},
    {const_cast<char*>(QobNresizeCallback), const_cast<char*>(XmCCallback),
     const_cast<char*>(XmRCallback), sizeof(XtCallbackList), OFF(resizeCallback),
     const_cast<char*>(XmRImmediate), nullptr},
    {const_cast<char*>(QobNcursor), const_cast<char*>(XmCCursor), const_cast<char*>(XmRCursor),
     sizeof(Cursor), OFF(cursor), const_cast<char*>(XmRImmediate), nullptr},
    {const_cast<char*>(QobNcursorOn), const_cast<char*>(QobCCursorOn),
     const_cast<char*>(XmRBoolean), sizeof(Boolean), OFF(cursorOn),
     const_cast<char*>(XmRImmediate), (XtPointer)False},
    {const_cast<char*>(QobNshadowType), const_cast<char*>(XmCShadowType),
     const_cast<char*>(XmRShadowType), sizeof(unsigned char), OFF(shadowType),
     const_cast<char*>(XmRImmediate), (XtPointer)XmSHADOW_OUT},
    {const_cast<char*>(QobNbufferType), const_cast<char*>(QobCBufferType),
     const_cast<char*>(QobRBufferType), sizeof(unsigned char), OFF(buffer_type),
     const_cast<char*>(XmRImmediate), (XtPointer)QobBUFFER_NONE},
    {const_cast<char*>(QobNpretendSensitive), const_cast<char*>(QobCPretendSensitive),
     const_cast<char*>(XmRBoolean), sizeof(Boolean), OFF(pretendSensitive),
     const_cast<char*>(XmRImmediate), (XtPointer)True},
    {const_cast<char*>(QobNusePreferredHeight), const_cast<char*>(QobCUsePreferredHeight),
     const_cast<char*>(XmRBoolean), sizeof(Boolean), OFF(usePreferredHeight),
     const_cast<char*>(XmRImmediate), (XtPointer)True},
    {const_cast<char*>(QobNusePreferredWidth), const_cast<char*>(QobCUsePreferredWidth),
     const_cast<char*>(XmRBoolean), sizeof(Boolean), OFF(usePreferredWidth),
     const_cast<char*>(XmRImmediate), (XtPointer)True},
    {const_cast<char*>(QobNmarginBottom), const_cast<char*>(XmCMarginBottom),
     const_cast<char*>(XmRVerticalDimension), sizeof(Dimension), OFF(marginBottom),
     const_cast<char*>(XmRImmediate), (XtPointer)2},
    {const_cast<char*>(QobNmarginTop), const_cast<char*>(XmCMarginTop),
     const_cast<char*>(XmRVerticalDimension), sizeof(Dimension), OFF(marginTop),
     const_cast<char*>(XmRImmediate), (XtPointer)2},
    {const_cast<char*>(QobNmarginLeft), const_cast<char*>(XmCMarginLeft),
     const_cast<char*>(XmRHorizontalDimension), sizeof(Dimension), OFF(marginLeft),
     const_cast<char*>(XmRImmediate), (XtPointer)2},
    {const_cast<char*>(QobNmarginRight), const_cast<char*>(XmCMarginRight),
     const_cast<char*>(XmRHorizontalDimension), sizeof(Dimension), OFF(marginRight),
     const_cast<char*>(XmRImmediate), (XtPointer)2},
    {const_cast<char*>(QobNinstancePointer), const_cast<char*>(QobCInstancePointer),
     const_cast<char*>(XmRPointer), sizeof(XtPointer), OFF(instancePointer),
     const_cast<char*>(XmRImmediate), nullptr},
    {const_cast<char*>(QobNpointerInside), const_cast<char*>(QobCReadOnly),
     const_cast<char*>(XmRBoolean), sizeof(Boolean), OFF(pointerInside),
     const_cast<char*>(XmRImmediate), (XtPointer)False},
    {const_cast<char*>(QobNpreferredHeight), const_cast<char*>(QobCReadOnly),
     const_cast<char*>(XmRVerticalDimension), sizeof(Dimension), OFF(preferred_height),
     const_cast<char*>(XmRImmediate), (XtPointer)1},
    {const_cast<char*>(QobNpreferredWidth), const_cast<char*>(QobCReadOnly),
     const_cast<char*>(XmRHorizontalDimension), sizeof(Dimension), OFF(preferred_width),
     const_cast<char*>(XmRImmediate), (XtPointer)1},
    {const_cast<char*>(QobNnumPopupChildren), const_cast<char*>(QobCReadOnly),
     const_cast<char*>(XmRCardinal), sizeof(Cardinal),
     XtOffsetOf(QobPrimitiveRec, core.num_popups), const_cast<char*>(XmRImmediate),
     (XtPointer)0},
    {const_cast<char*>(QobNpopupChildren), const_cast<char*>(QobCReadOnly),
     const_cast<char*>(XmRWidgetList), sizeof(WidgetList),
     XtOffsetOf(QobPrimitiveRec, core.popup_list), const_cast<char*>(XmRImmediate), nullptr},
    {const_cast<char*>(XmNshadowThickness), const_cast<char*>(XmCShadowThickness),
     const_cast<char*>(XmRHorizontalDimension), sizeof(Dimension),
     XtOffsetOf(QobPrimitiveRec, primitive.shadow_thickness), const_cast<char*>(XmRImmediate),
     (XtPointer)1},
    {const_cast<char*>(XmNwidth), const_cast<char*>(XmCWidth),
     const_cast<char*>(XmRHorizontalDimension), sizeof(Dimension),
     XtOffsetOf(QobPrimitiveRec, core.width), const_cast<char*>(XmRImmediate), (XtPointer)0},
    {const_cast<char*>(XmNheight), const_cast<char*>(XmCHeight),
     const_cast<char*>(XmRVerticalDimension), sizeof(Dimension),
     XtOffsetOf(QobPrimitiveRec, core.height), const_cast<char*>(XmRImmediate), (XtPointer)0},
};

// Margins are held in pixels; these converters translate them from and to the widget's unit type
// when they are set or read. A new margin resource needs an entry here as well to follow the unit
// type.
XmSyntheticResource syn_resources[] = {
    {const_cast<char*>(QobNmarginBottom), sizeof(Dimension), OFF(marginBottom),
     XmeFromVerticalPixels, XmeToVerticalPixels},
    {const_cast<char*>(QobNmarginTop), sizeof(Dimension), OFF(marginTop), XmeFromVerticalPixels,
     XmeToVerticalPixels},
    {const_cast<char*>(QobNmarginLeft), sizeof(Dimension), OFF(marginLeft),
     XmeFromHorizontalPixels, XmeToHorizontalPixels},
    {const_cast<char*>(QobNmarginRight), sizeof(Dimension), OFF(marginRight),
     XmeFromHorizontalPixels, XmeToHorizontalPixels},
};

#undef OFF

void HelpAction(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  _XmPrimitiveHelp(w, event, params, num_params);
}

XtActionsRec actions[] = {
    {const_cast<char*>("Focus"), _QobPrimitiveFocus},
    {const_cast<char*>("Enter"), _QobPrimitiveEnter},
    {const_cast<char*>("Leave"), _QobPrimitiveLeave},
    {const_cast<char*>("Help"), HelpAction},
};

// The names on the right must match entries of the actions table. Focus needs Control held with
// button 1, which leaves the plain click free for subclasses.
const char default_translations[] =
    "c<Btn1Down>: Focus()\n"
    ":<Key>osfHelp: Help()\n"
    "<Enter>: Enter()\n"
    "<Leave>: Leave()";

void ClassInitialize();
void ClassPartInitialize(WidgetClass wc);
void Initialize(Widget request, Widget new_w, ArgList args, Cardinal* num_args);
void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes);
void Destroy(Widget w);
void Resize(Widget w);
void Redisplay(Widget w, XEvent* event, Region region);
Boolean SetValues(Widget current, Widget request, Widget new_w, ArgList args,
                  Cardinal* num_args);
XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* request, XtWidgetGeometry* reply);
Boolean WidgetDisplayRect(Widget w, XRectangle* rect);
void BasePreferredGeometry(Widget w, Dimension* width, Dimension* height);
void BaseUpdateRect(Widget w);
void BaseDrawShadow(Widget w, XEvent* event, Region region, XRectangle* rect);

// Only the display rectangle is supplied here; baseline and margin handling come from XmPrimitive
// through the inherit markers.
XmPrimitiveClassExtRec primitive_extension = {
    /* next_extension */ nullptr,
    /* record_type */ NULLQUARK,
    /* version */ XmPrimitiveClassExtVersion,
    /* record_size */ sizeof(XmPrimitiveClassExtRec),
    /* widget_baseline */ XmInheritBaselineProc,
    /* widget_display_rect */ WidgetDisplayRect,
    /* widget_margins */ XmInheritMarginsProc,
};

}  // namespace

// In the last part, null means that a stage adds nothing, and the callers test for it:
// prepare_components, layout_components and the draw slots. The callers of preferred_geometry and
// update_rect make no such test, so each class must fill these two or inherit them. The maximal
// exposure compression lets Redisplay run once for a batch of expose events.
QobPrimitiveClassRec qobPrimitiveClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&xmPrimitiveClassRec),
        /* class_name */ const_cast<char*>("QobPrimitive"),
        /* widget_size */ sizeof(QobPrimitiveRec),
        /* class_initialize */ ClassInitialize,
        /* class_part_initialize */ ClassPartInitialize,
        /* class_inited */ False,
        /* initialize */ Initialize,
        /* initialize_hook */ nullptr,
        /* realize */ Realize,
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
        /* resize */ Resize,
        /* expose */ Redisplay,
        /* set_values */ SetValues,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ const_cast<char*>(default_translations),
        /* query_geometry */ QueryGeometry,
        /* display_accelerator */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* border_highlight */ XmInheritBorderHighlight,
        /* border_unhighlight */ XmInheritBorderUnhighlight,
        /* translations */ XtInheritTranslations,
        /* arm_and_activate */ nullptr,
        /* syn_resources */ syn_resources,
        /* num_syn_resources */ XtNumber(syn_resources),
        /* extension */ reinterpret_cast<XtPointer>(&primitive_extension),
    },
    {
        /* bit_gravity */ ForgetGravity,
        /* preferred_geometry */ BasePreferredGeometry,
        /* update_rect */ BaseUpdateRect,
        /* prepare_components */ nullptr,
        /* layout_components */ nullptr,
        /* draw_background */ nullptr,
        /* draw_shadow */ BaseDrawShadow,
        /* draw_components */ nullptr,
        /* extension */ nullptr,
    },
};

WidgetClass qobPrimitiveWidgetClass = reinterpret_cast<WidgetClass>(&qobPrimitiveClassRec);

Boolean QobIsPrimitive(Widget w) {
  return w != nullptr && XtIsSubclass(w, qobPrimitiveWidgetClass);
}

// Both conditions must hold: Xt's own sensitivity, which includes that of the ancestors, and
// pretendSensitive. Turning off the latter stops the Enter, Leave and Focus handling without
// touching the Xt state.
Boolean QobPrimitiveIsSensitive(Widget w) {
  QOB_REQUIRE(QobIsPrimitive(w));
  return QobPrim(w).pretendSensitive && XtIsSensitive(w);
}

namespace {

// Thickness of the frame on one side: with a highlight of 2 and a shadow of 1 this is 3, and
// margins start inside it.
Dimension Inset(Widget w) {
  QobPrimitiveWidget pw = reinterpret_cast<QobPrimitiveWidget>(w);
  return static_cast<Dimension>(pw->primitive.highlight_thickness +
                                pw->primitive.shadow_thickness);
}

bool Buffered(Widget w) { return QobPrim(w).buffer_type != QobBUFFER_NONE; }

QobPrimitiveClassPart& ClassPartOf(WidgetClass wc) {
  return reinterpret_cast<QobPrimitiveWidgetClass>(wc)->qob_primitive_class;
}

// Runs once per process, before the first widget of the class is created, so the representation
// types are registered when Initialize checks its values against them.
void ClassInitialize() { QobRepTypeRegisterAll(); }

// Xt calls this for the class itself and for each subclass, superclasses first. The superclass's
// slots are therefore already resolved when they are copied, and a marker works through several
// levels.
void ClassPartInitialize(WidgetClass wc) {
  // The superclass of this class is XmPrimitive, whose record has no qob_primitive part to copy
  // from.
  if (wc == qobPrimitiveWidgetClass) return;
  QobPrimitiveClassPart& own = ClassPartOf(wc);
  QobPrimitiveClassPart& super = ClassPartOf(wc->core_class.superclass);
  if (own.bit_gravity == QobInheritBitGravity) own.bit_gravity = super.bit_gravity;
  if (own.preferred_geometry == QobInheritPrimitivePreferredGeometry)
    own.preferred_geometry = super.preferred_geometry;
  if (own.update_rect == QobInheritPrimitiveUpdateRect) own.update_rect = super.update_rect;
  if (own.layout_components == QobInheritPrimitiveLayoutComponents)
    own.layout_components = super.layout_components;
  if (own.draw_background == QobInheritPrimitiveDrawBackground)
    own.draw_background = super.draw_background;
  if (own.draw_shadow == QobInheritPrimitiveDrawShadow) own.draw_shadow = super.draw_shadow;
  if (own.draw_components == QobInheritPrimitiveDrawComponents)
    own.draw_components = super.draw_components;
  // Chained, never inherited: an inherit marker means the class adds nothing.
  if (reinterpret_cast<XtProc>(own.prepare_components) == _XtInherit)
    own.prepare_components = nullptr;
}

// Replaces the GC that fills a buffer and copies it to the window. The old one is released first,
// so p.background_GC must be null or a GC this widget really holds on entry.
void CreateBackgroundGC(Widget w) {
  QobPrimitivePart& p = QobPrim(w);
  if (p.background_GC) XtReleaseGC(w, p.background_GC);
  p.background_GC = nullptr;
  // An unbuffered widget is cleared by the server with the window's own background and needs no
  // GC, so the field stays null.
  if (!Buffered(w)) return;
  if (QobPixmapGood(w->core.background_pixmap) &&
      w->core.background_pixmap != XtUnspecifiedPixmap)
    p.background_GC = QobAllocateTileGC(w, w->core.background_pixmap);
  else
    p.background_GC = QobAllocateColorGC(w, w->core.background_pixel,
                                         w->core.background_pixel, True);
}

// Xt runs this before the initialize methods of subclasses. It puts every private field into a
// defined state, then hands over to the chain step, which does its work only in the call made for
// the widget's own class.
void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  QobPrimitivePart& p = QobPrim(new_w);
  QobRepTypeCheck(new_w, XmRShadowType, &p.shadowType, XmSHADOW_OUT);
  QobRepTypeCheck(new_w, QobRBufferType, &p.buffer_type, QobBUFFER_NONE);
  // Must be set before the chain step: allocating a private buffer first frees whatever pixmap
  // this field seems to hold.
  p.buffer = QobUNSPECIFIED_PIXMAP;
  p.background_GC = nullptr;
  p.pointerInside = False;
  p.config_flags = 0;
  p.prepare_flags = 0;
  std::memset(&p.widget_rect, 0, sizeof p.widget_rect);
  // Has to precede the chain step as well, since a private buffer is filled with this GC as soon
  // as it is made.
  CreateBackgroundGC(new_w);
  _QobPrimitiveChainInitialize(nullptr, new_w, qobPrimitiveWidgetClass);
}

// Window creation is left to XmPrimitive; the bit gravity and the cursor follow because both need
// an existing window. A direct instance of this class only gets the warning and no window.
void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attributes) {
  if (XtClass(w) == qobPrimitiveWidgetClass) {
    _QobClassWarning(w, "QobPrimitive is an abstract class and cannot be instanciated.");
    return;
  }
  xmPrimitiveClassRec.core_class.realize(w, mask, attributes);
  XSetWindowAttributes gravity;
  // Gravity comes from the widget's own class, so a subclass may choose another. With
  // ForgetGravity the server discards the contents on a resize and the whole window is exposed
  // again.
  gravity.bit_gravity = QobPrimClass(w).bit_gravity;
  XChangeWindowAttributes(XtDisplay(w), XtWindow(w), CWBitGravity, &gravity);
  QobPrimitivePart& p = QobPrim(w);
  if (p.cursorOn && p.cursor) QobCursorDefine(w, p.cursor);
}

// Gives back the private buffer and the GC. The shared buffer is left alone, as other widgets may
// be using it.
void Destroy(Widget w) {
  _QobPrimitiveBufferFree(w);
  QobPrimitivePart& p = QobPrim(w);
  if (p.background_GC) XtReleaseGC(w, p.background_GC);
  p.background_GC = nullptr;
}

// Xt calls this after the size has changed. The steps depend on each other: the preferred size can
// replace the size given, the rectangle follows from the size, the layout from the rectangle, and
// a private buffer is drawn from all of them.
void Resize(Widget w) {
  QobPrimitivePart& p = QobPrim(w);
  _QobPrimitivePreferredGeometry(w, nullptr, nullptr);
  if (p.usePreferredWidth) w->core.width = p.preferred_width;
  if (p.usePreferredHeight) w->core.height = p.preferred_height;
  QobPrimClass(w).update_rect(w);
  if (QobPrimClass(w).layout_components) QobPrimClass(w).layout_components(w);
  _QobPrimitiveBufferUpdate(w);
  // Sends the queued requests to the server before application code runs in the callback, which
  // may take long.
  XFlush(XtDisplay(w));
  XmAnyCallbackStruct cb;
  cb.reason = QobCR_RESIZE;
  cb.event = nullptr;
  XtCallCallbackList(w, p.resizeCallback, &cb);
}

// Shared and private buffers differ in how long their contents last. Whichever widget drew last
// owns the shared picture, so everything is drawn again before the copy. A private picture stays
// valid, so an expose costs one copy, and drawing is needed only when the buffer is absent.
void Redisplay(Widget w, XEvent* event, Region region) {
  if (!XtIsRealized(w) || w->core.being_destroyed) return;
  switch (QobPrim(w).buffer_type) {
    case QobBUFFER_SHARED:
      _QobPixmapBufferAllocate(w);
      _QobPrimitiveDrawAll(w, event, region);
      _QobPrimitiveCopyBuffer(w);
      break;
    case QobBUFFER_PRIVATE:
      if (!QobPixmapGood(QobPrim(w).buffer)) _QobPrimitiveBufferUpdate(w);
      _QobPrimitiveCopyBuffer(w);
      break;
    default:
      _QobPrimitiveDrawAll(w, event, region);
      break;
  }
}

// Here current is a copy of the old record and new_w the live widget. Changes are turned into
// config_flags, which the chain step acts on. Xt runs this before the set_values of subclasses, so
// the flags are cleared once and subclasses can add their own bits.
Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  QobPrimitivePart& cur = QobPrim(current);
  QobPrimitivePart& nw = QobPrim(new_w);
  nw.config_flags = 0;
  nw.prepare_flags = 0;

  // The buffer type is fixed for life because the buffer and the background GC were set up for it.
  // This field and the read-only ones below are compared and put back before anything else is
  // derived from the new record.
  if (nw.buffer_type != cur.buffer_type) {
    QobWarning(new_w, "Cannot change XmNbufferType after initialization.");
    nw.buffer_type = cur.buffer_type;
  }
  if (nw.preferred_height != cur.preferred_height) {
    QobWarning(new_w, "XmNpreferredHeight is a read-only resource.");
    nw.preferred_height = cur.preferred_height;
  }
  if (nw.preferred_width != cur.preferred_width) {
    QobWarning(new_w, "XmNpreferredWidth is a read-only resource.");
    nw.preferred_width = cur.preferred_width;
  }
  if (nw.pointerInside != cur.pointerInside) {
    QobWarning(new_w, "XmNpointerInside is a read-only resource.");
    nw.pointerInside = cur.pointerInside;
  }
  if (new_w->core.num_popups != current->core.num_popups) {
    QobWarning(new_w, "XmNnumPopupChildren is a read-only resource.");
    new_w->core.num_popups = current->core.num_popups;
  }
  if (new_w->core.popup_list != current->core.popup_list) {
    QobWarning(new_w, "XmNpopupChildren is a read-only resource.");
    new_w->core.popup_list = current->core.popup_list;
  }

  // Turning a preferred size on needs a new computation. Turning it off does not, since the
  // present size simply stays.
  if ((nw.usePreferredWidth && !cur.usePreferredWidth) ||
      (nw.usePreferredHeight && !cur.usePreferredHeight))
    nw.config_flags |= QobCONFIG_ALL;
  // A height set by the application counts only while usePreferredHeight is off. Otherwise it is
  // undone, so that Xt sees no change of height from it; the width below follows the same rule.
  if (new_w->core.height != current->core.height) {
    if (nw.usePreferredHeight)
      new_w->core.height = current->core.height;
    else
      nw.config_flags |= QobCONFIG_LAYOUT | QobCONFIG_REDRAW;
  }
  if (new_w->core.width != current->core.width) {
    if (nw.usePreferredWidth)
      new_w->core.width = current->core.width;
    else
      nw.config_flags |= QobCONFIG_LAYOUT | QobCONFIG_REDRAW;
  }

  // A switch of cursorOn is handled first and already uses the new cursor. The other branch covers
  // a changed cursor while the switch stays on; with cursorOn off, a new cursor is only stored
  // until it is turned on.
  if (nw.cursorOn != cur.cursorOn) {
    if (nw.cursorOn) {
      if (nw.cursor) QobCursorDefine(new_w, nw.cursor);
    } else {
      QobCursorUndefine(new_w);
    }
  } else if (nw.cursor != cur.cursor && nw.cursorOn) {
    if (nw.cursor)
      QobCursorDefine(new_w, nw.cursor);
    else
      QobCursorUndefine(new_w);
  }

  QobPrimitiveWidget np = reinterpret_cast<QobPrimitiveWidget>(new_w);
  QobPrimitiveWidget cp = reinterpret_cast<QobPrimitiveWidget>(current);
  // These values enter the preferred size or the inner rectangle, so size, layout and picture all
  // need renewal.
  if (np->primitive.highlight_thickness != cp->primitive.highlight_thickness ||
      nw.marginLeft != cur.marginLeft || nw.marginRight != cur.marginRight ||
      nw.marginTop != cur.marginTop || nw.marginBottom != cur.marginBottom ||
      np->primitive.shadow_thickness != cp->primitive.shadow_thickness ||
      np->primitive.unit_type != cp->primitive.unit_type)
    nw.config_flags |= QobCONFIG_ALL;
  // The value in use before is passed as the fallback here, where Initialize passes XmSHADOW_OUT.
  // The shadow type has no effect on the size, so a redraw is enough.
  if (nw.shadowType != cur.shadowType) {
    QobRepTypeCheck(new_w, XmRShadowType, &nw.shadowType, cur.shadowType);
    nw.config_flags |= QobCONFIG_REDRAW;
  }
  // XtIsSensitive also looks at the ancestors, and subclasses may draw an insensitive widget
  // differently.
  if (XtIsSensitive(new_w) != XtIsSensitive(current) ||
      nw.pretendSensitive != cur.pretendSensitive)
    nw.config_flags |= QobCONFIG_REDRAW;
  if (new_w->core.background_pixel != current->core.background_pixel ||
      new_w->core.background_pixmap != current->core.background_pixmap) {
    // The GC of the current record is the one held; release it once.
    nw.background_GC = cur.background_GC;
    CreateBackgroundGC(new_w);
    // Keeps the old record from naming a GC that has just been released.
    cur.background_GC = nw.background_GC;
    nw.config_flags |= QobCONFIG_REDRAW;
  }
  // Acts only for a direct instance of this class. For a subclass it returns False, and the flags
  // wait for the call made with that subclass.
  return _QobPrimitiveChainSetValues(current, nullptr, new_w, qobPrimitiveWidgetClass);
}

// The reply holds the size this widget wants, which is the current size in a direction where the
// preferred one is off. Suppose it wants 50 x 20: a request for exactly 50 x 20 gets Yes. For
// another request, the answer is Almost if the current size differs from 50 x 20, and No if the
// widget already has it.
XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry* request, XtWidgetGeometry* reply) {
  reply->request_mode = CWWidth | CWHeight;
  reply->width = _QobPrimitiveGetWidth(w);
  reply->height = _QobPrimitiveGetHeight(w);
  if ((request->request_mode & (CWWidth | CWHeight)) == (CWWidth | CWHeight) &&
      request->width == reply->width && request->height == reply->height)
    return XtGeometryYes;
  if (w->core.width != reply->width || w->core.height != reply->height)
    return XtGeometryAlmost;
  return XtGeometryNo;
}

// Motif asks for this area through the class extension. An empty rectangle gives False, which
// tells it that there is nothing to show.
Boolean WidgetDisplayRect(Widget w, XRectangle* rect) {
  *rect = QobPrim(w).widget_rect;
  return rect->width != 0 && rect->height != 0;
}

// Size of an empty widget: frame and margins only. With an inset of 3 and margins of 2, each
// direction gives 3 + 2 + 3 + 2 = 10. A subclass with contents has to add their size.
void BasePreferredGeometry(Widget w, Dimension* width, Dimension* height) {
  QobPrimitivePart& p = QobPrim(w);
  Dimension inset = Inset(w);
  *width = static_cast<Dimension>(inset + p.marginLeft + inset + p.marginRight);
  *height = static_cast<Dimension>(inset + p.marginTop + inset + p.marginBottom);
}

// Works out the area left for the contents. With an inset of 3, margins of 2 and a width of 50, x
// is 5 and the width is 50 - 5 - 5 = 40. The calculation uses int because the result can be
// negative in a small widget.
void BaseUpdateRect(Widget w) {
  QobPrimitivePart& p = QobPrim(w);
  int inset = Inset(w);
  int x = inset + p.marginLeft, y = inset + p.marginTop;
  int width = static_cast<int>(w->core.width) - x - (inset + p.marginRight);
  int height = static_cast<int>(w->core.height) - y - (inset + p.marginBottom);
  p.widget_rect.x = static_cast<short>(x);
  p.widget_rect.y = static_cast<short>(y);
  // A negative width stored as unsigned short would become a huge one, so it ends at 0.
  p.widget_rect.width = static_cast<unsigned short>(width > 0 ? width : 0);
  p.widget_rect.height = static_cast<unsigned short>(height > 0 ? height : 0);
}

// The shadow lies just inside the highlight ring: with a highlight of 2, a widget 50 wide gets it
// at x = 2 with a width of 46. It goes to whatever _QobPrimitiveDrawable names, buffer or window.
void BaseDrawShadow(Widget w, XEvent*, Region, XRectangle*) {
  QobPrimitiveWidget pw = reinterpret_cast<QobPrimitiveWidget>(w);
  Dimension hl = pw->primitive.highlight_thickness;
  if (pw->primitive.shadow_thickness == 0) return;
  // Without room inside the ring, the differences below would be zero or negative.
  if (w->core.width <= 2 * hl || w->core.height <= 2 * hl) return;
  XmeDrawShadows(XtDisplay(w), _QobPrimitiveDrawable(w), pw->primitive.top_shadow_GC,
                 pw->primitive.bottom_shadow_GC, hl, hl, w->core.width - 2 * hl,
                 w->core.height - 2 * hl, pw->primitive.shadow_thickness,
                 QobPrim(w).shadowType);
}

}  // namespace

// ---- Chaining ----

void _QobPrimitiveChainInitialize(Widget, Widget new_w, WidgetClass widget_class) {
  // Every class in the hierarchy may call this at the end of its initialize with its own class
  // pointer. Only the call of the most derived class passes, when all fields of the widget are
  // set, so the work is done once.
  if (XtClass(new_w) != widget_class) return;
  QobPrimitivePart& p = QobPrim(new_w);
  // All bits set asks every class to prepare all of its components, as none exist yet. This must
  // come before the preferred size, which may depend on them.
  p.prepare_flags = ~0u;
  _QobPrimitivePrepareComponents(new_w, p.prepare_flags);
  _QobPrimitivePreferredGeometry(new_w, nullptr, nullptr);
  // At this point core.width still holds what the creator gave, or 0. It survives only with
  // usePreferredWidth off and a value larger than the frame.
  new_w->core.width = _QobPrimitiveGetWidth(new_w);
  new_w->core.height = _QobPrimitiveGetHeight(new_w);
  QobPrimClass(new_w).update_rect(new_w);
  if (QobPrimClass(new_w).layout_components) QobPrimClass(new_w).layout_components(new_w);
  // Comes last because a private buffer takes its size from core and is drawn at once, which needs
  // the rectangle and the layout.
  _QobPrimitiveBufferAllocate(new_w);
  p.prepare_flags = 0;
}

// The counterpart of the initialize step, again run only for the widget's own class. Its result is
// what set_values returns to Xt: True makes Xt clear the window and cause an expose event.
Boolean _QobPrimitiveChainSetValues(Widget, Widget, Widget new_w, WidgetClass widget_class) {
  if (XtClass(new_w) != widget_class) return False;
  QobPrimitivePart& p = QobPrim(new_w);
  // Prepares just the components whose bits the set_values methods raised, before their sizes are
  // measured.
  if (p.prepare_flags) _QobPrimitivePrepareComponents(new_w, p.prepare_flags);
  if (p.config_flags & QobCONFIG_PREFERRED) {
    _QobPrimitivePreferredGeometry(new_w, nullptr, nullptr);
    new_w->core.width = _QobPrimitiveGetWidth(new_w);
    new_w->core.height = _QobPrimitiveGetHeight(new_w);
  }
  // Done without looking at the flags, so the layout and drawing below always start from a
  // rectangle that fits the present size and margins.
  QobPrimClass(new_w).update_rect(new_w);
  if (p.config_flags & QobCONFIG_LAYOUT) {
    if (QobPrimClass(new_w).layout_components) QobPrimClass(new_w).layout_components(new_w);
    _QobPrimitiveBufferUpdate(new_w);
  }
  unsigned flags = p.config_flags;
  p.prepare_flags = 0;
  // A buffered widget brings its own picture up to date here and returns False; a True would make
  // Xt clear the window first and show a flicker. An unbuffered one leaves the drawing to the
  // expose event.
  if (Buffered(new_w)) {
    if (flags & (QobCONFIG_LAYOUT | QobCONFIG_REDRAW)) _QobPrimitiveRedraw(new_w);
    return False;
  }
  return (flags & QobCONFIG_REDRAW) ? True : False;
}

// ---- Internal operations ----

void _QobPrimitivePrepareComponents(Widget w, unsigned int flags) {
  QOB_REQUIRE(QobIsPrimitive(w));
  // The chain from the widget's class up to (not including) XmPrimitive,
  // called topmost first; a slot equal to its superclass's is inherited
  // and runs once, for the class that owns it.
  WidgetClass chain[32];
  int n = 0;
  // Stops at XmPrimitive because classes from there upward lack the qob_primitive part. The
  // QOB_REQUIRE in the loop keeps the fixed array from overflowing.
  for (WidgetClass wc = XtClass(w); wc != xmPrimitiveWidgetClass;
       wc = wc->core_class.superclass) {
    QOB_REQUIRE(n < 32);
    chain[n++] = wc;
  }
  // The array was filled from the widget's class upward, so walking it backward starts at
  // QobPrimitive. A subclass can thus rely on what its superclasses have prepared.
  for (int i = n - 1; i >= 0; --i) {
    QobPrepareProc proc = ClassPartOf(chain[i]).prepare_components;
    if (!proc) continue;
    // QobPrimitive is exempt from the comparison, since its superclass has no such slot to read.
    if (chain[i] != qobPrimitiveWidgetClass &&
        ClassPartOf(chain[i]->core_class.superclass).prepare_components == proc)
      continue;
    proc(w, flags);
  }
}

// Asks the class for its size and stores the result in the widget, which _QobPrimitiveGetWidth and
// _QobPrimitiveGetHeight read afterwards. Callers that need only the stored values pass null for
// the outputs.
void _QobPrimitivePreferredGeometry(Widget w, Dimension* width, Dimension* height) {
  QOB_REQUIRE(QobIsPrimitive(w));
  Dimension pw = 0, ph = 0;
  QobPrimClass(w).preferred_geometry(w, &pw, &ph);
  // A result of 0 is raised to 2, because the width and height getters require a preferred size
  // above 0 and X allows no window with a zero side.
  if (pw == 0) pw = 2;
  if (ph == 0) ph = 2;
  QobPrim(w).preferred_width = pw;
  QobPrim(w).preferred_height = ph;
  if (width) *width = pw;
  if (height) *height = ph;
}

// Chooses between the current and the preferred width. With an inset of 3 the minimum is 6: a
// current width of 50 is kept if usePreferredWidth is off, while 0 or 6 gives way to the preferred
// width. The preferred size must have been computed before.
Dimension _QobPrimitiveGetWidth(Widget w) {
  QobPrimitivePart& p = QobPrim(w);
  Dimension minimum = static_cast<Dimension>(2 * Inset(w));
  // A class whose preferred_geometry leaves out the frame is stopped here; its result has to cover
  // at least the highlight and shadow on both sides.
  QOB_REQUIRE(p.preferred_width > 0 && p.preferred_width >= minimum);
  if (!p.usePreferredWidth && w->core.width != 0 && w->core.width > minimum)
    return w->core.width;
  return p.preferred_width;
}

// Same rule as for the width, decided on its own: one direction may follow the preferred size
// while the other keeps what was set.
Dimension _QobPrimitiveGetHeight(Widget w) {
  QobPrimitivePart& p = QobPrim(w);
  Dimension minimum = static_cast<Dimension>(2 * Inset(w));
  QOB_REQUIRE(p.preferred_height > 0 && p.preferred_height >= minimum);
  if (!p.usePreferredHeight && w->core.height != 0 && w->core.height > minimum)
    return w->core.height;
  return p.preferred_height;
}

// For a shared buffer this only ensures sufficient size and draws nothing, since another widget
// may overwrite the picture before it is shown. For a private one it ends with a complete picture.
// Unbuffered widgets pass through untouched.
void _QobPrimitiveBufferAllocate(Widget w) {
  QobPrimitivePart& p = QobPrim(w);
  if (p.buffer_type == QobBUFFER_SHARED) {
    _QobPixmapBufferAllocate(w);
  } else if (p.buffer_type == QobBUFFER_PRIVATE) {
    _QobPrimitiveBufferFree(w);
    // A pixmap needs at least one pixel in each direction, even while the widget has no size.
    Dimension width = w->core.width ? w->core.width : 1;
    Dimension height = w->core.height ? w->core.height : 1;
    p.buffer = XCreatePixmap(XtDisplay(w), RootWindowOfScreen(XtScreen(w)), width, height,
                             w->core.depth);
    _QobPrimitiveDrawAll(w, nullptr, nullptr);
  }
}

void _QobPrimitiveBufferUpdate(Widget w) {
  // Shared: make sure the buffer is large enough; private: a new buffer of
  // the widget's size with everything drawn into it.
  _QobPrimitiveBufferAllocate(w);
}

// May be called repeatedly: the field is reset after the free, so a second call finds no good
// pixmap and does nothing.
void _QobPrimitiveBufferFree(Widget w) {
  QobPrimitivePart& p = QobPrim(w);
  if (QobPixmapGood(p.buffer)) XFreePixmap(XtDisplay(w), p.buffer);
  p.buffer = QobUNSPECIFIED_PIXMAP;
}

// The one place that decides where drawing goes. Ask again after each allocation instead of
// keeping the result, because growing the shared buffer or renewing a private one changes the id.
// The result is 0 for an unbuffered widget without a window.
Drawable _QobPrimitiveDrawable(Widget w) {
  switch (QobPrim(w).buffer_type) {
    case QobBUFFER_SHARED:
      return QobPixmapBuffer();
    case QobBUFFER_PRIVATE:
      return QobPrim(w).buffer;
    default:
      return XtWindow(w);
  }
}

// Draws the stages from back to front: clearing, class background, highlight, shadow, components.
// Later stages paint over earlier ones, so the order matters. The event and region are passed on
// to the class methods and are null when the redraw does not come from an expose.
void _QobPrimitiveDrawAll(Widget w, XEvent* event, Region region) {
  QobPrimitivePart& p = QobPrim(w);
  QobPrimitiveWidget pw = reinterpret_cast<QobPrimitiveWidget>(w);
  Display* dpy = XtDisplay(w);
  Drawable d = _QobPrimitiveDrawable(w);
  if (d == 0) return;  // unbuffered and not realized
  Dimension hl = pw->primitive.highlight_thickness;
  if (Buffered(w)) {
    // A new pixmap has undefined contents and the shared one holds another widget's picture, so
    // the whole widget area is filled, ring included.
    XFillRectangle(dpy, d, p.background_GC, 0, 0, w->core.width, w->core.height);
  } else if (w->core.width > 2 * hl && w->core.height > 2 * hl) {
    XClearArea(dpy, d, hl, hl, w->core.width - 2 * hl, w->core.height - 2 * hl, False);
  }
  QobPrimitiveClassPart& cp = QobPrimClass(w);
  if (cp.draw_background) {
    // The background covers the margins too, so the content rectangle is widened by them. With x =
    // 5, a width of 40 and margins of 2, this gives x = 3 and a width of 44, which is the area
    // inside the shadow.
    XRectangle outer = p.widget_rect;
    outer.x = static_cast<short>(outer.x - p.marginLeft);
    outer.y = static_cast<short>(outer.y - p.marginTop);
    outer.width = static_cast<unsigned short>(outer.width + p.marginLeft + p.marginRight);
    outer.height = static_cast<unsigned short>(outer.height + p.marginTop + p.marginBottom);
    cp.draw_background(w, event, region, &outer);
  }
  // Motif's highlight methods draw on the window itself, not on the buffer, so they need a
  // realized widget.
  if (XtIsRealized(w)) {
    XmPrimitiveWidgetClass xc = reinterpret_cast<XmPrimitiveWidgetClass>(XtClass(w));
    if (pw->primitive.highlighted && hl) {
      if (xc->primitive_class.border_highlight) xc->primitive_class.border_highlight(w);
    } else if (xc->primitive_class.border_unhighlight) {
      xc->primitive_class.border_unhighlight(w);
    }
  }
  // The class methods get a copy, so a change they make to it does not reach the stored
  // widget_rect. The shadow and the components share this copy, though.
  XRectangle rect = p.widget_rect;
  if (cp.draw_shadow) cp.draw_shadow(w, event, region, &rect);
  if (cp.draw_components) cp.draw_components(w, event, region, &rect);
}

// Shows the buffer in the window, leaving out the highlight ring: that ring was drawn directly on
// the window, and the copy would wipe it out. Source and target offsets are equal, as the buffer
// uses window coordinates.
void _QobPrimitiveCopyBuffer(Widget w) {
  if (!XtIsRealized(w) || !Buffered(w)) return;
  Drawable d = _QobPrimitiveDrawable(w);
  if (!QobPixmapGood(d)) return;
  QobPrimitiveWidget pw = reinterpret_cast<QobPrimitiveWidget>(w);
  Dimension hl = pw->primitive.highlight_thickness;
  // Guards the subtraction below: a negative result would turn into a very large unsigned width.
  if (w->core.width <= 2 * hl || w->core.height <= 2 * hl) return;
  XCopyArea(XtDisplay(w), d, XtWindow(w), QobPrim(w).background_GC, hl, hl,
            w->core.width - 2 * hl, w->core.height - 2 * hl, hl, hl);
}

// Brings the picture up to date at once, without waiting for an expose event. The drawing goes to
// the buffer or the window as the type demands; the copy step returns by itself for an unbuffered
// widget.
void _QobPrimitiveRedraw(Widget w) {
  if (!XtIsRealized(w)) {
    // Before realization there is no window to show, but a private buffer must still be renewed,
    // because Redisplay will later copy it without drawing.
    if (QobPrim(w).buffer_type == QobBUFFER_PRIVATE) _QobPrimitiveBufferUpdate(w);
    return;
  }
  if (QobPrim(w).buffer_type == QobBUFFER_SHARED) _QobPixmapBufferAllocate(w);
  if (QobPrim(w).buffer_type == QobBUFFER_PRIVATE &&
      !QobPixmapGood(QobPrim(w).buffer))
    _QobPrimitiveBufferAllocate(w);
  _QobPrimitiveDrawAll(w, nullptr, nullptr);
  _QobPrimitiveCopyBuffer(w);
}

void _QobPrimitiveUpdateBackgroundGC(Widget w) { CreateBackgroundGC(w); }

// ---- Actions ----

// A widget on its way out (destroyed while a nested event loop, such as a
// clipboard inquiry, still dispatches its events) is left alone: nothing is
// drawn, no cursor set, no callback called.
void _QobPrimitiveEnter(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  if (w->core.being_destroyed) return;
  QobPrimitivePart& p = QobPrim(w);
  // Recorded before the sensitivity check, so pointerInside stays correct for an insensitive
  // widget that receives the event.
  p.pointerInside = True;
  if (!QobPrimitiveIsSensitive(w)) return;
  _XmPrimitiveEnter(w, event, params, num_params);
  if (p.cursorOn && p.cursor) QobCursorDefine(w, p.cursor);
  XmAnyCallbackStruct cb;
  cb.reason = QobCR_ENTER;
  cb.event = event;
  // The callback comes last, because application code may destroy the widget; nothing here uses
  // the record afterwards.
  XtCallCallbackList(w, p.enterCallback, &cb);
}

void _QobPrimitiveLeave(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  if (w->core.being_destroyed) return;
  QobPrimitivePart& p = QobPrim(w);
  // A leave without a recorded enter is dropped, so the leave callback does not run twice for one
  // visit.
  if (!p.pointerInside) return;
  p.pointerInside = False;
  if (!QobPrimitiveIsSensitive(w)) return;
  _XmPrimitiveLeave(w, event, params, num_params);
  // Takes back the cursor that Enter may have set, so the window shows its parent's cursor again.
  QobCursorUndefine(w);
  XmAnyCallbackStruct cb;
  cb.reason = QobCR_LEAVE;
  cb.event = event;
  XtCallCallbackList(w, p.leaveCallback, &cb);
}

void _QobPrimitiveFocus(Widget w, XEvent* event, String*, Cardinal*) {
  if (!QobPrimitiveIsSensitive(w)) return;
  // Asks Motif to move the keyboard focus to this widget. The callback runs whatever the result of
  // the traversal is.
  XmProcessTraversal(w, XmTRAVERSE_CURRENT);
  XmAnyCallbackStruct cb;
  cb.reason = QobCR_FOCUS;
  cb.event = event;
  XtCallCallbackList(w, QobPrim(w).focusCallback, &cb);
}
