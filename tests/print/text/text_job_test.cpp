// The text job: set-up and column templates, printing into areas until the
// text is used up, clones that print the same words again, and a framed
// text flowed over two pages.
#include <gtest/gtest.h>

#include <string>

#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/text/KDR_TextJob.h"
#include "tests/print/engine/ps_test_support.h"
#include "foundation/CFile.h"

namespace {

// Exercises the text job against a real PostScript device writing to a scratch file. Print opens
// the document and sets up the context; a test then sets up a job, adds text, prints it into one
// area after another and checks the job's state or the PostScript written so far. A job remembers
// how far it has printed and whether a frame is open, so areas must be given in reading order, and
// copies carry that state with them.
struct Print {
  explicit Print(int use24 = 0)
      : file(dir.Path("text.ps").c_str()), dc(&file, "fonts", 0, 8500, 11000),
        context(nullptr, nullptr) {
    EXPECT_EQ(dc.StartDoc(), 0);
    KDR_PrintingOptions o;
    o.SetDefaults(21040);
    KDR_PagesToPrint request;
    request.use24HourClock = static_cast<uint32_t>(use24);
    EXPECT_EQ(context.Init(&dc, request, o), 0);
  }
  std::string Output() {
    // The device writes through this file, so what is still buffered must reach the disk before it
    // is read.
    file.Flush();
    return qvprint::ReadFile(file.GetPath());
  }
  KDR_PrintArea Page(int top, int bottom) {
    KDR_PrintArea a(&dc);
    a.SetRect(1000, top, 7500, bottom);
    return a;
  }
  // The order of these members matters: the file needs the directory's path and the device needs
  // the file, and they are destroyed in the reverse order.
  qvprint::ScratchDir dir;
  CFile file;
  CPostScriptDeviceContext dc;
  KDR_PrintingContext context;
};

TEST(TextJob, SetupBuildsTheColumnTemplates) {
  // The 24-hour clock turns the sample "12:35pm" into "12:35", and a date in the template goes in
  // straight after the time. Without time columns only the tail is left.
  struct Case {
    int use24;
    uint32_t timeColumns, dateInTemplate, lead;
    const char* lead0;
    const char* time;
  } cases[] = {
      {0, 0, 0, 0, "", "AA"},
      {1, 1, 0, 1, "AAA", "12:35AA"},
      {0, 1, 0, 0, "", "12:35pmAA"},
      {1, 1, 1, 0, "", "12:3523 Sep, 1995 AAA"},
  };
  for (const Case& c : cases) {
    Print p(c.use24);
    KDR_TextJob job(nullptr);
    KDR_TextOptions o;
    o.TimeColumns = c.timeColumns;
    o.DateInTemplate = c.dateInTemplate;
    o.LeadColumn = c.lead;
    ASSERT_EQ(job.Setup(&p.context, &o), 0u);
    EXPECT_EQ(job.IsPrepared(), 1);
    EXPECT_STREQ(job.GetColumn(0).GetBuffer(), c.lead0);
    for (uint8_t k = 1; k <= 3; ++k) EXPECT_STREQ(job.GetColumn(k).GetBuffer(), c.time);
    EXPECT_STREQ(job.GetColumn(7).GetBuffer(), "HHHHHHHH");
  }
  // No options: the switches stay, the text is emptied.
  Print p;
  KDR_TextJob job(nullptr);
  KDR_TextOptions o;
  o.LeadColumn = 1;
  ASSERT_EQ(job.Setup(&p.context, &o), 0u);
  job.AddText("words", 0);
  // Null options are no reset to defaults: LeadColumn survives, while the words just added are
  // gone.
  ASSERT_EQ(job.Setup(&p.context, nullptr), 0u);
  EXPECT_EQ(job.GetTextOptions().LeadColumn, 1u);
  // Starts as false, so the check fails if IsEmpty does not set it.
  bool empty = false;
  job.IsEmpty(empty);
  EXPECT_TRUE(empty);
}

TEST(TextJob, PrintsUntilUsedUpAndClonesPrintAgain) {
  Print p;
  KDR_TextJob job(nullptr);
  ASSERT_EQ(job.Setup(&p.context, nullptr), 0u);
  KDR_PrintArea nothing = p.Page(1000, 5000);
  // A job without text is finished at its first area and does not ask for another.
  ASSERT_EQ(job.PrintText(&p.context, &nothing, 0), 0u);
  EXPECT_EQ(job.IsFinished(), 1);
  EXPECT_EQ(job.IsContinued(), 0);

  job.AddText("alpha\nbeta\ngamma\ndelta\n", 0);
  // Taken before anything is printed, so the clone starts at the first word however far the
  // original gets.
  KDR_CorePrintingJob* clone = job.Clone();
  // The height comes to 455, while three lines of 187 would need 561, so "gamma" has to wait for
  // the next area.
  KDR_PrintArea small = p.Page(1000, 1000 + 2 * 187 + 71 + 10);  // two lines
  ASSERT_EQ(job.PrintText(&p.context, &small, 0), 0u);
  EXPECT_EQ(job.IsFinished(), 0);
  EXPECT_EQ(job.IsContinued(), 1);
  std::string out = p.Output();
  EXPECT_NE(out.find("(alpha) S"), std::string::npos);
  EXPECT_EQ(out.find("(gamma) S"), std::string::npos);
  KDR_PrintArea rest = p.Page(6000, 9000);
  ASSERT_EQ(job.PrintText(&p.context, &rest, 0), 0u);
  EXPECT_EQ(job.IsFinished(), 1);
  out = p.Output();
  EXPECT_NE(out.find("(delta) S"), std::string::npos);

  auto* again = static_cast<KDR_TextJob*>(clone);
  KDR_PrintArea whole = p.Page(1000, 9000);
  // Output() gives the whole file, which already holds these words from the first job; only what
  // comes after this size is the clone's.
  size_t before = p.Output().size();
  ASSERT_EQ(again->PrintText(&p.context, &whole, 0), 0u);
  std::string second = p.Output().substr(before);
  for (const char* w : {"(alpha) S", "(beta) S", "(gamma) S", "(delta) S"})
    EXPECT_NE(second.find(w), std::string::npos) << w;
  delete clone;
}

TEST(TextJob, FramedTextOverTwoPagesAndTheFrameStaysWithItsText) {
  Print p;
  KDR_TextJob job(nullptr);
  ASSERT_EQ(job.Setup(&p.context, nullptr), 0u);
  // Control word 25 opens the frame and 26 closes it.
  job.AddIcon(25);
  job.AddIcon(1);
  job.AddText("A framed entry with a check box whose text runs on over the end of "
              "the first page and goes on on the second page.\n",
              1);
  // Enough lines to run past the first area, 2500 high, before the closing word is reached, so
  // that the page breaks inside the frame.
  for (int i = 0; i < 12; ++i) job.AddText("More of the same framed text.\n", 0);
  job.AddIcon(26);
  job.AddText("After the frame.\n", 0);

  ASSERT_EQ(p.dc.StartPage(), 0);
  KDR_PrintArea first = p.Page(8000, 10500);
  ASSERT_EQ(job.PrintText(&p.context, &first, 0), 0u);
  EXPECT_EQ(job.IsContinued(), 1);
  EXPECT_EQ(job.GetFrame().open, 1);
  KDR_CorePrintingJob* clone = job.Clone();
  EXPECT_EQ(static_cast<KDR_TextJob*>(clone)->GetFrame().open, 1);  // copied with the text
  ASSERT_EQ(p.dc.EndPage(), 0);

  // A text set up afresh has no open frame.
  KDR_TextJob other(nullptr);
  // The assignment brings the open frame along, so it is Setup that has to clear it.
  other = *static_cast<KDR_TextJob*>(clone);
  ASSERT_EQ(other.Setup(&p.context, nullptr), 0u);
  EXPECT_EQ(other.GetFrame().open, 0);
  delete clone;

  ASSERT_EQ(p.dc.StartPage(), 0);
  // The same job goes on where the first page stopped, reaches the closing word and uses up its
  // text.
  KDR_PrintArea second = p.Page(1000, 10500);
  ASSERT_EQ(job.PrintText(&p.context, &second, 0), 0u);
  EXPECT_EQ(job.IsFinished(), 1);
  EXPECT_EQ(job.GetFrame().open, 0);
  ASSERT_EQ(p.dc.EndPage(), 0);
  ASSERT_EQ(p.dc.EndDoc(), 0);
  // Ghostscript runs the whole finished document without drawing it; exit code 0 shows that the
  // PostScript is accepted. EndDoc must come first.
  auto run = qvprint::RunGs("-sDEVICE=nullpage", "letter", p.file.GetPath());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The %d becomes the page number, giving one picture per page for a look by eye.
  std::string png = std::string(QV_BINARY_DIR) + "/print_text_framed_%d.png";
  EXPECT_EQ(qvprint::RunGs("-q -sDEVICE=png16m -r100 -sOutputFile=" + png, "letter",
                           p.file.GetPath())
                .exitCode,
            0);
}

}  // namespace
