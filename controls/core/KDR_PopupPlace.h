// KDR_PlaceBelow: where a popup (a control's picker, a list) opens beside
// the control it belongs to, in screen coordinates: below the control,
// its left edges lined up; above the control when there is no room below
// but room above; shifted back onto the screen at the right and bottom
// edges, and never past the left or top edge (a popup larger than the
// screen keeps its top-left corner on it).
//
// No result codes: every input gives a place.
#ifndef QV_CONTROLS_CORE_KDR_POPUPPLACE_H
#define QV_CONTROLS_CORE_KDR_POPUPPLACE_H

struct KDR_ScreenRect {
  int x, y, width, height;
};

struct KDR_ScreenPoint {
  int x, y;
};

// anchor: the control on the screen; width, height: the popup's size;
// screenWidth, screenHeight: the screen's size.
KDR_ScreenPoint KDR_PlaceBelow(const KDR_ScreenRect& anchor, int width, int height,
                               int screenWidth, int screenHeight);

#endif
