// The "Check Conflicts" dialog.
#include "scheduling/CCheckConflictsDialog.h"

#include <Xm/Xm.h>

#include <memory>

#include "lists/TListBox.h"
#include "people/PeopleDialogSupport.h"
#include "scheduling/SchedulingLayout.h"
#include "ui/CAlert.h"
#include "ui/CWindowCore.h"

// When set, it receives the dialog after Init succeeded and before the modal loop; when nothing is
// to be shown it isn't called.
void (*CCheckConflictsDialog::s_onShown)(CCheckConflictsDialog* dialog) = nullptr;

CCheckConflictsDialog::CCheckConflictsDialog(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true),
      KDR_CheckConflictsDlog(KDR_Database::GetDatabase()) {
  create(m_shell);
}

// The results are released first, while both lists and their widgets still exist. Then the widgets
// go, and last the two list objects made by create.
CCheckConflictsDialog::~CCheckConflictsDialog() {
  FreeResults();
  destroyWidget();
  m_form = nullptr;
  delete cEvInstIdListBox;
  delete cU32ListBox;
}

// Builds from top to bottom: caption, date list, second caption, detail list. The buttons come
// first because the detail list ends at the OK button, and each later part hangs on the one above
// it.
void CCheckConflictsDialog::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 420, 380);
  _w = m_form;
  installDestroyHandler();
  btn_ok = peopledlg::BottomButton(m_form, "btn_ok", 25, 48);
  btn_help = peopledlg::BottomButton(m_form, "btn_help", 52, 75);
  s_conflicts_found = scheddlg::LabelUnder("s_conflicts_found", m_form, nullptr, 2, 98);
  cEvInstIdListBox = peopledlg::MakeList<VELAPI_xInstanceId>("cEvInstIdListBox", m_form, false, 0);
  // The date list has a height of 110 and no bottom attachment set here; the detail list below is
  // fitted between its caption and OK instead.
  XtVaSetValues(cEvInstIdListBox->GetWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                s_conflicts_found, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_POSITION,
                XmNleftPosition, 2, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 98,
                XmNheight, 110, nullptr);
  cEvInstIdListBox->Manage();
  s_conflict_details =
      scheddlg::LabelUnder("s_conflict_details", m_form, cEvInstIdListBox->GetWidget(), 2, 98);
  cU32ListBox = peopledlg::MakeList<unsigned int>("cU32ListBox", m_form, false, 3);
  scheddlg::Between(cU32ListBox->GetWidget(), s_conflict_details, btn_ok, 2, 98);
  cU32ListBox->Manage();
  cEvInstIdListBox->AddListener(this);
  cU32ListBox->AddListener(this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, nullptr);
}

// The lists are made one after the other in create, so each pointer is checked by itself.
void CCheckConflictsDialog::OnResize() {
  if (cEvInstIdListBox != nullptr) cEvInstIdListBox->AdjustColumns();
  if (cU32ListBox != nullptr) cU32ListBox->AdjustColumns();
}

// Only kNoConflicts brings up a box here; any other code passes silently.
void CCheckConflictsDialog::ReportResult(int code) {
  if (code == kNoConflicts) CAlert::ShowWarning(CWindowCore::GetActiveShell(), 22728, 1131);
}

KDR_TListBox<VELAPI_xInstanceId>& CCheckConflictsDialog::GetInstanceList() {
  return *cEvInstIdListBox;
}

KDR_TListBox<unsigned int>& CCheckConflictsDialog::GetDetailList() { return *cU32ListBox; }

void CCheckConflictsDialog::ShowNoConflicts() { ShowMessageBox(0, 22728, 22794, nullptr); }

// Message 21 from the date list refreshes the details for the selected date. Guarded holds a
// failure in ShowDetails, so it doesn't escape into the code that sent the message. Messages from
// the detail list, though it is listened to as well, go on to CDialog.
void CCheckConflictsDialog::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == 21 && param == reinterpret_cast<uintptr_t>(cEvInstIdListBox))
    scheddlg::Guarded([this] { ShowDetails(false); });
  else
    CDialog::ListenToMessage(message, param);
}

// The result 2 is what Run compares with after the modal loop.
void CCheckConflictsDialog::OkCB(Widget, XtPointer client, XtPointer) {
  static_cast<CCheckConflictsDialog*>(client)->SetResult(2);
}

int CCheckConflictsDialog::Run(Widget parent, BK_LIST instances, BK_LIST attendees,
                               BK_LIST starts, BK_LIST durations) {
  int answer = 0;
  scheddlg::Guarded([&] {
    std::unique_ptr<CCheckConflictsDialog> dialog(
        new CCheckConflictsDialog("CCheckConflictsDialog", parent));
    // Init works on these lists, so they must be handed over first.
    dialog->SetData(instances, attendees, starts, durations);
    // A nonzero Init ends only the lambda: the dialog is deleted without having been shown and
    // answer stays 0.
    if (dialog->Init() != 0) return;
    if (s_onShown != nullptr) s_onShown(dialog.get());
    // Any result but 2, such as that of a close through the window manager, gives 0.
    answer = dialog->RunModal(dialog.get()) == 2 ? 1 : 0;
  });
  return answer;
}
