// COpenAgendaOrTask: "Open Agenda" and "Open Tasks" (logic in
// KDR_SelectAgendaDialog): one name, filled in with the user's own, with a
// search button.
#ifndef QV_GROUPS_COPENAGENDAORTASK_H
#define QV_GROUPS_COPENAGENDAORTASK_H

#include <X11/Intrinsic.h>

#include "groups/core/KDR_SelectAgendaDialog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CNameSignIn;

class COpenAgendaOrTask : public BxUIComponent, public CDialog, public KDR_SelectAgendaDialog {
 public:
  // mode: 0 agenda, 1 tasks.
  COpenAgendaOrTask(const char* name, Widget parent, int mode);
  ~COpenAgendaOrTask() override;
  // True with the chosen id on OK; else `id` stays as it was.
  static bool Run(Widget parent, VELAPI_xItemId& id, bool agenda);
  static void (*s_onCreated)(COpenAgendaOrTask* dialog);

  const char* className() override { return "COpenAgendaOrTask"; }
  virtual void create(Widget parent);
  void AttachNameCtrl(KDR_NameCtrl* control) override;
  // The name field takes the focus with its text selected.
  void OnBeforePopup() override;
  bool RunSearch(VELAPI_xItemId& chosen) override;
  void Accept() override;
  void ShowNameError(int code) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  CNameSignIn* NameField() const { return nameField; }
  Widget OkButton() const { return btn_ok; }

 private:
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  int m_createMode;
  Widget m_form = nullptr;
  Widget form = nullptr;
  Widget s_OpenAgenda = nullptr;
  CNameSignIn* nameField = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
};

#endif
