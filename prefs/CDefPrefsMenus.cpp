// The option-menu translations of CDefPrefs.
#include "controls/core/KDR_PopupMenu.h"
#include "prefs/CDefPrefs.h"

namespace {
// The selected entry, or -1.
int32_t Selected(KDR_PopupMenu& menu) {
  uint16_t index = 0;
  // Turns the menu's success flag into -1, the value the getters here test for with entry < 0. A
  // real entry is a uint16_t widened to int32_t, so it can't be negative.
  return menu.GetSelectedIndex(index) ? int32_t(index) : -1;
}
}  // namespace

void CDefPrefs::GetReminderType(KDR_PopupMenu& menu, int32_t& type) {
  int32_t entry = Selected(menu);
  // Types 0 and 3 share entry 0 with type 1, so after SetReminderType they read back as 1.
  type = entry < 0 ? -1 : entry == 1 ? 8 : 1;
}

void CDefPrefs::SetReminderType(KDR_PopupMenu& menu, int32_t type) {
  switch (type) {
    case 8: case -1: menu.SelectIndex(1); break;
    case 0: case 1: case 3: menu.SelectIndex(0); break;
    default: menu.DeselectAll(); break;
  }
}

void CDefPrefs::GetReminderUnit(KDR_PopupMenu& menu, int32_t type, int32_t& unit) {
  int32_t entry = Selected(menu);
  if (entry < 0) {
    unit = -1;
    return;
  }
  // The type 8 menu starts at days, which is unit 2: its entry 0 gives 2 and its entry 3 gives 5.
  unit = entry + (type == 8 ? 2 : 0);
  if (unit > 5) unit = 2;
}

void CDefPrefs::SetReminderUnit(KDR_PopupMenu& menu, int32_t type, int32_t unit) {
  // The fallback to days comes before the shift, so for type 8 a unit of -1 becomes 2 and then
  // entry 0, while unit 1 becomes -1 and clears the selection.
  int32_t entry = unit >= 0 && unit <= 5 ? unit : 2;
  if (type == 8) entry -= 2;
  // This test must come before the cast, which would turn -1 into 65535.
  if (entry < 0) {
    menu.DeselectAll();
    return;
  }
  menu.SelectIndex(static_cast<uint16_t>(entry));
}

void CDefPrefs::GetImportance(KDR_PopupMenu& menu, int32_t& importance) {
  int32_t entry = Selected(menu);
  importance = entry < 0 ? -1 : entry >= 1 && entry <= 4 ? entry : 0;
}

void CDefPrefs::SetImportance(KDR_PopupMenu& menu, int32_t importance) {
  menu.SelectIndex(static_cast<uint16_t>(importance >= 1 && importance <= 4 ? importance : 0));
}

void CDefPrefs::GetAccessLevel(KDR_PopupMenu& menu, int32_t& level) {
  // The table is its own inverse, so kEntries holds the same numbers: level 3 selects entry 1, and
  // entry 1 reads back as 3.
  static const int32_t kLevels[] = {2, 3, 0, 1};
  int32_t entry = Selected(menu);
  level = entry < 0 ? -1 : entry <= 3 ? kLevels[entry] : 2;
}

void CDefPrefs::SetAccessLevel(KDR_PopupMenu& menu, int32_t level) {
  static const uint16_t kEntries[] = {2, 3, 0, 1};
  menu.SelectIndex(level >= 0 && level <= 3 ? kEntries[level] : 0);
}
