// COpenGroupOrDesignate: the group-view member dialog ("Open Group View",
// "Act as Designate", "Modify Group"; logic in KDR_SelGrpAgendaDlog).
#ifndef QV_GROUPS_COPENGROUPORDESIGNATE_H
#define QV_GROUPS_COPENGROUPORDESIGNATE_H

#include <X11/Intrinsic.h>

#include "groups/core/KDR_SelGrpAgendaDlog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

// Forward declarations are enough here because the header only holds and returns pointers to these
// types.
class CNameAllBtn;
template <typename T>
class TListBox;

// BxUIComponent gives the widget side, CDialog the shell and the modal run, and
// KDR_SelGrpAgendaDlog the rules for members and modes. The overrides below let those rules work
// without knowing Motif.
class COpenGroupOrDesignate : public BxUIComponent,
                              public CDialog,
                              public KDR_SelGrpAgendaDlog {
 public:
  // Builds the widgets at once; Init() must follow before the dialog is shown.
  COpenGroupOrDesignate(const char* name, Widget parent);
  ~COpenGroupOrDesignate() override;
  // Edits `members` in place; `groupView` gets the group-view flag in
  // every case. True on OK.
  static bool Run(Widget parent, KDR_ItemMap& members, const VELAPI_xItemId& owner, int mode,
                  bool clear, bool& groupView);
  // Called, when set, after Init() and before the modal run. The pointer is valid only until Run
  // returns.
  static void (*s_onCreated)(COpenGroupOrDesignate* dialog);

  const char* className() override { return "COpenGroupOrDesignate"; }
  virtual void create(Widget parent);
  void OnResize() override;
  // The name control takes the focus unless it is insensitive.
  void OnBeforePopup() override;
  void EnableNameCtrl() override;
  void DisableNameCtrl() override;
  void EnableRemove() override;
  void DisableRemove() override;
  void EnableList() override;
  void DisableList() override;
  // Calls the base version first, then picks title, help topic and labels from the mode.
  void Init(KDR_ItemMap* members, const VELAPI_xItemId& owner, bool clear, int mode) override;
  int ResolveName() override;
  bool SearchMany(KDR_ItemMap& found) override;
  bool ChooseGroup(VELAPI_xGroupId& group) override;
  // Gives the same object as List(), seen through its toolkit-free base type.
  KDR_TListBox<VELAPI_xItemId>* GetListBox() override;
  void ShowTooManyMembers() override;
  // Nothing to do here: the buttons follow the list's own messages.
  void OnListFilled() override {}
  void FocusNameCtrl() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  CNameAllBtn* NameCtrl() const { return nc_add; }
  TListBox<VELAPI_xItemId>* List() const { return list_people; }
  Widget OkButton() const { return btn_ok; }
  Widget RemoveButton() const { return btn_remove; }
  Widget UserToggle() const { return btn_OpenUserOrDesignate; }
  Widget GroupToggle() const { return btn_OpenGroupView; }

 private:
  void UpdateSelectionButtons();
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);
  static void RemoveCB(Widget, XtPointer, XtPointer);
  static void ToggleCB(Widget, XtPointer, XtPointer);

  // Starts with the topic of mode 1, which Init() replaces by that of the actual mode.
  uint16_t m_helpTopic = 10261;
  Widget m_form = nullptr;
  Widget form1 = nullptr;
  // Owned; deleted in the destructor after the widgets are destroyed.
  CNameAllBtn* nc_add = nullptr;
  Widget titleRowCol = nullptr;
  Widget btn_OpenUserOrDesignate = nullptr, btn_OpenGroupView = nullptr;
  Widget s_designate = nullptr, s_OpenGroupView = nullptr;
  Widget btn_remove = nullptr;
  // Owned like nc_add, and its address also identifies the list in ListenToMessage.
  TListBox<VELAPI_xItemId>* list_people = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
};

#endif
