// CMultiDelete: "Delete Entries" over KDR_MultiDeleteDialog. One selected
// entry that does not repeat (or any call with the ask flag) gets the
// plain question "Delete the entry "..." ?"; otherwise the dialog lists the
// selected entries with every instance of each repeating one.
//
// Run empties the answer and fills it with the instances to delete; it
// answers 1 when something is to be deleted (the caller then calls
// KDR_MultiDeleteDialog::DeleteInstances). A failure is reported and
// answers 0; the dialog is deleted on every path.
#ifndef QV_SCHEDULING_CMULTIDELETE_H
#define QV_SCHEDULING_CMULTIDELETE_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "scheduling/core/KDR_MultiDeleteDialog.h"
#include "ui/CDialog.h"

template <typename T>
class TIconArrayListBox;

class CMultiDelete : public BxUIComponent, public CDialog, public KDR_MultiDeleteDialog {
 public:
  CMultiDelete(const char* name, Widget parent);
  ~CMultiDelete() override;

  static int Run(Widget parent, const VELAPI_xInstanceId& instance, KDR_InstanceSet& answer,
                 int ask);
  static int Run(Widget parent, KDR_InstanceMap& selected, KDR_InstanceSet& answer, int ask);
  static int RunForInstances(Widget parent, KDR_InstanceMap& selected, KDR_InstanceSet& answer,
                             int ask) {
    return Run(parent, selected, answer, ask);
  }
  static void (*s_onShown)(CMultiDelete* dialog);

  const char* className() override { return "CMultiDelete"; }
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnResize() override;
  void OnBeforePopup() override { OnResize(); }

  TIconArrayListBox<VELAPI_xInstanceId>* List() const { return list_events; }
  Widget DeleteButton() const { return btn_delete; }
  Widget DeleteAllButton() const { return btn_deleteAll; }
  Widget CancelButton() const { return btn_cancel; }

 protected:
  KDR_TIconArrayListBox<VELAPI_xInstanceId>& GetList() override;
  int AskQuestion(uint16_t messageId) override;
  void EnableDelete() override;
  void DisableDelete() override;

 private:
  void create(Widget parent);
  // Widens the dialog so that the longest line of the list shows whole.
  void FitToLines();
  // Steps shared by both forms once the list is filled.
  static int Decide(CMultiDelete* dialog, Widget parent, bool needed, int ask,
                    const VELAPI_xInstanceId& first, KDR_InstanceSet& answer);
  static void DeleteCB(Widget, XtPointer, XtPointer);
  static void DeleteAllCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget s_select = nullptr;
  Widget btn_delete = nullptr, btn_deleteAll = nullptr, btn_cancel = nullptr, btn_help = nullptr;
  TIconArrayListBox<VELAPI_xInstanceId>* list_events = nullptr;
};

#endif
