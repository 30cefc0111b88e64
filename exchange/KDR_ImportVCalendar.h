// KDR_ImportVCalendar: vCalendar text from an input stream imported into
// the agendas of an owners map, and the test whether bytes hold vCalendar
// text.
//
// Steps (KDR_ImportBase::Run): read parses the whole stream (0x17615 when
// it holds no usable entry or task, parser codes otherwise; items the
// reader dropped for faults of their own stop nothing and are listed with
// those the import could not make, GetNotTaken); store creates
// the usable entries and tasks, filtered by the two content switches, in
// each owner's agenda (service failures thrown by the data layer); finish
// re-reads what was made into the agenda cache and notifies the views.
#ifndef QV_EXCHANGE_KDR_IMPORTVCALENDAR_H
#define QV_EXCHANGE_KDR_IMPORTVCALENDAR_H

#include <cstdint>
#include <string>
#include <vector>

#include "data/KDR_Database.h"
#include "exchange/KDR_ImportBase.h"
#include "lib/vobject/vcal_import.h"

class KDR_InStream;
struct ParseTreeHandle;

enum : uint32_t { kImportNothingUsable = 0x17615 };

// An item of the text that was not made, or a value left out of an item
// that was made, in the words the user is shown.
struct KDR_NotTakenItem {
  uint32_t line;        // the item's BEGIN line
  std::string summary;  // "" when the item has none
  std::string reason;
  bool valueOnly;       // only a value was left out: the item itself was taken
};

class KDR_ImportVCalendar : public KDR_ImportBase {
 public:
  // The stream and the map stay the caller's and must outlive the object.
  KDR_ImportVCalendar(KDR_Database* database, KDR_InStream& in, KDR_ItemMap& owners,
                      int preview, int withEntries, int withTasks, uint32_t firstMinute,
                      uint32_t lastMinute);
  ~KDR_ImportVCalendar() override;
  KDR_ImportVCalendar(const KDR_ImportVCalendar&) = delete;
  KDR_ImportVCalendar& operator=(const KDR_ImportVCalendar&) = delete;

  // True when one of the first 25 lines (each looked at up to 255
  // characters, upper-cased) holds "BEGIN", then ':', then "VCALENDAR";
  // without `quick` a line holding "END", ':', "VCALENDAR" must follow.
  // The bytes end at `length` or at the first NUL.
  static bool IsVCalendarData(const char* bytes, uint32_t length, bool quick);

  // What the last run made: instances and tasks created.
  uint32_t GetEntriesMade() const { return m_entriesMade; }
  uint32_t GetTasksMade() const { return m_tasksMade; }
  // The items of the last run that were not made, and the values left out
  // of items that were (valueOnly), in the order of the text (those of the
  // last owner when there were several: each owner is offered the same
  // items).
  const std::vector<KDR_NotTakenItem>& GetNotTaken() const { return m_notTaken; }

 protected:
  uint32_t Read() override;
  uint32_t Store() override;
  uint32_t Finish() override;
  void Close() override;
  const char* GetModule() const override { return "KDR_ImportVCalendar"; }

 private:
  void DropItems(bool entries);
  void FreeResults();

  KDR_Database* m_database;
  KDR_InStream& m_in;
  KDR_ItemMap& m_owners;
  int m_preview;
  int m_withEntries;
  int m_withTasks;
  uint32_t m_firstMinute;
  uint32_t m_lastMinute;
  ParseTreeHandle* m_tree = nullptr;
  AgendaAddResult m_result{};
  uint32_t m_entriesMade = 0;
  uint32_t m_tasksMade = 0;
  std::vector<KDR_NotTakenItem> m_notTaken;
};

// Shared by the vCalendar and vCard tests: the BEGIN (and END) line of the
// named object among the bytes.
bool KDR_IsObjectData(const char* bytes, uint32_t length, bool quick, const char* name);

#endif
