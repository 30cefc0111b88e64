// An icon drawn on a widget's background as the widget's picture.
#include "ui/IconPicture.h"

#include <Xm/Xm.h>

#include <cstdint>

#include "ui/CIconTable.h"

namespace {

// The pixmap id travels as client data, and the dying widget still supplies the display to free it
// on.
void FreePicture(Widget w, XtPointer client, XtPointer) {
  XFreePixmap(XtDisplay(w), static_cast<Pixmap>(reinterpret_cast<uintptr_t>(client)));
}

}  // namespace

void SetIconPicture(Widget w, CIconTable* icons, int id, Pixel background) {
  if (icons == nullptr) return;
  const Pixmap picture = icons->GetIconOnBackground(id, background);
  // Either value means no image; returning here also keeps FreePicture from being registered for a
  // pixmap that does not exist.
  if (picture == 0 || picture == XmUNSPECIFIED_PIXMAP) return;
  XtVaSetValues(w, XmNpixmap, picture, nullptr);
  XtAddCallback(w, XmNdestroyCallback, FreePicture,
                reinterpret_cast<XtPointer>(static_cast<uintptr_t>(picture)));
}
