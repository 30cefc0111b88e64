// The transfer session: a second session on the local store, opened while
// the calendar session is on the server. The download writes the server's
// records into the store through it and the upload reads the changes made
// off-line through it.
#include <cstring>
#include <vector>

#include "data/KDR_Database.h"
#include "data/KDR_DatabaseLSTFailures.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "lib/api/api_attach.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_event.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_security.h"
#include "lib/api/api_signon.h"
#include "lib/api/api_tz.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_store.h"

namespace {
using kdr_lst::Check;
// Room for 32768 bytes of comment text and the terminator.
constexpr uint32_t kCommentBuffer = 32769;
// The answer for a grantor, grantee and access type with no rights record. It makes the rights
// copy try the entry for everybody.
constexpr uint32_t kNoSecurityRecord = 0x1324B;
}  // namespace

void KDR_Database::TransferStoreConnect(bool temporary) {
  // Without an application profile the connection gets an empty file name instead of a null
  // pointer.
  const char* profileFile = m_appProfile != nullptr ? m_appProfile->GetFileName() : "";
  KDR_String data = GetDataFilePath(temporary);
  KDR_String index = GetIndexFilePath(temporary);
  // A temporary store replaces the off-line files only once it is stamped:
  // it is filled in a bulk session, its index written back (bit 24) and its
  // records held until the stamp or the disconnect flushes them.
  const uint32_t mode = temporary ? 0x81000001u : 0x80000001u;
  Check(1240, ::ConnectToLst(&m_transferSession, static_cast<int32_t>(mode), profileFile,
                             "BKSCHED", data.GetBuffer(), index.GetBuffer()));
  // The flag is set after the connection succeeded, so it stands for a session that can be used
  // and must be closed.
  m_transferOpen = 1;
  if (temporary) Check(1240, ::LST_BulkSession(m_transferSession, 1));
}

// The order is fixed: create the two files, connect to them, prepare them, write the owner's
// record and then name that record as the store's owner. With keepOpen the session stays open for
// the download to fill; without it the store is closed again here.
void KDR_Database::TransferStoreCreate(const VELAPI_Item& owner, bool keepOpen, bool temporary,
                                       bool hashAside) {
  KDR_String data = GetDataFilePath(temporary);
  KDR_String index = GetIndexFilePath(temporary);
  Check(1220, ::LST_Create(data.GetBuffer(), index.GetBuffer()));
  TransferStoreConnect(temporary);
  Check(1222, PrepareStoreFile(data, 0));
  Check(1224, PrepareStoreFile(index, 1));
  // The store keeps only a hash of the password: the signed-on owner's
  // record carries this run's password into the write, which hashes it,
  // or the hash is made aside and its record written later.
  VELAPI_Item record = owner;
  // The password takes the first ITEM_T_PASSWORD bytes of texts. They are cleared for whatever
  // owner is passed and filled again when that owner is the signed-on item, the one item whose
  // password this run knows.
  std::memset(record.texts, 0, ITEM_T_PASSWORD);
  if (record.ItemKey == m_itemId) m_password.CopyToBuffer(record.texts, ITEM_T_PASSWORD);
  // Hashing aside needs the session to stay open, because the finished hash is written through it
  // later. An empty password has nothing to hash and takes the direct way.
  if (hashAside && keepOpen && record.texts[0] != '\0') {
    char password[ITEM_T_PASSWORD + 1] = {};
    std::memcpy(password, record.texts, ITEM_T_PASSWORD);
    // From here the record goes to the store without a password. The job has the text, and
    // m_ownerHashItem remembers which item the hash belongs to.
    explicit_bzero(record.texts, ITEM_T_PASSWORD);
    if (m_ownerHash == nullptr) m_ownerHash = new LST_PasswordHashJob;
    m_ownerHash->Start(password);
    explicit_bzero(password, sizeof password);
    m_ownerHashItem = record.ItemKey;
  }
  // The result is kept and tested two lines further down, so that the password bytes are wiped
  // even when the write failed and the check raises.
  uint32_t written = ::LST_ItemAddOrUpdate(m_transferSession, 0, &record);
  explicit_bzero(record.texts, ITEM_T_PASSWORD);
  Check(1226, written);
  // This shortens m_host itself and not a copy, so later comparisons with the host name read back
  // from the store see the same cut text.
  m_host.TruncateToSize(64);
  Check(1228, ::LST_OwnerSet(m_transferSession, &record.ItemKey, m_host.GetBuffer()));
  if (!keepOpen) {
    uint32_t code = ::DisconnectFromLst(&m_transferSession);
    Check(1230, code);
    m_transferSession = nullptr;
    m_transferOpen = 0;
  }
}

void KDR_Database::TransferStoreOwnerHashFinish() {
  // Returns at once when no hash was started, so the methods that need the owner's password in the
  // store can call this without a test of their own.
  if (m_ownerHash == nullptr || !m_ownerHash->Started()) return;
  Check(1226, m_ownerHash->Finish(m_transferSession, &m_ownerHashItem));
}

void KDR_Database::TransferStoreSignOn(const VELAPI_xItemId& item) {
  // The sign-on checks the password against the store, so a hash still being made has to be
  // written first.
  TransferStoreOwnerHashFinish();
  // The base is opened on the item's own node, which need not be m_nodeId.
  uint16_t node = item.node;
  Check(298, ::BaseOpen(m_transferSession, 1, &node));
  VELAPI_Item record;
  // The record is not used further. The read makes an item that the store lacks fail at location
  // 299, ahead of the sign-on at 300.
  Check(299, ::LST_ItemGetById(m_transferSession, &item, &record));
  // The store keeps only a hash; the sign-on takes the password typed in
  // this run, which is held in memory only.
  Check(300, ::SchedBaseOpenForItem(m_transferSession, &item, m_password.GetBuffer(), 1));
}

void KDR_Database::TransferStoreStampValid() {
  // The stamp declares the files complete, so the owner's hash must be in them before it is set.
  TransferStoreOwnerHashFinish();
  Check(600, ::LST_FileStampValid(m_transferSession));
}

// Empties the three change queues one after the other: events, tasks, instances. Each block walks
// its queue from the start, deletes the entry it was given and goes on to the next one.
void KDR_Database::TransferStoreClearQueues() {
  {
    LS_QEVENT entry;
    uint8_t end = 0;
    // The third argument steers the walk: 1 starts it and 2 continues it. An empty queue sets end
    // on this first call and the loop body does not run.
    uint32_t code = ::LST_QAPI_EventEnum(m_transferSession, 0, 1, &entry, nullptr, &end);
    while (code == 0 && end == 0) {
      code = ::LST_QAPI_EventDeleteFrom(m_transferSession, 0, &entry);
      // The next entry is fetched after a successful deletion only. A failed deletion keeps its
      // code, which ends the loop and reaches the check below it.
      if (code == 0) code = ::LST_QAPI_EventEnum(m_transferSession, 0, 2, &entry, nullptr, &end);
    }
    Check(1290, code);
  }
  {
    LS_QTASK entry;
    uint8_t end = 0;
    uint32_t code = ::LST_QAPI_TaskEnum(m_transferSession, 0, 1, &entry, nullptr, &end);
    while (code == 0 && end == 0) {
      code = ::LST_QAPI_TaskDeleteFrom(m_transferSession, 0, &entry);
      if (code == 0) code = ::LST_QAPI_TaskEnum(m_transferSession, 0, 2, &entry, nullptr, &end);
    }
    Check(1292, code);
  }
  {
    LS_QEVINST entry;
    // The instance walk can also deliver lists with an entry. Null is passed for them because the
    // entry alone is enough to delete it.
    uint8_t end = 0;
    uint32_t code =
        ::LST_QAPI_EvInstEnum(m_transferSession, 0, 1, &entry, nullptr, nullptr, &end);
    while (code == 0 && end == 0) {
      code = ::LST_QAPI_EvInstDeleteFrom(m_transferSession, 0, &entry);
      if (code == 0)
        code = ::LST_QAPI_EvInstEnum(m_transferSession, 0, 2, &entry, nullptr, nullptr, &end);
    }
    Check(1294, code);
  }
}

void KDR_Database::TransferStoreDisconnect() {
  // A hash still being made belongs to files given up unstamped.
  if (m_ownerHash != nullptr) m_ownerHash->Discard();
  // The discard comes before this call because a finished hash could be written through an open
  // session only.
  uint32_t code = ::DisconnectFromLst(&m_transferSession);
  Check(812, code);
  m_transferSession = nullptr;
  m_transferOpen = 0;
}

bool KDR_Database::IsNodeReservedItem(const VELAPI_xItemId& id) const {
  // Numbers up to and including 6 on the session's own node are reserved: number 6 qualifies,
  // number 7 does not, and number 3 on another node does not either.
  return id.node == m_nodeId && id.number <= 6;
}

// Stores an item with its password bytes cleared, then copies the rights this item grants to the
// signed-on user. The user's own record and the reserved items get no rights records.
void KDR_Database::TransferStoreItemAdd(const VELAPI_Item& record) {
  VELAPI_Item copy = record;
  std::memset(copy.texts, 0, ITEM_T_PASSWORD);
  Check(137, ::LST_ItemAddOrUpdate(m_transferSession, 0, &copy));
  if (record.ItemKey == m_itemId || IsNodeReservedItem(record.ItemKey)) return;
  // Each access type has a rights record of its own, so one item leads to at most five writes into
  // the store.
  const uint32_t kTypes[5] = {1, 6, 2, 5, 3};
  for (uint32_t type : kTypes) TransferStoreSecurityCopy(record, m_itemId, type);
}

// Looks for rights granted to the grantee by name and, when there are none, for those granted to
// everybody, the id {0, 0}. The record found is stored as the server returned it.
void KDR_Database::TransferStoreSecurityCopy(const VELAPI_Item& grantor,
                                             const VELAPI_xItemId& grantee, uint32_t accessType) {
  VELAPI_ItemSecurity rights;
  std::memset(&rights, 0, sizeof rights);
  uint32_t code =
      ::SecurityGet(m_session, 0, &grantor.ItemKey, &grantee, accessType, &rights);
  if (code == kNoSecurityRecord) {
    VELAPI_xItemId everybody = {0, 0};
    code = ::SecurityGet(m_session, 0, &grantor.ItemKey, &everybody, accessType, &rights);
    // Rights granted to nobody at all leave nothing to copy.
    if (code == kNoSecurityRecord) return;
  }
  // Tests whichever lookup came last, so a failure of either one is raised at this location.
  Check(138, code);
  Check(139, ::LST_SecurityAddOrUpdate(m_transferSession, 0, &rights));
}

// Hands the code back instead of raising it, so the caller decides what an item that is not in the
// store means. TransferStoreItemGet below raises instead.
uint32_t KDR_Database::TransferStoreItemGetById(const VELAPI_xItemId& id, VELAPI_Item& record) {
  return ::ItemGetById(m_transferSession, &id, &record);
}

void KDR_Database::TransferStoreEventAdd(const VELAPI_Event& record) {
  VELAPI_Event copy = record;
  Check(145, ::LST_EventAddOrUpdate(m_transferSession, 0, &copy));
}

void KDR_Database::TransferStoreInstanceAdd(const VELAPI_EventInstance& record,
                                            uint32_t commentReference) {
  VELAPI_EventInstance copy = record;
  Check(300, ::LST_InstanceAddOrUpdate(m_transferSession, 0, &copy));
  // A reference of 0 stands for no comment. Otherwise the text is read from the server session and
  // stored as a stream under that reference.
  if (commentReference == 0) return;
  std::vector<char> buffer(kCommentBuffer, '\0');
  uint32_t length = 0;
  Check(321, ::EvInstCommentGet(m_session, 0, &record.xInstanceId, buffer.data(),
                                kCommentBuffer, &length));
  // Ends the text inside the buffer even if the read filled it to the last byte.
  buffer[kCommentBuffer - 1] = '\0';
  Check(322, ::LST_StreamAddOrUpdate(m_transferSession, 0, commentReference, buffer.data()));
}

void KDR_Database::TransferStoreAttendAdd(const VELAPI_EventAttendance& record) {
  VELAPI_EventAttendance copy = record;
  Check(146, ::LST_AttendAddOrUpdate(m_transferSession, 0, &copy));
}

void KDR_Database::TransferStoreTaskAdd(const VELAPI_Task& record) {
  VELAPI_Task copy = record;
  KDR_String comment;
  // The comment is fetched before the task is written because its content decides what word18 must
  // say. If it turns out empty, word18 is cleared, so the stored task does not refer to a stream
  // that was never put there.
  if (copy.word18 != 0) {
    TaskCommentGet(copy.xTaskId, comment);
    // Longer comments are cut: of 40000 characters the first 32768 are stored.
    if (comment.GetLength() > 32768) comment = comment.Left(32768);
    if (comment.IsEmpty()) copy.word18 = 0;
  }
  Check(147, ::LST_TaskAddOrUpdate(m_transferSession, 0, &copy));
  // The text can be non-empty only if word18 was nonzero, and word18 was not cleared in that case,
  // so the stream number here is never 0.
  if (!comment.IsEmpty()) TransferStoreStreamPut(copy.word18, comment);
}

void KDR_Database::TransferStoreStreamPut(uint32_t streamId, const KDR_String& text) {
  Check(1250, ::LST_StreamAddOrUpdate(m_transferSession, 0, streamId,
                                      text.IsEmpty() ? "" : text.GetBuffer()));
}

uint32_t KDR_Database::TransferStoreEvInstGetById(const VELAPI_xInstanceId& id,
                                                  VELAPI_Event* event,
                                                  VELAPI_EventInstance* instance,
                                                  BK_LIST* attendances) {
  return ::EvInstGetById(m_transferSession, &id, event, instance, attendances);
}

void KDR_Database::TransferStoreInstanceDelete(const VELAPI_xEvendId& id, uint16_t instance) {
  // The null attendee is the one difference from TransferStoreAttendanceDelete below, which makes
  // the same call with the same mode 3 and names an attendee.
  Check(1260, ::EventDeleteById(m_transferSession, 3, &id, instance, nullptr));
}

void KDR_Database::TransferStoreAttendanceDelete(const VELAPI_xEvendId& id, uint16_t instance,
                                                 const VELAPI_xItemId& attendee) {
  Check(1280, ::EventDeleteById(m_transferSession, 3, &id, instance, &attendee));
}

void KDR_Database::TransferStoreItemGet(const VELAPI_xItemId& id, VELAPI_Item& record) {
  Check(320, ::LST_ItemGetById(m_transferSession, &id, &record));
}

// Fetches the file over the server session, not the transfer session, and then prepares it like
// the data and index files, under the kind number 3.
void KDR_Database::TimeZoneFileDownload(bool temporary) {
  KDR_String path = GetTimeZonesFilePath(temporary);
  // The copy's result is checked: a store must not be taken for complete
  // with a time-zone file that did not arrive.
  Check(810, ::Server_ProfileDownload(m_session, 2, nullptr, "/users/velden/misc/timezone.ini",
                                      path.GetBuffer()));
  Check(811, PrepareStoreFile(path, 3));
}
