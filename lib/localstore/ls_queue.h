// Change queues: one queue per record kind (events, instances, attendances,
// tasks, address-book entries, address books) of the changes made off-line,
// at most one entry per record, each with the OR of its change bits and the
// checksum of the record before its first queued change.
//
// Change bits: events 1 created, 2 deleted, 4 changed, 8 comment;
// instances 64, 128, 256, 512 (time); attendances 0x4000 created, 0x1000
// deleted, 0x2000 changed; tasks 0x10000, 0x20000, 0x40000, 0x80000;
// entries 0x100000, 0x200000, 0x400000, 0x800000 to 0x4000000 (streams);
// address books 0x8000000, 0x10000000, 0x20000000.
//
// Operation codes of a new change: 0 nothing, 1 update the entry, 2 add an
// entry, 3 remove the entry.
//
// Codes: 1 (enumeration without outputs), 0x13203, 0x13204 (reserved word
// or mode), 0x1320F (bit not of the queue; enumeration mode), 0x1321A,
// 0x1321B, 0x1321C, 0x1325D, 0x132D2, 0x132FB (not queued), 0x1324B,
// 0x13667, 0x16338, 0x16339 to 0x16340, data-file and index codes.
#ifndef QV_LIB_LOCALSTORE_LS_QUEUE_H
#define QV_LIB_LOCALSTORE_LS_QUEUE_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/base/bk_list.h"
#include "lib/localstore/ls_records.h"

// Recording a change (the record carries the id, one change bit and the
// checksum from the CheckSumGet call made before the change).
uint32_t LST_QAPI_EventModified(BA_PTR session, uint32_t reserved, LS_QEVENT* record);
uint32_t LST_QAPI_EvInstModified(BA_PTR session, uint32_t reserved, LS_QEVINST* record);
uint32_t LST_QAPI_EvInstAttModified(BA_PTR session, uint32_t reserved, LS_QEVINSTATT* record);
uint32_t LST_QAPI_TaskModified(BA_PTR session, uint32_t reserved, LS_QTASK* record);
uint32_t LST_QAPI_ABEntryModified(BA_PTR session, uint32_t reserved, LS_QABENTRY* record);
uint32_t LST_QAPI_ABModified(BA_PTR session, uint32_t reserved, LS_QADDBOOK* record);

// The operation and merged word a change would give.
uint32_t LST_QAPI_EventOpCodeCompute(BA_PTR session, const LS_QEVENT* record, uint32_t* word,
                                     uint32_t* op);
uint32_t LST_QAPI_EvInstOpCodeCompute(BA_PTR session, const LS_QEVINST* record, uint32_t* word,
                                      uint32_t* op);
uint32_t LST_QAPI_EvInstAttOpCodeCompute(BA_PTR session, const LS_QEVINSTATT* record,
                                         uint32_t* word, uint32_t* op);
uint32_t LST_QAPI_TaskOpCodeCompute(BA_PTR session, const LS_QTASK* record, uint32_t* word,
                                    uint32_t* op);
uint32_t LST_QAPI_ABEntryOpCodeCompute(BA_PTR session, const LS_QABENTRY* record,
                                       uint32_t* word, uint32_t* op);
uint32_t LST_QAPI_ABOpCodeCompute(BA_PTR session, const LS_QADDBOOK* record, uint32_t* word,
                                  uint32_t* op);

// The queued entry of a record.
uint32_t LST_QAPI_EventGet(BA_PTR session, uint32_t reserved, const VELAPI_xEvendId* id,
                           LS_QEVENT* record);
uint32_t LST_QAPI_EvInstGet(BA_PTR session, uint32_t reserved, const VELAPI_xInstanceId* id,
                            LS_QEVINST* record);
uint32_t LST_QAPI_EvInstAttGet(BA_PTR session, uint32_t reserved,
                               const VELAPI_xEvInstAttId* id, LS_QEVINSTATT* record);
uint32_t LST_QAPI_TaskGet(BA_PTR session, uint32_t reserved, const VELAPI_xTaskId* id,
                          LS_QTASK* record);
uint32_t LST_QAPI_ABEntryGet(BA_PTR session, uint32_t reserved, const VELAPI_xFHId* id,
                             LS_QABENTRY* record);
uint32_t LST_QAPI_ABGet(BA_PTR session, uint32_t reserved, const VELAPI_xAddressBookId* id,
                        LS_QADDBOOK* record);

// Cascading removals (tolerate: a missing own entry counts as success).
uint32_t LST_QAPI_EventDelete(BA_PTR session, uint32_t tolerate, const VELAPI_xEvendId* id);
uint32_t LST_QAPI_EvInstDelete(BA_PTR session, uint32_t tolerate,
                               const VELAPI_xInstanceId* id);
uint32_t LST_QAPI_EvInstAttDelete(BA_PTR session, uint32_t ignored,
                                  const VELAPI_xEvInstAttId* id);

// Writes what is buffered of both files and forces them to disk.
uint32_t LST_FlushDatabaseFiles(BA_PTR session);

// Checksums of records before a change.
uint32_t LST_QAPI_EventCheckSumGet(BA_PTR session, uint32_t ignored, const VELAPI_xEvendId* id,
                                   uint32_t* checksum);
uint32_t LST_QAPI_EvInstCheckSumGet(BA_PTR session, uint32_t ignored,
                                    const VELAPI_xInstanceId* id, uint32_t* checksum);
uint32_t LST_QAPI_EvInstAttCheckSumGet(BA_PTR session, uint32_t ignored,
                                       const VELAPI_xEvInstAttId* id, uint32_t* checksum);
uint32_t LST_QAPI_TaskCheckSumGet(BA_PTR session, uint32_t ignored, const VELAPI_xTaskId* id,
                                  uint32_t* checksum);
uint32_t LST_QAPI_ABEntryCheckSumGet(BA_PTR session, uint32_t ignored, const VELAPI_xFHId* id,
                                     uint32_t* checksum);
uint32_t LST_QAPI_ABCheckSumGet(BA_PTR session, uint32_t ignored,
                                const VELAPI_xAddressBookId* id, uint32_t* checksum);
// The checksum of a record image of a record type (LSTKEY_EVENT,
// LSTKEY_INSTANCE, LSTKEY_ATTEND, LSTKEY_TASK, LSTKEY_ADDBOOKENTRY,
// LSTKEY_ADDBOOK); the upload computes it over the server's record too.
uint32_t LsRecordCheckSum(uint16_t type, const void* record);

// Reading the queues: mode 1 first entry, 2 next.
uint32_t LST_QAPI_EventEnum(BA_PTR session, uint32_t reserved, uint32_t mode, LS_QEVENT* queued,
                            VELAPI_Event* record, uint8_t* end);
uint32_t LST_QAPI_EvInstEnum(BA_PTR session, uint32_t reserved, uint32_t mode,
                             LS_QEVINST* queued, VELAPI_EventInstance* record,
                             BK_LIST* attendances, uint8_t* end);
uint32_t LST_QAPI_TaskEnum(BA_PTR session, uint32_t reserved, uint32_t mode, LS_QTASK* queued,
                           VELAPI_Task* record, uint8_t* end);
uint32_t LST_QAPI_ABEntryEnum(BA_PTR session, uint32_t reserved, uint32_t mode,
                              LS_QABENTRY* queued, VELAPI_AddressBookEntry* record,
                              uint8_t* end);
uint32_t LST_QAPI_AddressBookEnum(BA_PTR session, uint32_t reserved, uint32_t mode,
                                  LS_QADDBOOK* queued, VELAPI_AddressBook* record,
                                  uint8_t* end);
uint32_t LST_QAPI_EventDeleteFrom(BA_PTR session, uint32_t reserved, const LS_QEVENT* queued);
uint32_t LST_QAPI_EvInstDeleteFrom(BA_PTR session, uint32_t reserved,
                                   const LS_QEVINST* queued);
uint32_t LST_QAPI_TaskDeleteFrom(BA_PTR session, uint32_t reserved, const LS_QTASK* queued);
uint32_t LST_QAPI_EventQueueSizeGet(BA_PTR session, uint32_t* count);
uint32_t LST_QAPI_EvInstQueueSizeGet(BA_PTR session, uint32_t* count);
uint32_t LST_QAPI_TaskQueueSizeGet(BA_PTR session, uint32_t* count);
uint32_t LST_QAPI_ABEntryQueueSizeGet(BA_PTR session, uint32_t* count);
uint32_t LST_QAPI_AddressBookQueueSizeGet(BA_PTR session, uint32_t* count);

// Deletes every local entry of an address book (found through the entry's
// address-book id field key).
uint32_t AddressBookEntriesDeleteAll(BA_PTR session, const VELAPI_xAddressBookId* id);

#endif
