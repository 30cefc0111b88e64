// The Reminders page of the task dialog on Motif.
#include "editors/CTaskPageReminders.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <algorithm>

#include "controls/CReminder.h"

namespace {
constexpr uint16_t kDueToggle = 3563;   // "Reminder for Due Time"
constexpr uint16_t kStartToggle = 3564; // "Reminder for Start Time"
constexpr uint16_t kBeforeStart = 4827; // "before start time"
constexpr uint16_t kBeforeDue = 4828;   // "before due time"

// The caller still has to attach the panel in the form and manage it.
CReminder* MakePanel(const char* name, Widget parent, uint16_t toggle, uint16_t message) {
  CReminder* panel = new CReminder(name);
  panel->create(parent);
  panel->SetToggleLabel(KDR_String().LoadString(toggle));
  panel->SetMessage(message);
  return panel;
}

// The switch is passed by reference, so a missing time clears the page's stored value and not just
// the toggle: with time 0 a reminder that was on is shown off and stays off, while its type, count
// and unit are still shown.
void Show(CReminder* panel, const KDR_TaskPReminders::Panel& values, uint32_t time,
          uint32_t& on) {
  panel->SetEnabled(time != 0);
  if (time == 0) on = 0;
  panel->SetValue(on != 0, values.type, values.count, values.unit);
}

// GetValue fills a bool and a 16-bit count, so these two go through locals; type and unit are
// written straight into the page's record. The switch is stored as exactly 1 or 0.
void Read(CReminder* panel, KDR_TaskPReminders::Panel& values) {
  bool on = false;
  uint16_t count = 0;
  panel->GetValue(on, values.type, count, values.unit);
  values.on = on ? 1 : 0;
  values.count = count;
}
}  // namespace

CTaskPageReminders::CTaskPageReminders(const char* name) : BxUIComponent(name) {}

CTaskPageReminders::~CTaskPageReminders() {
  delete rem_due;
  delete rem_start;
}

void CTaskPageReminders::create(Widget parent) {
  setDefaultResources(parent);
  // XmRESIZE_NONE keeps the form from resizing itself around its rows.
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_NONE,
                        XmNwidth, 560, XmNheight, 200, XmNfractionBase, 100, nullptr);
  installDestroyHandler();
  // The two rows one under the other, each as high as its controls.
  rem_due = MakePanel("rem_due", _w, kDueToggle, kBeforeDue);
  XtVaSetValues(rem_due->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 16,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  rem_due->manage();
  // This row hangs from the widget of rem_due, which must therefore exist first.
  rem_start = MakePanel("rem_start", _w, kStartToggle, kBeforeStart);
  XtVaSetValues(rem_start->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                rem_due->baseWidget(), XmNtopOffset, 12, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, nullptr);
  rem_start->manage();
}

// Needs create to have run, as both rows are dereferenced. Preferred widths of 400 and 430 give
// 450: the wider row, its left offset of 10 and as much on the right.
Dimension CTaskPageReminders::NeededWidth() const {
  Dimension widest = 0;
  for (CReminder* row : {rem_due, rem_start}) {
    XtWidgetGeometry preferred{};
    XtQueryGeometry(row->baseWidget(), nullptr, &preferred);
    widest = std::max(widest, preferred.width);
  }
  return static_cast<Dimension>(widest + 20);
}

int CTaskPageReminders::ReadFields() {
  Read(rem_start, m_start);
  Read(rem_due, m_due);
  return 1;
}

void CTaskPageReminders::FillFields() {
  // The dialog and its task must be set before the page is filled.
  const VELAPI_Task* task = m_dialog->GetTask();
  Show(rem_start, m_start, task->must_start_time, m_start.on);
  Show(rem_due, m_due, task->due_time, m_due.on);
}

void CTaskPageReminders::FocusDueCount() { rem_due->FocusCount(); }

void CTaskPageReminders::FocusStartCount() { rem_start->FocusCount(); }
