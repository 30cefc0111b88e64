#include "exchange/KDR_ImportVCalendar.h"

#include <cstdlib>
#include <ctime>

#include "data/KDR_SharedData.h"
#include "foundation/KDR_Stream.h"
#include "foundation/KDR_TimeZones.h"
#include "lib/base/bk_list.h"
#include "lib/vobject/vcal_nottaken.h"
#include "lib/vobject/vcal_reader.h"

namespace {

const char kVersion[] = "1.0";

uint32_t NextByte(void* stream, uint8_t* byte) {
  KDR_InStream* in = static_cast<KDR_InStream*>(stream);
  return in->Read(byte, 1) == 1 ? 0u : static_cast<uint32_t>(VCAL_END_OF_STREAM);
}

// Local time minus UTC in minutes, now, in the session's zone.
int16_t LocalOffset(KDR_Database* database) {
  KDR_TimeZones* zones = database->GetTimeZones();
  if (zones == nullptr) return 0;
  uint32_t now = database->GetServerTimeDiv60();
  uint32_t type = 0;
  int64_t diff = static_cast<int64_t>(zones->UtcToLocal(now, &type)) - now;
  if (diff < -1440 || diff > 1440) return 0;
  return static_cast<int16_t>(diff);
}

uint32_t Count(BK_LIST list) {
  uint32_t n = 0;
  if (list != nullptr) BK_ListGetElemNum(list, &n);
  return n;
}

}  // namespace

KDR_ImportVCalendar::KDR_ImportVCalendar(KDR_Database* database, KDR_InStream& in,
                                         KDR_ItemMap& owners, int preview, int withEntries,
                                         int withTasks, uint32_t firstMinute,
                                         uint32_t lastMinute)
    : m_database(database),
      m_in(in),
      m_owners(owners),
      m_preview(preview),
      m_withEntries(withEntries),
      m_withTasks(withTasks),
      m_firstMinute(firstMinute),
      m_lastMinute(lastMinute) {}

KDR_ImportVCalendar::~KDR_ImportVCalendar() { Close(); }

void KDR_ImportVCalendar::FreeResults() {
  if (m_result.taskIds != nullptr) BK_ListDestroy(&m_result.taskIds);
  if (m_result.instances != nullptr) BK_ListDestroy(&m_result.instances);
  if (m_result.attendees != nullptr) BK_ListDestroy(&m_result.attendees);
  vCal_FreeNotTaken(&m_result.notTaken);
}

void KDR_ImportVCalendar::Close() {
  if (m_tree != nullptr) DestroyParseTree(&m_tree);
  FreeResults();
}

uint32_t KDR_ImportVCalendar::Read() {
  char* errors = nullptr;
  char* warnings = nullptr;
  uint32_t versionFound = 0;
  char version[VCAL_VERSION_SIZE] = {0};
  uint32_t code = vCal_ParseTreeFromStreamGet(&m_tree, &m_in, NextByte, &errors, &warnings,
                                              nullptr, nullptr, &versionFound, version);
  std::free(errors);
  std::free(warnings);
  // Items dropped for faults of their own stop nothing: the import lists
  // them and takes the rest.
  if (code == VCAL_HAS_ERRORS && m_tree != nullptr) code = 0;
  if (code != 0) return code;
  if (!m_withEntries) DropItems(true);
  if (!m_withTasks) DropItems(false);
  return vCal_TreeHasUsableItem(m_tree) ? 0u : static_cast<uint32_t>(kImportNothingUsable);
}

// Marks every entry (or every task) of the tree as not to be imported.
void KDR_ImportVCalendar::DropItems(bool entries) {
  if (m_tree == nullptr) return;
  for (VCalendarNode* c = m_tree->firstCalendar; c != nullptr; c = c->next)
    for (VEventNode* n = entries ? c->firstEvent : c->firstTodo; n != nullptr; n = n->next)
      n->usable = 0;
}

uint32_t KDR_ImportVCalendar::Store() {
  if (m_database == nullptr) return 0;
  int16_t offset = LocalOffset(m_database);
  VELAPI_xItemId owner;
  VELAPI_Item record;
  for (bool more = m_owners.IterStart(owner, record); more;
       more = m_owners.IterContinue(owner, record)) {
    FreeResults();
    m_database->ParseTreeToAgenda(&m_tree, 0, owner, offset, m_result, kVersion);
    m_notTaken.clear();
    for (const vCalNotTaken* n = m_result.notTaken; n != nullptr; n = n->next)
      m_notTaken.push_back({n->line, n->summary != nullptr ? n->summary : "",
                            n->reason != nullptr ? n->reason : "", n->itemKept != 0});
    m_entriesMade += Count(m_result.instances);
    m_tasksMade += Count(m_result.taskIds);
    // Bring what was made into the cache now, while the ids are at hand.
    KDR_SharedData* cache = m_database->GetSharedData();
    if (cache == nullptr) continue;
    VELAPI_EventInstance instance;
    for (uint32_t c = BK_ListGetFirst(m_result.instances, nullptr, &instance); c == 0;
         c = BK_ListGetNext(m_result.instances, nullptr, &instance))
      cache->RefreshInstance(instance.xInstanceId, 0);
    VELAPI_xTaskId task;
    for (uint32_t c = BK_ListGetFirst(m_result.taskIds, &task, nullptr); c == 0;
         c = BK_ListGetNext(m_result.taskIds, &task, nullptr))
      cache->RefreshTask(task, 0);
  }
  return 0;
}

uint32_t KDR_ImportVCalendar::Finish() {
  KDR_SharedData* cache = m_database != nullptr ? m_database->GetSharedData() : nullptr;
  if (cache != nullptr && (m_entriesMade != 0 || m_tasksMade != 0))
    return cache->NotifyChanges(nullptr, false);
  return 0;
}
