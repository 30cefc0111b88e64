// QobTab: the grip beside or below each tool bar of a tool box. A QobButton
// without a label whose face is assembled from pixmap pieces: a tile
// repeated along the tab and two end caps, vertical (top cap, vertical
// tile, bottom cap) or horizontal (left cap, horizontal tile, right cap),
// with raised variants shown while the pointer is over it. Tabs raise but
// never call the raise or lower callbacks.
//
// Resources: the twelve piece pixmaps below (default 2, unspecified; each
// must have the widget's depth) and orientation (XmVERTICAL, default, or
// XmHORIZONTAL). The raised pieces are drawn at the normal pieces' sizes.
#ifndef QV_WIDGETS_QOBTAB_H
#define QV_WIDGETS_QOBTAB_H

#include <Xm/Xm.h>

#include "widgets/QobButton.h"
#include "widgets/QobDefs.h"

#ifndef QobNbottomPixmap
#define QobNbottomPixmap "bottomPixmap"
#endif
#ifndef QobCBottomPixmap
#define QobCBottomPixmap "BottomPixmap"
#endif
#ifndef QobNhorizontalPixmap
#define QobNhorizontalPixmap "horizontalPixmap"
#endif
#ifndef QobCHorizontalPixmap
#define QobCHorizontalPixmap "HorizontalPixmap"
#endif
#ifndef QobNleftPixmap
#define QobNleftPixmap "leftPixmap"
#endif
#ifndef QobCLeftPixmap
#define QobCLeftPixmap "LeftPixmap"
#endif
#ifndef QobNrightPixmap
#define QobNrightPixmap "rightPixmap"
#endif
#ifndef QobCRightPixmap
#define QobCRightPixmap "RightPixmap"
#endif
#ifndef QobNtopPixmap
#define QobNtopPixmap "topPixmap"
#endif
#ifndef QobCTopPixmap
#define QobCTopPixmap "TopPixmap"
#endif
#ifndef QobNverticalPixmap
#define QobNverticalPixmap "verticalPixmap"
#endif
#ifndef QobCVerticalPixmap
#define QobCVerticalPixmap "VerticalPixmap"
#endif
#ifndef QobNbottomRaisedPixmap
#define QobNbottomRaisedPixmap "bottomRaisedPixmap"
#endif
#ifndef QobCBottomRaisedPixmap
#define QobCBottomRaisedPixmap "BottomRaisedPixmap"
#endif
#ifndef QobNhorizontalRaisedPixmap
#define QobNhorizontalRaisedPixmap "horizontalRaisedPixmap"
#endif
#ifndef QobCHorizontalRaisedPixmap
#define QobCHorizontalRaisedPixmap "HorizontalRaisedPixmap"
#endif
#ifndef QobNleftRaisedPixmap
#define QobNleftRaisedPixmap "leftRaisedPixmap"
#endif
#ifndef QobCLeftRaisedPixmap
#define QobCLeftRaisedPixmap "LeftRaisedPixmap"
#endif
#ifndef QobNrightRaisedPixmap
#define QobNrightRaisedPixmap "rightRaisedPixmap"
#endif
#ifndef QobCRightRaisedPixmap
#define QobCRightRaisedPixmap "RightRaisedPixmap"
#endif
#ifndef QobNtopRaisedPixmap
#define QobNtopRaisedPixmap "topRaisedPixmap"
#endif
#ifndef QobCTopRaisedPixmap
#define QobCTopRaisedPixmap "TopRaisedPixmap"
#endif
#ifndef QobNverticalRaisedPixmap
#define QobNverticalRaisedPixmap "verticalRaisedPixmap"
#endif
#ifndef QobCVerticalRaisedPixmap
#define QobCVerticalRaisedPixmap "VerticalRaisedPixmap"
#endif
#ifndef QobNorientation
#define QobNorientation "orientation"
#endif

extern WidgetClass qobTabWidgetClass;

// Creates a tab (unmanaged). Result: the widget.
Widget QobCreateTab(Widget parent, const char* name, ArgList args, Cardinal count);

// True when `w` is a QobTab (or subclass).
Boolean QobIsTab(Widget w);

#endif
