#include "controls/CU32ComboBox.h"

#include <X11/IntrinsicP.h>

void CU32ComboBox::SetArrowSensitive(bool sensitive) {
  // The arrow is drawn by the box itself: while it is insensitive only the
  // text part stays usable, so the box is made insensitive unless typing
  // is allowed.
  if (!_w) return;
  if (!sensitive && !m_textEditable) XtSetSensitive(_w, False);
  else XtSetSensitive(_w, True);
  XiCombinationBoxShowArrow(_w, sensitive ? True : False);
}
