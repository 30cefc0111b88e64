// KDR_CheckConflictsDlog: the logic of "Check Conflicts". The caller
// hands four parallel client-library lists keyed by the planned
// instances' ids (row numbers, attendee item lists, UTC starts,
// durations); the check reads every attendee's entries over each planned
// time, keeps the blocking ones (kdr_conflicts) and prunes the caller's
// lists in place: afterwards they hold only the instances in conflict, in
// their order, each attendee list only the attendees in conflict; the
// attendee lists of the instances dropped are destroyed.
//
// Failures: client-library list failures are thrown as service failures
// (module "KDR_CheckConflictsDlog"); a failed access-level read is
// reported (label 399) and the entry counts; a failed range read is
// reported (label 240) and the check never then claims there were no
// conflicts.
#ifndef QV_SCHEDULING_CORE_KDR_CHECKCONFLICTSDLOG_H
#define QV_SCHEDULING_CORE_KDR_CHECKCONFLICTSDLOG_H

#include <cstdint>
#include <vector>

#include "data/KDR_Database.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"
#include "lists/KDR_TListBox.h"

class KDR_CheckConflictsDlog {
 public:
  static constexpr int kNoConflicts = -666;

  explicit KDR_CheckConflictsDlog(KDR_Database* database);
  virtual ~KDR_CheckConflictsDlog();
  KDR_CheckConflictsDlog(const KDR_CheckConflictsDlog&) = delete;
  KDR_CheckConflictsDlog& operator=(const KDR_CheckConflictsDlog&) = delete;

  void SetData(BK_LIST instances, BK_LIST attendees, BK_LIST starts, BK_LIST durations);
  // Computes the conflicts. None: tells the user (unless a read failed,
  // which was reported) and answers 1. Otherwise shows the first date's
  // details and answers 0: the dialog is to be shown.
  int Init();
  // Builds the result; 0 when a conflict was found, else kNoConflicts.
  virtual int ComputeConflicts();
  // The details of the selected date; first selects row 0 first.
  void ShowDetails(bool first);
  virtual void FreeResults();

  bool ReadFailed() const { return m_readFailed; }

 protected:
  virtual void ReportResult(int code) = 0;
  virtual KDR_TListBox<VELAPI_xInstanceId>& GetInstanceList() = 0;
  virtual KDR_TListBox<unsigned int>& GetDetailList() = 0;
  // The information box "No conflicts were found." titled "Check
  // Conflicts".
  virtual void ShowNoConflicts() = 0;

  KDR_Database* m_database;

 private:
  BK_LIST m_instances = nullptr;
  BK_LIST m_attendees = nullptr;
  BK_LIST m_starts = nullptr;
  BK_LIST m_durations = nullptr;
  // Per instance left in conflict, in the order of the input lists: the
  // entry list of each attendee left, in the attendee list's order.
  std::vector<std::vector<BK_LIST>> m_results;
  bool m_readFailed = false;
};

#endif
