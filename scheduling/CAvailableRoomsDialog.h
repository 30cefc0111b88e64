// CAvailableRoomsDialog: "Available Resources" over
// KDR_AvailableRoomsDialog: the rooms and other resources the user may
// book at the entry's planned times; the chosen ones go back as item ids.
//
// Run answers 1 on OK with the selection in *result (emptied or
// created); 0 for Cancel and when nothing could be listed (the user was
// told). No failure leaves Run; the dialog is deleted on every path.
#ifndef QV_SCHEDULING_CAVAILABLEROOMSDIALOG_H
#define QV_SCHEDULING_CAVAILABLEROOMSDIALOG_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "scheduling/core/KDR_AvailableRoomsDialog.h"
#include "ui/CDialog.h"

template <typename T>
class TListBox;

class CAvailableRoomsDialog : public BxUIComponent,
                              public CDialog,
                              public KDR_AvailableRoomsDialog {
 public:
  CAvailableRoomsDialog(const char* name, Widget parent);
  ~CAvailableRoomsDialog() override;

  static int Run(Widget parent, BK_LIST planned, BK_LIST* result);
  static void (*s_onShown)(CAvailableRoomsDialog* dialog);

  const char* className() override { return "CAvailableRoomsDialog"; }
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnResize() override;
  void OnBeforePopup() override { OnResize(); }

  Widget OkButton() const { return btn_ok; }
  TListBox<VELAPI_xItemId>* Resources() const { return list_resources; }

 protected:
  void ShowNotice(int code) override;
  KDR_TListBox<VELAPI_xItemId>& GetResourceList() override;
  void UpdateControls() override { UpdateOkButton(); }
  void UpdateOkButton() override;
  bool CannotInvite(const VELAPI_xItemId& item) override;

 private:
  void create(Widget parent);
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget s_caption = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
  TListBox<VELAPI_xItemId>* list_resources = nullptr;
};

#endif
