// COfflinePrefs: "Off-line Preferences", the tab dialog over the off-line
// settings: Location, Download, Participants, Groups and Reconcile; an
// Address Books page is built and kept hidden. Each page is a form in the
// tab stack over its logic in offline/core. The dialog edits a copy of the
// settings: a page stores into it when its tab is left, OK saves the
// pages' sections and stores the copy; Cancel and the window manager's
// close keep everything as it was (a store already moved stays moved).
#ifndef QV_OFFLINE_COFFLINEPREFS_H
#define QV_OFFLINE_COFFLINEPREFS_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <functional>

#include "offline/core/KDR_OPPages.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"
#include "offline/core/KDR_OfflineSections.h"
#include "platform/bx/bx.h"
#include "prefdialogs/CPrefTabDialog.h"
#include "ui/CListener.h"

class CDatePeriod;
class CFileSelectionField;
class CNameAllBtn;
template <typename T>
class TListBox;
template <typename T>
class TIconStringArrayLB;

class COPPageLocation : public BxUIComponent, public KDR_OPPageLocation {
 public:
  COPPageLocation(const char* name, Widget tabStack);
  ~COPPageLocation() override;
  const char* className() override { return "COPPageLocation"; }
  bool ReadControls() override;
  void ShowControls() override;
  CFileSelectionField* DirectoryField() const { return fs_download; }
  Widget CreateToggle() const { return btn_createDir; }

 private:
  CFileSelectionField* fs_download = nullptr;
  Widget btn_createDir = nullptr;
};

class COPPageDownload : public BxUIComponent, public KDR_OPPageDownload {
 public:
  COPPageDownload(const char* name, Widget tabStack);
  ~COPPageDownload() override;
  const char* className() override { return "COPPageDownload"; }
  void FocusPeriod() override;
  bool ReadControls() override;
  void ShowControls() override;
  CDatePeriod* Previous() const { return dp_previous; }
  CDatePeriod* Next() const { return dp_next; }
  Widget Toggle(const char* name) const;

 private:
  static void RangeCB(Widget, XtPointer, XtPointer);
  static void AllCB(Widget, XtPointer, XtPointer);
  void SetPeriodsSensitive(bool sensitive);
  Widget btn_always = nullptr, btn_prompt = nullptr, btn_never = nullptr;
  Widget btn_downloadRange = nullptr, btn_downloadAll = nullptr;
  CDatePeriod* dp_previous = nullptr;
  CDatePeriod* dp_next = nullptr;
};

class COPPageReconcile : public BxUIComponent, public KDR_OPPageReconcile {
 public:
  COPPageReconcile(const char* name, Widget tabStack);
  ~COPPageReconcile() override;
  const char* className() override { return "COPPageReconcile"; }
  void ShowMessage(uint16_t id) override;
  bool ReadControls() override;
  void ShowControls() override;
  Widget Toggle(const char* name) const;

 private:
  static void RedownloadCB(Widget, XtPointer, XtPointer);
  static void IgnoreCB(Widget, XtPointer, XtPointer);
  Widget btn_redownload = nullptr;
  Widget btn_checkConflicts = nullptr, btn_ignoreConflicts = nullptr;
  Widget btn_reconcileModifications = nullptr, btn_modify = nullptr;
  Widget btn_reconcileDeletions = nullptr, btn_allowDelete = nullptr;
};

class COPPagePeople : public BxUIComponent, public KDR_OPPagePR, public CListener {
 public:
  // The people dialogs the page's name control leads to, filled by the
  // program; while one is empty its button does nothing.
  using SearchManyHook = std::function<bool(Widget parent, KDR_ItemMap& chosen)>;
  using SelectGroupHook = std::function<bool(Widget parent, VELAPI_xGroupId& group)>;
  static void SetSearchManyHook(SearchManyHook hook);
  static const SearchManyHook& GetSearchManyHook();
  static void SetSelectGroupHook(SelectGroupHook hook);
  static const SelectGroupHook& GetSelectGroupHook();

  COPPagePeople(const char* name, Widget tabStack);
  ~COPPagePeople() override;
  const char* className() override { return "COPPagePeople"; }
  KDR_TListBox<VELAPI_xItemId>* GetList() override;
  bool SearchPeople(KDR_ItemMap& chosen) override;
  bool SelectGroup(VELAPI_xGroupId& group) override;
  bool ResolveName() override;
  void ClearName() override;
  void SetDeleteSensitive(bool sensitive) override;
  void ShowError(uint16_t message) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void AdjustColumns();

  TListBox<VELAPI_xItemId>* List() const { return list_people; }
  CNameAllBtn* NameControl() const { return nc_people; }
  Widget DeleteButton() const { return btn_delete; }

 private:
  static void DeleteCB(Widget, XtPointer, XtPointer);
  TListBox<VELAPI_xItemId>* list_people = nullptr;
  CNameAllBtn* nc_people = nullptr;
  Widget btn_delete = nullptr;
};

class COPPageGroups : public BxUIComponent, public KDR_OPPageGroups, public CListener {
 public:
  COPPageGroups(const char* name, Widget tabStack);
  ~COPPageGroups() override;
  const char* className() override { return "COPPageGroups"; }
  KDR_TListBox<VELAPI_xGroupId>* GetList() override;
  uint32_t GetChoice() override;
  void SetChoice(uint32_t code) override;
  void GetFilterToggles(bool& isPublic, bool& isPrivate, bool& membersOnly) override;
  void SetFilterToggles(bool isPublic, bool isPrivate, bool membersOnly) override;
  void SetFiltersSensitive(bool sensitive) override;
  void SetDeleteSensitive(bool sensitive) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void AdjustColumns();

  TListBox<VELAPI_xGroupId>* List() const { return list_groups; }
  Widget Toggle(const char* name) const;
  Widget DeleteButton() const { return btn_delete; }

 private:
  template <class F>
  void Guarded(F f);
  static void ChoiceCB(Widget, XtPointer, XtPointer);
  static void FilterCB(Widget, XtPointer, XtPointer);
  static void DeleteCB(Widget, XtPointer, XtPointer);
  Widget btn_publicGroups = nullptr, btn_memberOfGroups = nullptr, btn_privateGroups = nullptr;
  TListBox<VELAPI_xGroupId>* list_groups = nullptr;
  Widget btn_delete = nullptr;
  Widget btn_none = nullptr, btn_all = nullptr, btn_selected = nullptr;
};

class COPPageABDownload : public BxUIComponent, public KDR_OPPageADBook, public CListener {
 public:
  COPPageABDownload(const char* name, Widget tabStack);
  ~COPPageABDownload() override;
  const char* className() override { return "COPPageABDownload"; }
  // Marks the page shown and, once, lists the user's personal address
  // books with the included ones marked.
  void Init() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

 private:
  static void IncludeCB(Widget, XtPointer, XtPointer);
  static void DontIncludeCB(Widget, XtPointer, XtPointer);
  void MarkSelected(int mark);  // 1 include, 0 leave out, -1 toggle
  void UpdateButtons();
  TIconStringArrayLB<VELAPI_xAddressBookId>* list_addrBooks = nullptr;
  Widget btn_include = nullptr, btn_dontInclude = nullptr;
};

class COfflinePrefs : public CPrefTabDialog, public KDR_OfflinePrefsDlog {
 public:
  COfflinePrefs(const char* name, Widget parent);
  ~COfflinePrefs() override;
  // True when the dialog ended with OK and the settings were stored.
  static bool Run(Widget parent);
  static void (*s_onCreated)(COfflinePrefs* dialog);
  const char* className() override { return "COfflinePrefs"; }
  virtual void create(Widget shell);

  KDR_OPPageBase* FindPage(Widget tab);
  bool CanLeaveTab(Widget tab) override;
  void OnTabSelected(Widget tab) override;
  // The pages' sections; the settings follow once the loop has ended.
  void ApplyWorkingCopy() override;
  uint16_t HelpTopic(Widget tab) override;
  void OnResize() override;

  Widget HelpButton() const { return btn_help; }
  COPPageLocation* Location() const { return m_location; }
  COPPageDownload* Download() const { return m_download; }
  COPPagePeople* People() const { return m_people; }
  COPPageGroups* Groups() const { return m_groups; }
  COPPageReconcile* Reconcile() const { return m_reconcile; }
  COPPageABDownload* AddressBooks() const { return m_addressBooks; }

 private:
  void InitPages();
  COPPageLocation* m_location = nullptr;
  COPPageDownload* m_download = nullptr;
  COPPagePeople* m_people = nullptr;
  COPPageGroups* m_groups = nullptr;
  COPPageReconcile* m_reconcile = nullptr;
  COPPageABDownload* m_addressBooks = nullptr;
};

#endif
