// Construction, the single instance, accessors and the hold counters.
#include "data/KDR_Database.h"

#include <cstring>
#include <new>

#include "data/KDR_SharedData.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_ProfileBase.h"
#include "foundation/KDR_TimeZones.h"
#include "lib/localstore/ls_items.h"

namespace {
// The origin name given to the exceptions raised here.
const char kFile[] = "KDR_Database";
}

KDR_Database* KDR_Database::s_database = nullptr;

// Starts without a session and with built-in limits, then builds the agenda cache. A failed
// allocation or Init is raised, the latter with location 10.
KDR_Database::KDR_Database(const char* clientVersionText, const char* clientPlatformText,
                           KDR_Profile* applicationProfile)
    : m_state(KDR_STATE_NONE),
      m_session(nullptr),
      m_transferSession(nullptr),
      m_abState(0),
      m_abSession(nullptr),
      m_serverVersionAccepted(0),
      m_nodeId(0),
      m_appProfile(applicationProfile),
      m_serverProfile(nullptr),
      m_tzProfile(nullptr),
      m_clientVersionText(clientVersionText),
      m_clientPlatformText(clientPlatformText),
      m_maxRecur(60),
      m_maxMailDistr(30),
      m_maxRemLeadTime(21),
      m_maxSearchResult(100),
      m_minCharSearch(0),
      m_autoControl(15),
      m_maxWinOpen(7),
      m_mail(1),
      m_pubGroups(1),
      m_resourceConflicts(1),
      m_allowAttachments(0),
      m_maxAttachmentSize(0xFFFFFFFFu),
      m_groupViewMax(100),
      m_setTimeZone(0),
      m_passwordAgeFlag(0),
      m_maxPasswordAge(0xFFFFFFFFu),
      m_nodeList(nullptr),
      m_online(0),
      m_timeZones(nullptr),
      m_sharedData(nullptr),
      m_refreshHold(0),
      m_reminderHold(0),
      m_nodeWideRight(0),
      m_pageForward(0),
      m_pageBackward(0),
      m_refreshInterval(0),
      m_lckUsers(1200),
      m_refreshDiv(60),
      m_abBatchSize(10000),
      m_maxPersABEntries(2000),
      m_maxPublicABEntries(100000),
      m_agendaView(0),
      m_featureA0290(0) {
  s_database = this;
  ComputeRefreshInterval();
  xItemIdSetNull(&m_itemId);
  std::memset(&m_itemRecord, 0, sizeof m_itemRecord);
  // The cache gets the addresses of the two session members, not their values, which are still
  // null here; it must therefore not use them after this object is gone.
  m_sharedData = new (std::nothrow) KDR_SharedData(this, &m_session, &m_abSession);
  if (m_sharedData == nullptr) KDR_Except::MemoryException();
  uint32_t code = m_sharedData->Init();
  if (code != 0) KDR_Except::ServiceException(kFile, 10, code);
  // Registered last, so that the foundation code gets this object only once its cache is
  // initialised.
  KDR_SetDataServices(this);
}

// Releases the owned objects; the application profile came from the caller and is left alone. The
// two global pointers are cleared only if they still name this object, so destroying one instance
// does not unregister another. Sessions are closed by Shutdown before it gets here.
KDR_Database::~KDR_Database() {
  if (KDR_GetDataServices() == this) KDR_SetDataServices(nullptr);
  delete m_timeZones;
  delete m_nodeList;
  delete m_serverProfile;
  delete m_tzProfile;
  delete m_sharedData;
  delete m_ownerHash;
  if (s_database == this) s_database = nullptr;
}

KDR_Database* KDR_Database::GetDatabase() { return s_database; }
bool KDR_Database::IsDatabaseCreated() { return s_database != nullptr; }

// Ends the single instance in a fixed order and does nothing when there is none, so a second call
// is harmless. The cache outlives both session closes because it holds the addresses of the
// session members.
void KDR_Database::Shutdown() {
  KDR_Database* db = s_database;
  if (db == nullptr) return;
  delete db->m_timeZones;
  // Nulled, like the other pointers deleted here, because the destructor deletes the same members
  // again and deleting null has no effect.
  db->m_timeZones = nullptr;
  delete db->m_nodeList;
  db->m_nodeList = nullptr;
  // The address book's store session goes first; a shared one is only
  // forgotten.
  db->ABCloseSession();
  try {
    db->Disconnect();
  } catch (int) {
    // At exit a failed close only leaves the server to time the session out.
  }
  delete db->m_sharedData;
  db->m_sharedData = nullptr;
  delete db;
}

void KDR_Database::GetHostAndNode(KDR_String& host, KDR_String& nodeText) const {
  host = m_host;
  nodeText = m_nodeText;
}

// The sign-on test comes first because the item record is all zero until a user is known.
bool KDR_Database::IsSignedOnAsPerson() const {
  return IsSignedOn() && m_itemRecord.item_class == ITEM_CLASS_PERSON;
}

void KDR_Database::GetPassword(char* buffer, uint32_t size) const {
  if (buffer == nullptr || size == 0) return;
  m_password.CopyToBuffer(buffer, size);
}

// Matches one fixed id only, number 256 on node 1; the same number on another node does not count.
bool KDR_Database::IsSpecialItemId(const VELAPI_xItemId& itemId) {
  return itemId.number == 256 && itemId.node == 1;
}

// The age is written whatever the flag says, and is 0xFFFFFFFF as long as the constructor's
// default stands.
uint32_t KDR_Database::GetPasswordAge(uint32_t& age) const {
  age = m_maxPasswordAge;
  return m_passwordAgeFlag;
}

// The caller's text is replaced even when the answer is false, and is then empty.
bool KDR_Database::GetForeign(KDR_String& text) const {
  text = m_foreign;
  return !m_foreign.IsEmpty();
}

// Two holds bring the counter to 2; one release leaves 1, so IsRefreshAllowed stays false until
// the second release brings it to 0. Each taker must therefore release exactly once.
void KDR_Database::HoldRefresh(int release) {
  if (release == 0)
    ++m_refreshHold;
  else if (m_refreshHold > 0)  // an unmatched release must not wrap into a hold
    --m_refreshHold;
}

// Counts apart from the refresh holds, so holding one does not stop the other. A release at 0 is
// ignored, as the 16-bit counter would otherwise become 65535 and block reminders.
void KDR_Database::HoldReminders(int release) {
  if (release == 0)
    ++m_reminderHold;
  else if (m_reminderHold > 0)
    --m_reminderHold;
}
