// The upload of the changes made off-line: the preparation (whose store,
// how many changes, the user's own record) and the run, which replays the
// change queues against the server. A queued change leaves its queue only
// when it was applied or the user declined it; a replay that failed stays
// queued for the next upload.
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "data/KDR_Database.h"
#include "data/KDR_EventEditorBase.h"
#include "data/KDR_DatabaseLSTFailures.h"
#include "data/KDR_ErrorCodes.h"
#include "data/KDR_MessageText.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Upload.h"
#include "data/KDR_UploadQueueChoice.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_TimeZones.h"
#include "lib/api/api_attach.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_event.h"
#include "lib/api/api_item.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_task.h"
#include "lib/api/velapi_compare.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_store.h"

namespace {
using kdr_lst::Check;
using kdr_lst::kFile;
using kdr_lst::Raise;
using kdr_lst::Reported;

enum : uint16_t {
  kMsgOffline = 20003,
  kMsgTimeZones = 22391,
  kMsgOtherOwner = 22392,
  kMsgNothing = 22393,
  kMsgStopQuestion = 22396,
  kMsgMeetings = 22405,
  kMsgTasks = 22406,
  kStateOfflineModified = 22371,
  kStateOfflineDeleted = 22372,
  kStateHostModified = 22374,
  kStateHostUnmodified = 22376,
  kQuestionDelete = 22369,
  kQuestionUpdate = 22370,
};

// These codes say that a record does not exist. The replays treat them as an answer, such as a
// deletion already carried out, and not as a failed call.
constexpr uint32_t kNoEvent = 0x1321A;
constexpr uint32_t kNoAttendance = 0x1321C;
constexpr uint32_t kNoTask = 0x1325D;
constexpr uint32_t kNoComment = 0x13236;
// The size of the comment buffers, terminator included. The readers put a zero into the last byte,
// so a text that fills the buffer still ends inside it.
constexpr uint32_t kCommentSize = 32768;

// Runs a server write of a replay: its failure is raised at the replay's
// own location, not at the one of the member that made the call.
template <class Write>
void At(int location, Write write) {
  try {
    write();
  } catch (int kind) {
    // Other kinds of exception pass through unchanged. A service failure keeps its code and gets
    // the location of the replay step, which is what the report to the user will show.
    if (kind != KDR_EXCEPT_SERVICE) throw;
    Raise(location, KDR_Except::s_code);
  }
}

// Replays one queued change and removes it from its queue when it was
// applied or declined, or when the server already holds the record the
// replay created (`created`): replaying that creation again would make a
// second record, so it goes from the queue even when a later step failed,
// also when that failure ends the run. True when the change was removed.
template <class Replay, class Remove>
bool ReplayThenRemove(bool& created, Replay replay, Remove remove) {
  // The flag is a member that outlives one replay. Without the reset, a creation from an earlier
  // entry would make a failed replay of this one look finished.
  created = false;
  bool done = false;
  try {
    done = replay();
  } catch (...) {
    if (created) remove();
    throw;
  }
  // A replay that returned false keeps its entry queued, unless it had already created its record:
  // done false with created true still goes on to the removal.
  if (!done && !created) return false;
  remove();
  return true;
}
}  // namespace

// --- Reconcile settings and questions ----------------------------------------------

void KDR_Database::SetReconcileChoices(bool askOnDelete, bool askOnModify, bool ignoreConflicts) {
  // The first two choices steer ConfirmHostDeletion and ConfirmHostUpdate. The replay of an event
  // reads m_askOnModify directly as well.
  m_askOnDelete = askOnDelete ? 1 : 0;
  m_askOnModify = askOnModify ? 1 : 0;
  m_ignoreConflicts = ignoreConflicts ? 1 : 0;
}

// Passes the question on to the method for this kind of record. The id comes untyped and is cast
// by kind alone, so a caller must pass exactly the id type that belongs to the kind.
bool KDR_Database::AskReconcile(uint32_t kind, const void* id, uint16_t offlineState,
                                uint16_t hostState, uint16_t question) {
  switch (kind) {
    case KDR_RECONCILE_EVENT:
      return AskReconcileEvent(*static_cast<const VELAPI_xEvendId*>(id), offlineState, hostState,
                               question);
    case KDR_RECONCILE_INSTANCE:
      return AskReconcileInstance(*static_cast<const VELAPI_xInstanceId*>(id), offlineState,
                                  hostState, question);
    case KDR_RECONCILE_TASK:
      return AskReconcileTask(*static_cast<const VELAPI_xTaskId*>(id), offlineState, hostState,
                              question);
    case KDR_RECONCILE_ABENTRY:
      return AskReconcileABEntry(*static_cast<const VELAPI_xFHId*>(id), offlineState, hostState,
                                 question);
    case KDR_RECONCILE_ADDRESSBOOK:
      return AskReconcileAddressBook(*static_cast<const VELAPI_xAddressBookId*>(id), offlineState,
                                     hostState, question);
    default:
      // A kind without a description is still asked, so the user decides.
      return AskReconcileWith(KDR_String(), KDR_String(), offlineState, hostState, question, 0);
  }
}

// --- Preparation -------------------------------------------------------------------------

bool KDR_Database::IsItemRecordChanged(const VELAPI_Item& a, const VELAPI_Item& b) {
  return ItemCompare(&a, &b) != 0;
}

// Opens the off-line store and decides whether there is something to upload for this user. False
// means that a warning was shown and no run should follow. The transfer session stays open in both
// cases, for the run or for a later disconnect.
bool KDR_Database::UploadPrepare() {
  // Taken as made off-line until the stored host name says otherwise. AdoptPlaceholder reads this
  // flag during the replay.
  m_storeMadeOffline = 1;
  m_transferSession = nullptr;
  const char* profileFile = m_appProfile != nullptr ? m_appProfile->GetFileName() : "";
  KDR_String data = GetDataFilePath(false);
  KDR_String index = GetIndexFilePath(false);
  Check(200, ::ConnectToLst(&m_transferSession, static_cast<int32_t>(0x80000001u), profileFile,
                            "BKSCHED", data.GetBuffer(), index.GetBuffer()));
  m_transferOpen = 1;
  VELAPI_xItemId owner = {0, 0};
  char host[129] = {};
  Check(201, ApiLocked(m_transferSession, false, [&] {
          return ::LST_OwnerGet(m_transferSession, &owner, host, sizeof host);
        }));
  VELAPI_Item stored;
  Check(202, ::ItemGetById(m_transferSession, &owner, &stored));
  // A store made off-line carries a message text where a downloaded one has its host name. For
  // such a store the owner is not compared with the signed-on user.
  if (KDR_String::CompareNoCase(host, KDR_MessageText(kMsgOffline).GetBuffer()) != 0) {
    m_storeMadeOffline = 0;
    VELAPI_xItemId me = {0, 0};
    SessionItemIdGet(me);
    // Both the owner and the host must match the current session. The same item id on another
    // server belongs to someone else, and the changes must not go there.
    if (!(owner == me) || m_host.CompareNoCase(host) != 0) {
      KDR_String name;
      FormatFullOrgName(stored, name);
      KDR_String text;
      text.FormatMessage(kMsgOtherOwner, name.GetBuffer(), host);
      ShowWarningText(text);
      return false;
    }
  }
  // The counts start at 0 and a failed size read is only reported, so one queue that cannot be
  // read does not keep the others from being uploaded.
  m_queuedEvents = m_queuedTasks = m_queuedInstances = 0;
  uint32_t code = ApiLocked(m_transferSession, false, [&] {
    return ::LST_QAPI_EventQueueSizeGet(m_transferSession, &m_queuedEvents);
  });
  if (code != 0) ReportError(kFile, 6, code);
  code = ApiLocked(m_transferSession, false,
                   [&] { return ::LST_QAPI_TaskQueueSizeGet(m_transferSession, &m_queuedTasks); });
  if (code != 0) ReportError(kFile, 7, code);
  code = ApiLocked(m_transferSession, false, [&] {
    return ::LST_QAPI_EvInstQueueSizeGet(m_transferSession, &m_queuedInstances);
  });
  if (code != 0) ReportError(kFile, 8, code);
  if (m_queuedEvents == 0 && m_queuedTasks == 0 && m_queuedInstances == 0) {
    ShowWarning(kMsgNothing);
    return false;
  }
  // The user's own record is sent when it came from the server and now differs from the session's
  // copy. The record of a store made off-line belongs to a placeholder and is not sent.
  if (m_storeMadeOffline == 0 && IsItemRecordChanged(m_itemRecord, stored)) {
    char password[ITEM_T_PASSWORD];
    // The store keeps a hash and no password text, so the password bytes of the session's record
    // are set aside and put into the record before it goes to the server.
    std::memcpy(password, m_itemRecord.texts, ITEM_T_PASSWORD);
    // A different time zone needs the user's word. Yes makes the store's zone the user's zone, and
    // a zone whose name is not found ends the preparation as cancelled. No keeps the server's zone
    // while the other changed fields still go.
    if (stored.time_zone != m_itemRecord.time_zone) {
      if (AskYesNo(kMsgTimeZones)) {
        KDR_String zone;
        if (m_timeZones != nullptr && m_timeZones->GetZoneName(stored.time_zone, zone)) {
          m_timeZones->SetUserTimeZone(zone);
        } else {
          ShowDataError(2);
          Raise(570, KDR_CODE_CANCELLED);
        }
      } else {
        stored.time_zone = m_itemRecord.time_zone;
      }
    }
    std::memcpy(stored.texts, password, ITEM_T_PASSWORD);
    try {
      ItemUpdateById(stored);
    } catch (int) {
      // Raises the failure again under the preparation's own location 203, with the code left by
      // the failed update.
      Raise(203, KDR_Except::s_code);
    }
    // The password bytes were needed for the server write alone. They are cleared before the
    // record goes into the session's copy and the cache.
    std::memset(stored.texts, 0, ITEM_T_PASSWORD);
    m_itemRecord = stored;
    Check(506, m_sharedData->PutItem(stored));
  }
  return true;
}

// --- Choice of the next entry --------------------------------------------------------------

// Each walk of a queue, and each removal from it, holds the store's lock.
void KDR_Database::UploadNextEventChange(LS_QEVENT& entry, bool& end) {
  // The bit 0x2 handed to the shared walk is the deletion bit of ReplayEventChange. The test
  // passed with it marks events whose replay already failed in this run, so they are not offered
  // again.
  ApiStoreLock lock(m_transferSession, false);
  kdr_lst::NextQueuedChange(
      ::LST_QAPI_EventEnum, m_transferSession, 0x2, 210,
      [this](const LS_QEVENT& e) { return m_skippedEvents.count(e.xEventId.number) != 0; },
      entry, end);
}

// Chooses the next instance change by two walks of the queue: the first looks for a deletion
// (0x80), the second for a time change (0x200). If neither is found, the first entry not skipped
// is taken. With A 0x100, B 0x200 and C 0x80 queued, the order is C, B, A.
void KDR_Database::UploadNextInstanceChange(LS_QEVINST& entry, BK_LIST* attendances, bool& end) {
  ApiStoreLock lock(m_transferSession, false);
  end = true;
  const uint32_t priorities[2] = {0x80, 0x200};
  bool haveFirst = false;
  LS_QEVINST first = {};
  for (uint32_t bit : priorities) {
    LS_QEVINST e;
    uint8_t last = 0;
    uint32_t code = ::LST_QAPI_EvInstEnum(m_transferSession, 0, 1, &e, nullptr, nullptr, &last);
    for (; code == 0 && last == 0;
         code = ::LST_QAPI_EvInstEnum(m_transferSession, 0, 2, &e, nullptr, nullptr, &last)) {
      // The key must be built exactly as in UploadRun, which stores it: event 5 with instance 3
      // gives 0x50003 in both places.
      uint64_t key = (uint64_t(e.xInstanceId.xEventId.number) << 16) | e.xInstanceId.instance;
      if (m_skippedInstances.count(key) != 0) continue;
      if ((e.changes & bit) != 0) {
        haveFirst = false;
        first = e;
        end = false;
        break;
      }
      // Remembers the first entry that may be replayed, in case neither walk meets its bit. The
      // second walk keeps the one found by the first.
      if (!haveFirst) first = e, haveFirst = true;
    }
    if (code != 0) ReportError(kFile, 212, code);
    if (!end) break;
  }
  // No preferred change was found, but another one is waiting. The end is reported only when the
  // queue is empty or all of its entries are skipped.
  if (end && haveFirst) end = false;
  if (end) return;
  entry = first;
  // The attendance changes of the chosen entry.
  if (attendances != nullptr) {
    // The list of the entry before is released here. The list handed out by the last call is freed
    // by the caller's holder.
    if (*attendances != nullptr) BK_ListDestroy(attendances);
    LS_QEVINST again;
    uint8_t last = 0;
    BK_LIST list = nullptr;
    // The walks above pass null for the lists. Now that the entry is chosen, the queue is walked
    // again with a list to find the one that goes with it.
    uint32_t code = ::LST_QAPI_EvInstEnum(m_transferSession, 0, 1, &again, nullptr, &list, &last);
    while (code == 0 && last == 0) {
      if (std::memcmp(&again.xInstanceId, &entry.xInstanceId, sizeof again.xInstanceId) == 0) {
        *attendances = list;
        // The list now belongs to the caller. Clearing the local pointer keeps the cleanup after
        // the loop from destroying it.
        list = nullptr;
        break;
      }
      if (list != nullptr) BK_ListDestroy(&list);
      code = ::LST_QAPI_EvInstEnum(m_transferSession, 0, 2, &again, nullptr, &list, &last);
    }
    if (list != nullptr) BK_ListDestroy(&list);
    if (code != 0) ReportError(kFile, 213, code);
  }
}

void KDR_Database::UploadNextTaskChange(LS_QTASK& entry, bool& end) {
  // The same choice as for events, with the deletion bit 0x20000 of ReplayTaskChange and the tasks
  // that failed in this run left out.
  ApiStoreLock lock(m_transferSession, false);
  kdr_lst::NextQueuedChange(
      ::LST_QAPI_TaskEnum, m_transferSession, 0x20000, 215,
      [this](const LS_QTASK& e) { return m_skippedTasks.count(e.xTaskId.number) != 0; }, entry,
      end);
}

// --- Run ----------------------------------------------------------------------------------------

void KDR_Database::UploadRun(KDR_Upload& driver) {
  // Uses the counts that UploadPrepare read from the queues, so the preparation must have
  // succeeded before. The total stays fixed while the counts go down.
  driver.entryTotal = m_queuedEvents + m_queuedInstances + m_queuedTasks;
  driver.entriesDone = 0;
  driver.OpenProgress(kMsgStopQuestion);
  // The skipped sets hold for one run. A change that failed in an earlier upload is tried again
  // now.
  m_skippedEvents.clear();
  m_skippedInstances.clear();
  m_skippedTasks.clear();
  BK_LIST attendances = nullptr;
  KDR_AutoList holder(attendances);
  // Events go first, then instances, then tasks. The order matters: creating an event fills
  // m_instanceMap, which tells the instance replay what is already done and gives the task replay
  // the server's ids for its links.
  while (m_queuedEvents + m_queuedInstances + m_queuedTasks != 0) {
    // Cancelling takes effect between two entries, not in the middle of a replay. What was not
    // reached stays in its queue.
    if (driver.IsCancelled()) break;
    if (m_queuedEvents != 0) {
      driver.phaseCaption.LoadString(kMsgMeetings);
      driver.phase = 0;
      driver.UpdateStep();
      LS_QEVENT entry;
      bool end = false;
      UploadNextEventChange(entry, end);
      // An entry that was applied or declined is deleted from the queue by the second function.
      // One that failed stays there and is noted as skipped, so the next pass chooses another.
      if (!end && !ReplayThenRemove(
                      m_createdOnHost, [&] { return ReplayEventChange(entry); },
                      [&] {
                        Check(250, ApiLocked(m_transferSession, true, [&] {
                                return ::LST_QAPI_EventDeleteFrom(m_transferSession, 0, &entry);
                              }));
                      }))
        m_skippedEvents.insert(entry.xEventId.number);
      // Counts the attempt and not the success. With three queued events of which one fails, the
      // loop still makes three passes and then moves on to the instances.
      --m_queuedEvents;
    } else if (m_queuedInstances != 0) {
      driver.phaseCaption.LoadString(kMsgMeetings);
      driver.phase = 1;
      driver.UpdateStep();
      LS_QEVINST entry;
      bool end = false;
      // The list is filled anew for each entry, and the holder above frees the last one when the
      // run ends or a failure leaves it.
      UploadNextInstanceChange(entry, &attendances, end);
      if (!end && !ReplayThenRemove(
                      m_createdOnHost, [&] { return ReplayInstanceChange(entry, attendances); },
                      [&] {
                        Check(251, ApiLocked(m_transferSession, true, [&] {
                                return ::LST_QAPI_EvInstDeleteFrom(m_transferSession, 0, &entry);
                              }));
                      })) {
        m_skippedInstances.insert((uint64_t(entry.xInstanceId.xEventId.number) << 16) |
                                  entry.xInstanceId.instance);
      }
      --m_queuedInstances;
    } else {
      driver.phaseCaption.LoadString(kMsgTasks);
      driver.phase = 2;
      driver.UpdateStep();
      LS_QTASK entry;
      bool end = false;
      UploadNextTaskChange(entry, end);
      if (!end && !ReplayThenRemove(
                      m_createdOnHost, [&] { return ReplayTaskChange(entry); },
                      [&] {
                        Check(252, ApiLocked(m_transferSession, true, [&] {
                                return ::LST_QAPI_TaskDeleteFrom(m_transferSession, 0, &entry);
                              }));
                      }))
        m_skippedTasks.insert(entry.xTaskId.number);
      --m_queuedTasks;
    }
    ++driver.entriesDone;
    driver.UpdateProgress();
  }
  // The map ties off-line instances to the server records made in this run and has no use after
  // the last task.
  m_instanceMap.clear();
}

// --- Tests of the server's records ----------------------------------------------------------

bool KDR_Database::IsEventMissingOnHost(const VELAPI_xEvendId& id) {
  VELAPI_Event event;
  uint32_t code = ::EventGetById(m_session, &id, &event, nullptr, nullptr);
  if (code == kNoEvent) return true;
  return !Reported(10, code);
}

bool KDR_Database::IsEventChangedOnHost(const VELAPI_xEvendId& id, uint32_t checksum) {
  VELAPI_Event event;
  uint32_t code = ::EventGetById(m_session, &id, &event, nullptr, nullptr);
  if (!Reported(11, code)) return false;
  // The queue entry carries a checksum of the record. A different sum over the server's present
  // record means that someone changed it there in the meantime.
  return LsRecordCheckSum(LSTKEY_EVENT, &event) != checksum;
}

bool KDR_Database::IsInstanceMissingOnHost(const VELAPI_xInstanceId& id) {
  VELAPI_EventInstance instance;
  uint32_t code = ::EvInstGetById(m_session, &id, nullptr, &instance, nullptr);
  // If the whole event is gone, its instance is gone too, so both codes answer that it is missing.
  if (code == kNoEvent || code == LS_NO_INSTANCE) return true;
  return !Reported(40, code);
}

bool KDR_Database::IsInstanceChangedOnHost(const VELAPI_xInstanceId& id, uint32_t checksum) {
  VELAPI_EventInstance instance;
  uint32_t code = ::EvInstGetById(m_session, &id, nullptr, &instance, nullptr);
  if (!Reported(41, code)) return false;
  return LsRecordCheckSum(LSTKEY_INSTANCE, &instance) != checksum;
}

bool KDR_Database::IsTaskMissingOnHost(const VELAPI_xTaskId& id) {
  VELAPI_Task task;
  uint32_t code = ::TaskGetById(m_session, 0, &id, &task);
  if (code == kNoTask) return true;
  return !Reported(95, code);
}

bool KDR_Database::IsTaskChangedOnHost(const VELAPI_xTaskId& id, uint32_t checksum) {
  VELAPI_Task task;
  uint32_t code = ::TaskGetById(m_session, 0, &id, &task);
  if (!Reported(96, code)) return false;
  return LsRecordCheckSum(LSTKEY_TASK, &task) != checksum;
}

// The deletion question: a server record that others changed since the
// download is asked about with the host's "modified" state, whatever the
// settings say, so that it is never deleted silently.
bool KDR_Database::ConfirmHostDeletion(uint32_t kind, const void* id, bool changedOnHost) {
  if (changedOnHost)
    return AskReconcile(kind, id, kStateOfflineDeleted, kStateHostModified, kQuestionDelete);
  // With the setting off, a record nobody else changed is deleted without a question. If the user
  // declines, the callers report the change as done, so it leaves the queue and the server's
  // record stays.
  if (m_askOnDelete == 0) return true;
  return AskReconcile(kind, id, kStateOfflineDeleted, kStateHostUnmodified, kQuestionDelete);
}

bool KDR_Database::ConfirmHostUpdate(uint32_t kind, const void* id) {
  // With the setting off the off-line version wins without a question. Otherwise false means that
  // the user keeps the server's version.
  if (m_askOnModify == 0) return true;
  return AskReconcile(kind, id, kStateOfflineModified, kStateHostModified, kQuestionUpdate);
}

// --- Events ---------------------------------------------------------------------------------------

bool KDR_Database::ReplayEventChange(const LS_QEVENT& entry) {
  const VELAPI_xEvendId& id = entry.xEventId;
  uint32_t bits = entry.changes;
  try {
    if (bits == 0) return true;
    // The creation bit is tested first and settles the matter, because the event is sent as the
    // store holds it now. Bits 0x5, created and then modified, need one creation and no update.
    if ((bits & 0x1) != 0) return CreateHostEvent(id);
    if ((bits & 0x2) != 0) {
      // The event is already gone, which is what the change asked for, so it counts as done.
      if (IsEventMissingOnHost(id)) return true;
      if (!ConfirmHostDeletion(KDR_RECONCILE_EVENT, &id, IsEventChangedOnHost(id, entry.checksum)))
        return true;
      // For a deletion the shared data is refreshed, with 2, before the server call. The writes
      // refresh after it, with 0 or 1.
      m_sharedData->RefreshEvent(id, 2);
      EventDeleteById(id);
      m_sharedData->NotifyChanges(nullptr, false);
      return true;
    }
    if ((bits & (0x4 | 0x8)) != 0) {
      // The server no longer has the event that was modified off-line, so the store's version is
      // sent as a new event.
      if (IsEventMissingOnHost(id)) return CreateHostEvent(id);
      if (IsEventChangedOnHost(id, entry.checksum)) {
        VELAPI_Event server, local;
        if (!Reported(980610003, ::EventGetById(m_session, &id, &server, nullptr, nullptr)) ||
            !Reported(980610004, ::EventGetById(m_transferSession, &id, &local, nullptr, nullptr)))
          return false;
        // The server already holds the record as the store does; a
        // comment changed off-line is still to go.
        if (EventCompare(&server, &local) == 0) return (bits & 0x8) == 0 || ReplayEventComment(id);
        // With questions on, a real difference is settled by the method for both sides. With
        // questions off, control falls through and the off-line version overwrites the server's.
        if (m_askOnModify != 0) return ReplayEventChangedOnBothSides(entry);
      }
      if (!WriteHostEvent(id)) return false;
      // The comment is not part of the event record and needs a step of its own: bits 0xC write
      // the record first and then the comment.
      if ((bits & 0x8) != 0) return ReplayEventComment(id);
      return true;
    }
    // No known bit is set. The entry is reported and kept in the queue.
    ReportInternalError(kFile, 25);
    return false;
  } catch (int kind) {
    // A reconciliation closed without an answer ends the upload quietly.
    if (kind != KDR_EXCEPT_SERVICE || KDR_Except::s_code == KDR_CODE_CANCELLED) throw;
    // Reports the failure with the location and code of the step that raised it. Returning false
    // keeps this entry queued while the run goes on with the next one.
    ReportError(kFile, KDR_Except::s_line, KDR_Except::s_code);
    return false;
  }
}

// Creates the event on the server with the dates of all its local instances and the signed-on user
// as the one attendee. It then reads the new event back and brings each server instance in line
// with the local one at the same position.
bool KDR_Database::CreateHostEvent(const VELAPI_xEvendId& id) {
  VELAPI_Event local;
  BK_LIST instances = nullptr;
  KDR_AutoList instancesHolder(instances);
  if (!Reported(230, ::EventGetById(m_transferSession, &id, &local, &instances, nullptr)))
    return false;
  BK_LIST times = nullptr;
  KDR_AutoList timesHolder(times);
  if (!Reported(240, ::EvInstTimeAndMiscListCreate(&times))) return false;
  // Keeps the local instances in the order in which their times are sent, since the loop over the
  // server's instances pairs the two by position.
  std::vector<VELAPI_EventInstance> localInstances;
  VELAPI_EventInstance inst;
  for (uint32_t c = BK_ListGetFirst(instances, nullptr, &inst); c == 0;
       c = BK_ListGetNext(instances, nullptr, &inst)) {
    localInstances.push_back(inst);
    VELAPI_TimeAndMisc t = {inst.start, inst.duration, 0, 0};
    if (!Reported(260, BK_ListAddTo(times, &t, nullptr))) return false;
  }
  // An event without an instance has no date to create it with, so the change stays queued.
  if (localInstances.empty()) return false;
  BK_LIST items = nullptr;
  KDR_AutoList itemsHolder(items);
  if (!Reported(280, ::ItemListCreate(&items))) return false;
  VELAPI_Item me = {};
  me.ItemKey = m_itemId;
  // The other attendees are not passed here. They are added instance by instance below, because
  // the local attendances can differ from date to date.
  if (!Reported(290, BK_ListAddLast(items, &m_itemId, &me))) return false;
  std::vector<char> comment;
  if (local.comment_size != 0) {
    comment.assign(kCommentSize, '\0');
    uint32_t length = 0;
    uint32_t code = ::EvInstCommentGet(m_transferSession, 0, &localInstances[0].xInstanceId,
                                       comment.data(), kCommentSize, &length);
    // A failed comment read is reported and the event is created without its comment. When there
    // simply is none, the zeroed buffer goes as an empty text.
    if (code != 0 && code != kNoComment) {
      ReportError(kFile, 400, code);
      comment.clear();
    }
    if (!comment.empty()) comment[kCommentSize - 1] = '\0';
  }
  VELAPI_Event copy = local;
  // In a store made off-line the owner and creator are the placeholder, which stands for the
  // signed-on user on the server.
  AdoptPlaceholder(copy.owner);
  AdoptPlaceholder(copy.creator);
  VELAPI_xEvendId newId = {0, 0};
  At(401, [&] {
    newId = EventCreate(0x80000000u, copy, items, times,
                        comment.empty() ? nullptr : comment.data());
  });
  // Must be set directly after the creation. From here on a failure in any later step still
  // removes the queue entry; if it stayed, the next upload would create the event a second time.
  m_createdOnHost = true;
  m_sharedData->RefreshEvent(newId, 0);
  m_sharedData->NotifyChanges(nullptr, false);
  BK_LIST serverInstances = nullptr;
  KDR_AutoList serverHolder(serverInstances);
  VELAPI_Event created;
  if (!Reported(402, ::EventGetById(m_session, &newId, &created, &serverInstances, nullptr)))
    return true;
  size_t i = 0;
  VELAPI_EventInstance server;
  // Pairs by position: the third server instance is taken for the third local one. The loop stops
  // when either side runs out.
  for (uint32_t c = BK_ListGetFirst(serverInstances, nullptr, &server);
       c == 0 && i < localInstances.size();
       c = BK_ListGetNext(serverInstances, nullptr, &server), ++i) {
    const VELAPI_EventInstance& mine = localInstances[i];
    // ReplayInstanceChange uses this entry to see that the instance was already sent, and
    // CreateHostTask uses it to point a task at the server's instance.
    m_instanceMap[InstanceKey(mine.xInstanceId)] = server.xInstanceId;
    // The local attendances go to the server instance.
    BK_LIST atts = nullptr;
    KDR_AutoList attsHolder(atts);
    if (!Reported(403, ::EvInstGetById(m_transferSession, &mine.xInstanceId, nullptr, nullptr,
                                        &atts)))
      break;
    bool mineThere = false;
    VELAPI_EventAttendance att;
    for (uint32_t a = BK_ListGetFirst(atts, nullptr, &att); a == 0;
         a = BK_ListGetNext(atts, nullptr, &att)) {
      // The attendance still carries its off-line key. It gets the server's instance, and the
      // placeholder becomes the signed-on user, before it is compared or written.
      att.xEvInstAttId.xInstanceId = server.xInstanceId;
      AdoptPlaceholder(att.xEvInstAttId.xItemId);
      // The user's own attendance exists since the creation, so it is overwritten with the local
      // one. The other attendees do not exist yet and are added.
      if (att.xEvInstAttId.xItemId == m_itemId) {
        mineThere = true;
        At(405, [&] { EvInstAttWrite(att); });
      } else {
        At(406, [&] { EvInstAttAdd(0x80000000u, server.xInstanceId, att.xEvInstAttId.xItemId); });
      }
      m_sharedData->RefreshAttendance(att.xEvInstAttId, 0);
      m_sharedData->NotifyChanges(nullptr, false);
    }
    // The creation put the user on every date. Where the local instance does not have the user,
    // that attendance is taken off again.
    if (!mineThere) {
      VELAPI_xEvInstAttId own = {server.xInstanceId, m_itemId};
      m_sharedData->RefreshAttendance(own, 2);
      m_sharedData->NotifyChanges(nullptr, false);
      At(407, [&] { EventDeleteAttendance(newId, server.xInstanceId.instance, m_itemId); });
    }
    VELAPI_EventInstance fresh;
    // Read again after the attendance changes, so that the write below sends the server's current
    // record with the local texts laid over it.
    if (!Reported(408, ::EvInstGetById(m_session, &server.xInstanceId, nullptr, &fresh, nullptr)))
      continue;
    std::memcpy(fresh.location, mine.location, sizeof fresh.location);
    // An empty local title leaves the title the server gave the instance. The location is copied
    // even when it is empty.
    if (mine.title[0] != '\0') std::memcpy(fresh.title, mine.title, sizeof fresh.title);
    At(409, [&] { EvInstWrite(fresh); });
    m_sharedData->RefreshInstance(fresh.xInstanceId, 0);
    m_sharedData->NotifyChanges(nullptr, false);
    CheckUploadConflicts(fresh.xInstanceId);
  }
  return true;
}

// Sends the store's event record over the server's. It reads both, because some fields must keep
// the server's values.
bool KDR_Database::WriteHostEvent(const VELAPI_xEvendId& id) {
  VELAPI_Event local, server;
  if (!Reported(26, ::EventGetById(m_transferSession, &id, &local, nullptr, nullptr)) ||
      !Reported(27, ::EventGetById(m_session, &id, &server, nullptr, nullptr)))
    return false;
  VELAPI_Event merged = local;
  // The comment size and the attachment describe what the server holds. The comment is sent
  // separately by ReplayEventComment, so the local values would not match the server's data here.
  merged.comment_size = server.comment_size;
  merged.attachment = server.attachment;
  At(28, [&] { EventWrite(merged); });
  m_sharedData->RefreshEvent(id, 0);
  m_sharedData->NotifyChanges(nullptr, false);
  return true;
}

bool KDR_Database::ReplayEventComment(const VELAPI_xEvendId& id) {
  // The comment is reached through the first instance of the event, which is why the instances are
  // read with it. A local size of 0 means that the comment was removed off-line and is to be
  // removed on the server.
  VELAPI_Event local;
  BK_LIST instances = nullptr;
  KDR_AutoList holder(instances);
  if (!Reported(29, ::EventGetById(m_transferSession, &id, &local, &instances, nullptr)))
    return false;
  VELAPI_EventInstance first;
  if (!Reported(30, BK_ListGetFirst(instances, nullptr, &first))) return false;
  if (local.comment_size != 0) {
    std::vector<char> text(kCommentSize, '\0');
    uint32_t length = 0;
    if (!Reported(32, ::EvInstCommentGet(m_transferSession, 0, &first.xInstanceId, text.data(),
                                         kCommentSize, &length)))
      return false;
    text[kCommentSize - 1] = '\0';
    At(33, [&] { EvInstCommentReplace(first.xInstanceId, KDR_String(text.data())); });
  } else {
    uint32_t code = ::EvInstCommentRemove(m_session, 0, &first.xInstanceId);
    // A comment that is already gone from the server counts as removed.
    if (code != 0 && code != kNoComment && !Reported(31, code)) return false;
  }
  m_sharedData->RefreshEvent(id, 1);
  m_sharedData->NotifyChanges(nullptr, false);
  return true;
}

// --- Instances -----------------------------------------------------------------------------------

bool KDR_Database::ReplayInstanceChange(const LS_QEVINST& entry, BK_LIST attendances) {
  // Replays one instance change. A deletion, an edit and a time change are told apart by the bits,
  // and the attendance changes queued with an edit are made before the instance is written.
  const VELAPI_xInstanceId& id = entry.xInstanceId;
  uint32_t bits = entry.changes;
  try {
    // An instance of an event this run created on the server went there
    // with its local times, texts and attendances: a replay of its own
    // would make a second event.
    if (m_instanceMap.count(InstanceKey(id)) != 0) return true;
    // Bits inside 0x7000 concern attendances alone. 0x3000 leaves nothing after the mask and goes
    // this way; 0x3100 leaves 0x100 and takes the path for edits below.
    if ((bits & ~0x7000u) == 0) return ReplayAttendanceChanges(entry, attendances);
    if ((bits & 0x40) != 0) return ReplayAddedInstance(id);
    if ((bits & 0x80) != 0) {
      // The instance is already gone, so the deletion has nothing left to do.
      if (IsInstanceMissingOnHost(id)) return true;
      if (!ConfirmHostDeletion(KDR_RECONCILE_INSTANCE, &id,
                               IsInstanceChangedOnHost(id, entry.checksum)))
        return true;
      m_sharedData->RefreshInstance(id, 2);
      EventDeleteInstance(id.xEventId, id.instance);
      m_sharedData->NotifyChanges(nullptr, false);
      return true;
    }
    if ((bits & (0x100 | 0x200)) != 0) {
      if (IsInstanceMissingOnHost(id)) return RecreateHostInstance(id);
      if (IsInstanceChangedOnHost(id, entry.checksum)) {
        VELAPI_EventInstance server, local;
        if (!Reported(980610005, ::EvInstGetById(m_session, &id, nullptr, &server, nullptr)) ||
            !Reported(980610006,
                      ::EvInstGetById(m_transferSession, &id, nullptr, &local, nullptr)))
          return false;
        // The server already holds the instance as the store does; the
        // attendance changes queued with it are still to be made.
        if (EventInstanceCompare(&server, &local) == 0)
          return ReplayAttendanceChanges(entry, attendances);
        // Declining an update drops the whole entry, including the attendance changes queued with
        // it.
        if (!ConfirmHostUpdate(KDR_RECONCILE_INSTANCE, &id)) return true;
      }
      // If an attendance change fails, the instance is not written and the entry stays queued as a
      // whole.
      if (attendances != nullptr && !ReplayAttendanceChanges(entry, attendances)) return false;
      // 0x100 calls for the full write, which also moves the date if it differs, so 0x300 needs no
      // second step. 0x200 alone changes only the time.
      return (bits & 0x100) != 0 ? WriteHostInstance(id) : ChangeHostInstanceTime(id);
    }
    ReportInternalError(kFile, 48);
    return false;
  } catch (int kind) {
    // A reconciliation closed without an answer ends the upload quietly.
    if (kind != KDR_EXCEPT_SERVICE || KDR_Except::s_code == KDR_CODE_CANCELLED) throw;
    ReportError(kFile, KDR_Except::s_line, KDR_Except::s_code);
    return false;
  }
}

bool KDR_Database::ReplayAddedInstance(const VELAPI_xInstanceId& id) {
  // The date goes on the server through an event editor, which adds it
  // with the attendances and writes the user's own reply and reminder;
  // without one the change stays queued.
  std::unique_ptr<KDR_EventEditorBase> editor(CreateEventEditor());
  if (editor == nullptr) {
    ReportInternalError(kFile, 1300);
    return false;
  }
  VELAPI_Event localEvent;
  VELAPI_EventInstance local;
  BK_LIST localAttendances = nullptr;
  KDR_AutoList localHolder(localAttendances);
  Check(1300, TransferStoreEvInstGetById(id, &localEvent, &local, &localAttendances));
  VELAPI_Event server;
  BK_LIST instances = nullptr;
  KDR_AutoList instancesHolder(instances);
  // Read from the server, because the editor has to work on the event as it stands there. Its
  // first instance serves to open the editor.
  At(1300, [&] { EventGetByIdRaw(id.xEventId, &server, &instances, nullptr); });
  VELAPI_xInstanceId first;
  VELAPI_EventInstance firstRecord;
  Check(1300, BK_ListGetFirst(instances, &first, &firstRecord));
  const VELAPI_xItemId me = GetItemId();
  // An editor that does not open adds nothing, so the change stays queued.
  if (editor->Open(first, me, me, me, 1, server.event_class) == 0) return false;
  // An earlier upload that failed after the instance was added has put
  // it there already.
  if (editor->HasInstanceStartingAt(local.start)) {
    MapAddedInstance(id, local.start);
    return true;
  }
  // The editor works on a copy, so local.start still has the off-line value when the instance is
  // looked up on the server at the end.
  VELAPI_EventInstance record = local;
  const VELAPI_xInstanceId added = editor->AddInstance(record);
  VELAPI_xEvInstAttId key;
  VELAPI_EventAttendance attendance;
  uint32_t code = localAttendances == nullptr
                      ? BK_LIST_EOL
                      : BK_ListGetFirst(localAttendances, &key, &attendance);
  for (; code == 0; code = BK_ListGetNext(localAttendances, &key, &attendance)) {
    // The list may carry attendances of other dates; those of the added one are taken.
    if (!xInstanceIdIsEqual(&key.xInstanceId, &id)) continue;
    // The attendance is given the id the editor assigned to the new instance. The user's own one
    // is added like the rest and then also written, to carry the reply and reminder.
    attendance.xEvInstAttId.xInstanceId = added;
    editor->AddAttendance(attendance.xEvInstAttId, attendance);
    if (xItemIdIsEqual(&attendance.xEvInstAttId.xItemId, &me))
      editor->WriteAttendance(attendance.xEvInstAttId, attendance);
  }
  // A walk that ended normally leaves the end code, which is also set above for a missing list.
  // Another code means that attendances were not read, and it is raised before the editor saves.
  if (code != BK_LIST_EOL) Raise(1301, code);
  editor->Save();
  // Comes after the save, because the lookup reads the instance from the server.
  MapAddedInstance(id, local.start);
  return true;
}

void KDR_Database::MapAddedInstance(const VELAPI_xInstanceId& offline, uint32_t start) {
  // A task made off-line for the date is linked to it by this entry; the
  // server numbers the date its own way. The date is on the server
  // already: a failed read is reported and the change still leaves the
  // queue.
  BK_LIST instances = nullptr;
  // Looks for the server's instance with the same start time and records its id under the off-line
  // one. If none matches, the map stays unchanged.
  KDR_AutoList holder(instances);
  try {
    At(1300, [&] { EventGetByIdRaw(offline.xEventId, nullptr, &instances, nullptr); });
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) throw;
    // Reported and not raised. A raise would make the replay fail although the date has been
    // added.
    ReportError(kFile, KDR_Except::s_line, KDR_Except::s_code);
    return;
  }
  VELAPI_EventInstance server;
  for (uint32_t c = BK_ListGetFirst(instances, nullptr, &server); c == 0;
       c = BK_ListGetNext(instances, nullptr, &server)) {
    if (server.start == start) {
      m_instanceMap[InstanceKey(offline)] = server.xInstanceId;
      return;
    }
  }
}

// Writes the store's instance over the server's and, if the start or the duration differs, changes
// the time with a separate call.
bool KDR_Database::WriteHostInstance(const VELAPI_xInstanceId& id) {
  VELAPI_EventInstance local, server;
  if (!Reported(45, ::EvInstGetById(m_transferSession, &id, nullptr, &local, nullptr)) ||
      !Reported(46, ::EvInstGetById(m_session, &id, nullptr, &server, nullptr)))
    return false;
  VELAPI_EventInstance merged = local;
  // The attendees field and word6_4 keep the server's values. Attendance changes have their own
  // replay, so the off-line values could be out of date.
  merged.attendees = server.attendees;
  merged.word6_4 = server.word6_4;
  At(47, [&] { EvInstWrite(merged); });
  // Either difference is enough: the same start with 30 minutes in place of 60 also makes the
  // call.
  if (local.start != server.start || local.duration != server.duration)
    At(48, [&] { EvInstSimpleTimeChg(id, local.start, local.duration); });
  m_sharedData->RefreshInstance(id, 1);
  m_sharedData->NotifyChanges(nullptr, false);
  return true;
}

// Moves the instance to the store's start and duration and leaves its other fields on the server
// as they are. The conflict check follows because the new time can overlap other entries.
bool KDR_Database::ChangeHostInstanceTime(const VELAPI_xInstanceId& id) {
  VELAPI_EventInstance local;
  if (!Reported(49, ::EvInstGetById(m_transferSession, &id, nullptr, &local, nullptr)))
    return false;
  At(50, [&] { EvInstSimpleTimeChg(id, local.start, local.duration); });
  m_sharedData->RefreshInstance(id, 1);
  m_sharedData->NotifyChanges(nullptr, false);
  CheckUploadConflicts(id);
  return true;
}

// The instance no longer exists on the server, so it is sent as a new event with this single date.
// The attendees of the local instance are passed at creation.
bool KDR_Database::RecreateHostInstance(const VELAPI_xInstanceId& id) {
  VELAPI_Event event;
  VELAPI_EventInstance local;
  BK_LIST atts = nullptr;
  KDR_AutoList attsHolder(atts);
  if (!Reported(51, ::EvInstGetById(m_transferSession, &id, &event, &local, &atts))) return false;
  BK_LIST times = nullptr;
  KDR_AutoList timesHolder(times);
  if (!Reported(52, ::EvInstTimeAndMiscListCreate(&times))) return false;
  VELAPI_TimeAndMisc t = {local.start, local.duration, 0, 0};
  if (!Reported(53, BK_ListAddTo(times, &t, nullptr))) return false;
  BK_LIST items = nullptr;
  KDR_AutoList itemsHolder(items);
  if (!Reported(54, ::ItemListCreate(&items))) return false;
  VELAPI_EventAttendance att;
  for (uint32_t a = BK_ListGetFirst(atts, nullptr, &att); a == 0;
       a = BK_ListGetNext(atts, nullptr, &att)) {
    VELAPI_Item item = {};
    item.ItemKey = att.xEvInstAttId.xItemId;
    uint32_t code = BK_ListAddLast(items, &item.ItemKey, &item);
    // An attendee who is already in the list is no failure; the one entry is enough.
    if (code != 0 && code != BK_LIST_DUPLICATE && !Reported(55, code)) return false;
  }
  std::vector<char> comment;
  if (event.comment_size != 0) {
    comment.assign(kCommentSize, '\0');
    uint32_t length = 0;
    uint32_t code =
        ::EvInstCommentGet(m_transferSession, 0, &id, comment.data(), kCommentSize, &length);
    // The new event goes without its comment if that cannot be read. The read failure is reported
    // and does not stop the creation.
    if (code != 0) {
      ReportError(kFile, 56, code);
      comment.clear();
    } else {
      comment[kCommentSize - 1] = '\0';
    }
  }
  VELAPI_xEvendId newId = {0, 0};
  At(57, [&] {
    newId = EventCreate(0x80000000u, event, items, times,
                        comment.empty() ? nullptr : comment.data());
  });
  // Set at once, as in CreateHostEvent: the event now exists, so the queue entry has to go even if
  // a later step fails.
  m_createdOnHost = true;
  m_sharedData->RefreshEvent(newId, 0);
  m_sharedData->NotifyChanges(nullptr, false);
  BK_LIST serverInstances = nullptr;
  KDR_AutoList holder(serverInstances);
  VELAPI_Event created;
  if (!Reported(58, ::EventGetById(m_session, &newId, &created, &serverInstances, nullptr)))
    return true;
  VELAPI_EventInstance server;
  if (BK_ListGetFirst(serverInstances, nullptr, &server) != 0) {
    ReportInternalError(kFile, 59);
    return true;
  }
  // Location and title are laid over the server's new record, and an empty local title keeps what
  // the server put there.
  std::memcpy(server.location, local.location, sizeof server.location);
  if (local.title[0] != '\0') std::memcpy(server.title, local.title, sizeof server.title);
  At(60, [&] { EvInstWrite(server); });
  m_sharedData->RefreshInstance(server.xInstanceId, 0);
  CheckUploadConflicts(server.xInstanceId);
  m_sharedData->NotifyChanges(nullptr, false);
  return true;
}

bool KDR_Database::ReplayAttendanceChanges(const LS_QEVINST& entry, BK_LIST list) {
  const VELAPI_xInstanceId& id = entry.xInstanceId;
  // Without a list no attendance was changed, so there is nothing to do and the replay counts as
  // done.
  if (list == nullptr) return true;
  // Attendances need an instance to belong to. If it is gone, the recreation sends the local
  // attendees along and the single changes are not needed.
  if (IsInstanceMissingOnHost(id)) return RecreateHostInstance(id);
  LS_QEVINSTATT change;
  for (uint32_t c = BK_ListGetFirst(list, nullptr, &change); c == 0;
       c = BK_ListGetNext(list, nullptr, &change)) {
    const VELAPI_xEvInstAttId& att = change.xEvInstAttId;
    if (change.changes == 0) continue;
    // One branch is taken for each attendance, with an addition first: bits 0x6000 add the
    // attendee and skip the separate write.
    if ((change.changes & 0x4000) != 0) {
      if (!AddHostAttendance(att)) return false;
    } else if ((change.changes & 0x1000) != 0) {
      if (IsAttendanceMissingOnHost(att)) continue;
      // A reply or setting that others changed since the download is not
      // removed without asking.
      if (IsAttendanceChangedOnHost(att, change.checksum) &&
          !AskReconcile(KDR_RECONCILE_INSTANCE, &id, kStateOfflineDeleted, kStateHostModified,
                        kQuestionDelete))
        continue;
      if (!DeleteHostAttendance(att)) return false;
    } else if ((change.changes & 0x2000) != 0) {
      // An attendance that was changed off-line but is gone from the server is added again,
      // without writing the changed fields here.
      if (IsAttendanceMissingOnHost(att)) {
        if (!AddHostAttendance(att)) return false;
        continue;
      }
      if (IsAttendanceChangedOnHost(att, change.checksum)) {
        VELAPI_EventAttendance server, local;
        if (!Reported(980610001, ::EvInstAttGetById(m_session, &att, nullptr, nullptr, &server)) ||
            !Reported(980610002,
                      ::EvInstAttGetById(m_transferSession, &att, nullptr, nullptr, &local)))
          return false;
        // The server's record differs from the download but equals the store's, so there is
        // nothing to ask or to write.
        if (EventAttendCompare(&server, &local) == 0) continue;
        // Declining affects this one attendance. The loop goes on with the next.
        if (!ConfirmHostUpdate(KDR_RECONCILE_INSTANCE, &id)) continue;
      }
      // A failure ends the loop, and changes already made stay on the server. The entry is kept,
      // and the next upload finds what was added present, what was deleted missing and what was
      // written equal.
      if (!WriteHostAttendance(att)) return false;
    } else {
      ReportInternalError(kFile, 80);
      return false;
    }
  }
  // Deleting attendances can leave the server without the instance, so it is looked up again
  // before the cache is told to refresh it.
  if (!IsInstanceMissingOnHost(id)) {
    m_sharedData->RefreshInstance(id, 1);
    m_sharedData->NotifyChanges(nullptr, false);
  }
  return true;
}

bool KDR_Database::IsAttendanceMissingOnHost(const VELAPI_xEvInstAttId& id) {
  VELAPI_EventAttendance attendance;
  uint32_t code = ::EvInstAttGetById(m_session, &id, nullptr, nullptr, &attendance);
  if (code == kNoAttendance) return true;
  return !Reported(84, code);
}

bool KDR_Database::IsAttendanceChangedOnHost(const VELAPI_xEvInstAttId& id, uint32_t checksum) {
  VELAPI_EventAttendance attendance;
  uint32_t code = ::EvInstAttGetById(m_session, &id, nullptr, nullptr, &attendance);
  if (!Reported(83, code)) return false;
  return LsRecordCheckSum(LSTKEY_ATTEND, &attendance) != checksum;
}

bool KDR_Database::AddHostAttendance(const VELAPI_xEvInstAttId& id) {
  VELAPI_EventAttendance server;
  uint32_t code = ::EvInstAttGetById(m_session, &id, nullptr, nullptr, &server);
  // A lookup that failed for another reason is reported and returns false, which keeps the change
  // queued.
  if (code != 0 && code != kNoAttendance) return Reported(81, code);
  // The attendee is added if missing. One who is already there is not added again; only the cache
  // is refreshed. The conflict check belongs to the new attendance alone.
  if (code == kNoAttendance) {
    At(82, [&] { EvInstAttAdd(0x80000000u, id.xInstanceId, id.xItemId); });
    m_sharedData->RefreshAttendance(id, 1);
    CheckUploadConflicts(id.xInstanceId);
  } else {
    m_sharedData->RefreshAttendance(id, 1);
  }
  m_sharedData->NotifyChanges(nullptr, false);
  return true;
}

bool KDR_Database::DeleteHostAttendance(const VELAPI_xEvInstAttId& id) {
  VELAPI_EventAttendance server;
  // The caller has found the attendance present before. This read fails, and keeps the change
  // queued, if the attendance cannot be reached now.
  if (!Reported(85, ::EvInstAttGetById(m_session, &id, nullptr, nullptr, &server))) return false;
  m_sharedData->RefreshAttendance(id, 2);
  m_sharedData->NotifyChanges(nullptr, false);
  At(86, [&] {
    EventDeleteAttendance(id.xInstanceId.xEventId, id.xInstanceId.instance, id.xItemId);
  });
  return true;
}

bool KDR_Database::WriteHostAttendance(const VELAPI_xEvInstAttId& id) {
  VELAPI_EventAttendance local;
  if (!Reported(87, ::EvInstAttGetById(m_transferSession, &id, nullptr, nullptr, &local)))
    return false;
  At(88, [&] { EvInstAttWrite(local); });
  m_sharedData->RefreshAttendance(id, 1);
  CheckUploadConflicts(id.xInstanceId);
  m_sharedData->NotifyChanges(nullptr, false);
  return true;
}

// --- Tasks -------------------------------------------------------------------------------------------

bool KDR_Database::ReplayTaskChange(const LS_QTASK& entry) {
  // Follows the same plan as ReplayEventChange with other bits: 0x10000 creates, 0x20000 deletes,
  // 0x40000 and 0x80000 update, the last with the comment.
  const VELAPI_xTaskId& id = entry.xTaskId;
  uint32_t bits = entry.changes;
  try {
    if (bits == 0) return true;
    if ((bits & 0x10000) != 0) return CreateHostTask(id);
    if ((bits & 0x20000) != 0) {
      if (IsTaskMissingOnHost(id)) return true;
      if (!ConfirmHostDeletion(KDR_RECONCILE_TASK, &id, IsTaskChangedOnHost(id, entry.checksum)))
        return true;
      m_sharedData->RefreshTask(id, 2);
      TaskDeleteById(id);
      m_sharedData->NotifyChanges(nullptr, false);
      return true;
    }
    if ((bits & (0x40000 | 0x80000)) != 0) {
      if (IsTaskMissingOnHost(id)) return CreateHostTask(id);
      // The user is asked when the server's task changed and the setting calls for it. Declining
      // drops the change, its comment included.
      if (IsTaskChangedOnHost(id, entry.checksum) && !ConfirmHostUpdate(KDR_RECONCILE_TASK, &id))
        return true;
      if (!WriteHostTask(id)) return false;
      // The task record does not carry the comment text, so a changed comment is sent after the
      // record.
      if ((bits & 0x80000) != 0) return ReplayTaskComment(id);
      return true;
    }
    ReportInternalError(kFile, 89);
    return false;
  } catch (int kind) {
    // A reconciliation closed without an answer ends the upload quietly.
    if (kind != KDR_EXCEPT_SERVICE || KDR_Except::s_code == KDR_CODE_CANCELLED) throw;
    ReportError(kFile, KDR_Except::s_line, KDR_Except::s_code);
    return false;
  }
}

// Creates the task on the server in three steps: the record without its link, then the link, then
// the comment. The later steps need the id the server gives the new task.
bool KDR_Database::CreateHostTask(const VELAPI_xTaskId& id) {
  VELAPI_Task local;
  if (!Reported(90, ::TaskGetById(m_transferSession, 0, &id, &local))) return false;
  VELAPI_Task copy = local;
  AdoptPlaceholder(copy.owner);
  // The items of the task can name the placeholder just as its owner can.
  for (VELAPI_xItemId& item : copy.items) AdoptPlaceholder(item);
  VELAPI_xEvInstAttId link = local.linked;
  bool linked = link.xInstanceId.xEventId.number != 0;
  if (linked) {
    // The link may still hold an off-line instance id that the server does not know. It is left
    // out of the creation and set afterwards with the server's id.
    std::memset(&copy.linked, 0, sizeof copy.linked);
    // A meeting made off-line went to the server with the signed-on user
    // as its attendee (in a store made off-line, in the placeholder
    // owner's stead): the task links to that attendance.
    auto found = m_instanceMap.find(InstanceKey(link.xInstanceId));
    // Found means that this run put the meeting on the server, and the link takes the server's
    // instance. Otherwise the stored link is used as it is.
    if (found != m_instanceMap.end()) link = VELAPI_xEvInstAttId{found->second, m_itemId};
  }
  VELAPI_xTaskId newId = {0, 0};
  At(92, [&] { newId = TaskCreate(copy); });
  // Set before the link and the comment are tried, so that a failure in either does not leave the
  // entry queued and create the task twice.
  m_createdOnHost = true;
  if (linked) TaskLinkToEvent(newId, link);
  if (local.word18 != 0) {
    std::vector<char> text(kCommentSize, '\0');
    uint32_t length = 0;
    // A comment that cannot be read is reported, and the task stays on the server without it. A
    // failed write of the comment is raised instead.
    if (Reported(93, ::TaskCommentGet(m_transferSession, 0, &id, text.data(), kCommentSize,
                                      &length))) {
      text[kCommentSize - 1] = '\0';
      At(94, [&] { TaskCommentReplace(newId, KDR_String(text.data())); });
    }
  }
  m_sharedData->RefreshTask(newId, 0);
  m_sharedData->NotifyChanges(nullptr, false);
  return true;
}

bool KDR_Database::WriteHostTask(const VELAPI_xTaskId& id) {
  VELAPI_Task local, server;
  if (!Reported(500, ::TaskGetById(m_transferSession, 0, &id, &local)) ||
      !Reported(501, ::TaskGetById(m_session, 0, &id, &server)))
    return false;
  VELAPI_Task merged = local;
  // word18 belongs to the comment the server holds. The comment is replaced separately by
  // ReplayTaskComment, so the store's value must not overwrite it.
  merged.word18 = server.word18;
  if (merged.linked.xInstanceId.xEventId.number != 0) {
    VELAPI_EventAttendance att;
    uint32_t code = ::EvInstAttGetById(m_session, &merged.linked, nullptr, nullptr, &att);
    // The linked meeting may be gone from the server: the event, the instance or the attendance.
    // The task is then written without a link; another failure keeps the change queued.
    if (code == kNoEvent || code == LS_NO_INSTANCE || code == kNoAttendance)
      std::memset(&merged.linked, 0, sizeof merged.linked);
    else if (!Reported(502, code))
      return false;
  }
  At(503, [&] { TaskUpdate(merged); });
  m_sharedData->RefreshTask(id, 1);
  m_sharedData->NotifyChanges(nullptr, false);
  return true;
}

bool KDR_Database::ReplayTaskComment(const VELAPI_xTaskId& id) {
  VELAPI_Task local;
  if (!Reported(1000, ::TaskGetById(m_transferSession, 0, &id, &local))) return false;
  // A word18 of 0 in the store means that the comment was removed off-line, so it is removed on
  // the server as well.
  if (local.word18 != 0) {
    std::vector<char> text(kCommentSize, '\0');
    uint32_t length = 0;
    if (!Reported(505, ::TaskCommentGet(m_transferSession, 0, &id, text.data(), kCommentSize,
                                        &length)))
      return false;
    text[kCommentSize - 1] = '\0';
    At(506, [&] { TaskCommentReplace(id, KDR_String(text.data())); });
  } else {
    At(504, [&] { TaskCommentRemove(id); });
  }
  m_sharedData->RefreshTask(id, 1);
  m_sharedData->NotifyChanges(nullptr, false);
  return true;
}

// A store made off-line is signed on as a placeholder owner: what it
// made for that owner goes to the server as the signed-on user's.
void KDR_Database::AdoptPlaceholder(VELAPI_xItemId& item) const {
  const VELAPI_xItemId placeholder = {256, 1};
  // Applies to a store made off-line alone. In a downloaded store the id {256, 1} is left as it
  // is.
  if (m_storeMadeOffline != 0 && item == placeholder) item = m_itemId;
}

uint64_t KDR_Database::InstanceKey(const VELAPI_xInstanceId& id) {
  // Packs the three parts side by side: event number 7, node 256 and instance 3 give
  // 0x0000000701000003. Unlike the key of the skipped instances, this one includes the node.
  return (uint64_t(id.xEventId.number) << 32) | (uint64_t(id.xEventId.node) << 16) | id.instance;
}
