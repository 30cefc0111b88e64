// The event window in the program, driven with the real pointer and keys
// against calserver and read back over a second connection: a reminder set
// on the Options tab, a meeting made on every date of a daily repetition,
// a changed title of Maren's "Stand-up", and the window opened without a
// toolkit warning; a meeting's reminder raising the Reminders window at its
// minute.
#include "tests/platform/guisupport/gui_test.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "lib/api/api_attach.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_event.h"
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
constexpr Spot kDateUp = {298, 330};
constexpr Spot kRepeatingButton = {668, 363};
// The "Repeating Event" dialog: the For switch, its count and OK.
constexpr Spot kForSwitch = {30, 333};
constexpr Spot kForCount = {90, 340};
constexpr Spot kRepeatOk = {80, 490};
constexpr Spot kSuggestButton = {668, 320};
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
// The Reminders window's Clear button.
constexpr Spot kReminderClear = {163, 319};

// Ends the program when a test stops early, so that its windows do not
// stand in the way of the next test's.
struct StopAtEnd {
  Child& child;
  ~StopAtEnd() {
    if (qvprog::Running(child)) qvprog::Stop(child, 10000);
  }
};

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
  static bool RepeatFor(unsigned long window, const Child& child, const char* days,
                        const std::string& shot) {
    if (!Click(window, kRepeatingButton)) return false;
    unsigned long repeat = qvprog::WaitForWindowNamed("Repeating Event", child, 10000);
    if (repeat == 0) return false;
    qvprog::SettleProgram();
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
};

// Options tab: the reminder switched on for tomorrow's meeting gets the
// default lead of at least five minutes as a pop-up; Schedule writes it
// into Maren's attendance.
// Opening the window leaves no toolkit warning on standard error.
TEST_F(EventWindowEndToEnd, TheOptionsTabGivesTheMeetingAReminder) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();
  unsigned long meeting = NewMeeting(agenda, child);
  ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
  TypeSubject(meeting, "Harbour visit");
  // Tomorrow: a date already past keeps no reminder.
  ASSERT_TRUE(Click(meeting, kDateUp));
  qvprog::SettleProgram();
  ASSERT_TRUE(Click(meeting, kOptionsTab));
  qvprog::SettleProgram();
  ASSERT_TRUE(Click(meeting, kReminderSwitch));
  qvprog::SettleProgram();
  Shot("program-event-options-tab");
  ASSERT_TRUE(Schedule(meeting, agenda, "Harbour visit"));
  ASSERT_TRUE(qv::WaitUntil([&] { return !MarensAttendances(kMade).empty(); }, 10000));
  const std::vector<Own> own = MarensAttendances(kMade);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].flags, 3u);  // the pop-up kind as the tab writes it
  EXPECT_EQ(own[0].lead, 5u);
  Quit(agenda, child);
  EXPECT_EQ(qvprog::ReadText(child.output).find("XmNswapThreshold"), std::string::npos)
      << qvprog::ReadText(child.output);
}

// Repeating..., Daily, For 3 days, OK: no message, the dates list shows the
// three dates, and Schedule makes the meeting on each of them (Saturdays
// and Sundays are left out, so the dates are the next three weekdays).
TEST_F(EventWindowEndToEnd, ADailyRepetitionMakesTheMeetingOnEveryDate) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();
  unsigned long meeting = NewMeeting(agenda, child);
  ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
  TypeSubject(meeting, "Harbour walk");
  const size_t shown = qvprog::ProgramWindows().size();
  ASSERT_TRUE(RepeatFor(meeting, child, "3", "program-repeating-for-three-days"));
  // No message came up.
  EXPECT_EQ(qvprog::ProgramWindows().size(), shown);
  Shot("program-dates-list-three-dates");
  ASSERT_TRUE(Schedule(meeting, agenda, "Harbour walk"));
  std::vector<Own> own = MarensAttendances(kMade);
  ASSERT_EQ(own.size(), 3u);
  std::sort(own.begin(), own.end(), [](const Own& a, const Own& b) { return a.start < b.start; });
  for (size_t i = 1; i < own.size(); ++i) {
    EXPECT_EQ(own[i].start % 1440, own[0].start % 1440) << i;  // the one time of day
    EXPECT_GT(own[i].start, own[i - 1].start) << i;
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
    return OpenStandUp(agenda, child);
  }
  // Tuesday's "Stand-up" opened by a double click in the day view.
  static unsigned long OpenStandUp(unsigned long agenda, const Child& child) {
    unsigned long editor = 0;
    for (int attempt = 0; attempt < 3 && editor == 0; ++attempt) {
      qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(agenda),
                   std::to_string(kStandUpInDay.x), std::to_string(kStandUpInDay.y), "click",
                   "--repeat", "2", "--delay", "80", "1"});
      editor = qvprog::WaitForWindowNamed("Stand-up", child, 5000);
    }
    qvprog::SettleProgram();
    return editor;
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
  // A double click selects "Stand-up"; the typed title replaces it.
  qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(editor), "230",
               std::to_string(kSubject.y), "click", "--repeat", "2", "--delay", "60", "1"});
  qvprog::SettleProgram();
  qv::Xdotool({"type", "Harbour"});
  qvprog::SettleProgram();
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

// A click into the Subject puts the cursor where it lands: "X" typed
// there goes inside "Stand-up". Back in the field by Shift+Tab its whole
// text is selected, and End ends that selection at the text's end: "!" is
// added, not typed over the title. Update writes the title so.
TEST_F(EventWindowOnTheSampleDay, AClickPlacesTheCursorInTheSubjectAndEndEndsTheSelection) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = 0;
  unsigned long editor = SignInWithStandUp(child, agenda);
  ASSERT_NE(editor, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::ClickIn(editor, 230, kSubject.y));  // within "Stand-up"
  qvprog::SettleProgram();
  qv::Xdotool({"type", "X"});
  ASSERT_TRUE(Click(editor, kLocation));
  qvprog::SettleProgram();
  qv::Xdotool({"key", "shift+Tab"});
  qvprog::SettleProgram();
  Shot("program-subject-selected-by-traversal");
  qv::Xdotool({"key", "End"});
  qv::Xdotool({"type", "!"});
  qvprog::SettleProgram();
  Shot("program-subject-typed-at-the-cursor");
  std::string changed;
  ASSERT_TRUE(Update(editor, agenda, [&] {
    for (const std::string& t : InstanceTitles(kStandUp))
      if (t != "Stand-up") changed = t;
    return !changed.empty();
  }));
  const size_t x = changed.find('X');
  ASSERT_NE(x, std::string::npos) << changed;
  EXPECT_GT(x, 0u) << changed;
  EXPECT_LT(x, 8u) << changed;
  std::string rest = changed;
  rest.erase(x, 1);
  EXPECT_EQ(rest, "Stand-up!") << changed;
  EXPECT_GE(qvprog::Stop(child, 10000), -1000 - 15);
}

// Repeating..., Daily, For 3 days, OK on the "Stand-up" that Maren and
// Tobin attend: the three dates are selected together, and the answer
// icon that all of them share stays on the attendee's row: Maren's tick
// (she attends each date as the organiser). Tobin has not answered the
// added date, so his row shows none.
TEST_F(EventWindowOnTheSampleDay, AnswerIconsSharedByTheDatesStayAfterRepeating) {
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
  EXPECT_GT(TickPixels(editor, 0), 10);
  EXPECT_EQ(TickPixels(editor, 1), 0);
  EXPECT_GE(qvprog::Stop(child, 10000), -1000 - 15);
}

// A new daily note and a new day event: after a click into the large text
// area, what is typed goes there and is saved as the entry's comment; the
// Subject keeps its title.
TEST_F(EventWindowEndToEnd, TheLargeTextAreaOfNotesAndDayEventsTakesTheTyping) {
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
    TypeSubject(window, kind.title, kDateOnlySubject);
    ASSERT_TRUE(Click(window, kDetails));
    qvprog::SettleProgram();
    qv::Xdotool({"type", "Bring the charts"});
    qvprog::SettleProgram();
    Shot(std::string("program-details-typed-") + kind.title);
    ASSERT_TRUE(Schedule(window, agenda, kind.title));
    EXPECT_EQ(InstanceTitles(made), (std::vector<std::string>{kind.title}));
    EXPECT_EQ(FirstComment(made), "Bring the charts");
    ++made.number;
  }
  Quit(agenda, child);
}

// Suggest Time..., List suggestions, OK, Schedule: the meeting starts at
// the first suggestion, which lies ahead of the server's clock, never at
// a time of today already past.
TEST_F(EventWindowEndToEnd, SuggestTimeOffersNoTimeAlreadyPast) {
  Child child;
  StopAtEnd stop{child};
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();
  unsigned long meeting = NewMeeting(agenda, child);
  ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
  TypeSubject(meeting, "Harbour lunch");
  ASSERT_TRUE(Click(meeting, kSuggestButton));
  unsigned long suggest = qvprog::WaitForWindowNamed("Suggest Time", child, 10000);
  ASSERT_NE(suggest, 0u);
  qvprog::SettleProgram();
  ASSERT_TRUE(Click(suggest, kListSuggestions));
  qvprog::SettleProgram();
  Shot("program-suggest-time-listed");
  const uint32_t now = static_cast<uint32_t>((time(nullptr) - 662688000) / 60);
  ASSERT_TRUE(Click(suggest, kSuggestOk));
  ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Suggest Time").empty(); }));
  qvprog::SettleProgram();
  ASSERT_TRUE(Schedule(meeting, agenda, "Harbour lunch"));
  ASSERT_TRUE(qv::WaitUntil([&] { return !MarensAttendances(kMade).empty(); }, 10000));
  const std::vector<Own> own = MarensAttendances(kMade);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_GE(own[0].start, now);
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
    return {
        "event\tid=50:1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Harbour brief",
        "instance\tevent=50:1\tnumber=1\tstart=18910635\tduration=30\tlocation=",
        "attendance\tevent=50:1\tinstance=1\tattendee=300:1\tstart=18910635\tduration=30\t"
        "reminder=3,15\tflags=0\treply=0,0,1,1,0,1,0,0",
        "event\tid=51:1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Quay tour",
        "instance\tevent=51:1\tnumber=1\tstart=18910665\tduration=30\tlocation=",
        "attendance\tevent=51:1\tinstance=1\tattendee=300:1\tstart=18910665\tduration=30\t"
        "reminder=3,15\tflags=0\treply=0,0,1,1,0,1,0,0",
    };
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
  ASSERT_TRUE(qvprog::ClickIn(reminders, kReminderClear.x, kReminderClear.y));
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

}  // namespace
