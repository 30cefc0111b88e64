// The string-keyed hash table.
#include "lib/vobject/vhash.h"

#include <cstdlib>
#include <cstring>

#include "lib/vobject/vlib_internal.h"
#include "lib/vobject/vobject.h"

// Keeps copies of keys and data in a fixed number of buckets, each a linked list with the newest
// entry first. The caller supplies the hash and compare functions, and they must agree: keys that
// compare equal have to hash alike, or lookups miss them. Equal keys may be inserted repeatedly;
// finding and removing then act on the newest. The table owns its entries until they are removed
// or the table is destroyed.
vHashTable* VLIB_hashCreate(uint32_t buckets, VLIB_HASHFUNC hash,
                            VLIB_HASHCMP compare, VLIB_HASHRELEASE release) {
  if (hash == nullptr || compare == nullptr || buckets == 0) return nullptr;
  vHashTable* table = static_cast<vHashTable*>(calloc(1, sizeof(vHashTable)));
  if (table == nullptr) return nullptr;
  table->buckets =
      static_cast<vHashEntry**>(calloc(buckets, sizeof(vHashEntry*)));
  if (table->buckets == nullptr) {
    free(table);
    return nullptr;
  }
  table->bucketCount = buckets;
  table->hash = hash;
  table->compare = compare;
  table->release = release;
  return table;
}

static void FreeEntry(const vHashTable* table, vHashEntry* entry) {
  free(entry->key);
  // A release function takes the place of free, so releasing the data block is then its job.
  if (table->release != nullptr) {
    table->release(entry->data);
  } else {
    free(entry->data);
  }
  free(entry);
}

void VLIB_hashDestroy(vHashTable* table) {
  if (table == nullptr) return;
  for (uint32_t i = 0; i < table->bucketCount; ++i) {
    vHashEntry* e = table->buckets[i];
    while (e != nullptr) {
      // The link must be read before FreeEntry frees the entry that holds it.
      vHashEntry* next = e->next;
      FreeEntry(table, e);
      e = next;
    }
  }
  free(table->buckets);
  free(table);
}

static uint32_t Bucket(const vHashTable* table, const char* key) {
  // The second modulo keeps the index in range whatever a caller's hash function returns.
  // bucketCount cannot be 0, since creation refuses that.
  return table->hash(key, table->bucketCount) % table->bucketCount;
}

uint32_t VLIB_hashInsert(vHashTable* table, const char* key, const void* data,
                         int32_t length) {
  if (table == nullptr || key == nullptr) return VLIB_MISSING_ARG;
  size_t n = 0;
  if (data != nullptr) {
    // A negative length means terminated text, whose length is stored without the terminator. Null
    // data counts as length 0.
    n = (length < 0) ? strlen(static_cast<const char*>(data))
                     : static_cast<size_t>(length);
  }
  vHashEntry* e = static_cast<vHashEntry*>(calloc(1, sizeof(vHashEntry)));
  char* keyCopy = e ? VLIB_dupText(key) : nullptr;
  char* dataCopy = keyCopy ? VLIB_dupBytes(data, n) : nullptr;
  // Each copy is tried only if the step before succeeded, so this one test covers all three
  // allocations.
  if (dataCopy == nullptr) {
    free(keyCopy);
    free(e);
    return VLIB_NO_MEMORY;
  }
  e->key = keyCopy;
  e->data = dataCopy;
  e->length = static_cast<int32_t>(n);
  uint32_t b = Bucket(table, key);
  // Inserting at the head makes a new entry hide older ones with the same key.
  e->next = table->buckets[b];
  table->buckets[b] = e;
  return 0;
}

vHashEntry* VLIB_hashFind(const vHashTable* table, const char* key) {
  if (table == nullptr || key == nullptr) return nullptr;
  for (vHashEntry* e = table->buckets[Bucket(table, key)]; e != nullptr;
       e = e->next) {
    if (table->compare(e->key, key) == 0) return e;
  }
  return nullptr;
}

// Goes on from an entry returned by VLIB_hashFind to older ones with an equal key. All of them
// share a bucket, so the rest of the chain is enough.
vHashEntry* VLIB_hashFindNext(const vHashTable* table,
                              const vHashEntry* entry) {
  if (table == nullptr || entry == nullptr) return nullptr;
  for (vHashEntry* e = entry->next; e != nullptr; e = e->next) {
    if (table->compare(e->key, entry->key) == 0) return e;
  }
  return nullptr;
}

// Returns the table's own copy, valid until the entry is removed. *length is not set when the key
// is missing.
void* VLIB_hashGet(const vHashTable* table, const char* key, int32_t* length) {
  vHashEntry* e = VLIB_hashFind(table, key);
  if (e == nullptr) return nullptr;
  if (length != nullptr) *length = e->length;
  return e->data;
}

uint32_t VLIB_hashRemove(vHashTable* table, const char* key) {
  if (table == nullptr || key == nullptr) return VLIB_MISSING_ARG;
  // link points at the pointer leading to the entry, so the head of a bucket needs no special
  // case.
  vHashEntry** link = &table->buckets[Bucket(table, key)];
  for (; *link != nullptr; link = &(*link)->next) {
    if (table->compare((*link)->key, key) == 0) {
      vHashEntry* e = *link;
      *link = e->next;
      FreeEntry(table, e);
      return 0;
    }
  }
  return VLIB_HASH_NOT_FOUND;
}

uint32_t VLIB_hashString(const char* key, uint32_t buckets) {
  if (key == nullptr || buckets == 0) return 0;
  uint32_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key);
       *p != '\0'; ++p) {
    // The 32-bit value wraps, so only the last four bytes of a key count. "ab" with 7 buckets
    // gives (97 * 256 + 98) % 7 = 3.
    h = h * 256u + *p;
  }
  return h % buckets;
}

uint32_t VLIB_hashStringNoCase(const char* key, uint32_t buckets) {
  if (key == nullptr || buckets == 0) return 0;
  uint32_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key);
       *p != '\0'; ++p) {
    unsigned char c = *p;
    // Only ASCII letters are folded, so "ab" and "AB" share a bucket, as a compare function that
    // ignores case needs.
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    h = h * 256u + c;
  }
  return h % buckets;
}
