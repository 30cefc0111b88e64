// The scheduling-preferences dialog.
#include "prefdialogs/CSchedPrefsDlog.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <memory>

#include "app/CHelp.h"
#include "controls/CTimeControl.h"
#include "controls/CU32ComboBox.h"
#include "controls/ControlMessages.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_Except.h"
#include "prefdialogs/PrefDialogSupport.h"
#include "ui/CAlert.h"

namespace {
// Runs a modal form that edits four times for one weekday at a time. The combo box picks the day,
// m_edit holds the values of the day being edited, and ShowDay and ReadDay move them to and from
// the time controls. A change of day arrives in ListenToMessage, which stores the old day before
// it loads the new one. OK stores the shown day, applies the working copy and then remembers the
// weekday. The constructor builds the widgets before it selects a day, and the destructor leaves
// the combo box's listeners before it takes anything down.
constexpr uint16_t kHelpTopic = 10202;
constexpr uint16_t kBlankTitle = 1131;
// String id of the first weekday; the seven names have consecutive ids, 20044 to 20050.
constexpr uint16_t kSunday = 20044;

// The control's top edge is aligned with the label's top edge, and its left edge is 90 pixels in,
// which leaves the label its column. The attachments are set before the control is managed, so the
// form places it correctly at once.
CTimeControl* MakeTime(const char* name, Widget form, Widget label) {
  CTimeControl* control = new CTimeControl(name);
  control->create(form);
  XtVaSetValues(control->baseWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget,
                label, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 90, nullptr);
  control->manage();
  return control;
}

// Rows are chained from the top: without a widget above, the label hangs 10 pixels below the
// form's edge, otherwise 10 pixels below that widget.
Widget RowLabel(const char* name, Widget form, Widget above) {
  Widget label = prefdlg::Label(name, form);
  if (above == nullptr)
    XtVaSetValues(label, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
                  XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  else
    XtVaSetValues(label, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, XmNtopOffset, 10,
                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  return label;
}
}  // namespace

void (*CSchedPrefsDlog::s_onCreated)(CSchedPrefsDlog* dialog) = nullptr;

// LoadDay comes last, when the controls exist and the remembered day is selected. The index given
// to SelectIndex is also the day's value, since create adds the days in order from 0.
CSchedPrefsDlog::CSchedPrefsDlog(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true), KDR_SchedPrefsDlog(KDR_Database::GetDatabase()) {
  create(m_shell);
  combo_day->AddListener(this);
  combo_day->SelectIndex(ReadRememberedDay(m_profile));
  m_readDay = 0;
  LoadDay();
}

// The listener is removed first, so that the combo box can't send a message to a dialog that is
// half gone. The control objects are owned here and deleted after the widget tree.
CSchedPrefsDlog::~CSchedPrefsDlog() {
  if (combo_day != nullptr) combo_day->RemoveListener(this);
  destroyWidget();
  delete combo_day;
  delete tc_normalStart;
  delete tc_normalEnd;
  delete tc_extendedStart;
  delete tc_extendedEnd;
}

// Index 0 to 3 gives normal start, normal end, extended start and extended end; -1 or 4 gives
// null.
CTimeControl* CSchedPrefsDlog::Time(int i) const {
  CTimeControl* all[] = {tc_normalStart, tc_normalEnd, tc_extendedStart, tc_extendedEnd};
  return i >= 0 && i < 4 ? all[i] : nullptr;
}

// Works from top to bottom, because each part is attached to the one above it and needs that
// widget to exist.
void CSchedPrefsDlog::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  // Only the width is fixed; the height follows from the chain of attachments between the form's
  // top and the button row.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNautoUnmanage, False,
                            XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, XmNwidth, 460,
                            XmNresizePolicy, XmRESIZE_GROW, nullptr);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);

  combo_day = new CU32ComboBox("combo_day");
  // The value of an item is its distance from kSunday: id 20047 gets value 3 and also stands at
  // index 3. SelectIndex and GetSelectedValue rely on the two being equal.
  for (uint16_t id = kSunday; id < kSunday + 7; ++id)
    combo_day->Add(KDR_String().LoadString(id), static_cast<unsigned int>(id - kSunday));
  combo_day->create(m_form);
  combo_day->SetVisibleItemCount(7);
  combo_day->SetColumns(14);
  XtVaSetValues(combo_day->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 12,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 12, nullptr);
  combo_day->manage();

  Widget title = nullptr;
  Widget frame = prefdlg::Frame("frame", m_form, "s_normalHour", &title);
  XtVaSetValues(frame, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, combo_day->baseWidget(),
                XmNtopOffset, 12, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 12,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 12, nullptr);
  // The frame already has its title child; this form becomes its work area.
  Widget form1 = XtVaCreateManagedWidget("form1", xmFormWidgetClass, frame, nullptr);
  Widget ls = RowLabel("s_normalStart", form1, nullptr);
  tc_normalStart = MakeTime("tc_normalStart", form1, ls);
  Widget le = RowLabel("s_normalEnd", form1, tc_normalStart->baseWidget());
  tc_normalEnd = MakeTime("tc_normalEnd", form1, le);
  // Ties the last row to the bottom, so that form1 keeps 8 pixels free below it.
  XtVaSetValues(tc_normalEnd->baseWidget(), XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset,
                8, nullptr);

  Widget frame1 = prefdlg::Frame("frame1", m_form, "s_extendedHour", &title);
  XtVaSetValues(frame1, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, frame, XmNtopOffset, 12,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 12, XmNrightAttachment,
                XmATTACH_FORM, XmNrightOffset, 12, nullptr);
  Widget form2 = XtVaCreateManagedWidget("form2", xmFormWidgetClass, frame1, nullptr);
  Widget xs = RowLabel("s_extendedStart", form2, nullptr);
  tc_extendedStart = MakeTime("tc_extendedStart", form2, xs);
  Widget xe = RowLabel("s_extendedEnd", form2, tc_extendedStart->baseWidget());
  tc_extendedEnd = MakeTime("tc_extendedEnd", form2, xe);
  XtVaSetValues(tc_extendedEnd->baseWidget(), XmNbottomAttachment, XmATTACH_FORM,
                XmNbottomOffset, 8, nullptr);

  // The positions are percentages of the form's width with gaps of 2 between buttons: at 460
  // pixels btn_ok runs from about 9 to 110.
  btn_ok = prefdlg::BottomButton(m_form, "btn_ok", 2, 24);
  btn_cancel = prefdlg::BottomButton(m_form, "btn_cancel", 26, 48);
  btn_applytoall = prefdlg::BottomButton(m_form, "btn_applytoall", 50, 74);
  btn_help = prefdlg::BottomButton(m_form, "btn_help", 76, 98);
  // This closes the chain from top to bottom. It has to wait until btn_ok exists, and it lets
  // frame1 take up extra height when the dialog grows.
  XtVaSetValues(frame1, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_ok,
                XmNbottomOffset, 12, nullptr);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_applytoall, XmNactivateCallback, ApplyCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

// The hook sees the dialog before RunModal starts; the unique_ptr deletes it afterwards.
void CSchedPrefsDlog::Run(Widget parent) {
  std::unique_ptr<CSchedPrefsDlog> dialog(new CSchedPrefsDlog("CSchedPrefsDlog", parent));
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  dialog->RunModal(dialog.get());
}

// No combo box, no selection or a value above 6 gives day 0, so the result is always a valid day
// from 0 to 6.
uint16_t CSchedPrefsDlog::GetSelectedDay() {
  unsigned int day = 0;
  if (combo_day == nullptr || !combo_day->GetSelectedValue(day) || day > 6) return 0;
  return static_cast<uint16_t>(day);
}

// Copies m_edit to the fields; ReadDay is the way back.
void CSchedPrefsDlog::ShowDay() {
  tc_normalStart->SetTime(m_edit.NormalStart);
  tc_normalEnd->SetTime(m_edit.NormalEnd);
  tc_extendedStart->SetTime(m_edit.ExtendedStart);
  tc_extendedEnd->SetTime(m_edit.ExtendedEnd);
}

// Leaves m_edit.Day alone. After a change in the combo box GetSelectedDay already gives the new
// day, while the times read here still belong to the day in m_edit.Day. The times are not checked
// at this point.
bool CSchedPrefsDlog::ReadDay() {
  m_edit.NormalStart = tc_normalStart->GetTime();
  m_edit.NormalEnd = tc_normalEnd->GetTime();
  m_edit.ExtendedStart = tc_extendedStart->GetTime();
  m_edit.ExtendedEnd = tc_extendedEnd->GetTime();
  m_readDay = GetSelectedDay();
  return true;
}

// The alert takes 16-bit ids, so messageId must not exceed 65535.
void CSchedPrefsDlog::ShowError(uint32_t messageId) {
  CAlert::ShowError(GetActiveShell(), static_cast<uint16_t>(messageId), kBlankTitle);
}

// Only a value change sent by combo_day itself switches the day; other senders are told apart by
// their pointer. If day 2 is being edited and the user picks 4, StoreDay runs first: on success
// LoadDay brings up the new day, on refusal the combo box goes back to 2. The base class gets the
// message in either case.
void CSchedPrefsDlog::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kMsgValueChanged && param == prefdlg::Sender<unsigned int>(combo_day)) {
    if (StoreDay())
      LoadDay();
    else
      combo_day->SelectIndex(m_edit.Day);  // the fields stay on the edited day
  }
  CDialog::ListenToMessage(message, param);
}

// A refused StoreDay or a failure thrown as int ends here with the dialog still open. The weekday
// is remembered only after OnOK succeeds, so a failed write does not change which day comes up
// next time.
void CSchedPrefsDlog::OnOkButton() {
  if (!StoreDay()) return;
  try {
    OnOK();
  } catch (int kind) {
    prefdlg::ReportFailure(kind);
    return;
  }
  WriteRememberedDay(m_profile, GetSelectedDay());
  SetResult(2);
}

void CSchedPrefsDlog::OnCancel() { SetResult(3); }

// Sets no result, so the user can go on editing and still has to choose OK or Cancel.
void CSchedPrefsDlog::OnApplyToAll() { ApplyToAll(); }

void CSchedPrefsDlog::OnHelp() { ShowHelpForWidget(m_form, kHelpTopic); }

// The callbacks were registered with a CSchedPrefsDlog pointer and must cast back to just that
// type; with several bases, the address of a base can differ from it.
void CSchedPrefsDlog::OkCB(Widget, XtPointer self, XtPointer) {
  static_cast<CSchedPrefsDlog*>(self)->OnOkButton();
}
void CSchedPrefsDlog::CancelCB(Widget, XtPointer self, XtPointer) {
  static_cast<CSchedPrefsDlog*>(self)->OnCancel();
}
void CSchedPrefsDlog::ApplyCB(Widget, XtPointer self, XtPointer) {
  static_cast<CSchedPrefsDlog*>(self)->OnApplyToAll();
}
void CSchedPrefsDlog::HelpCB(Widget, XtPointer self, XtPointer) {
  static_cast<CSchedPrefsDlog*>(self)->OnHelp();
}
