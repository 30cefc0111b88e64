// Private helpers shared by the classes of the widget set: the warning
// format, the small geometry functions that move, resize and centre
// children, and the action look-up. Not for application code.
#ifndef QV_WIDGETS_QOBPRIVATE_H
#define QV_WIDGETS_QOBPRIVATE_H

#include <Xm/XmP.h>

#include "widgets/QobAssert.h"

// Pending work of a set-values pass (the config_flags word of the bases).
enum {
  QobCONFIG_PREFERRED = 1,  // recompute the preferred size
  QobCONFIG_LAYOUT = 2,     // lay the components out again
  QobCONFIG_REDRAW = 4,     // redraw
  QobCONFIG_ALL = 7
};

// ---- Warnings (all go through the application context's warning handler) ----

// Emits "\n  Filename:      <file>\n  Line Number:   <line>\n  Widget Name: ..."
// (labels padded to 14 columns) with the file ("unknown" when null), the
// line ("unknown" when 0), the widget's name and class, its window
// ("unrealized", "0x<hex>", "0x<hex> (parent's)" for a gadget, "invalid"
// when 0), then `message`. Texts are arguments, never formats. The
// formatted text lives in a static buffer of the module.
void _QobWarning(Widget w, const char* message, const char* file_name, int line);

// Formats `format` (one "%s") with `argument` into a static buffer and
// passes it to _QobWarning. A format with other conversions than one %s
// prints the format itself, unformatted.
void _QobArgWarning(Widget w, const char* format, const char* argument,
                    const char* file_name, int line);

// The short form "\n\tName: <name>\n\tClass: <class>\n\t<message>\n".
void _QobClassWarning(Widget w, const char* message);

// The same three as macros that fill in the file and line of the caller.
#define QobWarning(w, msg) _QobWarning((w), (msg), __FILE__, __LINE__)
#define QobArgWarning(w, fmt, arg) _QobArgWarning((w), (fmt), (arg), __FILE__, __LINE__)

// ---- Geometry (widgets must be live: not null, not being destroyed) ----

// Offset centring `two` in `one` vertically / horizontally: (one - two) / 2,
// or 0 when `two` is at least as tall / wide.
Position _QobHeightCenter(Widget one, Widget two);
Position _QobWidthCenter(Widget one, Widget two);

// Configures `w` (keeping its border width). Nothing happens when width or
// height is 0 or all four equal the current geometry. Qob primitives and
// managers accept a size other than their preferred one (their
// use-preferred flags are cleared for the call); other objects go through
// Motif's object-configure routine.
void _QobConfigureWidget(Widget w, Position x, Position y, Dimension width,
                         Dimension height);

// Ignores zero and unchanged sizes; else _QobConfigureWidget at the current
// position.
void _QobResizeWidget(Widget w, Dimension width, Dimension height);

// Ignores an unchanged position; else moves the widget.
void _QobMoveWidget(Widget w, Position x, Position y);

// The preferred size of `w`: preferredWidth/Height of a Qob primitive or
// manager, else the answer of a geometry query (current size where the
// reply does not set it). Either out pointer may be null.
void _QobPreferredGeometry(Widget w, Dimension* width_out, Dimension* height_out);

// The procedure of the action `name` of `widget_class`, or null.
XtActionProc _QobGetActionProc(WidgetClass widget_class, const char* name);

#endif
