// CExport and CImport: the export and import tab dialogs over their books,
// with a calendar page and an address-book page of which the run's kind
// shows one, and the commands that run them (Export Data..., Import
// Data...).
#ifndef QV_EXCHANGE_CTRANSFERBOOKS_H
#define QV_EXCHANGE_CTRANSFERBOOKS_H

#include <X11/Intrinsic.h>

#include "exchange/KDR_ExportBook.h"
#include "exchange/KDR_Import_Book.h"
#include "prefdialogs/CPrefTabDialog.h"

class CExportAddressBook;
class CExportCalendar;
class CImportAddressBook;
class CImportCalendar;

class CExport : public CPrefTabDialog, public KDR_ExportBook {
 public:
  // The Export command: the kind dialog, which offers the agenda kinds
  // only, then the tab dialog with its calendar page. The context is the
  // address book (a VELAPI_xAddressBookId) of the window the command was
  // given in, or null.
  static bool DoExport(Widget parent, const void* context);
  // The tab dialog for a transfer record: an address-book kind shows the
  // address-book page, which chooses `book` when one is given.
  static bool RunExport(Widget parent, KDR_TransferType& request,
                        const VELAPI_xAddressBookId* book);

  CExport(const char* name, Widget parent, KDR_TransferType* type);
  ~CExport() override;
  const char* className() override { return "CExport"; }

  void ShowError(int code) override;
  void ShowMessage(int kind, uint16_t messageId, uint32_t number) override;
  void ShowExportReport(const KDR_ExportReport& report) override;
  KDR_ExportBase* CreateVCalendarExporter() override;
  KDR_ExportCalendarPage* GetCalendarPage() override;
  KDR_ExportABPage* GetABPage() override;
  void EnableOK(bool on) override;

  void OnOkButton() override;
  void ApplyWorkingCopy() override {}
  uint16_t HelpTopic(Widget) override { return 10123; }
  bool CanLeaveTab(Widget tab) override;
  void OnTabSelected(Widget tab) override;

  CExportCalendar* GetCalendar() const { return m_calendar; }
  CExportAddressBook* GetAddressBook() const { return m_addressBook; }

 private:
  CExportCalendar* m_calendar = nullptr;
  CExportAddressBook* m_addressBook = nullptr;
};

class CImport : public CPrefTabDialog, public KDR_Import_Book {
 public:
  // The Import command: the kind dialog, which offers the vCalendar file
  // only, the file, its test, then the tab dialog; the entries go to the
  // agendas of the map. The context is the address book of the window the
  // command was given in, or null; the request starts with address-book
  // data when there is one, and the kind chosen settles the data.
  static bool DoImport(Widget parent, const KDR_ItemMap& agendas, const void* context);
  // The tab dialog for a transfer record whose kind and tested file are
  // chosen. An address-book kind shows the address-book page, unset: its
  // caller gives it the record before the tab is shown. An empty
  // delimited file is refused by TestImportFile (22826).
  static bool RunImport(Widget parent, const KDR_ItemMap& agendas, KDR_TransferType& request);
  // The test of the chosen file for the kind; false after the message.
  static bool TestImportFile(const KDR_TransferType& request);
  // The file dialog until a readable, not executable file is chosen.
  static bool AskImportFile(Widget parent, KDR_String& fileName);

  CImport(const char* name, Widget parent, KDR_TransferType* type);
  ~CImport() override;
  const char* className() override { return "CImport"; }

  void ShowError(int code) override;
  KDR_ImportCalendarPage* GetCalendarPage() override;
  KDR_ImportABPage* GetABPage() override;
  KDR_ImportBase* CreateVCalendarImporter(const KDR_TransferCalSettings& settings,
                                          const KDR_String& fileName) override;
  void EnableOK(bool on) override;

  void OnOkButton() override;
  void ApplyWorkingCopy() override {}
  uint16_t HelpTopic(Widget) override { return 10139; }
  bool CanLeaveTab(Widget tab) override;
  void OnTabSelected(Widget tab) override;

  CImportCalendar* GetCalendar() const { return m_calendar; }
  CImportAddressBook* GetAddressBook() const { return m_addressBook; }

 private:
  CImportCalendar* m_calendar = nullptr;
  CImportAddressBook* m_addressBook = nullptr;
};

// Called with each transfer dialog once it is built, before it runs (the
// window tests take their pictures through it); null by default.
extern void (*g_onTransferDialog)(CDialog* dialog);

#endif
