// The printing context: the page grid and size scheme it lays out on a
// real PostScript device, the job walk, saved sheet states and the last
// sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_CorePrintingJob.h"
#include "print/engine/KDR_PrintingContext.h"
#include "ps_test_support.h"
#include "tests/data/report_recorder.h"
#include "foundation/CFile.h"

namespace {

// Lays out sheets with a printing context on a real PostScript device and checks the sub-pages,
// the size scheme and the jobs it walks. ContextRun starts the document; a test then calls Init
// with its options before it asks for the grid or adds jobs. Grid and Walk collect what the
// context's first/next calls yield, so that whole sequences can be compared. The job tests use
// numbered jobs to tell live ones from those saved for a sheet.
struct ContextRun {
  ContextRun(int landscape, int width, int height)
      : file(dir.Path("ctx.ps").c_str()), dc(&file, "fonts", landscape, width, height),
        context(nullptr, nullptr) {
    EXPECT_EQ(dc.StartDoc(), 0);
  }
  int Init(const KDR_PrintingOptions& o) { return context.Init(&dc, KDR_PagesToPrint(), o); }
  std::vector<KDR_SubPage> Grid() {
    std::vector<KDR_SubPage> out;
    KDR_SubPage p;
    int rc = context.GetFirstSubPage(&p.left, &p.top, &p.right, &p.bottom, &p.innerLeft,
                                     &p.innerTop, &p.innerRight, &p.innerBottom);
    while (rc == 0) {
      out.push_back(p);
      rc = context.GetNextSubPage(&p.left, &p.top, &p.right, &p.bottom, &p.innerLeft,
                                  &p.innerTop, &p.innerRight, &p.innerBottom);
    }
    // The walk has to end with 1, the code for no more sub-pages; another nonzero code would also
    // stop the loop.
    EXPECT_EQ(rc, 1);
    return out;
  }
  qvprint::ScratchDir dir;
  CFile file;
  CPostScriptDeviceContext dc;
  KDR_PrintingContext context;
};

KDR_PrintingOptions Layout(int id) {
  KDR_PrintingOptions o;
  o.SetDefaults(id);
  return o;
}

TEST(PrintingContext, GridAndSizeSchemeOfLetterLayouts) {
  struct Case {
    int columns, rows, scheme;
  } cases[] = {{1, 1, 2}, {2, 1, 1}, {2, 2, 0}};  // 7326, 3663, 1813
  for (const Case& c : cases) {
    ContextRun run(0, 8500, 11000);
    KDR_PrintingOptions o = Layout(21040);
    o.columns = c.columns;
    o.rows = c.rows;
    ASSERT_EQ(run.Init(o), 0);
    EXPECT_EQ(run.dc.GetSizeScheme(), c.scheme) << c.columns << "x" << c.rows;
    uint16_t count = 0;
    run.context.GetSubPageCount(&count);
    EXPECT_EQ(count, c.columns * c.rows);
  }
  ContextRun one(0, 8500, 11000);
  ASSERT_EQ(one.Init(Layout(21040)), 0);
  auto grid = one.Grid();
  ASSERT_EQ(grid.size(), 1u);
  // The margins are 550 on each side: 8500 - 550 = 7950 and 11000 - 550 = 10450.
  EXPECT_EQ(grid[0].left, 550);
  EXPECT_EQ(grid[0].top, 550);
  EXPECT_EQ(grid[0].right, 7950);
  EXPECT_EQ(grid[0].bottom, 10450);
}

// Taken as width * height / 10000, the four sheets give 3000, 3001, 5500 and 5501: scheme 0
// reaches up to 3000, scheme 1 up to 5500, and scheme 2 starts above that. The margins are zero so
// that the page area is the whole sheet.
TEST(PrintingContext, SchemeThresholdsOfThePageArea) {
  struct Case {
    int width, height, scheme;
  } cases[] = {{3000, 10000, 0}, {100, 300100, 1}, {5500, 10000, 1}, {100, 550100, 2}};
  for (const Case& c : cases) {
    ContextRun run(0, c.width, c.height);
    KDR_PrintingOptions o = Layout(21040);
    o.marginTop = o.marginBottom = o.marginLeft = o.marginRight = 0;
    ASSERT_EQ(run.Init(o), 0);
    EXPECT_EQ(run.dc.GetSizeScheme(), c.scheme) << c.width << "x" << c.height;
  }
}

TEST(PrintingContext, LandscapeSheetsTurnTheGrid) {
  // "Day-Timer Junior Desk  Landscape": a letter sheet, 1 x 2 in the options.
  ContextRun given(1, 11000, 8500);
  ASSERT_EQ(given.Init(Layout(21054)), 0);
  auto grid = given.Grid();
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_EQ(grid[0].top, grid[1].top);  // side by side on the turned paper
  EXPECT_LT(grid[0].right, grid[1].left);

  // "Two pages on one" takes the device's paper: 2 x 1 stays 2 x 1.
  ContextRun paper(1, 11000, 8500);
  ASSERT_EQ(paper.Init(Layout(21068)), 0);
  grid = paper.Grid();
  ASSERT_EQ(grid.size(), 2u);
  // Each half of the 11000 width keeps its own margin of 200, which leaves 400 between the two
  // pages.
  EXPECT_EQ(grid[0].left, 200);
  EXPECT_EQ(grid[0].right, 5500 - 200);
  EXPECT_EQ(grid[1].left, 5500 + 200);
  EXPECT_EQ(grid[1].bottom, 8500 - 200);
}

TEST(PrintingContext, LayoutWithoutColumnsOrRowsIsRefused) {
  for (int bad : {0, -1}) {
    ContextRun run(0, 8500, 11000);
    KDR_PrintingOptions o = Layout(21040);
    o.columns = bad;
    EXPECT_EQ(run.Init(o), KDR_PrintingContext::kBadGrid);
    // Columns are valid again here, so the second refusal can come only from the rows.
    o.columns = 1;
    o.rows = bad;
    EXPECT_EQ(run.Init(o), KDR_PrintingContext::kBadGrid);
  }
}

class CountingJob : public KDR_CorePrintingJob {
 public:
  explicit CountingJob(int n) : n(n) {}
  KDR_CorePrintingJob* Clone() override { return new CountingJob(*this); }
  int n;
};

std::vector<int> Walk(KDR_PrintingContext& c) {
  std::vector<int> seen;
  KDR_CorePrintingJob* job = nullptr;
  uint16_t key = 0;
  // The cast below holds because these tests add and save nothing but CountingJob objects.
  for (int rc = c.GetFirstJob(&key, &job); rc == 0; rc = c.GetNextJob(&key, &job))
    seen.push_back(static_cast<CountingJob*>(job)->n);
  return seen;
}

TEST(PrintingContext, SavedSheetStatesAndTheLastSheet) {
  ReportRecorder reports;
  ContextRun run(0, 8500, 11000);
  ASSERT_EQ(run.Init(Layout(21040)), 0);
  KDR_PrintingContext& c = run.context;
  for (int n = 1; n <= 3; ++n) c.AddJob(21001, new CountingJob(n));
  EXPECT_EQ(Walk(c), (std::vector<int>{1, 2, 3}));

  c.SetCurrentSheet(3);
  // A saved state stands in for the live jobs while its sheet is current. Saving again for sheet 3
  // drops job 30, and sheet 2, which has no saved state, still walks the live jobs.
  c.SaveSheetState({{21001, new CountingJob(30)}});
  c.SaveSheetState({{21001, new CountingJob(31)}, {21002, new CountingJob(32)}});  // replaces
  EXPECT_EQ(Walk(c), (std::vector<int>{31, 32}));
  c.SetCurrentSheet(2);
  EXPECT_EQ(Walk(c), (std::vector<int>{1, 2, 3}));

  // Remove the live jobs one by one while walking.
  KDR_CorePrintingJob* job = nullptr;
  int last = 0;
  c.IsLastSheet(&last, 2);
  EXPECT_EQ(last, 0);
  // Sheet 2 is current, so this walks the live jobs and not the saved ones. DeleteCurrentJob takes
  // out only the entry; the job itself is deleted here, and the walk can still go on from the
  // removed place.
  for (int rc = c.GetFirstJob(nullptr, &job); rc == 0; rc = c.GetNextJob(nullptr, &job)) {
    delete job;
    ASSERT_EQ(c.DeleteCurrentJob(), 0);
  }
  EXPECT_TRUE(Walk(c).empty());
  c.IsLastSheet(&last, 2);  // the preview saved sheet 3
  EXPECT_EQ(last, 0);
  // With no live jobs left and no state saved beyond sheet 3, this one is the last.
  c.IsLastSheet(&last, 3);
  EXPECT_EQ(last, 1);

  CountingJob core(0);
  // CountingJob overrides only Clone, so this is the base class's behaviour: a job counts as
  // finished until Prepare, and the base PrintPage prints nothing but returns 1 and reports
  // internal error 5000.
  EXPECT_EQ(core.IsFinished(), 1);
  EXPECT_EQ(core.Prepare(&c), 0);
  EXPECT_EQ(core.IsPrepared(), 1);
  EXPECT_EQ(core.IsFinished(), 0);
  EXPECT_EQ(core.PrintPage(&c, nullptr), 1);
  EXPECT_TRUE(reports.HasInternal("KDR_PrintingJob", 5000));
}

}  // namespace
