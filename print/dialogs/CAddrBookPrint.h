// CAddrBookPrint: the print dialog of the address book: the common dialog
// with a frame "Print" for the number of columns (1 to 3), all or only
// the marked entries, and all fields or only the column fields. The
// choices go into the layout options at Preview... and OK. An entries
// request (the selected entries) offers no choice of entries.
//
// Widgets added: cAddrBookPrint_frame/cAddrBookPrint_lblPrint/
// cAddrBookPrint_form with cAddrBookPrint_radioEntries
// (cAddrBookPrint_btn_allEntries, cAddrBookPrint_btn_markedEntries),
// cAddrBookPrint_radioFields (cAddrBookPrint_btn_allFields,
// cAddrBookPrint_btn_columnFields) and combo_columns.
#ifndef QV_PRINT_DIALOGS_CADDRBOOKPRINT_H
#define QV_PRINT_DIALOGS_CADDRBOOKPRINT_H

#include "print/dialogs/CDefaultPrint.h"
#include "print/options/KDR_AddrBookPrintDialog.h"

class CAddrBookPrint : public CDefaultPrint, public KDR_AddrBookPrintDialog {
 public:
  // The selected entries; a print to a file proposes no name.
  static void Print(Widget parent, KDR_PagesToPrint* request);
  // The view page, a print to a file proposing the name.
  static void PrintAs(Widget parent, KDR_PagesToPrint* request, KDR_String name);
  // A test may watch each dialog once it is built.
  static void (*s_onCreated)(CAddrBookPrint* dialog);

  CAddrBookPrint(const char* name, Widget parent, KDR_PagesToPrint* request);
  ~CAddrBookPrint() override;

  const char* className() override { return "CAddrBookPrint"; }
  void create(Widget parent) override;
  void CreateExtraControls(Widget form) override;
  void OnPreview() override;
  void OnHelp() override;
  void OnPrint() override;
  void Initialize() override;
  int ReadRadioButtons() override;
  void WriteRadioButtons() override;
  KDR_TPopupMenu<unsigned int>* GetColumnsMenu() override;

  CU32ComboBox* GetColumnsCombo() const { return m_columns; }
  // 0 all entries, 1 marked entries, 2 all fields, 3 column fields.
  Widget GetToggle(int i) const { return m_toggles[i]; }
  Widget GetEntriesBox() const { return m_entriesBox; }
  Widget GetFieldsBox() const { return m_fieldsBox; }

 private:
  static void Open(Widget parent, KDR_PagesToPrint* request, const KDR_String* name);

  CU32ComboBox* m_columns = nullptr;
  Widget m_entriesBox = nullptr;
  Widget m_fieldsBox = nullptr;
  Widget m_toggles[4] = {};
};

#endif
