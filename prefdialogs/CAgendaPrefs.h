// CAgendaPrefs: the Agenda Preferences dialog with its Display and
// Notification pages (CAgendaPrefsDisplay, CAgendaPrefsNotify).
#ifndef QV_PREFDIALOGS_CAGENDAPREFS_H
#define QV_PREFDIALOGS_CAGENDAPREFS_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "prefdialogs/CPrefTabDialog.h"
#include "prefs/KDR_CPPages.h"
#include "prefs/KDR_CalPrefsDlog.h"

// The header uses these types only through pointers, so declarations are enough here; the source
// file includes the full definitions because it creates and deletes the objects.
class CNumberField;
class CTimeControl;
class CU32ComboBox;

// Joins the widgets to the preference page: create builds the controls, WriteControls shows the
// settings in them and ReadControls hands their state back for checking.
class CAgendaPrefsDisplay : public BxUIComponent, public KDR_CPPageDisplay {
 public:
  CAgendaPrefsDisplay(const char* name, Widget tabStack);
  ~CAgendaPrefsDisplay() override;
  const char* className() override { return "CAgendaPrefsDisplay"; }
  virtual void create(Widget tabStack);
  bool ReadControls() override;
  void WriteControls() override;
  void OnIconsToggled();

  // These accessors lend the controls out; the page still owns them, and the pointers end with it.
  CTimeControl* StartTime() const { return tc_startTime; }
  CTimeControl* EndTime() const { return tc_endTime; }
  CU32ComboBox* WeekStart() const { return combo_weekStartDay; }
  CU32ComboBox* Interval() const { return combo_timeIncr; }
  CU32ComboBox* ColorBy() const { return combo_colorCodeBy; }

 private:
  static void IconsCB(Widget, XtPointer, XtPointer);
  // Owned by the page and deleted in its destructor.
  CU32ComboBox* combo_weekStartDay = nullptr;
  CU32ComboBox* combo_timeIncr = nullptr;
  CU32ComboBox* combo_colorCodeBy = nullptr;
  CTimeControl* tc_startTime = nullptr;
  CTimeControl* tc_endTime = nullptr;
  // Plain widgets belong to the page's widget tree and go with it, so the destructor does not free
  // them one by one.
  Widget btn_showSaturday = nullptr, btn_showSunday = nullptr;
  Widget butDeclined = nullptr, butUnconfirmed = nullptr;
  Widget btn_entryTitle = nullptr, butLocation = nullptr, butTimes = nullptr;
  Widget btn_entryDetails = nullptr, butIcons = nullptr;
  Widget radioBox = nullptr, btn_oneIcon = nullptr, btn_multipleIcons = nullptr;
};

// Works like the display page, but its TakeControls answers with a number, where 0 means accepted.
class CAgendaPrefsNotify : public BxUIComponent, public KDR_CPPageNotification {
 public:
  CAgendaPrefsNotify(const char* name, Widget tabStack);
  ~CAgendaPrefsNotify() override;
  const char* className() override { return "CAgendaPrefsNotify"; }
  virtual void create(Widget tabStack);
  bool ReadControls() override;
  void WriteControls() override;
  void FocusInterval() override;
  void OnCheckToggled();
  CNumberField* IntervalField() const { return edit_checkInterval; }

 private:
  static void CheckCB(Widget, XtPointer, XtPointer);
  Widget frame1 = nullptr;
  Widget btn_mailOnCreate = nullptr, btn_mailOnModify = nullptr, btn_mailOnDelete = nullptr;
  Widget btn_receiveEntry = nullptr, btn_newEntries = nullptr, btn_checkEntry = nullptr;
  CNumberField* edit_checkInterval = nullptr;
};

// Joins the tabbed window to the preferences logic: the tab hooks below find the page of a tab and
// pass it to StorePage or LoadPage.
class CAgendaPrefs : public CPrefTabDialog, public KDR_CalPrefsDlog {
 public:
  CAgendaPrefs(const char* name, Widget parent);
  ~CAgendaPrefs() override;
  // True when the dialog ended with OK.
  static bool Run(Widget parent);
  // Hook called by Run, null unless set.
  static void (*s_onCreated)(CAgendaPrefs* dialog);
  const char* className() override { return "CAgendaPrefs"; }
  virtual void create(Widget shell);

  KDR_CPPageBase* GetPageForTab(Widget tab);
  // A tab can be left only if its page could be stored.
  bool CanLeaveTab(Widget tab) override { return StorePage(GetPageForTab(tab)); }
  void OnTabSelected(Widget tab) override { LoadPage(GetPageForTab(tab)); }
  // The qualified name picks the preferences base's OnOK explicitly.
  void ApplyWorkingCopy() override { KDR_CalPrefsDlog::OnOK(); }
  uint16_t HelpTopic(Widget tab) override;

  CAgendaPrefsDisplay* Display() const { return m_display; }
  CAgendaPrefsNotify* Notify() const { return m_notify; }

 private:
  // Owned; null until create builds the pages.
  CAgendaPrefsDisplay* m_display = nullptr;
  CAgendaPrefsNotify* m_notify = nullptr;
};

#endif
