// KDR_ImportVCalendar: vCalendar 1.0 events and to-dos from a stream (paste,
// drop) or a file (the Import command) into the agenda of the first user of
// a user list, every user of the list an attendee of each new event.
//
// Read parses the text (a tree with items the reader dropped goes on: those
// are listed), keeps the items of the chosen kinds whose start lies in the
// range (a to-do without a start always does; no to-dos for a resource) and
// asks Confirm (the preview) when something is left. Store creates what is
// still selected, each floating time with the offset of its own date, sets
// the default access level of new entries when the user works as a
// designate, refreshes the cache and tells the views. Nothing is dropped
// silently: GetNotTaken lists every item not taken (by the reader, the
// agenda, the range, the kinds) with its line, summary and reason; items
// the user rejected in the preview are not listed.
#ifndef QV_EXCHANGE_KDR_IMPORTVCALENDAR_H
#define QV_EXCHANGE_KDR_IMPORTVCALENDAR_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/KDR_Database.h"
#include "exchange/KDR_ImportBase.h"
#include "exchange/KDR_TransferRecords.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_import.h"

class KDR_InStream;

enum : uint32_t { kImportNothingUsable = 0x17615 };

// Message ids of the import's boxes.
enum : uint16_t {
  kMsgImportError = 26300,      // "An error has occured while importing."
  kMsgNotVCalendarFile = 26301, // "This is not a valid vCalendar file."
  kMsgNoValidEntries = 26302,   // "There are no valid entries to import"
};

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
  // Over a stream, which stays the caller's; the user list is copied.
  KDR_ImportVCalendar(KDR_Database* database, KDR_InStream& in, const KDR_ItemMap& users,
                      bool events, bool tasks, uint32_t start, uint32_t end);
  // Over a file, with the import page's settings (kinds and the range in
  // UTC; neither range kind chosen: all entries).
  KDR_ImportVCalendar(KDR_Database* database, const char* fileName, const KDR_ItemMap& users,
                      const KDR_TransferCalSettings& settings);
  ~KDR_ImportVCalendar() override;

  // True when one of the first 26 lines holds "BEGIN", ':', "VCALENDAR" (a
  // run of CR and LF is one line break; each line is tested by its first
  // 255 characters); without `quick` a line holding "END", ':',
  // "VCALENDAR" must follow. The bytes end at `length` or at the first NUL.
  static bool IsVCalendarData(const char* bytes, uint32_t length, bool quick);
  // "BEGIN" (or "END"), then ':', then "VCALENDAR", upper-cased in place.
  static bool TestLine(std::string& line, bool end);
  // 0 when the file holds a BEGIN line within its first 25 lines and an END
  // line after it (lines of any length, each tested by its first 254
  // characters); else the message to show (kMsgImportError when it cannot
  // be read, kMsgNotVCalendarFile).
  static uint16_t TestVCalendarFile(const char* fileName);

  bool Import() override;
  bool Open() override;
  void Close() override;
  bool Read() override;
  bool Store() override;
  void SelectEvent(uint32_t index, bool flag) override;
  bool IsEventSelected(uint32_t index) const override;
  void SelectTask(uint32_t index, bool flag) override;
  bool IsTaskSelected(uint32_t index) const override;
  bool IsEventInRange(uint32_t index, uint32_t start, uint32_t end) override;
  bool IsTaskInRange(uint32_t index, uint32_t start, uint32_t end) override;
  virtual uint32_t GetOpenMode() const { return 1; }

  // The records the preview shows: item `index` converted with the offset
  // of its own date. Release with FreeRecord before filling again.
  bool GetEventRecord(uint32_t index, PropertyParam& out);
  bool GetTaskRecord(uint32_t index, PropertyParam& out);
  static void FreeRecord(PropertyParam& record);
  // The occurrence times of a repeating record ({time, duration, 0} keys);
  // null for a single one. The caller destroys the list.
  uint32_t GetOccurrences(const PropertyParam& record, BK_LIST* list);

  // What the last run made: instances, tasks, and items that became entries.
  uint32_t GetEntriesMade() const { return m_entriesMade; }
  uint32_t GetTasksMade() const { return m_tasksMade; }
  uint32_t GetItemsAdded() const { return m_itemsAdded; }
  const std::vector<KDR_NotTakenItem>& GetNotTaken() const { return m_notTaken; }
  const KDR_ItemMap& GetUsers() const { return m_users; }
  // Built over a file (the Import command), not over pasted or dropped text.
  bool IsFromFile() const { return m_fromFile; }

 protected:
  // An error box (kinds as ShowMessageBox); the headless import shows none.
  virtual void ShowMessage(uint16_t) {}
  // After a run that reached the store, with what was not taken.
  virtual void ReportNotTaken() {}

 private:
  struct Item {
    VEventNode* node;
    uint32_t zone;  // index into m_zones
    uint8_t why;    // why the import itself took it away (0: it did not)
  };
  struct Zone {
    char* daylight;
    int32_t offset;
    bool usable;
  };
  void Index();
  bool Record(const Item& item, bool todo, PropertyParam& out);
  bool InRange(const Item& item, bool todo, uint32_t start, uint32_t end);
  void TakeAway(std::vector<Item>& items, bool todo, bool kindWanted, uint8_t why);
  void ListTakenAway();
  void AdjustForDesignate();

  KDR_InStream* m_in = nullptr;
  std::unique_ptr<KDR_InStream> m_ownIn;
  std::string m_fileText;
  KDR_ItemMap m_users;
  bool m_fromFile;
  std::string m_fileName;
  ParseTreeHandle* m_tree = nullptr;
  char m_version[8] = "1.0";
  bool m_events;
  bool m_tasks;
  uint32_t m_start;
  uint32_t m_end;
  bool m_messageGiven = false;
  std::vector<Item> m_eventItems;
  std::vector<Item> m_taskItems;
  std::vector<Zone> m_zones;
  AgendaAddResult m_result{};
  uint32_t m_entriesMade = 0;
  uint32_t m_tasksMade = 0;
  uint32_t m_itemsAdded = 0;
  std::vector<KDR_NotTakenItem> m_notTaken;
};

// Shared by the vCalendar and vCard tests: the BEGIN (and END) line of the
// named object among the bytes.
bool KDR_IsObjectData(const char* bytes, uint32_t length, bool quick, const char* name);

#endif
