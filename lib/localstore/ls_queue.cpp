// Change queues: operation codes, recording changes, cascading removals.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

namespace {

// Bits of each queue.
constexpr uint32_t EV_CREATED = 1, EV_DELETED = 2;
// The bits of the queues do not overlap, so a change word also tells which queue it belongs to.
// The enumerators in ls_qread.cpp test the deleted bits as plain numbers, here 128, so a change
// has to be made in both places.
constexpr uint32_t IN_CREATED = 64, IN_DELETED = 128;
// The created bit is the higher one here, the reverse of the other queues, so code must not infer
// the meaning of a bit from its place.
constexpr uint32_t AT_CREATED = 0x4000, AT_DELETED = 0x1000;
constexpr uint32_t TK_CREATED = 0x10000, TK_DELETED = 0x20000;
constexpr uint32_t AE_CREATED = 0x100000, AE_DELETED = 0x200000;
constexpr uint32_t AB_CREATED = 0x8000000, AB_DELETED = 0x10000000;

// Compares whole values and not masks, so a caller reports one change at a time: with {1, 2, 4,
// 8}, a word of 3 is refused.
bool one_of(uint32_t bit, std::initializer_list<uint32_t> bits) {
  for (uint32_t b : bits)
    if (bit == b) return true;
  return false;
}

// The merge table: what a new bit n does to a queued word q.
void merge(bool queued, uint32_t q, uint32_t n, uint32_t created, uint32_t deleted,
           uint32_t* word, uint32_t* op) {
  // op is 0 for nothing to do, 1 to update the entry, 2 to add one, 3 to remove it; q counts only
  // if queued is true. For events: 1 then 2 gives op 3, 1 then 4 gives op 0 with word 1, 4 then 8
  // gives op 1 with word 12. The created-then-deleted test must precede the plain created test,
  // which would swallow it. A carrier has q = 0, so a new bit 256 gives op 1 with word 256.
  if (!queued) {
    *op = 2;
    *word = n;
  } else if (q == created && n == deleted) {
    *op = 3;
    *word = q;
  } else if (q == created || (q & n) != 0) {
    *op = 0;
    *word = q;
  } else {
    *op = 1;
    *word = q | n;
  }
}

// An event queued as created is created whole on the host by the upload:
// changes of its instances and attendances need no entries.
uint32_t event_created(BA_PTR session, const void* event_id, bool* created) {
  LS_QEVENT q;
  *created = false;
  // Once the word is 1, merge leaves it at 1 whatever change follows, short of a deletion, which
  // removes the entry. That is why a test for equality is enough.
  uint32_t rc = LST_QAPI_EventGet(session, 0, static_cast<const VELAPI_xEvendId*>(event_id), &q);
  // An event that is not queued is the common case and simply not a created one.
  if (rc == LS_NO_EVENT) return 0;
  if (rc != 0) return rc;
  *created = q.changes == EV_CREATED;
  return 0;
}

// Differs from log_step below only in having no blank after the colon.
void log_colon(uint32_t code, const char* op, const char* step) {
  char text[160];
  snprintf(text, sizeof text, "%s:%s", op, step);
  WriteErrLog(2, code, text);
}

void log_step(uint32_t code, const char* op, const char* step) {
  char text[160];
  snprintf(text, sizeof text, "%s: %s", op, step);
  WriteErrLog(2, code, text);
}

// Queue entries (of `entry_length` bytes) whose id begins with `prefix` of
// `prefix_length` bytes, removed one by one from the first key on.
template <typename F>
uint32_t remove_under(BA_PTR session, uint32_t store_number, const void* prefix,
                      uint32_t prefix_length, uint32_t entry_length, const char* op, F remove) {
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = LsSessionFiles(session, &data, &index);
  if (rc != 0) return rc;
  uint32_t internal = 0;
  rc = IndexGet(index, store_number, &internal);
  if (rc != 0) {
    log_step(rc, op, "IndexGet");
    return rc;
  }
  // Each pass searches again from the prefix instead of stepping on, so no position has to survive
  // the deletion. In return, remove must either delete the entry it is given or return non-zero;
  // otherwise the loop would meet the same entry for ever.
  for (;;) {
    uint8_t key[16] = {0};
    memcpy(key, prefix, prefix_length);
    FillPaddingWithZero(store_number, key);
    uint8_t want[16];
    memcpy(want, key, sizeof want);
    uint32_t more = 0;
    LS_CELLHDR header;
    rc = ls_KeyPositionFirst(index, internal, key, &more, &header, store_number);
    if (rc != 0) {
      log_step(rc, op, "ls_KeyPositionFirst");
      return rc;
    }
    if (!more) return 0;
    // Large enough for the entry lengths in use, 20 for instances and 24 for attendances. A longer
    // entry type needs a larger buffer.
    uint8_t entry[24];
    rc = LsEleReadByAddr(data, &header, 0, entry_length, entry);
    if (rc != 0) {
      log_step(rc, op, "LsEleReadByAddr");
      return rc;
    }
    // The entry begins with its id, and its padding bytes are cleared just like those of the key,
    // so that they cannot make equal ids compare as different.
    FillPaddingWithZero(store_number, entry);
    if (memcmp(entry, want, prefix_length) != 0) return 0;
    // A non-zero code ends the loop and is passed on as it is, without a log line.
    // LST_QAPI_EvInstAttModified uses this to look for an entry without removing it.
    rc = remove(entry);
    if (rc != 0) return rc;
  }
}

uint32_t flush(BA_PTR session, const char* op) {
  uint32_t rc = LST_FlushDatabaseFiles(session);
  if (rc != 0) log_colon(rc, op, "LST_FlushDatabaseFiles");
  return rc;
}

}  // namespace

// The index is synced even if syncing the data file failed. When both fail, the data file's code
// is the one returned.
uint32_t LST_FlushDatabaseFiles(BA_PTR session) {
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = LsSessionFiles(session, &data, &index);
  if (rc != 0) return rc;
  rc = LsFileSync(data);
  uint32_t rc2 = KDR_NdxFileSync(index);
  return rc != 0 ? rc : rc2;
}

// Works out what to do and writes nothing to the queue. LS_NO_EVENT means here that the event is
// not queued yet and is no failure. On any other error *word and *op are left unset.
uint32_t LST_QAPI_EventOpCodeCompute(BA_PTR session, const LS_QEVENT* r, uint32_t* word,
                                     uint32_t* op) {
  LS_QEVENT q;
  uint32_t rc = LST_QAPI_EventGet(session, 0, &r->xEventId, &q);
  if (rc != 0 && rc != LS_NO_EVENT) return rc;
  merge(rc == 0, q.changes, r->changes, EV_CREATED, EV_DELETED, word, op);
  return 0;
}

uint32_t LST_QAPI_EvInstOpCodeCompute(BA_PTR session, const LS_QEVINST* r, uint32_t* word,
                                      uint32_t* op) {
  bool created = false;
  uint32_t rc = event_created(session, &r->xInstanceId.xEventId, &created);
  if (rc != 0) return rc;
  // Holds for deletions too: the instance is part of an event the host does not have yet, so there
  // is nothing to tell it.
  if (created) {
    *op = 0;
    *word = 0;
    return 0;
  }
  LS_QEVINST q;
  rc = LST_QAPI_EvInstGet(session, 0, &r->xInstanceId, &q);
  if (rc != 0 && rc != LS_NO_INSTANCE) return rc;
  merge(rc == 0, q.changes, r->changes, IN_CREATED, IN_DELETED, word, op);
  return 0;
}

// Asks whether the event is queued as created, but not whether the instance is. An attendance of
// an instance queued as created thus still gets an entry of its own.
uint32_t LST_QAPI_EvInstAttOpCodeCompute(BA_PTR session, const LS_QEVINSTATT* r, uint32_t* word,
                                         uint32_t* op) {
  bool created = false;
  uint32_t rc = event_created(session, &r->xEvInstAttId.xInstanceId.xEventId, &created);
  if (rc != 0) return rc;
  if (created) {
    *op = 0;
    *word = 0;
    return 0;
  }
  LS_QEVINSTATT q;
  rc = LST_QAPI_EvInstAttGet(session, 0, &r->xEvInstAttId, &q);
  if (rc != 0 && rc != LS_NO_ATTEND) return rc;
  merge(rc == 0, q.changes, r->changes, AT_CREATED, AT_DELETED, word, op);
  return 0;
}

// Tasks have no parent to ask, so the merge table alone decides: 0x40000 followed by 0x80000 gives
// op 1 and the word 0xC0000.
uint32_t LST_QAPI_TaskOpCodeCompute(BA_PTR session, const LS_QTASK* r, uint32_t* word,
                                    uint32_t* op) {
  LS_QTASK q;
  uint32_t rc = LST_QAPI_TaskGet(session, 0, &r->xTaskId, &q);
  if (rc != 0 && rc != LS_NO_TASK) return rc;
  merge(rc == 0, q.changes, r->changes, TK_CREATED, TK_DELETED, word, op);
  return 0;
}

uint32_t LST_QAPI_ABEntryOpCodeCompute(BA_PTR session, const LS_QABENTRY* r, uint32_t* word,
                                       uint32_t* op) {
  LS_QABENTRY q;
  uint32_t rc = LST_QAPI_ABEntryGet(session, 0, &r->xFHId, &q);
  if (rc != 0 && rc != LS_NO_ABENTRY) return rc;
  merge(rc == 0, q.changes, r->changes, AE_CREATED, AE_DELETED, word, op);
  return 0;
}

uint32_t LST_QAPI_ABOpCodeCompute(BA_PTR session, const LS_QADDBOOK* r, uint32_t* word,
                                  uint32_t* op) {
  LS_QADDBOOK q;
  uint32_t rc = LST_QAPI_ABGet(session, 0, &r->xAddressBookId, &q);
  if (rc != 0 && rc != LS_NO_ADDBOOK) return rc;
  merge(rc == 0, q.changes, r->changes, AB_CREATED, AB_DELETED, word, op);
  return 0;
}

// Records one change of an event. r is also a work area: its changes field is overwritten with the
// merged word before it is stored, so the caller does not get its own bit back.
uint32_t LST_QAPI_EventModified(BA_PTR session, uint32_t reserved, LS_QEVENT* r) {
  const char* op_name = "LST_QAPI_EventModified";
  if (reserved != 0) return LS_BAD_MODE;
  if (r == nullptr || !one_of(r->changes, {1, 2, 4, 8})) return LS_BAD_BIT;
  uint32_t word = 0, op = 0;
  uint32_t rc = LST_QAPI_EventOpCodeCompute(session, r, &word, &op);
  if (rc != 0) {
    log_colon(rc, op_name, "LST_QAPI_EventOpCodeCompute");
    return rc;
  }
  // Nothing was written, so the files are not flushed either.
  if (op == 0) return 0;
  // Created and deleted between two uploads: the host never has to know, and the entry goes with
  // all entries below it.
  if (op == 3) {
    rc = LST_QAPI_EventDelete(session, 0, &r->xEventId);
    if (rc != 0) log_colon(rc, op_name, "LST_QAPI_EventDelete");
  } else {
    // A deletion replaces whatever else was queued. With 4 queued and 2 arriving, the merged word
    // 6 becomes 2. The same happens with 2 queued and 4 arriving, so a deleted event stays
    // deleted.
    if (word & EV_DELETED) {
      word = EV_DELETED;
      // The delete below removes the old entry if there is one, so the new one has to be added
      // even where merge asked for an update.
      op = 2;
      // Tolerate is 1 because the deletion may be the first change to this event. Entries of its
      // instances can exist all the same and have to go.
      rc = LST_QAPI_EventDelete(session, 1, &r->xEventId);
      if (rc != 0) {
        log_colon(rc, op_name, "LST_QAPI_EventDelete");
        return rc;
      }
    }
    r->changes = word;
    rc = LST_QAPI_EventAddOrUpdate(session, op, r);
    if (rc != 0) log_colon(rc, op_name, "LST_QAPI_EventAddOrUpdate");
  }
  if (rc != 0) return rc;
  return flush(session, op_name);
}

// Same course as for events, one level down. A carrier for this instance counts as queued with
// word 0, so the first change of its own turns it into a normal entry by an update.
uint32_t LST_QAPI_EvInstModified(BA_PTR session, uint32_t reserved, LS_QEVINST* r) {
  const char* op_name = "LST_QAPI_EvInstModified";
  if (reserved != 0) return LS_BAD_MODE;
  if (r == nullptr || !one_of(r->changes, {64, 128, 256, 512})) return LS_BAD_BIT;
  uint32_t word = 0, op = 0;
  uint32_t rc = LST_QAPI_EvInstOpCodeCompute(session, r, &word, &op);
  if (rc != 0) {
    log_colon(rc, op_name, "LST_QAPI_EvInstOpCodeCompute");
    return rc;
  }
  if (op == 0) return 0;
  if (op == 3) {
    rc = LST_QAPI_EvInstDelete(session, 0, &r->xInstanceId);
    if (rc != 0) log_colon(rc, op_name, "LST_QAPI_EvInstDelete");
  } else {
    // The queued attendances are dropped along with the older entry, as they mean nothing once the
    // instance is deleted: 256 followed by 128 gives 384, which is cut down to 128.
    if (word & IN_DELETED) {
      word = IN_DELETED;
      op = 2;
      rc = LST_QAPI_EvInstDelete(session, 1, &r->xInstanceId);
      if (rc != 0) {
        log_colon(rc, op_name, "LST_QAPI_EvInstDelete");
        return rc;
      }
    }
    r->changes = word;
    rc = LST_QAPI_EvInstAddOrUpdate(session, op, r);
    if (rc != 0) log_colon(rc, op_name, "LST_QAPI_EvInstAddOrUpdate");
  }
  if (rc != 0) return rc;
  return flush(session, op_name);
}

// Besides the attendance's entry, this keeps one rule: an instance with queued attendances has an
// entry in the instance queue, if need be a carrier with changes 0. Enumeration and cascading
// deletes reach attendances through that entry.
uint32_t LST_QAPI_EvInstAttModified(BA_PTR session, uint32_t reserved, LS_QEVINSTATT* r) {
  const char* op_name = "LST_QAPI_EvInstAttModified";
  if (reserved != 0) return LS_BAD_MODE;
  if (r == nullptr || !one_of(r->changes, {0x4000, 0x1000, 0x2000})) return LS_BAD_BIT;
  uint32_t word = 0, op = 0;
  uint32_t rc = LST_QAPI_EvInstAttOpCodeCompute(session, r, &word, &op);
  if (rc != 0) {
    log_colon(rc, op_name, "LST_QAPI_EvInstAttOpCodeCompute");
    return rc;
  }
  if (op == 0) return 0;
  const VELAPI_xInstanceId* inst = &r->xEvInstAttId.xInstanceId;
  LS_QEVINST qi;
  // Looked up before anything is written, as both branches need to know whether the instance has
  // an entry and whether it is a carrier.
  rc = LST_QAPI_EvInstGet(session, 0, inst, &qi);
  bool inst_queued = rc == 0;
  if (rc != 0 && rc != LS_NO_INSTANCE) {
    log_colon(rc, op_name, "LST_QAPI_EvInstGet");
    return rc;
  }
  if (op == 3) {
    rc = LST_QAPI_EvInstAttDelete(session, 0, &r->xEvInstAttId);
    if (rc != 0) {
      log_colon(rc, op_name, "LST_QAPI_EvInstAttDelete");
      return rc;
    }
    // A carrier has no purpose once its last attendance is gone. An entry with a change of its own
    // must stay in any case.
    if (inst_queued && qi.changes == 0) {
      bool others = false;
      // Used as a probe: the callback deletes nothing and returns 1 at the first attendance found,
      // so 1 is an expected result below and not an error.
      rc = remove_under(session, NDX_QAPI_EVINSTATT_KEY, inst, 12, 24, op_name,
                        [&](const uint8_t*) {
                          others = true;
                          return 1u;  // stop at the first one
                        });
      if (rc != 0 && rc != 1) return rc;
      if (!others) {
        rc = LST_QAPI_EvInstDelete(session, 0, inst);
        if (rc != 0) {
          log_colon(rc, op_name, "LST_QAPI_EvInstDelete");
          return rc;
        }
      }
    }
  } else {
    r->changes = word;
    rc = LST_QAPI_EvInstAttAddOrUpdate(session, op, r);
    if (rc != 0) {
      log_colon(rc, op_name, "LST_QAPI_EvInstAttAddOrUpdate(qEvInstAtt)");
      return rc;
    }
    if (!inst_queued) {
      LS_QEVINST carrier;
      // All zero apart from the id: changes 0 is what checksum_get and the clean-up above
      // recognise a carrier by.
      memset(&carrier, 0, sizeof carrier);
      carrier.xInstanceId = *inst;
      rc = LST_QAPI_EvInstAddOrUpdate(session, 0, &carrier);
      if (rc != 0) {
        log_colon(rc, op_name, "LST_QAPI_EvInstAddOrUpdate(qEvInst)");
        return rc;
      }
    }
  }
  return flush(session, op_name);
}

// Deleted tasks are not cut down to the deleted bit as events are; the word may keep earlier bits,
// and readers have to test the deleted bit as a mask.
uint32_t LST_QAPI_TaskModified(BA_PTR session, uint32_t reserved, LS_QTASK* r) {
  const char* op_name = "LST_QAPI_TaskModified";
  if (reserved != 0) return LS_BAD_MODE;
  if (r == nullptr || !one_of(r->changes, {0x10000, 0x20000, 0x40000, 0x80000}))
    return LS_BAD_BIT;
  uint32_t word = 0, op = 0;
  uint32_t rc = LST_QAPI_TaskOpCodeCompute(session, r, &word, &op);
  if (rc != 0) {
    log_colon(rc, op_name, "LST_QAPI_TaskOpCodeCompute");
    return rc;
  }
  if (op == 0) return 0;
  if (op == 3) {
    rc = LST_QapiTaskRecDel(session, 0, &r->xTaskId);
    if (rc != 0) log_colon(rc, op_name, "LST_QAPI_TaskDel");
  } else {
    r->changes = word;
    rc = LST_QAPI_TaskAddOrUpdate(session, op, r);
    if (rc != 0) log_colon(rc, op_name, "LST_QAPI_TaskAddOrUpdate");
  }
  if (rc != 0) return rc;
  return flush(session, op_name);
}

uint32_t LST_QAPI_ABEntryModified(BA_PTR session, uint32_t reserved, LS_QABENTRY* r) {
  const char* op_name = "LST_QAPI_ABEntryModified";
  if (reserved != 0) return LS_BAD_MODE;
  if (r == nullptr || !one_of(r->changes, {0x100000, 0x200000, 0x400000, 0x800000, 0x1000000,
                                           0x2000000, 0x4000000}))
    return LS_BAD_BIT;
  uint32_t word = 0, op = 0;
  uint32_t rc = LST_QAPI_ABEntryOpCodeCompute(session, r, &word, &op);
  if (rc != 0) {
    log_colon(rc, op_name, "LST_QAPI_ABEntryOpCodeCompute");
    return rc;
  }
  if (op == 0) return 0;
  // Created and then deleted before an upload, so removing the single entry is enough; address
  // book entries have no queue entries below them.
  if (op == 3) {
    rc = LST_QapiABEntryRecDel(session, 0, &r->xFHId);
    if (rc != 0) log_colon(rc, op_name, "LST_QapiABEntryRecDel");
  } else {
    r->changes = word;
    rc = LST_QAPI_ABEntryAddOrUpdate(session, op, r);
    if (rc != 0) log_colon(rc, op_name, "LST_QAPI_ABEntryAddOrUpdate");
  }
  if (rc != 0) return rc;
  return flush(session, op_name);
}

uint32_t LST_QAPI_ABModified(BA_PTR session, uint32_t reserved, LS_QADDBOOK* r) {
  const char* op_name = "LST_QAPI_ABModified";
  if (reserved != 0) return LS_BAD_MODE;
  if (r == nullptr || !one_of(r->changes, {0x8000000, 0x10000000, 0x20000000}))
    return LS_BAD_BIT;
  uint32_t word = 0, op = 0;
  uint32_t rc = LST_QAPI_ABOpCodeCompute(session, r, &word, &op);
  if (rc != 0) {
    log_colon(rc, op_name, "LST_QAPI_ABOpCodeCompute");
    return rc;
  }
  // Covers a repeated change, such as 0x20000000 when it is already in the word, and any change
  // other than deletion to a book queued as created.
  if (op == 0) return 0;
  if (op == 3) {
    rc = LST_QapiABDel(session, 0, &r->xAddressBookId);
    if (rc != 0) log_colon(rc, op_name, "LST_QapiABDel");
  } else {
    r->changes = word;
    rc = LST_QAPI_ABookAddOrUpdate(session, op, r);
    if (rc != 0) log_colon(rc, op_name, "LST_QAPI_ABookAddOrUpdate");
  }
  if (rc != 0) return rc;
  return flush(session, op_name);
}

// Removes the event's entry and then the queued instances under it. The attendances go with their
// instances, so none may be queued without an instance entry. With tolerate 1 a missing event
// entry is accepted and the instances are still cleared; other errors end the call.
uint32_t LST_QAPI_EventDelete(BA_PTR session, uint32_t tolerate, const VELAPI_xEvendId* id) {
  const char* op = "LST_QAPI_EventDelete";
  uint32_t rc = LST_QapiEventRecDel(session, 0, id);
  if (rc == LS_E_QEVENT && tolerate == 1) rc = 0;
  if (rc != 0) {
    log_step(rc, op, "LST_QapiEventRecDel");
    return rc;
  }
  // The first 8 bytes of an instance id are the event id, which makes them the prefix for all
  // instances of this event.
  rc = remove_under(session, NDX_QAPI_EVINST_KEY, id, 8, 20, op, [&](const uint8_t* entry) {
    VELAPI_xInstanceId inst;
    // Copied out of the raw bytes, as the entry buffer is not typed or aligned as an id and is
    // filled anew on the next pass.
    memcpy(&inst, entry, sizeof inst);
    uint32_t r = LST_QAPI_EvInstDelete(session, 0, &inst);
    if (r != 0) log_step(r, op, "LST_QAPI_EvInstDelete");
    return r;
  });
  return rc;
}

// The middle step of the cascade: the instance's entry first, then the attendances that share its
// 12-byte id.
uint32_t LST_QAPI_EvInstDelete(BA_PTR session, uint32_t tolerate, const VELAPI_xInstanceId* id) {
  const char* op = "LST_QAPI_EvInstDelete";
  uint32_t rc = LST_QapiEvInstRecDel(session, 0, id);
  if (rc == LS_E_QEVINST && tolerate == 1) rc = 0;
  if (rc != 0) {
    log_step(rc, op, "LST_QapiEvInstRecDel");
    return rc;
  }
  return remove_under(session, NDX_QAPI_EVINSTATT_KEY, id, 12, 24, op,
                      [&](const uint8_t* entry) {
                        VELAPI_xEvInstAttId att;
                        memcpy(&att, entry, sizeof att);
                        // Tolerate is 0: the entry was read a moment ago, so a missing one would
                        // be an error.
                        uint32_t r = LST_QAPI_EvInstAttDelete(session, 0, &att);
                        if (r != 0) log_step(r, op, "LST_QAPI_EvInstAttDelete");
                        return r;
                      });
}

// The last step of the cascade. The tolerate argument is ignored, and a missing entry comes back
// as an error. A carrier left without attendances is not cleared here; LST_QAPI_EvInstAttModified
// sees to that.
uint32_t LST_QAPI_EvInstAttDelete(BA_PTR session, uint32_t, const VELAPI_xEvInstAttId* id) {
  return LST_QapiEvInstAttRecDel(session, 0, id);
}
