// What the layout tests share: the sample week's days and times, counting
// PostScript operators, and printing a job through the print loop onto the
// PostScript device sheet by sheet.
#ifndef QV_TESTS_PRINT_LAYOUTS_LAYOUT_TEST_SUPPORT_H
#define QV_TESTS_PRINT_LAYOUTS_LAYOUT_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_Printloop.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/engine/KDR_PrintingJob.h"
#include "tests/data/data_fixture.h"
#include "tests/print/engine/ps_test_support.h"
#include "foundation/CFile.h"

// The day id of the sample week's Monday, 14 December 2026.
constexpr uint16_t kMonday = kSampleWeek / 1440 + 1;
// Local time in minutes of the sample week's day (0 Monday) at the hour.
constexpr uint32_t Local(int day, int hour, int minute = 0) {
  return kSampleWeek + day * 1440 + (hour - 1) * 60 + minute;
}

// How often the text stands in the output.
inline int Occurrences(const std::string& out, const std::string& what) {
  int n = 0;
  for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
  return n;
}

namespace qvprint {

struct PrintedJob {
  std::vector<std::string> sheets;  // each sheet's output, the prologue with the first
  std::string document;             // the whole file, trailer included
};

// Prints the job under the layout code through the print loop onto a letter
// PostScript device over a scratch file of that name, sheet by sheet (at
// most `most`), and checks that Ghostscript reads the document. With a png
// name, the first sheet is rendered into the build folder.
inline PrintedJob PrintJob(KDR_Database* db, KDR_SharedData* cache,
                           const KDR_PrintingOptions& o, const KDR_PagesToPrint& request,
                           KDR_PrintingJob* job, uint16_t code, const char* name,
                           uint16_t most, const std::string& png) {
  PrintedJob printed;
  ScratchDir dir;
  CFile file(dir.Path(name).c_str());
  CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
  EXPECT_EQ(dc.StartDoc(), 0);
  KDR_PrintingContext context(db, cache);
  EXPECT_EQ(context.Init(&dc, request, o), 0);
  context.AddJob(code, job);
  size_t seen = 0;
  uint16_t sheet = 0;
  do {
    EXPECT_EQ(KDR_Printloop::PrintSheets(&context, ++sheet), 0);
    file.Flush();
    std::string all = ReadFile(file.GetPath());
    printed.sheets.push_back(all.substr(seen));
    seen = all.size();
  } while (context.HasMoreToPrint() != 0 && sheet < most);
  EXPECT_EQ(KDR_Printloop::EndDocument(&context), 0);
  file.Flush();
  GsResult r = RunGs("-sDEVICE=nullpage", "letter", file.GetPath());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  if (!png.empty()) {
    std::string out = std::string(QV_BINARY_DIR) + "/" + png;
    EXPECT_EQ(RunGs("-q -sDEVICE=png16m -r100 -dLastPage=1 -sOutputFile=" + out, "letter",
                    file.GetPath())
                  .exitCode,
              0);
  }
  printed.document = ReadFile(file.GetPath());
  return printed;
}

}  // namespace qvprint

#endif
