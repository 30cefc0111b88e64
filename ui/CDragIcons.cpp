// The drag icons: 32x32 two-colour pictures with masks, drawn here as
// bitmaps (a cursor icon has depth 1) and made once per display.
#include <Xm/DragIcon.h>
#include <Xm/Screen.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <vector>
#include <utility>

#include "data/KDR_Event.h"
#include "ui/CDrag.h"

namespace {

enum IconKind { kIconTask, kIconCard, kIconMeeting, kIconDayEvent, kIconNote, kIconHoliday,
                kIconNoDrop };

// Bitmap packs each row into kSize / 8 bytes, so the size has to stay a multiple of 8. The
// coordinates in Draw are written for 32.
const int kSize = 32;

// One icon as two layers, both indexed [y][x]: `ink` becomes the pixmap and `shown` the mask. A
// pixel that is shown without ink is paper; one that is not shown is transparent. Corners are
// inclusive and must lie within 0 to 31.
struct Picture {
  bool ink[kSize][kSize] = {};
  bool shown[kSize][kSize] = {};
  // Without ink it only makes pixels visible; ink that is already there stays.
  void Fill(int x0, int y0, int x1, int y1, bool withInk) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        shown[y][x] = true;
        if (withInk) ink[y][x] = true;
      }
  }
  // A framed, filled rectangle: ink border, paper inside.
  void Box(int x0, int y0, int x1, int y1) {
    Fill(x0, y0, x1, y1, false);
    for (int x = x0; x <= x1; ++x) ink[y0][x] = ink[y1][x] = true;
    for (int y = y0; y <= y1; ++y) ink[y][x0] = ink[y][x1] = true;
  }
  // With r = 3 the offset (2, 2) is inside, as 8 <= 9, and (3, 1) is outside, as 10 > 9, which
  // rounds the corners.
  void Dot(int cx, int cy, int r) {
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) ink[y][x] = shown[y][x] = true;
  }
  // Rows are drawn from y0 while they do not pass y1: 11 to 21 with step 4 gives rows 11, 15 and
  // 19.
  void Lines(int x0, int x1, int y0, int y1, int step) {
    for (int y = y0; y <= y1; y += step) Fill(x0, y, x1, y, true);
  }
};

Picture Draw(IconKind kind) {
  Picture p;
  switch (kind) {
    case kIconTask:
      p.Box(5, 5, 26, 26);
      // The tick is built from 2x2 blocks, each moved one pixel diagonally so the stroke has no
      // gaps: five go down from (9, 15) to (13, 19), then nine go up from (14, 19) to (22, 11).
      for (int i = 0; i < 5; ++i) p.Fill(9 + i, 15 + i, 10 + i, 16 + i, true);
      for (int i = 0; i < 9; ++i) p.Fill(14 + i, 19 - i * 1, 15 + i, 20 - i * 1, true);
      break;
    case kIconCard:
      p.Box(2, 7, 29, 24);
      p.Dot(9, 13, 3);
      p.Fill(5, 18, 13, 21, true);
      p.Lines(16, 26, 11, 21, 4);
      break;
    case kIconMeeting:
      p.Box(4, 3, 27, 28);
      p.Fill(4, 3, 27, 7, true);
      p.Dot(11, 14, 3);
      p.Dot(20, 14, 3);
      p.Fill(7, 19, 15, 24, true);
      p.Fill(16, 19, 24, 24, true);
      break;
    case kIconDayEvent:
      p.Box(4, 3, 27, 28);
      p.Fill(4, 3, 27, 7, true);
      p.Fill(7, 11, 24, 15, true);
      p.Lines(7, 24, 19, 25, 3);
      break;
    case kIconNote:
      p.Box(5, 3, 26, 28);
      // Cuts the top right corner off along a diagonal. Row 3 gets ink at x = 20 and loses 21 to
      // 26; row 9 gets ink at x = 26 and loses nothing.
      for (int i = 0; i < 7; ++i) {
        p.ink[3 + i][20 + i] = true;
        for (int x = 20 + i + 1; x <= 26; ++x) p.shown[3 + i][x] = false, p.ink[3 + i][x] = false;
      }
      // The two edges of the fold are drawn after the cut, since the cut clears both ink and mask.
      p.Fill(20, 3, 20, 9, true);
      p.Fill(20, 9, 26, 9, true);
      p.Lines(8, 23, 13, 25, 3);
      break;
    case kIconHoliday:
      p.Fill(6, 3, 7, 29, true);
      p.Box(8, 4, 26, 16);
      // Odd rows start one pixel further right, at 11 instead of 10, which makes a checkerboard
      // inside the box.
      for (int y = 6; y <= 14; ++y)
        for (int x = 10 + (y % 2); x <= 24; x += 2) p.ink[y][x] = true;
      break;
    case kIconNoDrop:
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          // Distances are squared and measured from (15, 15): 100 to 196 is the ring, and |dx +
          // dy| <= 2 is the bar from lower left to upper right. What remains inside becomes paper,
          // so the sign is not see-through.
          int dx = x - 15, dy = y - 15, d = dx * dx + dy * dy;
          if (d <= 14 * 14 && d >= 10 * 10) p.ink[y][x] = p.shown[y][x] = true;
          if (d <= 14 * 14 && std::abs(dx + dy) <= 2) p.ink[y][x] = p.shown[y][x] = true;
          if (d < 10 * 10 && !p.shown[y][x]) p.shown[y][x] = true;
        }
      break;
  }
  return p;
}

// X bitmap data puts the leftmost pixel in the lowest bit of each byte. The pixel x = 10, y = 2
// lands in byte 2 * 4 + 1 = 9, bit 2.
Pixmap Bitmap(Display* display, Window root, const bool (&bits)[kSize][kSize]) {
  char data[kSize * kSize / 8] = {};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (bits[y][x]) data[y * (kSize / 8) + x / 8] |= static_cast<char>(1 << (x % 8));
  return XCreateBitmapFromData(display, root, data, kSize, kSize);
}

// The icons and bitmaps of the running drag, freed when its drag context
// goes (FreeDragIcons).
std::vector<Widget> s_icons;
// The display is stored with each pixmap because XFreePixmap needs it, and FreeDragIcons may be
// called without a widget to take it from.
std::vector<std::pair<Display*, Pixmap>> s_bitmaps;

// The caller gets the icon but does not own it: the widget and both bitmaps are recorded here and
// stay until FreeDragIcons.
Widget Icon(Widget parent, IconKind kind) {
  Display* display = XtDisplay(parent);
  Widget screen = XmGetXmScreen(XtScreen(parent));
  Window root = RootWindowOfScreen(XtScreen(parent));
  Picture picture = Draw(kind);
  Pixmap pixmap = Bitmap(display, root, picture.ink);
  Pixmap mask = Bitmap(display, root, picture.shown);
  Arg args[6];
  Cardinal n = 0;
  XtSetArg(args[n], XmNwidth, kSize);
  ++n;
  XtSetArg(args[n], XmNheight, kSize);
  ++n;
  XtSetArg(args[n], XmNpixmap, pixmap);
  ++n;
  XtSetArg(args[n], XmNmask, mask);
  ++n;
  XtSetArg(args[n], XmNdepth, 1);
  ++n;
  Widget icon = XmCreateDragIcon(screen != nullptr ? screen : parent,
                                 const_cast<char*>("dragIcon"), args, n);
  s_icons.push_back(icon);
  s_bitmaps.push_back({display, pixmap});
  s_bitmaps.push_back({display, mask});
  return icon;
}

}  // namespace

// The object's kind decides for tasks and cards; anything else is judged by its entry, with the
// first matching test winning. On null StartDrag leaves the source icon out and drags on without
// it.
Widget CDrag::CreateDragIcon(Widget parent, const KDR_DragObject* object) {
  if (object == nullptr) return CreateNoDropIcon(parent);
  uint32_t kind = object->GetType();
  if (kind == KDR_DRAG_TASK) return Icon(parent, kIconTask);
  if (kind == KDR_DRAG_CARD_RECORD || kind == KDR_DRAG_CARD) return Icon(parent, kIconCard);
  KDR_Event* entry = object->GetEntry();
  if (entry == nullptr) return nullptr;
  if (entry->IsNormalEvent()) return Icon(parent, kIconMeeting);
  if (entry->IsDayEvent()) return Icon(parent, kIconDayEvent);
  if (entry->IsNote()) return Icon(parent, kIconNote);
  if (entry->IsHoliday()) return Icon(parent, kIconHoliday);
  return nullptr;
}

Widget CDrag::CreateNoDropIcon(Widget parent) { return Icon(parent, kIconNoDrop); }

// Serves as the context's destroy callback and is also called directly by StartDrag when no
// context was made, so it uses none of its arguments. Each list is swapped out first, leaving the
// shared one empty before anything is destroyed, and the icons go ahead of the bitmaps they were
// made from.
void CDrag::FreeDragIcons(Widget, XtPointer, XtPointer) {
  std::vector<Widget> icons;
  icons.swap(s_icons);
  for (Widget icon : icons) XtDestroyWidget(icon);
  std::vector<std::pair<Display*, Pixmap>> bitmaps;
  bitmaps.swap(s_bitmaps);
  for (auto& b : bitmaps) XFreePixmap(b.first, b.second);
}
