// The "Available Resources" dialog.
#include "scheduling/CAvailableRoomsDialog.h"

#include <Xm/Xm.h>

#include <memory>

#include "foundation/KDR_String.h"
#include "lists/TListBox.h"
#include "people/KDR_UnableToInviteDialog.h"
#include "people/PeopleDialogSupport.h"
#include "scheduling/SchedulingLayout.h"
#include "ui/CAlert.h"
#include "ui/CWindowCore.h"

namespace {
constexpr uint16_t kBlank = 1131;
}

// Run calls this, when set, after the list is loaded and before the modal loop starts; null skips
// the call.
void (*CAvailableRoomsDialog::s_onShown)(CAvailableRoomsDialog* dialog) = nullptr;

// The widgets are built in the body because create needs m_shell, which comes from the already
// constructed CDialog base.
CAvailableRoomsDialog::CAvailableRoomsDialog(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true),
      KDR_AvailableRoomsDialog(KDR_Database::GetDatabase()) {
  create(m_shell);
}

// The widget tree goes first, then the list object that create made and this class owns.
CAvailableRoomsDialog::~CAvailableRoomsDialog() {
  destroyWidget();
  m_form = nullptr;
  delete list_resources;
}

void CAvailableRoomsDialog::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 460, 320);
  _w = m_form;
  installDestroyHandler();
  s_caption = scheddlg::LabelUnder("s_caption", m_form, nullptr, 3, 97);
  peopledlg::OkCancelHelp(m_form, &btn_ok, &btn_cancel, &btn_help);
  list_resources = peopledlg::MakeList<VELAPI_xItemId>("list_resources", m_form, true, 1);
  // The list is fitted between the caption and the OK button, so both must exist by now; 3 and 97
  // repeat the caption's left and right positions.
  scheddlg::Between(list_resources->GetWidget(), s_caption, btn_ok, 3, 97);
  list_resources->Manage();
  list_resources->AddListener(this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

// The pointer is null until create makes the list, so an earlier resize does nothing.
void CAvailableRoomsDialog::OnResize() {
  if (list_resources != nullptr) list_resources->AdjustColumns();
}

// Code 0 shows text 1201, code 1 a text with the search limit filled in, and any other code text
// 22462. With a limit of 200, code 1 formats message 4834 with 200.
void CAvailableRoomsDialog::ShowNotice(int code) {
  Widget shell = CWindowCore::GetActiveShell();
  if (code == 0) {
    CAlert::ShowError(shell, 1201, kBlank);
  } else if (code == 1) {
    KDR_String text;
    text.FormatMessage(4834, static_cast<unsigned long>(KDR_AvailableRoomsDialog::m_database->GetMaxSearchResult()));
    CAlert::ShowError(shell, text, kBlank);
  } else {
    CAlert::ShowError(shell, 22462, kBlank);
  }
}

KDR_TListBox<VELAPI_xItemId>& CAvailableRoomsDialog::GetResourceList() {
  return *list_resources;
}

// With no row selected the count is 0 and OK is greyed; one row is enough to enable it.
void CAvailableRoomsDialog::UpdateOkButton() {
  peopledlg::SetSensitive(btn_ok, list_resources->GetSelectedCount() != 0);
}

bool CAvailableRoomsDialog::CannotInvite(const VELAPI_xItemId& item) {
  return KDR_UnableToInviteDialog::CannotInvite(KDR_AvailableRoomsDialog::m_database, item) != 0;
}

// Message 25 from the resource list presses OK through the button's own action, so it ends in OkCB
// like a click. The address check keeps the same message from another sender out of this path.
void CAvailableRoomsDialog::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == 25 && param == reinterpret_cast<uintptr_t>(list_resources))
    XtCallActionProc(btn_ok, const_cast<char*>("ArmAndActivate"), nullptr, nullptr, 0);
  else
    CDialog::ListenToMessage(message, param);  // the window manager's close among them
}

// The client pointer was registered as a CAvailableRoomsDialog, so the cast must name this same
// class; with several bases, a base pointer could have another address.
void CAvailableRoomsDialog::OkCB(Widget, XtPointer client, XtPointer) {
  static_cast<CAvailableRoomsDialog*>(client)->SetResult(2);
}

// Run takes 2 alone as OK, so 3 leaves its answer at 0 and the caller's list unfilled.
void CAvailableRoomsDialog::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<CAvailableRoomsDialog*>(client)->SetResult(3);
}

int CAvailableRoomsDialog::Run(Widget parent, BK_LIST planned, BK_LIST* result) {
  int answer = 0;
  scheddlg::Guarded([&] {
    std::unique_ptr<CAvailableRoomsDialog> dialog(
        new CAvailableRoomsDialog("CAvailableRoomsDialog", parent));
    // The planned times must be set before the load that uses them.
    dialog->SetPlannedInstances(planned);
    if (!dialog->LoadAvailableResources()) {
      CAlert::ShowError(CWindowCore::GetActiveShell(), 22718, kBlank);
      return;
    }
    if (s_onShown != nullptr) s_onShown(dialog.get());
    if (dialog->RunModal(dialog.get()) != 2) return;
    // The selection is read while the dialog still exists; answer becomes 1 only afterwards, so a
    // failure while collecting leaves it at 0.
    dialog->GetSelectedResources(result);
    answer = 1;
  });
  return answer;
}
