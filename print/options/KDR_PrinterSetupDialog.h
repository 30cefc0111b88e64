// KDR_PrinterSetupDialog: the logic of the "Printer Setup" dialog. It shows
// one configuration at a time; edits stay in the form until they are saved
// (OK, or Yes when asked on switching to another configuration). Built-in
// configurations can be neither changed, renamed nor deleted. Rename,
// Delete and New write the profile at once. The form answers the pure
// operations: its controls, the question and error boxes and the
// ask-for-text dialog.
#ifndef QV_PRINT_OPTIONS_KDR_PRINTERSETUPDIALOG_H
#define QV_PRINT_OPTIONS_KDR_PRINTERSETUPDIALOG_H

#include <cstdint>

#include "controls/core/KDR_TPopupMenu.h"
#include "foundation/KDR_String.h"
#include "print/options/CPrinterConfig.h"

class KDR_PrinterSetupDialog : public CPrinterConfigPopup {
 public:
  KDR_PrinterSetupDialog() = default;
  ~KDR_PrinterSetupDialog() override = default;

  // Fills both menus and shows the remembered configuration.
  void Initialize();
  static void FillPaperMenu(KDR_TPopupMenu<unsigned int>& menu);
  void ShowConfig(uint16_t id);
  void SaveChanges();
  void AskSaveChanges();
  // The printer menu's selection changed.
  void SelectionChanged();
  // OK: remembers and saves the shown configuration.
  void Accept();
  void Rename();
  void DeleteShown();
  void New();

  CPrinterConfig savedConfig;
  uint16_t lastMenuIndex = 0;
  KDR_TPopupMenu<unsigned int>* paperMenu = nullptr;

 protected:
  // The form's controls: command, paper and destination.
  virtual void ReadControls() = 0;
  virtual void WriteControls() = 0;
  virtual void EnableControls(bool userConfig) = 0;
  // 0 Yes, 1 No, 2 Cancel.
  virtual int AskQuestion(const KDR_String& message, uint16_t titleId, bool withCancel) = 0;
  virtual void ShowError(const KDR_String& message, uint16_t titleId) = 0;
  // True with the typed text when the user pressed OK.
  virtual bool AskForText(uint16_t promptId, uint16_t titleId, const KDR_String& initial,
                          KDR_String& result) = 0;

 private:
  bool MenuHoldsName(const KDR_String& name);
};

#endif
