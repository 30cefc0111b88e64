// CTransferServices: the vCalendar and vCard conversions that the clipboard
// and drag and drop use. The import and export classes live in a layer
// above this one; that layer installs an implementation at start-up
// (InstallExchangeServices in exchange/). With nothing installed nothing is
// written, no text is recognised and nothing is imported.
#ifndef QV_UI_CTRANSFERSERVICES_H
#define QV_UI_CTRANSFERSERVICES_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "lib/api/velapi_ids.h"

#include <X11/Intrinsic.h>

class KDR_Event;
class KDR_Task;
class KDR_OutStream;
class KDR_InStream;
struct VELAPI_AddressBookEntry;

// The agendas that pasted or dropped entries go into.
typedef KDR_ItemMap KDR_OwnersMap;

// The whole range of agenda minutes an import takes.
enum : uint32_t { kImportFirstMinute = 44940, kImportLastMinute = 24674700 };

class CTransferServices {
 public:
  virtual ~CTransferServices();

  // One complete vCalendar object for the entry or the task, or the vCard
  // of an address-book entry, written to `out`; true when something was
  // written. Failures are reported to the user by the implementation.
  virtual bool ExportEntry(KDR_Event* entry, KDR_OutStream& out) = 0;
  virtual bool ExportTask(KDR_Task* task, KDR_OutStream& out) = 0;
  virtual bool ExportCard(const VELAPI_AddressBookEntry& record, KDR_OutStream& out) = 0;

  // Whether the bytes hold vCalendar (vCard) text: a BEGIN line among the
  // first 25 lines; without `quick` the matching END line must follow.
  virtual bool IsVCalendarData(const char* bytes, uint32_t length, bool quick) = 0;
  virtual bool IsVCardData(const char* bytes, uint32_t length, bool quick) = 0;

  // Imports the vCalendar text of `in` into the agendas of `owners`
  // (preview and content switches as the import object takes them).
  // Import errors are reported by the import itself.
  virtual void ImportVCalendar(Widget parent, KDR_InStream& in, KDR_OwnersMap& owners,
                               int preview, int withEntries, int withTasks,
                               uint32_t firstMinute, uint32_t lastMinute) = 0;
  // Imports the NUL-terminated vCard text into the address book.
  virtual void ImportVCard(const VELAPI_xAddressBookId& book, const char* text) = 0;
};

// The installed services, or null. Not owned.
CTransferServices* GetTransferServices();
void SetTransferServices(CTransferServices* services);

#endif
