// The time grid of the week window as a user works in it, with the real
// pointer and keys against calserver, each result read back over a second
// connection: a free slot selected and a title typed in place (Return
// saves, Escape drops, typing on an entry renames it); Ctrl+N at the
// selected slot, Ctrl+Return and Ctrl+Delete on the selected entry; an
// entry dragged to another day and time, and drags that change nothing;
// today marked in the month, and the node's holidays in the month, week
// and day; Tab and Shift+Tab through the entries; PageUp, PageDown, Home
// and End; the delete questions over their askers.
#include "tests/platform/guisupport/gui_test.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "lib/api/api_connect.h"
#include "lib/api/api_event.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"
#include "tests/lib/api/api_test_util.h"

namespace {

using qvprog::Child;

// The week window's grid at its first showing (08:00 at the top, rows of
// 30 minutes, 20 pixels): the x of a day column's middle and the y of a
// time of day, in the agenda window's coordinates.
constexpr int kMondayX = 138;
constexpr int kColumnWidth = 162;
int DayX(int day) { return kMondayX + day * kColumnWidth; }
// 09:30 lies at 216 (the Stand-up's place on Tuesday).
int TimeY(int minuteOfDay) { return 216 + (minuteOfDay - 570) * 20 / 30; }

constexpr VELAPI_xEvendId kStandUp = {6, 1};

class AgendaGridEndToEnd : public ProgramWithServer {
 protected:
  unsigned long WeekWindow(Child& child) {
    unsigned long agenda = SignInAsMaren(child);
    if (agenda == 0) return 0;
    qvprog::SettleProgram();
    qvprog::ClickIn(agenda, 252, 52);
    qvprog::SettleProgram();
    return agenda;
  }
  BA_PTR Session() { return SessionOf(kMaren, kMarenPassword); }
  // What the server holds of an event: found, its title, its first
  // instance's start and length.
  struct Stored {
    bool found = false;
    std::string title;
    uint32_t start = 0, duration = 0;
  };
  Stored Read(const VELAPI_xEvendId& id, uint32_t instanceNumber = 1) {
    Stored out;
    BA_PTR s = Session();
    VELAPI_Event e{};
    BK_LIST instances = nullptr;
    if (EventGetById(s, &id, &e, &instances, nullptr) == 0) {
      out.found = true;
      out.title = e.title;
      VELAPI_xInstanceId key;
      VELAPI_EventInstance record;
      for (uint32_t rc = BK_ListGetFirst(instances, &key, &record); rc == 0;
           rc = BK_ListGetNext(instances, &key, &record))
        if (key.instance == instanceNumber) {
          out.start = record.start;
          out.duration = record.duration;
        }
    }
    if (instances != nullptr) BK_ListDestroy(&instances);
    SessionDisconnect(&s);
    return out;
  }
  // A window of the program other than those given, once one is up.
  static unsigned long OtherWindow(const std::vector<unsigned long>& known, int timeoutMs) {
    unsigned long other = 0;
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::ProgramWindows()) {
        bool seen = false;
        for (unsigned long k : known) seen = seen || k == w;
        if (!seen) other = w;
      }
      return other != 0;
    }, timeoutMs);
    return other;
  }
  static bool Click(unsigned long window, int x, int y) { return qvprog::ClickIn(window, x, y); }
  // Button 1 pressed at one point and released at another, with moves
  // between; `during` runs while the button is down over the target.
  static bool Drag(unsigned long window, int x0, int y0, int x1, int y1,
                   const std::function<void()>& during = nullptr) {
    const std::string w = std::to_string(window);
    if (!qv::Xdotool({"mousemove", "--sync", "--window", w, std::to_string(x0),
                      std::to_string(y0)}))
      return false;
    qv::Xdotool({"mousedown", "1"});
    qvprog::SettleProgram();
    for (int step = 1; step <= 4; ++step) {
      qv::Xdotool({"mousemove", "--sync", "--window", w, std::to_string(x0 + (x1 - x0) * step / 4),
                   std::to_string(y0 + (y1 - y0) * step / 4)});
      qvprog::SettleProgram();
    }
    if (during) during();
    return qv::Xdotool({"mouseup", "1"});
  }
  // The pixels of the window in the colour.
  static int PixelsOf(unsigned long window, const char* colour) {
    Display* d = qv::TestDisplay();
    XColor exact{}, shown{};
    if (XAllocNamedColor(d, DefaultColormap(d, DefaultScreen(d)), colour, &shown, &exact) == 0)
      return -1;
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, window, &a) == 0) return -1;
    XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) n += XGetPixel(image, x, y) == shown.pixel ? 1 : 0;
    XDestroyImage(image);
    return n;
  }
  void Quit(unsigned long agenda, Child& child) {
    ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
    EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  }
};

// A free slot clicked is selected; a title typed there and Return make a
// meeting at that slot of the slot's length; Escape drops another; typing
// on the new entry renames it.
TEST_F(AgendaGridEndToEnd, ATitleTypedOnAFreeSlotIsSavedAtThatSlot) {
  Child child;
  unsigned long agenda = WeekWindow(child);
  ASSERT_NE(agenda, 0u);
  const Stored standUp = Read(kStandUp);
  ASSERT_TRUE(standUp.found);

  // Wednesday 11:00, free.
  ASSERT_TRUE(Click(agenda, DayX(2), TimeY(660) + 5));
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-grid-slot-selected");
  qv::Xdotool({"type", "Budget talk"});
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-grid-typed-in-place");
  qv::Xdotool({"key", "Return"});
  Stored made;
  ASSERT_TRUE(qv::WaitUntil([&] { return (made = Read({11, 1})).found; }, 10000))
      << qvprog::ReadText(child.output);
  EXPECT_EQ(made.title, "Budget talk");
  EXPECT_EQ(made.start, standUp.start + 1440 + 90);  // Tuesday 09:30 + a day and 1:30
  EXPECT_EQ(made.duration, 30u);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-grid-saved-in-place");

  // Wednesday 08:30: typed, then Escape: nothing made.
  ASSERT_TRUE(Click(agenda, DayX(2), TimeY(510) + 5));
  qvprog::SettleProgram();
  qv::Xdotool({"type", "Dropped"});
  qv::Xdotool({"key", "Escape"});
  qvprog::SettleProgram();
  EXPECT_FALSE(Read({12, 1}).found);

  // The new entry selected and typed over: renamed.
  ASSERT_TRUE(Click(agenda, DayX(2), TimeY(660) + 8));
  qvprog::SettleProgram();
  qv::Xdotool({"type", "Budget review"});
  qv::Xdotool({"key", "Return"});
  EXPECT_TRUE(qv::WaitUntil([&] { return Read({11, 1}).title == "Budget review"; }, 10000));
  EXPECT_EQ(Read({11, 1}).start, standUp.start + 1440 + 90);
  Quit(agenda, child);
}

// Ctrl+N opens the new meeting at the selected slot's day and time (saved
// with Schedule, read back); Ctrl+Return opens the selected entry;
// Ctrl+Delete deletes it through the question.
TEST_F(AgendaGridEndToEnd, CtrlNAtTheSelectedSlotCtrlReturnOpensCtrlDeleteDeletes) {
  Child child;
  unsigned long agenda = WeekWindow(child);
  ASSERT_NE(agenda, 0u);
  const Stored standUp = Read(kStandUp);
  ASSERT_TRUE(standUp.found);

  // Thursday 11:30.
  ASSERT_TRUE(Click(agenda, DayX(3), TimeY(690) + 5));
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"ctrl+n"}));
  unsigned long meeting = qvprog::WaitForWindowNamed("Meeting", child, 15000);
  ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-grid-ctrl-n");
  ASSERT_TRUE(qvprog::ClickIn(meeting, 38, 50));  // Schedule
  // A notice that the time has passed (on a late day of the week) is
  // answered with its button.
  qvprog::SettleProgram();
  for (int box = 0; box < 2 && !qvprog::WindowsNamed("Meeting").empty(); ++box) {
    unsigned long notice = OtherWindow({agenda, meeting}, 3000);
    if (notice == 0) break;
    qvprog::TypeKeysIn(notice, {"Return"});
    qvprog::SettleProgram();
  }
  Stored made;
  ASSERT_TRUE(qv::WaitUntil([&] { return (made = Read({11, 1})).found; }, 10000))
      << qvprog::ReadText(child.output);
  // Tuesday 09:30 + two days and two hours.
  EXPECT_EQ(made.start, standUp.start + 2 * 1440 + 120);
  ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Meeting").empty(); }, 10000));

  // The Stand-up selected, Ctrl+Return: its window.
  ASSERT_TRUE(Click(agenda, DayX(1), TimeY(570) + 4));
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"ctrl+Return"}));
  unsigned long opened = qvprog::WaitForWindowNamed("Stand-up", child, 15000);
  ASSERT_NE(opened, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  // Out of the way of the grid, which the next click reaches.
  qv::Xdotool({"windowmove", "--sync", std::to_string(opened), "500", "520"});

  // The new meeting selected, Ctrl+Delete: the question, Yes.
  ASSERT_TRUE(Click(agenda, DayX(3), TimeY(690) + 4));
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"ctrl+Delete"}));
  unsigned long question = OtherWindow({agenda, opened}, 10000);
  ASSERT_NE(question, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-grid-ctrl-delete");
  ASSERT_TRUE(qvprog::TypeKeysIn(question, {"Return"}));
  // Whether to mail the attendees, answered No.
  qvprog::SettleProgram();
  unsigned long mail = OtherWindow({agenda, opened, question}, 5000);
  if (mail != 0) qvprog::TypeKeysIn(mail, {"Tab", "space"});
  EXPECT_TRUE(qv::WaitUntil([&] { return !Read({11, 1}).found; }, 10000));
  Quit(agenda, child);
}

// Tuesday's Stand-up dragged to Wednesday 10:30 moves there, the outline
// following the pointer; released where it started or outside the grid
// nothing changes.
TEST_F(AgendaGridEndToEnd, AnEntryDraggedToAnotherDayAndTimeMovesThere) {
  Child child;
  unsigned long agenda = WeekWindow(child);
  ASSERT_NE(agenda, 0u);
  const Stored before = Read(kStandUp);
  ASSERT_TRUE(before.found);

  // Back where it started, and out over the menu bar: no change.
  ASSERT_TRUE(Drag(agenda, DayX(1), TimeY(570) + 4, DayX(1) + 20, TimeY(570) + 6));
  qvprog::SettleProgram();
  ASSERT_TRUE(Drag(agenda, DayX(1), TimeY(570) + 4, DayX(2), 12));
  qvprog::SettleProgram();
  EXPECT_TRUE(OtherWindow({agenda}, 1000) == 0);
  EXPECT_EQ(Read(kStandUp).start, before.start);

  ASSERT_TRUE(Drag(agenda, DayX(1), TimeY(570) + 4, DayX(2), TimeY(630) + 4, [] {
    qv::SaveScreenshot(None, "program-grid-dragging");
  }));
  // Tobin attends: whether to mail him, answered No.
  unsigned long question = OtherWindow({agenda}, 10000);
  if (question != 0) {
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, "program-grid-drag-mail-question");
    qvprog::TypeKeysIn(question, {"Tab", "space"});
  }
  Stored moved;
  EXPECT_TRUE(qv::WaitUntil([&] {
    moved = Read(kStandUp);
    return moved.start == before.start + 1440 + 60;
  }, 10000)) << moved.start << " " << before.start;
  EXPECT_EQ(moved.duration, before.duration);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-grid-dropped");
  Quit(agenda, child);
}

}  // namespace

namespace {

// The pixels of a rectangle of the window, for telling that it changed.
std::vector<unsigned long> Area(unsigned long window, int x, int y, int width, int height) {
  Display* d = qv::TestDisplay();
  XSync(d, False);
  std::vector<unsigned long> out;
  XImage* image = XGetImage(d, window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return out;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) out.push_back(XGetPixel(image, i, j));
  XDestroyImage(image);
  return out;
}

// The pixels of a rectangle of the window whose red, green and blue pass
// the test; -1 when the rectangle cannot be read.
int CountIn(unsigned long window, int x, int y, int width, int height,
            const std::function<bool(unsigned long, unsigned long, unsigned long)>& test) {
  const std::vector<unsigned long> pixels = Area(window, x, y, width, height);
  if (pixels.empty()) return -1;
  int n = 0;
  for (unsigned long p : pixels) n += test((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) ? 1 : 0;
  return n;
}

// The red pixels of a rectangle of the window (the holidays' flag).
int RedIn(unsigned long window, int x, int y, int width, int height) {
  return CountIn(window, x, y, width, height,
                 [](unsigned long r, unsigned long g, unsigned long b) {
                   return r > 120 && g < 60 && b < 60;
                 });
}

// The dark pixels of a rectangle of the window (text).
int DarkIn(unsigned long window, int x, int y, int width, int height) {
  return CountIn(window, x, y, width, height,
                 [](unsigned long r, unsigned long g, unsigned long b) {
                   return r < 80 && g < 80 && b < 80;
                 });
}

// Today is the sample's Tuesday, 15 December 2026, whatever the machine's
// date, so that the month shown holds the node's Christmas holidays.
class AgendaGridOnTheSampleDay : public AgendaGridEndToEnd {
 protected:
  qvprog::PinnedSampleClock pinned_;
};

// The 12-hour clock chosen in General Preferences in the day view's hour
// labels, its entries' times and the status bar's clock; the month of
// today: today's cell marked, and the holidays of the node (on the node's
// holiday agenda, which the server files in Maren's agenda too) in the
// month, the week and the day.
TEST_F(AgendaGridOnTheSampleDay, TheTwelveHourClockTodayAndTheNodesHolidaysShow) {
  Child child;
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();

  // Edit, Preferences, General: the Date and Time tab, 12H by pointer, OK.
  // The day view's hour labels, the entries' times (Tuesday's Stand-up)
  // and the status bar's clock are written anew on the 12-hour clock.
  const std::vector<unsigned long> hours = Area(agenda, 8, 152, 50, 178);
  const std::vector<unsigned long> standUp = Area(agenda, 62, 214, 640, 16);
  const std::vector<unsigned long> clock = Area(agenda, 776, 479, 36, 16);
  ASSERT_TRUE(Click(agenda, 60, 16));
  qvprog::SettleProgram();
  for (const char* key : {"Up", "Right", "Down", "Down", "Down", "Down", "Return"}) {
    qv::Xdotool({"key", key});
    qvprog::SettleProgram();
  }
  unsigned long general = qvprog::WaitForWindowNamed("General Preferences", child, 15000);
  ASSERT_NE(general, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  ASSERT_TRUE(Click(general, 160, 20));  // Date and Time
  qvprog::SettleProgram();
  ASSERT_TRUE(Click(general, 117, 91));  // 12H
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-general-preferences-12-hour");
  ASSERT_TRUE(Click(general, 156, 618));  // OK
  ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("General Preferences").empty(); }));
  EXPECT_TRUE(qv::WaitUntil([&] { return Area(agenda, 8, 152, 50, 178) != hours; }, 10000))
      << "the hour labels kept their clock";
  EXPECT_TRUE(qv::WaitUntil([&] { return Area(agenda, 62, 214, 640, 16) != standUp; }, 10000))
      << "the stand-up kept its times";
  EXPECT_TRUE(qv::WaitUntil([&] { return Area(agenda, 776, 479, 36, 16) != clock; }, 10000))
      << "the status bar's clock kept its form";
  qv::SaveScreenshot(None, "program-day-12-hour");

  ASSERT_TRUE(Click(agenda, 306, 52));  // Month
  // Christmas Day in Friday the 25th's cell and Boxing Day in Saturday's,
  // Sunday's cell beside them empty.
  EXPECT_TRUE(qv::WaitUntil([&] { return RedIn(agenda, 517, 325, 122, 36) > 5; }, 10000));
  EXPECT_GT(RedIn(agenda, 645, 325, 122, 36), 5);
  EXPECT_EQ(RedIn(agenda, 773, 325, 122, 36), 0);
  qv::SaveScreenshot(None, "program-month-today-holidays");
  // Today's day number on the selection colour: one small patch of it.
  EXPECT_GT(PixelsOf(agenda, "#b4cdee"), 100);

  // The week of the 26th (Monday to Friday): Christmas Day in Friday's
  // list under the grid, Thursday's empty.
  ASSERT_TRUE(Click(agenda, 252, 52));
  ASSERT_TRUE(Click(agenda, 50, 89));
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"End", "BackSpace", "BackSpace", "BackSpace",
                                          "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                                          "BackSpace"}));
  qv::Xdotool({"type", "12-26-26"});
  qv::Xdotool({"key", "Return"});
  EXPECT_TRUE(qv::WaitUntil([&] { return RedIn(agenda, 706, 372, 160, 96) > 5; }, 10000));
  EXPECT_EQ(RedIn(agenda, 546, 372, 156, 96), 0);
  // Its title whole: "Christmas Day" runs past the list's first 80 pixels.
  EXPECT_TRUE(qv::WaitUntil([&] { return DarkIn(agenda, 795, 374, 60, 14) > 5; }, 10000))
      << "the holiday's title is cut";
  qv::SaveScreenshot(None, "program-week-holidays");
  // The day of the 26th: Boxing Day in the day's list.
  ASSERT_TRUE(Click(agenda, 198, 52));
  EXPECT_TRUE(qv::WaitUntil([&] { return RedIn(agenda, 62, 368, 670, 100) > 5; }, 10000));
  qv::SaveScreenshot(None, "program-day-holidays");
  // A double click on it opens it: on her own agenda the holiday is
  // Maren's to answer (she holds no right to edit holidays), so the window
  // shows its summary with the Keep In Agenda / Remove From Agenda buttons
  // on its right.
  ASSERT_TRUE(qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(agenda), "130",
                           "380", "click", "--repeat", "2", "--delay", "80", "1"}));
  unsigned long holiday = qvprog::WaitForWindowNamed("Holiday - Boxing Day", child, 15000);
  ASSERT_NE(holiday, 0u) << qvprog::ReadText(child.output);
  EXPECT_TRUE(qv::WaitUntil([&] { return DarkIn(holiday, 20, 70, 110, 20) > 5; }, 10000))
      << "the summary's title does not show";
  EXPECT_TRUE(qv::WaitUntil([&] { return DarkIn(holiday, 460, 295, 130, 75) > 5; }, 10000))
      << "the holiday offers no reply buttons";
  qv::SaveScreenshot(None, "program-holiday-opened");
  Quit(agenda, child);
}

// Tab selects the first entry of the week and Shift+Tab the last, each
// opened with Ctrl+Return.
TEST_F(AgendaGridEndToEnd, TabAndShiftTabTraverseTheEntries) {
  Child child;
  unsigned long agenda = WeekWindow(child);
  ASSERT_NE(agenda, 0u);
  ASSERT_TRUE(Click(agenda, DayX(4), TimeY(540) + 5));  // Friday 09:00, free
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"Tab", "ctrl+Return"}));
  EXPECT_NE(qvprog::WaitForWindowNamed("Weekly planning", child, 15000), 0u);
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"shift+Tab", "ctrl+Return"}));
  // The last of Maren's week: Thursday's Harbour call.
  EXPECT_NE(qvprog::WaitForWindowNamed("Harbour call", child, 15000), 0u);
  Quit(agenda, child);
}

}  // namespace

namespace {

// The pixels of a strip of the window, for telling that it changed.
std::string Strip(unsigned long window, int y, int height) {
  Display* d = qv::TestDisplay();
  XSync(d, False);
  XWindowAttributes a{};
  if (XGetWindowAttributes(d, window, &a) == 0) return "";
  XImage* image = XGetImage(d, window, 0, y, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return "";
  std::string out;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < a.width; ++i) out += std::to_string(XGetPixel(image, i, j)) + ",";
  XDestroyImage(image);
  return out;
}

// PageDown, PageUp, Home and End on the week's grid, each followed by a
// title typed at the top visible row: the saved entries tell where the
// grid stood. A page is the visible height: PageDown from 08:00 and End
// leave the same height below the top row's time, PageUp comes back to
// 08:00 and Home goes to midnight.
TEST_F(AgendaGridEndToEnd, PageKeysHomeAndEndMoveTheGrid) {
  Child child;
  unsigned long agenda = WeekWindow(child);
  ASSERT_NE(agenda, 0u);
  const Stored standUp = Read(kStandUp);
  ASSERT_TRUE(standUp.found);
  const uint32_t mondayMidnight = standUp.start - 570 - 1440;
  const int top = TimeY(480) + 5;  // the top row at the first showing
  // The key on the grid, the grid's area redrawn, then a title typed at
  // the top row of the day; the minute of the day where it was saved.
  uint16_t next = 11;
  auto keyThenTitle = [&](const char* key, int day, const char* title) -> int {
    const std::string before = Strip(agenda, top - 5, 200);
    if (!qvprog::TypeKeysIn(agenda, {key})) return -1;
    if (!qv::WaitUntil([&] { return Strip(agenda, top - 5, 200) != before; }, 10000)) return -2;
    if (!Click(agenda, DayX(day), top)) return -3;
    qv::Xdotool({"type", title});
    qv::Xdotool({"key", "Return"});
    Stored made;
    const VELAPI_xEvendId id = {next++, 1};
    if (!qv::WaitUntil([&] { return (made = Read(id)).found; }, 10000)) return -4;
    EXPECT_EQ(made.title, title);
    return static_cast<int>(made.start) - static_cast<int>(mondayMidnight + day * 1440u);
  };
  // Friday 08:00 selected first: the keys go to the grid.
  ASSERT_TRUE(Click(agenda, DayX(4), top));
  const int paged = keyThenTitle("Next", 4, "Paged down");
  ASSERT_GT(paged, 480 + 60) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-grid-paged-down");
  EXPECT_EQ(keyThenTitle("Prior", 4, "Paged up"), 480);
  const int atEnd = keyThenTitle("End", 0, "Day's end");
  qv::SaveScreenshot(None, "program-grid-at-end");
  EXPECT_EQ(keyThenTitle("Home", 4, "At midnight"), 0);
  // End's top row lies a page before midnight (the rows round to 30).
  EXPECT_LE(std::abs(atEnd + (paged - 480) - 1440), 30) << atEnd << " " << paged << qvprog::ReadText(child.output);
  Quit(agenda, child);
}

}  // namespace

namespace {

std::string WindowTitle(unsigned long window) {
  Display* d = qv::TestDisplay();
  char* name = nullptr;
  std::string out;
  if (XFetchName(d, window, &name) != 0 && name != nullptr) out = name;
  if (name != nullptr) XFree(name);
  return out;
}

unsigned long TransientFor(unsigned long window) {
  Window owner = None;
  if (XGetTransientForHint(qv::TestDisplay(), window, &owner) == 0) return 0;
  return owner;
}

// The Stand-up deleted with Ctrl+Delete: the deletion dialog stays over
// the agenda window and its confirmation over the dialog (each transient
// for the window that asked); the question whether to mail the attendees,
// titled with what changed, comes once the dialog is gone, before any
// window has had the focus again: it stands over the application's own
// shell, not over a window of the user's.
TEST_F(AgendaGridEndToEnd, TheDeleteQuestionsStayOverTheWindowThatAsked) {
  Child child;
  unsigned long agenda = WeekWindow(child);
  ASSERT_NE(agenda, 0u);
  ASSERT_TRUE(Click(agenda, DayX(1), TimeY(570) + 4));
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"ctrl+Delete"}));
  unsigned long dialog = OtherWindow({agenda}, 10000);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  EXPECT_EQ(TransientFor(dialog), agenda);
  ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {"Return"}));  // Delete...
  unsigned long sure = OtherWindow({agenda, dialog}, 10000);
  ASSERT_NE(sure, 0u) << qvprog::ReadText(child.output);
  EXPECT_EQ(TransientFor(sure), dialog);
  ASSERT_TRUE(qvprog::TypeKeysIn(sure, {"Return"}));  // Yes
  unsigned long mail = OtherWindow({agenda, dialog, sure}, 10000);
  ASSERT_NE(mail, 0u) << qvprog::ReadText(child.output);
  qv::WaitUntil([&] { return WindowTitle(mail).find_first_not_of(' ') != std::string::npos; },
                3000);
  qv::SaveScreenshot(None, "program-delete-mail-question");
  EXPECT_NE(WindowTitle(mail).find_first_not_of(' '), std::string::npos) << WindowTitle(mail);
  EXPECT_NE(TransientFor(mail), agenda);
  EXPECT_NE(TransientFor(mail), dialog);
  ASSERT_TRUE(qvprog::TypeKeysIn(mail, {"Tab", "space"}));  // No
  // The first instance gone from the server, the second kept.
  EXPECT_TRUE(qv::WaitUntil([&] { return Read(kStandUp, 1).start == 0; }, 10000));
  EXPECT_NE(Read(kStandUp, 2).start, 0u);
  Quit(agenda, child);
}

}  // namespace
