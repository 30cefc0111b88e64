// The import and export objects: recognising vCalendar and vCard text, one
// entry or task written as one vCalendar object, and vCalendar text
// imported into an agenda on calserver (and into the agenda cache).
#include <cstring>
#include <string>

#include "data/KDR_Event.h"
#include "data/KDR_Task.h"
#include "exchange/CExportVCalendar.h"
#include "exchange/KDR_ImportBase.h"
#include "exchange/KDR_ImportVCalendar.h"
#include "exchange/KDR_ImportVCard.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Stream.h"
#include "tests/data/data_fixture.h"

namespace {

constexpr uint16_t kMonday = kSampleWeek / 1440 + 1;
constexpr uint16_t kSunday = kMonday + 6;

std::string Text(const KDR_OutStrStream& out) {
  return std::string(reinterpret_cast<const char*>(out.GetBuffer()), out.GetSize());
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ObjectData, BeginAndEndLinesAreFoundAsTheTestsAsk) {
  std::string filler;
  for (int i = 0; i < 24; ++i) filler += "X-LINE:" + std::to_string(i) + "\r\n";
  std::string gappy = "\r\n\n";  // a leading run of breaks stands for one empty line
  for (int i = 0; i < 24; ++i) gappy += "X-LINE:" + std::to_string(i) + "\r\n\r\n\n";
  const std::string longLine = std::string(260, 'x') + "BEGIN:VCALENDAR\r\n";
  struct Case {
    const char* name;
    std::string text;
    bool calQuick, calFull, cardQuick, cardFull;
  } const cases[] = {
      {"whole calendar", "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nEND:VCALENDAR\r\n", true, true,
       false, false},
      {"no end line", "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n", true, false, false, false},
      {"lower case and blanks", "begin : vcalendar\nend: vcalendar\n", true, true, false, false},
      {"whole card", "BEGIN:VCARD\r\nN:Lone;Card\r\nEND:VCARD\r\n", false, false, true, true},
      {"begin on line 25", filler + "BEGIN:VCARD\r\nEND:VCARD\r\n", false, false, true, true},
      {"begin on line 26", filler + "X:\r\nBEGIN:VCARD\r\nEND:VCARD\r\n", false, false, true,
       true},
      {"begin on line 27", filler + "X:\r\nY:\r\nBEGIN:VCARD\r\nEND:VCARD\r\n", false, false,
       false, false},
      {"empty lines are no lines", gappy + "BEGIN:VCARD\r\nEND:VCARD\r\n", false, false, true,
       true},
      {"last line without a break", "BEGIN:VCALENDAR\r\nEND:VCALENDAR", true, true, false, false},
      {"begin past 255 characters", longLine + "END:VCALENDAR\r\n", false, false, false, false},
      {"plain text", "Lunch with Ilse\n", false, false, false, false},
      {"no colon", "BEGIN VCALENDAR\r\nEND VCALENDAR\r\n", false, false, false, false},
      {"end before begin", "END:VCARD\r\nBEGIN:VCARD\r\n", false, false, true, false},
      {"empty", "", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t n = static_cast<uint32_t>(c.text.size());
    EXPECT_EQ(KDR_ImportVCalendar::IsVCalendarData(c.text.data(), n, true), c.calQuick);
    EXPECT_EQ(KDR_ImportVCalendar::IsVCalendarData(c.text.data(), n, false), c.calFull);
    EXPECT_EQ(KDR_ImportVCard::IsVCardData(c.text.data(), n, true), c.cardQuick);
    EXPECT_EQ(KDR_ImportVCard::IsVCardData(c.text.data(), n, false), c.cardFull);
  }
  // The bytes end at the length given and at the first NUL.
  const char padded[] = "BEGIN:VCARD\r\n\0END:VCARD\r\n";
  EXPECT_FALSE(KDR_ImportVCard::IsVCardData(padded, sizeof padded - 1, false));
  const char cut[] = "BEGIN:VCARD\r\nEND:VCARD\r\n";
  EXPECT_FALSE(KDR_ImportVCard::IsVCardData(cut, 14, false));
  EXPECT_FALSE(KDR_ImportVCard::IsVCardData(nullptr, 10, true));
}

// What an import of `text` reads: the text, and Maren as the one owner.
struct MarenImportSource {
  explicit MarenImportSource(const std::string& t)
      : text(t), in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0) {
    owners.Add(kMarenId, VELAPI_Item{});
  }
  std::string text;
  KDR_ItemMap owners;
  KDR_InStrStream in;
};

// An import of `text` into Maren's agenda (minutes 44940 to 24674700), with
// the entries and tasks switches; the boxes it would show are recorded.
class MarenImport : private MarenImportSource, public KDR_ImportVCalendar {
 public:
  MarenImport(KDR_Database* db, const std::string& text, int withEntries, int withTasks)
      : MarenImportSource(text),
        KDR_ImportVCalendar(db, in, owners, withEntries != 0, withTasks != 0, 44940,
                            24674700) {}
  std::vector<uint16_t> messages;

 protected:
  void ShowMessage(uint16_t id) override { messages.push_back(id); }
};

class ExchangeTest : public DataTest {
 protected:
  // Maren signed on, her sample week in the agenda cache.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
    BK_LIST out = nullptr;
    ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, kMonday, kSunday, &out, 0), 0u);
    BK_ListDestroy(&out);
  }
  KDR_Event* Cached(uint32_t event) {
    KDR_Event* handle = nullptr;
    VELAPI_xEvInstAttId id = {{{event, 1}, 1}, kMarenId};
    EXPECT_EQ(Cache()->FindEventByAttId(id, handle), 0u);
    return handle;
  }
  // The titles of Maren's entries in the sample week, read from the server.
  std::vector<std::string> ServerTitles() {
    std::vector<std::string> titles;
    db_->GetSharedData()->ReloadAll();
    BK_LIST out = nullptr;
    EXPECT_EQ(Cache()->GetEventsOfItem(kMarenId, kMonday, kSunday, &out, 0), 0u);
    KDR_Event* handle = nullptr;
    for (uint32_t c = BK_ListGetFirst(out, nullptr, &handle); c == 0;
         c = BK_ListGetNext(out, nullptr, &handle))
      titles.push_back(handle->GetEvent().title);
    BK_ListDestroy(&out);
    return titles;
  }
};

TEST_F(ExchangeTest, AnEntryAndATaskAreEachOneCompleteCalendar) {
  KDR_Event* entry = Cached(1);
  ASSERT_NE(entry, nullptr);
  // The sample's one task of Maren.
  BK_LIST tasks = nullptr;
  ASSERT_EQ(Cache()->GetAllTasks(kMarenId, &tasks), 0u);
  KDR_Task* task = nullptr;
  ASSERT_EQ(BK_ListGetFirst(tasks, nullptr, &task), 0u);
  BK_ListDestroy(&tasks);

  KDR_OutStrStream out(KDR_BYTEORDER_HOST);
  {
    CExportVCalendar exporter(db_.get(), out);
    EXPECT_EQ(exporter.ExportEvent(*entry), 0u);
  }
  {
    CExportVCalendar exporter(db_.get(), out);
    EXPECT_EQ(exporter.ExportTask(*task), 0u);
  }
  std::string text = Text(out);
  EXPECT_EQ(Occurrences(text, "BEGIN:VCALENDAR\r\n"), 2u) << text;
  EXPECT_EQ(Occurrences(text, "END:VCALENDAR\r\n"), 2u) << text;
  EXPECT_EQ(text.find("BEGIN:VCALENDAR"), 0u);
  size_t event = text.find("SUMMARY:Weekly planning");
  size_t todo = text.find("SUMMARY:Prepare the planning notes");
  ASSERT_NE(event, std::string::npos) << text;
  ASSERT_NE(todo, std::string::npos) << text;
  EXPECT_LT(event, todo);
  EXPECT_LT(text.find("END:VCALENDAR"), todo);  // the task is an object of its own
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(ExchangeTest, ImportedTextGoesToTheServerAndTheCache) {
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20261216T130000Z\r\nDTEND:20261216T140000Z\r\n"
      "SUMMARY:Pasted review\r\nEND:VEVENT\r\n"
      "BEGIN:VTODO\r\nSUMMARY:Pasted task\r\nDUE:20261217T170000Z\r\nEND:VTODO\r\n"
      "END:VCALENDAR\r\n";
  MarenImport import(db_.get(), text, 1, 1);
  recorder_.busyOn = recorder_.busyOff = 0;
  EXPECT_TRUE(import.Run());
  EXPECT_GE(recorder_.busyOn, 1);  // under a busy cursor
  EXPECT_EQ(import.GetEntriesMade(), 1u);
  EXPECT_EQ(import.GetTasksMade(), 1u);
  EXPECT_TRUE(recorder_.reports.empty());

  std::vector<std::string> titles = ServerTitles();
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Pasted review"), titles.end());
  BK_LIST tasks = nullptr;
  ASSERT_EQ(Cache()->GetAllTasks(kMarenId, &tasks), 0u);
  KDR_Task* task = nullptr;
  bool found = false;
  for (uint32_t c = BK_ListGetFirst(tasks, nullptr, &task); c == 0;
       c = BK_ListGetNext(tasks, nullptr, &task))
    found = found || std::string(static_cast<const VELAPI_Task&>(*task).title) == "Pasted task";
  BK_ListDestroy(&tasks);
  EXPECT_TRUE(found);
}

TEST_F(ExchangeTest, ContentSwitchesLeaveEntriesOrTasksOut) {
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20261216T130000Z\r\nDTEND:20261216T140000Z\r\n"
      "SUMMARY:Left out\r\nEND:VEVENT\r\n"
      "BEGIN:VTODO\r\nSUMMARY:Kept task\r\nDUE:20261217T170000Z\r\nEND:VTODO\r\n"
      "END:VCALENDAR\r\n";
  MarenImport import(db_.get(), text, 0, 1);
  EXPECT_TRUE(import.Run());
  EXPECT_EQ(import.GetEntriesMade(), 0u);
  EXPECT_EQ(import.GetTasksMade(), 1u);
  std::vector<std::string> titles = ServerTitles();
  EXPECT_EQ(std::find(titles.begin(), titles.end(), "Left out"), titles.end());
}

// Items the import could not make are kept for the user with their line,
// summary and reason, after the run; the import's lists are freed.
TEST_F(ExchangeTest, ItemsNotTakenAreKeptAfterTheRun) {
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20261216T130000Z\r\nDTEND:20261216T120000Z\r\n"
      "SUMMARY:Backwards\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:19850519T100000Z\r\nSUMMARY:Too early\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20261216T150000Z\r\nDTEND:20261216T160000Z\r\n"
      "SUMMARY:Kept\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  MarenImport import(db_.get(), text, 1, 1);
  EXPECT_TRUE(import.Run());
  EXPECT_EQ(import.GetEntriesMade(), 1u);
  std::vector<std::string> listed;
  for (const KDR_NotTakenItem& n : import.GetNotTaken())
    listed.push_back(std::to_string(n.line) + "|" + n.summary + "|" + n.reason);
  EXPECT_EQ(listed, (std::vector<std::string>{"3|Backwards|it ends before it starts",
                                               "8|Too early|starts before 1991"}));
}

// Real phone files: an all-day event and a to-do due on a day, written with
// dates without a time, are made; a STATUS word of another standard and an
// ATTENDEE line cut before its ':' are left out of the items made, and the
// list says so as values, not items.
TEST_F(ExchangeTest, AllDayItemsAreMadeAndValuesLeftOutListed) {
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20261216\r\nDTEND:20261217\r\nSUMMARY:Fair\r\n"
      "STATUS:NEEDS_ACTION\r\nATTENDEE;ROLE=ATTENDEE;STATUS=NEEDS\r\n"
      "ACTION;RSVP=YES:test@example.com\r\nEND:VEVENT\r\n"
      "BEGIN:VTODO\r\nSUMMARY:Pay\r\nDUE:20261217\r\nEND:VTODO\r\n"
      "BEGIN:VEVENT\r\nDTSTART:19850519T100000Z\r\nSUMMARY:Too early\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  MarenImport import(db_.get(), text, 1, 1);
  EXPECT_TRUE(import.Run());
  EXPECT_EQ(import.GetEntriesMade(), 2u);  // one day event on two days
  EXPECT_EQ(import.GetTasksMade(), 1u);
  std::vector<std::string> listed;
  for (const KDR_NotTakenItem& n : import.GetNotTaken())
    listed.push_back(std::to_string(n.line) + "|" + n.summary + "|" + n.reason +
                     (n.valueOnly ? "|value" : "|item"));
  EXPECT_EQ(listed,
            (std::vector<std::string>{
                "3|Fair|its STATUS value NEEDS_ACTION is not known and was left out|value",
                "3|Fair|its ATTENDEE line is broken (no ':') and was left out|value",
                "15|Too early|starts before 1991|item"}));
  std::vector<std::string> titles = ServerTitles();
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Fair"), titles.end());
}

// Text the reader cannot take is said to hold no valid entries; a calendar
// without items imports nothing and says nothing.
TEST_F(ExchangeTest, TextWithoutEntriesImportsNothing) {
  struct Case {
    const char* text;
    std::vector<uint16_t> messages;
  } const cases[] = {
      {"Lunch with Ilse\n", {kMsgNoValidEntries}},
      {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20261216T130000Z\r\n"
       "DTEND:20261216T140000Z\r\nSUMMARY:Two\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
       {kMsgNoValidEntries}},
      {"BEGIN:VCALENDAR\r\nVERSION:1.0\r\nEND:VCALENDAR\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MarenImport import(db_.get(), c.text, 1, 1);
    EXPECT_TRUE(import.Run());
    EXPECT_EQ(import.GetEntriesMade(), 0u);
    EXPECT_EQ(import.messages, c.messages);
    EXPECT_TRUE(recorder_.reports.empty());
  }
}

}  // namespace

namespace {

// The import sequence of the base: the steps run in order, Close exactly
// when Open succeeded; the range selection only takes away.
class Steps : public KDR_ImportBase {
 public:
  Steps(bool open, bool read, bool confirm, bool store)
      : KDR_ImportBase(nullptr), m_open(open), m_read(read), m_confirm(confirm), m_store(store) {}
  std::string calls;
  std::vector<bool> selected;
  bool Open() override { return calls += "O", m_open; }
  bool Read() override {
    calls += "R";
    m_eventCount = static_cast<uint32_t>(selected.size());
    return m_read;
  }
  bool Confirm() override { return calls += "C", m_confirm; }
  bool Store() override { return calls += "S", m_store; }
  void Close() override { calls += "X"; }
  void SelectEvent(uint32_t i, bool on) override {
    calls += "s";
    selected[i] = on;
  }
  bool IsEventSelected(uint32_t i) const override { return selected[i]; }
  bool IsEventInRange(uint32_t i, uint32_t, uint32_t) override { return i % 2 == 0; }

 private:
  bool m_open, m_read, m_confirm, m_store;
};

TEST(ImportBase, TheSequenceAndTheRangeSelection) {
  struct Case {
    bool open, read, confirm, store;
    const char* calls;
    bool result;
  } const cases[] = {
      {false, true, true, true, "O", false},
      {true, false, true, true, "ORX", false},
      {true, true, false, true, "ORCX", false},
      {true, true, true, false, "ORCSX", false},
      {true, true, true, true, "ORCSX", true},
  };
  for (const Case& c : cases) {
    Steps steps(c.open, c.read, c.confirm, c.store);
    EXPECT_EQ(steps.Run(), c.result) << c.calls;
    EXPECT_EQ(steps.calls, c.calls);
  }
  Steps none(true, true, true, true);
  none.Run();
  none.calls.clear();
  none.SelectEventsInRange(0, 10);
  none.DeselectAllEvents();
  EXPECT_EQ(none.calls, "");  // nothing to select: nothing called
  EXPECT_EQ(none.CountSelectedEvents(), 0u);
  Steps four(true, true, true, true);
  four.selected = {true, false, false, true};
  four.Run();
  four.SelectEventsInRange(0, 10);  // 1 and 3 are out of range; 2 stays off
  EXPECT_EQ(four.selected, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(four.CountSelectedEvents(), 1u);
}

}  // namespace
