// CAccRights: "Access Rights", the rights and designates the user grants
// (logic in KDR_AccR_Book): a name control and a list of people on the
// left, and for the selected person one tab per kind of right: CAccRDesig,
// CAccRView, CAccRTask and CAccRScheduling. Only OK writes to the server.
#ifndef QV_PEOPLE_CACCRIGHTS_H
#define QV_PEOPLE_CACCRIGHTS_H

#include <X11/Intrinsic.h>

#include "people/KDR_AccR_Pages.h"
#include "platform/bx/bx.h"
#include "ui/CTabDialog.h"

class CNameSearch;
template <typename T>
class TListBox;

// What the four pages share: the Use Defaults, Full Rights and No Rights
// buttons and the framed choices.
class CAccRPage : public BxUIComponent {
 public:
  explicit CAccRPage(const char* name) : BxUIComponent(name) {}
  Widget Child(const char* name) const;

 protected:
  // The tab's form, its button box (when `buttons`) and its frame with
  // the form the choices go in.
  Widget Build(Widget tabStack, const char* frameTitle, bool buttons);
  // The common states of the viewing and task pages.
  void CommonStates(bool usesDefaults, bool isDefault);
  Widget m_buttonBox = nullptr;
  Widget btn_useDefaults = nullptr, btn_fullRights = nullptr, btn_noRights = nullptr;
  Widget m_frame = nullptr;
  Widget m_form1 = nullptr;
  bool m_live = true;
};

class CAccRDesig : public CAccRPage, public KDR_AccR_DesigPage {
 public:
  CAccRDesig(const char* name, Widget tabStack);
  const char* className() override { return "CAccRDesig"; }
  void Refresh() override;
  bool GetUseDefaults() override;
  void SetButtonsSensitive(bool on);

 private:
  static void UseDefaultsCB(Widget, XtPointer, XtPointer);
  static void FullCB(Widget, XtPointer, XtPointer);
  static void NoneCB(Widget, XtPointer, XtPointer);
  static void LevelCB(Widget, XtPointer, XtPointer);
  static void PublicCB(Widget, XtPointer, XtPointer);
  static void TaskCB(Widget, XtPointer, XtPointer);
  Widget m_rows[3][4] = {};
  Widget btn_publicModify = nullptr;
  Widget m_tasks[4] = {};
  Widget s_canView = nullptr, s_seeTime = nullptr;
  bool m_refreshing = false;
};

class CAccRView : public CAccRPage, public KDR_AccR_ViewPage {
 public:
  CAccRView(const char* name, Widget tabStack);
  const char* className() override { return "CAccRView"; }
  void Refresh() override;
  bool GetUseDefaults() override;

 private:
  static void UseDefaultsCB(Widget, XtPointer, XtPointer);
  static void FullCB(Widget, XtPointer, XtPointer);
  static void NoneCB(Widget, XtPointer, XtPointer);
  static void LevelCB(Widget, XtPointer, XtPointer);
  Widget m_rows[3][3] = {};
};

class CAccRTask : public CAccRPage, public KDR_AccR_TasksPage {
 public:
  CAccRTask(const char* name, Widget tabStack);
  const char* className() override { return "CAccRTask"; }
  void Refresh() override;
  bool GetUseDefaults() override;
  bool GetNormal() override;
  bool GetConfidential() override;
  bool GetPersonal() override;

 private:
  static void UseDefaultsCB(Widget, XtPointer, XtPointer);
  static void FullCB(Widget, XtPointer, XtPointer);
  static void NoneCB(Widget, XtPointer, XtPointer);
  Widget btn_normal = nullptr, btn_confidential = nullptr, btn_personal = nullptr;
};

class CAccRScheduling : public CAccRPage, public KDR_AccR_SchedPage {
 public:
  CAccRScheduling(const char* name, Widget tabStack);
  const char* className() override { return "CAccRScheduling"; }
  void Refresh() override;
  bool GetUseDefaults() override;

 private:
  static void UseDefaultsCB(Widget, XtPointer, XtPointer);
  static void InviteCB(Widget, XtPointer, XtPointer);
  Widget btn_canInvite = nullptr;
};

class CAccRights : public BxUIComponent, public CTabDialog, public KDR_AccR_Book {
 public:
  CAccRights(const char* name, Widget parent);
  ~CAccRights() override;
  // Modal over the parent; not shown when the rights could not be read.
  static void Run(Widget parent);
  static void (*s_onCreated)(CAccRights* dialog);

  const char* className() override { return "CAccRights"; }
  virtual void create(Widget parent);
  bool Loaded() const { return m_loaded; }

  KDR_AccR_PageBase* GetCurrentPage() override;
  KDR_NameCtrl* GetNameCtrl() override;
  bool RunSearch(KDR_ItemMap& chosen) override;
  KDR_TListBox<VELAPI_xItemId>* GetPeopleList() override;
  void ReportNameFailure(uint32_t code) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  bool CanLeaveTab(Widget currentTab) override;
  void OnTabSelected(Widget newTab) override;
  void OnResize() override;
  void OnBeforePopup() override;

  TListBox<VELAPI_xItemId>* People() const { return list_people; }
  CNameSearch* NameControl() const { return nc_addPerson; }
  CAccRDesig* Designate() const { return m_designate; }
  CAccRView* Viewing() const { return m_viewing; }
  CAccRTask* Tasks() const { return m_tasks; }
  CAccRScheduling* Scheduling() const { return m_scheduling; }
  Widget Button(const char* name) const;
  uint16_t LastHelpTopic() const { return m_lastHelp; }

 private:
  KDR_AccR_Page* PageOf(Widget tab);
  void Selected();
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);
  static void DeleteCB(Widget, XtPointer, XtPointer);
  static void TabCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget m_tabStack = nullptr;
  CNameSearch* nc_addPerson = nullptr;
  TListBox<VELAPI_xItemId>* list_people = nullptr;
  CAccRDesig* m_designate = nullptr;
  CAccRView* m_viewing = nullptr;
  CAccRTask* m_tasks = nullptr;
  CAccRScheduling* m_scheduling = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr, btn_delete = nullptr;
  Widget m_shownTab = nullptr;
  bool m_loaded = false;
  bool m_closing = false;
  uint16_t m_lastHelp = 0;
};

#endif
