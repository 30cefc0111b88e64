// Graphics-context factories of the widget set. Every GC has graphics
// exposures off. "Shared" GCs come from the toolkit's GC cache and are
// released with XtReleaseGC; unshared ones come from XtAllocateGC and are
// released with XtReleaseGC too. Each call needs a live widget and answers
// the GC (never null).
#ifndef QV_WIDGETS_QOBGC_H
#define QV_WIDGETS_QOBGC_H

#include <Xm/Xm.h>

// Foreground and, when `font_list` has a default font, that font; when not
// `sensitive`, tiled with Motif's "50_foreground" pixmap of the two colours
// at the widget's depth. Unshared.
GC QobAllocateStringGC(Widget w, XmFontList font_list, Pixel foreground, Pixel background,
                       Boolean sensitive);

// Shared; the foreground, or the same 50 % tile when not sensitive.
GC QobAllocateColorGC(Widget w, Pixel foreground, Pixel background, Boolean sensitive);

// Shared; tiled with `pixmap` when it is good, else plain.
GC QobAllocateTileGC(Widget w, Pixmap pixmap);

// Unshared, with clip origin and clip mask left modifiable (to copy masked
// pixmaps).
GC QobAllocateCopyGC(Widget w);

// Shared; XOR of foreground and background, the line width, drawing
// through child windows.
GC QobAllocateSelectionGC(Widget w, int line_width, Pixel foreground, Pixel background);

// Shared, default values.
GC QobAllocatePlainGC(Widget w);

// Motif's cached "50_foreground" pixmap of the colours (released with
// XmDestroyPixmap).
Pixmap QobInsensitiveTile(Screen* screen, int depth, Pixel foreground, Pixel background);

#endif
