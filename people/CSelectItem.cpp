// "Choose Name".
#include "people/CSelectItem.h"

#include <Xm/Xm.h>

#include <memory>

#include "foundation/KDR_String.h"
#include "people/PeopleDialogSupport.h"

namespace {
// Runs a modal dialog that lets the user pick one entry from a map of items. Run builds the
// dialog, sets its texts by kind, hands the map to the inherited SetNames and enters RunModal.
// Both OK and the activation of a row end in OkCB with result 2, after which Run reads the
// selected row from the list before the dialog is destroyed.
constexpr uint16_t kHelpTopic = 10212;
constexpr uint32_t kActivated = 25;
}  // namespace

// Called by Run when set; the dialog still belongs to Run.
void (*CSelectItem::s_onCreated)(CSelectItem* dialog) = nullptr;

CSelectItem::CSelectItem(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true), KDR_SelectNameDialog(CDialog::GetDatabase()) {
  create(m_shell);
}

CSelectItem::~CSelectItem() {
  destroyWidget();
  m_form = nullptr;
  delete list_names;
}

void CSelectItem::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 360, 300);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  // Caption and buttons come before the list, because FillBetween stretches the list between them.
  data_title = peopledlg::TopCaption("data_title", m_form);
  peopledlg::OkCancelHelp(m_form, &btn_ok, &btn_cancel, &btn_help);
  list_names = peopledlg::MakeList<VELAPI_xItemId>("list_names", m_form, false, 3);
  peopledlg::FillBetween(list_names->GetWidget(), data_title, btn_ok);
  list_names->Manage();
  list_names->AddListener(this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

KDR_TListBox<VELAPI_xItemId>* CSelectItem::GetListBox() { return list_names; }

// Needs the form and caption that create makes. Kind 0 takes title 4813 and caption 4050; any
// other value, say 2, takes 4814 and 4051.
void CSelectItem::SetKind(int kind) {
  peopledlg::SetTitle(m_form, kind == 0 ? 4813 : 4814);
  peopledlg::SetText(data_title, KDR_String().LoadString(kind == 0 ? 4050 : 4051));
}

void CSelectItem::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kActivated)
    peopledlg::Press(btn_ok);
  else
    CDialog::ListenToMessage(message, param);
}

void CSelectItem::OkCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSelectItem*>(client)->SetResult(2);
}

void CSelectItem::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSelectItem*>(client)->SetResult(3);
}

void CSelectItem::HelpCB(Widget w, XtPointer, XtPointer) { peopledlg::ShowHelp(w, kHelpTopic); }

int CSelectItem::Run(Widget parent, int kind, KDR_ItemMap& items, VELAPI_xItemId& chosen) {
  std::unique_ptr<CSelectItem> dialog(new CSelectItem("CSelectItem", parent));
  dialog->SetKind(kind);
  dialog->SetNames(items.GetSize(), &items);
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  if (dialog->RunModal(dialog.get()) != 2) return 0;
  uint16_t row = 0;
  // OK without a selected row counts as no choice and returns 0, just as Cancel does.
  if (!dialog->list_names->GetSelectedRow(row)) return 0;
  dialog->list_names->GetItem(row, chosen);
  return 1;
}

void CSelectItem::OnResize() {
  // A resize can come before create has made the list.
  if (list_names != nullptr) list_names->AdjustColumns();
}

void CSelectItem::OnBeforePopup() { OnResize(); }
