/*
 * Edits one printer configuration, which the dialog itself holds as a record between the form's
 * controls and the profile. ShowConfig selects a configuration, writes the controls and takes
 * savedConfig; ReadControls brings the form's values back, and a difference from savedConfig means
 * unsaved edits. It therefore has to run before AskSaveChanges. Menu changes, renaming, deleting
 * and adding all end in ShowConfig, which renews that snapshot.
 */
#include "print/options/KDR_PrinterSetupDialog.h"

#include <strings.h>

void KDR_PrinterSetupDialog::Initialize() {
  if (paperMenu != nullptr) FillPaperMenu(*paperMenu);
  FillMenu();
  CPrinterConfig remembered;
  remembered.ReadCurrentId();
  ShowConfig(remembered.configId);
  // SelectionChanged compares against this index to tell a new pick from the same entry picked
  // again.
  if (configMenu != nullptr) configMenu->GetSelectedIndex(lastMenuIndex);
}

void KDR_PrinterSetupDialog::FillPaperMenu(KDR_TPopupMenu<unsigned int>& menu) {
  menu.DeleteAllItems();
  for (uint16_t id = kPaperFirst; id <= kPaperLast; ++id) {
    if (id == 4236 || id == 4237) continue;  // D and E size sheets are not offered
    menu.AddMessage(id);
  }
}

void KDR_PrinterSetupDialog::ShowConfig(uint16_t id) {
  SelectConfig(id);
  WriteControls();
  // Only the configuration part of the dialog is copied, as the state later edits are measured
  // against.
  savedConfig = *this;
  EnableControls(IsUserConfig(configId));
}

void KDR_PrinterSetupDialog::SaveChanges() {
  ReadControls();
  Save(configId);
  // Other configurations are written to the profile without touching the one in use.
  if (configId == Current().configId) StoreAsCurrent();
}

void KDR_PrinterSetupDialog::AskSaveChanges() {
  // Without edits the answer stays No, so the switch goes ahead without a question.
  int answer = 1;
  if (IsDifferent(savedConfig)) {
    KDR_String message;
    message.FormatMessage(4274, printerName);
    answer = AskQuestion(message, 21125, true);
    if (answer == 0) SaveChanges();
  }
  if (configMenu == nullptr) return;
  if (answer == 2) {
    // On Cancel the menu goes back to the configuration still shown, and its edits stay in the
    // form.
    configMenu->SelectValue(configId);
    return;
  }
  uint16_t index = 0;
  unsigned int id = kConfigDefaultLetter;
  if (configMenu->GetSelectedIndex(index)) configMenu->GetValue(index, id);
  ShowConfig(static_cast<uint16_t>(id));
}

void KDR_PrinterSetupDialog::SelectionChanged() {
  if (configMenu == nullptr) return;
  ReadControls();
  uint16_t index = 0;
  configMenu->GetSelectedIndex(index);
  if (index == lastMenuIndex) {
    ShowConfig(static_cast<uint16_t>(configMenu->GetValue(index)));
  } else {
    AskSaveChanges();
  }
  // Read again because Cancel may have moved the selection back.
  configMenu->GetSelectedIndex(lastMenuIndex);
}

void KDR_PrinterSetupDialog::Accept() {
  WriteCurrentId();
  SaveChanges();
}

bool KDR_PrinterSetupDialog::MenuHoldsName(const KDR_String& name) {
  if (configMenu == nullptr) return false;
  for (uint16_t i = 0; i < configMenu->GetItemCount(); ++i) {
    KDR_String text;
    configMenu->GetItemText(i, text);
    // Case is ignored, so "Laser" collides with "LASER".
    if (strcasecmp(text.GetBuffer(), name.GetBuffer()) == 0) return true;
  }
  return false;
}

void KDR_PrinterSetupDialog::Rename() {
  if (!IsUserConfig(configId)) return;
  KDR_String name;
  if (!AskForText(4275, 21128, KDR_String(printerName), name)) return;
  if (MenuHoldsName(name)) {
    KDR_String message;
    message.FormatMessage(4277, "\n", name.GetBuffer());
    ShowError(message, 4271);
    return;
  }
  SetPrinterName(name.GetBuffer());
  Save(configId);
  if (configMenu != nullptr) {
    uint16_t index = 0;
    // The entry is replaced rather than retitled, under the same number.
    if (configMenu->FindValue(configId, index)) configMenu->DeleteItem(index);
    configMenu->Add(KDR_String(printerName), configId);
  }
  ShowConfig(configId);
}

void KDR_PrinterSetupDialog::DeleteShown() {
  if (!IsUserConfig(configId)) return;
  KDR_String message;
  message.FormatMessage(4273, printerName);
  if (AskQuestion(message, 21129, false) != 0) return;
  uint16_t deleted = configId;
  uint16_t free = FirstFreeNumber();
  // The highest user configuration fills the hole. With 1 to 4 taken, free is 5 and last is 4;
  // deleting 2 lifts 4 out, removes both and saves it under a free number. Deleting 4 itself moves
  // nothing.
  uint16_t last = static_cast<uint16_t>(free - 1);
  bool moveLast = free > 1 && last != deleted;
  CPrinterConfig lastConfig;
  // Asked before any deletion, so the answer does not depend on what deleting does to the
  // configuration in use.
  bool lastInUse = Current().configId == last;
  if (moveLast) {
    lastConfig.SetPrinterName("");
    lastConfig.Load(last);
    Delete(last);
  }
  Delete(deleted);
  if (moveLast) {
    uint16_t moved = 0;
    lastConfig.SaveAsNew(&moved);
    // The configuration in use follows its settings into the new number.
    if (lastInUse) {
      lastConfig.configId = moved;
      Current() = lastConfig;
    }
  }
  FillMenu();
  ShowConfig(kConfigDefaultLetter);
}

void KDR_PrinterSetupDialog::New() {
  ReadControls();
  AskSaveChanges();
  KDR_String initial;
  initial.LoadString(21132);
  KDR_String name;
  if (!AskForText(4275, 4325, initial, name)) return;
  if (MenuHoldsName(name)) {
    KDR_String message;
    message.FormatMessage(4270, "\n", name.GetBuffer());
    ShowError(message, 4271);
    return;
  }
  uint16_t shown = configId;
  // The form is read again, so the new configuration starts from the values on screen.
  ReadControls();
  // The new name goes into a copy, leaving the shown configuration's own name alone.
  CPrinterConfig fresh = *this;
  fresh.SetPrinterName(name.GetBuffer());
  uint16_t number = 0;
  if (fresh.SaveAsNew(&number) != 0) {
    // Every user number is taken; nothing was written.
    KDR_String message;
    message.FormatMessage(4276, "\n");
    ShowError(message, 4271);
    ShowConfig(shown);
    return;
  }
  if (configMenu != nullptr) configMenu->Add(KDR_String(fresh.printerName), number);
  ShowConfig(number);
}
