// The in-tray and the reminders under Xvfb with the application object and
// the hooks the program installs, signed on as Maren to calserver at its
// fixed minute, the client's clock starting there and a minute passing in
// milliseconds: Tobin's invitation reaches "New Entries" with the cache's
// reload of everything and lights the in-tray indicator; the reply command
// writes her acceptance and dims it; a pop-up reminder opens "Reminders"
// at the first tick at or after it falls due, and Clear, pressed with the
// pointer, writes it off and closes the window.
#include <gtest/gtest.h>

#include <Xm/Xm.h>
#include <X11/keysym.h>

#include <Xm/CascadeB.h>
#include <Xm/CascadeBG.h>
#include <Xm/Separator.h>
#include <Xm/SeparatoG.h>
#include <Xm/ToggleB.h>

#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/CApplication.h"
#include "app/CommandHooks.h"
#include "entries/CEntryListHooks.h"
#include "entries/CIntrayWindow.h"
#include "entries/CReminderWindow.h"
#include "entries/InstallEntryListHooks.h"
#include "entries/InstallIntrayHooks.h"
#include "entries/core/KDR_IntrayEvent.h"
#include "lib/api/api_event.h"
#include "platform/grid/XmLGrid.h"
#include "tests/ui/scaled_time.h"
#include "tests/views/motif/window_fixture.h"
#include "app/CPrefsServices.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "tests/platform/guisupport/fake_help_viewer.h"
#include "tests/platform/guisupport/font_tag.h"
#include "ui/CColorTable.h"
#include "tests/ui/ui_fixture.h"
#include "foundation/KDR_Stream.h"
#include "tests/ui/transfer_services_scope.h"
#include "ui/CClipboard.h"
#include "ui/CDrag.h"
#include "ui/CListener.h"
#include "ui/CommandState.h"
#include "ui/CPopupMenu.h"
#include "ui/Commands.h"
#include "ui/CStatusBar.h"
#include "ui/CWindow.h"

namespace {

using window_fixture::AgendaWindowFixture;

bool Viewable(Widget w) {
  if (w == nullptr || !XtIsRealized(w)) return false;
  XWindowAttributes a;
  return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &a) != 0 && a.map_state == IsViewable;
}

// The managed items of a menu in order, each as its label, "(off)" after
// an insensitive one.
std::vector<std::string> MenuItems(Widget menu) {
  std::vector<std::string> out;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) {
    Widget child = children[i];
    if (!XtIsManaged(child) || std::strcmp(XtName(child), "Separator") == 0) continue;
    out.push_back(qv::LabelText(child) + (XtIsSensitive(child) ? "" : " (off)"));
  }
  return out;
}

// The texts and font tags of a cell string: "text=TAG" for each segment.
std::vector<std::string> Segments(XmString string) {
  std::vector<std::string> out;
  XmStringContext context = nullptr;
  if (!XmStringInitContext(&context, string)) return out;
  char* text = nullptr;
  XmStringCharSet tag = nullptr;
  XmStringDirection direction;
  Boolean separator = False;
  while (XmStringGetNextSegment(context, &text, &tag, &direction, &separator)) {
    std::string t = text != nullptr ? text : "";
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (!t.empty()) out.push_back(t + "=" + (tag != nullptr ? tag : ""));
    XtFree(text);
    XtFree(tag);
  }
  XmStringFreeContext(context);
  return out;
}

class IntrayWindowTest : public AgendaWindowFixture {
 protected:
  void SetUp() override {
    AgendaWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    InstallEntryListHooks();
    InstallIntrayHooks();
    time_.reset(new ScaledTime(kClock, 1000));
    KDR_DateAndTime::SyncWithServerClock();
  }
  void TearDown() override {
    // The periodic refresh a test armed stops with the session.
    if (auto* application = dynamic_cast<CApplication*>(CApplicationBase::GetApplication()))
      application->StopSessionServices();
    delete intray_;
    intray_ = nullptr;
    if (reader_ != nullptr) DisconnectFromSerice(&reader_);
    if (CommandHooks::Get().stopSessionFrames) CommandHooks::Get().stopSessionFrames();
    qv::ProcessPending();
    time_.reset();
    CEntryListHooks::Get() = CEntryListHooks();
    CStatusBar::SetServices(nullptr);
    AgendaWindowFixture::TearDown();
  }
  void OpenIntray() {
    WindowOpenArgs args;
    args.kind = kWindowIntray;
    args.owner = kMarenId;
    args.show = true;
    intray_ = dynamic_cast<CIntrayWindow*>(CommandHooks::Get().openIntrayWindow(args));
    ASSERT_NE(intray_, nullptr);
    ASSERT_TRUE(qv::ShowAndWait(intray_->GetShell()));
    qv::ProcessPending();
  }
  KDR_Folder* Row(const char* title) {
    CIntrayListBox* tree = intray_->GetTree();
    for (uint32_t r = 0; r < tree->GetRowCount(); ++r) {
      auto* row = dynamic_cast<KDR_IntrayCoreEvent*>(tree->GetRowFolder(r));
      if (row != nullptr && std::strcmp(row->GetEntry()->GetEvent().title, title) == 0) return row;
    }
    return nullptr;
  }
  // The in-tray indicator shows its picture while New entries wait.
  bool IntrayLit() {
    Pixmap p = XmUNSPECIFIED_PIXMAP;
    XtVaGetValues(intray_->GetStatusBar()->GetIntrayLabel(), XmNlabelPixmap, &p, nullptr);
    return p != XmUNSPECIFIED_PIXMAP;
  }
  // Read over one session of Tobin's kept for the case: a sign-on hashes
  // the password, too slow to repeat on every look of a wait.
  std::string ServerReply(const VELAPI_xInstanceId& instance) {
    if (reader_ == nullptr) reader_ = session_.OtherSession(kTobinId, "tobin-sample");
    VELAPI_xEvInstAttId id = {instance, kMarenId};
    VELAPI_EventAttendance a;
    std::memset(&a, 0, sizeof a);
    uint32_t rc = EvInstAttGetById(reader_, &id, nullptr, nullptr, &a);
    if (rc != 0) return "error";
    return std::to_string(a.reply[EVATT_REPLY_CONFIRMED]) + "/" +
           std::to_string(a.reply[EVATT_REPLY_ATTENDING]) + " flags " +
           std::to_string(a.reminder.flags);
  }

  // Tobin's invitation of Maren at the minute; its first instance.
  VELAPI_xInstanceId Invite(const char* title, uint32_t start) {
    BA_PTR tobin = session_.OtherSession(kTobinId, "tobin-sample");
    VELAPI_xEvendId id = qvtest::CreateEntryOver(tobin, {kTobinId, kMarenId}, {start}, 30, title);
    DisconnectFromSerice(&tobin);
    return VELAPI_xInstanceId{id, 1};
  }
  // The middle of the node's row in the grid (-1 when it has none shown).
  int RowMiddle(KDR_Folder* node) {
    CIntrayListBox* tree = intray_->GetTree();
    uint32_t row = 0;
    if (!tree->FindRow(node, row)) return -1;
    Dimension height = 0;
    XtVaGetValues(tree->GetGrid(), XmNheight, &height, nullptr);
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y) {
      unsigned char rowType = 0, columnType = 0;
      int r = -1, c = -1;
      if (XmLGridXYToRowColumn(tree->GetGrid(), 60, y, &rowType, &r, &columnType, &c) == 0 &&
          rowType == xml::Content && r == static_cast<int>(row)) {
        if (first < 0) first = y;
        last = y;
      }
    }
    return first < 0 ? -1 : (first + last) / 2;
  }

  std::unique_ptr<ScaledTime> time_;
  CIntrayWindow* intray_ = nullptr;
  BA_PTR reader_ = nullptr;
};

// The middle button drags a New row onto "Entries you've accepted": her
// acceptance reaches calserver and the row moves; dropped on "Entries
// you've sent out" nothing is written.
TEST_F(IntrayWindowTest, TheMiddleButtonDragsARowOntoAFolderAsItsReply) {
  ASSERT_TRUE(CommandHooks::Get().startSessionFrames());
  const VELAPI_xInstanceId instance = Invite("Dragged talk", kClock + 120);
  OpenIntray();
  CIntrayListBox* tree = intray_->GetTree();
  auto folder = [&](uint32_t kind) -> KDR_Folder* {
    for (uint32_t r = 0; r < tree->GetRowCount(); ++r)
      if (tree->GetRowFolder(r)->GetFolderType() == kind) return tree->GetRowFolder(r);
    return nullptr;
  };
  // The gesture runs in a process of its own while this one goes on with
  // its events, Motif's drag loop holding them from the press until the
  // release. `shot`, when given, names a picture of the screen taken with
  // the pointer over the target, before the release.
  const std::string before = qv::SaveScreenshot(XtWindow(intray_->GetShell()), "intray_before_drag");
  const std::string folderOfShots = before.substr(0, before.find_last_of('/') + 1);
  auto drag = [&](KDR_Folder* from, KDR_Folder* onto, const std::string& shot) {
    Widget grid = tree->GetGrid();
    const int y0 = RowMiddle(from), y1 = RowMiddle(onto);
    ASSERT_GE(y0, 0);
    ASSERT_GE(y1, 0);
    Display* d = XtDisplay(grid);
    Window child = None;
    int fx = 0, fy = 0, tx = 0, ty = 0;
    XTranslateCoordinates(d, XtWindow(grid), DefaultRootWindow(d), 120, y0, &fx, &fy, &child);
    XTranslateCoordinates(d, XtWindow(grid), DefaultRootWindow(d), 120, y1, &tx, &ty, &child);
    const std::string move = "xdotool mousemove ";
    const std::string xwd = folderOfShots + shot + ".xwd";
    const std::string picture =
        shot.empty() || folderOfShots.empty() ? "" : "xwd -root -silent -out '" + xwd + "'; ";
    // The gesture's process leaves a mark when it has let go.
    const std::string done = folderOfShots + "intray_drag_done";
    std::remove(done.c_str());
    const std::string script =
        "( " + move + std::to_string(fx) + " " + std::to_string(fy) +
        "; sleep 0.3; xdotool mousedown 2; sleep 0.3; " + move + std::to_string(fx + 15) + " " +
        std::to_string(fy + 8) + "; sleep 0.3; " + move + std::to_string(tx) + " " +
        std::to_string(ty) + "; sleep 0.3; " + move + std::to_string(tx + 5) + " " +
        std::to_string(ty + 1) + "; sleep 0.3; " + picture + "xdotool mouseup 2; touch '" + done + "' ) &";
    // Motif's drag-over window keeps records of its scratch pixmaps that it
    // never frees: what the drag allocates is left out of the leak check.
    struct LeakCheckPaused {
#if defined(__SANITIZE_ADDRESS__)
      LeakCheckPaused() { __lsan_disable(); }
      ~LeakCheckPaused() { __lsan_enable(); }
#endif
    } paused [[maybe_unused]];
    ASSERT_EQ(std::system(script.c_str()), 0);
    ASSERT_TRUE(qv::WaitUntil([&] { return access(done.c_str(), F_OK) == 0; }, 60000));
    std::remove(done.c_str());
    // The drop ends in the drag's own loop, after the release.
    ASSERT_TRUE(qv::WaitUntil([] { return CDrag::GetSourceWidget() == nullptr; }, 30000));
    qv::ProcessPending();
    if (!picture.empty()) {
      const std::string png = folderOfShots + shot + ".png";
      std::system(("convert 'xwd:" + xwd + "' '" + png + "' 2>/dev/null").c_str());
    }
  };
  KDR_Folder* row = Row("Dragged talk");
  ASSERT_NE(row, nullptr);
  drag(row, folder(KDR_INTRAY_SENT), "");
  EXPECT_EQ(ServerReply(instance).substr(0, 3), "0/0") << "sent out takes no drop";
  // The folders passed on the way were shown as targets only while the
  // pointer was on them.
  EXPECT_EQ(tree->GetHighlightedRow(), -1);
  for (uint32_t kind : {KDR_INTRAY_NEW, KDR_INTRAY_ACCEPTED, KDR_INTRAY_SENT})
    EXPECT_FALSE(tree->IsFolderSelected(folder(kind))) << kind;
  row = Row("Dragged talk");
  ASSERT_NE(row, nullptr);
  drag(row, folder(KDR_INTRAY_ACCEPTED), "intray_drag_over_accepted");
  ASSERT_TRUE(qv::WaitUntil([&] { return ServerReply(instance).substr(0, 3) == "1/1"; }, 30000));
  row = Row("Dragged talk");
  EXPECT_TRUE(row == nullptr || row->GetParent()->GetFolderType() != KDR_INTRAY_NEW);
}

// The window as it opens: the shell's icon from the icon table, the
// Show Icons toggle as the agenda preferences say, no menu separator left
// with nothing before it by the commands the in-tray hides; its tree
// draws user and folder names in the BOLD font of its fontList resource,
// which a resource line of the user's changes.
TEST_F(IntrayWindowTest, TheWindowsIconMenusIconsToggleAndBoldRowFont) {
  CommandHooks::Get().getShowIcons = [] { return true; };
  // The states given to the Show Icons toggle while the window is made.
  struct ToggleRecorder : CListener {
    void ListenToMessage(uint32_t message, uintptr_t param) override {
      auto* state = reinterpret_cast<CommandState*>(param);
      if (message == kCmdMsgSetToggle && state->command == CMD_TOGGLEICONS)
        states.push_back(state->toggle);
    }
    std::vector<int> states;
  } toggles;
  auto* application = dynamic_cast<CApplication*>(CApplicationBase::GetApplication());
  ASSERT_NE(application, nullptr);
  application->AddCommandListener(&toggles);
  OpenIntray();
  application->RemoveCommandListener(&toggles);
  Pixmap icon = None;
  XtVaGetValues(intray_->GetShell(), XmNiconPixmap, &icon, nullptr);
  EXPECT_NE(icon, static_cast<Pixmap>(None));
  EXPECT_NE(icon, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));

  EXPECT_EQ(toggles.states, (std::vector<int>{1}));

  // Every pulldown of the menu bar: a shown separator has a shown item
  // between it and the one before (or the menu's top).
  WidgetList cascades = nullptr;
  Cardinal count = 0;
  XtVaGetValues(intray_->GetMenuBar(), XmNchildren, &cascades, XmNnumChildren, &count, nullptr);
  int pulldowns = 0;
  for (Cardinal i = 0; i < count; ++i) {
    Widget pulldown = nullptr;
    if (!XmIsCascadeButton(cascades[i]) && !XmIsCascadeButtonGadget(cascades[i])) continue;
    XtVaGetValues(cascades[i], XmNsubMenuId, &pulldown, nullptr);
    if (pulldown == nullptr) continue;
    ++pulldowns;
    WidgetList items = nullptr;
    Cardinal n = 0;
    XtVaGetValues(pulldown, XmNchildren, &items, XmNnumChildren, &n, nullptr);
    int since = 0;
    for (Cardinal j = 0; j < n; ++j) {
      if (!XtIsManaged(items[j])) continue;
      if (XmIsSeparator(items[j]) || XmIsSeparatorGadget(items[j])) {
        EXPECT_GT(since, 0) << XtName(cascades[i]) << " separator " << j;
        since = 0;
      } else {
        ++since;
      }
    }
  }
  EXPECT_GT(pulldowns, 3);

  CIntrayListBox* tree = intray_->GetTree();
  ASSERT_GT(tree->GetRowCount(), 2u);
  EXPECT_NE(qv::FontNameOfTag(tree->GetGrid(), "BOLD").find("helvetica-bold"), std::string::npos);
  EXPECT_NE(qv::FontNameOfTag(tree->GetGrid(), "NORMAL").find("helvetica-medium"), std::string::npos);
  auto cell = [&](uint32_t row) {
    XmString s = tree->BuildCellString(tree->GetRowFolder(row), 0);
    std::vector<std::string> out = Segments(s);
    XmStringFree(s);
    return out;
  };
  EXPECT_EQ(cell(0), (std::vector<std::string>{"Lindqvist, Maren ML.=BOLD"}));
  EXPECT_EQ(cell(1), (std::vector<std::string>{"New Entries=BOLD"}));
  qv::SaveScreenshot(XtWindow(intray_->GetShell()), "intray_window_bold_rows");

  // The user's own resource line, as -xrm gives it, picks other fonts.
  const std::string path = "*CIntrayWindow*frame.IntrayTree.fontList: ";
  qv::AddResourceLines({path +
                        "-*-courier-medium-r-*-*-*-120-*-*-*-*-iso8859-*=NORMAL, "
                        "-*-courier-bold-r-*-*-*-120-*-*-*-*-iso8859-*=BOLD"});
  delete intray_;
  intray_ = nullptr;
  OpenIntray();
  EXPECT_NE(qv::FontNameOfTag(intray_->GetTree()->GetGrid(), "BOLD").find("courier-bold"),
            std::string::npos);
  for (const std::string& line : window_fixture::FallbackLines())
    if (line.compare(0, path.size() - 1, path.substr(0, path.size() - 1)) == 0)
      qv::AddResourceLines({line});
}

// A reminder whose title is longer than its label shows the title cut to
// the label's width less 120 pixels, ending in "..."; the window's shell
// has its icon.
TEST_F(IntrayWindowTest, AReminderTitleLongerThanItsLabelIsCut) {
  ASSERT_TRUE(CommandHooks::Get().startSessionFrames());
  const std::string title =
      "Quarterly budget review with the whole harbour office, the finance group and the auditors "
      "from the head office";
  const VELAPI_xInstanceId instance = Invite(title.c_str(), kClock + 2);
  session_.Db()->EvInstAttReminderForItemSet(instance, kMarenId, 1, 1);
  ASSERT_EQ(session_.Shared()->RefreshAttendance({instance, kMarenId}, 0), 0u);
  ASSERT_EQ(session_.Shared()->NotifyChanges(nullptr, true), 0u);
  ASSERT_TRUE(qv::WaitUntil([] { return CReminderWindow::Get() != nullptr; }));
  CReminderWindow* window = CReminderWindow::Get();
  ASSERT_TRUE(qv::ShowAndWait(window->GetShell()));
  qv::ProcessPending();
  Widget label = XtNameToWidget(window->GetMainForm(), "*data_title");
  ASSERT_NE(label, nullptr);
  const std::string shown = qv::LabelText(label);
  ASSERT_GT(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_EQ(title.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << shown;
  Dimension width = 0;
  XmFontList fonts = nullptr;
  XmString string = nullptr;
  XtVaGetValues(label, XmNwidth, &width, XmNfontList, &fonts, XmNlabelString, &string, nullptr);
  EXPECT_LE(static_cast<int>(XmStringWidth(fonts, string)), static_cast<int>(width) - 120);
  EXPECT_GT(static_cast<int>(XmStringWidth(fonts, string)), static_cast<int>(width) - 120 - 40)
      << "cut no shorter than it must";
  XmStringFree(string);
  Pixmap icon = None;
  XtVaGetValues(window->GetShell(), XmNiconPixmap, &icon, nullptr);
  EXPECT_NE(icon, static_cast<Pixmap>(None));
  qv::SaveScreenshot(XtWindow(window->GetShell()), "reminder_window_long_title");
}

// The Reminders window over Tobin's invitation, its pop-up reminder set
// due now; null when none came.
CReminderWindow* RaiseReminders(const VELAPI_xInstanceId& instance, KDR_Database* db,
                                KDR_SharedData* cache) {
  db->EvInstAttReminderForItemSet(instance, kMarenId, 1, 1);
  EXPECT_EQ(cache->RefreshAttendance({instance, kMarenId}, 0), 0u);
  EXPECT_EQ(cache->NotifyChanges(nullptr, true), 0u);
  if (!qv::WaitUntil([] { return CReminderWindow::Get() != nullptr; })) return nullptr;
  CReminderWindow* window = CReminderWindow::Get();
  EXPECT_TRUE(qv::ShowAndWait(window->GetShell()));
  qv::ProcessPending();
  return window;
}

// The window manager's close of the Reminders window, with the agenda
// window the only other window: the window goes and nothing else; the
// program does not end, the agenda window stays, the reminder stays on.
TEST_F(IntrayWindowTest, TheWindowManagersCloseOfRemindersClosesItAlone) {
  std::vector<int> exits;
  CApplication::SetExitHandler([&exits](int status) { exits.push_back(status); });
  CAgendaWindow* agenda = Open(kWindowDay);
  ASSERT_NE(agenda, nullptr);
  ASSERT_TRUE(CommandHooks::Get().startSessionFrames());
  const VELAPI_xInstanceId instance = Invite("Closed reminder", kClock + 2);
  CReminderWindow* window = RaiseReminders(instance, session_.Db(), session_.Shared());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(CWindow::GetWindowCount(), 1);  // the agenda window's menu bar alone

  Display* d = XtDisplay(window->GetShell());
  XClientMessageEvent m{};
  m.type = ClientMessage;
  m.window = XtWindow(window->GetShell());
  m.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  m.format = 32;
  m.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  m.data.l[1] = CurrentTime;
  XSendEvent(d, m.window, False, NoEventMask, reinterpret_cast<XEvent*>(&m));
  XFlush(d);
  EXPECT_TRUE(qv::WaitUntil([] { return CReminderWindow::Get() == nullptr; }));
  qv::ProcessPending();
  CApplication::SetExitHandler(nullptr);
  EXPECT_TRUE(exits.empty()) << "the program was ended with " << exits.front();
  EXPECT_TRUE(CWindow::IsLiveWindow(agenda));
  EXPECT_EQ(CWindow::GetWindowCount(), 1);
  EXPECT_EQ(ServerReply(instance).substr(3), " flags 1");
}

// The help key anywhere in the Reminders window, and the question arrow
// on it, ask the help viewer for the window's topic.
TEST_F(IntrayWindowTest, TheHelpKeyAndContextHelpReachTheReminders) {
  ASSERT_TRUE(CommandHooks::Get().startSessionFrames());
  const VELAPI_xInstanceId instance = Invite("Help reminder", kClock + 2);
  CReminderWindow* window = RaiseReminders(instance, session_.Db(), session_.Shared());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(qv::FakeHelpViewer::Built()) << "no fake help viewer in " << FAKES_DIR;
  const std::string log = "/tmp/qvreminderhelp-" + std::to_string(getpid()) + ".log";
  unlink(log.c_str());
  qv::FakeHelpViewer viewer(log);
  application()->CreateInvisibleShell();
  auto asked = [&] {
    const std::string text = viewer.Log();
    const std::string topic = "HelpGo \"HIDD_REMINDER_POPUP\"";
    size_t n = 0;
    for (size_t at = text.find(topic); at != std::string::npos; at = text.find(topic, at + 1)) ++n;
    return n;
  };
  // The help key on the Next button (which has no help of its own).
  Widget next = XtNameToWidget(window->GetMainForm(), "*btn_next");
  ASSERT_NE(next, nullptr);
  qv::SendKey(next, XK_F1);
  EXPECT_TRUE(qv::WaitUntil([&] { return asked() == 1; })) << viewer.Log();
  // The question arrow on the alarm's details.
  Widget details = XtNameToWidget(window->GetMainForm(), "*lblStartDate");
  ASSERT_NE(details, nullptr);
  Position x = 0, y = 0;
  XtTranslateCoords(details, 3, 3, &x, &y);
  {
    qv::ClickDuringGrab clicker(window->GetMainForm(), x, y);
    application()->ExecuteCommand(CMD_CONTEXTHELPMODE, window->GetMainForm());
    clicker.Join();
    EXPECT_TRUE(clicker.Grabbed()) << "the help mode never held the pointer";
  }
  EXPECT_TRUE(qv::WaitUntil([&] { return asked() == 2; })) << viewer.Log();
  unlink(log.c_str());
}

// The application's periodic refresh is the new-entries poll. With
// CheckNewEntries on it comes every CheckInterval minutes: Tobin's
// invitation, stamped after the reference time, reaches "New Entries",
// the in-tray indicator lights and, with PopupWarn on, box 22465 says so
// (closed with Return). Off, the refresh comes every 15 minutes and
// reloads, lights and announces nothing.
TEST_F(IntrayWindowTest, ThePeriodicRefreshAnnouncesAnInvitationOnlyWithCheckNewEntriesOn) {
  InstallPrefsServices();
  auto* application = dynamic_cast<CApplication*>(CApplicationBase::GetApplication());
  ASSERT_NE(application, nullptr);
  KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  ASSERT_NE(prefs, nullptr);
  prefs->CheckInterval = 1;
  prefs->PopupWarn = 1;
  ASSERT_TRUE(CommandHooks::Get().startSessionFrames());
  OpenIntray();
  AlertWatcher watcher(shell());
  watcher.Then({AlertAnswer::kXdotoolKey, 1, "Return", "intray_new_entries_notice"});
  auto asked = [](unsigned long ms) {
    const std::vector<unsigned long>& all = ScaledTime::Asked();
    return std::count(all.begin(), all.end(), ms);
  };

  // Off: the 15-minute refresh fires once and is armed again.
  prefs->CheckNewEntries = 0;
  application->ArmRefreshTimer(true);
  Invite("Unseen talk", kClock + 120);
  ASSERT_TRUE(qv::WaitUntil([&] { return asked(15 * 60000ul) >= 2; }));
  qv::ProcessPending();
  EXPECT_EQ(Row("Unseen talk"), nullptr);
  EXPECT_FALSE(IntrayLit());
  EXPECT_TRUE(watcher.seen.empty());

  // On: a refresh a minute after arming.
  prefs->CheckNewEntries = 1;
  application->ArmRefreshTimer(true);
  EXPECT_EQ(ScaledTime::Asked().back(), 60000ul);
  ASSERT_TRUE(qv::WaitUntil([&] { return !watcher.seen.empty(); }));
  EXPECT_EQ(watcher.seen[0].message,
            "New entries have been added to your Agenda.  Please check the In-tray.");
  ASSERT_TRUE(qv::WaitUntil([&] { return Row("Unseen talk") != nullptr; }));
  EXPECT_EQ(Row("Unseen talk")->GetParent()->GetFolderType(), KDR_INTRAY_NEW);
  EXPECT_TRUE(IntrayLit());
  qv::ProcessPending();
  qv::SaveScreenshot(XtWindow(intray_->GetShell()), "intray_after_refresh");
}

// Button 3 on a row opens the in-tray's entry popup over that row: its
// items for one entry and their states by the row's rights (Tobin's
// meeting: no delete, cut or reschedule; reply items on). "Will Attend"
// chosen with the pointer writes her acceptance. On a folder row no popup
// opens.
TEST_F(IntrayWindowTest, TheRowsPopupAnswersAnInvitationWithThePointer) {
  // The clock at its own pace: a periodic reload of the views (every 15
  // minutes, under a second of scaled time) that fell between the press
  // and the release would make the rows again under the posted menu.
  time_.reset();
  time_.reset(new ScaledTime(kClock, 1));
  ASSERT_TRUE(CommandHooks::Get().startSessionFrames());
  const VELAPI_xInstanceId instance = Invite("Popup talk", kClock + 120);
  OpenIntray();
  CIntrayListBox* tree = intray_->GetTree();
  KDR_Folder* row = Row("Popup talk");
  ASSERT_NE(row, nullptr);
  CPopupMenu* popup = intray_->GetPopupMenu();
  ASSERT_NE(popup, nullptr);
  Widget menu = popup->GetMenuWidget();

  // A folder row under the pointer: selected, but no popup.
  KDR_Folder* newFolder = row->GetParent();
  ASSERT_TRUE(qv::PointerTo(tree->GetGrid(), 120, RowMiddle(newFolder)));
  ASSERT_TRUE(qv::Xdotool({"mousedown", "3"}));
  // The press selects the row and, on an entry, posts the menu at once.
  EXPECT_TRUE(qv::WaitUntil([&] { return tree->IsFolderSelected(newFolder); }));
  qv::Settle();
  EXPECT_FALSE(Viewable(menu));
  ASSERT_TRUE(qv::Xdotool({"mouseup", "3"}));
  qv::Settle();

  ASSERT_TRUE(qv::PointerTo(tree->GetGrid(), 120, RowMiddle(row)));
  ASSERT_TRUE(qv::Xdotool({"mousedown", "3"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(menu); }));
  qv::Settle();
  EXPECT_TRUE(tree->IsFolderSelected(row));
  EXPECT_FALSE(tree->IsFolderSelected(newFolder));
  EXPECT_EQ(MenuItems(menu),
            (std::vector<std::string>{"Cut Meeting (off)", "Copy Meeting", "Delete Meeting (off)",
                                      "Find Meeting", "View Meeting...", "Duplicate Meeting",
                                      "Reschedule Meeting... (off)", "Print Meeting...",
                                      "Will Attend", "Will Not Attend", "Will Confirm Later",
                                      "Send Mail..."}));
  EXPECT_TRUE(XmToggleButtonGetState(popup->GetItemWidget(CMD_POPUPREPLAYWILLCONFIRM)))
      << "not answered yet";
  qv::SaveScreenshot(None, "intray_entry_popup");

  Widget item = popup->GetItemWidget(CMD_POPUPREPLYWILLATT);
  Position ix = 0, iy = 0;
  Dimension iw = 0, ih = 0;
  XtVaGetValues(item, XmNx, &ix, XmNy, &iy, XmNwidth, &iw, XmNheight, &ih, nullptr);
  ASSERT_TRUE(qv::PointerTo(menu, ix + iw / 2, iy + ih / 2));
  ASSERT_TRUE(qv::Xdotool({"mouseup", "3"}));
  // The release runs the item's command and takes the menu down.
  EXPECT_TRUE(qv::WaitUntil([&] { return !Viewable(menu); }));
  ASSERT_TRUE(qv::WaitUntil([&] { return ServerReply(instance).substr(0, 3) == "1/1"; }));
  row = Row("Popup talk");
  EXPECT_TRUE(row == nullptr || row->GetParent()->GetFolderType() != KDR_INTRAY_NEW);
}

TEST_F(IntrayWindowTest, AnInvitationArrivesIsAcceptedAndItsReminderIsClearedWithThePointer) {
  ASSERT_TRUE(CommandHooks::Get().startSessionFrames());
  OpenIntray();
  EXPECT_FALSE(IntrayLit());

  // Tobin invites her from his own connection.
  const VELAPI_xInstanceId instance = Invite("Budget talk", kClock + 2);

  // The periodic refresh's reload of everything.
  ASSERT_EQ(session_.Shared()->ReloadAll(), 0u);
  qv::ProcessPending();
  KDR_Folder* row = Row("Budget talk");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetParent()->GetFolderType(), KDR_INTRAY_NEW);
  EXPECT_TRUE(IntrayLit());
  qv::SaveScreenshot(XtWindow(intray_->GetShell()), "intray_window_new_entry");

  // Selected, then the reply command of the popup.
  CIntrayListBox* tree = intray_->GetTree();
  tree->SelectFolder(true, row, false);
  tree->UpdateSelectionState();
  CommandHooks::Get().viewOperation(static_cast<CAgendaObject*>(tree), ViewOp::kReply, 1, 1);
  qv::ProcessPending();
  EXPECT_EQ(ServerReply(instance).substr(0, 3), "1/1");
  row = Row("Budget talk");
  EXPECT_TRUE(row == nullptr || row->GetParent()->GetFolderType() != KDR_INTRAY_NEW);
  EXPECT_FALSE(IntrayLit());

  // A pop-up reminder due a minute from now.
  KDR_SharedData* cache = session_.Shared();
  session_.Db()->EvInstAttReminderForItemSet(instance, kMarenId, 1, 1);
  ASSERT_EQ(cache->RefreshAttendance({instance, kMarenId}, 0), 0u);
  ASSERT_EQ(cache->NotifyChanges(nullptr, true), 0u);
  // The first tick comes a second after the frame opened and finds nothing
  // due yet; from then on a tick every minute.
  ASSERT_TRUE(qv::WaitUntil([] { return ScaledTime::Asked().size() >= 3; }));
  EXPECT_EQ(ScaledTime::Asked()[0], 1000u);
  EXPECT_EQ(ScaledTime::Asked().back(), 60000u);
  EXPECT_EQ(CReminderWindow::Get(), nullptr);
  ASSERT_TRUE(qv::WaitUntil([] { return CReminderWindow::Get() != nullptr; }));
  CReminderWindow* window = CReminderWindow::Get();
  ASSERT_TRUE(qv::ShowAndWait(window->GetShell()));
  EXPECT_STREQ(window->alarmNumber.GetBuffer(), "1/1");
  qv::ProcessPending();
  qv::SaveScreenshot(XtWindow(window->GetShell()), "reminder_window_meeting");
  Widget clear = XtNameToWidget(window->GetMainForm(), "*btn_clear");
  ASSERT_NE(clear, nullptr);
  Dimension w = 0, h = 0;
  XtVaGetValues(clear, XmNwidth, &w, XmNheight, &h, nullptr);
  ASSERT_TRUE(qv::ClickAt(clear, w / 2, h / 2));
  ASSERT_TRUE(qv::WaitUntil([] { return CReminderWindow::Get() == nullptr; }));
  EXPECT_EQ(ServerReply(instance), "1/1 flags 0");
}

// The in-tray's Copy with an invitation selected puts that entry on the
// clipboard as calendar text.
TEST_F(IntrayWindowTest, CopyPutsTheSelectedInvitationOnTheClipboard) {
  TitleTransferStandIn writer;
  ScopedTransferServices scope(&writer);
  ClipboardInit(shell());
  ASSERT_TRUE(CommandHooks::Get().startSessionFrames());
  Invite("Copied talk", kClock + 120);
  OpenIntray();
  KDR_Folder* row = Row("Copied talk");
  ASSERT_NE(row, nullptr);
  // Selected with the pointer.
  CIntrayListBox* tree = intray_->GetTree();
  ASSERT_TRUE(qv::PointerTo(tree->GetGrid(), 120, RowMiddle(row)));
  ASSERT_TRUE(qv::Xdotool({"click", "1"}));
  ASSERT_TRUE(qv::WaitUntil([&] {
    return intray_->GetCurrentObject() ==
           static_cast<CAgendaObjectBase*>(static_cast<CAgendaObject*>(tree));
  }));
  ASSERT_TRUE(tree->IsFolderSelected(row));
  intray_->Copy();
  const std::string copied = ClipboardText();
  EXPECT_NE(copied.find("SUMMARY:Copied talk"), std::string::npos) << copied;
}

// The question arrow on the in-tray window's own area (the margin round
// the tree) and on the tree asks the help viewer for the in-tray's topic;
// the tree draws its connecting lines and expander boxes in colour 1 and
// selects automatically.
TEST_F(IntrayWindowTest, HelpOnTheWindowAndOnItsTreeAndTheTreesLines) {
  OpenIntray();
  Widget grid = intray_->GetTree()->GetGrid();
  const Pixel one = application()->GetColorTable()->GetColorByNumber(1);
  Pixel lines = 0, boxes = 0;
  XtVaGetValues(grid, xml::res::connectingLineColor, &lines, xml::res::plusMinusColor, &boxes,
                nullptr);
  EXPECT_EQ(lines, one);
  EXPECT_EQ(boxes, one);
  Boolean autoSelect = False;
  XtVaGetValues(grid, xml::res::autoSelect, &autoSelect, nullptr);
  EXPECT_TRUE(autoSelect);

  ASSERT_TRUE(qv::FakeHelpViewer::Built()) << "no fake help viewer in " << FAKES_DIR;
  // One viewer for both questions: the topic is asked once, then twice.
  const std::string log = "/tmp/qvintrayhelp-" + std::to_string(getpid()) + ".log";
  unlink(log.c_str());
  qv::FakeHelpViewer viewer(log);
  application()->CreateInvisibleShell();
  auto asked = [&] {
    const std::string text = viewer.Log();
    const std::string topic = "HelpGo \"HIDR_INTRAY\"";
    size_t n = 0;
    for (size_t at = text.find(topic); at != std::string::npos; at = text.find(topic, at + 1)) ++n;
    return n;
  };
  size_t times = 0;
  for (const bool onTree : {false, true}) {
    SCOPED_TRACE(onTree ? "the tree" : "the window's margin");
    Widget at = onTree ? grid : intray_->GetFrame();
    Dimension width = 0, height = 0;
    XtVaGetValues(at, XmNwidth, &width, XmNheight, &height, nullptr);
    Position x = 0, y = 0;
    XtTranslateCoords(at, onTree ? width / 2 : 2, onTree ? height / 2 : 2, &x, &y);
    qv::ClickDuringGrab clicker(at, x, y);
    application()->ExecuteCommand(CMD_CONTEXTHELPMODE, intray_->GetFrame());
    clicker.Join();
    EXPECT_TRUE(clicker.Grabbed()) << "the help mode never held the pointer";
    ++times;
    EXPECT_TRUE(qv::WaitUntil([&] { return asked() == times; })) << viewer.Log();
  }
  unlink(log.c_str());
}

}  // namespace
