/*
 * Checks where a popup is placed for a given control: below it with the left edges lined up, above
 * it when the space below is too small, and otherwise shifted to stay on the screen.
 */
#include "controls/core/KDR_PopupPlace.h"

#include <gtest/gtest.h>

namespace {
struct PlaceCase {
  const char* what;
  KDR_ScreenRect anchor;
  int width, height;
  KDR_ScreenPoint want;
};

// A 1280x1024 screen; a 200x180 picker.
TEST(PopupPlace, BelowTheControlAndKeptOnTheScreen) {
  // At the bottom edge 950 + 25 + 180 passes 1024, so y is 950 - 180 = 770. With 819 the sum is
  // exactly 1024 and the popup stays below.
  const PlaceCase cases[] = {
      {"below, left edges lined up", {100, 100, 150, 25}, 200, 180, {100, 125}},
      {"at the origin", {0, 0, 150, 25}, 200, 180, {0, 25}},
      {"right edge: shifted left", {1200, 100, 80, 25}, 200, 180, {1080, 125}},
      {"bottom edge: above the control", {100, 950, 150, 25}, 200, 180, {100, 770}},
      {"bottom right corner", {1250, 1000, 30, 24}, 200, 180, {1080, 820}},
      {"exactly fits below", {100, 819, 150, 25}, 200, 180, {100, 844}},
      {"control partly off the left", {-40, 100, 150, 25}, 200, 180, {0, 125}},
      {"no room above nor below: bottom kept on the screen", {10, 100, 150, 900}, 200, 180,
       {10, 844}},
      {"larger than the screen: top-left on it", {500, 500, 50, 20}, 1400, 1100, {0, 0}},
  };
  for (const PlaceCase& c : cases) {
    KDR_ScreenPoint at = KDR_PlaceBelow(c.anchor, c.width, c.height, 1280, 1024);
    EXPECT_EQ(at.x, c.want.x) << c.what;
    EXPECT_EQ(at.y, c.want.y) << c.what;
  }
}
}  // namespace
