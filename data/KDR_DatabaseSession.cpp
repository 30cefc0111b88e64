// The server session: connect, base open with the node choice, sign-on and
// disconnect.
#include <new>

#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "data/KDR_ErrorCodes.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_ServerProfile.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_nodeid.h"
#include "lib/api/api_signon.h"
#include "lib/api/api_srvinfo.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_srvprofile.h"
#include "lib/api/api_version.h"

namespace {
const char kFile[] = "KDR_Database";
const char kServerIni[] = "/users/velden/misc/velden.ini";
const char kTimeZoneIni[] = "/users/velden/misc/timezone.ini";
const uint32_t kServerComponent = 10;
const uint32_t kOldServer = 0x13203;
const uint32_t kSeveralNodes = 0x1324A;
const uint32_t kBadNodeId = 0x13228;
const uint32_t kVersionMismatch = 0x13678;

void Raise(int location, uint32_t code) { KDR_Except::ServiceException(kFile, location, code); }
}  // namespace

void KDR_Database::ConnectToService(const KDR_String& host, const KDR_String& nodeText,
                                    bool openBase) {
  m_host = "";
  m_nodeText = "";
  m_online = 0;
  CBusyCursor busy;
  busy.Begin();

  const char* profileFile = m_appProfile != nullptr ? m_appProfile->GetFileName() : "";
  uint32_t code = ::ConnectToService(&m_session, 1, profileFile, "BKSCHED", host.GetBuffer());
  if (code != 0) {
    // The library leaves the session it made behind; a later connection
    // needs the handle empty again.
    if (m_session != nullptr) ::DisconnectFromSerice(&m_session);
    m_session = nullptr;
    Raise(100, code);
  }

  m_state = KDR_STATE_CONNECTED;
  m_host = host;
  m_online = 1;

  delete m_serverProfile;
  m_serverProfile = nullptr;
  delete m_tzProfile;
  m_tzProfile = nullptr;
  m_serverProfile = new (std::nothrow) KDR_ServerProfile(kServerIni, m_session);
  if (m_serverProfile == nullptr) KDR_Except::MemoryException();
  m_tzProfile = new (std::nothrow) KDR_ServerProfile(kTimeZoneIni, m_session);
  if (m_tzProfile == nullptr) KDR_Except::MemoryException();

  if (openBase) BaseOpen(nodeText);

  uint32_t letter = 0, major = 0, minor = 0;
  char version[138] = {0};
  code = VelVersionGet(m_session, 0, kServerComponent, &letter, &major, &minor, nullptr,
                       version);
  if (code != 0) Raise(105, code);
  m_serverVersion = version;

  if (IsServerA0253OrLater()) {
    code = ClientIdentifyToServer(m_session, 0, m_clientPlatformText ? m_clientPlatformText : "",
                                  m_clientVersionText ? m_clientVersionText : "", "");
    if (code != 0) Raise(106, code);
  }

  ReadRemoteSettings(m_serverProfile);
  ReadLimits(m_serverProfile);
  m_featureA0290 = (!ApiIsLocal(m_session) && IsServerA0290OrLater()) ? 1 : 0;

  code = CurrentVersionAtLeast(m_session, 0, kServerComponent, "A.02.53");
  if (code == 0)
    m_serverVersionAccepted = 1;
  else if (code == kVersionMismatch)
    m_serverVersionAccepted = 0;
  else
    Raise(107, code);
}

// True when the server is an old one that cannot list its nodes.
bool KDR_Database::ServerProfileProbe() {
  if (ApiIsLocal(m_session)) return false;
  uint8_t available = 1;
  ServerProfileAvailable(m_session, 0, &available);
  return available == 0;
}

bool KDR_Database::BaseOpenNoNode(bool oldServer, uint16_t& node) {
  uint16_t chosen = 0;
  uint32_t code = ::BaseOpen(m_session, 1, &chosen);
  if (code == 0) {
    node = chosen;
    return true;
  }
  if (IsFinalSignInError(code) && code != kSeveralNodes && code != kBadNodeId) Raise(460, code);
  if (oldServer) Raise(102, code);
  // Only "several nodes" and "bad node id" leave the default node and the
  // node choice to try.
  if (code != kSeveralNodes && code != kBadNodeId) Raise(101, code);
  return false;
}

bool KDR_Database::BaseOpenDefaultLoginNode(uint16_t& node) {
  char text[33] = {0};
  m_serverProfile->SetSection("CLIENTLOGIN");
  m_serverProfile->ReadString("defaultloginnodeid", text, sizeof text, "");
  uint16_t id = 0;
  if (StrToNodeId(text, &id) != 0) return false;
  uint32_t code = ::BaseOpen(m_session, 1, &id);
  if (code == 0) {
    node = id;
    return true;
  }
  if (IsFinalSignInError(code)) Raise(470, code);
  return false;
}

void KDR_Database::BaseOpenChosenNode(uint16_t& node) {
  uint16_t id = 0;
  if (!ChooseServerNode(KDR_String(""), id)) Raise(480, KDR_CODE_CANCELLED);
  uint32_t code = ::BaseOpen(m_session, 1, &id);
  if (code != 0) {
    if (IsFinalSignInError(code)) Raise(481, code);
    Raise(103, code);
  }
  node = id;
}

void KDR_Database::BaseOpen(const KDR_String& nodeText) {
  if (m_state != KDR_STATE_CONNECTED) return;
  CBusyCursor busy;
  busy.Begin();
  bool oldServer = ServerProfileProbe();
  uint16_t node = 0;

  if (nodeText.IsEmpty()) {
    if (!BaseOpenNoNode(oldServer, node) && !BaseOpenDefaultLoginNode(node)) {
      ShowDataError(0);
      BaseOpenChosenNode(node);
    }
  } else {
    if (StrToNodeId(nodeText.GetBuffer(), &node) != 0 || node == 0) {
      if (oldServer) Raise(50, kBadNodeId);
      if (!FindServerNodeId(nodeText, node)) {
        if (nodeText.GetLength() == 0 || nodeText.GetBuffer()[0] != '*') ShowDataError(1);
        if (!ChooseServerNode(nodeText, node)) Raise(60, KDR_CODE_CANCELLED);
      }
    }
    for (;;) {
      uint16_t id = node;
      uint32_t code = ::BaseOpen(m_session, 1, &id);
      if (code == 0) {
        node = id;
        break;
      }
      if (code != kBadNodeId) Raise(104, code);
      if (!ChooseServerNode(nodeText, node)) Raise(980903002, KDR_CODE_CANCELLED);
    }
  }
  m_nodeId = node;
  m_state = KDR_STATE_BASE_OPEN;
  m_nodeText = nodeText;
}

void KDR_Database::SchedBaseOpenForItem(const VELAPI_xItemId& itemId,
                                        const KDR_String& password) {
  CBusyCursor busy;
  busy.Begin();
  uint32_t code = ::SchedBaseOpenForItem(m_session, &itemId, password.GetBuffer(), 1);
  if (code != 0) Raise(300, code);
  m_password = password;
  m_itemId = itemId;
  m_sharedData->ClearItemLists();
  code = m_sharedData->ItemGetById(itemId, m_itemRecord);
  if (code != 0) Raise(320, code);
  m_state = KDR_STATE_SIGNED_ON;
  m_nodeWideRight = HasNodeWideRight(itemId) ? 1 : 0;
  m_sharedData->SetCurrentAgenda(itemId, 1, 0);
}

void KDR_Database::Disconnect() {
  // An address book that shares this session loses it with it.
  if (m_abSession != nullptr && m_abSession == m_session) {
    m_abSession = nullptr;
    m_abState = KDR_STATE_NONE;
  }
  uint32_t wasOnline = m_online;
  if (m_state == KDR_STATE_SIGNED_ON) m_state = KDR_STATE_BASE_OPEN;
  m_serverVersion = "";
  uint32_t closeCode = 0;
  if (m_state == KDR_STATE_BASE_OPEN) {
    // Working as a designate ends with a request of its own, which fails
    // on a connection already gone (reported there); the session is still
    // closed and freed.
    try {
      m_sharedData->SetCurrentAgenda(m_itemId, 1, 0);
    } catch (int) {
    }
    closeCode = ::BaseClose(m_session);
    // A connection that is already gone cannot be closed politely; the
    // session must still be freed, so only other failures stop here.
    if (closeCode != 0 && !IsNetworkError(closeCode)) Raise(200, closeCode);
    m_nodeText = "";
    m_state = KDR_STATE_CONNECTED;
  }
  delete m_tzProfile;
  m_tzProfile = nullptr;
  delete m_serverProfile;
  m_serverProfile = nullptr;
  if (m_state == KDR_STATE_CONNECTED && m_session != nullptr) {
    uint32_t code = 0;
    if (wasOnline) {
      code = DisconnectFromSerice(&m_session);
      // After a lost connection the local half of the session is freed
      // whatever the peer did; its network code is no failure of ours.
      if (code != 0 && !IsNetworkError(closeCode) && !IsNetworkError(code)) {
        m_host = "";
        m_state = KDR_STATE_NONE;
        Raise(201, code);
      }
    } else {
      code = DisconnectFromLst(&m_session);
      if (code != 0) {
        m_host = "";
        m_state = KDR_STATE_NONE;
        Raise(202, code);
      }
    }
  }
  m_host = "";
  m_state = KDR_STATE_NONE;
}
