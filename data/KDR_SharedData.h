// KDR_SharedData: the agenda cache. Every event, instance, attendance and
// task read through the data-access object is kept here once, reference
// counted, and shared by the views; changes are put on change lists and
// broadcast to the views as a mask of kinds. Three bounded look-up caches
// keep rights records, item records and item summaries in front of the
// server requests that every drawn entry would otherwise make.
//
// Every operation returns the client library's code (0 success). Failures
// other than "not found" (0x15090) and "end of list" (0x15020) are shown at
// once with ReportError("KDR_SharedData.cpp", location, code); broken
// invariants of the cache itself with ReportInternalError, and the work
// goes on.
#ifndef QV_DATA_KDR_SHAREDDATA_H
#define QV_DATA_KDR_SHAREDDATA_H

#include <cstdint>
#include <memory>

#include "data/KDR_ClientIds.h"
#include "data/KDR_Event.h"
#include "data/KDR_HeldMap.h"
#include "data/KDR_Task.h"
#include "data/KDR_ViewNotifier.h"
#include "foundation/KDR_HashList.h"
#include "foundation/KDR_TArray.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_session.h"
#include "lib/api/velapi_security.h"

class KDR_ABSubRec;
struct VCARD_Context;
// Frees a vCard context.
struct KDR_VCardContextFree {
  void operator()(VCARD_Context* context) const;
};
class KDR_AddressBook;
class KDR_Database;
typedef KDR_TSimpleMap<VELAPI_xItemId, VELAPI_Item> KDR_ItemMap;
// The loads' maps hold a reference on each entry and task they keep.
typedef KDR_THeldMap<VELAPI_xEvInstAttId, KDR_Event> KDR_EventMap;
typedef KDR_THeldMap<VELAPI_xTaskId, KDR_Task> KDR_TaskMap;
typedef KDR_TSimpleMap<VELAPI_xFHId, KDR_ABSubRec*> KDR_ABEntryMap;

// Bounds of the look-up caches.
enum : uint32_t {
  KDR_SECURITY_CACHE_MAX = 100,
  KDR_SUMMARY_CACHE_MAX = 200,
  KDR_ITEM_CACHE_MAX = 100,
};

// Field groups of a cached task that an update changed; they come on top
// of KDR_CHANGE_UPDATED, one bit per group in the order of the record.
enum : uint32_t {
  KDR_CHANGE_TASK_TITLE = 0x100000,
  KDR_CHANGE_TASK_PRIORITY = 0x200000,
  KDR_CHANGE_TASK_COMPLETION_TIME = 0x400000,
  KDR_CHANGE_TASK_MUST_START = 0x800000,
  KDR_CHANGE_TASK_START_REMINDER = 0x1000000,
  KDR_CHANGE_TASK_DUE = 0x2000000,
  KDR_CHANGE_TASK_DUE_REMINDER = 0x4000000,
  KDR_CHANGE_TASK_BYTE30 = 0x8000000,
  KDR_CHANGE_TASK_STATUS = 0x10000000,
  KDR_CHANGE_TASK_BYTE32 = 0x20000000,
};

// The saved agenda of a KDR_SharedDataScope.
struct KDR_AgendaState {
  VELAPI_xItemId owner;
  uint32_t mode;
  uint32_t viewKind;
  BK_LIST members;  // owned; only for a group view
};

class KDR_SharedData {
 public:
  // The cache keeps the addresses of the session handles, so it always
  // uses the session the database holds at the moment.
  KDR_SharedData(KDR_Database* database, BA_PTR* agendaSession, BA_PTR* abSession);
  ~KDR_SharedData();
  KDR_SharedData(const KDR_SharedData&) = delete;
  KDR_SharedData& operator=(const KDR_SharedData&) = delete;

  uint32_t Init();

  // --- Look-ups ----------------------------------------------------------------------
  uint32_t FindEventByAttId(const VELAPI_xEvInstAttId& id, KDR_Event*& out);
  uint32_t FindEventByInstId(const VELAPI_xInstanceId& id, KDR_Event*& out);
  uint32_t FindTask(const VELAPI_xTaskId& id, KDR_Task*& out);

  // --- Bounded caches ------------------------------------------------------------------
  // The record is always the item as the server keeps it; the session's
  // password is never copied into it (the writes that need it add it).
  uint32_t ItemGetById(const VELAPI_xItemId& id, VELAPI_Item& out);
  uint32_t PutItem(const VELAPI_Item& record);
  uint32_t PutItems(KDR_ItemMap& items);
  uint32_t GetItemSummary(const VELAPI_xItemId& id, KDR_ItemSummary& out);
  void ClearItemLists();
  uint32_t ClearSecurityCache();
  // Counts of the caches and lists, for the layers that report on them.
  uint32_t GetItemCacheCount() const;
  uint32_t GetSummaryCacheCount() const;
  uint32_t GetSecurityCacheCount() const;
  uint32_t GetEventCount() const;
  uint32_t GetTaskCount() const;
  // A rights record; on a miss the server's, or the grantor's record for
  // everybody when the grantee has none. Cached under the key asked for.
  uint32_t SecurityGet(const VELAPI_SecurityKey& key, VELAPI_ItemSecurity& out);
  // Grantor and grantee the same: cleared rights, nothing read.
  uint32_t GetSecurityRecord(const VELAPI_xItemId& grantor, const VELAPI_xItemId& grantee,
                             VELAPI_ItemSecurity& out, uint32_t accessType);
  // Puts a rights record into the security cache under its key (the
  // library's rights read fills it on a miss).
  uint32_t PutSecurity(const VELAPI_ItemSecurity& record);
  // True and the record when the key is cached (a hit counts as a use).
  bool FindSecurity(const VELAPI_SecurityKey& key, VELAPI_ItemSecurity& out);

  // --- Change flags ----------------------------------------------------------------------
  // mode 0 merge, 1 set, 2 clear.
  uint32_t FlagEvent(KDR_Event* handle, uint32_t mode, uint32_t mask);
  uint32_t FlagTask(KDR_Task* task, uint32_t mode, uint32_t mask);
  uint32_t FlagEventHandles(const VELAPI_xEvendId& id, uint32_t mode, uint32_t mask);
  uint32_t FlagInstanceHandles(const VELAPI_xInstanceId& id, uint32_t mode, uint32_t mask);

  // --- Event loading -----------------------------------------------------------------------
  // Day n covers the local minutes (n - 1) * 1440 to n * 1440 - 1. Option
  // bit 0 adds later entries whose reminders fall in the range; bit 1 drops
  // refused entries. `out` is created when null; the caller owns it.
  static constexpr uint32_t kLoadLaterReminders = 1;
  static constexpr uint32_t kLoadDropRefused = 2;
  uint32_t GetEventsForDays(BK_LIST items, uint16_t firstDay, uint16_t lastDay, BK_LIST* out,
                            uint32_t options);
  uint32_t GetEventsOfItem(const VELAPI_xItemId& item, uint16_t firstDay, uint16_t lastDay,
                           BK_LIST* out, uint32_t options);
  uint32_t GetEvents(const VELAPI_xItemId& owner, uint16_t firstDay, uint16_t lastDay,
                     KDR_EventMap& map, uint32_t options);
  // GetEventsForDays for an array of item ids, the result attached to map.
  uint32_t GetEventsForItems(const KDR_TArray<VELAPI_xItemId>& items, uint16_t firstDay,
                             uint16_t lastDay, KDR_EventMap& map, uint32_t options);
  uint32_t GetEventsAfterDay(BK_LIST items, uint16_t day, BK_LIST* out);
  uint32_t GetEventsBefore(const VELAPI_xItemId& item, uint32_t time, uint32_t window,
                           BK_LIST* out);
  uint32_t GetEventsInRange(BK_LIST items, uint32_t start, uint32_t end, BK_LIST* out);
  // The same for an array of item ids, the result attached to map.
  uint32_t GetEventsInRangeArray(const KDR_TArray<VELAPI_xItemId>& items, uint32_t start,
                                 uint32_t end, KDR_EventMap& map);
  uint32_t GetNewEntries(const VELAPI_xItemId& item, uint32_t start, uint32_t end, BK_LIST* out);
  uint32_t GetAcceptedEntries(const VELAPI_xItemId& item, uint32_t start, uint32_t end,
                              BK_LIST* out);
  uint32_t GetRefusedEntries(const VELAPI_xItemId& item, uint32_t start, uint32_t end,
                             BK_LIST* out);
  uint32_t GetSentEntries(const VELAPI_xItemId& item, uint32_t start, uint32_t end,
                          BK_LIST* out);
  uint32_t LoadEventsFromList(BK_LIST items, uint32_t start, uint32_t end, uint32_t from,
                              uint32_t to, uint32_t status, uint32_t include, uint32_t exclude,
                              BK_LIST* out);
  uint32_t GetEventsOfOwner(const VELAPI_xItemId& owner, uint32_t start, uint32_t end,
                            uint32_t selection, uint32_t options, BK_LIST* out);
  // compareMode 0 compares all three records, 1 only the attendance;
  // createMode 0 creates what is missing, 1 only updates cached objects.
  uint32_t PutEvent(const VELAPI_Event& event, const VELAPI_EventInstance& instance,
                    const VELAPI_EventAttendance& attendance, KDR_Event** out,
                    uint32_t compareMode, uint32_t createMode);
  uint32_t PutTask(const VELAPI_Task& task, KDR_Task** out, uint32_t createMode);

  // --- Task loading ---------------------------------------------------------------
  // Each fills the optional output list (task ids to cached tasks) and
  // returns the library's code. With a server older than "A.02.53" the
  // extended selections leave the list empty and succeed.
  uint32_t LoadTaskSet(uint32_t set, BK_LIST* out);
  uint32_t TaskSelectExt(uint32_t flags1, uint32_t flags2, const VELAPI_xItemId& owner,
                         const VELAPI_xTaskId* task, const VELAPI_xTaskId* secondTask,
                         const VELAPI_xEvInstAttId* attendance, const VELAPI_xProjectId* project,
                         const VELAPI_xAuxId* further, const uint32_t ranges[10],
                         const uint8_t bytes[4], BK_LIST* out);
  uint32_t TaskSelect(const VELAPI_xItemId& owner, const VELAPI_xTaskId* task,
                      const VELAPI_xEvInstAttId* attendance, const VELAPI_xProjectId* project,
                      const VELAPI_xAuxId* further, BK_LIST* out);
  uint32_t GetAllTasks(const VELAPI_xItemId& owner, BK_LIST* out);
  uint32_t GetCompletedTasks(const VELAPI_xItemId& owner, BK_LIST* out);
  uint32_t GetOpenTasks(const VELAPI_xItemId& owner, BK_LIST* out);
  uint32_t GetTasksOfItem(const VELAPI_xItemId& owner, BK_LIST* out);
  uint32_t TaskSelectActive(const VELAPI_xItemId& owner, uint32_t from, uint32_t to, BK_LIST* out);
  // Days are local day numbers; option 1 adds the tasks due after the last day.
  uint32_t GetTasksForDays(const VELAPI_xItemId& owner, uint16_t firstDay, uint16_t lastDay,
                           uint16_t extraDay, BK_LIST* out, uint32_t options);
  uint32_t GetTasksForDay(const VELAPI_xItemId& owner, uint16_t day, uint16_t extraDay,
                          BK_LIST* out, uint32_t options);
  // The same tasks as GetTasksForDays, in a map of task ids to cached tasks
  // (what the map held before is replaced).
  uint32_t GetTasksForDays(const VELAPI_xItemId& owner, uint16_t firstDay, uint16_t lastDay,
                           uint16_t extraDay, KDR_TaskMap& map, uint32_t options);
  uint32_t GetTasksDueAfter(const VELAPI_xItemId& owner, uint32_t day, BK_LIST* out);
  uint32_t GetTasksWithReminders(const VELAPI_xItemId& owner, uint32_t time, uint32_t window,
                                 BK_LIST* out);

  // --- The new-entries poll ----------------------------------------------------------
  // The count of the user's unconfirmed attendances from a week before
  // today onwards; and whether one of them was stamped at or after a time.
  uint32_t SelectNewEntries(uint32_t& count);
  uint32_t HasNewEntriesSince(uint32_t& found, uint32_t since);
  // The same over the in-trays of the listed items (ItemListCreate lists;
  // null: the signed-on user alone).
  uint32_t SelectNewEntries(BK_LIST items, uint32_t& count);
  uint32_t HasNewEntriesSince(BK_LIST items, uint32_t& found, uint32_t since);

  // --- Address books and entry summaries -----------------------------------------------
  // The cache holds one reference to each; the change lists point at them.
  uint32_t GetAddressBook(const VELAPI_xAddressBookId& id, KDR_AddressBook** out);
  uint32_t PutAddressBook(const VELAPI_AddressBook& record, KDR_AddressBook** out,
                          uint32_t createMode);
  // An entry already cached is always flagged updated.
  uint32_t PutABEntry(const VELAPI_ABEntryShort& record, KDR_ABSubRec** out,
                      uint32_t createMode);
  // mode 0 create, 1 cached only, 2 mark deleted. Failures are reported at
  // 3052 and returned: the client library's code of the read, or the
  // cache's own.
  uint32_t RefreshABEntryRecord(const VELAPI_AddressBookEntry& record, uint32_t mode);
  // The same after reading the entry (or the book) by its id.
  uint32_t RefreshABEntry(const VELAPI_xFHId& id, uint32_t mode);
  uint32_t RefreshAddressBook(const VELAPI_xAddressBookId& id, uint32_t mode);
  // Enumerates the set into the cache and the map (make it non-unique);
  // a failure is thrown as a service exception.
  void LoadABEntrySet(uint32_t set, KDR_ABEntryMap& map);
  uint32_t FindABEntry(const VELAPI_xFHId& id, KDR_ABSubRec*& out);
  uint32_t FindAddressBook(const VELAPI_xAddressBookId& id, KDR_AddressBook*& out);
  static void ConvertABEntry(const VELAPI_AddressBookEntry& full, VELAPI_ABEntryShort& out);
  // The vCard conversion context with the program's extension properties,
  // made on first use and kept with the cache; null when it cannot be
  // made (the failure is reported).
  VCARD_Context* GetVCardContext();
  // The window of a load: a bound below the first supported minute is
  // raised to it, one beyond the last lowered to it; 0 (open) stays.
  static void ClampWindow(uint32_t& start, uint32_t& end);
  // The request size that the last attendance load ended with.
  uint32_t GetLastBatchSize() const { return m_lastBatchSize; }

  // --- Refresh ---------------------------------------------------------------------------------
  // mode 0 re-read and create, 1 re-read cached only, 2 re-read and mark
  // deleted.
  uint32_t RefreshTask(const VELAPI_xTaskId& id, uint32_t mode);
  uint32_t RefreshAttendance(const VELAPI_xEvInstAttId& id, uint32_t mode);
  uint32_t RefreshInstance(const VELAPI_xInstanceId& id, uint32_t mode);
  uint32_t RefreshEvent(const VELAPI_xEvendId& id, uint32_t mode);

  // --- Single entries, on any node --------------------------------------------------------
  uint32_t LoadInstance(const VELAPI_xEvInstAttId& id, BK_LIST* out);
  uint32_t LoadEvent(const VELAPI_xEvendId& id, const VELAPI_xItemId& attendee, BK_LIST* out);
  uint32_t LoadEventForAttendee(const VELAPI_xEvendId& id, const VELAPI_xItemId& attendee,
                                BK_LIST* out);
  uint32_t LoadInstanceForAttendee(const VELAPI_xInstanceId& id, const VELAPI_xItemId& attendee,
                                   KDR_Event** out);

  // --- Permission tests of the current agenda -----------------------------------------------
  bool CanViewCurrentAgenda();
  bool CanDesignateManageEvents(uint32_t kind);
  bool CanDesignateManageTasks(uint32_t kind);
  bool CanDesignateManageAnyTasks();

  // --- Change lists and notification ---------------------------------------------------------
  uint32_t GetChangedKinds() const;
  // mode 1 reports each instance once.
  uint32_t ChangedEventFirst(uint32_t& flags, KDR_Event*& handle, uint32_t mode);
  uint32_t ChangedEventNext(uint32_t& flags, KDR_Event*& handle, uint32_t mode);
  uint32_t ChangedTaskFirst(uint32_t& flags, KDR_Task*& task);
  uint32_t ChangedTaskNext(uint32_t& flags, KDR_Task*& task);
  uint32_t ChangedABEntryFirst(uint32_t& flags, KDR_ABSubRec*& entry);
  uint32_t ChangedABEntryNext(uint32_t& flags, KDR_ABSubRec*& entry);
  uint32_t ChangedBookFirst(uint32_t& flags, KDR_AddressBook*& book);
  uint32_t ChangedBookNext(uint32_t& flags, KDR_AddressBook*& book);
  // Take an entry or a book out of the cache when only the cache holds it.
  uint32_t RemoveABEntry(KDR_ABSubRec* entry);
  uint32_t RemoveAddressBook(KDR_AddressBook* book);
  uint32_t NotifyChanges(KDR_ViewIdentity* sender, bool purgeOff);
  uint32_t NotifyChangesToFrame(KDR_FrameIdentity* frame, bool purgeOff);
  uint32_t ClearChangeLists(uint32_t mask);
  uint32_t DiscardChanges();
  uint32_t PurgeEvents();
  uint32_t PurgeTasks();
  uint32_t PurgeABEntries();
  uint32_t PurgeAddressBooks();
  uint32_t ReloadAll();
  bool IsNotifying() const { return m_notifying != 0; }

  // --- Current agenda ----------------------------------------------------------------------------
  uint32_t SetCurrentAgenda(const VELAPI_xItemId& owner, uint32_t mode, uint32_t viewKind);
  uint32_t SetCurrentAgendaWithItems(BK_LIST members, const VELAPI_xItemId& owner,
                                     uint32_t mode, uint32_t viewKind);
  uint32_t WorkAsDesignate(const VELAPI_xItemId& owner, uint32_t mode, uint32_t viewKind);
  uint32_t WorkAsDesignateWithItems(BK_LIST members, const VELAPI_xItemId& owner,
                                    uint32_t mode, uint32_t viewKind);
  uint32_t EndCurrentAgenda();
  uint32_t GetCurrentAgenda(VELAPI_xItemId* owner, uint32_t* mode, uint32_t* viewKind);
  uint32_t GetCurrentAgendaState(BK_LIST* members, VELAPI_xItemId* owner, uint32_t* mode,
                                 uint32_t* viewKind);
  // 1 when nothing was switched, 0 when a switch was made.
  uint32_t SwitchAgenda(const VELAPI_xItemId& owner, uint32_t mode, uint32_t viewKind,
                        KDR_AgendaState& saved);
  uint32_t RestoreAgenda(KDR_AgendaState& saved);
  uint32_t GetActingItemId(VELAPI_xItemId& item, uint32_t* mode);
  uint32_t GetSessionItemId(VELAPI_xItemId& item);
  bool IsCurrentAgendaSet() const { return m_agendaSet != 0; }

  static uint32_t GetLastValidTime() { return 24676139; }
  static int CompareSecurityKeys(const void* a, const void* b, uint32_t size);
  static int CompareItemsByName(const void* a, const void* b, uint32_t size);
  static int CompareNothing(const void* a, const void* b, uint32_t size);

 private:
  enum { kEventParts, kInstanceParts, kAttendanceParts, kHandles, kChangedHandles, kTasks,
         kChangedTasks, kABEntries, kChangedABEntries, kBooks, kChangedBooks, kListCount };

  BA_PTR Session() const { return *m_agendaSession; }
  // The address-book session: the store's own session on-line, the
  // calendar session off-line.
  BA_PTR ABSession() const { return *m_abSession; }
  uint32_t Fail(int location, uint32_t code);
  uint32_t SelectNewEntriesInto(uint32_t mode, BK_LIST items, uint32_t* set, uint32_t& count);
  uint32_t AddBounded(BK_LIST cache, const void* key, const void* data, uint32_t max);
  uint32_t CreateEvent(const VELAPI_Event& event, const VELAPI_EventInstance& instance,
                       const VELAPI_EventAttendance& attendance, KDR_Event** out,
                       uint32_t compareMode);
  uint32_t UpdateEvent(const VELAPI_Event& event, const VELAPI_EventInstance& instance,
                       const VELAPI_EventAttendance& attendance, KDR_Event* handle,
                       uint32_t compareMode);
  uint32_t MergeEventPart(const VELAPI_Event& event, KDR_EventPart** part);
  uint32_t MergeInstancePart(const VELAPI_EventInstance& instance, KDR_InstancePart** part);
  uint32_t MergeAttendances(BK_LIST events, BK_LIST instances, BK_LIST attendances,
                            BK_LIST out, uint32_t include, uint32_t exclude);
  uint32_t MergeInstances(BK_LIST events, BK_LIST instances, BK_LIST out,
                          const VELAPI_xItemId* attendee, uint32_t start, uint32_t end);
  uint32_t LoadRemote(BK_LIST items, uint32_t start, uint32_t end, uint32_t status,
                      uint32_t include, uint32_t exclude, BK_LIST out, BK_LIST failed,
                      uint32_t* remoteError);
  uint32_t LoadLocal(BK_LIST items, uint32_t start, uint32_t end, uint32_t from, uint32_t to,
                     uint32_t status, uint32_t include, uint32_t exclude, BK_LIST out);
  bool IsMultiDayInstance(const VELAPI_EventInstance& instance) const;
  // --- Putting tasks, address books and entry summaries into the cache ---
  // A new object is flagged added and put on its list and its change list;
  // an update copies the record and flags what changed (an entry always).
  uint32_t CreateTask(const VELAPI_Task& record, KDR_Task** out);
  uint32_t UpdateTask(const VELAPI_Task& record, KDR_Task* task);
  uint32_t CreateAddressBook(const VELAPI_AddressBook& record, KDR_AddressBook** out);
  uint32_t UpdateAddressBook(const VELAPI_AddressBook& record, KDR_AddressBook* book);
  uint32_t CreateABEntry(const VELAPI_ABEntryShort& record, KDR_ABSubRec** out);
  uint32_t UpdateABEntry(const VELAPI_ABEntryShort& record, KDR_ABSubRec* entry);
  uint32_t ListChangedBook(KDR_AddressBook* book);
  uint32_t ListChangedABEntry(KDR_ABSubRec* entry);
  uint32_t ClearChangedABEntries();
  uint32_t ClearChangedBooks();
  // --- end of the put block ---
  uint32_t RemoveEvent(KDR_Event* handle);
  uint32_t RemoveTask(KDR_Task* task);
  uint32_t RunNotify(KDR_ViewIdentity* sender, KDR_FrameIdentity* frame, bool toFrame,
                     bool purgeOff);

  static uint32_t HashEvent(const VELAPI_xEvendId& id) { return id.number; }
  static uint32_t HashInstance(const VELAPI_xInstanceId& id) {
    return id.xEventId.number + id.instance;
  }
  static uint32_t HashAttendance(const VELAPI_xEvInstAttId& id) {
    return HashInstance(id.xInstanceId) + id.xItemId.number;
  }

  KDR_Database* m_database;
  BA_PTR* m_agendaSession;
  BA_PTR* m_abSession;
  KDR_HashList m_lists[kListCount];
  BK_LIST m_reportedInstances;
  BK_LIST m_securityCache;
  BK_LIST m_summaryCache;
  BK_LIST m_itemCache;
  VELAPI_xItemId m_agendaOwner;
  BK_LIST m_agendaMembers;
  uint32_t m_agendaMode;
  uint32_t m_agendaViewKind;
  uint32_t m_agendaSessionStarted;
  uint32_t m_agendaSet;
  uint32_t m_purgeSuppressed;
  uint32_t m_notifying;
  uint32_t m_lastBatchSize;
  std::unique_ptr<VCARD_Context, KDR_VCardContextFree> m_vcardContext;
};

#endif
