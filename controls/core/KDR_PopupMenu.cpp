/*
 * Searches a menu's entries by text using only the virtual GetItemCount and GetItemText, so the
 * searches work for any menu that implements those. Each search runs in list order and stops at
 * the first match, which decides between duplicate texts.
 */
#include "controls/core/KDR_PopupMenu.h"

KDR_PopupMenu::~KDR_PopupMenu() = default;

void KDR_PopupMenu::ClearSelection() { DeselectAll(); }

void KDR_PopupMenu::DeleteItem(uint16_t) {}

void KDR_PopupMenu::DeleteAllItems() {}

bool KDR_PopupMenu::FindItemText(const KDR_String& text, uint16_t& index) {
  // The count is read once, so the list must not shrink while the loop runs.
  uint16_t count = GetItemCount();
  KDR_String label;
  for (uint16_t i = 0; i < count; ++i) {
    GetItemText(i, label);
    if (label.Compare(text) == 0) {
      index = i;
      return true;
    }
  }
  return false;
}

bool KDR_PopupMenu::FindItemTextNoCase(const KDR_String& text, uint16_t& index) {
  uint16_t count = GetItemCount();
  KDR_String label;
  for (uint16_t i = 0; i < count; ++i) {
    GetItemText(i, label);
    if (label.CompareNoCase(text) == 0) {
      index = i;
      return true;
    }
  }
  return false;
}

bool KDR_PopupMenu::FindPrefix(const KDR_String& prefix, uint16_t& index) {
  uint16_t count = GetItemCount();
  KDR_String label;
  for (uint16_t i = 0; i < count; ++i) {
    GetItemText(i, label);
    if (label.ComparePartialNoCase(prefix) == 0) {
      index = i;
      return true;
    }
  }
  return false;
}

bool KDR_PopupMenu::SelectItemText(const KDR_String& text, uint16_t& index) {
  uint16_t found = 0;
  if (!FindItemText(text, found)) return false;
  // Selects through the virtual call, so the menu's own selection rules apply.
  SelectIndex(found);
  index = found;
  return true;
}
