// The day grid job: the grid step of a range, the boxes and strip of a day
// from calserver through the agenda list, what a printed grid draws, and
// ranges without rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/layouts/KDR_AgendaList.h"
#include "print/layouts/KDR_DayGridJob.h"
#include "tests/data/data_fixture.h"
#include "tests/print/engine/ps_test_support.h"
#include "tests/print/layouts/layout_test_support.h"
#include "tests/print/text/marked_text.h"
#include "foundation/CFile.h"

namespace {

// A PostScript device over a scratch file with the default fonts.
struct Sheet {
  Sheet() : file(dir.Path("grid.ps").c_str()), dc(&file, "fonts", 0, 8500, 11000) {
    EXPECT_EQ(dc.StartDoc(), 0);
    EXPECT_EQ(dc.SetFonts(1, "DEFAULT", 1, "DEFAULT", 1), 0);
    EXPECT_EQ(dc.StartPage(), 0);
  }
  std::string Take() {
    file.Flush();
    std::string all = qvprint::ReadFile(file.GetPath());
    std::string fresh = all.substr(seen);
    seen = all.size();
    return fresh;
  }
  qvprint::ScratchDir dir;
  CFile file;
  CPostScriptDeviceContext dc;
  size_t seen = 0;
};

TEST(DayGridStep, RowsOfTheRange) {
  Sheet sheet;
  const int font = sheet.dc.FontSizeFor(1, 2);
  struct Case {
    const char* what;
    uint32_t first, last;
    int labelHeight;  // per mille of the grid
    bool rows;
    uint32_t step, label;
    int rowHeight;
  } cases[] = {
      // 36 rows from 8:00 at the top to 17:00 at the bottom.
      {"8:00 to 17:00, labels 20 high", 480, 1020, 20, true, 15, 60, 27},
      {"labels 30 high: rows of 30", 480, 1020, 30, true, 30, 60, 55},
      {"labels 60 high: rows of 60, bold every second", 480, 1020, 60, true, 60, 120, 111},
      {"a whole day, small labels", 0, 1440, 9, true, 15, 60, 10},
      {"a whole day, labels 10 high: rows of 30", 0, 1440, 10, true, 30, 60, 20},
      {"labels taller than the grid: one row of the whole range", 480, 600, 2000, true, 120, 240,
       1000},
      {"under 30 minutes", 480, 509, 20, false, 0, 0, 0},
      {"reversed", 1020, 480, 20, false, 0, 0, 0},
      {"empty", 480, 480, 20, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    KDR_DayGridJob job(nullptr);
    ASSERT_EQ(job.BuildDay(nullptr, nullptr, nullptr, c.first, c.last, KDR_TextOptions()), 0u);
    KDR_PrintArea grid(&sheet.dc);
    grid.SetRect(0, 0, 6000, font * 1000 / c.labelHeight);
    uint32_t step = 0, label = 0;
    int height = 0;
    EXPECT_EQ(job.GetGridStep(grid, &step, &label, &height), c.rows) << c.what;
    if (!c.rows) continue;
    EXPECT_EQ(step, c.step) << c.what;
    EXPECT_EQ(label, c.label) << c.what;
    EXPECT_EQ(height, c.rowHeight) << c.what;
  }
}

TEST(DayGridStep, WithoutRowsTheFrameAlone) {
  Sheet sheet;
  for (uint32_t last : {500u, 300u}) {
    KDR_DayGridJob job(nullptr);
    ASSERT_EQ(job.BuildDay(nullptr, nullptr, nullptr, 480, last, KDR_TextOptions()), 0u);
    KDR_PrintArea page(&sheet.dc);
    page.SetRect(500, 500, 4000, 10000);
    sheet.Take();
    ASSERT_EQ(job.PrintHourLabels(nullptr, &page, 1), 0);
    ASSERT_EQ(job.PrintGrid(nullptr, &page, "Monday", 1, 1, 0), 0);
    std::string out = sheet.Take();
    EXPECT_EQ(Occurrences(out, " R\n"), 2) << last;  // the banner's and the grid's frame
    EXPECT_EQ(Occurrences(out, " L\n"), 0) << last;  // no row lines
    EXPECT_EQ(Occurrences(out, ") S\n"), 2) << last;  // the titles, no labels
    EXPECT_EQ(job.IsFinished(), 1);
  }
}

class DayGridTest : public DataTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
    CreateEntry({kMarenId}, Local(0, 7), 120, "Early shift");
    CreateEntry({kMarenId}, Local(0, 16), 120, "Late shift");
    CreateEntry({kMarenId}, Local(0, 23), 120, "Night call");  // into Tuesday
    CreateEntry({kMarenId}, Local(0, 6), 60, "Dawn run");
    CreateEntry({kMarenId}, Local(0, 7), 60, "Warm-up");  // ends at the grid's top
    CreateEntry({kMarenId}, Local(0, 12), 0, "Call the bank", 3);
    list_.reset(new KDR_AgendaList(Cache()));
    ASSERT_EQ(list_->Create(), 0u);
    ASSERT_EQ(list_->FillForAgenda(3, kMarenId, kMonday, kMonday + 1), 0u);
    KDR_AgendaDays* maren = nullptr;
    ASSERT_EQ(list_->GetFirstAgenda(&maren), 0u);
    ASSERT_EQ(maren->GetFirstDay(&monday_, &mondayEntries_, nullptr), 0u);
    ASSERT_EQ(maren->GetNextDay(&tuesday_, &tuesdayEntries_, nullptr), 0u);
  }
  void TearDown() override {
    list_.reset();
    DataTest::TearDown();
  }
  // Box texts by title: {start, end, marked text}.
  struct Seen {
    uint32_t start, end;
    std::string text;
    bool operator==(const Seen& o) const {
      return start == o.start && end == o.end && text == o.text;
    }
    friend void PrintTo(const Seen& s, std::ostream* os) {
      *os << s.start << ".." << s.end << " \"" << s.text << "\"";
    }
  };
  static std::map<std::string, Seen> Boxes(KDR_DayGridJob& job) {
    std::map<std::string, Seen> out;
    for (const KDR_DayGridJob::Box& b : job.GetBoxes()) {
      std::string text = qvprint::Marked(*b.text);
      std::smatch m;
      std::regex_search(text, m, std::regex("[A-Z][a-z]+[ -][a-z]+"));
      out[m.str()] = {b.start, b.end, text};
    }
    return out;
  }
  std::unique_ptr<KDR_AgendaList> list_;
  KDR_EventDayList* monday_ = nullptr;
  KDR_EventDayList* mondayEntries_ = nullptr;
  KDR_EventDayList* tuesday_ = nullptr;
  KDR_EventDayList* tuesdayEntries_ = nullptr;
};

TEST_F(DayGridTest, BoxesAndStripOfADay) {
  KDR_DayGridJob job(Cache());
  ASSERT_EQ(job.BuildDay(nullptr, monday_, mondayEntries_, 480, 1020, KDR_TextOptions()), 0u);
  std::map<std::string, Seen> expected = {
      // Starts above the grid: its start time although start times are off.
      {"Early shift", {420, 540, "07:00  Early shift.\n"}},
      // Ends below the grid: its end time in parentheses.
      {"Late shift", {960, 1080, "Late shift. (18:00)"}},
      {"Weekly planning", {600, 660, "Weekly planning.\n"}},
  };
  EXPECT_EQ(Boxes(job), expected);
  // Outside the hours: in the strip, latest start first, then the notes;
  // the warm-up ends as the grid starts and has no height in it.
  EXPECT_EQ(qvprint::Marked(job.GetStrip()),
            "*23:00 *Night call.\n*07:00 *Warm-up.\n*06:00 *Dawn run.\n/Note: /Call the "
            "bank\n");

  KDR_DayGridJob next(Cache());
  ASSERT_EQ(next.BuildDay(nullptr, tuesday_, tuesdayEntries_, 480, 1020, KDR_TextOptions()), 0u);
  EXPECT_EQ(qvprint::Marked(next.GetStrip()).substr(0, 18), "*23:00 *Night call");

  // A clone taken before printing prints the same again.
  std::unique_ptr<KDR_CorePrintingJob> clone(job.Clone());

  // The grid prints three boxes: the one cut at the top, the one cut at
  // the bottom and the one inside; each cut edge is drawn twice.
  Sheet sheet;
  KDR_PrintArea page(&sheet.dc);
  page.SetRect(500, 500, 4500, 10000);
  sheet.Take();
  ASSERT_EQ(job.PrintHourLabels(nullptr, &page, 1), 0);
  ASSERT_EQ(job.PrintGrid(nullptr, &page, "Mon, Dec 14, 2026", 1, 1, 0), 0);
  std::string out = sheet.Take();
  EXPECT_EQ(Occurrences(out, " WR\n"), 3);
  EXPECT_NE(out.find("(Late ) S"), std::string::npos);
  for (const char* label : {"(08 ) S", "(16 ) S", "(15 ) S", "(30 ) S", "(45 ) S"})
    EXPECT_NE(out.find(label), std::string::npos) << label;
  EXPECT_EQ(job.IsFinished(), 1);  // the strip's text fitted

  KDR_PrintArea again(&sheet.dc);
  again.SetRect(500, 500, 4500, 10000);
  ASSERT_EQ(static_cast<KDR_DayGridJob*>(clone.get())->PrintHourLabels(nullptr, &again, 1), 0);
  ASSERT_EQ(static_cast<KDR_DayGridJob*>(clone.get())->PrintGrid(nullptr, &again,
                                                                 "Mon, Dec 14, 2026", 1, 1, 0),
            0);
  EXPECT_EQ(sheet.Take(), out);

  ASSERT_EQ(sheet.dc.EndPage(), 0);
  ASSERT_EQ(sheet.dc.EndDoc(), 0);
  sheet.file.Flush();
  std::string png = std::string(QV_BINARY_DIR) + "/print_day_grid.png";
  EXPECT_EQ(qvprint::RunGs("-q -sDEVICE=png16m -r100 -dLastPage=1 -sOutputFile=" + png, "letter",
                           sheet.file.GetPath())
                .exitCode,
            0);
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(DayGridTest, WithoutAStripOutsideMeetingsAreNotPrinted) {
  KDR_DayGridJob job(Cache());
  ASSERT_EQ(job.BuildDay(nullptr, monday_, nullptr, 480, 1020, KDR_TextOptions()), 0u);
  Sheet sheet;
  KDR_PrintArea page(&sheet.dc);
  page.SetRect(500, 500, 4500, 10000);
  sheet.Take();
  ASSERT_EQ(job.PrintGrid(nullptr, &page, "Monday", 1, 1, 1), 0);
  std::string out = sheet.Take();
  EXPECT_EQ(Occurrences(out, " GR\n"), 1 + 3);  // the banner and three boxes
  EXPECT_EQ(out.find("Night"), std::string::npos);
  EXPECT_EQ(out.find("Dawn"), std::string::npos);
  EXPECT_EQ(out.find("Warm"), std::string::npos);
}

// Meetings at the edges of the grid's hours, 8:00 to 17:00 on Monday: what
// has no height in the grid (it ends as the grid starts or starts as it
// ends) stands in the strip with the meetings wholly outside; what reaches
// into the grid is a box. Without a strip neither kind is printed. Each
// title is one word, so that the page shows whether it was drawn.
class DayGridEdgesTest : public DataTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
    for (const Edge& e : kEdges) CreateEntry({kMarenId}, e.start, e.minutes, e.title);
  }
  struct Edge {
    const char* title;
    uint32_t start, minutes;
    bool inStrip;     // with a strip: listed there, else a box
    bool drawnAlone;  // without a strip: drawn as a box
  };
  // Whether the page shows the title: drawn where a word of the sheet
  // can stand.
  static bool DrawnOnPage(const std::string& out, const char* title) {
    const size_t at = out.find(std::string("\n(") + title);
    if (at == std::string::npos) return false;
    const size_t move = out.rfind(" M\n", at);
    const size_t line = out.rfind('\n', move - 1);
    long x = -1, y = -1;
    return move != std::string::npos &&
           std::sscanf(out.c_str() + line + 1, "%ld %ld M", &x, &y) == 2 && x >= 0 &&
           x <= 8500 && y >= 0 && y <= 11000;
  }
  static constexpr Edge kEdges[] = {
      {"Dawn", Local(0, 6), 60, true, false},             // before the hours
      {"Prelude", Local(0, 7, 30), 30, true, false},      // ends at 8:00
      {"Nightshift", Local(-1, 23), 540, true, false},    // from Sunday, ends at 8:00
      {"Midnight", Local(-1, 23), 60, true, false},       // from Sunday, ends at 0:00
      {"Overlap", Local(0, 7), 120, false, true},         // from 7:00 into the grid
      {"Opening", Local(0, 8), 30, false, true},          // starts at 8:00
      {"Closing", Local(0, 16, 30), 30, false, true},     // ends at 17:00
      {"Overrun", Local(0, 16, 30), 60, false, true},     // from 16:30 past the grid
      {"Latecall", Local(0, 17), 30, true, false},        // starts at 17:00
      {"Overnight", Local(0, 17), 480, true, false},      // from 17:00 into Tuesday
      {"Evening", Local(0, 18), 30, true, false},         // after the hours
  };
};
constexpr DayGridEdgesTest::Edge DayGridEdgesTest::kEdges[];

TEST_F(DayGridEdgesTest, WhatHasNoHeightInTheGridStandsInTheStrip) {
  KDR_AgendaList list(Cache());
  ASSERT_EQ(list.Create(), 0u);
  ASSERT_EQ(list.FillForAgenda(3, kMarenId, kMonday, kMonday), 0u);
  KDR_AgendaDays* maren = nullptr;
  ASSERT_EQ(list.GetFirstAgenda(&maren), 0u);
  KDR_EventDayList *monday = nullptr, *entries = nullptr;
  ASSERT_EQ(maren->GetFirstDay(&monday, &entries, nullptr), 0u);
  for (bool strip : {true, false}) {
    SCOPED_TRACE(strip ? "with a strip" : "without a strip");
    KDR_DayGridJob job(Cache());
    ASSERT_EQ(job.BuildDay(nullptr, monday, strip ? entries : nullptr, 480, 1020,
                           KDR_TextOptions()),
              0u);
    const std::string listed = qvprint::Marked(job.GetStrip());  // before printing takes it
    Sheet sheet;
    KDR_PrintArea page(&sheet.dc);
    page.SetRect(500, 500, 7500, 10000);
    sheet.Take();
    ASSERT_EQ(job.PrintHourLabels(nullptr, &page, 1), 0);
    ASSERT_EQ(job.PrintGrid(nullptr, &page, "Mon, Dec 14, 2026", 1, 0, 0), 0);
    const std::string out = sheet.Take();
    for (const Edge& e : kEdges) {
      const bool drawn = DrawnOnPage(out, e.title);
      const bool inStrip = listed.find(e.title) != std::string::npos;
      if (strip) {
        EXPECT_EQ(inStrip, e.inStrip) << e.title;
        EXPECT_TRUE(drawn) << e.title;  // as a box or in the strip
      } else {
        EXPECT_FALSE(inStrip) << e.title;
        EXPECT_EQ(drawn, e.drawnAlone) << e.title;
      }
    }
    if (strip) {
      ASSERT_EQ(sheet.dc.EndPage(), 0);
      ASSERT_EQ(sheet.dc.EndDoc(), 0);
      sheet.file.Flush();
      const std::string png = std::string(QV_BINARY_DIR) + "/print_day_grid_edges.png";
      EXPECT_EQ(qvprint::RunGs("-q -sDEVICE=png16m -r100 -dLastPage=1 -sOutputFile=" + png,
                               "letter", sheet.file.GetPath())
                    .exitCode,
                0);
    }
  }
  EXPECT_TRUE(recorder_.reports.empty());
}

// On a grid from midnight to midnight every meeting of the day is a box
// but the one that ends as the day begins: the strip lists it, and without
// a strip it is not printed. The night shift from Sunday starts above the
// grid's top and is drawn from there.
TEST_F(DayGridEdgesTest, AGridFromMidnight) {
  KDR_AgendaList list(Cache());
  ASSERT_EQ(list.Create(), 0u);
  ASSERT_EQ(list.FillForAgenda(3, kMarenId, kMonday, kMonday), 0u);
  KDR_AgendaDays* maren = nullptr;
  ASSERT_EQ(list.GetFirstAgenda(&maren), 0u);
  KDR_EventDayList *monday = nullptr, *entries = nullptr;
  ASSERT_EQ(maren->GetFirstDay(&monday, &entries, nullptr), 0u);
  for (bool strip : {true, false}) {
    SCOPED_TRACE(strip ? "with a strip" : "without a strip");
    KDR_DayGridJob job(Cache());
    ASSERT_EQ(job.BuildDay(nullptr, monday, strip ? entries : nullptr, 0, 1440,
                           KDR_TextOptions()),
              0u);
    const std::string listed = qvprint::Marked(job.GetStrip());
    Sheet sheet;
    KDR_PrintArea page(&sheet.dc);
    page.SetRect(500, 500, 7500, 10000);
    sheet.Take();
    ASSERT_EQ(job.PrintHourLabels(nullptr, &page, 1), 0);
    ASSERT_EQ(job.PrintGrid(nullptr, &page, "Mon, Dec 14, 2026", 1, 0, 0), 0);
    const std::string out = sheet.Take();
    for (const Edge& e : kEdges) {
      const bool endsAtMidnight = std::string(e.title) == "Midnight";
      EXPECT_EQ(listed.find(e.title) != std::string::npos, strip && endsAtMidnight) << e.title;
      EXPECT_EQ(DrawnOnPage(out, e.title), strip || !endsAtMidnight) << e.title;
    }
    if (strip) {
      ASSERT_EQ(sheet.dc.EndPage(), 0);
      ASSERT_EQ(sheet.dc.EndDoc(), 0);
      sheet.file.Flush();
      const std::string png = std::string(QV_BINARY_DIR) + "/print_day_grid_midnight.png";
      EXPECT_EQ(qvprint::RunGs("-q -sDEVICE=png16m -r100 -dLastPage=1 -sOutputFile=" + png,
                               "letter", sheet.file.GetPath())
                    .exitCode,
                0);
    }
  }
  EXPECT_TRUE(recorder_.reports.empty());
}

}  // namespace
