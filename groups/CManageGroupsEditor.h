// CManageGroupsEditor: "Group Properties", the editor of one group's name,
// type and members (logic in KDR_ManageGroupsEditorDlog).
#ifndef QV_GROUPS_CMANAGEGROUPSEDITOR_H
#define QV_GROUPS_CMANAGEGROUPSEDITOR_H

#include <X11/Intrinsic.h>

#include "groups/core/KDR_ManageGroupsEditorDlog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CNameSearch;
class CTextField;
class CU32ComboBox;
template <typename T>
class TListBox;

class CManageGroupsEditor : public BxUIComponent,
                            public CDialog,
                            public KDR_ManageGroupsEditorDlog {
 public:
  CManageGroupsEditor(const char* name, Widget parent);
  ~CManageGroupsEditor() override;
  // True when the editor ended with OK (the group is then written and its
  // row replaced in `list`); the caller's record is not changed.
  static bool Run(Widget parent, bool mayPublic, bool mayAdmin, VELAPI_Group* group,
                  KDR_TListBox<VELAPI_xGroupId>* list, bool isNew);
  static void (*s_onCreated)(CManageGroupsEditor* dialog);

  const char* className() override { return "CManageGroupsEditor"; }
  virtual void create(Widget parent);
  void OnResize() override;
  // A new group's name field takes the focus with "Untitled" selected.
  void OnBeforePopup() override;
  void Init(bool mayPublic, bool mayAdmin, const VELAPI_Group* group,
            KDR_TListBox<VELAPI_xGroupId>* callerList, bool isNew) override;
  bool SearchMembers(KDR_ItemMap& found) override;
  bool ChooseGroup(VELAPI_xGroupId& group) override;
  KDR_TListBox<VELAPI_xItemId>* GetMembersListBox() override;
  KDR_NameCtrl* GetNameCtrl() override;
  bool GetData() override;
  void UpdateControls() override;
  void PrintGroup(BK_LIST members) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  CTextField* NameField() const { return edit_groupName; }
  CU32ComboBox* TypeCombo() const { return combo_security; }
  CNameSearch* NameCtrl() const { return nc_members; }
  TListBox<VELAPI_xItemId>* List() const { return list_members; }
  Widget OkButton() const { return btn_ok; }
  Widget RemoveButton() const { return btn_remove; }
  Widget PrintButton() const { return btn_print; }

 private:
  static void ButtonCB(Widget, XtPointer, XtPointer);

  bool m_isNew = false;
  Widget m_form = nullptr;
  Widget s_groupName = nullptr, s_accessLevel = nullptr, s_members = nullptr;
  CTextField* edit_groupName = nullptr;
  CU32ComboBox* combo_security = nullptr;
  CNameSearch* nc_members = nullptr;
  TListBox<VELAPI_xItemId>* list_members = nullptr;
  Widget btn_remove = nullptr, btn_print = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
};

#endif
