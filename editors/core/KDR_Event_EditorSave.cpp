// The event editor model: the save: the entry, its instances, attendances and tasks written.
#include "editors/core/KDR_Event_Editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "data/KDR_Attachment.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "editors/core/KDR_EditorRecordMerge.h"
#include "editors/core/KDR_Event_EditorSupport.h"
#include "editors/core/KDR_LabelledStep.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_compare.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_codes.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"

using namespace event_editor;

// Carries the edits held in the event editor model to the server and tells the cache about them.
// The working copies of the entry, instances, attendances and tasks hold the wanted state, while
// the added, deleted, changed and unlinked queues say where the server still differs. Save runs
// the steps in a fixed order: a new entry is created first, then come instances, attendances and
// tasks, then comment and attachment. The order matters because creating things swaps temporary
// ids for server ids, and the later steps address the server by those ids. A queue is emptied at
// the end of its own step.
uint32_t KDR_Event_Editor::SaveFlags() const {
  return m_database->IsServerA0253OrLater() ? 0x80000000u : 0u;
}

// An exception from a step ends the sequence, so m_saveFinished is set only after all the steps
// before SaveFinish have returned. The busy scope is polled between the larger steps.
void KDR_Event_Editor::Save() {
  KDR_BusyScope busy;
  Labelled(385, [&] {
    m_unsaved = false;
    CreateEvent();
    busy.Poll();
    WriteEventRecord();
    busy.Poll();
    SaveInstances();
    busy.Poll();
    SaveAttendances();
    busy.Poll();
    SaveTasks();
    busy.Poll();
    SaveComment();
    SaveAttachment();
    SaveFinish();
  });
}

// Creates the entry with one attendee list shared by all instances, then leaves the differences of
// single instances in the queues for the later steps. The queues are adjusted before EventCreate,
// under temporary ids, and AdoptCreatedInstances afterwards moves them to the server's ids.
void KDR_Event_Editor::CreateEvent() {
  Labelled(390, [&] {
    if (m_eventCreated) return;
    // Outside mode 0 the entry already exists, so it is just marked as created. The return leaves
    // the lambda, and Save goes on with WriteEventRecord.
    if (m_mode != 0) {
      m_eventCreated = true;
      return;
    }
    uint32_t flags = SaveFlags();
    BK_LIST attendees = nullptr;
    BK_LIST times = nullptr;
    KDR_AutoList attendeesHolder(attendees);
    KDR_AutoList timesHolder(times);
    GetTypicalAttendees(attendees);
    uint32_t remote = 0, count = 0;
    CountRemoteItems(attendees, remote);
    BK_ListGetElemNum(attendees, &count);
    SetRemoteAttendeeCount(remote);
    SetAttendeeCount(count);
    DropAttendeesFromAdded(attendees);
    TakeAddedInstanceTimes(times);
    UnifyTitles(m_event);
    UnifyLocations();
    UnifyInstanceFlag();
    VELAPI_xEvendId made = m_database->EventCreate(flags, m_event, attendees, times, nullptr);
    // From here on the entry exists on the server: a repeated save must
    // not create it again.
    m_eventCreated = true;
    m_event.xEventId = made;
    AdoptCreatedInstances(made);
    // SaveComment and SaveAttachment write to m_currentInstance, so for a new entry they go to
    // instance 1.
    m_currentInstance = VELAPI_xInstanceId{made, 1};
  });
}

// Picks the attendees who are on more than half of the instances. With 4 instances a tally of 3
// passes (3 > 2.0) and a tally of 2 does not. If nobody passes, the one with the highest tally is
// taken, the first met winning a tie, so the list stays empty only when the tally itself is empty.
void KDR_Event_Editor::GetTypicalAttendees(BK_LIST& items) {
  if (items == nullptr) Check(0, ItemListCreate(&items));
  uint32_t n = static_cast<uint32_t>(m_instances.size());
  const VELAPI_xItemId* best = nullptr;
  uint16_t bestCount = 0;
  bool added = false;
  for (const auto& e : m_attendeeTally) {
    if (e.second > n * 0.5) {
      AddItem(items, e.first);
      added = true;
    }
    if (best == nullptr || e.second > bestCount) best = &e.first, bestCount = e.second;
  }
  if (!added && best != nullptr) AddItem(items, *best);
}

// EventCreate puts the typical attendees on each instance, so the queues must be turned into
// differences from that. If an attendee is typical and on instances 1 and 2 but not on 3, the
// queued additions for 1 and 2 are dropped, and a deletion is queued for 3.
void KDR_Event_Editor::DropAttendeesFromAdded(BK_LIST items) {
  VELAPI_xItemId item;
  VELAPI_Item record;
  for (const auto& inst : m_instances)
    for (uint32_t code = BK_ListGetFirst(items, &item, &record); code == 0;
         code = BK_ListGetNext(items, &item, &record)) {
      VELAPI_xEvInstAttId id = {inst.first, item};
      if (m_addedAttendances.Remove(id)) continue;
      VELAPI_EventAttendance deleted;
      std::memset(&deleted, 0, sizeof deleted);
      deleted.xEvInstAttId = id;
      m_deletedAttendances.Put(id, deleted);
    }
}

// Hands the instances to EventCreate as start and duration, and takes them out of m_addedInstances
// so that SaveAddedInstances does not create them a second time. An instance missing from that
// queue is reported as BK_LIST_NOTFOUND, since in a new entry each one must be queued as added.
void KDR_Event_Editor::TakeAddedInstanceTimes(BK_LIST& times) {
  if (times == nullptr) Check(0, TimeAndMiscListCreate(&times));
  for (const auto& inst : m_instances) {
    VELAPI_TimeAndMisc t = {inst.second.start, inst.second.duration, 0, 0};
    BK_ListAddLast(times, &t, nullptr);
    if (!m_addedInstances.Remove(inst.first)) Check(0, BK_LIST_NOTFOUND);
  }
}

// Chooses the entry's title: the common one, or else that of the earliest instance. An instance
// with another title is put in m_changedInstances with the entry's title as its baseline, because
// that is what creation gives it. With titles A, B, A in start order the entry becomes A, and the
// second instance is queued with baseline A while its working copy keeps B, so
// SaveChangedInstances sees a difference and writes it.
void KDR_Event_Editor::UnifyTitles(VELAPI_Event& event) {
  Labelled(285, [&] {
    // The event title is what the common title falls back on: with an
    // empty one, the instances' own titles decide.
    std::memset(event.title, 0, sizeof event.title);
    KDR_String common;
    bool same = GetCommonTitle(common, 1);
    std::string title = common.GetBuffer();
    if (!same && !m_startIndex.empty()) {
      const VELAPI_EventInstance* earliest = m_instances.Find(m_startIndex.begin()->second);
      if (earliest != nullptr) title = earliest->title;
    }
    PutText(event.title, sizeof event.title, title.c_str(), sizeof event.title - 1);
    if (same) return;
    for (const auto& e : m_startIndex) {
      const VELAPI_EventInstance* r = m_instances.Find(e.second);
      if (r == nullptr || title == r->title) continue;
      VELAPI_EventInstance stored = *r;
      PutText(stored.title, sizeof stored.title, title.c_str(), sizeof stored.title - 1);
      m_changedInstances.Put(e.second, stored);
    }
  });
}

// The list given to EventCreate carries no locations, so an instance that has one is queued with
// an empty location as its baseline and is written later. When the common location is empty there
// is nothing to queue.
void KDR_Event_Editor::UnifyLocations() {
  Labelled(286, [&] {
    KDR_String common;
    if (GetCommonLocation(common, 1) && common.GetLength() == 0) return;
    for (const auto& inst : m_instances) {
      if (inst.second.location[0] == '\0') continue;
      VELAPI_EventInstance stored = inst.second;
      // UnifyTitles may already have queued this instance. Its baseline is continued here, as
      // starting again from the working copy would lose the title difference.
      if (const VELAPI_EventInstance* kept = m_changedInstances.Find(inst.first)) stored = *kept;
      std::memset(stored.location, 0, sizeof stored.location);
      m_changedInstances.Put(inst.first, stored);
    }
  });
}

// Works like UnifyLocations for the tentative bit: the baseline has it cleared, so that an
// instance with the bit set counts as changed and is written after creation.
void KDR_Event_Editor::UnifyInstanceFlag() {
  Labelled(286, [&] {
    int flag = 0;
    if (GetCommonInstanceFlag(flag, 1) && flag == 0) return;
    for (const auto& inst : m_instances) {
      if ((inst.second.status_flags & EVINST_TENTATIVE) == 0) continue;
      VELAPI_EventInstance stored = inst.second;
      if (const VELAPI_EventInstance* kept = m_changedInstances.Find(inst.first)) stored = *kept;
      stored.status_flags &= static_cast<uint8_t>(~EVINST_TENTATIVE);
      m_changedInstances.Put(inst.first, stored);
    }
  });
}

// Reads back the instances the server made and pairs them with the working ones by start. A
// created record whose start matches no unclaimed working instance is passed over.
void KDR_Event_Editor::AdoptCreatedInstances(const VELAPI_xEvendId& id) {
  BK_LIST created = nullptr;
  KDR_AutoList holder(created);
  m_database->EventGetByIdRaw(id, nullptr, &created, nullptr);
  BuildStartIndex();
  // Each working instance is renamed once: two instances at one minute
  // take the created ones in turn.
  std::vector<VELAPI_xInstanceId> renamed;
  auto done = [&](const VELAPI_xInstanceId& i) {
    for (const auto& r : renamed)
      if (SameInstance(r, i)) return true;
    return false;
  };
  VELAPI_xInstanceId key;
  VELAPI_EventInstance record;
  std::vector<std::pair<VELAPI_xInstanceId, VELAPI_xInstanceId>> pairs;
  for (uint32_t code = BK_ListGetFirst(created, &key, &record); code == 0;
       code = BK_ListGetNext(created, &key, &record)) {
    auto range = m_startIndex.equal_range(record.start);
    for (auto it = range.first; it != range.second; ++it) {
      if (done(it->second)) continue;
      renamed.push_back(it->second);
      pairs.emplace_back(it->second, record.xInstanceId);
      break;
    }
  }
  // The renames wait until the pairing is finished. Each one rebuilds m_startIndex under new ids,
  // and done() could then no longer recognise a working instance that had already been claimed
  // under its old id.
  for (const auto& p : pairs) RenameInstance(p.first, p.second);
  BuildStartIndex();
}

// Moves whatever hangs on an instance id to the new id: the record, attendances, tasks, selection
// and current instance. The record goes first, so an unknown id is reported before the other lists
// are touched.
void KDR_Event_Editor::RenameInstance(const VELAPI_xInstanceId& from,
                                      const VELAPI_xInstanceId& to) {
  if (SameInstance(from, to)) return;
  RenameInstanceRecord(from, to);
  RenameInstanceAttendances(from, to);
  RenameInstanceTasks(from, to);
  m_selection.Rekey(from, to);
  if (SameInstance(m_currentInstance, from)) m_currentInstance = to;
}

// The id is held twice, as the key and inside the record, and both must agree. The start index
// holds ids as well and is therefore rebuilt.
void KDR_Event_Editor::RenameInstanceRecord(const VELAPI_xInstanceId& from,
                                            const VELAPI_xInstanceId& to) {
  if (!m_instances.Rekey(from, to)) Check(0, BK_LIST_NOTFOUND);
  m_instances.Find(to)->xInstanceId = to;
  m_addedInstances.Rekey(from, to);
  m_deletedInstances.Rekey(from, to);
  if (m_changedInstances.Rekey(from, to)) m_changedInstances.Find(to)->xInstanceId = to;
  BuildStartIndex();
}

void KDR_Event_Editor::RenameInstanceAttendances(const VELAPI_xInstanceId& from,
                                                 const VELAPI_xInstanceId& to) {
  if (m_attendances.Rekey(from, to)) {
    KDR_EditorAttendances& list = *m_attendances.Find(to);
    // The instance id is part of each inner key, so the list is built anew under the new keys and
    // then replaces the old one.
    KDR_EditorAttendances renamed(xEvInstAttIdCompare);
    for (auto& a : list) {
      VELAPI_EventAttendance r = a.second;
      r.xEvInstAttId.xInstanceId = to;
      renamed.Add(r.xEvInstAttId, r);
    }
    list = renamed;
  }
  auto rekey = [&](auto& changes, bool records) {
    // The keys are gathered before the first Rekey because that call changes the container being
    // walked.
    std::vector<VELAPI_xEvInstAttId> keys;
    for (const auto& e : changes)
      if (SameInstance(e.first.xInstanceId, from)) keys.push_back(e.first);
    for (const VELAPI_xEvInstAttId& k : keys) {
      VELAPI_xEvInstAttId n = {to, k.xItemId};
      changes.Rekey(k, n);
      (void)records;
    }
  };
  rekey(m_addedAttendances, false);
  rekey(m_deletedAttendances, true);
  rekey(m_changedAttendances, true);
  // The entries already sit under the new key at this point, hence the search for `to`. This
  // brings the ids inside the records into line with their keys.
  for (auto& e : m_deletedAttendances)
    if (SameInstance(e.first.xInstanceId, to)) e.second.xEvInstAttId.xInstanceId = to;
  for (auto& e : m_changedAttendances)
    if (SameInstance(e.first.xInstanceId, to)) e.second.xEvInstAttId.xInstanceId = to;
}

void KDR_Event_Editor::RenameInstanceTasks(const VELAPI_xInstanceId& from,
                                           const VELAPI_xInstanceId& to) {
  Labelled(605, [&] {
    m_tasks.Rekey(from, to);
    m_addedTasks.Rekey(from, to);
  });
}

void KDR_Event_Editor::SetAttendeeCount(uint32_t count) {
  for (auto& inst : m_instances) inst.second.attendees = count;
}

void KDR_Event_Editor::SetRemoteAttendeeCount(uint32_t count) {
  for (auto& inst : m_instances) inst.second.word1 = count;
}

// In mode 1 the record is written when it has changed. In mode 0 CreateEvent has already sent it,
// so just the cache is told, once, guarded by m_eventWritten. Other modes write nothing.
void KDR_Event_Editor::WriteEventRecord() {
  Labelled(400, [&] {
    if (m_mode == 1) {
      // The record as last written is what the next save compares with,
      // so a change made after a save is written by the next one.
      if (!IsEventRecordChanged()) return;
      RebaseEventRecord();
      m_database->EventWrite(m_event);
      if (m_cache != nullptr) m_cache->RefreshEvent(m_event.xEventId, 1);
      // last_writer is set before the copy to m_openedEvent, so both records carry the same value
      // and it cannot show up as a change at the next save.
      m_event.last_writer = m_database->GetItemId();
      m_openedEvent = m_event;
      m_eventWritten = true;
    } else if (m_mode == 0) {
      if (m_eventWritten) return;
      // Throughout the save the second argument follows the action: 0 after something was created,
      // 1 after a change, 2 just before a deletion.
      if (m_cache != nullptr) m_cache->RefreshEvent(m_event.xEventId, 0);
      m_eventWritten = true;
    }
  });
}

// Additions come first because they rename instances, and the renaming also moves queued changes
// and attendances to the server ids that the following steps send.
void KDR_Event_Editor::SaveInstances() {
  Labelled(410, [&] {
    BeforeInstances();
    SaveAddedInstances();
    SaveDeletedInstances();
    SaveChangedInstances();
  });
}

// Must follow SaveInstances, since the queued keys contain instance ids that may be temporary
// until then.
void KDR_Event_Editor::SaveAttendances() {
  Labelled(420, [&] {
    BeforeAttendances();
    SaveAddedAttendances();
    SaveDeletedAttendances();
    SaveChangedAttendances();
  });
}

// Additions come first: SaveAddedTasks puts server ids into the other three queues, which the
// following steps pass to the server.
void KDR_Event_Editor::SaveTasks() {
  Labelled(430, [&] {
    SaveAddedTasks();
    SaveDeletedTasks();
    SaveChangedTasks();
    SaveUnlinkedTasks();
  });
}

// Makes an instance for servers without the newer add call: the current instance is copied, the
// copy is cut down to the acting item as sole attendee, and then the record and times are written
// over it. On return record.xInstanceId holds the new id, and the caller has to put the old one
// back.
VELAPI_xInstanceId KDR_Event_Editor::AddInstanceByCopy(VELAPI_EventInstance& record) {
  const VELAPI_xInstanceId old = record.xInstanceId;
  VELAPI_xInstanceId copy = m_database->EvInstCreateCopy(m_currentInstance, KDR_DateAndTime::GetNow(), 1);
  record.xInstanceId = copy;
  // The copy will have the acting item as attendee, so a queued addition is already met. If none
  // was queued, that attendee is not wanted, and a deletion is queued under the old id, which the
  // later RenameInstance moves to the new one.
  VELAPI_xEvInstAttId own = {old, m_actingItem};
  if (!m_addedAttendances.Remove(own)) {
    VELAPI_EventAttendance gone;
    std::memset(&gone, 0, sizeof gone);
    gone.xEvInstAttId = own;
    m_deletedAttendances.Put(own, gone);
  }
  BK_LIST attendances = nullptr;
  KDR_AutoList holder(attendances);
  m_database->EvInstGetByIdAnyNodeRaw(copy, nullptr, nullptr, &attendances);
  bool hasMe = false;
  std::vector<VELAPI_xEvInstAttId> others;
  VELAPI_xEvInstAttId key;
  VELAPI_EventAttendance a;
  for (uint32_t code = BK_ListGetFirst(attendances, &key, &a); code == 0;
       code = BK_ListGetNext(attendances, &key, &a)) {
    if (xItemIdIsEqual(&a.xEvInstAttId.xItemId, &m_actingItem)) hasMe = true;
    else others.push_back(a.xEvInstAttId);
  }
  // The acting item is added before the others are removed, so the copy is not left without
  // attendees in between.
  if (!hasMe) {
    m_database->EvInstAttAdd(SaveFlags(), copy, m_actingItem);
    if (m_cache != nullptr) m_cache->RefreshAttendance(VELAPI_xEvInstAttId{copy, m_actingItem}, 0);
  }
  for (const VELAPI_xEvInstAttId& o : others) {
    if (m_cache != nullptr) m_cache->RefreshAttendance(o, 2);
    m_database->EventDeleteAttendance(o.xInstanceId.xEventId, o.xInstanceId.instance, o.xItemId);
  }
  // Matches the one attendee left. Further attendees of this instance are still in
  // m_addedAttendances and are added by SaveAddedAttendances.
  record.attendees = 1;
  m_database->EvInstWrite(record);
  m_database->EvInstSimpleTimeChg(copy, record.start, record.duration);
  return copy;
}

void KDR_Event_Editor::SaveAddedInstances() {
  Labelled(460, [&] {
    if (m_addedInstances.empty()) return;
    std::vector<std::pair<VELAPI_xInstanceId, VELAPI_xInstanceId>> pairs;
    KDR_BusyScope busy;
    std::vector<VELAPI_xInstanceId> ids;
    for (const auto& e : m_addedInstances) ids.push_back(e.first);
    for (const VELAPI_xInstanceId& old : ids) {
      try {
        Labelled(450, [&] {
          VELAPI_EventInstance record;
          GetInstance(old, record);
          VELAPI_xInstanceId made;
          // The newer call takes the attendees along with the instance. Their queued additions are
          // therefore removed first, or SaveAddedAttendances would send them again.
          if (m_database->IsServerA0260OrLater()) {
            BK_LIST attendees = nullptr;
            KDR_AutoList holder(attendees);
            Check(450, ItemListCreate(&attendees));
            GetAttendeeIds(old, attendees);
            VELAPI_xItemId item;
            VELAPI_Item itemRecord;
            for (uint32_t code = BK_ListGetFirst(attendees, &item, &itemRecord); code == 0;
                 code = BK_ListGetNext(attendees, &item, &itemRecord))
              m_addedAttendances.Remove(VELAPI_xEvInstAttId{old, item});
            made = m_database->EvInstAdd(m_event.xEventId, record, attendees);
            uint32_t remote = 0, count = 0;
            CountRemoteItems(attendees, remote);
            BK_ListGetElemNum(attendees, &count);
            record.word1 = remote;
            record.attendees = count;
            *m_instances.Find(old) = record;
          } else {
            made = AddInstanceByCopy(record);
            // The working copy stays under its old id, in key and record, until RenameInstance
            // runs after the loop.
            record.xInstanceId = old;
            *m_instances.Find(old) = record;
          }
          if (m_cache != nullptr) m_cache->RefreshInstance(made, 0);
          pairs.emplace_back(old, made);
        });
      } catch (int kind) {
        // LS_NO_ATTEND ends the work on this instance alone: no pair is recorded for it and the
        // loop goes on. Any other error leaves the method.
        if (!(kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code == LS_NO_ATTEND)) throw;
      }
      busy.Poll();
    }
    for (const auto& p : pairs) RenameInstance(p.first, p.second);
    m_addedInstances.clear();
  });
}

// The cache is told before the server call. LS_NO_ATTEND from one deletion is passed over so that
// the rest of the queue is still handled.
void KDR_Event_Editor::SaveDeletedInstances() {
  Labelled(480, [&] {
    for (const auto& e : m_deletedInstances) {
      try {
        Labelled(470, [&] {
          if (m_cache != nullptr) m_cache->RefreshInstance(e.first, 2);
          m_database->EventDeleteInstance(m_event.xEventId, e.first.instance);
        });
      } catch (int kind) {
        if (!(kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code == LS_NO_ATTEND)) throw;
      }
    }
    m_deletedInstances.clear();
  });
}

// m_changedInstances holds baselines, not the new values: what is written is the working copy, if
// it differs from its baseline. An instance no longer in m_instances, or one whose change was
// undone, causes no write.
void KDR_Event_Editor::SaveChangedInstances() {
  Labelled(500, [&] {
    RebaseChangedInstances();
    for (const auto& e : m_changedInstances) {
      Labelled(490, [&] {
        const VELAPI_EventInstance* working = m_instances.Find(e.first);
        if (working == nullptr) return;
        if (EventInstanceCompare(working, &e.second, sizeof *working) == 0) return;
        const bool moved =
            working->start != e.second.start || working->duration != e.second.duration;
        // Tests whether anything but the times differs, by giving the baseline the working times.
        // If just the start went from 540 to 600, timesOnly equals the working copy and one time
        // change is enough. If the title changed too, the record is written and the time change
        // follows as a second call.
        VELAPI_EventInstance timesOnly = e.second;
        timesOnly.start = working->start;
        timesOnly.duration = working->duration;
        if (moved && EventInstanceCompare(working, &timesOnly, sizeof *working) == 0) {
          // Only the times changed: the time change is the whole write, and
          // the cache takes the working copy as the server now holds it.
          m_database->EvInstSimpleTimeChg(e.first, working->start, working->duration);
          PutMovedInstance(*working);
          return;
        }
        m_database->EvInstWrite(*working);
        if (m_cache != nullptr) m_cache->RefreshInstance(e.first, 1);
        if (moved) m_database->EvInstSimpleTimeChg(e.first, working->start, working->duration);
      });
    }
    m_changedInstances.clear();
  });
}

void KDR_Event_Editor::SaveAddedAttendances() {
  Labelled(520, [&] {
    uint32_t flags = SaveFlags();
    for (const auto& e : m_addedAttendances) {
      try {
        Labelled(510, [&] {
          m_database->EvInstAttAdd(flags, e.first.xInstanceId, e.first.xItemId);
          if (m_cache != nullptr) m_cache->RefreshAttendance(e.first, 0);
        });
      } catch (int kind) {
        // An attendance that is already there is the wanted result, so this code counts as done.
        if (!(kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code == kAttendanceThere)) throw;
      }
    }
    m_addedAttendances.clear();
  });
}

void KDR_Event_Editor::SaveDeletedAttendances() {
  Labelled(540, [&] {
    for (const auto& e : m_deletedAttendances) {
      try {
        Labelled(530, [&] {
          if (m_cache != nullptr) m_cache->RefreshAttendance(e.first, 2);
          m_database->EventDeleteAttendance(m_event.xEventId, e.first.xInstanceId.instance,
                                            e.first.xItemId);
          if (m_cache != nullptr) m_cache->RefreshInstance(e.first.xInstanceId, 1);
        });
      } catch (int kind) {
        if (!(kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code == LS_NO_ATTEND)) throw;
      }
    }
    m_deletedAttendances.clear();
  });
}

// The queue only names what to write; the data comes from the working attendance, and one that has
// gone from the list is skipped. Start and duration are taken from the instance first, as it may
// have moved since the attendance was loaded.
void KDR_Event_Editor::SaveChangedAttendances() {
  Labelled(560, [&] {
    for (const auto& e : m_changedAttendances) {
      Labelled(550, [&] {
        KDR_EditorAttendances* list = m_attendances.Find(e.first.xInstanceId);
        VELAPI_EventAttendance* working = list != nullptr ? list->Find(e.first) : nullptr;
        if (working == nullptr) return;
        if (const VELAPI_EventInstance* inst = m_instances.Find(e.first.xInstanceId)) {
          working->start = inst->start;
          working->duration = inst->duration;
        }
        m_database->EvInstAttWrite(*working);
        if (m_cache != nullptr) m_cache->RefreshAttendance(e.first, 1);
      });
    }
    m_changedAttendances.clear();
  });
}

// Creates each task, links it to the acting item's attendance and replaces its temporary id.
// Comment and attachment are stored after TaskCreate because they need the server id.
void KDR_Event_Editor::SaveAddedTasks() {
  Labelled(570, [&] {
    for (auto& list : m_addedTasks) {
      const VELAPI_xInstanceId instance = list.first;
      for (const auto& e : list.second) {
        VELAPI_Task record = e.second;
        const VELAPI_xTaskId temporary = e.first;
        VELAPI_xTaskId made = m_database->TaskCreate(record);
        m_database->TaskLinkToEvent(made, VELAPI_xEvInstAttId{instance, m_actingItem});
        // The task takes its server id in every list that names it.
        KDR_EditorTaskList* linked = m_tasks.Find(instance);
        KDR_EditorTask* entry = linked != nullptr ? linked->Find(temporary) : nullptr;
        if (entry != nullptr) {
          if (entry->comment != nullptr && entry->comment->GetLength() != 0)
            m_database->TaskCommentReplace(made, *entry->comment);
          if (entry->attachment != nullptr) {
            entry->attachment->SetTask(made, true);
            if (entry->attachment->IsSent()) entry->attachment->Save();
          }
          entry->task.xTaskId = made;
          linked->Rekey(temporary, made);
        }
        // A new task may also be queued as changed, unlinked or deleted. Without this rekeying
        // those steps would send the temporary id to the server.
        for (KDR_EditorTaskChanges* changes : {&m_changedTasks, &m_unlinkedTasks, &m_deletedTasks})
          if (KDR_EditorTaskRecords* other = changes->Find(instance))
            if (other->Rekey(temporary, made)) other->Find(made)->xTaskId = made;
        if (m_cache != nullptr) m_cache->RefreshTask(made, 0);
      }
      list.second.clear();
    }
  });
}

void KDR_Event_Editor::SaveDeletedTasks() {
  Labelled(580, [&] {
    for (auto& list : m_deletedTasks) {
      for (const auto& e : list.second) {
        if (m_cache != nullptr) m_cache->RefreshTask(e.first, 2);
        m_database->TaskDeleteById(e.first);
      }
      list.second.clear();
    }
  });
}

// Writes the task record, then brings comment and attachment into line with the entry in m_tasks.
// An empty or absent comment is removed on the server. If the task is not in m_tasks, just the
// record is updated.
void KDR_Event_Editor::SaveChangedTasks() {
  Labelled(590, [&] {
    for (auto& list : m_changedTasks) {
      for (const auto& e : list.second) {
        m_database->TaskUpdate(e.second);
        KDR_EditorTaskList* linked = m_tasks.Find(list.first);
        KDR_EditorTask* entry = linked != nullptr ? linked->Find(e.first) : nullptr;
        if (entry != nullptr) {
          if (entry->comment == nullptr || entry->comment->GetLength() == 0)
            m_database->TaskCommentRemove(e.first);
          else
            m_database->TaskCommentReplace(e.first, *entry->comment);
          if (entry->attachment != nullptr && entry->attachment->IsSent()) {
            // A sent attachment is saved, and one that is attached but not sent is left alone.
            // With none attached, the server's record is read first, and the removal is requested
            // only if it shows an attachment word.
            entry->attachment->Save();
          } else if (entry->attachment == nullptr || !entry->attachment->IsAttached()) {
            VELAPI_Task server;
            m_database->TaskGetById(e.first, server);
            if (server.attachment.words[2] != 0) m_database->TaskAttachRemove(e.first);
          }
        }
        if (m_cache != nullptr) m_cache->RefreshTask(e.first, 1);
      }
      list.second.clear();
    }
  });
}

// Unlinking is a link to a zeroed attendance id; the task itself is not deleted.
void KDR_Event_Editor::SaveUnlinkedTasks() {
  Labelled(600, [&] {
    for (auto& list : m_unlinkedTasks) {
      for (const auto& e : list.second) {
        VELAPI_xEvInstAttId none;
        std::memset(&none, 0, sizeof none);
        m_database->TaskLinkToEvent(e.first, none);
        if (m_cache != nullptr) m_cache->RefreshTask(e.first, 1);
      }
      list.second.clear();
    }
  });
}

// An emptied comment is removed only if one existed before, so a comment typed and cleared again
// causes no comment call.
void KDR_Event_Editor::SaveComment() {
  Labelled(435, [&] {
    if (!m_commentChanged) return;
    if (m_comment.GetLength() != 0) {
      CommentToStore(m_comment);
      m_database->EvInstCommentReplace(m_currentInstance, m_comment);
      CommentLoaded(m_comment);
    } else if (m_commentExisted) {
      m_database->EvInstCommentRemove(m_currentInstance);
    }
    if (m_cache != nullptr) m_cache->RefreshEvent(m_event.xEventId, 1);
  });
}

void KDR_Event_Editor::SaveAttachment() {
  Labelled(437, [&] {
    if (m_attachmentChanged == 0 || m_attachment == nullptr) return;
    if (m_attachment->IsSent()) {
      m_attachment->SetInstance(m_currentInstance, true);
      // An attachment that is not sent is removed only in state 2 and outside mode 0, as a new
      // entry has none on the server yet. Both branches set the instance first, because its id may
      // have come from this save.
      m_attachment->Save();
    } else if (m_attachmentState == 2 && m_mode != 0) {
      m_attachment->SetInstance(m_currentInstance, true);
      m_attachment->Remove();
    }
    if (m_cache != nullptr) m_cache->RefreshEvent(m_event.xEventId, 1);
  });
}

void KDR_Event_Editor::SaveFinish() {
  Labelled(440, [&] { m_saveFinished = true; });
}

// Attendances carry their own start and duration, so a move must be copied into each. The cache is
// then given the records directly, which relies on the server having accepted the time change
// already.
void KDR_Event_Editor::PutMovedInstance(const VELAPI_EventInstance& instance) {
  KDR_EditorAttendances* list = m_attendances.Find(instance.xInstanceId);
  if (list == nullptr) return;
  for (auto& a : *list) {
    a.second.start = instance.start;
    a.second.duration = instance.duration;
  }
  if (m_cache == nullptr || list->empty()) return;
  for (const auto& a : *list) m_cache->PutEvent(m_event, instance, a.second, nullptr, 1, 1);
  m_cache->PutEvent(m_event, instance, list->begin()->second, nullptr, 0, 1);
}

// Answers false when there is no cache, when the lookup fails, or when the summary is of another
// kind.
bool KDR_Event_Editor::IsResource(const VELAPI_xItemId& item) {
  // The cache's summary answers for people of other nodes too.
  KDR_ItemSummary summary;
  std::memset(&summary, 0, sizeof summary);
  return m_cache != nullptr && m_cache->GetItemSummary(item, summary) == 0 &&
         summary.kind == kResourceClass;
}

// Fetches the server's present record for each real change, merges the user's change into it and
// makes the fetched record the new baseline. If the merged copy equals what the server holds,
// SaveChangedInstances then writes nothing.
void KDR_Event_Editor::RebaseChangedInstances() {
  for (auto& e : m_changedInstances) {
    VELAPI_EventInstance* working = m_instances.Find(e.first);
    if (working == nullptr) continue;
    if (EventInstanceCompare(working, &e.second, sizeof *working) == 0) continue;
    Labelled(490, [&] {
      VELAPI_EventInstance now;
      std::memset(&now, 0, sizeof now);
      m_database->EvInstGetByIdAnyNodeRaw(e.first, nullptr, &now, nullptr);
      *working = KDR_MergeInstanceChanges(now, e.second, *working);
      e.second = now;
    });
  }
}

// Merges against m_openedEvent, the record as opened or last written. That baseline is left as it
// is here and moves on only after EventWrite in WriteEventRecord has returned.
void KDR_Event_Editor::RebaseEventRecord() {
  VELAPI_Event now;
  std::memset(&now, 0, sizeof now);
  m_database->EventGetByIdRaw(m_event.xEventId, &now, nullptr, nullptr);
  m_event = KDR_MergeEventChanges(now, m_openedEvent, m_event);
}
