// KDR_AddrBookPrintDialog: the address-book choices of the address-book
// print dialog without its window: the number of columns (1 to 3, a menu
// of "1 column", "2 columns", "3 columns"), all or only the marked
// entries, all fields or only the column fields. They are read from and
// written to the dialog's layout options; the form supplies the menu and
// the radio buttons.
#ifndef QV_PRINT_OPTIONS_KDR_ADDRBOOKPRINTDIALOG_H
#define QV_PRINT_OPTIONS_KDR_ADDRBOOKPRINTDIALOG_H

#include <cstdint>

#include "controls/core/KDR_TPopupMenu.h"

class KDR_PrintingOptions;

class KDR_AddrBookPrintDialog {
 public:
  explicit KDR_AddrBookPrintDialog(KDR_PrintingOptions* options) : options(options) {}
  virtual ~KDR_AddrBookPrintDialog() = default;

  // Reads the form; when it accepts, the columns (the menu's position plus
  // one), and both flags go into the options. What the form answered.
  virtual int Apply();
  // Fills the menu, selects the options' columns (a count outside 1-3
  // selects "1 column") and shows the options' two flags.
  virtual void Initialize();
  // Reads the two flags from the form; non-zero when acceptable.
  virtual int ReadRadioButtons() = 0;
  virtual void WriteRadioButtons() = 0;
  virtual KDR_TPopupMenu<unsigned int>* GetColumnsMenu() = 0;

  static void FillColumnsMenu(KDR_TPopupMenu<unsigned int>& menu);

  KDR_TPopupMenu<unsigned int>* columnsMenu = nullptr;
  uint32_t markedEntriesOnly = 0;
  uint32_t columnFieldsOnly = 0;
  KDR_PrintingOptions* options;
};

#endif
