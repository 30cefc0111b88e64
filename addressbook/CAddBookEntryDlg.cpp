// The address-book entry dialog on Motif.
#include "addressbook/CAddBookEntryDlg.h"

#include <X11/IntrinsicP.h>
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
// The per cent of the Personal page's height that its frame of dates takes.
constexpr int kDatesShare = 52;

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
  // The dialog's widgets go as one tree before its controls: taken one by
  // one while the shell goes in the same dispatch (the dialog ran from a
  // callback), the form would sort its children again over the tab
  // stack's attachment to a name field already freed.
  if (_w != nullptr && !_w->core.being_destroyed) XtDestroyWidget(_w);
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

  m_controls.CreateNames(m_form, 0, 8);
  btn_ok = abdlg::BottomButton(m_form, "btn_ok", 19, 36, 10);
  btn_cancel = abdlg::BottomButton(m_form, "btn_cancel", 41, 58, 10);
  btn_help = abdlg::BottomButton(m_form, "btn_help", 62, 80, 10);
  m_tabStack = abdlg::TabStack(m_form, "tabStack");
  XtVaSetValues(m_tabStack, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                m_controls.lastName->baseWidget(), XmNtopOffset, 17, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10,
                XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_ok,
                XmNbottomOffset, 17, nullptr);
  m_controls.CreatePages(m_tabStack, this);
  XtManageChild(m_tabStack);

  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtAddCallback(m_tabStack, XmNtabSelectedCallback, TabCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

void CAddBookEntryDlg::SetMode(uint32_t mode) {
  KDR_String title, word;
  title.LoadString(kModeWords[mode <= 2 ? mode : 0]);
  title += " ";
  title += word.LoadString(kMsgEntryTitle);
  SetShellTitle(m_shell, title);
  if (mode == KDR_AB_MODE_NEW) SetInitialTab(GetGeneral()->baseWidget());
  KDR_AddrBookEntryBook::SetMode(mode);
  for (uint32_t i = 0; i < KDR_AB_PAGE_COUNT; ++i) GetPage(i)->SetEntryBook(this);
  m_controls.ApplyMode(mode);
}

void CAddBookEntryDlg::GetNames(KDR_String& last, KDR_String& first) {
  m_controls.GetNames(last, first);
}

void CAddBookEntryDlg::SendMail(VELAPI_xInstanceId id, KDR_String subject, uint32_t mask) {
  KDR_ABMailHooks& hooks = KDR_ABMailHooks::Get();
  if (hooks.sendMail) hooks.sendMail(m_shell, id, subject, mask);
}

bool CAddBookEntryDlg::NamesToRecord() {
  m_controls.NamesToRecord(m_record);
  return true;
}

void CAddBookEntryDlg::RecordToNames() { m_controls.RecordToNames(m_record); }

void CAddBookEntryDlg::OnBeforePopup() {
  CTabDialog::OnBeforePopup();
  // Wider than its first width where the fonts of the day need it, so that
  // the General page shows its rows whole; each widening is laid out
  // before the page is measured again.
  bool widened = false;
  for (int pass = 0; pass < 3; ++pass) {
    const int missing = GetGeneral()->WidthMissing();
    if (missing <= 0) break;
    Dimension width = 0;
    XtVaGetValues(m_shell, XmNwidth, &width, nullptr);
    XtVaSetValues(m_shell, XmNwidth, static_cast<Dimension>(width + missing), nullptr);
    widened = true;
  }
  if (widened) GetGeneral()->FitChoosers();
  // Taller where the fonts of the day need it, so that the Personal page's
  // four date rows stand apart. The page's frame of dates ends at 52 per
  // cent of the page, so the rows' form gains 52 per cent of each
  // heightening.
  for (int pass = 0; pass < 3; ++pass) {
    const int missing = GetPersonal()->HeightMissing();
    if (missing <= 0) break;
    Dimension height = 0;
    XtVaGetValues(m_shell, XmNheight, &height, nullptr);
    XtVaSetValues(m_shell, XmNheight,
                  static_cast<Dimension>(height + (missing * 100 + kDatesShare - 1) / kDatesShare),
                  nullptr);
  }
  XmProcessTraversal(GetFirstName()->GetTextWidget(), XmTRAVERSE_CURRENT);
}

KDR_ABPageBase* CAddBookEntryDlg::PageForTab(Widget tab) {
  if (tab == nullptr) return nullptr;
  if (tab == GetGeneral()->baseWidget()) return GetGeneral();
  if (tab == GetBusiness()->baseWidget()) return GetBusiness();
  if (tab == GetPersonal()->baseWidget()) return GetPersonal();
  if (tab == GetNotes()->baseWidget()) return GetNotes();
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
  if (current == GetGeneral()->baseWidget()) tab = 0;
  else if (current == GetBusiness()->baseWidget()) tab = 1;
  else if (current == GetPersonal()->baseWidget()) tab = 2;
  else if (current == GetNotes()->baseWidget()) tab = 3;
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
