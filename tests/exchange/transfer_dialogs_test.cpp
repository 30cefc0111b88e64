// The logic of the transfer dialogs, by test subclasses of their widget
// operations, over a real profile and calserver: the kind dialog, the
// export and import calendar pages, the range of a run and the books' OK
// actions.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "exchange/KDR_ExportBase.h"
#include "exchange/KDR_ExportBook.h"
#include "exchange/KDR_ExportCalendarPage.h"
#include "exchange/KDR_ExportReport.h"
#include "exchange/KDR_ImportBase.h"
#include "exchange/KDR_ImportCalendarPage.h"
#include "exchange/KDR_Import_Book.h"
#include "exchange/KDR_TransferDialog.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/vobject/vcal.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/data/data_fixture.h"

namespace {

// Runs the real dialog, page and book classes over plain data: subclasses replace the widget
// operations with fields, lists and counters that a test sets and reads. Controls moves values
// between those fields and the page's Settings; a Book or ImportBook hands such a page to the real
// Export or Import, which obtains a scripted writer or reader and acts on its answer. Choices and
// options persist in the database, so a test makes a second dialog or page over the same database
// to see what was saved.
class Kinds : public KDR_TransferDialog {
 public:
  using KDR_TransferDialog::KDR_TransferDialog;
  std::vector<std::pair<std::string, uint32_t>> rows;
  int selected = -1;
  int warnings = 0;
  void AddKindRow(const KDR_String& text, uint32_t kind) override {
    rows.push_back({text.GetBuffer(), kind});
  }
  bool GetSelectedKind(uint32_t& kind) override {
    if (selected < 0) return false;
    kind = rows[selected].second;
    return true;
  }
  void SelectKind(const KDR_TransferType& type) override {
    selected = 0;  // the dialog's fallback: the first row
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].second == type.kind) selected = static_cast<int>(i);
  }
  void ShowNoDataWarning(bool) override { ++warnings; }
};

// A calendar page whose controls are plain fields; calls are recorded.
template <class Page>
class Controls : public Page {
 public:
  explicit Controls(KDR_Database* db) : Page(db) {}
  bool events = true, tasks = true;
  uint32_t from = 0, to = 0, prevCount = 1, prevUnit = 3, nextCount = 1, nextUnit = 3;
  std::vector<std::string> calls;
  // Carries the control fields into the settings, as WriteControls does the other way; a setting
  // handled in one of them must be handled in both, or a choice would be lost on the way. Settings
  // is called through this because Page is a template parameter and the compiler does not look
  // into such a base for a plain name.
  bool ReadControls() override {
    auto& s = this->Settings();
    s.events = events;
    s.tasks = tasks;
    s.start = from;
    s.end = to;
    s.unitsBefore = prevCount;
    s.unitBefore = prevUnit;
    s.unitsAfter = nextCount;
    s.unitAfter = nextUnit;
    return true;
  }
  bool WriteControls() override {
    auto& s = this->Settings();
    events = s.events;
    tasks = s.tasks;
    from = s.start;
    to = s.end;
    prevCount = s.unitsBefore;
    prevUnit = s.unitBefore;
    nextCount = s.unitsAfter;
    nextUnit = s.unitAfter;
    return true;
  }
  void EnableFromDate() override { calls.push_back("+from"); }
  void DisableFromDate() override { calls.push_back("-from"); }
  void EnableToDate() override { calls.push_back("+to"); }
  void DisableToDate() override { calls.push_back("-to"); }
  void EnablePrevPeriod() override { calls.push_back("+prev"); }
  void DisablePrevPeriod() override { calls.push_back("-prev"); }
  void EnableNextPeriod() override { calls.push_back("+next"); }
  void DisableNextPeriod() override { calls.push_back("-next"); }
  void FocusFromDate() override { calls.push_back("focus from"); }
  void FocusPrevPeriod() override { calls.push_back("focus prev"); }
};

class ExportPage : public Controls<KDR_ExportCalendarPage> {
 public:
  using Controls<KDR_ExportCalendarPage>::Controls;
  std::vector<std::pair<std::string, VELAPI_xItemId>> rows;
  std::vector<size_t> selectedRows;
  std::deque<VELAPI_xItemId> typed;  // what the name field resolves to, in turn
  bool kindsSensitive = true;
  bool HasParticipantRow(const VELAPI_xItemId& id) override {
    for (auto& r : rows)
      if (xItemIdIsEqual(&r.second, &id)) return true;
    return false;
  }
  void InsertParticipantRow(const KDR_String& text, const VELAPI_xItemId& id) override {
    rows.push_back({text.GetBuffer(), id});
  }
  // Erases from the highest row down, so the smaller indices still fit: for {0, 1} row 1 goes
  // first, then row 0. This needs selectedRows in ascending order. The returned ids tell the page
  // which participants went.
  std::vector<VELAPI_xItemId> RemoveSelectedRows() override {
    std::vector<VELAPI_xItemId> ids;
    for (auto it = selectedRows.rbegin(); it != selectedRows.rend(); ++it) {
      ids.push_back(rows[*it].second);
      rows.erase(rows.begin() + static_cast<long>(*it));
    }
    selectedRows.clear();
    return ids;
  }
  bool HasSelectedRows() override { return !selectedRows.empty(); }
  // Answers with the first typed name but leaves it in the queue; ClearName takes it out. Until
  // then the same name would resolve again.
  bool ResolveName(VELAPI_xItemId& item, VELAPI_xGroupId&, bool& isGroup) override {
    if (typed.empty()) return false;
    item = typed.front();
    isGroup = false;
    return true;
  }
  void ClearName() override { typed.pop_front(); }
  bool RunSearchDialog(KDR_ItemMap&) override { return false; }
  bool RunGroupDialog(VELAPI_xGroupId&) override { return false; }
  void EnableDelete(bool on) override { calls.push_back(on ? "+delete" : "-delete"); }
  void EnableGroupAction(bool) override {}
  void EnableSearchAction(bool) override {}
  // Writes to the same two fields that ReadControls reads, so a kind switched off here also
  // reaches the settings.
  void SetKindToggles(bool e, bool t, bool sensitive) override {
    events = e;
    tasks = t;
    kindsSensitive = sensitive;
  }
};

using ImportPage = Controls<KDR_ImportCalendarPage>;

class TransferDialogsTest : public DataTest {
 protected:
  void SetUp() override {
    // A fatal failure inside Start returns from Start alone; the macro makes SetUp return too,
    // before SignOn and LoadGenPrefs run on a fixture that did not start.
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  }
};

TEST_F(TransferDialogsTest, TheKindDialogListsAndRemembersTheChoice) {
  KDR_TransferType exportRequest;
  exportRequest.import = 0;
  {
    Kinds dialog(db_.get());
    dialog.Init(exportRequest);
    std::vector<uint32_t> kinds;
    for (auto& r : dialog.rows) kinds.push_back(r.second);
    EXPECT_EQ(kinds, (std::vector<uint32_t>{22557, 22559, 22547, 22545, 22543}));
    EXPECT_EQ(dialog.rows[0].first, "Activity by Date - Text File");
    EXPECT_EQ(dialog.selected, 4);  // the vCalendar file at first use
    dialog.selected = 1;
    bool calendar = false;
    uint16_t description = 0;
    EXPECT_TRUE(dialog.GetKindInfo(calendar, description));
    EXPECT_EQ(description, 22560);
    ASSERT_TRUE(dialog.Validate());
    dialog.Save();
  }
  {
    Kinds dialog(db_.get());
    dialog.Init(exportRequest);
    EXPECT_EQ(dialog.selected, 1);  // activity by person, remembered
    KDR_TransferType result;
    dialog.GetResult(result);
    EXPECT_EQ(result.kind, 22559u);
    EXPECT_TRUE(result.calendarData);
    EXPECT_FALSE(result.addressBookData);
    dialog.selected = -1;
    EXPECT_FALSE(dialog.Validate());
    EXPECT_EQ(dialog.warnings, 1);
  }
  KDR_TransferType importRequest;
  Kinds dialog(db_.get());
  // The kind saved above, 22559, is not in the import list, which has a single row, so that row is
  // the one selected.
  dialog.Init(importRequest);
  ASSERT_EQ(dialog.rows.size(), 1u);
  EXPECT_EQ(dialog.rows[0].second, 22543u);
  EXPECT_EQ(dialog.selected, 0);
}

TEST_F(TransferDialogsTest, TheRangeOfARunIsInUtcMinutes) {
  const uint32_t today = KDR_DateAndTime::GetTodayStart();
  struct Case {
    const char* name;
    KDR_TransferCalSettings s;
    bool ok;
    uint32_t start, end;
  };
  KDR_TransferCalSettings all, day, reversed, period, around;
  // The dates are whole days in minutes, 20000 * 1440 = 28800000 being the start of day 20000.
  // With start and end on the same day the range still covers that day, as the end gets 1439
  // minutes more.
  day.dateRange = reversed.dateRange = 1;
  day.start = day.end = 20000 * 1440;
  reversed.start = 20001 * 1440;
  reversed.end = 20000 * 1440;
  period.relativeToday = 1;  // 0 days back, 0 ahead: today
  around.relativeToday = 1;
  around.unitsBefore = 2;
  around.unitBefore = kRangeDays;
  around.unitsAfter = 1;
  around.unitAfter = kRangeWeeks;
  // For around, the start is today less 2 * 1440 = 2880 minutes and the end is today plus 7 * 1440
  // + 1439 = 11519, the last minute of the seventh day ahead. The single day passes each end
  // through LocalToUtc after the 1439 is added, so either end gets the offset of its own time;
  // today is used as GetTodayStart returns it.
  const Case cases[] = {
      {"all entries", all, true, 44940, 24674700},
      {"one day", day, true, KDR_DateAndTime::LocalToUtc(20000 * 1440),
       KDR_DateAndTime::LocalToUtc(20000 * 1440 + 1439)},
      {"reversed", reversed, false, 0, 0},
      {"today", period, true, today, today + 1439},
      {"two days back, a week ahead", around, true, today - 2 * 1440, today + 7 * 1440 + 1439},
  };
  for (const Case& c : cases) {
    uint32_t start = 0, end = 0;
    EXPECT_EQ(KDR_TransferRange(c.s, start, end), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(start, c.start) << c.name;
    EXPECT_EQ(end, c.end) << c.name;
  }
}

TEST_F(TransferDialogsTest, TheExportPageStartsFromItsOptionsAndChecksItsChoice) {
  ExportPage page(db_.get());
  const KDR_TransferCalSettings& s = page.Settings();
  EXPECT_TRUE(s.events && s.tasks);
  EXPECT_EQ(page.GetRangeKind(), KDR_RangeKind::kAllEntries);
  EXPECT_EQ(s.unitsBefore, 1u);
  EXPECT_EQ(s.unitBefore, 3u);
  // The settings point at the page's own participant set, so participants added later show there
  // without another copy.
  EXPECT_EQ(s.agendas, &page.GetParticipants());
  // Showing the page for a text format: events only, toggles insensitive;
  // the typed name becomes the one participant, and an empty field adds
  // nothing on a later showing.
  page.typed = {kMarenId};
  KDR_TransferType type;
  type.kind = kKindCommaAgenda;
  page.ApplyTransferType(type);
  EXPECT_TRUE(page.events);
  EXPECT_FALSE(page.tasks);
  EXPECT_FALSE(page.kindsSensitive);
  page.ApplyTransferType(type);
  ASSERT_EQ(page.rows.size(), 1u);
  EXPECT_NE(page.rows[0].first.find("Maren"), std::string::npos);
  page.AddParticipant(kMarenId);
  page.AddParticipant(kTobinId);
  EXPECT_EQ(page.GetParticipants().GetSize(), 2u);
  EXPECT_TRUE(page.IsComplete());

  page.calls.clear();
  page.ChooseRangeKind(KDR_RangeKind::kDateRange);
  EXPECT_EQ(page.calls.front(), "+from");
  EXPECT_NE(std::find(page.calls.begin(), page.calls.end(), "focus from"), page.calls.end());
  EXPECT_EQ(std::find(page.calls.begin(), page.calls.end(), "+prev"), page.calls.end());
  // Changing the control fields is enough for the next check, as IsComplete goes by the controls.
  // A start one day after the end fails; the same day for both passes.
  page.from = 20001 * 1440;
  page.to = 20000 * 1440;
  EXPECT_FALSE(page.IsComplete());
  page.to = page.from;
  EXPECT_TRUE(page.IsComplete());
  page.calls.clear();
  page.ChooseRangeKind(KDR_RangeKind::kRelative);
  EXPECT_NE(std::find(page.calls.begin(), page.calls.end(), "focus prev"), page.calls.end());
  EXPECT_NE(std::find(page.calls.begin(), page.calls.end(), "-from"), page.calls.end());
  page.events = page.tasks = false;
  EXPECT_FALSE(page.IsComplete());
  page.events = true;
  page.selectedRows = {0, 1};
  page.DeleteSelectedParticipants();
  EXPECT_EQ(page.GetParticipants().GetSize(), 0u);
  EXPECT_FALSE(page.IsComplete());

  // The options go to the profile when saved, and come back.
  page.prevCount = 4;
  page.prevUnit = kRangeMonths;
  // The count and unit were set on the controls, so they are read into the settings before the
  // options are saved.
  page.GetSettings();
  page.SaveOptions();
  ExportPage again(db_.get());
  EXPECT_EQ(again.GetRangeKind(), KDR_RangeKind::kRelative);
  EXPECT_FALSE(again.Settings().tasks);
  EXPECT_EQ(again.Settings().unitsBefore, 4u);
  EXPECT_EQ(again.Settings().unitBefore, kRangeMonths);
}

TEST_F(TransferDialogsTest, TheImportPageWantsAKindAndAPeriodOfSomeLength) {
  ImportPage page(db_.get());
  EXPECT_EQ(page.GetRangeKind(), KDR_RangeKind::kAllEntries);
  EXPECT_TRUE(page.IsComplete());
  page.ChooseRangeKind(KDR_RangeKind::kRelative);
  // The count of units ahead is still 1, so it is the empty period before today that makes the
  // page incomplete; the range of a run, by contrast, accepts 0 on both sides and means today.
  page.prevCount = 0;
  EXPECT_FALSE(page.IsComplete());
  page.prevCount = 2;
  EXPECT_TRUE(page.IsComplete());
  page.events = page.tasks = false;
  EXPECT_FALSE(page.IsComplete());
}

// The books' OK actions over scripted pages and writers.
class FakeWriter : public KDR_ExportBase {
 public:
  FakeWriter(KDR_Database* db, uint32_t answer, int* deleted, uint32_t leftOut)
      : KDR_ExportBase(db), m_answer(answer), m_deleted(deleted), m_leftOut(leftOut) {}
  // Keeps the range it was called with in statics, because the book creates the writer inside its
  // own Export and the test holds no pointer to it. For the same reason DeleteOutputFile counts
  // through a pointer into the book.
  uint32_t Export(uint32_t start, uint32_t end, KDR_ItemSet&, bool, bool) override {
    lastStart = start;
    lastEnd = end;
    for (uint32_t i = 0; i < m_leftOut; ++i) {
      // The reason reaches the report through s_code, so it has to be set before LeaveOut; the
      // test looks for the text of VCAL_TOO_LONG in the row.
      KDR_Except::s_code = VCAL_TOO_LONG;
      LeaveOut(start + i, "Long notes", KDR_EXCEPT_SERVICE);
    }
    return m_answer;
  }
  void DeleteOutputFile() override { ++*m_deleted; }
  static uint32_t lastStart, lastEnd;

 private:
  uint32_t m_answer;
  int* m_deleted;
  uint32_t m_leftOut;
};
uint32_t FakeWriter::lastStart = 0;
uint32_t FakeWriter::lastEnd = 0;

class Book : public KDR_ExportBook {
 public:
  Book(KDR_Database* db, KDR_TransferType* type, ExportPage* page, uint32_t answer,
       uint32_t leftOut = 0)
      : KDR_ExportBook(db, type), m_page(page), m_answer(answer), m_leftOut(leftOut) {}
  std::vector<uint16_t> messages;
  std::vector<int> errors;
  int deleted = 0;
  bool ok = false;
  void ShowError(int code) override { errors.push_back(code); }
  void ShowMessage(int, uint16_t id, uint32_t) override { messages.push_back(id); }
  // The report, as its heading's message, among the boxes.
  void ShowExportReport(const KDR_ExportReport& report) override {
    // Sharing one list with ShowMessage keeps the order of the boxes, so {22843, 26600} also says
    // that the nothing-to-export message comes before the report.
    messages.push_back(26600);
    reports.push_back(report.Rows());
  }
  std::vector<std::vector<std::string>> reports;
  KDR_ExportBase* CreateVCalendarExporter() override {
    return new FakeWriter(GetDatabase(), m_answer, &deleted, m_leftOut);
  }
  KDR_ExportCalendarPage* GetCalendarPage() override { return m_page; }
  void EnableOK(bool on) override { ok = on; }

 private:
  ExportPage* m_page;
  uint32_t m_answer;
  uint32_t m_leftOut;
};

// After a run the book says "nothing to export" when nothing was, then
// names the entries the writer left out, whether the run failed or not.
TEST_F(TransferDialogsTest, TheExportBookSavesOptionsOnlyAfterASuccess) {
  KDR_TransferType type;
  type.import = 0;
  type.kind = kKindVCalendar;
  type.calendarData = 1;
  // Answer 0 is the success: the book closes, saves the options and keeps the file. The other
  // answers leave it open and have the output file deleted once, and 3 adds message 22843. The
  // successful rows stand last because options saved in one round stay in the profile, and a
  // failing row after them would find tasks already off.
  struct Case {
    uint32_t answer;
    uint32_t leftOut;  // entries the writer could not convert
    bool closes;
    std::vector<uint16_t> messages;
    int deleted;
    bool saved;
  } const cases[] = {
      {3, 0, false, {22843}, 1, false},
      {3, 1, false, {22843, 26600}, 1, false},
      {1, 0, false, {}, 1, false},
      {2, 1, false, {26600}, 1, false},
      {0, 0, true, {}, 0, true},
      {0, 2, true, {26600}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.answer << " " << c.leftOut);
    ExportPage page(db_.get());
    page.AddParticipant(kMarenId);
    // Tasks are on by default, so a later page with tasks off shows that this page's options were
    // saved.
    page.tasks = false;
    Book book(db_.get(), &type, &page, c.answer, c.leftOut);
    page.SetBook(&book);
    page.UpdateControls();
    EXPECT_TRUE(book.ok);
    EXPECT_EQ(book.Export(), c.closes);
    EXPECT_EQ(FakeWriter::lastStart, 44940u);
    EXPECT_EQ(FakeWriter::lastEnd, 24674700u);
    EXPECT_EQ(book.messages, c.messages);
    EXPECT_EQ(book.deleted, c.deleted);
    if (c.leftOut != 0) {
      // A run gives one report however many entries were left out, with a row for each: 2 entries
      // make one report of 2 rows.
      ASSERT_EQ(book.reports.size(), 1u);
      ASSERT_EQ(book.reports[0].size(), c.leftOut);
      const std::string row = book.reports[0][0];
      EXPECT_NE(row.find("\tLong notes\t" + std::string(KDR_ExportReport::Reason(VCAL_TOO_LONG)
                                                             .GetBuffer())),
                std::string::npos)
          << row;
    }
    ExportPage later(db_.get());
    EXPECT_EQ(later.Settings().tasks == 0, c.saved);
  }
}

class ImportReader : public KDR_ImportBase {
 public:
  ImportReader(KDR_Database* db, bool answer) : KDR_ImportBase(db), m_answer(answer) {}
  bool Import() override { return m_answer; }

 private:
  bool m_answer;
};

class ImportBook : public KDR_Import_Book {
 public:
  ImportBook(KDR_Database* db, KDR_TransferType* type, ImportPage* page, bool answer)
      : KDR_Import_Book(db, type), m_page(page), m_answer(answer) {}
  std::vector<int> errors;
  KDR_TransferCalSettings given;
  void ShowError(int code) override { errors.push_back(code); }
  KDR_ImportCalendarPage* GetCalendarPage() override { return m_page; }
  KDR_ImportBase* CreateVCalendarImporter(const KDR_TransferCalSettings& s,
                                          const KDR_String&) override {
    // Copies the settings, so the test can see the range after the book has converted it to UTC.
    given = s;
    return new ImportReader(GetDatabase(), m_answer);
  }
  void EnableOK(bool) override {}

 private:
  ImportPage* m_page;
  bool m_answer;
};

TEST_F(TransferDialogsTest, TheImportBookSavesOptionsWheneverTheReaderRan) {
  KDR_TransferType type;
  type.kind = kKindVCalendar;
  type.calendarData = 1;
  // The false round comes first: tasks are on by default, so finding them off proves that the
  // failed import saved its options. The true round then turns them on again over that saved
  // value.
  for (bool answer : {false, true}) {
    ImportPage page(db_.get());
    page.tasks = answer;  // what is saved tells the runs apart
    ImportBook book(db_.get(), &type, &page, answer);
    EXPECT_EQ(book.Import(), answer);
    ImportPage later(db_.get());
    EXPECT_EQ(later.Settings().tasks != 0, answer);
  }
  ImportPage page(db_.get());
  page.ChooseRangeKind(KDR_RangeKind::kDateRange);
  page.from = 20001 * 1440;
  page.to = 20000 * 1440;
  ImportBook book(db_.get(), &type, &page, true);
  EXPECT_FALSE(book.Import());
  // A reversed range ends in one error with code 1; after the end date is corrected the same book
  // and page can import.
  EXPECT_EQ(book.errors, (std::vector<int>{1}));
  page.to = page.from;
  EXPECT_TRUE(book.Import());
  EXPECT_EQ(book.given.start, KDR_DateAndTime::LocalToUtc(20001 * 1440));
  EXPECT_EQ(book.given.end, KDR_DateAndTime::LocalToUtc(20001 * 1440 + 1439));
}

}  // namespace
