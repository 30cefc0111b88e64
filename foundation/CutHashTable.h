// CutHashTable: a chained hash table of (32-bit key, pointer) items. The
// slot array is a power of two that doubles when a chain reaches the chain
// limit while there are more items than slots; items move lazily: a lookup
// that finds an item under an older, narrower width relinks it, and a full
// chain without growth rehashes every chain in place. Equal keys are not
// refused; the data pointers are not owned.
#ifndef QV_FOUNDATION_CUTHASHTABLE_H
#define QV_FOUNDATION_CUTHASHTABLE_H

#include <cstdint>
#include <cstdio>

struct CutHashItem {
  uint32_t key;
  void* data;
  CutHashItem* next;
};

class CutHashTable {
 public:
  CutHashTable();  // size hint 16, chain limit 50: 32 slots
  CutHashTable(uint32_t sizeHint, uint32_t chainLimit);
  virtual ~CutHashTable();
  CutHashTable(const CutHashTable&) = delete;
  CutHashTable& operator=(const CutHashTable&) = delete;

  // Sets the limit and resizes the slot array for the hint (never smaller).
  void Init(uint32_t sizeHint, uint32_t chainLimit);

  uint32_t Add(uint32_t key, void* data);  // returns the slot used
  void InsertOrReplace(uint32_t key, void* data);
  bool Find(uint32_t key, void*& data);
  bool Remove(uint32_t key);
  void RemoveAll();

  uint32_t GetTableSize() const { return m_size; }
  uint32_t GetCount() const { return m_count; }
  uint32_t GetProbeCount() const { return m_probes; }
  uint32_t GetChainLimit() const { return m_chainLimit; }
  // The slot of the first item with `key` without moving it; -1 if absent.
  int32_t SlotOf(uint32_t key) const;

  // Debug listings, written to the caller's stream.
  void Dump(FILE* out) const;
  void DumpStatistics(FILE* out) const;

 protected:
  // Links an item at the head of its slot's chain, growing or rehashing
  // first when that chain is full; returns the slot.
  uint32_t Insert(CutHashItem* item);
  // Finds the item with `key` (moving it to its current slot); null if none.
  CutHashItem* Lookup(uint32_t key, uint32_t* slot);

 private:
  uint32_t Hash(uint32_t key, uint32_t bits) const {
    return key & ((uint32_t(1) << bits) - 1);
  }
  void Resize(uint32_t bits);
  void RehashChain(uint32_t slot);
  uint32_t ChainLength(uint32_t slot) const;

  uint32_t m_size;
  uint32_t m_chainLimit;
  uint32_t m_count;
  uint32_t m_bits;
  uint32_t m_initialBits;
  CutHashItem** m_slots;
  uint32_t m_probes;
};

#endif
