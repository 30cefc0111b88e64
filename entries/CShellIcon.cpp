/*
 * Looks a picture up by number in the application's icon table and sets it as a shell's icon; a
 * missing table, shell or picture leaves the shell as it was.
 */
#include "entries/CShellIcon.h"

#include <Xm/Xm.h>

#include "ui/CApplicationBase.h"
#include "ui/CIconTable.h"

void SetShellIconFromTable(Widget shell, int id) {
  CApplicationBase* app = CApplicationBase::GetApplication();
  CIconTable* icons = app != nullptr ? app->GetIconTable() : nullptr;
  if (icons == nullptr || shell == nullptr) return;
  // The table keeps the pictures: the shell only borrows them.
  Pixmap pixmap = XmUNSPECIFIED_PIXMAP, mask = XmUNSPECIFIED_PIXMAP;
  icons->GetIcon(id, &pixmap, &mask);
  if (pixmap == 0 || pixmap == XmUNSPECIFIED_PIXMAP) return;
  XtVaSetValues(shell, XmNiconPixmap, pixmap, nullptr);
  // The mask is optional: without one the icon set above stands alone.
  if (mask != 0 && mask != XmUNSPECIFIED_PIXMAP) XtVaSetValues(shell, XmNiconMask, mask, nullptr);
}
