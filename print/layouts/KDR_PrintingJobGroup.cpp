/*
 * Builds the flowing text that lists groups with their members, either for one group handed over
 * by the caller or for a list of ids read from the database. The request methods store the subject
 * and its data. Prepare then sets up m_text and passes one group at a time through AddGroup, with
 * ReadMembers supplying the members of groups known by id. A request must therefore come before
 * Prepare, and PrintPage later draws on the text left in m_text. The first nonzero code stops the
 * work and becomes the result.
 */
#include "print/layouts/KDR_PrintingJobGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/KDR_AutoSet.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_Except.h"
#include "print/engine/KDR_PrintingContext.h"

namespace {

// Runs a data layer call and turns a thrown int into a result code. For KDR_EXCEPT_SERVICE the
// code proper is in KDR_Except::s_code; if that is 0 the answer is 1, so that a failure cannot
// pass for success.
template <class F>
uint32_t Guard(F f) {
  try {
    f();
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) return static_cast<uint32_t>(kind);
    return KDR_Except::s_code != 0 ? KDR_Except::s_code : 1;
  }
  return 0;
}

}  // namespace

// Keeps the member map by pointer, so the map must stay alive until Prepare has walked it. A clone
// shares the same pointer.
int KDR_PrintingJobGroup::SetOneGroup(int32_t requestId, const VELAPI_xItemId* owner,
                                      KDR_ItemMap* members, const KDR_String& name,
                                      uint32_t level, const VELAPI_xItemId& groupOwner) {
  m_mode = 0;
  m_requestId = static_cast<uint16_t>(requestId);
  m_members = members;
  m_name = name;
  m_level = level;
  m_groupOwner = groupOwner;
  return SetSubject(m_requestId, owner, 0);
}

int KDR_PrintingJobGroup::SetGroupList(int32_t requestId, const VELAPI_xItemId* owner,
                                       const std::vector<VELAPI_xGroupId>& groups) {
  m_mode = 1;
  m_requestId = static_cast<uint16_t>(requestId);
  m_groups = groups;
  return SetSubject(m_requestId, owner, 0);
}

int KDR_PrintingJobSelectGroups::SetRequest(int32_t requestId, const VELAPI_xItemId* owner,
                                            const std::vector<VELAPI_xGroupId>& groups) {
  return SetGroupList(requestId, owner, groups);
}

// Sorts the map before copying out of it, so that the records arrive in name order. It appends
// without clearing, which is why Prepare hands in a fresh vector for each group.
uint32_t KDR_PrintingJobGroup::ReadMembers(KDR_Database* db, const VELAPI_xGroupId& id,
                                           std::vector<VELAPI_Item>& members) {
  return Guard([&] {
    KDR_AutoSet set(db);
    uint32_t count = 0;
    db->ItemSelectByGroupId(id, set, count);
    KDR_ItemMap map;
    uint32_t end = 0;
    // Repeats until end is set, with first true on the opening call alone. A set still 0 after the
    // select means no round, and nothing is appended.
    for (bool first = true; end == 0 && set.Get() != 0; first = false)
      db->ItemEnum(set.Get(), first, map, end, 100);
    map.QuickSort(&KDR_SharedData::CompareNothing, &KDR_SharedData::CompareItemsByName);
    VELAPI_xItemId key;
    VELAPI_Item record;
    for (bool more = map.IterStart(key, record); more; more = map.IterContinue(key, record))
      members.push_back(record);
  });
}

// Writes heading, level, owner, count and names in the order they are read on paper. Once rc is
// nonzero the remaining text steps are skipped.
uint32_t KDR_PrintingJobGroup::AddGroup(KDR_Database* db, bool first, const VELAPI_Group& g,
                                        std::vector<VELAPI_Item>& members, uint32_t limit,
                                        const char* separator, bool selected) {
  uint32_t rc = m_text.ResetIndent();
  if (rc == 0 && !first) rc = m_text.AddStyledText(0, "\n", 0);
  if (rc == 0) rc = m_text.AddStyledText(2, g.name, 0);
  if (rc == 0) rc = m_text.AddStyledText(0, " (", 0);
  uint16_t levelText = 0;
  VELAPI_xItemId system = {};
  if (db != nullptr) rc = rc != 0 ? rc : Guard([&] { db->NodeSystemItemIdGet(system); });
  // A levelText of 0 adds no message. For kind 0 the owner decides: outside the selected layout a
  // group owned by the system item gets 21115, another owner gives 21113.
  switch (g.kind) {
    case 0:
      levelText = !selected && std::memcmp(&system, &g.item1, sizeof(system)) == 0 ? 21115 : 21113;
      break;
    case 1:
      levelText = 21114;
      break;
    case 2:
      levelText = 21116;
      break;
    case 3:
      levelText = selected ? 21115 : 0;
      break;
    default:
      break;
  }
  if (rc == 0 && levelText != 0) rc = m_text.AddMessage(1, levelText, 0);
  if (rc == 0) rc = m_text.AddStyledText(0, ")\n", 0);
  if (rc == 0) rc = m_text.Indent();
  if (rc == 0) rc = m_text.AddLabel(21098);
  if (rc == 0) rc = m_text.AddStyledText(0, "", 0);
  if (rc == 0) rc = m_text.AddItemName(g.item1);
  if (rc == 0) rc = m_text.AddStyledText(0, ". ", 0);
  if (rc == 0) rc = m_text.AddLabel(21112);
  char count[24];
  std::snprintf(count, sizeof(count), "%u\n", static_cast<unsigned>(members.size()));
  if (rc == 0) rc = m_text.AddStyled(0, count, 2);
  // With a limit of 50, a group of 50 has its members named, while one of 51 shows the count
  // alone.
  if (rc == 0 && members.size() <= limit) {
    for (size_t i = 0; i < members.size() && rc == 0; ++i) {
      rc = m_text.AddItemRecordName(members[i]);
      const bool between = i + 1 < members.size();
      // Unless selected, the separator goes between names, as in "A, B, C". The selected layout
      // also puts it after the last name, which together with the line break below leaves an empty
      // line.
      if (rc == 0 && (selected || between))
        rc = separator[0] == '\n' ? m_text.AddLineBreak() : m_text.AddStyledText(0, separator, 0);
    }
    if (rc == 0) rc = m_text.AddLineBreak();
  }
  return rc;
}

int KDR_PrintingJobGroup::Prepare(KDR_PrintingContext* context) {
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  KDR_TextOptions o;
  o.LeadColumn = 1;
  uint32_t rc = m_text.Setup(context, &o);
  KDR_Database* db = context != nullptr ? context->GetDatabase() : nullptr;
  const bool one = m_requestId == 21009;
  const uint32_t limit = one ? 0xFFFFFFFFu : 50;
  const char* separator = one ? "\n" : ", ";
  if (m_mode == 0) {
    // An absent or empty map leaves the text without a block, and the answer is Setup's code.
    if (rc != 0 || m_members == nullptr || m_members->GetSize() == 0) return static_cast<int>(rc);
    // The edited group is put into a VELAPI_Group so that it can go through AddGroup like a stored
    // one. A name too long for g.name is cut.
    VELAPI_Group g = {};
    std::snprintf(g.name, sizeof(g.name), "%s", m_name.GetBuffer());
    g.kind = m_level;
    g.item1 = m_groupOwner;
    std::vector<VELAPI_Item> members;
    VELAPI_xItemId key;
    VELAPI_Item record;
    for (bool more = m_members->IterStart(key, record); more;
         more = m_members->IterContinue(key, record))
      members.push_back(record);
    rc = AddGroup(db, true, g, members, limit, separator, false);
    return static_cast<int>(rc);
  }
  bool first = true;
  for (const VELAPI_xGroupId& id : m_groups) {
    if (rc != 0 || db == nullptr) break;
    VELAPI_Group g = {};
    rc = Guard([&] { db->GroupGetById(id, g); });
    std::vector<VELAPI_Item> members;
    if (rc == 0) rc = ReadMembers(db, id, members);
    if (rc == 0) rc = AddGroup(db, first, g, members, limit, separator, false);
    first = false;
  }
  return static_cast<int>(rc);
}

// Calls KDR_PrintingJob::Prepare directly, since the group class's Prepare would already write the
// blocks in the list style. m_mode plays no part here.
int KDR_PrintingJobSelectGroups::Prepare(KDR_PrintingContext* context) {
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  KDR_TextOptions o;
  o.LeadColumn = 1;
  uint32_t rc = m_text.Setup(context, &o);
  KDR_Database* db = context != nullptr ? context->GetDatabase() : nullptr;
  bool first = true;
  for (const VELAPI_xGroupId& id : m_groups) {
    if (rc != 0 || db == nullptr) break;
    VELAPI_Group g = {};
    rc = Guard([&] { db->GroupGetById(id, g); });
    std::vector<VELAPI_Item> members;
    if (rc == 0) rc = ReadMembers(db, id, members);
    if (rc == 0) rc = AddGroup(db, first, g, members, 0xFFFFFFFFu, "\n", true);
    first = false;
  }
  return static_cast<int>(rc);
}
