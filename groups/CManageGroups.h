// CManageGroups: "Manage Groups" (logic in KDR_ManageGroupsDlog): the
// groups with New, Edit, Delete and Print; no Cancel, every change is on
// the server at once.
#ifndef QV_GROUPS_CMANAGEGROUPS_H
#define QV_GROUPS_CMANAGEGROUPS_H

#include <X11/Intrinsic.h>

#include "groups/core/KDR_ManageGroupsDlog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

// Joins a window, supplied by CDialog, to the group logic of KDR_ManageGroupsDlog. The logic
// reaches the screen through overrides such as GetGroupListBox, UpdateButtons and PrintGroups,
// while the static button callback turns presses into calls on the logic.
template <typename T>
class TListBox;

class CManageGroups : public BxUIComponent, public CDialog, public KDR_ManageGroupsDlog {
 public:
  CManageGroups(const char* name, Widget parent);
  ~CManageGroups() override;
  static void Run(Widget parent);
  static void (*s_onCreated)(CManageGroups* dialog);

  const char* className() override { return "CManageGroups"; }
  virtual void create(Widget parent);
  void OnResize() override;
  // Fits the columns before the dialog is shown, by the same path as a later resize.
  void OnBeforePopup() override { OnResize(); }
  bool RunGroupEditor(VELAPI_Group* group, KDR_TListBox<VELAPI_xGroupId>* list,
                      bool isNew) override;
  KDR_TListBox<VELAPI_xGroupId>* GetGroupListBox() override;
  // Agrees without condition, so this dialog never holds back a change of the list.
  bool BeforeListChange() override { return true; }
  void UpdateButtons() override;
  void PrintGroups(BK_LIST groups) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  TListBox<VELAPI_xGroupId>* List() const { return list_groups; }
  Widget NewButton() const { return btn_new; }
  Widget EditButton() const { return btn_edit; }
  Widget DeleteButton() const { return btn_delete; }
  Widget PrintButton() const { return btn_print; }
  Widget OkButton() const { return btn_ok; }

 private:
  static void ButtonCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget s_selectGroup = nullptr;
  // Owned by the dialog: made in create and deleted in the destructor. List and GetGroupListBox
  // lend out this same pointer, which callers must not delete.
  TListBox<VELAPI_xGroupId>* list_groups = nullptr;
  Widget btn_new = nullptr, btn_edit = nullptr, btn_delete = nullptr, btn_print = nullptr;
  Widget btn_ok = nullptr, btn_help = nullptr;
};

#endif
