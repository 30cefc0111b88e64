// Store files, record keys and index definitions.
//
// A store is a data file of cells (ls_datafile.h) and an index file
// (ndx_file.h) holding a master index (internal number 1: store index number
// to internal number) and the 41 store indexes below, each with a key of
// fixed length and the record's 32-byte cell header as data. Every record
// write keeps the record's keys in step; the index file can always be
// rebuilt from the data file.
//
// Codes: 0x16332 (index not in the master index; old key not found when a
// key is replaced; master index not created as number 1), 0x16341 (cache
// bits in open flags), 0x13273 (rebuild cancelled), 0x13610 (data file size
// not available), 0x13667 (not local), 0x13668 (not the owner), 0x13205 and
// 0x1320A (owner's item missing; password wrong), 0x1367B, 0x1367C (misc
// data missing), 0x1367D (misc data of another length or id, or a host
// buffer under 65 bytes), 1 (new index not found in the master index), and
// the codes of the data file and the index file.
#ifndef QV_LIB_LOCALSTORE_LS_STORE_H
#define QV_LIB_LOCALSTORE_LS_STORE_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_types.h"
#include "lib/localstore/ls_datafile.h"

// Record types (u16 at the start of the record key).
enum : uint16_t {
  LSTKEY_ITEM = 1,
  LSTKEY_MISCDATAK = 2,
  LSTKEY_EVENT = 3,
  LSTKEY_INSTANCE = 4,
  LSTKEY_ATTEND = 5,
  LSTKEY_GROUP = 6,
  LSTKEY_MEMBER = 7,
  LSTKEY_SECURITY = 8,
  LSTKEY_TASK = 10,
  LSTKEY_STREAM = 12,
  LSTKEY_QAPIEVENT = 13,
  LSTKEY_QAPIEVINST = 14,
  LSTKEY_QAPIEVINSTATT = 15,
  LSTKEY_QAPITASK = 16,
  LSTKEY_ADDBOOKENTRY = 17,
  LSTKEY_QAPIABENTRY = 18,
  LSTKEY_ADDBOOK = 19,
  LSTKEY_QAPIADDBOOK = 20,
  LSTKEY_FREE = 65535,
};

// Store index numbers.
enum : uint16_t {
  LSFREECELL = 33,
  NDX_ITEM_KEY = 36,
  NDX_NAME_KEY = 37,
  NDX_EVENT_KEY = 38,
  NDX_INSTANCE_KEY = 39,
  NDX_ATTENDEE_KEY = 41,
  NDX_ATTENDEEBYDAY_KEY = 42,
  NDX_STREAM_KEY = 43,
  NDX_GROUP_KEY = 44,
  NDX_MEMBER_KEY = 45,
  NDX_OWNER_KEY = 47,
  NDX_GRANTOR_KEY = 50,
  NDX_TSK_KEY = 68,
  NDX_TSKOWNER_KEY = 69,
  NDX_TSKATTENDEE_KEY = 72,
  NDX_GNAME_KEY = 74,
  NDX_INITIALS_KEY = 75,
  NDX_GEN_KEY = 76,
  NDX_OU1_KEY = 77,
  NDX_OU2_KEY = 78,
  NDX_OU3_KEY = 79,
  NDX_OU4_KEY = 80,
  NDX_ORG_KEY = 81,
  NDX_COUNTRY_KEY = 82,
  NDX_ADMIN_KEY = 83,
  NDX_PRIVM_KEY = 84,
  NDX_GROUPNAME_KEY = 87,
  NDX_RESNAME_KEY = 88,
  NDX_RESNO_KEY = 89,
  NDX_ITEMTYPE_KEY = 90,
  NDX_QAPI_EVENT_KEY = 95,
  NDX_QAPI_EVINST_KEY = 96,
  NDX_QAPI_EVINSTATT_KEY = 97,
  NDX_QAPI_TASK_KEY = 98,
  NDX_MISC_KEY = 99,
  NDX_QAPI_ABENTRY_KEY = 100,
  NDX_AB_RECID_KEY = 101,
  NDX_AB_NAME_KEY = 119,
  NDX_ADDBOOK_KEY = 120,
  NDX_QAPI_ADDBOOK_KEY = 121,
  NDX_AB_FIELD_KEY = 122,
};

// One store index: number, key length, compare kind (1 bytes, 3 text
// ignoring case), name for step texts.
struct LS_INDEXDEF {
  uint16_t number;
  uint16_t key_length;
  uint8_t compare;
  const char* name;
};
// The 41 store indexes in creation order.
extern const LS_INDEXDEF LS_INDEXES[];
constexpr uint32_t LS_INDEX_COUNT = 41;
// The definition of a store index number, or null.
const LS_INDEXDEF* LsIndexDef(uint32_t number);

// Misc data ids.
constexpr uint16_t LS_MISC_OWNER = 1;
constexpr uint16_t LS_MISC_HOST = 2;
constexpr uint16_t LS_MISC_PASSWORD = 3;  // owner's password hash
constexpr uint32_t LS_HOST_SIZE = 65;

// Index files are opened with 64 header and 1,024 block slots (2 MB) for a
// session and a rebuild, 5 and 15 for creation, validation and conversion.
constexpr uint32_t LS_SESSION_HSLOTS = 64;
constexpr uint32_t LS_SESSION_BSLOTS = 1024;
constexpr uint32_t LS_SMALL_HSLOTS = 5;
constexpr uint32_t LS_SMALL_BSLOTS = 15;

// Open flags: bits 24 to 30 are the index open mode; bits 29 and 30 (cache)
// are refused by validation, rebuild and conversion.
inline uint32_t LsOpenMode(uint32_t flags) { return (flags >> 24) & 0x7F; }
constexpr uint32_t LS_CACHE_BITS = 0x60000000;

// Creates both files: an unstamped data file and an index file with all
// indexes.
uint32_t LST_Create(const char* data_path, const char* index_path);
uint32_t LsIndexFileCreate(const char* index_path);
uint32_t LsNdxCreate(void* index, uint32_t key_length, uint32_t data_length,
                     uint32_t compare, uint32_t store_number);
// Internal number of a store index (0x16332 when absent).
uint32_t IndexGet(void* index, uint32_t store_number, uint32_t* internal);

// Record keys (10 bytes): type at 0; for streams the 32-bit id at 4.
uint32_t LST_KeySet(uint8_t* key, uint16_t type, const uint32_t* value);
uint32_t LST_KeyGet(const uint8_t* key, uint16_t* type, uint32_t* value);
int LST_KeyCompare(const uint8_t* a, const uint8_t* b);

// Zeroes the alignment gaps of a key of the index; other indexes untouched.
uint32_t FillPaddingWithZero(uint32_t store_number, void* key);

// Replaces one key: the old entry (old key, old cell header) when given is
// removed (0x16332 when absent), the new one added.
uint32_t KeysUpdate(void* index, uint32_t store_number, void* old_key,
                    const LS_CELLHDR* old_header, void* new_key,
                    const LS_CELLHDR* new_header);

// Keys of one record: old record null = add only, new record null = remove.
typedef uint32_t (*LS_KEYSUPDATE)(void* index, const void* old_record,
                                  const LS_CELLHDR* old_header, const void* new_record,
                                  const LS_CELLHDR* new_header);
uint32_t ItemKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t MiscDataKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t EventKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t InstanceKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t AttendKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t GroupKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t GrpMemKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t SecurityKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t TaskKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t StreamKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t QApiEventKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t QApiEvInstKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t QApiEvInstAttKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t QApiTaskKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t ABEntryKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t QApiABEntryKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t LST_AddressBookKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);
uint32_t QApiABookKeysUpdate(void*, const void*, const LS_CELLHDR*, const void*, const LS_CELLHDR*);

// The key of NDX_ATTENDEEBYDAY_KEY for an attendance record (18 bytes).
void LsAttendByDayKey(const void* attendance, uint8_t* key);
// The key of NDX_GROUPNAME_KEY for a group name (32 bytes): the name folded
// to lower case, so that the byte order of the index is the case-blind
// order and a case-blind search can walk it.
void LsGroupNameKey(const char* name, uint8_t* key);

// Re-enters the keys of one cell (by its record type) after reading it.
uint32_t RebuildLSTKey(LS_FILE* data, const LS_CELLHDR* header, uint16_t type);
// The same with the cell's data as stored (header->length bytes, from a
// walk), checked against the cell's CRC as a read would check it.
uint32_t RebuildLSTKeyFrom(LS_FILE* data, const LS_CELLHDR* header, uint16_t type,
                           const uint8_t* stored);

// Progress callback of a rebuild: (0, phase, 0, percent); non-zero cancels.
typedef int (*LS_PROGRESS)(uint32_t a, uint32_t phase, uint32_t b, uint32_t percent);
// Makes a new index file from the cells of the data file. Mode 1 skips the
// check of the data file's header.
uint32_t IndexFileRebuild(const char* data_path, const char* index_path, uint32_t flags,
                          uint32_t mode, LS_PROGRESS progress);
uint32_t LST_IndexFileRebuild(BA_PTR session, uint32_t flags, const char* data_path,
                              const char* index_path, LS_PROGRESS progress);

// Misc data.
uint32_t LsWriteMiscData(LS_FILE* data, uint16_t misc_id, const void* payload,
                         uint32_t length);
uint32_t LsReadMiscData(LS_FILE* data, uint16_t misc_id, void* payload, uint32_t length);
uint32_t LsReadMiscDataA256(LS_FILE* data, uint16_t misc_id, void* payload,
                            uint32_t length);
// The n-th (from 0) misc-data cell of a file of a version before "A.02.56",
// whose misc records carry no id.
uint32_t LsReadMiscDataOld(LS_FILE* data, uint32_t nth, void* payload, uint32_t length,
                           LS_CELLHDR* header);

// Owner and host name of the store. LST_OwnerGet, the key lists of a session
// (LST_IndexesCreate, LST_IndexesDestroy) and the sign-on
// LST_SchedBaseOpenForItem are declared in lib/api/lst_twins.h.
uint32_t LST_OwnerSet(BA_PTR session, const VELAPI_xItemId* owner, const char* host);
uint32_t LST_OwnerGetA256(const char* data_path, VELAPI_xItemId* owner, char* host,
                          uint32_t host_size);
// Checks that an item may sign on to the open store: it must be the owner,
// and when its record requires a password, the password must match the
// stored hash (compared ignoring case). Codes: 0x13667, 0x13668, 0x13205,
// 0x1320A.
uint32_t LST_OwnerCheck(BA_PTR session, const VELAPI_xItemId* item, const char* password);

// Session helpers: the data and index handles of an open local session.
uint32_t LsSessionFiles(BA_PTR session, LS_FILE** data, void** index);

#endif
