// CSelectGroup: "Select Group", the group picker (logic in
// KDR_SelectGroupDialog): the kinds of groups shown (private, members
// only, public, or All), the groups, the selected group's name, owner and
// members, and printing of the listed groups or the selected group's
// members.
#ifndef QV_PEOPLE_CSELECTGROUP_H
#define QV_PEOPLE_CSELECTGROUP_H

#include <X11/Intrinsic.h>

#include "people/KDR_SelectGroupDialog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

template <typename T>
class TListBox;

class CSelectGroup : public BxUIComponent, public CDialog, public KDR_SelectGroupDialog {
 public:
  CSelectGroup(const char* name, Widget parent);
  ~CSelectGroup() override;
  // 1 with the selected group on OK; else 0, `chosen` untouched. A failure
  // while loading is reported; the dialog is deleted on every path.
  static int Run(Widget parent, VELAPI_xGroupId& chosen);
  static void (*s_onCreated)(CSelectGroup* dialog);

  const char* className() override { return "CSelectGroup"; }
  // The lists' one column follows the width.
  void OnResize() override;
  void OnBeforePopup() override;
  virtual void create(Widget parent);
  void WriteControls() override;
  void ReadControls() override;
  KDR_TListBox<VELAPI_xItemId>* GetMemberListBox() override;
  KDR_TListBox<VELAPI_xGroupId>* GetGroupListBox() override;
  void PrintGroupList(BK_LIST groups) override;
  void PrintOneGroup(BK_LIST groups) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void SelectAllKinds();

  TListBox<VELAPI_xGroupId>* Groups() const { return list_groups; }
  TListBox<VELAPI_xItemId>* Members() const { return list_members; }
  Widget Button(const char* name) const;

 private:
  // Runs a handler; a failure is reported and the dialog stays.
  template <class F>
  void Guarded(F f);
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);
  static void KindCB(Widget, XtPointer, XtPointer);
  static void AllCB(Widget, XtPointer, XtPointer);
  static void PrintGroupsCB(Widget, XtPointer, XtPointer);
  static void PrintMembersCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget btn_private = nullptr, btn_members = nullptr, btn_public = nullptr, btn_all = nullptr;
  TListBox<VELAPI_xGroupId>* list_groups = nullptr;
  TListBox<VELAPI_xItemId>* list_members = nullptr;
  Widget data_selected = nullptr, data_owner = nullptr;
  Widget btn_printGroups = nullptr, btn_printMembers = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
  KDR_String m_shownName, m_shownOwner;
  bool m_writing = false;
  bool m_labelsShown = false;
};

#endif
