// Graphics-context factories of the widget set.
#include "widgets/QobGC.h"

#include <Xm/XmP.h>

#include "widgets/QobAssert.h"
#include "widgets/QobPixmap.h"

namespace {

// Builds the GCs that widgets draw with, each by filling an XGCValues and a mask naming the fields
// that count, then asking Xt for a match. GCs whose font or clip changes between draws go through
// XtAllocateGC with those fields declared; the others come from XtGetGC and must be treated as
// read-only, since other widgets may hold the same one. Insensitive drawing swaps the solid fill
// for a two-colour tile.
bool Live(Widget w) { return w != nullptr && !w->core.being_destroyed; }

// The fields a string draw changes on its GC (font per segment, clip).
const XtGCMask kStringDynamic = GCFont | GCClipMask | GCClipXOrigin | GCClipYOrigin;
// Xt lets a holder change only the fields declared here, so a new per-draw change needs its bit
// added.
const XtGCMask kCopyDynamic = GCClipMask | GCClipXOrigin | GCClipYOrigin;

}  // namespace

// The depth must equal that of the GC using the tile, or the server rejects it.
Pixmap QobInsensitiveTile(Screen* screen, int depth, Pixel foreground, Pixel background) {
  QOB_REQUIRE(screen != nullptr);
  return XmGetPixmapByDepth(screen, const_cast<char*>("50_foreground"), foreground,
                            background, depth);
}

GC QobAllocateStringGC(Widget w, XmFontList font_list, Pixel foreground, Pixel background,
                       Boolean sensitive) {
  QOB_REQUIRE(Live(w));
  XGCValues values;
  XtGCMask mask = GCForeground | GCBackground | GCGraphicsExposures;
  values.foreground = foreground;
  values.background = background;
  values.graphics_exposures = False;
  XFontStruct* font = nullptr;
  // `values` starts uninitialised, so the font bit is set only once a font has been found;
  // otherwise the GC keeps its default font.
  if (font_list && XmeRenderTableGetDefaultFont(font_list, &font) && font) {
    values.font = font->fid;
    mask |= GCFont;
  }
  if (!sensitive) {
    values.fill_style = FillTiled;
    values.tile = QobInsensitiveTile(XtScreen(w), w->core.depth, foreground, background);
    mask |= GCFillStyle | GCTile;
  }
  return XtAllocateGC(w, w->core.depth, mask, &values, kStringDynamic, 0);
}

GC QobAllocateColorGC(Widget w, Pixel foreground, Pixel background, Boolean sensitive) {
  QOB_REQUIRE(Live(w));
  XGCValues values;
  XtGCMask mask = GCForeground | GCBackground | GCGraphicsExposures;
  values.foreground = foreground;
  values.background = background;
  values.graphics_exposures = False;
  if (!sensitive) {
    values.fill_style = FillTiled;
    values.tile = QobInsensitiveTile(XtScreen(w), w->core.depth, foreground, background);
    mask |= GCFillStyle | GCTile;
  }
  return XtGetGC(w, mask, &values);
}

GC QobAllocateTileGC(Widget w, Pixmap pixmap) {
  QOB_REQUIRE(Live(w));
  XGCValues values;
  XtGCMask mask = GCGraphicsExposures;
  values.graphics_exposures = False;
  // The pixmap must have the widget's depth, because XtGetGC makes the GC for that depth.
  if (QobPixmapGood(pixmap)) {
    values.fill_style = FillTiled;
    values.tile = pixmap;
    mask |= GCFillStyle | GCTile;
  }
  return XtGetGC(w, mask, &values);
}

GC QobAllocateCopyGC(Widget w) {
  QOB_REQUIRE(Live(w));
  XGCValues values;
  values.graphics_exposures = False;
  return XtAllocateGC(w, w->core.depth, GCGraphicsExposures, &values, kCopyDynamic, 0);
}

GC QobAllocateSelectionGC(Widget w, int line_width, Pixel foreground, Pixel background) {
  QOB_REQUIRE(Live(w));
  XGCValues values;
  values.function = GXxor;
  // XOR with this value swaps the two colours, so drawing the same shape twice restores the
  // window. With foreground 5 and background 3 it is 6: 3 ^ 6 = 5, then 5 ^ 6 = 3.
  values.foreground = foreground ^ background;
  values.line_width = line_width;
  values.subwindow_mode = IncludeInferiors;
  values.graphics_exposures = False;
  return XtGetGC(w, GCFunction | GCForeground | GCLineWidth | GCSubwindowMode |
                        GCGraphicsExposures,
                 &values);
}

GC QobAllocatePlainGC(Widget w) {
  QOB_REQUIRE(Live(w));
  XGCValues values;
  values.graphics_exposures = False;
  return XtGetGC(w, GCGraphicsExposures, &values);
}
