// The event editor model: the queries over the open entry and its change lists.
#include "editors/core/KDR_Event_Editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "data/KDR_Attachment.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "editors/core/KDR_Event_EditorSupport.h"
#include "editors/core/KDR_LabelledStep.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_compare.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_codes.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"

using namespace event_editor;

bool KDR_Event_Editor::HasAdditions() {
  return !m_addedInstances.empty() || !m_addedAttendances.empty() || AnyNonEmpty(m_addedTasks);
}

// Tasks are kept in one list per instance, and an empty list may remain, so their contents are
// tested and not just the outer map. An unlinked task counts as an update, not as a deletion.
bool KDR_Event_Editor::HasUpdates() {
  return !m_changedInstances.empty() || !m_changedAttendances.empty() ||
         AnyNonEmpty(m_changedTasks) || AnyNonEmpty(m_unlinkedTasks) || m_commentChanged ||
         m_attachmentChanged != 0;
}

bool KDR_Event_Editor::HasDeletions() {
  return !m_deletedInstances.empty() || !m_deletedAttendances.empty() ||
         AnyNonEmpty(m_deletedTasks);
}

// The mode decides what counts: additions alone in mode 0, any change in mode 1, nothing in modes
// 2 and 3. Every other mode answers true without looking at the lists.
bool KDR_Event_Editor::HasNoticeableChanges() {
  switch (m_mode) {
    case 0:
      return HasAdditions();
    case 1: {
      if (!(HasAdditions() || HasUpdates() || HasDeletions())) return false;
      // A single added attendance that is the acting user's own gives false; two added ones, or
      // one for somebody else, give true.
      if (m_addedAttendances.size() == 1 &&
          xItemIdIsEqual(&m_addedAttendances.begin()->first.xItemId, &m_actingItem))
        return false;
      return true;
    }
    case 2:
    case 3:
      return false;
    default:
      return true;
  }
}

// Compares just the two fields shown with the copy taken at the end of Open. Title, comment and
// attachment changes are not seen here.
bool KDR_Event_Editor::IsEventRecordChanged() {
  return m_event.security_level != m_openedEvent.security_level ||
         m_event.priority != m_openedEvent.priority;
}

// Compares the acting user's record in the changed list with the current one, looking at the three
// reply values only, so a changed reminder alone gives false.
bool KDR_Event_Editor::IsOwnReplyChanged() {
  if (m_changedAttendances.empty()) return false;
  for (const auto& inst : m_instances) {
    VELAPI_xEvInstAttId id = {inst.first, m_actingItem};
    const VELAPI_EventAttendance* stored = m_changedAttendances.Find(id);
    if (stored == nullptr) continue;
    const VELAPI_EventAttendance* now = ActingAttendance(inst.first);
    if (now == nullptr) return false;
    for (int i : {EVATT_REPLY_CONFIRMED, EVATT_REPLY_ATTENDING, EVATT_REPLY_TIME_ACCEPTED})
      if (stored->reply[i] != now->reply[i]) return true;
    // The first instance with a changed record for the acting user settles the answer; later
    // instances are not looked at.
    return false;
  }
  return false;
}

bool KDR_Event_Editor::HasInstanceStartingAt(uint32_t start) {
  // Rebuilt before the lookup, so that the answer follows the present instances and not an earlier
  // state of the index.
  BuildStartIndex();
  return m_startIndex.count(start) != 0;
}

bool KDR_Event_Editor::HasInstanceWithoutAttendees() {
  for (const auto& inst : m_instances) {
    const KDR_EditorAttendances* list = m_attendances.Find(inst.first);
    // A missing list and an empty one both mean nobody attends.
    if (list == nullptr || list->empty()) return true;
  }
  return false;
}

bool KDR_Event_Editor::IsAttending(const VELAPI_xItemId& item,
                                   const VELAPI_xInstanceId& instance) {
  const KDR_EditorAttendances* list = m_attendances.Find(instance);
  return list != nullptr && list->Has(VELAPI_xEvInstAttId{instance, item});
}

bool KDR_Event_Editor::AttendsAnyInstance(const VELAPI_xItemId& item) {
  for (const auto& inst : m_instances)
    if (IsAttending(item, inst.first)) return true;
  return false;
}

bool KDR_Event_Editor::AttendsAllInstances(const VELAPI_xItemId& item) {
  // Without this test an entry with no instances would report that everyone attends all of them.
  if (m_instances.empty()) return false;
  for (const auto& inst : m_instances)
    if (!IsAttending(item, inst.first)) return false;
  return true;
}

bool KDR_Event_Editor::AttendsAnySelected(const VELAPI_xItemId& item) {
  for (const auto& sel : m_selection)
    if (IsAttending(item, sel.first)) return true;
  return false;
}

bool KDR_Event_Editor::AttendsAllSelected(const VELAPI_xItemId& item) {
  // An empty selection gives false for the same reason as in AttendsAllInstances.
  if (m_selection.empty()) return false;
  for (const auto& sel : m_selection)
    if (!IsAttending(item, sel.first)) return false;
  return true;
}

bool KDR_Event_Editor::IsAddedAttendance(const VELAPI_xItemId& item,
                                         const VELAPI_xInstanceId& instance) {
  return m_addedAttendances.Has(VELAPI_xEvInstAttId{instance, item});
}

bool KDR_Event_Editor::IsAddedTask(const VELAPI_xTaskId& task) {
  // The task id comes without its instance, so the added lists of all instances are searched.
  for (const auto& list : m_addedTasks)
    if (list.second.Has(task)) return true;
  return false;
}

// Looks for an instance whose start falls within another one and hands back that start. It reads
// m_startIndex without rebuilding it, so the index must already match the instances.
bool KDR_Event_Editor::FindOverlappingInstance(uint32_t& start) {
  if (m_mode != 0 && m_mode != 1) return false;
  for (const auto& a : m_startIndex) {
    const VELAPI_EventInstance* ra = m_instances.Find(a.second);
    // An index entry whose instance is no longer in m_instances is passed over.
    if (ra == nullptr) continue;
    for (const auto& b : m_instances) {
      if (SameInstance(b.first, a.second)) continue;
      // Both ends count. With b starting at 600 for 60 minutes, a start of 660 is a hit and 661 is
      // not. Testing a's start alone is enough, since of two overlapping instances the later start
      // lies inside the earlier one.
      if (b.second.start <= ra->start && ra->start <= b.second.start + b.second.duration) {
        start = ra->start;
        return true;
      }
    }
  }
  return false;
}

namespace {
// A meeting is past once it has started; any other entry once its date
// is before the user's today (a day event's date begins at local midnight,
// which east of UTC falls on the UTC day before).
uint32_t PastLimit(uint16_t eventClass) {
  return eventClass != 0 ? KDR_DateAndTime::GetTodayStart() : KDR_DateAndTime::GetNow();
}
}  // namespace

bool KDR_Event_Editor::HasPastInstance() {
  uint32_t now = PastLimit(m_eventClass);
  // The comparison is strict: a start equal to the limit is not past.
  for (const auto& inst : m_instances)
    if (inst.second.start < now) return true;
  return false;
}

// Switches off the acting user's reminders on past instances and tells whether any was written.
// Other attendees' reminders are left alone.
bool KDR_Event_Editor::ClearPastReminders() {
  uint32_t now = PastLimit(m_eventClass);
  bool cleared = false;
  for (const auto& inst : m_instances) {
    if (inst.second.start >= now) continue;
    const VELAPI_EventAttendance* own = ActingAttendance(inst.first);
    if (own == nullptr || own->reminder.flags == 0) continue;
    // The list's record is const, so the edit is made on a copy and goes through WriteAttendance.
    VELAPI_EventAttendance record = *own;
    record.reminder.flags = 0;
    record.reminder.value = 0;
    WriteAttendance(record.xEvInstAttId, record);
    cleared = true;
  }
  return cleared;
}

bool KDR_Event_Editor::SelectionHasNewInstance() {
  for (const auto& sel : m_selection)
    if (sel.first.instance >= kTemporary) return true;
  return false;
}

void KDR_Event_Editor::GetInstance(const VELAPI_xInstanceId& id, VELAPI_EventInstance& record) {
  Labelled(200, [&] {
    const VELAPI_EventInstance* found = m_instances.Find(id);
    // Check has to leave by an exception here, because the next line uses the pointer. Callers
    // should pass an id the entry holds.
    if (found == nullptr) Check(200, BK_LIST_NOTFOUND);
    record = *found;
  });
}

void KDR_Event_Editor::GetAttendance(const VELAPI_xEvInstAttId& id,
                                     VELAPI_EventAttendance& record) {
  Labelled(210, [&] {
    const KDR_EditorAttendances* list = m_attendances.Find(id.xInstanceId);
    // Two lookups can fail, the instance's list and the attendance in it; both end in the same
    // not-found code.
    const VELAPI_EventAttendance* found = list != nullptr ? list->Find(id) : nullptr;
    if (found == nullptr) Check(210, BK_LIST_NOTFOUND);
    record = *found;
  });
}

// Returns a pointer into the editor's own map, or null when the instance has no list. The caller
// must not delete it.
KDR_EditorAttendances* KDR_Event_Editor::GetAttendanceList(const VELAPI_xInstanceId& id) {
  return m_attendances.Find(id);
}

KDR_EditorTaskList* KDR_Event_Editor::GetTaskList(const VELAPI_xInstanceId& id) {
  return m_tasks.Find(id);
}

void KDR_Event_Editor::GetAttendeeIds(const VELAPI_xInstanceId& id, BK_LIST items) {
  if (items == nullptr) return;
  Labelled(240, [&] {
    // Emptied first, so an instance without attendees gives an empty list and not the caller's old
    // contents.
    BK_ListDeleteAll(items);
    if (const KDR_EditorAttendances* list = m_attendances.Find(id))
      for (const auto& a : *list) AddItem(items, a.first.xItemId);
  });
}

void KDR_Event_Editor::GetAllAttendeeIds(BK_LIST items) {
  if (items == nullptr) return;
  Labelled(250, [&] {
    BK_ListDeleteAll(items);
    for (const auto& inst : m_instances)
      if (const KDR_EditorAttendances* list = m_attendances.Find(inst.first))
        for (const auto& a : *list)
          if (!ListHasItem(items, a.first.xItemId)) AddItem(items, a.first.xItemId);
  });
}

void KDR_Event_Editor::GetNoticeRecipients(BK_LIST items) {
  if (items == nullptr) return;
  Labelled(251, [&] {
    GetAllAttendeeIds(items);
    // The database's own item is taken out, not m_actingItem, so when the two differ the person
    // acted for stays among the recipients.
    VELAPI_xItemId me = m_database->GetItemId();
    BK_ListDeleteFrom(items, &me, nullptr);
  });
}

void KDR_Event_Editor::GetSelectedAttendeeIds(BK_LIST items) {
  if (items == nullptr) return;
  Labelled(260, [&] {
    BK_ListDeleteAll(items);
    for (const auto& sel : m_selection)
      if (const KDR_EditorAttendances* list = m_attendances.Find(sel.first))
        for (const auto& a : *list)
          if (!ListHasItem(items, a.first.xItemId)) AddItem(items, a.first.xItemId);
  });
}

uint32_t KDR_Event_Editor::GetSelectedCount() { return static_cast<uint32_t>(m_selection.size()); }
uint32_t KDR_Event_Editor::GetInstanceCount() { return static_cast<uint32_t>(m_instances.size()); }
uint32_t KDR_Event_Editor::GetAddedInstanceCount() {
  return static_cast<uint32_t>(m_addedInstances.size());
}
uint32_t KDR_Event_Editor::GetDeletedInstanceCount() {
  return static_cast<uint32_t>(m_deletedInstances.size());
}
uint32_t KDR_Event_Editor::GetChangedInstanceCount() {
  return static_cast<uint32_t>(m_changedInstances.size());
}
uint32_t KDR_Event_Editor::GetAddedAttendanceCount() {
  return static_cast<uint32_t>(m_addedAttendances.size());
}
uint32_t KDR_Event_Editor::GetDeletedAttendanceCount() {
  return static_cast<uint32_t>(m_deletedAttendances.size());
}
uint32_t KDR_Event_Editor::GetChangedAttendanceCount() {
  return static_cast<uint32_t>(m_changedAttendances.size());
}

void KDR_Event_Editor::CountRemoteItems(BK_LIST items, uint32_t& count) {
  // Set before the null test, so a missing list counts as 0.
  count = 0;
  if (items == nullptr) return;
  VELAPI_xItemId id;
  VELAPI_Item record;
  for (uint32_t code = BK_ListGetFirst(items, &id, &record); code == 0;
       code = BK_ListGetNext(items, &id, &record))
    if (m_database->IsRemoteItem(id)) ++count;
}

// Lists the people attending the selected instances, leaving out resources. With no selection the
// text is empty.
void KDR_Event_Editor::GetAttendeeNames(KDR_String& text, uint32_t maximum) {
  text = KDR_String("");
  if (m_selection.empty()) return;
  Labelled(680, [&] {
    std::vector<VELAPI_xItemId> ids;
    for (const auto& sel : m_selection)
      if (const KDR_EditorAttendances* list = m_attendances.Find(sel.first))
        for (const auto& a : *list) ids.push_back(a.first.xItemId);
    // Sorted by the ids' bytes, each item once.
    std::sort(ids.begin(), ids.end(), [](const VELAPI_xItemId& a, const VELAPI_xItemId& b) {
      return std::memcmp(&a, &b, sizeof a) < 0;
    });
    // std::unique drops only neighbouring duplicates, which is why the ids are sorted first.
    ids.erase(std::unique(ids.begin(), ids.end(),
                          [](const VELAPI_xItemId& a, const VELAPI_xItemId& b) {
                            return xItemIdIsEqual(&a, &b);
                          }),
              ids.end());
    std::vector<bool> resource(ids.size());
    // Worked out beforehand because the loop below looks at the next id as well as the current
    // one.
    for (size_t i = 0; i < ids.size(); ++i) resource[i] = IsResource(ids[i]);
    std::string out;
    // The maximum is tested before a name is added, so the text can run past it: with a maximum of
    // 10 and 9 characters so far, the next name is still added whole.
    for (size_t i = 0; i < ids.size() && out.size() <= maximum; ++i) {
      if (resource[i]) continue;
      KDR_String name;
      KDR_GenPrefsDlog::GetOrgName(ids[i], m_database, name);
      std::string n = name.GetBuffer();
      // A comma inside a name would look like the separator between two names.
      std::replace(n.begin(), n.end(), ',', ' ');
      out += n;
      if (i + 1 < ids.size() && !resource[i + 1] && !out.empty()) out += ", ";
    }
    text = KDR_String(out.c_str());
  });
}

std::vector<VELAPI_xInstanceId> KDR_Event_Editor::Scope(int scope) {
  std::vector<VELAPI_xInstanceId> out;
  if (scope == 1) {
    for (const auto& inst : m_instances) out.push_back(inst.first);
  } else {
    // Selected ids that are no longer among the instances are dropped. The queries below rely on
    // this when they use the result of m_instances.Find without a null test.
    for (const auto& sel : m_selection)
      if (m_instances.Has(sel.first)) out.push_back(sel.first);
  }
  return out;
}

// Gives null when the acting user does not attend the instance. The pointer leads into the list
// itself, so it should not be kept across changes to the list.
const VELAPI_EventAttendance* KDR_Event_Editor::ActingAttendance(
    const VELAPI_xInstanceId& instance) {
  const KDR_EditorAttendances* list = m_attendances.Find(instance);
  return list != nullptr ? list->Find(VELAPI_xEvInstAttId{instance, m_actingItem}) : nullptr;
}

bool KDR_Event_Editor::GetCommonTitle(KDR_String& title, int scope) {
  bool same = true;
  Labelled(690, [&] {
    bool first = true;
    std::string value;
    for (const VELAPI_xInstanceId& id : Scope(scope)) {
      const VELAPI_EventInstance* r = m_instances.Find(id);
      // An instance without a title of its own stands for the event's title, so it agrees with an
      // instance that spells out the same text.
      std::string t = r->title[0] != '\0' ? r->title : m_event.title;
      if (first) value = t, first = false;
      else if (t != value) same = false;
    }
    // Differing titles give an empty text. An empty scope does too, but then the result is true.
    title = KDR_String(same ? value.c_str() : "");
  });
  return same;
}

bool KDR_Event_Editor::GetCommonLocation(KDR_String& location, int scope) {
  bool same = true;
  Labelled(700, [&] {
    bool first = true;
    std::string value;
    for (const VELAPI_xInstanceId& id : Scope(scope)) {
      // There is no fallback as with the title: an empty location is compared as it is and differs
      // from a filled one.
      std::string t = m_instances.Find(id)->location;
      if (first) value = t, first = false;
      else if (t != value) same = false;
    }
    location = KDR_String(same ? value.c_str() : "");
  });
  return same;
}

namespace {
// The common value of `part` over the scope's instances; when they differ,
// that of the earliest instance of the scope.
template <class Part>
bool CommonTime(const std::vector<VELAPI_xInstanceId>& scope, const KDR_EditorInstances& instances,
                const KDR_EditorStartIndex& index, Part part, uint32_t& out) {
  out = 0;
  bool first = true, same = true;
  for (const VELAPI_xInstanceId& id : scope) {
    uint32_t v = part(*instances.Find(id));
    // From here `out` holds the first instance's value, and the later ones are compared with it.
    if (first) out = v, first = false;
    else if (v != out) same = false;
  }
  if (same) return true;
  // The index is walked in its own order and the first entry within the scope wins. If starts of
  // 540 and 480 on one day are compared, the time given is 480 and the result false. Should the
  // index hold none of the scope, the first instance's value stays.
  for (const auto& e : index)
    for (const VELAPI_xInstanceId& id : scope)
      if (xInstanceIdCompare(&e.second, &id, 0) == 0) {
        out = part(*instances.Find(id));
        return false;
      }
  return false;
}
uint32_t LocalStart(const VELAPI_EventInstance& r) { return KDR_DateAndTime::UtcToLocal(r.start); }
}  // namespace

bool KDR_Event_Editor::GetCommonDate(uint32_t& date, int scope) {
  return CommonTime(Scope(scope), m_instances, m_startIndex,
                    [](const VELAPI_EventInstance& r) {
                      uint32_t l = LocalStart(r);
                      // Rounds down to local midnight: local minute 3000 gives the date 2880, and
                      // GetCommonStartTime gives the remaining 120. Local time is needed, because
                      // a UTC day can break in the middle of the user's day.
                      return l - l % 1440;
                    },
                    date);
}

bool KDR_Event_Editor::GetCommonStartTime(uint32_t& time, int scope) {
  return CommonTime(Scope(scope), m_instances, m_startIndex,
                    [](const VELAPI_EventInstance& r) { return LocalStart(r) % 1440; }, time);
}

bool KDR_Event_Editor::GetCommonDuration(uint32_t& duration, int scope) {
  return CommonTime(Scope(scope), m_instances, m_startIndex,
                    [](const VELAPI_EventInstance& r) { return r.duration; }, duration);
}

bool KDR_Event_Editor::GetCommonEndTime(uint32_t& time, int scope) {
  // Not wrapped at midnight: a start at 1380 for 120 minutes ends at 1500. Only the sum is
  // compared, so 540 plus 60 and 480 plus 120 agree at 600.
  return CommonTime(Scope(scope), m_instances, m_startIndex,
                    [](const VELAPI_EventInstance& r) { return LocalStart(r) % 1440 + r.duration; },
                    time);
}

bool KDR_Event_Editor::GetCommonInstanceFlag(int& flag, int scope) {
  flag = 0;
  bool first = true;
  for (const VELAPI_xInstanceId& id : Scope(scope)) {
    // The flag is the masked bit, so callers get 0 or EVINST_TENTATIVE, or -1 when the instances
    // differ.
    int v = m_instances.Find(id)->status_flags & EVINST_TENTATIVE;
    if (first) flag = v, first = false;
    else if (v != flag) {
      flag = -1;
      return false;
    }
  }
  return true;
}

namespace {
// The acting user's attendances over a scope, compared by `value`.
template <class T, class Value>
bool CommonOwn(const std::vector<const VELAPI_EventAttendance*>& own, Value value, T differ,
               T none, T& out) {
  // `none` stays as the result when the acting user attends nothing in the scope; `differ`
  // replaces it at the first mismatch, which also ends the loop.
  out = none;
  bool first = true;
  for (const VELAPI_EventAttendance* a : own) {
    T v = value(*a);
    if (first) out = v, first = false;
    else if (v != out) {
      out = differ;
      return false;
    }
  }
  return true;
}
}  // namespace

// Declares `own` in the method that uses it, so it can stand only once in each. Instances the
// acting user does not attend are left out and do not count as a difference.
#define KDR_OWN_ATTENDANCES(scope)                                      \
  std::vector<const VELAPI_EventAttendance*> own;                       \
  for (const VELAPI_xInstanceId& id : Scope(scope))                     \
    if (const VELAPI_EventAttendance* a = ActingAttendance(id)) own.push_back(a)

// No attendance and differing ones both give -1; the return value tells them apart, true for the
// first and false for the second.
bool KDR_Event_Editor::GetCommonReminderOn(int& on, int scope) {
  KDR_OWN_ATTENDANCES(scope);
  return CommonOwn<int>(own, [](const VELAPI_EventAttendance& a) { return a.reminder.flags != 0 ? 1 : 0; },
                        -1, -1, on);
}

// Compares the counts after splitting, not the leads: 120 and 2880 minutes are 2 hours and 2 days,
// so both give 2 and agree. GetCommonReminderUnit shows that they differ.
bool KDR_Event_Editor::GetCommonReminderCount(uint32_t& count, int scope) {
  KDR_OWN_ATTENDANCES(scope);
  return CommonOwn<uint32_t>(own,
                             [this](const VELAPI_EventAttendance& a) {
                               uint32_t c;
                               int u;
                               SplitReminderLead(a.reminder.value, c, u);
                               return c;
                             },
                             0, 0, count);
}

// The unit follows the numbering of SplitReminderLead; -1 stands for differing units and for no
// attendance.
bool KDR_Event_Editor::GetCommonReminderUnit(int& unit, int scope) {
  KDR_OWN_ATTENDANCES(scope);
  return CommonOwn<int>(own,
                        [this](const VELAPI_EventAttendance& a) {
                          uint32_t c;
                          int u;
                          SplitReminderLead(a.reminder.value, c, u);
                          return u;
                        },
                        -1, -1, unit);
}

bool KDR_Event_Editor::GetCommonReminderKind(int& kind, int scope) {
  KDR_OWN_ATTENDANCES(scope);
  int flags = 0;
  bool same = CommonOwn<int>(own, [](const VELAPI_EventAttendance& a) { return int(a.reminder.flags); },
                             -1, -1, flags);
  // Flags 1 and 3 are both shown as kind 3, yet the comparison above uses the raw flags, so a mix
  // of the two gives -1 and false.
  switch (flags) {
    case 0: kind = 0; break;
    case 1:
    case 3: kind = 3; break;
    case 8: kind = 8; break;
    default: kind = -1; break;
  }
  return same;
}

// Turns the confirmed and attending values into three switches of which at most one is 1. Whether
// the time was accepted plays no part.
bool KDR_Event_Editor::GetCommonReply(int& attending, int& declined, int& undecided, int scope) {
  KDR_OWN_ATTENDANCES(scope);
  attending = declined = undecided = 0;
  if (own.empty()) return true;
  const VELAPI_EventAttendance& f = *own.front();
  uint8_t c = f.reply[EVATT_REPLY_CONFIRMED], at = f.reply[EVATT_REPLY_ATTENDING];
  for (const VELAPI_EventAttendance* a : own)
    if (a->reply[EVATT_REPLY_CONFIRMED] != c || a->reply[EVATT_REPLY_ATTENDING] != at) {
      // All three become -1 when any attendance differs from the first, so none of them looks
      // chosen.
      attending = declined = undecided = -1;
      return false;
    }
  attending = (at == 1 && c == 1) ? 1 : 0;
  declined = (c == 1 && at == 0) ? 1 : 0;
  // Attending without being confirmed matches none of the three tests and leaves them all 0.
  undecided = (c == 0 && at == 0) ? 1 : 0;
  return true;
}

// The flag is the reverse of the stored value: 1 when the time is not accepted, or when there is
// no attendance to ask.
bool KDR_Event_Editor::GetCommonStatusFlag(int& flag, int scope) {
  KDR_OWN_ATTENDANCES(scope);
  int value = 0;
  bool same = CommonOwn<int>(own,
                             [](const VELAPI_EventAttendance& a) {
                               return int(a.reply[EVATT_REPLY_TIME_ACCEPTED]);
                             },
                             -1, 0, value);
  // A mix is reported as 0 with a false result; the -1 from CommonOwn does not reach the caller.
  if (!same) {
    flag = 0;
    return false;
  }
  flag = (own.empty() || value == 0) ? 1 : 0;
  return true;
}

#undef KDR_OWN_ATTENDANCES

void KDR_Event_Editor::SplitReminderLead(uint32_t minutes, uint32_t& count, int& unit) {
  // Zero can be divided by every size, so it is fixed at count 0 with the largest unit, 5.
  if (minutes == 0) {
    count = 0;
    unit = 5;
    return;
  }
  // Sizes in minutes, largest first, and the first that divides evenly wins: 2880 gives 2 of unit
  // 2. In the reverse order it would come out as 48 of unit 1.
  static const uint32_t kSizes[] = {483840, 40320, 10080, 1440, 60};
  for (int i = 0; i < 5; ++i)
    if (minutes % kSizes[i] == 0) {
      count = minutes / kSizes[i];
      unit = 5 - i;
      return;
    }
  // No size fits, so plain minutes remain: 90 gives 90 of unit 0.
  count = minutes;
  unit = 0;
}
