// The address-book entry dialog on Motif.
#include "addressbook/CAddBookEntryDlg.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <cstring>
#include <memory>
#include <new>

#include "addressbook/ABDialogSupport.h"
#include "addressbook/CAdBookBusiness.h"
#include "addressbook/CAdBookGeneral.h"
#include "addressbook/CAdBookNotes.h"
#include "addressbook/CAdBookPersonal.h"
#include "addressbook/core/KDR_ABMailHooks.h"
#include "app/CHelp.h"
#include "controls/CTextField.h"
#include "foundation/KDR_Except.h"
#include "platform/epak/epak.h"
#include "ui/CUtils.h"

namespace {

constexpr uint16_t kModeWords[3] = {22325, 22324, 22326};  // Edit, New, View
constexpr uint16_t kMsgEntryTitle = 22683;

constexpr uint16_t kHelp[3][4] = {
    {10301, 10302, 10303, 10304},  // Edit
    {10255, 10256, 10257, 10258},  // New
    {10305, 10306, 10307, 10308},  // View
};

}  // namespace

void (*CAddBookEntryDlg::s_onCreated)(CAddBookEntryDlg* dialog) = nullptr;

uint16_t CAddBookEntryDlg::HelpTopic(uint32_t mode, int tab) {
  if (mode > 2 || tab < 0 || tab > 3) return 0;
  return kHelp[mode][tab];
}

CAddBookEntryDlg::CAddBookEntryDlg(const char* name, Widget parent, uint32_t mode)
    : BxUIComponent(name), CTabDialog(name, parent), KDR_AddrBookEntryBook() {
  m_mode = mode;
  Create(m_shell);
}

CAddBookEntryDlg::~CAddBookEntryDlg() {
  m_closing = true;
  delete m_general;
  delete m_business;
  delete m_personal;
  delete m_notes;
  delete m_lastName;
  delete m_firstName;
}

void CAddBookEntryDlg::Create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNwidth, 600, XmNresizePolicy,
                            XmRESIZE_GROW, XmNautoUnmanage, False, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True,
                            XmNfractionBase, 100, nullptr);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);

  Widget firstLabel = XtVaCreateManagedWidget(
      "s_firstName", xmLabelWidgetClass, m_form, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset,
      16, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  m_firstName = new CTextField("edit_firstName");
  m_firstName->create(m_form);
  XtVaSetValues(m_firstName->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 9,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, firstLabel, XmNleftOffset,
                19, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 140, nullptr);
  m_firstName->manage();
  Widget lastLabel = XtVaCreateManagedWidget(
      "s_lastName", xmLabelWidgetClass, m_form, XmNtopAttachment, XmATTACH_WIDGET,
      XmNtopWidget, m_firstName->baseWidget(), XmNtopOffset, 14, XmNleftAttachment,
      XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  m_lastName = new CTextField("edit_lastName");
  m_lastName->create(m_form);
  XtVaSetValues(m_lastName->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                m_firstName->baseWidget(), XmNtopOffset, 6, XmNleftAttachment,
                XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, m_firstName->baseWidget(),
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 140, nullptr);
  (void)lastLabel;
  m_lastName->manage();

  btn_ok = abdlg::BottomButton(m_form, "btn_ok", 19, 36, 10);
  btn_cancel = abdlg::BottomButton(m_form, "btn_cancel", 41, 58, 10);
  btn_help = abdlg::BottomButton(m_form, "btn_help", 62, 80, 10);
  m_tabStack = abdlg::TabStack(m_form, "tabStack");
  XtVaSetValues(m_tabStack, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                m_lastName->baseWidget(), XmNtopOffset, 17, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10,
                XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_ok,
                XmNbottomOffset, 17, nullptr);
  m_general = new CAdBookGeneral("tab_general");
  m_general->create(m_tabStack);
  m_general->manage();
  m_business = new CAdBookBusiness("tab_business");
  m_business->create(m_tabStack);
  m_business->manage();
  m_personal = new CAdBookPersonal("tab_personal");
  m_personal->create(m_tabStack);
  m_personal->manage();
  m_notes = new CAdBookNotes("tab_notes");
  m_notes->create(m_tabStack);
  m_notes->manage();
  XtManageChild(m_tabStack);
  m_firstName->SetMaxLength(32);
  m_lastName->SetMaxLength(40);
  ConnectPages();

  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtAddCallback(m_tabStack, XmNtabSelectedCallback, TabCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

void CAddBookEntryDlg::ConnectPages() { SetPages(m_general, m_business, m_personal, m_notes); }

void CAddBookEntryDlg::SetMode(uint32_t mode) {
  const bool editable = mode != KDR_AB_MODE_VIEW;
  m_lastName->SetEditable(editable);
  m_firstName->SetEditable(editable);
  KDR_String title, word;
  title.LoadString(kModeWords[mode <= 2 ? mode : 0]);
  title += " ";
  title += word.LoadString(kMsgEntryTitle);
  SetShellTitle(m_shell, title);
  if (mode == KDR_AB_MODE_NEW) SetInitialTab(m_general->baseWidget());
  KDR_AddrBookEntryBook::SetMode(mode);
  for (KDR_ABPageBase* page : {static_cast<KDR_ABPageBase*>(m_general),
                               static_cast<KDR_ABPageBase*>(m_business),
                               static_cast<KDR_ABPageBase*>(m_personal),
                               static_cast<KDR_ABPageBase*>(m_notes)})
    page->SetEntryBook(this);
  m_general->ApplyMode();
  m_business->ApplyMode();
  m_personal->ApplyMode();
  m_notes->ApplyMode();
}

void CAddBookEntryDlg::GetNames(KDR_String& last, KDR_String& first) {
  m_lastName->GetText(last);
  m_firstName->GetText(first);
}

void CAddBookEntryDlg::SendMail(VELAPI_xInstanceId id, KDR_String subject, uint32_t mask) {
  KDR_ABMailHooks& hooks = KDR_ABMailHooks::Get();
  if (hooks.sendMail) hooks.sendMail(m_shell, id, subject, mask);
}

bool CAddBookEntryDlg::NamesToRecord() {
  KDR_String last, first;
  GetNames(last, first);
  KDR_ABCopyText(m_record.last_name, sizeof m_record.last_name, last.GetBuffer());
  KDR_ABCopyText(m_record.first_name, sizeof m_record.first_name, first.GetBuffer());
  return true;
}

void CAddBookEntryDlg::RecordToNames() {
  const char* last = m_record.last_name;
  if (std::strcmp(last, " ") == 0) last = "";
  m_lastName->SetText(KDR_String(last, static_cast<uint32_t>(strnlen(last, 41))));
  m_firstName->SetText(KDR_String(m_record.first_name,
                                  static_cast<uint32_t>(strnlen(m_record.first_name, 33))));
}

void CAddBookEntryDlg::OnBeforePopup() {
  CTabDialog::OnBeforePopup();
  XmProcessTraversal(m_firstName->GetTextWidget(), XmTRAVERSE_CURRENT);
}

KDR_ABPageBase* CAddBookEntryDlg::PageForTab(Widget tab) {
  if (tab == nullptr) return nullptr;
  if (tab == m_general->baseWidget()) return m_general;
  if (tab == m_business->baseWidget()) return m_business;
  if (tab == m_personal->baseWidget()) return m_personal;
  if (tab == m_notes->baseWidget()) return m_notes;
  return nullptr;
}

bool CAddBookEntryDlg::CanLeaveTab(Widget tab) { return LeavePage(PageForTab(tab)); }

void CAddBookEntryDlg::OnTabSelected(Widget tab) { EnterPage(PageForTab(tab)); }

void CAddBookEntryDlg::OnOk() {
  if (!CanLeaveTab(GetCurrentTab())) return;
  // A failed write is reported; the dialog stays open with the edits.
  if (!SaveEntry()) return;
  SetResult(2);
}

void CAddBookEntryDlg::OnCancel() { SetResult(3); }

void CAddBookEntryDlg::OnHelp() {
  Widget current = GetCurrentTab();
  int tab = -1;
  if (current == nullptr) return;
  if (current == m_general->baseWidget()) tab = 0;
  else if (current == m_business->baseWidget()) tab = 1;
  else if (current == m_personal->baseWidget()) tab = 2;
  else if (current == m_notes->baseWidget()) tab = 3;
  uint16_t topic = HelpTopic(m_mode, tab);
  if (topic != 0) ShowHelpForWidget(m_form, topic);
}

void CAddBookEntryDlg::HelpCB(Widget, XtPointer self, XtPointer) {
  static_cast<CAddBookEntryDlg*>(self)->OnHelp();
}

void CAddBookEntryDlg::CancelCB(Widget, XtPointer self, XtPointer) {
  static_cast<CAddBookEntryDlg*>(self)->OnCancel();
}

void CAddBookEntryDlg::OkCB(Widget, XtPointer self, XtPointer) {
  static_cast<CAddBookEntryDlg*>(self)->OnOk();
}

void CAddBookEntryDlg::TabCB(Widget, XtPointer self, XtPointer callData) {
  CAddBookEntryDlg* dialog = static_cast<CAddBookEntryDlg*>(self);
  if (!dialog->m_closing) dialog->OnTabChanged(callData);
}

bool CAddBookEntryDlg::Run(Widget parent, uint32_t mode, VELAPI_AddressBookEntry& record,
                           const VELAPI_AddressBook& book) {
  std::unique_ptr<CAddBookEntryDlg> dialog(
      new (std::nothrow) CAddBookEntryDlg("CAddBookEntryDlg", parent, mode));
  if (!dialog) KDR_Except::MemoryException();
  dialog->SetMode(mode);
  dialog->LoadEntry(record, book);
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  const int result = dialog->RunModal(dialog.get());
  if (result == 2) dialog->CopyRecordTo(record);
  dialog.reset();
  return result == 2;
}
