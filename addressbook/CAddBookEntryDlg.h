// CAddBookEntryDlg: the modal New, Edit and View Address Book Entry dialog:
// the first and last name fields above the tab stack with the General,
// Business, Personal and Notes pages, and OK, Cancel and Help. OK writes
// the entry; a failed write is reported and the dialog stays open with
// everything typed.
#ifndef QV_ADDRESSBOOK_CADDBOOKENTRYDLG_H
#define QV_ADDRESSBOOK_CADDBOOKENTRYDLG_H

#include <X11/Intrinsic.h>

#include "addressbook/ABEntryControls.h"
#include "addressbook/core/KDR_AddrBookEntryBook.h"
#include "platform/bx/bx.h"
#include "ui/CTabDialog.h"

class CAdBookBusiness;
class CAdBookGeneral;
class CAdBookNotes;
class CAdBookPersonal;
class CTextField;

class CAddBookEntryDlg : public BxUIComponent, public CTabDialog, public KDR_AddrBookEntryBook {
 public:
  CAddBookEntryDlg(const char* name, Widget parent, uint32_t mode);
  ~CAddBookEntryDlg() override;
  const char* className() override { return "CAddBookEntryDlg"; }

  // Runs the dialog on the caller's entry of the book; true once the entry
  // was written (or viewed) and OK closed the dialog, the record then
  // holding what was written.
  static bool Run(Widget parent, uint32_t mode, VELAPI_AddressBookEntry& record,
                  const VELAPI_AddressBook& book);
  // The help topic (a message id) of a mode and a tab (0 General to 3 Notes).
  static uint16_t HelpTopic(uint32_t mode, int tab);

  // KDR_AddrBookEntryBook
  void GetNames(KDR_String& last, KDR_String& first) override;
  void SendMail(VELAPI_xInstanceId id, KDR_String subject, uint32_t mask) override;
  void SetMode(uint32_t mode) override;
  bool NamesToRecord() override;
  void RecordToNames() override;

  // CTabDialog
  void OnBeforePopup() override;
  bool CanLeaveTab(Widget tab) override;
  void OnTabSelected(Widget tab) override;

  virtual void OnHelp();
  virtual void OnCancel();
  virtual void OnOk();

  KDR_ABPageBase* PageForTab(Widget tab);
  CAdBookGeneral* GetGeneral() const { return m_controls.general; }
  CAdBookBusiness* GetBusiness() const { return m_controls.business; }
  CAdBookPersonal* GetPersonal() const { return m_controls.personal; }
  CAdBookNotes* GetNotes() const { return m_controls.notes; }
  CTextField* GetLastName() const { return m_controls.lastName; }
  CTextField* GetFirstName() const { return m_controls.firstName; }
  Widget GetTabStack() const { return m_tabStack; }
  Widget GetOkButton() const { return btn_ok; }
  Widget GetCancelButton() const { return btn_cancel; }
  Widget GetHelpButton() const { return btn_help; }

  // A test may watch the dialog: called before its modal run starts.
  static void (*s_onCreated)(CAddBookEntryDlg* dialog);

 private:
  void Create(Widget parent);
  static void HelpCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void OkCB(Widget, XtPointer, XtPointer);
  static void TabCB(Widget, XtPointer, XtPointer);

  ABEntryControls m_controls;
  Widget m_form = nullptr;
  Widget m_tabStack = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
  bool m_closing = false;
};

#endif
