/*
 * Joins a text field with spin buttons to the date logic of KDR_DateControl and adds a calendar
 * button. Typed text reaches the date logic through CommitTyped, text to show comes back through
 * OnShowText, and a changed date or a taken focus goes out as a broadcast with the control's
 * address. The month picker is made when first opened, then kept and owned by the control.
 */
#include "controls/CDateControl.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>

#include "controls/CDatePicker.h"
#include "controls/ControlMessages.h"
#include "prefs/KDR_GenPrefsDlog.h"

CDateControl::CDateControl(const char* name) : CSpinField(name) {
  // The preferences are read here, at construction. Of the separator just the first character is
  // used.
  const KDR_GenPrefs* prefs = KDR_GenPrefsDlog::GetGenPrefs();
  SetDateFormat(prefs->ShortDateOrder, prefs->DateSeperator[0], prefs->Century != 0);
}

CDateControl::~CDateControl() { delete m_picker; }

const char* CDateControl::className() { return "CDateControl"; }

void CDateControl::create(Widget parent) {
  CSpinField::create(parent);
  // The text held before the widgets existed is copied into the new field.
  KDR_String text;
  GetText(text);
  ShowWidgetText(text);
}

void CDateControl::CreateExtras(Widget form, Widget leftNeighbour) {
  m_calendar = XtVaCreateManagedWidget(
      "btn_calendar", xmPushButtonWidgetClass, form, XmNtopAttachment, XmATTACH_FORM,
      XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
      leftNeighbour, XmNleftOffset, 2, XmNtraversalOn, False, nullptr);
  KDR_String label("...");
  XmString s = XmStringCreateLocalized(const_cast<char*>(label.GetBuffer()));
  XtVaSetValues(m_calendar, XmNlabelString, s, nullptr);
  // Motif keeps its own copy of the label string, so this one is freed at once.
  XmStringFree(s);
  XtAddCallback(m_calendar, XmNactivateCallback, CalendarCB, this);
}

void CDateControl::SetExtrasShown(bool shown) {
  if (!m_calendar) return;
  if (shown) XtManageChild(m_calendar);
  else XtUnmanageChild(m_calendar);
}

void CDateControl::SetExtrasSensitive(bool sensitive) {
  if (m_calendar) XtSetSensitive(m_calendar, sensitive ? True : False);
}

// Qualified, since an unqualified call would call this method again without end.
void CDateControl::SetUse1991Epoch(bool use1991) { KDR_DateControl::SetUse1991Epoch(use1991); }

void CDateControl::SelectField(int part, bool select, bool focus) {
  uint32_t start = 0, end = 0;
  GetPartRange(part, start, end);
  SelectRange(start, end, select, focus);
}

void CDateControl::OnDateChanged() {
  BroadcastMessage(kMsgDateChanged, reinterpret_cast<uintptr_t>(this));
}

void CDateControl::OnShowText(const KDR_String& text) { ShowWidgetText(text); }

void CDateControl::CommitTyped(const KDR_String& text) {
  KDR_String shown;
  GetText(shown);
  // Text equal to what is shown is not parsed again, so a commit without an edit leaves the date
  // alone.
  if (shown.Compare(text) == 0) return;
  CommitText(text);
}

void CDateControl::FocusTaken() {
  BroadcastMessage(kMsgDateFocused, reinterpret_cast<uintptr_t>(this));
}

void CDateControl::OpenPicker() {
  if (!_w) return;
  if (m_picker == nullptr) m_picker = new CDatePicker(this);
  m_picker->Open();
}

void CDateControl::CalendarCB(Widget, XtPointer client, XtPointer) {
  static_cast<CDateControl*>(client)->OpenPicker();
}
