// CIntrayPrefs: the In-Tray Preferences dialog with the Accepted, Sent and
// Refused pages. Each page chooses between a window of days, weeks,
// months or years and "from today onwards".
#ifndef QV_PREFDIALOGS_CINTRAYPREFS_H
#define QV_PREFDIALOGS_CINTRAYPREFS_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "prefdialogs/CPrefTabDialog.h"
#include "prefs/KDR_IPPages.h"
#include "prefs/KDR_IntrayPrefsDlog.h"

// Declares a tabbed dialog whose pages each join two bases: BxUIComponent for the widgets and a
// data class for the values. The dialog is joined the same way, from CPrefTabDialog for the frame
// and KDR_IntrayPrefsDlog for the working copy. CanLeaveTab stores the page of a tab and
// OnTabSelected loads one, both by way of GetPageForTab.
class CDatePeriod;

// The Accepted and Refused pages (the same tree).
template <class Logic>
class CIntrayWindowPage : public BxUIComponent, public Logic {
 public:
  CIntrayWindowPage(const char* name, const char* className, Widget tabStack);
  ~CIntrayWindowPage() override;
  const char* className() override { return m_className; }
  virtual void create(Widget tabStack);
  void AfterLoad() override {}
  bool ReadControls() override;
  void WriteControls() override;
  void OnDateToggled(Widget toggle);
  Widget TodayToggle() const { return btn_dateToday; }
  Widget OnwardToggle() const { return btn_dateOnward; }
  CDatePeriod* NextPeriod() const { return dp_toNext; }

 private:
  static void ToggledCB(Widget, XtPointer, XtPointer);
  // Only the pointer is kept, so the string must outlive the page; CIntrayPrefs passes literals.
  const char* m_className;
  Widget btn_dateToday = nullptr;
  Widget btn_dateOnward = nullptr;
  CDatePeriod* dp_toNext = nullptr;
};

using CIntrayPrefsAccepted = CIntrayWindowPage<KDR_IPPageAccept>;
using CIntrayPrefsRefused = CIntrayWindowPage<KDR_IPPageDecline>;

// Not an instance of the template, because it handles two periods; both are enabled and disabled
// by the one toggle.
class CIntrayPrefsSent : public BxUIComponent, public KDR_IPPageSentOut {
 public:
  CIntrayPrefsSent(const char* name, Widget tabStack);
  ~CIntrayPrefsSent() override;
  const char* className() override { return "CIntrayPrefsSent"; }
  virtual void create(Widget tabStack);
  void AfterLoad() override {}
  bool ReadControls() override;
  void WriteControls() override;
  void OnDateToggled(Widget toggle);
  Widget TodayToggle() const { return btn_dateToday; }
  Widget OnwardToggle() const { return btn_dateOnward; }
  CDatePeriod* NextPeriod() const { return dp_toNext; }
  CDatePeriod* LastPeriod() const { return dp_toLast; }

 private:
  static void ToggledCB(Widget, XtPointer, XtPointer);
  Widget btn_dateToday = nullptr;
  Widget btn_dateOnward = nullptr;
  // The page owns both period objects; the accessors only lend them out.
  CDatePeriod* dp_toLast = nullptr;
  CDatePeriod* dp_toNext = nullptr;
};

class CIntrayPrefs : public CPrefTabDialog, public KDR_IntrayPrefsDlog {
 public:
  CIntrayPrefs(const char* name, Widget parent);
  ~CIntrayPrefs() override;
  static void Run(Widget parent);
  // Called by Run, when set, once the dialog is built. The pointer is dead after Run returns.
  static void (*s_onCreated)(CIntrayPrefs* dialog);
  const char* className() override { return "CIntrayPrefs"; }
  virtual void create(Widget shell);

  KDR_IPPageBase* GetPageForTab(Widget tab);
  // OK asks this too, so the shown page is stored before ApplyWorkingCopy runs.
  bool CanLeaveTab(Widget tab) override { return StorePage(GetPageForTab(tab)); }
  void OnTabSelected(Widget tab) override { LoadPage(GetPageForTab(tab)); }
  // The qualified name calls the data side's OnOK directly, without virtual dispatch.
  void ApplyWorkingCopy() override { KDR_IntrayPrefsDlog::OnOK(); }
  uint16_t HelpTopic(Widget tab) override;

  CIntrayPrefsAccepted* Accepted() const { return m_accepted; }
  CIntrayPrefsSent* Sent() const { return m_sent; }
  CIntrayPrefsRefused* Refused() const { return m_refused; }

 private:
  // Null until create has made the page; the tab lookups test for that.
  CIntrayPrefsAccepted* m_accepted = nullptr;
  CIntrayPrefsSent* m_sent = nullptr;
  CIntrayPrefsRefused* m_refused = nullptr;
};

#endif
