// The layout-job base on the PostScript device: the header's day and week
// numbers from the page's own date, the "Printed for" footer from a real
// sign-on to calserver in each size scheme and without a user, and the
// two-column overflow page, including one that cannot take a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "lists/KDR_FormatedText.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/engine/KDR_PrintingJob.h"
#include "ps_test_support.h"
#include "tests/data/data_fixture.h"
#include "foundation/CFile.h"

namespace {

// Day ids (1 January 1991 = 1).
constexpr uint16_t k1Jan1999 = 2923;
constexpr uint16_t k1Mar1999 = 2982;
constexpr uint16_t k7Mar1999 = 2988;  // a Sunday
constexpr uint16_t k31Dec1999 = 3287;
constexpr uint16_t k31Dec2000 = 3653;

class TestJob : public KDR_PrintingJob {
 public:
  KDR_CorePrintingJob* Clone() override { return new TestJob(*this); }
};

struct Line {
  long x;
  std::string text;
};

// The texts a piece of output drew, with their x positions.
std::vector<Line> Lines(const std::string& out) {
  std::vector<Line> lines;
  static const std::regex drawn("(-?\\d+) -?\\d+ M\n\\((.*)\\) S\n");
  for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
    lines.push_back({std::stol((*it)[1]),
                     std::regex_replace((*it)[2].str(), std::regex("\\\\(.)"), "$1")});
  return lines;
}

bool Drew(const std::vector<Line>& lines, const std::string& text) {
  for (const Line& l : lines)
    if (l.text == text) return true;
  return false;
}

// A sheet of the given layout (columns x rows on letter paper) printed for
// the fixture's database, which may be signed on or not.
class PrintingJobTest : public DataTest {
 protected:
  void Open(int columns = 1, int rows = 1) {
    seen_ = 0;
    file_.reset(new CFile(dir_.Path("job.ps").c_str()));
    dc_.reset(new CPostScriptDeviceContext(file_.get(), "fonts", 0, 8500, 11000));
    ASSERT_EQ(dc_->StartDoc(), 0);
    context_.reset(new KDR_PrintingContext(db_.get(), db_ != nullptr ? Cache() : nullptr));
    KDR_PrintingOptions o;
    o.SetDefaults(21040);
    o.columns = columns;
    o.rows = rows;
    ASSERT_EQ(context_->Init(dc_.get(), KDR_PagesToPrint(), o), 0);
    ASSERT_EQ(dc_->StartPage(), 0);
    int l, t, r, b;
    ASSERT_EQ(context_->GetFirstSubPage(&l, &t, &r, &b), 0);
    KDR_PrintArea whole(dc_.get());
    page_.SetSubArea(whole, whole.ToRelWidth(l), whole.ToRelHeight(t), whole.ToRelWidth(r - l),
                     whole.ToRelHeight(b - t));
    Take();
  }
  std::string Take() {
    file_->Flush();
    std::string all = qvprint::ReadFile(file_->GetPath());
    std::string fresh = all.substr(seen_);
    seen_ = all.size();
    return fresh;
  }
  // Ends the sheet and the document; the interpreter must accept it with
  // every font found. With a name, its last sheet is rendered into the
  // build folder for a person to look at.
  void Close(const std::string& png = "") {
    ASSERT_EQ(dc_->EndPage(), 0);
    ASSERT_EQ(dc_->EndDoc(), 0);
    file_->Flush();
    qvprint::GsResult r = qvprint::RunGs("-sDEVICE=nullpage", "letter", file_->GetPath());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("Substituting font"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Can't find"), std::string::npos) << r.output;
    if (png.empty()) return;
    int pages = 0;
    for (size_t at = 0; (at = qvprint::ReadFile(file_->GetPath()).find("showpage", at)) !=
                        std::string::npos;
         ++at)
      ++pages;
    std::string out = std::string(QV_BINARY_DIR) + "/" + png;
    std::string last = std::to_string(pages);
    EXPECT_EQ(qvprint::RunGs("-q -sDEVICE=png16m -r100 -dFirstPage=" + last + " -dLastPage=" +
                                 last + " -sOutputFile=" + out,
                             "letter", file_->GetPath())
                  .exitCode,
              0);
  }

  qvprint::ScratchDir dir_;
  std::unique_ptr<CFile> file_;
  std::unique_ptr<CPostScriptDeviceContext> dc_;
  std::unique_ptr<KDR_PrintingContext> context_;
  KDR_PrintArea page_;
  size_t seen_ = 0;
};

TEST(PrintingJobNumbers, DayOfYearAndWeekOfThePagesOwnDate) {
  struct Case {
    uint16_t day, dayOfYear, week;
  } cases[] = {
      {k1Mar1999, 60, 9},
      {k7Mar1999, 66, 9},    // Sunday ends its own week, not the next one
      {k1Jan1999, 1, 53},    // before the year's first week: week 0 shown as 53
      {k31Dec1999, 365, 52},
      {k31Dec2000, 366, 52}, // the last day is not day 0
      {1, 1, 1},             // 1 January 1991, a Tuesday
  };
  for (const Case& c : cases) {
    uint16_t doy = 0, week = 0;
    ASSERT_EQ(KDR_PrintingJob::GetDayNumbers(c.day, &doy, &week), 0u) << c.day;
    EXPECT_EQ(doy, c.dayOfYear) << c.day;
    EXPECT_EQ(week, c.week) << c.day;
  }
}

TEST_F(PrintingJobTest, HeaderOfDayAndMonthPagesAndTitleOnly) {
  Open();
  TestJob job;
  VELAPI_xItemId none = {0, 0};
  ASSERT_EQ(job.SetSubject(21008, &none, k1Mar1999), 0);
  ASSERT_EQ(job.Prepare(context_.get()), 0);
  EXPECT_EQ(job.IsFinished(), 0);

  struct Case {
    uint16_t day, mode;
    const char *date, *week, *days;
  } cases[] = {
      {k1Mar1999, 1, "Mar 1, 1999", "week 9", "day 60"},
      {k1Jan1999, 1, "Jan 1, 1999", "week 53", "day 1"},
      {k31Dec2000, 1, "Dec 31, 2000", "week 52", "day 366"},
      {k1Mar1999, 3, "March 1999", "week 9-13", "day 60-90"},
  };
  for (const Case& c : cases) {
    job.SetSubject(21008, nullptr, c.day);
    KDR_PrintArea area = page_;
    ASSERT_EQ(job.PrintHeader(context_.get(), &area, c.mode), 0);
    std::vector<Line> lines = Lines(Take());
    EXPECT_TRUE(Drew(lines, "Overflow")) << c.date;
    EXPECT_TRUE(Drew(lines, c.date)) << c.date;
    EXPECT_TRUE(Drew(lines, c.week)) << c.date;
    EXPECT_TRUE(Drew(lines, c.days)) << c.date;
    EXPECT_GT(area.GetTop(), page_.GetTop());
  }
  // Multi-week pages: the weeks the page covers, to its last day.
  KDR_PrintingOptions* options = nullptr;
  context_->GetOptions(&options);
  options->multiWeekWeeksPerPage = 2;
  job.SetSubject(21008, nullptr, k1Mar1999);
  KDR_PrintArea area = page_;
  ASSERT_EQ(job.PrintHeader(context_.get(), &area, 4), 0);
  std::vector<Line> lines = Lines(Take());
  EXPECT_TRUE(Drew(lines, "week 9-10"));
  EXPECT_TRUE(Drew(lines, "day 60-73"));

  // Mode 0: the title alone.
  area = page_;
  ASSERT_EQ(job.PrintHeader(context_.get(), &area, 0), 0);
  lines = Lines(Take());
  ASSERT_EQ(lines.size(), 3u);  // centre first, then the empty sides
  EXPECT_EQ(lines[0].text, "Overflow");
  EXPECT_EQ(lines[1].text, "");
  EXPECT_EQ(lines[2].text, "");
  Close();
}

TEST_F(PrintingJobTest, FooterNamesTheSignedOnUserInEachScheme) {
  Start();
  SignOn(kMarenId, "maren-sample");
  ASSERT_TRUE(db_->IsSignedOn());
  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());  // the user's time format
  TestJob job;
  job.SetSubject(21132, &kTobinId, k1Mar1999);
  struct Case {
    int columns, rows;
    std::string pattern;
  } cases[] = {
      {1, 1, "Printed for Maren Lindqvist \\(Dec 14, 2026 @ 0?11:00 ?([ap]m)?\\)"},
      {2, 2, "Maren Lindqvist \\(Dec 14, 2026\\)"},  // the smallest scheme
  };
  for (const Case& c : cases) {
    Open(c.columns, c.rows);
    ASSERT_EQ(job.Prepare(context_.get()), 0);
    EXPECT_STREQ(job.GetPrintedBy().GetBuffer(), "Maren Lindqvist");
    EXPECT_STREQ(job.GetOwnerName().GetBuffer(), "Tobin Okafor");
    job.SetPageNumber(4);
    KDR_PrintArea area = page_;
    ASSERT_EQ(job.PrintPage(context_.get(), &area), 0);
    std::vector<Line> lines = Lines(Take());
    bool found = false;
    for (const Line& l : lines) found = found || std::regex_match(l.text, std::regex(c.pattern));
    std::string all;
    for (const Line& l : lines) all += l.text + "|";
    EXPECT_TRUE(found) << c.columns << "x" << c.rows << ": " << all;
    EXPECT_TRUE(Drew(lines, "Tobin Okafor"));  // the header's centre
    EXPECT_TRUE(Drew(lines, "page 4"));
    EXPECT_LT(area.GetBottom(), page_.GetBottom());
    Close(c.columns == 1 ? "print_job_header_footer.png" : "");
  }
  KDR_GenPrefsDlog::ResetLoaded();
  // Rendered: the names come out of the interpreter as text.
  qvprint::GsResult r = qvprint::RunGs("-sDEVICE=txtwrite -sOutputFile=-", "letter",
                                       file_->GetPath());
  EXPECT_NE(r.output.find("Maren Lindqvist (Dec 14, 2026)"), std::string::npos) << r.output;
}

TEST_F(PrintingJobTest, FooterWithoutUserKeepsBrandAndPageNumber) {
  Open();
  TestJob job;
  ASSERT_EQ(job.Prepare(context_.get()), 0);
  EXPECT_STREQ(job.GetPrintedBy().GetBuffer(), "");
  job.SetPageNumber(7);
  KDR_PrintArea area = page_;
  ASSERT_EQ(job.PrintPrintedFor(context_.get(), &area), 0);
  std::vector<Line> lines = Lines(Take());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "");
  EXPECT_FALSE(lines[1].text.empty());  // the brand
  EXPECT_EQ(lines[2].text, "page 7");
  Close();
}

TEST_F(PrintingJobTest, OverflowPageUsesOneColumnThenTwo) {
  Open();
  TestJob job;
  ASSERT_EQ(job.Prepare(context_.get()), 0);
  long middle = (page_.GetLeft() + page_.GetRight()) / 2;

  // Fits the left column: the right one stays empty and continued clears.
  KDR_FormatedText small;
  small.AddText("alpha beta gamma", 0);
  job.SetContinued(1);
  KDR_PrintArea area = page_;
  ASSERT_EQ(job.PrintOverflowPage(context_.get(), &area, &small), 0);
  std::vector<Line> lines = Lines(Take());
  EXPECT_EQ(job.IsContinued(), 0);
  EXPECT_EQ(job.IsFinished(), 0);
  bool empty = false;
  small.IsEmpty(empty);
  EXPECT_TRUE(empty);
  int words = 0;
  for (const Line& l : lines) {
    if (l.text == "alpha" || l.text == "beta" || l.text == "gamma" ||
        l.text.find("alpha") != std::string::npos) {
      ++words;
      EXPECT_LT(l.x, middle) << l.text;
    }
  }
  EXPECT_GT(words, 0);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const Line& l) { return l.text == "Overflow"; }),
            2);

  // More than a column, on a sheet of its own: the rest goes right; what is left stays for the
  // next page and the job goes on.
  KDR_FormatedText big;
  for (int i = 0; i < 400; ++i) big.AddText(("line" + std::to_string(i) + "\n").c_str(), 0);
  ASSERT_EQ(dc_->EndPage(), 0);
  ASSERT_EQ(dc_->StartPage(), 0);
  Take();
  job.SetContinued(1);
  area = page_;
  ASSERT_EQ(job.PrintOverflowPage(context_.get(), &area, &big), 0);
  lines = Lines(Take());
  bool left = false, right = false;
  for (const Line& l : lines) {
    if (l.text == "line0") left = l.x < middle;
    if (l.text.rfind("line", 0) == 0 && l.x > middle) right = true;
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
  big.IsEmpty(empty);
  EXPECT_FALSE(empty);
  EXPECT_EQ(job.IsContinued(), 1);
  EXPECT_EQ(job.IsFinished(), 0);
  Close("print_job_overflow.png");
}

TEST_F(PrintingJobTest, OverflowPageThatTakesNoWordEndsTheJob) {
  Open();
  TestJob job;
  ASSERT_EQ(job.Prepare(context_.get()), 0);
  KDR_FormatedText text;
  text.AddText("never fits", 0);
  job.SetContinued(1);
  // A page with room for the title bar and the footer but not for a line.
  KDR_PrintArea area;
  area.SetSubArea(page_, 0, 0, 1000, 80);
  ASSERT_EQ(job.PrintOverflowPage(context_.get(), &area, &text), 0);
  std::vector<Line> lines = Lines(Take());
  EXPECT_FALSE(Drew(lines, "never"));
  EXPECT_TRUE(Drew(lines, "Overflow"));
  bool empty = true;
  text.IsEmpty(empty);
  EXPECT_FALSE(empty);
  EXPECT_EQ(job.IsFinished(), 1);
  EXPECT_EQ(job.IsContinued(), 0);
  EXPECT_TRUE(recorder_.HasInternal("KDR_PrintingJob", KDR_PrintingJob::kStalledOverflow));
  Close();
}

TEST_F(PrintingJobTest, CopiesCarryTheSubjectNamesAndFlags) {
  Start();
  SignOn(kMarenId, "maren-sample");
  Open();
  TestJob job;
  job.SetSubject(21008, &kTobinId, k7Mar1999);
  ASSERT_EQ(job.Prepare(context_.get()), 0);
  job.SetContinued(1);
  job.SetPageNumber(3);
  std::unique_ptr<KDR_CorePrintingJob> copy(job.Clone());
  auto* c = static_cast<TestJob*>(copy.get());
  VELAPI_xItemId owner = {0, 0};
  uint16_t day = 0;
  c->GetOwner(&owner);
  c->GetDay(&day);
  EXPECT_EQ(owner.number, kTobinId.number);
  EXPECT_EQ(day, k7Mar1999);
  EXPECT_STREQ(c->GetTitle().GetBuffer(), "Overflow");
  EXPECT_STREQ(c->GetPrintedBy().GetBuffer(), "Maren Lindqvist");
  EXPECT_STREQ(c->GetOwnerName().GetBuffer(), "Tobin Okafor");
  EXPECT_EQ(c->IsContinued(), 1);
  EXPECT_EQ(c->IsPrepared(), 1);
  EXPECT_EQ(c->GetPageNumber(), 3);
  TestJob fresh;
  EXPECT_STREQ(fresh.GetTitle().GetBuffer(), "Untitled");
  EXPECT_EQ(fresh.IsFinished(), 1);
  Close();
}

}  // namespace
