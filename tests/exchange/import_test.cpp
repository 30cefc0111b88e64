// The vCalendar import over calserver: the file test, the kinds and the
// range, the preview's selection, the attendees of a list of users, floating
// times, the report of what was not taken, real phone and PIM files, and
// the creation stamp of imported tasks.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/KDR_Event.h"
#include "data/KDR_ItemRights.h"
#include "data/KDR_Task.h"
#include "exchange/KDR_ImportVCalendar.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Stream.h"
#include "lib/vobject/vcal_nottaken.h"
#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcal_text.h"
#include "tests/data/data_fixture.h"
#include "tests/lib/vobject/realworld_support.h"

namespace {

namespace fs = std::filesystem;

std::string Calendar(const std::string& items) {
  return "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + items + "END:VCALENDAR\r\n";
}

std::string Event(const char* title, const char* start, const char* end) {
  return std::string("BEGIN:VEVENT\r\nDTSTART:") + start + "\r\nDTEND:" + end + "\r\nSUMMARY:" +
         title + "\r\nEND:VEVENT\r\n";
}

std::string Todo(const char* title, const char* start) {
  std::string s = std::string("BEGIN:VTODO\r\nSUMMARY:") + title + "\r\n";
  if (start != nullptr) s += std::string("DTSTART:") + start + "\r\n";
  return s + "DUE:20271231T170000Z\r\nEND:VTODO\r\n";
}

uint32_t Minute(const char* text) {
  uint32_t m = 0;
  EXPECT_EQ(vCal_ConvertDateStrToMinute(text, &m, nullptr, nullptr), 0u) << text;
  return m;
}

// An import whose preview is scripted: it records what it was shown and
// rejects the titles named, or cancels.
class Previewed : public KDR_ImportVCalendar {
 public:
  using KDR_ImportVCalendar::KDR_ImportVCalendar;
  std::vector<std::string> shown;  // the titles selected when the preview opened
  std::vector<std::string> reject;
  bool cancel = false;
  int previews = 0;
  std::vector<uint16_t> messages;

  bool Confirm() override {
    ++previews;
    for (uint32_t i = 0; i < GetEventCount(); ++i) Look(i, false);
    for (uint32_t i = 0; i < GetTaskCount(); ++i) Look(i, true);
    return !cancel;
  }

 protected:
  void ShowMessage(uint16_t id) override { messages.push_back(id); }

 private:
  void Look(uint32_t i, bool todo) {
    if (!(todo ? IsTaskSelected(i) : IsEventSelected(i))) return;
    PropertyParam record;
    ASSERT_TRUE(todo ? GetTaskRecord(i, record) : GetEventRecord(i, record));
    std::string title = record.Summary != nullptr ? record.Summary : "";
    FreeRecord(record);
    shown.push_back(title);
    if (std::find(reject.begin(), reject.end(), title) != reject.end()) {
      if (todo)
        SelectTask(i, false);
      else
        SelectEvent(i, false);
    }
  }
};

std::vector<std::string> Rows(const KDR_ImportVCalendar& import) {
  std::vector<std::string> rows;
  for (const KDR_NotTakenItem& n : import.GetNotTaken())
    rows.push_back(std::to_string(n.line) + "|" + n.summary + "|" + n.reason +
                   (n.valueOnly ? "|item kept" : ""));
  return rows;
}

class ImportTest : public DataTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
  }
  KDR_ItemMap Users(std::initializer_list<VELAPI_xItemId> ids) {
    KDR_ItemMap users;
    // The map walks the last added first: add in reverse.
    std::vector<VELAPI_xItemId> v(ids);
    for (auto it = v.rbegin(); it != v.rend(); ++it) users.Add(*it, VELAPI_Item{});
    return users;
  }
  // Start and attendee count of the entry with the title in an agenda,
  // searched over the days of [from, to] (UTC minutes); start 0: none.
  std::pair<uint32_t, uint32_t> Find(const VELAPI_xItemId& agenda, const std::string& title,
                                     uint32_t from, uint32_t to) {
    db_->GetSharedData()->ReloadAll();
    BK_LIST out = nullptr;
    Cache()->GetEventsOfItem(agenda, static_cast<uint16_t>(from / 1440),
                             static_cast<uint16_t>(to / 1440 + 2), &out, 0);
    KDR_Event* handle = nullptr;
    std::pair<uint32_t, uint32_t> found{0, 0};
    for (uint32_t c = BK_ListGetFirst(out, nullptr, &handle); out != nullptr && c == 0;
         c = BK_ListGetNext(out, nullptr, &handle))
      if (title == handle->GetEvent().title)
        found = {handle->GetStartTime(), handle->GetInstance().attendees};
    if (out != nullptr) BK_ListDestroy(&out);
    return found;
  }
  std::vector<std::string> TaskTitles(const VELAPI_xItemId& owner) {
    db_->GetSharedData()->ReloadAll();
    std::vector<std::string> titles;
    BK_LIST tasks = nullptr;
    if (Cache()->GetAllTasks(owner, &tasks) != 0) return titles;
    KDR_Task* task = nullptr;
    for (uint32_t c = BK_ListGetFirst(tasks, nullptr, &task); tasks != nullptr && c == 0;
         c = BK_ListGetNext(tasks, nullptr, &task))
      titles.push_back(static_cast<const VELAPI_Task&>(*task).title);
    if (tasks != nullptr) BK_ListDestroy(&tasks);
    return titles;
  }
};

const std::string kMixed =
    Calendar(Event("Before", "20270301T090000Z", "20270301T100000Z") +
             Event("Inside", "20270310T090000Z", "20270310T100000Z") +
             Event("After", "20270330T090000Z", "20270330T100000Z") +
             Todo("Undated task", nullptr) + Todo("Early task", "20270201T090000Z") +
             Todo("Dated task", "20270315T090000Z"));

// The kinds and the range decide what is offered and made; what they take
// away is listed with its reason.
TEST_F(ImportTest, KindsAndRangeChooseTheEntries) {
  const uint32_t from = Minute("20270305T000000Z"), to = Minute("20270320T000000Z");
  struct Case {
    const char* name;
    bool events, tasks;
    uint32_t start, end;
    std::vector<std::string> shown;
    std::vector<std::string> rows;
  } const cases[] = {
      {"events in range", true, false, from, to, {"Inside"},
       {"3|Before|outside the chosen dates", "13|After|outside the chosen dates",
        "18|Undated task|a kind not chosen for the import",
        "22|Early task|a kind not chosen for the import",
        "27|Dated task|a kind not chosen for the import"}},
      {"tasks in range", false, true, from, to, {"Undated task", "Dated task"},
       {"3|Before|a kind not chosen for the import", "8|Inside|a kind not chosen for the import",
        "13|After|a kind not chosen for the import", "22|Early task|outside the chosen dates"}},
      {"all entries", true, true, 44940, 24674700,
       {"Before", "Inside", "After", "Undated task", "Early task", "Dated task"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KDR_InStrStream in(kMixed.data(), static_cast<uint32_t>(kMixed.size()), KDR_BYTEORDER_HOST,
                       0);
    Previewed import(db_.get(), in, Users({kMarenId}), c.events, c.tasks, c.start, c.end);
    EXPECT_TRUE(import.Run());
    EXPECT_EQ(import.shown, c.shown);
    EXPECT_EQ(Rows(import), c.rows);
    EXPECT_EQ(import.GetItemsAdded(), c.shown.size());
  }
}

// The preview takes away what the user rejects (not listed); a cancel
// makes nothing and says nothing; a single entry is imported without a
// preview only by the windows' import (here Confirm always runs).
TEST_F(ImportTest, ThePreviewSelectsAndCancels) {
  {
    KDR_InStrStream in(kMixed.data(), static_cast<uint32_t>(kMixed.size()), KDR_BYTEORDER_HOST,
                       0);
    Previewed import(db_.get(), in, Users({kMarenId}), true, false, 44940, 24674700);
    import.reject = {"Before", "After"};
    EXPECT_TRUE(import.Run());
    EXPECT_EQ(import.GetItemsAdded(), 1u);
    EXPECT_EQ(Rows(import).size(), 3u);  // the three tasks of a kind not chosen
  }
  EXPECT_NE(Find(kMarenId, "Inside", Minute("20270310T000000Z"), Minute("20270311T000000Z")).first,
            0u);
  EXPECT_EQ(Find(kMarenId, "Before", Minute("20270301T000000Z"), Minute("20270302T000000Z")).first,
            0u);
  {
    KDR_InStrStream in(kMixed.data(), static_cast<uint32_t>(kMixed.size()), KDR_BYTEORDER_HOST,
                       0);
    Previewed import(db_.get(), in, Users({kMarenId}), true, true, 44940, 24674700);
    import.cancel = true;
    EXPECT_TRUE(import.Run());
    EXPECT_EQ(import.GetItemsAdded(), 0u);
    EXPECT_TRUE(import.messages.empty());
    EXPECT_TRUE(Rows(import).empty());
  }
  EXPECT_EQ(Find(kMarenId, "After", Minute("20270330T000000Z"), Minute("20270331T000000Z")).first,
            0u);
}

// Three users: one event, in the first user's agenda, with all three as
// attendees; the to-do goes to the first user only. A resource first: no
// to-dos, and the list says why.
TEST_F(ImportTest, AListOfUsersGivesOneEventWithEveryoneAttending) {
  const std::string text = Calendar(Event("Joint review", "20270412T090000Z", "20270412T100000Z") +
                                    Todo("Joint task", nullptr));
  {
    KDR_InStrStream in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0);
    Previewed import(db_.get(), in, Users({kMarenId, kTobinId, kIlseId}), true, true, 44940,
                     24674700);
    EXPECT_TRUE(import.Run());
    EXPECT_EQ(import.GetItemsAdded(), 2u);
  }
  const uint32_t day = Minute("20270412T000000Z");
  auto maren = Find(kMarenId, "Joint review", day, day + 1440);
  EXPECT_EQ(maren.first, Minute("20270412T090000Z"));
  EXPECT_EQ(maren.second, 3u);
  std::vector<std::string> tasks = TaskTitles(kMarenId);
  EXPECT_EQ(std::count(tasks.begin(), tasks.end(), "Joint task"), 1);
  {
    KDR_InStrStream in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0);
    Previewed import(db_.get(), in, Users({kRoomId, kMarenId}), true, true, 44940, 24674700);
    EXPECT_TRUE(import.Run());
    EXPECT_EQ(import.shown, (std::vector<std::string>{"Joint review"}));
    EXPECT_EQ(Rows(import),
              (std::vector<std::string>{"8|Joint task|a to-do cannot be given to a resource"}));
  }
}

// Ilse imports into Maren's agenda as her designate, allowed to manage
// only Maren's Public entries (Normal, Personal and Confidential refused):
// the new entry falls back from the default level to Public.
TEST_F(ImportTest, ADesignatesEntryTakesTheFirstLevelSheMayManage) {
  VELAPI_ItemSecurity rights{};
  rights.key.grantor = kMarenId;
  rights.key.grantee = kIlseId;
  rights.key.access_type = KDR_ACCESS_DESIGNATE;
  rights.rights[0] = 0x100 | 0x200 | 0x800;
  db_->SecurityCreate(rights);
  db_->Disconnect();
  SignOn(kIlseId, "ilse-sample");
  ASSERT_EQ(Cache()->SetCurrentAgenda(kMarenId, 2, 0), 0u);
  ASSERT_FALSE(Cache()->CanDesignateManageEvents(0));
  ASSERT_TRUE(Cache()->CanDesignateManageEvents(1));
  const std::string text =
      Calendar(Event("Booked for Maren", "20270414T090000Z", "20270414T100000Z"));
  {
    KDR_InStrStream in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0);
    Previewed import(db_.get(), in, Users({kMarenId}), true, true, 44940, 24674700);
    EXPECT_TRUE(import.Run());
    EXPECT_EQ(import.GetItemsAdded(), 1u);
  }
  const uint32_t day = Minute("20270414T000000Z");
  db_->GetSharedData()->ReloadAll();
  BK_LIST out = nullptr;
  Cache()->GetEventsOfItem(kMarenId, static_cast<uint16_t>(day / 1440),
                           static_cast<uint16_t>(day / 1440 + 2), &out, 0);
  int found = 0;
  KDR_Event* handle = nullptr;
  for (uint32_t c = BK_ListGetFirst(out, nullptr, &handle); out != nullptr && c == 0;
       c = BK_ListGetNext(out, nullptr, &handle)) {
    if (std::string(handle->GetEvent().title) != "Booked for Maren") continue;
    ++found;
    EXPECT_EQ(handle->GetEvent().security_level, 1u);
  }
  if (out != nullptr) BK_ListDestroy(&out);
  EXPECT_EQ(found, 1);
}

// A time without a zone is local: each takes the offset of its own date
// (the sample zone is an hour east of UTC in winter, two in summer).
TEST_F(ImportTest, FloatingTimesTakeTheOffsetOfTheirOwnDate) {
  const std::string text = Calendar(Event("Winter", "20270115T100000", "20270115T110000") +
                                    Event("Summer", "20270715T100000", "20270715T110000"));
  KDR_InStrStream in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0);
  Previewed import(db_.get(), in, Users({kMarenId}), true, true, Minute("20270115T085000Z"),
                   Minute("20270715T080000Z"));
  EXPECT_TRUE(import.Run());
  EXPECT_EQ(import.shown, (std::vector<std::string>{"Winter", "Summer"}));
  uint32_t winter = Minute("20270115T090000Z"), summer = Minute("20270715T080000Z");
  EXPECT_EQ(Find(kMarenId, "Winter", winter, winter).first, winter);
  EXPECT_EQ(Find(kMarenId, "Summer", summer, summer).first, summer);
}

TEST_F(ImportTest, TheFileTestReadsLinesOfAnyLength) {
  char d[] = "/tmp/qvimpXXXXXX";
  ASSERT_NE(mkdtemp(d), nullptr);
  const std::string dir = d;
  std::string filler;
  for (int i = 0; i < 24; ++i) filler += "X-LINE:" + std::to_string(i) + "\n";
  struct Case {
    const char* name;
    std::string text;
    uint16_t message;
  } const cases[] = {
      {"whole", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", 0},
      {"end without a break", "BEGIN:VCALENDAR\nEND:VCALENDAR", 0},
      {"a long first line", std::string(400, 'x') + "\nBEGIN:VCALENDAR\nEND:VCALENDAR\n", 0},
      {"begin on line 25", filler + "BEGIN:VCALENDAR\nEND:VCALENDAR\n", 0},
      {"begin on line 26", filler + "X:\nBEGIN:VCALENDAR\nEND:VCALENDAR\n", kMsgNotVCalendarFile},
      {"no end", "BEGIN:VCALENDAR\nVERSION:1.0\n", kMsgNotVCalendarFile},
      {"begin past 254 characters", std::string(254, 'x') + "BEGIN:VCALENDAR\nEND:VCALENDAR\n",
       kMsgNotVCalendarFile},
  };
  for (const Case& c : cases) {
    std::string path = dir + "/f.vcs";
    std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_EQ(KDR_ImportVCalendar::TestVCalendarFile(path.c_str()), c.message) << c.name;
  }
  EXPECT_EQ(KDR_ImportVCalendar::TestVCalendarFile((dir + "/missing.vcs").c_str()),
            kMsgImportError);
  fs::remove_all(dir);
}

// Real files through the file import: every item made or in the report,
// whose rows are the not-taken list of the library's real-file table.
TEST_F(ImportTest, RealFilesAreImportedWithTheirReport) {
  const std::string folder = realworld::Folder();
  if (folder.empty()) GTEST_SKIP() << realworld::kMissing;
  struct Case {
    const char* file;
    bool previewed;
    uint32_t added;
    std::vector<std::string> rows;
  } const cases[] = {
      {"vcs/gammu__se-k770.vcs", true, 2, {}},
      {"vcs/gammu__se-p990.vcs", false, 1,
       {"9|Test appointment|its ATTENDEE line is broken (no ':') and was left out|"
        "item kept"}},
      {"vcs/gammu__se-todo-02.vcs", false, 1, {}},
      {"vcs/syncevolution__vcal10.vcs", true, 8, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = folder + "/" + c.file;
    ASSERT_EQ(KDR_ImportVCalendar::TestVCalendarFile(path.c_str()), 0);
    KDR_TransferCalSettings settings;
    settings.events = settings.tasks = 1;
    Previewed import(db_.get(), path.c_str(), Users({kMarenId}), settings);
    EXPECT_TRUE(import.Run());
    EXPECT_EQ(import.GetItemsAdded(), c.added);
    EXPECT_EQ(Rows(import), c.rows);
    EXPECT_EQ(import.shown.size(), c.added);
    EXPECT_TRUE(import.messages.empty()) << import.GetErrorCode();
  }
}

// A calendar of another program whose description is quoted-printable
// UTF-8 without a CHARSET (’ as =e2=80=99), imported from its file: the
// entry on calserver holds the text in Latin-1, the apostrophe as "'".
TEST_F(ImportTest, AnotherProgramsUtf8TextArrivesInLatin1) {
  const std::string folder = realworld::Folder();
  if (folder.empty()) GTEST_SKIP() << realworld::kMissing;
  const std::string path = folder + "/vcs/gammu__ical10-ucsd-outlook.vcs";
  ASSERT_EQ(KDR_ImportVCalendar::TestVCalendarFile(path.c_str()), 0);
  KDR_TransferCalSettings settings;
  settings.events = settings.tasks = 1;
  Previewed import(db_.get(), path.c_str(), Users({kMarenId}), settings);
  ASSERT_TRUE(import.Run());
  EXPECT_TRUE(import.messages.empty()) << import.GetErrorCode();
  ASSERT_GT(import.GetItemsAdded(), 0u);
  // Read back from calserver: the first day's instance and its comment.
  db_->GetSharedData()->ReloadAll();
  const uint16_t day = static_cast<uint16_t>(Minute("20100226T080000Z") / 1440 + 1);
  BK_LIST out = nullptr;
  KDR_AutoList holder(out);
  ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, day, day, &out, 0), 0u);
  KDR_Event* handle = nullptr;
  KDR_Event* found = nullptr;
  for (uint32_t c = BK_ListGetFirst(out, nullptr, &handle); c == 0;
       c = BK_ListGetNext(out, nullptr, &handle))
    if (std::string(handle->GetEvent().title).find("Aquarium") != std::string::npos) found = handle;
  ASSERT_NE(found, nullptr);
  KDR_String comment;
  db_->EvInstCommentGet(found->GetInstId(), comment);
  const std::string text = comment.GetBuffer();
  EXPECT_NE(text.find("Aquarium Societies' 35th Annual Convention will be held"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("This year's convention"), std::string::npos) << text;
  for (unsigned char b : text) EXPECT_LT(b, 0x80) << text;
}

// An imported task carries the day it was made: the server stamps it at its
// creation (seconds since 1991, by the server's clock), whatever DCREATED the
// file gives; each task of a repeating to-do gets the stamp too. A task that
// comes with a stamp of its own (one made off-line and uploaded) keeps it.
TEST_F(ImportTest, ImportedTasksCarryTheirCreationStamp) {
  const std::string text = Calendar(
      "BEGIN:VTODO\r\nSUMMARY:Stamped plain\r\nDCREATED:20200101T080000Z\r\n"
      "DTSTART:20270315T090000Z\r\nDUE:20270316T170000Z\r\nEND:VTODO\r\n"
      "BEGIN:VTODO\r\nSUMMARY:Stamped daily\r\nDTSTART:20270320T080000Z\r\n"
      "RRULE:D1 #3\r\nEND:VTODO\r\n");
  KDR_InStrStream in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0);
  Previewed import(db_.get(), in, Users({kMarenId}), true, true, 44940, 24674700);
  ASSERT_TRUE(import.Run());
  EXPECT_EQ(import.GetItemsAdded(), 2u);

  db_->GetSharedData()->ReloadAll();
  BK_LIST tasks = nullptr;
  ASSERT_EQ(Cache()->GetAllTasks(kMarenId, &tasks), 0u);
  std::vector<std::string> stamped;
  KDR_Task* task = nullptr;
  for (uint32_t c = BK_ListGetFirst(tasks, nullptr, &task); tasks != nullptr && c == 0;
       c = BK_ListGetNext(tasks, nullptr, &task)) {
    const std::string title = static_cast<const VELAPI_Task&>(*task).title;
    if (title.rfind("Stamped", 0) != 0) continue;
    // Read back from the server, not from what the cache was handed.
    VELAPI_Task stored;
    db_->TaskGetById(static_cast<const VELAPI_Task&>(*task).xTaskId, stored);
    EXPECT_EQ(stored.words20[1], kClock * 60u) << title;
    stamped.push_back(title);
  }
  if (tasks != nullptr) BK_ListDestroy(&tasks);
  std::sort(stamped.begin(), stamped.end());
  EXPECT_EQ(stamped, (std::vector<std::string>{"Stamped daily", "Stamped daily", "Stamped daily",
                                               "Stamped plain"}));

  VELAPI_Task uploaded;
  ASSERT_EQ(db_->TaskSetNull(uploaded), 0u);
  uploaded.owner = kMarenId;
  std::strcpy(uploaded.title, "Made off-line");
  uploaded.words20[1] = (kClock - 3 * 1440) * 60u;
  const VELAPI_xTaskId id = db_->TaskCreate(uploaded);
  VELAPI_Task stored;
  db_->TaskGetById(id, stored);
  EXPECT_EQ(stored.words20[1], (kClock - 3 * 1440) * 60u);
}

}  // namespace

namespace {

// Requests per imported simple entry: no more than the import made before
// (one creation through the data layer's fixed-offset form, a refresh of
// each instance and the views told), counted by the recording calserver.
class ImportRequests : public DataTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartRecording());
    SignOn();
  }
  size_t Recorded() {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(record_)) n += e.path().filename().string()[0] != '.';
    return n;
  }
};

std::string SimpleEvents(int n, int firstDay) {
  std::string items;
  char item[256];
  for (int i = 0; i < n; ++i) {
    std::snprintf(item, sizeof item,
                  "BEGIN:VEVENT\r\nDTSTART:202705%02dT090000Z\r\nDTEND:202705%02dT100000Z\r\n"
                  "SUMMARY:Simple %d\r\nEND:VEVENT\r\n",
                  firstDay + i, firstDay + i, i);
    items += item;
  }
  return Calendar(items);
}

TEST_F(ImportRequests, NoMoreRequestsPerEntryThanBefore) {
  const int n = 10;
  KDR_ItemMap users;
  users.Add(kMarenId, VELAPI_Item{});
  size_t before = Recorded();
  {
    std::string text = SimpleEvents(n, 1);
    KDR_InStrStream in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0);
    Previewed import(db_.get(), in, users, true, true, 44940, 24674700);
    ASSERT_TRUE(import.Run());
    ASSERT_EQ(import.GetItemsAdded(), static_cast<uint32_t>(n));
  }
  const size_t now = Recorded() - before;
  before = Recorded();
  {
    // The earlier way over the same kind of text.
    std::string text = SimpleEvents(n, 15);
    KDR_InStrStream in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0);
    ParseTreeHandle* tree = nullptr;
    char* errors = nullptr;
    char* warnings = nullptr;
    uint32_t found = 0;
    char version[VCAL_VERSION_SIZE] = {0};
    ASSERT_EQ(vCal_ParseTreeFromStreamGet(
                  &tree, &in,
                  [](void* s, uint8_t* b) -> uint32_t {
                    return static_cast<KDR_InStream*>(s)->Read(b, 1) == 1 ? 0u : 0x1760Bu;
                  },
                  &errors, &warnings, nullptr, nullptr, &found, version),
              0u);
    std::free(errors);
    std::free(warnings);
    AgendaAddResult result{};
    db_->ParseTreeToAgenda(&tree, 0, kMarenId, 60, result, "1.0");
    VELAPI_EventInstance instance;
    for (uint32_t c = BK_ListGetFirst(result.instances, nullptr, &instance); c == 0;
         c = BK_ListGetNext(result.instances, nullptr, &instance))
      Cache()->RefreshInstance(instance.xInstanceId, 0);
    Cache()->NotifyChanges(nullptr, false);
    if (result.taskIds != nullptr) BK_ListDestroy(&result.taskIds);
    if (result.instances != nullptr) BK_ListDestroy(&result.instances);
    if (result.attendees != nullptr) BK_ListDestroy(&result.attendees);
    vCal_FreeNotTaken(&result.notTaken);
    DestroyParseTree(&tree);
  }
  const size_t earlier = Recorded() - before;
  EXPECT_LE(now, earlier) << now << " requests now, " << earlier << " before, for " << n;
  RecordProperty("requests_per_entry_now", std::to_string(static_cast<double>(now) / n));
}

}  // namespace
