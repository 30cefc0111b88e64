// KDR_Database: the one object through which the class-based code reaches
// calendar data. It owns the calendar session (a server, or off-line the
// local store), the server-held profiles, the limits the server imposes,
// the node list, the time-zone object and the agenda cache. Each member that
// calls the client API turns a failing result code into
// KDR_Except::ServiceException("KDR_Database", location, code), so callers
// never test codes.
//
// The object is abstract: every user interaction the data layer needs (a
// question, a warning, the node choice, the password dialog) is a virtual
// operation that the user-interface subclass fills, so the data layer makes
// no toolkit call itself.
#ifndef QV_DATA_KDR_DATABASE_H
#define QV_DATA_KDR_DATABASE_H

#include <cstdint>
#include <map>
#include <set>

#include "data/KDR_ClientIds.h"
#include "foundation/KDR_DataServices.h"
#include "foundation/KDR_List.h"
#include "foundation/KDR_String.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_group.h"
#include "lib/api/api_session.h"
#include "lib/api/api_attach.h"
#include "lib/api/api_task.h"
#include "lib/api/api_tstamp.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_security.h"
#include "lib/api/velapi_task.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_types.h"

struct BK_DATE;
class KDR_ABAutoSet;
class KDR_AutoSet;
class KDR_EventEditorBase;
class KDR_Upload;
struct KDR_DownloadFlags;
struct LS_QEVENT;
struct LS_QEVINST;
struct LS_QTASK;
struct LS_QABENTRY;
struct LS_QADDBOOK;
class KDR_Profile;
class KDR_ProfileBase;
class KDR_SharedData;
class KDR_TimeZones;
class LST_PasswordHashJob;
struct AgendaAddResult;
struct ParseTreeHandle;

typedef KDR_TSimpleMap<VELAPI_xItemId, VELAPI_Item> KDR_ItemMap;
typedef KDR_TSimpleSet<VELAPI_xItemId> KDR_ItemSet;
typedef KDR_TSimpleMap<VELAPI_xGroupId, VELAPI_Group> KDR_GroupMap;
typedef KDR_TSimpleMap<VELAPI_xEvInstAttId, VELAPI_EventAttendance> KDR_AttendanceMap;
typedef KDR_TSimpleMap<VELAPI_xEvendId, VELAPI_Event> KDR_EventRecordMap;
typedef KDR_TSimpleMap<VELAPI_xInstanceId, VELAPI_EventInstance> KDR_InstanceMap;
typedef KDR_TSimpleMap<VELAPI_xAddressBookId, VELAPI_AddressBook> KDR_AddressBookMap;

// Own result codes of the directory searches.
enum : uint32_t {
  KDR_SEARCH_TOO_MANY = 0x31001,
  KDR_SEARCH_NONE = 0x31002,
  KDR_GROUP_SEARCH_TOO_MANY = 0x31003,
  KDR_GROUP_SEARCH_NONE = 0x31004,
};

// Results of the local-store validation.
enum : uint32_t {
  KDR_STORE_DAMAGED = 0x6002,
  KDR_STORE_OLDER = 0x6003,
  KDR_STORE_MISSING = 0x6007,
  KDR_STORE_DATA_READONLY = 0x6018,
  KDR_STORE_INDEX_READONLY = 0x6019,
  KDR_STORE_NEWER = 0x601c,
};

// Progress of a store rebuild or conversion: (0, phase, 0, percent).
typedef int (*KDR_StoreProgress)(uint32_t, uint32_t, uint32_t, uint32_t);

// Kinds of the reconciliation questions.
enum : uint32_t { KDR_RECONCILE_EVENT = 1, KDR_RECONCILE_INSTANCE = 2, KDR_RECONCILE_TASK = 3 };
// The address-book kinds: the id is an entry id or an address-book id.
enum : uint32_t { KDR_RECONCILE_ABENTRY = 4, KDR_RECONCILE_ADDRESSBOOK = 5 };

// Session states.
enum : int32_t {
  KDR_STATE_NONE = 0,
  KDR_STATE_CONNECTED = 1,
  KDR_STATE_BASE_OPEN = 2,
  KDR_STATE_SIGNED_ON = 3,
};

class KDR_Database : public KDR_DataServices {
 public:
  KDR_Database(const char* clientVersionText, const char* clientPlatformText,
               KDR_Profile* applicationProfile);
  ~KDR_Database() override;
  KDR_Database(const KDR_Database&) = delete;
  KDR_Database& operator=(const KDR_Database&) = delete;

  // --- The single instance ----------------------------------------------------
  static KDR_Database* GetDatabase();
  static bool IsDatabaseCreated();
  // At application exit: time zones, node list, session, cache, the object.
  static void Shutdown();

  // --- Session -----------------------------------------------------------------
  void ConnectToService(const KDR_String& host, const KDR_String& nodeText,
                        bool openBase);
  void BaseOpen(const KDR_String& nodeText);
  void SchedBaseOpenForItem(const VELAPI_xItemId& itemId, const KDR_String& password);
  void Disconnect();

  void GetHostAndNode(KDR_String& host, KDR_String& nodeText) const;
  void SetUserName(const KDR_String& name) { m_userName = name; }
  void GetUserName(KDR_String& name) const { name = m_userName; }

  int32_t GetSessionState() const { return m_state; }
  bool IsSignedOn() const { return m_state > KDR_STATE_BASE_OPEN; }
  bool IsOnline() const { return IsSignedOn() && m_online != 0; }
  bool IsOffline() const { return IsSignedOn() && m_online == 0; }
  bool IsSignedOnAsPerson() const;
  bool IsOnlineAsPerson() const { return IsSignedOnAsPerson() && m_online != 0; }
  bool IsServerVersionCurrent() const { return m_serverVersionAccepted != 0; }
  bool GetFeatureFlagA0290() const { return m_featureA0290 != 0; }

  // --- Accessors -----------------------------------------------------------------
  const VELAPI_xItemId& GetItemId() const { return m_itemId; }
  const VELAPI_Item& GetItemRecord() const { return m_itemRecord; }
  const KDR_String& GetHost() const { return m_host; }
  const KDR_String& GetServerVersion() const { return m_serverVersion; }
  KDR_Profile* GetProfile() const { return m_appProfile; }
  KDR_ProfileBase* GetServerProfile() const { return m_serverProfile; }
  KDR_ProfileBase* GetTimeZoneProfile() override { return m_tzProfile; }
  KDR_SharedData* GetSharedData() const { return m_sharedData; }
  KDR_TimeZones* GetTimeZones() override { return m_timeZones; }
  BA_PTR GetSession() const { return m_session; }
  BA_PTR GetABSession() const { return m_abSession; }
  uint16_t GetNodeId() const { return m_nodeId; }
  bool HasNodeWideRightFlag() const { return m_nodeWideRight != 0; }
  // Copies the calendar password, NUL-terminated, cut to the buffer.
  virtual void GetPassword(char* buffer, uint32_t size) const;
  uint32_t GetServerTimeDiv60() override;
  static bool IsSpecialItemId(const VELAPI_xItemId& itemId);

  // --- Limits ---------------------------------------------------------------------
  uint32_t GetMaxRecur() const { return m_maxRecur; }
  uint32_t GetMaxMailDistr() const { return m_maxMailDistr; }
  uint32_t GetMaxRemLeadTime() const { return m_maxRemLeadTime; }
  uint32_t GetMaxSearchResult() const { return m_maxSearchResult; }
  uint32_t GetResourceConflicts() const { return m_resourceConflicts; }
  uint32_t GetMinCharSearch() const { return m_minCharSearch; }
  uint32_t GetAutoControl() const { return m_autoControl; }
  uint32_t GetMailEnabled() const { return m_mail; }
  uint32_t GetPubGroups() const { return m_pubGroups; }
  uint32_t GetMaxWinOpen() const { return m_maxWinOpen; }
  uint32_t GetAllowAttachments() const { return m_allowAttachments; }
  uint32_t GetMaxAttachmentSize() const { return m_maxAttachmentSize; }
  uint32_t GetSetTimeZone() const { return m_setTimeZone; }
  uint32_t GetGroupViewMax() const { return m_groupViewMax; }
  uint32_t GetPageForward() const { return m_pageForward; }
  uint32_t GetPageBackward() const { return m_pageBackward; }
  uint32_t GetMaxPersonalABEntries() const { return m_maxPersABEntries; }
  uint32_t GetMaxPublicABEntries() const { return m_maxPublicABEntries; }
  uint16_t GetAgendaView() const { return m_agendaView; }
  uint16_t GetRefreshDiv() const { return m_refreshDiv; }
  uint16_t GetLckUsers() const { return m_lckUsers; }
  // The flag; the age in minutes goes to `age`.
  uint32_t GetPasswordAge(uint32_t& age) const;
  // Copies the text; true when it is not empty.
  bool GetForeign(KDR_String& text) const;
  uint16_t GetRefreshInterval() const { return m_refreshInterval; }
  uint32_t GetABEnumBatchSize() const { return m_abBatchSize; }
  // Section "LIMITS": "remotemaxretry" and "remotewait" for the remote-node
  // retries, read at every connect.
  void ReadRemoteSettings(KDR_ProfileBase* profile);

  // --- Holds -------------------------------------------------------------------------
  // 0 takes a hold, any other value releases one; holds nest.
  void HoldRefresh(int release);
  void HoldReminders(int release);
  bool IsRefreshAllowed() const { return m_refreshHold == 0; }
  bool AreRemindersAllowed() const { return m_reminderHold == 0; }

  // --- Server versions ---------------------------------------------------------------
  // Raises location 510 with 0x15401-0x15405 for a malformed text.
  static void ParseVersion(const char* text, uint32_t& letter, uint32_t& major,
                           uint32_t& minor);
  // 1 when `text` is older than the server's version, -1 when newer, 0 equal.
  int CompareServerVersion(const char* text) const;
  bool IsServerVersionAtLeast(const char* text) const;
  bool IsServerOlderThan(const char* text) const;
  bool IsServerA0253OrLater() const { return IsServerVersionAtLeast("A.02.53"); }
  bool IsServerA0254OrLater() const { return IsServerVersionAtLeast("A.02.54"); }
  bool IsServerA0258OrLater() const { return IsServerVersionAtLeast("A.02.58"); }
  bool IsServerA0260OrLater() const { return IsServerVersionAtLeast("A.02.60"); }
  bool IsServerA0290OrLater() const { return IsServerVersionAtLeast("A.02.90"); }
  bool IsServerOlderThanA0253() const { return IsServerOlderThan("A.02.53"); }
  bool IsServerOlderThanA0254() const { return IsServerOlderThan("A.02.54"); }
  bool IsServerOlderThanA0258() const { return IsServerOlderThan("A.02.58"); }
  bool IsServerOlderThanA0260() const { return IsServerOlderThan("A.02.60"); }
  bool IsServerOlderThanA0290() const { return IsServerOlderThan("A.02.90"); }

  // 1 unless the password has expired and the change dialog was not
  // completed.
  uint32_t CheckPasswordAge();

  // --- Directory: items ----------------------------------------------------------------
  void ItemGetById(const VELAPI_xItemId& itemId, VELAPI_Item& record);
  void ItemTypeGet(const VELAPI_xItemId& itemId, uint16_t& type);
  bool ItemExists(const VELAPI_xItemId& itemId);
  bool IsRemoteItem(const VELAPI_xItemId& itemId);
  bool IsLocalNodeRange(const VELAPI_xItemId& itemId) const;
  bool IsOtherNodeItem(const VELAPI_xItemId& itemId) const;
  bool IsRemoteItemWithNode(const VELAPI_xItemId& itemId, bool& inList, VELAPI_Node& node);
  void ItemNameGet(const VELAPI_Item& record, char* buffer, uint32_t kind);
  void SessionItemIdGet(VELAPI_xItemId& itemId);
  void NodeSystemItemIdGet(VELAPI_xItemId& itemId);
  uint16_t SessionNodeIdGet();
  void ItemIdGetByUserId(uint32_t mode, const KDR_String& userName, VELAPI_xItemId& itemId);
  bool ItemPassWordReqired(const VELAPI_xItemId& itemId);
  void ItemPassWordSetNotRequired(const VELAPI_xItemId& itemId, const KDR_String& password);
  void ItemPassWordChange(const VELAPI_xItemId& itemId, const KDR_String& oldPassword,
                          const KDR_String& newPassword);
  // Writes the record with the kept password; the password never stays in
  // the caller's record or in the cache.
  void ItemUpdateById(const VELAPI_Item& record);

  // --- Directory: selections -------------------------------------------------------------
  void ItemSelectLocals(uint32_t a, uint32_t b, KDR_AutoSet& set, uint32_t& count);
  // The selection flags go out as the request's first word; more is set
  // when more than the maximum matched.
  void ItemSelectByX400(const char* criteria, uint32_t flags, uint32_t maximum, KDR_AutoSet& set,
                        uint32_t& count, uint8_t& more);
  // One page of an X.400 selection: the flags go out as the first word and
  // the page size as the second; the page starts at `start` (null: the
  // first). more is set and `next` names the next page's first item when
  // more matched.
  void ItemSelectByX400Ext(const char* criteria, uint32_t flags, uint32_t pageSize,
                           const VELAPI_xItemId& start, KDR_AutoSet& set, uint32_t& count,
                           uint8_t& more, VELAPI_xItemId& next);
  void ItemSelectByGroupId(const VELAPI_xGroupId& group, KDR_AutoSet& set, uint32_t& count);
  void GroupSelect(uint32_t a, uint32_t b, KDR_AutoSet& set, uint32_t& count);
  // Enumerates a batch (mode 1 when first) into the map and the cache.
  void ItemEnum(uint32_t set, bool first, KDR_ItemMap& map, uint32_t& end, uint32_t maximum);
  void GroupEnum(uint32_t set, bool first, uint32_t maximum, KDR_GroupMap& map, uint32_t& end);
  // Every item matching the criteria with the selection flags, into the
  // map and the cache: 0x31001 (location 30) when more than the maximum
  // matched, 0x31002 (location 40) when none did.
  void ItemSelectByX400All(const char* criteria, uint32_t flags, uint32_t maximum,
                           KDR_ItemMap& map, uint32_t batchSize);
  // The groups of the signed-on user's node whose names match, selected
  // with the selection value (the local store's include mask; the server
  // takes it and selects by name) and a request size of 100: 0x31003
  // (location 320) when more than the maximum matched or the set is
  // incomplete, 0x31004 (location 330) when none did.
  void GroupSelectByName(const char* name, uint32_t selection, uint32_t maximum,
                         KDR_GroupMap& map);

  // The maximum goes out as the request's third word (0: no limit); more is
  // set when more matched. The flags are taken and not sent.
  void ResourceSelect(uint16_t node, const char* name, const char* number, KDR_AutoSet& set,
                      uint32_t& count, uint8_t& more, uint32_t flags = 0, uint32_t maximum = 0);
  // Every resource found, up to the maximum, into the map and the cache.
  void ResourceSelectAll(uint16_t node, const char* name, const char* number, uint32_t maximum,
                         KDR_ItemMap& map, uint32_t batchSize);
  // The items that granted rights to `item`; kind, flag and last go out as
  // the request's words w1 to w3 (callers that pass none send zeros).
  void ItemSelectForGrantee(const VELAPI_xItemId& item, KDR_AutoSet& set, uint32_t& count,
                            uint32_t kind = 0, uint32_t flag = 0, uint32_t last = 0);
  // The grantees of a resource (servers "A.02.53" and later).
  void ItemSelectForGrantor(const VELAPI_xItemId& item, KDR_ItemMap& map);
  void ItemNameFormat(uint32_t format, const VELAPI_xItemId& item, char* buffer, uint16_t size);
  // Expands a name pattern ("%sn, %gn %in.", codes of api_template.h) for
  // the record into the buffer. An unknown code (0x13645) or a full buffer
  // (0x13646) is thrown (location 520); the buffer is then empty.
  void ItemNameFormat(const VELAPI_Item& record, const char* pattern, char* buffer,
                      uint16_t size);
  void GroupEnumRaw(uint32_t set, bool first, uint32_t maximum, BK_LIST* list, uint32_t& end);

  // --- Directory: groups ---------------------------------------------------------------------
  void GroupGetById(const VELAPI_xGroupId& id, VELAPI_Group& record);
  void GroupDelete(const VELAPI_xGroupId& id);
  VELAPI_xGroupId GroupCreate(const VELAPI_Group& record);
  void GroupWrite(const VELAPI_Group& record);
  void GroupAddMembers(const VELAPI_xGroupId& id, KDR_ItemMap& items);
  // The same on any session (the transfer session of a download) (314).
  void GroupAddTo(BA_PTR session, const VELAPI_xGroupId& id, KDR_ItemMap& items);
  void GroupSetMembers(const VELAPI_xGroupId& id, KDR_ItemMap& items);
  void GroupRemoveMembers(const VELAPI_xGroupId& id, KDR_ItemSet& items);
  void SetDeleteById(uint32_t set);

  // --- Directory: nodes and time ---------------------------------------------------------------
  void NodeListLoad();
  bool FindNode(uint16_t node, VELAPI_Node& record) const;
  uint32_t ServerNodeIdsGet(uint16_t node);
  bool ChooseServerNode(const KDR_String& nodeText, uint16_t& node);
  bool FindServerNodeId(const KDR_String& nodeText, uint16_t& node);
  void TimeZonesLoad();
  void TimeZoneForItemGet(const VELAPI_Item& record, KDR_String& zone);
  void TimeZoneRulesGet(const KDR_String& zoneName, BK_TZRULES* out) override;
  uint32_t TimeStampGetCurrent() override;
  void UserTimeZoneIndexUpdate(uint8_t index) override;

  // --- Rights ------------------------------------------------------------------------------------
  // Node-wide right of the item (access type 7 from the node's system item).
  bool HasNodeWideRight(const VELAPI_xItemId& itemId);
  // False on 0x1324B (no record for that grantee), true on success.
  bool SecurityGet(const VELAPI_xItemId& grantor, const VELAPI_xItemId& grantee,
                   uint32_t accessType, VELAPI_ItemSecurity& record);

  // --- Entries -----------------------------------------------------------------------------
  // Creates the event with one instance per element of the time list and
  // an attendance of each listed item in each; the new event id.
  VELAPI_xEvendId EventCreate(uint32_t flags, const VELAPI_Event& event, BK_LIST attendees,
                              BK_LIST times, const char* comment);
  void EventWrite(const VELAPI_Event& event);
  void EvInstWrite(const VELAPI_EventInstance& instance);
  void EvInstAttWrite(const VELAPI_EventAttendance& attendance);
  void EvInstAttReminderForItemSet(const VELAPI_xInstanceId& id, const VELAPI_xItemId& item,
                                   uint8_t flags, uint32_t lead);
  void EventDeleteById(const VELAPI_xEvendId& id);
  void EventDeleteInstance(const VELAPI_xEvendId& id, uint16_t instance);
  void EventDeleteAttendance(const VELAPI_xEvendId& id, uint16_t instance,
                             const VELAPI_xItemId& attendee);
  void EvInstAttAdd(uint32_t flags, const VELAPI_xInstanceId& id, const VELAPI_xItemId& item);
  void EventSetNull(VELAPI_Event& event);
  void MailMessagePost(BK_LIST recipients, const KDR_String& text);
  // 1 when the event has more than one instance.
  uint32_t EventNumInstGet(const VELAPI_xEvendId& id);
  void EvInstSimpleTimeChg(const VELAPI_xInstanceId& id, uint32_t start, uint32_t duration);
  // Own node only.
  void EvInstGetById(const VELAPI_xInstanceId& id, VELAPI_Event* event,
                     VELAPI_EventInstance* instance, BK_LIST* attendances);
  uint32_t EvInstGetByIdNoThrow(const VELAPI_xInstanceId& id, VELAPI_Event* event,
                                VELAPI_EventInstance* instance, BK_LIST* attendances);
  // Any node.
  void EventGetByIdRaw(const VELAPI_xEvendId& id, VELAPI_Event* event, BK_LIST* instances,
                       BK_LIST* attendances);
  void EvInstGetByIdAnyNodeRaw(const VELAPI_xInstanceId& id, VELAPI_Event* event,
                               VELAPI_EventInstance* instance, BK_LIST* attendances);
  // The same, the lists attached to the caller's maps (replacing what they
  // held). Any node; failures raise 700 and 701.
  void EventGetById(const VELAPI_xEvendId& id, VELAPI_Event& event, KDR_InstanceMap& instances,
                    KDR_AttendanceMap& attendances);
  void EvInstGetByIdAnyNode(const VELAPI_xInstanceId& id, VELAPI_Event& event,
                            VELAPI_EventInstance& instance, KDR_AttendanceMap& attendances);
  void EvInstAttGetById(const VELAPI_xEvInstAttId& id, VELAPI_Event* event,
                        VELAPI_EventInstance* instance, VELAPI_EventAttendance* attendance);
  // 0 without a comment.
  uint32_t EvInstCommentSizeGet(const VELAPI_xInstanceId& id);
  void EvInstCommentGet(const VELAPI_xInstanceId& id, KDR_String& text);
  void EvInstCommentReplace(const VELAPI_xInstanceId& id, const KDR_String& text);
  void EvInstCommentRemove(const VELAPI_xInstanceId& id);
  // Mode 0 copies the instance into a new event, 1 into its own event.
  VELAPI_xInstanceId EvInstCreateCopy(const VELAPI_xInstanceId& source, uint32_t start,
                                      uint32_t mode = 0);
  VELAPI_xInstanceId EvInstAdd(const VELAPI_xEvendId& event, const VELAPI_EventInstance& instance,
                               BK_LIST attendees);
  void SecurityCreate(const VELAPI_ItemSecurity& record);
  void SecurityUpdate(const VELAPI_ItemSecurity& record);
  void SecurityDeleteByKey(const VELAPI_xItemId& grantor, const VELAPI_xItemId& grantee,
                           uint32_t accessType);
  void TaskLinkToEvent(const VELAPI_xTaskId& task, const VELAPI_xEvInstAttId& attendance);

  // Selections and their batches; the lists go to the caller.
  void AttendSelect(BK_LIST items, uint32_t status, uint32_t include, uint32_t exclude,
                    uint32_t start, uint32_t end, KDR_AutoSet& set, uint32_t& count);
  void AttendEnumRaw(uint32_t set, bool first, uint32_t size, BK_LIST* events, BK_LIST* instances,
                     BK_LIST* attendances, uint32_t& end);
  // AttendSelect over a list of item ids (620); one batch of the set into
  // three maps (621).
  void AttendSelectCopy(const KDR_List& items, uint32_t status, uint32_t include,
                        uint32_t exclude, uint32_t start, uint32_t end, KDR_AutoSet& set,
                        uint32_t& count);
  void AttendEnum(uint32_t set, bool first, uint32_t size, KDR_EventRecordMap& events,
                  KDR_InstanceMap& instances, KDR_AttendanceMap& attendances, uint32_t& end);
  void AttendSelectForEvInst(BK_LIST instances, KDR_AutoSet& set, uint32_t& count);
  void EventSelectForOwner(uint32_t a, uint32_t b, const VELAPI_xItemId& owner, KDR_AutoSet& set,
                           uint32_t& count);
  void EventEnum(uint32_t set, bool first, uint32_t size, BK_LIST* events, BK_LIST* instances,
                 BK_LIST* attendances, uint32_t& end);
  void SecuritySelect(const VELAPI_xItemId& grantor, KDR_AutoSet& set, uint32_t& count);
  void SecurityEnum(uint32_t set, bool first, uint32_t size, BK_LIST* list, uint32_t& end);
  void TaskSelect(const VELAPI_xItemId& owner, KDR_AutoSet& set, uint32_t& count);
  // The tasks linked to the attendance, whoever owns them.
  void TaskSelectForAttendance(const VELAPI_xEvInstAttId& attendance, KDR_AutoSet& set,
                               uint32_t& count);
  void TaskEnum(uint32_t set, bool first, uint32_t size, BK_LIST* list, uint8_t& end);

  // Attachments; `progress` sees the transfer of the file.
  void EvInstAttachReplace(const VELAPI_xInstanceId& id, const VELAPI_Attachment& description,
                           const char* path, API_PROGRESS progress);
  void EvInstAttachRemove(const VELAPI_xInstanceId& id);
  void EvInstAttachGet(const VELAPI_xInstanceId& id, VELAPI_Attachment& description,
                       const char* path, API_PROGRESS progress);
  uint32_t EvInstAttachSizeGet(const VELAPI_xInstanceId& id);
  void TaskAttachReplace(const VELAPI_xTaskId& id, const VELAPI_Attachment& description,
                         const char* path, TASK_PROGRESS progress);
  void TaskAttachRemove(const VELAPI_xTaskId& id);
  void TaskAttachGet(const VELAPI_xTaskId& id, VELAPI_Attachment& description, const char* path,
                     TASK_PROGRESS progress);
  uint32_t TaskAttachSizeGet(const VELAPI_xTaskId& id);

  // --- Conflicts before a move or copy (they report and never raise) ------------------------
  bool HasAgendaConflicts(const VELAPI_xInstanceId& instance, BK_LIST attendees, uint32_t start,
                          uint32_t duration);
  bool HasResourceConflicts(const VELAPI_xInstanceId& instance, BK_LIST attendees,
                            uint32_t start, uint32_t duration);
  bool CheckMoveConflicts(const VELAPI_xInstanceId& instance, uint32_t start, uint32_t duration,
                          bool copying);

  // --- Tasks ---------------------------------------------------------------------------------------
  VELAPI_xTaskId TaskCreate(const VELAPI_Task& task);
  void TaskUpdate(const VELAPI_Task& task);
  void TaskDeleteById(const VELAPI_xTaskId& id);
  void TaskGetById(const VELAPI_xTaskId& id, VELAPI_Task& task);
  uint32_t TaskCommentSizeGet(const VELAPI_xTaskId& id);
  void TaskCommentGet(const VELAPI_xTaskId& id, KDR_String& text);
  void TaskCommentReplace(const VELAPI_xTaskId& id, const KDR_String& text);
  void TaskCommentRemove(const VELAPI_xTaskId& id);
  void TaskCopyFull(const VELAPI_xTaskId& id, VELAPI_xTaskId& newId);
  uint32_t TaskSetNull(VELAPI_Task& task);

  // --- Resources of the server's local nodes, vCalendar trees, transfer area -----------------
  // The resources of the nodes the server serves as local that match the
  // patterns; flags go to the server as the exclude mask.
  void ResourceSelectExt(KDR_AutoSet& set, const char* name, const char* number, uint32_t flags,
                         uint32_t maximum, uint32_t& count, uint8_t& more);
  // Add a task or one occurrence to a vCalendar tree (made on first use);
  // `unused` has no effect.
  void TaskToParseTree(ParseTreeHandle** tree, uint32_t unused, const VELAPI_Task& task,
                       const char* version);
  void InstanceToParseTree(ParseTreeHandle** tree, uint32_t unused, const VELAPI_Event& event,
                           const VELAPI_EventInstance& instance, const char* version);
  // Creates the usable events and to-dos of the tree in the owner's agenda;
  // offset: local time minus UTC in minutes.
  void ParseTreeToAgenda(ParseTreeHandle** tree, uint32_t unused, const VELAPI_xItemId& owner,
                         int16_t offset, AgendaAddResult& result, const char* version);
  // The same, where each entry of a calendar without a usable TZ takes the
  // session zone's offset of its own date.
  void ParseTreeToAgenda(ParseTreeHandle** tree, const VELAPI_xItemId& owner,
                         AgendaAddResult& result, const char* version);
  // Local time minus UTC, in minutes, in the session's zone at a local
  // minute; 0 when no zone is loaded.
  int32_t GetLocalOffsetAt(uint32_t localMinutes);
  // The client API's transfer-area size.
  uint32_t IoAreaSizeGet();

  // --- Address-book session (always on the local store) -----------------------------------------
  void ABConnectToLST();
  void ABSignOn(const VELAPI_xItemId& user, const KDR_String& password);
  void ABDisconnect();
  // The address-book session opened again on the store's files (after a
  // download replaced them), signed on as the user with the address-book
  // password of this run, else the calendar password.
  void ABReopenOnStore();
  void ABUseCalendarSession();
  // After a sign-in or a switch: off-line the address book shares the
  // calendar session; on a server it opens the user's own store with the
  // sign-in password, asking nothing. True when the session is open.
  bool ABOpenForCalendarSession();
  // Closes the address book's own session, or forgets the shared one.
  void ABCloseSession();
  int32_t GetABSessionState() const { return m_abState; }
  bool ABIsPasswordRequired(const VELAPI_xItemId& item);
  // Copies the local-store password this run signed on with.
  virtual void GetABPassword(char* buffer, uint32_t size) const;

  // --- Address books and entries -------------------------------------------------------------------
  void AddressBookGetById(uint32_t mode, const VELAPI_xAddressBookId& id, VELAPI_AddressBook& record);
  void AddressBookCreate(uint32_t mode, VELAPI_xAddressBookId& id, VELAPI_AddressBook& record);
  void AddressBookUpdate(uint32_t mode, const VELAPI_AddressBook& record);
  void AddressBookDeleteById(uint32_t mode, const VELAPI_xAddressBookId& id);
  void AddressBookSelect(uint32_t mode, uint16_t node, const KDR_String& name, uint32_t include,
                         uint32_t exclude, uint32_t maximum, KDR_ABAutoSet& set, uint32_t& count,
                         uint8_t& more);
  void AddressBookEnumRaw(uint32_t set, bool first, BK_LIST* list, uint8_t& end, uint32_t count);
  // The same into a map of books (1090).
  void AddressBookEnum(uint32_t set, bool first, KDR_AddressBookMap& map, uint8_t& end,
                       uint32_t count);
  // An empty Last Name or First Name is stored as a single blank. The
  // option is the set of changed fields, as the client library's name list
  // (field names): only those are written to the server; null writes all.
  void ABEntryCreate(uint32_t mode, VELAPI_AddressBookEntry& record, VELAPI_xFHId& id,
                     BK_LIST option = nullptr);
  void ABEntryUpdate(uint32_t mode, VELAPI_AddressBookEntry& record, BK_LIST option = nullptr);
  // Copies the entry with its streams; a stream the source claims but
  // which is empty is removed from the source.
  void ABEntryCreateFull(uint32_t mode, VELAPI_AddressBookEntry& source,
                         VELAPI_AddressBookEntry& buffer, VELAPI_xFHId& id);
  void ABEntryDeleteById(uint32_t mode, const VELAPI_xFHId& id);
  void ABEntrySelect(uint32_t mode, const VELAPI_xAddressBookId& book, uint32_t word,
                     const KDR_String& expression, uint32_t maximum, uint32_t sortKey,
                     KDR_ABAutoSet& set, uint32_t& count, uint8_t& more);
  // One batch of a selection: starts at cursorIn (null: the first entry),
  // writes into cursorOut the entry the next batch starts at, and adds the
  // entries found to the holder's set (made by the first batch).
  void ABEntrySelect(uint32_t mode, const VELAPI_xAddressBookId& book, uint32_t word,
                     BK_LIST binaries, const KDR_String& expression, uint32_t maximum,
                     uint32_t sortKey, const VELAPI_xFHId* cursorIn, VELAPI_xFHId* cursorOut,
                     KDR_ABAutoSet& set, uint32_t& count, uint8_t& more);
  void ABEntryEnum(uint32_t set, bool first, uint32_t maximum, BK_LIST* list, uint8_t& end);
  void ABEntryGetById(const VELAPI_xFHId& id, VELAPI_AddressBookEntry& record);
  // 0 for a stream that does not exist.
  uint32_t ABEntryStreamSizeGet(uint32_t kind, const VELAPI_xFHId& id);
  void ABEntryStreamRead(uint32_t kind, const VELAPI_AddressBookEntry& record, KDR_String& text);
  void ABEntryStreamReadById(uint32_t kind, const VELAPI_xFHId& id, uint32_t value,
                             KDR_String& text);
  void ABEntryStreamReplace(uint32_t kind, const VELAPI_xFHId& id, const KDR_String& text);
  // The same for the record's entry; the record's reference of the kind
  // takes the stream's new reference.
  void ABEntryStreamReplace(uint32_t kind, VELAPI_AddressBookEntry& record,
                            const KDR_String& text);
  void ABEntryStreamRemove(uint32_t kind, const VELAPI_xFHId& id);
  // The entries the owner (the signed-on user when null) holds in the book,
  // or in every book when the book is null.
  uint32_t ABCountTotalPersonalEntries(const VELAPI_xAddressBookId* book = nullptr,
                                       const VELAPI_xItemId* owner = nullptr);
  // The entries the book holds, whoever owns them.
  uint32_t ABCountBookEntries(const VELAPI_xAddressBookId& book);
  // `left` is 0 when the count is at or above the limit.
  bool ABPersonalEntriesLeft(uint32_t& left);
  // The room the book has for new entries. A personal book (type 2): the
  // personal maximum less every entry the signed-on user holds; any other
  // book: the public maximum less the book's own entries. `maximum` takes
  // the limit that applies, `kind` message 22744 "personal" or 22745
  // "public". True when some room is left.
  bool ABEntriesLeft(const VELAPI_AddressBook& book, uint32_t& left, uint32_t& maximum,
                     KDR_String& kind);

  // --- Address books off-line: vCards, store copies, replays (abreplay) ----------------------------
  // vCard text over the agenda cache's vCard context, on the address-book
  // session. The count of the cards in a text.
  uint32_t ABCountVCards(const char* text, uint32_t length);
  // One new entry of the book for each card; the new ids go to `ids`
  // (made when null, emptied otherwise), the cards that gave no entry to
  // `failed`.
  // At most `maximum` entries are made when it is not 0; cards that gave no
  // entry do not count towards it.
  void ABEntriesFromVCards(const char* text, uint32_t length, const VELAPI_xAddressBookId& book,
                           BK_LIST* ids, uint16_t& failed, uint32_t maximum = 0);
  // The entries as one vCard text, a card for each with its streams.
  void ABEntriesToVCards(const VELAPI_AddressBookEntry* entries, uint32_t count,
                         KDR_String& text);
  // Copies of the server's address books and entries into the store; only
  // what the store does not have yet is written. An entry's streams that
  // the server serves go with it; a claim on a stream the server cannot
  // give is dropped from the copy.
  void TransferStoreAddressBookAdd(const VELAPI_AddressBook& record);
  void TransferStoreABEntryAdd(const VELAPI_AddressBookEntry& record);
  // The same from another session (its streams read there).
  void TransferStoreABEntryCopy(BA_PTR source, const VELAPI_AddressBookEntry& record);
  // Every address book of the off-line files with its entries and their
  // streams, read on a session of its own and copied into the transfer
  // store (new store files that replace the user's own).
  void TransferStoreCopyStoreAddressBooks();
  // The next queued change (deletions first); `end` when the queue is
  // empty.
  void UploadNextABEntryChange(LS_QABENTRY& entry, bool& end);
  void UploadNextAddressBookChange(LS_QADDBOOK& entry, bool& end);
  // Replays one queued change of the store on the server. The entry leaves
  // its queue when the change was applied or the user declined it; false
  // when the replay failed (reported), and the entry stays queued.
  bool ReplayABEntryChange(const LS_QABENTRY& entry);
  bool ReplayAddressBookChange(const LS_QADDBOOK& entry);

  // --- Local store ------------------------------------------------------------------------------------
  void ConnectToLST();
  // The 68-byte name block (surname 41, given name 17, middle name 6, 4 zero).
  void CreateOfflineStore(const char* nameBlock);
  static void BuildOfflineOwner(const char* nameBlock, VELAPI_Item& record);
  void GetLocalStoreFileNames(KDR_String& data, KDR_String& index, KDR_String& parameters,
                              KDR_String& timeZones);
  // The store directory of the off-line settings, ending with its separator.
  void SetOfflinePath(const KDR_String& path) { m_offlinePath = path; }
  KDR_String GetOfflinePath() const;
  virtual KDR_String GetParametersFilePath(bool temporary);
  virtual KDR_String GetTimeZonesFilePath(bool temporary);
  virtual KDR_String GetDataFilePath(bool temporary);
  virtual KDR_String GetIndexFilePath(bool temporary);
  virtual bool DataFileExists();
  virtual bool IndexFileExists();
  virtual bool ParametersFileExists();
  virtual bool TimeZonesFileExists();
  virtual KDR_String GetDataFileName();
  virtual KDR_String GetIndexFileName();
  virtual KDR_String GetParametersFileName();
  virtual KDR_String GetTimeZonesFileName();
  virtual KDR_String GetDefaultStoreDirectory();
  virtual KDR_ProfileBase* CreateProfile(const KDR_String& path);
  virtual KDR_ProfileBase* CreateTextProfile(const KDR_String& path);
  // The profiles of the store's parameter and time-zone files as the
  // default sections and the switch to off-line open them: CreateProfile and
  // CreateTextProfile unless a subclass opens them otherwise.
  virtual KDR_ProfileBase* OpenProfile(const KDR_String& path);
  virtual KDR_ProfileBase* OpenTextProfile(const KDR_String& path);
  // The address-book session is open (its state above 1).
  virtual bool IsABOpen();
  // Runs the upload of off-line changes; the data layer alone has no upload
  // window and answers false.
  virtual bool RunUpload();
  // A new event-editor model the caller owns, for the upload of a date
  // added off-line; the data layer alone has none and answers null.
  virtual KDR_EventEditorBase* CreateEventEditor();
  // kind 0 data file, 1 index file, 3 time-zone file; 0 or a code.
  virtual uint32_t PrepareStoreFile(const KDR_String& path, uint32_t kind);

  // --- Local-store checks, repair, creation and move ----------------------------------------------
  virtual bool PrepareLocalStore(bool create);
  int DoPrepareLocalStore(bool create);
  bool CheckLocalStore(bool create);
  bool CheckLocalStoreAtSignIn(bool create, int* declined);
  bool CheckLocalStoreForUpload();
  uint32_t ValidateLocalStore(bool silent);
  void RebuildLocalStoreIndex();
  void ConvertLocalStore(const char* dataPath, const char* indexPath);
  // The store of the signed-on user; its password only as the store's hash.
  virtual void CreateLocalStore(const KDR_String& directory);
  // 1 when moved or nothing to do; the sessions are open on the store again
  // afterwards, also when the move failed.
  virtual int MoveLocalStore(KDR_String& directory, bool create);
  virtual bool LocalStoreExists();
  bool LocalStoreFilesExist();
  static bool IsLocalStoreHeaderError(uint32_t code);
  static bool IsLocalStoreVersionError(uint32_t code);
  static bool IsLocalStoreIndexError(uint32_t code);
  static bool IsLocalStoreDataError(uint32_t code);
  // 0 unusable, 1 no store files, 2 a usable store, 4 any other mixture.
  int GetDirectoryStoreState(const KDR_String& directory);
  virtual bool CheckStoreDirectory(KDR_String& directory, bool create);
  // Copies the files that exist; the originals are removed only after every
  // copy is complete.
  virtual bool CopyStoreFiles(const KDR_String& from, const KDR_String& to);
  virtual bool AskStoreQuestion(uint16_t messageId);
  // kind 1 information, 2 error.
  virtual void ShowMessageBox(uint16_t messageId, int kind);
  // The download dialog with the request; true when the download finished.
  // The base runs none.
  virtual bool RunDownload(const KDR_DownloadFlags& flags);
  // The off-line file alert over a directory: mode 0 offers to replace the
  // store found there, mode 1 asks for another directory. Answers 0
  // cancel, 1 go on (replace), 2 another directory chosen (written into
  // `directory`). The base answers 0.
  virtual int RunOfflineFileAlert(KDR_String& directory, const KDR_String& message, int mode);
  // Makes the changed off-line settings (here their store directory) the
  // process-wide ones; the user-interface side also writes them to the
  // profile. The base keeps the path.
  virtual void StoreOfflinePrefs(const KDR_String& offlinePath);
  virtual KDR_StoreProgress GetProgressCallback();
  virtual void HideProgress();
  virtual uint32_t RemoveFile(const KDR_String& path);
  virtual bool IsFileReadOnly(const KDR_String& path);

  // --- Transfer session (a second session on the local store) ----------------------------------------
  void TransferStoreConnect(bool temporary);
  // Makes new store files with the owner's record (and, for the signed-on
  // user, the hash of this run's password) and connects to them. With
  // `hashAside` and `keepOpen`, the slow hash is made on a thread of its
  // own while the caller goes on writing: its record is written by
  // TransferStoreOwnerHashFinish, which the sign-on, the password calls
  // and the stamp call first (a failure of the hash is then raised there
  // as this call raises it); the disconnect waits for it and drops it.
  void TransferStoreCreate(const VELAPI_Item& owner, bool keepOpen, bool temporary,
                           bool hashAside = false);
  void TransferStoreOwnerHashFinish();
  // Signs on with the password of this run's sign-on.
  void TransferStoreSignOn(const VELAPI_xItemId& item);
  void TransferStoreStampValid();
  void TransferStoreClearQueues();
  void TransferStoreDisconnect();
  bool IsTransferOpen() const { return m_transferOpen != 0; }
  BA_PTR GetTransferSession() const { return m_transferSession; }
  bool IsNodeReservedItem(const VELAPI_xItemId& id) const;
  // Writes the item and, for other people, the rights they grant the user
  // (access types 1, 6, 2, 5 and 3).
  void TransferStoreItemAdd(const VELAPI_Item& record);
  virtual void TransferStoreSecurityCopy(const VELAPI_Item& grantor, const VELAPI_xItemId& grantee,
                                         uint32_t accessType);
  uint32_t TransferStoreItemGetById(const VELAPI_xItemId& id, VELAPI_Item& record);
  virtual void TransferStoreEventAdd(const VELAPI_Event& record);
  virtual void TransferStoreInstanceAdd(const VELAPI_EventInstance& record,
                                        uint32_t commentReference);
  virtual void TransferStoreAttendAdd(const VELAPI_EventAttendance& record);
  void TransferStoreTaskAdd(const VELAPI_Task& record);
  void TransferStoreStreamPut(uint32_t streamId, const KDR_String& text);
  uint32_t TransferStoreEvInstGetById(const VELAPI_xInstanceId& id, VELAPI_Event* event,
                                      VELAPI_EventInstance* instance, BK_LIST* attendances);
  void TransferStoreInstanceDelete(const VELAPI_xEvendId& id, uint16_t instance);
  void TransferStoreAttendanceDelete(const VELAPI_xEvendId& id, uint16_t instance,
                                     const VELAPI_xItemId& attendee);
  void TransferStoreItemGet(const VELAPI_xItemId& id, VELAPI_Item& record);
  // Passwords of the store's items. The store keeps only its salted hash;
  // a change of the signed-on user's password is held in memory only.
  bool TransferStoreIsPasswordRequired(const VELAPI_xItemId& id);
  void TransferStoreSetNoPassword(const VELAPI_xItemId& id, const KDR_String& password);
  void TransferStorePasswordChange(const VELAPI_xItemId& id, const KDR_String& oldPassword,
                                   const KDR_String& newPassword, bool keep);
  // The item of the transfer store takes this run's password (as its
  // hash), whatever it had.
  void TransferStoreOwnerPasswordSet(const VELAPI_xItemId& id);
  // The item's password hash of the off-line files, copied as it is into
  // the transfer store.
  void TransferStoreOwnerHashCopy(const VELAPI_xItemId& id);
  // Single copies and removals on the transfer session.
  void TransferStoreItemDelete(const VELAPI_xItemId& id);
  // The rights record of the key as the agenda cache knows it.
  void TransferStoreSecurityFromCache(const VELAPI_SecurityKey& key);
  uint32_t TransferStoreGroupAddTo(uint32_t mode, const VELAPI_xGroupId& group, BK_LIST members);
  // The event, instance (with its comment) and attendances of the
  // attendance; nothing when the store already has that attendance.
  void TransferStoreInstanceCopy(const VELAPI_xEvInstAttId& attendance);
  // The task with its comment.
  void TransferStoreTaskCopy(const VELAPI_xTaskId& id);
  // Keeps in the map only the attendances of the items of the set.
  static void FilterAttendancesByItems(KDR_AttendanceMap& attendances, const KDR_ItemSet& items);
  void TimeZoneFileDownload(bool temporary);
  // Groups written into the store; the members replace the group's list.
  void TransferStoreGroupPut(const VELAPI_Group& record, uint32_t mode);
  void TransferStoreGroupUpdate(const VELAPI_Group& record);
  void TransferStoreGroupAddMembers(const VELAPI_xGroupId& group, KDR_ItemMap& items);
  // The reads answer the library's code, so that an empty answer and a
  // failure can be told apart.
  uint32_t TransferStoreGroupGet(const VELAPI_xGroupId& group, VELAPI_Group& record);
  uint32_t TransferStoreTaskSelect(const VELAPI_xItemId& owner, uint32_t& set, uint32_t& count);
  uint32_t TransferStoreTaskEnum(uint32_t set, bool first, uint32_t maximum, BK_LIST* list,
                                 uint8_t& end);
  void TransferStoreTaskDelete(const VELAPI_xTaskId& id);
  // The store's attendances: selection and batches (1 the first, 2 the
  // next) answer their codes; the selection of valid instances raises.
  uint32_t TransferStoreAttendSelect(uint32_t a, uint32_t b, uint32_t c, uint32_t start,
                                     uint32_t end, const KDR_List& items, uint32_t& set,
                                     uint32_t& count);
  uint32_t TransferStoreAttendEnum(bool first, const uint32_t* set, uint32_t maximum,
                                   BK_LIST* events, BK_LIST* instances, BK_LIST* attendances,
                                   uint32_t& done);
  void TransferStoreAttendSelectValid(BK_LIST instances, uint32_t a, uint32_t b, uint32_t c,
                                      uint32_t& set, uint32_t& count);
  // Set the flag to 1 when the user sees the entry of the agenda whole,
  // as a reader or as its owner's designate; a flag already 1 stays 1.
  // The answer is always 0.
  uint32_t HasFullEventAccess(const VELAPI_xItemId& agendaOwner, const VELAPI_xItemId& user,
                              const VELAPI_xInstanceId& instance, const VELAPI_Event* event,
                              uint32_t& flag);
  uint32_t HasFullTaskAccess(const VELAPI_xItemId& agendaOwner, const VELAPI_xItemId& user,
                             const VELAPI_Task& task, uint32_t& flag);

  // --- Upload of off-line changes --------------------------------------------------------------------
  // The off-line settings' reconcile choices.
  void SetReconcileChoices(bool askOnDelete, bool askOnModify, bool ignoreConflicts);
  // Opens the transfer session (left open) and checks the store; true to
  // go on with UploadRun.
  bool UploadPrepare();
  // Replays the queues: deletions first within each queue, events before
  // instances before tasks. An entry leaves its queue when it was applied
  // or declined; one whose replay failed stays for the next upload.
  void UploadRun(KDR_Upload& driver);
  bool IsStoreMadeOffline() const { return m_storeMadeOffline != 0; }
  static bool IsItemRecordChanged(const VELAPI_Item& a, const VELAPI_Item& b);
  // The reconciliation question (kind 1 event, 2 instance, 3 task); true
  // to apply.
  virtual bool AskReconcile(uint32_t kind, const void* id, uint16_t offlineState,
                            uint16_t hostState, uint16_t question);
  // After an uploaded write of a meeting: its attendees' other entries
  // that overlap it (touching ones do not count) go to RunUploadConflict.
  void CheckUploadConflicts(const VELAPI_xInstanceId& id);
  // The upload conflict dialog; the base shows nothing.
  virtual void RunUploadConflict(const VELAPI_Event& event, const VELAPI_EventInstance& instance,
                                 BK_LIST conflicts, BK_LIST attendees);

  // --- Reconciliation questions and entry descriptions (reconcile) ----------------------------------
  // Each question shows the two states joined by ", ", the off-line copy
  // (read on the transfer session) and the server's copy (calendar
  // session) described, or message 22377 for a copy that was deleted, the
  // question and the entry's icon; true to apply.
  bool AskReconcileEvent(const VELAPI_xEvendId& id, uint16_t offlineState, uint16_t hostState,
                         uint16_t question);
  bool AskReconcileInstance(const VELAPI_xInstanceId& id, uint16_t offlineState,
                            uint16_t hostState, uint16_t question);
  bool AskReconcileTask(const VELAPI_xTaskId& id, uint16_t offlineState, uint16_t hostState,
                        uint16_t question);
  bool AskReconcileABEntry(const VELAPI_xFHId& id, uint16_t offlineState, uint16_t hostState,
                           uint16_t question);
  bool AskReconcileAddressBook(const VELAPI_xAddressBookId& id, uint16_t offlineState,
                               uint16_t hostState, uint16_t question);
  // The reconciliation dialog; true when the user chose to apply. The base
  // asks the question's yes/no box.
  virtual bool RunUploadReconcile(const KDR_String& states, const KDR_String& offline,
                                  const KDR_String& host, const KDR_String& question,
                                  uint32_t icon);
  // Descriptions of one copy, read on `session`. A read that fails is
  // reported and leaves the text empty or partial; `icon` is written once
  // the record was read.
  void DescribeEvent(BA_PTR session, const VELAPI_xEvendId& id, KDR_String& text, uint32_t& icon);
  void DescribeInstance(BA_PTR session, const VELAPI_xInstanceId& id, KDR_String& text,
                        uint32_t& icon);
  void DescribeTask(BA_PTR session, const VELAPI_xTaskId& id, KDR_String& text, uint32_t& icon);
  void DescribeABEntry(BA_PTR session, const VELAPI_xFHId& id, KDR_String& text);
  void DescribeAddressBook(BA_PTR session, const VELAPI_xAddressBookId& id, KDR_String& text);
  // The user's long date and time of day (local values). The bases use
  // the formats of a user who chose none: "%A, %h %1d, %Y" and "%I:%M %p".
  virtual void FormatLongDate(const BK_DATE& date, KDR_String& text);
  virtual void FormatTime(uint32_t minutes, KDR_String& text);
  // An address-book entry's display name. The base puts the last name
  // first: "last, first", either part alone when the other is empty.
  virtual void FormatEntryName(const KDR_String& first, const KDR_String& last, KDR_String& text);

  // --- On-line and off-line switch -----------------------------------------------------------------
  // Going on-line signs on again to the server and node that going
  // off-line left, as the same user; when that server cannot be reached
  // the store session is opened again.
  void SwitchOnlineOffline(bool toOffline);
  void LocalStoreOwnerGet(VELAPI_xItemId& itemId, KDR_String& host, KDR_String& name);
  bool IsLocalStoreOfUser(const VELAPI_xItemId& itemId, const KDR_String& host,
                          bool acceptMadeOffline);
  bool HasPendingUpload();
  bool DownloadAgain();
  const KDR_String& GetReSignInServerText() const { return m_reSignInServerText; }
  // The re-sign-in dialog; true when the user signed in to a server.
  virtual bool RunReSignIn(bool argument);
  // Owner of the store in any directory (an empty name for an older
  // store); true when it is the signed-on user's or was made off-line.
  // False with empty texts when it cannot be read.
  virtual bool LocalStoreOwnerNamesGet(const KDR_String& directory, KDR_String& name,
                                       KDR_String& host);
  // The display name of a person or resource with all its organisation
  // parts. The base uses the client library's display name with the
  // units.
  virtual void FormatFullOrgName(const VELAPI_Item& record, KDR_String& name);
  // The off-line settings' choices of a download at exit (all off until
  // set).
  void SetDownloadAtExitChoices(bool downloadOnExit, bool promptOnDownload, bool neverDownload);
  void DownloadOnExit();
  // The off-line settings' choice of a download after an upload that
  // follows the settings (off until set).
  void SetDownloadOnUpload(bool downloadOnUpload) {
    m_downloadOnUpload = downloadOnUpload ? 1 : 0;
  }
  bool GetDownloadOnUpload() const { return m_downloadOnUpload != 0; }

  // --- Virtual operations filled by the user-interface subclass ------------------------------------
  virtual bool GetDefaultPageForward() = 0;
  virtual bool GetDefaultPageBackward() = 0;
  // Asks whether to go on although the moved or copied instance conflicts.
  virtual bool AskConflicts(const VELAPI_xInstanceId& instance, BK_LIST items,
                            uint32_t start, uint32_t duration) = 0;
  // The password-change dialog; true when it ended with OK.
  virtual bool RunChangePassword(uint32_t argument) = 0;
  // Lets the user pick a node of the list; false when cancelled.
  virtual bool ChooseNode(const KDR_String& nodeText, BK_LIST nodes, uint16_t& node) = 0;
  // Error box: 0 message 3001, 1 message 3002, 2 message 3022, 3 message 3023.
  virtual void ShowDataError(int kind) = 0;
  virtual bool AskYesNo(uint16_t messageId) = 0;
  // A question with a text; without a window the default button, No.
  virtual bool AskYesNoText(const KDR_String& text);
  virtual void ShowWarningText(const KDR_String& text) = 0;
  virtual void ShowWarning(uint16_t messageId) = 0;
  // The people-list dialog over the active window (title and text ids).
  virtual void ShowUsers(KDR_ItemSet& items, uint16_t titleId, uint16_t textId) = 0;
  // Reads the section "LIMITS" (and "LCK") of a profile.
  virtual void ReadLimits(KDR_ProfileBase* profile);

 protected:
  void ComputeRefreshInterval();

 private:
  bool ServerProfileProbe();
  bool BaseOpenNoNode(bool oldServer, uint16_t& node);
  bool BaseOpenDefaultLoginNode(uint16_t& node);
  void BaseOpenChosenNode(uint16_t& node);
  void ReadNodeIds(BK_LIST* list);
  void ItemSelectRaw(uint32_t code, int location);
  KDR_String StoreDirectory(bool temporary);
  void UploadNextEventChange(LS_QEVENT& entry, bool& end);
  void UploadNextInstanceChange(LS_QEVINST& entry, BK_LIST* attendances, bool& end);
  void UploadNextTaskChange(LS_QTASK& entry, bool& end);
  // Replays answer false when the change failed and must stay queued.
  bool ReplayEventChange(const LS_QEVENT& entry);
  // An event that differs on both sides with "ask on modification": one
  // question, which also covers the queued change of its single instance.
  bool ReplayEventChangedOnBothSides(const LS_QEVENT& entry);
  // Whether the event has exactly one instance whose queued rewrite or move
  // differs from the server's changed copy; `entry` and `attendances` (the
  // caller's to destroy) are that queue entry and its attendance changes.
  bool SingleInstanceChangeDiffers(const VELAPI_xEvendId& id, LS_QEVINST& entry,
                                   BK_LIST* attendances);
  // The instance queue's entry of `id`, searched from its start.
  bool FindQueuedInstanceChange(const VELAPI_xInstanceId& id, LS_QEVINST& entry,
                                BK_LIST* attendances);
  bool ReplayInstanceChange(const LS_QEVINST& entry, BK_LIST attendances);
  // An instance added off-line, through an event editor.
  bool ReplayAddedInstance(const VELAPI_xInstanceId& id);
  // Enters the server's instance of the event that starts at `start` in the
  // run's instance map under the off-line id.
  void MapAddedInstance(const VELAPI_xInstanceId& offline, uint32_t start);
  bool ReplayTaskChange(const LS_QTASK& entry);
  bool ReplayAttendanceChanges(const LS_QEVINST& entry, BK_LIST list);
  bool CreateHostEvent(const VELAPI_xEvendId& id);
  bool WriteHostEvent(const VELAPI_xEvendId& id);
  bool ReplayEventComment(const VELAPI_xEvendId& id);
  bool WriteHostInstance(const VELAPI_xInstanceId& id);
  bool ChangeHostInstanceTime(const VELAPI_xInstanceId& id);
  bool RecreateHostInstance(const VELAPI_xInstanceId& id);
  bool CreateHostTask(const VELAPI_xTaskId& id);
  bool WriteHostTask(const VELAPI_xTaskId& id);
  bool ReplayTaskComment(const VELAPI_xTaskId& id);
  bool IsEventMissingOnHost(const VELAPI_xEvendId& id);
  bool IsEventChangedOnHost(const VELAPI_xEvendId& id, uint32_t checksum);
  bool IsInstanceMissingOnHost(const VELAPI_xInstanceId& id);
  bool IsInstanceChangedOnHost(const VELAPI_xInstanceId& id, uint32_t checksum);
  bool IsTaskMissingOnHost(const VELAPI_xTaskId& id);
  bool IsTaskChangedOnHost(const VELAPI_xTaskId& id, uint32_t checksum);
  // Attendance writes and tests of the server's attendance.
  bool AddHostAttendance(const VELAPI_xEvInstAttId& id);
  bool DeleteHostAttendance(const VELAPI_xEvInstAttId& id);
  bool WriteHostAttendance(const VELAPI_xEvInstAttId& id);
  bool IsAttendanceMissingOnHost(const VELAPI_xEvInstAttId& id);
  bool IsAttendanceChangedOnHost(const VELAPI_xEvInstAttId& id, uint32_t checksum);
  // Address-book replays on the server (abreplay).
  bool CreateHostABEntry(const VELAPI_xFHId& id);
  bool WriteHostABEntry(const VELAPI_xFHId& id);
  bool ReplayABEntryStreams(const VELAPI_xFHId& localId, const VELAPI_xFHId& hostId,
                            uint32_t bits);
  bool CreateHostAddressBook(const VELAPI_xAddressBookId& id);
  bool WriteHostAddressBook(const VELAPI_xAddressBookId& id);
  bool IsABEntryMissingOnHost(const VELAPI_xFHId& id);
  bool IsABEntryChangedOnHost(const VELAPI_xFHId& id, uint32_t checksum);
  bool IsAddressBookMissingOnHost(const VELAPI_xAddressBookId& id);
  bool IsAddressBookChangedOnHost(const VELAPI_xAddressBookId& id, uint32_t checksum);
  bool RemoveABEntryFromQueue(const LS_QABENTRY& entry);
  bool RemoveAddressBookFromQueue(const LS_QADDBOOK& entry);
  bool ConfirmHostDeletion(uint32_t kind, const void* id, bool changedOnHost);
  bool ConfirmHostUpdate(uint32_t kind, const void* id);
  static uint64_t InstanceKey(const VELAPI_xInstanceId& id);
  // The placeholder owner of a store made off-line becomes the signed-on
  // user; any other item stays.
  void AdoptPlaceholder(VELAPI_xItemId& item) const;
  void ChooseSessionTimeZone();
  bool ValidateAndRepair(bool askBeforeRebuild);
  void CopyServerSections();
  void WriteDefaultSections();
  void ReopenStoreSessions(const VELAPI_xItemId& item, const KDR_String& password,
                          const KDR_String& abPassword, bool calendar, bool ab);

  int32_t m_state;
  BA_PTR m_session;
  BA_PTR m_transferSession;
  int32_t m_abState;
  BA_PTR m_abSession;
  uint32_t m_serverVersionAccepted;
  KDR_String m_host;
  KDR_String m_nodeText;
  uint16_t m_nodeId;
  VELAPI_xItemId m_itemId;
  VELAPI_Item m_itemRecord;
  KDR_String m_password;
  KDR_String m_abPassword;
  KDR_Profile* m_appProfile;
  KDR_ProfileBase* m_serverProfile;
  KDR_ProfileBase* m_tzProfile;
  KDR_String m_serverVersion;
  KDR_String m_userName;
  KDR_String m_reSignInServerText;
  const char* m_clientVersionText;
  const char* m_clientPlatformText;
  uint32_t m_maxRecur, m_maxMailDistr, m_maxRemLeadTime, m_maxSearchResult;
  uint32_t m_minCharSearch, m_autoControl, m_maxWinOpen, m_mail, m_pubGroups;
  uint32_t m_resourceConflicts, m_allowAttachments, m_maxAttachmentSize;
  uint32_t m_groupViewMax, m_setTimeZone, m_passwordAgeFlag;
  KDR_String m_foreign;
  uint32_t m_maxPasswordAge;
  KDR_List* m_nodeList;
  uint32_t m_online;
  KDR_TimeZones* m_timeZones;
  KDR_SharedData* m_sharedData;
  uint16_t m_refreshHold;
  uint16_t m_reminderHold;
  uint32_t m_nodeWideRight;
  uint32_t m_pageForward, m_pageBackward;
  uint16_t m_refreshInterval;
  uint16_t m_lckUsers;
  uint16_t m_refreshDiv;
  uint32_t m_abBatchSize;
  uint32_t m_maxPersABEntries, m_maxPublicABEntries;
  uint16_t m_agendaView;
  uint32_t m_featureA0290;
  // The owner's hash being made for the transfer store (TransferStoreCreate).
  LST_PasswordHashJob* m_ownerHash = nullptr;
  VELAPI_xItemId m_ownerHashItem = {0, 0};
  KDR_String m_offlinePath;
  uint32_t m_transferOpen = 0;
  KDR_String m_leftHost, m_leftNode;  // the server that going off-line left
  uint32_t m_storeMadeOffline = 0;
  uint32_t m_queuedEvents = 0, m_queuedTasks = 0, m_queuedInstances = 0;
  uint32_t m_askOnDelete = 1, m_askOnModify = 1, m_ignoreConflicts = 0;
  uint32_t m_downloadOnExit = 0, m_promptOnDownload = 0, m_neverDownload = 0;
  uint32_t m_downloadOnUpload = 0;
  std::map<uint64_t, VELAPI_xInstanceId> m_instanceMap;  // off-line id -> server id
  std::set<uint64_t> m_skippedEvents, m_skippedInstances, m_skippedTasks;
  // Set by a replay once the server holds the record it created: the
  // change then leaves its queue even when a later step fails, so that
  // the next upload does not create the record a second time.
  bool m_createdOnHost = false;
  // The state line and question around the two descriptions, to RunUploadReconcile.
  bool AskReconcileWith(const KDR_String& offline, const KDR_String& host, uint16_t offlineState,
                        uint16_t hostState, uint16_t question, uint32_t icon);
  uint16_t m_reconcileQuestion = 0;  // the question of the reconciliation dialog being shown

  static KDR_Database* s_database;
};

#endif
