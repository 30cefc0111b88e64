/*
 * Builds the rows of a delete list, keeps their selection consistent and carries out the deletion.
 * Fill has to run first, directly or through Init: it stores the pointer to the caller's answer
 * set, which Delete and DeleteAll then fill, and it sizes the row states that SyncSelection
 * compares against. A header is known by its null event id alone, so headers never reach the
 * answer. DeleteInstances is static and works on a finished set, asking the server first and
 * marking the cache afterwards.
 */
#include "data/KDR_ErrorCodes.h"
#include "scheduling/core/KDR_MultiDeleteDialog.h"

#include <algorithm>
#include <utility>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "editors/core/KDR_Event_Book.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_ids.h"

namespace {
const char kFile[] = "KDR_MultiDeleteDialog";
constexpr uint16_t kInstanceIcon = 1153;

bool SameEvent(const VELAPI_xInstanceId& a, const VELAPI_xInstanceId& b) {
  return a.xEventId.number == b.xEventId.number && a.xEventId.node == b.xEventId.node;
}

// The instances sorted by start, earliest first; equal starts keep their order.
std::vector<std::pair<VELAPI_xInstanceId, VELAPI_EventInstance>> ByStart(KDR_InstanceMap& map) {
  std::vector<std::pair<VELAPI_xInstanceId, VELAPI_EventInstance>> out;
  VELAPI_xInstanceId id;
  VELAPI_EventInstance instance;
  for (bool more = map.IterStart(id, instance); more; more = map.IterContinue(id, instance))
    out.emplace_back(id, instance);
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.second.start < b.second.start;
  });
  return out;
}
}  // namespace

KDR_MultiDeleteDialog::KDR_MultiDeleteDialog(KDR_Database* database) : m_database(database) {}

KDR_MultiDeleteDialog::~KDR_MultiDeleteDialog() {}

uint16_t KDR_MultiDeleteDialog::SingleIcon(uint16_t eventClass) {
  switch (eventClass) {
    case 0: return 1061;
    case 1:
    case 2: return 1063;
    case 3: return 1062;
    case 4: return 1060;
    default: return 0;
  }
}

uint16_t KDR_MultiDeleteDialog::HeaderIcon(uint16_t eventClass) {
  switch (eventClass) {
    case 0: return 1042;
    case 1:
    case 2: return 1063;
    case 3: return 1095;
    case 4: return 1094;
    default: return 0;
  }
}

// The map holds a single instance, so the result rests on whether its event repeats.
bool KDR_MultiDeleteDialog::Init(const VELAPI_xInstanceId& instance, KDR_InstanceSet& answer) {
  VELAPI_Event event;
  VELAPI_EventInstance record;
  m_database->EvInstGetById(instance, &event, &record, nullptr);
  KDR_InstanceMap one;
  one.Add(instance, record);
  return Fill(one, answer);
}

// Works through the chosen instances by start time, so a repeating entry's group appears at the
// place of its earliest chosen instance. The answer set is emptied here and must outlive the later
// Delete or DeleteAll, since only its address is kept.
bool KDR_MultiDeleteDialog::Fill(KDR_InstanceMap& selected, KDR_InstanceSet& answer) {
  bool needed = selected.GetSize() > 1;
  m_answer = &answer;
  answer.DeleteAll();
  KDR_TIconArrayListBox<VELAPI_xInstanceId>& list = GetList();
  for (const auto& chosen : ByStart(selected)) {
    uint16_t row = 0;
    // A chosen instance can already be listed, because an earlier one brought in its whole group.
    // Choosing instances 2 and 4 of one event adds the group for 2 and merely selects the row of
    // 4.
    if (list.FindItem(chosen.first, row)) {
      list.SetRowSelected(true, row);
      continue;
    }
    VELAPI_Event event;
    KDR_InstanceMap instances;
    KDR_AttendanceMap attendances;
    m_database->EventGetById(chosen.first.xEventId, event, instances, attendances);
    const bool repeats = m_database->EventNumInstGet(chosen.first.xEventId) != 0;
    needed = needed || repeats;
    KDR_String line;
    if (!repeats) {
      KDR_Event_Book::GetInstanceLine(event, chosen.second, line);
      row = list.AddItem(line, chosen.first);
      list.SetCellIcon(row, 0, SingleIcon(event.event_class));
    } else {
      const auto all = ByStart(instances);
      KDR_String title(event.title);
      // An event without a title borrows that of its earliest instance.
      if (title.IsEmpty() && !all.empty()) title = all.front().second.title;
      // The row number keeps headers apart, as they share the null event id: headers added at rows
      // 0 and 6 get instance numbers 0 and 6.
      const VELAPI_xInstanceId header{{0, 0}, list.GetRowCount()};
      const uint16_t headerRow = list.AddItem(title, header);
      list.SetCellIcon(headerRow, 0, HeaderIcon(event.event_class));
      for (const auto& one : all) {
        uint16_t present = 0;
        if (list.FindItem(one.first, present)) continue;
        KDR_Event_Book::GetInstanceLine(event, one.second, line);
        const uint16_t r = list.AddItem(line, one.first);
        list.SetCellIcon(r, 0, kInstanceIcon);
        list.SetCellIcon(r, 1, SingleIcon(event.event_class));
      }
    }
    if (list.FindItem(chosen.first, row)) list.SetRowSelected(true, row);
  }
  // The zeros only give the vector its size; passing true makes SyncSelection look at each row
  // instead of just those that differ from them.
  m_states.assign(list.GetRowCount(), 0);
  SyncSelection(true);
  return needed;
}

KDR_String KDR_MultiDeleteDialog::GetTitle(const VELAPI_xInstanceId& instance) {
  VELAPI_Event event;
  VELAPI_EventInstance record;
  KDR_AttendanceMap attendances;
  m_database->EvInstGetByIdAnyNode(instance, event, record, attendances);
  return KDR_String(record.title[0] != '\0' ? record.title : event.title);
}

bool KDR_MultiDeleteDialog::IsHeader(uint16_t row) {
  VELAPI_xInstanceId id{};
  GetList().GetItem(row, id);
  return xEventIdIsNull(&id.xEventId);
}

// Walks down until another header, another event or the end of the list, and returns the first row
// past the group. With the header at 2 and its instances at 3 to 5 the result is 6. A header in
// the last row, or one followed directly by another header, gives header + 1, an empty group.
uint16_t KDR_MultiDeleteDialog::GroupEnd(uint16_t header) {
  KDR_TIconArrayListBox<VELAPI_xInstanceId>& list = GetList();
  const uint16_t count = list.GetRowCount();
  uint16_t end = static_cast<uint16_t>(header + 1);
  if (end >= count) return end;
  VELAPI_xInstanceId first{}, id{};
  list.GetItem(end, first);
  while (end < count) {
    list.GetItem(end, id);
    if (xEventIdIsNull(&id.xEventId) || !SameEvent(id, first)) break;
    ++end;
  }
  return end;
}

// Passes a change on: down from a header to its group, or up from an instance to its header. Rows
// are taken top to bottom, so when both changed since the last call the header wins. Deselecting
// one of three selected instances clears the header and leaves the other two selected.
void KDR_MultiDeleteDialog::SyncSelection(bool first) {
  KDR_TIconArrayListBox<VELAPI_xInstanceId>& list = GetList();
  const uint16_t count = list.GetRowCount();
  if (m_states.size() != count) m_states.assign(count, 0);
  for (uint16_t row = 0; row < count; ++row) {
    const bool selected = list.IsRowSelected(row);
    if (!first && (selected ? 1u : 0u) == m_states[row]) continue;
    if (IsHeader(row)) {
      // On the first pass an unselected header must not clear its group, because Fill has selected
      // single instances below it.
      if (selected || !first) {
        const uint16_t end = GroupEnd(row);
        for (uint16_t r = static_cast<uint16_t>(row + 1); r < end; ++r) {
          if (list.IsRowSelected(r) != selected) list.SetRowSelected(selected, r);
          // Recording the state here keeps a later pass of this loop from taking the row for a
          // change made by the user.
          m_states[r] = selected ? 1 : 0;
        }
      }
      continue;
    }
    // An instance row of a repeating entry has its header above its group.
    uint16_t header = row;
    while (header > 0 && !IsHeader(static_cast<uint16_t>(header - 1))) --header;
    // The climb reached the top without meeting a header, so the row stands alone.
    if (header == 0) continue;
    header = static_cast<uint16_t>(header - 1);
    // The nearest header above may belong to an earlier group: a single entry right below that
    // group lies outside GroupEnd and has no header.
    if (GroupEnd(header) <= row) continue;
    if (selected) {
      bool all = true;
      for (uint16_t r = static_cast<uint16_t>(header + 1); r < GroupEnd(header) && all; ++r)
        all = list.IsRowSelected(r);
      if (all && !list.IsRowSelected(header)) list.SetRowSelected(true, header);
    } else if (!first && list.IsRowSelected(header)) {
      list.SetRowSelected(false, header);
    }
    m_states[header] = list.IsRowSelected(header) ? 1 : 0;
  }
  bool any = false;
  for (uint16_t row = 0; row < count; ++row) {
    m_states[row] = list.IsRowSelected(row) ? 1 : 0;
    any = any || m_states[row] != 0;
  }
  if (any)
    EnableDelete();
  else
    DisableDelete();
}

// Leaves the answer untouched unless the question gets 1. Ids already held are skipped, so a
// second call adds no duplicates.
int KDR_MultiDeleteDialog::Delete() {
  if (AskQuestion(22420) != 1) return 0;
  KDR_TIconArrayListBox<VELAPI_xInstanceId>& list = GetList();
  list.FreezeLayout();
  for (uint16_t row = 0; row < list.GetRowCount(); ++row) {
    VELAPI_xInstanceId id{};
    list.GetItem(row, id);
    if (list.IsRowSelected(row) && !xEventIdIsNull(&id.xEventId) && !m_answer->Contains(id))
      m_answer->Add(id);
  }
  list.ThawLayout();
  return 1;
}

// Ignores the selection: unselected instances of a listed repeating entry go into the answer too.
int KDR_MultiDeleteDialog::DeleteAll() {
  if (AskQuestion(22421) != 1) return 0;
  KDR_TIconArrayListBox<VELAPI_xInstanceId>& list = GetList();
  for (uint16_t row = 0; row < list.GetRowCount(); ++row) {
    VELAPI_xInstanceId id{};
    list.GetItem(row, id);
    if (!xEventIdIsNull(&id.xEventId) && !m_answer->Contains(id)) m_answer->Add(id);
  }
  return 1;
}

void KDR_MultiDeleteDialog::DeleteInstance(KDR_Database* database,
                                           const VELAPI_xInstanceId& id) {
  if (xEventIdIsNull(&id.xEventId)) return;
  // Failures thrown as int end here; anything else passes out to DeleteInstances, which notifies
  // the views before raising it again.
  try {
    database->EventDeleteInstance(id.xEventId, id.instance);
    // Marked only once the server deleted it; a re-read could not answer.
    database->GetSharedData()->FlagInstanceHandles(
        id, 1, KDR_CHANGE_DELETED | KDR_CHANGE_WHOLE_INSTANCE);
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE)
      ReportInternalError(kFile, 100);
    else if (KDR_Except::s_code != KDR_CODE_CANCELLED)
      ReportError(kFile, 100, KDR_Except::s_code);
  }
}

void KDR_MultiDeleteDialog::DeleteInstances(KDR_InstanceSet& answer) {
  KDR_Database* database = KDR_Database::GetDatabase();
  KDR_SharedData* cache = database->GetSharedData();
  KDR_BusyScope busy;
  try {
    VELAPI_xInstanceId first{};
    bool whole = false;
    // An empty set leaves whole false, and the one-by-one path then has nothing to delete.
    if (answer.IterStart(first) && !xEventIdIsNull(&first.xEventId)) {
      VELAPI_Event event;
      BK_LIST instances = nullptr;
      KDR_AutoList holder(instances);
      database->EventGetByIdRaw(first.xEventId, &event, &instances, nullptr);
      uint32_t count = 0;
      if (instances != nullptr) BK_ListGetElemNum(instances, &count);
      // Equal counts are not enough, as the set may mix events, so the loop below also looks up
      // each id among the event's instances. Five ids matching all five instances take one call;
      // four of five are deleted singly.
      whole = count != 0 && count == answer.GetSize();
      VELAPI_xInstanceId id{};
      for (bool more = answer.IterStart(id); more && whole; more = answer.IterContinue(id))
        whole = SameEvent(id, first) && BK_ListGet(instances, &id, nullptr) == 0;
    }
    if (whole) {
      database->EventDeleteById(first.xEventId);
      cache->FlagEventHandles(first.xEventId, 1,
                              KDR_CHANGE_DELETED | KDR_CHANGE_WHOLE_EVENT |
                                  KDR_CHANGE_WHOLE_INSTANCE);
    } else {
      // The ids are copied out first, so no iteration over the caller's set is open while the
      // deletions run.
      std::vector<VELAPI_xInstanceId> ids;
      VELAPI_xInstanceId id{};
      for (bool more = answer.IterStart(id); more; more = answer.IterContinue(id))
        ids.push_back(id);
      for (const VELAPI_xInstanceId& one : ids) {
        busy.Poll();
        DeleteInstance(database, one);
      }
    }
  } catch (...) {
    cache->NotifyChanges(nullptr, false);
    throw;
  }
  cache->NotifyChanges(nullptr, false);
}
