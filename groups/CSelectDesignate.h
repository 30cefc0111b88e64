// CSelectDesignate: "Act As Designate", the choice of the grantor to work
// for among several (logic in KDR_SelDesigDlog).
#ifndef QV_GROUPS_CSELECTDESIGNATE_H
#define QV_GROUPS_CSELECTDESIGNATE_H

#include <X11/Intrinsic.h>

#include "groups/core/KDR_SelDesigDlog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

template <typename T>
class TListBox;

class CSelectDesignate : public BxUIComponent, public CDialog, public KDR_SelDesigDlog {
 public:
  CSelectDesignate(const char* name, Widget parent);
  ~CSelectDesignate() override;
  // True with the chosen grantor on OK; the map is not changed.
  static bool Run(Widget parent, KDR_ItemMap& grantors, VELAPI_xItemId& chosen);
  static void (*s_onCreated)(CSelectDesignate* dialog);

  const char* className() override { return "CSelectDesignate"; }
  virtual void create(Widget parent);
  void OnResize() override;
  void OnBeforePopup() override { OnResize(); }
  KDR_TListBox<VELAPI_xItemId>* GetListBox() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void UpdateOk();

  TListBox<VELAPI_xItemId>* List() const { return list_people; }
  Widget OkButton() const { return btn_ok; }

 private:
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget label_peopleList = nullptr;
  TListBox<VELAPI_xItemId>* list_people = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
};

#endif
