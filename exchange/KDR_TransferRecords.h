// The records one transfer carries: the choice of the Export or Import
// command (KDR_TransferType), and the settings the tab pages hand to their
// book and on to the writer or reader (KDR_TransferCalSettings,
// KDR_TransferABSettings).
#ifndef QV_EXCHANGE_KDR_TRANSFERRECORDS_H
#define QV_EXCHANGE_KDR_TRANSFERRECORDS_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"

// One transfer choice. The command makes it, the kind dialog fills it and
// the books point at it without owning it.
struct KDR_TransferType {
  uint32_t kind = 0;             // message id of the transfer kind
  uint32_t import = 1;           // true for an import
  uint32_t calendarData = 0;     // the calendar page is shown
  uint32_t addressBookData = 0;  // the address-book page is shown
  KDR_String fileName;           // the file to import
};

// Units of a range relative to today.
enum : uint32_t { kRangeDays = 0, kRangeWeeks = 1, kRangeMonths = 2, kRangeYears = 3 };

// What a calendar page hands to its book.
struct KDR_TransferCalSettings {
  uint32_t events = 0;  // take events
  uint32_t tasks = 0;   // take tasks
  // The "from" and "to" dates as minutes since 1991: the export page holds
  // the local day without a zone shift, the import page its local midnight
  // in UTC.
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t dateRange = 0;      // the range runs from start to end
  uint32_t relativeToday = 0;  // a period around today; neither: all entries
  uint32_t unitsBefore = 0;
  uint32_t unitBefore = kRangeDays;
  uint32_t unitsAfter = 0;
  uint32_t unitAfter = kRangeDays;
  KDR_ItemSet* agendas = nullptr;  // export: the agendas to export (not owned)
};

// What an address-book page hands to its book.
struct KDR_TransferABSettings {
  VELAPI_xAddressBookId book{};
  VELAPI_xItemId owner{};
  uint16_t fieldCount = 0;
  uint32_t* fields = nullptr;  // one field id per position, 0 for none
};

#endif
