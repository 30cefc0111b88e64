// "Open Agenda" / "Open Tasks".
#include "groups/COpenAgendaOrTask.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <memory>

#include "groups/core/KDR_GroupsReport.h"
#include "people/CNameVariants.h"
#include "people/CSearchMany.h"
#include "people/PeopleDialogSupport.h"
#include "ui/CAlert.h"

namespace {
// Asks for one name and returns the item it stands for, in one window that serves both agendas and
// tasks. The mode given to the constructor selects the texts, the help topic and the kind of
// search. OK, or Accept from the logic base, leads to Validate, and only a valid name ends the
// dialog with 2; Run then copies the item id out. The constructor must create the name field
// before attaching it to the logic base.
constexpr uint32_t kSearch = 33;
}  // namespace

void (*COpenAgendaOrTask::s_onCreated)(COpenAgendaOrTask* dialog) = nullptr;

// The mode goes to the logic base and is also kept in m_createMode, which create reads.
// AttachNameCtrl follows create because nameField is null until then.
COpenAgendaOrTask::COpenAgendaOrTask(const char* name, Widget parent, int mode)
    : BxUIComponent(name),
      CDialog(name, parent, true),
      KDR_SelectAgendaDialog(CDialog::GetDatabase(), mode),
      m_createMode(mode) {
  create(m_shell);
  AttachNameCtrl(nameField);
}

COpenAgendaOrTask::~COpenAgendaOrTask() {
  destroyWidget();
  delete nameField;
}

void COpenAgendaOrTask::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 380, 150);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  s_OpenAgenda = peopledlg::Label("s_OpenAgenda", m_form);
  XtVaSetValues(s_OpenAgenda, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 12,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  // This inner form holds only the name field, which is attached to its left and right sides and
  // so follows the dialog's width.
  form = XtVaCreateManagedWidget("form", xmFormWidgetClass, m_form, XmNtopAttachment,
                                 XmATTACH_WIDGET, XmNtopWidget, s_OpenAgenda, XmNtopOffset, 6,
                                 XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                                 XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  nameField = new CNameSignIn("nameField");
  nameField->create(form);
  XtVaSetValues(nameField->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  nameField->manage();
  nameField->SetMaxLength(255);
  nameField->AddListener(this);
  peopledlg::OkCancelHelp(m_form, &btn_ok, &btn_cancel, &btn_help);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
  // The texts set up by default are those for agendas; only the tasks mode replaces the title and
  // the label.
  if (m_createMode == kTasks) {
    peopledlg::SetTitle(m_form, 4744);
    peopledlg::SetLabel(s_OpenAgenda, KDR_String().LoadString(4743));
  }
}

// Adds to the base version by putting the focus in the text at once.
void COpenAgendaOrTask::AttachNameCtrl(KDR_NameCtrl* control) {
  KDR_SelectAgendaDialog::AttachNameCtrl(control);
  control->FocusText();
}

void COpenAgendaOrTask::OnBeforePopup() { nameField->FocusText(); }

// The last argument is 1 for tasks and 7 for agendas. `chosen` is meaningful to the caller only
// when this returns true.
bool COpenAgendaOrTask::RunSearch(VELAPI_xItemId& chosen) {
  return RunSearchOne(m_shell, chosen, 0, 1, GetMode() == kTasks ? 1 : 7) == 1;
}

// Runs the OK callback directly, so a name accepted by the logic base gets the same validation and
// the same catch as a press of the button. OkCB ignores its widget argument.
void COpenAgendaOrTask::Accept() { OkCB(btn_ok, this, nullptr); }

// Code 0 shows message 3012 and code 1 shows 3018; any other code shows nothing.
void COpenAgendaOrTask::ShowNameError(int code) {
  if (code == 0)
    CAlert::ShowError(m_shell, 3012, 1131);
  else if (code == 1)
    CAlert::ShowError(m_shell, 3018, 1131);
}

void COpenAgendaOrTask::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kSearch)
    OnSearch();
  else
    CDialog::ListenToMessage(message, param);
}

void COpenAgendaOrTask::OkCB(Widget, XtPointer client, XtPointer) {
  auto* self = static_cast<COpenAgendaOrTask*>(client);
  try {
    // A failed validation sets no result and leaves the dialog open.
    if (self->Validate()) self->SetResult(2);
  } catch (int kind) {
    groupsreport::ReportUncaught(kind);
  }
}

void COpenAgendaOrTask::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<COpenAgendaOrTask*>(client)->SetResult(3);
}

void COpenAgendaOrTask::HelpCB(Widget w, XtPointer client, XtPointer) {
  auto* self = static_cast<COpenAgendaOrTask*>(client);
  peopledlg::ShowHelp(w, self->GetMode() == kTasks ? 10174 : 10171);
}

bool COpenAgendaOrTask::Run(Widget parent, VELAPI_xItemId& id, bool agenda) {
  std::unique_ptr<COpenAgendaOrTask> dialog;
  // Only the construction is guarded: an int thrown there is reported and answered with false,
  // before any dialog is shown.
  try {
    dialog.reset(new COpenAgendaOrTask("COpenAgenda", parent, agenda ? kAgenda : kTasks));
  } catch (int kind) {
    groupsreport::ReportUncaught(kind);
    return false;
  }
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  // `id` is written only after a result of 2. Cancel sets 3, so the caller's value is left as it
  // was.
  if (dialog->RunModal(dialog.get()) != 2) return false;
  dialog->GetItemId(id);
  return true;
}
