// 1,000 agenda entries through the clipboard: their vCalendar objects
// written into the copy stream and handed to the clipboard, the text read
// back and recognised as calendar data. Needs an X display (run under
// tests/support/with-xvfb).
#include <benchmark/benchmark.h>

// The project's headers first: X11's macros (Status, DestroyAll) would
// meet their names.
#include "exchange/KDR_ImportVCalendar.h"
#include "foundation/KDR_Stream.h"
#include "ui/CClipboard.h"

#include <X11/Shell.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kEntries = 1000;

XtAppContext app;
Display* dpy;
Widget shell;

bool Open() {
  if (dpy) return true;
  XtToolkitInitialize();
  app = XtCreateApplicationContext();
  int argc = 0;
  dpy = XtOpenDisplay(app, nullptr, "clipbench", "ClipBench", nullptr, 0, &argc, nullptr);
  if (dpy == nullptr) return false;
  shell = XtVaAppCreateShell("invisible", "ClipBench", applicationShellWidgetClass, dpy,
                             XtNmappedWhenManaged, False, XtNwidth, 10, XtNheight, 10, nullptr);
  XtRealizeWidget(shell);
  ClipboardInit(shell);
  return true;
}

// One entry's object as the export writes it.
std::string EntryObject(int i) {
  char text[512];
  std::snprintf(text, sizeof text,
                "BEGIN:VCALENDAR\r\nPRODID:-//Quorvane Calendar\r\nVERSION:1.0\r\n"
                "BEGIN:VEVENT\r\n"
                "ATTENDEE;ROLE=OWNER;STATUS=CONFIRMED:Maren Lindqvist\r\n"
                "CATEGORIES:APPOINTMENT\r\nDTSTART:20261214T%02d0000Z\r\n"
                "DTEND:20261214T%02d3000Z\r\nSUMMARY:Entry number %d\r\n"
                "LOCATION:Room Birch\r\nPRIORITY:3\r\nUID:300-%d-1-1\r\n"
                "END:VEVENT\r\nEND:VCALENDAR\r\n",
                i % 24, i % 24, i, i);
  return text;
}

void BM_ThousandEntriesCopiedAndPasted(benchmark::State& state) {
  if (!Open()) {
    state.SkipWithError("no X display");
    return;
  }
  std::string objects[kEntries];
  for (int i = 0; i < kEntries; ++i) objects[i] = EntryObject(i);
  size_t bytes = 0;
  for (auto _ : state) {
    KDR_OutStrStream* stream = ClipboardNewStream();
    for (const std::string& o : objects) stream->Write(o.data(), static_cast<uint32_t>(o.size()));
    if (!ClipboardPut(true)) {
      state.SkipWithError("the clipboard did not take the text");
      return;
    }
    char* text = nullptr;
    uint32_t size = 0;
    ClipboardGetString(&text, &size);
    bool calendar = text != nullptr && KDR_ImportVCalendar::IsVCalendarData(text, size - 1, false);
    benchmark::DoNotOptimize(calendar);
    bytes += size;
    XtFree(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ThousandEntriesCopiedAndPasted)->Unit(benchmark::kMillisecond);

}  // namespace
