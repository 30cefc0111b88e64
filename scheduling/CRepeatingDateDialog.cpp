// The "Repeating Event" dialog.
#include "scheduling/CRepeatingDateDialog.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <memory>

#include "controls/CDateControl.h"
#include "controls/CDatePeriod.h"
#include "controls/CU32ComboBox.h"
#include "lists/TListBox.h"
#include "people/PeopleDialogSupport.h"
#include "scheduling/CFreqPages.h"
#include "scheduling/SchedulingLayout.h"
#include "ui/CAlert.h"

namespace {
// Builds the Motif widgets for a repetition rule and ties them to a core class that works through
// virtual calls. User actions arrive as component messages or Xt callbacks and are passed to the
// core's handlers; ReadControls copies the widgets into the shared m_rule and UpdateControls
// copies it back. The frequency is one number throughout: the combo row, the index of the page
// shown and m_rule.frequency. A run has a fixed order: construct, Init, InitDialog, the size
// fitting before popup, the modal loop, and GetDates when the loop answers 2.
constexpr uint16_t kHelpTopic = 10325;
constexpr uint16_t kBlank = 1131;
// Indexed by the code ShowMessage receives, so the order is the mapping: code 2 shows 4406. Adding
// an entry also means raising the bound tested there.
const uint16_t kMessages[] = {4407, 4408, 4406, 4536, 4530, 4409};

// A frame with a title label and a form inside, under `above`.
Widget Frame(const char* name, const char* title, const char* inner, Widget form, Widget above,
             Widget& work) {
  Widget frame = XtVaCreateManagedWidget(name, xmFrameWidgetClass, form, nullptr);
  // Without an `above` the frame hangs from the form's top edge, and Motif then has no use for
  // XmNtopWidget. The 10 pixel offsets are counted again by hand in FitPages, so both places have
  // to change together.
  XtVaSetValues(frame, XmNtopAttachment, above != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM,
                XmNtopWidget, above, XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  // The frame sets this child into its border as a title; the form created next gets the default
  // child type and becomes the work area.
  XtVaCreateManagedWidget(title, xmLabelWidgetClass, frame, XmNchildType, XmFRAME_TITLE_CHILD,
                          nullptr);
  work = XtVaCreateManagedWidget(inner, xmFormWidgetClass, frame, nullptr);
  return frame;
}
}  // namespace

// Called with the finished dialog after InitDialog and just before the modal loop starts. The
// pointer is borrowed: the dialog still belongs to the unique_ptr in RunRepeatingDateDialog. Null
// skips the call.
void (*CRepeatingDateDialog::s_onShown)(CRepeatingDateDialog* dialog) = nullptr;

CRepeatingDateDialog::CRepeatingDateDialog(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true),
      KDR_RepeatingDateDialog(KDR_Database::GetDatabase()) {
  // m_shell comes from CDialog, whose constructor has finished by now. The controls exist once
  // this returns, which the core's overrides rely on, since they use the pointers without a null
  // test.
  create(m_shell);
}

CRepeatingDateDialog::~CRepeatingDateDialog() {
  // The widget tree goes first, while the component objects around its parts still exist; the
  // objects are deleted afterwards.
  destroyWidget();
  m_form = nullptr;
  delete end_date;
  delete start_date;
  delete for_dateperiod;
  delete cFreqDaily;
  delete cFreqYearly;
  delete cFreqWeekly;
  delete cFreqMonthly;
  delete cFreqMonthOnDate;
  delete combo_frequency;
}

// Siblings are created in the order they are attached: a widget named as upper or left neighbour
// must exist already. Listeners are added at the end, so filling the combo here sends this dialog
// no messages.
void CRepeatingDateDialog::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 460, 520);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  peopledlg::OkCancelHelp(m_form, &btn_ok, &btn_cancel, &btn_help);

  // The frequency with its pages stacked in form1.
  Widget frame = XtVaCreateManagedWidget("frame", xmFrameWidgetClass, m_form, nullptr);
  XtVaSetValues(frame, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 10, nullptr);
  Widget title = XtVaCreateManagedWidget("freqlblForm", xmFormWidgetClass, frame, XmNchildType,
                                         XmFRAME_TITLE_CHILD, nullptr);
  Widget lblFrequency = peopledlg::Label("lblFrequency", title);
  combo_frequency = new CU32ComboBox("combo_frequency");
  combo_frequency->create(title);
  // The order of these rows must match the pages[] tables: 0 daily, 1 weekly, 2 month on date, 3
  // monthly, 4 yearly. The selected row is used directly as an index there.
  combo_frequency->ListAppendMessages(4540, 4544);
  combo_frequency->set_cu32combobox_visibleItemCount(5);
  combo_frequency->SetColumns(18);
  XtVaSetValues(combo_frequency->baseWidget(), XmNleftAttachment, XmATTACH_WIDGET,
                XmNleftWidget, lblFrequency, XmNleftOffset, 6, nullptr);
  combo_frequency->manage();
  // The pages' room; FitPages makes it as large as the largest page.
  Widget form1 = m_pages = XtVaCreateManagedWidget("form1", xmFormWidgetClass, frame,
                                                   XmNresizePolicy, XmRESIZE_NONE, nullptr);
  m_frames[0] = frame;
  // The five pages share form1 and, unlike the other controls, are not managed here. ShowPage
  // manages the one that belongs to the frequency.
  cFreqDaily = new CFreqDaily("cFreqDaily");
  cFreqDaily->create(form1);
  cFreqWeekly = new CFreqWeekly("cFreqWeekly");
  cFreqWeekly->create(form1);
  cFreqMonthOnDate = new CFreqMonthOnDate("cFreqMonthOnDate");
  cFreqMonthOnDate->create(form1);
  cFreqMonthly = new CFreqMonthly("cFreqMonthly");
  cFreqMonthly->create(form1);
  cFreqYearly = new CFreqYearly("cFreqYearly");
  cFreqYearly->create(form1);

  // Start and end.
  Widget dates = nullptr;
  Widget frame1 = m_frames[1] = Frame("frame1", "lblDates", "dates", m_form, frame, dates);
  Widget lblStart = peopledlg::Label("lblStart", dates);
  scheddlg::Place(lblStart, nullptr, nullptr);
  start_date = new CDateControl("start_date");
  start_date->create(dates);
  scheddlg::Place(start_date->baseWidget(), nullptr, lblStart);
  start_date->manage();
  // btn_until and btn_for sit in a plain form, not in a Motif radio box, so nothing in the toolkit
  // makes them exclusive. EndCB and SetEnd do that.
  btn_until = scheddlg::RadioToggle("btn_until", dates);
  scheddlg::Place(btn_until, start_date->baseWidget(), nullptr);
  end_date = new CDateControl("end_date");
  end_date->create(dates);
  scheddlg::Place(end_date->baseWidget(), start_date->baseWidget(), btn_until);
  end_date->manage();
  btn_for = scheddlg::RadioToggle("btn_for", dates);
  scheddlg::Place(btn_for, end_date->baseWidget(), nullptr);
  for_dateperiod = new CDatePeriod("for_dateperiod");
  for_dateperiod->create(dates);
  for_dateperiod->HideLabel();
  scheddlg::Place(for_dateperiod->baseWidget(), end_date->baseWidget(), btn_for);
  for_dateperiod->manage();

  // Include.
  Widget form2 = nullptr;
  m_frames[2] = Frame("frame2", "lblInclude", "form2", m_form, frame1, form2);
  btn_holiday = peopledlg::Toggle("btn_holiday", form2);
  scheddlg::Place(btn_holiday, nullptr, nullptr);
  btn_sunday = peopledlg::Toggle("btn_sunday", form2);
  scheddlg::Place(btn_sunday, nullptr, btn_holiday, 16);
  btn_Saturday = peopledlg::Toggle("btn_Saturday", form2);
  scheddlg::Place(btn_Saturday, nullptr, btn_sunday, 16);

  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  // The callback carries no value: it just reports a change, and the state of these toggles is
  // picked up by ReadControls.
  for (Widget t : {btn_holiday, btn_sunday, btn_Saturday})
    XtAddCallback(t, XmNvalueChangedCallback, IncludeCB, this);
  for (Widget t : {btn_for, btn_until}) XtAddCallback(t, XmNvalueChangedCallback, EndCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
  end_date->AddListener(this);
  start_date->AddListener(this);
  for_dateperiod->AddListener(this);
  combo_frequency->AddListener(this);
  cFreqDaily->AddListener(this);
  cFreqWeekly->AddListener(this);
  cFreqYearly->AddListener(this);
}

void CRepeatingDateDialog::FitPages() {
  // The monthly lists as wide as their rows.
  for (TListBox<unsigned int>* list : {cFreqMonthOnDate->List(), cFreqMonthly->List()}) {
    const int need = list->GetComponent()->WidthForColumnTexts(0);
    // Without a usable text width the list keeps the width it has.
    if (need <= 0) continue;
    XtVaSetValues(list->GetWidget(), XmNwidth, static_cast<Dimension>(need), nullptr);
    list->AdjustColumns();
  }
  // Realised, every widget has its size; each page shown in turn tells
  // the size it asks for, and every page gets the room of the largest.
  XtRealizeWidget(m_shell);
  // Measuring shows the pages one after another and ends on the yearly one, so the current choice
  // is kept here and shown again afterwards.
  const uint16_t shown = static_cast<uint16_t>(GetFrequencyIndex());
  BxUIComponent* pages[] = {cFreqDaily, cFreqWeekly, cFreqMonthOnDate, cFreqMonthly, cFreqYearly};
  Dimension width = 0, height = 0;
  for (uint16_t i = 0; i < 5; ++i) {
    ShowPage(i);
    XtWidgetGeometry asked{};
    XtQueryGeometry(pages[i]->baseWidget(), nullptr, &asked);
    // A bit in request_mode means the page really asked for that dimension; otherwise Xt fills in
    // its current size, which should not count. Width and height are maximised separately: pages
    // asking 300x120 and 260x180 give a room of 300x180.
    if (asked.request_mode & CWWidth) width = std::max(width, asked.width);
    if (asked.request_mode & CWHeight) height = std::max(height, asked.height);
  }
  XtVaSetValues(m_pages, XmNwidth, width, XmNheight, height, nullptr);
  ShowPage(shown);
  // The form as large as its three frames, one under the other 10 apart
  // and 10 in from its sides, and the button row ask.
  int framesWidth = 0, framesHeight = 0;
  for (Widget frame : m_frames) {
    XtWidgetGeometry asked{};
    XtQueryGeometry(frame, nullptr, &asked);
    // No request_mode test is needed here: for a dimension the frame does not ask for,
    // XtQueryGeometry supplies the current one, which is the right fallback.
    framesWidth = std::max<int>(framesWidth, asked.width + 2 * asked.border_width);
    // The 10 is the gap above each frame. Frames 200, 90 and 50 high without borders add up to
    // 370; with a 30 high button the row below takes 10 + 30 + 8 = 48, so the form becomes 418
    // high.
    framesHeight += 10 + asked.height + 2 * asked.border_width;
  }
  XtWidgetGeometry button{};
  XtQueryGeometry(btn_ok, nullptr, &button);
  Dimension formWidth = 0;
  XtVaGetValues(m_form, XmNwidth, &formWidth, nullptr);
  // The buttons are 30 high, 8 above the bottom edge.
  const int buttons = 10 + std::max<int>(30, button.height) + 8;
  // The 20 is the two side offsets. The width never drops below what the form already has, while
  // the height is replaced by the computed one even when that is smaller.
  const Dimension fitWidth = std::max<Dimension>(formWidth, framesWidth + 20);
  const Dimension fitHeight = static_cast<Dimension>(framesHeight + buttons);
  // The shell, realised, takes the size itself and gives it to the form.
  XtVaSetValues(m_form, XmNwidth, fitWidth, XmNheight, fitHeight, nullptr);
  XtVaSetValues(m_shell, XmNwidth, fitWidth, XmNheight, fitHeight, nullptr);
}

int CRepeatingDateDialog::ShowMessage(int code) {
  // Code 6 is the one question: an AskQuestion answer of 0 becomes 1, anything else 0. Codes 0 to
  // 5 show an error and return 0; other codes return 0 without a message.
  if (code == 6) return CAlert::AskQuestion(m_form, 22494, kBlank, 1, false) == 0 ? 1 : 0;
  if (code >= 0 && code < 6) CAlert::ShowError(m_form, kMessages[code], kBlank);
  return 0;
}

void CRepeatingDateDialog::FocusDailyInterval() { cFreqDaily->FocusValue(); }
void CRepeatingDateDialog::FocusWeeklyInterval() { cFreqWeekly->FocusValue(); }
// This page holds two numbers, the day and the month interval, so it needs two focus calls where
// the other pages have one.
void CRepeatingDateDialog::FocusDayOfMonth() { cFreqMonthOnDate->FocusDay(); }
void CRepeatingDateDialog::FocusDatesInterval() { cFreqMonthOnDate->FocusMonths(); }
void CRepeatingDateDialog::FocusWeekdaysInterval() { cFreqMonthly->FocusMonths(); }
void CRepeatingDateDialog::FocusYearlyInterval() { cFreqYearly->FocusValue(); }
void CRepeatingDateDialog::FocusEndDate() { end_date->SelectField(0, true, true); }
void CRepeatingDateDialog::FocusPeriod() { for_dateperiod->FocusNumber(); }

// Reads every page, not just the visible one, so values typed under another frequency stay in
// m_rule and survive the next UpdateControls. List selections and weekday buttons are not copied
// here; the core reaches them through GetDatesList, GetWeekdaysList and GetWeekdayButton.
void CRepeatingDateDialog::ReadControls() {
  Rule& r = m_rule;
  r.frequency = static_cast<uint16_t>(GetFrequencyIndex());
  cFreqDaily->Get(r.dailyEvery, r.dailyEveryN, r.dailyInterval);
  cFreqWeekly->Get(r.weeklyEvery, r.weeklyEveryN, r.weeklyInterval);
  cFreqYearly->Get(r.yearlyEvery, r.yearlyEveryN, r.yearlyInterval);
  cFreqMonthOnDate->Get(r.dayOfMonthFlag, r.listedDaysFlag, r.dayOfMonth, r.datesInterval);
  r.weekdaysInterval = cFreqMonthly->GetMonths();
  r.start = start_date->GetMinutes();
  r.untilFlag = peopledlg::IsSet(btn_until) ? 1 : 0;
  r.forFlag = peopledlg::IsSet(btn_for) ? 1 : 0;
  r.untilDate = end_date->GetMinutes();
  r.forCount = for_dateperiod->GetNumber();
  int32_t unit = 0;
  for_dateperiod->GetUnit(unit, 0);
  // Anything outside 0 to 3 becomes unit 0. Without the test a -1 would turn into 65535 in the
  // cast.
  r.forUnit = static_cast<uint16_t>(unit < 0 || unit > 3 ? 0 : unit);
  r.includeSaturdays = peopledlg::IsSet(btn_Saturday) ? 1 : 0;
  r.includeSundays = peopledlg::IsSet(btn_sunday) ? 1 : 0;
  r.includeHolidays = peopledlg::IsSet(btn_holiday) ? 1 : 0;
}

void CRepeatingDateDialog::UpdateControls() {
  // Listening is off until the end, so values set by the program do not come back as user changes.
  // For the same reason selecting the combo row does not switch the page; that takes a ShowPage
  // call.
  StopListening();
  Rule& r = m_rule;
  combo_frequency->SelectIndex(r.frequency);
  cFreqDaily->Set(r.dailyEvery, r.dailyEveryN, r.dailyInterval);
  cFreqWeekly->Set(r.weeklyEvery, r.weeklyEveryN, r.weeklyInterval);
  cFreqYearly->Set(r.yearlyEvery, r.yearlyEveryN, r.yearlyInterval);
  cFreqMonthOnDate->Set(r.dayOfMonthFlag, r.listedDaysFlag, r.dayOfMonth, r.datesInterval);
  cFreqMonthly->SetMonths(r.weekdaysInterval);
  start_date->SetMinutes(r.start);
  end_date->SetMinutes(r.untilDate);
  peopledlg::SetToggle(btn_until, r.untilFlag != 0);
  peopledlg::SetToggle(btn_for, r.forFlag != 0);
  // The 1 is written back into the rule, so that m_rule and the number shown agree.
  if (r.forCount == 0) r.forCount = 1;
  for_dateperiod->SetNumber(static_cast<uint16_t>(r.forCount));
  for_dateperiod->SetUnit(r.forUnit, 0);
  end_date->SetSensitive(r.untilFlag != 0);
  // The period follows the until flag, not the for flag: with both flags 0 the period is enabled
  // and the end date is not.
  for_dateperiod->SetSensitive(r.untilFlag == 0);
  peopledlg::SetToggle(btn_Saturday, r.includeSaturdays != 0);
  peopledlg::SetToggle(btn_sunday, r.includeSundays != 0);
  peopledlg::SetToggle(btn_holiday, r.includeHolidays != 0);
  StartListening();
}

void CRepeatingDateDialog::ShowPage(uint16_t frequency) {
  BxUIComponent* pages[] = {cFreqDaily, cFreqWeekly, cFreqMonthOnDate, cFreqMonthly,
                            cFreqYearly};
  // The others are hidden before the chosen page is managed, so two pages never share the room. A
  // frequency of 5 or more leaves all of them hidden.
  for (uint16_t i = 0; i < 5; ++i)
    if (i != frequency) pages[i]->unmanage();
  if (frequency < 5) pages[frequency]->manage();
}

void CRepeatingDateDialog::SetFirstDayOfWeek(uint16_t weekday) {
  cFreqWeekly->SetFirstWeekday(weekday);
}

int CRepeatingDateDialog::GetFrequencyIndex() {
  uint16_t index = 0;
  // With no row selected the answer is 0, the daily page.
  return combo_frequency->GetSelectedIndex(index) ? index : 0;
}

void CRepeatingDateDialog::SetWeekday(uint16_t weekday) { cFreqWeekly->SetWeekday(weekday); }

bool CRepeatingDateDialog::GetWeekdayButton(uint16_t button, uint16_t& weekday) {
  return cFreqWeekly->GetButton(button, weekday);
}

KDR_TListBox<unsigned int>& CRepeatingDateDialog::GetDatesList() {
  // The list remains the page's property; the reference is good as long as the page exists.
  return *cFreqMonthOnDate->List();
}

KDR_TListBox<unsigned int>& CRepeatingDateDialog::GetWeekdaysList() {
  return *cFreqMonthly->List();
}

void CRepeatingDateDialog::ListenToMessage(uint32_t message, uintptr_t param) {
  scheddlg::Guarded([&] {
    // Message 27 counts when the combo sent it; from another sender it is dropped here. 28, 31 and
    // 58 mean a change whoever sent them, 59 is ignored, and the rest goes on to CDialog.
    if (message == 27) {
      if (param == reinterpret_cast<uintptr_t>(combo_frequency)) OnFrequencyChanged();
    } else if (message == 28 || message == 31 || message == 58) {
      OnChanged();
    } else if (message != 59) {
      CDialog::ListenToMessage(message, param);
    }
  });
}

void CRepeatingDateDialog::SetEnd(bool until) {
  // Sensitivity and both toggles are settled before the core is told, so a handler that reads the
  // controls finds the new state.
  end_date->SetSensitive(until);
  for_dateperiod->SetSensitive(!until);
  peopledlg::SetToggle(until ? btn_for : btn_until, false);
  peopledlg::SetToggle(until ? btn_until : btn_for, true);
  if (until)
    OnUntilChosen();
  else
    OnForChosen();
}

void CRepeatingDateDialog::EndCB(Widget w, XtPointer client, XtPointer) {
  CRepeatingDateDialog* self = static_cast<CRepeatingDateDialog*>(client);
  const bool set = peopledlg::IsSet(w);
  // Switching one toggle off chooses the other. Until on gives true == true, so until; until off
  // gives true == false, so for; for on gives false == true, so for; for off gives false == false,
  // so until.
  const bool until = (w == self->btn_until) == set;
  scheddlg::Guarded([self, until] { self->SetEnd(until); });
}

void CRepeatingDateDialog::IncludeCB(Widget, XtPointer client, XtPointer) {
  CRepeatingDateDialog* self = static_cast<CRepeatingDateDialog*>(client);
  scheddlg::Guarded([self] { self->OnChanged(); });
}

void CRepeatingDateDialog::OkCB(Widget, XtPointer client, XtPointer) {
  CRepeatingDateDialog* self = static_cast<CRepeatingDateDialog*>(client);
  // A failure stops here, already reported by the expansion: it answers 0
  // and the dialog stays.
  int result = 0;
  try {
    result = self->ExpandRepeatingDates();
  } catch (int) {
    result = 0;
  }
  // Result 2 ends the dialog as OK and is the one value RunRepeatingDateDialog accepts; Cancel
  // sets 3.
  if (result == 1) self->SetResult(2);
}

void CRepeatingDateDialog::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<CRepeatingDateDialog*>(client)->SetResult(3);
}

void CRepeatingDateDialog::HelpCB(Widget w, XtPointer, XtPointer) {
  peopledlg::ShowHelp(w, kHelpTopic);
}

uint32_t RunRepeatingDateDialog(Widget parent, uint32_t start, BK_LIST* dates,
                                uint16_t previousCount) {
  uint32_t answer = 0;
  scheddlg::Guarded([&] {
    std::unique_ptr<CRepeatingDateDialog> dialog(
        new CRepeatingDateDialog("CRepeatingDateDialog", parent));
    // `dates` goes in here and is filled again by GetDates after OK.
    dialog->Init(start, dates, previousCount);
    dialog->InitDialog();
    if (CRepeatingDateDialog::s_onShown != nullptr) CRepeatingDateDialog::s_onShown(dialog.get());
    // Leaves the lambda, not the function: the unique_ptr deletes the dialog and the answer stays
    // 0.
    if (dialog->RunModal(dialog.get()) != 2) return;
    dialog->GetDates(dates);
    // Set last, so a failure inside GetDates still answers 0.
    answer = 1;
  });
  return answer;
}
