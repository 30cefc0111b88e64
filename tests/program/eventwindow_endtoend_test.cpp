// The event window in the program, driven with the real pointer and keys
// against calserver and read back over a second connection: a reminder set
// on the Options tab, a meeting made on every date of a daily repetition,
// a changed title of Maren's "Stand-up", and the window opened without a
// toolkit warning; a meeting's reminder raising the Reminders window at its
// minute.
#include "tests/platform/guisupport/gui_test.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lib/api/api_attach.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_event.h"
#include "lib/api/api_item.h"
#include "lib/api/api_item_read.h"
#include "tests/program/editres_support.h"
#include "tests/program/foreign_clipboard.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"
#include "tests/lib/api/api_test_util.h"

namespace {

using qvprog::Child;

constexpr VELAPI_xItemId kMaren = {300, 1};
// The first event the server makes after the sample's ten.
constexpr VELAPI_xEvendId kMade = {11, 1};
constexpr VELAPI_xEvendId kStandUp = {6, 1};

// Places in the meeting window (the program's windows open at the screen's
// corner): the tool bar, the tabs and the general area's fields.
struct Spot {
  int x, y;
};
constexpr Spot kScheduleButton = {37, 50};
constexpr Spot kOptionsTab = {27, 142};
constexpr Spot kReminderSwitch = {60, 201};
constexpr Spot kSubject = {267, 267};
constexpr Spot kLocation = {267, 309};
// A daily note's or day event's Subject, whose area holds only it and the
// date.
constexpr Spot kDateOnlySubject = {335, 297};
// The large text area below the general area.
constexpr Spot kDetails = {300, 470};
constexpr Spot kDateUp = {228, 333};
constexpr Spot kRepeatingButton = {528, 363};
// The "Repeating Event" dialog: the start date, the For switch, its count
// and OK.
constexpr Spot kRepeatStart = {104, 336};
// The start typed there, Monday 1 March 2027 (no holiday of the sample's
// near it), and its midnight in UTC, in minutes since 1991.
constexpr const char* kRepeatStartText = "03-01-27";
constexpr uint32_t kFirstOfMarch2027 = 19019520;
constexpr Spot kForSwitch = {30, 414};
constexpr Spot kForCount = {90, 421};
constexpr Spot kRepeatOk = {80, 539};
constexpr Spot kSuggestButton = {528, 320};
// The "Suggest Time/Date" dialog: List suggestions and OK.
constexpr Spot kListSuggestions = {307, 270};
constexpr Spot kSuggestOk = {110, 530};
// The attendee list's first icon column over its first two rows (the
// names sorted: Maren, then Tobin).
constexpr Spot kAnswerIcons[] = {{47, 137}, {47, 155}};
constexpr int kAnswerIconSize = 22;
// Tuesday's "Stand-up" (09:30) in Maren's day view.
constexpr Spot kStandUpInDay = {300, 219};
// The agenda's tool bar.
constexpr Spot kNewMeetingButton = {359, 52};
constexpr Spot kNewDayEventButton = {468, 52};
constexpr Spot kNewNoteButton = {522, 52};
// The Reminders window's Clear button, its centre this far above the
// window's bottom edge, where the buttons stand.
constexpr Spot kReminderClear = {163, 29};

using qvprog::StopAtEnd;

// Server lines of Maren's meeting `number`:1 titled `title`, 30 minutes
// from minute `start`, with her pop-up reminder `lead` minutes ahead.
std::vector<std::string> MarensMeetingLines(int number, const std::string& title, uint32_t start,
                                            int lead) {
  const std::string id = std::to_string(number) + ":1";
  const std::string at = "\tstart=" + std::to_string(start) + "\tduration=30";
  return {
      "event\tid=" + id + "\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=" + title,
      "instance\tevent=" + id + "\tnumber=1" + at + "\tlocation=",
      "attendance\tevent=" + id + "\tinstance=1\tattendee=300:1" + at + "\treminder=3," +
          std::to_string(lead) + "\tflags=0\treply=0,0,1,1,0,1,0,0",
  };
}

class EventWindowEndToEnd : public ProgramWithServer {
 protected:
  static bool Click(unsigned long window, Spot at) { return qvprog::ClickIn(window, at.x, at.y); }
  // A session of `who` on the test's server; the caller disconnects it.
  BA_PTR Session(const VELAPI_xItemId& who, const char* password) {
    return SessionOf(who, password);
  }
  // The event as the server holds it now, with its instances and
  // attendances (the caller destroys both lists); false when it has none.
  bool Read(const VELAPI_xEvendId& id, VELAPI_Event& event, BK_LIST& instances,
            BK_LIST& attendances) {
    BA_PTR s = Session(kMaren, "maren-sample");
    instances = attendances = nullptr;
    const uint32_t code = EventGetById(s, &id, &event, &instances, &attendances);
    SessionDisconnect(&s);
    return code == 0;
  }
  // The titles of the event's instances, in the server's order.
  std::vector<std::string> InstanceTitles(const VELAPI_xEvendId& id) {
    VELAPI_Event event{};
    BK_LIST instances = nullptr, attendances = nullptr;
    std::vector<std::string> titles;
    if (!Read(id, event, instances, attendances)) return titles;
    VELAPI_xInstanceId key{};
    VELAPI_EventInstance instance{};
    for (uint32_t c = BK_ListGetFirst(instances, &key, &instance); c == 0;
         c = BK_ListGetNext(instances, &key, &instance))
      titles.push_back(instance.title[0] != '\0' ? instance.title : event.title);
    if (instances != nullptr) BK_ListDestroy(&instances);
    if (attendances != nullptr) BK_ListDestroy(&attendances);
    return titles;
  }
  // Maren's attendances of the event: {start, reminder flags, lead}.
  struct Own {
    uint32_t start, flags, lead;
  };
  std::vector<Own> MarensAttendances(const VELAPI_xEvendId& id) {
    VELAPI_Event event{};
    BK_LIST instances = nullptr, attendances = nullptr;
    std::vector<Own> own;
    if (!Read(id, event, instances, attendances)) return own;
    VELAPI_xEvInstAttId key{};
    VELAPI_EventAttendance a{};
    for (uint32_t c = BK_ListGetFirst(attendances, &key, &a); c == 0;
         c = BK_ListGetNext(attendances, &key, &a))
      if (a.xEvInstAttId.xItemId.number == kMaren.number)
        own.push_back({a.start, a.reminder.flags, a.reminder.value});
    if (instances != nullptr) BK_ListDestroy(&instances);
    if (attendances != nullptr) BK_ListDestroy(&attendances);
    return own;
  }
  // The comment of the event's first instance on the server ("" for none).
  std::string FirstComment(const VELAPI_xEvendId& id) {
    BA_PTR s = Session(kMaren, "maren-sample");
    const VELAPI_xInstanceId first = {id, 1};
    char text[512] = {};
    uint32_t length = 0;
    const uint32_t code = EvInstCommentGet(s, 0, &first, text, sizeof text - 1, &length);
    SessionDisconnect(&s);
    return code == 0 ? std::string(text, strnlen(text, length)) : std::string();
  }
  bool Renamed() {
    for (const std::string& t : InstanceTitles(kStandUp))
      if (t == "Harbour") return true;
    return false;
  }
  // A button of the agenda's tool bar that opens the window titled
  // `title` ("New Meeting" for New Mtg).
  static unsigned long NewEntry(unsigned long agenda, const Child& child, Spot button,
                                const char* title) {
    unsigned long window = 0;
    for (int attempt = 0; attempt < 3 && window == 0; ++attempt) {
      Click(agenda, button);
      window = qvprog::WaitForWindowNamed(title, child, 5000);
    }
    qvprog::SettleProgram();
    return window;
  }
  static unsigned long NewMeeting(unsigned long agenda, const Child& child) {
    return NewEntry(agenda, child, kNewMeetingButton, "New Meeting");
  }
  // Maren signed in (her agenda into `agenda`) with a new meeting open,
  // its subject `title` when one is given: the meeting's window, or 0.
  unsigned long SignInWithNewMeeting(Child& child, unsigned long& agenda,
                                     const char* title = nullptr) {
    agenda = SignInAsMaren(child);
    if (agenda == 0) return 0;
    qvprog::SettleProgram();
    const unsigned long meeting = NewMeeting(agenda, child);
    if (meeting != 0 && title != nullptr) TypeSubject(meeting, title);
    return meeting;
  }
  // Maren signed in, and a new meeting `title` on a later date (a date
  // already past keeps no reminder) scheduled from its Options tab, its
  // reminder switched on there first when `switchOn`; `shot` pictures the
  // tab. Her attendance on the server into `own`.
  void ScheduleFromTheOptionsTab(const char* title, bool switchOn, const std::string& shot,
                                 Own& own) {
    Child child;
    StopAtEnd stop{child};
    unsigned long agenda = 0;
    const unsigned long meeting = SignInWithNewMeeting(child, agenda, title);
    ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
    ASSERT_TRUE(Click(meeting, kDateUp));
    qvprog::SettleProgram();
    ASSERT_TRUE(Click(meeting, kOptionsTab));
    qvprog::SettleProgram();
    if (switchOn) {
      ASSERT_TRUE(Click(meeting, kReminderSwitch));
      qvprog::SettleProgram();
    }
    Shot(shot);
    ASSERT_TRUE(Schedule(meeting, agenda, title));
    ASSERT_TRUE(qv::WaitUntil([&] { return !MarensAttendances(kMade).empty(); }, 10000));
    const std::vector<Own> made = MarensAttendances(kMade);
    ASSERT_EQ(made.size(), 1u);
    own = made[0];
    Quit(agenda, child);
  }
  // Tuesday's entry titled `title` opened by a double click at `at` in the
  // day view; 0 when no window came.
  static unsigned long OpenFromDayView(unsigned long agenda, const Child& child, Spot at,
                                       const char* title) {
    unsigned long editor = 0;
    for (int attempt = 0; attempt < 3 && editor == 0; ++attempt) {
      qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(agenda),
                   std::to_string(at.x), std::to_string(at.y), "click", "--repeat", "2",
                   "--delay", "80", "1"});
      editor = qvprog::WaitForWindowNamed(title, child, 5000);
    }
    qvprog::SettleProgram();
    return editor;
  }
  // A double click selects the open entry's subject (one word); `text`
  // typed replaces it.
  static void RetypeSubject(unsigned long editor, const char* text) {
    qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(editor), "230",
                 std::to_string(kSubject.y), "click", "--repeat", "2", "--delay", "60", "1"});
    qvprog::SettleProgram();
    qv::Xdotool({"type", text});
    qvprog::SettleProgram();
  }
  // The attendees of the event once the server has it; empty when it has
  // not come within ten seconds.
  std::vector<VELAPI_xItemId> Attendees(const VELAPI_xEvendId& id) {
    VELAPI_Event event{};
    BK_LIST instances = nullptr, attendances = nullptr;
    std::vector<VELAPI_xItemId> out;
    const bool read = qv::WaitUntil([&] {
      if (instances != nullptr) BK_ListDestroy(&instances);
      if (attendances != nullptr) BK_ListDestroy(&attendances);
      return Read(id, event, instances, attendances);
    }, 10000);
    if (read) {
      VELAPI_xEvInstAttId key{};
      VELAPI_EventAttendance a{};
      for (uint32_t c = BK_ListGetFirst(attendances, &key, &a); c == 0;
           c = BK_ListGetNext(attendances, &key, &a))
        out.push_back(key.xItemId);
    }
    if (instances != nullptr) BK_ListDestroy(&instances);
    if (attendances != nullptr) BK_ListDestroy(&attendances);
    return out;
  }
  static void TypeSubject(unsigned long window, const char* text, Spot at = kSubject) {
    Click(window, at);
    qvprog::SettleProgram();
    qv::Xdotool({"key", "ctrl+a"});
    qv::Xdotool({"type", text});
  }
  // Schedule (or Update) on the window's tool bar; the window closes once
  // the server has the meeting. Today's first hours lie in the past on a
  // late run: the notice that says so is answered.
  static bool Schedule(unsigned long window, unsigned long agenda, const std::string& title) {
    Click(window, kScheduleButton);
    return qv::WaitUntil([&] {
      for (unsigned long w : qvprog::ProgramWindows())
        if (w != agenda && w != window) qvprog::TypeKeysIn(w, {"Return"});
      return qvprog::WindowsNamed(title).empty();
    }, 20000);
  }
  // Repeating..., For `days` days, OK (the dialog's own frequency, daily);
  // `shot` pictures the dialog before OK. True once it has closed.
  // The dialog's start date stays the entry's unless `start` is given: a
  // triple click selects the field's text, `start` typed replaces it.
  static bool RepeatFor(unsigned long window, const Child& child, const char* days,
                        const std::string& shot, const char* start = nullptr) {
    if (!Click(window, kRepeatingButton)) return false;
    unsigned long repeat = qvprog::WaitForWindowNamed("Repeating Event", child, 10000);
    if (repeat == 0) return false;
    qvprog::SettleProgram();
    if (start != nullptr) {
      if (!qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(repeat),
                        std::to_string(kRepeatStart.x), std::to_string(kRepeatStart.y), "click",
                        "--repeat", "3", "--delay", "60", "1"}))
        return false;
      qvprog::SettleProgram();
      qv::Xdotool({"type", start});
      qvprog::SettleProgram();
    }
    if (!Click(repeat, kForSwitch)) return false;
    qvprog::SettleProgram();
    // A double click selects the count; the typed one replaces it.
    if (!qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(repeat),
                      std::to_string(kForCount.x), std::to_string(kForCount.y), "click",
                      "--repeat", "2", "--delay", "60", "1"}))
      return false;
    qv::Xdotool({"type", days});
    qvprog::SettleProgram();
    Shot(shot);
    if (!Click(repeat, kRepeatOk)) return false;
    if (!qv::WaitUntil([] { return qvprog::WindowsNamed("Repeating Event").empty(); }))
      return false;
    qvprog::SettleProgram();
    return true;
  }
  void Quit(unsigned long agenda, Child& child) {
    ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
    EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  }
  // The green pixels (the attending tick) of the attendee list's answer
  // icon in `row`; -1 when the window cannot be read.
  static int TickPixels(unsigned long window, int row) {
    Display* d = qv::TestDisplay();
    XSync(d, False);
    const Spot at = kAnswerIcons[row];
    XImage* image = XGetImage(d, window, at.x, at.y, kAnswerIconSize, kAnswerIconSize - 4,
                              AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    int n = 0;
    for (int j = 0; j < kAnswerIconSize - 4; ++j)
      for (int i = 0; i < kAnswerIconSize; ++i) {
        const unsigned long p = XGetPixel(image, i, j);
        const unsigned long r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        n += g > 100 && r < 90 && b < 90 ? 1 : 0;
      }
    XDestroyImage(image);
    return n;
  }
  static std::string Shot(const std::string& name) {
    qv::SaveScreenshot(None, name);
    return name;
  }
  // A window whose title holds `text`, other than the `known` ones, once
  // one is shown (up to 30 s); 0 when none came or the program ended.
  static unsigned long WaitForNewWindowNamed(const std::string& text, const Child& child,
                                             const std::vector<unsigned long>& known) {
    unsigned long found = 0;
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::WindowsNamed(text))
        if (std::find(known.begin(), known.end(), w) == known.end()) found = w;
      return found != 0 || !qvprog::Running(child);
    }, 30000);
    return found;
  }
  // Another program on the test's server, in a home of its own (`folder`
  // inside the test's), signed in as `user`: its agenda window (its title
  // holds `surname`; a window of another program among `known` is passed
  // over), or 0.
  unsigned long SignInElsewhere(Child& child, const std::string& folder, const char* user,
                                const char* password, const char* surname,
                                const std::vector<unsigned long>& known = {}) {
    const std::string home = home_.path + "/" + folder;
    mkdir(home.c_str(), 0700);
    mkdir((home + "/.QuorvaneCalendar").c_str(), 0700);
    std::ofstream(home + "/.QuorvaneCalendar/profile")
        << "[BKSCHED]\nerrlog = FALSE\nservice = " << port_
        << "\nso_force_af_inet = TRUE\ntr_timeout = 30\nHostCount = 1\n"
           "Host1 = 127.0.0.1, 1\nHostServer = 127.0.0.1, 1\nUserName = "
        << user << "\n";
    child = qvprog::Start({}, home, home + "/out");
    unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
    EXPECT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    if (dialog == 0 || !qvprog::TypeKeysIn(dialog, {})) return 0;
    qv::Xdotool({"type", password});
    qv::Xdotool({"key", "Return"});
    unsigned long agenda = WaitForNewWindowNamed(surname, child, known);
    EXPECT_NE(agenda, 0u) << qvprog::ReadText(child.output);
    return agenda;
  }
};

// Options tab: the reminder switched on for tomorrow's meeting gets the
// default lead of at least five minutes as a pop-up; Schedule writes it
// into Maren's attendance.
// Opening the window leaves no toolkit warning on standard error.
TEST_F(EventWindowEndToEnd, TheOptionsTabGivesTheMeetingAReminder) {
  Own own{};
  ASSERT_NO_FATAL_FAILURE(
      ScheduleFromTheOptionsTab("Harbour visit", true, "program-event-options-tab", own));
  EXPECT_EQ(own.flags, 3u);  // the pop-up kind as the tab writes it
  EXPECT_EQ(own.lead, 5u);
  const std::string output = qvprog::ReadText(home_.path + "/out");
  EXPECT_EQ(output.find("XmNswapThreshold"), std::string::npos) << output;
}

// Repeating..., Daily, starting Monday 1 March 2027, For 3 days, OK: no
// message, the dates list shows the three dates, and Schedule makes the
// meeting on each of them, a day apart. (From today's date the count would
// hang on the weekday: three days from a Thursday hold two weekdays, as
// Saturdays and Sundays are left out.)
TEST_F(EventWindowEndToEnd, ADailyRepetitionMakesTheMeetingOnEveryDate) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = 0;
  const unsigned long meeting = SignInWithNewMeeting(child, agenda, "Harbour walk");
  ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
  const size_t shown = qvprog::ProgramWindows().size();
  ASSERT_TRUE(RepeatFor(meeting, child, "3", "program-repeating-for-three-days",
                        kRepeatStartText));
  // No message came up.
  EXPECT_EQ(qvprog::ProgramWindows().size(), shown);
  Shot("program-dates-list-three-dates");
  ASSERT_TRUE(Schedule(meeting, agenda, "Harbour walk"));
  std::vector<Own> own = MarensAttendances(kMade);
  ASSERT_EQ(own.size(), 3u);
  std::sort(own.begin(), own.end(), [](const Own& a, const Own& b) { return a.start < b.start; });
  EXPECT_EQ(own[0].start, kFirstOfMarch2027 + 7 * 60u);  // 08:00 in Maren's zone (UTC+1)
  for (size_t i = 1; i < own.size(); ++i) {
    EXPECT_EQ(own[i].start - own[i - 1].start, 1440u) << i;  // the next day, the same time
  }
  EXPECT_EQ(InstanceTitles(kMade), (std::vector<std::string>(3, "Harbour walk")));
  Quit(agenda, child);
}

// Maren opens her "Stand-up" from the day view, changes the subject and
// presses Update: the server holds the new title on the date, which the
// day view then shows.
// The day view on the sample's Tuesday, where the stand-up is, whatever
// the machine's date.
class EventWindowOnTheSampleDay : public EventWindowEndToEnd {
 protected:
  // Maren signed in (her agenda into `agenda`) with her "Stand-up" open;
  // 0 when either failed.
  unsigned long SignInWithStandUp(Child& child, unsigned long& agenda) {
    agenda = SignInAsMaren(child);
    if (agenda == 0) return 0;
    qvprog::SettleProgram();
    return OpenFromDayView(agenda, child, kStandUpInDay, "Stand-up");
  }
  // Update on the tool bar, until `done`: today's 09:30 may lie in the
  // past, and that notice is answered first.
  template <class Done>
  static bool Update(unsigned long editor, unsigned long agenda, Done done) {
    Click(editor, kScheduleButton);
    return qv::WaitUntil([&] {
      if (done()) return true;
      for (unsigned long w : qvprog::ProgramWindows())
        if (w != agenda && w != editor) qvprog::TypeKeysIn(w, {"Return"});
      return false;
    }, 20000);
  }
  qvprog::PinnedSampleClock pinned_;
};

TEST_F(EventWindowOnTheSampleDay, AChangedTitleReachesTheServerAndTheDayView) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = 0;
  unsigned long editor = SignInWithStandUp(child, agenda);
  ASSERT_NE(editor, 0u) << qvprog::ReadText(child.output);
  RetypeSubject(editor, "Harbour");
  Shot("program-stand-up-renamed");
  ASSERT_TRUE(Update(editor, agenda, [&] { return Renamed(); }));
  Shot("program-stand-up-updated");
  // Tuesday's date carries the new title; Thursday's keeps the old one.
  std::vector<std::string> titles = InstanceTitles(kStandUp);
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Harbour", "Stand-up"}));
  // The question about mail to the attendees comes after the save: No.
  unsigned long question = 0;
  qv::WaitUntil([&] {
    for (unsigned long w : qvprog::ProgramWindows())
      if (w != agenda && w != editor) question = w;
    return question != 0;
  }, 10000);
  if (question != 0) qvprog::TypeKeysIn(question, {"Tab", "space"});
  // The editor stays open after Update: moved aside, it leaves the day
  // view to be seen.
  qv::Xdotool({"windowmove", std::to_string(editor), "700", "500"});
  qvprog::SettleProgram();
  Shot("program-day-view-changed-title");
  EXPECT_GE(qvprog::Stop(child, 10000), -1000 - 15);
}

// Two programs of Maren's, each in a home of its own, on one server: both
// open Tuesday's "Stand-up"; the one opened second changes the subject and
// updates; then the first, opened before that change, changes only the
// location and updates. The server keeps both changes: the second
// program's subject with the first one's location.
class TwoProgramsOnTheSampleDay : public EventWindowOnTheSampleDay {
 protected:
  // The title and location of Tuesday's stand-up on the server.
  std::pair<std::string, std::string> Tuesday() {
    VELAPI_Event event{};
    BK_LIST instances = nullptr, attendances = nullptr;
    std::pair<std::string, std::string> out;
    if (!Read(kStandUp, event, instances, attendances)) return out;
    VELAPI_xInstanceId key{};
    VELAPI_EventInstance instance{};
    for (uint32_t c = BK_ListGetFirst(instances, &key, &instance); c == 0;
         c = BK_ListGetNext(instances, &key, &instance))
      if (instance.xInstanceId.instance == 1)
        out = {instance.title[0] != '\0' ? instance.title : event.title, instance.location};
    if (instances != nullptr) BK_ListDestroy(&instances);
    if (attendances != nullptr) BK_ListDestroy(&attendances);
    return out;
  }
  // Update on `editor`'s tool bar, until `done`; the notices that come up
  // meanwhile (a window of the programs other than the `known` ones) are
  // answered with Return, and the question about mail that follows the
  // save with No.
  template <class Done>
  static bool UpdateAmong(unsigned long editor, const std::vector<unsigned long>& known,
                          Done done) {
    Click(editor, kScheduleButton);
    const bool saved = qv::WaitUntil([&] {
      if (done()) return true;
      for (unsigned long w : qvprog::ProgramWindows())
        if (std::find(known.begin(), known.end(), w) == known.end())
          qvprog::TypeKeysIn(w, {"Return"});
      return false;
    }, 20000);
    unsigned long question = 0;
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::ProgramWindows())
        if (std::find(known.begin(), known.end(), w) == known.end()) question = w;
      return question != 0;
    }, 10000);
    if (question != 0) qvprog::TypeKeysIn(question, {"Tab", "space"});
    qvprog::SettleProgram();
    return saved;
  }
};

TEST_F(TwoProgramsOnTheSampleDay, BothChangesToOneMeetingAreKept) {
  Child first, second;
  StopAtEnd stopFirst{first}, stopSecond{second};
  unsigned long firstAgenda = 0;
  const unsigned long firstEditor = SignInWithStandUp(first, firstAgenda);
  ASSERT_NE(firstEditor, 0u) << qvprog::ReadText(first.output);

  const unsigned long secondAgenda = SignInElsewhere(
      second, "second", "Maren Lindqvist", "maren-sample", "Lindqvist", {firstAgenda});
  ASSERT_NE(secondAgenda, 0u);
  qvprog::SettleProgram();
  unsigned long secondEditor = 0;
  for (int attempt = 0; attempt < 3 && secondEditor == 0; ++attempt) {
    qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(secondAgenda),
                 std::to_string(kStandUpInDay.x), std::to_string(kStandUpInDay.y), "click",
                 "--repeat", "2", "--delay", "80", "1"});
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::WindowsNamed("Stand-up"))
        if (w != firstEditor) secondEditor = w;
      return secondEditor != 0;
    }, 5000);
  }
  ASSERT_NE(secondEditor, 0u) << qvprog::ReadText(second.output);
  qvprog::SettleProgram();
  RetypeSubject(secondEditor, "Harbour");
  ASSERT_TRUE(UpdateAmong(secondEditor, {firstAgenda, firstEditor, secondAgenda, secondEditor},
                          [&] { return Tuesday().first == "Harbour"; }));
  EXPECT_GE(qvprog::Stop(second, 10000), -1000 - 15);

  // The first program's window still shows the subject as it was opened;
  // only the location is changed there.
  ASSERT_TRUE(Click(firstEditor, kLocation));
  qvprog::SettleProgram();
  qv::Xdotool({"type", "Birch"});
  qvprog::SettleProgram();
  Shot("program-two-sessions-location-typed");
  ASSERT_TRUE(UpdateAmong(firstEditor, {firstAgenda, firstEditor},
                          [&] { return Tuesday().second == "Birch"; }));
  EXPECT_EQ(Tuesday(), (std::pair<std::string, std::string>{"Harbour", "Birch"}));
  // Thursday's date, which neither program changed, keeps its title.
  std::vector<std::string> titles = InstanceTitles(kStandUp);
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"Harbour", "Stand-up"}));
  EXPECT_GE(qvprog::Stop(first, 10000), -1000 - 15);
}

// A click into the Subject from another field selects its whole text: "X"
// typed there replaces "Stand-up". Back in the field by Shift+Tab its whole
// text is selected again, and End ends that selection at the text's end:
// "!" is added, not typed over the title. Update writes the title so.
TEST_F(EventWindowOnTheSampleDay, AClickSelectsTheSubjectAndEndEndsTheSelection) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = 0;
  unsigned long editor = SignInWithStandUp(child, agenda);
  ASSERT_NE(editor, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(Click(editor, kLocation));
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::ClickIn(editor, 230, kSubject.y));  // within "Stand-up"
  qvprog::SettleProgram();
  Shot("program-subject-selected-by-a-click");
  qv::Xdotool({"type", "X"});
  ASSERT_TRUE(Click(editor, kLocation));
  qvprog::SettleProgram();
  qv::Xdotool({"key", "shift+Tab"});
  qvprog::SettleProgram();
  Shot("program-subject-selected-by-traversal");
  qv::Xdotool({"key", "End"});
  qv::Xdotool({"type", "!"});
  qvprog::SettleProgram();
  Shot("program-subject-typed-at-the-end");
  std::string changed;
  ASSERT_TRUE(Update(editor, agenda, [&] {
    for (const std::string& t : InstanceTitles(kStandUp))
      if (t != "Stand-up") changed = t;
    return !changed.empty();
  }));
  EXPECT_EQ(changed, "X!");
  EXPECT_GE(qvprog::Stop(child, 10000), -1000 - 15);
}

// Repeating..., Daily, For 3 days, OK on the "Stand-up" that Maren and
// Tobin attend: the answer icons show while one date is selected; the
// three dates selected together show none, not even Maren's tick, which
// every one of them shares.
TEST_F(EventWindowOnTheSampleDay, AnswerIconsShowOnlyForASingleSelectedDate) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = 0;
  unsigned long editor = SignInWithStandUp(child, agenda);
  ASSERT_NE(editor, 0u) << qvprog::ReadText(child.output);
  Shot("program-stand-up-answers");
  EXPECT_GT(TickPixels(editor, 0), 10);
  EXPECT_GT(TickPixels(editor, 1), 10);
  ASSERT_TRUE(RepeatFor(editor, child, "3", "program-stand-up-repeating"));
  Shot("program-stand-up-answers-after-repeating");
  EXPECT_EQ(TickPixels(editor, 0), 0);
  EXPECT_EQ(TickPixels(editor, 1), 0);
  EXPECT_GE(qvprog::Stop(child, 10000), -1000 - 15);
}

// A new daily note and a new day event: their large text area takes no
// typing (a click there and the words typed leave it empty), and the entry
// is saved with its title and no comment.
TEST_F(EventWindowEndToEnd, TheLargeTextAreaOfNotesAndDayEventsTakesNoTyping) {
  const struct {
    Spot button;
    const char* window;
    const char* title;
  } kinds[] = {
      {kNewNoteButton, "New Daily Note", "Harbour notes"},
      {kNewDayEventButton, "New Day Event", "Harbour day"},
  };
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();
  VELAPI_xEvendId made = kMade;
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.window);
    unsigned long window = NewEntry(agenda, child, kind.button, kind.window);
    ASSERT_NE(window, 0u) << qvprog::ReadText(child.output);
    ASSERT_TRUE(Click(window, kDetails));
    qvprog::SettleProgram();
    qv::Xdotool({"type", "Bring the charts"});
    qvprog::SettleProgram();
    Shot(std::string("program-details-typed-") + kind.title);
    // Whatever the typing reached, the Subject is typed anew.
    TypeSubject(window, kind.title, kDateOnlySubject);
    ASSERT_TRUE(Schedule(window, agenda, kind.title));
    EXPECT_EQ(InstanceTitles(made), (std::vector<std::string>{kind.title}));
    EXPECT_EQ(FirstComment(made), "");
    ++made.number;
  }
  Quit(agenda, child);
}

// Suggest Time..., List suggestions, OK, Schedule, on the sample's
// Tuesday with the clock at 10:00: the day's whole window is searched,
// its hours already past included, so the meeting starts at the first
// free span of the morning, before the clock.
TEST_F(EventWindowOnTheSampleDay, SuggestTimeSearchesTheDaysWholeWindow) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = 0;
  const unsigned long meeting = SignInWithNewMeeting(child, agenda, "Harbour lunch");
  ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(Click(meeting, kSuggestButton));
  unsigned long suggest = qvprog::WaitForWindowNamed("Suggest Time", child, 10000);
  ASSERT_NE(suggest, 0u);
  qvprog::SettleProgram();
  ASSERT_TRUE(Click(suggest, kListSuggestions));
  qvprog::SettleProgram();
  Shot("program-suggest-time-listed");
  ASSERT_TRUE(Click(suggest, kSuggestOk));
  ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Suggest Time").empty(); }));
  qvprog::SettleProgram();
  ASSERT_TRUE(Schedule(meeting, agenda, "Harbour lunch"));
  ASSERT_TRUE(qv::WaitUntil([&] { return !MarensAttendances(kMade).empty(); }, 10000));
  const std::vector<Own> own = MarensAttendances(kMade);
  ASSERT_EQ(own.size(), 1u);
  const uint32_t tenOClock = 18910620;
  EXPECT_LT(own[0].start, tenOClock);
  EXPECT_GE(own[0].start, tenOClock - 600);
  Quit(agenda, child);
}

}  // namespace

namespace {

// Two meetings of Maren's on the sample's Tuesday, the clock pinned at
// 10:00 (minute 18910620): "Harbour brief" at 10:15 with its pop-up
// reminder 15 minutes ahead (as the Options tab writes it), due at this
// minute; "Quay tour" at 10:45 with the same reminder, due only at 10:30.
class RemindersAtTheirMinute : public EventWindowEndToEnd {
 protected:
  qvprog::PinnedSampleClock pinned_;
  std::vector<std::string> ExtraServerLines() override {
    std::vector<std::string> lines = MarensMeetingLines(50, "Harbour brief", 18910635, 15);
    for (const std::string& line : MarensMeetingLines(51, "Quay tour", 18910665, 15))
      lines.push_back(line);
    return lines;
  }
};

// The reminder due at this minute raises the Reminders window at the
// timer's first tick after sign-in, with that meeting alone: Clear by
// pointer clears its reminder on the server and closes the window, and
// the reminder that is not yet due is left as it was.
TEST_F(RemindersAtTheirMinute, TheDueMeetingsReminderFiresAndIsClearedByPointer) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  unsigned long reminders = qvprog::WaitForWindowNamed("Reminders", child, 20000);
  ASSERT_NE(reminders, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  Shot("program-reminders-due-meeting");
  ASSERT_EQ(MarensAttendances({50, 1}).size(), 1u);
  EXPECT_EQ(MarensAttendances({50, 1})[0].flags, 3u);
  XWindowAttributes shown{};
  ASSERT_TRUE(XGetWindowAttributes(qv::TestDisplay(), reminders, &shown));
  ASSERT_TRUE(qvprog::ClickIn(reminders, kReminderClear.x, shown.height - kReminderClear.y));
  EXPECT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Reminders").empty(); }, 10000));
  EXPECT_TRUE(qv::WaitUntil([&] {
    const std::vector<Own> due = MarensAttendances({50, 1});
    return !due.empty() && due[0].flags == 0;
  }, 10000));
  const std::vector<Own> later = MarensAttendances({51, 1});
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].flags, 3u);
  EXPECT_EQ(later[0].lead, 15u);
  Quit(agenda, child);
}

// The help key in the Reminders window asks the help viewer (found on the
// search path) for the window's topic.
TEST_F(RemindersAtTheirMinute, TheHelpKeyInTheRemindersAsksForItsTopic) {
  char dir[] = "/tmp/qvreminderhelpXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string log = std::string(dir) + "/peltohelp.log";
  const char* path = getenv("PATH");
  const std::string oldPath = path != nullptr ? path : "";
  setenv("PELTOHELP_LOG", log.c_str(), 1);
  setenv("PATH", (std::string(FAKES_DIR) + ":" + oldPath).c_str(), 1);
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = SignInAsMaren(child);
  setenv("PATH", oldPath.c_str(), 1);
  unsetenv("PELTOHELP_LOG");
  ASSERT_NE(agenda, 0u);
  unsigned long reminders = qvprog::WaitForWindowNamed("^Reminders$", child, 20000);
  ASSERT_NE(reminders, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(reminders, {"F1"}));
  EXPECT_TRUE(qv::WaitUntil(
      [&] {
        return qvprog::ReadText(log).find("HelpGo \"HIDD_REMINDER_POPUP\"") != std::string::npos;
      },
      15000))
      << qvprog::ReadText(log) << qvprog::ReadText(child.output);
  Quit(agenda, child);
  const std::string remove = std::string("rm -rf '") + dir + "'";
  EXPECT_EQ(system(remove.c_str()), 0);
}

}  // namespace

namespace {

// The attendee tab's name field and its Check Conflicts button.
constexpr Spot kNameField = {360, 103};
constexpr Spot kCheckConflictsButton = {530, 221};
// The meeting window's tool bar button Rooms and Resources.
constexpr Spot kRoomsButton = {94, 50};

// Types `name` into the attendee tab's name field and confirms it with
// Return, as a user adds a person or a room.
void AddByName(unsigned long meeting, const std::string& name) {
  qvprog::ClickIn(meeting, kNameField.x, kNameField.y);
  qvprog::SettleProgram();
  qv::Xdotool({"type", "--delay", "20", name});
  qv::Xdotool({"key", "Return"});
  qvprog::SettleProgram();
}

// Schedule or Update on the window's tool bar, the pointer left on the
// button; the notices that come up are answered with the keyboard, the
// question whether to mail the attendees with No. True once the window has
// gone (or the program has ended: the caller looks).
bool ScheduleWithoutMail(unsigned long window, unsigned long agenda) {
  qvprog::ClickIn(window, 37, 50);
  return qv::WaitUntil([&] {
    for (unsigned long w : qvprog::ProgramWindows()) {
      if (w == agenda || w == window) continue;
      qvprog::SettleProgram();
      const bool question = !qvprog::WindowsNamed("New Meeting").empty() ||
                            !qvprog::WindowsNamed("Changed Meeting").empty();
      qv::Xdotool({"windowfocus", "--sync", std::to_string(w)});
      if (question)
        qv::Xdotool({"key", "Tab", "space"});
      else
        qv::Xdotool({"key", "Return"});
    }
    const std::vector<unsigned long> shown = qvprog::ProgramWindows();
    return std::find(shown.begin(), shown.end(), window) == shown.end();
  }, 30000);
}

// Check Conflicts of a new meeting at a time nobody is busy, first with
// Maren alone, then with Tobin added: "No conflicts were found." in its
// box, whose OK leaves the program and the meeting as they were; the
// meeting is then scheduled with both attendees.
TEST_F(EventWindowEndToEnd, CheckConflictsWithoutConflictsKeepsTheNewMeeting) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = 0;
  const unsigned long meeting = SignInWithNewMeeting(child, agenda, "Harbour check");
  ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
  // A later date (the date field's up arrow) at the form's hour, where the
  // sample has nothing.
  ASSERT_TRUE(Click(meeting, kDateUp));
  qvprog::SettleProgram();
  for (const char* added : {"", "Tobin Okafor"}) {
    SCOPED_TRACE(added);
    if (*added != '\0') AddByName(meeting, added);
    ASSERT_TRUE(Click(meeting, kCheckConflictsButton));
    unsigned long box = qvprog::WaitForWindowNamed("Check Conflicts", child, 10000);
    ASSERT_NE(box, 0u) << qvprog::ReadText(child.output);
    qvprog::SettleProgram();
    Shot(std::string("program-no-conflicts") + (*added != '\0' ? "-with-tobin" : ""));
    ASSERT_TRUE(qvprog::TypeKeysIn(box, {"Return"}));
    ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Check Conflicts").empty(); },
                              10000))
        << qvprog::ReadText(child.output);
    qvprog::SettleProgram();
    ASSERT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
    ASSERT_FALSE(qvprog::WindowsNamed("Harbour check").empty());
  }
  ASSERT_TRUE(ScheduleWithoutMail(meeting, agenda));
  EXPECT_EQ(Attendees(kMade).size(), 2u);  // Maren and Tobin
  Quit(agenda, child);
}

// Maren's entry defaults give new meetings a pop-up reminder 10 minutes
// ahead: the new meeting's Options tab shows it, and Schedule writes it
// into her attendance on the server.
class EntryDefaultsReminder : public EventWindowEndToEnd {
 protected:
  void SetUp() override {
    EventWindowEndToEnd::SetUp();
    BA_PTR s = Session(kMaren, "maren-sample");
    VELAPI_Item record{};
    ASSERT_EQ(ItemGetById(s, &kMaren, &record), 0u);
    record.reminders[0].flags = 1;
    record.reminders[0].lead_minutes = 10;
    ASSERT_EQ(ItemUpdateById(s, &record), 0u);
    SessionDisconnect(&s);
  }
};

TEST_F(EntryDefaultsReminder, ANewMeetingIsSavedWithTheDefaultReminder) {
  Own own{};
  ASSERT_NO_FATAL_FAILURE(ScheduleFromTheOptionsTab(
      "Harbour defaults", false, "program-entry-defaults-reminder-in-form", own));
  EXPECT_EQ(own.flags, 1u);
  EXPECT_EQ(own.lead, 10u);
}

// Names typed as the name control reads them: the resource prefix (or any
// abbreviation of it ending in ':') finds Room Birch, in a meeting's name
// field and in Open Agenda; the room's name alone is a person's name,
// which nobody has.
TEST_F(EventWindowEndToEnd, ARoomIsFoundByItsResourceName) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = 0;
  const unsigned long meeting = SignInWithNewMeeting(child, agenda);
  ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
  AddByName(meeting, "Room Birch");
  unsigned long unknown = 0;
  ASSERT_TRUE(qv::WaitUntil([&] {
    for (unsigned long w : qvprog::ProgramWindows())
      if (w != agenda && w != meeting) unknown = w;
    return unknown != 0;
  }, 10000));
  // The box takes keys once the program has mapped it and set its focus;
  // a Return that came before is lost, and is given once more after a
  // while, as a user would.
  qvprog::SettleProgram();
  Shot("program-room-name-without-prefix");
  ASSERT_TRUE(qv::WaitUntil([&] {
    if (qvprog::ProgramWindows().size() == 2u) return true;
    qvprog::TypeKeysIn(unknown, {"Return"});
    return qv::WaitUntil([] { return qvprog::ProgramWindows().size() == 2u; }, 5000);
  }, 20000)) << "the message did not go";
  qvprog::SettleProgram();
  for (const char* typed : {"res:Room Birch", "r:room birch"}) {
    SCOPED_TRACE(typed);
    qvprog::ClickIn(meeting, kNameField.x, kNameField.y);
    qv::Xdotool({"key", "ctrl+a", "shift+End", "BackSpace"});
    AddByName(meeting, typed);
    EXPECT_EQ(qvprog::ProgramWindows().size(), 2u) << "a message came up";
  }
  Shot("program-room-added-by-name");
  // The meeting's location is the room's name once the room is added.
  ASSERT_TRUE(Click(meeting, kSubject));
  qv::Xdotool({"type", "Room test"});
  ASSERT_TRUE(ScheduleWithoutMail(meeting, agenda));
  const std::vector<VELAPI_xItemId> attendees = Attendees(kMade);
  ASSERT_FALSE(attendees.empty()) << "the meeting did not reach the server";
  EXPECT_TRUE(std::any_of(attendees.begin(), attendees.end(), [](const VELAPI_xItemId& who) {
    return who.number == 310 && who.node == 1;  // Room Birch
  }));
  // Open Agenda takes the abbreviated prefix too.
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+o"}));
  unsigned long dialog = qvprog::WaitForWindowNamed("Open Agenda", child, 10000);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {}));
  qv::Xdotool({"type", "--delay", "20", "r:room birch"});
  qv::Xdotool({"key", "Return"});
  EXPECT_NE(qvprog::WaitForWindowNamed("Room Birch", child, 15000), 0u)
      << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  Shot("program-room-agenda-opened-by-name");
  Quit(agenda, child);
}

}  // namespace

namespace {

using qvprog::ForeignClipboard;

// With another program holding the clipboard, Maren changes the subject of
// her stand-up and presses Update with the pointer resting on the button:
// the window goes while the focus moves on and the clipboard is asked what
// it holds; the program goes on, and the server has the new title.
TEST_F(EventWindowOnTheSampleDay, UpdateWhileAnotherProgramOwnsTheClipboard) {
  ForeignClipboard clipboard;
  ASSERT_TRUE(ForeignClipboard::Owned());
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = 0;
  const unsigned long editor = SignInWithStandUp(child, agenda);
  ASSERT_NE(editor, 0u) << qvprog::ReadText(child.output);
  RetypeSubject(editor, "Harbour");
  // Update, the pointer left on it; the notices answered with the keyboard.
  ASSERT_TRUE(ScheduleWithoutMail(editor, agenda)) << qvprog::ReadText(child.output);
  EXPECT_TRUE(Renamed());
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
  EXPECT_EQ(qvprog::ReadText(child.output).find("precondition failed"), std::string::npos)
      << qvprog::ReadText(child.output);
  Quit(agenda, child);
}

}  // namespace

namespace {

// Maren's "Harbour brief" on the sample's Tuesday at 10:15 with her pop-up
// reminder 5 minutes ahead, which Tobin attends too (his attendance comes
// after hers on the server); the clock pinned at 10:00.
class ReminderThroughUpdatesAndExport : public EventWindowEndToEnd {
 protected:
  qvprog::PinnedSampleClock pinned_;
  std::vector<std::string> ExtraServerLines() override {
    std::vector<std::string> lines = MarensMeetingLines(52, "Harbour brief", 18910635, 5);
    lines.push_back(
        "attendance\tevent=52:1\tinstance=1\tattendee=301:1\tstart=18910635\tduration=30\t"
        "reminder=0,0\tflags=1\treply=0,0,0,0,0,1,0,0");
    return lines;
  }
};

constexpr VELAPI_xEvendId kBrief = {52, 1};
// "Harbour brief" in Maren's day view.
constexpr Spot kBriefInDay = {300, 252};

// Three times: the meeting opened from the day view, a word put before its
// subject, Update, no mail. Her reminder stays on the server, and File,
// Export Data..., vCalendar, into a file, writes its alarms.
TEST_F(ReminderThroughUpdatesAndExport, TheReminderOutlivesTitleUpdatesAndIsExported) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();
  for (const char* word : {"One ", "Two ", "Three "}) {
    SCOPED_TRACE(word);
    const unsigned long editor = OpenFromDayView(agenda, child, kBriefInDay, "Harbour brief");
    ASSERT_NE(editor, 0u) << qvprog::ReadText(child.output);
    TypeSubject(editor, word);
    qvprog::SettleProgram();
    Click(editor, kScheduleButton);  // Update
    unsigned long question = qvprog::WaitForWindowNamed("Changed Meeting", child, 10000);
    ASSERT_NE(question, 0u) << qvprog::ReadText(child.output);
    qvprog::SettleProgram();
    ASSERT_TRUE(qvprog::TypeKeysIn(question, {"Tab", "space"}));  // No
    ASSERT_TRUE(qv::WaitUntil([] { return qvprog::ProgramWindows().size() == 1; }, 10000));
    qvprog::SettleProgram();
    const std::vector<Own> own = MarensAttendances(kBrief);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].flags, 3u);
    EXPECT_EQ(own[0].lead, 5u);
  }
  EXPECT_EQ(InstanceTitles(kBrief), std::vector<std::string>{"Three Two One Harbour brief"});

  // File, Export Data...: the transfer type's OK (vCalendar is chosen),
  // the calendar page's OK, and the file named in the file selection.
  ASSERT_TRUE(Click(agenda, {18, 16}));
  qvprog::SettleProgram();
  ASSERT_TRUE(Click(agenda, {45, 241}));
  unsigned long kind = qvprog::WaitForWindowNamed("Export", child, 10000);
  ASSERT_NE(kind, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  Shot("program-export-transfer-type");
  ASSERT_TRUE(Click(kind, {60, 270}));
  qvprog::SettleProgram();
  unsigned long page = 0;
  ASSERT_TRUE(qv::WaitUntil([&] {
    for (unsigned long w : qvprog::WindowsNamed("Export")) page = w;
    return page != 0 && page != kind;
  }, 10000));
  qvprog::SettleProgram();
  ASSERT_TRUE(Click(page, {143, 570}));
  unsigned long files = qvprog::WaitForWindowNamed("File Selection", child, 10000);
  ASSERT_NE(files, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  const std::string exported = home_.path + "/brief.vcs";
  qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(files), "150", "298", "click",
               "--repeat", "3", "--delay", "60", "1"});
  qv::Xdotool({"type", "--delay", "10", exported});
  qvprog::SettleProgram();
  Shot("program-export-file-named");
  ASSERT_TRUE(Click(files, {40, 350}));
  ASSERT_TRUE(qv::WaitUntil([&] {
    const std::string text = qvprog::ReadText(exported);
    return text.find("END:VCALENDAR") != std::string::npos;
  }, 20000)) << qvprog::ReadText(child.output);
  const std::string text = qvprog::ReadText(exported);
  const size_t summary = text.find("SUMMARY:Three Two One Harbour brief");
  ASSERT_NE(summary, std::string::npos) << text;
  const size_t begin = text.rfind("BEGIN:VEVENT", summary);
  const size_t end = text.find("END:VEVENT", summary);
  ASSERT_NE(begin, std::string::npos);
  const std::string vevent = text.substr(begin, end - begin);
  // 10:15 in Maren's zone is 09:15 UTC; the alarm 5 minutes before.
  EXPECT_NE(vevent.find("AALARM:20261215T091000Z"), std::string::npos) << vevent;
  EXPECT_NE(vevent.find("DALARM:20261215T091000Z"), std::string::npos) << vevent;
  qvprog::SettleProgram();
  Quit(agenda, child);
}

}  // namespace

namespace {

// The sample's server, as the program is run on it: it does not allow a
// resource to be booked twice, and its rooms let every user see their
// booked times. Two programs on it: Maren's and Tobin's, each in a home of
// its own.
class RoomBookedTwice : public EventWindowEndToEnd {
 protected:
  // Tobin's program in a home beside Maren's; his agenda window, or 0.
  unsigned long SignInAsTobin(Child& child) {
    return SignInElsewhere(child, "tobin", "Tobin Okafor", "tobin-sample", "Okafor");
  }
  // A new meeting on a later date at the form's hour with Room Birch, in the
  // program whose agenda window is `agenda`: the meeting window, or 0.
  unsigned long MeetingWithTheRoom(unsigned long agenda, const Child& child, const char* title) {
    unsigned long meeting = NewMeeting(agenda, child);
    EXPECT_NE(meeting, 0u) << qvprog::ReadText(child.output);
    if (meeting == 0) return 0;
    TypeSubject(meeting, title);
    Click(meeting, kDateUp);
    qvprog::SettleProgram();
    AddByName(meeting, "res:Room Birch");
    return meeting;
  }
  // Schedule on `meeting`, which the server refuses: the box that says so
  // (a window of the programs beside the `known` ones) pictured as `shot`
  // and closed with Return. False when none came.
  static bool ScheduleIsRefused(unsigned long meeting, const std::vector<unsigned long>& known,
                                const Child& child, const std::string& shot) {
    if (!Click(meeting, kScheduleButton)) return false;
    unsigned long refusal = 0;
    const bool came = qv::WaitUntil([&] {
      for (unsigned long w : qvprog::ProgramWindows())
        if (w != meeting && std::find(known.begin(), known.end(), w) == known.end()) refusal = w;
      return refusal != 0;
    }, 10000);
    EXPECT_TRUE(came) << qvprog::ReadText(child.output);
    if (!came) return false;
    qvprog::SettleProgram();
    Shot(shot);
    if (!qvprog::TypeKeysIn(refusal, {"Return"})) return false;
    qvprog::SettleProgram();
    return true;
  }
  // Check Conflicts on `meeting`: the room shows as busy in the conflicts
  // dialog's details list (not as "No conflicts were found." in a box); the
  // dialog pictured as `shot` and closed.
  static void ConflictsShowTheRoomBusy(unsigned long meeting, const Child& child,
                                       const std::string& shot) {
    ASSERT_TRUE(Click(meeting, kCheckConflictsButton));
    const unsigned long check = qvprog::WaitForWindowNamed("Check Conflicts", child, 10000);
    ASSERT_NE(check, 0u) << qvprog::ReadText(child.output);
    qvprog::SettleProgram();
    Shot(shot);
    qveditres::WidgetEntry details;
    EXPECT_TRUE(qveditres::FindWidget(check, "s_conflict_details", &details));
    ASSERT_TRUE(qvprog::TypeKeysIn(check, {"Return"}));
    ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Check Conflicts").empty(); },
                              10000));
  }
  // The titles of the sample's first two new events that Room Birch
  // attends, as Maren reads them, or Tobin.
  // Each reads the events of his own: `tobin` reads as Tobin.
  std::vector<std::string> RoomsMeetings(bool tobin = false) {
    std::vector<std::string> titles;
    for (uint32_t number = 11; number <= 12; ++number) {
      VELAPI_Event event{};
      BK_LIST instances = nullptr, attendances = nullptr;
      BA_PTR s = tobin ? SessionOf({301, 1}, "tobin-sample") : SessionOf(kMaren, "maren-sample");
      const VELAPI_xEvendId id = {number, 1};
      const uint32_t code = EventGetById(s, &id, &event, &instances, &attendances);
      SessionDisconnect(&s);
      if (code != 0) continue;
      VELAPI_xEvInstAttId key{};
      VELAPI_EventAttendance a{};
      for (uint32_t c = BK_ListGetFirst(attendances, &key, &a); c == 0;
           c = BK_ListGetNext(attendances, &key, &a))
        if (key.xItemId.number == 310 && key.xItemId.node == 1) titles.push_back(event.title);
      BK_ListDestroy(&instances);
      BK_ListDestroy(&attendances);
    }
    return titles;
  }
};

// Maren books Room Birch for a later date; then Tobin, in his own program, asks
// for it at the same time: his Schedule is refused with "A conflict exists
// for one or more resources.", his window stays open, nothing of his
// reaches the server, and the room keeps Maren's meeting alone; his Check
// Conflicts then shows the room's conflict.
TEST_F(RoomBookedTwice, TheSecondBookingIsRefusedAndSaysSo) {
  Child maren, tobin;
  StopAtEnd stopMaren{maren}, stopTobin{tobin};
  unsigned long marensAgenda = SignInAsMaren(maren);
  ASSERT_NE(marensAgenda, 0u);
  qvprog::SettleProgram();
  unsigned long first = MeetingWithTheRoom(marensAgenda, maren, "Room plan");
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(ScheduleWithoutMail(first, marensAgenda));
  ASSERT_TRUE(qv::WaitUntil([&] { return RoomsMeetings().size() == 1; }, 10000));

  unsigned long tobinsAgenda = SignInAsTobin(tobin);
  ASSERT_NE(tobinsAgenda, 0u);
  qvprog::SettleProgram();
  unsigned long second = MeetingWithTheRoom(tobinsAgenda, tobin, "Room review");
  ASSERT_NE(second, 0u);
  Shot("program-room-second-booking");
  ASSERT_TRUE(ScheduleIsRefused(second, {marensAgenda, tobinsAgenda}, tobin,
                                "program-room-booked-twice-refused"));
  // The window stays with the meeting; the server has only Maren's.
  EXPECT_TRUE(qvprog::Running(tobin));
  const std::vector<unsigned long> shown = qvprog::ProgramWindows();
  EXPECT_NE(std::find(shown.begin(), shown.end(), second), shown.end());
  EXPECT_EQ(RoomsMeetings(), std::vector<std::string>{"Room plan"});
  VELAPI_Event event{};
  BK_LIST instances = nullptr, attendances = nullptr;
  EXPECT_FALSE(Read({12, 1}, event, instances, attendances));
  if (instances != nullptr) BK_ListDestroy(&instances);
  if (attendances != nullptr) BK_ListDestroy(&attendances);

  // As the refusal asks, Tobin checks conflicts.
  ASSERT_NO_FATAL_FAILURE(
      ConflictsShowTheRoomBusy(second, tobin, "program-room-booked-twice-conflicts"));
  EXPECT_TRUE(qvprog::Running(tobin)) << qvprog::ReadText(tobin.output);
  qvprog::Stop(tobin, 10000);
  Quit(marensAgenda, maren);
}

}  // namespace

namespace {

// The other way round, as on the sample's server under make run: Tobin books
// Room Birch first, then Maren asks for it at the same time. Her Schedule is
// refused with "A conflict exists for one or more resources.", Tobin's
// meeting stays the room's only one on the server, and Maren's Check
// Conflicts shows the room busy (Tobin grants her no right of his own: the
// room's own viewing right shows its booking); Rooms and Resources does not
// offer the room at that time.
TEST_F(RoomBookedTwice, TobinsBookingStandsAndMarensIsRefused) {
  Child maren, tobin;
  StopAtEnd stopMaren{maren}, stopTobin{tobin};
  unsigned long tobinsAgenda = SignInAsTobin(tobin);
  ASSERT_NE(tobinsAgenda, 0u);
  qvprog::SettleProgram();
  unsigned long first = MeetingWithTheRoom(tobinsAgenda, tobin, "Room plan");
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(ScheduleWithoutMail(first, tobinsAgenda));
  ASSERT_TRUE(qv::WaitUntil([&] { return RoomsMeetings(true).size() == 1; }, 10000));

  unsigned long marensAgenda = SignInAsMaren(maren);
  ASSERT_NE(marensAgenda, 0u);
  qvprog::SettleProgram();
  unsigned long second = MeetingWithTheRoom(marensAgenda, maren, "Room review");
  ASSERT_NE(second, 0u);
  ASSERT_TRUE(ScheduleIsRefused(second, {marensAgenda, tobinsAgenda}, maren,
                                "program-room-tobin-first-refused"));
  EXPECT_TRUE(qvprog::Running(maren));
  const std::vector<unsigned long> shown = qvprog::ProgramWindows();
  EXPECT_NE(std::find(shown.begin(), shown.end(), second), shown.end());
  EXPECT_EQ(RoomsMeetings(true), std::vector<std::string>{"Room plan"});

  ASSERT_NO_FATAL_FAILURE(
      ConflictsShowTheRoomBusy(second, maren, "program-room-tobin-first-conflicts"));

  ASSERT_TRUE(Click(second, kRoomsButton));
  const unsigned long rooms = qvprog::WaitForWindowNamed("Available Resources", maren, 10000);
  ASSERT_NE(rooms, 0u) << qvprog::ReadText(maren.output);
  qvprog::SettleProgram();
  Shot("program-room-tobin-first-available");
  ASSERT_TRUE(qvprog::TypeKeysIn(rooms, {"Escape"}));
  ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Available Resources").empty(); },
                            10000));
  EXPECT_TRUE(qvprog::Running(maren)) << qvprog::ReadText(maren.output);
  EXPECT_EQ(RoomsMeetings(true), std::vector<std::string>{"Room plan"});
  qvprog::Stop(maren, 10000);
  Quit(tobinsAgenda, tobin);
}

// The server goes away under Maren's program: her next step (the day
// after, from the date bar) meets the lost connection, which is reported
// once; its OK ends the program through its exception handling, without
// an uncaught exception or a sanitizer report.
TEST_F(EventWindowEndToEnd, ALostConnectionIsReportedAndEndsTheProgram) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();
  StopServer(SIGTERM);
  ASSERT_TRUE(Click(agenda, {96, 78}));  // the date bar's next day
  ExpectLostConnectionEndsProgram(child, {agenda}, "program-connection-lost");
}

// The server is killed; Maren opens a folder of her in-tray, whose load
// meets the lost connection. The folder's failure is caught where it
// happened, yet the session ends as the box says: its OK ends the program.
TEST_F(EventWindowEndToEnd, ALostConnectionMetInTheInTrayEndsTheProgram) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  unsigned long intray = qvprog::WaitForWindowNamed("In-tray", child, 15000);
  ASSERT_NE(intray, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  StopServer(SIGKILL);
  ASSERT_TRUE(Click(agenda, {36, 52}));  // the tool bar's In-tray: raised
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::ClickIn(intray, 44, 124));  // "Entries you've accepted"
  ExpectLostConnectionEndsProgram(child, {agenda}, "program-connection-lost-intray");
}

}  // namespace

namespace {

// The program's usual environment, a UTF-8 locale (LANG=C.UTF-8, nothing
// in LC_ALL or LC_CTYPE to override it), while it lives; xdotool types its
// UTF-8 text there too. The environment is put back afterwards.
class Utf8Environment {
 public:
  Utf8Environment() {
    for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE"}) {
      const char* value = getenv(name);
      saved_.push_back({name, value != nullptr ? std::make_unique<std::string>(value) : nullptr});
    }
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
  }
  ~Utf8Environment() {
    for (const auto& [name, value] : saved_)
      if (value != nullptr)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }
  Utf8Environment(const Utf8Environment&) = delete;
  Utf8Environment& operator=(const Utf8Environment&) = delete;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<std::string>>> saved_;
};

// The program in a UTF-8 locale.
class EventWindowInAUtf8Locale : public EventWindowEndToEnd {
 protected:
  void SetUp() override {
    utf8_ = std::make_unique<Utf8Environment>();
    EventWindowEndToEnd::SetUp();
  }
  void TearDown() override {
    EventWindowEndToEnd::TearDown();
    utf8_.reset();
  }
  // The new meeting's title and its first instance's location as the
  // server holds them.
  std::pair<std::string, std::string> Made() {
    VELAPI_Event event{};
    BK_LIST instances = nullptr, attendances = nullptr;
    std::pair<std::string, std::string> made;
    if (Read(kMade, event, instances, attendances)) {
      made.first = event.title;
      VELAPI_xInstanceId key{};
      VELAPI_EventInstance instance{};
      if (BK_ListGetFirst(instances, &key, &instance) == 0) made.second = instance.location;
    }
    if (instances != nullptr) BK_ListDestroy(&instances);
    if (attendances != nullptr) BK_ListDestroy(&attendances);
    return made;
  }
  // Keys of their own for the keysyms, on key codes that stand for nothing,
  // while it lives: xdotool types those letters with them, where it would
  // otherwise borrow a key for each letter and give it back at once (too
  // soon, now and then, for the program to read the key as that letter).
  class KeysFor {
   public:
    explicit KeysFor(const std::vector<KeySym>& keysyms) {
      Display* d = qv::TestDisplay();
      int min = 0, max = 0, per = 0;
      XDisplayKeycodes(d, &min, &max);
      KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(min), max - min + 1, &per);
      size_t next = 0;
      for (int code = max; code >= min && next < keysyms.size() && map != nullptr; --code) {
        bool free = true;
        for (int i = 0; i < per; ++i) free = free && map[(code - min) * per + i] == NoSymbol;
        if (!free) continue;
        KeySym one = keysyms[next++];
        XChangeKeyboardMapping(d, code, 1, &one, 1);
        codes_.push_back(code);
      }
      if (map != nullptr) XFree(map);
      XSync(d, False);
    }
    ~KeysFor() {
      Display* d = qv::TestDisplay();
      for (int code : codes_) {
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(d, code, 1, &none, 1);
      }
      XSync(d, False);
    }
    KeysFor(const KeysFor&) = delete;
    KeysFor& operator=(const KeysFor&) = delete;

   private:
    std::vector<int> codes_;
  };

 private:
  std::unique_ptr<Utf8Environment> utf8_;
};

// Accented letters typed into a new meeting's Subject reach the server in
// the program's character set, Latin-1, one byte each, as they were typed
// (not their UTF-8 bytes read as Latin-1: "CafÃ©"); the euro sign and an o
// with a double acute, which Latin-1 lacks, as the import writes them.
// Accented text of another program pasted into the Location arrives so too.
TEST_F(EventWindowInAUtf8Locale, AccentedTextTypedInTheSubjectReachesTheServerAsTyped) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = 0;
  // "Café øresund naïve äöü ß € ő" in UTF-8.
  const char* typed =
      "Caf\xC3\xA9 \xC3\xB8resund na\xC3\xAFve \xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F "
      "\xE2\x82\xAC \xC5\x91";
  const unsigned long meeting = SignInWithNewMeeting(child, agenda);
  ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
  KeysFor keys({XK_eacute, XK_oslash, XK_idiaeresis, XK_adiaeresis, XK_odiaeresis,
                XK_udiaeresis, XK_ssharp, XK_EuroSign, XK_odoubleacute});
  qvprog::SettleProgram();
  ASSERT_TRUE(Click(meeting, kSubject));
  qvprog::SettleProgram();
  qv::Xdotool({"type", "--delay", "60", typed});
  qvprog::SettleProgram();
  // Another program's copied UTF-8 text pasted into the Location (the
  // field's paste key, shift+Insert).
  ASSERT_TRUE(Click(meeting, kLocation));
  qvprog::SettleProgram();
  {
    qvprog::ForeignClipboard selection("Br\xC3\xBC" "cke \xC3\x85sa");  // "Brücke Åsa"
    ASSERT_TRUE(qvprog::ForeignClipboard::Owned());
    ASSERT_TRUE(qv::Xdotool({"key", "shift+Insert"}));
    qvprog::SettleProgram();
  }
  Shot("program-accented-subject");
  ASSERT_TRUE(Schedule(meeting, agenda, "resund"));
  std::pair<std::string, std::string> made;
  qv::WaitUntil([&] { return !(made = Made()).first.empty(); }, 10000);
  EXPECT_EQ(made.first, "Caf\xE9 \xF8resund na\xEFve \xE4\xF6\xFC \xDF EUR o");
  EXPECT_EQ(made.second, "Br\xFC" "cke \xC5sa");
  Quit(agenda, child);
}

// Maren's stand-up on the sample's Tuesday, the program in a UTF-8 locale.
class StandUpInAUtf8Locale : public EventWindowOnTheSampleDay {
 protected:
  void SetUp() override {
    utf8_ = std::make_unique<Utf8Environment>();
    EventWindowOnTheSampleDay::SetUp();
  }
  void TearDown() override {
    EventWindowOnTheSampleDay::TearDown();
    utf8_.reset();
  }

 private:
  std::unique_ptr<Utf8Environment> utf8_;
};

// Text another program copied in UTF-8, pasted with Ctrl+V into the
// stand-up's notes and kept with Update, reaches the server as the import
// writes it: the Latin-1 letters as they are, and the en dash, the curly
// quotes and the euro sign, which Latin-1 lacks, as "-", plain quotes and
// "EUR" (not dropped without a word: "Grüße  quoted 9 done").
TEST_F(StandUpInAUtf8Locale, TextPastedIntoTheNotesReachesTheServerAsTheImportWritesIt) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = 0;
  const unsigned long editor = SignInWithStandUp(child, agenda);
  ASSERT_NE(editor, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(Click(editor, kDetails));
  qvprog::SettleProgram();
  {
    // "Pasted: Ærø Grüße – “quoted” €9 done" in UTF-8.
    qvprog::ForeignClipboard clipboard(
        "Pasted: \xC3\x86r\xC3\xB8 Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 "
        "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC" "9 done");
    ASSERT_TRUE(qvprog::ForeignClipboard::Owned());
    ASSERT_TRUE(qv::Xdotool({"key", "ctrl+v"}));
    qvprog::SettleProgram();
  }
  Shot("program-pasted-notes");
  ASSERT_TRUE(ScheduleWithoutMail(editor, agenda)) << qvprog::ReadText(child.output);
  std::string notes;
  qv::WaitUntil([&] { return !(notes = FirstComment(kStandUp)).empty(); }, 10000);
  EXPECT_EQ(notes, "Pasted: \xC6r\xF8 Gr\xFC\xDF" "e - \"quoted\" EUR9 done");
  Quit(agenda, child);
}

}  // namespace
