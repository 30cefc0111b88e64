/*
 * Parses vCalendar text into a tree, takes away the items not wanted and has the database make
 * agenda entries from the rest. Import drives Open, Read and Store; Read also indexes and filters
 * the tree and asks Confirm, so Import does not call it again. The usable flag in each tree node
 * is the selection, shared by the filter and the Select methods. The indexed items point into the
 * tree and are dropped with it in Close. What was left out is gathered in m_notTaken by Store and
 * reported before Close.
 */
#include "exchange/KDR_ImportVCalendar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Stream.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/bk_list.h"
#include "lib/vobject/vcal_convert.h"
#include "lib/vobject/vcal_nottaken.h"
#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcal_text.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "ui/CTransferServices.h"

namespace {

// Kept in an item's why; 0 means the import did not take the item away itself.
enum : uint8_t { kOutsideDates = 1, kKindNotChosen = 2, kTodoForResource = 3 };

// Byte source for the parser: 0 with one byte, or the end code. A read error looks the same as the
// end of the stream.
uint32_t NextByte(void* stream, uint8_t* byte) {
  KDR_InStream* in = static_cast<KDR_InStream*>(stream);
  return in->Read(byte, 1) == 1 ? 0u : static_cast<uint32_t>(VCAL_END_OF_STREAM);
}

uint32_t Count(BK_LIST list) {
  uint32_t n = 0;
  if (list != nullptr) BK_ListGetElemNum(list, &n);
  return n;
}

// Reader codes with which the tree is handed out and the import goes on.
bool TreeHandedOut(uint32_t code) {
  // With another code Read fails and keeps it in m_errorCode.
  return code == 0 || code == VCAL_HAS_ERRORS || code == 0x17603 || code == 0x17629;
}

std::string Reason(uint8_t why) {
  KDR_String text;
  text.LoadString(why == kOutsideDates    ? 26304
                  : why == kKindNotChosen ? 26305
                                          : 26306);
  return text.GetBuffer();
}

}  // namespace

// The stream stays the caller's and must last until the import is done; start and end are used as
// given.
KDR_ImportVCalendar::KDR_ImportVCalendar(KDR_Database* database, KDR_InStream& in,
                                         const KDR_ItemMap& users, bool events, bool tasks,
                                         uint32_t start, uint32_t end)
    : KDR_ImportBase(database),
      m_in(&in),
      m_users(users),
      m_fromFile(false),
      m_events(events),
      m_tasks(tasks),
      m_start(start),
      m_end(end) {}

KDR_ImportVCalendar::KDR_ImportVCalendar(KDR_Database* database, const char* fileName,
                                         const KDR_ItemMap& users,
                                         const KDR_TransferCalSettings& settings)
    : KDR_ImportBase(database),
      m_users(users),
      m_fromFile(true),
      m_fileName(fileName != nullptr ? fileName : ""),
      m_events(settings.events != 0),
      m_tasks(settings.tasks != 0),
      m_start(settings.start),
      m_end(settings.end) {
  // With neither a date range nor a period around today, the bounds become the two values that
  // TakeAway recognises as all entries, and the stored start and end are ignored.
  if (!settings.dateRange && !settings.relativeToday) {
    m_start = kImportFirstMinute;
    m_end = kImportLastMinute;
  }
}

KDR_ImportVCalendar::~KDR_ImportVCalendar() {
  Close();
  // Close leaves this list standing, so it is freed here.
  vCal_FreeNotTaken(&m_result.notTaken);
}

// --- The text and file tests ---------------------------------------------------------

bool KDR_ImportVCalendar::TestLine(std::string& line, bool end) {
  // Changes the caller's line to upper case in place. The cast is needed because toupper is
  // undefined for negative char values.
  for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t w = line.find(end ? "END" : "BEGIN");
  if (w == std::string::npos) return false;
  // The colon must follow the keyword and VCALENDAR the colon, blanks or not: "begin : vcalendar"
  // passes, "VCALENDAR:BEGIN" does not.
  size_t colon = line.find(':', w);
  return colon != std::string::npos && line.find("VCALENDAR", colon) != std::string::npos;
}

uint16_t KDR_ImportVCalendar::TestVCalendarFile(const char* fileName) {
  std::ifstream in(fileName != nullptr ? fileName : "", std::ios::binary);
  if (!in) return kMsgImportError;
  std::string line;
  bool begun = false;
  for (uint32_t n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 254) line.resize(254);
    if (!begun) {
      // The BEGIN line must be among the first 25 lines; once it is found, the END line may come
      // at any distance, but not on the same line.
      if (n > 25) break;
      begun = TestLine(line, false);
    } else if (TestLine(line, true)) {
      return 0;
    }
  }
  // The loop also ends on a read error, which gets its own message here.
  if (in.bad()) return kMsgImportError;
  return kMsgNotVCalendarFile;
}

// --- The sequence ------------------------------------------------------------------------

bool KDR_ImportVCalendar::Import() {
  KDR_BusyScope busy;
  if (!Open()) return false;
  // Read sets this when Confirm is answered with no, so that no message about missing entries
  // follows the user's own choice.
  m_messageGiven = false;
  bool result = true;
  if (!Read()) {
    if (!m_messageGiven) ShowMessage(kMsgNoValidEntries);
  } else {
    result = Store();
    // Runs after a failed Store too, since that may still have listed items.
    ReportNotTaken();
  }
  Close();
  return result;
}

bool KDR_ImportVCalendar::Open() {
  m_tree = nullptr;
  if (!m_fromFile) return m_in != nullptr;
  std::ifstream file(m_fileName, std::ios::binary);
  if (!file) {
    ShowMessage(kMsgImportError);
    m_messageGiven = true;
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  // The text is kept in a member because the stream is built on its buffer; Close therefore drops
  // the stream before clearing the text.
  m_fileText = text.str();
  m_ownIn.reset(new KDR_InStrStream(m_fileText.data(), static_cast<uint32_t>(m_fileText.size()),
                                    KDR_BYTEORDER_HOST, 0));
  m_in = m_ownIn.get();
  return true;
}

void KDR_ImportVCalendar::Close() {
  if (m_tree != nullptr) DestroyParseTree(&m_tree);
  m_tree = nullptr;
  // Index copies a Zone by value, but only the copies in m_zones count as owners, so each daylight
  // block is freed once.
  for (Zone& z : m_zones) std::free(z.daylight);
  m_zones.clear();
  m_eventItems.clear();
  m_taskItems.clear();
  if (m_fromFile) {
    m_ownIn.reset();
    m_in = nullptr;
    m_fileText.clear();
  }
  if (m_result.taskIds != nullptr) BK_ListDestroy(&m_result.taskIds);
  if (m_result.instances != nullptr) BK_ListDestroy(&m_result.instances);
  if (m_result.attendees != nullptr) BK_ListDestroy(&m_result.attendees);
}

// The usable items in tree order, events and to-dos apart, each with the
// zone of its calendar (a calendar without properties keeps the one before).
void KDR_ImportVCalendar::Index() {
  m_eventItems.clear();
  m_taskItems.clear();
  Zone zone{nullptr, 0, false};
  bool haveZone = false;
  for (VCalendarNode* c = m_tree != nullptr ? m_tree->firstCalendar : nullptr; c != nullptr;
       c = c->next) {
    // The first calendar gets a zone even without properties, so the index taken below is valid.
    // Three calendars with, without and with properties use zones 0, 0 and 1.
    if (c->properties != nullptr || !haveZone) {
      Zone z{nullptr, 0, false};
      int32_t offset = 0;
      if (c->properties != nullptr && GetDayLightTZ(c->properties, &z.daylight, &offset) == 0) {
        z.offset = offset;
        // If no offset can be had here, usable stays false and Record works one out for each item.
        z.usable = vCal_ChooseOffset(offset, nullptr) != 0;
      }
      m_zones.push_back(z);
      zone = z;
      haveZone = true;
    }
    uint32_t at = static_cast<uint32_t>(m_zones.size() - 1);
    // Only nodes usable at this point enter the lists. Deselecting clears the flag and leaves the
    // lists alone, so an index keeps its meaning through the whole import.
    for (VEventNode* n = c->firstEvent; n != nullptr; n = n->next)
      if (n->usable) m_eventItems.push_back({n, at, 0});
    for (VEventNode* n = c->firstTodo; n != nullptr; n = n->next)
      if (n->usable) m_taskItems.push_back({n, at, 0});
  }
  (void)zone;
  m_eventCount = static_cast<uint32_t>(m_eventItems.size());
  m_taskCount = static_cast<uint32_t>(m_taskItems.size());
}

bool KDR_ImportVCalendar::Read() {
  KDR_BusyScope busy;
  char* errors = nullptr;
  char* warnings = nullptr;
  uint32_t versionFound = 0;
  char version[VCAL_VERSION_SIZE] = {0};
  uint32_t code = vCal_ParseTreeFromStreamGet(&m_tree, m_in, NextByte, &errors, &warnings,
                                              nullptr, nullptr, &versionFound, version);
  std::free(errors);
  std::free(warnings);
  if (!TreeHandedOut(code) || m_tree == nullptr) {
    // A parse that reports 0 but gives no tree still leaves a code other than 0.
    m_errorCode = code != 0 ? code : static_cast<uint32_t>(kImportNothingUsable);
    return false;
  }
  // The version is passed to the database in Store; a text that names none is treated as 1.0.
  std::snprintf(m_version, sizeof m_version, "%s",
                versionFound != 0 && version[0] != '\0' ? version : "1.0");
  Index();
  try {
    bool forResource = false;
    // The kind of the first user decides for all. It is looked up only when to-dos are present and
    // wanted; otherwise they go as a kind not chosen.
    if (m_taskCount != 0 && m_tasks && m_database != nullptr && m_users.GetSize() != 0) {
      VELAPI_xItemId first;
      VELAPI_Item record;
      m_users.IterStart(first, record);
      uint16_t type = 0;
      m_database->ItemTypeGet(first, type);
      forResource = type == 1;
    }
    TakeAway(m_eventItems, false, m_events, kKindNotChosen);
    if (forResource)
      TakeAway(m_taskItems, true, false, kTodoForResource);
    else
      TakeAway(m_taskItems, true, m_tasks, kKindNotChosen);
    // With nothing left there is nothing to confirm, but true is returned so that Store runs and
    // lists the items taken away. The code is cleared because the range tests may have set it.
    if (CountSelectedEvents() + CountSelectedTasks() == 0) {
      m_errorCode = 0;
      return true;
    }
    // After a no, the reasons are wiped along with the selection, so nothing counts as left out by
    // the import.
    if (!Confirm()) {
      DeselectAllEvents();
      DeselectAllTasks();
      for (Item& i : m_eventItems) i.why = 0;
      for (Item& i : m_taskItems) i.why = 0;
      m_errorCode = 1;
      m_messageGiven = true;
      return false;
    }
  } catch (int) {
    m_errorCode = 1;
    return false;
  }
  return true;
}

// Takes away every item of a kind not wanted, and the items outside the
// range; each remembers why.
void KDR_ImportVCalendar::TakeAway(std::vector<Item>& items, bool todo, bool kindWanted,
                                   uint8_t why) {
  // The range of all entries takes everything, repeating items begun
  // before 1991 too.
  const bool allEntries = m_start == kImportFirstMinute && m_end == kImportLastMinute;
  for (Item& i : items) {
    // An item already taken away keeps its first reason.
    if (!i.node->usable) continue;
    // The kind is tested before the range, so an unwanted event outside the dates is reported as a
    // kind not chosen, and it need not be converted.
    if (!kindWanted) {
      i.node->usable = 0;
      i.why = why;
    } else if (!allEntries && !InRange(i, todo, m_start, m_end)) {
      i.node->usable = 0;
      i.why = kOutsideDates;
    }
  }
}

// --- Selection and records -------------------------------------------------------------

void KDR_ImportVCalendar::SelectEvent(uint32_t index, bool flag) {
  // An index past the end is ignored. The item's why is not touched, so an entry deselected during
  // Confirm is not listed as not taken.
  if (index < m_eventItems.size()) m_eventItems[index].node->usable = flag ? 1 : 0;
}

bool KDR_ImportVCalendar::IsEventSelected(uint32_t index) const {
  return index < m_eventItems.size() && m_eventItems[index].node->usable != 0;
}

void KDR_ImportVCalendar::SelectTask(uint32_t index, bool flag) {
  if (index < m_taskItems.size()) m_taskItems[index].node->usable = flag ? 1 : 0;
}

bool KDR_ImportVCalendar::IsTaskSelected(uint32_t index) const {
  return index < m_taskItems.size() && m_taskItems[index].node->usable != 0;
}

// Converts one tree item into a record. On success the caller must give it back with FreeRecord;
// on failure it is released here and the code kept in m_errorCode. Clearing it first lets the
// release work on a half-filled record.
bool KDR_ImportVCalendar::Record(const Item& item, bool todo, PropertyParam& out) {
  std::memset(&out, 0, sizeof out);
  const Zone& zone = m_zones[item.zone];
  const uint16_t kind = todo ? VCAL_ITEM_TODO : VCAL_ITEM_EVENT;
  int32_t offset = zone.offset;
  if (!zone.usable) {
    // A floating time takes the offset of its own date.
    offset = 0;
    // The first of the three dates that is present and converts decides. A to-do with only a due
    // date fails at DTSTART, takes the offset valid at its due date and stops; with no date at all
    // the offset stays 0.
    for (uint16_t id : {VCAL_P_DTSTART, VCAL_P_DUE, VCAL_P_DTEND}) {
      char token[VCAL_TOKEN_SIZE];
      uint32_t found = 0;
      uint32_t local = 0;
      if (vCal_GetOriginalDateString(item.node, kind, id, token, sizeof token, &found) == 0 &&
          found && vCal_ConvertDateStrToMinute(token, &local, nullptr, nullptr) == 0) {
        offset = m_database != nullptr ? m_database->GetLocalOffsetAt(local) : 0;
        break;
      }
    }
    offset = vCal_ChooseOffset(offset, nullptr);
  }
  uint32_t code = ChangeFormatPTreeToOmbrel(item.node, kind, &out, zone.daylight, offset);
  if (code != 0) {
    vCal_ReleasePropertyParam(&out);
    m_errorCode = code;
    return false;
  }
  return true;
}

bool KDR_ImportVCalendar::GetEventRecord(uint32_t index, PropertyParam& out) {
  // False means either a bad index or a failed conversion; only the second sets m_errorCode.
  return index < m_eventItems.size() && Record(m_eventItems[index], false, out);
}

bool KDR_ImportVCalendar::GetTaskRecord(uint32_t index, PropertyParam& out) {
  return index < m_taskItems.size() && Record(m_taskItems[index], true, out);
}

void KDR_ImportVCalendar::FreeRecord(PropertyParam& record) { vCal_ReleasePropertyParam(&record); }

uint32_t KDR_ImportVCalendar::GetOccurrences(const PropertyParam& record, BK_LIST* list) {
  uint32_t flag = 0;
  *list = nullptr;
  return vCal_GetRecurDateList(&record, &flag, list);
}

bool KDR_ImportVCalendar::InRange(const Item& item, bool todo, uint32_t start, uint32_t end) {
  PropertyParam record;
  // An item that cannot be converted stays: the creation lists why it fails.
  if (!Record(item, todo, record)) return true;
  // Only the start counts, and both bounds belong to the range: for 1000 to 2000, starts at 1000
  // and 2000 are in, while an event from 990 to 1100 is out. A to-do without a start is in any
  // range.
  bool in = (todo && record.DtStart == 0) || (start <= record.DtStart && record.DtStart <= end);
  FreeRecord(record);
  return in;
}

bool KDR_ImportVCalendar::IsEventInRange(uint32_t index, uint32_t start, uint32_t end) {
  return index < m_eventItems.size() && InRange(m_eventItems[index], false, start, end);
}

bool KDR_ImportVCalendar::IsTaskInRange(uint32_t index, uint32_t start, uint32_t end) {
  return index < m_taskItems.size() && InRange(m_taskItems[index], true, start, end);
}

// --- Store -------------------------------------------------------------------------------

bool KDR_ImportVCalendar::Store() {
  KDR_BusyScope busy;
  m_notTaken.clear();
  m_entriesMade = m_tasksMade = m_itemsAdded = 0;
  if (m_database == nullptr || m_users.GetSize() == 0) return false;
  VELAPI_xItemId owner;
  VELAPI_Item record;
  // A list left by an earlier Store is destroyed before the new one is made. The users fill it in
  // map order, and the first of them becomes the owner.
  if (m_result.attendees != nullptr) BK_ListDestroy(&m_result.attendees);
  ItemListCreate(&m_result.attendees);
  bool first = true;
  VELAPI_xItemId id;
  for (bool more = m_users.IterStart(id, record); more; more = m_users.IterContinue(id, record)) {
    if (first) owner = id;
    first = false;
    BK_ListAddLast(m_result.attendees, &id, &record);
  }
  bool created = true;
  m_errorCode = 0;
  try {
    m_database->ParseTreeToAgenda(&m_tree, owner, m_result, m_version);
  } catch (int kind) {
    // Items the agenda refused are listed; what was made stays.
    m_errorCode = kind == KDR_EXCEPT_SERVICE ? KDR_Except::s_code : static_cast<uint32_t>(kind);
    // An exception is a failure only when no refused item explains it; m_errorCode keeps the code
    // in both cases.
    created = vCal_CountItemsNotTaken(m_result.notTaken) != 0;
  }
  m_entriesMade = Count(m_result.instances);
  m_tasksMade = Count(m_result.taskIds);
  m_itemsAdded = m_result.created;
  // Done before the cache work, so the list is complete even if that throws.
  ListTakenAway();
  bool ok = created;
  try {
    // The access levels are settled before the refresh below, so that the cache and the views get
    // the final ones.
    AdjustForDesignate();
    KDR_SharedData* cache = m_database->GetSharedData();
    uint32_t code = 0;
    if (cache != nullptr) {
      VELAPI_EventInstance instance;
      for (uint32_t c = BK_ListGetFirst(m_result.instances, nullptr, &instance);
           m_result.instances != nullptr && c == 0 && code == 0;
           c = BK_ListGetNext(m_result.instances, nullptr, &instance))
        code = cache->RefreshInstance(instance.xInstanceId, 0);
      VELAPI_xTaskId task;
      for (uint32_t c = BK_ListGetFirst(m_result.taskIds, &task, nullptr);
           m_result.taskIds != nullptr && c == 0 && code == 0;
           c = BK_ListGetNext(m_result.taskIds, &task, nullptr))
        code = cache->RefreshTask(task, 0);
      // This code does not make the store fail.
      if (code == 0x15020) code = 0;
      // The views are told only when something was made and the refresh went well.
      if (code == 0 && (m_entriesMade != 0 || m_tasksMade != 0))
        code = cache->NotifyChanges(nullptr, false);
    }
    if (code != 0) {
      m_errorCode = code;
      ok = false;
    }
  } catch (int) {
    ok = false;
  }
  return ok;
}

void KDR_ImportVCalendar::AdjustForDesignate() {
  KDR_SharedData* cache = m_database->GetSharedData();
  if (cache == nullptr) return;
  VELAPI_xItemId acting;
  uint32_t mode = 0;
  cache->GetActingItemId(acting, &mode);
  // The levels are adjusted in this one mode; in the others the entries stay as the database made
  // them.
  if (mode != 2) return;
  KDR_NewEntryDefaults entry{}, task{};
  KDR_DefaultEntryPrefsDlog::GetEntryDefaults(entry);
  KDR_DefaultEntryPrefsDlog::GetTaskDefaults(task);
  // Gives the wanted level if the designate may manage it, else the lowest permitted one from 0 to
  // 4, or -1 for none. Wanting 3 with only 1 and 4 permitted gives 1.
  auto level = [](uint32_t wanted, auto canManage) -> int {
    if (canManage(wanted)) return static_cast<int>(wanted);
    for (uint32_t l = 0; l <= 4; ++l)
      if (l != wanted && canManage(l)) return static_cast<int>(l);
    return -1;
  };
  VELAPI_EventInstance instance;
  for (uint32_t c = BK_ListGetFirst(m_result.instances, nullptr, &instance);
       m_result.instances != nullptr && c == 0;
       c = BK_ListGetNext(m_result.instances, nullptr, &instance)) {
    // Each entry has its own try, so one that cannot be read or written keeps its level and the
    // rest are still adjusted.
    try {
      VELAPI_Event event;
      m_database->EvInstGetById(instance.xInstanceId, &event, nullptr, nullptr);
      int l = level(entry.accessLevel, [cache](uint32_t k) { return cache->CanDesignateManageEvents(k); });
      if (l < 0) continue;
      event.security_level = static_cast<uint32_t>(l);
      m_database->EventWrite(event);
      cache->RefreshInstance(instance.xInstanceId, 1);
    } catch (int) {
    }
  }
  VELAPI_xTaskId id;
  for (uint32_t c = BK_ListGetFirst(m_result.taskIds, &id, nullptr);
       m_result.taskIds != nullptr && c == 0; c = BK_ListGetNext(m_result.taskIds, &id, nullptr)) {
    try {
      VELAPI_Task record;
      m_database->TaskGetById(id, record);
      int l = level(task.accessLevel, [cache](uint32_t k) { return cache->CanDesignateManageTasks(k); });
      if (l < 0) continue;
      record.security_level = static_cast<uint32_t>(l);
      // No refresh is needed here, as Store refreshes the new tasks next.
      m_database->TaskUpdate(record);
    } catch (int) {
    }
  }
}

// The reader's and the agenda's refusals, with the items the import took
// away itself, in the order of the text.
void KDR_ImportVCalendar::ListTakenAway() {
  // Null texts become empty ones, since a std::string must not be built from a null pointer.
  for (const vCalNotTaken* n = m_result.notTaken; n != nullptr; n = n->next)
    m_notTaken.push_back({n->line, n->summary != nullptr ? n->summary : "",
                          n->reason != nullptr ? n->reason : "", n->itemKept != 0});
  for (const std::vector<Item>* items : {&m_eventItems, &m_taskItems})
    for (const Item& i : *items) {
      if (i.why == 0) continue;
      // The summary is allocated for the caller: push_back copies its text, then it is freed.
      char* summary = vCal_ItemSummary(i.node);
      m_notTaken.push_back({i.node->line, summary != nullptr ? summary : "", Reason(i.why), false});
      std::free(summary);
    }
  // Stable, so items on the same line keep the order of gathering: refusals, then events, then
  // to-dos. A refusal at 40, an event at 12 and a to-do at 40 come out as event, refusal, to-do.
  std::stable_sort(m_notTaken.begin(), m_notTaken.end(),
                   [](const KDR_NotTakenItem& a, const KDR_NotTakenItem& b) { return a.line < b.line; });
}
