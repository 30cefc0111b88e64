// Joining and splitting synchronisation keys.
#include <cstring>

#include "lib/api/api_synckey.h"

// Cuts the key at its first fill byte or, when it has none, after 16 characters.
uint32_t SyncKeySplit(VELAPI_SyncKeyParts* parts, const char* key) {
  if (parts == nullptr || key == nullptr) return 1;
  if (memchr(key, '\0', SYNC_KEY_SIZE) == nullptr) return 1;
  // The zeroed parts supply the terminators, as the copies below write at most 16 of the 17 bytes.
  memset(parts, 0, sizeof *parts);
  const char* fill = strchr(key, SYNC_FILL);
  if (fill != nullptr) {
    size_t n1 = static_cast<size_t>(fill - key);
    if (n1 > SYNC_PART_SIZE - 1) n1 = SYNC_PART_SIZE - 1;
    memcpy(parts->part1, key, n1);
    while (*fill == SYNC_FILL) ++fill;
    // The run of fill bytes is skipped: "AB", 14 fill bytes and "CD" give "AB" and "CD".
    strncpy(parts->part2, fill, SYNC_PART_SIZE - 1);
  } else {
    // Without a fill byte, a key of 20 characters gives parts of 16 and 4.
    strncpy(parts->part1, key, SYNC_PART_SIZE - 1);
    size_t len = strlen(key);
    if (len > SYNC_PART_SIZE - 1)
      strncpy(parts->part2, key + SYNC_PART_SIZE - 1, SYNC_PART_SIZE - 1);
  }
  return 0;
}

uint32_t SyncKeyJoin(char* key, const VELAPI_SyncKeyParts* parts) {
  if (key == nullptr || parts == nullptr) return 1;
  if (memchr(parts->part1, '\0', SYNC_PART_SIZE) == nullptr ||
      memchr(parts->part2, '\0', SYNC_PART_SIZE) == nullptr)
    return 1;
  memset(key, 0, SYNC_KEY_SIZE);
  size_t n1 = strlen(parts->part1);
  memcpy(key, parts->part1, n1);
  // Pads part one to 16 characters; "AB" gets 14 fill bytes.
  memset(key + n1, SYNC_FILL, (SYNC_PART_SIZE - 1) - n1);
  // Part two starts at offset 16, so 16 characters and the terminator end exactly at byte 32, the
  // last.
  strcpy(key + SYNC_PART_SIZE - 1, parts->part2);
  return 0;
}
