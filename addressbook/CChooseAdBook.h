// CChooseAdBook: the choice of an address book for Open, Delete or
// Information (logic in KDR_ChooseAdBookDialog); the title and the help
// topic follow the mode. A double click on a row chooses it as OK does;
// OK is sensitive while a row is selected and does nothing without one.
#ifndef QV_ADDRESSBOOK_CCHOOSEADBOOK_H
#define QV_ADDRESSBOOK_CCHOOSEADBOOK_H

#include <X11/Intrinsic.h>

#include "addressbook/core/KDR_ChooseAdBookDialog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

template <typename T>
class TListBox;

class CChooseAdBook : public BxUIComponent, public CDialog, public KDR_ChooseAdBookDialog {
 public:
  CChooseAdBook(const char* name, Widget parent);
  ~CChooseAdBook() override;
  // True with the chosen book's id on OK; else false, `chosen` untouched.
  static bool Run(Widget parent, KDR_AddressBookMap* books, VELAPI_xAddressBookId& chosen,
                  uint32_t mode);
  // Called once the dialog is filled, before its modal loop (tests).
  static void (*s_onCreated)(CChooseAdBook* dialog);

  const char* className() override { return "CChooseAdBook"; }
  virtual void create(Widget parent);
  void SetTitle(uint32_t mode);
  void OnResize() override;
  void OnBeforePopup() override;
  KDR_TListBox<VELAPI_xAddressBookId>* GetListBox() override;
  void UpdateOkButton() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  TListBox<VELAPI_xAddressBookId>* List() const { return list_books; }
  Widget OkButton() const { return btn_ok; }
  Widget HelpButton() const { return btn_help; }

 private:
  virtual void OnOk();
  virtual void OnCancel();
  virtual void OnHelp();
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget s_caption = nullptr;
  TListBox<VELAPI_xAddressBookId>* list_books = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
};

#endif
