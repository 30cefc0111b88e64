// The General Preferences dialog and its pages.
#include "prefdialogs/CGenPrefs.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <memory>

#include "controls/CFileSelectionField.h"
#include "controls/CTextField.h"
#include "controls/CU32ComboBox.h"
#include "controls/ControlMessages.h"
#include "data/KDR_Database.h"
#include "lists/TListBox.h"
#include "prefdialogs/PrefDialogSupport.h"
#include "prefdialogs/PrefLayout.h"
#include "ui/CAlert.h"
#include "ui/CStatusBar.h"
#include "ui/CWindowCore.h"

namespace {
// Runs a modal dialog whose pages edit names, dates, mail and the time zone. WriteControls shows a
// page's fields and ReadControls takes them back. On the name and date pages a user change first
// reads all controls and then has the logic base refresh a sample text, which returns through one
// of the Set...Sample methods. Pages that react to changes put StopListening and StartListening
// around their own writes, so that these do not pass for user input. CGenPrefs finds the page for
// a tab by its widget.
constexpr uint16_t kBlankTitle = 1131;
// Runs parallel to kOrgNames: entry i is the bit for toggle i. The bits follow the order on screen
// and not their size, so 16 comes last, with btn_generation. All nine together make 511.
constexpr uint16_t kOrgBits[9] = {1, 2, 4, 8, 32, 64, 128, 256, 16};
const char* const kOrgNames[9] = {"btn_ou1",          "btn_ou2",         "btn_ou3",
                                   "btn_ou4",          "btn_organization", "btn_country",
                                   "btn_adminDomain",  "btn_privDomain",  "btn_generation"};

// The multi-line kind is an XmText, because an XmTextField holds a single line. Both hide the
// cursor and the shadow.
Widget ReadOnlyText(const char* name, Widget parent, bool multiLine) {
  Widget text = multiLine
                    ? XtVaCreateManagedWidget(name, xmTextWidgetClass, parent, XmNeditMode,
                                              XmMULTI_LINE_EDIT, XmNwordWrap, True,
                                              XmNeditable, False, XmNcursorPositionVisible,
                                              False, XmNrows, 2, XmNshadowThickness, 0, nullptr)
                    : XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, parent, XmNeditable,
                                              False, XmNcursorPositionVisible, False,
                                              XmNshadowThickness, 0, nullptr);
  // Taking the parent's background makes the field look like plain text on the page and not like
  // an input box.
  Pixel background = 0;
  XtVaGetValues(parent, XmNbackground, &background, nullptr);
  XtVaSetValues(text, XmNbackground, background, nullptr);
  return text;
}

// The label widget makes its own copy of the compound string, so the string is freed here; leaving
// that out would leak one on every sample update. The cast only satisfies Motif's non-const
// parameter.
void ShowLabel(Widget label, const KDR_String& text) {
  XmString s = XmStringCreateLocalized(const_cast<char*>(text.GetBuffer()));
  XtVaSetValues(label, XmNlabelString, s, nullptr);
  XmStringFree(s);
}

// Returns an empty combo, which the caller fills. A column count of 0 keeps the default width.
CU32ComboBox* MakeCombo(const char* name, Widget parent, int visible, int columns) {
  CU32ComboBox* combo = new CU32ComboBox(name);
  combo->create(parent);
  combo->SetVisibleItemCount(visible);
  if (columns > 0) combo->SetColumns(columns);
  combo->manage();
  return combo;
}

// The first set toggle of three as 0, 1 or 2 (2 when neither of the first two).
uint32_t ThreeWay(Widget a, Widget b) {
  if (prefdlg::IsSet(a)) return 0;
  if (prefdlg::IsSet(b)) return 1;
  return 2;
}

// Sets one toggle and clears the other two. Any value above 1 selects the third, so a stored 7
// shows as the third choice and ThreeWay reads it back as 2.
void SetThreeWay(uint32_t value, Widget a, Widget b, Widget c) {
  prefdlg::SetToggle(a, value == 0);
  prefdlg::SetToggle(b, value == 1);
  prefdlg::SetToggle(c, value != 0 && value != 1);
}
}  // namespace

// --- Name --------------------------------------------------------------------------------

CGenPrefsName::CGenPrefsName(const char* name, Widget tabStack) : BxUIComponent(name) {
  create(tabStack);
}

// The page stops listening before its widgets are destroyed, so the combo cannot report to a page
// that is half gone.
CGenPrefsName::~CGenPrefsName() {
  if (combo_name != nullptr) combo_name->RemoveListener(this);
  destroyWidget();
  delete combo_name;
}

// Looks the toggle up by its bit, not by its position: 16 returns the last toggle, m_org[8]. A
// value that is not one of the nine single bits, such as 3, gives null.
Widget CGenPrefsName::OrgToggle(int bit) const {
  for (int i = 0; i < 9; ++i)
    if (kOrgBits[i] == bit) return m_org[i];
  return nullptr;
}

void CGenPrefsName::create(Widget tabStack) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  Widget frame1 = prefdlg::Frame("frame1", _w, "s_resourceFormat");
  prefdlg::AttachFill(frame1, nullptr, 8);
  Widget resForm = prefdlg::Column("resourceForm", frame1);
  data_resource = ReadOnlyText("data_resource", resForm, false);
  Widget radioBox1 = prefdlg::Column("radioBox1", resForm, true);
  XtVaSetValues(radioBox1, XmNorientation, XmHORIZONTAL, nullptr);
  btn_nameOnly = prefdlg::Toggle("btn_nameOnly", radioBox1);
  btn_nameNumber = prefdlg::Toggle("btn_nameNumber", radioBox1);
  btn_numberName = prefdlg::Toggle("btn_numberName", radioBox1);
  // The resource toggles have their own callback because they affect the resource sample only; the
  // toggles further down go to OrgCB and the name sample.
  for (Widget t : {btn_nameOnly, btn_nameNumber, btn_numberName})
    XtAddCallback(t, XmNvalueChangedCallback, ResCB, this);

  Widget frame = prefdlg::Frame("frame", _w, "s_name_fmt");
  prefdlg::AttachFill(frame, frame1, 8);
  Widget bb = prefdlg::Column("bb_nameFormat", frame);
  combo_name = MakeCombo("combo_name", bb, 5, 0);
  // Strings 4001 to 4005 become items with values 0 to 4. The page registers as listener after
  // this loop, so filling the combo does not reach ListenToMessage.
  for (uint16_t id = 4001; id <= 4005; ++id)
    combo_name->Add(KDR_String().LoadString(id), static_cast<unsigned int>(id - 4001));
  combo_name->AddListener(this);
  data_name = ReadOnlyText("data_name", bb, true);
  Widget orgs = XtVaCreateManagedWidget("rowColumn", xmRowColumnWidgetClass, bb, XmNnumColumns,
                                        2, XmNpacking, XmPACK_COLUMN, XmNorientation,
                                        XmVERTICAL, nullptr);
  for (int i = 0; i < 9; ++i) {
    m_org[i] = prefdlg::Toggle(kOrgNames[i], orgs);
    XtAddCallback(m_org[i], XmNvalueChangedCallback, OrgCB, this);
  }
  Widget radioBox = prefdlg::Column("radioBox", bb, true);
  btn_separator = prefdlg::Toggle("btn_separator", radioBox);
  btn_orgField = prefdlg::Toggle("btn_orgField", radioBox);
  XtAddCallback(btn_separator, XmNvalueChangedCallback, OrgCB, this);
  XtAddCallback(btn_orgField, XmNvalueChangedCallback, OrgCB, this);
  // The resource toggles show the sample resource in their form.
  const Widget resToggles[] = {btn_nameOnly, btn_nameNumber, btn_numberName};
  // Replaces the toggle labels with strings 20023, 20024 and 20025, in the order of the array.
  for (int i = 0; i < 3; ++i)
    ShowLabel(resToggles[i], KDR_String().LoadString(static_cast<uint16_t>(20023 + i)));
  XtManageChild(_w);
}

// Without a selection NameFormat becomes 1, not 0. OrgUnits is rebuilt from zero so that cleared
// toggles lose their bits: btn_ou1 and btn_country alone give 1 | 64 = 65. OrgFormat is 0 only
// while btn_separator is set.
void CGenPrefsName::ReadControls() {
  uint16_t index = 1;
  NameFormat = combo_name->GetSelectedIndex(index) ? index : 1;
  OrgUnits = 0;
  for (int i = 0; i < 9; ++i)
    if (prefdlg::IsSet(m_org[i])) OrgUnits = static_cast<uint16_t>(OrgUnits | kOrgBits[i]);
  OrgFormat = prefdlg::IsSet(btn_separator) ? 0 : 1;
  ResFormat = ThreeWay(btn_nameOnly, btn_nameNumber);
}

void CGenPrefsName::WriteControls() {
  // Listening must be off until the last control is set. A change callback in between would run
  // ReadControls and overwrite fields not yet shown with the old state of their toggles.
  StopListening();
  combo_name->SelectIndex(static_cast<uint16_t>(NameFormat));
  for (int i = 0; i < 9; ++i) prefdlg::SetToggle(m_org[i], (OrgUnits & kOrgBits[i]) != 0);
  prefdlg::SetToggle(btn_separator, OrgFormat == 0);
  prefdlg::SetToggle(btn_orgField, OrgFormat != 0);
  SetThreeWay(ResFormat, btn_nameOnly, btn_nameNumber, btn_numberName);
  StartListening();
}

void CGenPrefsName::SetNameSample(const KDR_String& text) {
  prefdlg::SetReadOnlyText(data_name, text);
}
void CGenPrefsName::SetResourceSample(const KDR_String& text) {
  prefdlg::SetReadOnlyText(data_resource, text);
}

// Checks the sender as well as the message, so a value change from any control but the name combo
// has no effect here.
void CGenPrefsName::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kMsgValueChanged && param == prefdlg::Sender<unsigned int>(combo_name))
    OnOrgChanged();
}

// The fields are read first because UpdateNameSample takes no arguments and works from the page's
// own state.
void CGenPrefsName::OnOrgChanged() {
  ReadControls();
  UpdateNameSample();
}

void CGenPrefsName::OnResourceChanged() {
  ReadControls();
  UpdateResourceSample();
}

// The cast must name the same class whose this was passed to XtAddCallback. The page has more than
// one base, so a void pointer read back as one of those bases could point to the wrong place.
void CGenPrefsName::OrgCB(Widget, XtPointer self, XtPointer) {
  CGenPrefsName* page = static_cast<CGenPrefsName*>(self);
  if (page->IsListening()) page->OnOrgChanged();
}
void CGenPrefsName::ResCB(Widget, XtPointer self, XtPointer) {
  CGenPrefsName* page = static_cast<CGenPrefsName*>(self);
  if (page->IsListening()) page->OnResourceChanged();
}

// --- Date and time ---------------------------------------------------------------------------

CGenPrefsDate::CGenPrefsDate(const char* name, Widget tabStack) : BxUIComponent(name) {
  create(tabStack);
}

CGenPrefsDate::~CGenPrefsDate() {
  destroyWidget();
  for (CU32ComboBox* c : {combo_weekday, combo_day, combo_month, combo_year}) {
    if (c != nullptr) c->RemoveListener(this);
    delete c;
  }
  if (edit_separator != nullptr) edit_separator->RemoveListener(this);
  delete edit_separator;
}

void CGenPrefsDate::create(Widget tabStack) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  Widget frame4 = prefdlg::Frame("frame4", _w, "s_time_fmt");
  prefdlg::AttachFill(frame4, nullptr, 8);
  Widget timeBox = prefdlg::Column("timeForm", frame4);
  XtVaSetValues(timeBox, XmNorientation, XmHORIZONTAL, nullptr);
  data_timeFormat = prefdlg::Label("data_timeFormat", timeBox);
  Widget radioBox2 = prefdlg::Column("radioBox2", timeBox, true);
  XtVaSetValues(radioBox2, XmNorientation, XmHORIZONTAL, nullptr);
  btn_12Hour = prefdlg::Toggle("btn_12Hour", radioBox2);
  btn_24Hour = prefdlg::Toggle("btn_24Hour", radioBox2);

  Widget frame2 = prefdlg::Frame("frame2", _w, "s_long_date_fmt");
  prefdlg::AttachFill(frame2, frame4, 8);
  Widget longBox = prefdlg::Column("longForm", frame2);
  // The four parts in two rows of two: in one row their boxes are wider
  // than the page in the larger fonts.
  Widget parts = prefdlg::Column("rowColumn", longBox);
  // In a horizontal row column XmNnumColumns counts rows, so 2 gives the two rows, and
  // XmPACK_COLUMN makes all cells equally large.
  XtVaSetValues(parts, XmNorientation, XmHORIZONTAL, XmNpacking, XmPACK_COLUMN, XmNnumColumns, 2,
                nullptr);
  combo_weekday = MakeCombo("combo_weekday", parts, 3, 10);
  combo_day = MakeCombo("combo_day", parts, 2, 2);
  combo_month = MakeCombo("combo_month", parts, 2, 10);
  combo_year = MakeCombo("combo_year", parts, 2, 4);
  data_longDate = prefdlg::Label("data_longDate", longBox);
  Widget longOrder = prefdlg::Column("longOrder", longBox);
  XtVaSetValues(longOrder, XmNorientation, XmHORIZONTAL, nullptr);
  prefdlg::Label("s_long_order", longOrder);
  Widget radioBox1 = prefdlg::Column("radioBox1", longOrder, true);
  XtVaSetValues(radioBox1, XmNorientation, XmHORIZONTAL, nullptr);
  sl_long_mdy = prefdlg::Toggle("sl_long_mdy", radioBox1);
  sl_long_dmy = prefdlg::Toggle("sl_long_dmy", radioBox1);
  sl_long_ymd = prefdlg::Toggle("sl_long_ymd", radioBox1);

  Widget frame3 = prefdlg::Frame("frame3", _w, "s_short_date_fmt");
  prefdlg::AttachFill(frame3, frame2, 8);
  Widget shortBox = prefdlg::Column("shortForm", frame3);
  Widget sepRow = prefdlg::Column("separatorRow", shortBox);
  XtVaSetValues(sepRow, XmNorientation, XmHORIZONTAL, nullptr);
  prefdlg::Label("s_short_separator", sepRow);
  edit_separator = new CTextField("edit_separator");
  edit_separator->create(sepRow);
  edit_separator->SetColumns(2);
  // The separator is a single character.
  edit_separator->SetMaxLength(1);
  edit_separator->manage();
  ck_short_date_century = prefdlg::Toggle("ck_short_date_century", sepRow);
  data_shortDate = prefdlg::Label("data_shortDate", shortBox);
  Widget shortOrder = prefdlg::Column("shortOrder", shortBox);
  XtVaSetValues(shortOrder, XmNorientation, XmHORIZONTAL, nullptr);
  prefdlg::Label("s_short_order", shortOrder);
  Widget radioBox = prefdlg::Column("radioBox", shortOrder, true);
  XtVaSetValues(radioBox, XmNorientation, XmHORIZONTAL, nullptr);
  sl_short_mdy = prefdlg::Toggle("sl_short_mdy", radioBox);
  sl_short_dmy = prefdlg::Toggle("sl_short_dmy", radioBox);
  sl_short_ymd = prefdlg::Toggle("sl_short_ymd", radioBox);

  // All nine toggles share one callback; OnToggle tells them apart by widget.
  for (Widget t : {btn_12Hour, btn_24Hour, sl_long_mdy, sl_long_dmy, sl_long_ymd, sl_short_mdy,
                   sl_short_dmy, sl_short_ymd, ck_short_date_century})
    XtAddCallback(t, XmNvalueChangedCallback, ToggleCB, this);
  for (CU32ComboBox* c : {combo_weekday, combo_day, combo_month, combo_year})
    c->AddListener(this);
  edit_separator->AddListener(this);
  combo_weekday->AddMessage(26050);
  // Comes after the four combos have been created, since the logic base reaches them through the
  // Get...Combo methods below.
  FillPartCombos();
  XtManageChild(_w);
}

// These four give the logic base its combos under their general popup menu type, so it needs no
// Motif types. The page keeps ownership.
KDR_TPopupMenu<unsigned int>* CGenPrefsDate::GetWeekDayCombo() { return combo_weekday; }
KDR_TPopupMenu<unsigned int>* CGenPrefsDate::GetDayCombo() { return combo_day; }
KDR_TPopupMenu<unsigned int>* CGenPrefsDate::GetMonthCombo() { return combo_month; }
KDR_TPopupMenu<unsigned int>* CGenPrefsDate::GetYearCombo() { return combo_year; }

// Toggles give 0 for month first, 1 for day first and 2 for year first. For the combos the row
// number itself is stored, and a combo with no selection counts as row 0.
void CGenPrefsDate::ReadControls() {
  ShortDateOrder = ThreeWay(sl_short_mdy, sl_short_dmy);
  edit_separator->GetText(DateSeperator);
  Century = prefdlg::IsSet(ck_short_date_century) ? 1 : 0;
  LongDateOrder = ThreeWay(sl_long_mdy, sl_long_dmy);
  uint16_t index = 0;
  LongDateWeekDay = combo_weekday->GetSelectedIndex(index) ? index : 0;
  index = 0;
  LongDateDay = combo_day->GetSelectedIndex(index) ? index : 0;
  index = 0;
  LongDateMonth = combo_month->GetSelectedIndex(index) ? index : 0;
  index = 0;
  LongDateYear = combo_year->GetSelectedIndex(index) ? index : 0;
  Use24Hour = prefdlg::IsSet(btn_24Hour) ? 1 : 0;
}

// Stored values are fitted to the rows that exist. A weekday of 5 is cut to 2, a day value selects
// row 1 only if it is exactly 1, and any nonzero month or year selects row 1. The next
// ReadControls stores the fitted value.
void CGenPrefsDate::WriteControls() {
  StopListening();
  SetThreeWay(ShortDateOrder, sl_short_mdy, sl_short_dmy, sl_short_ymd);
  edit_separator->SetText(DateSeperator);
  prefdlg::SetToggle(ck_short_date_century, Century != 0);
  SetThreeWay(LongDateOrder, sl_long_mdy, sl_long_dmy, sl_long_ymd);
  combo_weekday->SelectIndex(static_cast<uint16_t>(LongDateWeekDay > 2 ? 2 : LongDateWeekDay));
  combo_day->SelectIndex(LongDateDay == 1 ? 1 : 0);
  combo_month->SelectIndex(LongDateMonth != 0 ? 1 : 0);
  combo_year->SelectIndex(LongDateYear != 0 ? 1 : 0);
  prefdlg::SetToggle(btn_12Hour, Use24Hour == 0);
  prefdlg::SetToggle(btn_24Hour, Use24Hour != 0);
  StartListening();
}

void CGenPrefsDate::SetCenturyLabel(const KDR_String& text) {
  ShowLabel(ck_short_date_century, text);
}
void CGenPrefsDate::SetShortDateSample(const KDR_String& text) { ShowLabel(data_shortDate, text); }
void CGenPrefsDate::SetLongDateSample(const KDR_String& text) { ShowLabel(data_longDate, text); }
void CGenPrefsDate::SetTimeSample(const KDR_String& text) { ShowLabel(data_timeFormat, text); }

void CGenPrefsDate::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message != kMsgValueChanged) return;
  ReadControls();
  // The separator field is recognised by its own address; any other sender of a value change is
  // taken for one of the four date part combos, which affect the long date alone.
  if (param == reinterpret_cast<uintptr_t>(edit_separator))
    UpdateShortDateSample();
  else
    UpdateLongDateSample();
}

// In a radio box Motif calls back for the button that goes off as well as the one that comes on,
// so one click can lead here twice. Each call reads all controls afresh. The last branch covers
// the short date order and the century toggle.
void CGenPrefsDate::OnToggle(Widget toggle) {
  if (!IsListening()) return;
  ReadControls();
  if (toggle == btn_12Hour || toggle == btn_24Hour)
    UpdateTimeSample();
  else if (toggle == sl_long_mdy || toggle == sl_long_dmy || toggle == sl_long_ymd)
    UpdateLongDateSample();
  else
    UpdateShortDateSample();
}

void CGenPrefsDate::ToggleCB(Widget w, XtPointer self, XtPointer) {
  static_cast<CGenPrefsDate*>(self)->OnToggle(w);
}

// --- Mail --------------------------------------------------------------------------------------

CGenPrefsMail::CGenPrefsMail(const char* name, Widget tabStack) : BxUIComponent(name) {
  create(tabStack);
}

CGenPrefsMail::~CGenPrefsMail() {
  destroyWidget();
  delete fs_application;
}

void CGenPrefsMail::create(Widget tabStack) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  Widget frame = prefdlg::Frame("frame", _w, "s_mailApp");
  prefdlg::AttachFill(frame, nullptr, 8);
  Widget form = prefdlg::Column("mailApplicationForm", frame);
  prefdlg::Label("label", form);
  fs_application = new CFileSelectionField("fs_application");
  fs_application->create(form);
  // Limits the path that can be entered to 128.
  fs_application->SetMaxLength(128);
  fs_application->manage();
  btn_iconify = prefdlg::Toggle("btn_iconify", form);
  XtManageChild(_w);
}

void CGenPrefsMail::WriteControls() {
  prefdlg::SetToggle(btn_iconify, StartMail != 0);
  fs_application->SetText(MailAppPath);
}

void CGenPrefsMail::ReadControls() {
  StartMail = prefdlg::IsSet(btn_iconify) ? 1 : 0;
  fs_application->GetText(MailAppPath);
  // A field that reports just "./" counts as empty, so no bare directory is stored as the mail
  // program.
  if (MailAppPath.Compare("./") == 0) MailAppPath = "";
}

// --- Time zone ----------------------------------------------------------------------------------

class CGenPrefsTimeZone::RegionRows : public KDR_RegionList {
 public:
  // Lets the time zone logic work on the list widget through KDR_RegionList without knowing the
  // widget class. It borrows the list.
  explicit RegionRows(TListBox<unsigned int>* list) : m_list(list) {}
  void DeleteAllRows() override { m_list->DeleteAll(); }
  // The zone index travels with the row as its data, because sorting the list makes the row number
  // useless for finding the zone.
  void AddRow(const KDR_String& text, uint32_t zoneIndex) override {
    m_list->AddItem(text, zoneIndex);
  }
  uint32_t GetRowCount() override { return m_list->GetRowCount(); }
  void GetRowText(uint32_t row, KDR_String& text) override {
    // The list counts rows in 16 bits, so the wider row numbers of the interface are valid up to
    // 65535.
    m_list->DoGetRowString(static_cast<uint16_t>(row), text);
  }
  uint32_t GetRowData(uint32_t row) override {
    unsigned int value = 0;
    m_list->GetItem(static_cast<uint16_t>(row), value);
    return value;
  }
  // Returns false and leaves row untouched when nothing is selected, so the caller must test the
  // result before using it.
  bool GetSelectedRow(uint32_t& row) override {
    uint16_t r = 0;
    if (!m_list->HasSelection() || !m_list->GetSelectedRow(r)) return false;
    row = r;
    return true;
  }
  void SelectRow(uint32_t row) override { m_list->SelectRow(static_cast<uint16_t>(row)); }

 private:
  TListBox<unsigned int>* m_list;
};

CGenPrefsTimeZone::CGenPrefsTimeZone(const char* name, Widget tabStack) : BxUIComponent(name) {
  create(tabStack);
}

CGenPrefsTimeZone::~CGenPrefsTimeZone() {
  if (combo_timeZones != nullptr) combo_timeZones->RemoveListener(this);
  destroyWidget();
  // The adapter goes before the list it points to.
  delete m_regions;
  delete list_regions;
  delete combo_timeZones;
}

void CGenPrefsTimeZone::create(Widget tabStack) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  // The two buttons are made first although they stand at the bottom, because the frame above ends
  // at btn_revert and an attachment needs an existing sibling.
  btn_revert = XtVaCreateManagedWidget("btn_revert", xmPushButtonWidgetClass, _w, XmNwidth, 225,
                                       XmNrecomputeSize, False, XmNbottomAttachment,
                                       XmATTACH_FORM, XmNbottomOffset, 8, XmNleftAttachment,
                                       XmATTACH_FORM, XmNleftOffset, 8, nullptr);
  btn_Restore = XtVaCreateManagedWidget("btn_Restore", xmPushButtonWidgetClass, _w, XmNwidth,
                                        225, XmNrecomputeSize, False, XmNbottomAttachment,
                                        XmATTACH_FORM, XmNbottomOffset, 8, XmNleftAttachment,
                                        XmATTACH_WIDGET, XmNleftWidget, btn_revert,
                                        XmNleftOffset, 8, nullptr);
  Widget frame = prefdlg::Frame("frame", _w, "s_time_zone");
  prefdlg::AttachFill(frame, nullptr, 8);
  // Set after AttachFill, so this bottom attachment is the one that counts: the frame stops 8
  // above the buttons instead of running over them.
  XtVaSetValues(frame, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_revert,
                XmNbottomOffset, 8, nullptr);
  Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, frame, nullptr);
  combo_timeZones = new CU32ComboBox("combo_timeZones");
  combo_timeZones->create(form);
  combo_timeZones->SetVisibleItemCount(10);
  XtVaSetValues(combo_timeZones->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 6,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6, nullptr);
  combo_timeZones->manage();
  data_name = ReadOnlyText("data_name", form, false);
  XtVaSetValues(data_name, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                combo_timeZones->baseWidget(), XmNtopOffset, 4, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 6, XmNrightAttachment, XmATTACH_POSITION,
                XmNrightPosition, 55, nullptr);
  data_examples = ReadOnlyText("data_examples", form, true);
  XtVaSetValues(data_examples, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, data_name,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6, XmNrightAttachment,
                XmATTACH_POSITION, XmNrightPosition, 55, XmNrows, 3, nullptr);
  Widget choice = prefdlg::Column("radioBox", form, true);
  // The left column is a chain from the top: combo, zone name, examples, then these toggles. It
  // ends at position 55 and the regions begin at 58, which leaves a gap between the two.
  XtVaSetValues(choice, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, data_examples,
                XmNtopOffset, 6, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6,
                XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 6, nullptr);
  btn_session = prefdlg::Toggle("btn_session", choice);
  btn_permanent = prefdlg::Toggle("btn_permanent", choice);

  Widget regionsLabel = prefdlg::Label("s_regions", form);
  XtVaSetValues(regionsLabel, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 6,
                XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 58, nullptr);
  // Tied to the top of the toggle box, so the load button sits level with the lower end of the
  // examples and the region list can fill the space above it.
  btn_load = XtVaCreateManagedWidget("btn_load", xmPushButtonWidgetClass, form,
                                     XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                                     choice, XmNbottomOffset, 0, XmNleftAttachment,
                                     XmATTACH_POSITION, XmNleftPosition, 58, nullptr);
  list_regions = new TListBox<unsigned int>("list_regions");
  list_regions->Create(form);
  list_regions->InitColumns();
  list_regions->SetSelectionMode(0);
  list_regions->SetSorted(true);
  XtVaSetValues(list_regions->GetWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                regionsLabel, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_POSITION,
                XmNleftPosition, 58, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 6,
                XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_load,
                XmNbottomOffset, 6, nullptr);
  list_regions->Manage();
  // Needs the finished list, and must exist before the logic base asks for GetRegionList or a read
  // or write goes through m_regions.
  m_regions = new RegionRows(list_regions);
  list_regions->AddListener(this);
  combo_timeZones->AddListener(this);
  // Sorting is switched on before FillZoneCombo adds the zones.
  combo_timeZones->SetSorted(true);
  XtAddCallback(btn_load, XmNactivateCallback, LoadCB, this);
  XtAddCallback(btn_revert, XmNactivateCallback, RevertCB, this);
  XtAddCallback(btn_Restore, XmNactivateCallback, RestoreCB, this);
  FillZoneCombo();
  XtManageChild(_w);
}

KDR_TPopupMenu<unsigned int>* CGenPrefsTimeZone::GetZoneCombo() { return combo_timeZones; }
KDR_RegionList* CGenPrefsTimeZone::GetRegionList() { return m_regions; }

// Collects a snapshot and leaves its meaning to TakeControls. The struct starts zeroed, and
// hasZone and hasRegion tell whether the values beside them count: a zoneIndex of 0 with hasZone
// false is no selection, not the first zone.
void CGenPrefsTimeZone::ReadControls() {
  Controls c{};
  uint16_t index = 0;
  c.hasZone = combo_timeZones->GetSelectedIndex(index);
  c.zoneIndex = index;
  if (c.hasZone) combo_timeZones->GetItemText(index, c.zone);
  c.permanent = prefdlg::IsSet(btn_permanent);
  uint32_t row = 0;
  c.hasRegion = m_regions->GetSelectedRow(row);
  if (c.hasRegion) {
    m_regions->GetRowText(row, c.region);
    c.regionZone = m_regions->GetRowData(row);
  }
  TakeControls(c);
}

void CGenPrefsTimeZone::WriteControls() {
  StopListening();
  combo_timeZones->SelectIndex(ZoneIndex);
  prefdlg::SetToggle(btn_session, Permanent == 0);
  prefdlg::SetToggle(btn_permanent, Permanent != 0);
  prefdlg::SetSensitive(btn_permanent, PermanentSensitive());
  prefdlg::SetReadOnlyText(data_name, ZoneName);
  prefdlg::SetReadOnlyText(data_examples, ZoneCountries);
  const uint32_t rows = m_regions->GetRowCount();
  for (uint32_t row = 0; row < rows; ++row) {
    KDR_String text;
    m_regions->GetRowText(row, text);
    // The region is found by its text, since row numbers depend on sorting and on what has been
    // loaded. The first match is selected; with no match the list's selection is left as it was.
    if (text.Compare(Region) == 0) {
      m_regions->SelectRow(row);
      break;
    }
  }
  // Starts at 0xFFFF so that an empty selection cannot be mistaken for row 0. The row is read back
  // from the combo, so the Restore button follows what is really shown.
  uint16_t selected = 0xFFFF;
  combo_timeZones->GetSelectedIndex(selected);
  prefdlg::SetSensitive(btn_Restore, RestoreSensitive(selected));
  prefdlg::SetSensitive(btn_revert, RevertSensitive());
  StartListening();
}

// Only the answer 0 confirms; any other result leaves the permanent setting unconfirmed.
bool CGenPrefsTimeZone::ConfirmPermanentChange() {
  return CAlert::AskQuestion(CWindowCore::GetActiveShell(), 3580, kBlankTitle, 1, false) == 0;
}

void CGenPrefsTimeZone::ListenToMessage(uint32_t message, uintptr_t param) {
  // The page listens to the combo and the region list. A value change is accepted from the combo
  // only, and message 21 from any sender except the combo, which leaves the list as its source.
  if (message == kMsgValueChanged && param == prefdlg::Sender<unsigned int>(combo_timeZones)) {
    uint16_t selected = 0xFFFF;
    combo_timeZones->GetSelectedIndex(selected);
    prefdlg::SetSensitive(btn_Restore, RestoreSensitive(selected));
    OnZoneChanged();
  } else if (message == 21 && param != prefdlg::Sender<unsigned int>(combo_timeZones)) {
    OnRegionSelected();
  }
}

// The button is switched off here and not switched on again, so the regions are loaded once per
// dialog. Between FreezeLayout and ThawLayout the rows go in without a new layout for each one.
void CGenPrefsTimeZone::OnLoadRegions() {
  prefdlg::SetSensitive(btn_load, false);
  list_regions->FreezeLayout();
  list_regions->InitColumns();
  LoadRegions();
  list_regions->ThawLayout();
}

void CGenPrefsTimeZone::FitColumns() {
  if (list_regions != nullptr) list_regions->AdjustColumns();
}

void CGenPrefsTimeZone::LoadCB(Widget, XtPointer self, XtPointer) {
  static_cast<CGenPrefsTimeZone*>(self)->OnLoadRegions();
}
void CGenPrefsTimeZone::RevertCB(Widget, XtPointer self, XtPointer) {
  static_cast<CGenPrefsTimeZone*>(self)->RevertToHostZone();
}
void CGenPrefsTimeZone::RestoreCB(Widget, XtPointer self, XtPointer) {
  static_cast<CGenPrefsTimeZone*>(self)->RestoreSavedZone();
}

// --- Dialog ------------------------------------------------------------------------------------

void (*CGenPrefs::s_onCreated)(CGenPrefs* dialog) = nullptr;

// create needs m_shell, which belongs to CPrefTabDialog and is set up before this body runs.
CGenPrefs::CGenPrefs(const char* name, Widget parent)
    : CPrefTabDialog(name, parent), KDR_GenPrefsDlog(KDR_Database::GetDatabase()) {
  create(m_shell);
}

// Reports are stopped first because destroying the widgets could otherwise bring a tab change to
// pages that are going away. The page objects are deleted once the tree is gone.
CGenPrefs::~CGenPrefs() {
  StopTabReports();
  destroyWidget();
  delete m_name;
  delete m_date;
  delete m_mail;
  delete m_zone;
}

// BuildFrame supplies tabStack, so it must precede the pages, which create their widgets in it at
// once.
void CGenPrefs::create(Widget shell) {
  BuildFrame(shell, 880, 650, true, "tabstack");
  m_name = new CGenPrefsName("tab_name", tabStack);
  m_date = new CGenPrefsDate("tab_dateTime", tabStack);
  m_mail = new CGenPrefsMail("tab_mail", tabStack);
  m_zone = new CGenPrefsTimeZone("tab_timeZone", tabStack);
  // Takes the mail tab off the screen while the page itself stays alive. Its controls still exist,
  // so loading and storing it keep working.
  XtUnmanageChild(m_mail->baseWidget());
}

// The returned page remains owned by the dialog. A null or unknown tab gives null, and page
// pointers that are null are skipped.
KDR_GPPageBase* CGenPrefs::GetPageForTab(Widget tab) {
  if (tab == nullptr) return nullptr;
  if (m_name != nullptr && tab == m_name->baseWidget()) return m_name;
  if (m_date != nullptr && tab == m_date->baseWidget()) return m_date;
  if (m_mail != nullptr && tab == m_mail->baseWidget()) return m_mail;
  if (m_zone != nullptr && tab == m_zone->baseWidget()) return m_zone;
  return nullptr;
}

uint16_t CGenPrefs::HelpTopic(Widget tab) {
  if (m_name != nullptr && tab == m_name->baseWidget()) return 10132;
  if (m_date != nullptr && tab == m_date->baseWidget()) return 10125;
  if (m_mail != nullptr && tab == m_mail->baseWidget()) return 10130;
  if (m_zone != nullptr && tab == m_zone->baseWidget()) return 10133;
  return 0;
}

// Restarts the status bar clock after the settings, including the 12 or 24 hour choice, have been
// applied.
void CGenPrefs::AfterApply() { CStatusBar::RestartClock(); }

// The region columns are fitted again to the new width. The test covers a resize that arrives
// while there is no zone page.
void CGenPrefs::OnResize() {
  if (m_zone != nullptr) m_zone->FitColumns();
}

// RunModal returns when the dialog closes, and the unique_ptr deletes it then. A hook in
// s_onCreated gets the complete dialog before it runs, on loan for the length of this call.
void CGenPrefs::Run(Widget parent) {
  std::unique_ptr<CGenPrefs> dialog(new CGenPrefs("CGenPrefs", parent));
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  dialog->RunModal(dialog.get());
}
