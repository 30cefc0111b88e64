// The off-line round trip against calserver and a real store: a user's
// agenda is downloaded, changed off-line while others change the same
// entries on the server, and uploaded; every change lands or is asked
// about, and nothing is lost. A replay the server fails stays queued until
// the next upload.
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>

#include "foundation/KDR_TimeZones.h"
#include "lib/api/api_event.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_task.h"
#include "lib/api/velapi_ids.h"
#include "lib/localstore/ls_queue.h"
#include "tests/data/recording_upload.h"
#include "tests/data/store_fixture.h"

namespace {

class UploadDatabase : public TestDatabase {
 public:
  using TestDatabase::TestDatabase;
  bool AskReconcile(uint32_t kind, const void* id, uint16_t off, uint16_t host,
                    uint16_t question) override {
    VELAPI_xEvendId event = {0, 0};
    if (kind != KDR_RECONCILE_TASK) std::memcpy(&event, id, sizeof event);
    asked.emplace_back(event.number, off, host, question);
    bool answer = answers.empty() ? true : answers.front();
    if (!answers.empty()) answers.pop_front();
    return answer;
  }
  // Scripted Yes/No answers; Yes when none is left.
  bool AskYesNo(uint16_t id) override {
    questions.push_back(id);
    bool answer = yesNo.empty() ? true : yesNo.front();
    if (!yesNo.empty()) yesNo.pop_front();
    return answer;
  }
  std::vector<std::tuple<uint32_t, uint16_t, uint16_t, uint16_t>> asked;
  std::deque<bool> answers;
  std::deque<bool> yesNo;
};


class UploadTest : public StoreTest {
 protected:
  void MakeDatabase() override {
    up_ = UseDatabase<UploadDatabase>();
    db_->SetReconcileChoices(false, true, true);
  }

  // Copies the signed-on user's entries into a new store.
  // `edit` changes the store's copy of the user's record.
  void Download(std::initializer_list<VELAPI_xEvendId> events,
                const std::function<void(VELAPI_Item&)>& edit = nullptr) {
    BeginStore({kMarenId}, edit);
    for (const VELAPI_xEvendId& id : events) StoreEntry(id);
    FinishStore();
  }

  void GoOnline() { StoreTest::GoOnline(Server()); }

  // The server's copy of an instance; false when it is gone.
  bool ServerInstance(const VELAPI_xEvendId& id, VELAPI_Event& event,
                      VELAPI_EventInstance& inst) {
    VELAPI_xInstanceId instance = {id, 1};
    return ::EvInstGetById(db_->GetSession(), &instance, &event, &inst, nullptr) == 0;
  }

  void RetitleOnServer(const VELAPI_xEvendId& id, const char* title) {
    OnServerAs(kMarenId, "maren-sample", [&](BA_PTR other) {
      VELAPI_Event event;
      ASSERT_EQ(::EventGetById(other, &id, &event, nullptr, nullptr), 0u);
      std::snprintf(event.title, sizeof event.title, "%s", title);
      ASSERT_EQ(::EventWrite(other, 0, &event), 0u);
    });
  }

  UploadDatabase* up_ = nullptr;
};

TEST_F(UploadTest, OfflineChangesLandOrAreAskedAbout) {
  StartSignedOn();
  const uint32_t day = kSampleWeek + 2 * 1440;
  VELAPI_xEvendId moved = CreateEntry({kMarenId}, day + 8 * 60, 30, "Moved");
  VELAPI_xEvendId gone = CreateEntry({kMarenId}, day + 9 * 60, 30, "Gone");
  VELAPI_xEvendId disputed = CreateEntry({kMarenId}, day + 10 * 60, 30, "Disputed");
  VELAPI_xEvendId both = CreateEntry({kMarenId}, day + 11 * 60, 30, "Both");
  Download({moved, gone, disputed, both});

  GoOffline();
  VELAPI_xEvendId fresh = CreateEntry({kMarenId}, day + 13 * 60, 60, "Fresh");
  db_->EvInstSimpleTimeChg(VELAPI_xInstanceId{moved, 1}, day + 15 * 60, 30);
  db_->EventDeleteById(gone);
  db_->EventDeleteById(disputed);
  VELAPI_Event local;
  VELAPI_EventInstance localInst;
  db_->EvInstGetById(VELAPI_xInstanceId{both, 1}, &local, &localInst, nullptr);
  std::strcpy(local.title, "Both (off-line)");
  db_->EventWrite(local);

  // Meanwhile on the server.
  GoOnline();
  RetitleOnServer(disputed, "Disputed (server)");
  RetitleOnServer(both, "Both (server)");

  up_->answers = {false, true};  // keep the disputed entry; take the off-line title
  ASSERT_TRUE(db_->UploadPrepare());
  EXPECT_EQ(Queued(), 5u);
  RecordingUpload driver;
  db_->UploadRun(driver);
  EXPECT_EQ(driver.entriesDone, 5u);
  // Events before instances; deletions first among the events.
  ASSERT_FALSE(driver.stages.empty());
  EXPECT_EQ(driver.stages.back(), 1u);
  ASSERT_EQ(up_->asked.size(), 2u);
  // The deletion of an entry others changed is asked with "modified".
  EXPECT_EQ(up_->asked[0], std::make_tuple(disputed.number, uint16_t(22372), uint16_t(22374),
                                           uint16_t(22369)));
  EXPECT_EQ(up_->asked[1], std::make_tuple(both.number, uint16_t(22371), uint16_t(22374),
                                           uint16_t(22370)));
  EXPECT_EQ(Queued(), 0u);
  db_->TransferStoreDisconnect();

  VELAPI_Event event;
  VELAPI_EventInstance inst;
  ASSERT_TRUE(ServerInstance(moved, event, inst));
  EXPECT_EQ(inst.start, day + 15 * 60);
  EXPECT_FALSE(ServerInstance(gone, event, inst));
  ASSERT_TRUE(ServerInstance(disputed, event, inst));
  EXPECT_STREQ(event.title, "Disputed (server)");
  ASSERT_TRUE(ServerInstance(both, event, inst));
  EXPECT_STREQ(event.title, "Both (off-line)");
  // The entry made off-line is on the server under a new id.
  BK_LIST found = nullptr;
  BK_LIST items = Items({kMarenId});
  ASSERT_EQ(Cache()->GetEventsInRange(items, day + 13 * 60, day + 14 * 60, &found), 0u);
  bool freshThere = false;
  KDR_Event* handle = nullptr;
  for (uint32_t c = BK_ListGetFirst(found, nullptr, &handle); c == 0;
       c = BK_ListGetNext(found, nullptr, &handle)) {
    VELAPI_Event e;
    handle->GetData(&e, nullptr, nullptr);
    if (std::strcmp(e.title, "Fresh") == 0) freshThere = true;
  }
  EXPECT_TRUE(freshThere);
  (void)fresh;
  BK_ListDestroy(&found);
  BK_ListDestroy(&items);
}

TEST_F(UploadTest, PreparationRefusesOtherOwnersAndEmptyQueues) {
  StartSignedOn();
  Download({});
  // Nothing changed off-line.
  EXPECT_FALSE(db_->UploadPrepare());
  EXPECT_EQ(db_->warnings, std::vector<uint16_t>{22393});
  db_->TransferStoreDisconnect();
  // Another user signed on to the server is refused with the owner named.
  db_->Disconnect();
  SignOn(kTobinId, "tobin-sample");
  EXPECT_FALSE(db_->UploadPrepare());
  ASSERT_EQ(db_->warningTexts.size(), 1u);
  EXPECT_NE(db_->warningTexts[0].find("belongs to"), std::string::npos);
  EXPECT_NE(db_->warningTexts[0].find("127.0.0.1"), std::string::npos);
}

TEST_F(UploadTest, AFailedReplayStaysQueuedForTheNextUpload) {
  // The server refuses every time change.
  StartSignedOn({"--fault", "292=error"});
  const uint32_t day = kSampleWeek + 3 * 1440;
  VELAPI_xEvendId moved = CreateEntry({kMarenId}, day + 8 * 60, 30, "Moved");
  Download({moved});
  GoOffline();
  db_->EvInstSimpleTimeChg(VELAPI_xInstanceId{moved, 1}, day + 16 * 60, 30);
  GoOnline();
  ASSERT_TRUE(db_->UploadPrepare());
  RecordingUpload driver;
  // The server's failure is reported and, as a lost connection, ends the run.
  EXPECT_NE(ServiceCode([&] { db_->UploadRun(driver); }), 0u);
  EXPECT_FALSE(recorder_.reports.empty());
  EXPECT_EQ(Queued(), 1u);
  // The same data on a server without the fault: the next upload applies it.
  ASSERT_NO_FATAL_FAILURE(RestartOnSecondServer());
  ASSERT_TRUE(db_->UploadPrepare());
  RecordingUpload again;
  db_->UploadRun(again);
  EXPECT_EQ(Queued(), 0u);
  db_->TransferStoreDisconnect();
  VELAPI_Event event;
  VELAPI_EventInstance inst;
  ASSERT_TRUE(ServerInstance(moved, event, inst));
  EXPECT_EQ(inst.start, day + 16 * 60);
}

}  // namespace

namespace {

TEST_F(UploadTest, AMoveOntoAnotherEntryOpensTheConflictDialog) {
  StartSignedOn();
  const uint32_t day = kSampleWeek + 3 * 1440;
  VELAPI_xEvendId moved = CreateEntry({kMarenId}, day + 8 * 60, 30, "Moved");
  CreateEntry({kMarenId}, day + 16 * 60, 60, "Fixed");
  Download({moved});
  GoOffline();
  db_->EvInstSimpleTimeChg(VELAPI_xInstanceId{moved, 1}, day + 16 * 60 + 15, 30);
  GoOnline();
  db_->SetReconcileChoices(false, true, false);  // check for conflicts
  ASSERT_TRUE(db_->UploadPrepare());
  RecordingUpload driver;
  db_->UploadRun(driver);
  db_->TransferStoreDisconnect();
  EXPECT_EQ(Queued(), 0u);
  EXPECT_EQ(up_->uploadConflicts, std::vector<uint32_t>{1});
}

}  // namespace

namespace {

// Stops the run once the first step is done, as the user's Stop button does.
class StoppingUpload : public RecordingUpload {
 public:
  StoppingUpload() { stopAfter = 1; }
};

class UploadZoneTest : public UploadTest {
 protected:
  // The store's copy of the user's record has another phone and another
  // time zone; the upload takes the phone and asks about the zone.
  void UploadChangedRecord(bool yes) {
    // The sample zones get the indexes that item records refer to them by.
    Start();
    db_.reset();
    ASSERT_EQ(server_->Stop(), 0);
    {
      std::ofstream out(server_->DataFile(), std::ios::app);
      const char* line = "profile\tfile=/users/velden/misc/timezone.ini\tsection=";
      out << line << "MET-1METDST\tkey=index\tvalue=1\n" << line << "GMT0BST\tkey=index\tvalue=2\n";
    }
    ASSERT_TRUE(server_->Start());
    Restart(*server_);
    const uint8_t serverZone = db_->GetItemRecord().time_zone;
    uint8_t otherZone = 0;
    KDR_String otherName;
    KDR_List& zones = db_->GetTimeZones()->GetTimeZoneList();
    char key[KDR_TZ_KEY_SIZE];
    uint32_t index = 0;
    for (bool more = zones.DoIterStart(key, &index); more && otherZone == 0;
         more = zones.DoIterContinue(key, &index)) {
      if (index != serverZone && index < 256) {
        otherZone = static_cast<uint8_t>(index);
        otherName = key;
      }
    }
    ASSERT_NE(otherZone, 0);
    const uint32_t phone = ITEM_T_PASSWORD + ITEM_T_ADDRESS + ITEM_T_EMPLOYEE;
    const uint32_t day = kSampleWeek + 2 * 1440;
    VELAPI_xEvendId moved = CreateEntry({kMarenId}, day + 8 * 60, 30, "Moved");
    Download({moved}, [&](VELAPI_Item& r) {
      r.time_zone = otherZone;
      std::snprintf(r.texts + phone, ITEM_T_PHONE, "555-0199");
    });
    GoOffline();
    db_->EvInstSimpleTimeChg(VELAPI_xInstanceId{moved, 1}, day + 15 * 60, 30);
    GoOnline();
    up_->yesNo = {yes};
    ASSERT_TRUE(db_->UploadPrepare());
    EXPECT_EQ(up_->questions, std::vector<uint16_t>{22391});
    db_->TransferStoreDisconnect();

    VELAPI_Item now;
    ASSERT_EQ(::ItemGetById(db_->GetSession(), &kMarenId, &now), 0u);
    EXPECT_STREQ(now.texts + phone, "555-0199");
    EXPECT_EQ(now.time_zone, yes ? otherZone : serverZone);
    if (yes) {
      EXPECT_STREQ(db_->GetTimeZones()->GetTimeZone().GetBuffer(), otherName.GetBuffer());
    }
    // The user's password is the server's still: signing on again works.
    GoOnline();
    EXPECT_TRUE(db_->IsOnline());
  }
};

TEST_F(UploadZoneTest, AnsweringNoKeepsTheServersZone) { UploadChangedRecord(false); }

TEST_F(UploadZoneTest, AnsweringYesMakesTheStoresZoneTheUsers) { UploadChangedRecord(true); }

TEST_F(UploadTest, AStoppedUploadLeavesTheRestQueuedForTheNextOne) {
  StartSignedOn();
  const uint32_t day = kSampleWeek + 4 * 1440;
  VELAPI_xEvendId first = CreateEntry({kMarenId}, day + 8 * 60, 30, "First");
  VELAPI_xEvendId second = CreateEntry({kMarenId}, day + 9 * 60, 30, "Second");
  Download({first, second});
  GoOffline();
  db_->EvInstSimpleTimeChg(VELAPI_xInstanceId{first, 1}, day + 14 * 60, 30);
  db_->EvInstSimpleTimeChg(VELAPI_xInstanceId{second, 1}, day + 15 * 60, 30);
  GoOnline();

  ASSERT_TRUE(db_->UploadPrepare());
  StoppingUpload stopped;
  db_->UploadRun(stopped);
  EXPECT_EQ(stopped.entriesDone, 1u);
  EXPECT_EQ(Queued(), 1u);
  db_->TransferStoreDisconnect();

  ASSERT_TRUE(db_->UploadPrepare());
  RecordingUpload again;
  db_->UploadRun(again);
  EXPECT_EQ(again.entriesDone, 1u);
  EXPECT_EQ(Queued(), 0u);
  db_->TransferStoreDisconnect();
  VELAPI_Event event;
  VELAPI_EventInstance inst;
  ASSERT_TRUE(ServerInstance(first, event, inst));
  EXPECT_EQ(inst.start, day + 14 * 60);
  ASSERT_TRUE(ServerInstance(second, event, inst));
  EXPECT_EQ(inst.start, day + 15 * 60);
}

}  // namespace

namespace {

// A record made off-line that the server created before a later step of
// its replay failed: the change leaves its queue, so that the next upload
// does not create the record a second time.
class UploadCreationTest : public UploadTest {
 protected:
  // `madeOffline` is given the day and the downloaded meeting.
  using OfflineChange = std::function<void(uint32_t, const VELAPI_xEvendId&)>;
  void UploadFailingAfterCreation(const std::string& fault, const OfflineChange& madeOffline,
                                  int location) {
    StartSignedOn({"--fault", fault});
    const uint32_t day = kSampleWeek + 2 * 1440;
    VELAPI_xEvendId meeting = CreateEntry({kMarenId}, day + 8 * 60, 30, "Meeting");
    Download({meeting});
    GoOffline();
    madeOffline(day, meeting);
    GoOnline();
    ASSERT_TRUE(db_->UploadPrepare());
    RecordingUpload driver;
    EXPECT_NE(ServiceCode([&] { db_->UploadRun(driver); }), 0u);
    EXPECT_TRUE(recorder_.HasError("KDR_DatabaseLST", location));
    EXPECT_EQ(Queued(), 0u);
    db_->TransferStoreDisconnect();
    try {
      db_->Disconnect();
    } catch (int) {
    }
  }
};

TEST_F(UploadCreationTest, AMeetingWhoseAttendanceFailsIsNotCreatedAgain) {
  // The server refuses every attendance write.
  UploadFailingAfterCreation("278=error", [&](uint32_t day, const VELAPI_xEvendId&) {
    CreateEntry({kMarenId}, day + 13 * 60, 60, "Made off-line");
  }, 405);
}

TEST_F(UploadCreationTest, ALinkedTaskWhoseLinkFailsIsNotCreatedAgain) {
  // The server refuses every link of a task to an attendance.
  UploadFailingAfterCreation("409=error", [&](uint32_t day, const VELAPI_xEvendId& meeting) {
    VELAPI_Task task;
    ASSERT_EQ(db_->TaskSetNull(task), 0u);
    task.owner = kMarenId;
    std::snprintf(task.title, sizeof task.title, "Minutes");
    task.due_time = day + 1440;
    VELAPI_xTaskId id = db_->TaskCreate(task);
    db_->TaskLinkToEvent(id, VELAPI_xEvInstAttId{{meeting, 1}, kMarenId});
  }, 805);
}

TEST_F(UploadTest, AnotherOwnersStoreIsRefusedWithTheOwnersFullName) {
  StartSignedOn();
  Download({});
  db_->Disconnect();
  SignOn(kTobinId, "tobin-sample");
  EXPECT_FALSE(db_->UploadPrepare());
  EXPECT_EQ(db_->warningTexts, std::vector<std::string>{"The current off-line Agenda belongs to\n"
                                                        "Lindqvist, Maren ML(Planning), on "
                                                        "127.0.0.1."});
}

}  // namespace

namespace {

// The number of the server's entries titled `title` that start at `start`.
uint32_t CountTitled(BA_PTR session, uint32_t start, const char* title) {
  uint32_t n = 0;
  for (uint32_t number = 1; number < 2000; ++number) {
    VELAPI_xEvendId id = {number, 1};
    VELAPI_Event event;
    BK_LIST instances = nullptr;
    if (::EventGetById(session, &id, &event, &instances, nullptr) != 0) continue;
    VELAPI_EventInstance inst;
    if (BK_ListGetFirst(instances, nullptr, &inst) == 0 && inst.start == start &&
        std::strcmp(event.title, title) == 0)
      ++n;
    BK_ListDestroy(&instances);
  }
  return n;
}

TEST_F(UploadTest, AnEntryTheServerLostIsCreatedOnceWithItsMovedInstance) {
  StartSignedOn();
  const uint32_t day = kSampleWeek + 2 * 1440;
  VELAPI_xEvendId lost = CreateEntry({kMarenId}, day + 8 * 60, 30, "Lost");
  Download({lost});
  GoOffline();
  VELAPI_Event local;
  VELAPI_EventInstance localInst;
  db_->EvInstGetById(VELAPI_xInstanceId{lost, 1}, &local, &localInst, nullptr);
  std::strcpy(local.title, "Lost (off-line)");
  db_->EventWrite(local);
  db_->EvInstSimpleTimeChg(VELAPI_xInstanceId{lost, 1}, day + 15 * 60, 30);
  GoOnline();
  OnServerAs(kMarenId, "maren-sample", [&](BA_PTR other) {
    ASSERT_EQ(::EventDeleteById(other, 0, &lost, 0, nullptr), 0u);
  });

  ASSERT_TRUE(db_->UploadPrepare());
  RecordingUpload driver;
  db_->UploadRun(driver);
  EXPECT_EQ(Queued(), 0u);
  db_->TransferStoreDisconnect();
  EXPECT_EQ(CountTitled(db_->GetSession(), day + 15 * 60, "Lost (off-line)"), 1u);
}

}  // namespace

namespace {

TEST_F(UploadTest, ACommentChangedWithAnEqualRewriteStillGoes) {
  StartSignedOn();
  const uint32_t day = kSampleWeek + 2 * 1440;
  VELAPI_xEvendId id = CreateEntry({kMarenId}, day + 8 * 60, 30, "Noted");
  const VELAPI_xInstanceId instance = {id, 1};
  db_->EvInstCommentReplace(instance, KDR_String("agenda v1"));
  BeginStore({kMarenId});
  StoreEntry(id, true);
  FinishStore();
  GoOffline();
  VELAPI_Event local;
  VELAPI_EventInstance localInst;
  db_->EvInstGetById(instance, &local, &localInst, nullptr);
  std::strcpy(local.title, "Noted (renamed)");
  db_->EventWrite(local);
  db_->EvInstCommentReplace(instance, KDR_String("agenda v2"));
  GoOnline();
  // The same rename on the server: its record equals the store's again.
  RetitleOnServer(id, "Noted (renamed)");

  ASSERT_TRUE(db_->UploadPrepare());
  RecordingUpload driver;
  db_->UploadRun(driver);
  EXPECT_EQ(Queued(), 0u);
  db_->TransferStoreDisconnect();
  EXPECT_TRUE(up_->asked.empty());
  char text[64] = {};
  uint32_t length = 0;
  ASSERT_EQ(::EvInstCommentGet(db_->GetSession(), 0, &instance, text, sizeof text, &length), 0u);
  EXPECT_STREQ(text, "agenda v2");
}

}  // namespace

namespace {

TEST_F(UploadTest, ADateAddedOfflineWithoutAnEditorStaysQueued) {
  // The data layer alone makes no event editor: the date added off-line
  // is reported and kept for an upload that has one.
  StartSignedOn();
  const uint32_t day = kSampleWeek + 3 * 1440;
  VELAPI_xEvendId entry = CreateEntry({kMarenId}, day + 8 * 60, 30, "Repeated");
  Download({entry});
  GoOffline();
  VELAPI_EventInstance added;
  std::memset(&added, 0, sizeof added);
  added.start = day + 1440 + 8 * 60;
  added.duration = 30;
  BK_LIST attendees = Items({kMarenId});
  db_->EvInstAdd(entry, added, attendees);
  BK_ListDestroy(&attendees);
  GoOnline();
  ASSERT_TRUE(db_->UploadPrepare());
  RecordingUpload driver;
  db_->UploadRun(driver);
  EXPECT_TRUE(recorder_.HasInternal("KDR_DatabaseLST", 1300));
  EXPECT_EQ(Queued(), 1u);
  db_->TransferStoreDisconnect();
  VELAPI_Event event;
  BK_LIST instances = nullptr;
  ASSERT_EQ(::EventGetById(db_->GetSession(), &entry, &event, &instances, nullptr), 0u);
  EXPECT_EQ(Count(instances), 1u);
  BK_ListDestroy(&instances);
}

}  // namespace

// Entries changed off-line that nobody changed on the server go up without
// a question; one the server changed after the download is asked about as
// modified on both sides.
TEST_F(UploadTest, OnlyAServerChangeAfterTheDownloadMakesTheHostModified) {
  StartSignedOn();
  const uint32_t day = kSampleWeek + 3 * 1440;
  VELAPI_xEvendId quiet = CreateEntry({kMarenId}, day + 8 * 60, 30, "Quiet");
  VELAPI_xEvendId busy = CreateEntry({kMarenId}, day + 9 * 60, 30, "Busy");
  Download({quiet, busy});

  GoOffline();
  for (const VELAPI_xEvendId& id : {quiet, busy}) {
    VELAPI_Event local;
    VELAPI_EventInstance localInst;
    db_->EvInstGetById(VELAPI_xInstanceId{id, 1}, &local, &localInst, nullptr);
    const std::string title = local.title;
    std::snprintf(local.title, sizeof local.title, "%s (off-line)", title.c_str());
    db_->EventWrite(local);
  }
  // An attendance changed before its instance: the instance's first entry
  // in its queue only carries the attendance change.
  VELAPI_Event local;
  VELAPI_EventAttendance att;
  db_->EvInstAttGetById(VELAPI_xEvInstAttId{VELAPI_xInstanceId{quiet, 1}, kMarenId}, &local,
                        nullptr, &att);
  db_->EvInstAttWrite(att);
  db_->EvInstSimpleTimeChg(VELAPI_xInstanceId{quiet, 1}, day + 14 * 60, 30);
  GoOnline();
  RetitleOnServer(busy, "Busy (server)");

  ASSERT_TRUE(db_->UploadPrepare());
  RecordingUpload driver;
  db_->UploadRun(driver);
  ASSERT_EQ(up_->asked.size(), 1u);
  EXPECT_EQ(up_->asked[0],
            std::make_tuple(busy.number, uint16_t(22371), uint16_t(22374), uint16_t(22370)));
  EXPECT_EQ(Queued(), 0u);
  db_->TransferStoreDisconnect();
  VELAPI_Event event;
  VELAPI_EventInstance inst;
  ASSERT_TRUE(ServerInstance(quiet, event, inst));
  EXPECT_STREQ(event.title, "Quiet (off-line)");
  EXPECT_EQ(inst.start, day + 14 * 60);
}

namespace {

// A meeting whose record and single instance were both changed off-line
// and on the server: one question covers both. Yes takes the off-line
// title and place and leaves no instance change to ask about again; No
// keeps the server's title, and the instance, a change of its own, is
// still asked about.
TEST_F(UploadTest, AnEventChangedOnBothSidesIsAskedAboutOnceWithItsInstance) {
  struct Case {
    const char* what;
    std::deque<bool> answers;
    size_t questions;
    const char* title;
    const char* location;
  } cases[] = {
      {"yes", {true}, 1, "Review (off-line)", "Room Alder"},
      {"no, then no to the instance", {false, false}, 2, "Review (server)", "Pier 9"},
  };
  StartSignedOn();
  uint32_t day = kSampleWeek + 2 * 1440;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    day += 1440;
    const VELAPI_xEvendId id = CreateEntry({kMarenId}, day + 8 * 60, 30, "Review");
    const VELAPI_xInstanceId instance = {id, 1};
    Download({id});
    GoOffline();
    VELAPI_Event local;
    VELAPI_EventInstance localInst;
    db_->EvInstGetById(instance, &local, &localInst, nullptr);
    std::strcpy(local.title, "Review (off-line)");
    db_->EventWrite(local);
    std::snprintf(localInst.location, sizeof localInst.location, "Room Alder");
    db_->EvInstWrite(localInst);
    GoOnline();
    RetitleOnServer(id, "Review (server)");
    OnServerAs(kMarenId, "maren-sample", [&](BA_PTR other) {
      VELAPI_EventInstance inst;
      ASSERT_EQ(::EvInstGetById(other, &instance, nullptr, &inst, nullptr), 0u);
      std::snprintf(inst.location, sizeof inst.location, "Pier 9");
      ASSERT_EQ(::EvInstWrite(other, 0, &inst), 0u);
    });

    up_->asked.clear();
    up_->answers = c.answers;
    ASSERT_TRUE(db_->UploadPrepare());
    RecordingUpload driver;
    db_->UploadRun(driver);
    EXPECT_TRUE(recorder_.reports.empty());
    EXPECT_EQ(Queued(), 0u);
    db_->TransferStoreDisconnect();
    ASSERT_EQ(up_->asked.size(), c.questions);
    EXPECT_EQ(up_->asked[0],
              std::make_tuple(id.number, uint16_t(22371), uint16_t(22374), uint16_t(22370)));
    VELAPI_Event event;
    VELAPI_EventInstance inst;
    ASSERT_TRUE(ServerInstance(id, event, inst));
    EXPECT_STREQ(event.title, c.title);
    EXPECT_STREQ(inst.location, c.location);
  }
}

// A store made off-line, without a server: a meeting and a task linked to
// the owner's attendance of it, both its placeholder owner's. The upload
// makes both the signed-on user's and links the task to the user's own
// attendance of the meeting.
TEST_F(UploadTest, ATaskMadeOfflineLinksToTheUsersOwnAttendanceOnTheServer) {
  StartSignedOn();
  db_->Disconnect();
  char block[68] = {};
  std::snprintf(block, 41, "Lindqvist");
  std::snprintf(block + 41, 17, "Maren");
  db_->CreateOfflineStore(block);
  db_->ConnectToLST();
  db_->SchedBaseOpenForItem(kPlaceholder, KDR_String(""));
  const uint32_t day = kSampleWeek + 2 * 1440;
  const VELAPI_xEvendId meeting = CreateEntry({kPlaceholder}, day + 13 * 60, 60, "Quay visit");
  VELAPI_Event event;
  BK_LIST instances = nullptr;
  db_->EventGetByIdRaw(meeting, &event, &instances, nullptr);
  VELAPI_xInstanceId localInstance;
  ASSERT_EQ(BK_ListGetFirst(instances, &localInstance, nullptr), 0u);
  BK_ListDestroy(&instances);
  VELAPI_Task task;
  ASSERT_EQ(db_->TaskSetNull(task), 0u);
  task.owner = kPlaceholder;
  std::snprintf(task.title, sizeof task.title, "Visit notes");
  task.due_time = day + 1440;
  const VELAPI_xTaskId localTask = db_->TaskCreate(task);
  db_->TaskLinkToEvent(localTask, VELAPI_xEvInstAttId{localInstance, kPlaceholder});
  GoOnline();

  ASSERT_TRUE(db_->UploadPrepare());
  RecordingUpload driver;
  db_->UploadRun(driver);
  for (const RecordedReport& r : recorder_.reports)
    ADD_FAILURE() << r.file << " " << r.label << " " << std::hex << r.code;
  EXPECT_EQ(Queued(), 0u);
  db_->TransferStoreDisconnect();

  // On the server: the meeting, Maren attending it, and the task linked
  // to that attendance.
  BA_PTR server = db_->GetSession();
  VELAPI_xInstanceId serverInstance = {{0, 0}, 0};
  for (uint32_t number = 1; number < 2000 && serverInstance.xEventId.number == 0; ++number) {
    const VELAPI_xEvendId id = {number, 1};
    VELAPI_Event e;
    BK_LIST list = nullptr;
    if (::EventGetById(server, &id, &e, &list, nullptr) != 0) continue;
    VELAPI_EventInstance inst;
    if (std::strcmp(e.title, "Quay visit") == 0 && BK_ListGetFirst(list, nullptr, &inst) == 0) {
      serverInstance = inst.xInstanceId;
      EXPECT_TRUE(e.owner == kMarenId);
    }
    BK_ListDestroy(&list);
  }
  ASSERT_NE(serverInstance.xEventId.number, 0u);
  const VELAPI_xEvInstAttId own = {serverInstance, kMarenId};
  VELAPI_EventAttendance attendance;
  EXPECT_EQ(::EvInstAttGetById(server, &own, nullptr, nullptr, &attendance), 0u);
  bool linked = false;
  for (uint32_t number = 1; number < 2000 && !linked; ++number) {
    const VELAPI_xTaskId id = {number, 1};
    VELAPI_Task t;
    if (::TaskGetById(server, 0, &id, &t) != 0 || std::strcmp(t.title, "Visit notes") != 0)
      continue;
    EXPECT_TRUE(t.owner == kMarenId);
    EXPECT_TRUE(xEvInstAttIdIsEqual(&t.linked, &own))
        << "linked to attendee " << t.linked.xItemId.number << " of event "
        << t.linked.xInstanceId.xEventId.number;
    linked = true;
  }
  EXPECT_TRUE(linked) << "the task is not on the server";
}

}  // namespace
