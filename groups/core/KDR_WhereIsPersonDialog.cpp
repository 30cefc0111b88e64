/*
 * Finds what a set of people have in the agenda at one minute and lays it out as name rows with
 * detail rows beneath. A resolved name or a search replaces m_people; FillList then computes the
 * moment, collects the entries and writes rows according to the user's access to each.
 * ReadControls has to run before that, because the date and time it reads feed the computation.
 */
#include "groups/core/KDR_WhereIsPersonDialog.h"

#include <cstring>
#include <string>

#include "data/KDR_AutoSet.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_TArray.h"
#include "lib/api/velapi_event.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
constexpr const char* kModule = "KDR_WhereIsPersonDialog";
constexpr uint32_t kFullView = 3;
constexpr uint32_t kTimeOnly = 1;

// The text of a fixed field that may lack its terminator.
KDR_String Field(const char* field, size_t size) {
  // strnlen stops at the field's size, so a completely filled field is not read past its end; the
  // std::string then supplies the terminator.
  std::string text(field, strnlen(field, size));
  return KDR_String(text.c_str());
}
}  // namespace

KDR_WhereIsPersonDialog::KDR_WhereIsPersonDialog(KDR_Database* database) : m_database(database) {
  std::memset(&m_date, 0, sizeof m_date);
}

KDR_WhereIsPersonDialog::~KDR_WhereIsPersonDialog() = default;

void KDR_WhereIsPersonDialog::Init() { m_people.DeleteAll(); }

uint16_t KDR_WhereIsPersonDialog::IconOfClass(uint16_t eventClass) {
  switch (eventClass) {
    case 0: return kMeetingIcon;
    case 1:
    case 2: return kHolidayIcon;
    case 3: return kNoteIcon;
    case 4: return kDayEventIcon;
    default: return 0;
  }
}

// A new date or time is read and written back; the list keeps the last
// look-up's result until the next name or search.
void KDR_WhereIsPersonDialog::OnDateChanged() {
  ReadControls();
  WriteControls();
}

void KDR_WhereIsPersonDialog::OnTimeChanged() {
  ReadControls();
  WriteControls();
}

void KDR_WhereIsPersonDialog::OnNameResolved() {
  ReadControls();
  ResolveName();
  m_people.DeleteAll();
  if (m_isGroup != 0) {
    KDR_AutoSet set(m_database);
    uint32_t count = 0, end = 0;
    m_database->ItemSelectByGroupId(m_group, set, count);
    // A group without members enumerates nothing.
    if (count != 0) m_database->ItemEnum(set.Get(), true, m_people, end, count);
  } else {
    VELAPI_Item record;
    m_database->ItemGetById(m_person, record);
    m_people.Add(m_person, record);
  }
  ClearList();
  FillList();
}

void KDR_WhereIsPersonDialog::OnSearch() {
  ReadControls();
  // A search that returns false leaves before the list is cleared, so the old rows stay.
  if (!SearchPeople(m_people)) return;
  ClearList();
  FillList();
  WriteControls();
  ForgetName();
}

void KDR_WhereIsPersonDialog::ComputeMoment() {
  uint16_t day = 0;
  uint32_t code = BK_DateGetDayId(&m_date, &day);
  // A date before the first day of the calendar has no day number either.
  if (code == 0 && day == 0) code = BK_DATE_NO_DATE;
  if (code != 0) KDR_Except::ServiceException(kModule, 601, code);
  // Day numbers start at 1 and minutes at 0: day 3 at 08:00 gives 2 * 1440 + 480 = 3360 local
  // minutes, which are then converted to UTC. Day 0 would wrap the unsigned subtraction, which is
  // why it is turned into an error above.
  m_moment = KDR_DateAndTime::LocalToUtc((static_cast<uint32_t>(day) - 1) * 1440 + m_timeOfDay);
}

void KDR_WhereIsPersonDialog::CollectEntries(KDR_EventMap& entries) {
  // Two look-ups are merged: the entries at the chosen minute, and the day events and holidays
  // found at the start of the same local day.
  ComputeMoment();
  KDR_TArray<VELAPI_xItemId> ids;
  VELAPI_xItemId id{};
  VELAPI_Item record;
  for (bool more = m_people.IterStart(id, record); more; more = m_people.IterContinue(id, record))
    ids.Add(id);
  KDR_SharedData* cache = m_database->GetSharedData();
  uint32_t code = cache->GetEventsInRangeArray(ids, m_moment, m_moment + 1, entries);
  if (code != 0) KDR_Except::ServiceException(kModule, 610, code);
  const uint32_t local = KDR_DateAndTime::UtcToLocal(m_moment);
  // The day has to be cut off in local time, since UTC midnight is usually another instant. Local
  // minute 3360 has a remainder of 480, so the day starts at 2880. From here on m_moment holds the
  // start of the day, no longer the chosen minute.
  m_moment = KDR_DateAndTime::LocalToUtc(local - local % 1440);
  KDR_EventMap dayStart;
  code = cache->GetEventsInRangeArray(ids, m_moment, m_moment + 1, dayStart);
  if (code != 0) KDR_Except::ServiceException(kModule, 620, code);
  VELAPI_xEvInstAttId key;
  KDR_Event* entry = nullptr;
  for (bool more = dayStart.IterStart(key, entry); more; more = dayStart.IterContinue(key, entry)) {
    // The look-up at midnight can also return ordinary entries running at that time; they say
    // nothing about the chosen minute and are dropped.
    if (!entry->IsDayEvent() && !entry->IsHoliday()) continue;
    // The same entry may come from both look-ups: kept once.
    if (!entries.Contains(key)) entries.AddTail(key, entry);
  }
}

void KDR_WhereIsPersonDialog::FillList() {
  KDR_TIconStringArraysLB<VELAPI_xItemId>* list = GetListBox();
  list->FreezeLayout();
  // The people without a row so far; the chosen set itself stays whole.
  KDR_ItemMap left(m_people);
  try {
    KDR_EventMap entries;
    CollectEntries(entries);
    KDR_SharedData* cache = m_database->GetSharedData();
    VELAPI_xEvInstAttId key;
    KDR_Event* entry = nullptr;
    for (bool more = entries.IterStart(key, entry); more; more = entries.IterContinue(key, entry)) {
      uint32_t view = 0, owner = 0;
      try {
        VELAPI_xItemId acting{};
        uint32_t mode = 0;
        cache->GetActingItemId(acting, &mode);
        entry->GetAccessLevels(cache, mode, view, owner);
      } catch (int) {
        // The skipped entry leaves its person in the remaining set, so that person still gets the
        // no-information row unless another entry is visible.
        continue;  // the data layer has reported it
      }
      const VELAPI_xItemId attendee = key.xItemId;
      if (view == kTimeOnly) {
        AddBusyRow(attendee);
      } else if (view == kFullView) {
        AddEntryRow(attendee, entry);
      } else {
        continue;
      }
      // A person with several visible entries comes by here again after being taken out the first
      // time, hence the test.
      if (left.Contains(attendee)) left.Delete(attendee);
    }
    AddPeopleWithoutEntries(left);
  } catch (...) {
    // The layout is thawed on the failure path too; otherwise the list would stay frozen once the
    // exception has left.
    list->ThawLayout();
    list->Redraw();
    throw;
  }
  list->ThawLayout();
  list->Redraw();
}

void KDR_WhereIsPersonDialog::AddDetailRow(const VELAPI_xItemId& attendee, const KDR_String& text,
                                           uint16_t icon) {
  KDR_TIconStringArraysLB<VELAPI_xItemId>* list = GetListBox();
  KDR_String name;
  KDR_GenPrefsDlog::GetItemDisplayName(attendee, m_database, name);
  // The person's name row: the first name row of that text, upper and
  // lower case alike, so that people of one display name share it.
  uint16_t nameRow = 0;
  bool found = false;
  const uint16_t rows = list->GetRowCount();
  for (uint16_t r = 0; r < rows && !found; ++r) {
    uint16_t mark = 0;
    list->GetCellIcon(r, 0, mark);
    // Detail rows are passed over, so an entry whose title equals a person's name is not mistaken
    // for that person's name row.
    if (mark == kDetailIcon) continue;
    KDR_String text;
    list->GetRowString(r, text);
    if (text.CompareNoCase(name) == 0) {
      nameRow = r;
      found = true;
    }
  }
  if (!found) nameRow = list->AddItem(attendee, &name, 1);
  // Each detail goes directly below the name row, ahead of earlier ones: entries A and then B end
  // up as name, B, A.
  const uint16_t row = static_cast<uint16_t>(nameRow + 1);
  list->InsertItem(row, attendee, &text, 1);
  list->SetCellIcon(row, 0, kDetailIcon);
  if (icon != 0) list->SetCellIcon(row, 1, icon);
}

void KDR_WhereIsPersonDialog::AddBusyRow(const VELAPI_xItemId& attendee) {
  AddDetailRow(attendee, KDR_String().LoadString(21212), kBusyIcon);
}

void KDR_WhereIsPersonDialog::AddEntryRow(const VELAPI_xItemId& attendee, KDR_Event* entry) {
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  entry->GetData(&event, &instance, nullptr);
  KDR_String text = Field(instance.title, sizeof instance.title);
  // The instance's own title wins, and the event's title fills in when it is empty. The location
  // comes from the instance alone.
  if (text.IsEmpty()) text = Field(event.title, sizeof event.title);
  KDR_String location = Field(instance.location, sizeof instance.location);
  if (!location.IsEmpty()) {
    text += " (";
    text += location;
    text += ")";
  }
  AddDetailRow(attendee, text, IconOfClass(event.event_class));
}

// Unlike AddDetailRow, this looks for no existing name row, so two people with the same display
// name each get a block of their own here.
void KDR_WhereIsPersonDialog::AddPeopleWithoutEntries(KDR_ItemMap& people) {
  KDR_TIconStringArraysLB<VELAPI_xItemId>* list = GetListBox();
  VELAPI_xItemId id{};
  VELAPI_Item record;
  for (bool more = people.IterStart(id, record); more; more = people.IterContinue(id, record)) {
    KDR_String name;
    KDR_GenPrefsDlog::FormatItemDisplayName(record, m_database, name);
    list->AddItem(id, &name, 1);
    KDR_String none;
    none.LoadString(21213);
    // AddItem returns the new row's index, which is needed to mark the row as a detail; without
    // the mark AddDetailRow would treat it as a name row.
    const uint16_t row = list->AddItem(id, &none, 1);
    list->SetCellIcon(row, 0, kDetailIcon);
  }
}

void KDR_WhereIsPersonDialog::ClearList() { GetListBox()->DeleteAll(); }
