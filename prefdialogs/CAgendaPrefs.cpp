// The Agenda Preferences dialog and its pages.
#include "prefdialogs/CAgendaPrefs.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <memory>

#include "controls/CNumberField.h"
#include "controls/CTimeControl.h"
#include "controls/CU32ComboBox.h"
#include "data/KDR_Database.h"
#include "prefdialogs/PrefDialogSupport.h"
#include "prefdialogs/PrefLayout.h"
#include "ui/CAlert.h"
#include "ui/CWindowCore.h"

namespace {
// Message id passed as the last argument of the error alerts of both pages.
constexpr uint16_t kBlankTitle = 1131;

// Fills the list with the strings `first` to `last`, both included, and gives each the value id -
// first. Ids 20044 to 20050 thus make seven entries with the values 0 to 6, and a list position
// can serve directly as a setting. The combo box sits in a form of its own, so XtParent of its
// base widget is that form. The caller owns the returned object.
CU32ComboBox* MakeCombo(const char* name, const char* formName, Widget parent, uint16_t first,
                        uint16_t last, int visible, int columns) {
  Widget form = XtVaCreateManagedWidget(formName, xmFormWidgetClass, parent, nullptr);
  CU32ComboBox* combo = new CU32ComboBox(name);
  for (uint16_t id = first; id <= last; ++id)
    combo->Add(KDR_String().LoadString(id), static_cast<unsigned int>(id - first));
  combo->create(form);
  combo->SetVisibleItemCount(visible);
  combo->SetColumns(columns);
  XtVaSetValues(combo->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
  combo->manage();
  return combo;
}

// The caller owns the returned control; the display page deletes its two in its destructor.
CTimeControl* MakeTime(const char* name, Widget parent) {
  CTimeControl* control = new CTimeControl(name);
  control->create(parent);
  control->manage();
  return control;
}
}  // namespace

// --- Display page -------------------------------------------------------------------

CAgendaPrefsDisplay::CAgendaPrefsDisplay(const char* name, Widget tabStack)
    : BxUIComponent(name) {
  // During construction a virtual call stays in the class being built, so an override of create in
  // a derived class would not run here.
  create(tabStack);
}

CAgendaPrefsDisplay::~CAgendaPrefsDisplay() {
  // The widgets come down first, while the control objects behind them still exist. The controls
  // are C++ objects outside the widget tree, so each needs its own delete.
  destroyWidget();
  delete combo_weekStartDay;
  delete combo_timeIncr;
  delete combo_colorCodeBy;
  delete tc_startTime;
  delete tc_endTime;
}

// Builds the page from the outside in, since each widget needs its parent, and fills the members
// that WriteControls and ReadControls use without null checks. Both therefore depend on this
// having run, which the constructor sees to.
void CAgendaPrefsDisplay::create(Widget tabStack) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  Widget buttonBox6 = prefdlg::Box("buttonBox6", _w, false);
  prefdlg::AttachFill(buttonBox6, nullptr, 8);
  Widget buttonBox8 = prefdlg::Box("buttonBox8", buttonBox6, true);

  Widget frame1 = prefdlg::Frame("frame1", buttonBox8, "s_weekDays");
  Widget buttonBox2 = prefdlg::Box("buttonBox2", frame1, true);
  prefdlg::Label("s_startWeek1", buttonBox2);
  // The seven entries have the indexes 0 to 6, and FirstDayOfWeek is used as such an index without
  // conversion.
  combo_weekStartDay = MakeCombo("combo_weekStartDay", "form5", buttonBox2, 20044, 20050, 7, 10);
  btn_showSaturday = prefdlg::Toggle("btn_showSaturday", buttonBox2);
  btn_showSunday = prefdlg::Toggle("btn_showSunday", buttonBox2);

  Widget frame = prefdlg::Frame("frame", buttonBox8, "s_displayHours");
  Widget buttonBox7 = prefdlg::Box("buttonBox7", frame, false);
  Widget buttonBox1 = prefdlg::Box("buttonBox1", buttonBox7, true);
  // Same order as `controls` below, because the loop pairs the two arrays by index. Braced
  // initialisers are evaluated left to right, so the labels are also created in this order.
  Widget labels[] = {prefdlg::Label("s_start", buttonBox1), prefdlg::Label("s_end", buttonBox1),
                     prefdlg::Label("s_interval", buttonBox1)};
  Widget buttonBox = prefdlg::Box("buttonBox", buttonBox7, true);
  tc_startTime = MakeTime("tc_startTime", buttonBox);
  tc_endTime = MakeTime("tc_endTime", buttonBox);
  // Six entries, indexes 0 to 5. Unlike the week day, TimeSlot is not itself an index and goes
  // through KDR_TimeSlotToIndex when shown.
  combo_timeIncr = MakeCombo("combo_timeIncr", "form6", buttonBox, 4040, 4045, 6, 6);
  // Each label as high as the control beside it.
  Widget controls[] = {tc_startTime->baseWidget(), tc_endTime->baseWidget(),
                       XtParent(combo_timeIncr->baseWidget())};
  // The combo box is measured by its surrounding form, which is the widget that actually stands in
  // the box beside the labels.
  for (int i = 0; i < 3; ++i) {
    XtWidgetGeometry preferred{};
    XtQueryGeometry(controls[i], nullptr, &preferred);
    // A preferred height of zero leaves the label as it is. Turning XmNrecomputeSize off keeps the
    // label from going back to the size of its own text.
    if (preferred.height > 0)
      XtVaSetValues(labels[i], XmNrecomputeSize, False, XmNheight, preferred.height, nullptr);
  }

  Widget frame2 = prefdlg::Frame("frame2", buttonBox6, "s_colorAgenda");
  Widget buttonBox5 = prefdlg::Box("buttonBox5", frame2, true);
  Widget buttonBox3 = prefdlg::Box("buttonBox3", buttonBox5, true);
  butDeclined = prefdlg::Toggle("butDeclined", buttonBox3);
  butUnconfirmed = prefdlg::Toggle("butUnconfirmed", buttonBox3);
  prefdlg::Label("label", buttonBox3);
  combo_colorCodeBy = MakeCombo("combo_colorCodeBy", "form4", buttonBox3, 4030, 4032, 3, 20);
  Widget rowColumn = prefdlg::Column("rowColumn", buttonBox5);
  btn_entryTitle = prefdlg::Toggle("btn_entryTitle", rowColumn);
  butLocation = prefdlg::Toggle("butLocation", rowColumn);
  butTimes = prefdlg::Toggle("butTimes", rowColumn);
  btn_entryDetails = prefdlg::Toggle("btn_entryDetails", rowColumn);
  butIcons = prefdlg::Toggle("butIcons", rowColumn);
  // Only user changes need the callback; WriteControls sets the sensitivity of radioBox itself.
  XtAddCallback(butIcons, XmNvalueChangedCallback, IconsCB, this);
  radioBox = prefdlg::Column("radioBox", rowColumn, true);
  // The margin sets the two icon choices in from the toggle they depend on.
  XtVaSetValues(radioBox, XmNmarginWidth, 20, nullptr);
  btn_oneIcon = prefdlg::Toggle("btn_oneIcon", radioBox);
  btn_multipleIcons = prefdlg::Toggle("btn_multipleIcons", radioBox);
  // The page form is managed after all its children exist, so they are laid out together.
  XtManageChild(_w);
}

// Copies the page's setting fields into the widgets; ReadControls goes the other way. The fields
// are not changed here.
void CAgendaPrefsDisplay::WriteControls() {
  prefdlg::SetToggle(btn_entryDetails, ShowDetails);
  prefdlg::SetToggle(btn_entryTitle, ShowTitle);
  prefdlg::SetToggle(btn_showSaturday, ShowSaturday);
  prefdlg::SetToggle(btn_showSunday, ShowSunday);
  prefdlg::SetToggle(butDeclined, ShowDeclined);
  prefdlg::SetToggle(butUnconfirmed, ShowUnconfirmed);
  prefdlg::SetToggle(butLocation, ShowLocation);
  prefdlg::SetToggle(butTimes, ShowTime);
  prefdlg::SetToggle(butIcons, ShowIcons);
  // The choice between one and multiple icons has a meaning only while icons are shown at all.
  prefdlg::SetSensitive(radioBox, ShowIcons != 0);
  // One field drives both buttons as opposites: with ShowMultipleIcons at 0, btn_multipleIcons is
  // cleared and btn_oneIcon set. ReadControls therefore needs to read only btn_multipleIcons.
  prefdlg::SetToggle(btn_multipleIcons, ShowMultipleIcons);
  prefdlg::SetToggle(btn_oneIcon, !ShowMultipleIcons);
  // TimeSlot is turned into a list position here; ReadControls hands the position over as
  // slotIndex, not as a slot value.
  combo_timeIncr->SelectIndex(KDR_TimeSlotToIndex(TimeSlot));
  combo_weekStartDay->SelectIndex(static_cast<uint16_t>(FirstDayOfWeek));
  // A colour mode the list does not hold shows as its first entry.
  combo_colorCodeBy->SelectIndex(static_cast<uint16_t>(ColorCode <= 2 ? ColorCode : 0));
  tc_startTime->SetTime(DayStart);
  tc_endTime->SetTime(DayEnd);
}

// Collects the state of the widgets in a local Controls and leaves the decision to TakeControls.
// When that refuses, the user gets an error alert and the false result tells the caller that the
// page was not accepted.
bool CAgendaPrefsDisplay::ReadControls() {
  Controls c{};
  c.start = tc_startTime->GetTime();
  c.end = tc_endTime->GetTime();
  // Position 4 stands in when nothing is selected, which is the fifth entry, string 4044. The
  // variable is set again before each call because GetSelectedIndex takes it as its output.
  uint16_t index = 4;
  c.slotIndex = combo_timeIncr->GetSelectedIndex(index) ? index : 4;
  index = 0;
  c.weekStart = combo_weekStartDay->GetSelectedIndex(index) ? index : 0;
  index = 0;
  c.colorIndex = combo_colorCodeBy->GetSelectedIndex(index) ? index : 0;
  c.saturday = prefdlg::IsSet(btn_showSaturday);
  c.sunday = prefdlg::IsSet(btn_showSunday);
  c.details = prefdlg::IsSet(btn_entryDetails);
  c.title = prefdlg::IsSet(btn_entryTitle);
  c.declined = prefdlg::IsSet(butDeclined);
  c.unconfirmed = prefdlg::IsSet(butUnconfirmed);
  c.location = prefdlg::IsSet(butLocation);
  c.time = prefdlg::IsSet(butTimes);
  c.icons = prefdlg::IsSet(butIcons);
  c.multipleIcons = prefdlg::IsSet(btn_multipleIcons);
  if (TakeControls(c)) return true;
  CAlert::ShowError(_w, 20177, kBlankTitle);
  return false;
}

// Sets the two icon buttons again from ShowMultipleIcons, not from their present state. If the
// field is 0 and the user picks multiple icons and then toggles butIcons, btn_oneIcon is set
// again.
void CAgendaPrefsDisplay::OnIconsToggled() {
  prefdlg::SetSensitive(radioBox, prefdlg::IsSet(butIcons));
  prefdlg::SetToggle(btn_multipleIcons, ShowMultipleIcons);
  prefdlg::SetToggle(btn_oneIcon, !ShowMultipleIcons);
}

// Xt calls plain functions, so the page travels as client data. It is registered as
// CAgendaPrefsDisplay* and must be cast back to exactly that type, because the class has two
// bases.
void CAgendaPrefsDisplay::IconsCB(Widget, XtPointer self, XtPointer) {
  static_cast<CAgendaPrefsDisplay*>(self)->OnIconsToggled();
}

// --- Notification page -----------------------------------------------------------------

CAgendaPrefsNotify::CAgendaPrefsNotify(const char* name, Widget tabStack)
    : BxUIComponent(name) {
  create(tabStack);
}

CAgendaPrefsNotify::~CAgendaPrefsNotify() {
  // Same order as on the display page: widgets first, then the one control object the page owns.
  destroyWidget();
  delete edit_checkInterval;
}

// Builds two frames, one for mail sent out and one for entries received, the second attached below
// the first. That is why frame1 must exist before the second frame is attached.
void CAgendaPrefsNotify::create(Widget tabStack) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  frame1 = prefdlg::Frame("frame1", _w, "s_entrySentOut");
  prefdlg::AttachFill(frame1, nullptr, 10);
  Widget form2 = XtVaCreateManagedWidget("form2", xmFormWidgetClass, frame1, nullptr);
  Widget ask = prefdlg::Label("s_sendEmail", form2);
  prefdlg::AttachFill(ask, nullptr, 6);
  Widget buttonBox = prefdlg::Column("buttonBox", form2);
  prefdlg::AttachFill(buttonBox, ask, 6);
  XtVaSetValues(buttonBox, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 6, nullptr);
  btn_mailOnCreate = prefdlg::Toggle("btn_mailOnCreate", buttonBox);
  btn_mailOnModify = prefdlg::Toggle("btn_mailOnModify", buttonBox);
  btn_mailOnDelete = prefdlg::Toggle("btn_mailOnDelete", buttonBox);
  KDR_Database* db = KDR_Database::GetDatabase();
  // Mail settings are usable only with an open database that has mail enabled. Xt passes
  // insensitivity down to descendants, so the frame alone switches off all three toggles. The
  // state is read once, when the page is built.
  prefdlg::SetSensitive(frame1, db != nullptr && db->GetMailEnabled() != 0);

  Widget frame = prefdlg::Frame("frame", _w, "s_entryReceive");
  prefdlg::AttachFill(frame, frame1, 10);
  Widget form1 = XtVaCreateManagedWidget("form1", xmFormWidgetClass, frame, nullptr);
  Widget rowColumn = prefdlg::Column("rowColumn", form1);
  prefdlg::AttachFill(rowColumn, nullptr, 6);
  btn_receiveEntry = prefdlg::Toggle("btn_receiveEntry", rowColumn);
  btn_newEntries = prefdlg::Toggle("btn_newEntries", rowColumn);
  btn_checkEntry = prefdlg::Toggle("btn_checkEntry", rowColumn);
  XtAddCallback(btn_checkEntry, XmNvalueChangedCallback, CheckCB, this);
  Widget form5 = XtVaCreateManagedWidget("form5", xmFormWidgetClass, rowColumn, nullptr);
  edit_checkInterval = new CNumberField("edit_checkInterval");
  edit_checkInterval->create(form5);
  edit_checkInterval->SetColumns(5);
  edit_checkInterval->SetMaxLength(5);
  // The left offset sets the field in from the toggle that governs it.
  XtVaSetValues(edit_checkInterval->baseWidget(), XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 24, XmNtopAttachment, XmATTACH_FORM, nullptr);
  edit_checkInterval->manage();
  Widget minutes = prefdlg::Label("s_checkInterval", form5);
  // The label is attached to the number field's widget, so the field has to be created first.
  XtVaSetValues(minutes, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                edit_checkInterval->baseWidget(), XmNleftOffset, 6, XmNtopAttachment,
                XmATTACH_FORM, XmNtopOffset, 6, nullptr);
  XtManageChild(_w);
}

// Copies the page's setting fields into the widgets, as the display page does.
void CAgendaPrefsNotify::WriteControls() {
  prefdlg::SetToggle(btn_receiveEntry, MailNotification);
  prefdlg::SetToggle(btn_checkEntry, CheckNewEntries);
  prefdlg::SetToggle(btn_mailOnCreate, MailOnCreate);
  prefdlg::SetToggle(btn_mailOnDelete, MailOnDelete);
  prefdlg::SetToggle(btn_mailOnModify, MailOnModify);
  prefdlg::SetToggle(btn_newEntries, PopupWarn);
  edit_checkInterval->SetValue(CheckInterval);
  // The interval is editable only while checking is on. OnCheckToggled keeps this up when the user
  // changes the toggle.
  edit_checkInterval->SetSensitive(CheckNewEntries != 0);
}

// Selecting the whole text after taking the focus lets the next typed digit replace the old
// number.
void CAgendaPrefsNotify::FocusInterval() {
  edit_checkInterval->SetFocus();
  edit_checkInterval->SelectAll();
}

// The interval is read even when the field is insensitive, so TakeControls gets both it and the
// check flag and can weigh them together.
bool CAgendaPrefsNotify::ReadControls() {
  Controls c{};
  c.check = prefdlg::IsSet(btn_checkEntry);
  c.interval = edit_checkInterval->GetValue();
  c.receive = prefdlg::IsSet(btn_receiveEntry);
  c.create = prefdlg::IsSet(btn_mailOnCreate);
  c.del = prefdlg::IsSet(btn_mailOnDelete);
  c.modify = prefdlg::IsSet(btn_mailOnModify);
  c.popup = prefdlg::IsSet(btn_newEntries);
  // Zero means that the values were accepted. Any other result is the number shown in message
  // 22416: a result of 5 would put 5 into the text, and the page returns false.
  const uint16_t shortest = TakeControls(c);
  if (shortest == 0) return true;
  KDR_String text;
  text.FormatMessage(22416, static_cast<int>(shortest));
  CAlert::ShowError(CWindowCore::GetActiveShell(), text, kBlankTitle);
  return false;
}

// Changes only the sensitivity; the number in the field stays, so switching the check off and on
// again does not lose it.
void CAgendaPrefsNotify::OnCheckToggled() {
  edit_checkInterval->SetSensitive(prefdlg::IsSet(btn_checkEntry));
}

void CAgendaPrefsNotify::CheckCB(Widget, XtPointer self, XtPointer) {
  static_cast<CAgendaPrefsNotify*>(self)->OnCheckToggled();
}

// --- Dialog ------------------------------------------------------------------------

void (*CAgendaPrefs::s_onCreated)(CAgendaPrefs* dialog) = nullptr;

// Both bases are complete before create runs, so m_shell and the preferences side are ready when
// the pages are built.
CAgendaPrefs::CAgendaPrefs(const char* name, Widget parent)
    : CPrefTabDialog(name, parent), KDR_CalPrefsDlog(KDR_Database::GetDatabase()) {
  create(m_shell);
}

CAgendaPrefs::~CAgendaPrefs() {
  // Tab reports stop before the tab widgets go, and the pages are deleted last. GetPageForTab and
  // HelpTopic read the page pointers, so no report should reach them during the teardown.
  StopTabReports();
  destroyWidget();
  delete m_display;
  delete m_notify;
}

void CAgendaPrefs::create(Widget shell) {
  // The frame comes first because both pages are created as children of tabStack.
  BuildFrame(shell, 720, 680, false);
  m_display = new CAgendaPrefsDisplay("tab_display", tabStack);
  m_notify = new CAgendaPrefsNotify("tab_notify", tabStack);
}

// Matches the tab by its page's base widget. The page pointers are checked because they are null
// until create has built each page. An unknown or null tab gives null, which CanLeaveTab and
// OnTabSelected pass on to StorePage and LoadPage.
KDR_CPPageBase* CAgendaPrefs::GetPageForTab(Widget tab) {
  if (tab != nullptr && m_display != nullptr && tab == m_display->baseWidget()) return m_display;
  if (tab != nullptr && m_notify != nullptr && tab == m_notify->baseWidget()) return m_notify;
  return nullptr;
}

// Each page has its own help topic; 0 is returned for a tab that is neither page.
uint16_t CAgendaPrefs::HelpTopic(Widget tab) {
  if (m_display != nullptr && tab == m_display->baseWidget()) return 10005;
  if (m_notify != nullptr && tab == m_notify->baseWidget()) return 10010;
  return 0;
}

// The dialog lives only for this call: the unique_ptr deletes it once RunModal has returned. The
// s_onCreated hook, when set, sees the finished dialog before the modal loop starts. Result 2
// stands for OK.
bool CAgendaPrefs::Run(Widget parent) {
  std::unique_ptr<CAgendaPrefs> dialog(new CAgendaPrefs("CAgendaPrefs", parent));
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  return dialog->RunModal(dialog.get()) == 2;
}
