/*
 * Connects the exchange classes to the rest of the program through one service object, the command
 * dialog hook and two hooks of the export calendar page. InstallExchangeServices sets all of them.
 * Calendar entries and tasks are exported through a shared helper that builds the text in memory,
 * while cards go straight to the caller's stream. The Export and Import dialogs are started with
 * the address book of the current window, if there is one.
 */
#include "exchange/CExchangeServices.h"

#include "addressbook/CAddrBookWindow.h"
#include "app/CommandHooks.h"
#include "exchange/CExportVCalendar.h"
#include "exchange/CTransferBooks.h"
#include "exchange/CImportVCalendar.h"
#include "exchange/CTransferPages.h"
#include "exchange/KDR_ExportVCard.h"
#include "exchange/KDR_ImportVCard.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Stream.h"
#include "people/CSearchMany.h"
#include "people/CSelectGroup.h"
#include "ui/CTransferServices.h"

namespace {

// One vCalendar text for the copy, made in memory first so that a failure
// writes nothing to the caller's stream.
template <class F>
bool Copy(KDR_OutStream& out, F exportOne) {
  // Without a database nothing is exported and no error is reported.
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database == nullptr) return false;
  KDR_OutStrStream text(KDR_BYTEORDER_HOST);
  uint32_t result = 0;
  uint32_t failed = 0;
  try {
    CExportVCalendar exporter(database, text);
    result = exportOne(exporter);
    // The count has to be taken inside the try block, where the exporter lives; the text outlives
    // it and is read further down.
    failed = exporter.GetFailedCount();
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    else
      ReportInternalError("CExportVCalendar", 20);
    return false;
  }
  // Failed items are reported but do not by themselves stop the copy: with a result of 0 and some
  // text, it is still written.
  if (failed != 0) ReportInternalError("CExportVCalendar", 10);
  if (result != 0 || text.GetSize() == 0) return false;
  // A short write counts as a failure: if 499 of 500 bytes are taken, error 30 is reported and the
  // result is false.
  if (out.Write(text.GetBuffer(), text.GetSize()) != text.GetSize()) {
    ReportInternalError("CExportVCalendar", 30);
    return false;
  }
  out.Sync();
  return true;
}

class CExchangeServices : public CTransferServices {
 public:
  bool ExportEntry(KDR_Event* entry, KDR_OutStream& out) override {
    if (entry == nullptr) return false;
    return Copy(out, [entry](CExportVCalendar& e) { return e.ExportEvent(*entry); });
  }
  bool ExportTask(KDR_Task* task, KDR_OutStream& out) override {
    if (task == nullptr) return false;
    return Copy(out, [task](CExportVCalendar& e) { return e.ExportTask(*task); });
  }
  bool ExportCard(const VELAPI_AddressBookEntry& record, KDR_OutStream& out) override {
    KDR_ExportVCard exporter(KDR_Database::GetDatabase(), out);
    return exporter.ExportEntry(record);
  }
  bool IsVCalendarData(const char* bytes, uint32_t length, bool quick) override {
    return KDR_ImportVCalendar::IsVCalendarData(bytes, length, quick);
  }
  bool IsVCardData(const char* bytes, uint32_t length, bool quick) override {
    return KDR_ImportVCard::IsVCardData(bytes, length, quick);
  }
  void ImportVCalendar(Widget parent, KDR_InStream& in, KDR_OwnersMap& owners, int preview,
                       int withEntries, int withTasks, uint32_t firstMinute,
                       uint32_t lastMinute) override {
    CImportVCalendar importer(parent, in, owners, preview != 0, withEntries != 0,
                              withTasks != 0, firstMinute, lastMinute);
    importer.Run();
  }
  void ImportVCard(const VELAPI_xAddressBookId& book, const char* text) override {
    KDR_ImportVCard importer(KDR_Database::GetDatabase(), book, text);
    importer.Run();
  }
};

// Static, so the pointer given to SetTransferServices stays valid after installation returns.
CExchangeServices s_services;

// The book of the address-book window the command was given in, or null.
const VELAPI_xAddressBookId* AddressBookContext(CWindow* window, VELAPI_xAddressBookId& book) {
  // A null window, or one whose address-book window is of another class, ends in a null result.
  // Otherwise the result points into the caller's book, which must live as long as it is used.
  CWindow* found = window != nullptr ? window->GetAddrBookWindow() : nullptr;
  auto* addressBook = dynamic_cast<CAddrBookWindow*>(found);
  if (addressBook == nullptr) return nullptr;
  book = addressBook->GetAddressBookId();
  return &book;
}

// The Export and Import commands' dialogs; every other dialog goes to the
// hooks installed before.
void InstallTransferCommands() {
  CommandHooks& hooks = CommandHooks::Get();
  // Taken before the hook is replaced and captured by value, so that the default case reaches the
  // earlier handler and not this one. Each further installation would add another link to the
  // chain.
  auto previous = hooks.runDialog;
  hooks.runDialog = [previous](CommandDialog dialog, Widget parent, CWindow* window) -> bool {
    switch (dialog) {
      case CommandDialog::kExportData: {
        // From an address-book window the run may carry its book.
        VELAPI_xAddressBookId book{};
        return CExport::DoExport(parent, AddressBookContext(window, book));
      }
      case CommandDialog::kImportData: {
        KDR_Database* db = KDR_Database::GetDatabase();
        if (db == nullptr) return false;
        KDR_ItemMap agendas;
        // The import starts with a map holding the database's own item.
        agendas.Add(db->GetItemId(), db->GetItemRecord());
        VELAPI_xAddressBookId book{};
        return CImport::DoImport(parent, agendas, AddressBookContext(window, book));
      }
      default:
        return previous ? previous(dialog, parent, window) : false;
    }
  };
}

}  // namespace

void InstallExchangeServices() {
  SetTransferServices(&s_services);
  InstallTransferCommands();
  // The export calendar page's Search and Groups buttons.
  CExportCalendar::SetSearchHook([](Widget parent, KDR_ItemMap& chosen) {
    // A return of exactly 1 counts as a choice made; any other value gives false.
    return RunSearchMany(parent, chosen, 0, 7, 1) == 1;
  });
  CExportCalendar::SetGroupHook([](Widget parent, VELAPI_xGroupId& group) {
    return CSelectGroup::Run(parent, group) == 1;
  });
}

// Clears the services only if they are still the ones set here, so a later replacement is kept.
// The command and page hooks stay installed.
void UninstallExchangeServices() {
  if (GetTransferServices() == &s_services) SetTransferServices(nullptr);
}
