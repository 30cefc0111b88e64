// The address-book information dialog on Motif.
#include "addressbook/CABInfoDialog.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <memory>
#include <new>

#include "addressbook/ABDialogSupport.h"
#include "app/CHelp.h"
#include "controls/CTextField.h"
#include "controls/ControlMessages.h"
#include "foundation/KDR_Except.h"
#include "platform/epak/epak.h"
#include "ui/CAlert.h"
#include "ui/CUtils.h"

namespace {
constexpr uint16_t kBlankTitle = 1131;
constexpr int kTyped = 64;
}  // namespace

// --- General page -------------------------------------------------------------------------------

CABInfoGeneral::CABInfoGeneral(const char* name, KDR_Database* database)
    : BxUIComponent(name), KDR_ABInfoPageGeneral(database) {}

CABInfoGeneral::~CABInfoGeneral() { delete edit_name; }

// The name gets two controls in the same place, an edit field and a label. Only the field is
// managed here; SetDialog swaps them for a book that may not be changed.
void CABInfoGeneral::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNwidth, 380, XmNheight, 150,
                        nullptr);
  installDestroyHandler();
  s_name = XtVaCreateManagedWidget("s_name", xmLabelWidgetClass, _w, XmNalignment,
                                   XmALIGNMENT_BEGINNING, XmNtopAttachment, XmATTACH_FORM,
                                   XmNtopOffset, 15, XmNleftAttachment, XmATTACH_FORM,
                                   XmNleftOffset, 10, nullptr);
  edit_name = new CTextField("edit_name");
  edit_name->create(_w);
  XtVaSetValues(edit_name->baseWidget(), XmNcolumns, 30, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET,
                XmNtopWidget, s_name, XmNtopOffset, -6, XmNleftAttachment, XmATTACH_WIDGET,
                XmNleftWidget, s_name, XmNleftOffset, 10, nullptr);
  edit_name->SetMaxLength(kTyped);
  edit_name->manage();
  lbl_name = XtVaCreateWidget("lbl_name", xmLabelWidgetClass, _w, XmNalignment,
                              XmALIGNMENT_BEGINNING, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET,
                              XmNtopWidget, s_name, XmNtopOffset, -6, XmNleftAttachment,
                              XmATTACH_WIDGET,
                              XmNleftWidget, s_name, XmNleftOffset, 10, nullptr);
  s_numberEntries = XtVaCreateManagedWidget(
      "s_numberEntries", xmLabelWidgetClass, _w, XmNalignment, XmALIGNMENT_BEGINNING,
      XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, s_name, XmNtopOffset, 50,
      XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, s_name, nullptr);
  num_entries = XtVaCreateManagedWidget(
      "num_entries", xmLabelWidgetClass, _w, XmNalignment, XmALIGNMENT_BEGINNING,
      XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, s_numberEntries,
      XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, s_numberEntries, XmNleftOffset, 6,
      nullptr);
  edit_name->AddListener(this);
}

// Call it after Load, because it copies the new and editable states from the dialog. The swaps go
// one way only: nothing here brings back the count or the edit field, so one page serves one book.
void CABInfoGeneral::SetDialog(CABInfoDialog* dialog) {
  m_dialog = dialog;
  SetNew(dialog->IsNew());
  SetEditable(dialog->IsEditable());
  if (IsNew()) {
    XtUnmanageChild(num_entries);
    XtUnmanageChild(s_numberEntries);
  }
  if (!IsEditable()) {
    edit_name->unmanage();
    XtManageChild(lbl_name);
  }
}

// A read-only page has no typed text to take and succeeds at once. Otherwise AcceptName judges the
// text, and its result is the page's.
bool CABInfoGeneral::ReadControls() {
  if (!IsEditable()) return true;
  KDR_String typed;
  edit_name->GetText(typed);
  return AcceptName(typed);
}

void CABInfoGeneral::WriteControls() {
  if (IsEditable())
    edit_name->SetText(m_name);
  else
    SetLabelString(lbl_name, m_name);
  // The managed state tells whether a count is wanted: SetDialog unmanages num_entries for a new
  // book.
  if (XtIsManaged(num_entries)) SetLabelNumber(num_entries, static_cast<long>(m_entries));
}

// Keeps OK in step with the name field: the text is read again at each change, and OK is
// insensitive while it is empty. Before SetDialog there is no dialog to tell, so earlier changes
// are ignored.
void CABInfoGeneral::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message != kMsgValueChanged || param != reinterpret_cast<uintptr_t>(edit_name)) return;
  if (m_dialog == nullptr) return;
  KDR_String text;
  edit_name->GetText(text);
  m_dialog->SetOkSensitive(!text.IsEmpty());
}

void CABInfoGeneral::ReportMissingName() {
  KDR_String message;
  ShowMessageBox(2, message.LoadString(22464), kBlankTitle);
}

// --- Labels page --------------------------------------------------------------------------------

CABInfoLabels::CABInfoLabels(const char* name, KDR_Database* database)
    : BxUIComponent(name), KDR_ABInfoPageLabels(database) {}

CABInfoLabels::~CABInfoLabels() {
  for (CTextField* field : edit_label) delete field;
}

void CABInfoLabels::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNfractionBase, 100, nullptr);
  installDestroyHandler();
  // Positions are percentages of the page height, 23 apart. The loop numbers the names from 1, so
  // i = 2 makes s_label3 at 57 percent with edit_label3 beside it.
  static const int kTops[4] = {11, 34, 57, 80};
  for (int i = 0; i < 4; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "s_label%d", i + 1);
    Widget label = XtVaCreateManagedWidget(
        name, xmLabelWidgetClass, _w, XmNalignment, XmALIGNMENT_BEGINNING, XmNtopAttachment,
        XmATTACH_POSITION, XmNtopPosition, kTops[i], XmNleftAttachment, XmATTACH_FORM,
        XmNleftOffset, 30, nullptr);
    std::snprintf(name, sizeof name, "edit_label%d", i + 1);
    edit_label[i] = new CTextField(name);
    edit_label[i]->create(_w);
    XtVaSetValues(edit_label[i]->baseWidget(), XmNcolumns, 30, XmNtopAttachment,
                  XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, label, XmNtopOffset, -10,
                  XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, label, XmNleftOffset, 40,
                  XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 18, nullptr);
    edit_label[i]->SetMaxLength(kTyped);
    edit_label[i]->manage();
  }
}

// Nothing is checked, so empty labels are accepted.
bool CABInfoLabels::ReadControls() {
  for (int i = 0; i < 4; ++i) edit_label[i]->GetText(m_labels[i]);
  return true;
}

void CABInfoLabels::WriteControls() {
  for (int i = 0; i < 4; ++i) edit_label[i]->SetText(m_labels[i]);
}

// --- The dialog ---------------------------------------------------------------------------------

void (*CABInfoDialog::s_onCreated)(CABInfoDialog* dialog) = nullptr;

// m_shell comes from CTabDialog, a base that is built before this body runs, so create can use it
// as parent. A call from a constructor reaches this class's create, even if a derived class
// overrides it.
CABInfoDialog::CABInfoDialog(const char* name, Widget parent)
    : BxUIComponent(name), CTabDialog(name, parent), KDR_ABInfoBook(CDialog::GetDatabase()) {
  create(m_shell);
}

// m_closing is set before the pages go, so a tab callback caused by their removal does not reach
// OnTabChanged with a deleted page.
CABInfoDialog::~CABInfoDialog() {
  m_closing = true;
  delete m_general;
  delete m_labels;
}

void CABInfoDialog::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  // XmNautoUnmanage False keeps the form up when a button is pressed; OnOk needs this to stay open
  // after a refused page or a failed save.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNwidth, 440, XmNheight, 300,
                            XmNautoUnmanage, False, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True,
                            XmNfractionBase, 100, nullptr);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  // The buttons come before the tab stack because its bottom edge is attached to btn_ok. Each
  // spans 27 percent of the width with 5 percent between them, as in 5 to 32 and 37 to 64.
  btn_ok = abdlg::BottomButton(m_form, "btn_ok", 5, 32, 13);
  btn_cancel = abdlg::BottomButton(m_form, "btn_cancel", 37, 64, 13);
  btn_help = abdlg::BottomButton(m_form, "btn_help", 69, 96, 13);
  tabStack1 = abdlg::TabStack(m_form, "tabStack1");
  XtVaSetValues(tabStack1, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 6, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                btn_ok, XmNbottomOffset, 12, nullptr);
  KDR_Database* db = CDialog::GetDatabase();
  m_general = new CABInfoGeneral("tab_general", db);
  m_general->create(tabStack1);
  m_general->manage();
  m_labels = new CABInfoLabels("tab_labels", db);
  m_labels->create(tabStack1);
  m_labels->manage();
  XtManageChild(tabStack1);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  // Added once both pages exist, since the tab methods dereference m_general and m_labels.
  XtAddCallback(tabStack1, XmNtabSelectedCallback, TabCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

// Load must come first: IsNew picks the title and the OK text, and SetDialog reads the loaded
// state. The title is two strings joined by a blank.
void CABInfoDialog::Init(const VELAPI_xAddressBookId& id) {
  Load(id);
  KDR_String title, word;
  title.LoadString(IsNew() ? 22324 : 22325);
  title += " ";
  title += word.LoadString(22463);
  SetShellTitle(m_shell, title);
  KDR_String ok;
  SetLabelString(btn_ok, ok.LoadString(IsNew() ? 4137 : 4140));
  SetInitialTab(m_general->baseWidget());
  m_general->SetDialog(this);
}

// Matches a tab by its page's base widget. No tab or an unknown one gives null, which is passed on
// to WritePage and ReadPage as it is.
KDR_ABInfoPageBase* CABInfoDialog::GetPage(Widget tab) {
  if (tab == nullptr) return nullptr;
  if (tab == m_general->baseWidget()) return m_general;
  if (tab == m_labels->baseWidget()) return m_labels;
  return nullptr;
}

void CABInfoDialog::SetOkSensitive(bool on) { XtSetSensitive(btn_ok, on ? True : False); }

// OnOk uses this too, so the shown page is taken over in the same way on OK as on a change of tab.
bool CABInfoDialog::CanLeaveTab(Widget tab) { return WritePage(GetPage(tab)); }

void CABInfoDialog::OnTabSelected(Widget tab) { ReadPage(GetPage(tab)); }

// Puts the focus in the name field with its text selected, so typing replaces the name. Skipped
// for a read-only book, whose field is unmanaged.
void CABInfoDialog::OnBeforePopup() {
  CTabDialog::OnBeforePopup();
  if (m_general->IsEditable()) {
    XmProcessTraversal(m_general->NameField()->GetTextWidget(), XmTRAVERSE_CURRENT);
    m_general->NameField()->SelectAll();
  }
}

uint16_t CABInfoDialog::HelpTopic() {
  Widget current = GetCurrentTab();
  if (current == nullptr) return 0;
  if (current == m_general->baseWidget()) return 10244;
  if (current == m_labels->baseWidget()) return 10245;
  return 0;
}

// A refused page or a failed save returns before SetResult, so the dialog stays open with the
// user's input. Result 2 is the one Run takes as success.
void CABInfoDialog::OnOk() {
  if (!CanLeaveTab(GetCurrentTab())) return;
  if (!Save()) return;
  SetResult(2);
}

void CABInfoDialog::OnCancel() { SetResult(3); }

// Topic 0 means no known tab is shown, and then no help opens.
void CABInfoDialog::OnHelp() {
  if (const uint16_t topic = HelpTopic()) ShowHelpForWidget(m_form, topic);
}

int CABInfoDialog::ShowMessage(int kind, const KDR_String& message) {
  return ShowMessageBox(kind, message, static_cast<uint16_t>(0));
}

// create registers `this` as a CABInfoDialog*, so the callbacks must cast back to exactly that
// type; with several base classes a base pointer can have another address.
void CABInfoDialog::OkCB(Widget, XtPointer self, XtPointer) {
  static_cast<CABInfoDialog*>(self)->OnOk();
}

void CABInfoDialog::CancelCB(Widget, XtPointer self, XtPointer) {
  static_cast<CABInfoDialog*>(self)->OnCancel();
}

void CABInfoDialog::HelpCB(Widget, XtPointer self, XtPointer) {
  static_cast<CABInfoDialog*>(self)->OnHelp();
}

void CABInfoDialog::TabCB(Widget, XtPointer self, XtPointer callData) {
  auto* dialog = static_cast<CABInfoDialog*>(self);
  if (!dialog->m_closing) dialog->OnTabChanged(callData);
}

// The nothrow new gives null when memory is short, which is turned into the program's own
// exception. The unique_ptr destroys the dialog on every way out, and GetId runs only after result
// 2.
bool CABInfoDialog::Run(Widget parent, VELAPI_xAddressBookId& id) {
  std::unique_ptr<CABInfoDialog> dialog(new (std::nothrow) CABInfoDialog("CABInfoDialog", parent));
  if (!dialog) KDR_Except::MemoryException();
  dialog->Init(id);
  // A book that could not be read was reported; nothing is shown.
  if (!dialog->IsLoaded()) return false;
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  if (dialog->RunModal(dialog.get()) != 2) return false;
  dialog->GetId(id);
  return true;
}
