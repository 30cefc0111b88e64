// CPrinterSetup: the modal "Printer Setup" dialog over
// KDR_PrinterSetupDialog: the printer combo box with Rename..., Delete...
// and New..., and the destination, paper and command of the shown
// configuration (editable only for the user's own).
//
// Widgets: frame1/label2/form1 with cmbPrinterName, btn_rename,
// btn_delete, btn_new; frame2/label1/form2 with radioBox (togPrinter,
// togFile), lblPaperSize, cmbPaperSize, lblCommand, txtCommand; btn_help,
// btn_cancel, btn_ok.
#ifndef QV_PRINT_DIALOGS_CPRINTERSETUP_H
#define QV_PRINT_DIALOGS_CPRINTERSETUP_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "print/options/KDR_PrinterSetupDialog.h"
#include "ui/CDialog.h"

class CTextField;
class CU32ComboBox;

class CPrinterSetup : public BxUIComponent, public CDialog, public KDR_PrinterSetupDialog {
 public:
  static void Run(Widget parent);
  CPrinterSetup(const char* name, Widget parent);
  ~CPrinterSetup() override;
  static void (*s_onCreated)(CPrinterSetup* dialog);

  const char* className() override { return "CPrinterSetup"; }
  virtual void create(Widget parent);
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  virtual void OnHelp();
  virtual void OnCancel();
  virtual void OnOk();

  CU32ComboBox* GetPrinterCombo() const { return m_printerCombo; }
  CU32ComboBox* GetPaperCombo() const { return m_paperCombo; }
  CTextField* GetCommandField() const { return m_commandField; }
  Widget GetWidget(const char* name) const;

 protected:
  void ReadControls() override;
  void WriteControls() override;
  void EnableControls(bool userConfig) override;
  int AskQuestion(const KDR_String& message, uint16_t titleId, bool withCancel) override;
  void ShowError(const KDR_String& message, uint16_t titleId) override;
  bool AskForText(uint16_t promptId, uint16_t titleId, const KDR_String& initial,
                  KDR_String& result) override;

 private:
  static void ButtonCB(Widget, XtPointer, XtPointer);

  CU32ComboBox* m_printerCombo = nullptr;
  CU32ComboBox* m_paperCombo = nullptr;
  CTextField* m_commandField = nullptr;
  Widget m_form = nullptr;
  Widget togPrinter = nullptr;
  Widget togFile = nullptr;
  Widget radioBox = nullptr;
  Widget btn_rename = nullptr;
  Widget btn_delete = nullptr;
  Widget btn_new = nullptr;
  Widget btn_ok = nullptr;
  Widget btn_cancel = nullptr;
  Widget btn_help = nullptr;
};

#endif
