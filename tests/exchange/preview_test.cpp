// The import preview's logic over a real import (calserver): moving with
// wrap-around, adding and rejecting, Add All, Done and Cancel, the texts of
// an entry in hand, and the report rows.
#include <string>
#include <vector>

#include "exchange/KDR_ImportReport.h"
#include "exchange/KDR_vCalImportDlg.h"
#include "foundation/KDR_Stream.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/data/data_fixture.h"

namespace {

// Each item in `items` must end with its own CRLF, since END:VCALENDAR is appended directly after
// it.
std::string Calendar(const std::string& items) {
  return "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + items + "END:VCALENDAR\r\n";
}

// One entry for each shape the preview has to word: a timed event with place, priority and class,
// an event given by dates alone, and a to-do with neither start nor due date. The expected
// statuses and texts below depend on this order.
const std::string kThree = Calendar(
    "BEGIN:VEVENT\r\nDTSTART:20270310T090000Z\r\nDTEND:20270310T100000Z\r\nSUMMARY:One\r\n"
    "LOCATION:Room Birch\r\nPRIORITY:1\r\nCLASS:PRIVATE\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nDTSTART:20270311\r\nDTEND:20270312\r\nSUMMARY:Two\r\nEND:VEVENT\r\n"
    "BEGIN:VTODO\r\nSUMMARY:Three\r\nPRIORITY:11\r\nEND:VTODO\r\n");

// The preview with its widgets replaced by records of what it showed; the
// script of buttons runs when the importer asks to confirm.
class Preview : public KDR_vCalImportDlg {
 public:
  std::vector<std::string> shown;  // "status title"
  // Filled together with shown, so texts[i] belongs to shown[i].
  std::vector<KDR_PreviewTexts> texts;
  std::string occurrences, comments;
  bool finished = false;
  const char* GetLineSeparator() override { return "\n"; }
  // Appends instead of replacing, so a test sees the whole path through the entries, repeats
  // included.
  void ShowEntry() override {
    shown.push_back(std::string(GetTexts().status.GetBuffer()) + " " + GetTexts().title.GetBuffer());
    texts.push_back(GetTexts());
  }
  // Scripts return this flag as the answer of Confirm, so an import only goes ahead there if the
  // preview itself decided it was done.
  void Finish() override { finished = true; }
  void ShowInfo(const KDR_String& o, const KDR_String& c) override {
    occurrences = o.GetBuffer();
    comments = c.GetBuffer();
  }
};

class Scripted : public KDR_ImportVCalendar {
 public:
  // Both kinds and a wide range are passed, so all three entries of kThree reach the preview.
  Scripted(KDR_Database* db, KDR_InStream& in, const KDR_ItemMap& users,
           std::function<bool(Preview&)> script)
      : KDR_ImportVCalendar(db, in, users, true, true, 44940, 24674700), m_script(script) {}
  Preview preview;
  // Init has to come before the script: it ties the preview to this import and shows the first
  // entry, which is why every expected list starts with "(1/3) One".
  bool Confirm() override {
    preview.Init(this);
    return m_script(preview);
  }

 private:
  std::function<bool(Preview&)> m_script;
};

class PreviewTest : public DataTest {
 protected:
  void SetUp() override {
    // A fatal failure inside Start only leaves Start; the wrapper ends SetUp too, so no sign-on is
    // tried without a server.
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
    users_.Add(kMarenId, VELAPI_Item{});
  }
  // Runs an import of kThree with the script; the items it added.
  uint32_t Run(std::function<bool(Preview&)> script, Preview* out = nullptr) {
    // A fresh stream for each call, so every script starts from the whole text. It is declared
    // before the import that reads it and so outlives it.
    KDR_InStrStream in(kThree.data(), static_cast<uint32_t>(kThree.size()), KDR_BYTEORDER_HOST,
                       0);
    Scripted import(db_.get(), in, users_, script);
    // Run returns true for a cancelled preview as well; only the count of added items tells the
    // two apart.
    EXPECT_TRUE(import.Run());
    // Only the records are copied out, because the preview was given a pointer to the import,
    // which ends with this function.
    if (out != nullptr) {
      out->shown = import.preview.shown;
      out->texts = import.preview.texts;
      out->occurrences = import.preview.occurrences;
      out->comments = import.preview.comments;
      out->finished = import.preview.finished;
    }
    return import.GetItemsAdded();
  }
  KDR_ItemMap users_;
};

TEST_F(PreviewTest, MovingWrapsAndDecisionsGoToTheImport) {
  struct Case {
    const char* name;
    std::function<bool(Preview&)> script;
    uint32_t added;
    std::vector<std::string> shown;
  } const cases[] = {
      {"next wraps to the first",
       [](Preview& p) {
         // Goes One, Two, Three, then wraps to One, and back over the start to Three. Looking at
         // entries decides nothing, so none is added.
         p.ShowNext();
         p.ShowNext();
         p.ShowNext();
         p.ShowPrevious();
         p.ApplyDecisions();
         return true;
       },
       0, {"(1/3) One", "(2/3) Two", "(3/3) Three", "(1/3) One", "(3/3) Three"}},
      {"add and reject one by one",
       [](Preview& p) {
         // A decided entry leaves the list, so the total falls while the position stays 1: (1/3),
         // (1/2), (1/1). The third decision empties the list and finishes the preview; One and
         // Three make the count 2.
         p.Add();
         p.Reject();
         p.Add();
         return p.finished;
       },
       2, {"(1/3) One", "(1/2) Two", "(1/1) Three"}},
      {"add all", [](Preview& p) { p.AddAll(); return p.finished; }, 3, {"(1/3) One"}},
      {"done at once",
       [](Preview& p) {
         // The import offers its entries already selected, so the 0 expected here shows that
         // undecided entries are taken away.
         p.ApplyDecisions();
         return true;
       },
       0, {"(1/3) One"}},
      {"cancel", [](Preview& p) { p.Add(); return false; }, 0, {"(1/3) One", "(1/2) Two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Preview seen;
    // In the cancel case One was added in the preview, yet the count is 0 because Confirm returned
    // false.
    EXPECT_EQ(Run(c.script, &seen), c.added);
    EXPECT_EQ(seen.shown, c.shown);
  }
}

TEST_F(PreviewTest, TheTextsOfAnEventADayEventAndATask) {
  Preview seen;
  Run(
      [](Preview& p) {
        // Called before any move, so the occurrences describe One. It shows no entry of its own:
        // the three texts come from Init and the two moves.
        p.View();
        p.ShowNext();
        p.ShowNext();
        return false;
      },
      &seen);
  // Fatal, because the indexing below needs all three texts.
  ASSERT_EQ(seen.texts.size(), 3u);
  const KDR_PreviewTexts& timed = seen.texts[0];
  EXPECT_STREQ(timed.startDateLabel.GetBuffer(), "Date: ");  // one day
  EXPECT_EQ(timed.endDateLabel.GetLength(), 0u);
  EXPECT_STREQ(timed.location.GetBuffer(), "Room Birch");
  EXPECT_STREQ(timed.importance.GetBuffer(), "Highest");  // PRIORITY:1, the highest
  EXPECT_STREQ(timed.access.GetBuffer(), "Personal");
  EXPECT_NE(seen.occurrences.find("One    "), std::string::npos) << seen.occurrences;
  EXPECT_NE(seen.occurrences.find(" at "), std::string::npos) << seen.occurrences;
  // Two has dates without times and no LOCATION, so those labels are empty and not just their
  // values.
  const KDR_PreviewTexts& day = seen.texts[1];
  EXPECT_EQ(day.startTimeLabel.GetLength(), 0u);
  EXPECT_EQ(day.locationLabel.GetLength(), 0u);
  const KDR_PreviewTexts& task = seen.texts[2];
  EXPECT_STREQ(task.importance.GetBuffer(), "B");  // priority 11
  // A to-do without a start says so, where an event's unused fields go blank.
  EXPECT_STREQ(task.startDate.GetBuffer(), "(None)");
  EXPECT_STREQ(task.endDateLabel.GetBuffer(), "Due Date:");
  // Access texts of events and to-dos differ for 1 and 3.
  EXPECT_STREQ(KDR_vCalImportDlg::AccessText(1, false, true).GetBuffer(), "Confidential");
  // The two numbers trade places with the second argument: 1 is Confidential with false and Public
  // with true, 3 the reverse.
  EXPECT_STREQ(KDR_vCalImportDlg::AccessText(1, true, true).GetBuffer(), "Public");
  EXPECT_STREQ(KDR_vCalImportDlg::AccessText(3, false, true).GetBuffer(), "Public");
  EXPECT_STREQ(KDR_vCalImportDlg::AccessText(3, true, true).GetBuffer(), "Confidential");
  EXPECT_STREQ(KDR_vCalImportDlg::AccessText(7, true, false).GetBuffer(), "Normal");
}

TEST(ImportReport, RowsHoldLineSummaryAndReason) {
  // Entries added do not call for a report; only the not-taken list does.
  KDR_ImportReport empty(3, {});
  EXPECT_FALSE(empty.IsNeeded());
  // A tab separates the columns of a row, so the one inside this summary must come out as a space
  // or the row would gain a column.
  KDR_ImportReport report(2, {{3, "Back\twards", "it ends before it starts", false},
                              {9, "Test", "its ATTENDEE line is broken", true}});
  EXPECT_TRUE(report.IsNeeded());
  // The 2 is the added count passed in, not the number of rows, which happens to be the same here.
  EXPECT_STREQ(report.Heading().GetBuffer(), "2 entries added. These were not taken:");
  EXPECT_EQ(report.Rows(), (std::vector<std::string>{"3\tBack wards\tit ends before it starts",
                                                    "9\tTest\tits ATTENDEE line is broken"}));
}

// When all was taken, an import of a file says how many entries it added;
// paste and drop, where the entries appear in the views, and an import that
// added nothing say nothing.
TEST(ImportReport, CountOfAFileImportWithoutReport) {
  // The count is shown only when something was added, nothing was left out and the source is a
  // file; each false case breaks just one of these conditions.
  const struct {
    uint32_t added;
    bool notTaken;
    bool fromFile;
    bool shown;
  } cases[] = {
      {1, false, true, true}, {5, false, true, true},  {0, false, true, false},
      {1, false, false, false}, {1, true, true, false},
  };
  for (const auto& c : cases) {
    std::vector<KDR_NotTakenItem> items;
    if (c.notTaken) items.push_back({3, "x", "why", false});
    KDR_ImportReport report(c.added, items);
    // The message runs the three inputs together to name the failing case, such as 111 for the
    // last one.
    EXPECT_EQ(report.IsCountShown(c.fromFile), c.shown) << c.added << c.notTaken << c.fromFile;
  }
  EXPECT_STREQ(KDR_ImportReport(1, {}).AddedText().GetBuffer(),
               "Entries added to the agenda: 1");
}

}  // namespace
