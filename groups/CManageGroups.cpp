// "Manage Groups".
#include "groups/CManageGroups.h"

#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <memory>

#include "groups/CManageGroupsEditor.h"
#include "groups/core/KDR_GroupsReport.h"
#include "lists/TListBox.h"
#include "people/PeopleDialogSupport.h"
#include "print/dialogs/CDefaultPrint.h"
#include "print/options/KDR_PagesToPrint.h"

namespace {
// Shows the list of groups beside a column of action buttons and keeps the buttons in step with
// the selection. Run creates the dialog, fills the list and enters the modal loop; from there
// ButtonCB passes each press to the logic base, which comes back through the overrides here to
// open the editor, print or reach the list. Messages from the list arrive in ListenToMessage,
// which refreshes the buttons. The list must exist before the logic base uses it, so create runs
// inside the constructor.
constexpr uint16_t kHelpTopic = 10152;
constexpr uint32_t kSelected = 21;
constexpr uint32_t kDeselected = 22;
constexpr uint32_t kActivated = 25;

// Stacks the buttons down the right edge: a null `above` starts the column 30 below the form's
// top, and each later button sits 6 under the one before. With a height of 30 the tops come to 30,
// 66, 102 and 138.
Widget ColumnButton(Widget form, const char* name, Widget above) {
  return XtVaCreateManagedWidget(
      name, xmPushButtonWidgetClass, form, XmNheight, 30, XmNwidth, 100, XmNrecomputeSize, False,
      XmNtopAttachment, above != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM, XmNtopWidget, above,
      XmNtopOffset, above != nullptr ? 6 : 30, XmNrightAttachment, XmATTACH_FORM,
      XmNrightOffset, 10, nullptr);
}
}  // namespace

// Called by Run once the list is filled and before the modal loop starts; null skips it.
void (*CManageGroups::s_onCreated)(CManageGroups* dialog) = nullptr;

// CDialog stands before KDR_ManageGroupsDlog in the class's base list, so it is already
// constructed when GetDatabase supplies the second base's argument. Swapping the bases would call
// it too early.
CManageGroups::CManageGroups(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true), KDR_ManageGroupsDlog(CDialog::GetDatabase()) {
  create(m_shell);
}

// The list object is deleted after the widgets are destroyed, so it still exists while
// destroyWidget runs.
CManageGroups::~CManageGroups() {
  destroyWidget();
  delete list_groups;
}

void CManageGroups::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 420, 320);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  s_selectGroup = peopledlg::Label("s_selectGroup", m_form);
  XtVaSetValues(s_selectGroup, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  btn_new = ColumnButton(m_form, "btn_new", nullptr);
  btn_edit = ColumnButton(m_form, "btn_edit", btn_new);
  btn_delete = ColumnButton(m_form, "btn_delete", btn_edit);
  btn_print = ColumnButton(m_form, "btn_print", btn_delete);
  btn_ok = peopledlg::BottomButton(m_form, "btn_ok", 7, 34);
  btn_help = peopledlg::BottomButton(m_form, "btn_help", 67, 94);
  // The list comes last because it is attached to the label, btn_new and btn_ok, which must exist
  // by then.
  list_groups = peopledlg::MakeList<VELAPI_xGroupId>("list_groups", m_form, true, 1);
  XtVaSetValues(list_groups->GetWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                s_selectGroup, XmNtopOffset, 6, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset,
                10, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, btn_new,
                XmNrightOffset, 10, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_ok,
                XmNbottomOffset, 10, nullptr);
  list_groups->Manage();
  list_groups->AddListener(this);
  for (Widget b : {btn_new, btn_edit, btn_delete, btn_print, btn_ok})
    XtAddCallback(b, XmNactivateCallback, ButtonCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  // With one button in both roles, Return and Escape both end the dialog with 2.
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_ok, nullptr);
}

void CManageGroups::OnResize() {
  // The list is still null until late in create, and a resize before that has no columns to
  // adjust.
  if (list_groups != nullptr) list_groups->AdjustColumns();
}

bool CManageGroups::RunGroupEditor(VELAPI_Group* group, KDR_TListBox<VELAPI_xGroupId>* list,
                                   bool isNew) {
  return CManageGroupsEditor::Run(m_shell, MayManagePublic(), MayManageAdmin(), group, list,
                                  isNew);
}

KDR_TListBox<VELAPI_xGroupId>* CManageGroups::GetGroupListBox() { return list_groups; }

// A placeholder in the list switches off the list, print, delete and edit, whatever is selected.
// Otherwise delete needs at least one row and edit exactly one: with two rows selected, delete is
// on and edit is off.
void CManageGroups::UpdateButtons() {
  const bool groups = !HasPlaceholder();
  const uint16_t selected = list_groups->GetSelectedCount();
  list_groups->SetSensitive(groups);
  peopledlg::SetSensitive(btn_print, groups);
  peopledlg::SetSensitive(btn_delete, groups && selected != 0);
  peopledlg::SetSensitive(btn_edit, groups && selected == 1);
  peopledlg::SetSensitive(btn_new, true);
  peopledlg::SetSensitive(btn_ok, true);
  peopledlg::SetSensitive(btn_help, true);
}

void CManageGroups::PrintGroups(BK_LIST groups) {
  KDR_PagesToPrint request;
  request.SetGroupList(groups);
  CDefaultPrint::Print(m_shell, &request, 1);
}

void CManageGroups::ListenToMessage(uint32_t message, uintptr_t param) {
  // `param` carries the sender's address, and both it and the message number must match; anything
  // else goes on to CDialog.
  if (param == reinterpret_cast<uintptr_t>(list_groups) &&
      (message == kSelected || message == kDeselected)) {
    BeforeListChange();
    UpdateButtons();
  } else if (param == reinterpret_cast<uintptr_t>(list_groups) && message == kActivated) {
    // Going through the button instead of calling EditGroup leaves the work to ButtonCB and its
    // catch.
    peopledlg::Press(btn_edit);
  } else {
    CDialog::ListenToMessage(message, param);
  }
}

void CManageGroups::ButtonCB(Widget w, XtPointer client, XtPointer) {
  auto* self = static_cast<CManageGroups*>(client);
  // Every action runs inside this try, since an exception must not unwind into Xt.
  try {
    if (w == self->btn_new)
      self->NewGroup();
    else if (w == self->btn_edit)
      self->EditGroup();
    else if (w == self->btn_delete)
      self->DeleteGroups();
    else if (w == self->btn_print)
      self->PrintGroupList();
    else if (w == self->btn_ok)
      self->SetResult(2);
  } catch (int kind) {
    groupsreport::ReportUncaught(kind);
  }
}

void CManageGroups::HelpCB(Widget w, XtPointer, XtPointer) { peopledlg::ShowHelp(w, kHelpTopic); }

// FillGroupList waits until the constructor is done, when the list and all overrides are in place.
// The modal result is dropped because the caller has nothing to decide by it.
void CManageGroups::Run(Widget parent) {
  std::unique_ptr<CManageGroups> dialog(new CManageGroups("CManageGroups", parent));
  dialog->FillGroupList();
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  dialog->RunModal(dialog.get());
}
