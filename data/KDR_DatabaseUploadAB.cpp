// Replays of the store's address-book queues on the server: entries and
// address books created, deleted or rewritten off-line. The local records
// are read through the transfer session, the server's through the calendar
// session. As with the agenda's queues, a server record that others changed
// since the download is asked about with the host's "modified" state (also
// before a deletion), and a queued change leaves its queue only when it was
// applied or the user declined it.
#include <cstring>
#include <vector>

#include "data/KDR_ABEntryRecord.h"
#include "data/KDR_Database.h"
#include "data/KDR_DatabaseLSTFailures.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_UploadQueueChoice.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_abook_codes.h"
#include "lib/api/api_attach.h"
#include "lib/api/api_codes.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_fholder.h"
#include "lib/api/velapi_abcompare.h"
#include "lib/api/velapi_compare.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_store.h"

namespace {
using kdr_lst::Check;
using kdr_lst::kFile;
using kdr_lst::Reported;

// Change bits of the entry queue.
constexpr uint32_t kEntryCreated = 0x100000;
constexpr uint32_t kEntryDeleted = 0x200000;
constexpr uint32_t kEntryRewritten = 0x400000;
// Change bits of the address-book queue.
constexpr uint32_t kBookCreated = 0x8000000;
constexpr uint32_t kBookDeleted = 0x10000000;
constexpr uint32_t kBookRewritten = 0x20000000;

// The streams in the order they are copied, each with the bit the store
// queues for its change and the location of its failure. The store queues
// a change of the other addresses and other phones as a rewrite of the
// entry, so a rewrite copies those two as well.
struct StreamStep {
  uint32_t kind;
  uint32_t bits;
  int location;
};
const StreamStep kStreamSteps[6] = {
    {AB_STREAM_GENERAL, 0x800000, 1182},
    {AB_STREAM_NOTE, 0x4000000, 1183},
    {AB_STREAM_BITMAP, 0x2000000, 1184},
    {AB_STREAM_OTHER_ADDRESSES, 0x40000000 | kEntryRewritten, 1185},
    {AB_STREAM_OTHER_PHONES, 0x80000000 | kEntryRewritten, 1186},
    {AB_STREAM_HISTORY, 0x1000000, 1187},
};
constexpr uint32_t kStreamBits = 0x800000 | 0x1000000 | 0x2000000 | 0x4000000 | 0x40000000 |
                                 0x80000000;
constexpr uint32_t kStreamSize = 32768;

// "No such entry" or "no such book" from the server or from a store.
bool IsMissingEntry(uint32_t code) {
  return code == FH_NOT_FOUND || code == ABE_DELETE_MISSING || code == LS_NO_ABENTRY;
}
bool IsMissingBook(uint32_t code) { return code == 0x132E6 || code == LS_NO_ADDBOOK; }
// A stream that is not there to remove; a host that keeps no streams has
// none to remove either.
bool IsNoStream(uint32_t code) {
  return code == 0 || code == 0x13209 || code == API_NO_COMMENT || code == API_UNSUPPORTED;
}

// The server's entry. The server does not hold the record's header (its
// address book, creator and header words); they are taken from the store's
// copy while it exists, else the book is the server's and the creator the
// signed-on user, as a download by that user stores them. So the checksum
// of the result equals the queued one while nobody changed the entry.
uint32_t HostEntryGet(BA_PTR host, BA_PTR store, const VELAPI_xFHId& id,
                      const VELAPI_xItemId& me, VELAPI_AddressBookEntry& out) {
  VELAPI_AddressBookEntry local;
  std::memset(&out, 0, sizeof out);
  if (::ABEntryGetById(store, 0, 0, &id, &local) == 0) {
    out.xAddressBookId = local.xAddressBookId;
    out.xItemId = local.xItemId;
    out.header1 = local.header1;
    out.header2 = local.header2;
    out.header3 = local.header3;
  } else {
    out.xItemId = me;
    KDR_ABEntryBookFromHolder(host, id, out.xAddressBookId);
  }
  out.xABEntryId = id;
  return ::ABEntryGetById(host, 0, 0, &id, &out);
}

// The server's book, read into a zeroed record so that its checksum is
// comparable with the store's.
uint32_t HostBookGet(BA_PTR host, const VELAPI_xAddressBookId& id, VELAPI_AddressBook& out) {
  std::memset(&out, 0, sizeof out);
  return ::AddressBookGetById(host, 0, &id, &out);
}

// The change bits of one queue.
struct QueueBits {
  uint32_t created;
  uint32_t deleted;
  uint32_t rewritten;
};

// The replay of one queued change, the same for entries and books; `replay`
// gives the steps of its kind. A creation creates the record. A deletion of
// a record still on the server is asked about (with the "modified" state
// when others changed it) before it goes. A rewrite of a record gone from
// the server creates it again; of one others changed, it is asked about
// unless the server's copy already equals the store's (SameAsStore: 1
// equal, 0 not, -1 reported read failure). A service exception is reported
// where it was raised. The change leaves its queue only when it was applied
// or the user declined it.
template <class Replay>
bool ReplayQueued(uint32_t bits, const QueueBits& kinds, Replay& replay) {
  bool done = false;
  try {
    if (bits == 0) {
      done = true;
    } else if ((bits & kinds.created) != 0) {
      done = replay.Create();
    } else if ((bits & kinds.deleted) != 0) {
      done = true;
      if (!replay.IsMissing() && replay.ConfirmDeletion(replay.IsChanged()))
        done = replay.Delete();
    } else if ((bits & kinds.rewritten) != 0) {
      if (replay.IsMissing()) {
        done = replay.Create();
      } else {
        bool write = true;
        if (replay.IsChanged()) {
          int same = replay.SameAsStore();
          if (same < 0) return false;
          if (same == 1)
            write = false;
          else if (!replay.ConfirmUpdate())
            return replay.Dequeue();
        }
        done = replay.Rewrite(write);
      }
    } else {
      ReportInternalError(kFile, 1170);
    }
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) throw;
    ReportError(kFile, KDR_Except::s_line, KDR_Except::s_code);
    done = false;
  }
  return done && replay.Dequeue();
}
}  // namespace

// --- Choice of the next entry ------------------------------------------------------------------

void KDR_Database::UploadNextABEntryChange(LS_QABENTRY& entry, bool& end) {
  ApiStoreLock lock(m_transferSession, false);
  kdr_lst::NextQueuedChange(::LST_QAPI_ABEntryEnum, m_transferSession, kEntryDeleted, 1140,
                            kdr_lst::SkipNone(), entry, end);
}

void KDR_Database::UploadNextAddressBookChange(LS_QADDBOOK& entry, bool& end) {
  ApiStoreLock lock(m_transferSession, false);
  kdr_lst::NextQueuedChange(::LST_QAPI_AddressBookEnum, m_transferSession, kBookDeleted, 1150,
                            kdr_lst::SkipNone(), entry, end);
}

// --- Tests of the server's records ---------------------------------------------------------------

bool KDR_Database::IsABEntryMissingOnHost(const VELAPI_xFHId& id) {
  VELAPI_AddressBookEntry host;
  uint32_t code = HostEntryGet(m_session, m_transferSession, id, m_itemId, host);
  if (IsMissingEntry(code)) return true;
  return !Reported(1177, code);
}

bool KDR_Database::IsABEntryChangedOnHost(const VELAPI_xFHId& id, uint32_t checksum) {
  VELAPI_AddressBookEntry host;
  if (!Reported(1178, HostEntryGet(m_session, m_transferSession, id, m_itemId, host)))
    return false;
  return LsRecordCheckSum(LSTKEY_ADDBOOKENTRY, &host) != checksum;
}

bool KDR_Database::IsAddressBookMissingOnHost(const VELAPI_xAddressBookId& id) {
  VELAPI_AddressBook host;
  uint32_t code = HostBookGet(m_session, id, host);
  if (IsMissingBook(code)) return true;
  return !Reported(1197, code);
}

bool KDR_Database::IsAddressBookChangedOnHost(const VELAPI_xAddressBookId& id,
                                              uint32_t checksum) {
  VELAPI_AddressBook host;
  if (!Reported(1198, HostBookGet(m_session, id, host))) return false;
  return LsRecordCheckSum(LSTKEY_ADDBOOK, &host) != checksum;
}

// --- Entries ---------------------------------------------------------------------------------------

bool KDR_Database::ReplayABEntryChange(const LS_QABENTRY& entry) {
  struct Replay {
    KDR_Database& db;
    const LS_QABENTRY& entry;
    const VELAPI_xFHId& id;

    bool Create() { return db.CreateHostABEntry(id); }
    bool IsMissing() { return db.IsABEntryMissingOnHost(id); }
    bool IsChanged() { return db.IsABEntryChangedOnHost(id, entry.checksum); }
    bool ConfirmDeletion(bool changed) {
      return db.ConfirmHostDeletion(KDR_RECONCILE_ABENTRY, &id, changed);
    }
    bool ConfirmUpdate() { return db.ConfirmHostUpdate(KDR_RECONCILE_ABENTRY, &id); }
    bool Delete() {
      VELAPI_AddressBookEntry host;
      if (HostEntryGet(db.m_session, db.m_transferSession, id, db.m_itemId, host) == 0)
        db.m_sharedData->RefreshABEntryRecord(host, 2);
      uint32_t code = ::ABEntryDeleteById(db.m_session, 0, &id);
      bool deleted = IsMissingEntry(code) || Reported(1176, code);
      db.m_sharedData->NotifyChanges(nullptr, false);
      return deleted;
    }
    int SameAsStore() {
      VELAPI_AddressBookEntry host, local;
      uint32_t code = HostEntryGet(db.m_session, db.m_transferSession, id, db.m_itemId, host);
      if (!Reported(1179, code) ||
          !Reported(1180, ::ABEntryGetById(db.m_transferSession, 0, 0, &id, &local)))
        return -1;
      return ABEntryCompare(&host, &local) == 0 ? 1 : 0;
    }
    // Others made the server's record what the store holds: no fields to
    // write, but the streams still go.
    bool Rewrite(bool write) {
      return (!write || db.WriteHostABEntry(id)) && db.ReplayABEntryStreams(id, id, entry.changes);
    }
    bool Dequeue() { return db.RemoveABEntryFromQueue(entry); }
  } replay{*this, entry, entry.xFHId};
  return ReplayQueued(entry.changes, {kEntryCreated, kEntryDeleted, kEntryRewritten | kStreamBits},
                      replay);
}

bool KDR_Database::RemoveABEntryFromQueue(const LS_QABENTRY& entry) {
  Check(253, ApiLocked(m_transferSession, true, [&] {
          return ::LST_QapiABEntryRecDel(m_transferSession, 0, &entry.xFHId);
        }));
  return true;
}

bool KDR_Database::CreateHostABEntry(const VELAPI_xFHId& id) {
  VELAPI_AddressBookEntry local;
  if (!Reported(1171, ::ABEntryGetById(m_transferSession, 0, 0, &id, &local))) return false;
  VELAPI_AddressBookEntry copy = local;
  uint32_t streams = 0;
  for (const StreamStep& step : kStreamSteps) {
    uint32_t& reference = *KDR_ABStreamReference(copy, step.kind);
    if (reference != 0) streams |= step.bits & kStreamBits;
    reference = 0;
  }
  KDR_ABBlankEmptyNames(copy);
  VELAPI_xFHId created = {};
  if (!Reported(1172, ::ABEntryCreate(m_session, 0, &copy, nullptr, &created))) return false;
  copy.xABEntryId = created;
  m_sharedData->RefreshABEntryRecord(copy, 0);
  m_sharedData->NotifyChanges(nullptr, false);
  // The entry exists on the server now: replaying the creation again would
  // make a second one, so a stream that fails is reported and the creation
  // counts as done.
  if (streams != 0) ReplayABEntryStreams(id, created, streams);
  return true;
}

bool KDR_Database::WriteHostABEntry(const VELAPI_xFHId& id) {
  VELAPI_AddressBookEntry local, host;
  if (!Reported(1173, ::ABEntryGetById(m_transferSession, 0, 0, &id, &local)) ||
      !Reported(1174, HostEntryGet(m_session, m_transferSession, id, m_itemId, host)))
    return false;
  // The streams travel on their own: the server's references stay.
  VELAPI_AddressBookEntry merged = local;
  for (const StreamStep& step : kStreamSteps)
    *KDR_ABStreamReference(merged, step.kind) = *KDR_ABStreamReference(host, step.kind);
  KDR_ABBlankEmptyNames(merged);
  if (!Reported(1175, ::ABEntryUpdate(m_session, 0, &merged, nullptr))) return false;
  m_sharedData->RefreshABEntryRecord(merged, 1);
  m_sharedData->NotifyChanges(nullptr, false);
  return true;
}

bool KDR_Database::ReplayABEntryStreams(const VELAPI_xFHId& localId, const VELAPI_xFHId& hostId,
                                        uint32_t bits) {
  VELAPI_AddressBookEntry local;
  if (!Reported(1181, ::ABEntryGetById(m_transferSession, 0, 0, &localId, &local))) return false;
  std::vector<char> text(kStreamSize + 1, '\0');
  for (const StreamStep& step : kStreamSteps) {
    if ((bits & step.bits) == 0) continue;
    uint32_t code = 0;
    std::memset(text.data(), 0, text.size());
    if (*KDR_ABStreamReference(local, step.kind) != 0) {
      uint32_t length = 0;
      code = ::ABEntryStreamGet(m_transferSession, 0, step.kind, &localId, text.data(),
                                kStreamSize, &length);
      if (code != 0 && !IsNoStream(code) && !Reported(step.location, code)) return false;
      if (code != 0) text[0] = '\0';
    }
    if (text[0] != '\0') {
      uint32_t reference = 0;
      code = ::ABEntryStreamReplace(m_session, 0, step.kind, &hostId, text.data(), &reference);
      // A stream taken along only because the record was rewritten is not
      // known to have changed: a host that keeps no streams just goes
      // without it. A stream changed off-line is reported and stays queued.
      bool implied = (bits & step.bits & ~kEntryRewritten) == 0;
      if (implied && code == API_UNSUPPORTED) continue;
      if (!Reported(step.location, code)) return false;
    } else {
      // Removed off-line (or empty): it goes on the server too.
      code = ::ABEntryStreamRemove(m_session, 0, step.kind, &hostId);
      if (!IsNoStream(code) && !Reported(step.location, code)) return false;
    }
  }
  return true;
}

// --- Address books -----------------------------------------------------------------------------------

bool KDR_Database::ReplayAddressBookChange(const LS_QADDBOOK& entry) {
  struct Replay {
    KDR_Database& db;
    const LS_QADDBOOK& entry;
    const VELAPI_xAddressBookId& id;

    bool Create() { return db.CreateHostAddressBook(id); }
    bool IsMissing() { return db.IsAddressBookMissingOnHost(id); }
    bool IsChanged() { return db.IsAddressBookChangedOnHost(id, entry.checksum); }
    bool ConfirmDeletion(bool changed) {
      return db.ConfirmHostDeletion(KDR_RECONCILE_ADDRESSBOOK, &id, changed);
    }
    bool ConfirmUpdate() { return db.ConfirmHostUpdate(KDR_RECONCILE_ADDRESSBOOK, &id); }
    bool Delete() {
      uint32_t code = ::AddressBookDeleteById(db.m_session, 0, &id);
      bool deleted = IsMissingBook(code) || Reported(1196, code);
      db.m_sharedData->NotifyChanges(nullptr, false);
      return deleted;
    }
    int SameAsStore() {
      VELAPI_AddressBook host, local;
      if (!Reported(1199, HostBookGet(db.m_session, id, host)) ||
          !Reported(1200, ::AddressBookGetById(db.m_transferSession, 0, &id, &local)))
        return -1;
      return AddressBookCompare(&host, &local) == 0 ? 1 : 0;
    }
    bool Rewrite(bool write) { return !write || db.WriteHostAddressBook(id); }
    bool Dequeue() { return db.RemoveAddressBookFromQueue(entry); }
  } replay{*this, entry, entry.xAddressBookId};
  return ReplayQueued(entry.changes, {kBookCreated, kBookDeleted, kBookRewritten}, replay);
}

bool KDR_Database::RemoveAddressBookFromQueue(const LS_QADDBOOK& entry) {
  Check(254, ApiLocked(m_transferSession, true, [&] {
          return ::LST_QapiABDel(m_transferSession, 0, &entry.xAddressBookId);
        }));
  return true;
}

bool KDR_Database::CreateHostAddressBook(const VELAPI_xAddressBookId& id) {
  VELAPI_AddressBook local;
  if (!Reported(1191, ::AddressBookGetById(m_transferSession, 0, &id, &local))) return false;
  VELAPI_AddressBook copy = local;
  VELAPI_xAddressBookId created = {};
  if (!Reported(1192, ::AddressBookCreate(m_session, 0, &created, &copy))) return false;
  m_sharedData->PutAddressBook(copy, nullptr, 1);
  m_sharedData->NotifyChanges(nullptr, false);
  return true;
}

bool KDR_Database::WriteHostAddressBook(const VELAPI_xAddressBookId& id) {
  VELAPI_AddressBook local;
  if (!Reported(1193, ::AddressBookGetById(m_transferSession, 0, &id, &local))) return false;
  if (!Reported(1195, ::AddressBookUpdate(m_session, 0, &local))) return false;
  m_sharedData->PutAddressBook(local, nullptr, 1);
  m_sharedData->NotifyChanges(nullptr, false);
  return true;
}
