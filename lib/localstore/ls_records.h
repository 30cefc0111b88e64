// Record writes, reads and deletes by type, streams, new ids and the local
// time stamp.
//
// Every record lives in one cell whose index entries carry its cell header.
// Write modes of the AddOrUpdate calls: 0 add or rewrite, 1 rewrite only
// (the record must exist), 2 add only (it must not); others 0x13204. A
// rewrite of a record equal byte for byte to the stored one writes nothing
// (except for access rights and queued changes, which are always
// rewritten). The alignment gaps of the record's id are zeroed in the
// caller's record before it is used.
//
// Codes: 0x13667 (not local), 0x13203 (store not open), 0x13204 (mode), the
// missing / present / wrong-id codes of each type (see the .cpp tables:
// items 0x13205/0x13205/0x13206, groups 0x1323C/0x1323C/0x13206, access
// rights 0x1324B, events 0x1321A, instances 0x1321A, attendances
// 0x1321C/0x13205/0x13206, tasks 0x1325D/0x1325D/0x16338, entries
// 0x132D2/0x132D2/0x16338, queued changes 0x1324B/0x16339..0x1633F/0x16338),
// 0x16338 (stream too long or store inconsistent), 0x13226 (no such
// stream), 0x1367B, and the data-file and index codes.
#ifndef QV_LIB_LOCALSTORE_LS_RECORDS_H
#define QV_LIB_LOCALSTORE_LS_RECORDS_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_security.h"
#include "lib/api/velapi_task.h"
#include "lib/api/velapi_types.h"
#include "lib/localstore/ls_datafile.h"

constexpr uint32_t LS_MAX_STREAM = 32768;  // text and its NUL

// The queue records (change word and checksum after the id).
struct LS_QEVENT {
  VELAPI_xEvendId xEventId;
  uint32_t changes;
  uint32_t checksum;
};
struct LS_QEVINST {
  VELAPI_xInstanceId xInstanceId;
  uint32_t changes;
  uint32_t checksum;
};
struct LS_QEVINSTATT {
  VELAPI_xEvInstAttId xEvInstAttId;
  uint32_t changes;
  uint32_t checksum;
};
struct LS_QTASK {
  VELAPI_xTaskId xTaskId;
  uint32_t changes;
  uint32_t checksum;
};
struct LS_QABENTRY {
  VELAPI_xFHId xFHId;
  uint32_t changes;
  uint32_t checksum;
};
struct LS_QADDBOOK {
  VELAPI_xAddressBookId xAddressBookId;
  uint32_t changes;
  uint32_t checksum;
};
static_assert(sizeof(LS_QEVENT) == 16, "queued event change is 16 bytes");
static_assert(sizeof(LS_QEVINST) == 20, "queued instance change is 20 bytes");
static_assert(sizeof(LS_QEVINSTATT) == 24, "queued attendance change is 24 bytes");
static_assert(sizeof(LS_QTASK) == 16, "queued task change is 16 bytes");
static_assert(sizeof(LS_QABENTRY) == 20, "queued entry change is 20 bytes");
static_assert(sizeof(LS_QADDBOOK) == 16, "queued address-book change is 16 bytes");

// Writes.
uint32_t LST_SecurityAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_ItemSecurity* record);
uint32_t LST_EventAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_Event* record);
uint32_t LST_InstanceAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_EventInstance* record);
uint32_t LST_AttendAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_EventAttendance* record);
uint32_t LST_TaskAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_Task* record);
uint32_t LST_ABEntryAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_AddressBookEntry* record);
uint32_t LST_QAPI_EventAddOrUpdate(BA_PTR session, uint32_t mode, LS_QEVENT* record);
uint32_t LST_QAPI_EvInstAddOrUpdate(BA_PTR session, uint32_t mode, LS_QEVINST* record);
uint32_t LST_QAPI_EvInstAttAddOrUpdate(BA_PTR session, uint32_t mode, LS_QEVINSTATT* record);
uint32_t LST_QAPI_TaskAddOrUpdate(BA_PTR session, uint32_t mode, LS_QTASK* record);
uint32_t LST_QAPI_ABEntryAddOrUpdate(BA_PTR session, uint32_t mode, LS_QABENTRY* record);
uint32_t LST_QAPI_ABookAddOrUpdate(BA_PTR session, uint32_t mode, LS_QADDBOOK* record);
// LST_SecurityUpdate (not available locally: 0x13271) is declared in
// lib/api/lst_twins.h.

// The common read: *found = 0 when the id is not stored (no failure).
uint32_t ReadRecById(void* index, LS_FILE* data, uint32_t store_number, const void* id,
                     void* record, uint32_t length, uint32_t* found);
// The cell header of a record by its id; *found as above.
uint32_t ls_RecFind(void* index, uint32_t store_number, const void* id, uint32_t id_length,
                    LS_CELLHDR* header, uint32_t* found);
// LST_SecurityGet and LST_ABEntryGetById are declared in lib/api/lst_twins.h.
uint32_t LST_EventRecGetById(BA_PTR session, const VELAPI_xEvendId* id, VELAPI_Event* record);
uint32_t LST_EventInstanceRecGetById(BA_PTR session, const VELAPI_xInstanceId* id,
                                     VELAPI_EventInstance* record);
uint32_t ls_AttendGetById(BA_PTR session, const VELAPI_xEvInstAttId* id,
                              VELAPI_EventAttendance* record);
uint32_t LST_TaskGetById(BA_PTR session, uint32_t ignored, const VELAPI_xTaskId* id,
                         VELAPI_Task* record);

// Deletes (mode must be 0).
uint32_t LST_EvInstAttRecDel(BA_PTR session, uint32_t mode, const VELAPI_xEvInstAttId* id);
uint32_t LST_EvInstRecDel(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id);
uint32_t LST_EventRecDel(BA_PTR session, uint32_t mode, const VELAPI_xEvendId* id);
uint32_t LST_TaskRecDel(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id);
uint32_t LST_ABEntryDel(BA_PTR session, uint32_t mode, const VELAPI_xFHId* id);
uint32_t LST_QapiEventRecDel(BA_PTR session, uint32_t mode, const VELAPI_xEvendId* id);
uint32_t LST_QapiEvInstRecDel(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id);
uint32_t LST_QapiEvInstAttRecDel(BA_PTR session, uint32_t mode,
                                 const VELAPI_xEvInstAttId* id);
uint32_t LST_QapiTaskRecDel(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id);
uint32_t LST_QapiABEntryRecDel(BA_PTR session, uint32_t mode, const VELAPI_xFHId* id);
uint32_t LST_QapiABDel(BA_PTR session, uint32_t mode, const VELAPI_xAddressBookId* id);

// Groups: the group with all its members; all members of a group.
uint32_t LST_GroupDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id);
uint32_t MembersDeleteAll(BA_PTR session, const VELAPI_xGroupId* id);

// Streams: NUL-terminated texts of at most 32,767 characters under a
// 32-bit id. A replacement writes the new cell before the old one is
// freed, so a failed write leaves the old text readable.
uint32_t LST_StreamAddOrUpdate(BA_PTR session, uint32_t mode, uint32_t stream_id,
                               const char* text);
uint32_t LST_StreamCopy(BA_PTR session, uint32_t mode, uint32_t source, uint32_t* new_id);
uint32_t LST_StreamDel(BA_PTR session, uint32_t ignored, uint32_t stream_id);
// Reads a stream's text (at most size - 1 characters and a NUL); *length
// gets the stored length with its NUL. Codes: 0x13226, 0x16338.
uint32_t LsStreamRead(BA_PTR session, uint32_t stream_id, char* text, uint32_t size,
                      uint32_t* length);

// New ids: a random candidate, probed against the index.
uint32_t EventIdxGetNext(BA_PTR session, uint32_t* number, uint16_t node);
uint32_t TaskIdGetNext(BA_PTR session, uint32_t* number, uint16_t node);
uint32_t ItemIdxGetNext(BA_PTR session, uint16_t* number, uint16_t node);
uint32_t ABEntryIdGetNext(BA_PTR session, uint32_t* number, uint16_t node);
uint32_t StreamIdFreeGet(BA_PTR session, uint32_t* stream_id);

// Seconds since 1 January 1991 00:00 UTC; 0 outside 1992 to 2060.
uint32_t LocalTimeSecondsGet(void);
// The same for a given time (seconds since 1970).
uint32_t LocalTimeSecondsFrom(int64_t unix_seconds);
uint32_t LST_TimeStampGetCurrent(BA_PTR session, uint32_t ignored, uint32_t* stamp);

#endif
