#include "exchange/CExchangeServices.h"

#include "exchange/CExportVCalendar.h"
#include "exchange/CImportVCalendar.h"
#include "exchange/KDR_ExportVCard.h"
#include "exchange/KDR_ImportVCard.h"
#include "ui/CTransferServices.h"

namespace {

class CExchangeServices : public CTransferServices {
 public:
  bool ExportEntry(KDR_Event* entry, KDR_OutStream& out) override {
    CExportVCalendar exporter(KDR_Database::GetDatabase(), out);
    return exporter.ExportEntry(entry);
  }
  bool ExportTask(KDR_Task* task, KDR_OutStream& out) override {
    CExportVCalendar exporter(KDR_Database::GetDatabase(), out);
    return exporter.ExportTask(task);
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
    CImportVCalendar importer(parent, in, owners, preview, withEntries, withTasks,
                              firstMinute, lastMinute);
    importer.Run();
  }
  void ImportVCard(const VELAPI_xAddressBookId& book, const char* text) override {
    KDR_ImportVCard importer(KDR_Database::GetDatabase(), book, text);
    importer.Run();
  }
};

CExchangeServices s_services;

}  // namespace

void InstallExchangeServices() { SetTransferServices(&s_services); }

void UninstallExchangeServices() {
  if (GetTransferServices() == &s_services) SetTransferServices(nullptr);
}
