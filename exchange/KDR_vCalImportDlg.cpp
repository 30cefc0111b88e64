/*
 * Steps a user through the entries of an import and collects a yes or no for each. Init copies the
 * importer's selection into m_entries and must run before anything else. After that, each step
 * picks an entry with Move, which loads its record into m_record. FillTexts turns that record into
 * m_texts, and ShowEntry lets the derived class draw them. Answers stay in m_entries until
 * ApplyDecisions writes them to the importer. m_position and m_pending are ranks and counts among
 * undecided entries, whereas m_current indexes all entries.
 */
#include "exchange/KDR_vCalImportDlg.h"

#include <cstdlib>
#include <cstring>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/base/bk_list.h"
#include "lib/vobject/vcal_import_fill.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {

// String ids for LoadString, except kMsgStatus, which FormatMessage fills with the position and
// the pending count.
enum : uint16_t {
  kMsgStatus = 26308,
  kMsgDate = 22308,
  kMsgStartDate = 22364,
  kMsgStartTime = 22361,
  kMsgEndDate = 22365,
  kMsgEndTime = 22362,
  kMsgDueDate = 22366,
  kMsgDueTime = 22363,
  kMsgNone = 21211,
  kMsgUnavailable = 21223,
  kMsgImportance = 22306,
  kMsgPriority = 21097,
  kMsgLocation = 21083,
  kMsgAccess = 22305,
  kMsgHoliday = 21091,
  kMsgStartWork = 21405,
  kMsgDueBy = 21406,
  kMsgAt = 21214,
  kMsgTo = 22302,
};

KDR_String Text(uint16_t id) {
  KDR_String s;
  s.LoadString(id);
  return s;
}

// The date is zeroed first so that no indeterminate field reaches the formatters.
BK_DATE LocalDate(uint32_t utc) {
  BK_DATE d;
  std::memset(&d, 0, sizeof d);
  KDR_DateAndTime::UtcToLocalDate(utc, d);
  return d;
}

KDR_String LongDate(uint32_t utc) {
  KDR_String s;
  KDR_GenPrefsDlog::FormatLongDate(LocalDate(utc), s);
  return s;
}

KDR_String ShortDate(uint32_t utc) {
  KDR_String s;
  KDR_GenPrefsDlog::FormatShortDate(LocalDate(utc), s);
  return s;
}

KDR_String Time(uint32_t utc) {
  KDR_String s;
  KDR_GenPrefsDlog::FormatTime(KDR_DateAndTime::UtcToLocal(utc), s);
  return s;
}

KDR_String Colon(uint16_t id) {
  KDR_String s = Text(id);
  s += ": ";
  return s;
}

}  // namespace

// The zeroed record has no present slots and no strings, so FillTexts can read it even if nothing
// was ever loaded.
KDR_vCalImportDlg::KDR_vCalImportDlg() { std::memset(&m_record, 0, sizeof m_record); }

// m_loaded tells whether m_record holds an importer record that still has to be freed.
KDR_vCalImportDlg::~KDR_vCalImportDlg() {
  if (m_loaded) KDR_ImportVCalendar::FreeRecord(m_record);
}

// An absent class reads as class 0. Classes 1 and 3 swap their texts between events and to-dos:
// class 1 is 20126 for an event but 20128 for a to-do.
KDR_String KDR_vCalImportDlg::AccessText(uint32_t cls, bool todo, bool present) {
  if (!present) return Text(20127);
  switch (cls) {
    case 0: return Text(20127);
    case 1: return Text(todo ? 20128 : 20126);
    case 2: return Text(20125);
    case 3: return Text(todo ? 20126 : 20128);
    default: return Text(kMsgNone);
  }
}

// Shows the priority as one character, digits first and then capitals: 7 gives "7", 12 gives "C"
// and 35 gives "Z". From 36 on there is no character left, so the character computed first is
// dropped for the "none" text.
KDR_String KDR_vCalImportDlg::TaskPriorityText(uint32_t priority, bool present) {
  if (!present) return Text(kMsgNone);
  char c[2] = {static_cast<char>(priority < 10 ? '0' + priority : 'A' + (priority - 10)), 0};
  if (priority >= 36) return Text(kMsgNone);
  return KDR_String(c);
}

void KDR_vCalImportDlg::Init(KDR_ImportVCalendar* importer) {
  m_importer = importer;
  m_entries.clear();
  for (uint32_t i = 0; i < importer->GetEventCount(); ++i)
    m_entries.push_back({false, i, false, importer->IsEventSelected(i)});
  for (uint32_t i = 0; i < importer->GetTaskCount(); ++i)
    m_entries.push_back({true, i, false, importer->IsTaskSelected(i)});
  // Must equal the number of entries marked pending above, because Decide finishes when this count
  // reaches zero while Move searches by the flags.
  m_pending = importer->CountSelectedEvents() + importer->CountSelectedTasks();
  m_position = 1;
  m_current = 0;
  while (m_current < m_entries.size() && !m_entries[m_current].pending) ++m_current;
  // With nothing selected no record is loaded and ShowEntry is not called; Decide then returns at
  // once because m_pending is 0.
  if (m_current >= m_entries.size()) return;
  Load();
  FillTexts();
  ShowEntry();
}

// Replaces the record in hand, freeing the old one first because m_record is its only holder. If
// the importer fails, the record is zeroed so that no partial data or freed pointer is shown.
void KDR_vCalImportDlg::Load() {
  if (m_loaded) KDR_ImportVCalendar::FreeRecord(m_record);
  const Element& e = m_entries[m_current];
  m_loaded = e.todo ? m_importer->GetTaskRecord(e.index, m_record)
                    : m_importer->GetEventRecord(e.index, m_record);
  if (!m_loaded) std::memset(&m_record, 0, sizeof m_record);
}

// Walks in the given direction, wrapping at both ends, to the next pending entry and loads it.
// After n tries it is back where it began, so a sole pending entry is simply loaded again.
void KDR_vCalImportDlg::Move(int step) {
  const size_t n = m_entries.size();
  if (n == 0) return;
  for (size_t tries = 0; tries < n; ++tries) {
    // Adding n to the step keeps it from going negative before the unsigned cast: from entry 0 of
    // 5 with step -1 the sum is 0 + 5 + 4 = 9, and 9 % 5 is entry 4.
    m_current = (m_current + n + static_cast<size_t>(step + static_cast<int>(n))) % n;
    if (m_entries[m_current].pending) break;
  }
  Load();
}

void KDR_vCalImportDlg::ShowNext() {
  // The rank wraps on its own, in step with Move, which skips decided entries.
  m_position = m_position >= m_pending ? 1 : m_position + 1;
  Move(1);
  FillTexts();
  ShowEntry();
}

void KDR_vCalImportDlg::ShowPrevious() {
  m_position = m_position <= 1 ? m_pending : m_position - 1;
  Move(-1);
  FillTexts();
  ShowEntry();
}

void KDR_vCalImportDlg::Decide(bool add) {
  if (m_pending == 0 || m_current >= m_entries.size()) return;
  --m_pending;
  // The next pending entry takes over the rank of the one just decided, so the position usually
  // stays. Deciding 3 of 3 leaves 2, and the position returns to 1 just as Move wraps to the first
  // pending entry.
  if (m_pending < m_position) m_position = 1;
  m_entries[m_current].add = add;
  m_entries[m_current].pending = false;
  if (m_pending == 0) {
    ApplyDecisions();
    Finish();
    return;
  }
  Move(1);
  FillTexts();
  ShowEntry();
}

void KDR_vCalImportDlg::Add() { Decide(true); }
void KDR_vCalImportDlg::Reject() { Decide(false); }

// Accepts all entries still pending; earlier rejections stand. The loop stops at one so that the
// final Add goes through Decide, which applies the decisions and finishes.
void KDR_vCalImportDlg::AddAll() {
  while (m_pending > 1) {
    --m_pending;
    m_entries[m_current].add = true;
    m_entries[m_current].pending = false;
    Move(1);
  }
  m_position = 1;
  Add();
}

// Writes every entry, not just the decided ones: add starts out false, so an undecided or
// initially unselected entry ends up deselected.
void KDR_vCalImportDlg::ApplyDecisions() {
  KDR_BusyScope busy;
  for (const Element& e : m_entries) {
    if (e.todo)
      m_importer->SelectTask(e.index, e.add);
    else
      m_importer->SelectEvent(e.index, e.add);
  }
}

void KDR_vCalImportDlg::FillTexts() {
  // Filled from empty each time, so a row this entry does not use keeps an empty label and nothing
  // remains from the entry before.
  KDR_PreviewTexts t;
  const PropertyParam& r = m_record;
  const uint8_t* slot = r.Present.slot;
  const bool todo = m_current < m_entries.size() && m_entries[m_current].todo;
  t.status.FormatMessage(kMsgStatus, static_cast<int>(m_position), static_cast<int>(m_pending));
  t.title = slot[VCAL_S_SUMMARY] && r.Summary != nullptr ? r.Summary : "";
  t.accessLabel = Text(kMsgAccess);
  t.access = AccessText(r.Class, todo, slot[VCAL_S_CLASS] != 0);
  if (todo) {
    m_iconId = 1084;
    const bool start = slot[VCAL_S_DTSTART] != 0, due = slot[VCAL_S_DUE] != 0;
    t.startDateLabel = Text(kMsgStartDate);
    t.startDate = start ? LongDate(r.DtStart) : Text(kMsgNone);
    t.startTimeLabel = Text(kMsgStartTime);
    t.startTime = start ? Time(r.DtStart) : Text(kMsgNone);
    t.endDateLabel = Text(kMsgDueDate);
    t.endDate = due ? LongDate(r.Due) : Text(kMsgNone);
    t.endTimeLabel = Text(kMsgDueTime);
    t.endTime = due ? Time(r.Due) : Text(kMsgNone);
    t.importanceLabel = Colon(kMsgPriority);
    t.importance = TaskPriorityText(r.Priority, slot[VCAL_S_PRIORITY] != 0);
  } else {
    const uint16_t cat = r.Category;
    m_iconId = cat == 4 ? 1081 : (cat == 1 || cat == 2) ? 1082 : cat == 3 ? 1083 : 1080;
    const bool holiday = cat == 1 || cat == 2;
    // Only category 0 gets the time, location and importance rows.
    const bool timed = cat == 0;
    t.startDate = LongDate(r.DtStart);
    t.endDate = LongDate(r.DtEnd);
    // Compares the formatted local dates, so two different times on one local day count as the
    // same day.
    const bool sameDay = t.startDate.Compare(t.endDate) == 0;
    t.startDateLabel = Text(holiday || sameDay ? kMsgDate : kMsgStartDate);
    if (timed) {
      t.startTimeLabel = Text(kMsgStartTime);
      t.startTime = Time(r.DtStart);
      t.endTimeLabel = Text(kMsgEndTime);
      t.endTime = Time(r.DtEnd);
      t.locationLabel = Colon(kMsgLocation);
      t.location = slot[VCAL_S_LOCATION] && r.Location != nullptr ? KDR_String(r.Location)
                                                                   : Text(kMsgUnavailable);
      t.importanceLabel = Text(kMsgImportance);
      // Priorities 0 to 4 map to texts 20120 to 20124, so 3 gives 20123.
      t.importance = slot[VCAL_S_PRIORITY] && r.Priority <= 4
                         ? Text(static_cast<uint16_t>(20120 + r.Priority))
                         : Text(kMsgNone);
    }
    if (!sameDay && !holiday) t.endDateLabel = Text(kMsgEndDate);
    // The end date was filled in above for the comparison; it is cleared when its row is hidden.
    if (t.endDateLabel.GetLength() == 0) t.endDate = "";
  }
  m_texts = t;
}

// Builds one line of the occurrence list. Category 0 adds the times, and the end date appears only
// when it differs from the start date, as for an event from 23:00 to 01:00.
KDR_String KDR_vCalImportDlg::FormatOccurrence(uint32_t start, uint32_t duration) {
  KDR_String line(m_record.Summary != nullptr ? m_record.Summary : "");
  line += "    ";
  line += ShortDate(start);
  if (m_record.Category == 0) {
    const uint32_t end = start + duration;
    line += Text(kMsgAt);
    line += Time(start);
    line += " ";
    line += Text(kMsgTo);
    if (ShortDate(end).Compare(ShortDate(start)) != 0) {
      line += ShortDate(end);
      line += Text(kMsgAt);
    }
    line += Time(end);
  }
  line += GetLineSeparator();
  return line;
}

KDR_String KDR_vCalImportDlg::FormatTaskDates() {
  const uint8_t* slot = m_record.Present.slot;
  KDR_String line(m_record.Summary != nullptr ? m_record.Summary : "");
  line += "     ";
  line += Colon(kMsgStartWork);
  if (slot[VCAL_S_DTSTART]) {
    line += ShortDate(m_record.DtStart);
    line += Text(kMsgAt);
    line += Time(m_record.DtStart);
  } else {
    line += Text(kMsgNone);
  }
  line += "    ";
  line += Colon(kMsgDueBy);
  if (slot[VCAL_S_DUE]) {
    line += ShortDate(m_record.Due);
    line += Text(kMsgAt);
    line += Time(m_record.Due);
  } else {
    line += Text(kMsgNone);
  }
  line += GetLineSeparator();
  return line;
}

// Collects the details of the loaded entry for ShowInfo: the dates of a to-do, or all occurrences
// of an event, plus the comment text.
void KDR_vCalImportDlg::View() {
  if (!m_loaded || m_current >= m_entries.size()) return;
  KDR_String occurrences, comments;
  char* comment = nullptr;
  if (m_entries[m_current].todo) {
    occurrences = FormatTaskDates();
    GetAllTodoComment(&m_record, &comment);
  } else {
    struct Occurrence {
      uint32_t start, duration;
    };
    std::vector<Occurrence> list;
    BK_LIST times = nullptr;
    if (m_importer->GetOccurrences(m_record, &times) == 0 && times != nullptr) {
      // The list keys are three words, of which the first is the start and the second the
      // duration.
      uint32_t key[3] = {0, 0, 0};
      for (uint32_t c = BK_ListGetFirst(times, key, nullptr); c == 0;
           c = BK_ListGetNext(times, key, nullptr))
        list.push_back({key[0], key[1]});
    }
    if (times != nullptr) BK_ListDestroy(&times);
    // Both times are unsigned, so an end before the start would wrap to a huge duration; it counts
    // as 0 instead.
    const uint32_t own = m_record.DtEnd > m_record.DtStart ? m_record.DtEnd - m_record.DtStart : 0;
    bool listed = false;
    for (const Occurrence& o : list) listed = listed || o.start == m_record.DtStart;
    // The event's own start goes first when the list lacks it, so at least one line is shown even
    // if GetOccurrences fails.
    if (!listed) list.insert(list.begin(), {m_record.DtStart, own});
    for (const Occurrence& o : list) occurrences += FormatOccurrence(o.start, o.duration);
    if (m_record.Category == 1)
      comments = Text(kMsgHoliday);
    else
      GetAllEventComment(&m_record, &comment);
  }
  if (comment != nullptr) {
    comments = comment;
    // The comment buffer belongs to this method once it is returned, and is released with free.
    std::free(comment);
  }
  ShowInfo(occurrences, comments);
}
