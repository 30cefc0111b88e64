// Password hashes of the store's items.
#include "lib/localstore/ls_password.h"

#include <crypt.h>
#include <sys/random.h>

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

namespace {

// Keeps password hashes for items in a store's misc records, and makes, checks, replaces and
// copies them. A password is folded to upper case and then hashed with the crypt library; a check
// hashes it again under the stored hash's own settings and compares the results. Storing and
// copying look up the item's record first, so that its header can steer the write to a replacement
// instead of a second record. One mutex-guarded memo, shared by the process, remembers the latest
// match and lets a repeated check skip the slow hash.
constexpr uint32_t kMaxPassword = 256;

// `out` must hold kMaxPassword bytes. At most 255 characters are kept, then a terminator; null
// folds to an empty string. "Secret" and "SECRET" fold alike, so either one matches the same hash.
// The cast to unsigned char is needed because toupper is undefined for negative values other than
// EOF.
void fold(const char* in, char* out) {
  uint32_t i = 0;
  for (; in != nullptr && in[i] != '\0' && i + 1 < kMaxPassword; i++)
    out[i] = static_cast<char>(toupper(static_cast<unsigned char>(in[i])));
  out[i] = '\0';
}

// SipHash-2-4 of `n` bytes under a 128-bit key.
uint64_t sip_hash(const uint64_t key[2], const unsigned char* in, size_t n) {
  uint64_t v0 = 0x736f6d6570736575ULL ^ key[0], v1 = 0x646f72616e646f6dULL ^ key[1];
  uint64_t v2 = 0x6c7967656e657261ULL ^ key[0], v3 = 0x7465646279746573ULL ^ key[1];
  // `b` must stay between 1 and 63, because a shift by 64 is undefined; the rounds use 13 to 32.
  auto rotl = [](uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
  auto sip_round = [&] {
    v0 += v1;
    v1 = rotl(v1, 13) ^ v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16) ^ v2;
    v0 += v3;
    v3 = rotl(v3, 21) ^ v0;
    v2 += v1;
    v1 = rotl(v1, 17) ^ v2;
    v2 = rotl(v2, 32);
  };
  auto word = [&](uint64_t m) {
    v3 ^= m;
    sip_round();
    sip_round();
    v0 ^= m;
  };
  // Clearing the low three bits rounds down to full words: 13 bytes give whole = 8 and leave 5 for
  // the last word.
  size_t whole = n & ~size_t{7};
  for (size_t i = 0; i < whole; i += 8) {
    uint64_t m = 0;
    // Shifting bytes into place reads the word as little-endian on any host.
    for (int b = 0; b < 8; ++b) m |= uint64_t{in[i + b]} << (8 * b);
    word(m);
  }
  // The last word is mixed in even when no bytes are left over. Its top byte holds the length
  // modulo 256: for 13 bytes, 13 sits in bits 56 to 63 and the five leftover bytes fill bits 0 to
  // 39.
  uint64_t last = uint64_t{n & 0xFF} << 56;
  for (size_t b = 0; b < (n & 7); ++b) last |= uint64_t{in[whole + b]} << (8 * b);
  word(last);
  v2 ^= 0xFF;
  for (int r = 0; r < 4; ++r) sip_round();
  return v0 ^ v1 ^ v2 ^ v3;
}

// The last hash this process made or found matching, with a keyed digest
// of the password that matched it (never the password): checking the same
// password against the same stored hash again (the download signs on to
// the store it has just written the hash into) skips the slow hash. The
// key is random for each process and lives in memory only.
struct Memo {
  // Guards every other field. memo_digest doesn't lock, so its callers must already hold this.
  std::mutex lock;
  bool keyed = false;
  uint64_t key[2] = {0, 0};
  char hash[LS_HASH_SIZE + 1] = {};
  uint64_t digest = 0;
  bool valid = false;
};
Memo& memo() {
  static Memo m;
  return m;
}

// The digest of a folded password; false when no key could be had.
bool memo_digest(Memo& m, const char* folded, uint64_t* digest) {
  // The key is drawn once and then kept, since a digest made under another key could not be
  // compared. A failed or short draw leaves `keyed` false, and the next call tries again.
  if (!m.keyed) {
    if (getrandom(m.key, sizeof m.key, 0) != static_cast<ssize_t>(sizeof m.key)) return false;
    m.keyed = true;
  }
  *digest = sip_hash(m.key, reinterpret_cast<const unsigned char*>(folded), strlen(folded));
  return true;
}

void remember(const char* folded, const char* hash) {
  Memo& m = memo();
  std::lock_guard<std::mutex> hold(m.lock);
  // An entry that can't be stored also invalidates the previous one, so `hash` and `digest` are
  // never used as a mismatched pair.
  m.valid = strlen(hash) <= LS_HASH_SIZE && memo_digest(m, folded, &m.digest);
  if (m.valid) snprintf(m.hash, sizeof m.hash, "%s", hash);
}

// False means only that the memo can't answer, not that the password is wrong; verify then runs
// the slow hash. Both the stored hash and the digest must agree, so a replaced hash misses.
bool remembered(const char* folded, const char* hash) {
  Memo& m = memo();
  std::lock_guard<std::mutex> hold(m.lock);
  uint64_t digest = 0;
  return m.valid && strcmp(m.hash, hash) == 0 && memo_digest(m, folded, &digest) &&
         digest == m.digest;
}

// True when `password` hashes to `hash`.
bool verify(const char* password, const char* hash) {
  char folded[kMaxPassword];
  fold(password, folded);
  bool ok = remembered(folded, hash);
  crypt_data* d = nullptr;
  // crypt_r needs zeroed working data, which calloc supplies. If the allocation fails, `ok` stays
  // false and the result reads as no match.
  if (!ok && (d = static_cast<crypt_data*>(calloc(1, sizeof(crypt_data)))) != nullptr) {
    // The stored hash is passed as the setting: crypt_r takes the method and salt from its start,
    // so the right password reproduces the whole string.
    const char* got = crypt_r(folded, hash, d);
    // crypt_r may signal failure by null or by a string starting with '*'. Comparing the lengths
    // first keeps memcmp within both strings.
    ok = got != nullptr && got[0] != '*' && strlen(got) == strlen(hash) &&
         memcmp(got, hash, strlen(hash)) == 0;
    if (ok) remember(folded, hash);
    explicit_bzero(d, sizeof(crypt_data));
    free(d);
  }
  // explicit_bzero is used because the compiler may drop a plain memset of a buffer that is not
  // read again.
  explicit_bzero(folded, sizeof folded);
  return ok;
}

bool make_hash(const char* password, char* out) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // Yescrypt is tried first, with SHA-512 crypt as the fallback. The null random bytes make the
  // library draw its own salt, and the count 0 selects its default cost.
  if (crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt) == nullptr &&
      crypt_gensalt_rn("$6$", 0, nullptr, 0, salt, sizeof salt) == nullptr)
    return false;
  crypt_data* d = static_cast<crypt_data*>(calloc(1, sizeof(crypt_data)));
  if (d == nullptr) return false;
  char folded[kMaxPassword];
  fold(password, folded);
  const char* got = crypt_r(folded, salt, d);
  // The length must be strictly below LS_HASH_SIZE, so the zero-filled `out` keeps at least one
  // terminating zero.
  bool ok = got != nullptr && got[0] != '*' && strlen(got) < LS_HASH_SIZE;
  memset(out, 0, LS_HASH_SIZE);
  if (ok) {
    memcpy(out, got, strlen(got));
    remember(folded, got);
  }
  explicit_bzero(folded, sizeof folded);
  explicit_bzero(d, sizeof(crypt_data));
  free(d);
  return ok;
}

// Finds the hash record of an item: its cell header and contents.
uint32_t find_record(LS_FILE* data, const VELAPI_xItemId* item, uint8_t* record,
                     LS_CELLHDR* header, uint32_t* found) {
  *found = 0;
  uint32_t internal = 0;
  uint32_t rc = IndexGet(data->index, NDX_MISC_KEY, &internal);
  if (rc != 0) return rc;
  // All hash records share this one key, so the index can't single out an item; the loop below
  // walks them and compares the item in each.
  uint16_t key = LS_MISC_PASSWORD;
  uint32_t more = 0;
  rc = ls_KeyPositionFirst(data->index, internal, &key, &more, header, 0);
  while (rc == 0 && more) {
    if (header->length == LS_PASSWORD_RECORD) {
      rc = LsEleReadByAddr(data, header, 0, LS_PASSWORD_RECORD, record);
      if (rc != 0) return rc;
      uint16_t id;
      memcpy(&id, record, 2);
      // The walk can run on to a record of another id that happens to have the same length; that
      // ends the search with *found still 0.
      if (id != LS_MISC_PASSWORD) return 0;
      // The item occupies bytes 2 to 5, between the id and the hash. On a match `header` is left
      // at this record for a later write.
      if (memcmp(record + 2, item, 4) == 0) {
        *found = 1;
        return 0;
      }
    } else {
      return 0;  // a misc record of another id: past the hashes
    }
    rc = ls_KeyPositionNext(data->index, internal, &more, header);
  }
  return rc;
}

}  // namespace

namespace {
// find_record with its failure logged as `step`.
uint32_t find_logged(LS_FILE* data, const VELAPI_xItemId* item, uint8_t* record,
                     LS_CELLHDR* header, uint32_t* found, const char* step) {
  uint32_t rc = find_record(data, item, record, header, found);
  if (rc != 0) WriteErrLog(2, rc, step);
  return rc;
}

// Writes the hash record `next` (id, item, hash) over the item's record
// `header` when `found`, else as a new one.
uint32_t write_record(LS_FILE* data, const uint8_t* next, LS_CELLHDR* header, uint32_t found,
                      const char* caller) {
  uint32_t rc = 0;
  char step[80];
  if (!found) {
    // The id goes in as its own argument, so the payload starts after its two bytes.
    rc = LsWriteMiscData(data, LS_MISC_PASSWORD, next + 2, LS_PASSWORD_RECORD - 2);
    if (rc != 0) {
      snprintf(step, sizeof step, "%s: LsWriteMiscData", caller);
      WriteErrLog(2, rc, step);
    }
    return rc;
  }
  LS_CELLHDR renewed;
  rc = LsEleWriteByAddr(data, header, next, LS_PASSWORD_RECORD, &renewed);
  if (rc != 0) {
    snprintf(step, sizeof step, "%s: LsEleWriteByAddr", caller);
    WriteErrLog(2, rc, step);
    return rc;
  }
  uint16_t old_key = LS_MISC_PASSWORD, new_key = LS_MISC_PASSWORD;
  // The key is the same before and after; what changes is the cell header. This must follow the
  // write, which supplies `renewed`, or the index would go on naming the old header.
  rc = KeysUpdate(data->index, NDX_MISC_KEY, &old_key, header, &new_key, &renewed);
  if (rc != 0) {
    snprintf(step, sizeof step, "%s: KeysUpdate", caller);
    WriteErrLog(2, rc, step);
  }
  return rc;
}

// Writes `hash` (LS_HASH_SIZE bytes) as the item's hash record: over the
// record `header` when `found`, else as a new one.
uint32_t put_hash(LS_FILE* data, const VELAPI_xItemId* item, const char* hash,
                  LS_CELLHDR* header, uint32_t found, const char* caller) {
  uint8_t next[LS_PASSWORD_RECORD];
  uint16_t id = LS_MISC_PASSWORD;
  memcpy(next, &id, 2);
  memcpy(next + 2, item, 4);
  // Copies the full LS_HASH_SIZE bytes, so `hash` must be a buffer of that size, not just a
  // terminated string.
  memcpy(next + 6, hash, LS_HASH_SIZE);
  uint32_t rc = write_record(data, next, header, found, caller);
  explicit_bzero(next, sizeof next);
  return rc;
}
}  // namespace

uint32_t LsPasswordStore(LS_FILE* data, const VELAPI_xItemId* item, const char* password) {
  uint8_t record[LS_PASSWORD_RECORD];
  LS_CELLHDR header;
  uint32_t found = 0;
  uint32_t rc = find_logged(data, item, record, &header, &found, "LsPasswordStore: find");
  if (rc != 0) return rc;
  if (found) {
    char stored[LS_HASH_SIZE + 1];
    memcpy(stored, record + 6, LS_HASH_SIZE);
    stored[LS_HASH_SIZE] = '\0';
    // A password that already matches leaves the record and its salt as they are, without a write.
    if (verify(password, stored)) return 0;
  }
  char hash[LS_HASH_SIZE];
  if (!make_hash(password, hash)) {
    WriteErrLog(2, LS_NO_MEMORY, "LsPasswordStore: crypt_r");
    return LS_NO_MEMORY;
  }
  return put_hash(data, item, hash, &header, found, "LsPasswordStore");
}

uint32_t LsPasswordHashMake(const char* password, char* out) {
  // Any failure to make a hash, not only a lack of memory, comes back as LS_NO_MEMORY.
  return make_hash(password, out) ? 0 : LS_NO_MEMORY;
}

uint32_t LsPasswordHashPut(LS_FILE* data, const VELAPI_xItemId* item, const char* hash) {
  uint8_t record[LS_PASSWORD_RECORD];
  LS_CELLHDR header;
  uint32_t found = 0;
  uint32_t rc = find_logged(data, item, record, &header, &found, "LsPasswordHashPut: find");
  return rc != 0 ? rc : put_hash(data, item, hash, &header, found, "LsPasswordHashPut");
}

uint32_t LsPasswordHashCopy(LS_FILE* from, LS_FILE* to, const VELAPI_xItemId* item,
                            uint32_t* copied) {
  *copied = 0;
  uint8_t record[LS_PASSWORD_RECORD];
  LS_CELLHDR header;
  uint32_t found = 0;
  uint32_t rc = find_logged(from, item, record, &header, &found, "LsPasswordHashCopy: find");
  // An item without a hash in `from` is no error: the result is 0 with *copied at 0, and `to` is
  // not touched.
  if (rc != 0 || !found) return rc;
  uint8_t target[LS_PASSWORD_RECORD];
  LS_CELLHDR targetHeader;
  uint32_t there = 0;
  rc = find_logged(to, item, target, &targetHeader, &there, "LsPasswordHashCopy: find");
  if (rc != 0) return rc;
  // The record is carried over whole, id and item included, so the copy needs no password and
  // keeps the salt.
  rc = write_record(to, record, &targetHeader, there, "LsPasswordHashCopy");
  explicit_bzero(record, sizeof record);
  if (rc == 0) *copied = 1;
  return rc;
}

uint32_t LsPasswordCheck(LS_FILE* data, const VELAPI_xItemId* item, const char* password,
                         uint32_t* found, uint32_t* match) {
  uint8_t record[LS_PASSWORD_RECORD];
  LS_CELLHDR header;
  *match = 0;
  uint32_t rc = find_record(data, item, record, &header, found);
  // With no record, *found is 0 and *match stays 0, which lets the caller tell a missing hash from
  // a wrong password.
  if (rc != 0 || !*found) return rc;
  char stored[LS_HASH_SIZE + 1];
  memcpy(stored, record + 6, LS_HASH_SIZE);
  stored[LS_HASH_SIZE] = '\0';
  *match = verify(password, stored) ? 1 : 0;
  return 0;
}
