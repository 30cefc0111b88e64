/*
 * Moves three lists of what goes off-line between numbered profile keys and the pages'
 * collections. Reading parses each value into an id and, for items and groups, fetches its record
 * from the database; writing formats the ids and replaces the whole section. Both directions must
 * use the same count key, prefix and first number. A page should read before it writes, since
 * entries it does not hold are dropped, apart from groups of other nodes. Address books are read
 * into one collection but written from another.
 */
#include "offline/core/KDR_OfflineSections.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/KDR_Database.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_String.h"
#include "lib/api/api_codes.h"
#include "lib/api/api_group.h"

namespace {

const char kItems[] = "OFFLINEITEMS";
const char kGroups[] = "OFFLINEGROUPS";
const char kBooks[] = "OFFLINEADDRESSBOOKS";

std::string Key(const char* prefix, uint32_t n) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%u", prefix, n);
  return key;
}

// The values of the numbered keys of a section, "default" left out.
std::vector<std::string> Values(KDR_Profile* profile, const char* section, const char* count,
                                const char* prefix, uint32_t first, const char* def) {
  profile->SetSection(section);
  const uint32_t n = profile->GetULong(count, 0);
  std::vector<std::string> out;
  // The count decides how far the loop goes: first 1 and count 3 read keys 1 to 3, and later keys
  // are ignored. A missing count reads as 0 and gives an empty list.
  for (uint32_t i = first; i < first + n; ++i) {
    char value[256] = {};
    profile->SetSection(section);
    profile->GetString(Key(prefix, i).c_str(), value, sizeof value, def);
    if (std::strcmp(value, "default") != 0) out.emplace_back(value);
  }
  return out;
}

bool ScanGroup(const std::string& value, VELAPI_xGroupId& id) {
  long number = 0;
  unsigned short node = 0;
  // Both numbers must be present: "12:3" gives number 12 on node 3. On failure `id` is left
  // untouched, so callers must test the result before using it.
  if (std::sscanf(value.c_str(), "%ld:%hu", &number, &node) != 2) return false;
  id.number = static_cast<uint32_t>(number);
  id.node = node;
  return true;
}

void WriteNumbered(KDR_Profile* profile, const char* section, const char* count, const char* prefix,
                   uint32_t first, const std::vector<std::string>& values) {
  // Deleting first removes the surplus keys of a longer list: going from five entries to two would
  // otherwise leave keys 3 to 5 behind. Anything still needed from the section must have been read
  // before this call.
  profile->DeleteSection(section);
  profile->SetSection(section);
  uint32_t k = first;
  for (const std::string& value : values)
    profile->WriteString(Key(prefix, k++).c_str(), value.c_str());
  profile->SetULong(count, static_cast<uint32_t>(values.size()));
}

// Reads a listed record; false when the server no longer has it (the
// list then leaves it out), any other failure raised.
template <class F>
bool StillThere(F read, uint32_t missing) {
  try {
    read();
    return true;
  } catch (int kind) {
    // s_code is consulted only for a service exception. Other failures go on to the caller, so a
    // passing fault is not mistaken for a removed entry, which the next write would then drop from
    // the profile. The caller's map is only partly filled at that point.
    if (kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code == missing) return false;
    throw;
  }
}

std::string GroupValue(const VELAPI_xGroupId& id) {
  KDR_String text;
  text.FormatMessage(KDR_String("%1!ld!:%2!hu!"), static_cast<long>(id.number), id.node);
  return text.GetBuffer();
}

}  // namespace

void KDR_OPPagePR::ReadOfflineItems() {
  KDR_Profile* profile = m_database->GetProfile();
  m_items.clear();
  for (const std::string& value : Values(profile, kItems, "grpCount", "User", 1, "default")) {
    unsigned short number = 0, node = 0;
    if (std::sscanf(value.c_str(), "%hu:%hu", &number, &node) != 2) continue;
    VELAPI_xItemId id = {number, node};
    VELAPI_Item record;
    std::memset(&record, 0, sizeof record);
    if (StillThere([&] { m_database->ItemGetById(id, record); }, API_NO_SUCH_ITEM))
      m_items[id] = record;
  }
  // The signed-on user is added even if the section does not list them. This read is not wrapped
  // in StillThere, so here a missing record is raised too.
  VELAPI_xItemId own = {0, 0};
  m_database->SessionItemIdGet(own);
  if (m_items.find(own) == m_items.end()) {
    VELAPI_Item record;
    std::memset(&record, 0, sizeof record);
    m_database->ItemGetById(own, record);
    m_items[own] = record;
  }
}

void KDR_OPPagePR::WriteOfflineItems() {
  std::vector<std::string> values;
  for (const auto& entry : m_items) {
    char buffer[256] = {};
    // The text is made from the stored record, not from the map's key, so each entry needs a
    // filled record. ReadOfflineItems expects two numbers joined by a colon.
    m_database->ItemNameFormat(entry.second, "%id:%no", buffer, sizeof buffer);
    values.emplace_back(buffer);
  }
  WriteNumbered(m_database->GetProfile(), kItems, "grpCount", "User", 1, values);
}

void KDR_OPPageGroups::ReadOfflineGroups() {
  KDR_Profile* profile = m_database->GetProfile();
  m_groups.clear();
  for (const std::string& value : Values(profile, kGroups, "grpCount", "Grp", 1, "default")) {
    VELAPI_xGroupId id;
    if (!ScanGroup(value, id)) continue;
    VELAPI_Group record;
    std::memset(&record, 0, sizeof record);
    if (StillThere([&] { m_database->GroupGetById(id, record); }, GROUP_NOT_FOUND))
      m_groups[id] = record;
  }
}

void KDR_OPPageGroups::WriteOfflineGroups() {
  KDR_Profile* profile = m_database->GetProfile();
  const uint16_t node = m_database->SessionNodeIdGet();
  std::set<VELAPI_xGroupId, KDR_OfflineIdLess> seen;
  std::vector<std::string> values;
  // The old section is read before WriteNumbered deletes it. For the session's own node the map
  // decides alone, so old entries of that node are not carried over. With session node 1, old
  // values "5:1", "7:2", "7:2" and a map holding only 8 on node 1, the result is "7:2", "8:1" and
  // a count of 2.
  for (const std::string& value : Values(profile, kGroups, "grpCount", "Grp", 1, "default")) {
    VELAPI_xGroupId id;
    if (!ScanGroup(value, id) || id.node == node) continue;
    // A group in the map is written by the loop below, and `seen` drops repeats within the old
    // section, so no group is listed twice.
    if (m_groups.count(id) != 0 || !seen.insert(id).second) continue;
    values.push_back(GroupValue(id));
  }
  for (const auto& entry : m_groups) values.push_back(GroupValue(entry.first));
  WriteNumbered(profile, kGroups, "grpCount", "Grp", 1, values);
}

void KDR_OPPageADBook::ReadOfflineAddressBooks() {
  m_books.clear();
  if (!m_initialised) return;
  KDR_Profile* profile = m_database->GetProfile();
  // Numbering starts at 0 here, unlike the other two sections: a count of 2 reads AddrBook0 and
  // AddrBook1. The ids are not checked against the server.
  for (const std::string& value : Values(profile, kBooks, "addrBookCount", "AddrBook", 0, "")) {
    int number = 0;
    unsigned short node = 0;
    if (std::sscanf(value.c_str(), "%d:%hu", &number, &node) != 2) continue;
    m_books.insert({static_cast<uint32_t>(number), node});
  }
}

void KDR_OPPageADBook::WriteOfflineAddressBooks() {
  std::vector<std::string> values;
  // Only included rows are written, and keys are numbered after that choice: of three rows with
  // the middle one excluded, the others become AddrBook0 and AddrBook1.
  for (const auto& row : m_rows) {
    if (!row.second) continue;
    char buffer[64];
    // The number passes through a signed int both ways: 4294967295 is written as -1, and the
    // reader's cast turns it back.
    std::snprintf(buffer, sizeof buffer, "%d:%hu", static_cast<int>(row.first.number),
                  row.first.node);
    values.emplace_back(buffer);
  }
  WriteNumbered(m_database->GetProfile(), kBooks, "addrBookCount", "AddrBook", 0, values);
}
