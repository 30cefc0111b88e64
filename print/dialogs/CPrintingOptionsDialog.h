// CPrintingOptionsDialog: the modal "Layout Options" dialog over
// KDR_PrintOptionsDialog: the layout list with New..., Rename... and
// Delete..., the eight option pages on a tab stack (only Fonts and Margins
// for an address-book request), OK, Cancel, Help and Reset.
#ifndef QV_PRINT_DIALOGS_CPRINTINGOPTIONSDIALOG_H
#define QV_PRINT_DIALOGS_CPRINTINGOPTIONSDIALOG_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "print/options/KDR_PrintOptionsDialog.h"
#include "ui/CTabDialog.h"

// Only pointers to these two classes are used here, so their full definitions are needed just
// where the dialog is built and destroyed.
class CPOPageForm;
class CU32ComboBox;

// Joins three bases in one object. Their addresses within it can differ, so a pointer handed over
// untyped must be cast to the base its receiver expects.
class CPrintingOptionsDialog : public BxUIComponent,
                               public CTabDialog,
                               public KDR_PrintOptionsDialog {
 public:
  static void Run(Widget parent, const KDR_PagesToPrint& request);
  // Makes all widgets and pages. The request is read during construction only, and its requestKind
  // is copied.
  CPrintingOptionsDialog(const char* name, Widget parent, const KDR_PagesToPrint& request);
  ~CPrintingOptionsDialog() override;
  static void (*s_onCreated)(CPrintingOptionsDialog* dialog);

  const char* className() override { return "CPrintingOptionsDialog"; }
  virtual void create(Widget parent);
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  bool CanLeaveTab(Widget currentTab) override;
  void OnTabSelected(Widget newTab) override;
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnHelp();

  CU32ComboBox* GetLayoutCombo() const { return m_layoutCombo; }
  Widget GetForm() const { return m_form; }
  // Expects a page number below kPages.
  Widget GetTab(int page) const;

 protected:
  void ShowTooManyLayouts() override;
  void ShowLayoutExists(const KDR_String& name) override;
  bool ConfirmDelete(const KDR_String& name) override;
  // On true, name holds the text entered; on false, just the proposal.
  bool AskNewLayoutName(KDR_String& name) override;
  bool AskRenameLayoutName(KDR_String& name) override;
  int AskSaveChanges(const KDR_String& name) override;
  void EnableUserLayoutButtons(bool enable) override;

 private:
  KDR_POPageBase* PageOfTab(Widget tab);
  static void ButtonCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget m_tabStack = nullptr;
  // Owned here, although layoutMenu names it too.
  CU32ComboBox* m_layoutCombo = nullptr;
  // Owned, and indexed by page number; the destructor deletes them after their widgets.
  CPOPageForm* m_forms[kPages] = {};
  Widget btn_new = nullptr, btn_rename = nullptr, btn_delete = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr, btn_reset = nullptr;
};

#endif
