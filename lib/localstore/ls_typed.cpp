// The typed record writes, reads and deletes: one table row per type.
#include <cstring>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_recio.h"
#include "lib/localstore/ls_records.h"

namespace {

// Constant rows describe how a record type is written or deleted, and thin public calls pair a
// session and mode with the right row. Writes go to ls_AddOrUpdate and deletes to ls_RecDel, which
// take index, record length, id position, key-update function and failure codes from the row.
// Reads use no row: they pass index and length themselves through typed_read to ReadRecById. Where
// a type can be written, read and deleted, its length and index therefore stand in three places
// and must agree.
const LS_RECTYPE kSecurity = {
    "LST_SecurityAddOrUpdate", LSTKEY_SECURITY, NDX_GRANTOR_KEY, "NDX_GRANTOR_KEY", 28, 0, 12,
    SecurityKeysUpdate, "SecurityKeysUpdate", "SecurityKeyFillPaddingWithZero (NewItSecPtr->Key)",
    "LSTKEY_SECURITY", "Security", LS_NO_RECORD, LS_NO_RECORD, 0, nullptr, false, false, 295};
// The three failure codes of this row are the same, so LS_NO_EVENT from an event write can mean an
// absent event in mode 1, a present one in mode 2, or a stored id that differs from the one looked
// up. The last case also logs the row's text.
const LS_RECTYPE kEvent = {
    "LST_EventAddOrUpdate", LSTKEY_EVENT, NDX_EVENT_KEY, "NDX_EVENT_KEY", 404, 0, 8,
    EventKeysUpdate, "EventKeysUpdate", "xEventIdFillPaddingWithZero (NewEventPtr->xEventId)",
    "LSTKEY_EVENT", "Event", LS_NO_EVENT, LS_NO_EVENT, LS_NO_EVENT,
    "LST_EventAddOrUpdate: Wrong item", true, false, 269};
// The id does not open this record: it starts at byte 4 and takes 12 bytes, so bytes 4 to 15 are
// the lookup key. The write codes are LS_NO_EVENT, while the delete and the read of an instance
// answer LS_NO_INSTANCE.
const LS_RECTYPE kInstance = {
    "LST_InstanceAddOrUpdate", LSTKEY_INSTANCE, NDX_INSTANCE_KEY, "NDX_INSTANCE_KEY", 136, 4,
    12, InstanceKeysUpdate, "InstanceKeysUpdate",
    "xEvInstIdFillPaddingWithZero (NewInstPtr->xEvInstId)", "LSTKEY_INSTANCE", "Inst",
    LS_NO_EVENT, LS_NO_EVENT, LS_NO_EVENT, "LST_InstanceAddOrUpdate: Wrong inst", true, false, 274};
// The 16-byte id at offset 0 is the longest in these tables. Absent, already present and wrongly
// matched records each have a code of their own here, so a caller can tell them apart without the
// log.
const LS_RECTYPE kAttend = {
    "LST_AttendAddOrUpdate", LSTKEY_ATTEND, NDX_ATTENDEE_KEY, "NDX_ATTENDEE_KEY", 64, 0, 16,
    AttendKeysUpdate, "AttendKeysUpdate",
    "xEvInstAttIdFillPaddingWithZero (NewAttendPtr->xEvInstAttId)", "LSTKEY_ATTEND", "Attend",
    LS_NO_ATTEND, LS_NO_ITEM, LS_WRONG_ID, "LST_AttendAddOrUpdate: Wrong item", true, false, 276};
const LS_RECTYPE kTask = {
    "LST_TaskAddOrUpdate", LSTKEY_TASK, NDX_TSK_KEY, "NDX_TSK_KEY", 568, 0, 8, TaskKeysUpdate,
    "TaskKeysUpdate", "xTaskIdFillPaddingWithZero (NewTaskPtr->xTaskId)", "LSTKEY_TASK", "Task",
    LS_NO_TASK, LS_NO_TASK, LS_E_FATAL, "LST_TaskAddOrUpdate: Wrong task", true, false, 306};
// At 3164 bytes this is the longest record, exactly the size of the stack buffers that
// ls_AddOrUpdate and ls_RecDel read the stored version into. A longer type needs larger buffers
// there first. Both flags are set, so an unchanged entry is not rewritten. The structure id at the
// end is left out and becomes 0, which makes ls_ZeroRecordPadding leave the record alone.
const LS_RECTYPE kABEntry = {
    "LST_ABEntryAddOrUpdate", LSTKEY_ADDBOOKENTRY, NDX_AB_RECID_KEY, "NDX_AB_RECID_KEY", 3164,
    0, 12, ABEntryKeysUpdate, "ABEntryKeysUpdate",
    "xABEntryIdFillPaddingWithZero (&NewABEntryPtr->xFHId)", "LSTKEY_ADDBOOKENTRY", "ABEntry",
    LS_NO_ABENTRY, LS_NO_ABENTRY, LS_E_FATAL, "LST_ABEntryAddOrUpdate: Wrong abEntry", true,
    true};
// This row and the five QAPI rows after it describe short records of an id plus 8 bytes: 16 = 8 +
// 8 here, 20 = 12 + 8 and 24 = 16 + 8 further down. Their flags are false, so an update with
// identical bytes still writes a new cell. With no structure id, they get no padding pass over the
// whole record, only the one over the id.
const LS_RECTYPE kQEvent = {
    "LST_QAPI_EventAddOrUpdate", LSTKEY_QAPIEVENT, NDX_QAPI_EVENT_KEY, "NDX_QAPI_EVENT_KEY", 16,
    0, 8, QApiEventKeysUpdate, "QApiEventKeysUpdate",
    "xEventIdFillPaddingWithZero (NewQEventPtr->xEventId)", "LSTKEY_QAPIEVENT", "QEvent",
    LS_NO_RECORD, LS_E_QEVENT, LS_E_FATAL, "LST_QAPI_EventAddOrUpdate: Wrong record", false,
    false};
const LS_RECTYPE kQEvInst = {
    "LST_QAPI_EvInstAddOrUpdate", LSTKEY_QAPIEVINST, NDX_QAPI_EVINST_KEY, "NDX_QAPI_EVINST_KEY",
    20, 0, 12, QApiEvInstKeysUpdate, "QApiEvInstKeysUpdate",
    "xEvInstIdFillPaddingWithZero (NewQEvInstPtr->xEvInstId)", "LSTKEY_QAPIEVINST", "QEvInst",
    LS_NO_RECORD, LS_E_QEVINST, LS_E_FATAL, "LST_QAPI_EvInstAddOrUpdate: Wrong record", false,
    false};
const LS_RECTYPE kQEvInstAtt = {
    "LST_QAPI_EvInstAttAddOrUpdate", LSTKEY_QAPIEVINSTATT, NDX_QAPI_EVINSTATT_KEY,
    "NDX_QAPI_EVINSTATT_KEY", 24, 0, 16, QApiEvInstAttKeysUpdate, "QApiEvInstAttKeysUpdate",
    "xEvInstAttIdFillPaddingWithZero (NewQEvInstAttPtr->xEvInstAttId)", "LSTKEY_QAPIEVINSTATT",
    "QEvInstAtt", LS_NO_RECORD, LS_E_QEVINSTATT, LS_E_FATAL,
    "LST_QAPI_EvInstAttAddOrUpdate: Wrong record", false, false};
const LS_RECTYPE kQTask = {
    "LST_QAPI_TaskAddOrUpdate", LSTKEY_QAPITASK, NDX_QAPI_TASK_KEY, "NDX_QAPI_TASK_KEY", 16, 0,
    8, QApiTaskKeysUpdate, "QApiTaskKeysUpdate",
    "xTaskIdFillPaddingWithZero (NewQTaskPtr->xTaskId)", "LSTKEY_QAPITASK", "QTask",
    LS_NO_RECORD, LS_E_QTASK, LS_E_FATAL, "LST_QAPI_TaskAddOrUpdate: Wrong record", false,
    false};
const LS_RECTYPE kQABEntry = {
    "LST_QAPI_ABEntryAddOrUpdate", LSTKEY_QAPIABENTRY, NDX_QAPI_ABENTRY_KEY,
    "NDX_QAPI_ABENTRY_KEY", 20, 0, 12, QApiABEntryKeysUpdate, "QApiABEntryKeysUpdate",
    "xABEntryIdFillPaddingWithZero (NewQABEntryPtr->xFHId)", "LSTKEY_QAPIABENTRY", "QABEntry",
    LS_NO_RECORD, LS_E_QABENTRY, LS_E_FATAL, "LST_QAPI_ABEntryAddOrUpdate: Wrong record", false,
    false};
const LS_RECTYPE kQABook = {
    "LST_QAPI_ABookAddOrUpdate", LSTKEY_QAPIADDBOOK, NDX_QAPI_ADDBOOK_KEY,
    "NDX_QAPI_ADDBOOK_KEY", 16, 0, 8, QApiABookKeysUpdate, "QApiABookKeysUpdate",
    "xAddressBookIdFillPaddingWithZero (NewQABookPtr->xAddressBookId)", "LSTKEY_QAPIADDBOOK",
    "QABook", LS_NO_RECORD, LS_E_QADDBOOK, LS_E_FATAL, "LST_QAPI_ABookAddOrUpdate: Wrong record",
    false, false};

// Length, id offset and id length repeat those of the write row for the same type. ls_RecDel reads
// that many bytes back and gives them to the key function, which needs the old record to find the
// keys to remove.
const LS_DELTYPE kDelAttend = {"LST_EvInstAttRecDel", NDX_ATTENDEE_KEY, 64, 0, 16,
                               AttendKeysUpdate, "AttendKeysUpdate",
                               "xEvInstAttIdFillPaddingWithZero (xEvInstAttIdPtr)", LS_NO_ATTEND,
                               false};
// Offset 4 matches kInstance: the caller passes the bare 12-byte id, while the stored record has
// it behind its first 4 bytes.
const LS_DELTYPE kDelInstance = {"LST_EvInstRecDel", NDX_INSTANCE_KEY, 136, 4, 12,
                                 InstanceKeysUpdate, "InstanceKeysUpdate",
                                 "xEvInstIdFillPaddingWithZero (xEvInstIdPtr)", LS_NO_INSTANCE,
                                 false};
const LS_DELTYPE kDelEvent = {"LST_EventRecDel", NDX_EVENT_KEY, 404, 0, 8, EventKeysUpdate,
                              "EventKeysUpdate", "xEventIdFillPaddingWithZero (xEventIdPtr)",
                              LS_NO_EVENT, false};
const LS_DELTYPE kDelTask = {"LST_TaskRecDel", NDX_TSK_KEY, 568, 0, 8, TaskKeysUpdate,
                             "TaskKeysUpdate", "xTaskIdFillPaddingWithZero (xTaskIdPtr)",
                             LS_NO_TASK, false};
const LS_DELTYPE kDelABEntry = {"LST_ABEntryDel", NDX_AB_RECID_KEY, 3164, 0, 12,
                                ABEntryKeysUpdate, "ABEntryKeysUpdate",
                                "xABEntryIdFillPaddingWithZero (xFHIdPtr)", LS_NO_ABENTRY, false};
// The closing true, here and in the QAPI delete rows below, makes ls_RecDel compare the stored id
// with the requested one before it frees the cell. The rows above pass false and rely on the index
// alone.
const LS_DELTYPE kDelQEvent = {"LST_QapiEventRecDel", NDX_QAPI_EVENT_KEY, 16, 0, 8,
                               QApiEventKeysUpdate, "QApiEventKeysUpdate",
                               "xEventIdFillPaddingWithZero (xEventIdPtr)", LS_E_QEVENT, true};
const LS_DELTYPE kDelQEvInst = {"LST_QapiEvInstRecDel", NDX_QAPI_EVINST_KEY, 20, 0, 12,
                                QApiEvInstKeysUpdate, "QApiEvInstKeysUpdate",
                                "xEvInstIdFillPaddingWithZero (xEvInstIdPtr)", LS_E_QEVINST,
                                true};
const LS_DELTYPE kDelQEvInstAtt = {"LST_QapiEvInstAttRecDel", NDX_QAPI_EVINSTATT_KEY, 24, 0,
                                   16, QApiEvInstAttKeysUpdate, "QApiEvInstAttKeysUpdate",
                                   "xEvInstAttIdFillPaddingWithZero (xEvInstAttIdPtr)",
                                   LS_E_QEVINSTATT, true};
const LS_DELTYPE kDelQTask = {"LST_QapiTaskRecDel", NDX_QAPI_TASK_KEY, 16, 0, 8,
                              QApiTaskKeysUpdate, "QApiTaskKeysUpdate",
                              "xTaskIdFillPaddingWithZero (xTaskIdPtr)", LS_E_QTASK, true};
const LS_DELTYPE kDelQABEntry = {"LST_QapiABEntryRecDel", NDX_QAPI_ABENTRY_KEY, 20, 0, 12,
                                 QApiABEntryKeysUpdate, "QApiABEntryKeysUpdate",
                                 "xABEntryIdFillPaddingWithZero (xFHIdPtr)", LS_E_QABENTRY, true};
const LS_DELTYPE kDelQABook = {"LST_QapiABDel", NDX_QAPI_ADDBOOK_KEY, 16, 0, 8,
                               QApiABookKeysUpdate, "QApiABookKeysUpdate",
                               "xAddressBookIdFillPaddingWithZero (xAddressBookIdPtr)",
                               LS_E_QADDBOOK, true};

// A typed read: store open and local first (both unlogged), then the
// missing code for an absent id or record.
uint32_t typed_read(BA_PTR session, uint32_t index_number, const void* id, void* record,
                    uint32_t length, uint32_t missing, const char* step, bool check_open) {
  LS_FILE* data = nullptr;
  void* index = nullptr;
  // Callers that pass false leave the judgement of the session to LsSessionFiles, whose code is
  // then returned as it is.
  if (check_open) {
    if (session == nullptr || !session->base_open) return LS_NOT_OPEN;
    if (!session->local) return LS_NOT_LOCAL;
  }
  uint32_t rc = LsSessionFiles(session, &data, &index);
  if (rc != 0) return rc;
  // The null id is tested only after the files are found, so a session failure wins over the
  // missing code.
  if (id == nullptr) return missing;
  uint32_t found = 0;
  // A miss is not an error for ReadRecById: it returns 0 and leaves found at 0. Only real failures
  // reach the log, under the step text of the calling function.
  rc = ReadRecById(index, data, index_number, id, record, length, &found);
  if (rc != 0) {
    WriteErrLog(2, rc, step);
    return rc;
  }
  // With a null record, ReadRecById stops after the index lookup, so this result then tells only
  // whether the id is keyed.
  return found ? 0 : missing;
}

}  // namespace

// Mode 0 adds or updates, 1 updates only and 2 adds only; a higher mode is refused. The record is
// not const in these calls because ls_AddOrUpdate zeroes padding bytes in the caller's own copy
// before it looks up and stores it.
uint32_t LST_SecurityAddOrUpdate(BA_PTR s, uint32_t mode, VELAPI_ItemSecurity* r) {
  return ls_AddOrUpdate(s, mode, r, &kSecurity);
}
uint32_t LST_EventAddOrUpdate(BA_PTR s, uint32_t mode, VELAPI_Event* r) {
  return ls_AddOrUpdate(s, mode, r, &kEvent);
}
uint32_t LST_InstanceAddOrUpdate(BA_PTR s, uint32_t mode, VELAPI_EventInstance* r) {
  return ls_AddOrUpdate(s, mode, r, &kInstance);
}
uint32_t LST_AttendAddOrUpdate(BA_PTR s, uint32_t mode, VELAPI_EventAttendance* r) {
  return ls_AddOrUpdate(s, mode, r, &kAttend);
}
uint32_t LST_TaskAddOrUpdate(BA_PTR s, uint32_t mode, VELAPI_Task* r) {
  return ls_AddOrUpdate(s, mode, r, &kTask);
}
uint32_t LST_ABEntryAddOrUpdate(BA_PTR s, uint32_t mode, VELAPI_AddressBookEntry* r) {
  return ls_AddOrUpdate(s, mode, r, &kABEntry);
}
// Takes the same path as LST_EventAddOrUpdate but with its own cell type and index, so the two
// kinds of event record are stored and found separately even under equal ids.
uint32_t LST_QAPI_EventAddOrUpdate(BA_PTR s, uint32_t mode, LS_QEVENT* r) {
  return ls_AddOrUpdate(s, mode, r, &kQEvent);
}
uint32_t LST_QAPI_EvInstAddOrUpdate(BA_PTR s, uint32_t mode, LS_QEVINST* r) {
  return ls_AddOrUpdate(s, mode, r, &kQEvInst);
}
uint32_t LST_QAPI_EvInstAttAddOrUpdate(BA_PTR s, uint32_t mode, LS_QEVINSTATT* r) {
  return ls_AddOrUpdate(s, mode, r, &kQEvInstAtt);
}
uint32_t LST_QAPI_TaskAddOrUpdate(BA_PTR s, uint32_t mode, LS_QTASK* r) {
  return ls_AddOrUpdate(s, mode, r, &kQTask);
}
uint32_t LST_QAPI_ABEntryAddOrUpdate(BA_PTR s, uint32_t mode, LS_QABENTRY* r) {
  return ls_AddOrUpdate(s, mode, r, &kQABEntry);
}
uint32_t LST_QAPI_ABookAddOrUpdate(BA_PTR s, uint32_t mode, LS_QADDBOOK* r) {
  return ls_AddOrUpdate(s, mode, r, &kQABook);
}
// Answers without looking at its arguments, so no session state or record content changes the
// result. Security records are written through LST_SecurityAddOrUpdate.
uint32_t LST_SecurityUpdate(BA_PTR, uint32_t, const VELAPI_ItemSecurity*) {
  return LS_UNSUPPORTED;
}

// The delete calls accept mode 0 only. Their id stays const because ls_RecDel copies it into a key
// buffer of its own and zeroes the padding there.
uint32_t LST_EvInstAttRecDel(BA_PTR s, uint32_t mode, const VELAPI_xEvInstAttId* id) {
  return ls_RecDel(s, mode, id, &kDelAttend);
}
uint32_t LST_EvInstRecDel(BA_PTR s, uint32_t mode, const VELAPI_xInstanceId* id) {
  return ls_RecDel(s, mode, id, &kDelInstance);
}
uint32_t LST_EventRecDel(BA_PTR s, uint32_t mode, const VELAPI_xEvendId* id) {
  return ls_RecDel(s, mode, id, &kDelEvent);
}
uint32_t LST_TaskRecDel(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id) {
  return ls_RecDel(s, mode, id, &kDelTask);
}
uint32_t LST_ABEntryDel(BA_PTR s, uint32_t mode, const VELAPI_xFHId* id) {
  return ls_RecDel(s, mode, id, &kDelABEntry);
}
// Takes the same id type as LST_EventRecDel but looks in the QAPI index, so deleting one of the
// two records does not free the cell of the other.
uint32_t LST_QapiEventRecDel(BA_PTR s, uint32_t mode, const VELAPI_xEvendId* id) {
  return ls_RecDel(s, mode, id, &kDelQEvent);
}
uint32_t LST_QapiEvInstRecDel(BA_PTR s, uint32_t mode, const VELAPI_xInstanceId* id) {
  return ls_RecDel(s, mode, id, &kDelQEvInst);
}
uint32_t LST_QapiEvInstAttRecDel(BA_PTR s, uint32_t mode, const VELAPI_xEvInstAttId* id) {
  return ls_RecDel(s, mode, id, &kDelQEvInstAtt);
}
uint32_t LST_QapiTaskRecDel(BA_PTR s, uint32_t mode, const VELAPI_xTaskId* id) {
  return ls_RecDel(s, mode, id, &kDelQTask);
}
uint32_t LST_QapiABEntryRecDel(BA_PTR s, uint32_t mode, const VELAPI_xFHId* id) {
  return ls_RecDel(s, mode, id, &kDelQABEntry);
}
uint32_t LST_QapiABDel(BA_PTR s, uint32_t mode, const VELAPI_xAddressBookId* id) {
  return ls_RecDel(s, mode, id, &kDelQABook);
}

// Security records have no single id; the 12 bytes that open the record serve as one. The mode is
// checked before the session, so a bad mode is reported even when no store is open.
uint32_t LST_SecurityGet(BA_PTR session, uint32_t mode, const VELAPI_xItemId* grantor,
                         const VELAPI_xItemId* grantee, uint32_t kind,
                         VELAPI_ItemSecurity* record) {
  if (mode != 0) return LS_BAD_MODE;
  // The key is grantor in bytes 0 to 3, grantee in 4 to 7 and kind in 8 to 11, which fills the
  // 12-byte id of kSecurity. A null grantor or grantee leaves its four bytes zero, so the search
  // is for a record stored with zeros there, not for one with any value.
  uint8_t key[12] = {0};
  if (grantor != nullptr) memcpy(key, grantor, 4);
  if (grantee != nullptr) memcpy(key + 4, grantee, 4);
  memcpy(key + 8, &kind, 4);
  // The key array is never null, so LS_NO_RECORD from here means that the index has no such
  // combination.
  return typed_read(session, NDX_GRANTOR_KEY, key, record, 28, LS_NO_RECORD,
                    "LST_SecurityGet: ReadRecById", false);
}

// The record must have room for 404 bytes, the length in kEvent and kDelEvent. A null record turns
// the call into a test of existence.
uint32_t LST_EventRecGetById(BA_PTR session, const VELAPI_xEvendId* id, VELAPI_Event* record) {
  return typed_read(session, NDX_EVENT_KEY, id, record, 404, LS_NO_EVENT, "LST_EventRecGetById",
                    false);
}

// The id is passed on its own, without the 4 bytes that precede it in the stored record.
uint32_t LST_EventInstanceRecGetById(BA_PTR session, const VELAPI_xInstanceId* id,
                                     VELAPI_EventInstance* record) {
  return typed_read(session, NDX_INSTANCE_KEY, id, record, 136, LS_NO_INSTANCE,
                    "LST_EventInstanceRecGetById", false);
}

// Asks typed_read for the open and local checks, so a closed or remote session gets LS_NOT_OPEN or
// LS_NOT_LOCAL before the files are asked for.
uint32_t ls_AttendGetById(BA_PTR session, const VELAPI_xEvInstAttId* id,
                          VELAPI_EventAttendance* record) {
  return typed_read(session, NDX_ATTENDEE_KEY, id, record, 64, LS_NO_ATTEND,
                    "ls_AttendGetById: ReadRecById", true);
}

// The unnamed second argument has no effect. The session checks stand here as well as in
// typed_read because the two early returns below would otherwise answer for a closed store.
uint32_t LST_TaskGetById(BA_PTR session, uint32_t, const VELAPI_xTaskId* id,
                         VELAPI_Task* record) {
  if (session == nullptr || !session->base_open) return LS_NOT_OPEN;
  if (!session->local) return LS_NOT_LOCAL;
  if (id == nullptr) return LS_NO_TASK;
  // A null record ends the call with 0 before the index is searched, so 0 does not show that the
  // task exists. typed_read given a null record would have looked the id up.
  if (record == nullptr) return 0;
  return typed_read(session, NDX_TSK_KEY, id, record, 568, LS_NO_TASK,
                    "LST_TaskGetById: ReadRecById(VELAPI_TASK)", true);
}

// Follows LST_TaskGetById step by step, with the address book index and code. The caller's record
// must hold 3164 bytes.
uint32_t LST_ABEntryGetById(BA_PTR session, uint32_t, const VELAPI_xFHId* id,
                            VELAPI_AddressBookEntry* record) {
  if (session == nullptr || !session->base_open) return LS_NOT_OPEN;
  if (!session->local) return LS_NOT_LOCAL;
  if (id == nullptr) return LS_NO_ABENTRY;
  // As with tasks, 0 is answered here without a lookup.
  if (record == nullptr) return 0;
  return typed_read(session, NDX_AB_RECID_KEY, id, record, 3164, LS_NO_ABENTRY,
                    "LST_ABEntryGetById: ReadRecById(VELAPI_ABENTRY)", true);
}
