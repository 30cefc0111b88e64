/*
 * Duplicates or moves one instance of an entry to a time chosen in the dialog's fields. Init reads
 * the instance and fills the fields; each change handler reads them back, makes start, end and
 * duration agree, and fills them again. The start and end members are in UTC after ReadFields and
 * in local time after ToLocal, so every calculation sits between those two calls. Apply reads the
 * fields a last time and writes in UTC. A duplicate is created first and deleted again if its new
 * time is refused, while a move is checked before it is written.
 */
#include "entries/core/KDR_OperateOnEntryDialog.h"

#include <cstring>
#include <utility>
#include <vector>

#include "controls/core/KDR_DateControl.h"
#include "controls/core/KDR_TimeControl.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_lists.h"
#include "people/KDR_UnableToInviteDialog.h"
#include "prefs/KDR_CalPrefsDlog.h"

namespace {
// The title word of an entry class; 0 for none (holidays).
uint16_t KindWord(uint16_t eventClass) {
  switch (eventClass) {
    case 0:
      return 22328;
    case 3:
      return 22330;
    case 4:
      return 22329;
    default:
      return 0;
  }
}
}  // namespace

namespace kdr_operate {

// Any mode other than duplicate gets the second title. The class word is added after a space, and
// a class without one, such as 1, leaves the title as loaded.
void MakeTitle(uint32_t mode, uint16_t eventClass, KDR_String& title) {
  title.LoadString(mode == kOperateDuplicate ? 22778 : 22779);
  if (const uint16_t word = KindWord(eventClass)) {
    KDR_String kind;
    kind.LoadString(word);
    title += " ";
    title += kind;
  }
}

// Whether people other than the signed-on user are involved, from the
// attendances read at open less the removed ones.
bool InvolvesOthers(KDR_Database* database, BK_LIST attendances, uint32_t removed) {
  uint32_t count = 0;
  if (attendances != nullptr) BK_ListGetElemNum(attendances, &count);
  if (count == 0) return false;
  // The first test keeps the unsigned subtraction from wrapping. Three attendances less one
  // removed leave two, so others are involved; less two they leave one, and the first key is then
  // compared with the signed-on user.
  if (count > removed && count - removed > 1) return true;
  VELAPI_xEvInstAttId key;
  VELAPI_EventAttendance first;
  if (BK_ListGetFirst(attendances, &key, &first) != 0) return false;
  return !xItemIdIsEqual(&key.xItemId, &database->GetItemId());
}

bool MayOfferMail(KDR_Database* database) {
  const KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  return database->IsOnline() && database->GetMailEnabled() != 0 && prefs != nullptr &&
         prefs->MailOnModify != 0;
}

// Destroys a list left from an earlier read, so it can be called again with the same variable. The
// new list belongs to the caller, who must start with a null or valid one.
void ReadInstance(KDR_Database* database, const VELAPI_xInstanceId& id, VELAPI_Event& event,
                  VELAPI_EventInstance& instance, BK_LIST* attendances, const char* module) {
  if (*attendances != nullptr) BK_ListDestroy(attendances);
  const uint32_t code = EventAttendListCreate(attendances);
  if (code != 0) KDR_Except::ServiceException(module, 100, code);
  database->EvInstGetByIdAnyNodeRaw(id, &event, &instance, attendances);
}

void EntryTitle(const VELAPI_Event& event, const VELAPI_EventInstance& instance,
                KDR_String& out) {
  // The instance's own title wins over the entry's. The length is capped at the array size, so a
  // title that fills its array without a terminator is not read past the end.
  if (instance.title[0] != '\0')
    out = KDR_String(instance.title,
                     static_cast<uint32_t>(strnlen(instance.title, sizeof instance.title)));
  else
    out = KDR_String(event.title, static_cast<uint32_t>(strnlen(event.title, sizeof event.title)));
}

}  // namespace kdr_operate

using kdr_operate::InvolvesOthers;
using kdr_operate::MayOfferMail;

KDR_OperateOnEntryDialog::KDR_OperateOnEntryDialog(KDR_Database* database)
    : m_database(database) {}

KDR_OperateOnEntryDialog::~KDR_OperateOnEntryDialog() {
  if (m_attendances != nullptr) BK_ListDestroy(&m_attendances);
}

void KDR_OperateOnEntryDialog::Init(const VELAPI_xInstanceId& instance, uint32_t mode) {
  m_mode = mode;
  kdr_operate::ReadInstance(m_database, instance, m_event, m_instance, &m_attendances,
                            "KDR_OperateOnEntryDialog");
  // Keeps the times as read; Duplicate and Move compare against them to tell whether the user
  // changed anything.
  m_unchanged = m_instance;
  m_copy = m_instance;
  m_start = m_instance.start;
  m_duration = m_instance.duration;
  // Worked out while both values are still in UTC, since ToLocal converts start and end together.
  m_end = m_start + m_duration;
  ToLocal();
  FillFields();
  kdr_operate::MakeTitle(mode, m_event.event_class, m_title);
}

void KDR_OperateOnEntryDialog::GetEntryTitle(KDR_String& out) const {
  kdr_operate::EntryTitle(m_event, m_instance, out);
}

// Converts the members in place, so it may run only once after each ReadFields or UTC assignment;
// a second call would shift the times again.
void KDR_OperateOnEntryDialog::ToLocal() {
  m_start = KDR_DateAndTime::UtcToLocal(m_start);
  m_end = KDR_DateAndTime::UtcToLocal(m_end);
}

// Puts both times on the same day, so for an entry from 23:00 to 01:00 the end comes out before
// the start. Callers must correct the end or work from the duration instead.
void KDR_OperateOnEntryDialog::ReadFields() {
  const uint32_t day = GetDateControl().GetMinutes();
  m_start = KDR_DateAndTime::LocalToUtc(day + GetStartTimeControl().GetTime());
  m_end = KDR_DateAndTime::LocalToUtc(day + GetEndTimeControl().GetTime());
  m_duration = GetDurationField();
}

void KDR_OperateOnEntryDialog::OnStartTimeChanged() {
  ReadFields();
  // A new start keeps the duration and shifts the end.
  m_end = m_start + m_duration;
  ToLocal();
  FillFields();
}

void KDR_OperateOnEntryDialog::OnEndTimeChanged() {
  ReadFields();
  // An end earlier than the start is taken as the next day: 23:00 to 01:00 is minute 1380 to 60,
  // the end becomes 1500 and the duration 120. Equal times give 0, which is then raised to the
  // minimum.
  if (m_start > m_end) m_end += 1440;
  m_duration = (m_end - m_start) % 1440;
  if (m_duration < kMinimumDuration) {
    m_duration = kMinimumDuration;
    m_end = m_start + kMinimumDuration;
    WarnShortDuration();
  }
  ToLocal();
  FillFields();
}

void KDR_OperateOnEntryDialog::OnDurationChanged() {
  ReadFields();
  if (m_duration < kMinimumDuration) {
    m_duration = kMinimumDuration;
    WarnShortDuration();
  }
  m_end = m_start + m_duration;
  ToLocal();
  FillFields();
}

void KDR_OperateOnEntryDialog::Suggest() {
  ReadFields();
  BK_LIST items = nullptr;
  KDR_AutoList holder(items);
  uint32_t code = ItemListCreate(&items);
  if (code != 0) KDR_Except::ServiceException("KDR_OperateOnEntryDialog", 110, code);
  VELAPI_xEvInstAttId key;
  VELAPI_EventAttendance attendance;
  for (uint32_t rc = BK_ListGetFirst(m_attendances, &key, &attendance); rc == 0;
       rc = BK_ListGetNext(m_attendances, &key, &attendance)) {
    VELAPI_Item record{};
    record.ItemKey = key.xItemId;
    BK_ListAddTo(items, &key.xItemId, &record);
  }
  uint32_t day = GetDateControl().GetMinutes();
  uint32_t timeOfDay = 0, duration = m_duration;
  // Without a suggestion the fields stay as they were. The members are left in UTC, which does no
  // harm because the handlers and Apply begin with ReadFields.
  if (!RunSuggestTime(items, day, timeOfDay, duration)) return;
  m_duration = duration;
  m_start = KDR_DateAndTime::LocalToUtc(day + timeOfDay);
  m_end = m_start + m_duration;
  ToLocal();
  FillFields();
}

// Moves the resources already taken in the new time span from people to busy. It needs m_start in
// UTC and the duration from ReadFields.
void KDR_OperateOnEntryDialog::SplitBusyResources(KDR_ItemMap& people, KDR_ItemMap& busy) {
  busy.DeleteAll();
  // With this setting nonzero no resource is tested, and busy comes back empty.
  if (m_database->GetResourceConflicts() != 0) return;
  // The end is the start plus the duration: an entry past midnight ends
  // on the next day, not before its start.
  const uint32_t end = m_start + m_duration;
  std::vector<std::pair<VELAPI_xItemId, VELAPI_Item>> found;
  VELAPI_xItemId id;
  VELAPI_Item record;
  for (bool more = people.IterStart(id, record); more; more = people.IterContinue(id, record)) {
    if (record.item_class != ITEM_CLASS_RESOURCE) continue;
    try {
      BK_LIST one = nullptr;
      KDR_AutoList holder(one);
      ItemListCreate(&one);
      BK_ListAddTo(one, &id, &record);
      KDR_AutoSet set(m_database);
      uint32_t count = 0;
      m_database->AttendSelect(one, 0, 0, 0, m_start, end, set, count);
      // The copy's own attendance and at least one other.
      if (count > 1) found.emplace_back(id, record);
    } catch (int) {
    }
  }
  // Moved only after the loop, so the map is not changed while it is being iterated.
  for (const auto& item : found) {
    busy.Add(item.first, item.second);
    people.Delete(item.first);
  }
}

uint32_t KDR_OperateOnEntryDialog::Apply() {
  ReadFields();
  uint32_t result = m_mode == kOperateDuplicate ? Duplicate() : Move();
  // The moved instance is refreshed even when Move returned 0, and the views are notified in
  // either mode whatever the result.
  if (m_mode == kOperateMove) {
    if (KDR_SharedData* cache = m_database->GetSharedData())
      cache->RefreshInstance(m_instance.xInstanceId, 1);
  }
  if (KDR_SharedData* cache = m_database->GetSharedData()) cache->NotifyChanges(nullptr, true);
  return result;
}

// Returns 1 when the copy stays and 0 when its new time was refused. The copy must exist first,
// because the conflict check and the removal of attendances work on its id.
uint32_t KDR_OperateOnEntryDialog::Duplicate() {
  KDR_SharedData* cache = m_database->GetSharedData();
  const VELAPI_xInstanceId copy =
      m_database->EvInstCreateCopy(m_instance.xInstanceId, m_start, 0x80000000u);
  if (cache != nullptr) cache->RefreshInstance(copy, 0);
  m_copy.xInstanceId = copy;
  m_copy.start = m_start;
  m_copy.duration = m_duration;
  // A copy left at the original time and duration skips this check. On refusal the cache is told
  // before the copy is deleted.
  if ((m_start != m_unchanged.start || m_duration != m_unchanged.duration) &&
      !m_database->CheckMoveConflicts(copy, m_start, m_duration, true)) {
    if (cache != nullptr) cache->RefreshInstance(copy, 2);
    m_database->EventDeleteInstance(copy.xEventId, copy.instance);
    return 0;
  }
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  KDR_AttendanceMap attendances;
  m_database->EvInstGetByIdAnyNode(copy, event, instance, attendances);
  KDR_ItemMap people;
  VELAPI_xEvInstAttId key;
  VELAPI_EventAttendance attendance;
  for (bool more = attendances.IterStart(key, attendance); more;
       more = attendances.IterContinue(key, attendance)) {
    try {
      VELAPI_Item record{};
      m_database->ItemGetById(key.xItemId, record);
      people.Add(key.xItemId, record);
    } catch (int) {
    }
  }
  KDR_ItemMap refused;
  KDR_UnableToInviteDialog::SplitMap(m_database, people, refused);
  KDR_ItemMap busy;
  SplitBusyResources(people, busy);
  if (busy.GetSize() != 0) ShowBusyResources();
  if (refused.GetSize() != 0) ShowUninvitable(refused);
  // Joined only after the two separate messages, so that one loop removes both groups and counts
  // them for InvolvesOthers.
  refused.Merge(busy);
  uint32_t removed = 0;
  VELAPI_xItemId id;
  VELAPI_Item record;
  for (bool more = refused.IterStart(id, record); more; more = refused.IterContinue(id, record)) {
    m_database->EventDeleteAttendance(copy.xEventId, copy.instance, id);
    ++removed;
  }
  // Sets the duration as well, which the creating call was not given.
  m_database->EvInstSimpleTimeChg(copy, m_start, m_duration);
  if (cache != nullptr) cache->RefreshInstance(copy, 0);
  if (MayOfferMail(m_database) && InvolvesOthers(m_database, m_attendances, removed))
    OfferMail(m_event.event_class);
  return 1;
}

uint32_t KDR_OperateOnEntryDialog::Move() {
  m_instance.start = m_start;
  m_instance.duration = m_duration;
  // Compared with m_unchanged because m_instance has just taken the new times. An unchanged time
  // writes nothing and offers no mail.
  if (m_start == m_unchanged.start && m_duration == m_unchanged.duration) return 0;
  PrefaceMove();
  // Asked before the write, so a refusal leaves the stored entry at its old time.
  if (!m_database->CheckMoveConflicts(m_instance.xInstanceId, m_start, m_duration, false))
    return 0;
  m_database->EvInstSimpleTimeChg(m_instance.xInstanceId, m_start, m_duration);
  if (MayOfferMail(m_database) && InvolvesOthers(m_database, m_attendances, 0))
    OfferMail(m_event.event_class);
  return 1;
}
