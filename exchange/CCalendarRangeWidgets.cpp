/*
 * Builds the two framed groups of toggles, dates and periods that a calendar transfer page shows,
 * and moves their values to and from a settings record. Create must run before the other methods,
 * since they use the widgets it makes. User toggles arrive in static callbacks that pass them on
 * to the page's handlers. For a range toggle the page can hand the event back to TakeRangeToggle,
 * which keeps one of the three range kinds switched on. Write sets the controls without notifying
 * the page.
 */
#include "exchange/CCalendarRangeWidgets.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include "controls/CDateControl.h"
#include "controls/CDatePeriod.h"
#include "ui/CUtils.h"

namespace {

Widget Row(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmRowColumnWidgetClass, parent, XmNorientation,
                                 XmHORIZONTAL, XmNpacking, XmPACK_TIGHT, nullptr);
}

// The range's toggles carry no text of their own (a label stands beside
// each): their indicators are sized to the font.
Widget Toggle(const char* name, Widget parent, bool oneOfMany) {
  Widget toggle = XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, parent,
                                          XmNindicatorType,
                                          oneOfMany ? XmONE_OF_MANY : XmN_OF_MANY, nullptr);
  // The indicator is sized here for the range kinds alone; the kinds toggles keep their default
  // size.
  if (oneOfMany) SizeIndicatorToFont(toggle);
  return toggle;
}

Widget Label(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, nullptr);
}

// The sides and top are attached with a margin of 10, the top either to the form or to the widget
// above, so that widget must already exist. The title becomes the frame's title child, which
// leaves room for one work child, added by the caller.
Widget Framed(const char* name, const char* title, Widget form, Widget above) {
  Widget frame = XtVaCreateManagedWidget(name, xmFrameWidgetClass, form, XmNleftAttachment,
                                         XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment,
                                         XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  if (above == nullptr)
    XtVaSetValues(frame, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, nullptr);
  else
    XtVaSetValues(frame, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, XmNtopOffset,
                  10, nullptr);
  XtVaCreateManagedWidget(title, xmLabelWidgetClass, frame, XmNchildType, XmFRAME_TITLE_CHILD,
                          nullptr);
  return frame;
}

bool IsOn(Widget w) { return XmToggleButtonGetState(w) != 0; }
// The last False tells Motif not to call the valueChanged callbacks. Write and TakeRangeToggle
// rely on this: otherwise each state they set would come back through RangeCB or KindsCB.
void SetOn(Widget w, bool on) { XmToggleButtonSetState(w, on ? True : False, False); }

// GetUnit answers through its argument; the 0 set beforehand stands if it stores nothing.
uint32_t UnitOf(CDatePeriod* period) {
  int32_t unit = 0;
  period->GetUnit(unit);
  return static_cast<uint32_t>(unit);
}

}  // namespace

// The four controls are created with new in Create and owned here. Before Create they are null,
// and deleting them does nothing. The plain widgets are not destroyed here.
CCalendarRangeWidgets::~CCalendarRangeWidgets() {
  delete fromDateCtrl;
  delete toDateCtrl;
  delete prevPeriodCtrl;
  delete endPeriodCtrl;
}

void CCalendarRangeWidgets::Create(Widget form, Widget above, const char* kindsTitle,
                                   CListener* listener) {
  frame1 = Framed("frame1", kindsTitle, form, above);
  Widget kinds = Row("eventTaskFrame", frame1);
  btn_Events = Toggle("btn_Events", kinds, false);
  btn_Tasks = Toggle("btn_Tasks", kinds, false);
  // The callbacks keep this object's address, so it must not move or be destroyed while the
  // toggles can still fire.
  XtAddCallback(btn_Events, XmNvalueChangedCallback, KindsCB, this);
  XtAddCallback(btn_Tasks, XmNvalueChangedCallback, KindsCB, this);

  // Attached below frame1, which therefore has to be made first.
  frame = Framed("frame", "s_Period", form, frame1);
  Widget column = XtVaCreateManagedWidget("rowColumn", xmRowColumnWidgetClass, frame,
                                          XmNorientation, XmVERTICAL, XmNpacking, XmPACK_TIGHT,
                                          nullptr);
  // Each range kind has its own row, so the three toggles have no common radio parent to make them
  // exclusive; TakeRangeToggle does that instead.
  Widget all = Row("rowColumn3", column);
  btn_AllEntries = Toggle("btn_AllEntries", all, true);
  s_AllEntries = Label("s_AllEntries", all);
  Widget dates = Row("rowColumn1", column);
  btn_DateRange = Toggle("btn_DateRange", dates, true);
  s_From = Label("s_From", dates);
  fromDateCtrl = new CDateControl("fromDateCtrl");
  fromDateCtrl->create(dates);
  fromDateCtrl->manage();
  s_To = Label("s_To", dates);
  toDateCtrl = new CDateControl("toDateCtrl");
  toDateCtrl->create(dates);
  toDateCtrl->manage();
  Widget period = Row("rowColumn2", column);
  btn_Relative = Toggle("btn_Relative", period, true);
  prevPeriodCtrl = new CDatePeriod("prevPeriodCtrl");
  prevPeriodCtrl->create(period);
  prevPeriodCtrl->manage();
  endPeriodCtrl = new CDatePeriod("endPeriodCtrl");
  endPeriodCtrl->create(period);
  endPeriodCtrl->manage();
  for (Widget t : {btn_AllEntries, btn_DateRange, btn_Relative})
    XtAddCallback(t, XmNvalueChangedCallback, RangeCB, this);
  if (listener != nullptr) {
    fromDateCtrl->AddListener(listener);
    toDateCtrl->AddListener(listener);
  }
}

// Does not store the chosen range kind: dateRange and relativeToday keep the values the caller's
// record already had.
void CCalendarRangeWidgets::Read(KDR_TransferCalSettings& s) const {
  s.events = IsOn(btn_Events) ? 1 : 0;
  s.tasks = IsOn(btn_Tasks) ? 1 : 0;
  s.start = fromDateCtrl->GetMinutes();
  s.end = toDateCtrl->GetMinutes();
  s.unitsBefore = prevPeriodCtrl->GetNumber();
  s.unitBefore = UnitOf(prevPeriodCtrl);
  s.unitsAfter = endPeriodCtrl->GetNumber();
  s.unitAfter = UnitOf(endPeriodCtrl);
}

void CCalendarRangeWidgets::Write(const KDR_TransferCalSettings& s) {
  SetOn(btn_Events, s.events != 0);
  SetOn(btn_Tasks, s.tasks != 0);
  // All entries is the case where neither flag is set. With dateRange 1 and relativeToday 0, the
  // three toggles become off, on, off.
  SetOn(btn_AllEntries, !s.dateRange && !s.relativeToday);
  SetOn(btn_DateRange, s.dateRange != 0);
  SetOn(btn_Relative, s.relativeToday != 0);
  fromDateCtrl->SetMinutes(s.start);
  toDateCtrl->SetMinutes(s.end);
  prevPeriodCtrl->SetNumber(static_cast<uint16_t>(s.unitsBefore));
  prevPeriodCtrl->SetUnit(static_cast<int32_t>(s.unitBefore));
  endPeriodCtrl->SetNumber(static_cast<uint16_t>(s.unitsAfter));
  endPeriodCtrl->SetUnit(static_cast<int32_t>(s.unitAfter));
}

// Switching off the current kind gives set false: the toggle is put back on, kind is left
// untouched and the result is false. Switching on btn_Relative gives kRelative, clears the other
// two and returns true.
bool CCalendarRangeWidgets::TakeRangeToggle(Widget toggle, bool set, KDR_RangeKind& kind) {
  if (!set) {
    SetOn(toggle, true);
    return false;
  }
  kind = toggle == btn_DateRange  ? KDR_RangeKind::kDateRange
         : toggle == btn_Relative ? KDR_RangeKind::kRelative
                                  : KDR_RangeKind::kAllEntries;
  for (Widget t : {btn_AllEntries, btn_DateRange, btn_Relative})
    if (t != toggle) SetOn(t, false);
  return true;
}

// The comparison is strict, so equal from and to values are not reversed.
bool CCalendarRangeWidgets::IsReversed() const {
  BK_DATE from, to;
  fromDateCtrl->GetDate(from);
  toDateCtrl->GetDate(to);
  return KDR_DayMinutes(from) > KDR_DayMinutes(to);
}

// Each label is greyed together with its date control.
void CCalendarRangeWidgets::SetDatesSensitive(bool from, bool to) {
  fromDateCtrl->SetSensitive(from);
  toDateCtrl->SetSensitive(to);
  XtSetSensitive(s_From, from ? True : False);
  XtSetSensitive(s_To, to ? True : False);
}

void CCalendarRangeWidgets::SetPeriodsSensitive(bool prev, bool next) {
  prevPeriodCtrl->SetSensitive(prev);
  endPeriodCtrl->SetSensitive(next);
}

void CCalendarRangeWidgets::KindsCB(Widget, XtPointer self, XtPointer) {
  CCalendarRangeWidgets* w = static_cast<CCalendarRangeWidgets*>(self);
  if (w->onKindsChanged) w->onKindsChanged();
}

// Missing callback data is treated as a toggle switched off. Nothing happens while no handler is
// set.
void CCalendarRangeWidgets::RangeCB(Widget toggle, XtPointer self, XtPointer data) {
  CCalendarRangeWidgets* w = static_cast<CCalendarRangeWidgets*>(self);
  const XmToggleButtonCallbackStruct* cb = static_cast<XmToggleButtonCallbackStruct*>(data);
  if (w->onRangeToggled) w->onRangeToggled(toggle, cb != nullptr && cb->set != 0);
}
