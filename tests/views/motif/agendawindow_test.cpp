// The agenda window under Xvfb with real Motif widgets and the fallback
// resources, signed on to calserver as Maren: its panes, caption and
// title; the captions after the steps, today and a date, through the
// command layer's window operation; a date chosen in the date toolbar's
// picker with the pointer; a click that selects in the window and a key
// that reaches a hook; the saved spacing and first minute restored through
// the window record; the preference notices and a reload of everything
// redrawing the window.
#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <X11/Xutil.h>
#include <Xm/Xm.h>

#include <Xm/ToggleBG.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandHooks.h"
#include "controls/CDateControl.h"
#include "controls/CDatePicker.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_TimeZones.h"
#include "lib/api/api_event.h"
#include "platform/bx/bx.h"
#include "tests/ui/ui_fixture.h"
#include "tests/views/agenda/agenda_fixture.h"
#include "tests/views/motif/window_fixture.h"
#include "ui/CCaption.h"
#include "ui/CColorTable.h"
#include "ui/CPopupMenu.h"
#include "ui/CPopupServices.h"
#include "ui/CMenuObject.h"
#include "ui/Commands.h"
#include "views/motif/AgendaWindowHooks.h"
#include "views/motif/CAgendaFrame.h"
#include "views/motif/CAgendaHooks.h"
#include "views/motif/CAgendaView.h"
#include "views/motif/CAgendaWindow.h"
#include "ui/KdrManager.h"
#include "views/motif/CDayFrame.h"
#include "views/motif/CGroupWindow.h"
#include "views/motif/CMonthFrame.h"
#include "tests/platform/guisupport/fake_help_viewer.h"
#include "ui/CClipboard.h"
#include "tests/ui/transfer_services_scope.h"
#include "ui/CTransferServices.h"
#include "foundation/KDR_Stream.h"

namespace {

using window_fixture::FallbackLines;
using window_fixture::WindowSession;

std::string ShellTitle(Widget shell) {
  char* title = nullptr;
  XtVaGetValues(shell, XmNtitle, &title, nullptr);
  return title != nullptr ? title : "";
}

class AgendaWindowTest : public UiTest {
 protected:
  void SetUp() override {
    static bool once = false;
    if (!once) qv::AddResourceLines(FallbackLines());
    UiTest::SetUp();
    if (HasFatalFailure()) return;
    if (!once) {
      CWindow::RegisterActions(app());
      CAgendaView::RegisterActions(app());
    }
    once = true;
    CommandHooks::Get().Clear();
    InstallAgendaWindowHooks();
    // A note area with a view in it (the note lists live above this
    // layer): the pane is shown.
    CAgendaFrame::SetNoteAreaFactory([](Widget, KDR_AgendaFrame* frame, CAgendaPane*) {
      return new KDR_DataView(frame);
    });
    session_.Begin();
    window_fixture::LoadWindowPrefs(session_.Db());
    KDR_DataView::InstallNotifier();
  }
  void TearDown() override {
    for (CAgendaWindow* w : std::vector<CAgendaWindow*>(CAgendaWindow::GetAgendaWindows()))
      delete w;
    qv::ProcessPending();
    KDR_SetViewNotifier(nullptr);
    SetAgendaHooks(CAgendaHooks());
    CAgendaFrame::SetNoteAreaFactory(nullptr);
    CommandHooks::Get().Clear();
    session_.End();
    UiTest::TearDown();
  }
  CAgendaWindow* Open(uint32_t kind, int16_t spacing = -1, int16_t minute = -1) {
    WindowOpenArgs args;
    args.kind = kind;
    args.owner = kMarenId;
    args.first = spacing;
    args.second = minute;
    CWindow* w = CommandHooks::Get().openAgendaWindow(args);
    CAgendaWindow* agenda = CAgendaWindow::FromWidget(w->GetMainForm());
    EXPECT_EQ(agenda, w);
    EXPECT_TRUE(qv::ShowAndWait(w->GetShell()));
    EXPECT_TRUE(qv::WaitUntil([&] {
      CAgendaView* v = agenda->GetAgendaFrame()->GetAgendaView();
      return v == nullptr || v->GetFirstVisibleMinute() > 0;
    }));
    return agenda;
  }
  static void Shot(CAgendaWindow* w, const char* name) {
    qv::ProcessPending();
    XmUpdateDisplay(w->GetShell());
    qv::SaveScreenshot(XtWindow(w->GetShell()), name);
  }
  static std::string Caption(CAgendaWindow* w) {
    KDR_String text;
    w->GetCaption()->GetText(text);
    return text.GetBuffer();
  }
  static CAgendaView* View(CAgendaWindow* w) { return w->GetAgendaFrame()->GetAgendaView(); }
  static int Find(CAgendaView* view, const char* title) {
    const auto& entries = view->GetGrid().GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].title == title) return static_cast<int>(i);
    return -1;
  }
  static KDR_GridBox Box(CAgendaView* view, int index) {
    return view->GetGrid().Layout(view->GetRowHeight())[static_cast<size_t>(index)];
  }
  // The weekly planning of 14 December clicked with the pointer in the
  // view; its index once it is selected, else -1.
  static int ClickPlanning(CAgendaView* view) {
    view->ScrollToMinute(480);
    qv::ProcessPending();
    const int planning = Find(view, "Weekly planning");
    if (planning < 0) return -1;
    KDR_GridBox b = Box(view, planning);
    if (!qv::ClickAt(view->GetCanvas(), b.x + 10, b.y + b.height - 4)) return -1;
    return qv::WaitUntil([&] { return view->GetGrid().GetSelected() == planning; }) ? planning
                                                                                   : -1;
  }
  int Operate(CAgendaWindow* w, WindowOp op, int argument = 0) {
    return CommandHooks::Get().windowOperation(w, op, argument);
  }

  WindowSession session_;
};

TEST_F(AgendaWindowTest, DayWindowHoldsItsPanesCaptionAndTitle) {
  CAgendaWindow* w = Open(KDR_VIEW_DAY);
  EXPECT_EQ(w->GetViewKind(), KDR_VIEW_DAY);
  EXPECT_EQ(w->GetWindowKind(), kWindowDay);
  Widget form = w->GetMainForm();
  EXPECT_STREQ(XtName(form), "CAgendaWindow");
  for (const char* name : {"navigationToolbar", "date_goto", "agendaCaptionText", "CDayFrame",
                           "CDayView", "CNoteView", "taskForm"}) {
    SCOPED_TRACE(name);
    Widget found = BxFindWidget(form, name);
    ASSERT_NE(found, nullptr);
    // The task area has no list to show here (no task factory): it is not
    // shown, and the grid takes its room.
    EXPECT_EQ(XtIsManaged(found), std::string(name) != "taskForm");
  }
  // The fallback resources reach the panes and the caption.
  Dimension noteHeight = 0;
  XtVaGetValues(BxFindWidget(form, "CNoteView"), XmNheight, &noteHeight, nullptr);
  EXPECT_EQ(noteHeight, 100);
  unsigned char alignment = 0;
  XtVaGetValues(w->GetCaption()->baseWidget(), XmNalignment, &alignment, nullptr);
  EXPECT_EQ(alignment, XmALIGNMENT_CENTER);

  EXPECT_EQ(ShellTitle(w->GetShell()), "Lindqvist, Maren ML. - MET-1METDST");
  BK_DATE today{};
  KDR_DateAndTime::GetToday(today);
  KDR_String longDate;
  KDR_GenPrefsDlog::FormatLongDate(today, longDate);
  EXPECT_EQ(Caption(w), longDate.GetBuffer());

  // The time grid, the day frame and the note area host their window's
  // popups; the grid is found from its canvas as the popup actions do.
  CAgendaView* view = View(w);
  EXPECT_EQ(view->GetWindow(), w);
  XtPointer data = nullptr;
  XtVaGetValues(view->GetCanvas(), XmNuserData, &data, nullptr);
  ASSERT_NE(GetPopupServices(), nullptr);
  EXPECT_EQ(GetPopupServices()->GetAgendaViewHost(data), static_cast<CPopupHost*>(view));
  for (const char* name : {"CDayFrame", "CNoteView", "taskForm"}) {
    SCOPED_TRACE(name);
    XtVaGetValues(BxFindWidget(form, name), XmNuserData, &data, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(static_cast<CPopupHost*>(data)->GetWindow(), w);
  }
  // The time grid's container in the day view is the minimal manager: the
  // class the X resources see as "KdrManager", holding the inline editor.
  Widget canvas = BxFindWidget(BxFindWidget(form, "CDayView"), "agendaCanvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas, view->GetCanvas());
  EXPECT_TRUE(XtIsSubclass(canvas, kdrManagerWidgetClass));
  EXPECT_STREQ(XtClass(canvas)->core_class.class_name, "KdrManager");
  EXPECT_NE(XtNameToWidget(canvas, "inlineEditor"), nullptr);
  // Opened on the day's start, the keys going to the grid.
  EXPECT_EQ(view->GetFirstVisibleMinute(), 480);
  ASSERT_TRUE(qv::PointerTo(w->GetCaption()->baseWidget(), 5, 5));
  qv::WaitUntil([&] { return XmGetFocusWidget(view->GetCanvas()) != nullptr; });
  Widget focus = XmGetFocusWidget(view->GetCanvas());
  EXPECT_EQ(focus, view->GetCanvas()) << (focus != nullptr ? XtName(focus) : "none");
  Shot(w, "agenda-day-window");
}

TEST_F(AgendaWindowTest, TheViewKindChangesInPlaceWithItsCaptionAndTips) {
  CAgendaWindow* w = Open(KDR_VIEW_DAY);
  ASSERT_TRUE(w->GoToDate(Date(2026, 12, 16)));
  Widget form = w->GetMainForm();
  auto tip = [&](uint32_t command) {
    return std::string(
        application()->GetCommandTipString(command, form, CApplication::GetViewPrefix(form))
            .GetBuffer());
  };
  EXPECT_EQ(tip(CMD_DATEBACK), "Previous Day");
  EXPECT_EQ(tip(CMD_FASTFORWARD), "Next Week");

  Operate(w, WindowOp::kSetViewKind, KDR_VIEW_WEEK);
  qv::ProcessPending();
  EXPECT_EQ(w->GetViewKind(), KDR_VIEW_WEEK);
  EXPECT_EQ(w->GetWindowKind(), kWindowWeek);
  EXPECT_EQ(Caption(w), "Monday, Dec 14 to Sunday, Dec 20, 2026");
  EXPECT_EQ(BxFindWidget(form, "CDayView"), nullptr);
  ASSERT_NE(BxFindWidget(form, "CWeekView"), nullptr);
  EXPECT_EQ(View(w)->GetWindow(), w);
  EXPECT_EQ(tip(CMD_DATEBACK), "Previous Week");
  EXPECT_EQ(tip(CMD_FASTFORWARD), "Next Four Weeks");
  // The spacing goes with the window, not with the frame.
  EXPECT_EQ(Operate(w, WindowOp::kIncreaseSpacing), 1);
  Operate(w, WindowOp::kSetViewKind, KDR_VIEW_DAY);
  EXPECT_EQ(Caption(w), "Wednesday, Dec 16, 2026");
  EXPECT_EQ(View(w)->GetRowHeight(), 24);
  // Without a month factory the month view is not offered.
  Operate(w, WindowOp::kSetViewKind, KDR_VIEW_MONTH);
  EXPECT_EQ(w->GetViewKind(), KDR_VIEW_DAY);

  // The date toolbar hides and shows; its menu item says what it does next.
  Widget item = w->GetMenuObject()->GetWidgetForCommand(CMD_TOGGLENAVIGATIONTOOLBAR);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(Operate(w, WindowOp::kToggleNavigationToolbar), 0);
  EXPECT_FALSE(XtIsManaged(w->GetNavigationToolbar()));
  EXPECT_EQ(LabelText(item), "Show Date Toolbar");
  // Choosing a date brings it back with its picker.
  Operate(w, WindowOp::kSelectDate);
  EXPECT_TRUE(w->IsNavigationToolbarShown());
  EXPECT_EQ(LabelText(item), "Hide Date Toolbar");
  ASSERT_NE(w->GetDateControl()->GetPicker(), nullptr);
  EXPECT_TRUE(w->GetDateControl()->GetPicker()->IsOpen());
}

TEST_F(AgendaWindowTest, CaptionsAfterStepsTodayAndADate) {
  CAgendaWindow* week = Open(KDR_VIEW_WEEK);
  ASSERT_TRUE(week->GoToDate(Date(2026, 12, 16)));
  qv::ProcessPending();
  EXPECT_EQ(Caption(week), "Monday, Dec 14 to Sunday, Dec 20, 2026");
  ASSERT_GE(Find(View(week), "Weekly planning"), 0);
  Shot(week, "agenda-week-window");

  CAgendaWindow* day = Open(KDR_VIEW_DAY);
  ASSERT_TRUE(day->GoToDate(Date(2026, 12, 16)));
  // The operations as the command layer runs them: kStep's argument bit 0
  // forward, bit 1 a large step.
  const struct {
    CAgendaWindow* window;
    WindowOp op;
    int argument;
    const char* caption;
  } cases[] = {
      {week, WindowOp::kStep, 1, "Monday, Dec 21 to Sunday, Dec 27, 2026"},
      {week, WindowOp::kStep, 3, "Monday, Jan 18 to Sunday, Jan 24, 2027"},
      {week, WindowOp::kStep, 2, "Monday, Dec 21 to Sunday, Dec 27, 2026"},
      {week, WindowOp::kStep, 0, "Monday, Dec 14 to Sunday, Dec 20, 2026"},
      {day, WindowOp::kStep, 1, "Thursday, Dec 17, 2026"},
      {day, WindowOp::kStep, 3, "Thursday, Dec 24, 2026"},
      {day, WindowOp::kStep, 2, "Thursday, Dec 17, 2026"},
      {day, WindowOp::kStep, 0, "Wednesday, Dec 16, 2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(Operate(c.window, c.op, c.argument), 1);
    qv::ProcessPending();
    EXPECT_EQ(Caption(c.window), c.caption);
  }
  // The date control of the date toolbar follows the frame.
  BK_DATE shown{};
  day->GetDateControl()->GetDate(shown);
  EXPECT_EQ(Text(shown), "2026-12-16");

  // A date through the command layer's hook, then today.
  CommandHooks::Get().goToDate(week, Date(2027, 3, 3));
  EXPECT_EQ(Caption(week), "Monday, Mar 1 to Sunday, Mar 7, 2027");
  EXPECT_EQ(Find(View(week), "Weekly planning"), -1);  // the grid shows that week
  EXPECT_EQ(Operate(week, WindowOp::kGoToToday), 1);
  BK_DATE today{};
  KDR_DateAndTime::GetToday(today);
  EXPECT_EQ(Text(week->GetAgendaFrame()->GetCurrentDate()), Text(today));

  // The sample zone's rules begin in 1996: the first days of the range
  // fail in the data layer. The failure is reported and the window stays
  // on its date.
  const std::string before = Caption(day);
  {
    AlertWatcher watcher(shell());
    watcher.ThenPress(1);
    EXPECT_FALSE(day->GoToDate(Date(1991, 2, 1)));
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_NE(watcher.seen[0].message.find("KDR_TimeZones"), std::string::npos)
        << watcher.seen[0].message;
  }
  EXPECT_EQ(Caption(day), before);
  EXPECT_EQ(Text(day->GetAgendaFrame()->GetCurrentDate()), "2026-12-16");
  // The ends of the loaded range: no step, no error, the caption stays.
  EXPECT_FALSE(day->GoToDate(Date(1991, 1, 30)));
  EXPECT_EQ(Caption(day), before);
  ASSERT_TRUE(day->GoToDate(Date(2037, 11, 30)));
  const std::string last = Caption(day);
  EXPECT_EQ(Operate(day, WindowOp::kStep, 3), 0);
  EXPECT_EQ(Caption(day), last);
  EXPECT_EQ(Text(day->GetAgendaFrame()->GetCurrentDate()), "2037-11-30");
}

TEST_F(AgendaWindowTest, ADateChosenInThePickerIsShown) {
  CAgendaWindow* w = Open(KDR_VIEW_WEEK);
  ASSERT_TRUE(w->GoToDate(Date(2026, 12, 16)));
  Operate(w, WindowOp::kSelectDate);
  CDatePicker* picker = w->GetDateControl()->GetPicker();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(picker->GetDialog()));
  Widget day23 = picker->GetDayButton(23);
  ASSERT_NE(day23, nullptr);
  // The picker is a shell of its own: the whole screen.
  qv::ProcessPending();
  qv::SaveScreenshot(None, "agenda-week-window-picker");
  ASSERT_TRUE(qv::ClickAt(day23, 5, 5));
  ASSERT_TRUE(qv::WaitUntil([&] { return Caption(w) == "Monday, Dec 21 to Sunday, Dec 27, 2026"; }));
  EXPECT_EQ(Text(w->GetAgendaFrame()->GetCurrentDate()), "2026-12-23");
}

TEST_F(AgendaWindowTest, AClickSelectsInTheWindowAndKeysReachTheHooks) {
  std::vector<uint16_t> newEntries;
  CAgendaHooks hooks;
  hooks.newEntry = [&](CAgendaWindow*, uint16_t entryClass, uint32_t, uint32_t) { newEntries.push_back(entryClass); };
  SetAgendaHooks(hooks);
  CAgendaWindow* w = Open(KDR_VIEW_WEEK);
  ASSERT_TRUE(w->GoToDate(Date(2026, 12, 14)));
  CAgendaView* view = View(w);
  const int planning = ClickPlanning(view);
  ASSERT_GE(planning, 0);
  EXPECT_EQ(w->GetCurrentObject(), static_cast<CAgendaObjectBase*>(view));
  // Opening and deleting have no hook yet: their menu items stay off while
  // copying follows the selection; a new meeting has its hook.
  EXPECT_TRUE(view->CanDelete());
  CMenuObject* menus = w->GetMenuObject();
  const struct {
    uint32_t command;
    bool sensitive;
  } items[] = {{CMD_DELETESELECTION, false}, {CMD_EDITSELECTION, false},
               {CMD_DUPLICATESELECTION, false}, {CMD_COPY, true}, {CMD_NEWEVENT, true},
               {CMD_NEWNOTE, true}, {CMD_NEWTASK, false}, {CMD_VIEWDAY, true},
               {CMD_VIEWMONTH, false}};
  for (const auto& item : items) {
    SCOPED_TRACE(item.command);
    Widget widget = menus->GetWidgetForCommand(item.command);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(XtIsSensitive(widget) != 0, item.sensitive);
  }
  // The keys go to the grid, not to the date toolbar's field.
  ASSERT_TRUE(qv::WaitUntil([&] { return XmGetFocusWidget(view->GetCanvas()) == view->GetCanvas(); }));
  Shot(w, "agenda-week-window-selected");
  // A new task starts on the window's date.
  std::vector<std::string> taskDates;
  GetAgendaHooks().newTask = [&](CAgendaWindow*, const BK_DATE& date) {
    taskDates.push_back(Text(date));
  };
  w->NewTask();
  EXPECT_EQ(taskDates, std::vector<std::string>{"2026-12-14"});
  // Ctrl+N in the grid asks the new-entry hook for a meeting.
  ASSERT_TRUE(qv::Xdotool({"key", "ctrl+n"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return !newEntries.empty(); }));
  EXPECT_EQ(newEntries, std::vector<uint16_t>{0});
  // Tab moves the selection on within the window.
  ASSERT_TRUE(qv::Xdotool({"key", "Tab"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return view->GetGrid().GetSelected() == planning + 1; }));
}

TEST_F(AgendaWindowTest, AnEntryIsShownByTheFirstWindowThatHoldsIt) {
  CAgendaWindow* other = Open(KDR_VIEW_DAY);
  ASSERT_TRUE(other->GoToDate(Date(2026, 12, 17)));
  CAgendaWindow* week = Open(KDR_VIEW_WEEK);
  ASSERT_TRUE(week->GoToDate(Date(2026, 12, 14)));
  CAgendaWindow* day = Open(KDR_VIEW_DAY);
  ASSERT_TRUE(day->GoToDate(Date(2026, 12, 14)));
  const int inWeek = Find(View(week), "Weekly planning");
  ASSERT_GE(inWeek, 0);
  KDR_Event* entry = nullptr;
  ASSERT_EQ(session_.Db()->GetSharedData()->FindEventByAttId(
                View(week)->GetGrid().GetEntries()[static_cast<size_t>(inWeek)].id, entry),
            0u);
  ASSERT_NE(entry, nullptr);
  View(week)->ScrollToMinute(0);
  // The day window of the 17th does not hold it; the week window, opened
  // before the day window of the 14th, takes it and the later one is not
  // asked.
  EXPECT_TRUE(CommandHooks::Get().showEntryInAnyView(*entry, 1));
  EXPECT_EQ(View(week)->GetGrid().GetSelected(), inWeek);
  EXPECT_EQ(week->GetCurrentObject(), static_cast<CAgendaObjectBase*>(View(week)));
  EXPECT_GT(View(week)->GetFirstVisibleMinute(), 0);  // scrolled to it
  EXPECT_EQ(View(day)->GetGrid().GetSelected(), -1);
  EXPECT_EQ(View(other)->GetGrid().GetSelected(), -1);
  EXPECT_TRUE(CommandHooks::Get().isOwnFrameShown());
  // Once no window shows that week, nobody takes it.
  ASSERT_TRUE(week->GoToDate(Date(2027, 1, 6)));
  ASSERT_TRUE(day->GoToDate(Date(2027, 1, 6)));
  EXPECT_FALSE(CommandHooks::Get().showEntryInAnyView(*entry, 1));
}

TEST_F(AgendaWindowTest, SavedSpacingAndFirstMinuteAreRestored) {
  application()->CreateProfile();
  CMotifProfile* profile = application()->GetProfile();
  ASSERT_NE(profile, nullptr);
  CAgendaWindow* w = Open(KDR_VIEW_DAY);
  EXPECT_EQ(View(w)->GetRowHeight(), 20);
  EXPECT_EQ(Operate(w, WindowOp::kIncreaseSpacing), 1);
  EXPECT_EQ(Operate(w, WindowOp::kIncreaseSpacing), 1);
  View(w)->ScrollToMinute(600);
  qv::ProcessPending();
  EXPECT_EQ(View(w)->GetRowHeight(), 28);
  w->SaveGeometry();

  uint32_t kind = 0;
  VELAPI_xItemId owner{};
  int16_t first = 0, second = 0;
  ASSERT_TRUE(CWindow::ReadWindowRecord(profile, "Frame Pos (Motif)", "Window0", &kind, &owner,
                                        nullptr, nullptr, nullptr, &first, &second));
  EXPECT_EQ(kind, kWindowDay);
  EXPECT_EQ(first, 28);
  EXPECT_EQ(second, 600);
  delete w;

  const struct {
    int16_t spacing, minute;
    int height, top;
  } cases[] = {{28, 600, 28, 600}, {-1, -1, 20, 480}, {4, 2000, 20, 480}, {200, -7, 20, 480}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.spacing) + "," + std::to_string(c.minute));
    CAgendaWindow* again = Open(KDR_VIEW_DAY, c.spacing, c.minute);
    EXPECT_EQ(View(again)->GetRowHeight(), c.height);
    EXPECT_EQ(View(again)->GetFirstVisibleMinute(), c.top);
    // Restore grid: default spacing, the day's start.
    Operate(again, WindowOp::kRestoreGrid);
    EXPECT_EQ(View(again)->GetRowHeight(), 20);
    EXPECT_EQ(View(again)->GetFirstVisibleMinute(), 480);
    delete again;
  }
}

TEST_F(AgendaWindowTest, PreferenceNoticesAndAReloadRedrawTheWindow) {
  CAgendaWindow* w = Open(KDR_VIEW_WEEK);
  ASSERT_TRUE(w->GoToDate(Date(2026, 12, 16)));
  CAgendaView* view = View(w);
  view->ScrollToMinute(480);
  KDR_CalPrefs p = *KDR_CalPrefsDlog::GetCalPrefs();

  // Weekends off, then Saturday shown.
  p.ShowSaturday = p.ShowSunday = 0;
  KDR_CalPrefsDlog::ApplyCalPrefs(session_.Db(), p);
  qv::ProcessPending();
  EXPECT_EQ(Caption(w), "Monday, Dec 14 to Friday, Dec 18, 2026");
  EXPECT_EQ(w->GetAgendaFrame()->GetColumnCount(), 5);
  p.ShowSaturday = 1;
  KDR_CalPrefsDlog::ApplyCalPrefs(session_.Db(), p);
  qv::ProcessPending();
  EXPECT_EQ(Caption(w), "Monday, Dec 14 to Saturday, Dec 19, 2026");
  EXPECT_EQ(w->GetAgendaFrame()->GetColumnCount(), 6);
  Shot(w, "agenda-week-window-saturday");

  // Another colour mode: Weekly planning is Maren's, accepted (scheme 5 by
  // attendance).
  p.ColorCode = 1;
  KDR_CalPrefsDlog::ApplyCalPrefs(session_.Db(), p);
  qv::ProcessPending();
  int planning = Find(view, "Weekly planning");
  ASSERT_GE(planning, 0);
  KDR_GridBox b = Box(view, planning);
  Pixel fill = 0, frame = 0, text = 0;
  application()->GetColorTable()->GetSchemePixels(5, fill, frame, text);
  XImage* image = XGetImage(display(), XtWindow(view->GetCanvas()), b.x + b.width - 3,
                            b.y + b.height - 3, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(XGetPixel(image, 0, 0), fill);
  XDestroyImage(image);
  Shot(w, "agenda-week-window-attendance");

  // A 15-minute slot doubles the rows.
  p.TimeSlot = 15;
  KDR_CalPrefsDlog::ApplyCalPrefs(session_.Db(), p);
  qv::ProcessPending();
  Dimension height = 0;
  XtVaGetValues(view->GetCanvas(), XmNheight, &height, nullptr);
  EXPECT_EQ(height, 96 * view->GetRowHeight());

  // The long date with the full month name.
  KDR_GenPrefs g = *KDR_GenPrefsDlog::GetGenPrefs();
  g.LongDateMonth = 1;
  KDR_GenPrefsDlog::ApplyGenPrefs(session_.Db(), g);
  qv::ProcessPending();
  EXPECT_EQ(Caption(w), "Monday, December 14 to Saturday, December 19, 2026");

  // Another session time zone: the title's suffix follows.
  session_.Db()->GetTimeZones()->SetSessionTimeZone("GMT0BST");
  KDR_DataFrame::BroadcastTimeZoneChanged("GMT0BST");
  EXPECT_EQ(ShellTitle(w->GetShell()), "Lindqvist, Maren ML. - GMT0BST");
  EXPECT_NE(Find(view, "Weekly planning"), -1);

  // A change made over a second connection shows after the reload of
  // everything.
  session_.RenameOnServer(1, "Planning elsewhere");
  EXPECT_NE(Find(view, "Weekly planning"), -1);
  ASSERT_EQ(session_.Db()->GetSharedData()->ReloadAll(), 0u);
  qv::ProcessPending();
  EXPECT_EQ(Find(view, "Weekly planning"), -1);
  EXPECT_NE(Find(view, "Planning elsewhere"), -1);
}

}  // namespace

namespace {

// The lines of the window's frame area (below the caption) on which the
// time grid's free slots show: the rows of the screen, in the middle of the
// grid's days, whose pixel is the free-slot white. None when the grid's
// pane has no height.
int VisibleGridLines(CAgendaWindow* w) {
  qv::ProcessPending();
  XmUpdateDisplay(w->GetShell());
  XSync(XtDisplay(w->GetShell()), False);
  Widget frame = w->GetAgendaFrame()->GetWidget();
  Display* d = XtDisplay(frame);
  Dimension width = 0, height = 0;
  XtVaGetValues(frame, XmNwidth, &width, XmNheight, &height, nullptr);
  if (width == 0 || height == 0) return 0;
  XImage* image = XGetImage(d, XtWindow(frame), 0, 0, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  const unsigned long white = WhitePixel(d, DefaultScreen(d));
  CAgendaView* view = w->GetAgendaFrame()->GetAgendaView();
  // The first day's column, in the frame's coordinates.
  Window child = None;
  int canvasX = 0, canvasY = 0;
  XTranslateCoordinates(d, XtWindow(view->GetCanvas()), XtWindow(frame), 0, 0, &canvasX,
                        &canvasY, &child);
  const int x = std::max(0, canvasX) + view->GetHoursWidth() + 30;
  int lines = 0;
  for (int y = 0; x < width && y < height; ++y)
    if (XGetPixel(image, x, y) == white) ++lines;
  XDestroyImage(image);
  return lines;
}

}  // namespace

// Week, Day, Week, Day, in place (the View menu and the tool bar take this
// road): each view shows its grid with most of the frame's height; a
// window opened with a saved size (as a restore does) too.
TEST_F(AgendaWindowTest, EveryViewKeepsItsGridVisibleAcrossSwitchesAndARestore) {
  CAgendaWindow* w = Open(KDR_VIEW_DAY);
  Dimension frameHeight = 0;
  auto check = [&](uint32_t kind, const char* shot) {
    SCOPED_TRACE(shot);
    ASSERT_EQ(w->GetViewKind(), kind);
    XtVaGetValues(w->GetAgendaFrame()->GetWidget(), XmNheight, &frameHeight, nullptr);
    // The grid shares the frame with the note lists' pane below it, and a
    // meeting of the sample day covers part of the column measured.
    const int lines = VisibleGridLines(w);
    EXPECT_GE(lines, frameHeight / 4) << "of " << frameHeight;
    Dimension gridHeight = 0;
    XtVaGetValues(View(w)->GetWidget(), XmNheight, &gridHeight, nullptr);
    EXPECT_GE(gridHeight, frameHeight / 2) << "of " << frameHeight;
    if (shot != nullptr) Shot(w, shot);
  };
  check(KDR_VIEW_DAY, "agenda-grid-day-opened");
  Operate(w, WindowOp::kSetViewKind, KDR_VIEW_WEEK);
  check(KDR_VIEW_WEEK, "agenda-grid-week");
  Operate(w, WindowOp::kSetViewKind, KDR_VIEW_DAY);
  check(KDR_VIEW_DAY, "agenda-grid-day-after-week");
  Operate(w, WindowOp::kSetViewKind, KDR_VIEW_WEEK);
  check(KDR_VIEW_WEEK, "agenda-grid-week-again");
  Operate(w, WindowOp::kSetViewKind, KDR_VIEW_DAY);
  check(KDR_VIEW_DAY, "agenda-grid-day-again");
  delete w;

  // The restore of a saved day window: its size given before it is built.
  for (uint32_t kind : {KDR_VIEW_DAY, KDR_VIEW_WEEK}) {
    WindowOpenArgs args;
    args.kind = kind;
    args.owner = kMarenId;
    args.rect = WindowRect{40, 40, 900, 500};
    CWindow* opened = CommandHooks::Get().openAgendaWindow(args);
    w = CAgendaWindow::FromWidget(opened->GetMainForm());
    ASSERT_TRUE(qv::ShowAndWait(w->GetShell()));
    check(kind, kind == KDR_VIEW_DAY ? "agenda-grid-day-restored" : nullptr);
    delete w;
  }
}

namespace {

struct MenuItem {
  std::string label;
  bool sensitive;
  bool operator==(const MenuItem& o) const { return label == o.label && sensitive == o.sensitive; }
};

std::ostream& operator<<(std::ostream& out, const MenuItem& item) {
  return out << '"' << item.label << '"' << (item.sensitive ? "" : " (dimmed)");
}

// The items the window's context menu shows, in order, while it is posted.
std::vector<MenuItem> PostedItems(CAgendaWindow* w) {
  std::vector<MenuItem> items;
  Widget menu = w->GetPopupMenu()->GetMenuWidget();
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) {
    if (!XtIsManaged(children[i]) || std::strcmp(XtName(children[i]), "Separator") == 0)
      continue;
    items.push_back({LabelText(children[i]), XtIsSensitive(children[i]) != 0});
  }
  return items;
}

// Presses button 3 at (x, y) of `widget` and keeps it down: the menu opens
// on the press. True once it is open.
bool PressMenuAt(CAgendaWindow* w, Widget widget, int x, int y);
// Escape closes the menu; then the button goes up.
bool CloseMenu(CAgendaWindow* w);

bool MenuPosted(CAgendaWindow* w) {
  Widget menu = w->GetPopupMenu()->GetMenuWidget();
  Widget shell = XtParent(menu);
  if (!XtIsManaged(menu) || !XtIsRealized(shell)) return false;
  XWindowAttributes a{};
  return XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &a) != 0 &&
         a.map_state == IsViewable;
}

bool PressMenuAt(CAgendaWindow* w, Widget widget, int x, int y) {
  return qv::PointerTo(widget, x, y) && qv::Xdotool({"mousedown", "3"}) &&
         qv::WaitUntil([&] { return MenuPosted(w); });
}

bool CloseMenu(CAgendaWindow* w) {
  const bool closed = qv::Xdotool({"key", "Escape"}) &&
                      qv::WaitUntil([&] { return !MenuPosted(w); });
  qv::Xdotool({"mouseup", "3"});
  qv::Settle();
  return closed;
}

}  // namespace

// Button 3, pressed with the real pointer on an entry and on a free slot
// of the day and week views: the window's context menu opens there with
// the labels of the selection, each item dimmed as its command's state
// says, and a chosen item runs its command.
TEST_F(AgendaWindowTest, ButtonThreeOpensTheContextMenuOnAnEntryAndOnAFreeSlot) {
  // New meetings, notes and day events have their hook here; deleting,
  // opening and the rest of the selection commands have none.
  CAgendaHooks hooks;
  hooks.newEntry = [](CAgendaWindow*, uint16_t, uint32_t, uint32_t) {};
  SetAgendaHooks(hooks);
  CAgendaWindow* w = Open(KDR_VIEW_DAY);
  ASSERT_TRUE(w->GoToDate(Date(2026, 12, 14)));
  CAgendaView* view = View(w);
  view->ScrollToMinute(480);
  qv::ProcessPending();
  const int planning = Find(view, "Weekly planning");
  ASSERT_GE(planning, 0);
  KDR_GridBox b = Box(view, planning);
  ASSERT_TRUE(PressMenuAt(w, view->GetCanvas(), b.x + 30, b.y + b.height / 2));
  // The press selected the entry under the pointer and made the grid the
  // window's current object.
  EXPECT_EQ(view->GetGrid().GetSelected(), planning);
  EXPECT_EQ(w->GetCurrentObject(), static_cast<CAgendaObjectBase*>(view));
  qv::SaveScreenshot(DefaultRootWindow(XtDisplay(w->GetShell())), "agenda-popup-menu-on-entry");
  const std::vector<MenuItem> onEntry = {
      {"Cut Meeting", view->CanCut()},
      {"Copy Meeting", true},
      {"Delete Meeting", false},
      {"Edit Meeting...", false},
      {"Duplicate Meeting", false},
      {"Reschedule Meeting...", false},
      {"Print Meeting...", false},
      {"New Meeting...", true},
      {"New Daily Note...", true},
      {"New Day Event...", true},
      {"New Task...", false},
      {"Will Attend", false},
      {"Will Not Attend", false},
      {"Will Confirm Later", false},
      {"Send Mail...", true},
      {"Day View", true},
      {"Week View", true},
      {"Month View", false},
  };
  EXPECT_EQ(PostedItems(w), onEntry);
  ASSERT_TRUE(CloseMenu(w));
  EXPECT_EQ(view->GetGrid().GetSelected(), planning);

  // A free slot late in the morning: nothing selected, the new entries and
  // the views, the day's view toggle set.
  const int y = view->GetGrid().YOfMinute(11 * 60, view->GetRowHeight()) + 5;
  ASSERT_TRUE(PressMenuAt(w, view->GetCanvas(), view->GetHoursWidth() + 40, y));
  EXPECT_EQ(view->GetGrid().GetSelected(), -1);
  const std::vector<MenuItem> onSlot = {
      {"New Meeting...", true}, {"New Daily Note...", true}, {"New Day Event...", true},
      {"New Task...", false},   {"Day View", true},          {"Week View", true},
      {"Month View", false},
  };
  EXPECT_EQ(PostedItems(w), onSlot);
  Widget dayItem = w->GetPopupMenu()->GetItemWidget(CMD_VIEWDAY);
  ASSERT_NE(dayItem, nullptr);
  EXPECT_TRUE(XmToggleButtonGadgetGetState(dayItem));
  qv::SaveScreenshot(DefaultRootWindow(XtDisplay(w->GetShell())),
                     "agenda-popup-menu-on-free-slot");

  // Week View, chosen with the pointer (the button let go on it), shows
  // the week in the window.
  Widget weekItem = w->GetPopupMenu()->GetItemWidget(CMD_VIEWWEEK);
  ASSERT_NE(weekItem, nullptr);
  // A gadget: its place is in the menu's window.
  Position itemX = 0, itemY = 0;
  Dimension itemWidth = 0, itemHeight = 0;
  XtVaGetValues(weekItem, XmNx, &itemX, XmNy, &itemY, XmNwidth, &itemWidth, XmNheight,
                &itemHeight, nullptr);
  ASSERT_TRUE(qv::PointerTo(w->GetPopupMenu()->GetMenuWidget(), itemX + itemWidth / 2,
                           itemY + itemHeight / 2));
  qv::Settle();
  ASSERT_TRUE(qv::Xdotool({"mouseup", "3"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return w->GetViewKind() == KDR_VIEW_WEEK; }));
  ASSERT_TRUE(qv::WaitUntil([&] { return !MenuPosted(w); }));

  // In the week the same menu, with the week's toggle set.
  view = View(w);
  view->ScrollToMinute(480);
  qv::ProcessPending();
  const int weekPlanning = Find(view, "Weekly planning");
  ASSERT_GE(weekPlanning, 0);
  b = Box(view, weekPlanning);
  ASSERT_TRUE(PressMenuAt(w, view->GetCanvas(), b.x + 10, b.y + b.height / 2));
  EXPECT_EQ(view->GetGrid().GetSelected(), weekPlanning);
  EXPECT_EQ(PostedItems(w), onEntry);
  EXPECT_TRUE(XmToggleButtonGadgetGetState(weekItem));
  EXPECT_FALSE(XmToggleButtonGadgetGetState(dayItem));
  Shot(w, "agenda-popup-week");
  ASSERT_TRUE(CloseMenu(w));
}

namespace {

// The title stand-in of the transfer layer whose import records the
// owners it was given.
class CalendarStandIn : public TitleTransferStandIn {
 public:
  void ImportVCalendar(Widget, KDR_InStream&, KDR_OwnersMap& owners, int, int, int, uint32_t,
                       uint32_t) override {
    sizes.push_back(owners.GetSize());
    imported.push_back(owners.GetValueAt(kMarenId).ItemKey.number);
  }
  std::vector<uint32_t> sizes;
  std::vector<uint16_t> imported;  // the record given for Maren
};

}  // namespace

// Paste in an agenda window is offered only while the clipboard holds
// calendar text: plain text leaves it dimmed; an entry copied in the window
// offers it at once, and another program's copy when the window is
// activated; Paste imports into the window's owner.
TEST_F(AgendaWindowTest, PasteIsOfferedOnlyForCalendarTextAndPastesIntoTheOwner) {
  CalendarStandIn services;
  ScopedTransferServices scope(&services);
  ClipboardInit(shell());
  auto putText = [](const std::string& text) {
    KDR_OutStrStream* stream = ClipboardNewStream();
    stream->Write(text.data(), static_cast<uint32_t>(text.size()));
    return ClipboardPut(false);
  };
  ASSERT_TRUE(putText("Lunch with Ilse"));
  CAgendaWindow* w = Open(KDR_VIEW_DAY);
  ASSERT_TRUE(w->GoToDate(Date(2026, 12, 14)));
  Widget paste = w->GetMenuObject()->GetWidgetForCommand(CMD_PASTE);
  ASSERT_NE(paste, nullptr);
  EXPECT_FALSE(XtIsSensitive(paste));
  w->Paste();
  EXPECT_TRUE(services.imported.empty());

  // An entry selected with the pointer and copied in the window.
  CAgendaView* view = View(w);
  const int planning = ClickPlanning(view);
  ASSERT_GE(planning, 0);
  w->Copy();
  EXPECT_TRUE(XtIsSensitive(paste));
  w->Paste();
  EXPECT_EQ(services.sizes, std::vector<uint32_t>{1});
  EXPECT_EQ(services.imported, std::vector<uint16_t>{kMarenId.number});

  // Another program's plain text, then its calendar text: the window
  // follows when it is activated.
  ASSERT_TRUE(putText("Lunch with Ilse"));
  w->Activate();
  EXPECT_FALSE(XtIsSensitive(paste));
  ASSERT_TRUE(putText("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
  w->Activate();
  EXPECT_TRUE(XtIsSensitive(paste));
  Shot(w, "agenda-window-paste-offered");
}

// Help, Overview (the command, as the Help menu gives it) in the day,
// week, month and group windows asks the help viewer (a stand-in that
// records what it is asked) for the agenda's topic, and writes nothing to
// standard output.
TEST_F(AgendaWindowTest, HelpOverviewAsksTheViewerForTheAgendasTopic) {
  const std::string log = "/tmp/qvagendahelp-" + std::to_string(getpid()) + ".log";
  unlink(log.c_str());
  ASSERT_TRUE(qv::FakeHelpViewer::Built()) << "no fake help viewer in " << FAKES_DIR;
  qv::FakeHelpViewer viewer(log);
  application()->CreateInvisibleShell();
  // The month view as the program makes it.
  CMonthFrame::Install();
  auto asked = [&](const std::string& topic) {
    const std::string text = viewer.Log(), wanted = "HelpGo \"" + topic + "\"";
    size_t n = 0;
    for (size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1))
      ++n;
    return n;
  };
  auto overview = [&](CWindow* w, const std::string& topic) {
    const size_t before = asked(topic);
    testing::internal::CaptureStdout();
    application()->ExecuteCommand(CMD_HELPOVERVIEW, w->GetMainForm());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(qv::WaitUntil([&] { return asked(topic) == before + 1; })) << viewer.Log();
  };
  const struct {
    uint32_t kind;
    const char* topic;
  } cases[] = {{KDR_VIEW_DAY, "The_Daily_and_Weekly_Agendas"},
               {KDR_VIEW_WEEK, "The_Daily_and_Weekly_Agendas"},
               {KDR_VIEW_MONTH, "The_Calendar"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CAgendaWindow* w = Open(c.kind);
    ASSERT_EQ(w->GetViewKind(), c.kind);
    overview(w, c.topic);
    delete w;
    qv::ProcessPending();
  }
  KDR_ItemMap members;
  VELAPI_Item record;
  std::memset(&record, 0, sizeof record);
  session_.Db()->ItemGetById(kMarenId, record);
  members.AddTail(kMarenId, record);
  WindowRect rect;
  rect.width = 900;
  rect.height = 600;
  std::unique_ptr<CGroupWindow> group(
      new CGroupWindow("CAgendaWindow", members, kMarenId, 1, 0, true, rect));
  ASSERT_TRUE(qv::ShowAndWait(group->GetShell()));
  overview(group.get(), "The_Calendar");
  group.reset();
  qv::ProcessPending();
  CAgendaFrame::SetMonthFactory(nullptr);
  unlink(log.c_str());
}
