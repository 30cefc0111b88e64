// KDR_PopupMenu: the option-menu side of a combo box, as logic code sees
// it: a list of entries, at most one of them selected. The Motif combo
// boxes implement it; logic classes and their tests use nothing else.
//
// No operation reports an error: an index that names no entry is ignored
// (or answered with false where the call answers).
#ifndef QV_CONTROLS_CORE_KDR_POPUPMENU_H
#define QV_CONTROLS_CORE_KDR_POPUPMENU_H

#include <cstdint>

#include "foundation/KDR_String.h"

class KDR_PopupMenu {
 public:
  virtual ~KDR_PopupMenu();

  // The number of entries.
  virtual uint16_t GetItemCount() = 0;
  // The text of the entry at `index` (an index of an existing entry).
  virtual void GetItemText(uint16_t index, KDR_String& text) = 0;
  // True with the index of the selected entry; false when none is
  // selected (`index` is then left as it was).
  virtual bool GetSelectedIndex(uint16_t& index) = 0;
  // Selects the entry without notification; nothing when it is already
  // selected. An index past the last entry is ignored.
  virtual void SelectIndex(uint16_t index) = 0;
  // Clears the selection.
  virtual void DeselectAll() = 0;

  // Clears the selection and empties the text shown with it. The default
  // is DeselectAll.
  virtual void ClearSelection();
  // Removes the entry at `index` with its value; the default does nothing
  // (menus with a fixed list).
  virtual void DeleteItem(uint16_t index);
  // Removes every entry with its value; the default does nothing.
  virtual void DeleteAllItems();
  void RemoveAll() { DeleteAllItems(); }

  // True with the index of the first entry whose text equals `text`
  // exactly; false when there is none (`index` left as it was).
  bool FindItemText(const KDR_String& text, uint16_t& index);
  // The same, comparing without regard to case.
  bool FindItemTextNoCase(const KDR_String& text, uint16_t& index);
  // True with the index of the first entry, in list order, whose text
  // begins with `prefix`, ignoring case; false when there is none.
  bool FindPrefix(const KDR_String& prefix, uint16_t& index);
  // FindItemText, then SelectIndex of the entry found.
  bool SelectItemText(const KDR_String& text, uint16_t& index);
};

#endif
