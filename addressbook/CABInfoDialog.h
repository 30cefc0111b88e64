// CABInfoDialog: "New Address Book" / "Edit Address Book", the tab dialog
// of a book's name (General) and the labels of its four user fields
// (Labels); logic in KDR_ABInfoBook. OK ("Create" for a new book) writes
// the shown page and saves; it is insensitive while the name is empty. A
// public book the user may not change shows its name as a label and OK
// writes nothing. A book that cannot be read is reported and the dialog
// is not shown.
#ifndef QV_ADDRESSBOOK_CABINFODIALOG_H
#define QV_ADDRESSBOOK_CABINFODIALOG_H

#include <X11/Intrinsic.h>

#include "addressbook/core/KDR_ABInfoBook.h"
#include "platform/bx/bx.h"
#include "ui/CListener.h"
#include "ui/CTabDialog.h"

class CABInfoDialog;
class CTextField;

class CABInfoGeneral : public BxUIComponent, public KDR_ABInfoPageGeneral, public CListener {
 public:
  CABInfoGeneral(const char* name, KDR_Database* database);
  ~CABInfoGeneral() override;
  const char* className() override { return "CABInfoGeneral"; }
  virtual void create(Widget parent);
  // Takes the dialog's modes: no entry count for a new book, the name as
  // a label for a book the user may not change.
  void SetDialog(CABInfoDialog* dialog);
  bool ReadControls() override;
  void WriteControls() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  CTextField* NameField() const { return edit_name; }
  Widget NameLabel() const { return lbl_name; }
  Widget CountLabel() const { return num_entries; }

 protected:
  void ReportMissingName() override;

 private:
  CABInfoDialog* m_dialog = nullptr;
  Widget s_name = nullptr, lbl_name = nullptr;
  Widget s_numberEntries = nullptr, num_entries = nullptr;
  CTextField* edit_name = nullptr;
};

class CABInfoLabels : public BxUIComponent, public KDR_ABInfoPageLabels {
 public:
  CABInfoLabels(const char* name, KDR_Database* database);
  ~CABInfoLabels() override;
  const char* className() override { return "CABInfoLabels"; }
  virtual void create(Widget parent);
  bool ReadControls() override;
  void WriteControls() override;
  CTextField* LabelField(int i) const { return edit_label[i]; }

 private:
  CTextField* edit_label[4] = {};
};

class CABInfoDialog : public BxUIComponent, public CTabDialog, public KDR_ABInfoBook {
 public:
  CABInfoDialog(const char* name, Widget parent);
  ~CABInfoDialog() override;
  // A null id creates a book. True after OK with the book's id (the new
  // one for a new book); false after Cancel or a close, id untouched.
  static bool Run(Widget parent, VELAPI_xAddressBookId& id);
  // Called once the dialog is loaded, before its modal loop (tests).
  static void (*s_onCreated)(CABInfoDialog* dialog);

  const char* className() override { return "CABInfoDialog"; }
  virtual void create(Widget parent);
  void Init(const VELAPI_xAddressBookId& id);
  KDR_ABInfoPageBase* GetPage(Widget tab);
  void SetOkSensitive(bool on);
  bool CanLeaveTab(Widget tab) override;
  void OnTabSelected(Widget tab) override;
  void OnBeforePopup() override;

  CABInfoGeneral* General() const { return m_general; }
  CABInfoLabels* Labels() const { return m_labels; }
  Widget OkButton() const { return btn_ok; }
  Widget TabStackWidget() const { return tabStack1; }
  // The help topic of the shown tab; 0 with none.
  uint16_t HelpTopic();
  virtual void OnOk();
  virtual void OnCancel();
  virtual void OnHelp();

 protected:
  int ShowMessage(int kind, const KDR_String& message) override;

 private:
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);
  static void TabCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget tabStack1 = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
  CABInfoGeneral* m_general = nullptr;
  CABInfoLabels* m_labels = nullptr;
  bool m_closing = false;
};

#endif
