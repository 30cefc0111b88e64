// Every layout job's saved state prints its sheet again identically: a
// device that says it is a preview prints a later sheet, then steps back
// to an earlier one and forward again.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_Printloop.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_PrintingJobDaily.h"
#include "print/layouts/KDR_PrintingJobDayList.h"
#include "print/layouts/KDR_PrintingJobMonthly.h"
#include "print/layouts/KDR_PrintingJobWeekly.h"
#include "tests/data/data_fixture.h"
#include "tests/print/engine/ps_test_support.h"
#include "foundation/CFile.h"

namespace {

// Integer division drops the time of day. Day numbers run one above minutes / 1440, hence the + 1.
constexpr uint16_t kMonday = kSampleWeek / 1440 + 1;
// Sample times are stored in UTC and local time is an hour ahead, so Local(2, 8) is 2 * 1440 + 7 *
// 60 = 3300 minutes after the week's start. Minutes may pass 59, as they are simply added.
constexpr uint32_t Local(int day, int hour, int minute = 0) {
  return kSampleWeek + day * 1440 + (hour - 1) * 60 + minute;
}

// Still writes PostScript to its file, so a sheet printed for preview can be compared as text.
class PreviewDevice : public CPostScriptDeviceContext {
 public:
  using CPostScriptDeviceContext::CPostScriptDeviceContext;
  int IsPreview() override { return 1; }
};

TEST_F(DataTest, LayoutJobsPrintASavedSheetAgainIdentically) {
  Start();
  SignOn();
  // Enough for every layout to run over: 48 meetings and 12 notes on
  // Wednesday the 16th.
  for (int i = 0; i < 48; ++i) {
    // Ten minutes each, back to back: number 47 starts 470 minutes after 08:00, at 15:50, and ends
    // at 16:00.
    char title[40];
    std::snprintf(title, sizeof title, "Appointment %02d", i);
    CreateEntry({kMarenId}, Local(2, 8, i * 10), 10, title);
  }
  for (int i = 0; i < 12; ++i) {
    char title[40];
    std::snprintf(title, sizeof title, "Note %02d", i);
    CreateEntry({kMarenId}, Local(2, 12), 0, title, 3);
  }
  struct Case {
    const char* what;
    uint16_t code;
    std::function<KDR_PrintingJob*()> make;
    uint16_t later;  // the sheet printed before stepping back to `later - 1`
  };
  KDR_SharedData* cache = Cache();
  const Case cases[] = {
      {"daily", 21001,
       [&] {
         auto* j = new KDR_PrintingJobDaily(cache);
         j->SetSubject(21001, &kMarenId, kMonday + 2);
         return j;
       },
       2},
      {"weekly", 21002,
       [&] {
         auto* j = new KDR_PrintingJobWeekly(cache);
         j->SetSubject(21002, &kMarenId, kMonday);
         return j;
       },
       2},
      {"monthly", 21003,
       [&] {
         auto* j = new KDR_PrintingJobMonthly(cache);
         // Monday is the 14th, so 13 days back is the 1st of December.
         j->SetSubject(21003, &kMarenId, kMonday - 13);
         return j;
       },
       2},
      {"day list", 21004,
       [&] {
         auto* j = new KDR_PrintingJobDayList(cache);
         j->SetSubject(21004, &kMarenId, kMonday);
         return j;
       },
       3},
  };
  for (const Case& c : cases) {
    // Directory, device and context are new for each case, so no output or saved sheet state
    // carries over from the layout before.
    qvprint::ScratchDir dir;
    CFile file(dir.Path("preview.ps").c_str());
    PreviewDevice dc(&file, "fonts", 0, 8500, 11000);
    ASSERT_EQ(dc.StartDoc(), 0);
    KDR_PrintingContext context(db_.get(), cache);
    KDR_PrintingOptions o;
    o.SetDefaults(21040);
    o.dayColumn1 = 21015;
    KDR_PagesToPrint request;
    request.use24HourClock = 1;
    request.firstDay = kMonday - 1;
    request.lastDay = kMonday + 5;
    ASSERT_EQ(context.Init(&dc, request, o), 0);
    context.AddJob(c.code, c.make());
    file.Flush();
    size_t seen = qvprint::ReadFile(file.GetPath()).size();  // the prolog stays out
    // Prints sheet n and returns only the text it added. The flush must come before the read, and
    // `seen` moves on each time, so reprinted sheets are cut out as cleanly as first ones.
    auto sheet = [&](uint16_t n) {
      EXPECT_EQ(KDR_Printloop::PrintSheets(&context, n), 0) << c.what << " sheet " << n;
      file.Flush();
      std::string all = qvprint::ReadFile(file.GetPath());
      std::string fresh = all.substr(seen);
      seen = all.size();
      return fresh;
    };
    std::vector<std::string> first;
    // Sheets count from 1 and the vector from 0. With `later` 3 the whole order is 1, 2, 3, 2, 3.
    for (uint16_t n = 1; n <= c.later; ++n) first.push_back(sheet(n));
    const uint16_t back = static_cast<uint16_t>(c.later - 1);
    EXPECT_EQ(sheet(back), first[back - 1]) << c.what << ": sheet " << back << " again";
    EXPECT_EQ(sheet(c.later), first[c.later - 1]) << c.what << ": sheet " << c.later << " again";
    // Without this, a job that printed the same sheet whatever number it was asked for would pass
    // both checks above.
    EXPECT_NE(first[c.later - 1], first[back - 1]) << c.what;
  }
}

}  // namespace
