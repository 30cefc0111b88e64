/*
 * Computes a popup's top-left corner from its anchor.
 */
#include "controls/core/KDR_PopupPlace.h"

#include <algorithm>

KDR_ScreenPoint KDR_PlaceBelow(const KDR_ScreenRect& anchor, int width, int height,
                               int screenWidth, int screenHeight) {
  KDR_ScreenPoint at = {anchor.x, anchor.y + anchor.height};
  if (at.y + height > screenHeight && anchor.y - height >= 0) at.y = anchor.y - height;
  // Zero is applied last: height 900 on an 800-high screen gives -100, then 0.
  at.y = std::max(0, std::min(at.y, screenHeight - height));
  at.x = std::max(0, std::min(at.x, screenWidth - width));
  return at;
}
