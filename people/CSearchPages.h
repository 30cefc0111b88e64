// The pages of the directory search on its tab stack: CSearchPeople (the
// name fields, Search, and previous and next pages), CSearchResources
// (name, number, local resources only) and CSearchGroups (the groups by
// kind; a selected group lists its members in the dialog's found list).
#ifndef QV_PEOPLE_CSEARCHPAGES_H
#define QV_PEOPLE_CSEARCHPAGES_H

#include <X11/Intrinsic.h>

#include "people/KDR_SearchDialog.h"
#include "platform/bx/bx.h"
#include "ui/CListener.h"

// Declares the three search pages, each of which joins a widget component, a toolkit-independent
// page base and a listener. The dialog pointer given to a constructor goes straight to the page
// base, while the tab stack becomes the parent of the page's form. Calls run both ways: the static
// callbacks enter the base's search code, and the overrides give that code the input and show its
// state.
class CTextField;
template <typename T>
class TListBox;

// The constructor builds the whole page, so callers need not run create themselves; a second call
// would overwrite the field pointers.
class CSearchPeople : public BxUIComponent, public KDR_SearchPeoplePage, public CListener {
 public:
  CSearchPeople(const char* name, Widget tabStack, KDR_SearchDialog* dialog);
  ~CSearchPeople() override;
  const char* className() override { return "CSearchPeople"; }
  virtual void create(Widget parent);
  void EnableNext(bool on) override;
  void EnablePrevious(bool on) override;
  KDR_String GetSurname() override;
  KDR_String GetGivenName() override;
  KDR_String GetInitials() override;
  KDR_String GetOrgUnit1() override;
  KDR_String GetOrgUnit2() override;
  KDR_String GetOrgUnit3() override;
  KDR_String GetOrgUnit4() override;
  KDR_String GetOrganization() override;
  KDR_String GetPrivateDomain() override;
  KDR_String GetAdminDomain() override;
  void ShowSearchMessage(int kind) override;
  void ListenToMessage(uint32_t, uintptr_t) override {}
  CTextField* Surname() const { return m_fields[0]; }

 private:
  static void SearchCB(Widget, XtPointer, XtPointer);
  static void NextCB(Widget, XtPointer, XtPointer);
  static void PreviousCB(Widget, XtPointer, XtPointer);
  // Takes a position in m_fields and returns that field's text, or empty text when the slot is
  // null.
  KDR_String Text(int field);

  // Owned here and deleted in the destructor. The order is that of create, not of the getters
  // declared above: organization is 3, while the first unit is 6.
  CTextField* m_fields[10] = {};
  Widget btn_previous = nullptr, btn_search = nullptr, btn_next = nullptr;
};

class CSearchResources : public BxUIComponent, public KDR_SearchResourcePage, public CListener {
 public:
  CSearchResources(const char* name, Widget tabStack, KDR_SearchDialog* dialog);
  ~CSearchResources() override;
  const char* className() override { return "CSearchResources"; }
  virtual void create(Widget parent);
  KDR_String GetName() override;
  KDR_String GetNumber() override;
  // Reports the toggle's state alone; whether the user can change it was settled in create.
  bool IsLocalOnly() override;
  void ShowSearchMessage(int kind) override;
  void ListenToMessage(uint32_t, uintptr_t) override {}
  CTextField* NameField() const { return edit_name; }

 private:
  static void SearchCB(Widget, XtPointer, XtPointer);
  CTextField* edit_name = nullptr;
  CTextField* edit_num = nullptr;
  Widget btn_local = nullptr, btn_search = nullptr;
};

// The only page here that acts on listener messages: it registers itself with its own group list,
// and a row selection leads to ShowMembers.
class CSearchGroups : public BxUIComponent, public KDR_SearchGroupPage, public CListener {
 public:
  CSearchGroups(const char* name, Widget tabStack, KDR_SearchDialog* dialog);
  ~CSearchGroups() override;
  const char* className() override { return "CSearchGroups"; }
  virtual void create(Widget parent);
  KDR_TListBox<VELAPI_xGroupId>* GetGroupList() override;
  void GetGroupKinds(bool& others, bool& privateOnes) override;
  void SetSelectedGroupLabel(const KDR_String& text) override;
  void SetOwnerLabel(const KDR_String& text) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  // Adjusts the group list's columns, and does nothing while there is no list.
  void FitColumns();
  TListBox<VELAPI_xGroupId>* Groups() const { return list_groups; }

 private:
  static void KindCB(Widget, XtPointer, XtPointer);
  // Owned by the page; Groups and GetGroupList hand out the pointer without giving up ownership.
  TListBox<VELAPI_xGroupId>* list_groups = nullptr;
  Widget data_selected = nullptr, data_owner = nullptr;
  Widget btn_private = nullptr, btn_public = nullptr;
};

#endif
