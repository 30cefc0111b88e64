// KDR_HashList: 50 buckets, each a client-library keyed list created on
// first use and destroyed when it empties; the caller supplies each id's
// hash value. Every operation returns the library code (0 = success);
// failures other than a missing id on Get (0x15090) and the end of an
// iteration (0x15020) are also shown through ReportError("KDR_HashList",
// location, code). Ids are unique by the callers' use: add only what Get
// does not find.
//
// Beside the buckets an ordered index of (bucket, id) answers Get in
// logarithmic time, so that a cache of many thousand ids does not walk
// a bucket's chain for every look-up; the buckets alone still give the
// order of iteration. Lists with text ids or data, or sorted lists that
// may hold an id twice, go without the index. A list told how to hash its
// ids (SetIdHash) keeps the index in a hash table instead, answering Get
// in constant time however many ids it holds.
#ifndef QV_FOUNDATION_KDR_HASHLIST_H
#define QV_FOUNDATION_KDR_HASHLIST_H

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>

#include "lib/base/bk_list.h"

class KDR_HashList {
 public:
  enum : uint32_t { kBuckets = 50 };

  KDR_HashList();
  ~KDR_HashList();
  KDR_HashList(const KDR_HashList&) = delete;
  KDR_HashList& operator=(const KDR_HashList&) = delete;

  // Parameters of bucket lists created afterwards.
  uint32_t SetParameters(uint32_t idSize, uint32_t dataSize, uint32_t flags,
                         BK_CMPFUNC idCompare, BK_CMPFUNC dataCompare);
  // A hash of an id that ids equal by the list's compare share (the
  // caller's hash value of it); set after SetParameters, before the
  // first Add.
  typedef uint32_t (*IdHash)(const void* id);
  uint32_t SetIdHash(IdHash idHash);
  uint32_t Add(uint32_t hash, const void* id, const void* data);
  uint32_t Get(uint32_t hash, const void* id, void* data);
  uint32_t Delete(uint32_t hash, const void* id, const void* data);
  uint32_t DeleteAll();

  uint32_t IterStart(void* id, void* data);
  uint32_t IterContinue(void* id, void* data);
  // Removes the element of the last successful step.
  uint32_t IterDelete();
  uint32_t IterStartBucket(uint32_t hash, void* id, void* data);
  uint32_t IterContinueBucket(uint32_t hash, void* id, void* data);
  uint32_t IterLastBucket(uint32_t hash, void* id, void* data);

  uint32_t GetCount(uint32_t* count) const;

  // Removes in one walk of the buckets every element `drop` answers true
  // for (given its id and data; it may free what the data points at, the
  // element is gone once it answered). Ends any iteration. Answers the
  // library code.
  typedef std::function<bool(const void* id, const void* data)> DropTest;
  uint32_t DeleteIf(const DropTest& drop);

 private:
  enum : uint32_t { kMaxIndexedId = 32, kMaxIndexedData = 16 };
  struct IndexKey {
    uint32_t bucket;
    unsigned char id[kMaxIndexedId];
  };
  struct IndexData {
    unsigned char data[kMaxIndexedData];
  };
  struct IndexLess {
    BK_CMPFUNC compare;
    uint32_t size;
    bool operator()(const IndexKey& a, const IndexKey& b) const {
      if (a.bucket != b.bucket) return a.bucket < b.bucket;
      return compare(a.id, b.id, size) < 0;
    }
  };
  // Equal ids keep the order they were added in; the newest, last of its
  // range, is the one the bucket's chain finds first.
  typedef std::multimap<IndexKey, IndexData, IndexLess> Index;
  // The hashed form: equal ids told apart by the order they were added in.
  struct HashedData {
    IndexData value;
    uint64_t added;
  };
  struct KeyHash {
    IdHash hash;
    size_t operator()(const IndexKey& k) const { return hash(k.id); }
  };
  struct KeyEqual {
    BK_CMPFUNC compare;
    uint32_t size;
    bool operator()(const IndexKey& a, const IndexKey& b) const {
      return a.bucket == b.bucket && compare(a.id, b.id, size) == 0;
    }
  };
  typedef std::unordered_multimap<IndexKey, HashedData, KeyHash, KeyEqual> Hashed;

  IndexKey KeyOf(uint32_t bucket, const void* id) const;
  uint32_t DataBytes() const;
  bool SameData(const IndexData& stored, const void* data) const;
  void Unindex(uint32_t bucket, const void* id, const void* data, bool all);
  void UnindexHashed(uint32_t bucket, const void* id, const void* data, bool all);
  Hashed::iterator NewestHashed(const IndexKey& key);

  uint32_t Report(uint32_t code, int location);
  uint32_t FirstFrom(uint32_t bucket, void* id, void* data);
  void DropIfEmpty(uint32_t bucket);

  BK_LIST m_buckets[kBuckets];
  uint32_t m_flags;
  uint32_t m_idSize;
  uint32_t m_dataSize;
  BK_CMPFUNC m_idCompare;
  BK_CMPFUNC m_dataCompare;
  uint32_t m_current;
  bool m_restartBucket;
  uint32_t m_count;
  bool m_indexed;
  Index m_index;
  bool m_hashed;
  Hashed m_hashIndex;
  uint64_t m_added;
};

#endif
