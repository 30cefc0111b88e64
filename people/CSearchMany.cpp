// The directory search windows.
#include "people/CSearchMany.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <memory>

#include "data/KDR_Database.h"
#include "controls/CTextField.h"
#include "lists/TListBox.h"
#include "people/CUserInfo.h"
#include "people/CSearchPages.h"
#include "people/PeopleDialogSupport.h"
#include "platform/epak/epak.h"
#include "ui/CPrintHooks.h"

namespace {

constexpr uint32_t kSelected = 21;
constexpr uint32_t kDeselected = 22;
constexpr uint32_t kActivated = 25;
constexpr int32_t kPrintSearch = 21140;

// A list names itself as sender by its address in the message parameter; this puts a list pointer
// into the same form for comparison.
uintptr_t Sender(const void* list) { return reinterpret_cast<uintptr_t>(list); }

// Asked anew on each use, so a print hook installed later counts from the next button update.
bool Printing() { return static_cast<bool>(CPrintHooks::Get().printItems); }

}  // namespace

void (*CSearchBase::s_onCreated)(CSearchBase* dialog) = nullptr;

// ---------------------------------------------------------------------------
// The base

CSearchBase::CSearchBase(const char* name, Widget parent, bool singleChoice)
    : BxUIComponent(name), CTabDialog(name, parent),
      KDR_SearchDialog(KDR_Database::GetDatabase(), singleChoice) {}

CSearchBase::~CSearchBase() {
  // Set before the widgets go, so that TabCB ignores tab changes reported while the stack is being
  // torn down.
  m_closing = true;
  destroyWidget();
  m_form = nullptr;
  delete m_people;
  delete m_resources;
  delete m_groups;
  delete list_found;
}

// Not called by the constructor: m_kinds must be set first because it decides which tabs exist,
// and CreateExtra must reach the derived class. Build takes care of both.
void CSearchBase::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 790, 640);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  btn_help = peopledlg::BottomButton(m_form, "btn_help", 2, 19);
  btn_print = peopledlg::BottomButton(m_form, "btn_print", 21, 39);
  btn_information = peopledlg::BottomButton(m_form, "btn_information", 41, 59);
  btn_cancel = peopledlg::BottomButton(m_form, "btn_cancel", 61, 79);
  btn_ok = peopledlg::BottomButton(m_form, "btn_ok", 81, 98);
  // Print and Information stay off until a list has something for them to work on.
  XtSetSensitive(btn_print, False);
  XtSetSensitive(btn_information, False);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtAddCallback(btn_print, XmNactivateCallback, PrintCB, this);
  XtAddCallback(btn_information, XmNactivateCallback, InfoCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);

  m_tabStack = peopledlg::TabStack(m_form);
  XtVaSetValues(m_tabStack, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 8, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 8, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 8, nullptr);
  // With no kind given the people page is made anyway, so the tab stack is never empty.
  if ((m_kinds & kPeople) != 0 || m_kinds == 0)
    m_people = new CSearchPeople("CSearchPeople", m_tabStack, this);
  if ((m_kinds & kResources) != 0)
    m_resources = new CSearchResources("CSearchResources", m_tabStack, this);
  if ((m_kinds & kGroups) != 0) m_groups = new CSearchGroups("CSearchGroups", m_tabStack, this);
  XtManageChild(m_tabStack);
  XtAddCallback(m_tabStack, XmNtabSelectedCallback, TabCB, this);
  // Only the people page is chosen explicitly as the first tab. A search for resources or groups
  // alone leaves the choice to the tab stack.
  if (m_people != nullptr) SetInitialTab(m_people->baseWidget());

  data_found = peopledlg::Label("data_found", m_form);
  XtVaSetValues(data_found, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, m_tabStack,
                XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  list_found = peopledlg::MakeList<VELAPI_xItemId>("list_found", m_form, true, 3);
  XtVaSetValues(list_found->GetWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                data_found, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, XmNbottomAttachment,
                XmATTACH_WIDGET, XmNbottomWidget, btn_ok, XmNbottomOffset, 10, nullptr);
  list_found->Manage();
  list_found->AddListener(this);
  XtVaSetValues(m_form, XmNcancelButton, btn_cancel, nullptr);
  // Comes last because the derived dialogs attach their widgets to list_found, data_found and
  // btn_ok and change attachments made above.
  CreateExtra();
}

Widget CSearchBase::Button(const char* name) const {
  // The lookup needs the form, so the answer is null before create and once the destructor has
  // cleared m_form.
  return m_form != nullptr ? XtNameToWidget(m_form, name) : nullptr;
}

// Finds the page whose base widget is the given tab. Pages that were not created are skipped, and
// a null or unknown tab gives null, which callers pass on to DeactivatePage and ActivatePage.
KDR_SearchPageBase* CSearchBase::PageOf(Widget tab) {
  if (tab == nullptr) return nullptr;
  if (m_people != nullptr && tab == m_people->baseWidget()) return m_people;
  if (m_resources != nullptr && tab == m_resources->baseWidget()) return m_resources;
  if (m_groups != nullptr && tab == m_groups->baseWidget()) return m_groups;
  return nullptr;
}

bool CSearchBase::CanLeaveTab(Widget currentTab) {
  // The page being left has a say: a 0 from DeactivatePage keeps the user on the current tab.
  return DeactivatePage(PageOf(currentTab)) != 0;
}

void CSearchBase::OnTabSelected(Widget newTab) {
  // The page is switched first, so both button updates already work with the new one.
  ActivatePage(PageOf(newTab));
  UpdateButtons();
  UpdatePrintButton();
}

KDR_TListBox<VELAPI_xItemId>* CSearchBase::GetResultList() { return list_found; }

KDR_TListBox<VELAPI_xItemId>* CSearchBase::GetInfoList() {
  uint16_t row = 0;
  // Null means there is nothing to show information for. A multiple choice is content with any
  // selection; a single choice must also be able to name the selected row.
  return list_found != nullptr && list_found->GetSelectedCount() != 0 &&
                 (IsSingleChoice() ? list_found->GetSelectedRow(row) : true)
             ? list_found
             : nullptr;
}

void CSearchBase::SetCountLabel(const KDR_String& text) {
  // An empty text becomes one blank, so the label is never given an empty string.
  peopledlg::SetLabel(data_found, text.IsEmpty() ? KDR_String(" ") : text);
}

void CSearchBase::ShowResourceInfo(const KDR_String&, const VELAPI_Item& record) {
  OpenResourceInfo(m_shell, record);
}

void CSearchBase::ShowUserInfo(const KDR_String&, const VELAPI_Item& record) {
  OpenUserInfo(m_shell, record);
}

void CSearchBase::Help() {
  Widget tab = GetCurrentTab();
  const bool many = GetHelpContext() == kHelpMany;
  // Starts from the people topics and lets the resource or group tab replace them; each tab has
  // one topic for multiple and one for single choice. The groups tab in a single choice, for
  // example, ends with 10278.
  uint16_t topic = many ? 10271 : 10272;
  if (m_resources != nullptr && tab == m_resources->baseWidget()) topic = many ? 10274 : 10275;
  if (m_groups != nullptr && tab == m_groups->baseWidget()) topic = many ? 10277 : 10278;
  m_lastHelp = topic;
  peopledlg::ShowHelp(m_form, topic);
}

void CSearchBase::Print() {
  // The hook may be absent, and calling an empty std::function would throw. GetResultList supplies
  // the found rows here; CSearchMany overrides this to print its chosen rows.
  if (Printing()) CPrintHooks::Get().printItems(m_shell, kPrintSearch, GetResultList());
}

void CSearchBase::OnResize() {
  // Both pointers are null until create has made the objects, and the groups page is missing
  // altogether when groups were not asked for.
  if (list_found != nullptr) list_found->AdjustColumns();
  if (m_groups != nullptr) m_groups->FitColumns();
}

void CSearchBase::OnBeforePopup() {
  // The base class prepares the tabs first; then the columns are fitted, and only after that does
  // the focus move to the surname field.
  CTabDialog::OnBeforePopup();
  OnResize();
  // The surname is where a search starts.
  if (m_people != nullptr && m_people->Surname() != nullptr)
    XmProcessTraversal(m_people->Surname()->GetTextWidget(), XmTRAVERSE_CURRENT);
}

void CSearchBase::HelpCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSearchBase*>(client)->Help();
}

void CSearchBase::PrintCB(Widget, XtPointer client, XtPointer) {
  CSearchBase* self = static_cast<CSearchBase*>(client);
  KDR_SearchDialog::Guarded([self] { self->Print(); });
}

void CSearchBase::InfoCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSearchBase*>(client)->ShowInformation();
}

void CSearchBase::OkCB(Widget, XtPointer client, XtPointer) {
  // 2 is the value the entry points take as acceptance; CancelCB's 3 makes them return 0.
  static_cast<CSearchBase*>(client)->SetResult(2);
}

void CSearchBase::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSearchBase*>(client)->SetResult(3);
}

void CSearchBase::TabCB(Widget, XtPointer client, XtPointer callData) {
  CSearchBase* self = static_cast<CSearchBase*>(client);
  // During destruction the pages are on their way out, so a late tab callback must not reach them.
  if (!self->m_closing) self->OnTabChanged(callData);
}

// ---------------------------------------------------------------------------
// Multiple choice

CSearchMany::CSearchMany(const char* name, Widget parent) : CSearchBase(name, parent, false) {}

CSearchMany::~CSearchMany() {
  // Repeats the base's first steps because list_select belongs to this class: its widget has to go
  // before the object is deleted, and the base destructor runs only afterwards.
  m_closing = true;
  destroyWidget();
  m_form = nullptr;
  delete list_select;
}

// Splits the lower half into three columns: found rows up to position 41, the buttons from 42 and
// the chosen rows from 62.
void CSearchMany::CreateExtra() {
  list_found->SetSelectionMode(1);
  data_selected = peopledlg::Label("cSearchMany_data_selected", m_form);
  m_buttonBox = XtVaCreateManagedWidget("cSearchMany_buttonBox", xmRowColumnWidgetClass, m_form,
                                        XmNorientation, XmVERTICAL, nullptr);
  btn_add = XtVaCreateManagedWidget("cSearchMany_btn_add", xmPushButtonWidgetClass, m_buttonBox,
                                    nullptr);
  btn_addAll = XtVaCreateManagedWidget("cSearchMany_btn_addAll", xmPushButtonWidgetClass,
                                       m_buttonBox, nullptr);
  btn_remove = XtVaCreateManagedWidget("cSearchMany_btn_remove", xmPushButtonWidgetClass,
                                       m_buttonBox, nullptr);
  XtAddCallback(btn_add, XmNactivateCallback, AddCB, this);
  XtAddCallback(btn_addAll, XmNactivateCallback, AddAllCB, this);
  XtAddCallback(btn_remove, XmNactivateCallback, RemoveCB, this);
  // Replaces the attachment to the form's right edge that create made, which would let the found
  // list run under the buttons and the second list.
  XtVaSetValues(list_found->GetWidget(), XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition,
                41, XmNrightOffset, 10, nullptr);
  XtVaSetValues(m_buttonBox, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget,
                list_found->GetWidget(), XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition,
                42, nullptr);
  XtVaSetValues(data_selected, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget,
                data_found, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 62, nullptr);
  list_select = peopledlg::MakeList<VELAPI_xItemId>("list_select", m_form, false, 1);
  // Top and bottom match the found list, so both lists keep the same height when the window is
  // resized.
  XtVaSetValues(list_select->GetWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET,
                XmNtopWidget, list_found->GetWidget(), XmNleftAttachment, XmATTACH_POSITION,
                XmNleftPosition, 62, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10,
                XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_ok, XmNbottomOffset,
                10, nullptr);
  list_select->Manage();
  list_select->AddListener(this);
}

KDR_TListBox<VELAPI_xItemId>* CSearchMany::GetChosenList() { return list_select; }

KDR_TListBox<VELAPI_xItemId>* CSearchMany::GetInfoList() {
  // Information follows the keyboard focus: the chosen list answers while it has the focus,
  // otherwise the found list does if it has a selection.
  if (list_select != nullptr && list_select->HasFocus()) return list_select;
  return CSearchBase::GetInfoList();
}

void CSearchMany::SetCountLabel(const KDR_String& text) {
  CSearchBase::SetCountLabel(text);
  // The count label changes along with the found rows, so Add All is brought up to date here: it
  // is on exactly when there is a row to add.
  peopledlg::SetSensitive(btn_addAll, list_found->GetRowCount() != 0);
}

void CSearchMany::SetSelectedLabel(const KDR_String& text) {
  peopledlg::SetLabel(data_selected, text.IsEmpty() ? KDR_String(" ") : text);
}

void CSearchMany::UpdateButtons() {
  // Information describes a single entry, so two or more selected rows turn it off just as none
  // does.
  peopledlg::SetSensitive(btn_information, list_found->GetSelectedCount() == 1);
}

void CSearchMany::UpdatePrintButton() {
  // This dialog prints the chosen rows, not the found ones, so Print depends on the row count of
  // list_select and on a print hook being there.
  peopledlg::SetSensitive(btn_print, Printing() && list_select->GetRowCount() != 0);
}

void CSearchMany::Print() {
  if (Printing()) CPrintHooks::Get().printItems(m_shell, kPrintSearch, list_select);
}

// Sorts messages by the list that sent them, since both lists use the same codes. A double click
// moves a row across: in the found list it presses Add, in the chosen list Remove. What matches
// neither list and code goes on to CTabDialog.
void CSearchMany::ListenToMessage(uint32_t message, uintptr_t param) {
  const bool fromFound = param == Sender(list_found);
  const bool fromChosen = param == Sender(list_select);
  if (fromFound && (message == kSelected || message == kDeselected)) {
    const uint16_t n = list_found->GetSelectedCount();
    // Add takes any number of rows, Information exactly one. With three rows selected, Add is on
    // and Information is off.
    peopledlg::SetSensitive(btn_add, n != 0);
    peopledlg::SetSensitive(btn_information, n == 1);
    UpdatePrintButton();
  } else if (fromFound && message == kActivated) {
    peopledlg::Press(btn_add);
  } else if (fromChosen && (message == kSelected || message == kDeselected)) {
    peopledlg::SetSensitive(btn_remove, list_select->GetSelectedCount() != 0);
    // OK depends on rows being present, not selected, because the whole chosen list is the result.
    peopledlg::SetSensitive(btn_ok, list_select->GetRowCount() != 0);
    UpdatePrintButton();
  } else if (fromChosen && message == kActivated) {
    peopledlg::Press(btn_remove);
  } else {
    CTabDialog::ListenToMessage(message, param);
  }
}

// Used after adding as well as removing. It works the buttons out from the list's present state,
// so they are right even if the change brought no selection message; emptying the list turns OK
// off.
void CSearchMany::AfterRemove() {
  peopledlg::SetSensitive(btn_remove, list_select->GetSelectedCount() != 0);
  peopledlg::SetSensitive(btn_ok, list_select->GetRowCount() != 0);
  UpdatePrintButton();
}

void CSearchMany::OnResize() {
  CSearchBase::OnResize();
  if (list_select != nullptr) list_select->AdjustColumns();
}

void CSearchMany::AddCB(Widget, XtPointer client, XtPointer) {
  CSearchMany* self = static_cast<CSearchMany*>(client);
  self->AddSelected();
  self->AfterRemove();
}

void CSearchMany::AddAllCB(Widget, XtPointer client, XtPointer) {
  CSearchMany* self = static_cast<CSearchMany*>(client);
  self->AddAll();
  self->AfterRemove();
}

void CSearchMany::RemoveCB(Widget, XtPointer client, XtPointer) {
  CSearchMany* self = static_cast<CSearchMany*>(client);
  self->RemoveSelected();
  self->AfterRemove();
}

// ---------------------------------------------------------------------------
// Single choice

CSearchOne::CSearchOne(const char* name, Widget parent) : CSearchBase(name, parent, true) {}

// Puts the caption for the selected entry between the found list and the buttons. OK becomes the
// default button here only; the multiple choice has none set.
void CSearchOne::CreateExtra() {
  data_selected = peopledlg::Caption("cSearchOne_data_selected", m_form, 1);
  XtVaSetValues(data_selected, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_ok,
                XmNbottomOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  // create attached the list's bottom to btn_ok. Only the widget is exchanged; the attachment type
  // and the offset of 10 stay as they were.
  XtVaSetValues(list_found->GetWidget(), XmNbottomWidget, data_selected, nullptr);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, nullptr);
}

// Also turns OK off, which the name does not say; selecting a row turns it on again. RunSearchOne
// calls this when nobody is signed on.
void CSearchOne::HidePrint() {
  XtUnmanageChild(btn_print);
  XtSetSensitive(btn_ok, False);
}

void CSearchOne::SetSelectedLabel(const KDR_String& text) { peopledlg::SetText(data_selected, text); }

void CSearchOne::UpdateButtons() {
  // Before create both sides are null and would compare equal, hence the second test.
  const bool row = GetInfoList() == list_found && list_found != nullptr;
  peopledlg::SetSensitive(btn_information, row);
  peopledlg::SetSensitive(btn_ok, row);
}

void CSearchOne::UpdatePrintButton() {
  // Without a signed-on database Print is left as it is; HidePrint has taken it off the dialog in
  // that case.
  if (KDR_SearchDialog::m_database != nullptr && KDR_SearchDialog::m_database->IsSignedOn())
    peopledlg::SetSensitive(btn_print, Printing() && list_found->GetRowCount() != 0);
}

void CSearchOne::ListenToMessage(uint32_t message, uintptr_t param) {
  // Only the found list matters here; messages from the tabs or other senders belong to the base
  // class.
  if (param != Sender(list_found)) {
    CTabDialog::ListenToMessage(message, param);
    return;
  }
  if (message == kActivated) {
    peopledlg::Press(btn_ok);
  } else if (message == kSelected) {
    const uint16_t n = list_found->GetSelectedCount();
    // A selection message can arrive with nothing selected, and then there is nothing to accept or
    // describe.
    if (n == 0) {
      peopledlg::SetSensitive(btn_information, false);
      peopledlg::SetSensitive(btn_ok, false);
    } else {
      // Information is refreshed only when it is off and exactly one row is selected, which saves
      // work while the user moves from row to row.
      if (!XtIsSensitive(btn_information) && n == 1) UpdateButtons();
      peopledlg::SetSensitive(btn_ok, true);
    }
    UpdatePrintButton();
    // Comes after the buttons, since it deals with the row that is now selected and does not
    // depend on their state.
    UpdateSelectedItem();
  } else {
    UpdatePrintButton();
    CTabDialog::ListenToMessage(message, param);
  }
}

// ---------------------------------------------------------------------------
// Entry points

namespace {

template <class D>
void Build(D* dialog, uint16_t kinds, uint32_t ownNodeOnly, uint32_t withForeignNodes) {
  // Must come before create, which reads the kinds to decide on the tabs. Both calls wait until
  // the object is fully constructed, so the virtual CreateExtra reaches class D.
  dialog->PrepareKinds(kinds, ownNodeOnly, withForeignNodes);
  dialog->create(dialog->GetShell());
}

}  // namespace

int RunSearchMany(Widget parent, KDR_ItemMap& chosen, uint32_t ownNodeOnly, uint16_t kinds,
                  uint32_t withForeignNodes) {
  std::unique_ptr<CSearchMany> dialog(new CSearchMany("CSearchMany", parent));
  Build(dialog.get(), kinds, ownNodeOnly, withForeignNodes);
  // Follows Build, so the lists and labels already exist when the search is set up. `chosen` is
  // passed by address and outlives the dialog, which is destroyed on return.
  dialog->InitMany(KDR_SearchDialog::kHelpMany, kinds, ownNodeOnly, withForeignNodes, &chosen);
  if (CSearchBase::s_onCreated != nullptr) CSearchBase::s_onCreated(dialog.get());
  // Turns the dialog's result into the answer: 1 for OK, 0 for Cancel or any other way of closing.
  return dialog->RunModal(dialog.get()) == 2 ? 1 : 0;
}

int RunSearchOne(Widget parent, VELAPI_xItemId& chosen, uint32_t ownNodeOnly,
                 uint32_t withForeignNodes, uint16_t kinds) {
  std::unique_ptr<CSearchOne> dialog(new CSearchOne("CSearchOne", parent));
  Build(dialog.get(), kinds, ownNodeOnly, withForeignNodes);
  dialog->InitOne(KDR_SearchDialog::kHelpOne, kinds, ownNodeOnly, withForeignNodes);
  KDR_Database* db = dialog->KDR_SearchDialog::GetDatabase();
  // Someone who is not signed on, or has no database, gets the search without Print.
  if (db == nullptr || !db->IsSignedOn()) dialog->HidePrint();
  if (CSearchBase::s_onCreated != nullptr) CSearchBase::s_onCreated(dialog.get());
  if (dialog->RunModal(dialog.get()) != 2) return 0;
  VELAPI_xItemId id{0, 0};
  dialog->GetChosenItem(id);
  // Reached only after OK, so a cancelled search leaves the caller's id unchanged.
  chosen = id;
  return 1;
}

// A search for looking things up: it runs the single choice dialog and throws the chosen id away,
// so the return value only tells whether the user left with OK.
int RunSearchDirectory(Widget parent, uint32_t ownNodeOnly, uint32_t withForeignNodes,
                       uint16_t kinds) {
  VELAPI_xItemId unused{0, 0};
  return RunSearchOne(parent, unused, ownNodeOnly, withForeignNodes, kinds);
}
