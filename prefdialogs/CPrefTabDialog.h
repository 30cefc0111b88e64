// CPrefTabDialog: the common part of the preference tab dialogs: the
// dialog's form with a tab stack above the OK, Cancel and Help buttons,
// the page protocol of the tab stack, and help for the shown tab.
//
// OK asks the shown page to store (CanLeaveTab); when it may be left the
// dialog's OnOK runs; a failure there is reported and the dialog stays
// open. Cancel ends with result 3, the window manager's close with 1.
#ifndef QV_PREFDIALOGS_CPREFTABDIALOG_H
#define QV_PREFDIALOGS_CPREFTABDIALOG_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "platform/bx/bx.h"
#include "ui/CTabDialog.h"

class CPrefTabDialog : public BxUIComponent, public CTabDialog {
 public:
  CPrefTabDialog(const char* name, Widget parent);
  ~CPrefTabDialog() override;

  // Builds the form, the buttons and the tab stack (uniform tabs or not);
  // the pages are then created into TabStack().
  void BuildFrame(Widget shell, int width, int height, bool uniformTabs,
                  const char* stackName = "tabStack");
  // Before the pages are deleted: destroying the shown page makes the tab
  // stack show another one, which must not reach the pages any more.
  void StopTabReports();
  // The dialog's widgets in one piece, before its pages are deleted (each
  // page then finds its widgets gone instead of destroying them one by one
  // while the tree they hang in still stands).
  void DestroyTree() { destroyWidget(); }

  Widget GetForm() const { return m_form; }
  Widget TabStack() const { return tabStack; }
  Widget OkButton() const { return btn_ok; }
  Widget CancelButton() const { return btn_cancel; }

  virtual void OnOkButton();
  virtual void OnCancel() { SetResult(3); }
  virtual void OnHelp();
  // The dialog's apply step; may throw.
  virtual void ApplyWorkingCopy() = 0;
  // The help topic of a tab, 0 for none.
  virtual uint16_t HelpTopic(Widget tab) = 0;
  // After the working copy was applied (the status-bar clock, say).
  virtual void AfterApply() {}

 protected:
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget tabStack = nullptr;
  Widget btn_ok = nullptr;
  Widget btn_cancel = nullptr;
  Widget btn_help = nullptr;
};

// A page of a tab dialog: a form named after its tab in the tab stack.
Widget MakePageForm(const char* name, Widget tabStack);

#endif
