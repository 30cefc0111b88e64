/*
 * Finds which attendees are busy at each planned time and shows the clashing entries date by date.
 * ComputeConflicts copies the four parallel lists, reads and filters each attendee's entries,
 * prunes the caller's lists and keeps the remaining entry lists in m_results. ShowDetails then
 * relies on matching order: row n of the date list belongs to m_results[n], and the attendees left
 * for that date run in step with its entry lists. SetData must come before Init, and the caller's
 * lists must outlive the dialog's use of them.
 */
#include "scheduling/core/KDR_CheckConflictsDlog.h"

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_types.h"
#include "lib/api/velapi_lists.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "scheduling/core/KDR_ConflictEntries.h"

namespace {
const char kFile[] = "KDR_CheckConflictsDlog";

void Check(int label, uint32_t code) {
  if (code != 0) KDR_Except::ServiceException(kFile, label, code);
}

// A copy of one planned instance, so the caller's lists can be pruned without disturbing the loop
// over them. The attendees member is a handle to the caller's list, not a copy of its contents.
struct Planned {
  VELAPI_xInstanceId id;
  BK_LIST attendees;
  uint32_t start;
  uint32_t duration;
};
}  // namespace

KDR_CheckConflictsDlog::KDR_CheckConflictsDlog(KDR_Database* database) : m_database(database) {}

// The entry lists kept in m_results belong to this object; the four lists from SetData are not
// destroyed here.
KDR_CheckConflictsDlog::~KDR_CheckConflictsDlog() { FreeResults(); }

void KDR_CheckConflictsDlog::SetData(BK_LIST instances, BK_LIST attendees, BK_LIST starts,
                                     BK_LIST durations) {
  m_instances = instances;
  m_attendees = attendees;
  m_starts = starts;
  m_durations = durations;
}

int KDR_CheckConflictsDlog::Init() {
  // A failed read can leave no conflicts found without proving that there are none, so the message
  // is held back, though the answer is still 1.
  if (ComputeConflicts() == kNoConflicts) {
    if (!m_readFailed) ShowNoConflicts();
    return 1;
  }
  ShowDetails(true);
  return 0;
}

int KDR_CheckConflictsDlog::ComputeConflicts() {
  FreeResults();
  m_readFailed = false;
  KDR_SharedData* cache = m_database->GetSharedData();

  // The planned instances as the four lists give them, in step.
  std::vector<Planned> planned;
  {
    VELAPI_xInstanceId id{}, id2{};
    BK_LIST attendees = nullptr;
    uint32_t start = 0, duration = 0;
    // The lists are matched by position, not by key: the ids from starts and durations go into id2
    // and are not compared.
    uint32_t a = BK_ListGetFirst(m_attendees, &id, &attendees);
    uint32_t s = BK_ListGetFirst(m_starts, &id2, &start);
    uint32_t d = BK_ListGetFirst(m_durations, &id2, &duration);
    while (a == 0) {
      // The attendee list sets the length. If starts or durations runs out earlier, its
      // end-of-list code is raised as a failure.
      Check(211, s);
      Check(212, d);
      planned.push_back(Planned{id, attendees, start, duration});
      a = BK_ListGetNext(m_attendees, &id, &attendees);
      s = BK_ListGetNext(m_starts, &id2, &start);
      d = BK_ListGetNext(m_durations, &id2, &duration);
    }
    if (a != BK_LIST_EOL) Check(213, a);
  }

  // Holds one attendee at a time, so the entries read can be assigned to that person; it is
  // emptied after each pass.
  BK_LIST scratch = nullptr;
  Check(214, ItemListCreate(&scratch));
  KDR_AutoList scratchHolder(scratch);

  uint32_t total = 0;
  std::vector<std::vector<BK_LIST>> results;
  std::vector<std::pair<VELAPI_xInstanceId, uint32_t>> rows;  // id, start
  for (const Planned& p : planned) {
    std::vector<BK_LIST> conflicts;
    std::vector<VELAPI_xItemId> free;
    VELAPI_xItemId item{};
    VELAPI_Item record;
    for (uint32_t c = BK_ListGetFirst(p.attendees, &item, &record); c == 0;
         c = BK_ListGetNext(p.attendees, &item, &record)) {
      Check(221, BK_ListAddTo(scratch, &item, &record));
      BK_LIST entries = nullptr;
      const uint32_t read = kdr_conflicts::Read(cache, scratch, p.start, p.duration, &entries);
      if (read != 0) {
        ReportError(kFile, 240, read);
        // The check goes on with the other attendees; the flag only keeps Init from announcing
        // that there were no conflicts.
        m_readFailed = true;
      }
      const uint32_t left = kdr_conflicts::Filter(cache, entries, &p.id, kFile, 399);
      if (left != 0) {
        total += left;
        // Ownership of the entry list moves to the results, to be released by FreeResults.
        conflicts.push_back(entries);
      } else {
        if (entries != nullptr) BK_ListDestroy(&entries);
        // Noted now and removed after the walk, so the attendee list is not changed while it is
        // being iterated.
        free.push_back(item);
      }
      Check(222, BK_ListDeleteAll(scratch));
    }
    for (const VELAPI_xItemId& gone : free) Check(223, BK_ListDeleteFrom(p.attendees, &gone, nullptr));
    // Example: instance A has attendees P and Q, instance B has R, and only P has blocking
    // entries, two of them. Q is removed from A's list, B leaves all four lists, m_results holds
    // one element with one entry list, and total is 2.
    if (conflicts.empty()) {
      // The destroy call needs a modifiable handle, and p is const. The list is destroyed before
      // its key is removed from m_attendees.
      BK_LIST attendees = p.attendees;
      BK_ListDestroy(&attendees);
      Check(231, BK_ListDeleteFrom(m_instances, &p.id, nullptr));
      Check(232, BK_ListDeleteFrom(m_attendees, &p.id, nullptr));
      Check(233, BK_ListDeleteFrom(m_starts, &p.id, nullptr));
      Check(234, BK_ListDeleteFrom(m_durations, &p.id, nullptr));
    } else {
      results.push_back(conflicts);
      rows.emplace_back(p.id, p.start);
    }
  }
  m_results.swap(results);

  KDR_TListBox<VELAPI_xInstanceId>& list = GetInstanceList();
  // Rows are appended in the order of m_results, which ShowDetails uses to find a date's entries
  // by row number.
  for (const auto& row : rows) {
    KDR_String text;
    // The stored start is UTC; only the displayed text is converted to local time.
    KDR_GenPrefsDlog::FormatDateTime(KDR_DateAndTime::UtcToLocal(row.second), text);
    list.AddItem(text, row.first);
  }
  return total != 0 ? 0 : kNoConflicts;
}

void KDR_CheckConflictsDlog::ShowDetails(bool first) {
  KDR_TListBox<VELAPI_xInstanceId>& dates = GetInstanceList();
  KDR_TListBox<unsigned int>& details = GetDetailList();
  if (first && dates.GetRowCount() != 0) dates.SelectRow(0);
  uint16_t n = 0;
  const bool selected = dates.GetSelectedRow(n);
  details.DeleteAll();
  // The size test covers a row that has no matching result.
  if (selected && n < m_results.size()) {
    VELAPI_xInstanceId id{};
    dates.GetItem(n, id);
    BK_LIST attendees = nullptr;
    Check(101, BK_ListGet(m_attendees, &id, &attendees));
    KDR_SharedData* cache = m_database->GetSharedData();
    const std::vector<BK_LIST>& lists = m_results[n];
    size_t i = 0;
    VELAPI_xItemId item{};
    // Attendees and entry lists advance together; this works because attendees without conflicts
    // were removed from the list.
    for (uint32_t c = BK_ListGetFirst(attendees, &item, nullptr); c == 0 && i < lists.size();
         c = BK_ListGetNext(attendees, &item, nullptr), ++i) {
      KDR_String name;
      KDR_GenPrefsDlog::GetItemDisplayName(item, m_database, name);
      details.AddItem(name, 0);
      VELAPI_xEvInstAttId key;
      KDR_Event* entry = nullptr;
      for (uint32_t e = BK_ListGetFirst(lists[i], &key, &entry); e == 0;
           e = BK_ListGetNext(lists[i], &key, &entry)) {
        uint32_t view = 0;
        try {
          view = entry->GetBlockingLevel(cache);
        } catch (int) {
          // Raised again with this module's label, so an unreadable level stops the filling of the
          // details.
          KDR_Except::ServiceException(kFile, 1011, KDR_Except::s_code);
        }
        KDR_String tentative, what;
        kdr_conflicts::Describe(cache, entry, true, true, view, tentative, what);
        KDR_String row("    ");
        row += tentative;
        row += " ";
        row += what;
        details.AddItem(row, 0);
      }
    }
  }
  // With no selection or no results, a single placeholder row is shown instead of an empty list.
  if (details.GetRowCount() == 0) {
    KDR_String unavailable;
    unavailable.LoadString(21223);
    details.AddItem(unavailable, 0);
  }
  details.Redraw();
}

void KDR_CheckConflictsDlog::FreeResults() {
  for (std::vector<BK_LIST>& lists : m_results)
    for (BK_LIST& entries : lists)
      if (entries != nullptr) BK_ListDestroy(&entries);
  m_results.clear();
}
