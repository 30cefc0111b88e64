// A text of 20,000 lines (about 50,000 words) flowed through a text job
// onto the "Portrait" and the "Four pages on one" layouts: time per run,
// sheets and output bytes; the interpreter's nullpage time over the same
// file is measured once beside it as a reference.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/engine/KDR_Printloop.h"
#include "print/text/KDR_TextJob.h"
#include "ui/CFile.h"

namespace {

// A page job that prints its text job page by page.
class TextPages : public KDR_CorePrintingJob {
 public:
  explicit TextPages(KDR_TextJob* text) : m_text(text) {}
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override {
    uint32_t rc = m_text->PrintText(context, area, 0);
    if (m_text->IsFinished() != 0) SetFinished(1);
    return static_cast<int>(rc);
  }
  KDR_CorePrintingJob* Clone() override { return new TextPages(*this); }

 private:
  KDR_TextJob* m_text;
};

const char* const kWords[] = {"meeting", "with", "the", "team", "about", "plans",
                              "for",     "next", "quarter", "budget"};

void FillText(KDR_TextJob& job) {
  for (int line = 0; line < 20000; ++line) {
    std::string text;
    int words = 2 + line % 4;  // 2-5 words, 3.5 on average
    for (int w = 0; w < words; ++w) {
      text += kWords[(line + w) % 10];
      text += w + 1 < words ? " " : "\n";
    }
    job.AddText(text.c_str(), 0);
  }
}

void PrintText(benchmark::State& state) {
  const int layout = static_cast<int>(state.range(0));
  char path[] = "/tmp/qv-bench-print-XXXXXX";
  int fd = mkstemp(path);
  close(fd);
  long sheets = 0;
  for (auto _ : state) {
    CFile file(path);
    CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
    dc.StartDoc();
    KDR_PrintingContext context(nullptr, nullptr);
    KDR_PrintingOptions options;
    options.SetDefaults(layout);
    context.Init(&dc, KDR_PagesToPrint(), options);
    KDR_TextJob text(nullptr);
    text.Setup(&context, nullptr);
    FillText(text);
    context.AddJob(21001, new TextPages(&text));
    sheets = 0;
    for (uint16_t s = 1; context.HasMoreToPrint() != 0; ++s) {
      if (KDR_Printloop::PrintSheets(&context, s) != 0) break;
      ++sheets;
    }
    KDR_Printloop::EndDocument(&context);
  }
  struct stat st {};
  stat(path, &st);
  state.counters["sheets"] = static_cast<double>(sheets);
  state.counters["bytes"] = static_cast<double>(st.st_size);
  auto start = std::chrono::steady_clock::now();
  std::string gs = std::string("gs -q -dSAFER -dBATCH -dNOPAUSE -sPAPERSIZE=letter -dFIXEDMEDIA "
                               "-sDEVICE=nullpage '") + path + "' >/dev/null 2>&1";
  int rc = std::system(gs.c_str());
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["gs_nullpage_ms"] = rc == 0 ? seconds * 1000 : -1;
  unlink(path);
}

}  // namespace

BENCHMARK(PrintText)->Arg(21040)->Arg(21070)->Unit(benchmark::kMillisecond);
