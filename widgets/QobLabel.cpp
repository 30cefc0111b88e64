// QobLabel: one compound string, aligned, optionally truncated, etched
// when not effectively sensitive.
#include <cstring>

#include "widgets/QobGC.h"
#include "widgets/QobLabelP.h"
#include "widgets/QobRepType.h"
#include "widgets/QobUtils.h"

namespace {

#define OFF(field) XtOffsetOf(QobLabelRec, qob_label.field)

// The null defaults of fontList and labelString are placeholders that Initialize replaces with
// real copies. The last three entries name fields of the superclass parts: a resource listed again
// in a subclass overrides the inherited default.
XtResource resources[] = {
    {const_cast<char*>(QobNlabelAlignment), const_cast<char*>(QobCLabelAlignment),
     const_cast<char*>(XmRAlignment), sizeof(unsigned char), OFF(labelAlignment),
     const_cast<char*>(XmRImmediate), (XtPointer)XmALIGNMENT_CENTER},
    {const_cast<char*>(QobNlabelDirection), const_cast<char*>(QobCLabelDirection),
     const_cast<char*>(XmRStringDirection), sizeof(unsigned char), OFF(labelDirection),
     const_cast<char*>(XmRImmediate), (XtPointer)XmSTRING_DIRECTION_L_TO_R},
    {const_cast<char*>(QobNfontList), const_cast<char*>(XmCFontList),
     const_cast<char*>(XmRFontList), sizeof(XmFontList), OFF(fontList),
     const_cast<char*>(XmRImmediate), nullptr},
    {const_cast<char*>(QobNlabelString), const_cast<char*>(XmCLabelString),
     const_cast<char*>(XmRXmString), sizeof(XmString), OFF(labelString),
     const_cast<char*>(XmRImmediate), nullptr},
    {const_cast<char*>(QobNtruncateLabel), const_cast<char*>(QobCTruncateLabel),
     const_cast<char*>(XmRBoolean), sizeof(Boolean), OFF(truncateLabel),
     const_cast<char*>(XmRImmediate), (XtPointer)False},
    {const_cast<char*>(QobNtruncateProc), const_cast<char*>(QobCTruncateProc),
     const_cast<char*>(QobRProc), sizeof(QobTruncateProc), OFF(truncateProc),
     const_cast<char*>(XmRImmediate), nullptr},
    {const_cast<char*>(QobNbufferType), const_cast<char*>(QobCBufferType),
     const_cast<char*>(QobRBufferType), sizeof(unsigned char),
     XtOffsetOf(QobLabelRec, qob_primitive.buffer_type), const_cast<char*>(XmRImmediate),
     (XtPointer)QobBUFFER_SHARED},
    {const_cast<char*>(XmNtraversalOn), const_cast<char*>(XmCTraversalOn),
     const_cast<char*>(XmRBoolean), sizeof(Boolean),
     XtOffsetOf(QobLabelRec, primitive.traversal_on), const_cast<char*>(XmRImmediate),
     (XtPointer)False},
    {const_cast<char*>(XmNhighlightThickness), const_cast<char*>(XmCHighlightThickness),
     const_cast<char*>(XmRHorizontalDimension), sizeof(Dimension),
     XtOffsetOf(QobLabelRec, primitive.highlight_thickness), const_cast<char*>(XmRImmediate),
     (XtPointer)0},
};

#undef OFF

// The class record below needs the addresses of these functions, so they are declared ahead of it
// and defined after it.
void Initialize(Widget request, Widget new_w, ArgList args, Cardinal* num_args);
void Destroy(Widget w);
Boolean SetValues(Widget current, Widget request, Widget new_w, ArgList args,
                  Cardinal* num_args);
void GetValuesHook(Widget w, ArgList args, Cardinal* num_args);
void ClassPartInitialize(WidgetClass wc);
void PreferredGeometry(Widget w, Dimension* width, Dimension* height);
void PrepareComponents(Widget w, unsigned int flags);
void LayoutComponents(Widget w);
void DrawComponents(Widget w, XEvent* event, Region region, XRectangle* rect);
void LayoutString(Widget w);
void DrawString(Widget w, XEvent* event, Region region, XRectangle* rect);
GC GetLabelGC(Widget w);

}  // namespace

// Resize, expose and query_geometry are inherited, so the label's own behaviour sits in the hooks
// of the two last parts. The slots of the label part are reached through the class of the
// instance, which lets a subclass replace the layout, the drawing or the GC alone.
QobLabelClassRec qobLabelClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&qobPrimitiveClassRec),
        /* class_name */ const_cast<char*>("QobLabel"),
        /* widget_size */ sizeof(QobLabelRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ ClassPartInitialize,
        /* class_inited */ False,
        /* initialize */ Initialize,
        /* initialize_hook */ nullptr,
        /* realize */ XtInheritRealize,
        /* actions */ nullptr,
        /* num_actions */ 0,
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
        /* get_values_hook */ GetValuesHook,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ XtInheritTranslations,
        /* query_geometry */ XtInheritQueryGeometry,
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
        /* bit_gravity */ QobInheritBitGravity,
        /* preferred_geometry */ PreferredGeometry,
        /* update_rect */ QobInheritPrimitiveUpdateRect,
        /* prepare_components */ PrepareComponents,
        /* layout_components */ LayoutComponents,
        /* draw_background */ QobInheritPrimitiveDrawBackground,
        /* draw_shadow */ QobInheritPrimitiveDrawShadow,
        /* draw_components */ DrawComponents,
        /* extension */ nullptr,
    },
    {
        /* layout_string */ LayoutString,
        /* draw_string */ DrawString,
        /* get_label_gc */ GetLabelGC,
        /* extension */ nullptr,
    },
};

WidgetClass qobLabelWidgetClass = reinterpret_cast<WidgetClass>(&qobLabelClassRec);

Widget QobCreateLabel(Widget parent, const char* name, ArgList args, Cardinal count) {
  QOB_REQUIRE(parent != nullptr && !parent->core.being_destroyed && name != nullptr);
  return XtCreateWidget(name, qobLabelWidgetClass, parent, args, count);
}

Boolean QobIsLabel(Widget w) { return w != nullptr && XtIsSubclass(w, qobLabelWidgetClass); }

namespace {

const char* const kDefaultTag = XmFONTLIST_DEFAULT_TAG;

// The cast holds only for qobLabelWidgetClass and its subclasses, whose records carry a label part
// at this offset.
QobLabelClassPart& LabelClassOf(WidgetClass wc) {
  return reinterpret_cast<QobLabelWidgetClass>(wc)->qob_label_class;
}

// Xt calls this for the label class and again for each subclass, superclasses first, so the
// superclass slots copied here are already resolved. The label class itself must return early: its
// superclass is QobPrimitive, whose record has no label part to read.
void ClassPartInitialize(WidgetClass wc) {
  if (wc == qobLabelWidgetClass) return;
  QobLabelClassPart& own = LabelClassOf(wc);
  QobLabelClassPart& super = LabelClassOf(wc->core_class.superclass);
  if (own.layout_string == QobInheritLayoutString) own.layout_string = super.layout_string;
  if (own.draw_string == QobInheritDrawString) own.draw_string = super.draw_string;
  if (own.get_label_gc == QobInheritGetLabelGC) own.get_label_gc = super.get_label_gc;
}

// Width of the highlight and shadow frame on one side. Callers add it once per side, so a
// highlight of 0 and a shadow of 2 take 4 pixels off the full width.
Dimension Inset(Widget w) {
  QobLabelWidget lw = reinterpret_cast<QobLabelWidget>(w);
  return static_cast<Dimension>(lw->primitive.highlight_thickness +
                                lw->primitive.shadow_thickness);
}

// Makes the GC for normal drawing and the two for the etched look. The fields are overwritten
// without a release, so the caller must have cleared or released them. The font list must already
// be the label's own copy, as the GCs are built from it.
void CreateGCs(Widget w) {
  QobLabelPart& l = QobLab(w);
  QobLabelWidget lw = reinterpret_cast<QobLabelWidget>(w);
  Pixel bg = w->core.background_pixel;
  l.label_GC = QobAllocateStringGC(w, l.fontList, lw->primitive.foreground, bg, True);
  l.insensitive_top_GC =
      QobAllocateStringGC(w, l.fontList, lw->primitive.top_shadow_color, bg, True);
  l.insensitive_bottom_GC =
      QobAllocateStringGC(w, l.fontList, lw->primitive.bottom_shadow_color, bg, True);
}

// Clearing the pointer after the release makes a second call on the same field harmless; shared
// GCs are counted by Xt, and a double release would upset the count.
void ReleaseGC(Widget w, GC* gc) {
  if (*gc) XtReleaseGC(w, *gc);
  *gc = nullptr;
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  QobLabelPart& l = QobLab(new_w);
  QobRepTypeCheck(new_w, XmRAlignment, &l.labelAlignment, XmALIGNMENT_CENTER);
  QobRepTypeCheck(new_w, XmRStringDirection, &l.labelDirection, XmSTRING_DIRECTION_L_TO_R);
  // Until here both fields hold the pointers the creator passed in or the null defaults. They are
  // replaced by copies because SetValues and Destroy free whatever the fields hold.
  l.labelString = QobXmStringCopy(new_w, l.labelString, XtName(new_w));
  l.fontList = QobXmFontListCopy(new_w, l.fontList, XmLABEL_FONTLIST);
  l.label_GC = l.insensitive_top_GC = l.insensitive_bottom_GC = nullptr;
  // Needs the copied font list from the step above; the three pointers were nulled first so that
  // no field holds stray memory.
  CreateGCs(new_w);
  std::memset(&l.label_rect, 0, sizeof l.label_rect);
  l.label_offset = 0;
  // Comes last, when the string, fonts, GCs and rectangle are all in place for any hook of the
  // label that the chain reaches.
  _QobPrimitiveChainInitialize(nullptr, new_w, qobLabelWidgetClass);
}

// Frees what Initialize, SetValues and the string setters left in the record: three GCs, the
// string copy and the font list copy. Each field is nulled so nothing stale remains.
void Destroy(Widget w) {
  QobLabelPart& l = QobLab(w);
  ReleaseGC(w, &l.label_GC);
  ReleaseGC(w, &l.insensitive_top_GC);
  ReleaseGC(w, &l.insensitive_bottom_GC);
  if (l.labelString) XmStringFree(l.labelString);
  l.labelString = nullptr;
  if (l.fontList) XmFontListFree(l.fontList);
  l.fontList = nullptr;
}

// Compares the old and new records, replaces the owned resources that differ and collects in
// config_flags and prepare_flags what has to be redone. No measuring or layout happens here; the
// chain call at the end receives the collected flags.
Boolean SetValues(Widget current, Widget, Widget new_w, ArgList, Cardinal*) {
  QobLabelPart& cur = QobLab(current);
  QobLabelPart& nw = QobLab(new_w);
  QobPrimitivePart& p = QobPrim(new_w);
  QobLabelWidget nl = reinterpret_cast<QobLabelWidget>(new_w);
  QobLabelWidget cl = reinterpret_cast<QobLabelWidget>(current);
  bool sensitive = QobPrimitiveIsSensitive(new_w);

  // The comparison is by pointer, so an equal font list at another address still counts as a
  // change. The new list is copied before the old copy is freed.
  if (nw.fontList != cur.fontList) {
    nw.fontList = QobXmFontListCopy(new_w, nw.fontList, XmLABEL_FONTLIST);
    if (cur.fontList) XmFontListFree(cur.fontList);
    p.config_flags |= QobCONFIG_ALL;
    p.prepare_flags |= QobLABEL_PREPARE_STRING;
    // All three GCs were built from the old font list, so all are remade. If a colour changed in
    // the same call, the blocks below release the GC just made and allocate another, which keeps
    // the references balanced.
    ReleaseGC(new_w, &nw.label_GC);
    ReleaseGC(new_w, &nw.insensitive_top_GC);
    ReleaseGC(new_w, &nw.insensitive_bottom_GC);
    CreateGCs(new_w);
  }
  // As with the font list, a differing pointer means the caller supplied a string the label does
  // not own yet. The text extent can change, so the string is also marked for measuring in
  // PrepareComponents.
  if (nw.labelString != cur.labelString) {
    nw.labelString = QobXmStringCopy(new_w, nw.labelString, XtName(new_w));
    if (cur.labelString) XmStringFree(cur.labelString);
    p.config_flags |= QobCONFIG_ALL;
    p.prepare_flags |= QobLABEL_PREPARE_STRING;
  }
  if (nl->primitive.foreground != cl->primitive.foreground) {
    ReleaseGC(new_w, &nw.label_GC);
    nw.label_GC = QobAllocateStringGC(new_w, nw.fontList, nl->primitive.foreground,
                                      new_w->core.background_pixel, True);
    p.config_flags |= QobCONFIG_REDRAW;
  }
  if (nl->primitive.top_shadow_color != cl->primitive.top_shadow_color) {
    ReleaseGC(new_w, &nw.insensitive_top_GC);
    nw.insensitive_top_GC = QobAllocateStringGC(
        new_w, nw.fontList, nl->primitive.top_shadow_color, new_w->core.background_pixel, True);
    // The two shadow-coloured GCs are used only for the etched drawing, so a sensitive label looks
    // the same and needs no redraw. The GC is still replaced, ready for when sensitivity changes.
    if (!sensitive) p.config_flags |= QobCONFIG_REDRAW;
  }
  if (nl->primitive.bottom_shadow_color != cl->primitive.bottom_shadow_color) {
    ReleaseGC(new_w, &nw.insensitive_bottom_GC);
    nw.insensitive_bottom_GC =
        QobAllocateStringGC(new_w, nw.fontList, nl->primitive.bottom_shadow_color,
                            new_w->core.background_pixel, True);
    if (!sensitive) p.config_flags |= QobCONFIG_REDRAW;
  }
  // Alignment decides label_rect.x in LayoutString, hence the layout flag. The old value is handed
  // to the check as the fallback, where Initialize hands over centre.
  if (nw.labelAlignment != cur.labelAlignment) {
    QobRepTypeCheck(new_w, XmRAlignment, &nw.labelAlignment, cur.labelAlignment);
    p.config_flags |= QobCONFIG_REDRAW | QobCONFIG_LAYOUT;
  }
  // Direction is only passed on to XmStringDraw and moves no rectangle, so a redraw is enough.
  if (nw.labelDirection != cur.labelDirection) {
    QobRepTypeCheck(new_w, XmRStringDirection, &nw.labelDirection, cur.labelDirection);
    p.config_flags |= QobCONFIG_REDRAW;
  }
  // Truncation is worked out afresh on each draw and leaves label_rect alone, so neither setting
  // needs a new measurement or layout.
  if (nw.truncateLabel != cur.truncateLabel || nw.truncateProc != cur.truncateProc)
    p.config_flags |= QobCONFIG_REDRAW;
  return _QobPrimitiveChainSetValues(current, nullptr, new_w, qobLabelWidgetClass);
}

// Xt has by now stored the label's internal pointers in the caller's variables. This hook
// overwrites them with copies; otherwise a caller that frees its result would free the label's own
// string or font list. A null field is reported as null.
void GetValuesHook(Widget w, ArgList args, Cardinal* num_args) {
  QobLabelPart& l = QobLab(w);
  for (Cardinal i = 0; i < *num_args; ++i) {
    if (std::strcmp(args[i].name, QobNlabelString) == 0)
      *reinterpret_cast<XmString*>(args[i].value) =
          l.labelString ? XmStringCopy(l.labelString) : nullptr;
    else if (std::strcmp(args[i].name, QobNfontList) == 0)
      *reinterpret_cast<XmFontList*>(args[i].value) =
          l.fontList ? XmFontListCopy(l.fontList) : nullptr;
  }
}

// Builds on the extent that PrepareComponents stored, so the string must have been measured first.
// A text 40 wide with an inset of 2 and side margins of 2 asks for 40 + 2 + 2 + 2 + 2 = 48.
void PreferredGeometry(Widget w, Dimension* width, Dimension* height) {
  QobLabelPart& l = QobLab(w);
  QobPrimitivePart& p = QobPrim(w);
  Dimension inset = Inset(w);
  *width = static_cast<Dimension>(l.label_rect.width + inset + p.marginLeft + inset +
                                  p.marginRight);
  *height = static_cast<Dimension>(l.label_rect.height + inset + p.marginTop + inset +
                                   p.marginBottom);
}

// Measures the string only when its flag is set, so other changes do not pay for it. Without a
// string or font list the extent becomes 0 by 0, which makes _QobLabelDrawString draw nothing.
void PrepareComponents(Widget w, unsigned int flags) {
  if (!(flags & QobLABEL_PREPARE_STRING)) return;
  QobLabelPart& l = QobLab(w);
  Dimension width = 0, height = 0;
  if (l.labelString && l.fontList) XmStringExtent(l.fontList, l.labelString, &width, &height);
  l.label_rect.width = width;
  l.label_rect.height = height;
}

// Goes through the class of the instance and not straight to LayoutString, so that a subclass's
// own layout_string is used. DrawComponents does the same for the drawing.
void LayoutComponents(Widget w) { QobLabClass(w).layout_string(w); }

void DrawComponents(Widget w, XEvent* event, Region region, XRectangle* rect) {
  QobLabClass(w).draw_string(w, event, region, rect);
}

// Places label_rect from its measured size. Beginning starts at the content rectangle, end counts
// back from the right edge, and all other values centre in the full widget without regard to
// margins. With a width of 100, a text of 40, an inset of 2 and a right margin of 2, end gives x =
// 100 - 40 - 4 = 56.
void LayoutString(Widget w) {
  QobLabelPart& l = QobLab(w);
  QobPrimitivePart& p = QobPrim(w);
  int width = w->core.width, height = w->core.height;
  int x;
  switch (l.labelAlignment) {
    case XmALIGNMENT_BEGINNING:
      x = p.widget_rect.x;
      break;
    case XmALIGNMENT_END:
      x = width - l.label_rect.width - (Inset(w) + p.marginRight);
      break;
    default:
      // Computed in int, so a text wider than the widget gives a negative start: width 30 and text
      // 50 give -10, which hides the same amount on both sides once clipped.
      x = (width - l.label_rect.width) / 2;
      break;
  }
  l.label_rect.x = static_cast<short>(x);
  l.label_rect.y = static_cast<short>((height - l.label_rect.height) / 2);
}

// The GC is fetched through the class hook, so a subclass can change the text colour by supplying
// get_label_gc and keep this drawing as it is.
void DrawString(Widget w, XEvent*, Region, XRectangle*) { _QobLabelDrawString(w, _QobLabelGetLabelGC(w)); }

GC GetLabelGC(Widget w) { return QobLab(w).label_GC; }

}  // namespace

GC _QobLabelGetLabelGC(Widget w) {
  QOB_REQUIRE(QobIsLabel(w));
  QOB_REQUIRE(QobLabClass(w).get_label_gc != nullptr);
  return QobLabClass(w).get_label_gc(w);
}

// Relies on label_rect having been measured and placed beforehand. The `gc` argument matters only
// for a sensitive label; an insensitive one uses the label's two shadow-coloured GCs.
void _QobLabelDrawString(Widget w, GC gc) {
  QobLabelPart& l = QobLab(w);
  QobPrimitivePart& p = QobPrim(w);
  if (!l.labelString || l.label_rect.width == 0 || l.label_rect.height == 0) return;
  Drawable d = _QobPrimitiveDrawable(w);
  if (d == 0) return;
  bool sensitive = QobPrimitiveIsSensitive(w);
  XmString drawn = l.labelString;
  XmString truncated = nullptr;
  // Only a text wider than the content rectangle is shortened. Without a procedure nothing at all
  // is drawn and a warning is given.
  if (l.truncateLabel && p.widget_rect.width < l.label_rect.width) {
    if (!l.truncateProc) {
      QobWarning(w, "If XmNtruncateLabel is true, XmNtruncateProc cannot be NULL.");
      return;
    }
    char* text = QobXmStringGetPSZ(l.labelString, kDefaultTag);
    if (text) {
      // The etched look draws a second copy one pixel to the right, so one pixel less is available
      // when insensitive. A content width of 60 with an offset of 1 leaves 59, or 58 when
      // insensitive; a negative result becomes 0.
      int available = static_cast<int>(p.widget_rect.width) - l.label_offset;
      if (!sensitive) available -= 1;
      if (available < 0) available = 0;
      truncated = l.truncateProc(text, kDefaultTag, l.fontList,
                                 static_cast<Dimension>(available));
      XtFree(text);
      // When the procedure returns null, or no text could be extracted, the full string is drawn
      // and the clip rectangle cuts it off.
      if (truncated) drawn = truncated;
    }
  }
  Display* dpy = XtDisplay(w);
  XRectangle clip = p.widget_rect;
  int x = l.label_rect.x + l.label_offset, y = l.label_rect.y + l.label_offset;
  if (sensitive) {
    XmStringDraw(dpy, d, l.fontList, drawn, gc, static_cast<Position>(x),
                 static_cast<Position>(y), l.label_rect.width, l.labelAlignment,
                 l.labelDirection, &clip);
  } else {
    // The etching is two draws: the top shadow colour one pixel down and right, then the bottom
    // shadow colour at the true position. The order matters, as the second copy has to lie over
    // the first.
    XmStringDraw(dpy, d, l.fontList, drawn, l.insensitive_top_GC, static_cast<Position>(x + 1),
                 static_cast<Position>(y + 1), l.label_rect.width, l.labelAlignment,
                 l.labelDirection, &clip);
    XmStringDraw(dpy, d, l.fontList, drawn, l.insensitive_bottom_GC, static_cast<Position>(x),
                 static_cast<Position>(y), l.label_rect.width, l.labelAlignment,
                 l.labelDirection, &clip);
  }
  // `drawn` may be the label's own string, so only the procedure's result is freed.
  if (truncated) XmStringFree(truncated);
}

// A non-null string is compared before it is copied, so an unchanged text costs no allocation or
// redraw. A null one has to be turned into an empty string first, which is why its comparison
// comes after the creation and frees the new string when equal.
void QobLabelSetString(Widget w, XmString string) {
  QOB_REQUIRE(QobIsLabel(w) && !w->core.being_destroyed);
  QobLabelPart& l = QobLab(w);
  if (string && l.labelString && XmStringCompare(string, l.labelString)) return;
  XmString copy = string ? XmStringCopy(string) : XmStringCreate(const_cast<char*>(""),
                                                                  const_cast<char*>(kDefaultTag));
  if (!string && l.labelString && XmStringCompare(copy, l.labelString)) {
    XmStringFree(copy);
    return;
  }
  if (l.labelString) XmStringFree(l.labelString);
  l.labelString = copy;
  // The order is fixed: measuring sets the extent, the layout hook places the text from that
  // extent, and the redraw uses both. Drawing earlier would use the rectangle of the old string.
  _QobPrimitivePrepareComponents(w, QobLABEL_PREPARE_STRING);
  if (QobPrimClass(w).layout_components) QobPrimClass(w).layout_components(w);
  _QobPrimitiveRedraw(w);
}

// The text is turned into a compound string straight away, since the comparison needs one. When it
// equals the present string the new one is freed here; otherwise the label takes it over.
void QobLabelSetStringPSZ(Widget w, const char* text) {
  QOB_REQUIRE(QobIsLabel(w) && !w->core.being_destroyed);
  XmString string =
      XmStringCreate(const_cast<char*>(text ? text : ""), const_cast<char*>(kDefaultTag));
  QobLabelPart& l = QobLab(w);
  if (l.labelString && XmStringCompare(string, l.labelString)) {
    XmStringFree(string);
    return;
  }
  // The created string is kept as it is, without a further copy.
  if (l.labelString) XmStringFree(l.labelString);
  l.labelString = string;
  // Same sequence as in QobLabelSetString: measure, place, draw.
  _QobPrimitivePrepareComponents(w, QobLABEL_PREPARE_STRING);
  if (QobPrimClass(w).layout_components) QobPrimClass(w).layout_components(w);
  _QobPrimitiveRedraw(w);
}
