// The state of the message table, shared by its loading and its look-ups.
#ifndef QV_FOUNDATION_KDR_MESSAGEINDEX_H
#define QV_FOUNDATION_KDR_MESSAGEINDEX_H

#include <cstdint>

class KDR_StringsFile;

namespace kdr_messages {

// Open-addressing slots over the catalogue: value = catalogue position,
// key = message id (0 = free), extra = 0.
struct Slot {
  uint32_t value, key, extra;
};

// Codes of the index (the library's hash-table codes).
enum : uint32_t { kDuplicate = 0x15146, kAbsent = 0x15147 };

// Builds the index once; later calls do nothing.
void BuildIndex();
// The index's slot count (0 before BuildIndex).
uint32_t SlotCount();
// 0 and the slot of `key`, or kAbsent.
uint32_t Lookup(uint32_t key, Slot* out);
// Adds a slot to a table of n slots; kDuplicate when the key is present.
uint32_t Add(Slot* table, uint32_t n, uint32_t value, uint32_t key);
// The probe of `key` in a table of n slots: its slot or the free slot where
// it would go; null when every slot holds another key.
Slot* Probe(Slot* table, uint32_t n, uint32_t key);

// External mode: the open strings file, or null in built-in mode.
KDR_StringsFile* External();
void SetExternal(KDR_StringsFile* file);

}  // namespace kdr_messages

#endif
