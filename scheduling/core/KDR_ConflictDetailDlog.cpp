/*
 * Shows who is busy at one planned time and which entries block the selected person. SetData
 * stores the query, and Load reads all agendas once, filters them and collects the people
 * concerned. FillPeople lists those people and selects the first, and ShowEntries picks that
 * person's entries out of m_entries, which this object owns. Selecting someone else needs only
 * ShowEntries again, with no new read.
 */
#include "scheduling/core/KDR_ConflictDetailDlog.h"

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "scheduling/core/KDR_ConflictEntries.h"

namespace {
const char kFile[] = "KDR_ConflictDetailDlog";
}

KDR_ConflictDetailDlog::KDR_ConflictDetailDlog(KDR_Database* database) : m_database(database) {}

KDR_ConflictDetailDlog::~KDR_ConflictDetailDlog() {
  if (m_entries != nullptr) BK_ListDestroy(&m_entries);
}

void KDR_ConflictDetailDlog::SetData(const VELAPI_xInstanceId* instance, BK_LIST* items,
                                     uint32_t start, uint32_t duration) {
  // The instance and the item list handle are kept as pointers, so both must stay valid until Load
  // has finished.
  m_instance = instance;
  m_items = items;
  m_start = start;
  m_duration = duration;
  // Entries of an earlier query are dropped at once. The later null checks on m_entries rely on
  // the destroy call resetting the handle.
  if (m_entries != nullptr) BK_ListDestroy(&m_entries);
  ShowHeader();
}

uint32_t KDR_ConflictDetailDlog::Load() {
  const uint32_t answer = LoadEntries();
  // Repeated after loading, whatever the outcome, because the date text and the counts are set
  // during LoadEntries.
  ShowHeader();
  return answer;
}

uint32_t KDR_ConflictDetailDlog::LoadEntries() {
  KDR_SharedData* cache = m_database->GetSharedData();
  // The date shown is the local start; the read keeps the UTC start given.
  KDR_GenPrefsDlog::FormatDateTime(KDR_DateAndTime::UtcToLocal(m_start), m_dateText);

  BK_LIST people = nullptr;
  // Duplicates are ignored by item id, so a person with several blocking entries appears once.
  uint32_t code = BK_ListCreate(&people, sizeof(VELAPI_xItemId), 0, BK_LIST_IGNOREDUPS,
                                xItemIdCompare, nullptr);
  if (code != 0) {
    ReportError(kFile, 340, code);
    return code;
  }
  KDR_AutoList peopleHolder(people);

  if (m_entries != nullptr) BK_ListDestroy(&m_entries);
  code = kdr_conflicts::Read(cache, m_items != nullptr ? *m_items : nullptr, m_start,
                             m_duration, &m_entries);
  if (code != 0) {
    ReportError(kFile, 90, code);
    return code;
  }
  uint32_t count = 0;
  if (m_entries != nullptr) {
    code = BK_ListGetElemNum(m_entries, &count);
    if (code != 0) {
      ReportError(kFile, 100, code);
      return code;
    }
  }
  // Nothing was read for this time, so there is nothing to filter. The cast carries the non-zero
  // answer of ShowNoConflicts out through Load.
  if (count == 0) return static_cast<uint32_t>(ShowNoConflicts());

  // Removes the entries that do not block from m_entries itself, so ShowEntries later sees only
  // real conflicts.
  kdr_conflicts::Filter(cache, m_entries, m_instance, kFile, 399);
  VELAPI_xEvInstAttId key;
  KDR_Event* entry = nullptr;
  for (uint32_t c = BK_ListGetFirst(m_entries, &key, &entry); c == 0;
       c = BK_ListGetNext(m_entries, &key, &entry)) {
    // Example: entries left for P, Q and P again give two people, P and Q; selecting P then lists
    // two entries.
    code = BK_ListAddTo(people, &key.xItemId, nullptr);
    if (code != 0) ReportError(kFile, 220, code);
  }
  // Counted again because filtering may have removed everything that was read.
  code = BK_ListGetElemNum(m_entries, &count);
  if (code != 0) {
    ReportError(kFile, 349, code);
    return code;
  }
  if (count == 0) return static_cast<uint32_t>(ShowNoConflicts());
  FillPeople(people);
  return 0;
}

void KDR_ConflictDetailDlog::FillPeople(BK_LIST people) {
  KDR_TListBox<VELAPI_xItemId>& list = GetPeopleList();
  VELAPI_xItemId item{};
  for (uint32_t c = BK_ListGetFirst(people, &item, nullptr); c == 0;
       c = BK_ListGetNext(people, &item, nullptr)) {
    KDR_String name;
    try {
      KDR_GenPrefsDlog::GetItemDisplayName(item, m_database, name);
    } catch (int) {
      // The row is still added with its item id, so the person can be selected even when the name
      // could not be read.
      ReportError(kFile, 221, KDR_Except::s_code);
    }
    list.AddItem(name, item);
  }
  if (list.GetRowCount() != 0) {
    list.SelectRow(0);
    // Called directly so the entries of the first person are filled in before Load returns.
    ShowEntries();
  }
  uint32_t count = 0;
  const uint32_t code = BK_ListGetElemNum(people, &count);
  if (code != 0) ReportError(kFile, 359, code);
  // Taken from the people list after ShowEntries, so this value is the one the final ShowHeader in
  // Load finds.
  m_numInConflict = count;
}

void KDR_ConflictDetailDlog::ShowEntries() {
  UpdateCounts();
  KDR_TListBox<VELAPI_xItemId>& people = GetPeopleList();
  KDR_TListBox<unsigned int>& list = GetEntryList();
  uint16_t row = 0;
  const bool selected = people.GetSelectedRow(row);
  list.DeleteAll();
  if (selected && m_entries != nullptr) {
    VELAPI_xItemId item{};
    people.GetItem(row, item);
    KDR_SharedData* cache = m_database->GetSharedData();
    VELAPI_xEvInstAttId key;
    KDR_Event* entry = nullptr;
    for (uint32_t c = BK_ListGetFirst(m_entries, &key, &entry); c == 0;
         c = BK_ListGetNext(m_entries, &key, &entry)) {
      // m_entries holds everyone's entries; the item id in the key tells whose each one is.
      if (!xItemIdIsEqual(&key.xItemId, &item)) continue;
      uint32_t view = 0;
      bool known = true;
      try {
        view = entry->GetBlockingLevel(cache);
      } catch (int) {
        ReportError(kFile, 401, KDR_Except::s_code);
        // An unreadable level does not drop the entry: it is listed with known set to false, so
        // Describe is told that view is not a real level.
        known = false;
      }
      KDR_String text, what;
      kdr_conflicts::Describe(cache, entry, false, known, view, text, what);
      // The separator is added only after a non-empty prefix, so a row does not begin with a stray
      // space.
      if (!text.IsEmpty()) text += " ";
      text += what;
      list.AddItem(text, 0);
    }
  }
  if (list.GetRowCount() == 0) {
    KDR_String unavailable;
    unavailable.LoadString(21223);
    list.AddItem(unavailable, 0);
  }
  m_numEntries = list.GetRowCount();
  list.Redraw();
  ShowHeader();
}
