// The toolkit-free halves of the print dialogs.
//
// KDR_PrintSetupDialog: the layout half of every print dialog, the layout
// record of the chosen layout with the menu that lists the layouts. A new
// dialog starts from the layout in use; when it is destroyed with
// keepAsCurrent set, its layout becomes the one in use and is remembered.
// Reports (internal error, "KDR_PrintSetupDialog" 100): a remembered
// built-in layout the menu does not offer.
//
// KDR_AgendaPrintDialog: the request half of the agenda print dialog, a
// request with the two date controls of its form. The form answers the
// two reports.
#ifndef QV_PRINT_OPTIONS_KDR_PRINTSETUPDIALOG_H
#define QV_PRINT_OPTIONS_KDR_PRINTSETUPDIALOG_H

#include <cstdint>

#include "controls/core/KDR_TPopupMenu.h"
#include "print/options/KDR_PagesToPrint.h"
#include "print/options/KDR_PrintingOptions.h"

class KDR_DateControl;

class KDR_PrintSetupDialog : public KDR_PrintingOptions {
 public:
  KDR_PrintSetupDialog();
  ~KDR_PrintSetupDialog() override;
  KDR_PrintSetupDialog(const KDR_PrintSetupDialog&) = delete;
  KDR_PrintSetupDialog& operator=(const KDR_PrintSetupDialog&) = delete;

  void FillLayoutMenu();
  virtual void SelectLayout(int32_t id);

  KDR_TPopupMenu<unsigned int>* layoutMenu = nullptr;
  int32_t keepAsCurrent = 1;
};

class KDR_AgendaPrintDialog : public KDR_PagesToPrint {
 public:
  KDR_AgendaPrintDialog();
  virtual ~KDR_AgendaPrintDialog();

  void ShowDates();
  void ReadDates();
  // 1 when the request may be printed; else the form was told why and 0.
  int Validate();

  KDR_DateControl* fromDateControl = nullptr;
  KDR_DateControl* toDateControl = nullptr;

 protected:
  virtual void ReportBadDateInterval() = 0;
  virtual void ReportNoPageSelected() = 0;
};

// The output file name a print dialog proposes for a window's name: the
// name trimmed, without blanks, commas, points, underscores and slashes,
// followed by ".ps".
void KDR_MakePrintFileName(const char* name, char* buffer, size_t size);

#endif
