// KDR_ConflictDetailDlog: the logic of "Details of Conflict": for one
// planned time and a list of people and resources, who is busy and with
// which entries (the rule of kdr_conflicts). Load reads the agendas once;
// choosing another person only filters what was read.
//
// Failures are reported (module "KDR_ConflictDetailDlog") and never
// thrown: a failed read (label 90) or count ends Load without a dialog
// and without claiming there were no conflicts.
#ifndef QV_SCHEDULING_CORE_KDR_CONFLICTDETAILDLOG_H
#define QV_SCHEDULING_CORE_KDR_CONFLICTDETAILDLOG_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"
#include "lists/KDR_TListBox.h"

class KDR_ConflictDetailDlog {
 public:
  explicit KDR_ConflictDetailDlog(KDR_Database* database);
  virtual ~KDR_ConflictDetailDlog();
  KDR_ConflictDetailDlog(const KDR_ConflictDetailDlog&) = delete;
  KDR_ConflictDetailDlog& operator=(const KDR_ConflictDetailDlog&) = delete;

  // `instance` may be null (an entry not saved yet); `items` points to
  // the handle of the item list to check.
  void SetData(const VELAPI_xInstanceId* instance, BK_LIST* items, uint32_t start,
               uint32_t duration);
  // 0 when there is something to show (the lists are filled); otherwise
  // the user was told and the answer is not 0.
  uint32_t Load();
  // The entries of the selected person or resource.
  void ShowEntries();

  const KDR_String& GetDateText() const { return m_dateText; }
  uint32_t GetNumInConflict() const { return m_numInConflict; }
  uint32_t GetNumEntries() const { return m_numEntries; }

 protected:
  // "No conflicts have been found."; answers 1.
  virtual int ShowNoConflicts() = 0;
  // The counts from the two lists' row counts.
  virtual void UpdateCounts() = 0;
  virtual void ShowHeader() = 0;
  virtual KDR_TListBox<VELAPI_xItemId>& GetPeopleList() = 0;
  virtual KDR_TListBox<unsigned int>& GetEntryList() = 0;

  void FillPeople(BK_LIST people);

  KDR_Database* m_database;
  KDR_String m_dateText;
  uint32_t m_numInConflict = 0;
  uint32_t m_numEntries = 0;

 private:
  uint32_t LoadEntries();

  const VELAPI_xInstanceId* m_instance = nullptr;
  BK_LIST* m_items = nullptr;
  uint32_t m_start = 0;
  uint32_t m_duration = 0;
  BK_LIST m_entries = nullptr;
};

#endif
