/*
 * Drives an export from a time range and a set of agendas to calls on the format's virtual hooks.
 * Export turns the range into day ids, then opens, fills and closes an output per agenda;
 * ExportAgenda loads the entries and brackets them with the Begin and End hooks. ExportEvent and
 * ExportTask send a single entry through the same hooks without loading by range. The rest are
 * value formatters and file name helpers that the formats share.
 */
#include "exchange/KDR_ExportBase.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "lib/base/bk_date.h"
#include "prefs/KDR_GenPrefsDlog.h"

const char kExportOptionsSection[] = "EXPORTCALOPTIONS";
const char kExportPathKey[] = "ExportPath";

namespace {

// Works on a copy because BK_DateGetDayId takes a pointer to a date it may change.
uint16_t DayOf(const BK_DATE& date) {
  BK_DATE copy = date;
  uint16_t id = 0;
  BK_DateGetDayId(&copy, &id);
  return id;
}

}  // namespace

KDR_ExportBase::KDR_ExportBase(KDR_Database* database) : m_database(database) {}

KDR_ExportBase::~KDR_ExportBase() = default;

void KDR_ExportBase::SetDays(uint32_t start, uint32_t end) {
  m_start = start;
  m_end = end;
  BK_DATE first;
  BK_DATE last;
  std::memset(&first, 0, sizeof first);
  std::memset(&last, 0, sizeof last);
  // Only this exact pair means all entries and gets fixed dates; any other range is converted to
  // local dates.
  if (start == kExportAllFirst && end == kExportAllLast) {
    BK_DateSet(&first, 1, 0, 1991);
    BK_DateSet(&last, 30, 10, 2037);
  } else {
    KDR_DateAndTime::UtcToLocalDate(start, first);
    KDR_DateAndTime::UtcToLocalDate(end, last);
  }
  m_startDay = DayOf(first);
  m_endDay = DayOf(last);
  // The zone table may not reach back to the first day (its rules start in
  // a later year): the loading starts at the first year it covers.
  while (m_startDay < m_endDay) {
    try {
      // Both results are dropped: the calls only test whether the zone table covers the day, by
      // throwing when it does not. Day ids count from 1, so day 3 begins at local minute 2880.
      KDR_DateAndTime::LocalToUtc((static_cast<uint32_t>(m_startDay) - 1) * 1440);
      KDR_DateAndTime::UtcToLocal((static_cast<uint32_t>(m_startDay) - 1) * 1440);
      break;
    } catch (int) {
      // Steps a year at a time, capped at the last day: from day 1 with last day 1000 the tries
      // are 1, 366 and 731, then 1000 ends the loop untested. The sum is 32 bits wide, so it
      // cannot wrap before the cap.
      m_startDay = static_cast<uint16_t>(std::min<uint32_t>(m_startDay + 365u, m_endDay));
    }
  }
}

uint32_t KDR_ExportBase::Export(uint32_t start, uint32_t end, KDR_ItemSet& agendas, bool events,
                                bool tasks) {
  KDR_BusyScope busy;
  SetDays(start, end);
  // The loop ends at the first agenda that fails: a cancelled file choice,
  // a failed close, or nothing to export before anything of the run was
  // written. Once one agenda was written, an empty one still gives its
  // file (the format's header alone).
  uint32_t result = kExportDone;
  // written is never reset between agendas, so it tells whether the run has produced anything so
  // far, not whether the current agenda did. any stays false for an empty set, which answers 3.
  bool written = false, any = false;
  VELAPI_xItemId agenda;
  for (bool more = agendas.IterStart(agenda); more && result == kExportDone;
       more = agendas.IterContinue(agenda)) {
    any = true;
    if (OpenForItem(agenda) != 0) {
      result = kExportNotOpened;
      break;
    }
    if (WriteFileHeader() && ExportAgenda(agenda, m_startDay, m_endDay, events, tasks) == 0) {
      written = true;
      WriteFileTrailer();
    }
    if (written) {
      result = CloseOutput();
    } else {
      // The chosen file keeps what it held.
      DiscardOutput();
      result = kExportNothing;
    }
  }
  return any ? result : static_cast<uint32_t>(kExportNothing);
}

// Unlike Export, goes on past agendas with nothing to write; one that was exported is enough for
// 0.
uint32_t KDR_ExportBase::ExportAgendas(KDR_ItemSet& agendas, uint16_t startDay, uint16_t endDay,
                                       bool events, bool tasks) {
  uint32_t result = kExportNothing;
  VELAPI_xItemId agenda;
  for (bool more = agendas.IterStart(agenda); more; more = agendas.IterContinue(agenda))
    if (ExportAgenda(agenda, startDay, endDay, events, tasks) == 0) result = kExportDone;
  return result;
}

uint32_t KDR_ExportBase::ExportAgenda(const VELAPI_xItemId& item, uint16_t startDay,
                                      uint16_t endDay, bool events, bool tasks) {
  KDR_BusyScope busy;
  std::vector<KDR_Event*> eventList;
  std::vector<KDR_Task*> taskList;
  if (events) GetEvents(item, startDay, endDay, eventList);
  if (tasks) GetTasks(item, startDay, endDay, taskList);
  // Tested before BeginAgenda, so an agenda without entries leaves no heading behind.
  if (eventList.empty() && taskList.empty()) return kExportNothing;
  BeginAgenda(item);
  if (!eventList.empty()) {
    BeginEvents(item);
    // The hooks' answers are not looked at here; a hook that has to end the run at once must
    // throw. The events come from the agenda cache and are not deleted here.
    for (KDR_Event* e : eventList) WriteEvent(item, *e);
    EndEvents(item);
  }
  if (!taskList.empty()) {
    BeginTasks(item);
    for (KDR_Task* t : taskList) WriteTask(item, *t);
    EndTasks(item);
  }
  EndAgenda(item);
  return kExportDone;
}

void KDR_ExportBase::GetEvents(const VELAPI_xItemId& item, uint16_t startDay, uint16_t endDay,
                               std::vector<KDR_Event*>& events) {
  KDR_SharedData* cache = m_database != nullptr ? m_database->GetSharedData() : nullptr;
  if (cache == nullptr) return;
  BK_LIST out = nullptr;
  // The entries of the days, and the later ones whose reminders fall in
  // the range.
  uint32_t code = cache->GetEventsOfItem(item, startDay, endDay, &out, 1);
  KDR_Event* handle = nullptr;
  for (uint32_t c = BK_ListGetFirst(out, nullptr, &handle); out != nullptr && c == 0;
       c = BK_ListGetNext(out, nullptr, &handle))
    events.push_back(handle);
  // The list is freed before the code is looked at, so it does not leak when ServiceException
  // throws.
  if (out != nullptr) BK_ListDestroy(&out);
  if (code != 0 && code != 0x15020) KDR_Except::ServiceException("KDR_ExportBase", 120, code);
  // Stable, so events with the same start keep the order the cache gave.
  std::stable_sort(events.begin(), events.end(), [](KDR_Event* a, KDR_Event* b) {
    return a->GetStartTime() < b->GetStartTime();
  });
}

// Adds nothing: a format that takes tasks must override this, or a run for tasks alone answers 3.
void KDR_ExportBase::GetTasks(const VELAPI_xItemId&, uint16_t, uint16_t,
                              std::vector<KDR_Task*>&) {}

// One output holding one entry: `write` runs between the hooks of its kind.
template <class Write>
uint32_t KDR_ExportBase::ExportOne(const VELAPI_xItemId& agenda, bool task, Write write) {
  // A nonzero answer goes back unchanged, before any hook has run.
  uint32_t open = OpenForItem(agenda);
  if (open != 0) return open;
  WriteFileHeader();
  BeginAgenda(agenda);
  if (task) BeginTasks(agenda); else BeginEvents(agenda);
  write();
  if (task) EndTasks(agenda); else EndEvents(agenda);
  EndAgenda(agenda);
  WriteFileTrailer();
  return CloseOutput();
}

uint32_t KDR_ExportBase::ExportEvent(KDR_Event& event) {
  VELAPI_xEvInstAttId id;
  event.GetAttIdTo(id);
  const VELAPI_xItemId agenda = id.xItemId;
  return ExportOne(agenda, false, [&] { WriteEvent(agenda, event); });
}

uint32_t KDR_ExportBase::ExportTask(KDR_Task& task) {
  VELAPI_Task record;
  task.GetTask(record);
  const VELAPI_xItemId agenda = record.owner;
  return ExportOne(agenda, true, [&] { WriteTask(agenda, task); });
}

uint32_t KDR_ExportBase::ExportAddressBook(uint32_t) { return kExportWriteError; }

void KDR_ExportBase::DeleteOutputFile() {}

// The defaults report success without an output, so a format overrides the ones it needs.
uint32_t KDR_ExportBase::OpenForItem(const VELAPI_xItemId&) { return 0; }
uint32_t KDR_ExportBase::OpenOutput() { return 0; }
uint32_t KDR_ExportBase::CloseOutput() { return 0; }

void KDR_ExportBase::ReadExportPath() {
  m_directory = "";
  KDR_Profile* profile = m_database != nullptr ? m_database->GetProfile() : nullptr;
  if (profile == nullptr) return;
  // The profile belongs to the database, so its current section is put back after the read.
  // Without a profile the directory stays empty.
  const char* section = profile->GetSection();
  profile->SetSection(kExportOptionsSection);
  char buffer[1024] = {0};
  profile->GetString(kExportPathKey, buffer, sizeof buffer, "");
  profile->SetSection(section);
  m_directory = buffer;
}

// Full access is view level 3; the owner level is fetched only because the call returns both. The
// database must not be null here.
bool KDR_ExportBase::HasFullAccess(KDR_Event& event) const {
  uint32_t view = 0, owner = 0;
  event.GetAccessLevel(m_database->GetSharedData(), view, owner);
  return view == 3;
}

bool KDR_ExportBase::HasFullAccess(KDR_Task& task) const {
  uint32_t view = 0, owner = 0;
  task.GetAccessLevel(m_database->GetSharedData(), view, owner);
  return view == 3;
}

// s_code is read only for a service exception; other kinds store 0. CountFailed can also be called
// alone, so the failed count may exceed the number of entries kept.
void KDR_ExportBase::LeaveOut(uint32_t when, const std::string& title, int kind) {
  CountFailed();
  m_leftOut.push_back({when, title, kind == KDR_EXCEPT_SERVICE ? KDR_Except::s_code : 0});
}

KDR_String KDR_ExportBase::FormatDate(uint32_t utc) const {
  BK_DATE date;
  std::memset(&date, 0, sizeof date);
  KDR_DateAndTime::UtcToLocalDate(utc, date);
  KDR_String text;
  KDR_GenPrefsDlog::FormatShortDate(date, text);
  return text;
}

KDR_String KDR_ExportBase::FormatTime(uint32_t utc) const {
  KDR_String text;
  KDR_GenPrefsDlog::FormatTime(KDR_DateAndTime::UtcToLocal(utc), text);
  return text;
}

// Each end is tested on its own, so a start with an end of 0 shows the time, then "-xx:xx".
KDR_String KDR_ExportBase::FormatTimeRange(uint32_t start, uint32_t end) const {
  KDR_String text(start == 0 ? KDR_String("xx:xx") : FormatTime(start));
  text += "-";
  text += end == 0 ? KDR_String("xx:xx") : FormatTime(end);
  return text;
}

// Never answers null: an empty or null first gives second, and a null second gives "".
const char* KDR_ExportBase::ChooseTitle(const char* first, const char* second) {
  return first != nullptr && first[0] != '\0' ? first : (second != nullptr ? second : "");
}

// Priorities 0 to 4 map to consecutive string ids, so 3 loads 20123; anything higher loads 20122,
// the same text as 2.
KDR_String KDR_ExportBase::FormatImportance(uint32_t priority) {
  KDR_String text;
  text.LoadString(static_cast<uint16_t>(priority <= 4 ? 20120 + priority : 20122));
  return text;
}

KDR_String KDR_ExportBase::FormatAccess(uint32_t level) {
  // A table because the ids do not follow the order of the levels; a level above 3 shares the text
  // of level 0.
  static const uint16_t kIds[] = {20127, 20126, 20125, 20128};
  KDR_String text;
  text.LoadString(level <= 3 ? kIds[level] : 20127);
  return text;
}

KDR_String KDR_ExportBase::GetDisplayName(const VELAPI_xItemId& item) const {
  KDR_String name;
  if (!xItemIdIsNull(&item)) KDR_GenPrefsDlog::GetItemDisplayName(item, m_database, name);
  return name;
}

KDR_String KDR_ExportBase::SuggestedName(const VELAPI_xItemId& item) const {
  std::string name;
  try {
    name = GetDisplayName(item).GetBuffer();
  } catch (int) {
    name.clear();
  }
  // The cast matters where char is signed: bytes from 0x80 up would be negative, test below 0x20
  // and turn accented letters into '_'. "Room 1/2" with extension .txt gives "Room 1_2.txt".
  for (char& c : name)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
  name += m_extension.GetBuffer();
  return KDR_String(name.c_str());
}

// Tests the directory, not the file itself. "out.txt" becomes "./out.txt" and "./" is tested;
// "/tmp/" has no name after the slash and is a bad path. The caller's path is rewritten even when
// the directory is then refused.
KDR_PathCheck KDR_ExportBase::CheckPath(KDR_String& path) {
  std::string p = path.GetBuffer();
  size_t slash = p.rfind('/');
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  if (name.empty()) return KDR_PathCheck::kBadPath;
  if (slash == std::string::npos) {
    p = "./" + p;
    slash = 1;
    path = p.c_str();
  }
  std::string dir = p.substr(0, slash + 1);
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return KDR_PathCheck::kBadPath;
  // Creating a file needs both write and search permission on its directory.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return KDR_PathCheck::kNotWritable;
  return KDR_PathCheck::kAccepted;
}
