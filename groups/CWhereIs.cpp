// "Locate a Person...".
#include "groups/CWhereIs.h"

#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <memory>

#include "controls/CDateControl.h"
#include "controls/CTimeControl.h"
#include "foundation/KDR_DateAndTime.h"
#include "groups/core/KDR_GroupsReport.h"
#include "lists/TIconStringArrayLB.h"
#include "people/CNameVariants.h"
#include "people/CSearchMany.h"
#include "people/PeopleDialogSupport.h"

namespace {
constexpr uint16_t kHelpTopic = 10243;
// Each code belongs to one kind of event, so ListenToMessage can go by the code alone without
// checking the sender.
constexpr uint32_t kDateChanged = 28;
constexpr uint32_t kTimeChanged = 29;
constexpr uint32_t kSearch = 33;
constexpr uint32_t kResolved = 36;
// Two icon columns and one of width 100. InitColumns and AdjustColumns both use this array, so the
// layout stays the same after a resize.
const int kWidths[] = {kIconColumnWidth, kIconColumnWidth, 100};
}  // namespace

void (*CWhereIs::s_onCreated)(CWhereIs* dialog) = nullptr;

CWhereIs::CWhereIs(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true), KDR_WhereIsPersonDialog(CDialog::GetDatabase()) {
  create(m_shell);
}

// The widgets are destroyed while the four control objects still exist; those are owned here and
// deleted afterwards.
CWhereIs::~CWhereIs() {
  destroyWidget();
  delete nc_people;
  delete m_dateControl;
  delete m_timeControl;
  delete list_people;
}

// The layout is a chain from top to bottom: name control, row with date and time, list, buttons.
// Each part must exist before the next is attached to it.
void CWhereIs::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 420, 360);
  _w = m_form;
  installDestroyHandler();
  // Help asked for on the form passes the form as the widget. That is not btn_done, so ButtonCB
  // shows the help topic.
  XtAddCallback(m_form, XmNhelpCallback, ButtonCB, this);
  nc_people = new CNameSearch("nc_people");
  nc_people->create(m_form);
  XtVaSetValues(nc_people->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment,
                XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  nc_people->SetMaxLength(255);
  nc_people->manage();
  rowColumn = XtVaCreateManagedWidget(
      "rowColumn", xmRowColumnWidgetClass, m_form, XmNorientation, XmHORIZONTAL,
      XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, nc_people->baseWidget(), XmNtopOffset, 6,
      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  s_on = peopledlg::Label("s_on", rowColumn);
  m_dateControl = new CDateControl("date");
  m_dateControl->create(rowColumn);
  m_dateControl->manage();
  s_at = peopledlg::Label("s_at", rowColumn);
  m_timeControl = new CTimeControl("time");
  m_timeControl->create(rowColumn);
  m_timeControl->manage();
  btn_help = peopledlg::BottomButton(m_form, "btn_help", 10, 40);
  btn_done = peopledlg::BottomButton(m_form, "btn_done", 60, 90);
  // Made after the buttons because it fills the space between rowColumn and btn_done.
  list_people = new TIconStringArrayLB<VELAPI_xItemId>("list_people");
  list_people->Create(m_form);
  peopledlg::FillBetween(list_people->GetWidget(), rowColumn, btn_done);
  list_people->Manage();
  XtAddCallback(btn_help, XmNactivateCallback, ButtonCB, this);
  XtAddCallback(btn_done, XmNactivateCallback, ButtonCB, this);
  // Done is both default and cancel button, so Return and Escape both close the dialog; there is
  // nothing to discard.
  XtVaSetValues(m_form, XmNdefaultButton, btn_done, XmNcancelButton, btn_done, nullptr);
}

// Must run once before the dialog is shown: it sets up the list columns, connects the controls and
// gives them the starting date and time.
void CWhereIs::Init() {
  KDR_WhereIsPersonDialog::Init();
  list_people->InitColumns(2, 1, kWidths, nullptr);
  nc_people->AddListener(this);
  m_timeControl->AddListener(this);
  m_dateControl->AddListener(this);
  // The remainder by 1440, the minutes in a day, drops the days and leaves the time of day.
  // Example: 5190 is 3 days and 870 minutes, so m_timeOfDay becomes 870, which is 14:30.
  m_timeOfDay = static_cast<uint16_t>(KDR_DateAndTime::GetServerLocalNow() % 1440);
  // The date is taken from the control first; otherwise WriteControls() would overwrite it with
  // whatever m_date held before.
  m_dateControl->GetDate(m_date);
  WriteControls();
}

// The null test covers a resize before create() has made the list.
void CWhereIs::OnResize() {
  if (list_people != nullptr) list_people->AdjustColumns(3, kWidths);
}

void CWhereIs::OnBeforePopup() {
  OnResize();
  nc_people->FocusText();
}

// Copies what the user sees into the logic base's fields; WriteControls() goes the other way. A
// new field needs a line in both.
void CWhereIs::ReadControls() {
  m_dateControl->GetDate(m_date);
  m_timeOfDay = m_timeControl->GetTime();
}

void CWhereIs::WriteControls() {
  m_dateControl->SetDate(m_date);
  m_timeControl->SetTime(m_timeOfDay);
}

// A name can stand for a person or a group: m_isGroup tells whether m_person or m_group is the one
// to use.
void CWhereIs::ResolveName() {
  bool isGroup = false;
  nc_people->Resolve(m_person, m_group, isGroup);
  m_isGroup = isGroup ? 1 : 0;
}

// Only a result of 1 counts as a completed search.
bool CWhereIs::SearchPeople(KDR_ItemMap& people) {
  return RunSearchMany(m_form, people, 0, 7, 1) == 1;
}

void CWhereIs::ForgetName() { nc_people->Invalidate(); }

KDR_TIconStringArraysLB<VELAPI_xItemId>* CWhereIs::GetListBox() { return list_people; }

// The three controls registered in Init() report here, and the handlers of the logic base do the
// work. An int error from any of them is reported here and goes no further.
void CWhereIs::ListenToMessage(uint32_t message, uintptr_t param) {
  try {
    if (message == kDateChanged)
      OnDateChanged();
    else if (message == kTimeChanged)
      OnTimeChanged();
    else if (message == kSearch)
      OnSearch();
    else if (message == kResolved)
      OnNameResolved();
    else
      CDialog::ListenToMessage(message, param);
  } catch (int kind) {
    groupsreport::ReportUncaught(kind);
  }
}

// Serves both buttons and the form's help callback: whatever is not btn_done asks for help.
void CWhereIs::ButtonCB(Widget w, XtPointer client, XtPointer) {
  auto* self = static_cast<CWhereIs*>(client);
  if (w == self->btn_done)
    self->SetResult(2);
  else
    peopledlg::ShowHelp(w, kHelpTopic);
}

// Init() comes before s_onCreated, so the hook gets a dialog with its controls already set.
// Returns the modal result, which is 2 after Done.
int CWhereIs::Run(Widget parent) {
  std::unique_ptr<CWhereIs> dialog(new CWhereIs("CWhereIs", parent));
  dialog->Init();
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  return dialog->RunModal(dialog.get());
}
