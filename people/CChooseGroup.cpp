// "Choose Group".
#include "people/CChooseGroup.h"

#include <Xm/Xm.h>

#include <memory>

#include "foundation/KDR_String.h"
#include "people/PeopleDialogSupport.h"

namespace {
constexpr uint16_t kHelpTopic = 10014;
constexpr uint32_t kSelected = 21;
constexpr uint32_t kDeselected = 22;
constexpr uint32_t kActivated = 25;
}  // namespace

// Run calls this hook once, after the groups are loaded and before the modal loop starts, so
// whoever sets it gets a complete dialog.
void (*CChooseGroup::s_onCreated)(CChooseGroup* dialog) = nullptr;

CChooseGroup::CChooseGroup(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true), KDR_ChooseGroupDialog(CDialog::GetDatabase()) {
  // Called from the constructor, so the call stays in this class: a subclass that overrides create
  // would not have its version run here.
  create(m_shell);
}

CChooseGroup::~CChooseGroup() {
  // The widgets go before the list object, so list_groups still exists while its widget is being
  // destroyed.
  destroyWidget();
  m_form = nullptr;
  delete list_groups;
}

void CChooseGroup::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 340, 280);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  data_caption = peopledlg::TopCaption("data_caption", m_form);
  peopledlg::OkCancelHelp(m_form, &btn_ok, &btn_cancel, &btn_help);
  // No row is selected yet; UpdateOkButton turns OK on once one is.
  XtSetSensitive(btn_ok, False);
  list_groups = peopledlg::MakeList<VELAPI_xGroupId>("list_groups", m_form, true, 3);
  peopledlg::FillBetween(list_groups->GetWidget(), data_caption, btn_ok);
  list_groups->Manage();
  list_groups->AddListener(this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

KDR_TListBox<VELAPI_xGroupId>* CChooseGroup::GetListBox() { return list_groups; }

void CChooseGroup::UpdateOkButton() {
  uint16_t row = 0;
  // Only the return value counts here; the row number is a required out parameter and is dropped.
  peopledlg::SetSensitive(btn_ok, list_groups->GetSelectedRow(row));
}

void CChooseGroup::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kSelected || message == kDeselected)
    UpdateOkButton();
  else if (message == kActivated)
    peopledlg::Press(btn_ok);
  else
    CDialog::ListenToMessage(message, param);
}

// Without a selected row this returns false and leaves `id` as it was.
bool CChooseGroup::GetChosenGroup(VELAPI_xGroupId& id) {
  uint16_t row = 0;
  if (!list_groups->GetSelectedRow(row)) return false;
  list_groups->GetItem(row, id);
  return true;
}

void CChooseGroup::OkCB(Widget, XtPointer client, XtPointer) {
  static_cast<CChooseGroup*>(client)->SetResult(2);
}

void CChooseGroup::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<CChooseGroup*>(client)->SetResult(3);
}

void CChooseGroup::HelpCB(Widget w, XtPointer, XtPointer) { peopledlg::ShowHelp(w, kHelpTopic); }

bool CChooseGroup::Run(Widget parent, KDR_Database* database, KDR_GroupMap& groups,
                       VELAPI_xGroupId& chosen) {
  std::unique_ptr<CChooseGroup> dialog(new CChooseGroup("CChooseGroup", parent));
  // A null database keeps the one the constructor took from CDialog.
  if (database != nullptr) dialog->KDR_ChooseGroupDialog::m_database = database;
  dialog->SetGroups(groups.GetSize(), &groups);
  dialog->UpdateOkButton();
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  // 2 is the result set by OkCB. Anything else, such as the 3 from CancelCB, leaves `chosen`
  // alone.
  if (dialog->RunModal(dialog.get()) != 2) return false;
  VELAPI_xGroupId id{0, 0};
  if (!dialog->GetChosenGroup(id)) return false;
  chosen = id;
  return true;
}

void CChooseGroup::OnResize() {
  if (list_groups != nullptr) list_groups->AdjustColumns();
}

void CChooseGroup::OnBeforePopup() { OnResize(); }
