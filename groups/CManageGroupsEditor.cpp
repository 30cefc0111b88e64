// "Group Properties".
#include "groups/CManageGroupsEditor.h"

#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <memory>

#include "controls/CTextField.h"
#include "controls/CU32ComboBox.h"
#include "groups/core/KDR_GroupKinds.h"
#include "groups/core/KDR_GroupsReport.h"
#include "lib/api/velapi_group.h"
#include "lists/TListBox.h"
#include "people/CNameVariants.h"
#include "people/CSearchMany.h"
#include "people/CSelectGroup.h"
#include "people/PeopleDialogSupport.h"
#include "print/dialogs/CDefaultPrint.h"
#include "print/options/KDR_PagesToPrint.h"

namespace {
// Edits one group's name, access type and members in a modal window. Run builds the controls,
// fills them through Init with listening switched off, and returns true only when the OK button
// ended the dialog. While it is open, list and field messages make a round trip: GetData copies
// the controls into m_name and m_typeCode, then UpdateControls writes them back and sets which
// buttons are usable. Searching, resolving names, removing and saving belong to the logic base,
// which gets at the controls through the overrides here.
constexpr uint16_t kHelpTopic = 10267;
constexpr uint32_t kSelected = 21;
constexpr uint32_t kDeselected = 22;
constexpr uint32_t kChanged = 27;
constexpr uint32_t kSearch = 33;
constexpr uint32_t kResolved = 36;

// A null `above` ties the top to the form instead of to a widget. A negative `rightOffset` leaves
// the right side unattached, so the widget keeps its own width; the labels and the combo box pass
// -1 for this.
void Attach(Widget w, Widget above, int left, int rightOffset) {
  XtVaSetValues(w, XmNtopAttachment, above != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM,
                XmNtopWidget, above, XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, left, nullptr);
  if (rightOffset >= 0)
    XtVaSetValues(w, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, rightOffset, nullptr);
}
}  // namespace

void (*CManageGroupsEditor::s_onCreated)(CManageGroupsEditor* dialog) = nullptr;

CManageGroupsEditor::CManageGroupsEditor(const char* name, Widget parent)
    : BxUIComponent(name),
      CDialog(name, parent, true),
      KDR_ManageGroupsEditorDlog(CDialog::GetDatabase()) {
  create(m_shell);
}

// The four control objects are owned here and deleted only after destroyWidget, so they still
// exist while the widgets go away.
CManageGroupsEditor::~CManageGroupsEditor() {
  destroyWidget();
  delete edit_groupName;
  delete combo_security;
  delete nc_members;
  delete list_members;
}

void CManageGroupsEditor::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 460, 400);
  _w = m_form;
  installDestroyHandler();
  // For this callback ButtonCB receives m_form as its widget, which matches none of the named
  // buttons and so falls through to the help branch.
  XtAddCallback(m_form, XmNhelpCallback, ButtonCB, this);
  s_groupName = peopledlg::Label("s_groupName", m_form);
  Attach(s_groupName, nullptr, 10, -1);
  edit_groupName = new CTextField("edit_groupName");
  edit_groupName->create(m_form);
  Attach(edit_groupName->baseWidget(), nullptr, 120, 10);
  edit_groupName->SetMaxLength(32);
  edit_groupName->manage();
  edit_groupName->AddListener(this);
  s_accessLevel = peopledlg::Label("s_accessLevel", m_form);
  Attach(s_accessLevel, edit_groupName->baseWidget(), 10, -1);
  combo_security = new CU32ComboBox("combo_security");
  combo_security->create(m_form);
  Attach(combo_security->baseWidget(), edit_groupName->baseWidget(), 120, -1);
  combo_security->SetColumns(25);
  combo_security->manage();
  combo_security->AddListener(this);
  s_members = peopledlg::Label("s_members", m_form);
  Attach(s_members, combo_security->baseWidget(), 10, -1);
  nc_members = new CNameSearch("nc_members");
  nc_members->create(m_form);
  // The right offset of 110 keeps clear of the button column: buttons 90 wide set 10 from the
  // edge, plus a gap of 10.
  Attach(nc_members->baseWidget(), combo_security->baseWidget(), 120, 110);
  nc_members->manage();
  nc_members->AddListener(this);
  btn_ok = peopledlg::BottomButton(m_form, "btn_ok", 13, 36);
  btn_cancel = peopledlg::BottomButton(m_form, "btn_cancel", 39, 62);
  btn_help = peopledlg::BottomButton(m_form, "btn_help", 64, 87);
  // This column is built from the bottom up: btn_remove is attached to the top of btn_print, so
  // btn_print has to be created first.
  btn_print = XtVaCreateManagedWidget(
      "btn_print", xmPushButtonWidgetClass, m_form, XmNheight, 30, XmNwidth, 90,
      XmNrecomputeSize, False, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10,
      XmNbottomAttachment, XmATTACH_POSITION, XmNbottomPosition, 62, nullptr);
  btn_remove = XtVaCreateManagedWidget(
      "btn_remove", xmPushButtonWidgetClass, m_form, XmNheight, 30, XmNwidth, 90,
      XmNrecomputeSize, False, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10,
      XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_print, XmNbottomOffset, 6,
      nullptr);
  // Created after its neighbours, because its four sides depend on nc_members, btn_remove, btn_ok
  // and the form.
  list_members = peopledlg::MakeList<VELAPI_xItemId>("list_members", m_form, true, 1);
  XtVaSetValues(list_members->GetWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                nc_members->baseWidget(), XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget,
                btn_remove, XmNrightOffset, 10, XmNbottomAttachment, XmATTACH_WIDGET,
                XmNbottomWidget, btn_ok, XmNbottomOffset, 10, nullptr);
  list_members->Manage();
  list_members->AddListener(this);
  for (Widget b : {btn_remove, btn_print, btn_ok, btn_cancel, btn_help})
    XtAddCallback(b, XmNactivateCallback, ButtonCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

void CManageGroupsEditor::OnResize() {
  if (list_members != nullptr) list_members->AdjustColumns();
}

void CManageGroupsEditor::OnBeforePopup() {
  OnResize();
  // Init has already set this focus and selection for a new group; it is done again right before
  // the dialog appears.
  if (m_isNew) {
    edit_groupName->SetFocus();
    edit_groupName->SelectAll();
  }
}

void CManageGroupsEditor::Init(bool mayPublic, bool mayAdmin, const VELAPI_Group* group,
                               KDR_TListBox<VELAPI_xGroupId>* callerList, bool isNew) {
  // The choices go in before the base Init, so that the group's type can be found in the combo box
  // when it is selected. With mayPublic false and mayAdmin true the entries are 21114, 21115 and
  // 21116.
  combo_security->RemoveAll();
  if (mayPublic) combo_security->AddMessage(21113);
  combo_security->AddMessage(21114);
  if (mayAdmin) combo_security->AddMessage(21115);
  combo_security->AddMessage(21116);
  m_isNew = isNew;
  KDR_ManageGroupsEditorDlog::Init(mayPublic, mayAdmin, group, callerList, isNew);
  if (isNew) {
    edit_groupName->SetFocus();
    edit_groupName->SelectAll();
  } else if (list_members->GetRowCount() != 0) {
    // An existing group opens with its first member selected, if it has any.
    list_members->SetRowSelected(true, 0);
  }
}

// Only a return of 1 counts as a completed search; any other value is reported as false.
bool CManageGroupsEditor::SearchMembers(KDR_ItemMap& found) {
  return RunSearchMany(m_shell, found, 0, 7, 1) == 1;
}

bool CManageGroupsEditor::ChooseGroup(VELAPI_xGroupId& group) {
  return CSelectGroup::Run(m_shell, group) == 1;
}

KDR_TListBox<VELAPI_xItemId>* CManageGroupsEditor::GetMembersListBox() { return list_members; }

KDR_NameCtrl* CManageGroupsEditor::GetNameCtrl() { return nc_members; }

bool CManageGroupsEditor::GetData() {
  unsigned int value = 0;
  if (combo_security->GetSelectedValue(value)) {
    // The combo box holds message numbers, which are translated to type codes here. With no
    // selection, or a message that maps to 0, the earlier m_typeCode stays.
    const int code = CodeOfMessage(value);
    if (code != 0) m_typeCode = code;
  }
  edit_groupName->GetText(m_name);
  return true;
}

// Overwrites the name field with m_name, so the message handler calls GetData first; without that,
// text just typed would be replaced by the older name.
void CManageGroupsEditor::UpdateControls() {
  edit_groupName->SetText(m_name);
  combo_security->SelectValue(MessageOfCode(m_typeCode));
  list_members->SetSensitive(ListSensitive());
  peopledlg::SetSensitive(btn_ok, CanSave());
  peopledlg::SetSensitive(btn_print, CanSave());
  peopledlg::SetSensitive(btn_remove, CanRemove());
}

void CManageGroupsEditor::PrintGroup(BK_LIST members) {
  KDR_ItemMap map;
  VELAPI_xItemId id{};
  VELAPI_Item record;
  // BK_ListGetFirst and BK_ListGetNext return 0 while they deliver a record, so an empty list
  // leaves the map empty.
  for (uint32_t w = BK_ListGetFirst(members, &id, &record); w == 0;
       w = BK_ListGetNext(members, &id, &record))
    map.AddTail(id, record);
  KDR_String name = m_name;
  uint32_t type = GROUP_PRIVATE;
  VELAPI_xItemId owner = m_group.item2;
  switch (m_typeCode) {
    case groupkinds::kPublic: type = GROUP_PUBLIC; break;
    case groupkinds::kPrivate: type = GROUP_PRIVATE; break;
    case groupkinds::kMembersOnly: type = GROUP_MEMBER; break;
    // An admin group is printed as a public one, with NodeSystemItemIdGet called on `owner` in
    // place of the group's own item2.
    case groupkinds::kAdmin:
      type = GROUP_PUBLIC;
      KDR_ManageGroupsEditorDlog::m_database->NodeSystemItemIdGet(owner);
      break;
    // A code outside the four known ones falls back to the kind in the group's record.
    default: type = m_group.kind; break;
  }
  KDR_PagesToPrint request;
  // The request takes the addresses of these locals as plain integers, so map, name, type and
  // owner must stay in scope until Print has returned.
  request.SetOneGroup(&map, reinterpret_cast<uintptr_t>(&name), reinterpret_cast<uintptr_t>(&type),
                      reinterpret_cast<uintptr_t>(&owner));
  CDefaultPrint::Print(m_shell, &request, 1);
}

void CManageGroupsEditor::ListenToMessage(uint32_t message, uintptr_t param) {
  // `param` is the sender's address. Selection and change messages count only from the matching
  // control, whereas search and resolve messages are taken from any sender.
  const bool fromList = param == reinterpret_cast<uintptr_t>(list_members);
  const bool fromField = param == reinterpret_cast<uintptr_t>(edit_groupName) ||
                         param == reinterpret_cast<uintptr_t>(combo_security);
  try {
    if ((message == kSelected || message == kDeselected) && fromList) {
      GetData();
      UpdateControls();
    } else if (message == kChanged && fromField) {
      GetData();
      UpdateControls();
    } else if (message == kSelected || message == kDeselected || message == kChanged) {
      // from anything else: ignored
    } else if (message == kSearch) {
      OnSearch();
    } else if (message == kResolved) {
      OnNameResolved();
    } else {
      CDialog::ListenToMessage(message, param);
    }
  } catch (int kind) {
    groupsreport::ReportUncaught(kind);
  }
}

void CManageGroupsEditor::ButtonCB(Widget w, XtPointer client, XtPointer) {
  auto* self = static_cast<CManageGroupsEditor*>(client);
  try {
    if (w == self->btn_remove) {
      self->RemoveMembers();
    } else if (w == self->btn_print) {
      self->PrintMembers();
    } else if (w == self->btn_ok) {
      // When OnOK returns false no result is set, so the editor stays open for another try.
      if (self->OnOK()) self->SetResult(2);
    } else if (w == self->btn_cancel) {
      // The logic base handles the cancel before the result ends the modal run.
      self->OnCancel();
      self->SetResult(3);
    } else {
      peopledlg::ShowHelp(w, kHelpTopic);
    }
  } catch (int kind) {
    groupsreport::ReportUncaught(kind);
  }
}

bool CManageGroupsEditor::Run(Widget parent, bool mayPublic, bool mayAdmin, VELAPI_Group* group,
                              KDR_TListBox<VELAPI_xGroupId>* list, bool isNew) {
  std::unique_ptr<CManageGroupsEditor> dialog(
      new CManageGroupsEditor("CManageGroupsEditor", parent));
  // Filling the controls can itself send messages. Listening is off until Init is done, so that
  // GetData does not read half-filled controls back into the group's data. If Init throws, the
  // unique_ptr deletes the dialog on the way out.
  dialog->StopListening();
  dialog->Init(mayPublic, mayAdmin, group, list, isNew);
  dialog->StartListening();
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  return dialog->RunModal(dialog.get()) == 2;
}
