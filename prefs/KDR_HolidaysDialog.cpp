// The holidays dialog's logic.
#include "prefs/KDR_HolidaysDialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/bk_list.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
// Number of the item that owns the holidays; LoadHolidays pairs it with the node of the session's
// own item.
constexpr uint16_t kHolidayItem = 6;
// Bounds for a new holiday's UTC start in minutes, both inclusive: 44940 is accepted and 44939
// refused.
constexpr uint32_t kFirstMinute = 44940;
constexpr uint32_t kLastMinute = 24674700;
constexpr uint32_t kBatch = 300;
constexpr uint16_t kAskDelete = 22344;
constexpr uint16_t kAskDuplicate = 22343;
const char kModule[] = "KDR_HolidaysDialog";

// Destroys the library lists on every path.
struct Lists {
  // Null marks a list that was never created, which the destructor must skip.
  BK_LIST events = nullptr;
  BK_LIST instances = nullptr;
  ~Lists() {
    if (events != nullptr) BK_ListDestroy(&events);
    if (instances != nullptr) BK_ListDestroy(&instances);
  }
};

// Record titles are fixed arrays. strnlen stops at the array's end, so a title that fills it
// without a terminator is still read within bounds.
std::string TitleOf(const char* text, size_t size) {
  return std::string(text, strnlen(text, size));
}
}  // namespace

KDR_HolidayList::~KDR_HolidayList() = default;

KDR_HolidaysDialog::KDR_HolidaysDialog(KDR_Database* database) : m_database(database) {}

KDR_HolidaysDialog::~KDR_HolidaysDialog() = default;

// Instances of one event share number and node and differ only in the last part, so each gets its
// own entry in m_instances.
KDR_HolidaysDialog::InstanceKey KDR_HolidaysDialog::KeyOf(const VELAPI_xInstanceId& id) {
  return InstanceKey(id.xEventId.number, id.xEventId.node, id.instance);
}

KDR_HolidaysDialog::EventKey KDR_HolidaysDialog::KeyOf(const VELAPI_xEvendId& id) {
  return EventKey(id.number, id.node);
}

// An instance's own title wins; an empty one falls back to the title of its event in m_events. If
// that event is not in the map, the result is empty, so events must be recorded before their
// instances are shown.
void KDR_HolidaysDialog::DisplayedTitle(const VELAPI_EventInstance& instance, KDR_String& title) {
  std::string own = TitleOf(instance.title, sizeof instance.title);
  if (own.empty()) {
    auto event = m_events.find(KeyOf(instance.xInstanceId.xEventId));
    if (event != m_events.end()) own = TitleOf(event->second.title, sizeof event->second.title);
  }
  title = own.c_str();
}

// Collects the library lists first, then copies them into the two maps, and only then builds rows.
// Entries are assigned by key, so a record that arrives twice replaces itself instead of appearing
// twice.
void KDR_HolidaysDialog::LoadHolidays() {
  CBusyCursor busy;
  busy.Begin();
  KDR_AutoSet set(m_database);
  VELAPI_xItemId self = {0, 0};
  m_database->SessionItemIdGet(self);
  const VELAPI_xItemId owner = {kHolidayItem, self.node};
  uint32_t count = 0;
  m_database->EventSelectForOwner(2, 0, owner, set, count);
  if (count == 0) return;
  Lists lists;
  uint32_t end = 0;
  // Older servers are asked for events and instances in two separate passes, each restarting the
  // enumeration and asking for everything at once.
  if (!m_database->IsServerA0253OrLater()) {
    m_database->EventEnum(set.Get(), true, 0xFFFFFFFFu, &lists.events, nullptr, nullptr, end);
    m_database->EventEnum(set.Get(), true, 0xFFFFFFFFu, nullptr, &lists.instances, nullptr, end);
  } else {
    m_database->EventEnum(set.Get(), true, kBatch, &lists.events, &lists.instances, nullptr, end);
    // Passing false continues the enumeration begun above; the loop runs until the server reports
    // the end, polling the busy cursor before each further batch.
    while (end == 0) {
      busy.Poll();
      m_database->EventEnum(set.Get(), false, kBatch, &lists.events, &lists.instances, nullptr,
                            end);
    }
  }
  // A library error other than the end of the list ends the load quietly.
  VELAPI_xEvendId eventId;
  VELAPI_Event event;
  if (lists.events != nullptr) {
    uint32_t code = BK_ListGetFirst(lists.events, &eventId, &event);
    for (; code == 0; code = BK_ListGetNext(lists.events, &eventId, &event))
      m_events[KeyOf(event.xEventId)] = event;
    if (code != BK_LIST_EOL) return;
  }
  VELAPI_xInstanceId instanceId;
  VELAPI_EventInstance instance;
  if (lists.instances != nullptr) {
    uint32_t code = BK_ListGetFirst(lists.instances, &instanceId, &instance);
    for (; code == 0; code = BK_ListGetNext(lists.instances, &instanceId, &instance))
      m_instances[KeyOf(instance.xInstanceId)] = instance;
    if (code != BK_LIST_EOL) return;
  }
  // Rows wait until both maps are filled, because an instance without a title needs its event.
  AddAllRows();
}

// Walks the map in key order, not by date.
void KDR_HolidaysDialog::AddAllRows() {
  for (const auto& entry : m_instances) {
    KDR_String title;
    DisplayedTitle(entry.second, title);
    AddHolidayRow(title, entry.second.start, entry.second);
  }
}

void KDR_HolidaysDialog::AddHolidayRow(const KDR_String& title, uint32_t start,
                                       const VELAPI_EventInstance& instance) {
  KDR_HolidayList* list = GetListBox();
  if (list == nullptr) return;
  BK_DATE date;
  // Leaves no field indeterminate, whatever the conversion sets.
  std::memset(&date, 0, sizeof date);
  KDR_DateAndTime::UtcToLocalDate(start, date);
  KDR_String shown;
  KDR_GenPrefsDlog::FormatShortDate(date, shown);
  const uint16_t row = list->AddRow(shown, title, instance);
  // Clearing first leaves just the newest row selected; after three rows are added in turn, only
  // the third is.
  list->SelectAll(false);
  list->SetRowSelected(row, true);
}

// Both the start minute and the displayed title must match, so two different holidays on one date
// do not count as duplicates.
bool KDR_HolidaysDialog::IsHolidayDefined(const KDR_String& title, uint32_t start) {
  for (const auto& entry : m_instances) {
    KDR_String shown;
    DisplayedTitle(entry.second, shown);
    if (entry.second.start == start && shown.Compare(title) == 0) return true;
  }
  return false;
}

void KDR_HolidaysDialog::AddHoliday() {
  KDR_SharedDataScope scope(m_database, 1, 0);
  // A date the zone rules cannot convert is out of range as well.
  uint32_t start = 0;
  // Kept as a flag rather than reported at once, so that when both inputs are wrong the empty
  // title is reported first.
  bool converted = true;
  try {
    start = KDR_DateAndTime::LocalToUtc(GetDate());
  } catch (int) {
    converted = false;
  }
  KDR_String title;
  GetTitle(title);
  if (title.IsEmpty()) {
    ReportInputError(kEmptyTitle);
    return;
  }
  if (!converted || start < kFirstMinute || start > kLastMinute) {
    ReportInputError(kDateOutOfRange);
    return;
  }
  CBusyCursor busy;
  busy.Begin();
  // A duplicate is allowed if the user confirms it; declining returns before anything is sent to
  // the server and leaves the title in place.
  if (IsHolidayDefined(title, start)) {
    KDR_String question;
    question.LoadString(kAskDuplicate);
    if (!AskYesNo(question)) return;
    busy.Begin();
  }
  VELAPI_Event record;
  m_database->EventSetNull(record);
  record.event_class = 2;
  record.security_level = 3;
  record.priority = 2;
  // Cuts the title to 50 bytes, and snprintf terminates it within the field.
  std::snprintf(record.title, sizeof record.title, "%.50s", title.GetBuffer());

  BK_LIST attendees = nullptr;
  BK_LIST times = nullptr;
  // Holds references, not copies, so it sees the handles the create calls below store in them.
  // Lists are released on every return and also when EventCreate throws.
  struct Holder {
    BK_LIST& a;
    BK_LIST& t;
    ~Holder() {
      if (a != nullptr) BK_ListDestroy(&a);
      if (t != nullptr) BK_ListDestroy(&t);
    }
  } holder{attendees, times};
  // The list is passed on with nothing added to it: a holiday is created without attendees.
  uint32_t code = ItemListCreate(&attendees);
  if (code != 0) {
    ReportError(kModule, 5, code);
    return;
  }
  code = BK_ListCreate(&times, sizeof(VELAPI_TimeAndMisc), 0, BK_LIST_PLAIN, nullptr, nullptr);
  if (code != 0) {
    ReportError(kModule, 6, code);
    return;
  }
  VELAPI_TimeAndMisc time = {start, 0, 0, 0};
  code = BK_ListAddTo(times, &time, nullptr);
  if (code != 0) {
    ReportError(kModule, 7, code);
    return;
  }
  const uint32_t flags = m_database->IsServerA0253OrLater() ? 0x80000000u : 0;
  const VELAPI_xEvendId id = m_database->EventCreate(flags, record, attendees, times, nullptr);
  record.xEventId = id;
  // Must precede the loop below, where DisplayedTitle looks up this event for instances that carry
  // no title of their own.
  m_events[KeyOf(id)] = record;
  if (KDR_SharedData* cache = m_database->GetSharedData()) {
    cache->RefreshEvent(id, 0);
    cache->NotifyChanges(nullptr, true);
  }
  VELAPI_Event written;
  KDR_InstanceMap instances;
  KDR_AttendanceMap attendances;
  // Reads the event back to learn the instance ids the server assigned; the maps and rows need
  // them, and a later deletion is addressed by them.
  m_database->EventGetById(id, written, instances, attendances);
  VELAPI_xInstanceId key;
  VELAPI_EventInstance instance;
  for (bool more = instances.IterStart(key, instance); more;
       more = instances.IterContinue(key, instance)) {
    m_instances[KeyOf(instance.xInstanceId)] = instance;
    KDR_String shown;
    DisplayedTitle(instance, shown);
    AddHolidayRow(shown, instance.start, instance);
  }
  // Reached only on success; after a reported error the user's title stays for correction.
  ClearTitle();
}

// Asks about each selected row separately; declining one skips only that row. If a deletion
// throws, the rows already handled stay deleted and the rest are untouched.
void KDR_HolidaysDialog::DeleteSelectedHolidays() {
  KDR_SharedDataScope scope(m_database, 1, 0);
  KDR_HolidayList* list = GetListBox();
  if (list == nullptr) return;
  // Thaws the list on every exit, including an exception from the server call, so it cannot stay
  // frozen.
  struct Thaw {
    KDR_HolidayList* list;
    ~Thaw() { list->Thaw(); }
  };
  list->Freeze();
  Thaw thaw{list};
  std::vector<uint16_t> rows = list->GetSelectedRows();
  // Backwards, so that deleting a row does not shift those still to come. With rows 2 and 5
  // selected, 5 goes first and 2 keeps its number; going forwards, 5 would have become 4. This
  // relies on the selection being in ascending order.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    CBusyCursor busy;
    busy.Begin();
    VELAPI_EventInstance instance;
    if (!list->GetRowItem(*row, instance)) continue;
    KDR_String title;
    DisplayedTitle(instance, title);
    KDR_String question;
    question.FormatMessage(kAskDelete, title.GetBuffer());
    if (!AskYesNo(question)) continue;
    busy.Begin();
    const VELAPI_xInstanceId id = instance.xInstanceId;
    // The server first: a refused deletion changes nothing here.
    m_database->EventDeleteInstance(id.xEventId, id.instance);
    // The instance is gone from the server, so the cache marks its copy
    // deleted without reading it again.
    if (KDR_SharedData* cache = m_database->GetSharedData()) {
      cache->FlagInstanceHandles(id, 1, KDR_CHANGE_DELETED | KDR_CHANGE_WHOLE_INSTANCE);
      cache->NotifyChanges(nullptr, true);
    }
    list->DeleteRow(*row);
    m_instances.erase(KeyOf(id));
    bool another = false;
    // The event record is dropped only with its last instance, since the others may still take
    // their title from it. The deleted instance has already left the map: of two instances, the
    // first deletion finds another and keeps the event, the second finds none and erases it.
    for (const auto& entry : m_instances)
      another = another || KeyOf(entry.second.xInstanceId.xEventId) == KeyOf(id.xEventId);
    if (!another) m_events.erase(KeyOf(id.xEventId));
  }
}
