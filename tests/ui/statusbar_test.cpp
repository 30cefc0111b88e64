// The status bar: its fields as the widgets of seven commands, the
// indicator pictures, the status text and the clock shared by all windows.
#include "tests/ui/bars_fixture.h"

#include <X11/IntrinsicP.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>

#include "data/KDR_Database.h"
#include "foundation/KDR_DateAndTime.h"
#include "ui/CColorTable.h"
#include "ui/CPopupServices.h"
#include "ui/CToolbar.h"
#include "ui/Commands.h"

namespace {

std::string Label(Widget w) {
  XmString label = nullptr;
  XtVaGetValues(w, XmNlabelString, &label, nullptr);
  if (label == nullptr) return "";
  char* text = static_cast<char*>(XmStringUnparse(
      label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  XmStringFree(label);
  std::string out = text != nullptr ? text : "";
  XtFree(text);
  return out;
}

Pixmap LabelPixmap(Widget w) {
  Pixmap p = 0;
  XtVaGetValues(w, XmNlabelPixmap, &p, nullptr);
  return p;
}

Pixel Background(Widget w) {
  Pixel p = 0;
  XtVaGetValues(w, XmNbackground, &p, nullptr);
  return p;
}

// The date and time the clock shows now, in the built-in formats.
std::pair<std::string, std::string> Now() {
  uint32_t now = KDR_DateAndTime::GetLocalNow();
  BK_DATE date;
  KDR_DateAndTime::MinutesToDate(now, date);
  KDR_String d, t;
  KDR_DateAndTime::FormatDate(date, "%A, %h %1d, %Y", d);
  KDR_DateAndTime::FormatMinutes(now % KDR_MINUTES_PER_DAY, "%I:%M %p", t);
  return {d.GetBuffer(), t.GetBuffer()};
}

class RecordingServices : public CStatusBarServices {
 public:
  void RunNewEntriesCheck() override {
    ++checks;
    SetCommandSensitive(CMD_INTRAYSTATUS, true);
  }
  int checks = 0;
};

// The reminder state as the layers above answer it.
class Reminders : public CPopupServices {
 public:
  CPopupHost* GetAgendaViewHost(XtPointer) override { return nullptr; }
  bool IsNoteListInMonthDay(CPopupHost*) override { return false; }
  void SetNoteListActive(CPopupHost*) override {}
  CEventWindowPopup* ShowEntryPopup(Widget, KDR_Event*, XEvent*) override {
    return nullptr;
  }
  void CloseEntryPopup(CEventWindowPopup*) override {}
  bool HasMailApp() override { return false; }
  bool ShowsIcons() override { return false; }
  bool RemindersOn() override { return on; }
  bool on = false;
};

using StatusBarTest = BarsTest;

// The widget tree: seven frames in a form, each with its label, chained
// from the network indicator at the right end to the status text, which
// alone is tied to the left.
TEST_F(StatusBarTest, WidgetTreeAndLayout) {
  BarsWindow* w = Open();
  CStatusBar* bar = w->GetStatusBar();
  ASSERT_NE(bar, nullptr);
  Widget form = bar->baseWidget();
  EXPECT_STREQ(XtName(form), "CStatusBar");
  EXPECT_STREQ(XtName(XtParent(form)), "StatusBarForm");
  unsigned char shadow = 0;
  XtVaGetValues(form, XmNshadowType, &shadow, nullptr);
  EXPECT_EQ(shadow, XmSHADOW_OUT);

  struct Field {
    Widget label;
    const char* name;
    unsigned char left;
    const char* rightWidget;  // null: the form
  };
  const Field fields[] = {
      {bar->GetStatusTextLabel(), "statusText", XmATTACH_FORM, "data_eventTime_frame"},
      {bar->GetEventTimeLabel(), "data_eventTime", XmATTACH_NONE, "data_date_frame"},
      {bar->GetDateLabel(), "data_date", XmATTACH_NONE, "data_time_frame"},
      {bar->GetTimeLabel(), "data_time", XmATTACH_NONE, "statusIntray_frame"},
      {bar->GetIntrayLabel(), "statusIntray", XmATTACH_NONE, "statusReminder_frame"},
      {bar->GetReminderLabel(), "statusReminder", XmATTACH_NONE, "statusNetwork_frame"},
      {bar->GetNetworkLabel(), "statusNetwork", XmATTACH_NONE, nullptr},
  };
  int lastX = -1;
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    ASSERT_NE(f.label, nullptr);
    EXPECT_STREQ(XtName(f.label), f.name);
    Widget frame = XtParent(f.label);
    EXPECT_EQ(std::string(XtName(frame)), std::string(f.name) + "_frame");
    EXPECT_EQ(XtParent(frame), form);
    unsigned char left = 0, right = 0, in = 0;
    Widget rightWidget = nullptr;
    int offset = 0;
    XtVaGetValues(frame, XmNleftAttachment, &left, XmNrightAttachment, &right,
                  XmNrightWidget, &rightWidget, XmNshadowType, &in,
                  XmNtopOffset, &offset, nullptr);
    EXPECT_EQ(left, f.left);
    EXPECT_EQ(in, XmSHADOW_IN);
    EXPECT_EQ(offset, 3);
    if (f.rightWidget == nullptr) {
      EXPECT_EQ(right, XmATTACH_FORM);
    } else {
      EXPECT_EQ(right, XmATTACH_WIDGET);
      ASSERT_NE(rightWidget, nullptr);
      EXPECT_STREQ(XtName(rightWidget), f.rightWidget);
    }
    // Left to right on the screen.
    EXPECT_GT(frame->core.x, lastX);
    lastX = frame->core.x;
  }
  Dimension width = 0, height = 0;
  XtVaGetValues(bar->GetNetworkLabel(), XmNwidth, &width, XmNheight, &height, nullptr);
  EXPECT_EQ(width, 36);
  EXPECT_EQ(height, 18);
  XtVaGetValues(bar->GetReminderLabel(), XmNwidth, &width, XmNheight, &height, nullptr);
  EXPECT_EQ(width, 18);
  EXPECT_EQ(height, 18);
}

// The seven commands and their fields; other commands have none.
TEST_F(StatusBarTest, CommandsAndFields) {
  BarsWindow* w = Open(false);
  CStatusBar* bar = w->GetStatusBar();
  const std::pair<uint32_t, Widget> table[] = {
      {23, bar->GetDateLabel()},      {24, bar->GetTimeLabel()},
      {35, bar->GetEventTimeLabel()}, {53, bar->GetIntrayLabel()},
      {69, bar->GetNetworkLabel()},   {86, bar->GetReminderLabel()},
      {103, bar->GetStatusTextLabel()}, {22, nullptr}, {113, nullptr},
      {0, nullptr},
  };
  for (const auto& row : table)
    EXPECT_EQ(bar->GetWidgetForCommand(row.first), row.second) << row.first;
}

// Indicators switched by message 70: the icon and background each state
// draws, and the picture each state leaves on the label.
TEST_F(StatusBarTest, Indicators) {
  BarsWindow* w = Open();
  CStatusBar* bar = w->GetStatusBar();
  RecordingIconTable& icons = application()->icons;
  const Pixel colour7 = application()->GetColorTable()->GetColorByNumber(7);
  const Pixel formBackground = Background(bar->baseWidget());
  const Pixel intrayBackground = Background(bar->GetIntrayLabel());

  // No database: the window opened off-line, with reminders off and the
  // in-tray empty.
  EXPECT_EQ(LabelPixmap(bar->GetReminderLabel()), XmUNSPECIFIED_PIXMAP);
  EXPECT_EQ(LabelPixmap(bar->GetIntrayLabel()), XmUNSPECIFIED_PIXMAP);
  EXPECT_NE(LabelPixmap(bar->GetNetworkLabel()), XmUNSPECIFIED_PIXMAP);

  struct Case {
    uint32_t command;
    bool on;
    int icon;  // 0: no picture
    Pixel background;
  };
  const Case cases[] = {
      {CMD_REMINDERSTATUS, true, 204, colour7},
      {CMD_REMINDERSTATUS, false, 0, 0},
      {CMD_ONLINESTATUS, true, 202, formBackground},
      {CMD_ONLINESTATUS, false, 203, formBackground},
      {CMD_INTRAYSTATUS, true, 201, intrayBackground},
      {CMD_INTRAYSTATUS, false, 0, 0},
      {CMD_REMINDERSTATUS, true, 204, colour7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.on);
    const size_t mark = icons.drawn.size();
    SetCommandSensitive(c.command, c.on);
    Widget label = bar->GetWidgetForCommand(c.command);
    if (c.icon == 0) {
      EXPECT_EQ(icons.drawn.size(), mark);
      EXPECT_EQ(LabelPixmap(label), XmUNSPECIFIED_PIXMAP);
    } else {
      ASSERT_EQ(icons.drawn.size(), mark + 1);
      EXPECT_EQ(icons.drawn[mark].first, c.icon);
      EXPECT_EQ(icons.drawn[mark].second, c.background);
      // The picture is set as the icon table drew it, at its own size.
      Pixmap shown = LabelPixmap(label);
      EXPECT_NE(shown, XmUNSPECIFIED_PIXMAP);
      EXPECT_NE(shown, 0u);
      EXPECT_EQ(shown, icons.given[mark]);
    }
    // The indicator stays sensitive: message 70 only switches its picture.
    EXPECT_TRUE(XtIsSensitive(label));
  }
  // A record for another window leaves this one.
  BarsWindow* other = Open(false);
  Pixmap reminder = LabelPixmap(bar->GetReminderLabel());
  SetCommandSensitiveInWindow(other, CMD_REMINDERSTATUS, false);
  EXPECT_EQ(LabelPixmap(bar->GetReminderLabel()), reminder);
  EXPECT_EQ(LabelPixmap(other->GetStatusBar()->GetReminderLabel()),
            XmUNSPECIFIED_PIXMAP);
  // All three on for the picture.
  SetCommandSensitive(CMD_INTRAYSTATUS, true);
  SetCommandSensitive(CMD_ONLINESTATUS, true);
  XtVaSetValues(w->GetShell(), XmNwidth, 700, nullptr);
  qv::Settle();
  EXPECT_NE(qv::SaveScreenshot(XtWindow(w->GetShell()), "status_bar_indicators"), "");
}

// The status text and the entry time follow message 71; a date label
// changes only the date field; 73 hides a field; 75 answers for it.
TEST_F(StatusBarTest, LabelsShowAndQuery) {
  BarsWindow* w = Open();
  CStatusBar* bar = w->GetStatusBar();
  const std::string time = Label(bar->GetTimeLabel());
  SetCommandLabelInWindow(w, CMD_STATUSTEXT, KDR_String("Opens the in-tray"),
                          kTargetAll);
  EXPECT_EQ(Label(bar->GetStatusTextLabel()), "Opens the in-tray");
  unsigned char alignment = 0;
  XtVaGetValues(bar->GetStatusTextLabel(), XmNalignment, &alignment, nullptr);
  EXPECT_EQ(alignment, XmALIGNMENT_BEGINNING);

  SetCommandLabel(CMD_CURRENTDATE, KDR_String("Friday, Dec 25, 2026"));
  EXPECT_EQ(Label(bar->GetDateLabel()), "Friday, Dec 25, 2026");
  EXPECT_EQ(Label(bar->GetTimeLabel()), time);
  EXPECT_EQ(Label(bar->GetStatusTextLabel()), "Opens the in-tray");
  SetCommandLabelInWindow(w, CMD_EVENTTIME, KDR_String("9:00 AM - 10:00 AM"),
                          kTargetAll);
  EXPECT_EQ(Label(bar->GetEventTimeLabel()), "9:00 AM - 10:00 AM");

  ShowCommandInWindow(w, CMD_EVENTTIME, false, kTargetAll);
  EXPECT_FALSE(XtIsManaged(bar->GetEventTimeLabel()));
  ShowCommandInWindow(w, CMD_EVENTTIME, true, kTargetAll);
  EXPECT_TRUE(XtIsManaged(bar->GetEventTimeLabel()));
  EXPECT_EQ(QueryCommand(CMD_CURRENTTIME, w), 1);

  // A new refresh empties the entry time and the status text.
  bar->Refresh();
  EXPECT_EQ(Label(bar->GetEventTimeLabel()), "");
  EXPECT_EQ(Label(bar->GetStatusTextLabel()), "");
}

// Refresh reads the reminder state and runs the new-entries check through
// the installed services; the check announces the in-tray state.
TEST_F(StatusBarTest, RefreshAsksTheServices) {
  RecordingServices services;
  Reminders reminders;
  reminders.on = true;
  CStatusBar::SetServices(&services);
  SetPopupServices(&reminders);
  struct Uninstall {
    ~Uninstall() {
      CStatusBar::SetServices(nullptr);
      SetPopupServices(nullptr);
    }
  } uninstall;
  BarsWindow* w = Open(false);
  CStatusBar* bar = w->GetStatusBar();
  EXPECT_EQ(services.checks, 1);
  EXPECT_NE(LabelPixmap(bar->GetReminderLabel()), XmUNSPECIFIED_PIXMAP);
  EXPECT_NE(LabelPixmap(bar->GetIntrayLabel()), XmUNSPECIFIED_PIXMAP);
  reminders.on = false;
  bar->Refresh();
  EXPECT_EQ(services.checks, 2);
  EXPECT_EQ(LabelPixmap(bar->GetReminderLabel()), XmUNSPECIFIED_PIXMAP);
}

// The clock: a new window relabels the date and time of every window at
// once and starts a new minute from that moment; stopping forgets it.
TEST_F(StatusBarTest, ClockRelabelsEveryWindow) {
  // A window shows the clock of the moment it opened: the minute read
  // before or after it, should a minute end in between.
  auto shows = [](CStatusBar* bar, const std::pair<std::string, std::string>& before,
                  const std::pair<std::string, std::string>& after) {
    const std::pair<std::string, std::string> shown = {Label(bar->GetDateLabel()),
                                                       Label(bar->GetTimeLabel())};
    return shown == before || shown == after;
  };
  auto before = Now();
  BarsWindow* first = Open(false);
  CStatusBar* bar = first->GetStatusBar();
  EXPECT_TRUE(shows(bar, before, Now()));
  EXPECT_NE(CStatusBar::GetClockTimer(), 0u);

  SetCommandLabel(CMD_CURRENTDATE, KDR_String("stale"));
  SetCommandLabel(CMD_CURRENTTIME, KDR_String("stale"));
  before = Now();
  BarsWindow* second = Open(false);
  const auto after = Now();
  for (BarsWindow* w : {first, second}) EXPECT_TRUE(shows(w->GetStatusBar(), before, after));
  EXPECT_NE(CStatusBar::GetClockTimer(), 0u);

  // Stopped with the session's services, the clock starts again with the
  // next window.
  application()->StopSessionServices();
  EXPECT_EQ(CStatusBar::GetClockTimer(), 0u);
  BarsWindow* third = Open(false);
  EXPECT_NE(CStatusBar::GetClockTimer(), 0u);
  delete third;
  windows_.pop_back();
  CStatusBar::StopClock();
  // The clock outlives the windows.
  CStatusBar::RestartClock();
  delete second;
  delete first;
  windows_.clear();
  EXPECT_NE(CStatusBar::GetClockTimer(), 0u);
}

// The clock ticks at the wall clock's minute, not a minute after the last
// window opened: a window opened at 13:08:59 shows 13:09 a second later.
// Also: the wait to the next minute from any second of a minute.
time_t g_fakeClock = 0;

TEST_F(StatusBarTest, ClockTicksOnTheMinuteBoundary) {
  struct Restore {
    ~Restore() {
      KDR_DateAndTime::SetClockSource(nullptr);
      KDR_DateAndTime::SyncWithServerClock();
    }
  } restore;
  // A whole minute in December 2026.
  const time_t minute = 1797253680;
  ASSERT_EQ(minute % 60, 0);
  g_fakeClock = minute;
  KDR_DateAndTime::SetClockSource([] { return g_fakeClock; });
  // The program's clock is the server's: the local clock plus its offset.
  const int serverSkew = (KDR_DateAndTime::SyncWithServerClock() % 60 + 60) % 60;
  struct Case {
    int second;
    uint32_t wait;
  };
  const Case cases[] = {{0, 60000}, {1, 59000}, {30, 30000}, {59, 1000}};
  for (const Case& c : cases) {
    g_fakeClock = minute - serverSkew + c.second;
    EXPECT_EQ(KDR_DateAndTime::MillisecondsToNextMinute(), c.wait) << c.second;
  }

  g_fakeClock = minute - serverSkew + 59;
  BarsWindow* w = Open(false);
  CStatusBar* bar = w->GetStatusBar();
  const std::string before = Now().second;
  EXPECT_EQ(Label(bar->GetTimeLabel()), before);
  g_fakeClock += 1;  // the next minute begins
  const std::string after = Now().second;
  ASSERT_NE(after, before);
  EXPECT_TRUE(qv::WaitUntil([&] { return Label(bar->GetTimeLabel()) == after; }, 5000))
      << Label(bar->GetTimeLabel()) << " still, the clock now " << after;
}

}  // namespace

namespace {

// Bars whose widgets went first (their form destroyed under them) hear the
// later messages and the clock without touching the widgets; deleting the
// window afterwards frees what is left.
TEST_F(StatusBarTest, BarsWhoseWidgetsWentFirstAreLeftAlone) {
  BarsWindow* w = Open();
  SetCommandSensitive(CMD_REMINDERSTATUS, true);
  XtDestroyWidget(w->GetStatusBar()->baseWidget());
  XtDestroyWidget(w->GetMainToolbar()->baseWidget());
  qv::ProcessPending();
  EXPECT_EQ(w->GetStatusBar()->GetWidgetForCommand(CMD_CURRENTDATE), nullptr);
  EXPECT_EQ(w->GetMainToolbar()->GetWidgetForCommand(CMD_FINDENTRY), nullptr);
  EXPECT_EQ(w->GetMainToolbar()->GetBar(), nullptr);
  CStatusBar::RestartClock();
  SetCommandLabel(CMD_STATUSTEXT, KDR_String("late"));
  SetCommandSensitive(CMD_REMINDERSTATUS, false);
  SetCommandSensitive(CMD_ONLINESTATUS, true);
  SetCommandModeInWindow(w, CMD_FINDENTRY, kPictureSmall);
  SetCommandToggle(CMD_VIEWDAY, true);
  EXPECT_EQ(QueryCommand(CMD_CURRENTDATE, nullptr), 0);
  w->GetStatusBar()->Refresh();
}

}  // namespace
