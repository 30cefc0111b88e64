// CSelectItem: "Choose Name", the choice among the people or resources
// that matched a typed name (logic in KDR_SelectNameDialog). A double click
// or Return on a row chooses it.
#ifndef QV_PEOPLE_CSELECTITEM_H
#define QV_PEOPLE_CSELECTITEM_H

#include <X11/Intrinsic.h>

#include "people/KDR_SelectNameDialog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

template <typename T>
class TListBox;

class CSelectItem : public BxUIComponent, public CDialog, public KDR_SelectNameDialog {
 public:
  CSelectItem(const char* name, Widget parent);
  ~CSelectItem() override;
  // 1 with the chosen item when OK was pressed with a row selected, else 0
  // (`chosen` untouched). Kind 0: a name; another kind: a resource.
  static int Run(Widget parent, int kind, KDR_ItemMap& items, VELAPI_xItemId& chosen);
  // Called once the dialog is built and filled (tests).
  static void (*s_onCreated)(CSelectItem* dialog);

  const char* className() override { return "CSelectItem"; }
  // The lists' one column follows the width.
  void OnResize() override;
  void OnBeforePopup() override;
  virtual void create(Widget parent);
  KDR_TListBox<VELAPI_xItemId>* GetListBox() override;
  void OnListFilled() override {}
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void SetKind(int kind);

  TListBox<VELAPI_xItemId>* List() const { return list_names; }
  Widget OkButton() const { return btn_ok; }

 private:
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget data_title = nullptr;
  TListBox<VELAPI_xItemId>* list_names = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
};

#endif
