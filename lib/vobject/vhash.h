// A string-keyed hash table with chained buckets. Keys and data are copied
// into the table; equal keys may be held several times, the newest found
// first.
//
// Codes: 0 success, 0x1850C out of memory (the table is left as it was),
// 0x185B2 remove found no entry with that key.
#ifndef QV_LIB_VOBJECT_VHASH_H
#define QV_LIB_VOBJECT_VHASH_H

#include <cstdint>

// Bucket of a key, between 0 and buckets - 1.
typedef uint32_t (*VLIB_HASHFUNC)(const char* key, uint32_t buckets);
// 0 when the two keys are equal.
typedef int (*VLIB_HASHCMP)(const char* a, const char* b);
// Frees the data of an entry in place of free().
typedef void (*VLIB_HASHRELEASE)(void* data);

struct vHashEntry {
  char* key;       // owned copy
  void* data;      // owned copy of length bytes followed by a NUL
  int32_t length;
  vHashEntry* next;
};

struct vHashTable {
  uint32_t bucketCount;
  VLIB_HASHFUNC hash;
  VLIB_HASHCMP compare;
  VLIB_HASHRELEASE release;  // may be null
  vHashEntry** buckets;
};

// Null when the hash or compare function is missing, the count is 0 or
// memory runs out.
vHashTable* VLIB_hashCreate(uint32_t buckets, VLIB_HASHFUNC hash,
                            VLIB_HASHCMP compare, VLIB_HASHRELEASE release);
void VLIB_hashDestroy(vHashTable* table);
// length < 0: data is a text, its length taken up to the NUL.
// Codes: 0, 0x1850C, 0x18581 (null table or key).
uint32_t VLIB_hashInsert(vHashTable* table, const char* key, const void* data,
                         int32_t length);
vHashEntry* VLIB_hashFind(const vHashTable* table, const char* key);
vHashEntry* VLIB_hashFindNext(const vHashTable* table, const vHashEntry* entry);
// Data of the first match (its length in *length when given), or null.
void* VLIB_hashGet(const vHashTable* table, const char* key, int32_t* length);
// Codes: 0, 0x185B2, 0x18581.
uint32_t VLIB_hashRemove(vHashTable* table, const char* key);

// h = h * 256 + byte over the key's unsigned bytes (upper-cased by the
// no-case variant), on 32 bits; the bucket is h modulo the count.
uint32_t VLIB_hashString(const char* key, uint32_t buckets);
uint32_t VLIB_hashStringNoCase(const char* key, uint32_t buckets);

#endif
