// An icon drawn on a widget's background as the widget's picture
// (XmNpixmap), freed when the widget is destroyed.
#ifndef QV_UI_ICONPICTURE_H
#define QV_UI_ICONPICTURE_H

#include <X11/Intrinsic.h>

class CIconTable;

// Nothing is set when the table is null or the icon has no image.
void SetIconPicture(Widget w, CIconTable* icons, int id, Pixel background);

#endif
