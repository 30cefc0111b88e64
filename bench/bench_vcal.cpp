// vCalendar 1.0 reader and writer against libical's vCalendar parser
// (libicalvcal): the same text of 450 events read many times (MB/s of
// input), and the tree read from it written back (MB/s of output); a text of
// 20,000 events that only ours reads and writes (libicalvcal gives up on
// texts of more than about 475 events).
//
// The reader is measured over the whole text in memory
// (vCal_ParseTreeFromTextGet); Vcal/read_stream/ours is the same read through
// a byte source, one call a byte, as a file import reads. The floor of a
// read is Vcal/read/memchr: the text's lines found with memchr, nothing
// else done. The writer likewise writes into a text in memory
// (vCal_ParseTreeToTextPutEx), and Vcal/write_stream/ours through a byte
// sink. Each read of ours also counts the heap it holds at its peak
// (peak_MB, peak_to_text: bytes of every live block by malloc_usable_size,
// the tree's included, over the text's size) and what the tree alone holds
// once read (tree_MB), from one untimed read.
//
// Names: Vcal/<read|read_stream|write|write_stream>/<ours|libical|memchr>/<events>.
#include <benchmark/benchmark.h>

#include <libical/vcc.h>
#include <libical/vobject.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_heap.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcal_writer.h"

namespace {

// A calendar of n events, as an agenda program exports them: times in UTC,
// a title, a location, a two-line description in quoted-printable, a class,
// a category, a priority, a reminder, a unique id; every tenth event repeats
// weekly.
std::string Calendar(int n) {
  std::string out = "BEGIN:VCALENDAR\r\nPRODID:-//Bench//Bench 1.0//EN\r\nVERSION:1.0\r\n";
  char buf[1024];
  for (int k = 0; k < n; ++k) {
    int day = 1 + k % 28, month = 1 + (k / 28) % 12, year = 2027 + k / 336 % 8;
    int hour = 8 + k % 9;
    snprintf(buf, sizeof buf,
             "BEGIN:VEVENT\r\n"
             "DTSTART:%04d%02d%02dT%02d0000Z\r\n"
             "DTEND:%04d%02d%02dT%02d4500Z\r\n"
             "SUMMARY:Planning meeting number %d with the harbour office\r\n"
             "LOCATION:Room Birch\r\n"
             "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:Agenda: budget, staffing and the "
             "release plan=0D=0ABring the minutes of meeting %d\r\n"
             "CLASS:PUBLIC\r\n"
             "CATEGORIES:MEETING\r\n"
             "PRIORITY:2\r\n"
             "AALARM:%04d%02d%02dT%02d4500Z\r\n"
             "UID:bench-%d@quorvane.example\r\n"
             "%s"
             "END:VEVENT\r\n",
             year, month, day, hour, year, month, day, hour, k, k, year, month, day, hour - 1,
             k, k % 10 == 0 ? "RRULE:W1 #10\r\n" : "");
    out += buf;
  }
  out += "END:VCALENDAR\r\n";
  return out;
}

const std::string& Text(int n) {
  static std::string small = Calendar(450), large = Calendar(20000);
  return n == 450 ? small : large;
}

struct Source {
  const char* p;
  const char* end;
};
uint32_t NextByte(void* stream, uint8_t* byte) {
  Source* s = static_cast<Source*>(stream);
  if (s->p == s->end) return VCAL_END_OF_STREAM;
  *byte = static_cast<uint8_t>(*s->p++);
  return 0;
}
uint32_t PutByte(void* stream, int byte) {
  static_cast<std::string*>(stream)->push_back(static_cast<char>(byte));
  return 0;
}

// Reads the text (through the byte source when stream); the tree (null on
// failure) and whether it read cleanly.
ParseTreeHandle* OurRead(const std::string& text, bool* clean, bool stream = false) {
  Source src{text.data(), text.data() + text.size()};
  ParseTreeHandle* tree = nullptr;
  char *errors = nullptr, *warnings = nullptr;
  uint32_t found = 0;
  char version[VCAL_VERSION_SIZE] = {0};
  uint32_t code =
      stream ? vCal_ParseTreeFromStreamGet(&tree, &src, NextByte, &errors, &warnings, nullptr,
                                           nullptr, &found, version)
             : vCal_ParseTreeFromTextGet(&tree, text.data(), text.size(), &errors, &warnings,
                                         nullptr, nullptr, &found, version);
  *clean = code == 0 && errors == nullptr && warnings == nullptr;
  free(errors);
  free(warnings);
  return tree;
}

int EventsIn(const ParseTreeHandle* tree) {
  return tree != nullptr && tree->firstCalendar != nullptr
             ? tree->firstCalendar->eventCount
             : 0;
}

void OurReadOf(benchmark::State& state, bool stream) {
  int n = static_cast<int>(state.range(0));
  const std::string& text = Text(n);
  {
    // The heap at its peak during one read, the tree's destruction after it.
    bool clean = false;
    g_live = g_peak = 0;
    g_counting = true;
    ParseTreeHandle* tree = OurRead(text, &clean, stream);
    const long long held = g_live;  // the tree read, all else freed
    if (tree != nullptr) DestroyParseTree(&tree);
    g_counting = false;
    state.counters["tree_MB"] = static_cast<double>(held) / 1048576;
    state.counters["peak_MB"] = static_cast<double>(g_peak) / 1048576;
    state.counters["peak_to_text"] = static_cast<double>(g_peak) / static_cast<double>(text.size());
  }
  for (auto _ : state) {
    bool clean = false;
    ParseTreeHandle* tree = OurRead(text, &clean, stream);
    int events = EventsIn(tree);
    if (tree != nullptr) DestroyParseTree(&tree);
    if (!clean || events != n) {
      state.SkipWithError("the text did not read cleanly");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["events_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
}

void BM_OurRead(benchmark::State& state) { OurReadOf(state, false); }
void BM_OurReadStream(benchmark::State& state) { OurReadOf(state, true); }

// The floor of any read: every line of the text found, nothing else.
void BM_MemchrRead(benchmark::State& state) {
  const std::string& text = Text(static_cast<int>(state.range(0)));
  size_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (const void* nl = memchr(p, '\n', static_cast<size_t>(end - p))) {
      ++lines;
      p = static_cast<const char*>(nl) + 1;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

int LibicalEvents(VObject* calendar) {
  int n = 0;
  VObjectIterator it;
  initPropIterator(&it, calendar);
  while (moreIteration(&it))
    if (std::string(vObjectName(nextVObject(&it))) == VCEventProp) ++n;
  return n;
}

void BM_LibicalRead(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  const std::string& text = Text(n);
  for (auto _ : state) {
    VObject* list = Parse_MIME(text.data(), text.size());
    int events = list != nullptr ? LibicalEvents(list) : 0;
    if (list != nullptr) cleanVObjects(list);
    if (events != n) {
      state.SkipWithError("libicalvcal did not read every event");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["events_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
}

void OurWriteOf(benchmark::State& state, bool stream) {
  int n = static_cast<int>(state.range(0));
  bool clean = false;
  ParseTreeHandle* tree = OurRead(Text(n), &clean);
  if (!clean || EventsIn(tree) != n) {
    if (tree != nullptr) DestroyParseTree(&tree);
    state.SkipWithError("the text did not read cleanly");
    return;
  }
  std::string out;
  out.reserve(Text(n).size() * 2);
  size_t bytes = 0;
  for (auto _ : state) {
    out.clear();
    if ((stream ? vCal_ParseTreeToStreamPutEx(tree, &out, PutByte, "1.0", VCAL_PRODUCT_NAME,
                                              nullptr)
                : vCal_ParseTreeToTextPutEx(tree, &out, "1.0", VCAL_PRODUCT_NAME, nullptr)) !=
        0) {
      state.SkipWithError("the writer failed");
      break;
    }
    bytes = out.size();
  }
  DestroyParseTree(&tree);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["events_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
}

void BM_OurWrite(benchmark::State& state) { OurWriteOf(state, false); }
void BM_OurWriteStream(benchmark::State& state) { OurWriteOf(state, true); }

void BM_LibicalWrite(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  const std::string& text = Text(n);
  VObject* list = Parse_MIME(text.data(), text.size());
  if (list == nullptr || LibicalEvents(list) != n) {
    if (list != nullptr) cleanVObjects(list);
    state.SkipWithError("libicalvcal did not read every event");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    int len = 0;
    char* out = writeMemVObject(nullptr, &len, list);
    if (out == nullptr) {
      state.SkipWithError("libicalvcal's writer failed");
      break;
    }
    bytes = static_cast<size_t>(len);
    free(out);
  }
  cleanVObjects(list);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["events_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
}

// Short runs, repeated: the median of three is reported.
void Shape(benchmark::internal::Benchmark* b) {
  b->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OurRead)->Name("Vcal/read/ours")->Arg(450)->Arg(20000)->Apply(Shape);
BENCHMARK(BM_OurReadStream)->Name("Vcal/read_stream/ours")->Arg(450)->Arg(20000)->Apply(Shape);
BENCHMARK(BM_MemchrRead)->Name("Vcal/read/memchr")->Arg(450)->Arg(20000)->Apply(Shape);
BENCHMARK(BM_LibicalRead)->Name("Vcal/read/libical")->Arg(450)->Apply(Shape);
BENCHMARK(BM_OurWrite)->Name("Vcal/write/ours")->Arg(450)->Arg(20000)->Apply(Shape);
BENCHMARK(BM_OurWriteStream)->Name("Vcal/write_stream/ours")->Arg(450)->Arg(20000)->Apply(Shape);
BENCHMARK(BM_LibicalWrite)->Name("Vcal/write/libical")->Arg(450)->Apply(Shape);

}  // namespace
