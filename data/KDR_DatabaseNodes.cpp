// Directory operations on server nodes, time zones and the server clock.
#include <cstdio>
#include <cstring>
#include <new>

#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_ProfileBase.h"
#include "foundation/KDR_TimeZones.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_srvprofile.h"
#include "lib/api/api_tz.h"
#include "lib/base/bk_text.h"
#include "lib/base/bk_tzrules.h"

namespace {
const char kFile[] = "KDR_Database";
const char kServerIni[] = "/users/velden/misc/velden.ini";
// Leaves by exception, so the code after a failed check runs only when the call returned 0. The
// location number tells apart the calls within a method, such as 540 for the select and 541 for
// the fetch in NodeListLoad.
void Raise(int location, uint32_t code) { KDR_Except::ServiceException(kFile, location, code); }
}  // namespace

// Builds the new list completely before touching m_nodeList, so a failure on the way leaves the
// previous list in place.
void KDR_Database::NodeListLoad() {
  KDR_AutoSet set(this);
  uint32_t count = 0;
  uint32_t code = ::NodeSelect(m_session, 0, 0, 0, set.Addr(), &count);
  if (code != 0) Raise(540, code);
  BK_LIST list = nullptr;
  if (count != 0) {
    uint8_t end = 0;
    // Step 1 fetches the first batch and step 2 each following one, until the service sets end.
    // The batch size is the full count, and later calls get the same list handle back.
    for (uint32_t step = 1; end == 0; step = 2) {
      code = ::NodeEnum(m_session, step, 0, set.Get(), count, &list, &end);
      if (code != 0) {
        if (list != nullptr) BK_ListDestroy(&list);
        Raise(541, code);
      }
    }
  } else {
    // With no nodes selected there is still a valid empty list, so FindNode simply finds nothing.
    // The key is the two-byte node id that FindNode reads back.
    code = BK_ListCreate(&list, sizeof(uint16_t), sizeof(VELAPI_Node), 0, BK_CmpI16, nullptr);
    if (code != 0) Raise(542, code);
  }
  KDR_List* wrapped = new (std::nothrow) KDR_List(list);
  // The list has no owner until the wrapper exists, so it must be destroyed here before the
  // exception leaves.
  if (wrapped == nullptr) {
    BK_ListDestroy(&list);
    KDR_Except::MemoryException();
  }
  delete m_nodeList;
  m_nodeList = wrapped;
}

// Walks the list from the start and reads each entry straight into record. Use record only after
// true: a failed search leaves the last entry read in it. A list that was not loaded gives false,
// as does an error while stepping.
bool KDR_Database::FindNode(uint16_t node, VELAPI_Node& record) const {
  if (m_nodeList == nullptr || m_nodeList->GetList() == nullptr) return false;
  BK_LIST list = m_nodeList->GetList();
  uint16_t id = 0;
  uint32_t code = BK_ListGetFirst(list, &id, &record);
  while (code == 0) {
    if (id == node) return true;
    code = BK_ListGetNext(list, &id, &record);
  }
  return false;
}

void KDR_Database::ReadNodeIds(BK_LIST* list) {
  uint32_t code = ::GetServerNodeIds(m_session, 0, kServerIni, list);
  if (code != 0) {
    // A failed call may already have made a list, which is destroyed before the exception.
    if (*list != nullptr) BK_ListDestroy(list);
    Raise(490, code);
  }
}

// Returns how many ids the server lists for the node, not the ids themselves.
uint32_t KDR_Database::ServerNodeIdsGet(uint16_t node) {
  BK_LIST list = nullptr;
  KDR_AutoList holder(list);
  uint32_t code = ::Server_GetServerNodeIds(m_session, 0, kServerIni, node, &list);
  if (code != 0) Raise(450, code);
  uint32_t n = 0;
  code = BK_ListGetElemNum(list, &n);
  if (code != 0) Raise(451, code);
  return n;
}

// Fetches the ids afresh for every choice; a false result means that ChooseNode settled on no
// node.
bool KDR_Database::ChooseServerNode(const KDR_String& nodeText, uint16_t& node) {
  BK_LIST list = nullptr;
  KDR_AutoList holder(list);
  ReadNodeIds(&list);
  return ChooseNode(nodeText, list, node);
}

// Looks the text up as a key in the server's id list. An unknown key is an ordinary false with
// node unchanged, which lets BaseOpen go on to ask the user; other failures are raised.
bool KDR_Database::FindServerNodeId(const KDR_String& nodeText, uint16_t& node) {
  BK_LIST list = nullptr;
  KDR_AutoList holder(list);
  uint32_t code = ::GetServerNodeIds(m_session, 0, kServerIni, &list);
  if (code != 0) Raise(500, code);
  // Room for 32 characters and the terminator.
  char key[33] = {0};
  nodeText.CopyToBuffer(key, sizeof key);
  uint16_t id = 0;
  code = BK_ListGet(list, key, &id);
  if (code == BK_LIST_NOTFOUND) return false;
  if (code != 0) Raise(501, code);
  node = id;
  return true;
}

void KDR_Database::TimeZonesLoad() {
  CBusyCursor busy;
  busy.Begin();
  delete m_timeZones;
  // Cleared before the allocation, so that an exception cannot leave a pointer to the deleted
  // table.
  m_timeZones = nullptr;
  m_timeZones = new (std::nothrow) KDR_TimeZones(this);
  if (m_timeZones == nullptr) KDR_Except::MemoryException();
  KDR_String zone;
  // The table must exist by now, because on a local session the lookup turns the item's zone
  // number into a name through m_timeZones.
  TimeZoneForItemGet(m_itemRecord, zone);
  m_timeZones->SetTimeZone(zone);
}

// A local session tries three sources in order: the zone number in the record, the profile section
// named after the item's node, then the default in section TIMEZONE. A remote session asks the
// server instead. Without a server profile the local result can stay empty.
void KDR_Database::TimeZoneForItemGet(const VELAPI_Item& record, KDR_String& zone) {
  zone = "";
  if (ApiIsLocal(m_session)) {
    if (record.time_zone != 0 && m_timeZones != nullptr &&
        m_timeZones->GetZoneName(record.time_zone, zone))
      return;
    if (m_serverProfile == nullptr) return;
    static char section[8];
    std::snprintf(section, sizeof section, "%d", record.ItemKey.node);
    char name[21] = {0};
    m_serverProfile->SetSection(section);
    m_serverProfile->ReadString("timezone", name, sizeof name, "");
    if (name[0] == '\0') {
      m_serverProfile->SetSection("TIMEZONE");
      m_serverProfile->ReadString("default", name, sizeof name, "");
    }
    zone = name;
    return;
  }
  char name[20] = {0};
  uint32_t code = ::TimeZoneForItemGetExt(m_session, 0, &record.ItemKey, name, nullptr);
  if (code != 0) Raise(560, code);
  zone = name;
}

// On success the caller receives the rules in out and has to free them; on failure out is not
// written.
void KDR_Database::TimeZoneRulesGet(const KDR_String& zoneName, BK_TZRULES* out) {
  char name[20] = {0};
  zoneName.CopyToBuffer(name, sizeof name);
  BK_TZRULES rules = nullptr;
  uint32_t code = 0;
  if (ApiIsLocal(m_session)) {
    code = BK_TZRulesCreate(&rules, m_tzProfile != nullptr ? m_tzProfile->GetFileName() : "",
                            nullptr);
  } else {
    // The remote call fills a handle that must already exist, so one is allocated here and its
    // list pointer emptied first.
    rules = static_cast<BK_TZRULES>(BK_MemAlloc(sizeof(BK_LIST)));
    if (rules == nullptr) KDR_Except::MemoryException();
    *rules = nullptr;
    code = ::TimeZoneRulesGet(m_session, 0, rules, name);
    if (code != 0) BK_TZRulesFree(&rules);
  }
  if (code != 0) {
    // The user is told here, and the caller then sees a cancellation instead of the service's own
    // code.
    ShowDataError(2);
    Raise(570, KDR_CODE_CANCELLED);
  }
  char nameOut[BK_TZ_TEXT_SIZE];
  char country[BK_TZ_TEXT_SIZE];
  // Checks that the rules really contain the requested zone; the name and country it returns are
  // not used further.
  code = BK_TZGetInfo(rules, name, nameOut, sizeof nameOut, country, sizeof country);
  if (code != 0) {
    BK_TZRulesFree(&rules);
    if (code == 0x15710) {
      ShowDataError(3);
      Raise(571, KDR_CODE_CANCELLED);
    }
    Raise(572, code);
  }
  *out = rules;
}

uint32_t KDR_Database::TimeStampGetCurrent() {
  uint32_t seconds = 0;
  // The leading colons are needed, since the plain name would find this member and not the service
  // function.
  uint32_t code = ::TimeStampGetCurrent(m_session, 0, &seconds);
  if (code != 0) Raise(580, code);
  return seconds;
}

// Whole minutes, with the seconds dropped: 125 seconds give 2. GetLocalOffsetAt uses this as the
// current time.
uint32_t KDR_Database::GetServerTimeDiv60() { return TimeStampGetCurrent() / 60; }
