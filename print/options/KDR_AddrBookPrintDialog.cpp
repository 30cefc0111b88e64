/*
 * Moves the address-book choices between the layout options and the form: Initialize fills the
 * menu and pushes the flags out, and Apply pulls everything back, changing the options only when
 * the form accepts.
 */
#include "print/options/KDR_AddrBookPrintDialog.h"

#include "print/options/KDR_PrintingOptions.h"

namespace {
constexpr uint16_t kColumnChoices[3] = {22701, 22702, 22703};
}

void KDR_AddrBookPrintDialog::FillColumnsMenu(KDR_TPopupMenu<unsigned int>& menu) {
  menu.DeleteAllItems();
  for (uint16_t id : kColumnChoices) menu.AddMessage(id);
}

void KDR_AddrBookPrintDialog::Initialize() {
  columnsMenu = GetColumnsMenu();
  if (columnsMenu != nullptr) {
    FillColumnsMenu(*columnsMenu);
    const uint32_t columns = options->abColumns;
    columnsMenu->SelectIndex(static_cast<uint16_t>(columns >= 1 && columns <= 3 ? columns - 1 : 0));
  }
  markedEntriesOnly = options->abMarkedEntriesOnly;
  columnFieldsOnly = options->abColumnFieldsOnly;
  WriteRadioButtons();
}

int KDR_AddrBookPrintDialog::Apply() {
  const int accepted = ReadRadioButtons();
  if (accepted != 0) {
    uint16_t index = 0;
    // Without a menu or a selection the stored column count stays as it was; position 2 stores 3
    // columns.
    if (columnsMenu != nullptr && columnsMenu->GetSelectedIndex(index) && index < 3)
      options->abColumns = index + 1u;
    options->abMarkedEntriesOnly = markedEntriesOnly;
    options->abColumnFieldsOnly = columnFieldsOnly;
  }
  return accepted;
}
