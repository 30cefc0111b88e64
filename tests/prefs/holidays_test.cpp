// The holidays dialog's logic against calserver: the node's holidays
// listed, added at a date's local midnight, duplicates, input errors, and
// deletions from the bottom of the selection up, each asked; a deletion the
// server refuses leaves the list as it was.
#include <algorithm>
#include <filesystem>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_TimeZones.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/bk_list.h"
#include "prefs/KDR_HolidaysDialog.h"
#include "tests/lib/api/api_request_log.h"
#include "tests/prefs/prefs_fixture.h"

namespace {

// Rows kept in the order of their date text, compared without case.
class RecordingList : public KDR_HolidayList {
 public:
  struct Row {
    std::string date, title;
    VELAPI_EventInstance instance;
    bool selected;
  };
  uint16_t AddRow(const KDR_String& date, const KDR_String& title,
                  const VELAPI_EventInstance& instance) override {
    Row row{date.GetBuffer(), title.GetBuffer(), instance, false};
    auto at = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
      return KDR_String::CompareNoCase(r.date.c_str(), row.date.c_str()) > 0;
    });
    const auto index = at - rows.begin();
    rows.insert(at, row);
    return static_cast<uint16_t>(index);
  }
  void SelectAll(bool select) override {
    for (Row& r : rows) r.selected = select;
  }
  void SetRowSelected(uint16_t row, bool select) override { rows[row].selected = select; }
  void Freeze() override { ++freezes; }
  void Thaw() override { ++thaws; }
  std::vector<uint16_t> GetSelectedRows() override {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].selected) out.push_back(static_cast<uint16_t>(i));
    return out;
  }
  bool GetRowItem(uint16_t row, VELAPI_EventInstance& instance) override {
    if (row >= rows.size()) return false;
    instance = rows[row].instance;
    return true;
  }
  void DeleteRow(uint16_t row) override { rows.erase(rows.begin() + row); }
  void DeleteAllRows() override { rows.clear(); }
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (const Row& r : rows) out.push_back(r.title);
    return out;
  }
  const Row* Find(const std::string& title) const {
    for (const Row& r : rows)
      if (r.title == title) return &r;
    return nullptr;
  }
  void SelectOnly(const std::vector<std::string>& titles) {
    for (Row& r : rows)
      r.selected = std::find(titles.begin(), titles.end(), r.title) != titles.end();
  }
  std::vector<Row> rows;
  int freezes = 0, thaws = 0;
};

class TestHolidays : public KDR_HolidaysDialog {
 public:
  using KDR_HolidaysDialog::KDR_HolidaysDialog;
  void ReportInputError(uint32_t code) override { inputErrors.push_back(code); }
  void ClearTitle() override { title = ""; }
  KDR_HolidayList* GetListBox() override { return &list; }
  void GetTitle(KDR_String& out) override {
    KDR_String t(title.c_str());
    t.Trim();
    out = t;
  }
  uint32_t GetDate() override { return date; }
  bool AskYesNo(const KDR_String& text) override {
    questions.push_back(text.GetBuffer());
    bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    return yes;
  }
  void Add(const std::string& t, uint32_t localMidnight) {
    title = t;
    date = localMidnight;
    AddHoliday();
  }

  RecordingList list;
  std::string title;
  uint32_t date = 0;
  std::deque<bool> answers;
  std::vector<std::string> questions;
  std::vector<uint32_t> inputErrors;
};

class Holidays : public SignedOnPrefsTest {
 protected:
  // The sample's own holidays in list order: New Year's Day 2026 and 2027
  // (dates 01-01-..) come before the days of the sample week, Christmas
  // and Boxing Day after them.
  static std::vector<std::string> WithSample(const std::vector<std::string>& own) {
    std::vector<std::string> all = {"New Year's Day", "New Year's Day"};
    all.insert(all.end(), own.begin(), own.end());
    all.push_back("Christmas Day");
    all.push_back("Boxing Day");
    return all;
  }
  static constexpr size_t kSampleHolidays = 4;

  // Local midnight of a day of the sample week, minutes since 1991.
  static uint32_t Day(int offset) { return 18908640u + 1440u * offset; }

  // A holiday created over a second session of Tobin's.
  void CreateAsTobin(const char* title, uint32_t localMidnight) {
    BA_PTR session = SecondSession({301, 1}, "tobin-sample");
    VELAPI_Event e;
    ASSERT_EQ(EventSetNull(session, &e), 0u);
    e.event_class = 2;
    e.security_level = 3;
    e.priority = 2;
    std::snprintf(e.title, sizeof e.title, "%s", title);
    BK_LIST times = nullptr;
    ASSERT_EQ(BK_ListCreate(&times, sizeof(VELAPI_TimeAndMisc), 0, BK_LIST_PLAIN, nullptr,
                            nullptr),
              0u);
    VELAPI_TimeAndMisc t = {KDR_DateAndTime::LocalToUtc(localMidnight), 0, 0, 0};
    BK_ListAddTo(times, &t, nullptr);
    BK_LIST people = nullptr;
    ItemListCreate(&people);
    VELAPI_xEvendId id;
    EXPECT_EQ(EventCreate(session, 0, 0, &e, people, times, nullptr, nullptr, &id, nullptr), 0u);
    BK_ListDestroy(&times);
    BK_ListDestroy(&people);
    DisconnectFromSerice(&session);
  }
};

TEST_F(Holidays, AddedHolidayIsTheNodesAndListedForEveryone) {
  StartSignedOn();
  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  {
    TestHolidays sample(db_.get());
    sample.LoadHolidays();
    EXPECT_EQ(sample.list.Titles(), WithSample({}));
    EXPECT_EQ(sample.HolidayCount(), kSampleHolidays);
  }
  TestHolidays dlg(db_.get());
  dlg.LoadHolidays();
  dlg.Add("  Midsummer Eve  ", Day(3));
  ASSERT_EQ(dlg.list.Titles(), WithSample({"Midsummer Eve"}));
  const auto* added = dlg.list.Find("Midsummer Eve");
  EXPECT_TRUE(added->selected);
  EXPECT_TRUE(dlg.title.empty());  // the field was cleared
  const VELAPI_EventInstance& in = added->instance;
  EXPECT_EQ(in.start, KDR_DateAndTime::LocalToUtc(Day(3)));

  // The event on the server: class 2, security 3, priority 2, trimmed
  // title, on item 6 of the node, seen by another user's load.
  BA_PTR session = SecondSession({301, 1}, "tobin-sample");
  VELAPI_Event event;
  std::memset(&event, 0, sizeof event);
  VELAPI_xEvendId id = in.xInstanceId.xEventId;
  BK_LIST attendances = nullptr;
  ASSERT_EQ(EventGetById(session, &id, &event, nullptr, &attendances), 0u);
  DisconnectFromSerice(&session);
  // The server filed it in the agenda of each person of the node (not the
  // reserved items', not the other node's people), answered and attending.
  std::vector<std::pair<int, int>> attendees;
  VELAPI_xEvInstAttId attId;
  VELAPI_EventAttendance attendance;
  for (uint32_t r = BK_ListGetFirst(attendances, &attId, &attendance); r == 0;
       r = BK_ListGetNext(attendances, &attId, &attendance)) {
    attendees.emplace_back(attId.xItemId.number, attId.xItemId.node);
    EXPECT_EQ(attendance.reply[EVATT_REPLY_CONFIRMED], 1);
    EXPECT_EQ(attendance.reply[EVATT_REPLY_ATTENDING], 1);
  }
  BK_ListDestroy(&attendances);
  std::sort(attendees.begin(), attendees.end());
  EXPECT_EQ(attendees, (std::vector<std::pair<int, int>>{{300, 1}, {301, 1}, {302, 1}}));
  // Maren's own load of that day brings it as her entry.
  BK_LIST loaded = nullptr;
  const uint16_t day = static_cast<uint16_t>(Day(3) / 1440 + 1);
  ASSERT_EQ(db_->GetSharedData()->GetEventsOfItem({300, 1}, day, day, &loaded, 0), 0u);
  std::vector<std::string> titles;
  VELAPI_xEvInstAttId key;
  KDR_Event* entry = nullptr;
  for (uint32_t r = BK_ListGetFirst(loaded, &key, &entry); r == 0;
       r = BK_ListGetNext(loaded, &key, &entry))
    if (entry->IsHoliday()) titles.push_back(entry->GetTitle());
  BK_ListDestroy(&loaded);
  EXPECT_EQ(titles, std::vector<std::string>{"Midsummer Eve"});
  EXPECT_EQ(event.event_class, 2);
  EXPECT_EQ(event.security_level, 3u);
  EXPECT_EQ(event.priority, 2);
  EXPECT_STREQ(event.title, "Midsummer Eve");
  EXPECT_EQ(event.owner.number, 6);
  EXPECT_EQ(event.owner.node, 1);

  CreateAsTobin("Harbour Day", Day(1));
  TestHolidays again(db_.get());
  again.LoadHolidays();
  EXPECT_EQ(again.list.Titles(), WithSample({"Harbour Day", "Midsummer Eve"}));
  EXPECT_EQ(again.HolidayCount(), kSampleHolidays + 2);
}

TEST_F(Holidays, InputErrorsAndDuplicates) {
  StartSignedOn();
  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());  // the date texts order the rows
  TestHolidays dlg(db_.get());
  dlg.LoadHolidays();
  dlg.Add("   ", Day(2));
  dlg.Add("Far Past", 100);
  dlg.Add("Far Future", 24674700u + 2000u);
  EXPECT_EQ(dlg.inputErrors, (std::vector<uint32_t>{1, 2, 2}));
  EXPECT_EQ(dlg.list.Titles(), WithSample({}));
  EXPECT_EQ(dlg.title, "Far Future");  // the field keeps its text

  dlg.Add("Founders", Day(2));
  dlg.Add("founders", Day(2));  // another case: not a duplicate
  dlg.Add("Founders", Day(4));  // another date: not a duplicate
  EXPECT_TRUE(dlg.questions.empty());
  dlg.answers = {false};
  dlg.Add("Founders", Day(2));
  ASSERT_EQ(dlg.questions.size(), 1u);
  EXPECT_EQ(dlg.questions[0], "This holiday has already been created. Create it again?");
  EXPECT_EQ(dlg.list.rows.size(), kSampleHolidays + 3);
  dlg.answers = {true};
  dlg.Add("Founders", Day(2));
  EXPECT_EQ(dlg.list.rows.size(), kSampleHolidays + 4);
}

// Deleting asks once per selected row, bottom first; No keeps the row.
// A deletion the server refuses (another user's holiday) changes nothing.
TEST_F(Holidays, DeletionBottomUpAndRefusal) {
  StartSignedOn();
  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  CreateAsTobin("Tobin's Day", Day(0));
  TestHolidays dlg(db_.get());
  dlg.LoadHolidays();
  dlg.Add("Alpha", Day(2));
  dlg.Add("Beta", Day(4));
  ASSERT_EQ(dlg.list.Titles(), WithSample({"Tobin's Day", "Alpha", "Beta"}));
  dlg.list.SelectOnly({"Alpha", "Beta"});
  dlg.answers = {true, false};
  dlg.DeleteSelectedHolidays();
  EXPECT_EQ(dlg.questions, (std::vector<std::string>{
                               "Are you sure you want to delete the holiday \"Beta\"?",
                               "Are you sure you want to delete the holiday \"Alpha\"?"}));
  EXPECT_EQ(dlg.list.Titles(), WithSample({"Tobin's Day", "Alpha"}));
  EXPECT_EQ(dlg.list.freezes, 1);
  EXPECT_EQ(dlg.list.thaws, 1);

  dlg.list.SelectOnly({"Tobin's Day"});
  dlg.answers = {true};
  EXPECT_NE(ServiceCode([&] { dlg.DeleteSelectedHolidays(); }), 0u);
  EXPECT_EQ(dlg.list.Titles(), WithSample({"Tobin's Day", "Alpha"}));
  EXPECT_EQ(dlg.HolidayCount(), kSampleHolidays + 2);
  EXPECT_EQ(dlg.list.thaws, 2);
  TestHolidays reloaded(db_.get());
  reloaded.LoadHolidays();
  EXPECT_EQ(reloaded.list.Titles(), WithSample({"Tobin's Day", "Alpha"}));
}

}  // namespace

namespace {

// A holiday entered in one zone starts at the UTC minute of that date's
// local midnight; a session in a zone to the west lists it under the day
// before, the local date of that minute there.
TEST_F(Holidays, ListedUnderTheLocalDateOfItsStartInAnotherZone) {
  StartSignedOn();
  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  TestHolidays dlg(db_.get());
  dlg.LoadHolidays();
  dlg.Add("Midsummer Eve", Day(3));  // Thursday 17 December 2026, Central Europe
  const auto* added = dlg.list.Find("Midsummer Eve");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->date, "12-17-26");
  const uint32_t start = added->instance.start;
  EXPECT_EQ(start, Day(3) - 60);  // 23:00 UTC the day before
  ASSERT_NE(dlg.list.Find("Christmas Day"), nullptr);
  EXPECT_EQ(dlg.list.Find("Christmas Day")->date, "12-25-26");

  db_->GetTimeZones()->SetSessionTimeZone("EST5EDT");
  TestHolidays west(db_.get());
  west.LoadHolidays();
  ASSERT_EQ(west.list.rows.size(), kSampleHolidays + 1);
  const auto* there = west.list.Find("Midsummer Eve");
  ASSERT_NE(there, nullptr);
  EXPECT_EQ(there->date, "12-16-26");
  EXPECT_EQ(there->instance.start, start);
  // The sample's holidays, entered in Central Europe, move back a day too.
  ASSERT_NE(west.list.Find("Christmas Day"), nullptr);
  EXPECT_EQ(west.list.Find("Christmas Day")->date, "12-24-26");
}

class HolidayLoads : public Holidays {};

// A server older than "A.02.53" is asked for everything at once, the
// events first and the instances after, in two requests; a newer one in
// batches of 300 that bring both. Either way the same holidays are
// listed, including one made by another user.
TEST_F(HolidayLoads, OlderServerEnumeratesEventsThenInstances) {
  const struct {
    const char* version;
    size_t requests;
    uint32_t count;
  } cases[] = {{"A.02.52", 2, 0xFFFFFFFFu}, {"A.02.53", 1, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    TearDown();
    StartRecording({"--version", std::string("10=") + c.version});
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
    CreateAsTobin("Harbour Day", Day(1));
    TestHolidays dlg(db_.get());
    dlg.LoadHolidays();
    dlg.Add("Midsummer Eve", Day(3));
    EXPECT_EQ(dlg.list.rows.size(), kSampleHolidays + 2);
    std::filesystem::remove_all(record_);
    std::filesystem::create_directory(record_);

    TestHolidays again(db_.get());
    again.LoadHolidays();
    EXPECT_EQ(again.list.Titles(), WithSample({"Harbour Day", "Midsummer Eve"}));
    std::vector<std::string> enums = RecordedRequests(record_, 313);
    ASSERT_EQ(enums.size(), c.requests);
    for (const std::string& r : enums) {
      EXPECT_EQ(BigEndian32(r, 0), 1u);  // the first call's mode
      EXPECT_EQ(BigEndian32(r, r.size() - 4), c.count);
    }
    if (enums.size() == 2) {  // events, then instances
      EXPECT_NE(enums[0], enums[1]);
    }
  }
}

}  // namespace
