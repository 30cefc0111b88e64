// CChooseGroup: "Choose Group", the choice among several groups of one
// typed name (logic in KDR_ChooseGroupDialog). A double click on a row
// chooses it; OK is sensitive while a row is selected.
#ifndef QV_PEOPLE_CCHOOSEGROUP_H
#define QV_PEOPLE_CCHOOSEGROUP_H

#include <X11/Intrinsic.h>

#include "people/KDR_ChooseGroupDialog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

template <typename T>
class TListBox;

class CChooseGroup : public BxUIComponent, public CDialog, public KDR_ChooseGroupDialog {
 public:
  CChooseGroup(const char* name, Widget parent);
  ~CChooseGroup() override;
  // True with the chosen group's id on OK; else false, `chosen` untouched.
  static bool Run(Widget parent, KDR_Database* database, KDR_GroupMap& groups,
                  VELAPI_xGroupId& chosen);
  static void (*s_onCreated)(CChooseGroup* dialog);

  const char* className() override { return "CChooseGroup"; }
  // The lists' one column follows the width.
  void OnResize() override;
  void OnBeforePopup() override;
  virtual void create(Widget parent);
  KDR_TListBox<VELAPI_xGroupId>* GetListBox() override;
  void OnListFilled() override {}
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  bool GetChosenGroup(VELAPI_xGroupId& id);

  TListBox<VELAPI_xGroupId>* List() const { return list_groups; }
  Widget OkButton() const { return btn_ok; }

 private:
  void UpdateOkButton();
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget data_caption = nullptr;
  TListBox<VELAPI_xGroupId>* list_groups = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
};

#endif
