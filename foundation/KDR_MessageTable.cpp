/*
 * Finds message texts by numeric id, either in a catalogue compiled into the program or in an
 * external strings file. The catalogue is two parallel arrays, and a hash index built on first use
 * maps an id to its position in both. LoadString asks the external file when one is set and
 * otherwise goes through KDR_MessageBuiltIn. The index and the file pointer are shared by the
 * whole process.
 */
#include "foundation/KDR_MessageTable.h"

#include <cstdio>
#include <new>

#include "foundation/KDR_Except.h"
#include "foundation/KDR_MessageIndex.h"
#include "foundation/KDR_String.h"
#include "foundation/KDR_StringsFile.h"

namespace {

// Both arrays expand the same messages.def, so entry i of one belongs to entry i of the other.
const uint32_t kIds[] = {
#define QV_MSG(id, text) id,
#include "foundation/messages.def"
#undef QV_MSG
};

const char* const kTexts[] = {
#define QV_MSG(id, text) text,
#include "foundation/messages.def"
#undef QV_MSG
};

const uint32_t kCount = sizeof kIds / sizeof kIds[0];
static_assert(sizeof kIds / sizeof kIds[0] == sizeof kTexts / sizeof kTexts[0],
              "catalogue arrays differ");

kdr_messages::Slot* g_index = nullptr;
uint32_t g_slots = 0;
KDR_StringsFile* g_external = nullptr;

}  // namespace

const uint16_t kKDR_FoundationMessageIds[] = {KDR_MSG_MODULE_LABEL,
                                              KDR_MSG_SERVICE_ERROR};
const uint32_t kKDR_FoundationMessageIdCount =
    sizeof kKDR_FoundationMessageIds / sizeof kKDR_FoundationMessageIds[0];

uint32_t KDR_MessageCatalogue(const uint32_t** ids,
                              const char* const** texts) {
  // Either pointer may be null when the caller wants only the count or one array.
  if (ids != nullptr) *ids = kIds;
  if (texts != nullptr) *texts = kTexts;
  return kCount;
}

namespace kdr_messages {

Slot* Probe(Slot* table, uint32_t n, uint32_t key) {
  uint32_t step = ((key >> 1) + 77777) % n;
  // An odd step shares no factor with a power-of-two n, so n probes visit every slot once. For key
  // 10 and n = 8 the step is 77782 % 8 = 6, made 7, and the probe runs 2, 1, 0, 7, 6, 5, 4, 3.
  if (step % 2 == 0) ++step;
  uint64_t i = key % n;
  for (uint32_t probes = 0; probes < n; ++probes) {
    Slot& s = table[i];
    if (s.key == 0 || s.key == key) return &s;
    i = (i + step) % n;
  }
  return nullptr;
}

uint32_t Add(Slot* table, uint32_t n, uint32_t value, uint32_t key) {
  Slot* s = Probe(table, n, key);
  // A full table gives the same code as a repeated key, and so does key 0, which matches the
  // free-slot mark.
  if (s == nullptr || s->key == key) return kDuplicate;
  *s = {value, key, 0};
  return 0;
}

void BuildIndex() {
  if (g_index != nullptr) return;
  // Doubles to the first power of two that is at least kCount: 5 entries give 8 slots, 4 give 4.
  // Probe relies on this form.
  uint32_t n = 2;
  while (n <= kCount - 1) n *= 2;
  Slot* table = new (std::nothrow) Slot[n]();
  if (table == nullptr) KDR_Except::MemoryException();
  for (uint32_t i = 0; i < kCount; ++i) {
    // For a repeated id the first entry stays and the later one is only reported.
    if (Add(table, n, i, kIds[i]) != 0)
      fprintf(stderr,
              "tried to insert more than one icon into same hash table slot "
              "(item %d) \n",
              int(kIds[i]));
  }
  g_index = table;
  g_slots = n;
}

uint32_t SlotCount() { return g_slots; }

uint32_t Lookup(uint32_t key, Slot* out) {
  // Key 0 would match a free slot, so it is refused before the probe.
  if (g_index == nullptr || key == 0) return kAbsent;
  Slot* s = Probe(g_index, g_slots, key);
  if (s == nullptr || s->key != key) return kAbsent;
  *out = *s;
  return 0;
}

KDR_StringsFile* External() { return g_external; }
void SetExternal(KDR_StringsFile* file) { g_external = file; }

}  // namespace kdr_messages

const char* KDR_MessageBuiltIn(uint16_t id) {
  kdr_messages::BuildIndex();
  kdr_messages::Slot slot;
  if (kdr_messages::Lookup(id, &slot) != 0) return nullptr;
  return kTexts[slot.value];
}

// An id that neither the catalogue nor the strings file holds gives the
// empty string.
KDR_String& KDR_String::LoadString(uint16_t id) {
  // An open file replaces the catalogue entirely: an id it cannot read does not fall back to the
  // built-in text.
  if (KDR_StringsFile* file = kdr_messages::External()) {
    char buffer[KDR_MESSAGE_BUFFER];
    if (file->Read(id, buffer, sizeof buffer) == 0)
      *this = buffer;
    else
      *this = "";
    return *this;
  }
  const char* text = KDR_MessageBuiltIn(id);
  *this = text != nullptr ? text : "";
  return *this;
}
