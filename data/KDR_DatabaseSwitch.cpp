// The switch of a signed-on session between the server and the local
// store, and whose store lies in the off-line directory.
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/KDR_Database.h"
#include "data/KDR_DatabaseLSTFailures.h"
#include "data/KDR_PrefsFormats.h"
#include "data/KDR_DownloadFlags.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_TimeZones.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_frame.h"
#include "lib/base/errlog.h"
#include "lib/api/api_item.h"
#include "lib/api/api_item_read.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_store.h"

namespace {
using kdr_lst::Check;
using kdr_lst::kFile;
using kdr_lst::Raise;

constexpr uint32_t kNotOwner = 0x13668;
constexpr uint32_t kOwnerUnreadable = 0x13677;
constexpr uint16_t kMsgDownloadAtExit = 22394;
// The store version whose owner is read straight from the data file.
const char kVersionA0256[] = "A.02.56";
constexpr uint32_t kVersionSize = 128;
constexpr uint32_t kHostSize = 129;

bool IsMadeOfflineId(const VELAPI_xItemId& id) { return id.number == 256 && id.node == 1; }

// The version text of a data file; a failure is reported at `location`
// and answers the empty text.
KDR_String StoreVersion(const KDR_String& dataPath, int location) {
  char version[kVersionSize] = {};
  uint32_t code = ::LST_FileVersionGet(dataPath.GetBuffer(), 0, version, sizeof version);
  if (code != 0) {
    ReportError(kFile, location, code);
    return KDR_String();
  }
  version[kVersionSize - 1] = '\0';
  return KDR_String(version);
}

// A read-only session on two store files, closed whatever happens.
struct ReadSession {
  BA_PTR session = nullptr;
  ~ReadSession() {
    if (session != nullptr) ::DisconnectFromLst(&session);
  }
};

KDR_String OfflineText() {
  KDR_String s;
  s.LoadString(20003);
  return s;
}

KDR_String NodeText(uint16_t node) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", node);
  return KDR_String(text);
}
}  // namespace

bool KDR_Database::RunReSignIn(bool) { return false; }

void KDR_Database::FormatFullOrgName(const VELAPI_Item& record, KDR_String& name) {
  if (KDR_PrefsFormats* prefs = KDR_GetPrefsFormats())
    return prefs->FormatFullOrgName(this, record, name);
  char text[256] = {};
  // Only the remote-item format needs a session.
  if (::ItemNameGet(nullptr, &record, text, sizeof text, 2) != 0) text[0] = '\0';
  // A person without initials leaves a blank at the end.
  size_t end = std::strlen(text);
  while (end > 0 && text[end - 1] == ' ') text[--end] = '\0';
  name = text;
}

void KDR_Database::LocalStoreOwnerGet(VELAPI_xItemId& itemId, KDR_String& host,
                                      KDR_String& name) {
  BA_PTR session = nullptr;
  bool opened = false;
  if (m_host.Compare(OfflineText()) == 0) {
    session = m_session;
  } else {
    if (m_transferSession != nullptr) return;
    KDR_String version = StoreVersion(GetDataFilePath(false), 980819001);
    if (version.CompareNoCase(kVersionA0256) == 0) {
      VELAPI_xItemId owner = {0, 0};
      char buffer[kHostSize] = {};
      if (::LST_OwnerGetA256(GetDataFilePath(false).GetBuffer(), &owner, buffer, sizeof buffer) !=
          0)
        return;
      buffer[kHostSize - 1] = '\0';
      itemId = owner;
      host = buffer;
      name = "";
      return;
    }
    const char* profileFile = m_appProfile != nullptr ? m_appProfile->GetFileName() : "";
    KDR_String data = GetDataFilePath(false);
    KDR_String index = GetIndexFilePath(false);
    Check(510, ::ConnectToLst(&m_transferSession, static_cast<int32_t>(0x80000001u), profileFile,
                              "BKSCHED", data.GetBuffer(), index.GetBuffer()));
    m_transferOpen = 1;
    session = m_transferSession;
    opened = true;
  }
  try {
    VELAPI_xItemId owner = {0, 0};
    char buffer[kHostSize] = {};
    Check(515, ::LST_OwnerGet(session, &owner, buffer, sizeof buffer));
    VELAPI_Item record;
    Check(511, ::ItemGetById(session, &owner, &record));
    itemId = owner;
    host = buffer;
    FormatFullOrgName(record, name);
  } catch (int) {
    if (opened) TransferStoreDisconnect();
    throw;
  }
  if (opened) TransferStoreDisconnect();
}

bool KDR_Database::IsLocalStoreOfUser(const VELAPI_xItemId& itemId, const KDR_String& host,
                                      bool acceptMadeOffline) {
  VELAPI_xItemId owner = {0, 0};
  KDR_String ownerHost, name;
  LocalStoreOwnerGet(owner, ownerHost, name);
  KDR_String offline = OfflineText();
  if (!(owner == itemId)) return acceptMadeOffline && ownerHost.Compare(offline) == 0;
  if (host.Compare(offline) == 0) return true;
  return ownerHost.Compare(host) == 0;
}

bool KDR_Database::HasPendingUpload() {
  m_transferSession = nullptr;
  VELAPI_xItemId me = {0, 0};
  SessionItemIdGet(me);
  if (!IsLocalStoreOfUser(me, m_host, true)) return false;
  const char* profileFile = m_appProfile != nullptr ? m_appProfile->GetFileName() : "";
  KDR_String data = GetDataFilePath(false);
  KDR_String index = GetIndexFilePath(false);
  Check(350, ::ConnectToLst(&m_transferSession, static_cast<int32_t>(0x80000001u), profileFile,
                            "BKSCHED", data.GetBuffer(), index.GetBuffer()));
  m_transferOpen = 1;
  uint32_t events = 0, tasks = 0, instances = 0;
  int location = 355;
  uint32_t code = 0;
  {
    ApiStoreLock lock(m_transferSession, false);
    code = lock.rc() != 0 ? lock.rc() : ::LST_QAPI_EventQueueSizeGet(m_transferSession, &events);
    if (code == 0) {
      location = 360;
      code = ::LST_QAPI_TaskQueueSizeGet(m_transferSession, &tasks);
    }
    if (code == 0) {
      location = 365;
      code = ::LST_QAPI_EvInstQueueSizeGet(m_transferSession, &instances);
    }
  }
  TransferStoreDisconnect();
  Check(location, code);
  return events + tasks + instances != 0;
}

bool KDR_Database::LocalStoreOwnerNamesGet(const KDR_String& directory, KDR_String& name,
                                           KDR_String& host) {
  KDR_String data = directory;
  data += GetDataFileName();
  KDR_String index = directory;
  index += GetIndexFileName();
  name = "";
  host = "";
  VELAPI_xItemId owner = {0, 0};
  char buffer[kHostSize] = {};
  bool madeOffline = false;
  KDR_String version = StoreVersion(data, 980818001);
  if (version.CompareNoCase(kVersionA0256) == 0) {
    if (::LST_OwnerGetA256(data.GetBuffer(), &owner, buffer, sizeof buffer) != 0) return false;
    buffer[kHostSize - 1] = '\0';
    host = buffer;
    madeOffline = IsMadeOfflineId(owner);
  } else {
    ReadSession temp;
    const char* profileFile = m_appProfile != nullptr ? m_appProfile->GetFileName() : "";
    if (::ConnectToLst(&temp.session, static_cast<int32_t>(0x80000001u), profileFile, "BKSCHED",
                       data.GetBuffer(), index.GetBuffer()) != 0)
      return false;
    if (::LST_OwnerGet(temp.session, &owner, buffer, sizeof buffer) != 0) {
      WriteErrLog(2, kOwnerUnreadable, "KDR_Database::LocalStoreOwnerNamesGet: LST_OwnerGet");
      return false;
    }
    buffer[kHostSize - 1] = '\0';
    VELAPI_Item record;
    std::memset(&record, 0, sizeof record);
    ::ItemGetById(temp.session, &owner, &record);
    madeOffline = IsMadeOfflineId(record.ItemKey);
    host = buffer;
    FormatFullOrgName(record, name);
    std::memset(&record, 0, sizeof record);
  }
  return owner == m_itemId || madeOffline;
}

void KDR_Database::SetDownloadAtExitChoices(bool downloadOnExit, bool promptOnDownload,
                                            bool neverDownload) {
  m_downloadOnExit = downloadOnExit ? 1 : 0;
  m_promptOnDownload = promptOnDownload ? 1 : 0;
  m_neverDownload = neverDownload ? 1 : 0;
}

void KDR_Database::DownloadOnExit() {
  bool wanted = m_downloadOnExit != 0;
  // The question is put whenever the settings ask for it, even when the
  // other choices already decide.
  if (m_promptOnDownload != 0 && AskStoreQuestion(kMsgDownloadAtExit)) wanted = true;
  if (!wanted || m_neverDownload != 0) return;
  if (ValidateLocalStore(false) != 0) return;
  KDR_DownloadFlags flags;
  flags.reserved = 0;
  RunDownload(flags);
}

bool KDR_Database::DownloadAgain() { return RunDownload(KDR_DownloadFlags()); }

void KDR_Database::SwitchOnlineOffline(bool toOffline) {
  KDR_String password = m_password;
  VELAPI_xItemId item = m_itemId;
  m_sharedData->ClearItemLists();
  if (toOffline) {
    if (!PrepareLocalStore(false)) return;
    KDR_String host = m_host;
    KDR_String node = m_nodeText;
    m_reSignInServerText = host;
    m_reSignInServerText += ", ";
    m_reSignInServerText += node;
    Disconnect();
    bool mine = false;
    int failure = 0;
    const char* failedFile = nullptr;
    int32_t failedLine = 0;
    uint32_t failedCode = 0;
    try {
      ConnectToLST();
      mine = IsLocalStoreOfUser(item, host, true);
      if (mine) SchedBaseOpenForItem(item, password);
    } catch (int kind) {
      mine = false;
      failure = kind;
      failedFile = KDR_Except::s_file;
      failedLine = KDR_Except::s_line;
      failedCode = KDR_Except::s_code;
    }
    if (!mine) {
      // Back to the server the session left, signed on as before.
      try {
        Disconnect();
      } catch (int) {
      }
      ConnectToService(host, node, true);
      SchedBaseOpenForItem(item, password);
      // A store that failed to open or to sign on is reported as what it
      // was, not as another user's store.
      if (failure == KDR_EXCEPT_SERVICE)
        KDR_Except::ServiceException(failedFile, failedLine, failedCode);
      if (failure != 0) throw failure;
      Raise(509, kNotOwner);
    }
    m_leftHost = host;
    m_leftNode = node;
    ChooseSessionTimeZone();
    return;
  }
  VELAPI_xItemId owner = {0, 0};
  char ownerHost[65] = {};
  Check(515, ::LST_OwnerGet(m_session, &owner, ownerHost, sizeof ownerHost));
  KDR_String offline = OfflineText();
  bool madeOffline = offline.CompareNoCase(ownerHost) == 0;
  // Only the server this run left is signed on to again, as the user who
  // left it; a host read from the store file is never used.
  if (madeOffline || m_leftHost.IsEmpty()) {
    Disconnect();
    if (!RunReSignIn(false)) {
      // The re-sign-in may have signed on to a server before it failed (a
      // full sign-in followed by a download that did not run): that
      // session is closed before the store is opened again.
      Disconnect();
      m_reSignInServerText = "";
      ConnectToLST();
      SchedBaseOpenForItem(item, password);
    }
    return;
  }
  if (!(owner == item)) Raise(509, kNotOwner);
  Disconnect();
  try {
    ConnectToService(m_leftHost, m_leftNode, true);
    SchedBaseOpenForItem(item, password);
  } catch (int) {
    // The server cannot be reached: the store session is opened again, so
    // that the user is never left without a session.
    uint32_t failed = KDR_Except::s_code;
    int32_t line = KDR_Except::s_line;
    const char* file = KDR_Except::s_file;
    try {
      Disconnect();
    } catch (int) {
    }
    // A connect that failed past its allocation leaves the session to free.
    if (m_state == KDR_STATE_NONE && m_session != nullptr) ::SessionDisconnect(&m_session);
    m_session = nullptr;
    ConnectToLST();
    SchedBaseOpenForItem(item, password);
    KDR_Except::ServiceException(file, line, failed);
  }
  m_abPassword = password;
}

void KDR_Database::ChooseSessionTimeZone() {
  std::unique_ptr<KDR_ProfileBase> profile(OpenProfile(GetParametersFilePath(false)));
  if (profile == nullptr || m_timeZones == nullptr) return;
  char zone[20] = {};
  // The profile keeps the section text: it must outlive the reads.
  KDR_String node = NodeText(m_itemRecord.ItemKey.node);
  profile->SetSection(node.GetBuffer());
  profile->ReadString("timezone", zone, sizeof zone, "");
  if (zone[0] == '\0') {
    profile->SetSection("TIMEZONE");
    profile->ReadString("default", zone, sizeof zone, "");
  }
  // No zone named in the store: the session keeps the zone it has.
  if (zone[0] != '\0') m_timeZones->SetSessionTimeZone(KDR_String(zone));
}
