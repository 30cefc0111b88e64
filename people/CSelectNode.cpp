// "Select Node Alias or ID".
#include "people/CSelectNode.h"

#include <Xm/Xm.h>

#include <memory>

#include "people/PeopleDialogSupport.h"

namespace {
// Runs a modal dialog that lets the user pick one node from a list. The constructor does the whole
// setup: it builds the widgets, fills the list and selects the first row. List messages enable or
// press OK, and Run then takes the text and number of the selected row through GetSelection.
constexpr uint16_t kHelpTopic = 10213;
constexpr uint32_t kSelected = 21;
constexpr uint32_t kActivated = 25;
}  // namespace

void (*CSelectNode::s_onCreated)(CSelectNode* dialog) = nullptr;

CSelectNode::CSelectNode(const char* name, Widget parent, BK_LIST nodes)
    : BxUIComponent(name), CDialog(name, parent, true),
      KDR_SelectNodeDialog(CDialog::GetDatabase()) {
  create(m_shell);
  // Must follow create, which makes the list that the rows go into.
  FillList(nodes);
  // An empty node list has no row 0 to select.
  if (list_SelectNode->GetRowCount() != 0) list_SelectNode->SelectRow(0);
}

CSelectNode::~CSelectNode() {
  destroyWidget();
  m_form = nullptr;
  delete list_SelectNode;
}

void CSelectNode::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 300, 260);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  peopledlg::OkCancelHelp(m_form, &btn_ok, &btn_cancel, &btn_help);
  // OK starts disabled and is enabled in ListenToMessage by the selection message, so an empty
  // list cannot be confirmed with it.
  XtSetSensitive(btn_ok, False);
  list_SelectNode = peopledlg::MakeList<unsigned int>("list_SelectNode", m_form, false, 3);
  peopledlg::FillBetween(list_SelectNode->GetWidget(), nullptr, btn_ok);
  list_SelectNode->Manage();
  // Registered before the constructor fills the list, so a message sent for its initial
  // SelectRow(0) finds this listener.
  list_SelectNode->AddListener(this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

KDR_TListBox<unsigned int>* CSelectNode::GetListBox() { return list_SelectNode; }

void CSelectNode::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kSelected)
    peopledlg::SetSensitive(btn_ok, true);
  else if (message == kActivated)
    peopledlg::Press(btn_ok);
  else
    CDialog::ListenToMessage(message, param);
}

// Returns false with both outputs untouched when no row is selected.
bool CSelectNode::GetSelection(KDR_String& nodeText, uint16_t& node) {
  uint16_t row = 0;
  if (!list_SelectNode->GetSelectedRow(row)) return false;
  unsigned int key = 0;
  list_SelectNode->GetRow(row, nodeText, key);
  // The list's keys are unsigned int, but a node is 16 bits wide: key 258 stays 258, while 65537
  // would become 1.
  node = static_cast<uint16_t>(key);
  return true;
}

void CSelectNode::OkCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSelectNode*>(client)->SetResult(2);
}

void CSelectNode::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSelectNode*>(client)->SetResult(3);
}

void CSelectNode::HelpCB(Widget w, XtPointer, XtPointer) { peopledlg::ShowHelp(w, kHelpTopic); }

int CSelectNode::Run(Widget parent, BK_LIST nodes, KDR_String& nodeText, uint16_t& node) {
  std::unique_ptr<CSelectNode> dialog(new CSelectNode("CSelectNode", parent, nodes));
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  if (dialog->RunModal(dialog.get()) != 2) return 0;
  // Collected in locals, and copied to the caller's variables once the selection has succeeded.
  KDR_String text;
  uint16_t chosen = 0;
  if (!dialog->GetSelection(text, chosen)) return 0;
  nodeText = text;
  node = chosen;
  return 1;
}

// Tolerates a resize before the list exists.
void CSelectNode::OnResize() {
  if (list_SelectNode != nullptr) list_SelectNode->AdjustColumns();
}

void CSelectNode::OnBeforePopup() { OnResize(); }
