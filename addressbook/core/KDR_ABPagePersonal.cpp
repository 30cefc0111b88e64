// The Personal page's logic: the personal note and the important dates
// with their agenda notes.
#include "addressbook/core/KDR_ABPagePersonal.h"

#include <cstring>

#include "addressbook/core/KDR_ABDates.h"
#include "addressbook/core/KDR_AdBookPrefs.h"
#include "controls/core/KDR_DateControl.h"
#include "data/KDR_ABSubRec.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_abentry.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_lists.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_EntryDefaults.h"

namespace {

// Keeps three things in step for each date: its link in the working record m_record, its
// m_noteExists flag and its bit in m_pending. LoadPage checks the links against the server,
// DateChanged raises the pending bit, and adding or dropping a note clears it. A raised bit is
// used up either by FindDateNote, which moves the note before showing it, or by GetChangedDates,
// which hands it to the caller. Link edits are made in m_record and recorded by attribute key. The
// personal note is a separate stream with its own changed flag.
const char kModule[] = "KDR_ABPagePersonal";
constexpr uint32_t kNoSuchEntry = 0x1321A;
// The cache's answer on which ShowDateNote loads the event itself; other non-zero codes are
// reported.
constexpr uint32_t kNotHeld = 0x15090;
constexpr uint16_t kMsgTitleNamed = 22732;
constexpr uint16_t kMsgTitleExtra = 22719;
constexpr uint16_t kMsgBirthday = 22733;
constexpr uint16_t kMsgAnniversary = 22734;
constexpr uint16_t kDailyNote = 3;

// Indexed by the KDR_AB_BIRTHDAY to KDR_AB_DATE2 values, as is kLinkKeys, so the order of both
// tables must follow that enum.
const char* const kDateKeys[4] = {"DATE[QUAL_DATE_BIRTHDAY]", "DATE[QUAL_DATE_ANNIVERSARY]",
                                  "DATE#1", "DATE#2"};
const char* const kLinkKeys[4] = {"XATTIDDATE[QUAL_DATE_BIRTHDAY]",
                                  "XATTIDDATE[QUAL_DATE_ANNIVERSARY]", "XATTIDDATE#1",
                                  "XATTIDDATE#2"};

bool LinkIsNull(const VELAPI_xEvInstAttId& id) { return xEvInstAttIdIsNull(&id); }

KDR_Database* Db() { return KDR_Database::GetDatabase(); }

BK_DATE Shown(KDR_DateControl& control) {
  BK_DATE date;
  control.GetDate(date);
  return date;
}

}  // namespace

KDR_ABPagePersonal::KDR_ABPagePersonal() : m_noteChanged(0), m_noteExists{0, 0, 0, 0}, m_pending(0) {}

// The result refers into the given record, so writing through it edits that record. Callers keep
// the index below 4: a larger one falls to date2 here, while the key tables wrap it, 4 & 3 = 0
// giving the birthday key.
VELAPI_xEvInstAttId& KDR_ABPagePersonal::LinkOf(VELAPI_AddressBookEntry& record, uint32_t which) {
  VELAPI_ABPersonalInfo& p = record.personal;
  switch (which) {
    case KDR_AB_BIRTHDAY: return p.birthday_att;
    case KDR_AB_ANNIVERSARY: return p.anniversary_att;
    case KDR_AB_DATE1: return p.date1_att;
    default: return p.date2_att;
  }
}

VELAPI_Date& KDR_ABPagePersonal::DateOf(VELAPI_AddressBookEntry& record, uint32_t which) {
  VELAPI_ABPersonalInfo& p = record.personal;
  switch (which) {
    case KDR_AB_BIRTHDAY: return p.birthday;
    case KDR_AB_ANNIVERSARY: return p.anniversary;
    case KDR_AB_DATE1: return p.date1;
    default: return p.date2;
  }
}

const char* KDR_ABPagePersonal::DateKey(uint32_t which) { return kDateKeys[which & 3]; }
const char* KDR_ABPagePersonal::LinkKey(uint32_t which) { return kLinkKeys[which & 3]; }

void KDR_ABPagePersonal::LoadPage(VELAPI_AddressBookEntry& record) {
  // For a new entry m_record, the note flags and the pending bits keep what they hold.
  if (m_mode == KDR_AB_MODE_NEW) return;
  // UnlinkDeletedEvent passes m_record itself, which makes this a self-assignment.
  m_record = record;
  for (uint32_t which = 0; which < KDR_AB_DATE_COUNT; ++which) {
    VELAPI_xEvInstAttId& link = LinkOf(m_record, which);
    m_noteExists[which] = 0;
    if (LinkIsNull(link)) continue;
    try {
      VELAPI_Event event;
      // Only an existence probe: the event read here is dropped, and a missing one shows as an
      // exception.
      Db()->EventGetByIdRaw(link.xInstanceId.xEventId, &event, nullptr, nullptr);
      m_noteExists[which] = 1;
    } catch (int kind) {
      // The code is looked at only for a service exception. Other failures keep the link, because
      // they don't prove that the note is gone.
      if (kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code == kNoSuchEntry) {
        // The note is gone: the owner saves the entry without the link.
        xEvInstAttIdSetNull(&link);
        // Clears this date's bit alone: for date 2 the mask is ~4 cut to eight bits, 0xFB. A note
        // that is gone cannot be moved.
        m_pending &= static_cast<uint8_t>(~(1u << which));
        AddChangedAttribute(LinkKey(which));
        m_modified = 1;
      } else {
        // Gives locations 11 to 14, one for each date.
        KDR_ABReportFailure(kModule, 11 + static_cast<int>(which), kind);
      }
    }
  }
}

void KDR_ABPagePersonal::LoadNote(const VELAPI_AddressBookEntry& record) {
  if (xABEntryIdIsNull(&record.xABEntryId)) {
    m_note = "";
    return;
  }
  try {
    // Read into a local first, so that a failed read leaves the shown note and its changed flag as
    // they were.
    KDR_String text;
    Db()->ABEntryStreamRead(AB_STREAM_NOTE, record, text);
    m_note = text;
    m_noteChanged = 0;
  } catch (int kind) {
    KDR_ABReportFailure(kModule, 20, kind);
  }
}

bool KDR_ABPagePersonal::IsNoteChanged() const {
  if (m_noteChanged == 0) return false;
  return !(m_note.IsEmpty() && m_mode == KDR_AB_MODE_NEW);
}

// Handing out the note clears its changed flag, so IsNoteChanged must be asked before this call.
const KDR_String& KDR_ABPagePersonal::GetNote() {
  m_noteChanged = 0;
  return m_note;
}

// Reads and clears in one step: with birthday and date1 pending it answers 1 | 4 = 5, and a second
// call answers 0. The caller then has to carry out the moves, as the bits are no longer kept here.
uint8_t KDR_ABPagePersonal::GetChangedDates() {
  uint8_t mask = m_pending;
  m_pending = 0;
  return mask;
}

void KDR_ABPagePersonal::DateChanged(uint32_t which) {
  AddChangedAttribute(DateKey(which));
  // A date without a note has nothing to move, so only its attribute is marked.
  if (m_noteExists[which] != 0) m_pending |= static_cast<uint8_t>(1u << which);
  m_modified = 1;
}

void KDR_ABPagePersonal::DropLink(uint32_t which) {
  VELAPI_xEvInstAttId& link = LinkOf(m_record, which);
  // The key is marked only if there was a link to remove; the flag and the pending bit are reset
  // either way.
  if (!LinkIsNull(link)) {
    xEvInstAttIdSetNull(&link);
    AddChangedAttribute(LinkKey(which));
  }
  m_noteExists[which] = 0;
  m_pending &= static_cast<uint8_t>(~(1u << which));
}

void KDR_ABPagePersonal::UnlinkDeletedEvent(const VELAPI_xEvendId& id) {
  // Comes first because LoadPage below loads from m_record, which must hold the page's current
  // state by then.
  SavePage(m_record);
  for (uint32_t which = 0; which < KDR_AB_DATE_COUNT; ++which) {
    VELAPI_xEvInstAttId& link = LinkOf(m_record, which);
    // Number and node must both match. The null test keeps an empty id from matching dates that
    // have no link.
    if (link.xInstanceId.xEventId.number != id.number ||
        link.xInstanceId.xEventId.node != id.node || LinkIsNull(link))
      continue;
    // Nulled before LoadPage runs, so that the reload doesn't look up the deleted event again.
    xEvInstAttIdSetNull(&link);
    m_pending &= static_cast<uint8_t>(~(1u << which));
    AddChangedAttribute(LinkKey(which));
    LoadPage(m_record);
    m_modified = 1;
    return;
  }
}

bool KDR_ABPagePersonal::AddDateNote(uint32_t which, const BK_DATE& date, const KDR_String& name) {
  KDR_String text;
  uint16_t message = kMsgTitleExtra;
  // The birthday and anniversary titles use a loaded word; the two extra dates use the name given
  // by the caller.
  if (which == KDR_AB_BIRTHDAY || which == KDR_AB_ANNIVERSARY) {
    text.LoadString(which == KDR_AB_BIRTHDAY ? kMsgBirthday : kMsgAnniversary);
    message = kMsgTitleNamed;
  } else {
    text = name;
  }
  VELAPI_xEvInstAttId link{};
  // The record and flags are touched only after the note was created, so a failure leaves the date
  // as it was.
  if (!CreateDateNote(link, text, message, date)) return false;
  LinkOf(m_record, which) = link;
  m_modified = 1;
  AddChangedAttribute(LinkKey(which));
  // The new note was made from the date passed in, so an earlier pending move no longer applies.
  m_pending &= static_cast<uint8_t>(~(1u << which));
  m_noteExists[which] = 1;
  return true;
}

bool KDR_ABPagePersonal::AddBirthdayNote(KDR_DateControl& control) {
  return AddDateNote(KDR_AB_BIRTHDAY, Shown(control), KDR_String());
}
bool KDR_ABPagePersonal::AddAnniversaryNote(KDR_DateControl& control) {
  return AddDateNote(KDR_AB_ANNIVERSARY, Shown(control), KDR_String());
}
bool KDR_ABPagePersonal::AddDate1Note(KDR_DateControl& control, const KDR_String& name) {
  return AddDateNote(KDR_AB_DATE1, Shown(control), name);
}
bool KDR_ABPagePersonal::AddDate2Note(KDR_DateControl& control, const KDR_String& name) {
  return AddDateNote(KDR_AB_DATE2, Shown(control), name);
}
void KDR_ABPagePersonal::FindBirthdayNote(KDR_DateControl& control) {
  FindDateNote(KDR_AB_BIRTHDAY, Shown(control));
}
void KDR_ABPagePersonal::FindAnniversaryNote(KDR_DateControl& control) {
  FindDateNote(KDR_AB_ANNIVERSARY, Shown(control));
}
void KDR_ABPagePersonal::FindDate1Note(KDR_DateControl& control) {
  FindDateNote(KDR_AB_DATE1, Shown(control));
}
void KDR_ABPagePersonal::FindDate2Note(KDR_DateControl& control) {
  FindDateNote(KDR_AB_DATE2, Shown(control));
}

// Builds the title, an event and two one-element lists, creates the note on the server, and only
// then fills the link and tells the cache. The acting item serves as the note's owner, its only
// attendee and the item in the link.
bool KDR_ABPagePersonal::CreateDateNote(VELAPI_xEvInstAttId& link, const KDR_String& text,
                                        uint16_t titleMessage, BK_DATE date) {
  KDR_Database* db = Db();
  KDR_SharedData* cache = db->GetSharedData();
  VELAPI_ABEntryShort brief;
  KDR_SharedData::ConvertABEntry(m_record, brief);
  VELAPI_xItemId acting{};
  cache->GetActingItemId(acting, nullptr);
  KDR_String last, first;
  // The owner's current names replace those converted from m_record, so the title follows name
  // edits the record may not have yet.
  GetNames(last, first);
  KDR_ABCopyText(brief.last_name, 40, last.GetBuffer());
  KDR_ABCopyText(brief.first_name, 32, first.GetBuffer());
  KDR_String full;
  KDR_AdBookPrefs::FormatFullName(brief, full);
  KDR_String title;
  title.FormatMessage(titleMessage, full.GetBuffer(), text.GetBuffer());

  VELAPI_Event event;
  db->EventSetNull(event);
  event.owner = acting;
  KDR_NewEntryDefaults defaults{};
  KDR_DefaultEntryPrefsDlog::GetDailyNoteDefaults(defaults);
  event.security_level = defaults.accessLevel;
  event.event_class = kDailyNote;
  event.priority = 2;
  event.byte14 = 2;
  bool newServer = db->IsServerA0253OrLater();
  // Older servers take the title with the event; for newer ones it is written to the instance
  // after creation.
  if (!newServer) KDR_ABCopyText(event.title, sizeof event.title, title.GetBuffer());

  BK_LIST times = nullptr;
  BK_LIST attendees = nullptr;
  KDR_AutoList holdTimes(times);
  KDR_AutoList holdAttendees(attendees);
  uint32_t start = 0;
  // Each step runs only while code is 0, so the first failure skips the rest and reaches the
  // single report below, before anything is created on the server.
  uint32_t code = EvInstTimeAndMiscListCreate(&times);
  if (code == 0) code = KDR_ABNextOccurrenceStart(date, start);
  if (code == 0) {
    VELAPI_TimeAndMisc element = {start, 0, 0, 0};
    code = BK_ListAddTo(times, &element, nullptr);
  }
  if (code == 0)
    code = BK_ListCreate(&attendees, sizeof(VELAPI_xItemId), 0, 0x80, xItemIdCompare, nullptr);
  if (code == 0) code = BK_ListAddTo(attendees, &acting, nullptr);
  if (code != 0) {
    ReportError(kModule, 30, code);
    return false;
  }
  VELAPI_xEvendId id{};
  try {
    id = db->EventCreate(0x80000000u, event, attendees, times, nullptr);
  } catch (int kind) {
    KDR_ABReportFailure(kModule, 40, kind);
    return false;
  }
  if (newServer) {
    // The note exists now: a failed titling is reported, and the note is
    // linked all the same.
    try {
      VELAPI_EventInstance instance;
      // Instance 1 belongs to the one start time passed to EventCreate, and the link stores the
      // same number.
      db->EvInstGetById({id, 1}, nullptr, &instance, nullptr);
      KDR_ABCopyText(instance.title, sizeof instance.title, title.GetBuffer());
      db->EvInstWrite(instance);
    } catch (int kind) {
      KDR_ABReportFailure(kModule, 40, kind);
    }
  }
  link.xInstanceId.xEventId = id;
  link.xInstanceId.instance = 1;
  link.xItemId = acting;
  // Refreshed after the titling, so that the cache picks up the final title before changes are
  // announced.
  cache->RefreshEvent(id, 0);
  cache->NotifyChanges(nullptr, true);
  return true;
}

// Lets its failures out as exceptions; FindDateNote catches and reports them.
void KDR_ABPagePersonal::MoveNote(uint32_t which, const BK_DATE& date) {
  KDR_Database* db = Db();
  const VELAPI_xEvInstAttId& link = LinkOf(m_record, which);
  uint32_t start = 0;
  uint32_t code = KDR_ABNextOccurrenceStart(date, start);
  if (code != 0) KDR_Except::ServiceException(kModule, 20, code);
  VELAPI_EventInstance instance;
  db->EvInstGetById(link.xInstanceId, nullptr, &instance, nullptr);
  // An unchanged start needs no server write and no refresh. Otherwise the note keeps its
  // duration.
  if (instance.start == start) return;
  db->EvInstSimpleTimeChg(link.xInstanceId, start, instance.duration);
  db->GetSharedData()->RefreshInstance(link.xInstanceId, 1);
  db->GetSharedData()->NotifyChanges(nullptr, true);
}

void KDR_ABPagePersonal::FindDateNote(uint32_t which, const BK_DATE& date) {
  // Shift binds tighter than &: with m_pending 5 and date 2, 5 >> 2 is 1, so the move is due.
  if (m_pending >> which & 1) {
    try {
      MoveNote(which, date);
    } catch (int kind) {
      KDR_ABReportFailure(kModule, 20, kind);
    }
    // Cleared after a failed move too: the failure is reported once, the note is shown where it
    // stands, and another date change is needed to raise the bit again.
    m_pending &= static_cast<uint8_t>(~(1u << which));
  }
  ShowDateNote(LinkOf(m_record, which));
}

// Finds the attendance that belongs to the link's item, gets its event from the cache, loading it
// if not held, and passes it to ShowInAgenda.
void KDR_ABPagePersonal::ShowDateNote(VELAPI_xEvInstAttId link) {
  KDR_Database* db = Db();
  KDR_SharedData* cache = db->GetSharedData();
  BK_LIST attendances = nullptr;
  BK_LIST loaded = nullptr;
  KDR_AutoList holdAttendances(attendances);
  KDR_AutoList holdLoaded(loaded);
  try {
    VELAPI_Event event;
    db->EventGetByIdRaw(link.xInstanceId.xEventId, &event, nullptr, &attendances);
    VELAPI_xEvInstAttId id{}, first{};
    VELAPI_EventAttendance attendance;
    uint32_t code = BK_ListGetFirst(attendances, &id, &attendance);
    // An attendance list without a first element ends here, so the loop starts with a valid id.
    if (code != 0) KDR_Except::ServiceException(kModule, 20, code);
    first = id;
    bool found = false;
    for (; code == 0; code = BK_ListGetNext(attendances, &id, &attendance)) {
      if (xItemIdIsEqual(&id.xItemId, &link.xItemId)) {
        found = true;
        break;
      }
    }
    // The loop has advanced id, so the saved first attendance is restored when the link's item is
    // not among the attendees.
    if (!found) id = first;
    KDR_Event* entry = nullptr;
    code = cache->FindEventByAttId(id, entry);
    if (code == kNotHeld) {
      code = cache->LoadEvent(id.xInstanceId.xEventId, id.xItemId, &loaded);
      VELAPI_xEvInstAttId loadedId{};
      if (code == 0) code = BK_ListGetFirst(loaded, &loadedId, &entry);
    }
    if (code != 0 || entry == nullptr) KDR_Except::ServiceException(kModule, 20, code);
    VELAPI_xItemId acting{};
    uint32_t mode = 1;
    cache->GetActingItemId(acting, &mode);
    // The acting mode counts only if the link belongs to the acting item; for another item the
    // access is 1.
    uint32_t access = xItemIdIsEqual(&acting, &link.xItemId) ? mode : 1;
    ShowInAgenda(entry, access);
  } catch (int kind) {
    KDR_ABReportFailure(kModule, 20, kind);
  }
}
