/*
 * Spreads elements over kBuckets library lists by hash % kBuckets and, where the settings allow
 * it, keeps a copy of them in an index, so that Get needs no walk along a chain. SetParameters
 * comes first, then SetIdHash if a hash is wanted, then the adds. An add or delete goes to the
 * library list first, and the index follows only after it succeeded. The iterations, over all
 * buckets or over one, read the lists and share m_current, so starting one ends the other.
 */
#include "foundation/KDR_HashList.h"

#include <vector>

#include "foundation/KDR_AppServices.h"

KDR_HashList::KDR_HashList()
    : m_flags(BK_LIST_PLAIN), m_idSize(0), m_dataSize(0),
      m_idCompare(nullptr), m_dataCompare(nullptr), m_current(kBuckets),
      m_restartBucket(false), m_count(0), m_indexed(false),
      m_index(IndexLess{BK_CmpBytes, 0}), m_hashed(false),
      m_hashIndex(0, KeyHash{nullptr}, KeyEqual{BK_CmpBytes, 0}), m_added(0) {
  for (BK_LIST& b : m_buckets) b = nullptr;
}

KDR_HashList::~KDR_HashList() {
  for (BK_LIST& b : m_buckets)
    if (b != nullptr) BK_ListDestroy(&b);
}

// Hands the code back so that callers can report and return in one step. Get finding nothing and
// an iteration reaching its end are returned without it.
uint32_t KDR_HashList::Report(uint32_t code, int location) {
  if (code != 0) ReportError("KDR_HashList", location, code);
  return code;
}

// Belongs before the first Add, since a bucket's list takes these values when it is created. With
// elements present it empties the index and turns it off, and Get then asks the chains.
uint32_t KDR_HashList::SetParameters(uint32_t idSize, uint32_t dataSize,
                                     uint32_t flags, BK_CMPFUNC idCompare,
                                     BK_CMPFUNC dataCompare) {
  m_idSize = idSize;
  m_dataSize = dataSize;
  m_flags = flags;
  m_idCompare = idCompare;
  m_dataCompare = dataCompare;
  // Text values have no fixed size to keep; a sorted list with equal ids
  // orders them by data, which the index does not follow; a list whose
  // look-ups move what they find to the front needs the chain's Get.
  const uint32_t refused = BK_LIST_TEXTID | BK_LIST_TEXTDATA | BK_LIST_MOVETOFRONT;
  const uint32_t unique = BK_LIST_NODUPS | BK_LIST_IGNOREDUPS;
  // The size limits guard fixed arrays: KeyOf copies m_idSize bytes into a key, Add copies the
  // data into an IndexData, and IterDelete reads both into local buffers.
  m_indexed = m_count == 0 && (flags & refused) == 0 && idSize <= kMaxIndexedId &&
              dataSize <= kMaxIndexedData &&
              ((flags & BK_LIST_SORTED) == 0 || (flags & unique) != 0);
  m_index = Index(IndexLess{idCompare != nullptr ? idCompare : BK_CmpBytes, idSize});
  m_hashed = false;
  m_hashIndex.clear();
  return 0;
}

// Swaps the ordered index for a hashed one. Called when the index is off or after the first Add,
// it changes nothing and still answers 0. idHash must give the same value for ids the id comparer
// calls equal, or look-ups miss them.
uint32_t KDR_HashList::SetIdHash(IdHash idHash) {
  if (!m_indexed || m_count != 0 || idHash == nullptr) return 0;
  m_hashed = true;
  m_hashIndex = Hashed(64, KeyHash{idHash},
                       KeyEqual{m_idCompare != nullptr ? m_idCompare : BK_CmpBytes, m_idSize});
  m_index.clear();
  return 0;
}

// The hashed index promises no order among equal keys, so the highest added number decides: of
// entries 4, 9 and 7 it picks 9. Answers end() when the id is absent.
KDR_HashList::Hashed::iterator KDR_HashList::NewestHashed(const IndexKey& key) {
  std::pair<Hashed::iterator, Hashed::iterator> range = m_hashIndex.equal_range(key);
  Hashed::iterator newest = m_hashIndex.end();
  for (Hashed::iterator it = range.first; it != range.second; ++it)
    if (newest == m_hashIndex.end() || it->second.added > newest->second.added) newest = it;
  return newest;
}

// As Unindex, over the hashed form.
void KDR_HashList::UnindexHashed(uint32_t bucket, const void* id, const void* data, bool all) {
  std::pair<Hashed::iterator, Hashed::iterator> range =
      m_hashIndex.equal_range(KeyOf(bucket, id));
  Hashed::iterator newest = m_hashIndex.end();
  for (Hashed::iterator it = range.first; it != range.second;) {
    if (!SameData(it->second.value, data)) {
      ++it;
    } else if (all) {
      it = m_hashIndex.erase(it);
    } else {
      if (newest == m_hashIndex.end() || it->second.added > newest->second.added) newest = it;
      ++it;
    }
  }
  if (newest != m_hashIndex.end()) m_hashIndex.erase(newest);
}

// The bucket is part of the key because each bucket's chain is searched on its own. The bytes past
// m_idSize are zeroed so that keys made from one id match in full.
KDR_HashList::IndexKey KDR_HashList::KeyOf(uint32_t bucket, const void* id) const {
  IndexKey key;
  key.bucket = bucket;
  std::memset(key.id, 0, sizeof key.id);
  std::memcpy(key.id, id, m_idSize);
  return key;
}

uint32_t KDR_HashList::DataBytes() const {
  return (m_flags & BK_LIST_NODATA) != 0 ? 0 : m_dataSize;
}

// Null data, or a list without data, matches whatever is stored, so that Delete by id alone
// reaches each entry of the id.
bool KDR_HashList::SameData(const IndexData& stored, const void* data) const {
  if (data == nullptr || DataBytes() == 0) return true;
  BK_CMPFUNC compare = m_dataCompare != nullptr ? m_dataCompare : BK_CmpBytes;
  return compare(stored.data, data, m_dataSize) == 0;
}

// Drops the index entries of an id: all of them, as the chain's delete by
// id does, or the newest one, as the delete of one element does.
void KDR_HashList::Unindex(uint32_t bucket, const void* id, const void* data, bool all) {
  if (!m_indexed) return;
  if (m_hashed) return UnindexHashed(bucket, id, data, all);
  std::pair<Index::iterator, Index::iterator> range = m_index.equal_range(KeyOf(bucket, id));
  // Walks from the newest entry back to the oldest; it stands one past the entry under test, and
  // erasing that entry leaves it valid.
  Index::iterator it = range.second;
  while (it != range.first) {
    Index::iterator newer = it;
    --newer;
    if (!SameData(newer->second, data)) {
      it = newer;
      continue;
    }
    // Noted before the erase: when the oldest entry goes, range.first is no longer valid and the
    // loop condition may not read it.
    bool oldest = newer == range.first;
    m_index.erase(newer);
    if (!all || oldest) return;
  }
}

void KDR_HashList::DropIfEmpty(uint32_t bucket) {
  uint32_t n = 0;
  if (BK_ListGetElemNum(m_buckets[bucket], &n) == 0 && n == 0)
    BK_ListDestroy(&m_buckets[bucket]);
}

uint32_t KDR_HashList::Add(uint32_t hash, const void* id, const void* data) {
  uint32_t b = hash % kBuckets;
  if (m_buckets[b] == nullptr) {
    uint32_t code = BK_ListCreate(&m_buckets[b], m_idSize, m_dataSize, m_flags,
                                  m_idCompare, m_dataCompare);
    if (code != 0) return Report(code, 6000);
  }
  uint32_t before = 0, after = 0;
  BK_ListGetElemNum(m_buckets[b], &before);
  uint32_t code = BK_ListAddTo(m_buckets[b], id, data);
  BK_ListGetElemNum(m_buckets[b], &after);
  if (code == 0) ++m_count;
  // An add can answer 0 without the list growing, as when duplicates are ignored. Indexing only on
  // growth keeps out entries the chain doesn't hold.
  if (code == 0 && after != before && m_indexed) {
    IndexData stored;
    std::memset(stored.data, 0, sizeof stored.data);
    if (data != nullptr) std::memcpy(stored.data, data, DataBytes());
    if (m_hashed)
      m_hashIndex.emplace(KeyOf(b, id), HashedData{stored, ++m_added});
    else
      m_index.emplace(KeyOf(b, id), stored);
  }
  return Report(code, 6000);
}

// Of several elements with the same id the index answers the newest. A missing id is an ordinary
// answer here and isn't reported, unlike in Delete.
uint32_t KDR_HashList::Get(uint32_t hash, const void* id, void* data) {
  BK_LIST list = m_buckets[hash % kBuckets];
  if (list == nullptr) return BK_LIST_NOTFOUND;
  if (m_hashed) {
    Hashed::iterator newest = NewestHashed(KeyOf(hash % kBuckets, id));
    if (newest == m_hashIndex.end()) return BK_LIST_NOTFOUND;
    if (data != nullptr) std::memcpy(data, newest->second.value.data, DataBytes());
    return 0;
  }
  if (m_indexed) {
    std::pair<Index::iterator, Index::iterator> range =
        m_index.equal_range(KeyOf(hash % kBuckets, id));
    if (range.first == range.second) return BK_LIST_NOTFOUND;
    --range.second;  // the newest
    if (data != nullptr) std::memcpy(data, range.second->second.data, DataBytes());
    return 0;
  }
  uint32_t code = BK_ListGet(list, id, data);
  if (code == BK_LIST_NOTFOUND) return code;
  return Report(code, 6005);
}

uint32_t KDR_HashList::Delete(uint32_t hash, const void* id,
                              const void* data) {
  uint32_t b = hash % kBuckets;
  if (m_buckets[b] == nullptr) return Report(BK_LIST_NOTFOUND, 6010);
  uint32_t code = BK_ListDeleteFrom(m_buckets[b], id, data);
  if (code != 0) return Report(code, 6010);
  Unindex(b, id, data, true);
  DropIfEmpty(b);
  --m_count;
  return 0;
}

uint32_t KDR_HashList::DeleteAll() {
  for (BK_LIST& b : m_buckets) {
    if (b == nullptr) continue;
    uint32_t code = BK_ListDestroy(&b);
    if (code != 0) return code;
    b = nullptr;
  }
  // Settings and choice of index stay, so the list can be filled again without SetParameters.
  m_index.clear();
  m_hashIndex.clear();
  m_count = 0;
  return 0;
}

// Moves m_current to the first bucket from the given one that has a list, or to kBuckets if none
// has, which later calls read as the end.
uint32_t KDR_HashList::FirstFrom(uint32_t bucket, void* id, void* data) {
  for (m_current = bucket; m_current < kBuckets; ++m_current) {
    if (m_buckets[m_current] == nullptr) continue;
    m_restartBucket = false;
    return BK_ListGetFirst(m_buckets[m_current], id, data);
  }
  return BK_LIST_EOL;
}

uint32_t KDR_HashList::IterStart(void* id, void* data) {
  uint32_t code = FirstFrom(0, id, data);
  return code == BK_LIST_EOL ? code : Report(code, 6020);
}

uint32_t KDR_HashList::IterContinue(void* id, void* data) {
  if (m_current >= kBuckets) return BK_LIST_EOL;
  uint32_t code;
  if (m_buckets[m_current] == nullptr) {
    // The current bucket was emptied by IterDelete.
    code = FirstFrom(m_current + 1, id, data);
  } else if (m_restartBucket) {
    m_restartBucket = false;
    code = BK_ListGetFirst(m_buckets[m_current], id, data);
  } else {
    code = BK_ListGetNext(m_buckets[m_current], id, data);
    if (code == BK_LIST_EOL) code = FirstFrom(m_current + 1, id, data);
  }
  return code == BK_LIST_EOL ? code : Report(code, 6025);
}

uint32_t KDR_HashList::IterDelete() {
  if (m_current >= kBuckets || m_buckets[m_current] == nullptr)
    return Report(BK_LIST_EOL, 6015);
  // The library's cursor moves back to the predecessor (none after the
  // first element, and then the next step starts the bucket again).
  unsigned char id[kMaxIndexedId];
  unsigned char data[kMaxIndexedData];
  // Read before the delete, because the index needs the id and data to find its entry. m_indexed
  // is tested first, as only its size limits make the two buffers large enough.
  bool known = m_indexed && BK_ListGetCurrent(m_buckets[m_current], id, data) == 0;
  uint32_t code = BK_ListDeleteCurrent(m_buckets[m_current]);
  if (code != 0) return Report(code, 6015);
  if (known) Unindex(m_current, id, data, false);
  --m_count;
  DropIfEmpty(m_current);
  return 0;
}

// Walks the single bucket that hash falls into. Hashes that differ by a multiple of kBuckets share
// it, so other ids can turn up and the caller has to compare them.
uint32_t KDR_HashList::IterStartBucket(uint32_t hash, void* id, void* data) {
  m_current = hash % kBuckets;
  m_restartBucket = false;
  if (m_buckets[m_current] == nullptr) return BK_LIST_EOL;
  uint32_t code = BK_ListGetFirst(m_buckets[m_current], id, data);
  return code == BK_LIST_EOL ? code : Report(code, 6030);
}

uint32_t KDR_HashList::IterContinueBucket(uint32_t hash, void* id,
                                          void* data) {
  m_current = hash % kBuckets;
  if (m_buckets[m_current] == nullptr) return BK_LIST_EOL;
  uint32_t code = BK_ListGetNext(m_buckets[m_current], id, data);
  return code == BK_LIST_EOL ? code : Report(code, 6035);
}

uint32_t KDR_HashList::IterLastBucket(uint32_t hash, void* id, void* data) {
  m_current = hash % kBuckets;
  if (m_buckets[m_current] == nullptr) return BK_LIST_EOL;
  uint32_t code = BK_ListGetLast(m_buckets[m_current], id, data);
  return code == BK_LIST_EOL ? code : Report(code, 6040);
}

uint32_t KDR_HashList::GetCount(uint32_t* count) const {
  *count = m_count;
  return 0;
}

uint32_t KDR_HashList::DeleteIf(const DropTest& drop) {
  std::vector<unsigned char> id(m_idSize + 1), data(m_dataSize + 1);
  for (uint32_t b = 0; b < kBuckets; ++b) {
    if (m_buckets[b] == nullptr) continue;
    uint32_t code = BK_ListGetFirst(m_buckets[b], id.data(), data.data());
    // After a delete the cursor stands on the predecessor, so the next step skips nothing: with A,
    // B, C and B dropped it goes from A to C.
    for (; code == 0; code = BK_ListGetNext(m_buckets[b], id.data(), data.data())) {
      if (!drop(id.data(), data.data())) continue;
      code = BK_ListDeleteCurrent(m_buckets[b]);
      if (code != 0) return Report(code, 6045);
      --m_count;
      Unindex(b, id.data(), data.data(), false);
    }
    if (code != BK_LIST_EOL) return Report(code, 6045);
    DropIfEmpty(b);
  }
  // The lists' cursors have moved and lists may be gone, so a running iteration is ended; its next
  // IterContinue answers BK_LIST_EOL.
  m_current = kBuckets;
  return 0;
}
