// The frequency pages of "Repeating Event".
#include "scheduling/CFreqPages.h"

#include <Xm/Form.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include "controls/CNumberField.h"
#include "controls/CWeekControl.h"
#include "lists/TListBox.h"
#include "people/PeopleDialogSupport.h"
#include "scheduling/SchedulingLayout.h"

namespace {
// Sent by each page when the user changes a toggle, number or list, with the page's own address as
// parameter, so that a listener can read the page again.
constexpr uint32_t kChanged = 59;

// Makes a managed field that takes at most two characters, so a typed number ends at 99. The
// caller owns the object and deletes it in its destructor.
CNumberField* Number(const char* name, Widget parent) {
  CNumberField* field = new CNumberField(name);
  field->create(parent);
  field->SetColumns(2);
  field->SetMaxLength(2);
  field->manage();
  return field;
}

// A number field that shows 0 shows 1.
bool AtLeastOne(CNumberField* field) {
  // True is returned only when a 0 was replaced; a null field or any other value is left alone.
  if (field == nullptr || field->GetValue() != 0) return false;
  field->SetValue(1);
  return true;
}

// Selecting the whole text lets the next typed digit replace the old number.
void Focus(CNumberField* field) {
  field->SetFocus();
  field->SelectAll();
}

// Attaches the page to all four sides so that it fills the parent, which must itself be a form for
// that to work. The widget is created unmanaged and stays invisible until it is managed elsewhere.
Widget PageForm(const char* name, Widget parent) {
  return XtVaCreateWidget(name, xmFormWidgetClass, parent, XmNtopAttachment, XmATTACH_FORM,
                          XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                          XmNbottomAttachment, XmATTACH_FORM, nullptr);
}
}  // namespace

// --- The pair pages ----------------------------------------------------------------------------

CFreqPair::CFreqPair(const char* name, const char* every, const char* everyValue,
                     const char* value, const char* rowColumn, const char* unitLabel,
                     uint32_t secondMessage)
    : BxUIComponent(name), m_names{every, everyValue, value, rowColumn, unitLabel},
      m_secondMessage(secondMessage) {}

// The field object is deleted after the widget tree is destroyed. A derived page has already
// deleted its own members by then.
CFreqPair::~CFreqPair() {
  destroyWidget();
  delete m_value;
}

// The first toggle stands alone in the top row. The second toggle, number and unit label form the
// next row: each is placed under m_first and to the right of the one before, so they must be made
// in this order.
void CFreqPair::create(Widget parent) {
  m_form = PageForm(_name, parent);
  _w = m_form;
  installDestroyHandler();
  m_first = scheddlg::RadioToggle(m_names[0], m_form);
  scheddlg::Place(m_first, nullptr, nullptr);
  m_second = scheddlg::RadioToggle(m_names[1], m_form);
  scheddlg::Place(m_second, m_first, nullptr);
  m_value = Number(m_names[2], m_form);
  scheddlg::Place(m_value->baseWidget(), m_first, m_second, 4);
  m_unit = peopledlg::Label(m_names[4], m_form);
  scheddlg::Place(m_unit, m_first, m_value->baseWidget(), 4);
  // Remembers the lowest row, so that a derived page can place more controls beneath it, as
  // CFreqWeekly does with its week control.
  m_row = m_second;
  XtAddCallback(m_first, XmNvalueChangedCallback, PairCB, this);
  XtAddCallback(m_second, XmNvalueChangedCallback, PairCB, this);
  m_value->AddListener(this);
}

// Makes two separate toggles act as a pair. Choosing the second while the first is on clears the
// first, enables the number, sends m_secondMessage and then kChanged; choosing the first disables
// the number and sends kChanged alone.
void CFreqPair::PairCB(Widget w, XtPointer client, XtPointer) {
  CFreqPair* self = static_cast<CFreqPair*>(client);
  if (peopledlg::IsSet(w)) {
    const bool second = w == self->m_second;
    peopledlg::SetToggle(second ? self->m_first : self->m_second, false);
    self->m_value->SetSensitive(second);
    if (second) self->BroadcastMessage(self->m_secondMessage, reinterpret_cast<uintptr_t>(self));
    self->BroadcastMessage(kChanged, reinterpret_cast<uintptr_t>(self));
  }
  // Clicking the toggle that is already on turns it off and skips the block above. Setting it
  // again here keeps one of the two chosen, and no message is sent because nothing changed.
  peopledlg::SetToggle(w, true);
}

// A 0 is raised to 1 before the broadcast, so a listener that calls Get in reply doesn't see the
// 0.
void CFreqPair::ListenToMessage(uint32_t message, uintptr_t) {
  if (message != 27) return;
  AtLeastOne(m_value);
  BroadcastMessage(kChanged, reinterpret_cast<uintptr_t>(this));
}

// With the first toggle on, n is 1 whatever the disabled field shows: a field left at 5 gives
// every 1, everyN 0, n 1. With the second on, the same field gives n 5.
void CFreqPair::Get(uint32_t& every, uint32_t& everyN, uint32_t& n) {
  every = peopledlg::IsSet(m_first) ? 1 : 0;
  everyN = peopledlg::IsSet(m_second) ? 1 : 0;
  n = every != 0 ? 1 : m_value->GetValue();
}

// Pass exactly one of every and everyN as nonzero: each toggle is set from its own flag, without
// the exclusion PairCB applies. Set(0, 1, 0) turns the second toggle on, enables the number and
// shows 1 in it.
void CFreqPair::Set(uint32_t every, uint32_t everyN, uint32_t n) {
  peopledlg::SetToggle(m_first, every != 0);
  peopledlg::SetToggle(m_second, everyN != 0);
  m_value->SetValue(static_cast<uint16_t>(n == 0 ? 1 : n));
  m_value->SetSensitive(everyN != 0);
}

void CFreqPair::FocusValue() { Focus(m_value); }

// The daily, yearly and weekly pages differ from the pair in widget names and in the message sent
// when the second toggle is chosen: 89, 94 and 90.
CFreqDaily::CFreqDaily(const char* name)
    : CFreqPair(name, "btn_dailyEvery", "btn_dailyEveryValue", "daily_value", "rowColumn7",
                "lblDays", 89) {}

CFreqYearly::CFreqYearly(const char* name)
    : CFreqPair(name, "btn_yearlyEvery", "btn_yearlyEveryValue", "num_years", "rowColumn2",
                "lblYears", 94) {}

CFreqWeekly::CFreqWeekly(const char* name)
    : CFreqPair(name, "btn_weeklyEvery", "btn_weeklyEveryValue", "weekly_value", "rowColumn8",
                "lblweek", 90) {}

// This runs before the base destructor, so week is deleted while the page's form still exists.
CFreqWeekly::~CFreqWeekly() { delete week; }

void CFreqWeekly::create(Widget parent) {
  // Must come first: it makes m_form and m_row, which the week control is created in and placed
  // under.
  CFreqPair::create(parent);
  week = new CWeekControl("week");
  week->create(m_form);
  scheddlg::Place(week->baseWidget(), m_row, nullptr);
  week->manage();
  week->AddListener(this);
}

// Message 58 is passed on with its parameter unchanged, so the page's listeners hear of it without
// knowing the week control. It doesn't cause a kChanged here; a 27 from the number field does,
// through the base.
void CFreqWeekly::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == 58)
    BroadcastMessage(58, param);
  else
    CFreqPair::ListenToMessage(message, param);
}

void CFreqWeekly::SetFirstWeekday(uint16_t weekday) { week->SetFirstWeekday(weekday); }

void CFreqWeekly::SetWeekday(uint16_t weekday) { week->SetWeekday(weekday); }

// The control answers in 32 bits and the page in 16. Starting w at 0 gives weekday a defined value
// even if the control doesn't write one.
bool CFreqWeekly::GetButton(uint16_t n, uint16_t& weekday) {
  uint32_t w = 0;
  const bool on = week->GetButton(n, w);
  weekday = static_cast<uint16_t>(w);
  return on;
}

// --- Monthly on dates ----------------------------------------------------------------------------

CFreqMonthOnDate::CFreqMonthOnDate(const char* name) : BxUIComponent(name) {}

// Destroys the widgets first, then the three control objects that create made.
CFreqMonthOnDate::~CFreqMonthOnDate() {
  destroyWidget();
  delete onDate_value;
  delete num_months;
  delete list_monthDates;
}

// The top row holds the single date: toggle, day number and label. The second holds the list of
// dates with its month interval, each part placed below btn_onDate and right of its predecessor.
void CFreqMonthOnDate::create(Widget parent) {
  Widget form = PageForm(_name, parent);
  _w = form;
  installDestroyHandler();
  btn_onDate = scheddlg::RadioToggle("btn_onDate", form);
  scheddlg::Place(btn_onDate, nullptr, nullptr);
  onDate_value = Number("onDate_value", form);
  scheddlg::Place(onDate_value->baseWidget(), nullptr, btn_onDate, 4);
  Widget every = peopledlg::Label("s_OfEveryMonth", form);
  scheddlg::Place(every, nullptr, onDate_value->baseWidget(), 4);
  btn_onList = scheddlg::RadioToggle("btn_onList", form);
  scheddlg::Place(btn_onList, btn_onDate, nullptr);
  list_monthDates = peopledlg::MakeList<unsigned int>("list_monthDates", form, false, 1);
  // Attached below the first toggle and to the bottom of the form, so the list's height follows
  // the page while its width stays at 90.
  XtVaSetValues(list_monthDates->GetWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                btn_onDate, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                btn_onList, XmNleftOffset, 4, XmNwidth, 90, XmNbottomAttachment, XmATTACH_FORM,
                XmNbottomOffset, 4, nullptr);
  list_monthDates->Manage();
  Widget ofEvery = peopledlg::Label("s_OfEvery", form);
  scheddlg::Place(ofEvery, btn_onDate, list_monthDates->GetWidget(), 6);
  num_months = Number("num_months", form);
  scheddlg::Place(num_months->baseWidget(), btn_onDate, ofEvery, 4);
  Widget months = peopledlg::Label("s_Months", form);
  scheddlg::Place(months, btn_onDate, num_months->baseWidget(), 4);
  XtAddCallback(btn_onDate, XmNvalueChangedCallback, PairCB, this);
  XtAddCallback(btn_onList, XmNvalueChangedCallback, PairCB, this);
  onDate_value->AddListener(this);
  num_months->AddListener(this);
  list_monthDates->AddListener(this);
}

// Clears the other toggle and enables only the controls of the chosen row: the day number for the
// single date, or the list and the month number. It doesn't set the given toggle, which must
// already be on.
void CFreqMonthOnDate::Choose(Widget toggle) {
  const bool listed = toggle == btn_onList;
  peopledlg::SetToggle(listed ? btn_onDate : btn_onList, false);
  onDate_value->SetSensitive(!listed);
  peopledlg::SetSensitive(list_monthDates->GetWidget(), listed);
  num_months->SetSensitive(listed);
}

void CFreqMonthOnDate::PairCB(Widget w, XtPointer client, XtPointer) {
  CFreqMonthOnDate* self = static_cast<CFreqMonthOnDate*>(client);
  if (peopledlg::IsSet(w)) {
    self->Choose(w);
    // The message naming the choice, 93 for the list and 92 for the date, goes out before
    // kChanged; by then Choose has already updated both rows.
    self->BroadcastMessage(w == self->btn_onList ? 93 : 92, reinterpret_cast<uintptr_t>(self));
    self->BroadcastMessage(kChanged, reinterpret_cast<uintptr_t>(self));
  }
  // As in CFreqPair, a click on the chosen toggle can't leave both off.
  peopledlg::SetToggle(w, true);
}

// The day, the months and the list all report here. Both numbers are corrected whichever control
// sent the message, so neither is still 0 when kChanged goes out.
void CFreqMonthOnDate::ListenToMessage(uint32_t message, uintptr_t) {
  if (message != 27 && message != 21 && message != 22) return;
  AtLeastOne(num_months);
  AtLeastOne(onDate_value);
  BroadcastMessage(kChanged, reinterpret_cast<uintptr_t>(this));
}

// With the single date chosen, months is 1 and the disabled month field is ignored: day 15 gives
// dayOfMonth 1, listed 0, day 15, months 1. The day is filled in even when the list is chosen, so
// check the flags first; the dates picked in the list aren't part of the result.
void CFreqMonthOnDate::Get(uint32_t& dayOfMonth, uint32_t& listed, uint32_t& day,
                           uint32_t& months) {
  dayOfMonth = peopledlg::IsSet(btn_onDate) ? 1 : 0;
  listed = peopledlg::IsSet(btn_onList) ? 1 : 0;
  day = onDate_value->GetValue();
  months = dayOfMonth != 0 ? 1 : num_months->GetValue();
}

// As with the pair pages, exactly one flag should be nonzero. A month count of 0 is shown as 1,
// while the day is written as given. The enabled controls follow the flags just as Choose would
// set them.
void CFreqMonthOnDate::Set(uint32_t dayOfMonth, uint32_t listed, uint32_t day,
                           uint32_t months) {
  peopledlg::SetToggle(btn_onDate, dayOfMonth != 0);
  peopledlg::SetToggle(btn_onList, listed != 0);
  onDate_value->SetValue(static_cast<uint16_t>(day));
  onDate_value->SetSensitive(dayOfMonth != 0);
  num_months->SetValue(static_cast<uint16_t>(months == 0 ? 1 : months));
  num_months->SetSensitive(listed != 0);
  peopledlg::SetSensitive(list_monthDates->GetWidget(), listed != 0);
}

void CFreqMonthOnDate::FocusDay() { Focus(onDate_value); }

void CFreqMonthOnDate::FocusMonths() { Focus(num_months); }

// --- Monthly on weekdays -------------------------------------------------------------------------

CFreqMonthly::CFreqMonthly(const char* name) : BxUIComponent(name) {}

// The widgets go before the objects of the number field and the list.
CFreqMonthly::~CFreqMonthly() {
  destroyWidget();
  delete num_monthDays;
  delete list_monthDays;
}

// A single row from left to right, each part placed against the one before, with the list
// stretching to the bottom of the page. There are no toggles, so all controls stay enabled.
void CFreqMonthly::create(Widget parent) {
  Widget form = PageForm(_name, parent);
  _w = form;
  installDestroyHandler();
  Widget onThe = peopledlg::Label("lblOnThe", form);
  scheddlg::Place(onThe, nullptr, nullptr);
  list_monthDays = peopledlg::MakeList<unsigned int>("list_monthDays", form, false, 1);
  XtVaSetValues(list_monthDays->GetWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 8,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, onThe, XmNleftOffset, 4,
                XmNwidth, 130, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 4, nullptr);
  list_monthDays->Manage();
  Widget ofEvery = peopledlg::Label("lblOfEvery1", form);
  scheddlg::Place(ofEvery, nullptr, list_monthDays->GetWidget(), 6);
  num_monthDays = Number("num_monthDays", form);
  scheddlg::Place(num_monthDays->baseWidget(), nullptr, ofEvery, 4);
  Widget months = peopledlg::Label("lblMonths1", form);
  scheddlg::Place(months, nullptr, num_monthDays->baseWidget(), 4);
  num_monthDays->AddListener(this);
  list_monthDays->AddListener(this);
}

// A change in the list also corrects a month count of 0, so GetMonths gives at least 1 to a
// listener that calls it on kChanged.
void CFreqMonthly::ListenToMessage(uint32_t message, uintptr_t) {
  if (message != 27 && message != 21 && message != 22) return;
  AtLeastOne(num_monthDays);
  BroadcastMessage(kChanged, reinterpret_cast<uintptr_t>(this));
}

uint32_t CFreqMonthly::GetMonths() { return num_monthDays->GetValue(); }

// An interval of 0 months is shown as 1, the same floor that ListenToMessage applies to typed
// input.
void CFreqMonthly::SetMonths(uint32_t months) {
  num_monthDays->SetValue(static_cast<uint16_t>(months == 0 ? 1 : months));
}

void CFreqMonthly::FocusMonths() { Focus(num_monthDays); }
