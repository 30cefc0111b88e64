// Cursor functions of the widget set, with the built-in drag-hand cursor.
#ifndef QV_WIDGETS_QOBCURSOR_H
#define QV_WIDGETS_QOBCURSOR_H

#include <Xm/Xm.h>

// Defines / undefines `cursor` on the widget's window (a windowless
// object's parent's), only when realized. No result.
void QobCursorDefine(Widget w, Cursor cursor);
void QobCursorUndefine(Widget w);

// The 16 x 16 drag-hand cursor (white on black, hot spot at 3, 2), created
// on first use and cached for the process.
Cursor QobCursorGetDragHand(Widget w);

// The drag hand's bitmaps (16 rows of 2 bytes, least significant bit
// leftmost) and hot spot.
extern const unsigned char qobDragHandBits[32];
extern const unsigned char qobDragHandMaskBits[32];
enum { QobDRAG_HAND_SIZE = 16, QobDRAG_HAND_HOT_X = 3, QobDRAG_HAND_HOT_Y = 2 };

#endif
