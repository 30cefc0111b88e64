// The print loop over a real PostScript device: jobs spread over the page
// grid and over sheets, page numbers, cut lines, catching up on skipped
// sheets, a run without jobs, a job never prepared, and a preview that
// steps back to a saved sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/CBusyCursor.h"
#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_CorePrintingJob.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_Printloop.h"
#include "print/engine/KDR_PrintingContext.h"
#include "ps_test_support.h"
#include "tests/data/report_recorder.h"
#include "foundation/CFile.h"

namespace {

// Prints "<name> <page number>" on each of its pages.
class PagesJob : public KDR_CorePrintingJob {
 public:
  // The count in left covers the pages still to print, and GetPageNumber() comes from the base, so
  // a test can tell a job's own progress from the numbering of the whole run.
  PagesJob(std::string name, int pages) : name(std::move(name)), left(pages) {}
  // The job itself tells the loop when it is done, by SetFinished(1) on its last page. With pages
  // = 2 the first call leaves left at 1 and the job stays open; the second brings it to 0 and
  // closes it. The count drops after drawing, so a job made with 0 pages still prints one.
  int PrintPage(KDR_PrintingContext*, KDR_PrintArea* area) override {
    std::string text = name + " " + std::to_string(GetPageNumber());
    int status = area->DrawTextAligned(text.c_str(), 0, 0);
    if (--left <= 0) SetFinished(1);
    return status;
  }
  // The copy takes left along with the name, so a clone made in mid-run carries on from the same
  // page as the job it was taken from.
  KDR_CorePrintingJob* Clone() override { return new PagesJob(*this); }
  std::string name;
  int left;
};

// Writes the same PostScript as its base and differs only in answering that it is a preview.
class PreviewDevice : public CPostScriptDeviceContext {
 public:
  using CPostScriptDeviceContext::CPostScriptDeviceContext;
  int IsPreview() override { return 1; }
};

// One print run into a scratch file. The members depend on each other in the order they are
// declared: the file's path needs dir, the device writes to file, and the context is started on
// the device. They are destroyed in reverse, so the file outlives the device that points to it.
struct Loop {
  // Landscape swaps the paper's sides as well as setting the flag: 8500 by 11000 becomes 11000 by
  // 8500.
  explicit Loop(int layout, bool preview = false, int cutLines = 0, int landscape = 0)
      : file(dir.Path("loop.ps").c_str()),
        dc(preview ? new PreviewDevice(&file, "fonts", landscape, landscape ? 11000 : 8500,
                                       landscape ? 8500 : 11000)
                   : new CPostScriptDeviceContext(&file, "fonts", landscape,
                                                  landscape ? 11000 : 8500,
                                                  landscape ? 8500 : 11000)),
        context(nullptr, nullptr) {
    EXPECT_EQ(dc->StartDoc(), 0);
    KDR_PrintingOptions o;
    o.SetDefaults(layout);
    o.cutLines = cutLines;
    EXPECT_EQ(context.Init(dc.get(), KDR_PagesToPrint(), o), 0);
    // Discards what StartDoc and Init wrote, so that a test's first Take() returns only the output
    // of its own sheets.
    Take();
  }
  // Returns what was written since the previous call. The file is read back through its path, so
  // buffered output has to be flushed first, and seen remembers how far the earlier calls got.
  std::string Take() {
    file.Flush();
    std::string all = qvprint::ReadFile(file.GetPath());
    std::string fresh = all.substr(seen);
    seen = all.size();
    return fresh;
  }
  // The texts the jobs printed, in order.
  static std::vector<std::string> Texts(const std::string& out) {
    std::vector<std::string> texts;
    size_t at = 0;
    // A printed text is a line of the form "(text) S". For "\n(a 1) S\n" at is 0 and end is 5, so
    // the 3 characters from position 2 are taken. The search goes on from the closing parenthesis,
    // because the newline after S may already open the next text.
    while ((at = out.find("\n(", at)) != std::string::npos) {
      size_t end = out.find(") S\n", at);
      texts.push_back(out.substr(at + 2, end - at - 2));
      at = end;
    }
    return texts;
  }
  static int Count(const std::string& out, const std::string& what) {
    int n = 0;
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
    return n;
  }
  qvprint::ScratchDir dir;
  CFile file;
  std::unique_ptr<CPostScriptDeviceContext> dc;
  KDR_PrintingContext context;
  size_t seen = 0;
};

TEST(Printloop, JobsFillTheGridSheetBySheet) {
  struct Sheet {
    std::vector<std::string> texts;
    int more;
  };
  // Here more is what HasMoreToPrint() must answer once that sheet is out: 1 on every sheet but
  // the last.
  struct Case {
    const char* what;
    int layout;
    std::vector<std::pair<std::string, int>> jobs;
    std::vector<Sheet> sheets;
  } cases[] = {
      {"three daily jobs on two pages a sheet", 21068, {{"a", 1}, {"b", 1}, {"c", 1}},
       {{{"a 1", "b 2"}, 1}, {{"c 3"}, 0}}},
      {"one job over three sheets", 21040, {{"long", 3}},
       {{{"long 1"}, 1}, {{"long 2"}, 1}, {{"long 3"}, 0}}},
      {"jobs keep their order", 21070, {{"first", 3}, {"second", 2}},
       {{{"first 1", "first 2", "first 3", "second 4"}, 1}, {{"second 5"}, 0}}},
  };
  for (const Case& c : cases) {
    Loop loop(c.layout);
    // Page numbers run on through the whole document and do not restart with each job: "c 3" is
    // the only page of job c but the third of the run.
    for (const auto& j : c.jobs) loop.context.AddJob(21001, new PagesJob(j.first, j.second));
    for (size_t s = 0; s < c.sheets.size(); ++s) {
      // Sheets count from 1, while s counts from 0.
      ASSERT_EQ(KDR_Printloop::PrintSheets(&loop.context, static_cast<uint16_t>(s + 1)), 0);
      std::string out = loop.Take();
      EXPECT_EQ(Loop::Texts(out), c.sheets[s].texts) << c.what << " sheet " << s + 1;
      // However many pages share the sheet, the paper is ejected once.
      EXPECT_EQ(Loop::Count(out, "showpage\n"), 1) << c.what;
      EXPECT_EQ(loop.context.HasMoreToPrint(), c.sheets[s].more) << c.what << " " << s + 1;
    }
    EXPECT_EQ(KDR_Printloop::EndDocument(&loop.context), 0);
  }
}

TEST(Printloop, CutLinesCatchingUpAndEmptyRuns) {
  Loop cut(21070, false, 1);
  cut.context.AddJob(21001, new PagesJob("p", 4));
  ASSERT_EQ(KDR_Printloop::PrintSheets(&cut.context, 1), 0);
  std::string out = cut.Take();
  // Each dash pattern must be followed by a return to the solid line, hence the equal counts; a
  // pattern left on would also dash the strokes drawn after it.
  EXPECT_EQ(Loop::Count(out, "[41] 0 setdash\n"), 4);
  EXPECT_EQ(Loop::Count(out, "[] 0 setdash\n"), 4);
  EXPECT_EQ(Loop::Count(out, " L\n"), 8);

  Loop skip(21040);
  skip.context.AddJob(21001, new PagesJob("s", 5));
  ASSERT_EQ(KDR_Printloop::PrintSheets(&skip.context, 2), 0);  // sheets 1 and 2
  EXPECT_EQ(Loop::Texts(skip.Take()), (std::vector<std::string>{"s 1", "s 2"}));
  // Sheet 2 is already committed, so asking for 4 prints the two sheets in between and repeats
  // nothing. The fifth page keeps the job open throughout.
  ASSERT_EQ(KDR_Printloop::PrintSheets(&skip.context, 4), 0);
  EXPECT_EQ(Loop::Texts(skip.Take()), (std::vector<std::string>{"s 3", "s 4"}));
  EXPECT_EQ(skip.context.GetCommittedSheet(), 4);

  Loop empty(21040);
  // A run without jobs is no error: it succeeds, but neither ejects a page nor writes the page
  // scale, and the interpreter must still accept the file.
  ASSERT_EQ(KDR_Printloop::PrintSheets(&empty.context, 1), 0);
  EXPECT_EQ(empty.context.HasMoreToPrint(), 0);
  ASSERT_EQ(KDR_Printloop::EndDocument(&empty.context), 0);
  std::string doc = qvprint::ReadFile(empty.file.GetPath());
  EXPECT_EQ(doc.find("showpage"), std::string::npos);
  EXPECT_EQ(doc.find("0.072 0.072 scale"), std::string::npos);
  EXPECT_EQ(qvprint::RunGs("-q -sDEVICE=nullpage", "letter", empty.file.GetPath()).exitCode, 0);
}

// A job whose own preparation forgets the base's.
class LazyJob : public PagesJob {
 public:
  LazyJob() : PagesJob("lazy", 1) {}
  int Prepare(KDR_PrintingContext*) override { return 0; }
};

TEST(Printloop, JobNeverPreparedEndsTheSheet) {
  ReportRecorder reports;
  Loop loop(21068);
  loop.context.AddJob(21001, new PagesJob("ok", 1));
  loop.context.AddJob(21001, new LazyJob);
  // The unprepared job does not show in the return value. It appears only as the internal report,
  // while the good job's text stays on the sheet and the sheet is committed.
  ASSERT_EQ(KDR_Printloop::PrintSheets(&loop.context, 1), 0);
  EXPECT_TRUE(reports.HasInternal("KDR_Printloop", 500));
  std::string out = loop.Take();
  EXPECT_EQ(Loop::Texts(out), (std::vector<std::string>{"ok 1"}));
  EXPECT_EQ(Loop::Count(out, "showpage\n"), 1);  // the sheet still ends
  EXPECT_EQ(loop.context.GetCommittedSheet(), 1);
}

TEST(Printloop, PreviewStepsBackToSavedSheets) {
  Loop loop(21040, true);
  loop.context.AddJob(21001, new PagesJob("v", 3));
  for (uint16_t s = 1; s <= 3; ++s) ASSERT_EQ(KDR_Printloop::PrintSheets(&loop.context, s), 0);
  EXPECT_EQ(loop.context.HasMoreToPrint(), 0);
  loop.Take();
  // Sheet 2 lies behind the committed sheet 3, so the loop goes back instead of catching up. The
  // job has page 3 ahead of it again, which is why HasMoreToPrint() returns to 1.
  ASSERT_EQ(KDR_Printloop::PrintSheets(&loop.context, 2), 0);
  EXPECT_EQ(Loop::Texts(loop.Take()), (std::vector<std::string>{"v 2"}));
  EXPECT_EQ(loop.context.HasMoreToPrint(), 1);
  ASSERT_EQ(KDR_Printloop::PrintSheets(&loop.context, 3), 0);
  EXPECT_EQ(Loop::Texts(loop.Take()), (std::vector<std::string>{"v 3"}));
  EXPECT_EQ(loop.context.HasMoreToPrint(), 0);
}

// A page with a frame, a title bar and its number.
class FramedJob : public PagesJob {
 public:
  using PagesJob::PagesJob;
  // Stops at the first step that fails. The base's PrintPage comes last and is then skipped, so
  // the page is not counted and the job is not marked finished.
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override {
    int status = area->DrawRect(0, 0, 1000, 1000);
    std::string number = std::to_string(GetPageNumber());
    if (status == 0)
      status = area->PrintTitleBar(name.c_str(), "Two pages on one", number.c_str(), nullptr,
                                   nullptr);
    if (status == 0) status = PagesJob::PrintPage(context, area);
    return status;
  }
  // Needed although the base has a Clone: the inherited one would make a plain PagesJob, and the
  // copy would lose its frame and title bar.
  KDR_CorePrintingJob* Clone() override { return new FramedJob(*this); }
};

TEST(Printloop, LandscapeTwoPagesOnOneSheet) {
  Loop loop(kLayoutTwoOnOne, false, 1, 1);
  loop.context.AddJob(21001, new FramedJob("left", 1));
  loop.context.AddJob(21001, new FramedJob("right", 1));
  ASSERT_EQ(KDR_Printloop::PrintSheets(&loop.context, 1), 0);
  EXPECT_EQ(loop.context.HasMoreToPrint(), 0);
  ASSERT_EQ(KDR_Printloop::EndDocument(&loop.context), 0);
  loop.file.Flush();
  std::string path = loop.file.GetPath();
  // The bbox device reports one bounding box for each page, so a count of 1 means that both jobs
  // share a single sheet.
  auto box = qvprint::RunGs("-q -sDEVICE=bbox", "letter", path);
  EXPECT_EQ(Loop::Count(box.output, "%%BoundingBox:"), 1) << box.output;
  std::string png = std::string(QV_BINARY_DIR) + "/print_loop_landscape_two_on_one.png";
  EXPECT_EQ(qvprint::RunGs("-q -sDEVICE=png16m -r100 -sOutputFile=" + png, "letter", path)
                .exitCode,
            0);
  // On the portrait paper the sheet is turned: the cut line between the
  // two pages runs across the middle of the paper, dashed.
  qvprint::GreyPage page = qvprint::RenderGrey(path, "letter", 1);
  // 11 inches at 300 dpi give 3300 rows, so the paper itself is still portrait.
  ASSERT_EQ(page.height, 3300);
  int best = 0;
  // Scans a band around the middle, 5500 of 11000. A pixel is about 3.3 units wide at 300 dpi, so
  // steps of 3 miss no row or column. Each change from light to dark starts a run: a solid line
  // gives 1, a dashed one many. Dashes of 41 with equal gaps repeat every 82 units, about 91 times
  // in 7500, which leaves some room above the limit of 80.
  for (int y = 5200; y <= 5800; y += 3) {
    int runs = 0;
    bool dark = false;
    for (int x = 500; x <= 8000; x += 3) {
      bool now = page.At(x, y) < 128;
      if (now && !dark) ++runs;
      dark = now;
    }
    best = std::max(best, runs);
  }
  EXPECT_GE(best, 80) << "no dashed cut line between the pages";
}

TEST(Printloop, EndDocumentSwitchesTheBusyCursor) {
  ReportRecorder services;
  {
    Loop preview(21040, true);
    ASSERT_EQ(KDR_Printloop::EndDocument(&preview.context), 0);
    EXPECT_EQ(services.busyOff, 1) << "the preview's marker switches the cursor off";
  }
  CBusyCursor::Enable(false);
  {
    // With the cursor disabled this marker must not switch it on. That proves the starting state,
    // so the later count of 1 can only come from EndDocument enabling it again.
    CBusyCursor quiet;
    quiet.Begin();
  }
  EXPECT_EQ(services.busyOn, 0);
  Loop printed(21040);
  ASSERT_EQ(KDR_Printloop::EndDocument(&printed.context), 0);
  {
    CBusyCursor marker;
    marker.Begin();
  }
  EXPECT_EQ(services.busyOn, 1) << "a printed run enables the busy cursor again";
}

}  // namespace
