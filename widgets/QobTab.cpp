// QobTab: the pieces of a tab's face, their preparation and drawing.
#include "widgets/QobTabP.h"

#include <algorithm>

#include "widgets/QobPixmap.h"
#include "widgets/QobPrivate.h"
#include "widgets/QobRepType.h"

namespace {

#define OFFSET(field) XtOffsetOf(QobTabRec, qob_tab.field)
#define STR(s) const_cast<char*>(s)
// With XmRImmediate the last field is the default value itself, not an address, so an unset pixmap
// starts as QobUNSPECIFIED_PIXMAP without any conversion.
#define PIXMAP_RESOURCE(name, cls, field)                                                   \
  {STR(name), STR(cls), STR(XmRPixmap), sizeof(Pixmap), OFFSET(pixmaps.field), \
   STR(XmRImmediate), reinterpret_cast<XtPointer>(QobUNSPECIFIED_PIXMAP)}

XtResource resources[] = {
    PIXMAP_RESOURCE(QobNbottomPixmap, QobCBottomPixmap, bottomPixmap),
    PIXMAP_RESOURCE(QobNhorizontalPixmap, QobCHorizontalPixmap, horizontalPixmap),
    PIXMAP_RESOURCE(QobNleftPixmap, QobCLeftPixmap, leftPixmap),
    PIXMAP_RESOURCE(QobNrightPixmap, QobCRightPixmap, rightPixmap),
    PIXMAP_RESOURCE(QobNtopPixmap, QobCTopPixmap, topPixmap),
    PIXMAP_RESOURCE(QobNverticalPixmap, QobCVerticalPixmap, verticalPixmap),
    PIXMAP_RESOURCE(QobNbottomRaisedPixmap, QobCBottomRaisedPixmap, bottomRaisedPixmap),
    PIXMAP_RESOURCE(QobNhorizontalRaisedPixmap, QobCHorizontalRaisedPixmap,
                    horizontalRaisedPixmap),
    PIXMAP_RESOURCE(QobNleftRaisedPixmap, QobCLeftRaisedPixmap, leftRaisedPixmap),
    PIXMAP_RESOURCE(QobNrightRaisedPixmap, QobCRightRaisedPixmap, rightRaisedPixmap),
    PIXMAP_RESOURCE(QobNtopRaisedPixmap, QobCTopRaisedPixmap, topRaisedPixmap),
    PIXMAP_RESOURCE(QobNverticalRaisedPixmap, QobCVerticalRaisedPixmap, verticalRaisedPixmap),
    {STR(QobNorientation), STR(XmCOrientation), STR(XmROrientation), sizeof(unsigned char),
     OFFSET(orientation), STR(XmRImmediate), reinterpret_cast<XtPointer>(XmVERTICAL)},
};

// One piece: its pixmap, its raised variant, where its size is kept, its
// preparation bits and resource names.
struct Piece {
  // These are pointers to members, not addresses, so one constant table serves every tab:
  // t->pixmaps.*p.pixmap selects the field in whichever instance is at hand.
  Pixmap QobTabPixmaps::*pixmap;
  Pixmap QobTabPixmaps::*raised;
  Dimension QobTabPart::*width;
  Dimension QobTabPart::*height;
  // SetValues sets these bits in prepare_flags when a pixmap changes, and Prepare tests them.
  unsigned int flag;
  unsigned int raised_flag;
  const char* name;
  const char* raised_name;
};

// DrawBackground picks its pieces by index, so the order bottom, horizontal, left, right, top,
// vertical must stay in step with it. The loops in Prepare, Initialize and SetValues work with any
// order.
const Piece kPieces[] = {
    {&QobTabPixmaps::bottomPixmap, &QobTabPixmaps::bottomRaisedPixmap, &QobTabPart::bottom_width,
     &QobTabPart::bottom_height, QobTAB_PREPARE_BOTTOM, QobTAB_PREPARE_BOTTOM_RAISED,
     QobNbottomPixmap, QobNbottomRaisedPixmap},
    {&QobTabPixmaps::horizontalPixmap, &QobTabPixmaps::horizontalRaisedPixmap,
     &QobTabPart::horizontal_width, &QobTabPart::horizontal_height, QobTAB_PREPARE_HORIZONTAL,
     QobTAB_PREPARE_HORIZONTAL_RAISED, QobNhorizontalPixmap, QobNhorizontalRaisedPixmap},
    {&QobTabPixmaps::leftPixmap, &QobTabPixmaps::leftRaisedPixmap, &QobTabPart::left_width,
     &QobTabPart::left_height, QobTAB_PREPARE_LEFT, QobTAB_PREPARE_LEFT_RAISED, QobNleftPixmap,
     QobNleftRaisedPixmap},
    {&QobTabPixmaps::rightPixmap, &QobTabPixmaps::rightRaisedPixmap, &QobTabPart::right_width,
     &QobTabPart::right_height, QobTAB_PREPARE_RIGHT, QobTAB_PREPARE_RIGHT_RAISED,
     QobNrightPixmap, QobNrightRaisedPixmap},
    {&QobTabPixmaps::topPixmap, &QobTabPixmaps::topRaisedPixmap, &QobTabPart::top_width,
     &QobTabPart::top_height, QobTAB_PREPARE_TOP, QobTAB_PREPARE_TOP_RAISED, QobNtopPixmap,
     QobNtopRaisedPixmap},
    {&QobTabPixmaps::verticalPixmap, &QobTabPixmaps::verticalRaisedPixmap,
     &QobTabPart::vertical_width, &QobTabPart::vertical_height, QobTAB_PREPARE_VERTICAL,
     QobTAB_PREPARE_VERTICAL_RAISED, QobNverticalPixmap, QobNverticalRaisedPixmap},
};

// Hooked into the chained prepare_components slot, so the superclasses' procedures run separately
// and are not called from here. Bits that belong to other classes are ignored. The sizes that
// DrawBackground later reads are filled in through the pointers passed here, for both orientations
// whichever one is current.
void Prepare(Widget w, unsigned int flags) {
  QobTabPart* t = &QobTabOf(w);
  for (const Piece& p : kPieces) {
    if (flags & p.flag)
      _QobPixmapPrepare(w, &(t->pixmaps.*p.pixmap), &(t->*p.width), &(t->*p.height), p.name);
    if (flags & p.raised_flag) {
      // Validated only: the raised piece is drawn at the normal piece's size.
      Dimension width = 0, height = 0;
      _QobPixmapPrepare(w, &(t->pixmaps.*p.raised), &width, &height, p.raised_name);
    }
  }
}

// The pixmap to draw for a piece: the raised variant while raised, when usable.
Pixmap PieceOf(Widget w, const Piece& p) {
  // Falling back to the normal pixmap lets a tab with no usable raised variant keep its face while
  // raised. The fallback may be unusable too, which Copy checks.
  QobTabPart* t = &QobTabOf(w);
  if (QobBut(w).raised && QobPixmapGood(t->pixmaps.*p.raised)) return t->pixmaps.*p.raised;
  return t->pixmaps.*p.pixmap;
}

// Sizes arrive as signed ints so that a zero or negative result of the caller's arithmetic is
// dropped here; cast to unsigned, it would become a huge area. The copy starts at the pixmap's top
// left corner, so a reduced size keeps the left or upper part. XCopyArea needs piece and drawable
// to have the same depth.
void Copy(Widget w, Drawable d, GC gc, Pixmap piece, int width, int height, int x, int y) {
  if (!QobPixmapGood(piece) || width <= 0 || height <= 0) return;
  XCopyArea(XtDisplay(w), piece, d, gc, 0, 0, static_cast<unsigned>(width),
            static_cast<unsigned>(height), x, y);
}

// Fills the draw_background slot, which runs before shadow and components, so those end up on top
// of the pieces. The pieces themselves go over the button's own background. Tiles are laid first
// and the two end pieces after them, so the ends cover whatever tile lies beneath.
void DrawBackground(Widget w, XEvent* event, Region region, XRectangle* rect) {
  // Taken from the button's class record, not from the widget's class: for a tab, the latter slot
  // holds this very function and the call would recurse without end.
  QobDrawProc button_background = qobButtonClassRec.qob_primitive_class.draw_background;
  if (button_background != nullptr) button_background(w, event, region, rect);

  QobTabPart* t = &QobTabOf(w);
  QobPrimitivePart* p = &QobPrim(w);
  XmPrimitivePart* prim = &reinterpret_cast<XmPrimitiveWidget>(w)->primitive;
  Drawable d = _QobPrimitiveDrawable(w);
  // A window that does not exist yet is 0, and there is then nothing to draw into.
  if (d == 0) return;
  GC gc = QobBut(w).pixmap_GC;
  // A GC keeps its clip mask between uses, and this one belongs to the button part. Clearing it
  // keeps a mask left by earlier drawing from cutting the pieces.
  XSetClipMask(XtDisplay(w), gc, None);
  const int inset = prim->highlight_thickness + prim->shadow_thickness;
  const int width = w->core.width, height = w->core.height;
  const Piece& bottom = kPieces[0];
  const Piece& horizontal = kPieces[1];
  const Piece& left = kPieces[2];
  const Piece& right = kPieces[3];
  const Piece& top = kPieces[4];
  const Piece& vertical = kPieces[5];

  if (t->orientation == XmVERTICAL) {
    // The pieces stay inside highlight, shadow and margins. With highlight 2, shadow 2 and
    // marginTop 3, the inset is 4 and first is 7.
    const int first = inset + p->marginTop;
    const int last = height - (inset + p->marginBottom);
    int y = first;
    // The normal pixmap decides this even while the raised one is shown, so raising the tab does
    // not shift the tiles.
    if (QobPixmapGood(t->pixmaps.topPixmap)) y += t->top_height;
    const int tile_w = t->vertical_width, tile_h = t->vertical_height;
    // The height test also protects the loop: with a tile height of 0, y would not advance and the
    // loop would not end.
    if (QobPixmapGood(t->pixmaps.verticalPixmap) && tile_h > 0) {
      // Centred on the full widget width, without regard to margins: width 60 and tile 20 give x =
      // 20. A tile wider than the widget gets a negative x, and the server clips it.
      const int x = (width - tile_w) / 2;
      while (y < last) {
        // The last tile is cut to fit. With first 4, top height 10, last 50 and tile height 16,
        // tiles go to y = 14 and 30 at full height, then to 46 with height 4, and the loop stops.
        // If the margins leave no room, it does not run at all.
        const int h = std::min(tile_h, last - y);
        Copy(w, d, gc, PieceOf(w, vertical), tile_w, h, x, y);
        if (h < tile_h) break;
        y += tile_h;
      }
    }
    if (t->top_width > 0 && t->top_height > 0)
      Copy(w, d, gc, PieceOf(w, top), t->top_width, t->top_height, (width - t->top_width) / 2,
           first);
    // Tiles run down to last, not to the top of this piece, so it must be drawn after them. With
    // last 50 and height 12 it starts at 38 and covers the tile ends there. In a short tab it also
    // overlaps the top piece.
    if (t->bottom_width > 0 && t->bottom_height > 0)
      Copy(w, d, gc, PieceOf(w, bottom), t->bottom_width, t->bottom_height,
           (width - t->bottom_width) / 2, last - t->bottom_height);
  } else {
    // The same scheme with the axes exchanged: the left piece sits at first, the right one ends at
    // last, and tiles between them keep their height but may lose width.
    const int first = inset + p->marginLeft;
    const int last = width - (inset + p->marginRight);
    int x = first;
    if (QobPixmapGood(t->pixmaps.leftPixmap)) x += t->left_width;
    const int tile_w = t->horizontal_width, tile_h = t->horizontal_height;
    if (QobPixmapGood(t->pixmaps.horizontalPixmap) && tile_w > 0) {
      const int y = (height - tile_h) / 2;
      while (x < last) {
        // With first 4, left width 20, last 100 and tile width 30, tiles start at 24, 54 and 84,
        // the last one cut to 16.
        const int cut = std::min(tile_w, last - x);
        Copy(w, d, gc, PieceOf(w, horizontal), cut, tile_h, x, y);
        if (cut < tile_w) break;
        x += tile_w;
      }
    }
    if (t->left_width > 0 && t->left_height > 0)
      Copy(w, d, gc, PieceOf(w, left), t->left_width, t->left_height, first,
           (height - t->left_height) / 2);
    if (t->right_width > 0 && t->right_height > 0)
      Copy(w, d, gc, PieceOf(w, right), t->right_width, t->right_height, last - t->right_width,
           (height - t->right_height) / 2);
  }
}

// Xt runs the superclasses' initialize procedures first, so the button and primitive parts are
// already set up. The sizes are zeroed before the chain call because they are not resources, and
// DrawBackground takes a zero size as a piece to skip.
void Initialize(Widget request, Widget new_w, ArgList, Cardinal*) {
  QobTabPart* t = &QobTabOf(new_w);
  for (const Piece& p : kPieces) t->*p.width = t->*p.height = 0;
  // DrawBackground treats every value other than XmVERTICAL as horizontal, so an invalid byte has
  // to be replaced before anything uses it.
  QobRepTypeCheck(new_w, XmROrientation, &t->orientation, XmVERTICAL);
  // Must come last: when the widget is a plain tab, this triggers the shared post-processing,
  // which should find the tab's fields in order. For a subclass, that work waits for the
  // subclass's own call.
  _QobPrimitiveChainInitialize(request, new_w, qobTabWidgetClass);
}

// Turns differences between the old and new records into pending work, which the final chain call
// carries out. Flags are added with OR because the superclasses' set_values procedures have
// already run on the same words.
Boolean SetValues(Widget current, Widget request, Widget new_w, ArgList, Cardinal*) {
  QobTabPart* cur = &QobTabOf(current);
  QobTabPart* t = &QobTabOf(new_w);
  QobPrimitivePart* p = &QobPrim(new_w);
  for (const Piece& piece : kPieces) {
    // Pixmaps are compared by id, so drawing new contents into the same pixmap and setting it
    // again raises no flag here.
    if (t->pixmaps.*piece.pixmap != cur->pixmaps.*piece.pixmap) {
      p->config_flags |= QobCONFIG_ALL;
      p->prepare_flags |= piece.flag;
    }
    if (t->pixmaps.*piece.raised != cur->pixmaps.*piece.raised) {
      p->config_flags |= QobCONFIG_ALL;
      p->prepare_flags |= piece.raised_flag;
    }
  }
  // An invalid new value becomes vertical, even if the tab was horizontal before. No prepare bits
  // are needed, since pieces are prepared without regard to orientation.
  if (t->orientation != cur->orientation) {
    QobRepTypeCheck(new_w, XmROrientation, &t->orientation, XmVERTICAL);
    p->config_flags |= QobCONFIG_ALL;
  }
  return _QobPrimitiveChainSetValues(current, request, new_w, qobTabWidgetClass);
}

}  // namespace

// The parts are positional and must follow the superclass chain, from core down to the tab's own.
// Xt chains initialize, set_values and destroy, so the null destroy still leaves the superclasses'
// ones running. draw_background is replaced instead of chained, which is why DrawBackground calls
// the button's version itself.
QobTabClassRec qobTabClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&qobButtonClassRec),
        /* class_name */ STR("QobTab"),
        /* widget_size */ sizeof(QobTabRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ nullptr,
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
        /* destroy */ nullptr,
        /* resize */ XtInheritResize,
        /* expose */ XtInheritExpose,
        /* set_values */ SetValues,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ XtInheritTranslations,
        /* query_geometry */ XtInheritQueryGeometry,
        /* display_accelerator */ XtInheritDisplayAccelerator,
        /* extension */ nullptr,
    },
    {
        /* border_highlight */ XmInheritBorderHighlight,
        /* border_unhighlight */ XmInheritBorderUnhighlight,
        /* translations */ XtInheritTranslations,
        /* arm_and_activate */ XmInheritArmAndActivate,
        /* syn_resources */ nullptr,
        /* num_syn_resources */ 0,
        /* extension */ nullptr,
    },
    {
        /* bit_gravity */ QobInheritBitGravity,
        /* preferred_geometry */ QobInheritPrimitivePreferredGeometry,
        /* update_rect */ QobInheritPrimitiveUpdateRect,
        /* prepare_components */ Prepare,
        /* layout_components */ QobInheritPrimitiveLayoutComponents,
        /* draw_background */ DrawBackground,
        /* draw_shadow */ QobInheritPrimitiveDrawShadow,
        /* draw_components */ QobInheritPrimitiveDrawComponents,
        /* extension */ nullptr,
    },
    {
        /* layout_string */ QobInheritLayoutString,
        /* draw_string */ QobInheritDrawString,
        /* get_label_gc */ QobInheritGetLabelGC,
        /* extension */ nullptr,
    },
    {
        /* layout_pixmap */ QobInheritLayoutPixmap,
        /* draw_pixmap */ QobInheritDrawPixmap,
        /* draw_raise_border */ QobInheritDrawRaiseBorder,
        /* arm_timeout */ QobInheritArmTimeout,
        /* extension */ nullptr,
    },
    {
        /* extension */ nullptr,
    },
};

WidgetClass qobTabWidgetClass = reinterpret_cast<WidgetClass>(&qobTabClassRec);

// The new tab is unmanaged, as XtCreateWidget leaves it; the caller has to manage it before it can
// appear.
Widget QobCreateTab(Widget parent, const char* name, ArgList args, Cardinal count) {
  QOB_REQUIRE(parent != nullptr && name != nullptr);
  return XtCreateWidget(name, qobTabWidgetClass, parent, args, count);
}

// The null test comes first because XtIsSubclass needs a real widget. Subclasses of the tab count
// as tabs too.
Boolean QobIsTab(Widget w) { return w != nullptr && XtIsSubclass(w, qobTabWidgetClass); }
