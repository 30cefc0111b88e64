// What the two readers of outside text hold at their peak, per byte of the
// text: the vCard reader (a pasted or dropped card, read as the address
// book reads it) and the vCalendar reader (a file import), each over the
// shapes that cost the most per byte.
//
//   Readers/vcard/tel_lines/<n>: one card of n short TEL lines (the reader
//     refuses a card of more than VLIB_MAX_LINES lines, at once);
//   Readers/vcard/cards/<n>: n small cards one after another, each read
//     and destroyed before the next, as the address book takes them;
//   Readers/vcal/events/<n>: a calendar of n short events.
//
// Counters: peak_MB (the heap at its peak during one read, the text
// itself not counted), peak_to_text (that peak over the text's size),
// input_MB.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_heap.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcard.h"

namespace {

std::string CardOfTels(int n) {
  std::string text = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;John\r\n";
  for (int i = 0; i < n; ++i) text += "TEL:" + std::to_string(1000 + i % 9000) + "\r\n";
  return text + "END:VCARD\r\n";
}

std::string Cards(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    text += "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe" + std::to_string(i) +
            ";John\r\nTEL;WORK;VOICE:555\r\nEND:VCARD\r\n";
  }
  return text;
}

std::string Events(int n) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n";
  for (int i = 0; i < n; ++i) {
    text += "BEGIN:VEVENT\r\nDTSTART:20270101T080000Z\r\nDTEND:20270101T090000Z\r\n"
            "SUMMARY:e" + std::to_string(i) + "\r\nEND:VEVENT\r\n";
  }
  return text + "END:VCALENDAR\r\n";
}

// Every card of the text, each destroyed before the next is read; the
// number read.
int ReadCards(VCARD_Context* context, const std::string& text) {
  const char* at = text.c_str();
  uint32_t remaining = static_cast<uint32_t>(text.size());
  int cards = 0;
  while (at != nullptr && remaining > 0) {
    vComponent* card = nullptr;
    const char* rest = nullptr;
    uint32_t left = 0;
    uint32_t rc = VCARD_importObjectFromBuffer(context, &card, at, remaining, &rest, &left);
    if (card != nullptr) ++cards;
    VLIB_destroy_vComponentList(&card);
    if (rc == VCARD_NO_CARD || rest == nullptr || rest == at) break;
    at = rest;
    remaining = left;
  }
  return cards;
}

int ReadCalendar(const std::string& text) {
  ParseTreeHandle* tree = nullptr;
  char *errors = nullptr, *warnings = nullptr;
  uint32_t found = 0;
  char version[VCAL_VERSION_SIZE] = {0};
  vCal_ParseTreeFromTextGet(&tree, text.data(), text.size(), &errors, &warnings, nullptr,
                            nullptr, &found, version);
  free(errors);
  free(warnings);
  int events = tree != nullptr && tree->firstCalendar != nullptr
                   ? tree->firstCalendar->eventCount
                   : 0;
  if (tree != nullptr) DestroyParseTree(&tree);
  return events;
}

template <typename Read>
void Measure(benchmark::State& state, const std::string& text, Read read) {
  g_live = g_peak = 0;
  g_counting = true;
  read();
  g_counting = false;
  state.counters["input_MB"] = static_cast<double>(text.size()) / 1048576;
  state.counters["peak_MB"] = static_cast<double>(g_peak) / 1048576;
  state.counters["peak_to_text"] = static_cast<double>(g_peak) / static_cast<double>(text.size());
  for (auto _ : state) benchmark::DoNotOptimize(read());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

// The cards of the text that `make` writes for the argument.
void BM_Cards(benchmark::State& state, std::string (*make)(int)) {
  const std::string text = make(static_cast<int>(state.range(0)));
  VCARD_Context* context = nullptr;
  VCARD_createContext(&context);
  Measure(state, text, [&] { return ReadCards(context, text); });
  VCARD_destroyContext(&context);
}

void BM_Events(benchmark::State& state) {
  const std::string text = Events(static_cast<int>(state.range(0)));
  Measure(state, text, [&] { return ReadCalendar(text); });
}

}  // namespace

BENCHMARK_CAPTURE(BM_Cards, tel_lines, CardOfTels)->Name("Readers/vcard/tel_lines")->Arg(5000)->Arg(2000000)
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Cards, cards, Cards)->Name("Readers/vcard/cards")->Arg(200000)
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Events)->Name("Readers/vcal/events")->Arg(100000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond)->Iterations(3);
