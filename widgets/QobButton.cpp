// QobButton: push, raise and toggle button with a label and a pixmap in
// six layouts.
#include <Xm/DrawP.h>
#include <Xm/RepType.h>

#include <cstring>

#include "widgets/QobButtonP.h"
#include "widgets/QobDraw.h"
#include "widgets/QobGC.h"
#include "widgets/QobPixmap.h"
#include "widgets/QobRepType.h"
#include "widgets/QobUtils.h"

namespace {

// Offsets count from the start of the whole widget record, as Xt expects. The margins and the
// buffer type lie in the qob_primitive part, so their entries spell out XtOffsetOf instead.
#define OFF(field) XtOffsetOf(QobButtonRec, qob_button.field)

// Declared ahead because the resource table below takes their addresses as XmRCallProc defaults.
void DefaultRaiseForeground(Widget w, int, XrmValue* value);
void DefaultRaiseBackground(Widget w, int, XrmValue* value);
void DefaultArmBackground(Widget w, int, XrmValue* value);

#define CALLBACK_RESOURCE(name, field)                                                 \
  {const_cast<char*>(name), const_cast<char*>(XmCCallback), const_cast<char*>(XmRCallback), \
   sizeof(XtCallbackList), OFF(field), const_cast<char*>(XmRImmediate), nullptr}
#define PIXMAP_RESOURCE(name, cls, type, field)                                          \
  {const_cast<char*>(name), const_cast<char*>(cls), const_cast<char*>(type), sizeof(Pixmap), \
   OFF(field), const_cast<char*>(XmRImmediate), (XtPointer)XmUNSPECIFIED_PIXMAP}

// Xt fills the fields in table order and calls the colour default procedures on the way, so the
// order matters. fillOnRaise must stand before raiseBackground, and both fillOnArm and
// raiseBackground before armBackground, because the procedures read those fields.
XtResource resources[] = {
    CALLBACK_RESOURCE(QobNactivateCallback, activateCallback),
    CALLBACK_RESOURCE(QobNarmCallback, armCallback),
    CALLBACK_RESOURCE(QobNbutton3DownCallback, button3DownCallback),
    CALLBACK_RESOURCE(QobNbutton3UpCallback, button3UpCallback),
    CALLBACK_RESOURCE(QobNdisarmCallback, disarmCallback),
    CALLBACK_RESOURCE(QobNlowerCallback, lowerCallback),
    CALLBACK_RESOURCE(QobNraiseCallback, raiseCallback),
    {const_cast<char*>(QobNraiseForeground), const_cast<char*>(QobCRaiseForeground),
     const_cast<char*>(XmRPixel), sizeof(Pixel), OFF(raiseForeground),
     const_cast<char*>(XmRCallProc), (XtPointer)DefaultRaiseForeground},
    PIXMAP_RESOURCE(QobNarmedPixmap, QobCArmedPixmap, XmRPrimForegroundPixmap, armedPixmap),
    PIXMAP_RESOURCE(QobNinsensitivePixmap, QobCInsensitivePixmap, XmRPrimForegroundPixmap,
                    insensitivePixmap),
    PIXMAP_RESOURCE(QobNpixmap, XmCPixmap, XmRPrimForegroundPixmap, pixmap),
    PIXMAP_RESOURCE(QobNraisedPixmap, QobCRaisedPixmap, XmRPrimForegroundPixmap, raisedPixmap),
    PIXMAP_RESOURCE(QobNarmedPixmapMask, QobCArmedPixmapMask, XmRBitmap, armedPixmapMask),
    PIXMAP_RESOURCE(QobNinsensitivePixmapMask, QobCInsensitivePixmapMask, XmRBitmap,
                    insensitivePixmapMask),
    PIXMAP_RESOURCE(QobNpixmapMask, QobCPixmapMask, XmRBitmap, pixmapMask),
    PIXMAP_RESOURCE(QobNraisedPixmapMask, QobCRaisedPixmapMask, XmRBitmap, raisedPixmapMask),
    {const_cast<char*>(QobNfillOnRaise), const_cast<char*>(QobCFillOnRaise),
     const_cast<char*>(XmRBoolean), sizeof(Boolean), OFF(fillOnRaise),
     const_cast<char*>(XmRImmediate), (XtPointer)False},
    {const_cast<char*>(QobNraised), const_cast<char*>(QobCRaised), const_cast<char*>(XmRBoolean),
     sizeof(Boolean), OFF(raised), const_cast<char*>(XmRImmediate), (XtPointer)False},
    {const_cast<char*>(QobNraiseBackground), const_cast<char*>(QobCRaiseBackground),
     const_cast<char*>(XmRPixel), sizeof(Pixel), OFF(raiseBackground),
     const_cast<char*>(XmRCallProc), (XtPointer)DefaultRaiseBackground},
    {const_cast<char*>(QobNraiseBorderThickness), const_cast<char*>(QobCRaiseBorderThickness),
     const_cast<char*>(XmRHorizontalDimension), sizeof(Dimension), OFF(raiseBorderThickness),
     const_cast<char*>(XmRImmediate), (XtPointer)1},
    {const_cast<char*>(QobNfillOnArm), const_cast<char*>(QobCFillOnArm),
     const_cast<char*>(XmRBoolean), sizeof(Boolean), OFF(fillOnArm),
     const_cast<char*>(XmRImmediate), (XtPointer)False},
    {const_cast<char*>(QobNarmBackground), const_cast<char*>(QobCArmBackground),
     const_cast<char*>(XmRPixel), sizeof(Pixel), OFF(armBackground),
     const_cast<char*>(XmRCallProc), (XtPointer)DefaultArmBackground},
    {const_cast<char*>(QobNarmOffset), const_cast<char*>(QobCArmOffset),
     const_cast<char*>(XmRHorizontalDimension), sizeof(Dimension), OFF(armOffset),
     const_cast<char*>(XmRImmediate), (XtPointer)0},
    {const_cast<char*>(QobNarmed), const_cast<char*>(QobCArmed), const_cast<char*>(XmRBoolean),
     sizeof(Boolean), OFF(armed), const_cast<char*>(XmRImmediate), (XtPointer)False},
    {const_cast<char*>(QobNdeterminate), const_cast<char*>(QobCDeterminate),
     const_cast<char*>(XmRBoolean), sizeof(Boolean), OFF(determinate),
     const_cast<char*>(XmRImmediate), (XtPointer)True},
    {const_cast<char*>(QobNbuttonLayout), const_cast<char*>(QobCButtonLayout),
     const_cast<char*>(QobRButtonLayout), sizeof(unsigned char), OFF(buttonLayout),
     const_cast<char*>(XmRImmediate), (XtPointer)QobBUTTON_LABEL_ON_BOTTOM},
    {const_cast<char*>(QobNbuttonType), const_cast<char*>(QobCButtonType),
     const_cast<char*>(QobRButtonType), sizeof(unsigned char), OFF(buttonType),
     const_cast<char*>(XmRImmediate), (XtPointer)QobBUTTON_PUSH},
    {const_cast<char*>(QobNemulateMotif), const_cast<char*>(QobCEmulateMotif),
     const_cast<char*>(XmRBoolean), sizeof(Boolean), OFF(emulateMotif),
     const_cast<char*>(XmRImmediate), (XtPointer)True},
    {const_cast<char*>(QobNspacing), const_cast<char*>(XmCSpacing),
     const_cast<char*>(XmRHorizontalDimension), sizeof(Dimension), OFF(spacing),
     const_cast<char*>(XmRImmediate), (XtPointer)4},
    {const_cast<char*>(QobNmarginBottom), const_cast<char*>(XmCMarginBottom),
     const_cast<char*>(XmRVerticalDimension), sizeof(Dimension),
     XtOffsetOf(QobButtonRec, qob_primitive.marginBottom), const_cast<char*>(XmRImmediate),
     (XtPointer)0},
    {const_cast<char*>(QobNmarginTop), const_cast<char*>(XmCMarginTop),
     const_cast<char*>(XmRVerticalDimension), sizeof(Dimension),
     XtOffsetOf(QobButtonRec, qob_primitive.marginTop), const_cast<char*>(XmRImmediate),
     (XtPointer)0},
    {const_cast<char*>(QobNmarginLeft), const_cast<char*>(XmCMarginLeft),
     const_cast<char*>(XmRHorizontalDimension), sizeof(Dimension),
     XtOffsetOf(QobButtonRec, qob_primitive.marginLeft), const_cast<char*>(XmRImmediate),
     (XtPointer)0},
    {const_cast<char*>(QobNmarginRight), const_cast<char*>(XmCMarginRight),
     const_cast<char*>(XmRHorizontalDimension), sizeof(Dimension),
     XtOffsetOf(QobButtonRec, qob_primitive.marginRight), const_cast<char*>(XmRImmediate),
     (XtPointer)0},
    {const_cast<char*>(QobNbufferType), const_cast<char*>(QobCBufferType),
     const_cast<char*>(QobRBufferType), sizeof(unsigned char),
     XtOffsetOf(QobButtonRec, qob_primitive.buffer_type), const_cast<char*>(XmRImmediate),
     (XtPointer)QobBUFFER_SHARED},
};

// These three sizes are kept in pixels inside the widget. Motif uses the two converters to
// translate them from and to the widget's unit type when a program gets or sets them, so the
// layout code can add them up directly.
XmSyntheticResource syn_resources[] = {
    {const_cast<char*>(QobNarmOffset), sizeof(Dimension), OFF(armOffset),
     XmeFromHorizontalPixels, XmeToHorizontalPixels},
    {const_cast<char*>(QobNraiseBorderThickness), sizeof(Dimension), OFF(raiseBorderThickness),
     XmeFromHorizontalPixels, XmeToHorizontalPixels},
    {const_cast<char*>(QobNspacing), sizeof(Dimension), OFF(spacing), XmeFromHorizontalPixels,
     XmeToHorizontalPixels},
};

#undef OFF
#undef CALLBACK_RESOURCE
#undef PIXMAP_RESOURCE

void Btn3Down(Widget w, XEvent* event, String*, Cardinal*);
void Btn3Up(Widget w, XEvent* event, String*, Cardinal*);

// The translation table below finds its actions here by name. Focus and Help are not listed, so Xt
// looks for them in the action tables of the superclasses.
XtActionsRec actions[] = {
    {const_cast<char*>("Enter"), _QobButtonEnter},
    {const_cast<char*>("Leave"), _QobButtonLeave},
    {const_cast<char*>("Activate"), _QobButtonActivate},
    {const_cast<char*>("Arm"), _QobButtonArm},
    {const_cast<char*>("Disarm"), _QobButtonDisarm},
    {const_cast<char*>("ArmAndActivate"), _QobButtonArmAndActivate},
    {const_cast<char*>("Btn3Down"), Btn3Down},
    {const_cast<char*>("Btn3Up"), Btn3Up},
};

// Xt takes the first line that matches, so the Control press must stand before the plain Btn1Down.
// On release Activate has to run before Disarm: it tests clicking, which Disarm clears.
const char default_translations[] =
    "<Key>space: ArmAndActivate()\n"
    "c<Btn1Down>: Focus()\n"
    "<Btn1Down>: Arm()\n"
    "<Btn1Up>: Activate() Disarm()\n"
    "<Btn3Down>: Btn3Down()\n"
    "<Btn3Up>: Btn3Up()\n"
    "~c ~s ~a ~m<Key>Return: ArmAndActivate()\n"
    "~c ~s ~a ~m<Key>space: ArmAndActivate()\n"
    ":<Key>osfHelp: Help()\n"
    "<Enter>: Enter()\n"
    "<Leave>: Leave()";

void ClassPartInitialize(WidgetClass wc);
void Initialize(Widget request, Widget new_w, ArgList args, Cardinal* num_args);
void Destroy(Widget w);
Boolean SetValues(Widget current, Widget request, Widget new_w, ArgList args,
                  Cardinal* num_args);
// Fills the arm_and_activate slot of the Motif primitive class, through which Motif itself can
// trigger the button. It shares the keyboard action, so both routes call the same callbacks.
void ArmAndActivateHook(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  _QobButtonArmAndActivate(w, event, params, num_params);
}
void PreferredGeometry(Widget w, Dimension* width, Dimension* height);
void PrepareComponents(Widget w, unsigned int flags);
void LayoutComponents(Widget w);
void DrawBackground(Widget w, XEvent* event, Region region, XRectangle* rect);
void DrawShadow(Widget w, XEvent* event, Region region, XRectangle* rect);
void DrawComponents(Widget w, XEvent* event, Region region, XRectangle* rect);
void LayoutString(Widget w);
void DrawString(Widget w, XEvent* event, Region region, XRectangle* rect);
GC GetLabelGC(Widget w);
void LayoutPixmap(Widget w);
void DrawPixmap(Widget w, XEvent* event, Region region, XRectangle* rect);
void DrawRaiseBorder(Widget w, XEvent* event, Region region, XRectangle* rect);
// Does nothing by itself. It gives the arm_timeout slot a callable function, which a subclass that
// inherits the slot then receives.
void ArmTimeout(Widget) {}

}  // namespace

// The parts must follow the class chain: core, Motif primitive, Qob primitive, label, button.
// Resize, expose and the geometry query are inherited, so this class supplies its own measuring,
// layout and painting through the method slots of the last three parts. A new method needs its
// slot filled here as well as in each subclass record.
QobButtonClassRec qobButtonClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&qobLabelClassRec),
        /* class_name */ const_cast<char*>("QobButton"),
        /* widget_size */ sizeof(QobButtonRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ ClassPartInitialize,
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
        /* resize */ XtInheritResize,
        /* expose */ XtInheritExpose,
        /* set_values */ SetValues,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ const_cast<char*>(default_translations),
        /* query_geometry */ XtInheritQueryGeometry,
        /* display_accelerator */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* border_highlight */ XmInheritBorderHighlight,
        /* border_unhighlight */ XmInheritBorderUnhighlight,
        /* translations */ XtInheritTranslations,
        /* arm_and_activate */ ArmAndActivateHook,
        /* syn_resources */ syn_resources,
        /* num_syn_resources */ XtNumber(syn_resources),
        /* extension */ nullptr,
    },
    {
        /* bit_gravity */ QobInheritBitGravity,
        /* preferred_geometry */ PreferredGeometry,
        /* update_rect */ QobInheritPrimitiveUpdateRect,
        /* prepare_components */ PrepareComponents,
        /* layout_components */ LayoutComponents,
        /* draw_background */ DrawBackground,
        /* draw_shadow */ DrawShadow,
        /* draw_components */ DrawComponents,
        /* extension */ nullptr,
    },
    {
        /* layout_string */ LayoutString,
        /* draw_string */ DrawString,
        /* get_label_gc */ GetLabelGC,
        /* extension */ nullptr,
    },
    {
        /* layout_pixmap */ LayoutPixmap,
        /* draw_pixmap */ DrawPixmap,
        /* draw_raise_border */ DrawRaiseBorder,
        /* arm_timeout */ ArmTimeout,
        /* extension */ nullptr,
    },
};

WidgetClass qobButtonWidgetClass = reinterpret_cast<WidgetClass>(&qobButtonClassRec);

// The widget comes back unmanaged, so the caller must manage it to make it appear. A null parent,
// a parent already being destroyed or a null name stops the program.
Widget QobCreateButton(Widget parent, const char* name, ArgList args, Cardinal count) {
  QOB_REQUIRE(parent != nullptr && !parent->core.being_destroyed && name != nullptr);
  return XtCreateWidget(name, qobButtonWidgetClass, parent, args, count);
}

// Null answers False, and instances of subclasses count as buttons.
Boolean QobIsButton(Widget w) {
  return w != nullptr && XtIsSubclass(w, qobButtonWidgetClass);
}

namespace {

// ---- Helpers ----

QobButtonClassPart& ButtonClassOf(WidgetClass wc) {
  // Valid just for the button class and its subclasses, since other records have no button part at
  // this place. The result is a reference, so writing to it changes the class record itself.
  return reinterpret_cast<QobButtonWidgetClass>(wc)->qob_button_class;
}

void ClassPartInitialize(WidgetClass wc) {
  // The button class has nothing to inherit here: its superclass is the label class, whose record
  // ends before a button part, so reading one there would run past it.
  if (wc == qobButtonWidgetClass) return;
  QobButtonClassPart& own = ButtonClassOf(wc);
  QobButtonClassPart& super = ButtonClassOf(wc->core_class.superclass);
  // Xt initialises a superclass before its subclasses, so the slots copied from super already hold
  // real functions and not inherit markers, even several levels down.
  if (own.layout_pixmap == QobInheritLayoutPixmap) own.layout_pixmap = super.layout_pixmap;
  if (own.draw_pixmap == QobInheritDrawPixmap) own.draw_pixmap = super.draw_pixmap;
  if (own.draw_raise_border == QobInheritDrawRaiseBorder)
    own.draw_raise_border = super.draw_raise_border;
  if (own.arm_timeout == QobInheritArmTimeout) own.arm_timeout = super.arm_timeout;
}

// These two types share the raise border and the raised state that follows the pointer. Geometry,
// drawing, the pointer actions and SetValues all ask this one test, so a new raising type belongs
// here.
bool RaiseOrToggle(Widget w) {
  unsigned char type = QobBut(w).buttonType;
  return type == QobBUTTON_RAISE || type == QobBUTTON_TOGGLE;
}

// A tab (a subclass of the set) raises but never calls raise and lower.
bool IsTab(Widget w) {
  // Compares class names up the whole chain, so subclasses of the tab match too and this code
  // needs no reference to the tab's class record.
  for (WidgetClass wc = XtClass(w); wc != nullptr; wc = wc->core_class.superclass)
    if (std::strcmp(wc->core_class.class_name, "QobTab") == 0) return true;
  return false;
}

Dimension HighlightOf(Widget w) {
  return reinterpret_cast<QobButtonWidget>(w)->primitive.highlight_thickness;
}

Dimension ShadowOf(Widget w) {
  return reinterpret_cast<QobButtonWidget>(w)->primitive.shadow_thickness;
}

// A rectangle with either side zero counts as empty. pixmap_rect is cleared in Initialize, so this
// answers false until PrepareComponents has measured a pixmap.
bool PixmapHasSize(Widget w) {
  const XRectangle& r = QobBut(w).pixmap_rect;
  return r.width != 0 && r.height != 0;
}

bool LabelHasSize(Widget w) {
  const XRectangle& r = QobLab(w).label_rect;
  return r.width != 0 && r.height != 0;
}

void Redraw(Widget w) { _QobPrimitiveRedraw(w); }

// Xt shares GCs and counts their users, so they are given back with XtReleaseGC and not freed.
// Clearing the field makes a second call harmless and lets the Create functions below run on a
// field that is still null.
void ReleaseGC(Widget w, GC* gc) {
  if (*gc) XtReleaseGC(w, *gc);
  *gc = nullptr;
}

// Builds the GC for the label of a raised button. It depends on the font list as well as on the
// raise colour, so SetValues calls this when either one changes.
void CreateRaiseLabelGC(Widget w) {
  ReleaseGC(w, &QobBut(w).raise_label_GC);
  QobBut(w).raise_label_GC = QobAllocateStringGC(w, QobLab(w).fontList, QobBut(w).raiseForeground,
                                                 w->core.background_pixel, True);
}

// The fill colour of an armed button lives in this GC, so a new armBackground shows just after the
// GC has been rebuilt.
void CreateArmGC(Widget w) {
  ReleaseGC(w, &QobBut(w).arm_GC);
  QobBut(w).arm_GC =
      QobAllocateColorGC(w, QobBut(w).armBackground, w->core.background_pixel, True);
}

void CreateRaiseGC(Widget w) {
  ReleaseGC(w, &QobBut(w).raise_GC);
  QobBut(w).raise_GC =
      QobAllocateColorGC(w, QobBut(w).raiseBackground, w->core.background_pixel, True);
}

// ---- Resource defaults ----

void DefaultRaiseForeground(Widget w, int, XrmValue* value) {
  // Xt copies the colour through value->addr after this procedure has returned, so it must not be
  // a local on the stack. One static is enough, because each value is copied before the next call
  // overwrites it.
  static Pixel pixel;
  pixel = reinterpret_cast<QobButtonWidget>(w)->primitive.foreground;
  value->addr = reinterpret_cast<XPointer>(&pixel);
  value->size = sizeof pixel;
}

void DefaultRaiseBackground(Widget w, int, XrmValue* value) {
  static Pixel pixel;
  // Without fillOnRaise the default is the plain background. With it, the select colour derived
  // from that background is used, so a raised button stands out even if no colour was given.
  pixel = QobBut(w).fillOnRaise ? QobSelectPixel(w, w->core.background_pixel)
                                : w->core.background_pixel;
  value->addr = reinterpret_cast<XPointer>(&pixel);
  value->size = sizeof pixel;
}

void DefaultArmBackground(Widget w, int, XrmValue* value) {
  static Pixel pixel;
  // Starts from the raise colour, not from the background. With both fills on and no colours
  // given, raising uses the select colour of the background, and arming uses the select colour of
  // that colour, which makes two steps.
  pixel = QobBut(w).fillOnArm ? QobSelectPixel(w, QobBut(w).raiseBackground)
                              : w->core.background_pixel;
  value->addr = reinterpret_cast<XPointer>(&pixel);
  value->size = sizeof pixel;
}

// ---- Life cycle ----

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  QobButtonPart& b = QobBut(new_w);
  // Both enumerations are checked before other code reads them, because the layout switches and
  // the type tests branch on their values.
  QobRepTypeCheck(new_w, QobRButtonType, &b.buttonType, QobBUTTON_PUSH);
  QobRepTypeCheck(new_w, QobRButtonLayout, &b.buttonLayout, QobBUTTON_LABEL_ON_BOTTOM);
  // Xt does not clear fields that are not resources. The GCs must be null before the Create
  // functions run, since those first release whatever the field holds.
  b.raise_label_GC = b.arm_GC = b.raise_GC = b.pixmap_GC = nullptr;
  CreateRaiseLabelGC(new_w);
  CreateArmGC(new_w);
  CreateRaiseGC(new_w);
  // The pixmap gets a GC of its own because DrawPixmap sets a clip mask on it while copying.
  b.pixmap_GC = QobAllocateCopyGC(new_w);
  std::memset(&b.pixmap_rect, 0, sizeof b.pixmap_rect);
  b.clicking = False;
  // Comes last, when the GCs, the pixmap rectangle and the click state of this class all hold
  // valid values.
  _QobPrimitiveChainInitialize(nullptr, new_w, qobButtonWidgetClass);
}

// Gives back just the four GCs that Initialize made. The pixmaps and masks are not freed here, so
// whoever set them keeps charge of them.
void Destroy(Widget w) {
  QobButtonPart& b = QobBut(w);
  ReleaseGC(w, &b.raise_label_GC);
  ReleaseGC(w, &b.arm_GC);
  ReleaseGC(w, &b.raise_GC);
  ReleaseGC(w, &b.pixmap_GC);
}

// Compares the old and new values and collects the consequences as flags: QobCONFIG_REDRAW where
// the looks alone change, QobCONFIG_ALL where size or position can change, and a prepare flag for
// each pixmap that must be measured again. The chained call at the end gets the widget with these
// flags set, so they have to be complete by then.
Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  QobButtonPart& cur = QobBut(current);
  QobButtonPart& nw = QobBut(new_w);
  QobPrimitivePart& p = QobPrim(new_w);

  if (nw.buttonType != cur.buttonType) {
    QobRepTypeCheck(new_w, QobRButtonType, &nw.buttonType, QobBUTTON_PUSH);
    p.config_flags |= QobCONFIG_REDRAW;
  }
  if (nw.buttonLayout != cur.buttonLayout) {
    QobRepTypeCheck(new_w, QobRButtonLayout, &nw.buttonLayout, QobBUTTON_LABEL_ON_BOTTOM);
    // Another layout combines label and pixmap differently, so the preferred size and both
    // positions may change.
    p.config_flags |= QobCONFIG_ALL;
  }
  if (new_w->core.background_pixel != current->core.background_pixel ||
      nw.determinate != cur.determinate)
    p.config_flags |= QobCONFIG_REDRAW;
  // These three enter the preferred size in PreferredGeometry, so a redraw alone would not do.
  if (nw.spacing != cur.spacing || nw.armOffset != cur.armOffset ||
      nw.raiseBorderThickness != cur.raiseBorderThickness)
    p.config_flags |= QobCONFIG_ALL;
  if (nw.pixmap != cur.pixmap) {
    p.config_flags |= QobCONFIG_ALL;
    p.prepare_flags |= QobBUTTON_PREPARE_PIXMAP;
  }
  // PrepareVariant rejects a variant whose size differs from the main pixmap, so changing one
  // moves nothing: it is measured again and redrawn, without a new layout. The same holds for the
  // raised and insensitive variants below.
  if (nw.armedPixmap != cur.armedPixmap) {
    p.config_flags |= QobCONFIG_REDRAW;
    p.prepare_flags |= QobBUTTON_PREPARE_ARMED;
  }
  if (nw.raisedPixmap != cur.raisedPixmap) {
    p.config_flags |= QobCONFIG_REDRAW;
    p.prepare_flags |= QobBUTTON_PREPARE_RAISED;
  }
  if (nw.insensitivePixmap != cur.insensitivePixmap) {
    p.config_flags |= QobCONFIG_REDRAW;
    p.prepare_flags |= QobBUTTON_PREPARE_INSENSITIVE;
  }
  // Masks and fill switches are read at drawing time and have no part in the size, so a redraw is
  // enough.
  if (nw.pixmapMask != cur.pixmapMask || nw.armedPixmapMask != cur.armedPixmapMask ||
      nw.raisedPixmapMask != cur.raisedPixmapMask ||
      nw.insensitivePixmapMask != cur.insensitivePixmapMask ||
      nw.fillOnArm != cur.fillOnArm || nw.fillOnRaise != cur.fillOnRaise)
    p.config_flags |= QobCONFIG_REDRAW;

  if (nw.armed != cur.armed) {
    if (nw.buttonType != QobBUTTON_TOGGLE) {
      QobWarning(new_w, "XmNarmed can only be set for XmBUTTON_TOGGLE XmNbuttonType.");
      // For types other than toggle, armed follows the pointer and the keys. A value set from
      // outside is put back, so the actions keep a state they made themselves.
      nw.armed = cur.armed;
    } else {
      p.config_flags |= QobCONFIG_REDRAW;
    }
  }
  if (nw.raised != cur.raised) {
    if (!RaiseOrToggle(new_w)) {
      QobWarning(new_w, "XmNraised can only be set for XmBUTTON_RAISE XmNbuttonType.");
      // Putting the old value back keeps push and plain buttons from taking on a raised look that
      // the border and geometry code does not provide for.
      nw.raised = cur.raised;
    } else {
      p.config_flags |= QobCONFIG_REDRAW;
    }
  }

  // The old state is read from the copy in current, the new one from the widget itself. Comparing
  // them finds the moment of change, so the blocks below do not run again on later calls.
  bool was_sensitive = QobPrim(current).pretendSensitive && XtIsSensitive(current);
  bool is_sensitive = QobPrimitiveIsSensitive(new_w);
  if (was_sensitive && !is_sensitive) {
    // The actions return early on an insensitive button, so the release or leave event that
    // follows could not clear these flags. They are dropped here, without calling the disarm or
    // lower callbacks.
    nw.armed = False;
    nw.clicking = False;
    nw.raised = False;
    p.config_flags |= QobCONFIG_REDRAW;
  } else if (!was_sensitive && is_sensitive && p.pointerInside &&
             nw.buttonType == QobBUTTON_RAISE) {
    // With the pointer already inside no further Enter event will come, so the raised look is set
    // here. The raise callback is not called for it.
    nw.raised = True;
    p.config_flags |= QobCONFIG_REDRAW;
  }

  if (nw.raiseForeground != cur.raiseForeground || QobLab(new_w).fontList != QobLab(current).fontList) {
    // The GC is rebuilt even while the button is not raised, so it is ready for the next raise.
    // The redraw is requested just when the raised label is on show now. The two blocks below
    // treat the arm and raise fills in the same way.
    CreateRaiseLabelGC(new_w);
    if (nw.raised) p.config_flags |= QobCONFIG_REDRAW;
  }
  if (nw.armBackground != cur.armBackground) {
    CreateArmGC(new_w);
    if (nw.armed && nw.fillOnArm) p.config_flags |= QobCONFIG_REDRAW;
  }
  if (nw.raiseBackground != cur.raiseBackground) {
    CreateRaiseGC(new_w);
    if (nw.raised && nw.fillOnRaise) p.config_flags |= QobCONFIG_REDRAW;
  }
  // Must stay last: it receives the flags and corrected values gathered above, and its answer
  // becomes the result.
  return _QobPrimitiveChainSetValues(current, nullptr, new_w, qobButtonWidgetClass);
}

// ---- Geometry and layout ----

void PreferredGeometry(Widget w, Dimension* width, Dimension* height) {
  QobButtonPart& b = QobBut(w);
  QobPrimitivePart& p = QobPrim(w);
  // The highlight and shadow frame lies on both sides, hence the doubled inset. Example: highlight
  // 2, shadow 2, no margins, push type with armOffset 1, a 40 by 12 label below a 16 by 16 pixmap,
  // spacing 4. Width is 8 + 1 + 40 = 49, height is 8 + 1 + 12 + 16 + 4 = 41.
  int inset = HighlightOf(w) + ShadowOf(w);
  int pw = 2 * inset + p.marginLeft + p.marginRight;
  int ph = 2 * inset + p.marginTop + p.marginBottom;
  if (b.buttonType == QobBUTTON_PUSH) {
    // The contents shift right and down while armed, so the room is added once per axis and not on
    // both sides.
    pw += b.armOffset;
    ph += b.armOffset;
  } else if (RaiseOrToggle(w)) {
    // The raise border runs around the whole button and so counts twice. Its room is reserved in
    // the lowered state too, so raising does not change the size.
    pw += 2 * b.raiseBorderThickness + b.armOffset;
    ph += 2 * b.raiseBorderThickness + b.armOffset;
  }
  int lw = QobLab(w).label_rect.width, lh = QobLab(w).label_rect.height;
  int xw = b.pixmap_rect.width, xh = b.pixmap_rect.height;
  bool pixmap_sized = PixmapHasSize(w);
  switch (b.buttonLayout) {
    case QobBUTTON_LABEL_ONLY:
      pw += lw;
      ph += lh;
      break;
    case QobBUTTON_LABEL_ON_BOTTOM:
    case QobBUTTON_LABEL_ON_TOP:
      // Stacked contents take the larger width and the sum of the heights. With no pixmap the
      // spacing drops out and the button is just as large as its label needs.
      if (pixmap_sized) {
        pw += lw > xw ? lw : xw;
        ph += lh + xh + b.spacing;
      } else {
        pw += lw;
        ph += lh;
      }
      break;
    case QobBUTTON_LABEL_ON_LEFT:
    case QobBUTTON_LABEL_ON_RIGHT:
      // The same rule turned by a quarter: the larger height and the sum of the widths.
      if (pixmap_sized) {
        ph += lh > xh ? lh : xh;
        pw += lw + xw + b.spacing;
      } else {
        pw += lw;
        ph += lh;
      }
      break;
    default:  // pixmap only
      pw += xw;
      ph += xh;
      break;
  }
  *width = static_cast<Dimension>(pw);
  *height = static_cast<Dimension>(ph);
}

// Measures `variant` against the main pixmap; drops it with its warning
// when it cannot be used.
void PrepareVariant(Widget w, Pixmap* variant, bool main_usable, const char* bad_main,
                    const char* bad_size) {
  // An unset variant is normal and passes without a warning.
  if (!QobPixmapGood(*variant)) return;
  if (!main_usable) {
    QobWarning(w, bad_main);
    *variant = QobUNSPECIFIED_PIXMAP;
    return;
  }
  Dimension vw = 0, vh = 0;
  if (!_QobPixmapPrepare(w, variant, &vw, &vh, nullptr)) return;
  // DrawPixmap copies every variant with the width and height of the main pixmap, so the sizes
  // must be equal. With a 16 by 16 main pixmap, an armed one of 16 by 18 is reported and dropped.
  // pixmap_rect must therefore be up to date before this runs.
  if (vw != QobBut(w).pixmap_rect.width || vh != QobBut(w).pixmap_rect.height) {
    QobWarning(w, bad_size);
    *variant = QobUNSPECIFIED_PIXMAP;
  }
}

void PrepareComponents(Widget w, unsigned int flags) {
  QobButtonPart& b = QobBut(w);
  // The main pixmap goes first because the variants are compared with its rectangle. If its flag
  // is not set, the rectangle from the last measurement stays in use.
  if (flags & QobBUTTON_PREPARE_PIXMAP) {
    // Starting from zero leaves an empty rectangle if the preparation reports no size, and the
    // layout and drawing code then treat the pixmap as absent.
    Dimension pw = 0, ph = 0;
    _QobPixmapPrepare(w, &b.pixmap, &pw, &ph, QobNpixmap);
    b.pixmap_rect.width = pw;
    b.pixmap_rect.height = ph;
  }
  // Read after the preparation, which gets the field's address and so can change it.
  bool main_usable = QobPixmapGood(b.pixmap);
  if (flags & QobBUTTON_PREPARE_ARMED)
    PrepareVariant(w, &b.armedPixmap, main_usable,
                   "Cannot use XmNarmedPixmap since XmNpixmap is bad.",
                   "XmNarmedPixmap dimensions do not XmNpixmap.");
  if (flags & QobBUTTON_PREPARE_RAISED)
    PrepareVariant(w, &b.raisedPixmap, main_usable,
                   "Cannot use XmNraisedPixmap since XmNpixmap is bad.",
                   "XmNraisedPixmap dimensions do not XmNpixmap.");
  if (flags & QobBUTTON_PREPARE_INSENSITIVE)
    PrepareVariant(w, &b.insensitivePixmap, main_usable,
                   "Cannot use XmNinsensitivePixmap since XmNpixmap is bad.",
                   "XmNinsensitivePixmap dimensions do not XmNpixmap.");
}

// Both steps go through the class record, so a subclass can replace one and keep the other.
// Neither reads a position that the other sets.
void LayoutComponents(Widget w) {
  QobLabClass(w).layout_string(w);
  QobButClass(w).layout_pixmap(w);
}

// Centres the label on both axes, then moves it along one axis to the edge its layout names. In
// the 49 by 41 example above, with the label at the bottom, x is (49 - 40) / 2 = 4 and y is 41 - 4
// - 12 = 25.
void LayoutString(Widget w) {
  QobButtonPart& b = QobBut(w);
  QobPrimitivePart& p = QobPrim(w);
  XRectangle& r = QobLab(w).label_rect;
  int offset = _QobButtonRaiseOffset(w);
  int inset = HighlightOf(w) + ShadowOf(w);
  int width = w->core.width, height = w->core.height;
  int cx = (width - r.width) / 2, cy = (height - r.height) / 2;
  int x = cx, y = cy;
  // With no pixmap to share the space with, the label stays in the centre whatever the layout
  // says.
  if (b.buttonLayout != QobBUTTON_LABEL_ONLY && PixmapHasSize(w)) {
    switch (b.buttonLayout) {
      case QobBUTTON_LABEL_ON_LEFT:
        x = offset + inset + p.marginLeft;
        break;
      case QobBUTTON_LABEL_ON_BOTTOM:
        y = height - (inset + p.marginBottom) - r.height - offset;
        break;
      case QobBUTTON_LABEL_ON_RIGHT:
        x = width - (inset + p.marginRight) - r.width - offset;
        break;
      case QobBUTTON_LABEL_ON_TOP:
        y = offset + inset + p.marginTop;
        break;
      default:
        break;
    }
  }
  // Negative positions are possible and valid: a 40 wide label in a 30 wide button gets x = -5 and
  // is cut equally on both sides.
  r.x = static_cast<short>(x);
  r.y = static_cast<short>(y);
}

// The mirror of LayoutString: the pixmap goes to the edge opposite the label. Spacing is not used
// here but only in the preferred size. In the 49 by 41 example the pixmap covers y 4 to 19 and the
// label starts at 25, so the gap of 5 is the spacing of 4 plus the armOffset of 1. In a larger
// button the gap grows.
void LayoutPixmap(Widget w) {
  QobButtonPart& b = QobBut(w);
  QobPrimitivePart& p = QobPrim(w);
  XRectangle& r = b.pixmap_rect;
  int offset = _QobButtonRaiseOffset(w);
  int inset = HighlightOf(w) + ShadowOf(w);
  int width = w->core.width, height = w->core.height;
  int x = (width - r.width) / 2, y = (height - r.height) / 2;
  // An empty label leaves the pixmap in the centre, as an empty pixmap does for the label.
  if (b.buttonLayout != QobBUTTON_PIXMAP_ONLY && LabelHasSize(w)) {
    switch (b.buttonLayout) {
      case QobBUTTON_LABEL_ON_LEFT:
        x = width - (inset + p.marginRight) - r.width - offset;
        break;
      case QobBUTTON_LABEL_ON_BOTTOM:
        y = offset + inset + p.marginTop;
        break;
      case QobBUTTON_LABEL_ON_RIGHT:
        x = offset + inset + p.marginLeft;
        break;
      case QobBUTTON_LABEL_ON_TOP:
        y = height - (inset + p.marginBottom) - r.height - offset;
        break;
      default:
        break;
    }
  }
  r.x = static_cast<short>(x);
  r.y = static_cast<short>(y);
}

// ---- Drawing ----

void DrawBackground(Widget w, XEvent*, Region, XRectangle*) {
  QobButtonPart& b = QobBut(w);
  const XRectangle& r = QobPrim(w).widget_rect;
  if (r.width == 0 || r.height == 0) return;
  GC gc = nullptr;
  // Arming wins over raising, since a pressed button under the pointer is usually both. If neither
  // fill applies, nothing is painted here. The fill ignores the exposed region and covers the
  // whole widget rectangle, so it must come before the contents.
  if (b.armed && b.fillOnArm)
    gc = b.arm_GC;
  else if (b.raised && b.fillOnRaise)
    gc = b.raise_GC;
  if (gc) XFillRectangle(XtDisplay(w), _QobPrimitiveDrawable(w), gc, r.x, r.y, r.width, r.height);
}

void DrawShadow(Widget w, XEvent*, Region, XRectangle*) {
  QobButtonPart& b = QobBut(w);
  QobButtonWidget bw = reinterpret_cast<QobButtonWidget>(w);
  Dimension thickness = bw->primitive.shadow_thickness;
  if (thickness == 0) return;
  // The shadow lies inside the raise border. With highlight 2, border 1 and a width of 49, it
  // starts at 3 and is 43 wide.
  int inset = HighlightOf(w) + (RaiseOrToggle(w) ? b.raiseBorderThickness : 0);
  int width = w->core.width - 2 * inset, height = w->core.height - 2 * inset;
  // The sizes are signed, so a button smaller than its frame gives a value of zero or less and is
  // skipped instead of wrapping to a huge width.
  if (width <= 0 || height <= 0) return;
  unsigned char type;
  // A plain button shows its own shadow type and a push button is in or out at all times. Raise
  // and toggle buttons are flat until armed or raised, which is why the last case returns without
  // drawing.
  if (b.buttonType == QobBUTTON_NONE)
    type = QobPrim(w).shadowType;
  else if (b.buttonType == QobBUTTON_PUSH)
    type = b.armed ? XmSHADOW_IN : XmSHADOW_OUT;
  else if (b.armed)
    type = XmSHADOW_IN;
  else if (b.raised)
    type = XmSHADOW_OUT;
  else
    return;
  XmeDrawShadows(XtDisplay(w), _QobPrimitiveDrawable(w), bw->primitive.top_shadow_GC,
                 bw->primitive.bottom_shadow_GC, inset, inset, width, height, thickness, type);
}

// Goes through the class records, so a subclass can replace the label, the pixmap or the border on
// its own.
void DrawComponents(Widget w, XEvent* event, Region region, XRectangle* rect) {
  QobLabClass(w).draw_string(w, event, region, rect);
  QobButClass(w).draw_pixmap(w, event, region, rect);
  QobButClass(w).draw_raise_border(w, event, region, rect);
}

void DrawString(Widget w, XEvent*, Region, XRectangle*) {
  QobButtonPart& b = QobBut(w);
  if (b.buttonLayout == QobBUTTON_PIXMAP_ONLY) return;
  // Set anew at each draw, so the label moves back as soon as the button is no longer armed.
  QobLab(w).label_offset = b.armed ? b.armOffset : 0;
  _QobLabelDrawString(w, _QobLabelGetLabelGC(w));
}

// Only the raised state changes the label colour. Arming alone keeps the normal GC.
GC GetLabelGC(Widget w) {
  return QobBut(w).raised ? QobBut(w).raise_label_GC : QobLab(w).label_GC;
}

void DrawPixmap(Widget w, XEvent*, Region, XRectangle*) {
  QobButtonPart& b = QobBut(w);
  if (b.buttonLayout == QobBUTTON_LABEL_ONLY) return;
  // An indeterminate button looks insensitive but still reacts, because the actions test
  // sensitivity and not determinate.
  bool insensitive_look = !QobPrimitiveIsSensitive(w) || !b.determinate;
  Pixmap pixmap = 0, mask = 0;
  // The first usable pixmap wins, in the order insensitive, armed, raised, main, and it brings its
  // own mask along. A missing variant falls through to the next state that applies: an armed and
  // raised button without an armed pixmap shows the raised one.
  if (insensitive_look && QobPixmapGood(b.insensitivePixmap)) {
    pixmap = b.insensitivePixmap;
    mask = b.insensitivePixmapMask;
  } else if (b.armed && QobPixmapGood(b.armedPixmap)) {
    pixmap = b.armedPixmap;
    mask = b.armedPixmapMask;
  } else if (b.raised && QobPixmapGood(b.raisedPixmap)) {
    pixmap = b.raisedPixmap;
    mask = b.raisedPixmapMask;
  } else if (QobPixmapGood(b.pixmap)) {
    pixmap = b.pixmap;
    mask = b.pixmapMask;
  }
  if (!pixmap || b.pixmap_rect.width == 0 || b.pixmap_rect.height == 0) return;
  Display* dpy = XtDisplay(w);
  Drawable d = _QobPrimitiveDrawable(w);
  // The same shift as for the label, so both move together when the button is pressed.
  int x = b.pixmap_rect.x + (b.armed ? b.armOffset : 0);
  int y = b.pixmap_rect.y + (b.armed ? b.armOffset : 0);
  bool masked = QobPixmapGood(mask);
  if (masked) {
    // Mask coordinates count from the GC's clip origin, so that origin is moved to where the
    // pixmap lands. Otherwise the mask would cut at the corner of the window and not at the
    // pixmap.
    XSetClipMask(dpy, b.pixmap_GC, mask);
    XSetClipOrigin(dpy, b.pixmap_GC, x, y);
  }
  XCopyArea(dpy, pixmap, d, b.pixmap_GC, 0, 0, b.pixmap_rect.width, b.pixmap_rect.height, x, y);
  // The GC is kept for later draws, so the mask must come off again or it would clip the next
  // pixmap that has none.
  if (masked) XSetClipMask(dpy, b.pixmap_GC, None);
  // Without a pixmap made for this state, the chosen one is dimmed by stippling it with the
  // background colour.
  if (insensitive_look && !QobPixmapGood(b.insensitivePixmap)) {
    XGCValues values;
    values.foreground = w->core.background_pixel;
    GC background = XtGetGC(w, GCForeground, &values);
    QobStippleRectangle(dpy, d, background, x, y, b.pixmap_rect.width, b.pixmap_rect.height, 2);
    XtReleaseGC(w, background);
  }
}

void DrawRaiseBorder(Widget w, XEvent*, Region, XRectangle*) {
  QobButtonPart& b = QobBut(w);
  if (!RaiseOrToggle(w) || b.raiseBorderThickness == 0) return;
  // The border lies directly inside the highlight, in the strip that DrawShadow leaves free.
  int hl = HighlightOf(w);
  int width = w->core.width - 2 * hl, height = w->core.height - 2 * hl;
  if (width <= 0 || height <= 0) return;
  Display* dpy = XtDisplay(w);
  Drawable d = _QobPrimitiveDrawable(w);
  if (b.raised) {
    QobDrawRectangle(dpy, d, reinterpret_cast<QobButtonWidget>(w)->primitive.highlight_GC, hl, hl,
                     width, height, b.raiseBorderThickness);
    return;
  }
  // A lowered button paints the strip in the parent's background. This wipes out the border of the
  // last raise and makes the strip blend with its surroundings.
  Widget parent = XtParent(w);
  XGCValues values;
  values.foreground = parent->core.background_pixel;
  GC gc = XtGetGC(w, GCForeground, &values);
  QobDrawRectangle(dpy, d, gc, hl, hl, width, height, b.raiseBorderThickness);
  XtReleaseGC(w, gc);
}

// ---- Actions ----

void Btn3Down(Widget w, XEvent* event, String*, Cardinal*) {
  // Button 3 just reports to the program. It does not change the armed, raised or clicking state,
  // so it needs no redraw.
  if (!QobPrimitiveIsSensitive(w)) return;
  _QobButtonCallCallbacks(w, QobBut(w).button3DownCallback, QobCR_BUTTON3_DOWN, event);
}

void Btn3Up(Widget w, XEvent* event, String*, Cardinal*) {
  if (!QobPrimitiveIsSensitive(w)) return;
  _QobButtonCallCallbacks(w, QobBut(w).button3UpCallback, QobCR_BUTTON3_UP, event);
}

}  // namespace

// The distance the contents keep from the edge for the raise border. LayoutString and LayoutPixmap
// both add it to their insets, for raised and lowered buttons alike, so nothing jumps when the
// border appears.
Dimension _QobButtonRaiseOffset(Widget w) {
  QOB_REQUIRE(QobIsButton(w));
  return RaiseOrToggle(w) ? QobBut(w).raiseBorderThickness : 0;
}

void _QobButtonCallCallbacks(Widget w, XtCallbackList list, int reason, XEvent* event) {
  // The record lives on the stack and holds the state at the time of the call. A callback may read
  // it but must not keep its address, and callers must set armed and raised beforehand.
  QobButtonCallbackStruct cb;
  cb.reason = reason;
  cb.event = event;
  cb.armed = QobBut(w).armed;
  cb.raised = QobBut(w).raised;
  // Sends the drawing done so far to the server, so the user sees the new look even if a callback
  // takes long.
  XFlush(XtDisplay(w));
  XtCallCallbackList(w, list, &cb);
}

void _QobButtonEnter(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  if (w->core.being_destroyed) return;
  // The base handler runs before the sensitivity test, so it hears of crossings on an insensitive
  // button too. SetValues reads pointerInside when such a button becomes sensitive again.
  _QobPrimitiveEnter(w, event, params, num_params);
  if (!QobPrimitiveIsSensitive(w)) return;
  QobButtonPart& b = QobBut(w);
  bool changed = false, raised_now = false;
  // The pointer came back with the button still held. Without emulateMotif the pressed look
  // returns. With it the button stays unarmed, yet a release inside can still activate, because
  // Activate goes by clicking and not by armed.
  if (b.clicking && !b.emulateMotif && b.buttonType != QobBUTTON_TOGGLE && !b.armed) {
    b.armed = True;
    changed = true;
  }
  bool tab = IsTab(w);
  if ((RaiseOrToggle(w) || tab) && !b.raised) {
    b.raised = True;
    changed = raised_now = true;
  }
  // One redraw covers both changes and comes before the callback, so the program finds the button
  // already in its new look.
  if (changed) Redraw(w);
  if (raised_now && !tab) _QobButtonCallCallbacks(w, b.raiseCallback, QobCR_RAISE, event);
}

void _QobButtonLeave(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  if (w->core.being_destroyed) return;
  _QobPrimitiveLeave(w, event, params, num_params);
  if (!QobPrimitiveIsSensitive(w)) return;
  QobButtonPart& b = QobBut(w);
  bool changed = false, lowered = false;
  // Dragging out of a pressed button takes away the pressed look but leaves clicking set, so the
  // press can go on when the pointer returns. The disarm callback waits for Disarm. A toggle keeps
  // its armed state, which does not depend on the pointer.
  if (b.armed && b.buttonType != QobBUTTON_TOGGLE && (b.clicking || !b.emulateMotif)) {
    b.armed = False;
    changed = true;
  }
  bool tab = IsTab(w);
  // Tested apart from arming, so a button that is both pressed and raised loses both looks in a
  // single redraw.
  if ((RaiseOrToggle(w) || tab) && b.raised) {
    b.raised = False;
    changed = lowered = true;
  }
  if (changed) Redraw(w);
  if (lowered && !tab) _QobButtonCallCallbacks(w, b.lowerCallback, QobCR_LOWER, event);
}

void _QobButtonArm(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  if (!QobPrimitiveIsSensitive(w)) return;
  _QobPrimitiveFocus(w, event, params, num_params);
  QobButtonPart& b = QobBut(w);
  // A second press before the release, such as a key press during a mouse click, takes the focus
  // but does not arm again or repeat the callback.
  if (b.clicking) return;
  b.clicking = True;
  if (b.buttonType != QobBUTTON_TOGGLE) b.armed = True;
  Redraw(w);
  if (b.buttonType == QobBUTTON_TOGGLE && !b.armed)
    _QobButtonCallCallbacks(w, b.disarmCallback, QobCR_DISARM, event);
  else
    _QobButtonCallCallbacks(w, b.armCallback, QobCR_ARM, event);
}

void _QobButtonActivate(Widget w, XEvent* event, String*, Cardinal*) {
  if (!QobPrimitiveIsSensitive(w)) return;
  QobButtonPart& b = QobBut(w);
  // The press must have begun on this button and the pointer must still be inside, so dragging out
  // before the release cancels the action.
  if (b.clicking && QobPrim(w).pointerInside)
    _QobButtonCallCallbacks(w, b.activateCallback, QobCR_ACTIVATE, event);
}

void _QobButtonDisarm(Widget w, XEvent* event, String*, Cardinal*) {
  if (!QobPrimitiveIsSensitive(w)) return;
  QobButtonPart& b = QobBut(w);
  // Ignores a release whose press was not taken by this button, or whose click SetValues has
  // already cancelled.
  if (!b.clicking) return;
  b.clicking = False;
  if (b.buttonType == QobBUTTON_TOGGLE) return;
  // Leave may have cleared armed already. The redraw and the callback follow anyway, so a program
  // that was told of the press also learns of its end.
  b.armed = False;
  Redraw(w);
  _QobButtonCallCallbacks(w, b.disarmCallback, QobCR_DISARM, event);
}

void _QobButtonArmAndActivate(Widget w, XEvent* event, String* params, Cardinal* num_params) {
  // Runs the three steps in the order of a mouse click: Arm sets clicking, Activate tests it and
  // Disarm clears it.
  _QobButtonArm(w, event, params, num_params);
  // The activate callback may have destroyed the button.
  if (w->core.being_destroyed) return;
  // A callback can destroy the widget at each step, hence the test after each call. Xt marks the
  // widget at once but frees it later, so being_destroyed can still be read here.
  _QobButtonActivate(w, event, params, num_params);
  if (w->core.being_destroyed) return;
  _QobButtonDisarm(w, event, params, num_params);
}

void QobButtonPreferredGeometry(Widget w, unsigned char layout, Dimension* width,
                                Dimension* height) {
  QOB_REQUIRE(QobIsButton(w) && !w->core.being_destroyed);
  XmRepTypeId id = XmRepTypeGetId(const_cast<char*>(QobRButtonLayout));
  // An invalid layout gives a warning and leaves width and height as the caller had them, so
  // callers should set them beforehand.
  if (id == XmREP_TYPE_INVALID || !XmRepTypeValidValue(id, layout, nullptr)) {
    QobWarning(w, "QobButtonPreferredGeometry: The given layout is invalid.");
    return;
  }
  QobButtonPart& b = QobBut(w);
  unsigned char saved = b.buttonLayout;
  // The layout is swapped only for the calculation and put back at once. No flags are set and
  // nothing is redrawn, so the button on screen does not change.
  b.buttonLayout = layout;
  Dimension pw = 0, ph = 0;
  // Called through the class record, so a subclass with its own geometry is measured by its own
  // rules. It uses the label and pixmap sizes measured last.
  QobPrimClass(w).preferred_geometry(w, &pw, &ph);
  b.buttonLayout = saved;
  // Either pointer may be null if that size is not wanted. A size of 0 becomes 2, because X does
  // not allow windows without width or height.
  if (width) *width = pw ? pw : 2;
  if (height) *height = ph ? ph : 2;
}
