// The owner's sign-on password in the store: never kept as text. A salted,
// slow hash (crypt(3): yescrypt, or sha512crypt where yescrypt is missing)
// of the password folded to upper case is kept in a misc-data record (id 3:
// the 4-byte item id, then the hash text, NUL-padded), so that the check
// still ignores case as the sign-on always has.
//
// Codes: 0x1367B (no memory / hashing failed), data-file and index codes.
#ifndef QV_LIB_LOCALSTORE_LS_PASSWORD_H
#define QV_LIB_LOCALSTORE_LS_PASSWORD_H

#include <cstdint>

#include "lib/api/velapi_types.h"
#include "lib/localstore/ls_datafile.h"

constexpr uint32_t LS_HASH_SIZE = 124;
constexpr uint32_t LS_PASSWORD_RECORD = 2 + 4 + LS_HASH_SIZE;

// Stores the hash of `password` for the item, replacing an older one; does
// nothing when the stored hash already matches.
uint32_t LsPasswordStore(LS_FILE* data, const VELAPI_xItemId* item, const char* password);
// Copies the item's hash record of `from` as it is into `to`, replacing
// the one there; *copied = 0 when `from` holds none (nothing changes).
uint32_t LsPasswordHashCopy(LS_FILE* from, LS_FILE* to, const VELAPI_xItemId* item,
                            uint32_t* copied);
// Makes the salted hash of `password` as LsPasswordStore does, into `out`
// (LS_HASH_SIZE bytes, NUL-padded), touching no store and logging nothing:
// safe on any thread. 0, or LS_NO_MEMORY when it could not be made.
uint32_t LsPasswordHashMake(const char* password, char* out);
// Writes a hash made by LsPasswordHashMake as the item's hash record,
// replacing the one there.
uint32_t LsPasswordHashPut(LS_FILE* data, const VELAPI_xItemId* item, const char* hash);
// *found = 1 and *match when a hash is stored for the item.
uint32_t LsPasswordCheck(LS_FILE* data, const VELAPI_xItemId* item, const char* password,
                         uint32_t* found, uint32_t* match);

#endif
