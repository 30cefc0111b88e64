// "Conflict Found".
#include "groups/CConflictFound.h"

#include <Xm/Xm.h>

#include <memory>

#include "groups/core/KDR_GroupsReport.h"
#include "people/PeopleDialogSupport.h"

namespace {
// Asks a question with three buttons and turns the answer into a bool for the caller. Run builds
// the dialog, hands it the conflict's data through SetConflict and then waits in RunModal until
// ButtonCB sets a result, 2 for yes or 3 for no. The view button sets no result; it calls OnView,
// which passes the stored data to the runner kept in this variable, one for the whole process.
CConflictFound::DetailsRunner g_details = nullptr;
}  // namespace

void (*CConflictFound::s_onCreated)(CConflictFound* dialog) = nullptr;

void CConflictFound::SetDetailsRunner(DetailsRunner runner) { g_details = runner; }
const CConflictFound::DetailsRunner& CConflictFound::GetDetailsRunner() { return g_details; }

CConflictFound::CConflictFound(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, false) {
  create(m_shell);
}

CConflictFound::~CConflictFound() { destroyWidget(); }

void CConflictFound::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 420, 130);
  _w = m_form;
  installDestroyHandler();
  s_message = peopledlg::Label("s_message", m_form);
  XtVaSetValues(s_message, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 12, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  s_prompt = peopledlg::Label("s_prompt", m_form);
  XtVaSetValues(s_prompt, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, s_message,
                XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  btn_view = peopledlg::BottomButton(m_form, "btn_view", 5, 30);
  btn_no = peopledlg::BottomButton(m_form, "btn_no", 37, 62);
  btn_yes = peopledlg::BottomButton(m_form, "btn_yes", 70, 95);
  for (Widget b : {btn_view, btn_no, btn_yes})
    XtAddCallback(b, XmNactivateCallback, ButtonCB, this);
  // Motif activates these two buttons for Return and Escape, so the keyboard goes through ButtonCB
  // as a click does: Return gives 2, Escape gives 3.
  XtVaSetValues(m_form, XmNdefaultButton, btn_yes, XmNcancelButton, btn_no, nullptr);
}

// The pointers and the list handle are kept as passed, so what they refer to must stay alive until
// the modal run is over.
void CConflictFound::SetConflict(KDR_Database* database, const VELAPI_xInstanceId* instance,
                                 BK_LIST attendees, uint32_t start, uint32_t duration) {
  m_conflictDatabase = database;
  m_instance = instance;
  m_attendees = attendees;
  m_start = start;
  m_duration = duration;
}

void CConflictFound::OnView() {
  if (g_details == nullptr) return;
  g_details(m_form, m_conflictDatabase, m_instance, m_attendees, m_start, m_duration);
}

void CConflictFound::ButtonCB(Widget w, XtPointer client, XtPointer) {
  auto* self = static_cast<CConflictFound*>(client);
  if (w == self->btn_view) {
    // An int thrown by the details runner has to end here, because the caller of this callback is
    // Xt, a C library that cannot handle a C++ exception.
    try {
      self->OnView();
    } catch (int kind) {
      groupsreport::ReportUncaught(kind);
    }
  } else {
    self->SetResult(w == self->btn_yes ? 2 : 3);
  }
}

bool CConflictFound::Run(Widget parent, KDR_Database* database,
                         const VELAPI_xInstanceId* instance, BK_LIST attendees, uint32_t start,
                         uint32_t duration) {
  std::unique_ptr<CConflictFound> dialog(new CConflictFound("CConflictFound", parent));
  dialog->SetConflict(database, instance, attendees, start, duration);
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  // Every result other than 2 counts as a refusal.
  return dialog->RunModal(dialog.get()) == 2;
}
