// XmLTree: an XmLGrid whose content rows carry a level, an expandable flag
// and an expanded flag.  Column 0 draws the connecting lines, the plus/minus
// box and the row pixmap; for a row of level d and "levelSpacing" s the box
// covers x = (d-1)*2s+7 .. (d-1)*2s+20, the pixmap x = d*2s+3 .. d*2s+19 and
// the text starts at x = d*2s+20 (cell coordinates).  A button-1 press in the
// box of an expandable row calls "expandCallback" or "collapseCallback"
// (reasons xml::CrExpandRow/CrCollapseRow, the press in the call data); the
// tree never adds, hides or removes rows itself.
#pragma once

#include "platform/grid/XmLGrid.h"

#ifdef __cplusplus
extern "C" {
#endif

extern WidgetClass xmlTreeWidgetClass;

Widget XmLCreateTree(Widget parent, const char *name, ArgList args,
                     Cardinal numArgs);

// Inserts one content row at position (appends when position is negative or
// not below the row count) with the given level and flags; column 0 gets the
// pixmap, mask and string (the string is copied; null for none).
void XmLTreeAddRow(Widget w, int level, Boolean expands, Boolean isExpanded,
                   int position, Pixmap pixmap, Pixmap pixmask,
                   XmString string);

#ifdef __cplusplus
}
#endif
