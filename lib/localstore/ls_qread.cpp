// Change queues: reading entries, checksums before a change, enumerating,
// removing processed entries, queue sizes; deleting an address book's
// entries.
#include <cstdio>
#include <cstring>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_abfield.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

// Reads the change queues and takes entries out of them. queue_get finds one entry by id and
// serves the typed getters; checksum_get builds on those getters and turns to the stored record
// when no change is queued. enum_step walks a queue one entry per call from the position held in
// the session's index, so a walk begins with mode 1 and goes on with mode 2; the typed enumerators
// then add the stored record. The DeleteFrom functions remove an entry again. The last function
// stands apart: it empties an address book of its stored entries together with their index keys.
uint32_t ls_AttendGetById(BA_PTR session, const VELAPI_xEvInstAttId* id,
                          VELAPI_EventAttendance* record);

namespace {

// A null step logs the operation name alone. snprintf cuts the text to 159 characters and a NUL,
// so a long name cannot run past the buffer.
void log_step(uint32_t code, const char* op, const char* step) {
  char text[160];
  if (step != nullptr) {
    snprintf(text, sizeof text, "%s: %s", op, step);
  } else {
    snprintf(text, sizeof text, "%s", op);
  }
  WriteErrLog(2, code, text);
}

// Looks an id up in the index of store_number and copies the data record it leads to. "Not there"
// comes back as the caller's own missing code, which lets callers tell it from a real file or
// index error. Nothing is logged here, since for many callers a missing entry is a normal answer.
uint32_t queue_get(BA_PTR session, uint32_t reserved, uint32_t store_number, const void* id,
                   void* record, uint32_t length, uint32_t missing) {
  if (reserved != 0) return LS_BAD_MODE;
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = LsSessionFiles(session, &data, &index);
  if (rc != 0) return rc;
  // A null id counts as not found, but only after the session has been checked: a bad session
  // reports its own error first. The DeleteFrom functions rely on this when they pass null on.
  if (id == nullptr) return missing;
  uint32_t found = 0;
  rc = ReadRecById(index, data, store_number, id, record, length, &found);
  if (rc != 0) return rc;
  return found ? 0 : missing;
}

// Address book records are fetched by the same id lookup as queue entries, just with the key of
// the stored books.
uint32_t book_get(BA_PTR session, const VELAPI_xAddressBookId* id, VELAPI_AddressBook* record) {
  return queue_get(session, 0, NDX_ADDBOOK_KEY, id, record, sizeof *record, LS_NO_ADDBOOK);
}

// The checksum of a record before a change: the queued one, else the
// stored record's.
template <typename Q, typename R, typename GetQ, typename GetR>
uint32_t checksum_get(const char* op, uint32_t missing_q, uint16_t type, uint32_t* checksum,
                      GetQ get_q, GetR get_r) {
  // Filled by get_q on success only, so q.changes may be looked at only after rc has been found to
  // be 0.
  Q q;
  uint32_t rc = get_q(&q);
  // A carrier entry (no change of its own, checksum 0) only leads to the
  // record's queued attendances: the record is still as downloaded, and its
  // checksum is taken from the stored record.
  if (rc == 0 && q.changes != 0) {
    if (checksum != nullptr) *checksum = q.checksum;
    return 0;
  }
  // Reached with rc 0 for a carrier entry and with missing_q when nothing is queued; both go on to
  // the stored record. Any other code is a real failure and must not be hidden by a checksum from
  // the store.
  if (rc != 0 && rc != missing_q) {
    log_step(rc, op, nullptr);
    return rc;
  }
  // If the stored record cannot be read either, its getter's code is returned and *checksum keeps
  // its old value.
  R record;
  rc = get_r(&record);
  if (rc != 0) {
    log_step(rc, op, nullptr);
    return rc;
  }
  if (checksum != nullptr) *checksum = LsRecordCheckSum(type, &record);
  return 0;
}

// One step of a queue enumeration: the queue record at the first (mode 1)
// or next (mode 2) key; *end when there is none.
uint32_t enum_step(BA_PTR session, uint32_t reserved, uint32_t mode, uint32_t store_number,
                   void* queued, uint32_t length, uint8_t* end, const char* op) {
  // The arguments are checked before *end is written, so after LS_BAD_MODE, LS_BAD_BIT or 1 the
  // caller must go by the return code and not by *end.
  if (reserved != 0) return LS_BAD_MODE;
  if (queued == nullptr || end == nullptr) {
    log_step(1, op, nullptr);
    return 1;
  }
  if (mode != 1 && mode != 2) return LS_BAD_BIT;
  *end = 0;
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = LsSessionFiles(session, &data, &index);
  if (rc != 0) return rc;
  // The index functions work with an internal number, which IndexGet looks up for the store number
  // on each step.
  uint32_t internal = 0;
  rc = IndexGet(index, store_number, &internal);
  if (rc != 0) {
    log_step(rc, op, "IndexGet");
    return rc;
  }
  uint32_t more = 0;
  LS_CELLHDR header;
  // Mode 1 positions by key and so starts the walk anew, whatever an earlier walk left behind.
  if (mode == 1) {
    uint8_t key[16] = {0};
    rc = ls_KeyPositionFirst(index, internal, key, &more, &header, store_number);
    if (rc != 0) log_step(rc, op, "ls_KeyPositionFirst()");
  } else {
    // Takes no key: it moves on from the position left in this index by the step before, so mode 2
    // has a meaning only after a mode 1 call on the same session and queue.
    rc = ls_KeyPositionNext(index, internal, &more, &header);
    if (rc != 0) log_step(rc, op, "ls_KeyPositionNext()");
  }
  if (rc != 0) return rc;
  // Running out of keys is no error: the result is 0 with *end = 1, and the queued buffer is left
  // untouched.
  if (!more) {
    *end = 1;
    return 0;
  }
  // The index yields only the cell header, the address of the entry; the entry itself is read from
  // the data file through it.
  rc = LsEleReadByAddr(data, &header, 0, length, queued);
  if (rc != 0) log_step(rc, op, "LsEleReadByAddr");
  return rc;
}

// Counts the keys of the queue's index without reading an entry. In the instance queue this takes
// in carrier entries too, so the number can be higher than that of instances with a change of
// their own.
uint32_t queue_size(BA_PTR session, uint32_t store_number, uint32_t* count, const char* op) {
  void* index = nullptr;
  uint32_t rc = LsSessionFiles(session, nullptr, &index);
  if (rc != 0) return rc;
  uint32_t internal = 0, n = 0;
  rc = IndexGet(index, store_number, &internal);
  // The key count has no parameter for the internal number, so the index has to be opened first.
  // The three calls form a chain in which the first failure skips the rest, and one message serves
  // for all of them.
  if (rc == 0) rc = KDR_NdxOpen(index, internal);
  if (rc == 0) rc = KDR_NdxGetNumKeys(index, &n);
  if (rc != 0) {
    log_step(rc, op, "KDR_NdxGetNumKeys");
    return rc;
  }
  if (count != nullptr) *count = n;
  return 0;
}

}  // namespace

uint32_t LST_QAPI_EventGet(BA_PTR s, uint32_t reserved, const VELAPI_xEvendId* id,
                           LS_QEVENT* r) {
  return queue_get(s, reserved, NDX_QAPI_EVENT_KEY, id, r, sizeof *r, LS_NO_EVENT);
}
uint32_t LST_QAPI_EvInstGet(BA_PTR s, uint32_t reserved, const VELAPI_xInstanceId* id,
                            LS_QEVINST* r) {
  return queue_get(s, reserved, NDX_QAPI_EVINST_KEY, id, r, sizeof *r, LS_NO_INSTANCE);
}
uint32_t LST_QAPI_EvInstAttGet(BA_PTR s, uint32_t reserved, const VELAPI_xEvInstAttId* id,
                               LS_QEVINSTATT* r) {
  return queue_get(s, reserved, NDX_QAPI_EVINSTATT_KEY, id, r, sizeof *r, LS_NO_ATTEND);
}
uint32_t LST_QAPI_TaskGet(BA_PTR s, uint32_t reserved, const VELAPI_xTaskId* id, LS_QTASK* r) {
  return queue_get(s, reserved, NDX_QAPI_TASK_KEY, id, r, sizeof *r, LS_NO_TASK);
}
uint32_t LST_QAPI_ABEntryGet(BA_PTR s, uint32_t reserved, const VELAPI_xFHId* id,
                             LS_QABENTRY* r) {
  return queue_get(s, reserved, NDX_QAPI_ABENTRY_KEY, id, r, sizeof *r, LS_NO_ABENTRY);
}
uint32_t LST_QAPI_ABGet(BA_PTR s, uint32_t reserved, const VELAPI_xAddressBookId* id,
                        LS_QADDBOOK* r) {
  return queue_get(s, reserved, NDX_QAPI_ADDBOOK_KEY, id, r, sizeof *r, LS_NO_ADDBOOK);
}

// While a change is queued, this returns the checksum kept in the entry, so later changes to the
// same event still get the value from before the first one. The second argument is not looked at;
// the getter is called with 0 in its place.
uint32_t LST_QAPI_EventCheckSumGet(BA_PTR s, uint32_t, const VELAPI_xEvendId* id,
                                   uint32_t* checksum) {
  return checksum_get<LS_QEVENT, VELAPI_Event>(
      "LST_QAPI_EventCheckSumGet", LS_NO_EVENT, LSTKEY_EVENT, checksum,
      [&](LS_QEVENT* q) { return LST_QAPI_EventGet(s, 0, id, q); },
      [&](VELAPI_Event* r) { return LST_EventRecGetById(s, id, r); });
}
// Instances are where carrier entries occur: one with changes 0 is passed over, and the checksum
// is computed from the stored instance.
uint32_t LST_QAPI_EvInstCheckSumGet(BA_PTR s, uint32_t, const VELAPI_xInstanceId* id,
                                    uint32_t* checksum) {
  return checksum_get<LS_QEVINST, VELAPI_EventInstance>(
      "LST_QAPI_EvInstCheckSumGet", LS_NO_INSTANCE, LSTKEY_INSTANCE, checksum,
      [&](LS_QEVINST* q) { return LST_QAPI_EvInstGet(s, 0, id, q); },
      [&](VELAPI_EventInstance* r) { return LST_EventInstanceRecGetById(s, id, r); });
}
// The id holds the instance id and, within it, the event id, so one attendance is found without a
// scan of the instance.
uint32_t LST_QAPI_EvInstAttCheckSumGet(BA_PTR s, uint32_t, const VELAPI_xEvInstAttId* id,
                                       uint32_t* checksum) {
  return checksum_get<LS_QEVINSTATT, VELAPI_EventAttendance>(
      "LST_QAPI_EvInstAttCheckSumGet", LS_NO_ATTEND, LSTKEY_ATTEND, checksum,
      [&](LS_QEVINSTATT* q) { return LST_QAPI_EvInstAttGet(s, 0, id, q); },
      [&](VELAPI_EventAttendance* r) { return ls_AttendGetById(s, id, r); });
}
uint32_t LST_QAPI_TaskCheckSumGet(BA_PTR s, uint32_t, const VELAPI_xTaskId* id,
                                  uint32_t* checksum) {
  return checksum_get<LS_QTASK, VELAPI_Task>(
      "LST_QAPI_TaskCheckSumGet", LS_NO_TASK, LSTKEY_TASK, checksum,
      [&](LS_QTASK* q) { return LST_QAPI_TaskGet(s, 0, id, q); },
      [&](VELAPI_Task* r) { return LST_TaskGetById(s, 0, id, r); });
}
// The type code passed along must fit the record type of the template, as LsRecordCheckSum gets
// the record by address and has only that code to tell what it is.
uint32_t LST_QAPI_ABEntryCheckSumGet(BA_PTR s, uint32_t, const VELAPI_xFHId* id,
                                     uint32_t* checksum) {
  return checksum_get<LS_QABENTRY, VELAPI_AddressBookEntry>(
      "LST_QAPI_ABEntryCheckSumGet", LS_NO_ABENTRY, LSTKEY_ADDBOOKENTRY, checksum,
      [&](LS_QABENTRY* q) { return LST_QAPI_ABEntryGet(s, 0, id, q); },
      [&](VELAPI_AddressBookEntry* r) { return LST_ABEntryGetById(s, 0, id, r); });
}
uint32_t LST_QAPI_ABCheckSumGet(BA_PTR s, uint32_t, const VELAPI_xAddressBookId* id,
                                uint32_t* checksum) {
  return checksum_get<LS_QADDBOOK, VELAPI_AddressBook>(
      "LST_QAPI_ABCheckSumGet", LS_NO_ADDBOOK, LSTKEY_ADDBOOK, checksum,
      [&](LS_QADDBOOK* q) { return LST_QAPI_ABGet(s, 0, id, q); },
      [&](VELAPI_AddressBook* r) { return book_get(s, id, r); });
}

// Passing a null record walks the queue entries alone, with no reads of the stored events.
uint32_t LST_QAPI_EventEnum(BA_PTR s, uint32_t reserved, uint32_t mode, LS_QEVENT* q,
                            VELAPI_Event* record, uint8_t* end) {
  const char* op = "LST_QAPI_EventEnum";
  uint32_t rc = enum_step(s, reserved, mode, NDX_QAPI_EVENT_KEY, q, sizeof *q, end, op);
  // The order of the tests matters: a null end makes enum_step return 1, so *end is not reached in
  // that case.
  if (rc != 0 || *end || record == nullptr) return rc;
  // 2 is the deleted bit of the event queue. For a deletion the stored event is not looked up, and
  // the caller gets a zeroed record with the queue entry.
  if (q->changes & 2) {
    memset(record, 0, sizeof *record);
    return 0;
  }
  rc = LST_EventRecGetById(s, &q->xEventId, record);
  if (rc != 0) log_step(rc, op, "LST_EventRecGetById");
  return rc;
}

// Gives one queued instance per call together with its queued attendances. An attendance without
// an entry for its instance would not be met here, which is why LST_QAPI_EvInstAttModified adds a
// carrier entry.
uint32_t LST_QAPI_EvInstEnum(BA_PTR s, uint32_t reserved, uint32_t mode, LS_QEVINST* q,
                             VELAPI_EventInstance* record, BK_LIST* attendances, uint8_t* end) {
  const char* op = "LST_QAPI_EvInstEnum";
  uint32_t rc = enum_step(s, reserved, mode, NDX_QAPI_EVINST_KEY, q, sizeof *q, end, op);
  if (rc != 0 || *end) return rc;
  if (record != nullptr) {
    // 128 is the deleted bit of this queue. A carrier has changes 0, so it takes the other branch
    // and its stored instance is read.
    if (q->changes & 128) {
      memset(record, 0, sizeof *record);
    } else {
      rc = LST_EventInstanceRecGetById(s, &q->xInstanceId, record);
      if (rc != 0) {
        log_step(rc, op, "LST_EventInstanceRecGetById");
        return rc;
      }
    }
  }
  if (attendances == nullptr) return 0;
  // A list is made only when the caller brings none. An existing list is added to and not emptied
  // here, so a caller who reuses one across steps collects the attendances of several instances.
  // The list is not freed here, on failure either; it stays with the caller.
  if (*attendances == nullptr) {
    rc = BK_ListCreate(attendances, 16, 24, BK_LIST_PLAIN, BK_CmpBytes, nullptr);
    if (rc != 0) {
      log_step(rc, op, "BK_ListCreate");
      return rc;
    }
  }
  LS_FILE* data = nullptr;
  void* index = nullptr;
  rc = LsSessionFiles(s, &data, &index);
  if (rc != 0) return rc;
  uint32_t internal = 0;
  rc = IndexGet(index, NDX_QAPI_EVINSTATT_KEY, &internal);
  if (rc != 0) return rc;
  uint8_t key[16] = {0};
  // The first 12 bytes of an attendance key are the instance id. With the rest zero, the search
  // starts at the front of that instance's attendances.
  memcpy(key, &q->xInstanceId, 12);
  FillPaddingWithZero(NDX_QAPI_EVINSTATT_KEY, key);
  uint8_t want[12];
  memcpy(want, key, 12);
  uint32_t more = 0;
  LS_CELLHDR header;
  rc = ls_KeyPositionFirst(index, internal, key, &more, &header, NDX_QAPI_EVINSTATT_KEY);
  while (rc == 0 && more) {
    LS_QEVINSTATT a;
    rc = LsEleReadByAddr(data, &header, 0, sizeof a, &a);
    if (rc != 0) break;
    // The index runs on into the attendances of other instances, so the first entry with different
    // leading 12 bytes ends the list. This is the normal end and leaves rc at 0.
    if (memcmp(&a, want, 12) != 0) break;
    rc = BK_ListAddTo(*attendances, &a.xEvInstAttId, &a);
    if (rc != 0) {
      log_step(rc, op, "BK_ListAddTo");
      return rc;
    }
    rc = ls_KeyPositionNext(index, internal, &more, &header);
  }
  return rc;
}

uint32_t LST_QAPI_TaskEnum(BA_PTR s, uint32_t reserved, uint32_t mode, LS_QTASK* q,
                           VELAPI_Task* record, uint8_t* end) {
  const char* op = "LST_QAPI_TaskEnum";
  uint32_t rc = enum_step(s, reserved, mode, NDX_QAPI_TASK_KEY, q, sizeof *q, end, op);
  if (rc != 0 || *end || record == nullptr) return rc;
  // 0x20000 is the deleted bit of tasks. It is tested as a mask because the word can hold other
  // bits as well: a change 0x40000 followed by a deletion is queued as 0x60000.
  if (q->changes & 0x20000) {
    memset(record, 0, sizeof *record);
    return 0;
  }
  rc = LST_TaskGetById(s, 0, &q->xTaskId, record);
  if (rc != 0) log_step(rc, op, "LST_TaskGetById");
  return rc;
}

uint32_t LST_QAPI_ABEntryEnum(BA_PTR s, uint32_t reserved, uint32_t mode, LS_QABENTRY* q,
                              VELAPI_AddressBookEntry* record, uint8_t* end) {
  const char* op = "LST_QAPI_ABEntryEnum";
  uint32_t rc = enum_step(s, reserved, mode, NDX_QAPI_ABENTRY_KEY, q, sizeof *q, end, op);
  if (rc != 0 || *end || record == nullptr) return rc;
  // 0x200000 marks a deleted entry, possibly joined with earlier change bits, as in 0x600000.
  if (q->changes & 0x200000) {
    memset(record, 0, sizeof *record);
    return 0;
  }
  rc = LST_ABEntryGetById(s, 0, &q->xFHId, record);
  if (rc != 0) log_step(rc, op, "LST_ABEntryGetById");
  return rc;
}

uint32_t LST_QAPI_AddressBookEnum(BA_PTR s, uint32_t reserved, uint32_t mode, LS_QADDBOOK* q,
                                  VELAPI_AddressBook* record, uint8_t* end) {
  const char* op = "LST_QAPI_AddressBookEnum";
  uint32_t rc = enum_step(s, reserved, mode, NDX_QAPI_ADDBOOK_KEY, q, sizeof *q, end, op);
  if (rc != 0 || *end || record == nullptr) return rc;
  // 0x10000000 marks a deleted address book; with an earlier 0x20000000 the word is 0x30000000 and
  // still passes this test.
  if (q->changes & 0x10000000) {
    memset(record, 0, sizeof *record);
    return 0;
  }
  rc = book_get(s, &q->xAddressBookId, record);
  if (rc != 0) log_step(rc, op, "LST_AddressBookGetById");
  return rc;
}

// Takes out the event's own entry. It calls LST_QapiEventRecDel directly and not
// LST_QAPI_EventDelete, so the pass over the event's queued instances is not made here.
uint32_t LST_QAPI_EventDeleteFrom(BA_PTR s, uint32_t reserved, const LS_QEVENT* q) {
  const char* op = "LST_QAPI_EventDeleteFrom";
  if (reserved != 0) return LS_BAD_MODE;
  LS_QEVENT stored;
  // Reading the entry first turns a null q or an event that is no longer queued into LS_NO_EVENT
  // before any deletion is tried.
  uint32_t rc = LST_QAPI_EventGet(s, 0, q != nullptr ? &q->xEventId : nullptr, &stored);
  if (rc != 0) {
    log_step(rc, op, "LST_QAPI_EventGet");
    return rc;
  }
  rc = LST_QapiEventRecDel(s, 0, &stored.xEventId);
  if (rc != 0) log_step(rc, op, "LST_QapiEventRecDel");
  return rc;
}

// Unlike the event version, this goes through the cascading delete, so the queued attendances of
// the instance leave the queue with it.
uint32_t LST_QAPI_EvInstDeleteFrom(BA_PTR s, uint32_t reserved, const LS_QEVINST* q) {
  const char* op = "LST_QAPI_EvInstDeleteFrom";
  if (reserved != 0) return LS_BAD_MODE;
  LS_QEVINST stored;
  uint32_t rc = LST_QAPI_EvInstGet(s, 0, q != nullptr ? &q->xInstanceId : nullptr, &stored);
  if (rc != 0) {
    log_step(rc, op, "LST_QAPI_EvInstGet");
    return rc;
  }
  rc = LST_QAPI_EvInstDelete(s, 0, &stored.xInstanceId);
  if (rc != 0) log_step(rc, op, "LST_QAPI_EvInstDelete");
  return rc;
}

uint32_t LST_QAPI_TaskDeleteFrom(BA_PTR s, uint32_t reserved, const LS_QTASK* q) {
  const char* op = "LST_QAPI_TaskDeleteFrom";
  if (reserved != 0) return LS_BAD_MODE;
  LS_QTASK stored;
  uint32_t rc = LST_QAPI_TaskGet(s, 0, q != nullptr ? &q->xTaskId : nullptr, &stored);
  if (rc != 0) {
    log_step(rc, op, "LST_QAPI_TaskGet");
    return rc;
  }
  // The id is taken from the entry just read, so the deletion names what is really in the queue.
  // Of the caller's q, only the id was used.
  rc = LST_QapiTaskRecDel(s, 0, &stored.xTaskId);
  if (rc != 0) log_step(rc, op, "LST_QapiTaskRecDel");
  return rc;
}

uint32_t LST_QAPI_EventQueueSizeGet(BA_PTR s, uint32_t* count) {
  return queue_size(s, NDX_QAPI_EVENT_KEY, count, "LST_QAPI_EventQueueSizeGet");
}
uint32_t LST_QAPI_EvInstQueueSizeGet(BA_PTR s, uint32_t* count) {
  return queue_size(s, NDX_QAPI_EVINST_KEY, count, "LST_QAPI_EvInstQueueSizeGet");
}
uint32_t LST_QAPI_TaskQueueSizeGet(BA_PTR s, uint32_t* count) {
  return queue_size(s, NDX_QAPI_TASK_KEY, count, "LST_QAPI_TaskQueueSizeGet");
}
uint32_t LST_QAPI_ABEntryQueueSizeGet(BA_PTR s, uint32_t* count) {
  return queue_size(s, NDX_QAPI_ABENTRY_KEY, count, "LST_QAPI_ABEntryQueueSizeGet");
}
uint32_t LST_QAPI_AddressBookQueueSizeGet(BA_PTR s, uint32_t* count) {
  return queue_size(s, NDX_QAPI_ADDBOOK_KEY, count, "LST_QAPI_AddressBookQueueSizeGet");
}

// Deletes entry by entry with a fresh search each time. A failure stops the loop, and the entries
// deleted up to then stay deleted. None of the LST_QAPI functions is called, so nothing is put in
// the change queues from here. A book without entries gives 0.
uint32_t AddressBookEntriesDeleteAll(BA_PTR session, const VELAPI_xAddressBookId* id) {
  const char* op = "AddressBookEntriesDeleteAll";
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = LsSessionFiles(session, &data, &index);
  if (rc != 0) return rc;
  if (id == nullptr) return LS_NO_ADDBOOK;
  uint32_t internal = 0;
  rc = IndexGet(index, NDX_AB_FIELD_KEY, &internal);
  if (rc != 0) {
    log_step(rc, op, "IndexGet");
    return rc;
  }
  const uint16_t field = 9474;
  for (;;) {
    uint8_t key[LS_AB_KEY_SIZE];
    LST_ABField_StuffFieldIdKey(field, id, nullptr, nullptr, key);
    uint8_t want[LS_AB_KEY_SIZE];
    // Kept apart from the search key, because key is handed to ls_KeyPositionFirst while the
    // comparison below needs the prefix as it was built.
    memcpy(want, key, sizeof want);
    FillPaddingWithZero(NDX_AB_FIELD_KEY, want);
    uint32_t more = 0;
    LS_CELLHDR header;
    rc = ls_KeyPositionFirst(index, internal, key, &more, &header, NDX_AB_FIELD_KEY);
    if (rc != 0) {
      log_step(rc, op, "ls_KeyPositionFirst");
      return rc;
    }
    // No key at or after the start: the book has no entries left.
    if (!more) return 0;
    uint8_t got[LS_AB_KEY_SIZE];
    // Reads the key at the position just set, so no other move in this index may come between the
    // two calls.
    rc = KDR_NdxGetCurrent(index, internal, got, sizeof got, nullptr, 0);
    if (rc != 0) {
      log_step(rc, op, "KDR_NdxGetCurrent");
      return rc;
    }
    if (memcmp(got, want, 12) != 0) return 0;  // another field or book
    VELAPI_AddressBookEntry entry;
    // The entry has to be read before it is deleted: ABEntryKeysUpdate below needs its contents to
    // work out which index keys belong to it.
    rc = LsEleReadByAddr(data, &header, 0, sizeof entry, &entry);
    if (rc != 0) {
      log_step(rc, op, "LseleReadByAddr(addBookRec)");
      return rc;
    }
    rc = LsEleDelete(data, 0, &header);
    if (rc != 0) {
      log_step(rc, op, "LsEleDelete (CellHeader)");
      return rc;
    }
    // With no new entry given, the old entry's keys are dropped. The loop depends on this: if the
    // key stayed, the next search would find the same one again.
    rc = ABEntryKeysUpdate(index, &entry, &header, nullptr, nullptr);
    if (rc != 0) {
      log_step(rc, op, "ABEntryKeysUpdate");
      return rc;
    }
  }
}
