// KDR_HolidaysDialog: the logic of the holidays dialog. The holidays of the
// signed-on user's node are the class-2 events (holiday for all) on the
// agenda of the node's item 6; each has one instance on its date. The
// dialog lists them (date and title), adds one for a date at local
// midnight, and deletes the selected ones, each at once on the server.
//
// A deletion goes to the server first; only when the server took it is
// the instance marked deleted in the agenda cache, the views told, the row
// dropped and the maps updated, so a refused deletion leaves everything
// as it was. An event stays in the event map while another of its
// instances is listed. Failures of the data layer are service exceptions
// (KDR_Except) and end the step.
#ifndef QV_PREFS_KDR_HOLIDAYSDIALOG_H
#define QV_PREFS_KDR_HOLIDAYSDIALOG_H

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_event.h"

class KDR_Database;

// The holiday list as the logic sees it: rows of a date text, a title text
// and a copy of the instance, placed by the list's sort column.
class KDR_HolidayList {
 public:
  virtual ~KDR_HolidayList();
  virtual uint16_t AddRow(const KDR_String& date, const KDR_String& title,
                          const VELAPI_EventInstance& instance) = 0;
  virtual void SelectAll(bool select) = 0;
  virtual void SetRowSelected(uint16_t row, bool select) = 0;
  virtual void Freeze() = 0;
  virtual void Thaw() = 0;
  // The selected rows, top first.
  virtual std::vector<uint16_t> GetSelectedRows() = 0;
  virtual bool GetRowItem(uint16_t row, VELAPI_EventInstance& instance) = 0;
  virtual void DeleteRow(uint16_t row) = 0;
  virtual void DeleteAllRows() = 0;
};

class KDR_HolidaysDialog {
 public:
  // Input errors: the title is empty, the date is out of range.
  enum : uint32_t { kEmptyTitle = 1, kDateOutOfRange = 2 };

  explicit KDR_HolidaysDialog(KDR_Database* database);
  virtual ~KDR_HolidaysDialog();
  KDR_HolidaysDialog(const KDR_HolidaysDialog&) = delete;
  KDR_HolidaysDialog& operator=(const KDR_HolidaysDialog&) = delete;

  virtual void LoadHolidays();
  virtual void ReportInputError(uint32_t code) = 0;
  virtual void ClearTitle() = 0;
  virtual KDR_HolidayList* GetListBox() = 0;
  // The trimmed title (also written back into the field).
  virtual void GetTitle(KDR_String& title) = 0;
  // Local midnight of the chosen date, minutes since 1991.
  virtual uint32_t GetDate() = 0;
  virtual bool AskYesNo(const KDR_String& text) = 0;

  void AddHoliday();
  void DeleteSelectedHolidays();
  void AddHolidayRow(const KDR_String& title, uint32_t start,
                     const VELAPI_EventInstance& instance);
  bool IsHolidayDefined(const KDR_String& title, uint32_t start);
  // Every instance of the map again as a row (after a heading click).
  void AddAllRows();
  // The shown title: the instance's own, else its event's.
  void DisplayedTitle(const VELAPI_EventInstance& instance, KDR_String& title);
  size_t HolidayCount() const { return m_instances.size(); }

 protected:
  typedef std::tuple<uint32_t, uint16_t, uint16_t> InstanceKey;
  typedef std::pair<uint32_t, uint16_t> EventKey;
  static InstanceKey KeyOf(const VELAPI_xInstanceId& id);
  static EventKey KeyOf(const VELAPI_xEvendId& id);

  std::map<InstanceKey, VELAPI_EventInstance> m_instances;
  std::map<EventKey, VELAPI_Event> m_events;
  KDR_Database* m_database;
};

#endif
