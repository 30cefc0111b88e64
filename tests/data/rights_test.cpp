// Access levels and permissions from rights masks, designate rules and
// what the server holds.
#include "data/KDR_ItemRights.h"
#include "foundation/KDR_AutoList.h"
#include "tests/data/data_fixture.h"

namespace {

// Turns minutes into a day number, with days counted from 1: minutes 0 to 1439 are day 1.
constexpr uint16_t kMonday = kSampleWeek / 1440 + 1;

// The event mask holds two bits for each level: 0x01 and 0x02 for level 0, 0x04 and 0x08 for level
// 1, 0x10 and 0x20 for level 2, 0x40 and 0x80 for level 4. The lower bit alone gives 1, both give
// 3. Tasks read the mask the other way round: an empty mask gives 3, and 0x01 at level 0 gives 0.
TEST(Rights, ViewingMasksBySecurityLevel) {
  ReportRecorder recorder;
  struct Case {
    uint32_t mask, level, eventLevel, taskLevel;
  };
  const Case cases[] = {
      {0x00, 0, 0, 3},  {0x01, 0, 1, 0},  {0x03, 0, 3, 0},  {0x0C, 1, 3, 0},
      {0x04, 1, 1, 0},  {0x30, 2, 3, 0},  {0x02, 2, 0, 3},  {0xC0, 4, 3, 0},
      {0x10, 4, 0, 3},  {0x04, 3, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mask << "/" << c.level);
    // Level 3 does not exist for events. Asking for it here would record an internal error and
    // break the check for an empty report list after the loop.
    if (c.level != 3) {
      EXPECT_EQ(KDR_ItemRights::EventViewBits(c.mask, c.level), c.eventLevel);
    }
    if (c.level != 1) {
      EXPECT_EQ(KDR_ItemRights::TaskViewLevel(c.mask, c.level), c.taskLevel);
    }
  }
  EXPECT_TRUE(recorder.reports.empty());
  // An unknown level grants nothing even with all eight bits set, and is reported as an internal
  // error.
  EXPECT_EQ(KDR_ItemRights::EventViewBits(0xFF, 3), 0u);
  EXPECT_TRUE(recorder.HasInternal("KDR_ItemRights", 110));
  EXPECT_EQ(KDR_ItemRights::TaskViewLevel(0xFF, 5), 0u);
  EXPECT_TRUE(recorder.HasInternal("KDR_ItemRights", 120));
}

TEST(Rights, DesignateBits) {
  ReportRecorder recorder;
  struct Case {
    bool newServer;
    uint32_t mask, level;
    uint32_t eventView, eventEdit, taskView, taskEdit;
  };
  // On a new server each level has its own refusal bits. At level 1, 0x80 lowers the event view
  // from 3 to 1 and 0x400 takes the edit right; at level 2, 0x40 and 0x8 together lower the view
  // to 0. Tasks use higher bits, such as 0x8000 for viewing and 0x40000 for editing at level 0. On
  // an older server, level 3 keeps its event view of 3 even without bit 2, but not the edit right.
  const Case cases[] = {
      // A new server: rights are granted while their bit is clear.
      {true, 0x0, 0, 3, 1, 3, 1},
      {true, 0x20, 0, 1, 1, 3, 1},       // full view refused: time only
      {true, 0x24, 0, 0, 1, 3, 1},       // time refused as well
      {true, 0x100, 0, 3, 0, 3, 1},      // no edit of Normal entries
      {true, 0x80 | 0x400, 1, 1, 0, 3, 1},
      {true, 0x40 | 0x8, 2, 0, 1, 3, 1},
      {true, 0x200, 2, 3, 0, 3, 1},
      {true, 0x800, 3, 3, 0, 3, 1},
      {true, 0x8000 | 0x40000, 0, 3, 1, 0, 0},
      {true, 0x10000 | 0x80000, 2, 3, 1, 0, 0},
      {true, 0x20000 | 0x100000, 3, 3, 1, 0, 0},
      {true, 0x200000, 1, 3, 1, 3, 0},
      // An older server knows only bit 2.
      {false, 0x2, 0, 3, 1, 3, 1},
      {false, 0x0, 0, 0, 0, 0, 0},
      {false, 0x0, 3, 3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.newServer << " " << c.mask << "/" << c.level);
    uint32_t view = 9, edit = 9;
    KDR_ItemRights::DesignateEventLevels(c.mask, c.level, c.newServer, &view, &edit);
    EXPECT_EQ(view, c.eventView);
    EXPECT_EQ(edit, c.eventEdit);
    KDR_ItemRights::DesignateTaskLevels(c.mask, c.level, c.newServer, &view, &edit);
    EXPECT_EQ(view, c.taskView);
    EXPECT_EQ(edit, c.taskEdit);
  }
  uint32_t view = 9;
  // The edit output may be null when only the view is wanted. Level 4 is not valid for designates,
  // so the view becomes 0 and label 170 is reported.
  KDR_ItemRights::DesignateEventLevels(0, 4, true, &view, nullptr);
  EXPECT_EQ(view, 0u);
  EXPECT_TRUE(recorder.HasInternal("KDR_ItemRights", 170));
}

TEST_F(DataTest, ManageRightsOfAnOlderServerAreAllBitTwo) {
  struct Case {
    const char* version;
    uint32_t mask;
    bool a, b, c, d;
  };
  // The same mask 0x100 means different things on the two versions: A.02.52 looks only for bit 2,
  // does not find it and refuses all four rights, while A.02.53 reads it as the refusal of the
  // second right alone.
  const Case cases[] = {
      {"A.02.52", 0x2, true, true, true, true},
      {"A.02.52", 0x100, false, false, false, false},
      {"A.02.53", 0x100, true, false, true, true},
      {"A.02.53", 0x0, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Start({"--version", std::string("10=") + c.version});
    // The rights call below is given only the record, so the server version has to come from the
    // connection made here.
    db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
    VELAPI_ItemSecurity record = {{kMarenId, kIlseId, 2}, {c.mask, 0, 0, 0}};
    bool a, b, cc, d;
    KDR_ItemRights::GetDesignateEventManageRights(record, a, b, cc, d);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
    EXPECT_EQ(cc, c.c);
    EXPECT_EQ(d, c.d);
    TearDown();
  }
}

TEST(Rights, PermissionTests) {
  struct Case {
    KDD_EVENTPERMS p;
    bool timeOnly, atLeast, fully, reply, edit;
  };
  // The permissions build on each other: edit includes reply, and reply includes the full view.
  // Time only counts as at least viewable but not as fully viewable.
  const Case cases[] = {
      {KDD_EVENT_NONE, false, false, false, false, false},
      {KDD_EVENT_TIME_ONLY, true, true, false, false, false},
      {KDD_EVENT_VIEW, false, true, true, false, false},
      {KDD_EVENT_REPLY, false, true, true, true, false},
      {KDD_EVENT_EDIT, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsEventTimeOnlyViewable(c.p), c.timeOnly);
    EXPECT_EQ(IsEventAtLeastViewable(c.p), c.atLeast);
    EXPECT_EQ(IsEventFullyViewable(c.p), c.fully);
    EXPECT_EQ(IsEventReplyable(c.p), c.reply);
    EXPECT_EQ(IsEventEditable(c.p), c.edit);
  }
  EXPECT_FALSE(IsTaskViewable(KDD_TASK_NONE));
  EXPECT_TRUE(IsTaskViewable(KDD_TASK_VIEW));
  EXPECT_FALSE(IsTaskEditable(KDD_TASK_VIEW));
  EXPECT_TRUE(IsTaskEditable(KDD_TASK_EDIT));
}

// Against the sample server: Maren grants Tobin the time of her entries.
TEST_F(DataTest, EventPermissionsFromTheServersRecords) {
  Start();
  // Maren's own entry without Tobin, made while signed on as Maren.
  SignOn();
  // The entry lies 900 minutes into the sample week, so the load of Monday to Monday + 6 below
  // covers it.
  VELAPI_xEvendId privateId = CreateEntry({kMarenId}, kSampleWeek + 900, 30, "Dentist");
  db_->Disconnect();
  SignOn(kTobinId, "tobin-sample");
  BK_LIST out = nullptr;
  KDR_AutoList holder(out);
  // Loads Maren's week into the cache as Tobin sees it. FindEventByAttId below looks there, so
  // this must come first.
  ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, kMonday, kMonday + 6, &out, 0), 0u);
  struct Case {
    VELAPI_xEvInstAttId id;
    uint32_t perms;
  };
  // All three are Maren's attendances judged for Tobin, so the differences come from his part in
  // each event and from what she grants him.
  const Case cases[] = {
      {{{{1, 1}, 1}, kMarenId}, KDD_EVENT_VIEW},       // invited: seen fully
      {{{privateId, 1}, kMarenId}, KDD_EVENT_TIME_ONLY},  // time only
      {{{{2, 1}, 1}, kMarenId}, KDD_EVENT_EDIT},       // Tobin owns "Design review"
  };
  for (const Case& c : cases) {
    KDR_Event* handle = nullptr;
    ASSERT_EQ(Cache()->FindEventByAttId(c.id, handle), 0u);
    EXPECT_EQ(handle->GetPerms(Cache(), kTobinId, kMarenId, false), c.perms)
        << handle->GetEvent().title;
  }
  EXPECT_FALSE(db_->HasNodeWideRightFlag());
  EXPECT_TRUE(recorder_.reports.empty());
}

}  // namespace

namespace {

// Address-book entry levels: the owner's, by entry level and the task
// rights record; a designate's only at entry level 1, after reading the
// designate record, whose failed read is reported.
TEST_F(DataTest, EntryLevelsOfUsersAndDesignates) {
  const VELAPI_xItemId kIlse = {302, 1};
  Start();
  SignOn();
  VELAPI_ABEntryShort entry;
  memset(&entry, 0, sizeof entry);
  entry.xItemId = kMarenId;
  uint32_t view = 9, other = 9;
  // The owner gets view 3 and owner 1 even at level 4. Another user gets view 3 at levels 0 and 1,
  // nothing at level 2, and never the owner value.
  struct Case {
    VELAPI_xItemId user;
    uint32_t level, view, owner;
  } cases[] = {{kMarenId, 4, 3, 1}, {kTobinId, 1, 3, 0}, {kTobinId, 0, 3, 0},
               {kTobinId, 2, 0, 0}};
  for (const Case& c : cases) {
    // The level of the entry is carried in header1, so one record serves for all the rows.
    entry.header1 = c.level;
    KDR_ItemRights::GetABEntryLevel(c.user, entry, &view, &other, Cache());
    EXPECT_EQ(view, c.view) << c.user.number << "/" << c.level;
    EXPECT_EQ(other, c.owner) << c.user.number << "/" << c.level;
  }
  entry.header1 = 7;
  KDR_ItemRights::GetABEntryLevel(kTobinId, entry, &view, &other, Cache());
  EXPECT_EQ(view, 0u);
  EXPECT_TRUE(recorder_.HasInternal("KDR_ItemRights", 183));

  // Ilse as Maren's designate may view an entry of level 1 but does not get the owner value. Level
  // 2, tried next, is refused and reported as an internal error.
  entry.header1 = 1;
  KDR_ItemRights::GetDesignateABEntryLevel(kMarenId, kIlse, entry, &view, &other, Cache());
  EXPECT_EQ(view, 3u);
  EXPECT_EQ(other, 0u);
  entry.header1 = 2;
  KDR_ItemRights::GetDesignateABEntryLevel(kMarenId, kIlse, entry, &view, &other, Cache());
  EXPECT_EQ(view, 0u);
  EXPECT_TRUE(recorder_.HasInternal("KDR_ItemRights", 1193));
  // A record the server will not show Maren (Tobin's designate record for
  // Ilse): the read fails, is reported, and grants nothing.
  EXPECT_FALSE(recorder_.HasError("KDR_ItemRights", 140));
  entry.header1 = 1;
  entry.xItemId = kTobinId;
  KDR_ItemRights::GetDesignateABEntryLevel(kTobinId, kIlse, entry, &view, &other, Cache());
  EXPECT_EQ(view, 0u);
  EXPECT_EQ(other, 0u);
  EXPECT_TRUE(recorder_.HasError("KDR_ItemRights", 140));
}

}  // namespace
