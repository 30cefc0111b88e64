// The bounded look-up caches: item records, item summaries and rights
// records. Each is a library list that moves a found record to its head;
// an add that goes past the bound drops the tail, the least recently used
// record.
#include <cstring>

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "lib/api/api_item_read.h"

namespace {
// Keeps three keyed caches within fixed bounds and fills two of them on demand. A summary is
// looked up in its own cache, then built from the item record, which comes from the item cache or,
// on a miss, from the library. Rights records are only stored and found here, never fetched.
// Additions go through AddBounded, which enforces the bound.
const char kFile[] = "KDR_SharedData.cpp";

uint32_t Count(BK_LIST list) {
  uint32_t n = 0;
  if (list != nullptr) BK_ListGetElemNum(list, &n);
  return n;
}
}  // namespace

uint32_t KDR_SharedData::AddBounded(BK_LIST cache, const void* key, const void* data,
                                    uint32_t max) {
  if (cache == nullptr) return BK_LIST_NOTFOUND;
  uint32_t code = BK_ListAddTo(cache, key, data);
  if (code != 0) return code;
  // Evict from the tail until the bound holds again, whatever came before.
  while (Count(cache) > max) {
    // Called without output buffers, just to make the tail the current entry that
    // BK_ListDeleteCurrent then removes. With a bound of 3 and 3 records held, an add makes 4 and
    // one pass brings it back to 3.
    code = BK_ListGetLast(cache, nullptr, nullptr);
    if (code == 0) code = BK_ListDeleteCurrent(cache);
    if (code != 0) return code;
  }
  return 0;
}

uint32_t KDR_SharedData::ItemGetById(const VELAPI_xItemId& id, VELAPI_Item& out) {
  uint32_t code = m_itemCache != nullptr ? BK_ListGet(m_itemCache, &id, &out) : BK_LIST_NOTFOUND;
  if (code == 0) return 0;
  // Only a plain miss goes on to the library; another list failure is returned, not hidden by a
  // fresh read.
  if (code != BK_LIST_NOTFOUND) return Fail(3020, code);
  code = ::ItemGetById(Session(), &id, &out);
  if (code != 0) return code;
  return Fail(3020, AddBounded(m_itemCache, &id, &out, KDR_ITEM_CACHE_MAX));
}

uint32_t KDR_SharedData::PutItem(const VELAPI_Item& record) {
  if (m_itemCache == nullptr) return BK_LIST_NOTFOUND;
  VELAPI_Item copy = record;
  // The cache never keeps a password, whoever hands the record in.
  std::memset(copy.texts, 0, ITEM_T_PASSWORD);
  // Replaces the data of a record already cached, so the count stays the same; only a missing key
  // takes the add path that may evict.
  uint32_t code = BK_ListChangeData(m_itemCache, &record.ItemKey, nullptr, &copy);
  if (code == BK_LIST_NOTFOUND)
    code = AddBounded(m_itemCache, &record.ItemKey, &copy, KDR_ITEM_CACHE_MAX);
  return code;
}

uint32_t KDR_SharedData::PutItems(KDR_ItemMap& items) {
  VELAPI_xItemId id;
  VELAPI_Item record;
  for (bool more = items.IterStart(id, record); more; more = items.IterContinue(id, record)) {
    uint32_t code = PutItem(record);
    if (code != 0) return code;
  }
  return 0;
}

uint32_t KDR_SharedData::GetItemSummary(const VELAPI_xItemId& id, KDR_ItemSummary& out) {
  uint32_t code =
      m_summaryCache != nullptr ? BK_ListGet(m_summaryCache, &id, &out) : BK_LIST_NOTFOUND;
  if (code == 0) return 0;
  if (code != BK_LIST_NOTFOUND) return Fail(3020, code);
  VELAPI_Item item;
  code = ItemGetById(id, item);
  if (code != 0) return Fail(3020, code);
  const char* raw = reinterpret_cast<const char*>(&item);
  // Zeroed first so that bytes the copies below don't fill have a defined value before the whole
  // struct is cached.
  std::memset(&out, 0, sizeof out);
  std::memcpy(&out.field4, raw + 4, 4);
  std::memcpy(&out.kind, raw + 12, 2);
  std::memcpy(&out.field132, raw + 132, 4);
  // The two block copies take 8 + 84 = 92 adjacent bytes of the item record, offsets 28 to 119.
  // They and the other raw offsets depend on the layout of VELAPI_Item and must change with it.
  std::memcpy(out.block, raw + 28, 8);
  std::memcpy(out.block + 8, raw + 36, 84);
  return Fail(3020, AddBounded(m_summaryCache, &id, &out, KDR_SUMMARY_CACHE_MAX));
}

// Both lists are emptied together because summaries are derived from item records and would
// otherwise outlive them.
void KDR_SharedData::ClearItemLists() {
  if (m_itemCache != nullptr) BK_ListDeleteAll(m_itemCache);
  if (m_summaryCache != nullptr) BK_ListDeleteAll(m_summaryCache);
}

uint32_t KDR_SharedData::ClearSecurityCache() {
  return m_securityCache != nullptr ? BK_ListDeleteAll(m_securityCache) : 0;
}

uint32_t KDR_SharedData::GetItemCacheCount() const { return Count(m_itemCache); }
uint32_t KDR_SharedData::GetSummaryCacheCount() const { return Count(m_summaryCache); }
uint32_t KDR_SharedData::GetSecurityCacheCount() const { return Count(m_securityCache); }

uint32_t KDR_SharedData::PutSecurity(const VELAPI_ItemSecurity& record) {
  if (m_securityCache == nullptr) return BK_LIST_NOTFOUND;
  uint32_t code = BK_ListChangeData(m_securityCache, &record.key, nullptr, &record);
  if (code == BK_LIST_NOTFOUND)
    code = AddBounded(m_securityCache, &record.key, &record, KDR_SECURITY_CACHE_MAX);
  return code;
}

// A missing cache, a miss and a list failure all give false, so the caller can't tell them apart.
bool KDR_SharedData::FindSecurity(const VELAPI_SecurityKey& key, VELAPI_ItemSecurity& out) {
  return m_securityCache != nullptr && BK_ListGet(m_securityCache, &key, &out) == 0;
}
