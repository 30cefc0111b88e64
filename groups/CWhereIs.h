// CWhereIs: "Locate a Person..." (logic in KDR_WhereIsPersonDialog): a
// name, a date and a time, and what each person has in the agenda then.
#ifndef QV_GROUPS_CWHEREIS_H
#define QV_GROUPS_CWHEREIS_H

#include <X11/Intrinsic.h>

#include "groups/core/KDR_WhereIsPersonDialog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

// Only pointers to these types appear below, so the control headers are needed just in the source
// file.
class CDateControl;
class CNameSearch;
class CTimeControl;
template <typename T>
class TIconStringArrayLB;

// Joins the widget side (BxUIComponent), the modal shell (CDialog) and the lookup logic
// (KDR_WhereIsPersonDialog), which calls back through the overrides to read and fill the controls.
class CWhereIs : public BxUIComponent, public CDialog, public KDR_WhereIsPersonDialog {
 public:
  CWhereIs(const char* name, Widget parent);
  ~CWhereIs() override;
  static int Run(Widget parent);
  // If set, called between Init() and the modal run; the dialog is destroyed when Run returns.
  static void (*s_onCreated)(CWhereIs* dialog);

  const char* className() override { return "CWhereIs"; }
  virtual void create(Widget parent);
  void OnResize() override;
  void OnBeforePopup() override;
  // Needs the widgets, so it is called after the constructor and not from it.
  void Init() override;
  void ReadControls() override;
  void ResolveName() override;
  void WriteControls() override;
  bool SearchPeople(KDR_ItemMap& people) override;
  void ForgetName() override;
  // The same object as List(), seen as the base type the logic works with.
  KDR_TIconStringArraysLB<VELAPI_xItemId>* GetListBox() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  CNameSearch* NameCtrl() const { return nc_people; }
  CDateControl* DateControl() const { return m_dateControl; }
  CTimeControl* TimeControl() const { return m_timeControl; }
  TIconStringArrayLB<VELAPI_xItemId>* List() const { return list_people; }
  Widget DoneButton() const { return btn_done; }

 private:
  static void ButtonCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  // Owned, like the date control, the time control and the list; the destructor deletes all four.
  CNameSearch* nc_people = nullptr;
  Widget rowColumn = nullptr, s_on = nullptr, s_at = nullptr;
  CDateControl* m_dateControl = nullptr;
  CTimeControl* m_timeControl = nullptr;
  TIconStringArrayLB<VELAPI_xItemId>* list_people = nullptr;
  Widget btn_help = nullptr, btn_done = nullptr;
};

#endif
