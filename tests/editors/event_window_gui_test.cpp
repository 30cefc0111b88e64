// The event window under a private X server against calserver's sample
// week, driven with the real pointer and keyboard: a new meeting made by a
// double click on free time, typed and scheduled; stored entries opened
// from the week view (one window per entry, raised on a second open);
// dates deleted after the question; the end-time rule; the message boxes;
// the layouts by mode and class.
#include "tests/editors/task_gui.h"
#include "tests/views/agenda/agenda_fixture.h"

#include <X11/Xlib.h>
#include <Xm/CascadeB.h>
#include <Xm/List.h>
#include <Xm/Text.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "controls/C3stageToggleButton.h"
#include "controls/CDuration.h"
#include "controls/CPeltoReminder.h"
#include "controls/CU32ComboBox.h"
#include "editors/CEventEditorMgr.h"
#include "editors/CEventTabs.h"
#include "editors/CEventWindow.h"
#include "editors/CEventWindowHooks.h"
#include "editors/CEventWindowPopup.h"
#include "editors/EditorHooks.h"
#include "editors/core/KDR_Event_Editor.h"
#include "lib/api/api_event.h"
#include "people/CNameCtrl.h"
#include "people/CNameVariants.h"
#include "ui/CClipboard.h"
#include "ui/CMenuObject.h"
#include "ui/CommandState.h"
#include "views/motif/CAgendaView.h"

namespace {

using namespace taskgui;

// The windows opened while a test runs, newest last.
std::vector<CEventWindow*>& Opened() {
  static std::vector<CEventWindow*> windows;
  return windows;
}

std::string LabelOf(Widget w) { return qv::LabelText(w); }

class EventWindowGui : public window_fixture::AgendaWindowFixture {
 protected:
  void SetUp() override {
    AgendaWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    static bool actions = false;
    if (!actions) CNameCtrl::RegisterActions(app());
    actions = true;
    InstallEditorHooks();
    manager_ = new CEventEditorMgr();
    Opened().clear();
    CEventWindow::s_onOpened = [](CEventWindow* w) { Opened().push_back(w); };
  }
  void TearDown() override {
    CEventWindow::s_onOpened = nullptr;
    for (CEventWindow* w : Opened())
      if (CWindow::IsLiveWindow(w)) delete w;
    Opened().clear();
    qv::ProcessPending();
    delete manager_;
    manager_ = nullptr;
    CEventWindowHooks::Get() = CEventWindowHooks();
    AgendaWindowFixture::TearDown();
  }

  static CAgendaView* View(CAgendaWindow* w) { return w->GetAgendaFrame()->GetAgendaView(); }
  static int Find(CAgendaView* view, const char* title) {
    const auto& entries = view->GetGrid().GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].title == title) return static_cast<int>(i);
    return -1;
  }
  // The week of the sample, scrolled to the morning.
  CAgendaWindow* SampleWeek() {
    CAgendaWindow* w = Open(KDR_VIEW_WEEK);
    EXPECT_TRUE(w->GoToDate(Date(2026, 12, 14)));
    View(w)->ScrollToMinute(480);
    qv::ProcessPending();
    return w;
  }
  // Waits for the next event window to be up and drawn.
  CEventWindow* NextWindow(size_t before) {
    EXPECT_TRUE(qv::WaitUntil([&] { return Opened().size() > before; }));
    if (Opened().size() <= before) return nullptr;
    CEventWindow* w = Opened().back();
    EXPECT_TRUE(qv::ShowAndWait(w->GetShell()));
    return w;
  }
  static void Shot(CWindow* w, const char* name) {
    qv::Settle();
    XmUpdateDisplay(w->GetShell());
    qv::SaveScreenshot(XtWindow(w->GetShell()), name);
  }
  // Opens an entry of the week view as a double click would.
  CEventWindow* OpenFromView(CAgendaWindow* week, const char* title) {
    CAgendaView* view = View(week);
    const int index = Find(view, title);
    EXPECT_GE(index, 0) << title;
    if (index < 0) return nullptr;
    view->Select(index);
    week->SetCurrentObject(view);
    const size_t before = Opened().size();
    CommandHooks::Get().viewOperation(view, ViewOp::kEdit, 0, 0);
    return Opened().size() > before ? NextWindow(before) : nullptr;
  }
  // Opens the date through the editor manager as `user` from `agenda`'s
  // agenda with the access; the window once mapped, or null.
  CEventWindow* OpenStored(const VELAPI_xInstanceId& instance, const VELAPI_xItemId& owner,
                           const VELAPI_xItemId& agenda, int access, uint16_t cls) {
    const size_t before = Opened().size();
    manager_->OpenEditor(session_.Db(), instance, owner, kMarenId, agenda, access, nullptr, cls,
                         0, 0, nullptr);
    return Opened().size() > before ? NextWindow(before) : nullptr;
  }
  // Types into the attendee tab's name field and presses Return.
  bool AddName(CEventWindow* w, const char* name) {
    CNameAllBtn* field = w->GetAttendeeTabComponent()->GetNameAllBtn();
    Widget text = field->GetTextField()->GetTextWidget();
    if (!uidata::ClickWidget(text)) return false;
    TypeText(name);
    PressKey("Return");
    qv::ProcessPending();
    return qv::WaitUntil([&] { return FieldText(text).empty(); }, 3000);
  }
  bool CommandSensitive(CWindow* w, uint32_t command) {
    Widget item = w->GetMenuObject()->GetWidgetForCommand(command);
    return item != nullptr && XtIsSensitive(item);
  }
  bool CommandShown(CWindow* w, uint32_t command) {
    Widget item = w->GetMenuObject()->GetWidgetForCommand(command);
    return item != nullptr && XtIsManaged(item);
  }
  std::string CommandLabel(CWindow* w, uint32_t command) {
    Widget item = w->GetMenuObject()->GetWidgetForCommand(command);
    return item != nullptr ? LabelOf(item) : "";
  }

  CEventEditorMgr* manager_ = nullptr;
};

// Reads an event back over a second connection as Tobin.
struct ServerEvent {
  VELAPI_Event event{};
  std::vector<VELAPI_EventInstance> instances;
  std::vector<VELAPI_EventAttendance> attendances;
  bool found = false;
};

ServerEvent ReadEvent(window_fixture::WindowSession& session, const VELAPI_xEvendId& id) {
  ServerEvent out;
  BA_PTR other = session.OtherSession(kTobinId, "tobin-sample");
  if (other == nullptr) return out;
  BK_LIST instances = nullptr, atts = nullptr;
  out.found = ::EventGetById(other, &id, &out.event, &instances, &atts) == 0;
  VELAPI_EventInstance inst;
  for (uint32_t r = BK_ListGetFirst(instances, nullptr, &inst); out.found && r == 0;
       r = BK_ListGetNext(instances, nullptr, &inst))
    out.instances.push_back(inst);
  VELAPI_EventAttendance att;
  for (uint32_t r = BK_ListGetFirst(atts, nullptr, &att); out.found && r == 0;
       r = BK_ListGetNext(atts, nullptr, &att))
    out.attendances.push_back(att);
  if (instances != nullptr) BK_ListDestroy(&instances);
  if (atts != nullptr) BK_ListDestroy(&atts);
  DisconnectFromSerice(&other);
  return out;
}

// A double click on free time of Tuesday at 14:00 opens a new meeting
// there; the title, Tobin and Ilse by name and Room Birch by "res:" are
// typed; Schedule saves it with the room as location and closes the window.
TEST_F(EventWindowGui, ADoubleClickOnFreeTimeMakesAMeetingThatScheduleSaves) {
  CAgendaWindow* week = SampleWeek();
  CAgendaView* view = View(week);
  view->ScrollToMinute(720);
  qv::ProcessPending();
  const KDR_Column& tuesday = week->GetAgendaFrame()->GetColumns()[1];
  const int x = static_cast<int>(tuesday.GetStart()) + tuesday.GetWidth() / 2;
  const int y = view->GetGrid().YOfMinute(840, view->GetRowHeight()) + 3;
  ASSERT_EQ(view->GetGrid().HitTest(x, y, view->GetRowHeight()), -1);
  ASSERT_TRUE(qv::PointerTo(view->GetCanvas(), x, y));
  ASSERT_TRUE(qv::Xdotool({"click", "--repeat", "2", "--delay", "60", "1"}));
  CEventWindow* w = NextWindow(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetKind(), 0u);
  EXPECT_EQ(w->GetEditor()->GetMode(), 0);
  EXPECT_EQ(w->GetStartField()->GetTime(), 840);
  EXPECT_EQ(w->GetDurationField()->GetDuration(), 30u);
  uint32_t midnight = 0;
  KDR_DateAndTime::DateToMinutes(Date(2026, 12, 15), midnight);
  EXPECT_EQ(w->GetDateField()->GetMinutes(), midnight);
  // A new meeting: "Schedule", nothing to delete yet, the people dialogs
  // absent.
  EXPECT_EQ(CommandLabel(w, CMD_WINEVENTSEND), "Schedule");
  EXPECT_FALSE(CommandSensitive(w, CMD_DELETESELECTION));
  EXPECT_FALSE(XtIsSensitive(w->GetSuggestTimeButton()));
  EXPECT_FALSE(XtIsSensitive(w->GetAttendeeTabComponent()->GetNameAllBtn()->GetSearchButton()));
  // Paste goes to the name field, which has the focus: offered only with
  // text to paste. File's New cascade stays, though an event window hides
  // all of its items: hiding a command reaches only the command's own item.
  EXPECT_EQ(CommandSensitive(w, CMD_PASTE), ClipboardCanPaste(kPasteText));
  Widget newPane = w->GetMenuObject()->FindPulldown("New");
  ASSERT_NE(newPane, nullptr);
  Widget newCascade = nullptr;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(w->GetMenuObject()->FindPulldown("File"), XmNchildren, &children, XmNnumChildren,
                &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) {
    Widget sub = nullptr;
    if (XmIsCascadeButton(children[i])) XtVaGetValues(children[i], XmNsubMenuId, &sub, nullptr);
    if (sub == newPane) newCascade = children[i];
  }
  ASSERT_NE(newCascade, nullptr);
  EXPECT_TRUE(XtIsManaged(newCascade));
  Shot(w, "event-new-meeting");
  // The window's resource lines reach their widgets.
  const std::pair<const char*, const char*> labels[] = {
      {"*s_title", "Subject:"},          {"*s_location", "Location:"},
      {"*s_date", "Date:"},              {"*s_duration", "Duration:"},
      {"*s_startTime", "Start Time:"},   {"*s_endTime", "End Time:"},
      {"*btn_tentative", "Tentative"},   {"*btn_suggestTime", "Suggest Time..."},
      {"*btn_repeating", "Repeating..."}, {"*tab_attendee*s_add", "Name:"},
      {"*btn_conflicts", "Check Conflicts"}, {"*tab_option*lblAccess", "Access:"},
  };
  for (const auto& l : labels) {
    Widget label = XtNameToWidget(w->GetMainForm(), l.first);
    ASSERT_NE(label, nullptr) << l.first;
    EXPECT_EQ(LabelOf(label), l.second) << l.first;
  }

  ASSERT_TRUE(TypeOver(w->GetTitleField()->GetTextWidget(), "Harbour budget"));
  for (const char* name : {"Tobin Okafor", "Ilse Varga", "res:Room Birch"})
    ASSERT_TRUE(AddName(w, name)) << name;
  EXPECT_EQ(w->GetAttendeeTabComponent()->GetCount(), 4u);
  EXPECT_EQ(w->GetAttendeeTabComponent()->GetList()->GetRowCount(), 4u);
  // A small file from a private folder, through the attachment tab's file
  // dialog.
  char folder[] = "/tmp/qvattachXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/budget.txt";
  std::ofstream(file) << "harbour budget 2027\n";
  CommandHooks::Get().windowOperation(w, WindowOp::kEventShowAttachments, 0);
  CAttachmentCtrl* attach = w->GetAttachmentTabComponent()->GetControl();
  ASSERT_TRUE(XtIsSensitive(attach->GetAttachButton()));
  {
    UiScript user({[&] { return ChooseFileIn(w->GetShell(), file); }});
    ASSERT_TRUE(uidata::ClickWidget(attach->GetAttachButton()));
    ASSERT_TRUE(qv::WaitUntil([&] { return w->GetEditor()->GetAttachmentState() == 1; }));
    EXPECT_TRUE(user.Finished());
  }
  EXPECT_TRUE(XtIsSensitive(attach->GetRemoveButton()));
  EXPECT_FALSE(XtIsSensitive(attach->GetSaveAsButton()));
  Shot(w, "event-new-meeting-attachment");
  // A reminder switched on in the option tab.
  CommandHooks::Get().windowOperation(w, WindowOp::kEventShowOptions, 0);
  CPeltoReminder* reminder = w->GetOptionTabComponent()->GetReminder();
  if (reminder->DisplayButton().GetState() != 1) {
    ASSERT_TRUE(uidata::ClickWidget(reminder->DisplayButton().baseWidget()));
  }
  ASSERT_TRUE(qv::WaitUntil([&] { return w->GetOptionTabComponent()->reminderOn == 1; }));
  // The tab's rows and the reminder panel have their own sizes: the combo
  // boxes' rows are not cut to a line, the panel lays its parts side by side.
  for (CU32ComboBox* combo : {w->GetOptionTabComponent()->GetImportanceCombo(),
                              w->GetOptionTabComponent()->GetAccessCombo()}) {
    Dimension rowHeight = 0, comboHeight = 0;
    XtVaGetValues(XtParent(combo->baseWidget()), XmNheight, &rowHeight, nullptr);
    XtVaGetValues(combo->baseWidget(), XmNheight, &comboHeight, nullptr);
    EXPECT_GE(rowHeight, comboHeight);
  }
  Dimension panelWidth = 0, countWidth = 0;
  XtVaGetValues(reminder->baseWidget(), XmNwidth, &panelWidth, nullptr);
  XtVaGetValues(reminder->DisplayButton().baseWidget(), XmNwidth, &countWidth, nullptr);
  EXPECT_GT(panelWidth, 3 * countWidth);
  Shot(w, "event-new-meeting-reminder");
  CommandHooks::Get().windowOperation(w, WindowOp::kEventShowAttendees, 0);
  EXPECT_EQ(FieldText(w->GetLocationField()->GetTextWidget()), "Room Birch");
  EXPECT_STREQ(w->location.GetBuffer(), "Room Birch");
  Shot(w, "event-new-meeting-typed");

  const int sent = CommandHooks::Get().windowOperation(w, WindowOp::kEventSend, 0);
  ASSERT_EQ(sent, 1);
  // Sent: closing asks nothing, though the attachment still counts as
  // changed in the editor.
  uidata::AlertAnswerer none({2});
  const VELAPI_xEvendId id = w->GetEditor()->GetEventRecord().xEventId;
  w->DeleteWindow();
  qv::ProcessPending();
  EXPECT_FALSE(CWindow::IsLiveWindow(w));
  EXPECT_EQ(manager_->GetCount(), 0u);
  EXPECT_TRUE(none.seen.empty());

  ServerEvent e = ReadEvent(session_, id);
  ASSERT_TRUE(e.found);
  EXPECT_STREQ(e.event.title, "Harbour budget");
  ASSERT_EQ(e.instances.size(), 1u);
  EXPECT_EQ(KDR_DateAndTime::UtcToLocal(e.instances[0].start), midnight + 840);
  EXPECT_EQ(e.instances[0].duration, 30u);
  EXPECT_STREQ(e.instances[0].location, "Room Birch");
  std::vector<uint32_t> people;
  for (const VELAPI_EventAttendance& a : e.attendances)
    people.push_back(a.xEvInstAttId.xItemId.number);
  std::sort(people.begin(), people.end());
  EXPECT_EQ(people, (std::vector<uint32_t>{300, 301, 302, 310}));
  EXPECT_STREQ(e.event.attachment.name, "budget.txt");
  EXPECT_NE(e.event.attachment.words[2], 0u);
  for (const VELAPI_EventAttendance& a : e.attendances) {
    if (a.xEvInstAttId.xItemId.number == 300) {
      EXPECT_NE(a.reminder.flags, 0) << "Maren's reminder";
    }
  }
  unlink(file.c_str());
  rmdir(folder);
  // The week view shows it.
  qv::ProcessPending();
  EXPECT_GE(Find(view, "Harbour budget"), 0);
}

// "Weekly planning" opened twice gives one window, raised; its own meeting
// opens for editing with the general-details area.
TEST_F(EventWindowGui, OpeningAnEntryTwiceRaisesItsOneWindow) {
  CAgendaWindow* week = SampleWeek();
  CEventWindow* w = OpenFromView(week, "Weekly planning");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetKind(), 0u);
  EXPECT_EQ(w->GetEditor()->GetMode(), 1);
  EXPECT_EQ(CommandLabel(w, CMD_WINEVENTSEND), "Update");
  EXPECT_NE(w->GetTitleField(), nullptr);
  EXPECT_EQ(w->GetReplyTab(), nullptr);
  EXPECT_EQ(w->GetAttendeeTabComponent()->GetCount(), 4u);
  Shot(w, "event-edit-meeting");
  // Each tab through its command: shown, current and loaded.
  ASSERT_EQ(CommandHooks::Get().windowOperation(w, WindowOp::kEventShowOptions, 0), 0);
  EXPECT_EQ(w->GetCurrentTabIndex(), 3);
  Shot(w, "event-option-tab");
  CommandHooks::Get().windowOperation(w, WindowOp::kEventShowAttachments, 0);
  EXPECT_EQ(w->GetCurrentTabIndex(), 2);
  Shot(w, "event-attachment-tab");
  CommandHooks::Get().windowOperation(w, WindowOp::kEventShowAttendees, 0);
  EXPECT_EQ(w->GetCurrentTabIndex(), 1);
  const size_t before = Opened().size();
  CommandHooks::Get().viewOperation(View(week), ViewOp::kEdit, 0, 0);
  qv::ProcessPending();
  EXPECT_EQ(Opened().size(), before);
  EXPECT_EQ(manager_->GetCount(), 1u);
  // The week view marks the entry while its window is open.
  const VELAPI_xEvendId planning = {1, 1};
  EXPECT_TRUE(View(week)->IsBeingEdited(planning));
  week->Raise();
  qv::Settle();
  qv::SaveScreenshot(XtWindow(week->GetShell()), "event-week-entry-being-edited");
  // Closed without changes, the next open builds a new window.
  w->DeleteWindow();
  qv::ProcessPending();
  EXPECT_EQ(manager_->GetCount(), 0u);
  EXPECT_FALSE(View(week)->IsBeingEdited(planning));
  CEventWindow* again = OpenFromView(week, "Weekly planning");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(manager_->GetCount(), 1u);
}

// Another's meeting that Maren attends opens in reply mode with the reply
// panel; the window's delete commands are insensitive, so the list's
// Delete key removes nothing.
TEST_F(EventWindowGui, AnInvitationOpensForAReplyWithoutDeleting) {
  CAgendaWindow* week = SampleWeek();
  CEventWindow* w = OpenFromView(week, "Design review");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetEditor()->GetMode(), 2);
  EXPECT_EQ(w->GetKind(), 3u);
  ASSERT_NE(w->GetReplyTab(), nullptr);
  EXPECT_EQ(w->GetTitleField(), nullptr);
  EXPECT_TRUE(XtIsManaged(w->GetReplyTab()->GetButtonFrame()));
  EXPECT_FALSE(CommandSensitive(w, CMD_DELETESELECTION));
  EXPECT_FALSE(CommandSensitive(w, CMD_WINEVENTDELETE));
  EXPECT_FALSE(XtIsManaged(w->GetAttendeeTabComponent()->GetDeleteButton()));
  EXPECT_EQ(LabelOf(w->GetReplyTab()->GetTitleLabel()), "Design review");
  Shot(w, "event-reply-meeting");
  // The Delete command reaches the window and leaves its dates alone.
  const uint16_t rows = w->GetDatesListBox()->GetRowCount();
  w->DeleteEntry();
  EXPECT_TRUE(CWindow::IsLiveWindow(w));
  EXPECT_EQ(w->GetDatesListBox()->GetRowCount(), rows);
}

// One of the two Stand-up dates deleted after the question (Yes); the
// other remains, on the server too after Update.
TEST_F(EventWindowGui, DeletingOneOfTwoDatesAsksAndKeepsTheOther) {
  CAgendaWindow* week = SampleWeek();
  CEventWindow* w = OpenFromView(week, "Stand-up");
  ASSERT_NE(w, nullptr);
  CDatesListBox* dates = w->GetDatesListBox();
  ASSERT_EQ(dates->GetRowCount(), 2u);
  EXPECT_EQ(CommandLabel(w, CMD_TOGGLEDATESLIST), "Show Dates List");
  ASSERT_EQ(CommandHooks::Get().windowOperation(w, WindowOp::kEventToggleDatesList, 0), 1);
  EXPECT_EQ(CommandLabel(w, CMD_TOGGLEDATESLIST), "Hide Dates List");
  dates->SelectAll(false);
  dates->SetRowSelected(true, 1);
  w->OnSelectionChanged();
  Shot(w, "event-dates-list");
  const VELAPI_xEvendId id = w->GetEditor()->GetEventRecord().xEventId;
  {
    uidata::AlertAnswerer answer({1}, "event-delete-question");
    CommandHooks::Get().windowOperation(w, WindowOp::kEventDelete, 0);
    ASSERT_EQ(answer.seen.size(), 1u);
    EXPECT_EQ(answer.seen[0].message, "Are you sure you wish to delete the selected instance(s)?");
    EXPECT_EQ(answer.seen[0].title, " ");
    EXPECT_EQ(answer.seen[0].defaultButton, 2);
  }
  ASSERT_TRUE(CWindow::IsLiveWindow(w));
  EXPECT_EQ(dates->GetRowCount(), 1u);
  EXPECT_FALSE(XtIsManaged(dates->GetWidget()));
  EXPECT_FALSE(CommandSensitive(w, CMD_TOGGLEDATESLIST));
  ASSERT_EQ(CommandHooks::Get().windowOperation(w, WindowOp::kEventSend, 0), 1);
  w->DeleteWindow();
  qv::ProcessPending();
  ServerEvent e = ReadEvent(session_, id);
  ASSERT_TRUE(e.found);
  EXPECT_EQ(e.instances.size(), 1u);
}

// An end time typed equal to the start rings the bell and puts the
// previous end back; no duration message follows.
TEST_F(EventWindowGui, AnEndEqualToTheStartIsRefusedWithoutAMessage) {
  CAgendaWindow* week = SampleWeek();
  CEventWindow* w = OpenFromView(week, "Weekly planning");
  ASSERT_NE(w, nullptr);
  const uint16_t start = w->GetStartField()->GetTime();
  const uint16_t end = w->GetEndField()->GetTime();
  ASSERT_NE(start, end);
  uidata::AlertAnswerer none({1});
  w->GetEndField()->SetTime(start);
  w->ListenToMessage(kMsgTimeChanged,
                     reinterpret_cast<uintptr_t>(static_cast<CTimeControl*>(w->GetEndField())));
  qv::Settle();
  EXPECT_TRUE(none.seen.empty());
  EXPECT_EQ(w->GetEndField()->GetTime(), end);
  EXPECT_EQ(w->end, end);
}

// The message table on the real boxes: text, buttons, the default and
// the answer.
TEST_F(EventWindowGui, MessageBoxesShowTheirTextsAndAnswer) {
  CAgendaWindow* week = SampleWeek();
  CEventWindow* w = OpenFromView(week, "Weekly planning");
  ASSERT_NE(w, nullptr);
  struct Case {
    int code;
    int press;  // button 1-3
    const char* text;
    size_t buttons;
    int answer;
  } cases[] = {
      {2, 1, "This date and time already exists in the list.", 1, 0},
      {1, 1, "A conflict exists for one or more resources.  Please check conflicts.", 1, 0},
      {24, 1, "Are you sure you wish to delete the selected instance(s)?", 2, 1},
      {24, 2, "Are you sure you wish to delete the selected instance(s)?", 2, 0},
      {25, 1, "Are you sure you wish to delete every instance of this entry?", 2, 1},
      {21, 3, "This Entry proposal has not been scheduled.\nDo you want to schedule it ?", 3, 2},
      {22, 1, "This Entry modification has not been updated.\nDo you want to update it ?", 3, 0},
      {23, 2, "Your reply to this Entry proposal has not been updated.\nDo you want to update it ?",
       2, 1},
      {26, 1, "You have not been granted the right to use the selected Access level.", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    uidata::AlertAnswerer answer({c.press});
    EXPECT_EQ(w->ShowMessage(c.code), c.answer);
    ASSERT_EQ(answer.seen.size(), 1u);
    EXPECT_EQ(answer.seen[0].message, c.text);
    EXPECT_EQ(answer.seen[0].buttons.size(), c.buttons);
    EXPECT_EQ(answer.seen[0].title, " ");
    if (c.buttons > 1) {
      EXPECT_EQ(answer.seen[0].defaultButton, 2);
    }
  }
  // Return on a deletion question answers No.
  uidata::AlertAnswerer picture({2}, "event-message-24");
  EXPECT_EQ(w->ShowMessage(24), 0);
}

// Window kinds and the layout each builds, on real windows.
TEST_F(EventWindowGui, KindsFollowModeClassAndAttendance) {
  struct Case {
    int mode;
    uint16_t cls;
    bool attends;
    uint32_t kind;
  } cases[] = {
      {0, 0, false, 1}, {0, 3, false, 2}, {1, 0, false, 0}, {1, 1, false, 5},
      {1, 4, false, 2}, {2, 0, false, 3}, {2, 4, true, 3},  {3, 0, true, 3},
      {3, 0, false, 4}, {3, 2, true, 5},  {3, 3, false, 6}, {3, 9, false, 2},
      {7, 0, false, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CEventWindow::KindFor(c.mode, c.cls, c.attends), c.kind)
        << c.mode << " " << c.cls << " " << c.attends;
}

// A new daily note from the command: midnight for the whole day, only the
// title and date, no attachment tab or command, an insensitive comment.
TEST_F(EventWindowGui, ANewDailyNoteShowsOnlyItsTitleAndDate) {
  CAgendaWindow* week = SampleWeek();
  week->NewEntry(3);
  CEventWindow* w = NextWindow(0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetKind(), 2u);
  EXPECT_TRUE(XtIsManaged(w->GetTitleField()->baseWidget()));
  EXPECT_FALSE(XtIsManaged(w->GetStartField()->baseWidget()));
  EXPECT_FALSE(XtIsManaged(w->GetLocationField()->baseWidget()));
  EXPECT_FALSE(XtIsManaged(w->GetAttachmentTabComponent()->baseWidget()));
  EXPECT_FALSE(CommandShown(w, CMD_WINEVENTATTACH));
  EXPECT_FALSE(XtIsSensitive(w->GetComment()->GetTextWidget()));
  EXPECT_FALSE(XtIsManaged(w->GetAttendeeTabComponent()->GetConflictsButton()));
  // "Subject:" and "Date:" stand beside their fields, not below them.
  qv::ProcessPending();
  auto middle = [](Widget widget) {
    Position x = 0, y = 0;
    XtTranslateCoords(widget, 0, 0, &x, &y);
    Dimension height = 0;
    XtVaGetValues(widget, XmNheight, &height, nullptr);
    return y + height / 2;
  };
  const std::pair<const char*, Widget> rows[] = {
      {"*s_title", w->GetTitleField()->baseWidget()},
      {"*s_date", w->GetDateField()->baseWidget()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.first);
    Widget label = XtNameToWidget(w->GetGeneralFrame(), row.first);
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(middle(label), middle(row.second), 6);
  }
  Shot(w, "event-new-daily-note");
}

// A daily note and a day event with a comment stored on the server: their
// large text area shows nothing and takes no input, and a changed title
// updated leaves the comment as it was. A meeting beside them shows its
// comment in the same area and keeps it too.
TEST_F(EventWindowGui, NotesAndDayEventsNeitherShowNorChangeTheirComment) {
  const struct {
    uint16_t cls;
    const char* title;
    bool shown;
  } cases[] = {
      {3, "Harbour notes", false},
      {4, "Harbour day", false},
      {0, "Harbour briefing", true},
  };
  // A week ahead, so that no past-date notice comes with the update.
  const uint32_t now = static_cast<uint32_t>((time(nullptr) - 662688000) / 60);
  const uint32_t day = now - now % 1440 + 7 * 1440;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const uint32_t start = c.cls == 0 ? day + 600 : day;
    const VELAPI_xEvendId id =
        session_.Make({kMarenId}, start, c.cls == 0 ? 60 : 1440, c.title, c.cls);
    const VELAPI_xInstanceId first = {id, 1};
    session_.Db()->EvInstCommentReplace(first, KDR_String("Bring the charts"));
    CEventWindow* w = OpenStored(first, kMarenId, kMarenId, 4, c.cls);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->GetEditor()->GetMode(), 1);
    KDR_String shown;
    w->GetComment()->GetText(shown);
    EXPECT_STREQ(shown.GetBuffer(), c.shown ? "Bring the charts" : "");
    EXPECT_EQ(XtIsSensitive(w->GetComment()->GetTextWidget()), c.shown ? True : False);
    if (c.cls == 3) Shot(w, "event-edit-daily-note-comment");
    // A word typed into the Subject.
    Widget subject = w->GetTitleField()->GetTextWidget();
    ASSERT_TRUE(uidata::ClickWidget(subject));
    qv::Xdotool({"key", "End"});
    qv::Xdotool({"type", " moved"});
    qv::ProcessPending();
    char* typed = XmTextGetString(subject);
    const std::string renamed = typed != nullptr ? typed : "";
    XtFree(typed);
    EXPECT_NE(renamed.find("moved"), std::string::npos) << renamed;
    ASSERT_EQ(CommandHooks::Get().windowOperation(w, WindowOp::kEventSend, 0), 1);
    if (CWindow::IsLiveWindow(w)) w->DeleteWindow();
    qv::ProcessPending();
    // Read back as Maren: the entries are hers alone.
    VELAPI_Event event{};
    VELAPI_EventInstance date{};
    session_.Db()->EvInstGetById(first, &event, &date, nullptr);
    EXPECT_EQ(std::string(date.title[0] != '\0' ? date.title : event.title), renamed);
    KDR_String comment;
    session_.Db()->EvInstCommentGet(first, comment);
    EXPECT_STREQ(comment.GetBuffer(), "Bring the charts");
  }
}

// The tip over "Weekly planning" while Ctrl and the right button are held:
// its four participants with their replies; it closes on the release.
TEST_F(EventWindowGui, TheTipShowsTheParticipantsWhileTheButtonIsHeld) {
  CAgendaWindow* week = SampleWeek();
  CAgendaView* view = View(week);
  const int planning = Find(view, "Weekly planning");
  ASSERT_GE(planning, 0);
  const KDR_GridBox b = view->GetGrid().Layout(view->GetRowHeight())[planning];
  ASSERT_TRUE(qv::PointerTo(view->GetCanvas(), b.x + 10, b.y + b.height / 2));
  ASSERT_TRUE(qv::Xdotool({"keydown", "ctrl", "mousedown", "3"}));
  const bool up = qv::WaitUntil([] {
    return CEventWindowPopup::GetShown() != nullptr &&
           uidata::IsShown(CEventWindowPopup::GetShown()->GetShell());
  });
  CEventWindowPopup* tip = CEventWindowPopup::GetShown();
  if (up) {
    EXPECT_EQ(week->GetEventPopup(), tip);
    EXPECT_EQ(tip->GetCount(), 4u);
    CTipAttendeeList* list = tip->GetList();
    std::vector<std::pair<uint16_t, uint16_t>> icons;
    for (uint16_t r = 0; r < list->GetRowCount(); ++r) {
      uint16_t a = 0, c = 0;
      list->GetCellIcon(r, 0, a);
      list->GetCellIcon(r, 1, c);
      icons.emplace_back(a, c);
    }
    std::sort(icons.begin(), icons.end());
    EXPECT_EQ(icons, (std::vector<std::pair<uint16_t, uint16_t>>{
                         {1045, 0}, {1045, 0}, {1046, 0}, {1047, 0}}));
    qv::Settle();
    qv::SaveScreenshot(XtWindow(tip->GetShell()), "event-tip");
  }
  qv::Xdotool({"mouseup", "3", "keyup", "ctrl"});
  ASSERT_TRUE(up);
  EXPECT_TRUE(qv::WaitUntil([] { return CEventWindowPopup::GetShown() == nullptr; }));
  EXPECT_EQ(week->GetEventPopup(), nullptr);
  EXPECT_EQ(CWindow::GetModalDepth(), 0);
}

// More participants than fit: the last row counts those not listed and
// carries no reply icon; a tip that closes on a release over itself
// leaves its window without a reference to it.
TEST_F(EventWindowGui, TheTipCountsTheRowsThatDoNotFitAndClosesItself) {
  CAgendaWindow* week = SampleWeek();
  CAgendaView* view = View(week);
  const int planning = Find(view, "Weekly planning");
  ASSERT_GE(planning, 0);
  view->Select(planning);
  week->SetCurrentObject(view);
  XEvent press{};
  press.type = ButtonPress;
  press.xbutton.x_root = 5000;  // past the screen's edges
  press.xbutton.y_root = 5000;
  week->ShowEventPopup(&press);
  CEventWindowPopup* tip = CEventWindowPopup::GetShown();
  ASSERT_NE(tip, nullptr);
  ASSERT_EQ(week->GetEventPopup(), tip);
  ASSERT_TRUE(qv::WaitUntil([&] { return uidata::IsShown(tip->GetShell()); }));
  // Placed inside the screen: right edge at the edge, bottom at 90 %.
  Position x = 0, y = 0;
  Dimension width = 0, height = 0;
  XtVaGetValues(tip->GetShell(), XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height,
                nullptr);
  EXPECT_EQ(x + width, tip->GetScreenWidth());
  EXPECT_EQ(y + height, tip->GetMaxHeight());
  EXPECT_GE(width, tip->GetScreenWidth() / 3);
  // Three rows: two attendees and "2 more...".
  CTipAttendeeList* list = tip->GetList();
  list->DeleteAll();
  tip->FillAttendees(3);
  ASSERT_EQ(list->GetRowCount(), 3u);
  KDR_String last;
  list->GetRowString(2, last);
  EXPECT_STREQ(last.GetBuffer(), "2 more...");
  uint16_t icon = 1;
  list->GetCellIcon(2, 0, icon);
  EXPECT_EQ(icon, 0);
  list->DeleteAll();
  tip->FillAttendees(0);
  EXPECT_EQ(list->GetRowCount(), 4u);
  // Released over the tip itself.
  qv::SendButtonRelease(tip->GetForm(), 5, 5, 3);
  qv::ProcessPending();
  EXPECT_EQ(CEventWindowPopup::GetShown(), nullptr);
  EXPECT_EQ(week->GetEventPopup(), nullptr);
  EXPECT_EQ(CWindow::GetModalDepth(), 0);
  // The window's own close afterwards finds nothing to close.
  week->CloseEventPopup();
}

// The reply icons by confirmed, attending and content-with-the-time.
TEST(EventTip, ReplyIcons) {
  struct Case {
    uint8_t confirmed, attending, time;
    uint16_t reply, other;
  } cases[] = {
      {0, 1, 1, 1047, 0},    {0, 0, 0, 1047, 0},    {1, 1, 1, 1045, 0},
      {1, 1, 0, 1045, 1055}, {1, 0, 1, 1046, 0},    {1, 0, 0, 1046, 1055},
  };
  for (const Case& c : cases) {
    VELAPI_EventAttendance a{};
    a.reply[EVATT_REPLY_CONFIRMED] = c.confirmed;
    a.reply[EVATT_REPLY_ATTENDING] = c.attending;
    a.reply[EVATT_REPLY_TIME_ACCEPTED] = c.time;
    uint16_t reply = 0, other = 0;
    KDR_EventWindowPopUp::IconsFor(a, reply, other);
    EXPECT_EQ(reply, c.reply) << int(c.confirmed) << int(c.attending) << int(c.time);
    EXPECT_EQ(other, c.other) << int(c.confirmed) << int(c.attending) << int(c.time);
  }
}

// Maren answers Tobin's "Design review" in the reply panel with the
// pointer: Update writes her attendance alone.
TEST_F(EventWindowGui, AReplyChangesOnlyTheOwnAttendanceOnTheServer) {
  CAgendaWindow* week = SampleWeek();
  CEventWindow* w = OpenFromView(week, "Design review");
  ASSERT_NE(w, nullptr);
  const VELAPI_xEvendId id = w->GetEditor()->GetEventRecord().xEventId;
  ServerEvent before = ReadEvent(session_, id);
  ASSERT_TRUE(before.found);
  CEventTabReply* reply = w->GetReplyTab();
  ASSERT_EQ(reply->GetAttendButton()->GetState(), 1);
  ASSERT_TRUE(uidata::ClickWidget(reply->GetNotAttendButton()->baseWidget()));
  ASSERT_TRUE(qv::WaitUntil([&] { return reply->GetNotAttendButton()->GetState() == 1; }));
  EXPECT_EQ(reply->GetAttendButton()->GetState(), 0);
  EXPECT_EQ(reply->GetLaterButton()->GetState(), 0);
  Shot(w, "event-reply-not-attending");
  ASSERT_EQ(CommandHooks::Get().windowOperation(w, WindowOp::kEventSend, 0), 1);
  w->DeleteWindow();
  qv::ProcessPending();
  ServerEvent after = ReadEvent(session_, id);
  ASSERT_TRUE(after.found);
  EXPECT_STREQ(after.event.title, before.event.title);
  ASSERT_EQ(after.attendances.size(), before.attendances.size());
  for (size_t i = 0; i < after.attendances.size(); ++i) {
    const VELAPI_EventAttendance& a = after.attendances[i];
    const VELAPI_EventAttendance* old = nullptr;
    for (const VELAPI_EventAttendance& b : before.attendances)
      if (xItemIdIsEqual(&b.xEvInstAttId.xItemId, &a.xEvInstAttId.xItemId)) old = &b;
    ASSERT_NE(old, nullptr);
    if (xItemIdIsEqual(&a.xEvInstAttId.xItemId, &kMarenId)) {
      EXPECT_EQ(a.reply[EVATT_REPLY_CONFIRMED], 1);
      EXPECT_EQ(a.reply[EVATT_REPLY_ATTENDING], 0);
    } else {
      EXPECT_EQ(std::memcmp(a.reply, old->reply, sizeof a.reply), 0)
          << a.xEvInstAttId.xItemId.number;
    }
  }
}

// Help topics by mode, class and tab through the viewer (the fake records
// the topics it was asked for).
class EventHelpGui : public TaskGui {};

TEST_F(EventHelpGui, HelpShowsTheTopicsOfTheModeClassAndTab) {
  ASSERT_TRUE(FakeHelpViewer::Built()) << "the fake help viewer is not built in " << FAKES_DIR;
  auto viewer = std::make_unique<FakeHelpViewer>(home_ + "/peltohelp.log");
  app_->CreateInvisibleShell();
  CEventEditorMgr manager;
  Opened().clear();
  CEventWindow::s_onOpened = [](CEventWindow* w) { Opened().push_back(w); };
  VELAPI_xInstanceId none = {{0, 0}, 0};
  manager.OpenEditor(db_, none, kMaren, kMaren, kMaren, 5, nullptr, 0,
                     KDR_DateAndTime::UtcToLocal(kSampleClock), 60, nullptr);
  ASSERT_EQ(Opened().size(), 1u);
  CEventWindow* w = Opened().back();
  auto logged = [&](const char* topic) {
    return qv::WaitUntil([&] { return viewer->Asked(topic); });
  };
  w->HelpOverview();
  EXPECT_TRUE(logged("HELP_NEW_MEETING_GENERAL"));
  w->ShowOptionTab();
  w->HelpCurrentTab();
  EXPECT_EQ(w->GetCurrentTabIndex(), 3);
  EXPECT_TRUE(logged("HELP_NEW_MEETING_OPTIONS"));
  w->HelpSuggestTime();
  EXPECT_TRUE(logged("HIDD_SUG_TIME"));
  delete w;
  Opened().clear();
  CEventWindow::s_onOpened = nullptr;
  viewer.reset();
  // The table of topics.
  struct Case {
    int mode;
    uint16_t cls, tab, overview, topic;
  } cases[] = {
      {0, 0, 1, 10315, 10316}, {1, 3, 1, 10319, 10320}, {0, 4, 3, 10322, 10324},
      {1, 1, 3, 10135, 10324}, {2, 0, 2, 10326, 10317}, {3, 3, 2, 10326, 0},
      {0, 3, 3, 10319, 10321},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CEventWindow::OverviewTopic(c.mode, c.cls), c.overview) << c.mode << c.cls;
    EXPECT_EQ(CEventWindow::TabTopic(c.tab, c.cls), c.topic) << c.tab << c.cls;
  }
}

// New Meeting from the command starts at the selected free slot, on that
// slot's day; with an entry selected instead, on the window's date at the
// hours the grid opens on.
TEST_F(EventWindowGui, NewMeetingStartsAtTheSlotLastClickedOnTheWindowsDate) {
  CAgendaWindow* week = SampleWeek();
  CAgendaView* view = View(week);
  view->ScrollToMinute(720);
  qv::ProcessPending();
  auto clickAt = [&](int column, uint32_t minute) {
    const KDR_Column& c = week->GetAgendaFrame()->GetColumns()[column];
    const int x = static_cast<int>(c.GetStart()) + c.GetWidth() / 2;
    const int y = view->GetGrid().YOfMinute(minute, view->GetRowHeight()) + 3;
    return qv::ClickAt(view->GetCanvas(), x, y);
  };
  uint32_t monday = 0;
  KDR_DateAndTime::DateToMinutes(Date(2026, 12, 14), monday);
  struct Case {
    int column;
    uint32_t minute;
    uint32_t expected;  // minutes from Monday's midnight
  } cases[] = {{0, 900, 900}, {1, 960, 1440 + 960}, {3, 720, 480}};  // the last on an entry
  for (const Case& c : cases) {
    ASSERT_TRUE(clickAt(c.column, c.minute));
    qv::PastDoubleClickTime();
    uint32_t start = 0, duration = 0;
    week->GetNewEntryTime(0, start, duration);
    EXPECT_EQ(start, monday + c.expected) << c.column << " " << c.minute;
    EXPECT_EQ(duration, 30u);
  }
  // A day event and a note take the whole day.
  uint32_t start = 0, duration = 0;
  week->GetNewEntryTime(4, start, duration);
  EXPECT_EQ(start, monday);
  EXPECT_EQ(duration, 1440u);
}

// The layouts of view mode and of the other classes on real windows.
TEST_F(EventWindowGui, ViewModeHolidaysAndDayEventsBuildWhatTheirKindShows) {
  // Ilse's "Travel booking", which Maren attends, viewed: the summary
  // alone, no reply buttons, no Send, read-only options without the
  // reminder.
  CEventWindow* view = OpenStored(VELAPI_xInstanceId{{3, 1}, 1}, kIlseId, kMarenId, 2, 0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetEditor()->GetMode(), 3);
  EXPECT_EQ(view->GetKind(), 3u);
  EXPECT_FALSE(XtIsManaged(view->GetReplyTab()->GetButtonFrame()));
  EXPECT_FALSE(CommandShown(view, CMD_WINEVENTSEND));
  EXPECT_FALSE(CommandSensitive(view, CMD_DELETESELECTION));
  EXPECT_FALSE(XtIsManaged(view->GetAttachmentTabComponent()->baseWidget()));
  EXPECT_FALSE(XtIsManaged(view->GetOptionTabComponent()->GetReminder()->baseWidget()));
  Shot(view, "event-view-meeting");
  delete view;

  // A holiday of Maren's viewed (kind 5): the reply panel in place of the
  // fields, its tab labelled "Agenda" for the owner; answered at most.
  const uint32_t day = 18908640 + 3 * 1440;
  VELAPI_xEvendId holiday = session_.Make({kMarenId}, day, 1440, "Harbour day", 1);
  CEventWindow* h = OpenStored(VELAPI_xInstanceId{holiday, 1}, kMarenId, kMarenId, 2, 1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->GetKind(), 5u);
  EXPECT_EQ(h->GetTitleField(), nullptr);
  ASSERT_NE(h->GetReplyTab(), nullptr);
  EXPECT_FALSE(CommandShown(h, CMD_WINEVENTNEWMSG));
  EXPECT_FALSE(CommandShown(h, CMD_WINEVENTATTACH));
  EXPECT_FALSE(XtIsManaged(h->GetOptionTabComponent()->GetAccessCombo()->baseWidget()));
  Shot(h, "event-view-holiday");
  EXPECT_EQ(EditAccessFor(4, true), 3);
  EXPECT_EQ(EditAccessFor(4, false), 4);
  EXPECT_EQ(EditAccessFor(1, false), 0);
  delete h;

  // A day event of Maren's edited: title and date, the access list, no
  // importance, no Check Conflicts.
  VELAPI_xEvendId dayEvent = session_.Make({kMarenId}, day, 1440, "Fleet week", 4);
  CEventWindow* d = OpenStored(VELAPI_xInstanceId{dayEvent, 1}, kMarenId, kMarenId, 4, 4);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetKind(), 2u);
  EXPECT_TRUE(XtIsManaged(d->GetTitleField()->baseWidget()));
  EXPECT_FALSE(XtIsManaged(d->GetDurationField()->baseWidget()));
  EXPECT_FALSE(XtIsManaged(d->GetAttendeeTabComponent()->GetConflictsButton()));
  ASSERT_EQ(CommandHooks::Get().windowOperation(d, WindowOp::kEventShowOptions, 0), 0);
  EXPECT_TRUE(XtIsManaged(d->GetOptionTabComponent()->GetAccessCombo()->baseWidget()));
  EXPECT_FALSE(XtIsManaged(d->GetOptionTabComponent()->GetImportanceCombo()->baseWidget()));
  Shot(d, "event-edit-day-event");
  delete d;
  Opened().clear();
}

// The 27 codes: message id and box style (0 error, 1 warning, 2 question,
// 3 question with Cancel); codes 2 and 19 by the entry's class.
TEST(EventMessages, EveryCodeHasItsTextAndStyle) {
  const uint16_t ids[27] = {4400, 4401, 22500, 4402, 4404, 4405, 4407, 4408, 4406,
                            4409, 4410, 4411, 4412, 22428, 4530, 4535, 4536, 22497,
                            22496, 22498, 22622, 22736, 22495, 22841, 22420, 22421, 22314};
  const int styles[27] = {0, 1, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                          0, 0, 0, 1, 1, 0, 0, 3, 3, 2, 2, 2, 0};
  for (int code = 0; code < 27; ++code) {
    int style = -1;
    EXPECT_EQ(CEventWindow::MessageFor(code, 0, style), ids[code]) << code;
    EXPECT_EQ(style, styles[code]) << code;
  }
  int style = 0;
  EXPECT_EQ(CEventWindow::MessageFor(2, 3, style), 22501);
  EXPECT_EQ(CEventWindow::MessageFor(19, 4, style), 22499);
  EXPECT_EQ(CEventWindow::MessageFor(19, 0, style), 22498);
  EXPECT_EQ(CEventWindow::MessageFor(27, 0, style), 0);
  EXPECT_EQ(CEventWindow::MessageFor(-1, 0, style), 0);
}

}  // namespace
