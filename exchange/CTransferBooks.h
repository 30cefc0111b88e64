// CExport and CImport: the export and import tab dialogs over their books,
// with the calendar page as their one tab, and the commands that run them
// (Export Data..., Import Data...).
#ifndef QV_EXCHANGE_CTRANSFERBOOKS_H
#define QV_EXCHANGE_CTRANSFERBOOKS_H

#include <X11/Intrinsic.h>

#include "exchange/KDR_ExportBook.h"
#include "exchange/KDR_Import_Book.h"
#include "prefdialogs/CPrefTabDialog.h"

class CExportCalendar;
class CImportCalendar;

class CExport : public CPrefTabDialog, public KDR_ExportBook {
 public:
  // The Export command: the kind dialog, then the tab dialog. The context
  // (an address book shown by the window) is not used by this build.
  static bool DoExport(Widget parent, const void* context);

  CExport(const char* name, Widget parent, KDR_TransferType* type);
  ~CExport() override;
  const char* className() override { return "CExport"; }

  void ShowError(int code) override;
  void ShowMessage(int kind, uint16_t messageId, uint32_t number) override;
  KDR_ExportBase* CreateVCalendarExporter() override;
  KDR_ExportCalendarPage* GetCalendarPage() override;
  void EnableOK(bool on) override;

  void OnOkButton() override;
  void ApplyWorkingCopy() override {}
  uint16_t HelpTopic(Widget) override { return 10123; }
  bool CanLeaveTab(Widget tab) override;
  void OnTabSelected(Widget tab) override;

  CExportCalendar* GetCalendar() const { return m_calendar; }

 private:
  CExportCalendar* m_calendar = nullptr;
};

class CImport : public CPrefTabDialog, public KDR_Import_Book {
 public:
  // The Import command: the kind dialog, the file, its test, then the tab
  // dialog; the entries go to the agendas of the map.
  static bool DoImport(Widget parent, const KDR_ItemMap& agendas, const void* context);
  // The file dialog until a readable, not executable file is chosen.
  static bool AskImportFile(Widget parent, KDR_String& fileName);

  CImport(const char* name, Widget parent, KDR_TransferType* type);
  ~CImport() override;
  const char* className() override { return "CImport"; }

  void ShowError(int code) override;
  KDR_ImportCalendarPage* GetCalendarPage() override;
  KDR_ImportBase* CreateVCalendarImporter(const KDR_TransferCalSettings& settings,
                                          const KDR_String& fileName) override;
  void EnableOK(bool on) override;

  void OnOkButton() override;
  void ApplyWorkingCopy() override {}
  uint16_t HelpTopic(Widget) override { return 10139; }
  bool CanLeaveTab(Widget tab) override;
  void OnTabSelected(Widget tab) override;

  CImportCalendar* GetCalendar() const { return m_calendar; }

 private:
  CImportCalendar* m_calendar = nullptr;
};

// Called with each transfer dialog once it is built, before it runs (the
// window tests take their pictures through it); null by default.
extern void (*g_onTransferDialog)(CDialog* dialog);

#endif
