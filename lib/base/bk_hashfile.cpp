/*
 * Keeps texts in a file under 32-bit ids by loading the file's whole slot table into memory and
 * seeking to one entry at a time. BK_HashFileOpen fills the handle that the other file calls
 * share. BK_HashFileAdd appends entries but changes the table only in memory; slots and header
 * reach the disk in BK_HashFileClose, so a writer that skips the close leaves its additions
 * unindexed. Searching, adding, growing and shrinking all rest on BK_HashFind, whose probe walk
 * stops at the first empty slot. A failed open still needs a close, which releases what the handle
 * holds.
 */
#include "lib/base/bk_hashfile.h"

#include <cstring>

#include "lib/base/bk_text.h"

namespace {

void PutLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool ReadHeader(FILE* f, uint32_t* offset, uint32_t* n, uint32_t* count) {
  uint8_t raw[12];
  if (fread(raw, 1, sizeof raw, f) != sizeof raw) return false;
  *offset = GetLE32(raw);
  *n = GetLE32(raw + 4);
  *count = GetLE32(raw + 8);
  return true;
}

bool WriteHeader(FILE* f, uint32_t offset, uint32_t n, uint32_t count) {
  uint8_t raw[12];
  PutLE32(raw, offset);
  PutLE32(raw + 4, n);
  PutLE32(raw + 8, count);
  return fwrite(raw, 1, sizeof raw, f) == sizeof raw;
}

// Slots pass through a 12-byte buffer field by field, so the file format depends on neither the
// struct's padding nor the machine's byte order. The caller must have checked n and allocated the
// table.
bool ReadSlots(FILE* f, BK_HASHSLOT* table, uint32_t n) {
  uint8_t raw[12];
  for (uint32_t i = 0; i < n; ++i) {
    if (fread(raw, 1, sizeof raw, f) != sizeof raw) return false;
    table[i].value = GetLE32(raw);
    table[i].id = GetLE32(raw + 4);
    table[i].length = GetLE32(raw + 8);
  }
  return true;
}

bool WriteSlots(FILE* f, const BK_HASHSLOT* table, uint32_t n) {
  uint8_t raw[12];
  for (uint32_t i = 0; i < n; ++i) {
    PutLE32(raw, table[i].value);
    PutLE32(raw + 4, table[i].id);
    PutLE32(raw + 8, table[i].length);
    if (fwrite(raw, 1, sizeof raw, f) != sizeof raw) return false;
  }
  return true;
}

// Reads the header and the slot table of a file opened for reading or update.
uint32_t LoadTable(BK_HASHFILE* h, uint32_t header_code, uint32_t seek_code,
                   uint32_t table_code) {
  if (!ReadHeader(h->file, &h->table_offset, &h->n, &h->count))
    return header_code;
  if (fseek(h->file, static_cast<long>(h->table_offset), SEEK_SET) != 0)
    return seek_code;
  // A slot count that the file cannot hold is a damaged header, not a
  // request for gigabytes of memory.
  long here = ftell(h->file);
  if (fseek(h->file, 0, SEEK_END) != 0) return seek_code;
  long end = ftell(h->file);
  // A header with n = 2 needs 24 bytes from the table offset to the end of the file. The product
  // is taken in 64 bits, since n * 12 in 32 bits could wrap to a small number and let a huge n
  // through.
  if (here < 0 || end < here ||
      static_cast<uint64_t>(end - here) < static_cast<uint64_t>(h->n) * 12)
    return table_code;
  if (fseek(h->file, here, SEEK_SET) != 0) return seek_code;
  uint32_t code = BK_HashTableAlloc(h->n, &h->table);
  if (code != 0) return code;
  if (!ReadSlots(h->file, h->table, h->n)) return table_code;
  return 0;
}

}  // namespace

// Zero filling is what makes the table valid, because id 0 marks an empty slot. A request for 0
// slots still asks for one byte, so that a null block means only that memory ran out.
uint32_t BK_HashTableAlloc(uint32_t n, BK_HASHSLOT** table) {
  size_t bytes = static_cast<size_t>(n) * sizeof(BK_HASHSLOT);
  void* block = BK_MemAlloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) return BK_HASH_NOMEM;
  memset(block, 0, bytes == 0 ? 1 : bytes);
  *table = static_cast<BK_HASHSLOT*>(block);
  return 0;
}

// Example with id 5 and n = 8: home is 5, the step is (2 + 77777) mod 8 = 3, and the walk goes 5,
// 0, 3, 6, 1, 4, 7, 2. When n is a power of two, an odd step reaches all slots; hash files created
// here start at 2 slots and double, so they keep to such counts. Id 0 would match an empty slot,
// so the callers reject it first.
uint32_t BK_HashFind(uint32_t id, BK_HASHSLOT* table, BK_HASHSLOT** slot,
                     uint32_t n) {
  *slot = nullptr;
  if (table == nullptr || n == 0) return BK_HASH_ABSENT;
  uint32_t step = ((id >> 1) + 77777u) % n;
  if ((step & 1) == 0) step += 1;
  step %= n;  // an odd count can make the step n itself
  uint32_t i = id % n;
  // Every slot is visited at most once: a full table, or a step that shares
  // a factor with n, must not make the search endless.
  for (uint32_t probes = 0; probes < n; ++probes) {
    if (table[i].id == 0 || table[i].id == id) {
      *slot = &table[i];
      return 0;
    }
    i = static_cast<uint32_t>((static_cast<uint64_t>(i) + step) % n);
  }
  return BK_HASH_ABSENT;
}

uint32_t BK_HashGet(uint32_t id, BK_HASHSLOT* out, const BK_HASHSLOT* table,
                    uint32_t n) {
  BK_HASHSLOT* slot = nullptr;
  if (id == 0) return BK_HASH_ABSENT;
  BK_HashFind(id, const_cast<BK_HASHSLOT*>(table), &slot, n);
  if (slot == nullptr || slot->id != id) return BK_HASH_ABSENT;
  if (out != nullptr) *out = *slot;
  return 0;
}

uint32_t BK_HashAdd(uint32_t value, uint32_t id, uint32_t length,
                    BK_HASHSLOT* table, uint32_t n) {
  BK_HASHSLOT* slot = nullptr;
  if (id == 0) return BK_HASH_PRESENT;
  BK_HashFind(id, table, &slot, n);
  if (slot == nullptr) return BK_HASH_FULL;
  if (slot->id == id) return BK_HASH_PRESENT;
  slot->value = value;
  slot->id = id;
  slot->length = length;
  return 0;
}

uint32_t BK_HashRebuild(BK_HASHSLOT* old, BK_HASHSLOT** table, uint32_t old_n,
                        uint32_t new_n) {
  BK_HASHSLOT* fresh = nullptr;
  uint32_t code = BK_HashTableAlloc(new_n, &fresh);
  if (code != 0) return code;
  for (uint32_t i = 0; old != nullptr && i < old_n; ++i) {
    if (old[i].id == 0) continue;
    code = BK_HashAdd(old[i].value, old[i].id, old[i].length, fresh, new_n);
    if (code != 0) break;
  }
  BK_MemFree(old);
  *table = fresh;
  return code;
}

uint32_t BK_HashDelete(uint32_t id, BK_HASHSLOT** table, uint32_t* n,
                       uint32_t* count) {
  BK_HASHSLOT* slot = nullptr;
  if (id == 0) return BK_HASH_ABSENT;
  BK_HashFind(id, *table, &slot, *n);
  if (slot == nullptr || slot->id != id) return BK_HASH_ABSENT;
  // Emptying a slot cuts the probe chain of ids that had stepped past it, as BK_HashFind stops at
  // an empty slot. Such ids can be found again only after the rebuild below.
  slot->value = slot->id = slot->length = 0;
  if (*count > 0) *count -= 1;
  uint32_t old_n = *n;
  // Signed arithmetic lets a count of 0 give -1 instead of wrapping. With n = 8 the limit is 760 /
  // 200 = 3: a delete that leaves 3 items halves the table to 4 slots (2 < 3), while one that
  // leaves 4 keeps it at 8.
  int64_t left = static_cast<int64_t>(*count) - 1;
  if (left < static_cast<int64_t>(95u * static_cast<uint64_t>(old_n) / 200u) &&
      old_n > 1)
    *n = old_n / 2;
  return BK_HashRebuild(*table, table, old_n, *n);
}

uint32_t BK_HashFileOpen(BK_HASHFILE* handle, const char* name, void*,
                         uint32_t mode) {
  BK_HASHFILE* h = handle;
  memset(h, 0, sizeof *h);
  h->mode = mode;
  h->name = name;
  uint32_t code = 0;
  switch (mode) {
    case BK_HF_MODE_READ:
      h->file = name ? fopen(name, "rb") : nullptr;
      if (h->file == nullptr) {
        code = BK_HF_OPEN_READ;
        break;
      }
      code = LoadTable(h, BK_HF_READ_HEADER, BK_HF_SEEK_TABLE,
                       BK_HF_READ_TABLE);
      break;
    case BK_HF_MODE_WRITE: {
      h->file = name ? fopen(name, "wb") : nullptr;
      if (h->file == nullptr) {
        code = BK_HF_OPEN_WRITE;
        break;
      }
      h->n = 2;
      code = BK_HashTableAlloc(h->n, &h->table);
      if (code != 0) break;
      // This header only reserves the first 12 bytes; its offset of 0 is replaced by the real one
      // at close. The position after it, 12, becomes the first table offset.
      if (!WriteHeader(h->file, 0, h->n, 0)) {
        code = BK_HF_WRITE_HEADER;
        break;
      }
      fflush(nullptr);
      long pos = ftell(h->file);
      if (pos < 0) {
        code = BK_HF_TELL;
        break;
      }
      h->table_offset = static_cast<uint32_t>(pos);
      h->count = 0;
      break;
    }
    case BK_HF_MODE_UPDATE:
      h->file = name ? fopen(name, "rb+") : nullptr;
      if (h->file == nullptr) {
        code = BK_HF_OPEN_UPDATE;
        break;
      }
      code = LoadTable(h, BK_HF_UPD_HEADER, BK_HF_UPD_SEEK_TABLE,
                       BK_HF_UPD_TABLE);
      if (code == 0 && fseek(h->file, 0, SEEK_END) != 0)
        code = BK_HF_UPD_SEEK_END;
      break;
    default:
      code = BK_HF_BAD_MODE;
      break;
  }
  if (code != 0) h->error = 1;
  return code;
}

uint32_t BK_HashFileRead(BK_HASHFILE* handle, uint32_t id, char* destination,
                         uint32_t size, const char* suffix,
                         uint32_t suffix_length) {
  BK_HASHFILE* h = handle;
  uint32_t code = 0;
  // Each test overwrites the code of the one before, so a missing buffer is reported ahead of a
  // wrong mode, and that ahead of the error flag.
  if (h->error) code = BK_HF_READ_ERROR_SET;
  if (h->mode != BK_HF_MODE_READ) code = BK_HF_NOT_READING;
  if (destination == nullptr || size == 0) code = BK_HF_NO_DEST;
  if (code != 0) return code;

  BK_HASHSLOT slot;
  if (BK_HashGet(id, &slot, h->table, h->n) != 0) return BK_HF_NOT_FOUND;
  if (fseek(h->file, static_cast<long>(slot.value), SEEK_SET) != 0) {
    h->error = 1;
    return BK_HF_SEEK_ENTRY;
  }
  int flag = fgetc(h->file);
  if (flag == EOF) {
    h->error = 1;
    return BK_HF_EOF_FLAG;
  }
  if (flag == 0) return BK_HF_NOT_FOUND;
  // The file gives the length; the caller's buffer is the bound.
  uint32_t take = slot.length < size - 1 ? slot.length : size - 1;
  if (fread(destination, 1, take, h->file) != take) {
    destination[0] = '\0';
    h->error = 1;
    return BK_HF_SHORT_TEXT;
  }
  destination[take] = '\0';
  if (suffix != nullptr) {
    // With size 10, a text of 6 leaves room for 3 suffix characters; a text that was cut leaves 0.
    uint32_t room = size - 1 - take;
    uint32_t n = 0;
    while (n < suffix_length && n < room && suffix[n] != '\0') {
      destination[take + n] = suffix[n];
      ++n;
    }
    destination[take + n] = '\0';
  }
  return 0;
}

uint32_t BK_HashFileReadAppend(BK_HASHFILE* handle, uint32_t id,
                               char* destination, uint32_t size,
                               const char* suffix, uint32_t n) {
  if (handle->error) return BK_HF_APPEND_ERROR_SET;
  // n bounds the text and the suffix together, since both go through this buffer of n characters
  // plus the NUL.
  char* temp = static_cast<char*>(BK_MemAlloc(n + 1));
  if (temp == nullptr) {
    handle->error = 1;
    return BK_HF_APPEND_NOMEM;
  }
  memset(temp, 0, n + 1);
  uint32_t code = BK_HashFileRead(handle, id, temp, n + 1, suffix, n);
  if (code == 0) {
    if (destination == nullptr || size == 0)
      code = BK_HF_NO_DEST;
    else
      BK_StrNCat(destination, temp, size);
  }
  BK_MemFree(temp);
  // Even a refusal for a wrong mode sets the flag, after which the close no longer writes the
  // table back. Use this call only on files opened for reading.
  if (code != 0 && code != BK_HF_NOT_FOUND) handle->error = 1;
  return code;
}

uint32_t BK_HashFileAdd(BK_HASHFILE* handle, uint32_t id, const char* text,
                        uint32_t length) {
  BK_HASHFILE* h = handle;
  if (h->error) return BK_HF_READ_ERROR_SET;
  if (h->mode != BK_HF_MODE_WRITE && h->mode != BK_HF_MODE_UPDATE)
    return BK_HF_NOT_WRITING;
  if (id == 0) return BK_HASH_PRESENT;
  BK_HASHSLOT existing;
  if (BK_HashGet(id, &existing, h->table, h->n) == 0) return BK_HASH_PRESENT;
  // Growing before the add keeps a table that started at 2 slots at most half full: the second
  // item doubles it to 4, the third to 8. Probe walks stay short and an empty slot remains to end
  // them.
  if ((h->count + 1) * 2 > h->n) {
    uint32_t code = BK_HashRebuild(h->table, &h->table, h->n, h->n * 2);
    if (code != 0) return code;
    h->n *= 2;
  }
  // Entries go where the slot table would be; the table moves past them.
  if (fseek(h->file, 0, SEEK_END) != 0) return BK_HF_WRITE_ENTRY;
  // The entry goes at the end of the file. In a file opened for update that is past the stored
  // slot table, whose bytes stay behind unused once the close has written a table after the new
  // entries.
  long at = ftell(h->file);
  if (at < 0 || static_cast<uint64_t>(at) + 1 + length > 0xFFFFFFFFu)
    return BK_HF_WRITE_ENTRY;
  if (static_cast<uint32_t>(at) < h->table_offset) return BK_HF_WRITE_ENTRY;
  if (fputc(1, h->file) == EOF || fwrite(text, 1, length, h->file) != length)
    return BK_HF_WRITE_ENTRY;
  uint32_t code = BK_HashAdd(static_cast<uint32_t>(at), id, length, h->table,
                             h->n);
  if (code != 0) return code;
  h->count += 1;
  h->table_offset = static_cast<uint32_t>(at) + 1 + length;
  return 0;
}

uint32_t BK_HashFileClose(BK_HASHFILE* handle) {
  BK_HASHFILE* h = handle;
  uint32_t code = 0;
  if (h->error) {
    code = BK_HF_CLOSE_ERROR;
  } else if (h->mode == BK_HF_MODE_WRITE || h->mode == BK_HF_MODE_UPDATE) {
    if (fseek(h->file, static_cast<long>(h->table_offset), SEEK_SET) != 0)
      code = BK_HF_WRITEBACK_SEEK;
    else if (!WriteSlots(h->file, h->table, h->n))
      code = BK_HF_WRITEBACK_TABLE;
    else if (fseek(h->file, 0, SEEK_SET) != 0 ||
             !WriteHeader(h->file, h->table_offset, h->n, h->count))
      code = BK_HF_WRITEBACK_HEADER;
  }
  // A handle with its error flag still owns an open file: close it rather
  // than leak it; the code reports the error.
  if (h->file != nullptr && fclose(h->file) != 0 && code == 0)
    code = BK_HF_CLOSE;
  h->file = nullptr;
  BK_MemFree(h->table);
  h->table = nullptr;
  return code;
}
