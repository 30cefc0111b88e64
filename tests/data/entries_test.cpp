// Saving entries, tasks, comments and groups through the data-access
// object, re-read into the cache; the conflict checks; the remote retry.
#include <fstream>
#include <string>

#include "data/KDR_AutoSet.h"
#include "data/KDR_ItemRights.h"
#include "data/KDR_LocalOrRemote.h"
#include "data/KDR_LocalOrRemoteCalls.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/api_event.h"
#include "lib/api/api_remote.h"
#include "lib/localstore/ls_codes.h"
#include "tests/data/data_fixture.h"
#include "tests/lib/api/api_request_log.h"

namespace {

// Drives the data layer against a server that the fixture starts, writing through `db_` and
// reading back through the database or the cache. Most of the tests begin with Start and then
// SignOn. Cached state follows a fixed path: a write or delete goes to the server, RefreshEvent,
// RefreshInstance or RefreshTask brings the cache into line, and handles are then looked up by id.
// Failures arrive as service exceptions, which ServiceCode turns into a code and a line. The retry
// tests change process-wide wait and retry settings and set them again before they end.
TEST_F(DataTest, CreateChangeReplyAndDeleteAMeeting) {
  Start();
  SignOn();
  VELAPI_xEvendId id = CreateEntry({kMarenId, kTobinId}, kSampleWeek + 2000, 45, "Budget");
  // The second argument goes with the kind of change: 0 after a creation, 1 after a write, 2 ahead
  // of a deletion.
  ASSERT_EQ(Cache()->RefreshEvent(id, 0), 0u);
  KDR_Event* mine = nullptr;
  KDR_Event* tobin = nullptr;
  // The key pairs an instance with an attendee, so one meeting instance gives Maren and Tobin a
  // handle each.
  ASSERT_EQ(Cache()->FindEventByAttId({{id, 1}, kMarenId}, mine), 0u);
  ASSERT_EQ(Cache()->FindEventByAttId({{id, 1}, kTobinId}, tobin), 0u);
  EXPECT_TRUE(mine->IsMultiAttendee());
  Cache()->NotifyChanges(nullptr, true);
  EXPECT_EQ(db_->EventNumInstGet(id), 0u);

  // The title is edited in a local copy, which leaves the cached handle untouched; the new title
  // has to reach it through the write and the refresh.
  VELAPI_Event event = mine->GetEvent();
  std::snprintf(event.title, sizeof event.title, "Budget 2027");
  db_->EventWrite(event);
  ASSERT_EQ(Cache()->RefreshEvent(id, 1), 0u);
  EXPECT_STREQ(mine->GetEvent().title, "Budget 2027");
  EXPECT_NE(mine->GetFlags() & KDR_CHANGE_EVENT_TITLE, 0u);
  EXPECT_NE(tobin->GetFlags() & KDR_CHANGE_EVENT_TITLE, 0u);  // one shared event part
  Cache()->NotifyChanges(nullptr, true);

  // The reference keeps the handle alive across the reply and must be released under the same
  // holder, as happens below.
  mine->AddRef(KDR_HOLDER_SELECTION);
  mine->Reply(Cache(), 1, 0, false, nullptr);
  // Both start with values other than the expected 1 and 0, so a GetReply that left them alone
  // would fail the test.
  uint8_t confirmed = 0, attending = 9;
  mine->GetReply(confirmed, attending, nullptr);
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(attending, 0);
  EXPECT_NE(mine->GetFlags() & KDR_CHANGE_REPLY, 0u);
  // The third argument chooses whose reply is read. Tobin has not answered, so `confirmed` must go
  // from 1 back to 0.
  mine->GetReply(confirmed, attending, &kTobinId);
  EXPECT_EQ(confirmed, 0);
  mine->Release(KDR_HOLDER_SELECTION);

  // The refresh with 2 runs while the entry still exists on the server; the delete and the
  // notification follow it.
  ASSERT_EQ(Cache()->RefreshEvent(id, 2), 0u);
  db_->EventDeleteById(id);
  Cache()->NotifyChanges(nullptr, false);
  KDR_Event* gone = nullptr;
  EXPECT_EQ(Cache()->FindEventByAttId({{id, 1}, kMarenId}, gone), 0x15090u);
  int line = 0;
  // Deleting the same id twice is a service failure, not a silent success. The line comes from the
  // exception raised in the data layer, not from this test.
  EXPECT_EQ(ServiceCode([&] { db_->EventDeleteById(id); }, &line), 0x1321Au);
  EXPECT_EQ(line, 610);
}

TEST_F(DataTest, CommentsEmptyExactAndTooLong) {
  Start();
  SignOn();
  VELAPI_xEvendId id = CreateEntry({kMarenId}, kSampleWeek + 2100, 30, "Notes");
  VELAPI_xInstanceId instance = {id, 1};
  KDR_String text;
  // An instance without a comment reads as an empty text of size 0 and raises no failure.
  db_->EvInstCommentGet(instance, text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(db_->EvInstCommentSizeGet(instance), 0u);
  std::string exact(1024, 'c');
  db_->EvInstCommentReplace(instance, KDR_String(exact.c_str()));
  db_->EvInstCommentGet(instance, text);
  EXPECT_EQ(std::string(text.GetBuffer()), exact);
  ASSERT_EQ(Cache()->RefreshInstance(instance, 0), 0u);
  KDR_Event* handle = nullptr;
  ASSERT_EQ(Cache()->FindEventByAttId({instance, kMarenId}, handle), 0u);
  uint32_t size = 0;
  // 100 bytes cannot hold the 1025 needed, so the result is an empty string rather than a cut one,
  // while `size` still tells how much room to ask for. The caller frees the buffer with delete[]
  // even when it is empty.
  char* shortText = handle->GetComment(Cache(), 100, size);
  EXPECT_STREQ(shortText, "");
  EXPECT_EQ(size, 1025u);  // the size counts the terminator
  delete[] shortText;
  char* whole = handle->GetComment(Cache(), 4096, size);
  EXPECT_EQ(std::string(whole), exact);
  delete[] whole;
}

TEST_F(DataTest, TasksWithCommentsCopiesAndDeletion) {
  Start();
  SignOn();
  VELAPI_Task task;
  // The record is declared without initial values, so TaskSetNull has to run before the fields are
  // filled in.
  ASSERT_EQ(db_->TaskSetNull(task), 0u);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "Order paper");
  // Times count minutes, so 1440 puts the due time one day after the fixture's clock.
  task.due_time = kClock + 1440;
  VELAPI_xTaskId id = db_->TaskCreate(task);
  db_->TaskCommentReplace(id, KDR_String("A4, 80 g"));
  KDR_String comment;
  db_->TaskCommentGet(id, comment);
  EXPECT_STREQ(comment.GetBuffer(), "A4, 80 g");
  VELAPI_xTaskId copy = {0, 0};
  db_->TaskCopyFull(id, copy);
  EXPECT_FALSE(copy == id);
  ASSERT_EQ(Cache()->RefreshTask(id, 0), 0u);
  KDR_Task* cached = nullptr;
  ASSERT_EQ(Cache()->FindTask(id, cached), 0u);
  uint32_t size = 0;
  // The comment takes 8 characters and a terminator, well within the limit of 100, so the whole
  // text comes back.
  char* text = cached->GetComment(Cache(), 100, size);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "A4, 80 g");
  delete[] text;
  EXPECT_EQ(cached->GetPerms(Cache(), kMarenId), KDD_TASK_EDIT);
  Cache()->NotifyChanges(nullptr, true);
  ASSERT_EQ(Cache()->RefreshTask(id, 2), 0u);
  db_->TaskDeleteById(id);
  Cache()->NotifyChanges(nullptr, false);
  EXPECT_EQ(Cache()->FindTask(id, cached), 0x15090u);
  int line = 0;
  VELAPI_Task read;
  EXPECT_NE(ServiceCode([&] { db_->TaskGetById(id, read); }, &line), 0u);
  EXPECT_EQ(line, 800);
}

TEST_F(DataTest, GroupsAndTheirMembers) {
  Start();
  SignOn();
  VELAPI_Group group = {};
  std::snprintf(group.name, sizeof group.name, "Harbour team");
  group.item1 = kMarenId;
  group.item2 = kMarenId;
  VELAPI_xGroupId id = db_->GroupCreate(group);
  KDR_ItemMap members(false);
  VELAPI_Item record = {};
  for (VELAPI_xItemId m : {kMarenId, kTobinId, kIlseId}) {
    record.ItemKey = m;
    members.Add(m, record);
  }
  db_->GroupAddMembers(id, members);
  // Asks the database afresh on each call with a set of its own, so the counts below show what is
  // stored and not what was sent.
  auto count = [&] {
    KDR_AutoSet set(db_.get());
    uint32_t n = 0;
    db_->ItemSelectByGroupId(id, set, n);
    return n;
  };
  EXPECT_EQ(count(), 3u);
  // The room was never a member: removing it raises nothing and leaves the count at 3.
  KDR_ItemSet strangers;
  strangers.Add(kRoomId);
  db_->GroupRemoveMembers(id, strangers);
  EXPECT_EQ(count(), 3u);
  KDR_ItemSet leaving;
  leaving.Add(kIlseId);
  db_->GroupRemoveMembers(id, leaving);
  EXPECT_EQ(count(), 2u);
  KDR_GroupMap found;
  db_->GroupSelectByName("Harbour team", 0, 1, found);
  EXPECT_EQ(found.GetSize(), 1u);
  KDR_GroupMap none;
  // A search without a match raises a service failure; callers cannot rely on getting an empty map
  // back.
  EXPECT_EQ(ServiceCode([&] { db_->GroupSelectByName("No such group", 0, 5, none); }),
            KDR_GROUP_SEARCH_NONE);
  db_->GroupDelete(id);
}

TEST_F(DataTest, MoveConflictsAskOrRefuse) {
  Start();
  SignOn();
  // Maren and the room are busy with "Weekly planning" (Monday 09:00 UTC).
  const uint32_t release = 18909180;
  VELAPI_xEvendId meeting = CreateEntry({kMarenId, kTobinId, kRoomId}, kSampleWeek + 4000, 30,
                                        "Room talk");
  VELAPI_xInstanceId instance = {meeting, 1};
  // On a node that lets resources be double-booked (the sample's node does
  // not): only the question about the attendees' agendas.
  std::string limits = server_->dir() + "/limits.ini";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // profile is built from it.
  std::ofstream(limits) << "[LIMITS]\nresourceconflicts = TRUE\n";
  CMotifProfile allowing(KDR_String(limits.c_str()));
  db_->ReadLimits(&allowing);
  // The scripted answer to the conflict question is no, which is why the move to 09:10 is turned
  // down without a warning.
  db_->conflictAnswer = false;
  EXPECT_FALSE(db_->CheckMoveConflicts(instance, release + 10, 30, false));
  EXPECT_EQ(db_->conflictQuestions, 1);
  EXPECT_TRUE(db_->warnings.empty());
  // A free time asks nothing.
  EXPECT_TRUE(db_->CheckMoveConflicts(instance, kSampleWeek + 5 * 1440 + 600, 0, false));
  // The answer is still no, so the move could only be allowed because no question was asked.
  EXPECT_EQ(db_->conflictQuestions, 1);
  // With double-booked resources refused, the room stops the move.
  std::ofstream(limits) << "[LIMITS]\nresourceconflicts = FALSE\n";
  CMotifProfile profile(KDR_String(limits.c_str()));
  // The limits are read again from a new profile, since rewriting the file alone does not change
  // what `db_` has already read.
  db_->ReadLimits(&profile);
  EXPECT_FALSE(db_->CheckMoveConflicts(instance, release + 10, 30, true));
  ASSERT_EQ(db_->warnings.size(), 1u);
  EXPECT_EQ(db_->warnings[0], 22829);
}

// A node that stays busy: one plain call, then modes 5, 6, 6, 6, 6 and a
// closing 7; the caller sees the busy code.
TEST_F(DataTest, RemoteRetryAgainstANodeThatStaysBusy) {
  Start({"--busy", "1000"});
  MarkNodeConnected(2);
  SignOn();
  // No wait between attempts keeps the test quick. The setting is not tied to the fixture, so it
  // is set back to 2 at the end.
  LocalOrRemote_SetWait(0);
  BA_PTR session = db_->GetSession();
  // Entry 4 of node 2, first instance; the node in the id is what makes it remote for this
  // session.
  VELAPI_xInstanceId remote = {{4, 2}, 1};
  int plainCalls = 0;
  std::vector<uint32_t> modes;
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  const uint16_t nodes[1] = {2};
  uint32_t code = LocalOrRemote_Run(
      session, nodes, 1,
      [&] {
        ++plainCalls;
        return EvInstGetById(session, &remote, &event, &instance, nullptr);
      },
      [&](uint32_t mode) {
        modes.push_back(mode);
        return RNC_EvInstGetById(session, mode, 0, &remote, &event, &instance, nullptr, nullptr);
      },
      11);
  // The closing call in mode 7 answers 0, but that must not hide the busy code of the attempts
  // before it.
  EXPECT_EQ(code, 0x132A5u);
  EXPECT_EQ(plainCalls, 1);
  EXPECT_EQ(modes, (std::vector<uint32_t>{5, 6, 6, 6, 6, 7}));
  EXPECT_TRUE(recorder_.reports.empty());  // the closing call answered 0
  // The wrapper does the same; an entry of the own node is never retried.
  EXPECT_EQ(LocalOrRemote_EvInstGetById(session, &remote, &event, &instance, nullptr), 0x132A5u);
  VELAPI_xInstanceId local = {{9999, 1}, 1};
  EXPECT_EQ(LocalOrRemote_EvInstGetById(session, &local, &event, &instance, nullptr), LS_NO_INSTANCE);
  LocalOrRemote_SetWait(2);
}

// The data layer's instance copy takes its copy mode to the server: mode 1
// puts the copy into the source's own entry, bit 31 makes a new entry of
// it; for an entry of another node the mode travels with the remote copy.
TEST_F(DataTest, AnInstanceCopyTakesItsCopyModeToEitherRequest) {
  // mkdtemp writes the final name into this array, so it has to be writable, and the directory
  // must exist before the server is told to record into it.
  char dir[] = "/tmp/qvcopyXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  Start({"--record", dir});
  MarkNodeConnected(1);
  SignOn();
  const VELAPI_xEvendId standUp = {6, 1};
  const VELAPI_xInstanceId first = {standUp, 1};
  const uint32_t friday = kSampleWeek + 4 * 1440 + 510;
  VELAPI_xInstanceId own = db_->EvInstCreateCopy(first, friday, 1);
  EXPECT_TRUE(xEventIdIsEqual(&own.xEventId, &standUp));
  // The entry already had two instances, so the copy becomes number 3. The total of 3 further down
  // shows that the separate copy added none.
  EXPECT_EQ(own.instance, 3);
  VELAPI_xInstanceId apart = db_->EvInstCreateCopy(first, friday + 60, 0x80000000u);
  EXPECT_FALSE(xEventIdIsEqual(&apart.xEventId, &standUp));
  EXPECT_EQ(apart.instance, 1);
  BK_LIST instances = nullptr;
  // The parts not wanted are passed as null; the returned list belongs to the caller, who destroys
  // it.
  db_->EventGetByIdRaw(standUp, nullptr, &instances, nullptr);
  EXPECT_EQ(Count(instances), 3u);
  BK_ListDestroy(&instances);
  std::vector<std::string> sent = RecordedRequests(dir, 382);
  ASSERT_EQ(sent.size(), 2u);
  // In this request the copy mode is the first four bytes; in the remote one it follows at offset
  // 4.
  EXPECT_EQ(BigEndian32(sent[0], 0), 1u);
  EXPECT_EQ(BigEndian32(sent[1], 0), 0x80000000u);

  // Ruben, signed on at node 2, is invited to Maren's "Harbour call" on
  // node 1: he may copy it into an entry of his own, not into hers.
  db_->Disconnect();
  SignOn(kRubenId, "ruben-sample", "2");
  const VELAPI_xInstanceId call = {{4, 1}, 1};
  VELAPI_xInstanceId his = db_->EvInstCreateCopy(call, friday, 0x80000000u);
  // The new entry lives on the node of the user who copies, not on the node of the source.
  EXPECT_EQ(his.xEventId.node, 2u);
  EXPECT_EQ(ServiceCode([&] { db_->EvInstCreateCopy(call, friday, 1); }), 0x13209u);
  std::vector<std::string> remote = RecordedRequests(dir, 465);
  // The refused copy is recorded as well, which shows that its mode reached the server before
  // 0x13209 came back.
  ASSERT_EQ(remote.size(), 2u);
  EXPECT_EQ(BigEndian32(remote[0], 4), 0x80000000u);  // after the access mode
  EXPECT_EQ(BigEndian32(remote[1], 4), 1u);
  std::string rm = std::string("rm -rf '") + dir + "'";
  EXPECT_EQ(system(rm.c_str()), 0);
}

TEST_F(DataTest, ChangedEntriesAreRetriedOnlyAsOftenAsAllowed) {
  Start();
  LocalOrRemote_SetWait(0);
  struct Case {
    int32_t tries;
    std::vector<uint32_t> answers;
    uint32_t result;
    size_t calls;
  };
  // With 5 tries, two 0x132BF answers and a 0 make 3 calls and succeed. With 3 tries the fourth
  // answer is never fetched and the last 0x132BF is returned. With 0 tries nothing is called, yet
  // the result is 0x132BF. Another code, 0x13209, ends the loop after one call.
  const Case cases[] = {
      {5, {0x132BF, 0x132BF, 0}, 0, 3},
      {3, {0x132BF, 0x132BF, 0x132BF, 0}, 0x132BF, 3},
      {0, {0}, 0x132BF, 0},
      {5, {0x13209}, 0x13209, 1},
  };
  for (const Case& c : cases) {
    LocalOrRemote_SetMaxRetry(c.tries);
    size_t calls = 0;
    // `calls` is both the index of the next scripted answer and the count checked afterwards.
    uint32_t code = LocalOrRemote_RetryWhileChanged([&] { return c.answers[calls++]; });
    EXPECT_EQ(code, c.result);
    EXPECT_EQ(calls, c.calls);
  }
  LocalOrRemote_SetMaxRetry(5);
  LocalOrRemote_SetWait(2);
}

}  // namespace

namespace {

TEST_F(DataTest, AttachmentsTravelBothWays) {
  Start();
  SignOn();
  VELAPI_xEvendId id = CreateEntry({kMarenId}, kSampleWeek + 2200, 30, "With agenda");
  VELAPI_xInstanceId instance = {id, 1};
  std::string source = server_->dir() + "/agenda.txt";
  std::string copy = server_->dir() + "/agenda-copy.txt";
  const std::string content(5000, 'a');
  std::ofstream(source) << content;
  VELAPI_Attachment description = {};
  std::snprintf(description.name, sizeof description.name, "agenda.txt");
  // The name in the description travels apart from the path, so "agenda.txt" is expected back
  // although the download goes to another file name.
  db_->EvInstAttachReplace(instance, description, source.c_str(), nullptr);
  EXPECT_EQ(db_->EvInstAttachSizeGet(instance), content.size());
  VELAPI_Attachment read = {};
  db_->EvInstAttachGet(instance, read, copy.c_str(), nullptr);
  EXPECT_STREQ(read.name, "agenda.txt");
  EXPECT_EQ(ReadWholeFile(copy), content);
  db_->EvInstAttachRemove(instance);
  // Unlike a missing comment, whose size is 0, a missing attachment makes the size query fail.
  EXPECT_NE(ServiceCode([&] { db_->EvInstAttachSizeGet(instance); }), 0u);
}

TEST_F(DataTest, ResourceSearchFillsTheMapAndTheCache) {
  Start();
  SignOn();
  KDR_ItemMap resources;
  db_->ResourceSelectAll(1, nullptr, nullptr, 10, resources, 1);
  EXPECT_EQ(resources.GetSize(), 2u);
  EXPECT_TRUE(resources.Contains(kRoomId));
  KDR_ItemSummary summary;
  // No refresh is called here; the summary is expected in the cache after the search alone.
  ASSERT_EQ(Cache()->GetItemSummary(kRoomId, summary), 0u);
  EXPECT_EQ(summary.kind, ITEM_CLASS_RESOURCE);
}

}  // namespace
