// The General page of the task dialog on Motif.
#include "editors/CTaskPageGeneral.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Scale.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include "controls/CDateControl.h"
#include "controls/CTimeControl.h"
#include "controls/CU32ComboBox.h"
#include "prefs/CDefPrefs.h"
#include "ui/CUtils.h"

namespace {
// The range holds 35 messages, 9 digits and 26 letters, in priority order. Position 0 is priority
// 1 and position 9, "A", is priority 10; ReadFields and FillFields rely on that offset of one.
constexpr uint16_t kFirstPriority = 4090;  // "1" ... "9", "A" ... "Z"
constexpr uint16_t kLastPriority = 4124;
constexpr uint16_t kFirstAccessLevel = 4070;  // "Personal", "Confidential", "Normal", "Public"
constexpr uint16_t kLastAccessLevel = 4073;

// Columns and rows of the page (pixels from the form's edges).
constexpr int kColumn1 = 10, kColumn2 = 190, kColumn3 = 340;
// Controls of the first two rows stand kControlOffset below these values, at 40 and 110. In the
// last row, label and control share a line.
constexpr int kDueRow = 8, kStartRow = 78, kLastRow = 150;
// A control below its label: room for a toggle whose indicator is a line
// of the 100-dpi fonts high.
constexpr int kControlOffset = 32;

// Sets only the left and top attachments, so the widget keeps its own size.
void Place(Widget w, int x, int y) {
  XtVaSetValues(w, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, x, XmNtopAttachment,
                XmATTACH_FORM, XmNtopOffset, y, nullptr);
}

Widget Label(const char* name, Widget parent, int x, int y) {
  Widget w = XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNalignment,
                                     XmALIGNMENT_BEGINNING, nullptr);
  Place(w, x, y);
  return w;
}

// A toggle without a label of its own and the label beside it.
Widget Toggle(const char* name, const char* label, Widget parent, int x, int y, Widget* text) {
  // Without an explicit label string Motif would show the widget's name beside the box. The toggle
  // keeps its own copy, so the string can be freed right after creation.
  XmString blank = XmStringCreateLocalized(const_cast<char*>(""));
  Widget w = XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, parent, XmNlabelString,
                                     blank, XmNindicatorOn, XmINDICATOR_CHECK_BOX, nullptr);
  XmStringFree(blank);
  SizeIndicatorToFont(w);
  Place(w, x, y);
  *text = XtVaCreateManagedWidget(label, xmLabelWidgetClass, parent, XmNalignment,
                                  XmALIGNMENT_BEGINNING, nullptr);
  // Tied to the toggle's top and bottom, the text stays level with the box whatever size
  // SizeIndicatorToFont gives it. It is a separate label, so a click on it does not switch the
  // toggle.
  XtVaSetValues(*text, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, w, XmNtopAttachment,
                XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, w, XmNbottomAttachment,
                XmATTACH_OPPOSITE_WIDGET, XmNbottomWidget, w, nullptr);
  return w;
}

void SetManaged(Widget w, bool managed) {
  if (managed) XtManageChild(w);
  else XtUnmanageChild(w);
}

bool ToggleState(Widget w) { return XmToggleButtonGetState(w) != 0; }
}  // namespace

CTaskPageGeneral::CTaskPageGeneral(const char* name) : BxUIComponent(name) {}

// Deletes the control objects only. The toggles, labels and the scale are plain widgets that
// belong to the form.
CTaskPageGeneral::~CTaskPageGeneral() {
  delete date_due;
  delete date_start;
  delete date_completed;
  delete time_due;
  delete time_start;
  delete combo_priority;
  delete combo_accessLevel;
}

// Every control is created here, whatever the mode. Init and FillFields later lock, grey or hide
// them, and both use the pointers unchecked, so this must run first.
void CTaskPageGeneral::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_NONE,
                        XmNwidth, 560, XmNheight, 200, nullptr);
  installDestroyHandler();

  btn_dueDate = Toggle("btn_dueDate", "s_dueDate", _w, kColumn1, kDueRow, &s_dueDate);
  date_due = new CDateControl("date_due");
  date_due->create(_w);
  Place(date_due->baseWidget(), kColumn1, kDueRow + kControlOffset);
  date_due->manage();
  // The extra 4 pixels bring a plain label roughly level with the toggle captions in the same row.
  s_dueTime = Label("s_dueTime", _w, kColumn2, kDueRow + 4);
  time_due = new CTimeControl("time_due");
  time_due->create(_w);
  Place(time_due->baseWidget(), kColumn2, kDueRow + kControlOffset);
  time_due->manage();
  s_completed = Label("s_completed", _w, kColumn3, kDueRow + 4);
  // The multiple of 5 applies to clicks beside the slider. Dragging can still stop at any whole
  // number, which is why OnPercentSlider rounds.
  scale_completed = XtVaCreateManagedWidget(
      "scale_completed", xmScaleWidgetClass, _w, XmNorientation, XmHORIZONTAL, XmNshowValue,
      True, XmNminimum, 0, XmNmaximum, 100, XmNscaleMultiple, 5, XmNwidth, 170, XmNheight, 40,
      nullptr);
  // Raised by 6 pixels, to y 34, because the scale draws its value above the slider.
  Place(scale_completed, kColumn3, kDueRow + kControlOffset - 6);

  btn_startDate = Toggle("btn_startDate", "s_startDate", _w, kColumn1, kStartRow, &s_startDate);
  date_start = new CDateControl("date_start");
  date_start->create(_w);
  Place(date_start->baseWidget(), kColumn1, kStartRow + kControlOffset);
  date_start->manage();
  s_startTime = Label("s_startTime", _w, kColumn2, kStartRow + 4);
  time_start = new CTimeControl("time_start");
  time_start->create(_w);
  Place(time_start->baseWidget(), kColumn2, kStartRow + kControlOffset);
  time_start->manage();
  btn_completionDate = Toggle("btn_completionDate", "s_completionDate", _w, kColumn3, kStartRow,
                              &s_completionDate);
  date_completed = new CDateControl("date_completed");
  date_completed->create(_w);
  Place(date_completed->baseWidget(), kColumn3, kStartRow + kControlOffset);
  date_completed->manage();
  // Laid out while managed; FillFields shows it in view mode only.
  s_isCompleted = XtVaCreateManagedWidget(
      "s_isCompleted", xmLabelWidgetClass, _w, XmNalignment, XmALIGNMENT_BEGINNING, XmNx,
      kColumn3 + 4, XmNy, kStartRow + kControlOffset + 4,
      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, kColumn3 + 4, XmNtopAttachment,
      XmATTACH_FORM, XmNtopOffset, kStartRow + kControlOffset + 4, nullptr);
  XtUnmanageChild(s_isCompleted);

  s_priority = Label("s_priority", _w, kColumn1, kLastRow + 4);
  combo_priority = new CU32ComboBox("combo_priority");
  combo_priority->set_cu32combobox_visibleItemCount(10);
  combo_priority->create(_w);
  // The order of the messages fixes the meaning of each index, so entries cannot be inserted or
  // sorted without changing the stored priority.
  combo_priority->AppendMessages(kFirstPriority, kLastPriority);
  combo_priority->SetColumns(2);
  XtVaSetValues(combo_priority->baseWidget(), XmNwidth, 70, XmNleftAttachment, XmATTACH_WIDGET,
                XmNleftWidget, s_priority, XmNleftOffset, 8, XmNtopAttachment, XmATTACH_FORM,
                XmNtopOffset, kLastRow, nullptr);
  combo_priority->manage();
  s_accessLevel = Label("s_accessLevel", _w, kColumn2, kLastRow + 4);
  combo_accessLevel = new CU32ComboBox("combo_accessLevel");
  combo_accessLevel->create(_w);
  combo_accessLevel->AppendMessages(kFirstAccessLevel, kLastAccessLevel);
  combo_accessLevel->SetColumns(12);
  // No width of its own: a fixed one cut "Confidential" in a larger Courier.
  XtVaSetValues(combo_accessLevel->baseWidget(), XmNleftAttachment, XmATTACH_WIDGET,
                XmNleftWidget, s_accessLevel, XmNleftOffset, 8, XmNtopAttachment,
                XmATTACH_FORM, XmNtopOffset, kLastRow, nullptr);
  combo_accessLevel->manage();

  // Motif calls this when the slider is released or stepped, not during a drag, so rounding does
  // not fight the pointer.
  XtAddCallback(scale_completed, XmNvalueChangedCallback, SliderCB, this);
  XtAddCallback(btn_completionDate, XmNvalueChangedCallback, CompletionCB, this);
  // The start and due toggles share one callback, which does not say which of them changed;
  // DateToggled is called the same way for both.
  XtAddCallback(btn_startDate, XmNvalueChangedCallback, DateToggleCB, this);
  XtAddCallback(btn_dueDate, XmNvalueChangedCallback, DateToggleCB, this);
}

// The mode decides once whether the page can be edited. The toggles and the scale have no
// read-only state of their own here, so in view mode they are made insensitive.
void CTaskPageGeneral::Init(KDR_TaskDialog* dialog) {
  KDR_TaskPageGeneral::Init(dialog);
  const bool editable = dialog->GetMode() != KDR_TASK_VIEW;
  date_due->SetEditable(editable);
  date_start->SetEditable(editable);
  date_completed->SetEditable(editable);
  time_due->SetEditable(editable);
  time_start->SetEditable(editable);
  combo_priority->SetEditable(editable);
  combo_accessLevel->SetEditable(editable);
  for (Widget w : {btn_dueDate, btn_startDate, btn_completionDate, scale_completed})
    XtSetSensitive(w, editable ? True : False);
}

// Dates and times are read even when their toggle is off; the m_has flags tell whether they count.
// Day and time of day stay in separate fields, and the completion has a day only.
int CTaskPageGeneral::ReadFields() {
  m_hasDue = ToggleState(btn_dueDate) ? 1 : 0;
  m_dueTime = time_due->GetTime();
  m_dueDate = date_due->GetMinutes();
  m_hasStart = ToggleState(btn_startDate) ? 1 : 0;
  m_startTime = time_start->GetTime();
  m_startDate = date_start->GetMinutes();
  int value = 0;
  XmScaleGetValue(scale_completed, &value);
  m_percent = static_cast<uint16_t>(value);
  m_hasCompletion = ToggleState(btn_completionDate) ? 1 : 0;
  m_completionDate = date_completed->GetMinutes();
  uint16_t index = 0;
  // Turns the list position back into a priority: "A" at index 9 gives 10. With nothing selected
  // the result is 1, the first entry.
  m_priority = static_cast<uint16_t>(combo_priority->GetSelectedIndex(index) ? index + 1 : 1);
  // Starts at -1, so that value stands if GetAccessLevel writes nothing.
  int32_t level = -1;
  CDefPrefs::GetAccessLevel(*combo_accessLevel, level);
  m_accessLevel = level;
  return 1;
}

void CTaskPageGeneral::FillFields() {
  // The False keeps Motif from calling the value-changed callbacks. Otherwise CompletionToggled or
  // DateToggled would run while the page is only half filled.
  XmToggleButtonSetState(btn_dueDate, m_hasDue != 0, False);
  XmToggleButtonSetState(btn_startDate, m_hasStart != 0, False);
  XmToggleButtonSetState(btn_completionDate, m_hasCompletion != 0, False);
  date_due->SetMinutes(m_dueDate);
  date_start->SetMinutes(m_startDate);
  date_completed->SetMinutes(m_completionDate);
  time_due->SetTime(static_cast<uint16_t>(m_dueTime));
  time_start->SetTime(static_cast<uint16_t>(m_startTime));
  XmScaleSetValue(scale_completed, m_percent);
  // The reverse of ReadFields: priority 10 selects index 9. A priority of 0 selects the first
  // entry instead of wrapping round to 65535.
  combo_priority->SelectIndex(static_cast<uint16_t>(m_priority > 0 ? m_priority - 1 : 0));
  CDefPrefs::SetAccessLevel(*combo_accessLevel, m_accessLevel);
  // A page without a dialog is treated as editable. Here an unset date only greys its controls, so
  // they stay in place for the user to switch on.
  if (m_dialog == nullptr || m_dialog->GetMode() != KDR_TASK_VIEW) {
    date_due->SetSensitive(m_hasDue != 0);
    time_due->SetSensitive(m_hasDue != 0);
    date_start->SetSensitive(m_hasStart != 0);
    time_start->SetSensitive(m_hasStart != 0);
    date_completed->SetSensitive(m_hasCompletion != 0);
    XtUnmanageChild(s_isCompleted);
    return;
  }
  // In view mode unset dates and times are hidden rather than greyed, while their toggles and
  // captions remain.
  SetManaged(date_due->baseWidget(), m_hasDue != 0);
  SetManaged(time_due->baseWidget(), m_hasDue != 0);
  SetManaged(date_start->baseWidget(), m_hasStart != 0);
  SetManaged(time_start->baseWidget(), m_hasStart != 0);
  SetManaged(date_completed->baseWidget(), m_hasCompletion != 0);
  // The label lies almost exactly where date_completed stands, so the two conditions must stay
  // opposites: one of them is shown, never both.
  SetManaged(s_isCompleted, m_hasCompletion == 0);
}

// Rounds to the nearest multiple of 5: 42 has rest 2 and gives 40, while 43 has rest 3 and gives
// 45. It expects a value that is not negative; within the scale's 0 to 100 the result stays in
// that range, with 98 giving 100.
uint16_t CTaskPageGeneral::SnapPercent(int value) {
  const int rest = value % 5;
  return static_cast<uint16_t>(rest > 2 ? value + 5 - rest : value - rest);
}

// Hands the rounded value to SetPercent instead of the raw position, so dragging to 43 is passed
// on as 45.
void CTaskPageGeneral::OnPercentSlider() {
  int value = 0;
  XmScaleGetValue(scale_completed, &value);
  SetPercent(SnapPercent(value));
}

// Like the two callbacks below, it needs the client data to be the CTaskPageGeneral pointer that
// create registers; a pointer to one of its bases would break the cast.
void CTaskPageGeneral::SliderCB(Widget, XtPointer self, XtPointer) {
  static_cast<CTaskPageGeneral*>(self)->OnPercentSlider();
}

void CTaskPageGeneral::CompletionCB(Widget, XtPointer self, XtPointer) {
  static_cast<CTaskPageGeneral*>(self)->CompletionToggled();
}

void CTaskPageGeneral::DateToggleCB(Widget, XtPointer self, XtPointer) {
  static_cast<CTaskPageGeneral*>(self)->DateToggled();
}
