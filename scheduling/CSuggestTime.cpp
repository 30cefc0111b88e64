// The "Suggest Time/Date" dialog.
#include "scheduling/CSuggestTime.h"

#include <Xm/PushB.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <memory>

#include "controls/CDateControl.h"
#include "controls/CDuration.h"
#include "controls/CNumberField.h"
#include "controls/CTimeControl.h"
#include "lists/TListBox.h"
#include "people/PeopleDialogSupport.h"
#include "scheduling/SchedulingLayout.h"
#include "ui/CAlert.h"

namespace {
// Builds the Motif widgets for a search for free times and connects them to a core class that does
// the searching. Run constructs the dialog, calls Setup, enters the modal loop and takes the
// result from the core if the loop answers 2. Meanwhile the List button starts ListSuggestions,
// and selecting or activating a row of list_dates comes back through ListenToMessage. ReadControls
// and UpdateControls copy between the widgets and the core's members, and the three window toggles
// are kept exclusive by Choose.
constexpr uint16_t kHelpTopic = 10220;
}  // namespace

using scheddlg::Place;

// Called between Setup and the modal loop with a borrowed pointer; Run keeps ownership. Null skips
// the call.
void (*CSuggestTime::s_onShown)(CSuggestTime* dialog) = nullptr;

CSuggestTime::CSuggestTime(const char* name, Widget parent, KDR_Database* database)
    : BxUIComponent(name), CDialog(name, parent, true),
      KDR_SuggestTimeDlog(database != nullptr ? database : KDR_Database::GetDatabase()) {
  create(m_shell);
}

CSuggestTime::~CSuggestTime() {
  // The widgets under m_form go before the component objects that created them are deleted.
  destroyWidget();
  m_form = nullptr;
  delete date_selected;
  delete date_begin;
  delete date_end;
  delete time_selected;
  delete time_start;
  delete time_end;
  delete list_dates;
  delete num_suggestions;
  delete sug_duration;
}

// Laid out from both ends. The upper rows attach to siblings already created above or to the left,
// the lower row stands on the buttons, and the list comes last because it stretches between the
// two groups.
void CSuggestTime::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 520, 560);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);

  Widget label = peopledlg::Label("label", m_form);
  Place(label, nullptr, nullptr);
  Widget label1 = peopledlg::Label("label1", m_form);
  Place(label1, label, nullptr, 16);
  date_begin = new CDateControl("date_begin");
  date_begin->create(m_form);
  Place(date_begin->baseWidget(), label, label1);
  date_begin->manage();
  Widget label2 = peopledlg::Label("label2", m_form);
  Place(label2, label, date_begin->baseWidget());
  date_end = new CDateControl("date_end");
  date_end->create(m_form);
  Place(date_end->baseWidget(), label, label2);
  date_end->manage();
  Widget label3 = peopledlg::Label("label3", m_form);
  Place(label3, date_begin->baseWidget(), nullptr, 16);
  sug_duration = new CDuration("sug_duration");
  sug_duration->create(m_form);
  Place(sug_duration->baseWidget(), date_begin->baseWidget(), label3);
  sug_duration->manage();

  Widget label4 = peopledlg::Label("label4", m_form);
  Place(label4, sug_duration->baseWidget(), nullptr);
  // The three toggles are children of the form, not of a radio box, so Motif does not make them
  // exclusive.
  btn_Between = scheddlg::RadioToggle("btn_Between", m_form);
  Place(btn_Between, label4, nullptr, 16);
  time_start = new CTimeControl("time_start");
  time_start->create(m_form);
  Place(time_start->baseWidget(), label4, btn_Between);
  time_start->manage();
  Widget label5 = peopledlg::Label("label5", m_form);
  Place(label5, label4, time_start->baseWidget());
  time_end = new CTimeControl("time_end");
  time_end->create(m_form);
  Place(time_end->baseWidget(), label4, label5);
  time_end->manage();
  btn_NormalHours = scheddlg::RadioToggle("btn_NormalHours", m_form);
  Place(btn_NormalHours, time_start->baseWidget(), nullptr, 16);
  btn_ExtendedHours = scheddlg::RadioToggle("btn_ExtendedHours", m_form);
  Place(btn_ExtendedHours, btn_NormalHours, nullptr, 16);

  Widget label7 = peopledlg::Label("label7", m_form);
  Place(label7, btn_ExtendedHours, nullptr);
  num_suggestions = new CNumberField("num_suggestions");
  num_suggestions->create(m_form);
  num_suggestions->SetColumns(2);
  // Two characters at most, so 99 is the largest number that can be typed.
  num_suggestions->SetMaxLength(2);
  Place(num_suggestions->baseWidget(), btn_ExtendedHours, label7);
  num_suggestions->manage();
  btn_list = XtVaCreateManagedWidget("btn_list", xmPushButtonWidgetClass, m_form, nullptr);
  Place(btn_list, btn_ExtendedHours, num_suggestions->baseWidget(), 16);

  btn_ok = peopledlg::BottomButton(m_form, "btn_ok", 10, 32);
  btn_cancel = peopledlg::BottomButton(m_form, "btn_cancel", 39, 61);
  btn_help = peopledlg::BottomButton(m_form, "btn_help", 68, 90);
  Widget label13 = peopledlg::Label("label13", m_form);
  date_selected = new CDateControl("date_selected");
  date_selected->create(m_form);
  Widget label14 = peopledlg::Label("label14", m_form);
  time_selected = new CTimeControl("time_selected");
  time_selected->create(m_form);
  // Attaches a widget 10 above btn_ok, next to `left` or at the form's edge when that is null.
  // Hung from the bottom, the row keeps its distance to the buttons when the dialog grows, and the
  // list takes the extra height.
  auto bottomRow = [&](Widget w, Widget left) {
    XtVaSetValues(w, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_ok,
                  XmNbottomOffset, 10, XmNleftAttachment,
                  left != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM, XmNleftWidget, left,
                  XmNleftOffset, 8, nullptr);
  };
  bottomRow(label13, nullptr);
  bottomRow(date_selected->baseWidget(), label13);
  bottomRow(label14, date_selected->baseWidget());
  bottomRow(time_selected->baseWidget(), label14);
  date_selected->manage();
  time_selected->manage();

  Widget label6 = peopledlg::Label("label6", m_form);
  Place(label6, btn_list, nullptr);
  list_dates = peopledlg::MakeList<unsigned int>("list_dates", m_form, false, 3);
  scheddlg::Between(list_dates->GetWidget(), label6, date_selected->baseWidget(), 2, 98);
  list_dates->Manage();

  XtAddCallback(btn_list, XmNactivateCallback, ListCB, this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  // One callback serves all three; the widget passed to it tells which was clicked.
  for (Widget t : {btn_Between, btn_NormalHours, btn_ExtendedHours})
    XtAddCallback(t, XmNvalueChangedCallback, ToggleCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
  // Just the list and the number report to this dialog. The date, time and duration controls are
  // read when ReadControls runs.
  list_dates->AddListener(this);
  num_suggestions->AddListener(this);
}

void CSuggestTime::OnResize() {
  // The list is among the last things create makes, so a resize that comes earlier finds a null
  // pointer and does nothing.
  if (list_dates != nullptr) list_dates->AdjustColumns();
}

void CSuggestTime::FocusStartTime() { time_start->SelectField(0, true, true); }

void CSuggestTime::ShowNotice(int code) {
  // Code 0 has its own text; every other code shows 4425.
  CAlert::ShowInformation(m_form, code == 0 ? 4403 : 4425, 1131);
}

void CSuggestTime::ReadControls() {
  m_firstDate = date_begin->GetMinutes();
  m_lastDate = date_end->GetMinutes();
  m_between = time_start->GetTime();
  m_and = time_end->GetTime();
  m_duration = sug_duration->GetDuration();
  m_custom = peopledlg::IsSet(btn_Between) ? 1 : 0;
  m_normal = peopledlg::IsSet(btn_NormalHours) ? 1 : 0;
  m_extended = peopledlg::IsSet(btn_ExtendedHours) ? 1 : 0;
  m_selectedDate = date_selected->GetMinutes();
  m_selectedTime = time_selected->GetTime();
  m_number = num_suggestions->GetValue();
}

void CSuggestTime::UpdateControls() {
  date_begin->SetMinutes(m_firstDate);
  date_end->SetMinutes(m_lastDate);
  time_start->SetTime(static_cast<uint16_t>(m_between));
  time_end->SetTime(static_cast<uint16_t>(m_and));
  sug_duration->SetDuration(m_duration);
  date_selected->SetMinutes(m_selectedDate);
  time_selected->SetTime(static_cast<uint16_t>(m_selectedTime));
  // Keeps the low 16 bits: 65537 would show as 1.
  num_suggestions->SetValue(static_cast<uint16_t>(m_number & 0xFFFF));
  // If several flags are set the first one wins, in the order custom, normal, extended. With none
  // set, the toggles and the sensitivity of the two times stay as they are.
  Widget chosen = m_custom != 0 ? btn_Between
                  : m_normal != 0 ? btn_NormalHours
                  : m_extended != 0 ? btn_ExtendedHours
                                    : nullptr;
  if (chosen != nullptr) {
    for (Widget t : {btn_Between, btn_NormalHours, btn_ExtendedHours})
      peopledlg::SetToggle(t, t == chosen, false);
    // The two times can be edited only while the Between window is chosen.
    time_start->SetSensitive(chosen == btn_Between);
    time_end->SetSensitive(chosen == btn_Between);
  }
  // OK needs at least one listed suggestion. The row count is looked at here and nowhere else in
  // this class, so after the list changes the button is right once UpdateControls has run.
  peopledlg::SetSensitive(btn_ok, list_dates->GetRowCount() != 0);
}

KDR_TListBox<unsigned int>& CSuggestTime::GetSuggestionList() { return *list_dates; }

void CSuggestTime::Choose(Widget toggle) {
  // Motif reports a toggle switched off as well as on. Clicking the one already set therefore
  // arrives here too and sets it again, so a click cannot leave all three clear.
  for (Widget t : {btn_Between, btn_NormalHours, btn_ExtendedHours})
    peopledlg::SetToggle(t, t == toggle, false);
  // Controls are settled before the core's handler runs, so it can read the new state from them.
  time_start->SetSensitive(toggle == btn_Between);
  time_end->SetSensitive(toggle == btn_Between);
  if (toggle == btn_Between)
    OnBetweenChosen();
  else if (toggle == btn_NormalHours)
    OnNormalHoursChosen();
  else
    OnExtendedHoursChosen();
}

void CSuggestTime::ListenToMessage(uint32_t message, uintptr_t param) {
  const bool fromList = param == reinterpret_cast<uintptr_t>(list_dates);
  // From the list, 21 is a selection and 25 an activation, which also ends the dialog with result
  // 2 as OK does. 22, 23, 24 and 26 from the list are swallowed by the empty branch; what matches
  // no case goes on to CDialog.
  if (fromList && message == 21) {
    scheddlg::Guarded([this] { OnSuggestionSelected(); });
  } else if (fromList && message == 25) {
    scheddlg::Guarded([this] { OnSuggestionActivated(); });
    SetResult(2);
  } else if (fromList && (message == 22 || message == 23 || message == 24 || message == 26)) {
  } else if (message == 27 && param == reinterpret_cast<uintptr_t>(num_suggestions)) {
    scheddlg::Guarded([this] { OnNumberChanged(); });
  } else {
    CDialog::ListenToMessage(message, param);
  }
}

void CSuggestTime::ListCB(Widget, XtPointer client, XtPointer) {
  CSuggestTime* self = static_cast<CSuggestTime*>(client);
  // While the search changes the list, its messages must not be taken for the user's selections.
  // Listening is switched on again after Guarded, not inside the lambda, so that a search which
  // fails halfway does not leave the dialog deaf.
  self->StopListening();
  scheddlg::Guarded([self] { self->ListSuggestions(); });
  self->StartListening();
}

void CSuggestTime::OkCB(Widget, XtPointer client, XtPointer) {
  CSuggestTime* self = static_cast<CSuggestTime*>(client);
  // The core handles OK before the result is set, so its values are ready when Run fetches them
  // after the loop.
  scheddlg::Guarded([self] { self->OnOK(); });
  self->SetResult(2);
}

void CSuggestTime::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSuggestTime*>(client)->SetResult(3);
}

void CSuggestTime::HelpCB(Widget w, XtPointer, XtPointer) { peopledlg::ShowHelp(w, kHelpTopic); }

void CSuggestTime::ToggleCB(Widget w, XtPointer client, XtPointer) {
  CSuggestTime* self = static_cast<CSuggestTime*>(client);
  scheddlg::Guarded([self, w] { self->Choose(w); });
}

int CSuggestTime::Run(Widget parent, KDR_Database* database, BK_LIST people, uint32_t& date,
                      uint32_t lastDate, uint32_t& duration, uint32_t& time) {
  int answer = 0;
  scheddlg::Guarded([&] {
    std::unique_ptr<CSuggestTime> dialog(new CSuggestTime("CSuggestTime", parent, database));
    // `date` and `duration` go in as starting values and come back changed on OK; `lastDate` is
    // input and `time` output.
    dialog->Setup(people, date, lastDate, duration);
    if (s_onShown != nullptr) s_onShown(dialog.get());
    if (dialog->RunModal(dialog.get()) != 2) return;
    // The qualified name picks the core's GetResult whatever the other bases declare. Its order is
    // date, time, duration, while Run has duration before time; all are uint32_t references, so a
    // swap would compile unnoticed.
    dialog->KDR_SuggestTimeDlog::GetResult(date, time, duration);
    answer = 1;
  });
  return answer;
}
