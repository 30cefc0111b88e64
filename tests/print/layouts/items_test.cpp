// The single-item and list layouts: a meeting found by its instance when
// the user is not an attendee, the titles of day events and notes, the
// in-tray's rows with their labels, and a long search list over pages.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "lists/KDR_Folder.h"
#include "lists/KDR_FolderListBox.h"
#include "lists/KDR_ListBox.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_PrintingJobItems.h"
#include "tests/data/data_fixture.h"
#include "tests/print/engine/ps_test_support.h"
#include "tests/print/layouts/layout_test_support.h"
#include "tests/print/text/marked_text.h"

namespace {

// Each match is one drawn string on a line of its own, such as "(Fair) S", and the text between
// the parentheses is kept. The pieces are joined with nothing between them, so a phrase is found
// only if the drawn strings carry their own spaces.
std::string Joined(const std::string& out) {
  std::string all;
  static const std::regex drawn("\\n\\((.*)\\) S\\n");
  // A default-constructed iterator marks the end of the matches, so `end` needs no value.
  for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
    all += (*it)[1].str();
  return all;
}

// Prints the job sheet by sheet; the sheets' outputs.
std::vector<std::string> Print(KDR_Database* db, KDR_SharedData* cache, KDR_PrintingJob* job,
                               uint16_t code, const std::string& png = "") {
  // PrintJob adds the job to its printing context, and the tests that come through here do not
  // delete it afterwards; each call gets a new job. Printing stops after 30 sheets, and an empty
  // png name renders no picture.
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  KDR_PagesToPrint request;
  request.use24HourClock = 1;
  return qvprint::PrintJob(db, cache, o, request, job, code, "items.ps", 30, png).sheets;
}

class ItemsTest : public DataTest {};

TEST_F(ItemsTest, MeetingPagesTakeTheirTitleFromTheEntry) {
  ASSERT_NO_FATAL_FAILURE(Start());
  SignOn();
  // The last argument sets the kind of entry: the one made with 4 is expected as a "Day Event",
  // the one made with 3 as a "Note".
  VELAPI_xEvendId fair = CreateEntry({kMarenId}, Local(0, 0), 0, "Fair", 4);
  VELAPI_xEvendId bank = CreateEntry({kMarenId}, Local(0, 12), 0, "Call the bank", 3);
  BK_LIST out = nullptr;
  // The call is made for the cache, which then holds Maren's entries from Monday to Sunday
  // (kMonday + 6) when SetRequest looks for an instance. The list itself is freed unread.
  ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, kMonday, kMonday + 6, &out, 0), 0u);
  BK_ListDestroy(&out);
  struct Case {
    VELAPI_xInstanceId instance;
    const char* title;
    const char* text;
  } cases[] = {
      {{{1, 1}, 1}, "Meeting", "Weekly planning"},
      {{fair, 1}, "Day Event", "Day Event: Fair"},
      {{bank, 1}, "Note", "Note: Call the bank"},
  };
  for (const Case& c : cases) {
    auto* job = new KDR_PrintingJobEvent(Cache());
    ASSERT_EQ(job->SetRequest(21012, &kMarenId, &c.instance), 0);
    // The title is there as soon as SetRequest returns, before anything is prepared or printed.
    EXPECT_STREQ(job->GetTitle().GetBuffer(), c.title);
    // Only the case titled "Meeting" starts with an M, so one picture is rendered for the three
    // cases. The [0] takes the first sheet.
    std::string page = Joined(Print(db_.get(), Cache(), job, 21012,
                                    c.title[0] == 'M' ? "print_meeting.png" : "")[0]);
    EXPECT_NE(page.find(c.title), std::string::npos) << page;
    EXPECT_NE(page.find(c.text), std::string::npos) << page;
  }
  EXPECT_TRUE(recorder_.reports.empty());
}

// Tobin is no attendee of Maren's harbour call: the handle of Maren's
// attendance, cached with her agenda, stands in.
TEST_F(ItemsTest, AMeetingWithoutTheUsersAttendanceUsesTheInstance) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // The user signed on is Tobin while the agenda read and the request below name Maren; this
  // difference is what the test is about.
  SignOn(kTobinId, "tobin-sample");
  BK_LIST out = nullptr;
  ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, kMonday, kMonday + 6, &out, 0), 0u);
  BK_ListDestroy(&out);
  const VELAPI_xInstanceId harbour = {{4, 1}, 1};
  auto* job = new KDR_PrintingJobEvent(Cache());
  ASSERT_EQ(job->SetRequest(21012, &kMarenId, &harbour), 0);
  EXPECT_STREQ(job->GetTitle().GetBuffer(), "Meeting");
  std::string page = Joined(Print(db_.get(), Cache(), job, 21012)[0]);
  // Tobin sees it as busy time: the heading alone.
  EXPECT_NE(page.find("Title & location"), std::string::npos) << page;
  // The heading found above shows that the page was drawn, so the missing title cannot come from
  // an empty sheet.
  EXPECT_EQ(page.find("Harbour"), std::string::npos) << page;
}

// A row of a folder tree.
class Row : public KDR_Folder {
 public:
  explicit Row(KDR_FolderListBox* box) : KDR_Folder(false, nullptr, nullptr, box, nullptr) {}
  KDR_Folder* Clone() override { return nullptr; }
};

// The rows shown, in order.
class Rows : public KDR_FolderListBox {
 public:
  // The pointers are not owned: the folders must outlive the box's use. GetRowFolder does not
  // check its index, so callers have to stay below GetRowCount.
  std::vector<KDR_Folder*> rows;
  bool FindRow(KDR_Folder*, uint32_t&) override { return false; }
  KDR_Folder* GetRowFolder(uint32_t row) override { return rows[row]; }
  uint32_t GetRowCount() override { return static_cast<uint32_t>(rows.size()); }
  void DeleteRow(uint32_t) override {}
  void DeleteRows(uint32_t, uint32_t) override {}
  void InsertRow(uint32_t, KDR_Folder*) override {}
  void RefreshRow(uint32_t) override {}
  void SelectFolder(bool, KDR_Folder*, bool) override {}
  bool IsFolderSelected(KDR_Folder*) override { return false; }
  KDR_Folder** GetSelectedFolders(uint32_t& count) override {
    // No selection, in agreement with IsFolderSelected; the count is set because the caller reads
    // it from the reference.
    count = 0;
    return nullptr;
  }
};

TEST_F(ItemsTest, InTrayRowsAsShown) {
  Rows box;
  // The tree is root, invitations, then meeting and note, with detail under note. Root is not
  // among the rows shown, so invitations prints without a tab, its children with one and detail
  // with two.
  Row root(&box), invitations(&box), meeting(&box), note(&box), detail(&box);
  root.AddChild(&invitations);
  invitations.AddChild(&meeting);
  invitations.AddChild(&note);
  note.AddChild(&detail);
  // The second argument shows in the marks of the expected text: 2 puts stars around the text, 1
  // puts slashes, and 0 leaves it plain.
  invitations.AddText("New invitations", 2, 0);
  meeting.AddText("Budget review", 0, 0);
  meeting.AddIcon(12);  // refused
  // The order of the calls is the order in the row: this icon comes before the text and prints as
  // "Note: " in front of it, while icons 12 and 13, added after their texts, print as answers at
  // the end.
  note.AddIcon(5);
  note.AddText("Pay rent", 0, 0);
  note.AddIcon(13);  // unconfirmed
  detail.AddText("from Tobin", 1, 0);
  box.rows = {&invitations, &meeting, &note, &detail};
  auto* job = new KDR_PrintingJobIntray(nullptr);
  ASSERT_EQ(job->SetRequest(21014, nullptr, &box), 0);
  // Neither the job nor the context has a cache or database here, so the texts can come only from
  // the folders.
  KDR_PrintingContext context(nullptr, nullptr);
  ASSERT_EQ(job->Prepare(&context), 0);
  // Closed rows above depth 3 say so; refused and unconfirmed answers.
  EXPECT_EQ(qvprint::Marked(job->GetText()),
            "*New invitations *(Closed)\n"
            "\tBudget review (Closed) /(/Not attending)\n"
            "\t/Note: /Pay rent (Closed) /(/Unconfirmed)\n"
            "\t\t/from Tobin/\n");
  // This job was never added to a context, so the test deletes it.
  delete job;
}

// A list box of fixed rows.
class Lines : public KDR_ListBox {
 public:
  Lines() : KDR_ListBox(false) {}
  std::vector<std::string> rows;
  // Row numbers are 16 bits wide in this interface, so the box can report at most 65535 rows.
  uint16_t GetRowCount() override { return static_cast<uint16_t>(rows.size()); }
  void SwapRows(uint16_t, uint16_t) override {}
  void DoGetRowString(uint16_t row, KDR_String& text) override { text = rows[row].c_str(); }
  void DoGetRowData(uint16_t, void*& data) override { data = nullptr; }
  void DoSetRowString(uint16_t, const KDR_String&) override {}
  void DoSetRowData(uint16_t, void*) override {}
  bool DoIsRowSelected(uint16_t) override { return false; }
  void DoSetRowSelected(bool, uint16_t) override {}
  void InsertRow(uint16_t, const KDR_String&, void*) override {}
  uint16_t RemoveRow(uint16_t) override { return 0; }
};

TEST_F(ItemsTest, ALongSearchListOverPages) {
  ASSERT_NO_FATAL_FAILURE(Start());
  SignOn();
  Lines lines;
  for (int i = 0; i < 300; ++i) lines.rows.push_back("Result line " + std::to_string(i));
  auto* job = new KDR_PrintingJobSearchResult(Cache());
  ASSERT_EQ(job->SetRequest(21140, nullptr, &lines), 0);
  std::vector<std::string> sheets = Print(db_.get(), Cache(), job, 21140);
  ASSERT_GE(sheets.size(), 3u);
  std::string all;
  for (const std::string& s : sheets) {
    // The heading has to be on each sheet, not just the first.
    EXPECT_NE(Joined(s).find("Search selection"), std::string::npos);
    all += Joined(s);
  }
  EXPECT_NE(all.find("Result line 0"), std::string::npos);
  // The last row is found only if the sheets went on to the end of the list, before the limit in
  // Print cut them off.
  EXPECT_NE(all.find("Result line 299"), std::string::npos);
}

}  // namespace
