/*
 * Keeps pointers under 32-bit keys in chains, with the low bits of the key as the slot number.
 * Growth copies just the chain heads, so an item can still sit in the slot of an earlier, narrower
 * width. Lookup therefore tries the current width first, then narrower ones down to m_initialBits,
 * and refiles what it finds there. Find, InsertOrReplace and Remove go through Lookup, so even a
 * search can relink items and grow the table.
 */
#include "foundation/CutHashTable.h"

#include <new>

#include "foundation/KDR_Except.h"

namespace {

// Gives the position of the highest set bit: 16 gives 5, hence 32 slots; 15 gives 4, hence 16; 0
// gives 0, hence a single slot.
uint32_t SignificantBits(uint32_t hint) {
  uint32_t bits = 0;
  while (hint != 0) {
    ++bits;
    hint >>= 1;
  }
  return bits;
}

}  // namespace

CutHashTable::CutHashTable()
    : m_size(0), m_chainLimit(0), m_count(0), m_bits(0), m_initialBits(0),
      m_slots(nullptr), m_probes(0) {
  Init(16, 50);
  // No item is filed under a narrower width than this one, so Lookup can stop here.
  m_initialBits = m_bits;
}

CutHashTable::CutHashTable(uint32_t sizeHint, uint32_t chainLimit)
    : m_size(0), m_chainLimit(0), m_count(0), m_bits(0), m_initialBits(0),
      m_slots(nullptr), m_probes(0) {
  Init(sizeHint, chainLimit);
  m_initialBits = m_bits;
}

CutHashTable::~CutHashTable() {
  RemoveAll();
  delete[] m_slots;
}

void CutHashTable::Resize(uint32_t bits) {
  uint32_t size = uint32_t(1) << bits;
  CutHashItem** slots = new (std::nothrow) CutHashItem*[size]();
  if (slots == nullptr) KDR_Except::MemoryException();
  // Chains keep their slot numbers and the added slots start empty, so the new size must not be
  // below the old one.
  for (uint32_t i = 0; i < m_size; ++i) slots[i] = m_slots[i];
  delete[] m_slots;
  m_slots = slots;
  m_size = size;
  m_bits = bits;
}

void CutHashTable::Init(uint32_t sizeHint, uint32_t chainLimit) {
  m_chainLimit = chainLimit;
  uint32_t bits = SignificantBits(sizeHint);
  if (m_slots == nullptr || bits > m_bits) Resize(bits);
}

uint32_t CutHashTable::ChainLength(uint32_t slot) const {
  uint32_t n = 0;
  for (const CutHashItem* i = m_slots[slot]; i != nullptr; i = i->next) ++n;
  return n;
}

void CutHashTable::RehashChain(uint32_t slot) {
  CutHashItem** link = &m_slots[slot];
  while (*link != nullptr) {
    CutHashItem* item = *link;
    uint32_t target = Hash(item->key, m_bits);
    // Once the item is unlinked, link already leads to its successor and must not advance.
    if (target != slot) {
      *link = item->next;
      item->next = m_slots[target];
      m_slots[target] = item;
    } else {
      link = &item->next;
    }
  }
}

uint32_t CutHashTable::Insert(CutHashItem* item) {
  uint32_t slot = Hash(item->key, m_bits);
  if (ChainLength(slot) == m_chainLimit) {
    if (m_count > m_size) {
      // With 32 slots and a limit of 50, an insert into a chain of 50 makes 64 slots, and key 32
      // moves from slot 0 to slot 32. Just this chain is split. If nothing moves, the limit rises
      // from 50 to 75, so the next insert into it does not double the table again.
      Resize(m_bits + 1);
      uint32_t before = ChainLength(slot);
      RehashChain(slot);
      if (ChainLength(slot) == before) m_chainLimit = m_chainLimit * 3 / 2;
      slot = Hash(item->key, m_bits);
    } else {
      // Items left behind by earlier growth go to their current slots.
      for (uint32_t s = 0; s < m_size; ++s) RehashChain(s);
    }
  }
  item->next = m_slots[slot];
  m_slots[slot] = item;
  return slot;
}

uint32_t CutHashTable::Add(uint32_t key, void* data) {
  CutHashItem* item = new (std::nothrow) CutHashItem{key, data, nullptr};
  if (item == nullptr) KDR_Except::MemoryException();
  // Counted before Insert, so that its growth test includes the new item.
  ++m_count;
  return Insert(item);
}

CutHashItem* CutHashTable::Lookup(uint32_t key, uint32_t* slotOut) {
  m_probes = 0;
  for (uint32_t bits = m_bits + 1; bits-- > m_initialBits;) {
    uint32_t slot = Hash(key, bits);
    for (CutHashItem** link = &m_slots[slot]; *link != nullptr;
         link = &(*link)->next) {
      CutHashItem* item = *link;
      if (item->key != key) {
        ++m_probes;
        continue;
      }
      // Insert may grow the table, so the slot comes from its result; m_count stays as it is
      // because the item is only moved.
      if (bits != m_bits) {
        *link = item->next;
        slot = Insert(item);
      }
      if (slotOut != nullptr) *slotOut = slot;
      return item;
    }
    if (bits == 0) break;
  }
  return nullptr;
}

void CutHashTable::InsertOrReplace(uint32_t key, void* data) {
  CutHashItem* item = Lookup(key, nullptr);
  if (item != nullptr)
    item->data = data;
  else
    Add(key, data);
}

bool CutHashTable::Find(uint32_t key, void*& data) {
  CutHashItem* item = Lookup(key, nullptr);
  if (item == nullptr) return false;
  data = item->data;
  return true;
}

bool CutHashTable::Remove(uint32_t key) {
  uint32_t slot;
  // Lookup has brought the item to its current slot, so one chain is enough to search. With equal
  // keys, one item goes per call.
  if (Lookup(key, &slot) == nullptr) return false;
  for (CutHashItem** link = &m_slots[slot]; *link != nullptr;
       link = &(*link)->next) {
    if ((*link)->key == key) {
      CutHashItem* item = *link;
      *link = item->next;
      delete item;
      --m_count;
      return true;
    }
  }
  return false;
}

void CutHashTable::RemoveAll() {
  for (uint32_t s = 0; s < m_size; ++s) {
    CutHashItem* item = m_slots[s];
    while (item != nullptr) {
      CutHashItem* next = item->next;
      delete item;
      item = next;
    }
    m_slots[s] = nullptr;
  }
  m_count = 0;
}

// Scans the chains instead of hashing, since an item may still sit in an older slot.
int32_t CutHashTable::SlotOf(uint32_t key) const {
  for (uint32_t s = 0; s < m_size; ++s)
    for (const CutHashItem* i = m_slots[s]; i != nullptr; i = i->next)
      if (i->key == key) return int32_t(s);
  return -1;
}

void CutHashTable::Dump(FILE* out) const {
  for (uint32_t s = 0; s < m_size; ++s) {
    fprintf(out, "---------- Table[%u] ------------\n\n", s);
    uint32_t n = 0;
    for (const CutHashItem* i = m_slots[s]; i != nullptr; i = i->next) {
      // The data is an opaque pointer: printed as an address, never read.
      fprintf(out, "key  = %u \n", i->key);
      fprintf(out, "data = %p \n\n", i->data);
      ++n;
    }
    fprintf(out, "Table[%d] has a total of %u item\n\n", int(s), n);
  }
}

void CutHashTable::DumpStatistics(FILE* out) const {
  uint32_t total = 0;
  for (uint32_t s = 0; s < m_size; ++s) {
    uint32_t n = ChainLength(s);
    fprintf(out, "Table[%u]:", s);
    for (uint32_t k = 0; k < n; ++k) fputc('*', out);
    fprintf(out, " %u\n", n);
    total += n;
  }
  // The first number is counted from the chains, the second is the running m_count; a difference
  // means the links and the count have diverged.
  fprintf(out, "total = %u, itemTotal = %u\n", total, m_count);
}
