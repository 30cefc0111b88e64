// The calendar session on the local store: opening it, creating a fresh
// store for a user who works only off-line, and the paths of its files.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <new>

#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "data/KDR_DatabaseLSTFailures.h"
#include "data/KDR_ErrorCodes.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_TextProfile.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_security.h"
#include "lib/api/api_signon.h"
#include "lib/api/api_version.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_store.h"

namespace {
using kdr_lst::Check;
using kdr_lst::Raise;

template <class T>
void Put(unsigned char* record, size_t offset, T value) {
  // Copying bytes lets a value sit at any offset of the byte array without an aligned pointer of
  // type T.
  std::memcpy(record + offset, &value, sizeof value);
}
}  // namespace

// The record is composed as a zeroed byte image and then copied over the structure. The offsets
// are tied to the layout of VELAPI_Item, so a change to that structure means revising them here.
void KDR_Database::BuildOfflineOwner(const char* nameBlock, VELAPI_Item& record) {
  unsigned char raw[sizeof(VELAPI_Item)] = {};
  Put<uint16_t>(raw, 0, 256);
  Put<uint16_t>(raw, 2, 1);
  Put<uint16_t>(raw, 12, 2);
  Put<uint16_t>(raw, 22, 15);
  Put<uint8_t>(raw, 28, 255);
  for (size_t day = 0; day < 7; ++day) {
    // Seven entries of 12 bytes each start at offset 32: the first fills 32 to 43, the last 104 to
    // 115, just short of the fields set from 120 on.
    size_t at = 32 + 12 * day;
    Put<uint32_t>(raw, at, 0);
    Put<uint16_t>(raw, at + 4, 0);
    Put<uint16_t>(raw, at + 6, 1440);
    Put<uint16_t>(raw, at + 8, 0);
    Put<uint16_t>(raw, at + 10, 1440);
  }
  Put<uint16_t>(raw, 120, 480);
  Put<uint16_t>(raw, 122, 1140);
  Put<uint8_t>(raw, 124, 1);
  Put<uint8_t>(raw, 125, 15);
  Put<uint8_t>(raw, 126, 255);
  Put<uint8_t>(raw, 127, 1);
  // Copies 68 bytes whatever they contain, so nameBlock must point to at least that many; a short
  // terminated string is not enough.
  std::memcpy(raw + 132, nameBlock, 68);
  Put<uint8_t>(raw, 461, 1);
  std::memcpy(&record, raw, sizeof record);
}

KDR_String KDR_Database::GetOfflinePath() const { return m_offlinePath; }

KDR_String KDR_Database::GetDefaultStoreDirectory() { return m_offlinePath; }

KDR_String KDR_Database::GetDataFileName() { return KDR_String().LoadString(4523); }
KDR_String KDR_Database::GetIndexFileName() { return KDR_String().LoadString(4524); }
KDR_String KDR_Database::GetParametersFileName() { return KDR_String().LoadString(4522); }
KDR_String KDR_Database::GetTimeZonesFileName() { return KDR_String().LoadString(4521); }

KDR_String KDR_Database::StoreDirectory(bool temporary) {
  return temporary ? GetDefaultStoreDirectory() : GetOfflinePath();
}

// The file name is appended without a separator, here and in the other path methods, so the
// directory must already end with one. Both values of temporary currently lead to m_offlinePath.
KDR_String KDR_Database::GetParametersFilePath(bool temporary) {
  KDR_String path = StoreDirectory(temporary);
  path += GetParametersFileName();
  return path;
}

KDR_String KDR_Database::GetTimeZonesFilePath(bool temporary) {
  KDR_String path = StoreDirectory(temporary);
  path += GetTimeZonesFileName();
  return path;
}

KDR_String KDR_Database::GetDataFilePath(bool temporary) {
  KDR_String path = StoreDirectory(temporary);
  path += GetDataFileName();
  return path;
}

KDR_String KDR_Database::GetIndexFilePath(bool temporary) {
  KDR_String path = StoreDirectory(temporary);
  path += GetIndexFileName();
  return path;
}

bool KDR_Database::DataFileExists() { return false; }
bool KDR_Database::IndexFileExists() { return false; }
bool KDR_Database::ParametersFileExists() { return false; }
bool KDR_Database::TimeZonesFileExists() { return false; }

// A profile file that is not there yet is created empty (mode 0600); an
// existing one is left as it is.
static void EnsureProfileFile(const KDR_String& path) {
  // Without O_TRUNC an existing file keeps its contents. A failed open is not reported; the
  // profile object is still created for the path.
  int fd = ::open(path.GetBuffer(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

KDR_ProfileBase* KDR_Database::CreateProfile(const KDR_String& path) {
  EnsureProfileFile(path);
  // Returns null when memory runs out, so the caller has to test the result, as ConnectToLST does.
  // The caller also owns the object.
  return new (std::nothrow) CMotifProfile(path);
}

KDR_ProfileBase* KDR_Database::CreateTextProfile(const KDR_String& path) {
  EnsureProfileFile(path);
  return new (std::nothrow) CMotifTextProfile(path);
}

// Opening is the same as creating: a missing file is made on the way.
KDR_ProfileBase* KDR_Database::OpenProfile(const KDR_String& path) { return CreateProfile(path); }

KDR_ProfileBase* KDR_Database::OpenTextProfile(const KDR_String& path) {
  return CreateTextProfile(path);
}

uint32_t KDR_Database::PrepareStoreFile(const KDR_String&, uint32_t) { return 0; }

void KDR_Database::GetLocalStoreFileNames(KDR_String& data, KDR_String& index,
                                          KDR_String& parameters, KDR_String& timeZones) {
  KDR_String directory = GetOfflinePath();
  data = directory;
  data += GetDataFileName();
  index = directory;
  index += GetIndexFileName();
  parameters = directory;
  parameters += GetParametersFileName();
  timeZones = directory;
  timeZones += GetTimeZonesFileName();
}

// Opens the existing store in steps: connect, profiles, owner, base, version, limits. m_state
// moves on only after a step succeeds, which is how the handler at the end knows what to undo.
void KDR_Database::ConnectToLST() {
  CBusyCursor busy;
  busy.Begin();
  m_userName = "";
  m_host = "";
  m_online = 0;
  // Without an application profile the connection gets an empty file name, not a null pointer.
  const char* profileFile = m_appProfile != nullptr ? m_appProfile->GetFileName() : "";
  try {
    KDR_String data = GetDataFilePath(false);
    KDR_String index = GetIndexFilePath(false);
    Check(10, ::ConnectToLst(&m_session, 0, profileFile, "BKSCHED", data.GetBuffer(),
                             index.GetBuffer()));
    m_state = KDR_STATE_CONNECTED;
    // A profile left from an earlier session is freed before its successor is made; if the
    // creation fails, the member holds null and not the freed pointer.
    delete m_tzProfile;
    m_tzProfile = CreateTextProfile(GetTimeZonesFilePath(false));
    if (m_tzProfile == nullptr) KDR_Except::MemoryException();
    delete m_serverProfile;
    m_serverProfile = CreateProfile(GetParametersFilePath(false));
    if (m_serverProfile == nullptr) KDR_Except::MemoryException();
    char host[65] = {};
    Check(20, ::LST_OwnerGet(m_session, &m_itemId, host, sizeof host));
    // The host kept is the resource text; the one the store returned in the local buffer is not
    // used further.
    m_host.LoadString(20003);
    // The node comes from the store's owner, so the owner must be read before the base is opened
    // with that node.
    m_nodeId = m_itemId.node;
    Check(30, ::BaseOpen(m_session, 0, &m_nodeId));
    m_state = KDR_STATE_BASE_OPEN;
    char version[VERSION_TEXT_SIZE] = {};
    uint32_t letter = 0, first = 0, second = 0;
    Check(113, ::VelVersionGet(m_session, 0, 21, &letter, &first, &second, nullptr, version));
    m_serverVersion = version;
    // m_online is 0 by now, which makes ReadLimits switch mail off whatever the profile says.
    ReadRemoteSettings(m_serverProfile);
    ReadLimits(m_serverProfile);
  } catch (int) {
    // Saved at once, because the closing calls below may report failures of their own and change
    // s_code.
    uint32_t failed = KDR_Except::s_code;
    // Undone in reverse order: closing the base puts the state back to connected, so the next
    // block then handles the connection as well.
    if (m_state == KDR_STATE_BASE_OPEN) {
      uint32_t code = ::BaseClose(m_session);
      m_userName = "";
      m_state = KDR_STATE_CONNECTED;
      if (code != 0) Raise(114, code);
    }
    if (m_state == KDR_STATE_CONNECTED) {
      // After a network error the disconnect call is skipped and only the members are reset.
      if (!IsNetworkError(failed)) {
        uint32_t code = ::DisconnectFromLst(&m_session);
        if (code != 0) {
          m_host = "";
          m_state = KDR_STATE_NONE;
          Raise(115, code);
        }
      }
      m_host = "";
      m_state = KDR_STATE_NONE;
    }
    m_host = "";
    throw;
  }
}

// Creates the files, connects to them, writes the initial records and disconnects again. It leaves
// no open session behind, so ConnectToLST is still needed to work with the new store.
void KDR_Database::CreateOfflineStore(const char* nameBlock) {
  CBusyCursor busy;
  busy.Begin();
  m_userName = "";
  m_host = "";
  m_online = 0;
  const char* profileFile = m_appProfile != nullptr ? m_appProfile->GetFileName() : "";
  KDR_String data = GetDataFilePath(false);
  KDR_String index = GetIndexFilePath(false);
  // The files must exist before the connection is made. Up to there a failure leaves the handler
  // below out of play, as there is no session to end.
  Check(116, ::LST_Create(data.GetBuffer(), index.GetBuffer()));
  Check(320, PrepareStoreFile(data, 0));
  Check(321, PrepareStoreFile(index, 1));
  Check(117, ::ConnectToLst(&m_session, static_cast<int32_t>(0x80000001u), profileFile,
                            "BKSCHED", data.GetBuffer(), index.GetBuffer()));
  m_state = KDR_STATE_CONNECTED;
  try {
    // The new store is filled with it to this process alone.
    std::unique_ptr<ApiStoreLock> lock(new ApiStoreLock(m_session, true));
    // The constructor cannot return a code, so the lock's result is checked here, before the first
    // write.
    Check(117, lock->rc());
    VELAPI_Item owner;
    BuildOfflineOwner(nameBlock, owner);
    Check(118, ::LST_ItemAddOrUpdate(m_session, 0, &owner));
    KDR_String host;
    host.LoadString(20003);
    char hostText[65];
    host.CopyToBuffer(hostText, sizeof hostText);
    // The owner's item is added first, and then its key is recorded as the store's owner.
    Check(119, ::LST_OwnerSet(m_session, &owner.ItemKey, hostText));
    // Reading the owner back fills m_itemId from the store itself.
    char readHost[65] = {};
    Check(120, ::LST_OwnerGet(m_session, &m_itemId, readHost, sizeof readHost));
    VELAPI_Item zero;
    std::memset(&zero, 0, sizeof zero);
    zero.ItemKey = VELAPI_xItemId{0, 0};
    Check(121, ::LST_ItemAddOrUpdate(m_session, 0, &zero));
    // Cleared again for each record, since the call receives a non-const pointer and the structure
    // is reused.
    std::memset(&zero, 0, sizeof zero);
    zero.ItemKey = VELAPI_xItemId{1, 1};
    Check(122, ::LST_ItemAddOrUpdate(m_session, 0, &zero));
    VELAPI_ItemSecurity security;
    std::memset(&security, 0, sizeof security);
    // The grantor is the item {1, 1} added just above.
    security.key.grantor = VELAPI_xItemId{1, 1};
    security.key.access_type = 7;
    Check(123, ::LST_SecurityAddOrUpdate(m_session, 0, &security));
    // The result of the lookup that follows is ignored, so it cannot make the creation fail.
    VELAPI_xItemId none = {0, 0};
    ::SecurityGet(m_session, 0, &security.key.grantor, &none, 7, nullptr);
    for (uint16_t n = 2; n <= 6; ++n) {
      std::memset(&zero, 0, sizeof zero);
      zero.ItemKey = VELAPI_xItemId{n, 1};
      // The location grows with the key: n = 2 reports 124 and n = 6 reports 128, so a failure
      // shows which record was refused.
      Check(122 + n, ::LST_ItemAddOrUpdate(m_session, 0, &zero));
    }
    Check(601, ::LST_FileStampValid(m_session));
    // The lock was taken on this session, so it has to go before the session is disconnected.
    lock.reset();
    uint32_t code = ::DisconnectFromLst(&m_session);
    // The state is reset before the code is checked. If the disconnect failed, the handler finds
    // no connected state and does not disconnect a second time.
    m_session = nullptr;
    m_state = KDR_STATE_NONE;
    Check(129, code);
  } catch (int) {
    // The lock is already released here, because leaving the try block destroyed it; only the
    // session is left to end.
    if (m_state == KDR_STATE_CONNECTED) {
      uint32_t code = ::DisconnectFromLst(&m_session);
      m_host = "";
      m_state = KDR_STATE_NONE;
      if (code != 0) Raise(130, code);
    }
    throw;
  }
}
