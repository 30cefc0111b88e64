// The in-tray tree against calserver: which entries each folder holds, the
// rows' texts and commands, replies from rows and from drops read back
// over a second connection, and the grantors' nodes.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/entries/core/intray_fixture.h"
#include "data/KDR_DragObject.h"

namespace {

// Checks the in-tray in two ways: the window arithmetic is called directly with fixed minutes, and
// the other tests drive a live tree. A tree test signs on with StartAs, puts entries on the server
// and calls OpenIntray. Replies, drops and cache notices then move rows between folders, and the
// tests compare Titles or Lines for the tree with ServerReply for the server. Folders other than
// New are expanded before their rows are looked up. RecountCounter and the recorder add up through
// a test, so the order of steps decides the values expected from them.
const uint32_t kNoEnd = KDR_WINDOW_NO_END;

// --- Folder windows ------------------------------------------------------------------

struct WindowCase {
  // Printed with a failed check, since the cases run in one loop and the line number alone would
  // not tell which one failed.
  const char* what;
  uint32_t folder;
  uint32_t today;
  // Minutes, not dates: each is a distance from today. The sent folder uses two of them, one back
  // and one ahead; accepted and refused use one each, and New uses none.
  uint32_t accept, decline, sentFrom, sentTo;  // the block's computed windows
  uint32_t start, end;
};

// A window is a start and an end in minutes. Accepted and refused start one minute before today's
// midnight, New a week back, and sent at today less its own period. An end is today plus the
// period plus 1440, so that the last day counts in full.
TEST(IntrayWindows, EachFolderHasItsWindowWithTheCustomChoicesOffAndOn) {
  const uint32_t t = 18908640;  // a local midnight
  // The four windows as they stand with the custom choices off: no end for accepted, refused and
  // sent, and a distance of 0 back for sent, which makes that folder start at today itself.
  const uint32_t off[4] = {kNoEnd, kNoEnd, 0, kNoEnd};
  const uint32_t twoWeeks = KDR_IntrayPrefsDlog::PeriodToMinutes(2, KDR_PERIOD_WEEKS);
  const uint32_t threeDays = KDR_IntrayPrefsDlog::PeriodToMinutes(3, KDR_PERIOD_DAYS);
  // A month counts as four weeks: the sent case expects a start of t - 40320, which is 28 days of
  // 1440 minutes. A year is 365 days, 525600 minutes.
  const uint32_t oneMonth = KDR_IntrayPrefsDlog::PeriodToMinutes(1, KDR_PERIOD_MONTHS);
  const uint32_t oneYear = KDR_IntrayPrefsDlog::PeriodToMinutes(1, KDR_PERIOD_YEARS);
  // 65535 years of 525600 minutes are about 34.4 billion, far more than 32 bits hold, so the
  // conversion must stop at the no-end value instead of wrapping round to a short period.
  const uint32_t saturated = KDR_IntrayPrefsDlog::PeriodToMinutes(65535, KDR_PERIOD_YEARS);
  // 8170 years are 4294152000 minutes, which still fits in 32 bits, but adding today's 18908640
  // goes past 4294967296. So the conversion succeeds here and it is ComputeWindow that has to
  // notice the overflow and leave the end open.
  const uint32_t huge = KDR_IntrayPrefsDlog::PeriodToMinutes(8170, KDR_PERIOD_YEARS);
  ASSERT_EQ(saturated, kNoEnd);
  // For two weeks of accepted entries the end is t + 20160 + 1440. The last case has today at
  // 5000, less than the 10080 minutes of a week, so the start is held at 0 rather than wrapping
  // below it.
  const std::vector<WindowCase> cases = {
      {"new, custom off", KDR_INTRAY_FOLDER_NEW, t, off[0], off[1], off[2], off[3], t - 10080, kNoEnd},
      {"accepted, custom off", KDR_INTRAY_FOLDER_ACCEPTED, t, off[0], off[1], off[2], off[3], t - 1,
       kNoEnd},
      {"sent, custom off", KDR_INTRAY_FOLDER_SENT, t, off[0], off[1], off[2], off[3], t, kNoEnd},
      {"refused, custom off", KDR_INTRAY_FOLDER_REFUSED, t, off[0], off[1], off[2], off[3], t - 1,
       kNoEnd},
      {"accepted, two weeks", KDR_INTRAY_FOLDER_ACCEPTED, t, twoWeeks, 0, 0, 0, t - 1,
       t + 20160 + 1440},
      {"refused, three days", KDR_INTRAY_FOLDER_REFUSED, t, 0, threeDays, 0, 0, t - 1,
       t + 4320 + 1440},
      {"sent, a month back to a year ahead", KDR_INTRAY_FOLDER_SENT, t, 0, 0, oneMonth, oneYear,
       t - 40320, t + 525600 + 1440},
      {"sent from a saturated period starts today", KDR_INTRAY_FOLDER_SENT, t, 0, 0, saturated, 0,
       t, t + 1440},
      {"an end past the last minute is open", KDR_INTRAY_FOLDER_ACCEPTED, t, huge, 0, 0, 0, t - 1,
       kNoEnd},
      {"new before the first week starts at 0", KDR_INTRAY_FOLDER_NEW, 5000, 0, 0, 0, 0, 0, kNoEnd},
  };
  for (const WindowCase& c : cases) {
    KDR_IntrayPrefs prefs{};
    prefs.AcceptWindow = c.accept;
    prefs.DeclineWindow = c.decline;
    prefs.SentFromMinutes = c.sentFrom;
    prefs.SentToMinutes = c.sentTo;
    // Both start from 1, a value that no case expects, so a result that ComputeWindow failed to
    // write would show up, also where 0 is the right answer.
    uint32_t start = 1, end = 1;
    KDR_IntrayEntries::ComputeWindow(c.folder, c.today, prefs, start, end);
    EXPECT_EQ(start, c.start) << c.what;
    EXPECT_EQ(end, c.end) << c.what;
  }
}

// --- The tree -------------------------------------------------------------------------

TEST_F(IntrayTest, TheTreeShowsTheUserHerFoldersAndNewInvitationsWithTheirAttendees) {
  StartAs();
  VELAPI_xInstanceId budget =
      TobinInvites("Budget talk", {LocalDay(1) + 600}, {kTobinId, kMarenId, kIlseId});
  OpenIntray();
  KDR_Folder* row = Row("Budget talk");
  ASSERT_NE(row, nullptr);
  // The attendee lines exist only under an open entry row, so this has to come before Lines is
  // read.
  row->Expand();
  const std::vector<std::string> lines = Lines();
  // An assert rather than an expectation: the checks below index up to lines[8], which would read
  // past the end of a shorter list.
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0], "15:[3] *Lindqvist, Maren ML.*");
  EXPECT_EQ(lines[1], "  10:[3] *New Entries*");
  // The invitation was made at minute 600 of the day after today, hence 10:00 on Tuesday; today in
  // this fixture is Monday, December 14, 2026.
  EXPECT_EQ(lines[2], "    5:[4] Budget talk|Okafor, Tobin TO.|Tuesday, Dec 15, 2026 10:00-11:00");
  // Accepted first, then the unanswered, each by name; her own line bold.
  EXPECT_EQ(lines[3], "      14:[11] Okafor, Tobin TO.");
  EXPECT_EQ(lines[4], "      14:[13] *Lindqvist, Maren ML.*");
  EXPECT_EQ(lines[5], "      14:[13] Varga, Ilse IV.");
  EXPECT_EQ(lines[6], "  11:[3] *Entries you've accepted*");
  EXPECT_EQ(lines[7], "  12:[3] *Entries you've sent out*");
  EXPECT_EQ(lines[8], "  13:[3] *Entries you've refused*");
  (void)budget;
}

// The invitations on days -7 and -8 straddle the edge of New's week. At minute 600, day -7 lies
// 9480 minutes before today's midnight and is inside the 10080; day -8 lies 10920 minutes before
// it and is outside.
TEST_F(IntrayTest, FoldersHoldWhatTheirRulesSay) {
  StartAs();
  TobinInvites("Seven days back", {LocalDay(-7) + 600});
  TobinInvites("Eight days back", {LocalDay(-8) + 600});
  // The last argument makes this a holiday. It is placed at the midnight of its day, with no
  // minute added, and Tobin stays among its attendees, which the check of its line further down
  // relies on.
  TobinInvites("Bank holiday", {LocalDay(2)}, {kTobinId, kMarenId}, 1);
  Entry("Alone", LocalDay(1) + 800, 30, 0);
  Entry("With Tobin", LocalDay(1) + 900, 30, 0, {kMarenId, kTobinId});
  OpenIntray();
  // New is read without being expanded here; these three are opened first so that their rows can
  // be listed.
  for (uint32_t kind : {KDR_INTRAY_ACCEPTED, KDR_INTRAY_SENT, KDR_INTRAY_REFUSED})
    Folder(kind)->Expand();
  // Latest start first in each folder.
  EXPECT_EQ(Titles(Folder(KDR_INTRAY_NEW)),
            (std::vector<std::string>{"Bank holiday", "Seven days back"}));
  // The node's holidays ahead are entries she has accepted as well.
  EXPECT_EQ(Titles(Folder(KDR_INTRAY_ACCEPTED)),
            (std::vector<std::string>{"New Year's Day", "Boxing Day", "Christmas Day",
                                      "Travel booking", "Design review"}));
  // Her own accepted meetings are sent out only; the repeating stand-up is
  // one row; an entry with herself alone is nowhere.
  EXPECT_EQ(Titles(Folder(KDR_INTRAY_SENT)),
            (std::vector<std::string>{"Harbour call", "With Tobin", "Stand-up", "Weekly planning"}));
  EXPECT_TRUE(Titles(Folder(KDR_INTRAY_REFUSED)).empty());
  KDR_Folder* standUp = Row("Stand-up");
  ASSERT_NE(standUp, nullptr);
  EXPECT_EQ(standUp->GetFolderType(), KDR_INTRAY_REPEATING);
  // A holiday: a leaf without an owner column, opened at most for reply.
  KDR_Folder* holiday = Row("Bank holiday");
  ASSERT_NE(holiday, nullptr);
  EXPECT_EQ(holiday->GetFolderType(), KDR_INTRAY_HOLIDAY);
  EXPECT_FALSE(holiday->IsExpandable());
  // Tobin sent this entry and attends it, so his name would be in the text if the row had an owner
  // column.
  EXPECT_EQ(IntrayRows::Line(holiday).find("Tobin"), std::string::npos);
  auto* holidayRow = static_cast<KDR_IntrayEvent*>(holiday);
  EXPECT_FALSE(holidayRow->CanDoAction(KDR_ACTION_OPEN));
  EXPECT_FALSE(holidayRow->CanDoAction(KDR_ACTION_DELETE));
  EXPECT_FALSE(holidayRow->CanDoAction(KDR_ACTION_COPY));
}

// The kind of a row and the children under it come from different counts. "One too old" has dates
// on day -9 and day 3: the first is outside New's week, yet the row is a repeating one because the
// server holds two instances.
TEST_F(IntrayTest, AnInvitationRepeatsByItsInstancesOnTheServerNotOnlyThoseInTheFolder) {
  StartAs();
  TobinInvites("Both this week", {LocalDay(1) + 600, LocalDay(2) + 600});
  TobinInvites("One too old", {LocalDay(-9) + 600, LocalDay(3) + 600});
  TobinInvites("Once", {LocalDay(4) + 600});
  OpenIntray();
  struct Case {
    const char* title;
    uint32_t kind;
  };
  for (const Case& c : {Case{"Both this week", KDR_INTRAY_REPEATING},
                        Case{"One too old", KDR_INTRAY_REPEATING}, Case{"Once", KDR_INTRAY_MEETING}}) {
    KDR_Folder* row = Row(c.title);
    ASSERT_NE(row, nullptr) << c.title;
    EXPECT_EQ(row->GetFolderType(), c.kind) << c.title;
    EXPECT_EQ(row->GetParent(), Folder(KDR_INTRAY_NEW)) << c.title;
  }
  // The repeating row holds only the instances inside New's week.
  KDR_Folder* old = Row("One too old");
  old->Expand();
  // One child for two instances: the date on day -9 is left out although it counted for the row's
  // kind.
  EXPECT_EQ(Titles(old), (std::vector<std::string>{"One too old"}));
}

TEST_F(IntrayTest, InvitingASecondPersonPutsAnOwnEntryInSentOut) {
  StartAs();
  VELAPI_xInstanceId alone = Entry("Alone", LocalDay(1) + 800, 30, 0);
  OpenIntray();
  KDR_IntrayEntries* sent = Folder(KDR_INTRAY_SENT);
  sent->Expand();
  // The three are the fixture's own sent entries. "Alone" is not among them yet, as she is its
  // only attendee, so finding it later shows that the added person brought it in.
  ASSERT_EQ(Titles(sent).size(), 3u);
  // This writes straight to the database, past the cache. The instance and the new attendance are
  // therefore both refreshed afterwards, and NotifyChanges comes last, so that the folder is told
  // when the cache already holds the second attendee.
  db_->EvInstAttAdd(0, alone, kTobinId);
  ASSERT_EQ(Cache()->RefreshInstance(alone, 0), 0u);
  VELAPI_xEvInstAttId tobins = {alone, kTobinId};
  ASSERT_EQ(Cache()->RefreshAttendance(tobins, 0), 0u);
  ASSERT_EQ(Cache()->NotifyChanges(nullptr, true), 0u);
  const std::vector<std::string> titles = Titles(sent);
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Alone"), titles.end());
}

// --- Replies --------------------------------------------------------------------------

struct ReplyCase {
  const char* what;
  uint32_t from;     // the folder the row starts in
  uint32_t command;  // 13, 14, 15
  const char* reply;
  uint32_t to;       // the folder it ends in
};

// The cases share one session and their entries pile up in the tree, so each gets its own title
// and hour: case 1 is "Reply 1" at minute 540, case 4 is "Reply 4" at 720.
TEST_F(IntrayTest, RowRepliesWriteTheServerAndMoveTheRowToItsFolder) {
  StartAs();
  RecountCounter recounts;
  const std::vector<ReplyCase> cases = {
      {"accept from New", KDR_INTRAY_NEW, 13, "1/1", KDR_INTRAY_ACCEPTED},
      {"refuse from New", KDR_INTRAY_NEW, 14, "1/0", KDR_INTRAY_REFUSED},
      {"decide later from accepted", KDR_INTRAY_ACCEPTED, 15, "0/0", KDR_INTRAY_NEW},
      {"refuse from accepted", KDR_INTRAY_ACCEPTED, 14, "1/0", KDR_INTRAY_REFUSED},
  };
  int n = 0;
  for (const ReplyCase& c : cases) {
    const std::string title = std::string("Reply ") + std::to_string(++n);
    VELAPI_xInstanceId id = TobinInvites(title.c_str(), {LocalDay(1) + 480 + 60 * n});
    // A row can start in the accepted folder only if the entry was answered, so the answer is
    // given through the cache before the in-tray is opened for this round.
    if (c.from == KDR_INTRAY_ACCEPTED) {
      KDR_Event* e = CachedFor(id);
      ASSERT_NE(e, nullptr);
      e->Reply(Cache(), 1, 1, true, nullptr);
    }
    OpenIntray();
    for (uint32_t kind : {KDR_INTRAY_ACCEPTED, KDR_INTRAY_REFUSED}) Folder(kind)->Expand();
    auto titles = [&](uint32_t kind) { return Titles(Folder(kind)); };
    auto holds = [&](uint32_t kind) {
      auto t = titles(kind);
      return std::find(t.begin(), t.end(), title) != t.end();
    };
    // Checked first, because a row that was never in its starting folder would pass the later
    // check that it has left.
    ASSERT_TRUE(holds(c.from)) << c.what;
    KDR_Folder* row = nullptr;
    // The row is searched for among the children of the starting folder, not in the whole tree, so
    // the command goes to the row that the case is about. The cast relies on a folder's children
    // being entry rows.
    for (KDR_Folder* r = Folder(c.from)->GetFirstChild(); r != nullptr; r = r->GetNextSibling())
      if (static_cast<KDR_IntrayCoreEvent*>(r)->GetEntry()->GetEvent().title == title) row = r;
    ASSERT_NE(row, nullptr);
    // Read after the set-up, since the reply that prepares an accepted case may ask for a recount
    // too. Only the command's own recount is to be counted.
    const int before = recounts.count;
    // Errors are thrown as int with their place and code left in statics of KDR_Except, so they
    // are caught here to print those together with the name of the case.
    try {
      EXPECT_EQ(row->DoActionIfAllowed(c.command), 1u) << c.what;
    } catch (int kind) {
      FAIL() << c.what << " threw " << kind << " " << KDR_Except::s_file << " " << KDR_Except::s_line
             << " " << KDR_Except::s_code;
    }
    EXPECT_EQ(ServerReply(id), c.reply) << c.what;
    EXPECT_FALSE(holds(c.from)) << c.what;
    EXPECT_TRUE(holds(c.to)) << c.what;
    EXPECT_EQ(recounts.count, before + 1) << c.what;
  }
}

TEST_F(IntrayTest, ARepeatingEntryIsOneRowAndItsReplyAnswersEveryInstanceWithOneNotice) {
  StartAs();
  std::vector<uint32_t> starts;
  // Minute 540 is 9:00, on each of the five days after today; being ahead, they all lie in New's
  // open-ended window.
  for (int d = 1; d <= 5; ++d) starts.push_back(LocalDay(d) + 540);
  VELAPI_xInstanceId first = TobinInvites("Five mornings", starts);
  OpenIntray();
  Folder(KDR_INTRAY_ACCEPTED)->Expand();
  KDR_Folder* row = Row("Five mornings");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetFolderType(), KDR_INTRAY_REPEATING);
  EXPECT_EQ(Titles(Folder(KDR_INTRAY_NEW)).size(), 1u);
  row->Expand();
  EXPECT_EQ(row->GetChildCount(), 5u);
  // Closed again before the command, so the reply goes to all five instances from the closed row.
  row->Collapse();

  // The count is taken as a difference, because opening the tree and the folders may already have
  // raised notices.
  const int notices = intray_->eventNotices;
  EXPECT_EQ(row->DoActionIfAllowed(KDR_INTRAY_CMD_ACCEPT), 1u);
  EXPECT_EQ(intray_->eventNotices, notices + 1) << "one notice for five replies";
  for (uint16_t i = 1; i <= 5; ++i) {
    // TobinInvites returns the id of the first instance. The others share the event and differ in
    // the instance number alone, which runs from 1 to 5 here.
    VELAPI_xInstanceId id = first;
    id.instance = i;
    EXPECT_EQ(ServerReply(id), "1/1") << i;
  }
  EXPECT_TRUE(Titles(Folder(KDR_INTRAY_NEW)).empty());
  std::vector<std::string> accepted = Titles(Folder(KDR_INTRAY_ACCEPTED));
  // Five accepted instances must be gathered under one row again in the new folder, not be listed
  // as five entries.
  EXPECT_EQ(std::count(accepted.begin(), accepted.end(), "Five mornings"), 1);

  // The row is looked up anew, since the reply has taken the entry out of New and the earlier
  // pointer belonged to the row there.
  KDR_Folder* acceptedRow = Row("Five mornings");
  ASSERT_NE(acceptedRow, nullptr);
  EXPECT_EQ(acceptedRow->GetParent()->GetFolderType(), KDR_INTRAY_ACCEPTED);
  EXPECT_EQ(acceptedRow->DoActionIfAllowed(KDR_INTRAY_CMD_LATER), 1u);
  for (uint16_t i = 1; i <= 5; ++i) {
    VELAPI_xInstanceId id = first;
    id.instance = i;
    EXPECT_EQ(ServerReply(id), "0/0") << i;
  }
  EXPECT_EQ(Titles(Folder(KDR_INTRAY_NEW)), (std::vector<std::string>{"Five mornings"}));
}

// --- Drops ----------------------------------------------------------------------------

TEST_F(IntrayTest, AFolderTakesDragsOfItsOwnUsersRepliesButNotInSentOut) {
  StartAs();
  OpenIntray();
  struct Case {
    uint32_t folder, kind;
    VELAPI_xItemId item;
    bool takes;
  };
  const std::vector<Case> cases = {
      {KDR_INTRAY_NEW, 3, kMarenId, true},       {KDR_INTRAY_ACCEPTED, 1, kMarenId, true},
      {KDR_INTRAY_REFUSED, 4, kMarenId, true},   {KDR_INTRAY_NEW, 5, kMarenId, true},
      {KDR_INTRAY_NEW, 6, kMarenId, true},       {KDR_INTRAY_NEW, 2, kMarenId, false},
      {KDR_INTRAY_NEW, 7, kMarenId, false},      {KDR_INTRAY_NEW, 8, kMarenId, false},
      {KDR_INTRAY_SENT, 3, kMarenId, false},     {KDR_INTRAY_ACCEPTED, 3, kTobinId, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Folder(c.folder)->CanAcceptDropKind(c.kind, c.item), c.takes)
        << c.folder << " kind " << c.kind;
}

// The same invitation goes through all three folders in turn, so each drop has to overwrite the
// answer of the one before: 1/1, then 1/0, then back to 0/0.
TEST_F(IntrayTest, ADropWritesTheFoldersReplyAndARefusedDropWritesNothing) {
  StartAs();
  struct Case {
    uint32_t folder;
    const char* reply;
  };
  const std::vector<Case> cases = {
      {KDR_INTRAY_ACCEPTED, "1/1"}, {KDR_INTRAY_REFUSED, "1/0"}, {KDR_INTRAY_NEW, "0/0"}};
  VELAPI_xInstanceId id = TobinInvites("Dropped", {LocalDay(1) + 700});
  OpenIntray();
  RecountCounter recounts;
  for (const Case& c : cases) {
    // Built anew for each drop from the cached event, which by then carries the previous answer.
    // Kind 3 stands for a single event here; a repeating row gives kind 4.
    KDR_DragObject object(CachedFor(id), 3);
    Folder(c.folder)->Drop(object);
    EXPECT_EQ(ServerReply(id), c.reply) << c.folder;
  }
  EXPECT_EQ(recounts.count, 3);
  EXPECT_TRUE(recorder_.reports.empty());

  // Onto sent out, and Tobin's own attendance onto her folder: refused,
  // nothing written, the count still asked for.
  Folder(KDR_INTRAY_ACCEPTED)->Drop(KDR_DragObject(CachedFor(id), 3));
  // The entry is put back to accepted first, so that a refused drop that wrote anyway, onto the
  // refused folder for one, would change the 1/1 that is read afterwards.
  ASSERT_EQ(ServerReply(id), "1/1");
  Folder(KDR_INTRAY_SENT)->Drop(KDR_DragObject(CachedFor(id), 3));
  KDR_Event* tobins = CachedFor(id, kTobinId);
  ASSERT_NE(tobins, nullptr);
  Folder(KDR_INTRAY_REFUSED)->Drop(KDR_DragObject(tobins, 3));
  EXPECT_EQ(ServerReply(id), "1/1");
  EXPECT_EQ(ServerReply(id, kTobinId), "1/1");
  int refused = 0;
  // A refused drop leaves an internal report with label 1050. Only those are counted, so an
  // unrelated report does not upset the number.
  for (const RecordedReport& r : recorder_.reports)
    if (r.internal && r.file == "KDR_IntrayEntries.cpp" && r.label == 1050) ++refused;
  EXPECT_EQ(refused, 2);
  // Three from the loop, one from the drop that restored the answer, and two from the refused
  // drops.
  EXPECT_EQ(recounts.count, 6);
}

// The drop writes the reply without a right check of its own: what the
// server refuses is reported (location 1040), and the count is still asked
// for. Here an invitation Tobin deleted on the server after Maren's in-tray
// had read it: the reply has no attendance left to go to.
TEST_F(IntrayTest, ADropTheServerRefusesIsReported) {
  StartAs();
  const VELAPI_xInstanceId id = TobinInvites("Called off", {LocalDay(2) + 600});
  OpenIntray();
  KDR_Event* invitation = CachedFor(id);
  ASSERT_NE(invitation, nullptr);
  // The object is made while the invitation is still there, as for a drag begun before the
  // deletion; the drop afterwards works with the event the cache had read.
  KDR_DragObject object(invitation, 3);
  {
    // Tobin's deletion goes over a connection of his own, so Maren's cache is not told of it. The
    // session is closed before the drop.
    BA_PTR tobin = SecondSession(kTobinId, "tobin-sample");
    ASSERT_EQ(EventDeleteById(tobin, 0, &id.xEventId, 0, nullptr), 0u);
    DisconnectFromSerice(&tobin);
  }
  RecountCounter recounts;
  // Cleared so that the drop's report is the one at index 0 and the size of 1 counts nothing
  // earlier.
  recorder_.reports.clear();
  Folder(KDR_INTRAY_ACCEPTED)->Drop(object);
  ASSERT_EQ(recorder_.reports.size(), 1u);
  EXPECT_EQ(recorder_.reports[0].file, "KDR_IntrayEntries.cpp");
  EXPECT_EQ(recorder_.reports[0].label, 1040);
  EXPECT_NE(recorder_.reports[0].code, 0u);
  // This is what sets it apart from the drop that a folder itself turns down, which is reported as
  // internal; here a code other than zero comes along with it.
  EXPECT_FALSE(recorder_.reports[0].internal);
  EXPECT_EQ(recounts.count, 1);
}

// The row in New stands for the unanswered instances. With instance 2 refused beforehand, the drop
// must answer 1, 3, 4 and 5 and leave the refusal as it is.
TEST_F(IntrayTest, DroppingARepeatingRowFromNewAcceptsOnlyItsUnansweredInstances) {
  StartAs();
  std::vector<uint32_t> starts;
  for (int d = 1; d <= 5; ++d) starts.push_back(LocalDay(d) + 600);
  VELAPI_xInstanceId first = TobinInvites("Five talks", starts);
  VELAPI_xInstanceId second = first;
  second.instance = 2;
  KDR_Event* refused = CachedFor(second);
  ASSERT_NE(refused, nullptr);
  // Answered before OpenIntray, so the repeating row is built from the start without this
  // instance.
  refused->Reply(Cache(), 1, 0, true, nullptr);
  OpenIntray();
  KDR_Folder* row = Row("Five talks");
  ASSERT_NE(row, nullptr);
  KDR_DragObject object = row->GetDragObject();
  // A repeating row drags as kind 4, which sends the drop to all the instances it holds instead of
  // to one event.
  EXPECT_EQ(object.GetType(), 4u);
  Folder(KDR_INTRAY_ACCEPTED)->Drop(object);
  for (uint16_t i = 1; i <= 5; ++i) {
    VELAPI_xInstanceId id = first;
    id.instance = i;
    EXPECT_EQ(ServerReply(id), i == 2 ? "1/0" : "1/1") << i;
  }
  EXPECT_TRUE(Titles(Folder(KDR_INTRAY_NEW)).empty());
}

// --- Selection ------------------------------------------------------------------------

TEST_F(IntrayTest, SelectingRowsKeepsTheSelectionInOneFolderAndFollowsTheRepeatingRow) {
  StartAs();
  std::vector<uint32_t> starts = {LocalDay(1) + 600, LocalDay(2) + 600};
  TobinInvites("Two talks", starts);
  OpenIntray();
  Folder(KDR_INTRAY_ACCEPTED)->Expand();
  IntrayRows& rows = intray_->rows;
  KDR_Folder* accepted = Row("Design review");
  ASSERT_NE(accepted, nullptr);
  rows.SelectFolder(true, accepted, false);
  KDR_Folder* repeating = Row("Two talks");
  ASSERT_NE(repeating, nullptr);
  repeating->Expand();
  KDR_Folder* one = repeating->GetFirstChild();
  KDR_Folder* two = one->GetNextSibling();
  rows.SelectFolder(true, one, false);
  one->DoActionIfAllowed(KDR_ACTION_SELECTED);
  EXPECT_FALSE(rows.IsFolderSelected(accepted)) << "another folder's row";
  // One of two instances is selected, which is not enough for the row above them.
  EXPECT_FALSE(rows.IsFolderSelected(repeating));
  rows.SelectFolder(true, two, false);
  two->DoActionIfAllowed(KDR_ACTION_SELECTED);
  EXPECT_TRUE(rows.IsFolderSelected(repeating)) << "all its instances are selected";
  rows.SelectFolder(false, one, false);
  one->DoActionIfAllowed(KDR_ACTION_DESELECTED);
  EXPECT_FALSE(rows.IsFolderSelected(repeating));
  // Taking one instance out of the selection releases the repeating row but must not touch its
  // sibling.
  EXPECT_TRUE(rows.IsFolderSelected(two));
}

// --- Entry popup ----------------------------------------------------------------------

// What the popup is given for a selection: none over a folder or user row
// or without an entry row; the reply items only where she attends with
// reply or edit rights; "several" for more than one row or a row that has
// no place in an agenda.
TEST_F(IntrayTest, TheEntryPopupFollowsTheKindsAndRightsOfTheSelectedRows) {
  StartAs();
  TobinInvites("Budget talk", {LocalDay(1) + 600});
  std::vector<uint32_t> starts;
  for (int d = 1; d <= 5; ++d) starts.push_back(LocalDay(d) + 540);
  TobinInvites("Five mornings", starts);
  TobinInvites("Bank holiday", {LocalDay(2)}, {kTobinId, kMarenId}, 1);
  Entry("With Tobin", LocalDay(1) + 900, 30, 0, {kMarenId, kTobinId});
  Entry("For Tobin", LocalDay(1) + 960, 30, 0, {kTobinId});
  OpenIntray();
  Folder(KDR_INTRAY_SENT)->Expand();
  KDR_Folder* budget = Row("Budget talk");
  ASSERT_NE(budget, nullptr);
  budget->Expand();
  KDR_Folder* ownAttendee = nullptr;
  // Attendee rows have no entry title to look for, so hers is picked by the name in its line; the
  // row has to be open before its children can be walked.
  for (KDR_Folder* a = budget->GetFirstChild(); a != nullptr; a = a->GetNextSibling())
    if (IntrayRows::Line(a).find("Maren") != std::string::npos) ownAttendee = a;
  ASSERT_NE(ownAttendee, nullptr);
  KDR_Folder* user = intray_->GetOwnUser();
  KDR_Folder* newFolder = Folder(KDR_INTRAY_NEW);

  // The popup is checked through two calls with different answers. AllowsPopup turns down folder
  // and user rows, while an attendee row or an empty selection is allowed and still yields no
  // popup, because there is no entry to give it.
  struct Case {
    const char* what;
    std::vector<KDR_Folder*> rows;
    bool allowed;
    const char* entry;  // the popup's entry; null: no popup
    uint32_t perms;
    bool reply, several, copy, find, reschedule;
  };
  // Perms are 3 for invitations and the holiday, 4 for meetings she made. With two rows given as
  // Budget talk, Bank holiday, the popup gets Bank holiday: it starts a day later and so stands
  // higher in the folder.
  const std::vector<Case> cases = {
      {"an invitation", {budget}, true, "Budget talk", 3, true, false, true, true, false},
      {"her own meeting", {Row("With Tobin")}, true, "With Tobin", 4, true, false, true, true, true},
      {"her meeting she does not attend", {Row("For Tobin")}, true, "For Tobin", 4, false, false,
       true, true, true},
      {"a closed repeating row", {Row("Five mornings")}, true, "Five mornings", 3, true, true, true,
       false, false},
      {"a holiday", {Row("Bank holiday")}, true, "Bank holiday", 3, true, false, true, true, false},
      {"two entry rows, the first in row order", {budget, Row("Bank holiday")}, true, "Bank holiday", 3, true, true, true,
       false, false},
      {"her attendee row", {ownAttendee}, true, nullptr, 0, false, true, false, false, false},
      {"an entry row and its attendee row", {budget, ownAttendee}, true, nullptr, 0, false, true,
       true, true, false},
      {"a folder row", {newFolder}, false, nullptr, 0, false, true, false, false, false},
      {"the user row", {user}, false, nullptr, 0, false, true, false, false, false},
      {"an entry row and its folder", {newFolder, budget}, false, nullptr, 0, false, true, true,
       true, false},
      {"nothing", {}, true, nullptr, 0, false, false, false, false, false},
  };
  IntrayRows& rows = intray_->rows;
  for (const Case& c : cases) {
    // Every row is deselected first, since the selection would otherwise carry over from the
    // previous case.
    for (auto& r : rows.rows) rows.SelectFolder(false, r.first, false);
    for (KDR_Folder* r : c.rows) {
      ASSERT_NE(r, nullptr) << c.what;
      rows.SelectFolder(true, r, false);
    }
    EXPECT_EQ(intray_->AllowsPopup(), c.allowed) << c.what;
    KDR_IntrayPopup popup;
    const bool shown = intray_->GetPopup(popup);
    EXPECT_EQ(shown, c.entry != nullptr) << c.what;
    // Both are tested because the expectation above does not stop the case, and a popup shown
    // against a null entry would end in a comparison with a null title.
    if (shown && c.entry != nullptr) {
      EXPECT_STREQ(popup.entry->GetEvent().title, c.entry) << c.what;
      EXPECT_EQ(popup.perms, c.perms) << c.what;
      EXPECT_EQ(popup.reply, c.reply) << c.what;
      EXPECT_EQ(popup.multiEntry, c.several) << c.what;
    }
    EXPECT_EQ(intray_->IsMultiEntry(), c.several) << c.what;
    EXPECT_EQ(intray_->CanCopySelection(), c.copy) << c.what;
    EXPECT_EQ(intray_->CanFindEntry(), c.find) << c.what;
    EXPECT_EQ(intray_->CanRescheduleSelection(), c.reschedule) << c.what;
  }
}

// --- Designates -----------------------------------------------------------------------

TEST_F(IntrayTest, AGrantorsNodeFollowsHerAgendasOpenAsADesignate) {
  StartAs(kIlseId, "ilse-sample");
  std::unique_ptr<IntrayFrame> first(new IntrayFrame(db_.get(), kMarenId, 2, 1, true));
  std::unique_ptr<IntrayFrame> second(new IntrayFrame(db_.get(), kMarenId, 2, 3, true));
  OpenIntray();
  std::vector<std::string> lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "15:[3] *Varga, Ilse IV.*");
  // Being the last line, her node is still closed, so it is expanded before its accepted folder
  // can be.
  EXPECT_EQ(lines.back(), "15:[3] *Lindqvist, Maren ML. (as designate)*");
  EXPECT_EQ(intray_->GetRoot()->GetChildCount(), 2u);
  KDR_IntrayUser* maren = intray_->FindUser(kMarenId);
  ASSERT_NE(maren, nullptr);
  maren->Expand();
  // Her accepted entries that her designate may see whole, the node's
  // holidays among them.
  Folder(KDR_INTRAY_ACCEPTED, maren)->Expand();
  // Her own in-tray lists "Design review" here as well; it is missing because a designate sees
  // less than she does.
  EXPECT_EQ(Titles(Folder(KDR_INTRAY_ACCEPTED, maren)),
            (std::vector<std::string>{"New Year's Day", "Boxing Day", "Christmas Day",
                                      "Travel booking"}));
  first.reset();
  EXPECT_NE(intray_->FindUser(kMarenId), nullptr) << "one of her agendas is still open";
  second.reset();
  EXPECT_EQ(intray_->FindUser(kMarenId), nullptr);
  EXPECT_EQ(intray_->GetRoot()->GetChildCount(), 1u);
}

}  // namespace

namespace {

// The node's holidays, which the server files in the user's agenda as
// entries she has accepted and attends, are held by the folders as any
// such entry is: the accepted folder lists each holiday of its window once,
// the New and sent-out folders none; the same holidays loaded by the
// agenda views add no row when the cache tells of them.
TEST_F(IntrayTest, TheNodesHolidaysSheAttendsAreListedAsAcceptedEntries) {
  StartAs();
  OpenIntray();
  for (uint32_t kind : {KDR_INTRAY_NEW, KDR_INTRAY_ACCEPTED, KDR_INTRAY_SENT})
    Folder(kind)->Expand();
  auto count = [&](uint32_t kind, const char* title) {
    const std::vector<std::string> titles = Titles(Folder(kind));
    return std::count(titles.begin(), titles.end(), title);
  };
  for (const char* holiday : {"Christmas Day", "Boxing Day"}) {
    EXPECT_EQ(count(KDR_INTRAY_ACCEPTED, holiday), 1) << holiday;
    EXPECT_EQ(count(KDR_INTRAY_NEW, holiday), 0) << holiday;
    EXPECT_EQ(count(KDR_INTRAY_SENT, holiday), 0) << holiday;
  }
  const std::vector<std::string> accepted = Titles(Folder(KDR_INTRAY_ACCEPTED));
  // The week of Christmas, loaded as the month and the day lists load it.
  BK_LIST out = nullptr;
  // Day numbers count from 1, hence the + 1. Day 7 is Monday, December 21, so the range of seven
  // days to December 27 takes in both holidays looked for above.
  const uint16_t christmasWeek = static_cast<uint16_t>(LocalDay(7) / 1440 + 1);
  ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, christmasWeek, christmasWeek + 6, &out, 0), 0u);
  uint32_t loaded = 0;
  BK_ListGetElemNum(out, &loaded);
  // The list belongs to the caller and is released once its length is known; the events are wanted
  // in the cache only.
  BK_ListDestroy(&out);
  // Without at least the two holidays loaded, the comparison below would pass with nothing having
  // been told to the folders.
  ASSERT_GE(loaded, 2u);
  Cache()->NotifyChanges(nullptr, true);
  EXPECT_EQ(Titles(Folder(KDR_INTRAY_ACCEPTED)), accepted);
}

}  // namespace
