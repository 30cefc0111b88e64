// "Select Group".
#include "people/CSelectGroup.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <cstring>
#include <memory>

#include "foundation/KDR_Except.h"
#include "people/PeopleDialogSupport.h"
#include "ui/CPrintHooks.h"

namespace {
// Builds and runs a modal Motif dialog in which one group is picked. Run constructs the object,
// whose constructor builds the widgets through create, then loads it through the inherited Init
// and waits in RunModal until OkCB or CancelCB sets a result. WriteControls and ReadControls carry
// state between the widgets and inherited fields such as m_kinds and m_selected. Selection events
// from the group list arrive in ListenToMessage, while button events arrive in static callbacks
// that get the object back from their client pointer. Handlers that can throw run inside Guarded,
// so that a failure leaves the dialog open.
constexpr uint16_t kHelpTopic = 10211;
// Message numbers that ListenToMessage compares with what list_groups sends. They have to agree
// with the list's own numbers, since a message that matches neither goes on to CDialog.
constexpr uint32_t kSelected = 21;
constexpr uint32_t kEmptied = 26;
// Passed to the printItems hook as its second argument, which is how the hook can tell the two
// kinds of printout apart.
constexpr int32_t kPrintGroupList = 21010;
constexpr int32_t kPrintOneGroup = 22840;

// Returns the widget it placed, so that a call can wrap the creation and the result can serve as
// `top` for the next widget down. Left and right are form positions: with Motif's default fraction
// base of 100, 2 and 48 span from 2% to 48% of the width. A null `top` hangs the widget from the
// form's upper edge.
Widget Attach(Widget w, Widget top, int left, int right) {
  XtVaSetValues(w, XmNtopAttachment, top != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM,
                XmNtopWidget, top, XmNtopOffset, 6, XmNleftAttachment, XmATTACH_POSITION,
                XmNleftPosition, left, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition,
                right, nullptr);
  return w;
}
}  // namespace

// Run calls this, when set, after loading and before the modal loop starts, so the callee gets a
// built dialog that is still under Run's ownership.
void (*CSelectGroup::s_onCreated)(CSelectGroup* dialog) = nullptr;

CSelectGroup::CSelectGroup(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true),
      KDR_SelectGroupDialog(CDialog::GetDatabase()) {
  // Runs after the base constructors because it needs m_shell. A virtual call made here reaches
  // this class's create, not an override in a class derived from it.
  create(m_shell);
}

// The two list objects are plain pointers owned by this class. Clearing m_form makes Button return
// null once the widgets are destroyed.
CSelectGroup::~CSelectGroup() {
  destroyWidget();
  m_form = nullptr;
  delete list_groups;
  delete list_members;
}

void CSelectGroup::create(Widget parent) {
  // Has to come before the form is created, because Xt looks up a widget's resources while
  // creating it.
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 520, 400);
  // The bx base class works on _w, so it is set before the destroy handler is installed.
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);

  Widget label = Attach(peopledlg::Label("label", m_form), nullptr, 2, 98);
  Widget kinds = XtVaCreateManagedWidget("kinds", xmRowColumnWidgetClass, m_form, XmNorientation,
                                         XmHORIZONTAL, nullptr);
  Attach(kinds, label, 2, 98);
  btn_private = peopledlg::Toggle("btn_private", kinds);
  btn_members = peopledlg::Toggle("btn_members", kinds);
  btn_public = peopledlg::Toggle("btn_public", kinds);
  btn_all = XtVaCreateManagedWidget("btn_all", xmPushButtonWidgetClass, kinds, nullptr);
  peopledlg::SetLabel(btn_private, KDR_String("private"));
  peopledlg::SetLabel(btn_members, KDR_String("members only"));
  peopledlg::SetLabel(btn_public, KDR_String("public"));
  // The three toggles share one handler, which rereads the whole set instead of asking which
  // toggle fired.
  for (Widget t : {btn_private, btn_members, btn_public})
    XtAddCallback(t, XmNvalueChangedCallback, KindCB, this);
  XtAddCallback(btn_all, XmNactivateCallback, AllCB, this);

  // From here the form has two columns, 2 to 48 and 52 to 98, both starting under the row of
  // toggles. The right one is a chain in which each label hangs from the one before, so inserting
  // a label means passing it as `top` to its successor.
  Widget available = Attach(peopledlg::Label("s_available", m_form), kinds, 2, 48);
  Widget selected = Attach(peopledlg::Label("s_selected", m_form), kinds, 52, 98);
  data_selected = Attach(peopledlg::Label("data_selected", m_form), selected, 52, 98);
  Widget owner = Attach(peopledlg::Label("s_owner", m_form), data_selected, 52, 98);
  data_owner = Attach(peopledlg::Label("data_owner", m_form), owner, 52, 98);
  Widget member = Attach(peopledlg::Label("s_member", m_form), data_owner, 52, 98);

  // The lower edge is built before the lists: the print buttons attach to btn_ok, and the lists
  // attach to the print buttons. An attachment needs its target widget to exist already.
  peopledlg::OkCancelHelp(m_form, &btn_ok, &btn_cancel, &btn_help);
  btn_printGroups = XtVaCreateManagedWidget("btn_printGroups", xmPushButtonWidgetClass, m_form,
                                            XmNbottomAttachment, XmATTACH_WIDGET,
                                            XmNbottomWidget, btn_ok, XmNbottomOffset, 8,
                                            XmNleftAttachment, XmATTACH_POSITION,
                                            XmNleftPosition, 2, XmNrightAttachment,
                                            XmATTACH_POSITION, XmNrightPosition, 48, nullptr);
  btn_printMembers = XtVaCreateManagedWidget("btn_printMembers", xmPushButtonWidgetClass, m_form,
                                             XmNbottomAttachment, XmATTACH_WIDGET,
                                             XmNbottomWidget, btn_ok, XmNbottomOffset, 8,
                                             XmNleftAttachment, XmATTACH_POSITION,
                                             XmNleftPosition, 52, XmNrightAttachment,
                                             XmATTACH_POSITION, XmNrightPosition, 98, nullptr);
  // Fixed at the top by the caption and at the bottom by the print button, the list takes up the
  // height that is left when the dialog is resized.
  list_groups = peopledlg::MakeList<VELAPI_xGroupId>("list_groups", m_form, true, 3);
  Attach(list_groups->GetWidget(), available, 2, 48);
  XtVaSetValues(list_groups->GetWidget(), XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                btn_printGroups, XmNbottomOffset, 8, nullptr);
  list_groups->Manage();
  list_members = peopledlg::MakeList<VELAPI_xItemId>("list_members", m_form, true, 3);
  Attach(list_members->GetWidget(), member, 52, 98);
  XtVaSetValues(list_members->GetWidget(), XmNbottomAttachment, XmATTACH_WIDGET,
                XmNbottomWidget, btn_printMembers, XmNbottomOffset, 8, nullptr);
  list_members->Manage();
  // The dialog listens to the group list and not to list_members, so selecting a member does not
  // reach ListenToMessage.
  list_groups->AddListener(this);
  XtAddCallback(btn_printGroups, XmNactivateCallback, PrintGroupsCB, this);
  XtAddCallback(btn_printMembers, XmNactivateCallback, PrintMembersCB, this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  // Return then activates OK and Escape activates Cancel.
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

// XtNameToWidget matches a bare name against direct children of the form, such as
// "btn_printGroups". The toggles sit one level down, so they need a path such as
// "kinds.btn_private". An unknown name gives null.
Widget CSelectGroup::Button(const char* name) const {
  return m_form != nullptr ? XtNameToWidget(m_form, name) : nullptr;
}

void CSelectGroup::WriteControls() {
  // While this is set KindCB returns at once, so a value-changed callback caused by these writes
  // is not taken for a change by the user.
  m_writing = true;
  peopledlg::SetToggle(btn_private, (m_kinds & kPrivate) != 0);
  peopledlg::SetToggle(btn_members, (m_kinds & kMembersOnly) != 0);
  peopledlg::SetToggle(btn_public, (m_kinds & kPublic) != 0);
  m_writing = false;
  const bool groups = HasGroups();
  uint16_t row = 0;
  list_groups->SetSensitive(groups);
  // The member list needs a selected group as well as a filled group list; `row` is there just to
  // receive the output.
  list_members->SetSensitive(groups && list_groups->GetSelectedRow(row));
  const bool printing = static_cast<bool>(CPrintHooks::Get().printItems);
  peopledlg::SetSensitive(btn_ok, groups);
  peopledlg::SetSensitive(btn_printGroups, groups && printing);
  peopledlg::SetSensitive(btn_printMembers, groups && printing);
  // With no groups, the name and owner of an earlier selection would otherwise stay on screen.
  if (!groups) {
    m_groupName = "";
    m_ownerName = "";
  }
  // A label is rewritten when its text differs from what was last shown. The first call is the
  // exception: an empty m_groupName equals the still empty m_shownName, yet the label must lose
  // its initial text, so m_labelsShown forces the write.
  if (!m_labelsShown || m_shownName.Compare(m_groupName) != 0) {
    m_shownName = m_groupName;
    peopledlg::SetLabel(data_selected, m_groupName.IsEmpty() ? KDR_String(" ") : m_groupName);
  }
  if (!m_labelsShown || m_shownOwner.Compare(m_ownerName) != 0) {
    m_shownOwner = m_ownerName;
    peopledlg::SetLabel(data_owner, m_ownerName.IsEmpty() ? KDR_String(" ") : m_ownerName);
  }
  m_labelsShown = true;
}

void CSelectGroup::ReadControls() {
  // Packs the toggles into one bit set: private and public on, members off, gives kPrivate |
  // kPublic. WriteControls unpacks the same bits.
  m_kinds = static_cast<uint8_t>((peopledlg::IsSet(btn_private) ? kPrivate : 0) |
                                 (peopledlg::IsSet(btn_members) ? kMembersOnly : 0) |
                                 (peopledlg::IsSet(btn_public) ? kPublic : 0));
  uint16_t row = 0;
  // Cleared first, so that with no row selected the result is the null id and not the previous
  // choice.
  xGroupIdSetNull(&m_selected);
  if (list_groups->GetSelectedRow(row)) list_groups->GetItem(row, m_selected);
}

KDR_TListBox<VELAPI_xItemId>* CSelectGroup::GetMemberListBox() { return list_members; }

KDR_TListBox<VELAPI_xGroupId>* CSelectGroup::GetGroupListBox() { return list_groups; }

// Does nothing when no print hook is installed. The hook gets m_form as its parent widget.
void CSelectGroup::PrintGroupList(BK_LIST groups) {
  if (CPrintHooks::Get().printItems) CPrintHooks::Get().printItems(m_form, kPrintGroupList, groups);
}

void CSelectGroup::PrintOneGroup(BK_LIST groups) {
  if (CPrintHooks::Get().printItems) CPrintHooks::Get().printItems(m_form, kPrintOneGroup, groups);
}

// Catches exceptions of type int, the failure kind that ReportFailure takes; another type passes
// through to the caller. Defining the template here is enough, as it is private and its callers
// are in this file.
template <class F>
void CSelectGroup::Guarded(F f) {
  try {
    f();
  } catch (int kind) {
    peopledlg::ReportFailure(kind);
  }
}

void CSelectGroup::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kSelected) {
    // Guarded swallows a reported failure, so the sensitivity updates below run even when the
    // selection handler throws. HasGroups is asked afterwards and so reflects the state the
    // handler leaves.
    Guarded([this] { OnGroupSelected(); });
    const bool groups = HasGroups();
    list_members->SetSensitive(groups);
    const bool printing = static_cast<bool>(CPrintHooks::Get().printItems);
    peopledlg::SetSensitive(btn_printMembers, groups && printing);
    peopledlg::SetSensitive(btn_printGroups, groups && printing);
  } else if (message == kEmptied) {
    peopledlg::SetSensitive(btn_printMembers, false);
    peopledlg::SetSensitive(btn_printGroups, false);
  } else {
    CDialog::ListenToMessage(message, param);
  }
}

// Unlike WriteControls, this leaves m_writing false, so a value-changed callback from a toggle
// gets through KindCB to OnKindsChanged.
void CSelectGroup::SelectAllKinds() {
  for (Widget t : {btn_private, btn_members, btn_public}) peopledlg::SetToggle(t, true, true);
}

void CSelectGroup::KindCB(Widget, XtPointer client, XtPointer) {
  CSelectGroup* self = static_cast<CSelectGroup*>(client);
  if (self->m_writing) return;
  self->Guarded([self] { self->OnKindsChanged(); });
}

void CSelectGroup::AllCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSelectGroup*>(client)->SelectAllKinds();
}

void CSelectGroup::PrintGroupsCB(Widget, XtPointer client, XtPointer) {
  CSelectGroup* self = static_cast<CSelectGroup*>(client);
  self->Guarded([self] { self->OnPrintGroups(); });
}

void CSelectGroup::PrintMembersCB(Widget, XtPointer client, XtPointer) {
  CSelectGroup* self = static_cast<CSelectGroup*>(client);
  self->Guarded([self] { self->OnPrintMembers(); });
}

// Run accepts the result 2 alone as a choice; Cancel's 3, or another value, makes it return 0.
void CSelectGroup::OkCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSelectGroup*>(client)->SetResult(2);
}

void CSelectGroup::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSelectGroup*>(client)->SetResult(3);
}

// Serves both the form's help callback and the Help button. It needs no object, since the widget
// that fired is enough.
void CSelectGroup::HelpCB(Widget w, XtPointer, XtPointer) { peopledlg::ShowHelp(w, kHelpTopic); }

int CSelectGroup::Run(Widget parent, VELAPI_xGroupId& chosen) {
  std::unique_ptr<CSelectGroup> dialog(new CSelectGroup("CSelectGroup", parent));
  // A failure here does not end Run: it is reported, and the dialog still opens with whatever was
  // loaded.
  dialog->Guarded([&] { dialog->Init(); });
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  if (dialog->RunModal(dialog.get()) != 2) return 0;
  // Read before the function returns, because the unique_ptr then destroys the dialog.
  chosen = dialog->GetSelectedGroup();
  return 1;
}

void CSelectGroup::OnResize() {
  // The null tests cover a resize that arrives before create has made the lists.
  if (list_groups != nullptr) list_groups->AdjustColumns();
  if (list_members != nullptr) list_members->AdjustColumns();
}

void CSelectGroup::OnBeforePopup() { OnResize(); }
