// The export and import books.
#include <cstring>
#include <memory>

#include "exchange/KDR_ExportABPage.h"
#include "exchange/KDR_ExportASCII.h"
#include "exchange/KDR_ExportAddressBook.h"
#include "exchange/KDR_ImportABPage.h"
#include "exchange/KDR_ImportAddressBook.h"
#include "exchange/KDR_ExportActivity.h"
#include "exchange/KDR_ExportBook.h"
#include "exchange/KDR_ExportCalendarPage.h"
#include "exchange/KDR_ExportDelimited.h"
#include "exchange/KDR_ExportReport.h"
#include "exchange/KDR_ImportBase.h"
#include "exchange/KDR_ImportCalendarPage.h"
#include "exchange/KDR_Import_Book.h"
#include "exchange/KDR_TransferDialog.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"

namespace {

// The count is capped at 32767 before the sign is applied, so the product fits an int16_t: 40000
// units back becomes -32767 instead of wrapping round to a positive number. A unit outside the
// range enum is moved as days.
void Move(uint32_t& minutes, uint32_t count, uint32_t unit, int sign) {
  const int16_t n = static_cast<int16_t>(sign * static_cast<int32_t>(count > 32767 ? 32767 : count));
  switch (unit) {
    case kRangeWeeks: KDR_DateAndTime::AddWeeks(minutes, n); break;
    case kRangeMonths: KDR_DateAndTime::AddMonths(minutes, n); break;
    case kRangeYears: KDR_DateAndTime::AddYears(minutes, n); break;
    default: KDR_DateAndTime::AddDays(minutes, n); break;
  }
}

BK_DATE Today() {
  BK_DATE d;
  // Zeroed first, so a member that GetToday might leave alone is not stack garbage.
  std::memset(&d, 0, sizeof d);
  KDR_DateAndTime::GetToday(d);
  return d;
}

}  // namespace

// Turns a page's settings into the first and last minute to transfer, for both books. An explicit
// date range wins when both flags are set. Only a reversed date range answers false, and then
// start and end keep their old values.
bool KDR_TransferRange(const KDR_TransferCalSettings& s, uint32_t& start, uint32_t& end) {
  if (s.dateRange) {
    // The end date is the first minute of the last day, so 1439 more reaches its 23:59. With both
    // dates at 1440 the range is 1440 to 2879, one whole day instead of a single minute.
    const uint32_t first = s.start, last = s.end + 1439;
    if (s.end < s.start) return false;
    start = KDR_DateAndTime::LocalToUtc(first);
    end = KDR_DateAndTime::LocalToUtc(last);
  } else if (s.relativeToday) {
    // Today's local midnight is already in UTC.
    start = end = KDR_DateAndTime::GetTodayStart();
    // Both ends leave from the same midnight, so zero units on both sides still give the whole of
    // today. One week before and two days after run from midnight seven days ago to 23:59 of the
    // day after tomorrow.
    Move(start, s.unitsBefore, s.unitBefore, -1);
    Move(end, s.unitsAfter, s.unitAfter, 1);
    end += 1439;
  } else {
    start = 44940;
    end = 24674700;
  }
  return true;
}

// --- Export --------------------------------------------------------------------------------

KDR_ExportBook::KDR_ExportBook(KDR_Database* database, KDR_TransferType* type)
    : m_database(database), m_type(type), m_start(Today()), m_end(m_start) {}

KDR_ExportBook::~KDR_ExportBook() = default;

// The return value is 0 in every case, so a caller must test the writer instead: it stays null
// without a type, for a kind not listed, and for an address-book kind without settings. The caller
// owns the new object.
uint32_t KDR_ExportBook::CreateExporter(KDR_ExportBase*& writer,
                                        const KDR_TransferABSettings* ab) {
  writer = nullptr;
  switch (m_type != nullptr ? m_type->kind : 0) {
    case kKindCommaAddressBook:
      if (ab != nullptr) writer = new KDR_ExportAB(m_database, ab, ',');
      break;
    case kKindTabAddressBook:
      if (ab != nullptr) writer = new KDR_ExportAB(m_database, ab, '\t');
      break;
    case kKindVCalendar: writer = CreateVCalendarExporter(); break;
    case kKindCommaAgenda: writer = new KDR_ExportDelComma(m_database); break;
    case kKindTabAgenda: writer = new KDR_ExportDelTab(m_database); break;
    case kKindActivityByDate: writer = new KDR_ExportASCIIByDate(m_database); break;
    case kKindActivityByPerson: writer = new KDR_ExportByItem(m_database); break;
    default: break;
  }
  return 0;
}

bool KDR_ExportBook::ExportAddressBook() {
  KDR_ExportABPage* page = GetABPage();
  if (page == nullptr) return false;
  KDR_TransferABSettings* settings = page->GetSettings();
  try {
    VELAPI_AddressBook book = {};
    // The record fetched is not used; the call is made for its exception, which tells that the
    // chosen book cannot be read before any writer exists.
    m_database->AddressBookGetById(0, settings->book, book);
  } catch (int) {
    ShowError(3);
    return false;
  }
  bool anyField = false;
  // Zero marks a position without a field, so at least one nonzero id is needed. Both a count of 0
  // and a table such as 0, 0, 0 end in error 4.
  for (uint16_t i = 0; i < settings->fieldCount; ++i) anyField = anyField || settings->fields[i] != 0;
  if (!anyField) {
    ShowError(4);
    return false;
  }
  KDR_ExportBase* made = nullptr;
  CreateExporter(made, settings);
  std::unique_ptr<KDR_ExportBase> writer(made);
  if (writer == nullptr) return false;
  // A result other than kExportDone removes the output and leaves the options unsaved. An int
  // thrown here is caught in Export, which calls this method.
  if (writer->ExportAddressBook(0) != kExportDone) {
    writer->DeleteOutputFile();
    return false;
  }
  page->SaveOptions();
  return true;
}

// Address-book data is tested first, so a type with both flags set exports only the address book.
// The computed range goes into locals, which leaves the dates in the page's settings unchanged.
bool KDR_ExportBook::Export() {
  try {
    if (m_type != nullptr && m_type->addressBookData) return ExportAddressBook();
    KDR_ExportCalendarPage* page =
        m_type != nullptr && m_type->calendarData ? GetCalendarPage() : nullptr;
    if (page == nullptr) return false;
    KDR_TransferCalSettings* settings = page->GetSettings();
    uint32_t start = 0, end = 0;
    if (!KDR_TransferRange(*settings, start, end)) {
      ShowError(1);
      return false;
    }
    KDR_ExportBase* made = nullptr;
    CreateExporter(made);
    std::unique_ptr<KDR_ExportBase> writer(made);
    if (writer == nullptr || settings->agendas == nullptr) return false;
    uint32_t result = writer->Export(start, end, *settings->agendas, settings->events != 0,
                                     settings->tasks != 0);
    // An empty export gets its message here but still goes on to the test below, where it counts
    // as not done: its file is deleted and false is returned.
    if (result == kExportNothing) ShowMessage(2, 22843, 0);
    // The files written stand without the entries that could not be
    // converted: the user is told which and why.
    KDR_ExportReport report(*writer);
    if (report.IsNeeded()) ShowExportReport(report);
    if (result != kExportDone) {
      writer->DeleteOutputFile();
      return false;
    }
    page->SaveOptions();
    return true;
  } catch (int) {
    // The run fails without a box of the book's own; the dialog stays open.
    return false;
  }
}

// A page that is not shown does not hold the button back, so with neither page OK is enabled; with
// both, each must be complete.
void KDR_ExportBook::UpdateOKButton() {
  bool complete = true;
  KDR_ExportCalendarPage* page = m_type != nullptr && m_type->calendarData ? GetCalendarPage() : nullptr;
  if (page != nullptr) complete = page->IsComplete();
  KDR_ExportABPage* ab = m_type != nullptr && m_type->addressBookData ? GetABPage() : nullptr;
  if (ab != nullptr) complete = complete && ab->IsComplete();
  EnableOK(complete);
}

// --- Import --------------------------------------------------------------------------------

KDR_Import_Book::KDR_Import_Book(KDR_Database* database, KDR_TransferType* type)
    : m_type(type), m_database(database), m_start(Today()), m_end(m_start) {}

KDR_Import_Book::~KDR_Import_Book() = default;

// Fills the reader for the vCalendar kind only and returns 0 regardless, so null is the sign of a
// kind it does not handle. Address-book kinds go through CreateABImporter.
uint32_t KDR_Import_Book::CreateImporter(const KDR_TransferCalSettings& settings,
                                         const KDR_String& fileName, KDR_ImportBase*& reader) {
  reader = nullptr;
  if (m_type != nullptr && m_type->kind == kKindVCalendar)
    reader = CreateVCalendarImporter(settings, fileName);
  return 0;
}

KDR_ImportBase* KDR_Import_Book::CreateABImporter(const KDR_TransferABSettings& settings,
                                                  const KDR_String& fileName) {
  const uint32_t kind = m_type != nullptr ? m_type->kind : 0;
  if (kind != kKindCommaAddressBook && kind != kKindTabAddressBook) return nullptr;
  // The reader is handed the address of the settings and the name's buffer, not copies made here,
  // so the caller should keep both alive as long as the reader.
  auto* reader = new KDR_ImportAB(m_database, fileName.GetBuffer(),
                                  kind == kKindTabAddressBook ? '\t' : ',', &settings);
  if (KDR_ImportABPage* page = GetABPage()) reader->SetEntryLimit(page->GetEntryLimit());
  return reader;
}

// True also when no address-book page is in use, so a calendar import passes straight through.
bool KDR_Import_Book::ConfirmABPage() {
  KDR_ImportABPage* page = m_type != nullptr && m_type->addressBookData ? GetABPage() : nullptr;
  return page == nullptr || page->ConfirmEntryLimit();
}

bool KDR_Import_Book::CheckAddressBook(KDR_TransferABSettings& settings) {
  KDR_ImportABPage* page = GetABPage();
  if (page == nullptr) return false;
  // A shallow copy: the fields pointer still refers to the page's table, so the page must outlive
  // the use of these settings.
  settings = *page->GetSettings();
  try {
    VELAPI_AddressBook book = {};
    m_database->AddressBookGetById(0, settings.book, book);
  } catch (int) {
    ShowError(3);
    return false;
  }
  for (uint16_t i = 0; i < settings.fieldCount; ++i)
    if (settings.fields[i] != 0) return true;
  ShowError(4);
  return false;
}

bool KDR_Import_Book::ImportAddressBook() {
  // Declared before the reader and therefore destroyed after it, which keeps the address given to
  // CreateABImporter valid.
  KDR_TransferABSettings settings;
  if (!CheckAddressBook(settings)) return false;
  std::unique_ptr<KDR_ImportBase> reader(CreateABImporter(settings, m_type->fileName));
  if (reader == nullptr) return false;
  bool ok = reader->Import();
  // Unlike the export, the options are saved even when the import answers false; only an exception
  // skips this.
  GetABPage()->SaveOptions();
  return ok;
}

// Overwrites the dates with the computed range, so it may run only once on a given copy: a second
// run would convert the date range again and add another 1439 minutes.
bool KDR_Import_Book::GetCalendarRange(KDR_TransferCalSettings& settings) {
  uint32_t start = 0, end = 0;
  if (!KDR_TransferRange(settings, start, end)) {
    ShowError(1);
    return false;
  }
  settings.start = start;
  settings.end = end;
  return true;
}

bool KDR_Import_Book::Import() {
  // A No to the question on the room left ends the action at once.
  if (!ConfirmABPage()) return false;
  KDR_BusyScope busy;
  try {
    if (m_type != nullptr && m_type->addressBookData) return ImportAddressBook();
    KDR_ImportCalendarPage* page =
        m_type != nullptr && m_type->calendarData ? GetCalendarPage() : nullptr;
    if (page == nullptr) return false;
    // A copy, because GetCalendarRange replaces its start and end; the page's own record keeps the
    // dates as entered.
    KDR_TransferCalSettings settings = *page->GetSettings();
    if (!GetCalendarRange(settings)) return false;
    KDR_ImportBase* made = nullptr;
    CreateImporter(settings, m_type->fileName, made);
    std::unique_ptr<KDR_ImportBase> reader(made);
    if (reader == nullptr) return false;
    bool ok = reader->Import();
    page->SaveOptions(settings);
    return ok;
  } catch (int) {
    // The run fails without a box of the book's own; the dialog stays open.
    return false;
  }
}

void KDR_Import_Book::UpdateOKButton() {
  bool complete = true;
  KDR_ImportCalendarPage* page = m_type != nullptr && m_type->calendarData ? GetCalendarPage() : nullptr;
  if (page != nullptr) complete = page->IsComplete();
  KDR_ImportABPage* ab = m_type != nullptr && m_type->addressBookData ? GetABPage() : nullptr;
  if (ab != nullptr) complete = complete && ab->IsComplete();
  EnableOK(complete);
}
