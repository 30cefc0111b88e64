// KDR_PopupMenu: the option-menu side of a combo box, as logic code sees
// it: a list of entries, at most one of them selected. The Motif combo
// boxes implement it; logic classes and their tests use nothing else.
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
  // selected.
  virtual bool GetSelectedIndex(uint16_t& index) = 0;
  // Selects the entry without notification; nothing when it is already
  // selected. An index past the last entry is ignored.
  virtual void SelectIndex(uint16_t index) = 0;
  // Clears the selection.
  virtual void DeselectAll() = 0;
};

#endif
