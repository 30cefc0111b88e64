// The keys of each record type: which indexes hold a key for it, where the
// key lies in the record, and the reload of a cell's keys by the rebuild.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "lib/base/bk_crc.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_abfield.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

namespace {

// Works out the index keys of each record type and adds, replaces or removes them. Most types are
// described by tables of plain byte ranges that update_parts copies out of the record; keys that
// must be computed or reordered are built by their own function and passed to update_built or
// straight to the index. A null old record means add and a null new record means remove. The
// rebuild uses the same functions: it picks one by cell type, reads and checks the cell's data,
// and passes it as a new record.
struct KeyPart {
  uint16_t index;
  uint16_t offset;  // in the record
  uint16_t length;
  const char* name;
};

// Replaces the keys listed in parts, in order, stopping at the first failure.
uint32_t update_parts(void* index, const char* op, const KeyPart* parts, uint32_t n,
                      const void* old_record, const LS_CELLHDR* old_header,
                      const void* new_record, const LS_CELLHDR* new_header) {
  for (uint32_t i = 0; i < n; i++) {
    // Must hold the longest part in the tables, which is 65 bytes (NDX_ORG_KEY and
    // NDX_AB_NAME_KEY).
    uint8_t old_key[80], new_key[80];
    const KeyPart& p = parts[i];
    if (old_record != nullptr)
      memcpy(old_key, static_cast<const uint8_t*>(old_record) + p.offset, p.length);
    if (new_record != nullptr)
      memcpy(new_key, static_cast<const uint8_t*>(new_record) + p.offset, p.length);
    // A key is passed as null when its record is null, so KeysUpdate sees which side is missing
    // and the unfilled buffer is not used.
    uint32_t rc = KeysUpdate(index, p.index, old_record != nullptr ? old_key : nullptr,
                             old_header, new_record != nullptr ? new_key : nullptr,
                             new_header);
    if (rc != 0) {
      char text[96];
      snprintf(text, sizeof text, "%s: KeyUpdate( %s )", op, p.name);
      WriteErrLog(2, rc, text);
      // Keys of the parts before this one stay changed; nothing is rolled back.
      return rc;
    }
  }
  return 0;
}

// Replaces one key built by the caller.
uint32_t update_built(void* index, const char* op, uint16_t number, const char* name,
                      uint8_t* old_key, const LS_CELLHDR* old_header, uint8_t* new_key,
                      const LS_CELLHDR* new_header) {
  uint32_t rc = KeysUpdate(index, number, old_key, old_header, new_key, new_header);
  if (rc != 0) {
    char text[96];
    snprintf(text, sizeof text, "%s: KeyUpdate( %s )", op, name);
    WriteErrLog(2, rc, text);
  }
  return rc;
}

// Offsets follow the 780-byte item record and must change with it. The ranges do not overlap:
// NDX_NAME_KEY covers bytes 132 to 172, for example, and NDX_GNAME_KEY starts at 173. The lengths
// of these keys also match those of the in-memory key lists.
const KeyPart kItem[] = {
    {NDX_ITEM_KEY, 0, 4, "NDX_ITEM_KEY"},         {NDX_RESNAME_KEY, 699, 33, "NDX_RESNAME_KEY"},
    {NDX_RESNO_KEY, 732, 11, "NDX_RESNO_KEY"},     {NDX_ITEMTYPE_KEY, 12, 2, "NDX_ITEMTYPE_KEY"},
    {NDX_NAME_KEY, 132, 41, "NDX_NAME_KEY"},       {NDX_GNAME_KEY, 173, 17, "NDX_GNAME_KEY"},
    {NDX_INITIALS_KEY, 190, 6, "NDX_INITIALS_KEY"}, {NDX_GEN_KEY, 196, 4, "NDX_GEN_KEY"},
    {NDX_OU1_KEY, 200, 33, "NDX_OU1_KEY"},         {NDX_OU2_KEY, 233, 33, "NDX_OU2_KEY"},
    {NDX_OU3_KEY, 266, 33, "NDX_OU3_KEY"},         {NDX_OU4_KEY, 299, 33, "NDX_OU4_KEY"},
    {NDX_ORG_KEY, 332, 65, "NDX_ORG_KEY"},         {NDX_COUNTRY_KEY, 397, 4, "NDX_COUNTRY_KEY"},
    {NDX_ADMIN_KEY, 401, 17, "NDX_ADMIN_KEY"},     {NDX_PRIVM_KEY, 418, 17, "NDX_PRIVM_KEY"},
};
const KeyPart kEvent[] = {{NDX_EVENT_KEY, 0, 8, "NDX_EVENT_KEY"},
                          {NDX_OWNER_KEY, 8, 4, "NDX_OWNER_KEY"}};
const KeyPart kInstance[] = {{NDX_INSTANCE_KEY, 4, 12, "NDX_INSTANCE_KEY"}};
const KeyPart kAttend[] = {{NDX_ATTENDEE_KEY, 0, 16, "NDX_ATTENDEE_KEY"}};
const KeyPart kGroup[] = {{NDX_GROUP_KEY, 8, 8, "NDX_GROUP_KEY"}};
const KeyPart kSecurity[] = {{NDX_GRANTOR_KEY, 0, 12, "NDX_GRANTOR_KEY"}};
// The last part ends at 552 + 16 = 568, exactly the record length the rebuild reads for a task.
const KeyPart kTask[] = {{NDX_TSK_KEY, 0, 8, "NDX_TSK_KEY"},
                         {NDX_TSKOWNER_KEY, 8, 4, "NDX_TSKOWNER_KEY"},
                         {NDX_TSKATTENDEE_KEY, 552, 16, "NDX_TSKATTENDEE_KEY"}};
const KeyPart kStream[] = {{NDX_STREAM_KEY, 0, 4, "NDX_STREAM_KEY"}};
const KeyPart kQEvent[] = {{NDX_QAPI_EVENT_KEY, 0, 8, "NDX_QAPI_EVENT_KEY"}};
const KeyPart kQEvInst[] = {{NDX_QAPI_EVINST_KEY, 0, 12, "NDX_QAPI_EVINST_KEY"}};
const KeyPart kQEvInstAtt[] = {{NDX_QAPI_EVINSTATT_KEY, 0, 16, "NDX_QAPI_EVINSTATT_KEY"}};
const KeyPart kQTask[] = {{NDX_QAPI_TASK_KEY, 0, 8, "NDX_QAPI_TASK_KEY"}};
const KeyPart kQABEntry[] = {{NDX_QAPI_ABENTRY_KEY, 0, 12, "NDX_QAPI_ABENTRY_KEY"}};
const KeyPart kQABook[] = {{NDX_QAPI_ADDBOOK_KEY, 0, 8, "NDX_QAPI_ADDBOOK_KEY"}};
const KeyPart kABRecId[] = {{NDX_AB_RECID_KEY, 0, 12, "NDX_AB_RECID_KEY"}};
// The name is used only in log text; the index number decides where the key goes.
const KeyPart kAddressBook[] = {{NDX_ADDBOOK_KEY, 8, 8, "NDX_ADDBOOK_KEY"},
                                {NDX_AB_NAME_KEY, 28, 65, "NDX_ADDBOOK_NAME_KEY"}};

// Expands to two arguments, the array and its element count. It needs a real array; with a pointer
// the count would be wrong.
#define PARTS(a) a, sizeof(a) / sizeof(a[0])

}  // namespace

// Builds an 18-byte key: 4 bytes from record offset 12, a 2-byte day, then the first 12 bytes of
// the record. The day is the start day when start and end fall on the same day, and 0 when they do
// not.
void LsAttendByDayKey(const void* attendance, uint8_t* key) {
  const uint8_t* r = static_cast<const uint8_t*>(attendance);
  uint32_t s, d;
  memcpy(&s, r + 32, 4);
  memcpy(&d, r + 36, 4);
  // Shifting by 5 and dividing by 45 divides by 1440, the minutes of a day, and days count from 1.
  // Start 3000 with length 60 gives 93 / 45 + 1 = 3 and 95 / 45 + 1 = 3, so day 3. Start 2850 with
  // length 60 gives 2 and 3, so day 0. An end exactly on a day boundary already counts as the next
  // day.
  uint32_t start_day = (s >> 5) / 45 + 1;
  uint32_t end_day = ((s + d) >> 5) / 45 + 1;
  uint16_t day = static_cast<uint16_t>(start_day) == static_cast<uint16_t>(end_day)
                     ? static_cast<uint16_t>(start_day)
                     : 0;
  memcpy(key, r + 12, 4);
  // High byte first, so that comparing keys as bytes puts the days in numeric order.
  key[4] = static_cast<uint8_t>(day >> 8);
  key[5] = static_cast<uint8_t>(day);
  memcpy(key + 6, r, 12);
  // Clears bytes 6-7 and 10-11 of the copied part, so whatever the record holds there cannot make
  // otherwise equal keys differ.
  memset(key + 6 + 6, 0, 2);
  memset(key + 6 + 10, 0, 2);
}

// Fills exactly 32 bytes: the name in lower case, then zeros. A name of 32 characters or more is
// cut and leaves no terminator, so the key must be handled by length and not as a string. A search
// by name has to build its key the same way to match.
void LsGroupNameKey(const char* name, uint8_t* key) {
  memset(key, 0, 32);
  for (uint32_t i = 0; i < 32 && name[i] != '\0'; i++)
    key[i] = static_cast<uint8_t>(tolower(static_cast<unsigned char>(name[i])));
}

// The o and oh arguments are the old record and its cell header, n and nh the new ones. The other
// key functions share this shape, so that descriptors and the rebuild table can point to them.
uint32_t ItemKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                        const LS_CELLHDR* nh) {
  return update_parts(index, "ItemKeysUpdate", PARTS(kItem), o, oh, n, nh);
}

// Only adds a key: the old record is ignored, and a call without a new one changes nothing. The
// key is the first two bytes of the record, so at least two must be readable.
uint32_t MiscDataKeysUpdate(void* index, const void*, const LS_CELLHDR*, const void* n,
                            const LS_CELLHDR* nh) {
  if (n == nullptr) return 0;
  uint8_t key[2];
  memcpy(key, n, 2);
  return update_built(index, "MiscDataKeysUpdate", NDX_MISC_KEY, "NDX_MISC_KEY", nullptr,
                      nullptr, key, nh);
}

uint32_t EventKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                         const LS_CELLHDR* nh) {
  return update_parts(index, "EventKeysUpdate", PARTS(kEvent), o, oh, n, nh);
}

uint32_t InstanceKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                            const LS_CELLHDR* nh) {
  return update_parts(index, "InstanceKeysUpdate", PARTS(kInstance), o, oh, n, nh);
}

// Keeps two indexes: one key copied straight from the record, and one by day that LsAttendByDayKey
// computes. If the first fails, the second is not touched.
uint32_t AttendKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                          const LS_CELLHDR* nh) {
  uint32_t rc = update_parts(index, "AttendKeysUpdate", PARTS(kAttend), o, oh, n, nh);
  if (rc != 0) return rc;
  uint8_t old_key[18], new_key[18];
  if (o != nullptr) LsAttendByDayKey(o, old_key);
  if (n != nullptr) LsAttendByDayKey(n, new_key);
  return update_built(index, "AttendKeysUpdate", NDX_ATTENDEEBYDAY_KEY, "NDX_EVENT_KEY",
                      o != nullptr ? old_key : nullptr, oh, n != nullptr ? new_key : nullptr,
                      nh);
}

// Adds a lower-case name key to the id key. The name is the 32 bytes at offset 24 of the group
// record.
uint32_t GroupKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                         const LS_CELLHDR* nh) {
  uint32_t rc = update_parts(index, "GroupKeysUpdate", PARTS(kGroup), o, oh, n, nh);
  if (rc != 0) return rc;
  uint8_t old_key[32], new_key[32];
  char name[33];
  if (o != nullptr) {
    memcpy(name, static_cast<const uint8_t*>(o) + 24, 32);
    // The field can be full without a terminator, so the copy has one byte more to end it.
    name[32] = '\0';
    LsGroupNameKey(name, old_key);
  }
  if (n != nullptr) {
    memcpy(name, static_cast<const uint8_t*>(n) + 24, 32);
    name[32] = '\0';
    LsGroupNameKey(name, new_key);
  }
  return update_built(index, "GroupKeysUpdate", NDX_GROUPNAME_KEY, "NDX_GROUPNAME_KEY",
                      o != nullptr ? old_key : nullptr, oh, n != nullptr ? new_key : nullptr,
                      nh);
}

// The record holds the item id at offset 8 and the group id at 12, but the key needs the group
// first, so that a group's members lie together for MembersDeleteAll. A KeyPart copies one
// unbroken range and cannot swap them.
uint32_t GrpMemKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                          const LS_CELLHDR* nh) {
  uint8_t old_key[12], new_key[12];
  if (o != nullptr) {
    memcpy(old_key, static_cast<const uint8_t*>(o) + 12, 8);
    memcpy(old_key + 8, static_cast<const uint8_t*>(o) + 8, 4);
  }
  if (n != nullptr) {
    memcpy(new_key, static_cast<const uint8_t*>(n) + 12, 8);
    memcpy(new_key + 8, static_cast<const uint8_t*>(n) + 8, 4);
  }
  return update_built(index, "GroupKeysUpdate", NDX_MEMBER_KEY, "NDX_MEMBER_KEY",
                      o != nullptr ? old_key : nullptr, oh, n != nullptr ? new_key : nullptr,
                      nh);
}

uint32_t SecurityKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                            const LS_CELLHDR* nh) {
  return update_parts(index, "SecurityKeysUpdate", PARTS(kSecurity), o, oh, n, nh);
}

uint32_t TaskKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                        const LS_CELLHDR* nh) {
  return update_parts(index, "TaskKeysUpdate", PARTS(kTask), o, oh, n, nh);
}

// The "record" of a stream is its 4-byte stream id.
uint32_t StreamKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                          const LS_CELLHDR* nh) {
  return update_parts(index, "StreamKeysUpdate", PARTS(kStream), o, oh, n, nh);
}

uint32_t QApiEventKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                             const LS_CELLHDR* nh) {
  return update_parts(index, "QApiEventKeysUpdate", PARTS(kQEvent), o, oh, n, nh);
}

uint32_t QApiEvInstKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                              const LS_CELLHDR* nh) {
  return update_parts(index, "QApiEvInstKeysUpdate", PARTS(kQEvInst), o, oh, n, nh);
}

uint32_t QApiEvInstAttKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh,
                                 const void* n, const LS_CELLHDR* nh) {
  return update_parts(index, "QApiEvInstAttKeysUpdate", PARTS(kQEvInstAtt), o, oh, n, nh);
}

uint32_t QApiTaskKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                            const LS_CELLHDR* nh) {
  return update_parts(index, "QApiTaskKeysUpdate", PARTS(kQTask), o, oh, n, nh);
}

uint32_t QApiABEntryKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh,
                               const void* n, const LS_CELLHDR* nh) {
  return update_parts(index, "QApiABEntryKeysUpdate", PARTS(kQABEntry), o, oh, n, nh);
}

uint32_t QApiABookKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                             const LS_CELLHDR* nh) {
  return update_parts(index, "QApiABookKeysUpdate", PARTS(kQABook), o, oh, n, nh);
}

uint32_t LST_AddressBookKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh,
                                   const void* n, const LS_CELLHDR* nh) {
  return update_parts(index, "LST_AddressBookKeysUpdate", PARTS(kAddressBook), o, oh, n, nh);
}

// Field keys first (one per indexed field that has a value), then the entry
// id. An old field key is removed when it is there, so that the keys follow
// the record exactly.
uint32_t ABEntryKeysUpdate(void* index, const void* o, const LS_CELLHDR* oh, const void* n,
                           const LS_CELLHDR* nh) {
  // Walks the field table until LST_ABFieldId_GetAt reports no more, so the number of fields is
  // not fixed here.
  for (uint32_t pos = 0;; pos++) {
    uint16_t field = 0;
    if (LST_ABFieldId_GetAt(pos, &field) != 0) break;
    if (!LST_ABFieldId_IsIndexed(field)) continue;
    uint8_t value[32];
    uint8_t old_key[56], new_key[56];
    bool have_old = false, have_new = false;
    // A field without a value in the old record has no key to remove. The old header is needed as
    // well, because KDR_NdxDelete takes it together with the key.
    if (o != nullptr && oh != nullptr &&
        LST_ABFieldId_GetValue(field, o, value, sizeof value) == 0) {
      LST_ABField_StuffFieldIdKey(field, static_cast<const uint8_t*>(o) + 12, value,
                                  static_cast<const uint8_t*>(o), old_key);
      have_old = true;
    }
    if (n != nullptr && LST_ABFieldId_GetValue(field, n, value, sizeof value) == 0) {
      LST_ABField_StuffFieldIdKey(field, static_cast<const uint8_t*>(n) + 12, value,
                                  static_cast<const uint8_t*>(n), new_key);
      have_new = true;
    }
    uint32_t internal = 0;
    uint32_t rc = IndexGet(index, NDX_AB_FIELD_KEY, &internal);
    // Repeated for each indexed field, since the add and delete calls carry no index number and
    // work on the opened index.
    if (rc == 0) rc = KDR_NdxOpen(index, internal);
    if (rc == 0 && have_old) {
      // The key has to be padded as it was when it was added, or the delete would not match it.
      FillPaddingWithZero(NDX_AB_FIELD_KEY, old_key);
      uint32_t deleted = 0;
      // Removal comes before the add: for an unchanged value both keys are the same, and the other
      // order could remove the key just added. The deleted flag is not checked, so a missing old
      // key is no error.
      rc = KDR_NdxDelete(index, old_key, oh, &deleted);
    }
    if (rc == 0 && have_new) {
      FillPaddingWithZero(NDX_AB_FIELD_KEY, new_key);
      rc = KDR_NdxAdd(index, new_key, nh);
    }
    if (rc != 0) {
      WriteErrLog(2, rc, "ABEntryKeysUpdate: KeyUpdate( NDX_AB_FIELD_KEY )");
      // Leaves before the entry id key is touched; fields handled in earlier rounds keep their new
      // keys.
      return rc;
    }
  }
  return update_parts(index, "ABEntryKeysUpdate", PARTS(kABRecId), o, oh, n, nh);
}

namespace {

// Tells the rebuild how much of a cell to read for one record type and which function makes its
// keys. A length of 0 suits records of varying size.
struct Reload {
  uint16_t type;
  uint32_t length;  // 0: the cell's data length
  LS_KEYSUPDATE update;
  const char* reload_text;  // the reload's own read step
  const char* caller_text;  // the rebuild's step for this type
};

// Each length must reach past the last byte its key function uses; a member, for instance, needs
// 12 + 8 = 20. Free cells and streams have no row because they are handled before the table is
// searched.
const Reload kReloads[] = {
    {LSTKEY_ITEM, 780, ItemKeysUpdate, "ItemReloadKeys: LsEleReadByAddr",
     "RebuildLSTKey: ItemReloadKeys"},
    {LSTKEY_MISCDATAK, 0, MiscDataKeysUpdate, "MiscDataReloadKeys: LsEleReadByAddr",
     "RebuildLSTKey: MiscDataReloadKeys"},
    {LSTKEY_EVENT, 404, EventKeysUpdate, "EventReloadKeys: LsEleReadByAddr",
     "RebuildLSTKey: EventKeysUpdate"},
    {LSTKEY_INSTANCE, 136, InstanceKeysUpdate, "InstanceReloadKeys: LsEleReadByAddr",
     "RebuildLSTKey: InstanceReloadKeys"},
    {LSTKEY_ATTEND, 64, AttendKeysUpdate, "AttendReloadKeys: LsEleReadByAddr",
     "LST_IndexesRebuild: AttendReloadKeys"},
    {LSTKEY_GROUP, 188, GroupKeysUpdate, "LST_GroupReloadKeys: LsEleReadByAddr",
     "RebuildLSTKey: GroupReloadKeys"},
    {LSTKEY_MEMBER, 20, GrpMemKeysUpdate, "GrpMemReloadKeys: LsEleReadByAddr",
     "RebuildLSTKey: GrpMemReloadKeys"},
    {LSTKEY_SECURITY, 28, SecurityKeysUpdate, "SecurityReloadKeys: LsEleReadByAddr",
     "RebuildLSTKey: SecurityReloadKeys"},
    {LSTKEY_TASK, 568, TaskKeysUpdate, "TaskReloadKeys: LsEleReadByAddr",
     "LST_IndexesRebuild: TaskReloadKeys"},
    {LSTKEY_QAPIEVENT, 16, QApiEventKeysUpdate, "QApiEventReloadKeys: LsEleReadByAddr",
     "LST_IndexesRebuild: QApiEventReloadKeys"},
    {LSTKEY_QAPIEVINST, 20, QApiEvInstKeysUpdate, "QApiEvInstReloadKeys: LsEleReadByAddr",
     "LST_IndexesRebuild: QApiEvInstReloadKeys"},
    {LSTKEY_QAPIEVINSTATT, 24, QApiEvInstAttKeysUpdate,
     "QApiEvInstAttReloadKeys: LsEleReadByAddr", "LST_IndexesRebuild: QApiEvInstAttReloadKeys"},
    {LSTKEY_QAPITASK, 16, QApiTaskKeysUpdate, "QApiTaskReloadKeys: LsEleReadByAddr",
     "LST_IndexesRebuild: QApiTaskReloadKeys"},
    {LSTKEY_ADDBOOKENTRY, 3164, ABEntryKeysUpdate, "ABEntryReloadKeys: LsEleReadByAddr",
     "LST_IndexesRebuild: ABEntryReloadKeys"},
    {LSTKEY_QAPIABENTRY, 20, QApiABEntryKeysUpdate, "QApiABEntryReloadKeys: LsEleReadByAddr",
     "LST_IndexesRebuild: QApiABEntryReloadKeys"},
    {LSTKEY_ADDBOOK, 484, LST_AddressBookKeysUpdate, "LST_ABReloadKeys: LsEleReadByAddr",
     "LST_IndexesRebuild: LST_ABReloadKeys"},
    {LSTKEY_QAPIADDBOOK, 16, QApiABookKeysUpdate, "QApiABookReloadKeys: LsEleReadByAddr",
     "LST_IndexesRebuild: QApiABookReloadKeys"},
};

}  // namespace

// Passing no stored bytes makes the cell's data come from the data file.
uint32_t RebuildLSTKey(LS_FILE* data, const LS_CELLHDR* header, uint16_t type) {
  return RebuildLSTKeyFrom(data, header, type, nullptr);
}

// Adds the keys of one cell and removes none, since the old record is null in every update call.
// If stored is given, it holds the cell's data as it lies in the file, not yet put through
// LsDataScramble, and saves a read.
uint32_t RebuildLSTKeyFrom(LS_FILE* data, const LS_CELLHDR* header, uint16_t type,
                           const uint8_t* stored) {
  // A free cell has no keys, so it is only checked for really being free.
  if (type == LSTKEY_FREE) {
    uint32_t rc = LsCellIsFree(data, header);
    if (rc != 0) WriteErrLog(2, rc, "RebuildLSTKey: FreeCellReloadKeys");
    return rc;
  }
  if (type == LSTKEY_STREAM) {
    uint32_t id = 0;
    // The stream id is part of the cell's own key, so none of the stream's data has to be read.
    LST_KeyGet(header->key, nullptr, &id);
    uint32_t rc = StreamKeysUpdate(data->index, nullptr, nullptr, &id, header);
    if (rc != 0) WriteErrLog(2, rc, "LST_IndexesRebuild: StreamReloadKeys");
    return rc;
  }
  for (const Reload& r : kReloads) {
    if (r.type != type) continue;
    uint32_t length = r.length != 0 ? r.length : header->length;
    // MiscDataKeysUpdate copies two bytes, so a shorter record must not reach it with less. A misc
    // cell of 1 byte asks for 2; with stored bytes this ends in LS_E_CRC below.
    if (length < 2) length = 2;
    // The longest fixed record is 3164 bytes, so the table's fixed lengths fit.
    uint8_t record[3164 + 68];
    // Only a type whose length comes from the cell header can get here, when that length is above
    // 3232.
    if (length > sizeof record) {
      WriteErrLog(2, LS_E_FATAL, r.reload_text);
      WriteErrLog(2, LS_E_FATAL, r.caller_text);
      return LS_E_FATAL;
    }
    uint32_t rc = 0;
    if (stored == nullptr) {
      rc = LsEleReadByAddr(data, header, 0, length, record);
    } else if (length > header->length) {
      // The cell holds fewer bytes than the record needs, and copying would run past its data.
      rc = LS_E_CRC;
    } else {
      // As LsEleReadByAddr checks what it reads.
      memcpy(record, stored, length);
      // Works in place on the local copy, so the caller's bytes stay as they were.
      LsDataScramble(record, length);
      // The checksum is compared after LsDataScramble has run; checking the bytes as stored would
      // not match.
      if (BK_Crc16(0xFFFF, record, length) != header->crc) rc = LS_E_CRC;
    }
    if (rc != 0) {
      WriteErrLog(2, rc, r.reload_text);
    } else {
      // Reached only when the data was read and checked without error, so no keys are made from a
      // damaged record.
      rc = r.update(data->index, nullptr, nullptr, record, header);
    }
    // Logged for both kinds of failure, while the reload text above is logged only for a failed
    // read; together they show which step went wrong.
    if (rc != 0) WriteErrLog(2, rc, r.caller_text);
    return rc;
  }
  // A type without a row has no keys to reload, which is not an error.
  return 0;
}
