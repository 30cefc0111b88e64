// KDR_WhereIsPersonDialog: the logic of "Locate a Person": for one person
// or resource, every member of a group, or the people picked in the
// search, what each has in the agenda at the chosen date and time, as far
// as the user may see it: the entry's title (and location) for an entry
// seen in full, "Busy" for one seen as time only, "No available
// information" for someone with nothing visible. Day events and holidays
// of the chosen day count at any time of that day.
//
// Rows come in blocks, one per person (found by the person's id): a name
// row, then detail rows with icon 1153 in the first column and the
// detail's icon in the second. People with visible entries first, in the
// order their first entry is met; then the others in the people map's
// order. An entry found by both look-ups is kept once.
#ifndef QV_GROUPS_CORE_KDR_WHEREISPERSONDIALOG_H
#define QV_GROUPS_CORE_KDR_WHEREISPERSONDIALOG_H

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_String.h"
#include "lib/base/bk_date.h"
#include "lists/KDR_TIconStringArraysLB.h"

class KDR_WhereIsPersonDialog {
 public:
  enum : uint16_t {
    kDetailIcon = 1153,
    kBusyIcon = 1097,
    kMeetingIcon = 1061,
    kHolidayIcon = 1063,
    kNoteIcon = 1062,
    kDayEventIcon = 1060,
  };

  explicit KDR_WhereIsPersonDialog(KDR_Database* database);
  virtual ~KDR_WhereIsPersonDialog();
  KDR_WhereIsPersonDialog(const KDR_WhereIsPersonDialog&) = delete;
  KDR_WhereIsPersonDialog& operator=(const KDR_WhereIsPersonDialog&) = delete;

  virtual void Init();
  virtual void ReadControls() = 0;
  // The name control's resolution into m_person, m_group and m_isGroup.
  virtual void ResolveName() = 0;
  virtual void WriteControls() = 0;
  virtual bool SearchPeople(KDR_ItemMap& people) = 0;
  virtual void ForgetName() = 0;
  virtual KDR_TIconStringArraysLB<VELAPI_xItemId>* GetListBox() = 0;

  void OnSearch();
  void OnNameResolved();
  void OnDateChanged();
  void OnTimeChanged();
  void ComputeMoment();
  void CollectEntries(KDR_EventMap& entries);
  void FillList();
  void AddBusyRow(const VELAPI_xItemId& attendee);
  void AddEntryRow(const VELAPI_xItemId& attendee, KDR_Event* entry);
  // A name row and "No available information" for each of the people.
  void AddPeopleWithoutEntries(KDR_ItemMap& people);
  void ClearList();

  // The icon of an entry class (0: none).
  static uint16_t IconOfClass(uint16_t eventClass);

  void SetDate(const BK_DATE& date) { m_date = date; }
  void SetTimeOfDay(uint16_t minutes) { m_timeOfDay = minutes; }
  const BK_DATE& GetDate() const { return m_date; }
  uint16_t GetTimeOfDay() const { return m_timeOfDay; }
  uint32_t GetMoment() const { return m_moment; }
  KDR_ItemMap& GetPeople() { return m_people; }

 protected:
  void AddDetailRow(const VELAPI_xItemId& attendee, const KDR_String& text, uint16_t icon);

  BK_DATE m_date;
  uint16_t m_timeOfDay = 0;
  KDR_ItemMap m_people;
  VELAPI_xItemId m_person{};
  VELAPI_xGroupId m_group{};
  uint32_t m_isGroup = 0;
  uint32_t m_moment = 0;
  KDR_Database* m_database;
};

#endif
