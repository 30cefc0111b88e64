// CGenPrefs: the General Preferences dialog with its Name, Date and Time,
// Mail Client (built, never shown) and Time Zone pages. OK stores the
// shown page, applies the working copy and the zone choice, and restarts
// the status-bar clock.
#ifndef QV_PREFDIALOGS_CGENPREFS_H
#define QV_PREFDIALOGS_CGENPREFS_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "prefdialogs/CPrefTabDialog.h"
#include "prefs/KDR_GPPages.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "ui/CListener.h"

// Each page class here joins a BxUIComponent, which holds the Motif widgets, to a KDR_GPPage base
// that the dialog can load and store without knowing the widgets. The bases reach the controls
// through overrides such as ReadControls, WriteControls and the combo getters. CGenPrefs ties the
// pages to the tabs: GetPageForTab turns a tab widget into its page, which is stored when the tab
// is left and loaded when it is selected. Applying the dialog as a whole is handed to
// KDR_GenPrefsDlog.
class CFileSelectionField;
class CTextField;
class CU32ComboBox;
template <typename T>
class TListBox;

class CGenPrefsName : public BxUIComponent, public KDR_GPPageName, public CListener {
 public:
  CGenPrefsName(const char* name, Widget tabStack);
  ~CGenPrefsName() override;
  const char* className() override { return "CGenPrefsName"; }
  virtual void create(Widget tabStack);
  void ReadControls() override;
  void WriteControls() override;
  // The sample setters take finished text, so the wording of a sample is settled before it reaches
  // the widgets.
  void SetNameSample(const KDR_String& text) override;
  void SetResourceSample(const KDR_String& text) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnOrgChanged();
  void OnResourceChanged();
  CU32ComboBox* NameCombo() const { return combo_name; }
  Widget OrgToggle(int bit) const;
  Widget NameSampleWidget() const { return data_name; }

 private:
  // Xt calls back through plain function pointers, so these have to be static. The page itself can
  // only reach them through the client data given at registration.
  static void OrgCB(Widget, XtPointer, XtPointer);
  static void ResCB(Widget, XtPointer, XtPointer);
  CU32ComboBox* combo_name = nullptr;
  Widget data_resource = nullptr, data_name = nullptr;
  Widget btn_nameOnly = nullptr, btn_nameNumber = nullptr, btn_numberName = nullptr;
  // Nine toggles, indexes 0 to 8. All start null, so a slot is usable only after its widget has
  // been made.
  Widget m_org[9] = {};
  Widget btn_separator = nullptr, btn_orgField = nullptr;
};

class CGenPrefsDate : public BxUIComponent, public KDR_GPPageDate, public CListener {
 public:
  CGenPrefsDate(const char* name, Widget tabStack);
  ~CGenPrefsDate() override;
  const char* className() override { return "CGenPrefsDate"; }
  virtual void create(Widget tabStack);
  void ReadControls() override;
  void WriteControls() override;
  void SetCenturyLabel(const KDR_String& text) override;
  void SetShortDateSample(const KDR_String& text) override;
  void SetLongDateSample(const KDR_String& text) override;
  void SetTimeSample(const KDR_String& text) override;
  // The four getters show the base its combos only as popup menus of unsigned int. They are
  // defined out of line because CU32ComboBox is merely forward-declared here, and the compiler
  // cannot convert a pointer to an incomplete class into a pointer to one of its bases.
  KDR_TPopupMenu<unsigned int>* GetWeekDayCombo() override;
  KDR_TPopupMenu<unsigned int>* GetDayCombo() override;
  KDR_TPopupMenu<unsigned int>* GetMonthCombo() override;
  KDR_TPopupMenu<unsigned int>* GetYearCombo() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  // Takes the toggle that changed, so one handler can serve several buttons.
  void OnToggle(Widget toggle);
  Widget Toggle24() const { return btn_24Hour; }
  Widget ShortSample() const { return data_shortDate; }
  CTextField* Separator() const { return edit_separator; }

 private:
  static void ToggleCB(Widget, XtPointer, XtPointer);
  CU32ComboBox* combo_weekday = nullptr;
  CU32ComboBox* combo_day = nullptr;
  CU32ComboBox* combo_month = nullptr;
  CU32ComboBox* combo_year = nullptr;
  CTextField* edit_separator = nullptr;
  Widget btn_12Hour = nullptr, btn_24Hour = nullptr;
  Widget sl_long_mdy = nullptr, sl_long_dmy = nullptr, sl_long_ymd = nullptr;
  Widget sl_short_mdy = nullptr, sl_short_dmy = nullptr, sl_short_ymd = nullptr;
  Widget ck_short_date_century = nullptr;
  Widget data_timeFormat = nullptr, data_longDate = nullptr, data_shortDate = nullptr;
};

// Unlike the other three pages this one is no CListener, so it cannot be registered with a control
// for change messages.
class CGenPrefsMail : public BxUIComponent, public KDR_GPPageMail {
 public:
  CGenPrefsMail(const char* name, Widget tabStack);
  ~CGenPrefsMail() override;
  const char* className() override { return "CGenPrefsMail"; }
  virtual void create(Widget tabStack);
  void ReadControls() override;
  void WriteControls() override;

 private:
  CFileSelectionField* fs_application = nullptr;
  Widget btn_iconify = nullptr;
};

class CGenPrefsTimeZone : public BxUIComponent, public KDR_GPPageZone, public CListener {
 public:
  CGenPrefsTimeZone(const char* name, Widget tabStack);
  ~CGenPrefsTimeZone() override;
  const char* className() override { return "CGenPrefsTimeZone"; }
  virtual void create(Widget tabStack);
  void ReadControls() override;
  void WriteControls() override;
  KDR_TPopupMenu<unsigned int>* GetZoneCombo() override;
  KDR_RegionList* GetRegionList() override;
  bool ConfirmPermanentChange() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnLoadRegions();
  void FitColumns();

  CU32ComboBox* ZoneCombo() const { return combo_timeZones; }
  TListBox<unsigned int>* RegionListBox() const { return list_regions; }
  Widget PermanentToggle() const { return btn_permanent; }
  Widget SessionToggle() const { return btn_session; }
  Widget LoadButton() const { return btn_load; }
  Widget RestoreButton() const { return btn_Restore; }
  Widget RevertButton() const { return btn_revert; }
  Widget NameText() const { return data_name; }
  Widget ExamplesText() const { return data_examples; }

 private:
  // Declared but not defined, which is enough for the m_regions pointer. Code that creates, uses
  // or deletes the object must come after the full definition.
  class RegionRows;
  static void LoadCB(Widget, XtPointer, XtPointer);
  static void RevertCB(Widget, XtPointer, XtPointer);
  static void RestoreCB(Widget, XtPointer, XtPointer);
  CU32ComboBox* combo_timeZones = nullptr;
  TListBox<unsigned int>* list_regions = nullptr;
  RegionRows* m_regions = nullptr;
  Widget data_name = nullptr, data_examples = nullptr;
  Widget btn_load = nullptr, btn_session = nullptr, btn_permanent = nullptr;
  Widget btn_revert = nullptr, btn_Restore = nullptr;
};

class CGenPrefs : public CPrefTabDialog, public KDR_GenPrefsDlog {
 public:
  CGenPrefs(const char* name, Widget parent);
  ~CGenPrefs() override;
  static void Run(Widget parent);
  static void (*s_onCreated)(CGenPrefs* dialog);
  const char* className() override { return "CGenPrefs"; }
  virtual void create(Widget shell);

  // The result goes straight into StorePage and LoadPage below with no test in between, so
  // whatever is returned for a tab without a page must be something both of them accept.
  KDR_GPPageBase* GetPageForTab(Widget tab);
  // StorePage's result is the answer: when it returns false, the tab may not be left.
  bool CanLeaveTab(Widget tab) override { return StorePage(GetPageForTab(tab)); }
  void OnTabSelected(Widget tab) override { LoadPage(GetPageForTab(tab)); }
  // The qualified name runs exactly this base's OnOK, without virtual dispatch and without
  // confusion with a function of the same name in the other base.
  void ApplyWorkingCopy() override { KDR_GenPrefsDlog::OnOK(); }
  void AfterApply() override;
  uint16_t HelpTopic(Widget tab) override;
  void OnResize() override;

  CGenPrefsName* NamePage() const { return m_name; }
  CGenPrefsDate* DatePage() const { return m_date; }
  CGenPrefsMail* MailPage() const { return m_mail; }
  CGenPrefsTimeZone* ZonePage() const { return m_zone; }

 private:
  // The page pointers stay null until the pages are built, and the accessors above return them
  // unchecked.
  CGenPrefsName* m_name = nullptr;
  CGenPrefsDate* m_date = nullptr;
  CGenPrefsMail* m_mail = nullptr;
  CGenPrefsTimeZone* m_zone = nullptr;
};

#endif
