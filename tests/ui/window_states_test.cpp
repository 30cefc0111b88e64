// Window command states: the first states by window kind, the labels and
// states that follow the current object over Maren's cached entries and
// tasks, the text focus, the bar toggles, and the PRIMARY selection read
// by another program (xclip).
#include "tests/ui/popup_fixture.h"

#include <X11/Xatom.h>
#include <Xm/TextF.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/KDR_Database.h"
#include "foundation/KDR_Stream.h"
#include "lib/localstore/ls_store.h"
#include "platform/bx/bx.h"
#include "platform/grid/XmLGrid.h"
#include "ui/CMenuObject.h"
#include "ui/CTransferServices.h"
#include "ui/Commands.h"

using namespace popup;

namespace {

// Writers that mark which one ran, with CR LF line ends.
class MarkingServices : public CTransferServices {
 public:
  bool ExportEntry(KDR_Event* entry, KDR_OutStream& out) override {
    return Put(out, std::string("BEGIN:VCALENDAR\r\nSUMMARY:") +
                        entry->GetEvent().title + "\r\nEND:VCALENDAR\r\n");
  }
  bool ExportTask(KDR_Task* task, KDR_OutStream& out) override {
    return Put(out, std::string("BEGIN:VCALENDAR\r\nTODO:") +
                        static_cast<const VELAPI_Task&>(*task).title +
                        "\r\nEND:VCALENDAR\r\n");
  }
  bool ExportCard(const VELAPI_AddressBookEntry&, KDR_OutStream& out) override {
    return Put(out, "BEGIN:VCARD\r\nEND:VCARD\r\n");
  }
  bool IsVCalendarData(const char*, uint32_t, bool) override { return false; }
  bool IsVCardData(const char*, uint32_t, bool) override { return false; }
  void ImportVCalendar(Widget, KDR_InStream&, KDR_OwnersMap&, int, int, int,
                       uint32_t, uint32_t) override {}
  void ImportVCard(const VELAPI_xAddressBookId&, const char*) override {}

 private:
  static bool Put(KDR_OutStream& out, const std::string& text) {
    out.Write(text.data(), static_cast<uint32_t>(text.size()));
    return true;
  }
};

// Runs `xclip -o -selection primary` while this process serves the
// selection; its output, or "<failed>".
std::string ReadPrimaryWithXclip() {
  int out[2];
  if (pipe(out) != 0) return "<failed>";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, 2);
    execlp("xclip", "xclip", "-o", "-selection", "primary", nullptr);
    _exit(127);
  }
  close(out[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::string text;
  int status = 0;
  bool done = false;
  qv::WaitUntil(
      [&] {
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
          text.append(buffer, static_cast<size_t>(n));
        if (!done && waitpid(pid, &status, WNOHANG) == pid) done = true;
        return done;
      },
      8000);
  if (!done) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "<failed>";
}

}  // namespace

// The book commands follow whether the address-book session is open (its
// state above 1), not whether it has a handle: a store session that was
// made but never opened its base leaves them insensitive.
TEST_F(PopupTest, BookCommandsFollowTheOpenAddressBookSession) {
  char dir[] = "/tmp/qv-abstate.XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  db_->SetOfflinePath(KDR_String((std::string(dir) + "/").c_str()));
  // A store that names no owner: a session is made on it, its base refuses
  // to open.
  ASSERT_EQ(LST_Create(db_->GetDataFilePath(false).GetBuffer(),
                       db_->GetIndexFilePath(false).GetBuffer()),
            0u);
  const uint32_t kBook[] = {CMD_NEWADDRESSBOOKENTRY, CMD_NEWADDRESSBOOK,
                            CMD_EDITADDRESSBOOK, CMD_DELETEADDRESSBOOK};
  struct Case {
    const char* state;
    std::function<void()> make;
    bool handle;
    bool open;
  } cases[] = {
      {"closed", [] {}, false, false},
      {"connected only",
       [&] {
         try {
           db_->ABConnectToLST();
         } catch (int) {
         }
       },
       true, false},
      {"signed on", [&] { db_->ABUseCalendarSession(); }, true, true},
  };
  for (const Case& c : cases) {
    c.make();
    ASSERT_EQ(db_->GetABSession() != nullptr, c.handle) << c.state;
    ASSERT_EQ(db_->IsABOpen(), c.open) << c.state;
    StateRecorder rec;
    PopupWindow* agenda = OpenKind("CAgendaWindow", {false, false, false, false, true});
    for (uint32_t command : kBook) {
      EXPECT_TRUE(rec.Of(agenda, command).sensitiveSet) << c.state;
      EXPECT_EQ(rec.Of(agenda, command).sensitive, c.open)
          << c.state << " " << GetCommandName(command).GetBuffer();
    }
    db_->ABCloseSession();
  }
  std::string cmd = std::string("rm -rf '") + dir + "'";
  EXPECT_EQ(system(cmd.c_str()), 0);
}

TEST_F(PopupTest, FirstStatesByWindowKind) {
  StateRecorder rec;
  services_.mailApp = true;
  services_.reminders = true;
  PopupWindow* agenda = OpenKind("CAgendaWindow", {false, false, false, false, true});
  PopupWindow* event = OpenKind("CEventWindow", {true});
  PopupWindow* intray = OpenKind("CIntrayWindow", {false, true});
  PopupWindow* book = OpenKind("CAddressBookWindow", {false, false, true});
  PopupWindow* tasks = OpenKind("CTaskWindow", {false, false, false, true});

  // Shown (1) or hidden (0) per window, with the targets.
  struct Shown {
    uint32_t command;
    int agenda, event, intray, book, tasks;
    uint32_t targets;
  } shown[] = {
      {CMD_WINEVENTSEND, 0, 1, 0, 0, 0, 3},
      {CMD_TOGGLEADDRESSINGAREA, 0, 1, 0, 0, 0, 3},
      {CMD_OPENANAGENDA, -1, 0, -1, -1, -1, 1},  // the event tool bar only
      {CMD_NEWEVENT, -1, 0, -1, -1, -1, 3},
      {CMD_EDITSELECTION, -1, 0, -1, -1, -1, 3},
      {CMD_TOGGLENAVIGATIONTOOLBAR, 1, 0, 0, 0, 0, 3},
      {CMD_RESCHEDULESELECTION, 1, 0, 1, 0, 1, 3},
      {CMD_ABBOOKMARKENTRY, 0, 0, 0, 1, 0, 3},
      {CMD_NEWADDRESSBOOKENTRY, 0, 0, 0, 1, 0, 3},
      // The address book's settings, filter, folders and details: the menu
      // bar hides the details item first in every window.
      {CMD_ABCOLUMNS, 0, 0, 0, 1, 0, 3},
      {CMD_SETFILTER, 0, 0, 0, 1, 0, 3},
      {CMD_REMOVEFILTER, 0, 0, 0, 1, 0, 3},
      {CMD_ABCLOSEALLFOLDERS, 0, 0, 0, 1, 0, 3},
      {CMD_ABTOGGLEDETAILS, 0, 0, 0, 1, 0, 3},
      {CMD_ABGOTONEXTBOOKMARK, 0, 0, 0, 1, 0, 3},
      {CMD_SORTBYDUEDATE, 0, 0, 0, 0, 1, 3},
      // Hidden in the event window first, then shown again with every
      // window that is no in-tray.
      {CMD_TOGGLEICONS, 1, 1, 0, 1, 1, 3},
  };
  PopupWindow* windows[] = {agenda, event, intray, book, tasks};
  for (const Shown& s : shown) {
    const int want[] = {s.agenda, s.event, s.intray, s.book, s.tasks};
    for (int i = 0; i < 5; ++i) {
      const SeenState& seen = rec.Of(windows[i], s.command);
      if (want[i] < 0) {
        EXPECT_FALSE(seen.shownSet) << GetCommandName(s.command).GetBuffer()
                                    << " window " << i;
        continue;
      }
      EXPECT_TRUE(seen.shownSet) << GetCommandName(s.command).GetBuffer() << i;
      EXPECT_EQ(seen.shown, want[i] == 1)
          << GetCommandName(s.command).GetBuffer() << " window " << i;
      EXPECT_EQ(seen.shownTargets, s.targets)
          << GetCommandName(s.command).GetBuffer();
    }
  }
  // The event window's menus keep OPENINTRAY; only the tool bar loses it.
  Widget openIntray = event->GetMenuObject()->GetWidgetForCommand(CMD_OPENINTRAY);
  ASSERT_NE(openIntray, nullptr);
  EXPECT_TRUE(XtIsManaged(openIntray));
  Widget send = event->GetMenuObject()->GetWidgetForCommand(CMD_WINEVENTSEND);
  Widget newEvent = event->GetMenuObject()->GetWidgetForCommand(CMD_NEWEVENT);
  EXPECT_TRUE(XtIsManaged(send));
  EXPECT_FALSE(XtIsManaged(newEvent));
  EXPECT_FALSE(XtIsManaged(
      agenda->GetMenuObject()->GetWidgetForCommand(CMD_WINEVENTSEND)));

  // Maren is signed on as a person on the server.
  KDR_Database* db = KDR_Database::GetDatabase();
  ASSERT_TRUE(db->IsOnlineAsPerson());
  struct Sens {
    uint32_t command;
    bool sensitive;
  } sens[] = {
      {CMD_DOWNLOADDATABASE, true},
      {CMD_PASTE, true},
      {CMD_LAUNCHMAIL, true},
      {CMD_ACCESSRIGHTS, true},
      {CMD_PRINTSELECTION, false},
      {CMD_HOLIDAYS, db->HasNodeWideRightFlag()},
      {CMD_NEWTASK, true},
      {CMD_FINDENTRY, false},
      // The address-book session is closed here: the book commands are
      // insensitive, but for Open Address Book, which opens the session.
      {CMD_OPENADDRESSBOOK, true},
      {CMD_NEWADDRESSBOOK, false},
      {CMD_EDITADDRESSBOOK, false},
      {CMD_DELETEADDRESSBOOK, false},
      {CMD_NEWADDRESSBOOKENTRY, false},
  };
  for (const Sens& s : sens) {
    EXPECT_TRUE(rec.Of(agenda, s.command).sensitiveSet)
        << GetCommandName(s.command).GetBuffer();
    EXPECT_EQ(rec.Of(agenda, s.command).sensitive, s.sensitive)
        << GetCommandName(s.command).GetBuffer();
  }
  EXPECT_FALSE(rec.Of(event, CMD_NEWTASK).sensitiveSet);
  // The bookmark commands are only shown or hidden at first; their
  // sensitivity waits for the first current object.
  for (uint32_t c : {CMD_ABBOOKMARKENTRY, CMD_ABUNBOOKMARKENTRY, CMD_ABGOTONEXTBOOKMARK})
    EXPECT_FALSE(rec.Of(book, c).sensitiveSet) << GetCommandName(c).GetBuffer();

  struct Labels {
    uint32_t command;
    const char* label;
  } labels[] = {
      {CMD_WORKOFFLINE, "Go Off-line"},
      {CMD_TOGGLEREMINDERS, "Turn Reminders Off"},
      {CMD_TOGGLEICONS, "Show Icons"},
      {CMD_TOGGLEMAINTOOLBAR, "Hide Calendar Toolbar"},
      {CMD_HIDESTATUSBAR, "Hide Statusbar"},
      {CMD_TOGGLENAVIGATIONTOOLBAR, "Hide Date Toolbar"},
  };
  for (const Labels& l : labels) {
    EXPECT_EQ(rec.Of(agenda, l.command).label, l.label);
    EXPECT_EQ(rec.Of(agenda, l.command).labelTargets, 3u);
  }
  // The menu bar shows them.
  EXPECT_EQ(MenuLabel(agenda, CMD_WORKOFFLINE), "Go Off-line");
  EXPECT_EQ(MenuLabel(agenda, CMD_TOGGLEREMINDERS), "Turn Reminders Off");
}

TEST_F(PopupTest, LabelsFollowTheCurrentObject) {
  StateRecorder rec;
  PopupWindow* day = OpenKind("CAgendaWindow", {false, false, false, false, true});
  PopupWindow* intray = OpenKind("CIntrayWindow", {false, true});
  PopupWindow* tasksWindow = OpenKind("CTaskWindow", {false, false, false, true});
  // Maren's own meetings 1, 4 and 6.
  GridOwner* meetings = AddOwner(day, {Entry(1), Entry(4), Entry(6)});
  GridOwner* inbox = AddOwner(intray, {Entry(1), Entry(6, 2)});
  inbox->mixed = true;
  inbox->find = true;
  std::vector<KDR_Task*> tasks = Tasks();
  ASSERT_FALSE(tasks.empty());
  GridOwner* taskList = AddOwner(tasksWindow, {}, tasks);

  // Nothing current: the verbs with "Selection".
  day->SetCurrentObject(nullptr);
  EXPECT_EQ(MenuLabel(day, CMD_EDITSELECTION), "Edit Selection...");
  EXPECT_EQ(MenuLabel(day, CMD_CUT), "Cut Selection");
  EXPECT_FALSE(rec.Of(day, CMD_COPY).sensitive);

  meetings->Select({0, 1, 2});
  EXPECT_EQ(MenuLabel(day, CMD_EDITSELECTION), "Edit Meetings...");
  EXPECT_EQ(MenuLabel(day, CMD_COPY), "Copy Meetings");
  EXPECT_EQ(MenuLabel(day, CMD_PASTE), "Paste Meetings");
  EXPECT_EQ(MenuLabel(day, CMD_RESCHEDULESELECTION), "Reschedule Meetings...");
  EXPECT_TRUE(rec.Of(day, CMD_COPY).sensitive);
  EXPECT_TRUE(rec.Of(day, CMD_RESCHEDULESELECTION).sensitive);
  EXPECT_EQ(XGetSelectionOwner(display(), XA_PRIMARY),
            XtWindow(day->GetMainForm()));

  // A holiday with edit rights still reads View.
  VELAPI_Event& record = Entry(1)->GetEventPart()->m_record;
  const uint16_t saved = record.event_class;
  record.event_class = EVENT_CLASS_HOLIDAY;
  XmLGridDeselectAllRows(meetings->grid(), False);
  meetings->Select({0});
  EXPECT_EQ(MenuLabel(day, CMD_EDITSELECTION), "View Holiday...");
  EXPECT_EQ(MenuLabel(day, CMD_PRINTSELECTION), "Print Holiday...");
  record.event_class = saved;

  // The in-tray: a meeting and a note are "Entries"; Find names the kind
  // of the selected entry, in the menus only. The day window loses its
  // selection commands, and its owner its selection.
  Entry(6, 2)->GetEventPart()->m_record.event_class = EVENT_CLASS_DAILY_NOTE;
  inbox->Select({0, 1});
  EXPECT_EQ(MenuLabel(intray, CMD_EDITSELECTION), "Edit Entries...");
  EXPECT_EQ(MenuLabel(intray, CMD_CUT), "Cut Entries");
  EXPECT_EQ(rec.Of(intray, CMD_FINDENTRY).label, "Find Meeting");
  EXPECT_EQ(rec.Of(intray, CMD_FINDENTRY).labelTargets, 2u);
  Entry(6, 2)->GetEventPart()->m_record.event_class = saved;
  for (uint32_t c : {CMD_COPY, CMD_CUT, CMD_DELETESELECTION,
                     CMD_DUPLICATESELECTION, CMD_EDITSELECTION,
                     CMD_PRINTSELECTION, CMD_RESCHEDULESELECTION})
    EXPECT_FALSE(rec.Of(day, c).sensitive) << GetCommandName(c).GetBuffer();
  EXPECT_GE(meetings->clears, 1);
  EXPECT_TRUE(meetings->SelectedRows().empty());
  EXPECT_EQ(CWindow::GetCurrentWindow(), intray);
  EXPECT_EQ(XGetSelectionOwner(display(), XA_PRIMARY),
            XtWindow(intray->GetMainForm()));

  // Tasks: Maren edits her own task; one she may only view reads View.
  taskList->Select({0});
  EXPECT_EQ(MenuLabel(tasksWindow, CMD_EDITSELECTION), "Edit Task...");
  EXPECT_EQ(MenuLabel(tasksWindow, CMD_DELETESELECTION), "Delete Task");
  VELAPI_Task copy = *tasks[0];
  VELAPI_Task others = copy;
  others.owner = VELAPI_xItemId{301, 1};
  tasks[0]->SetTask(others);
  tasksWindow->SetCurrentObject(taskList);
  EXPECT_EQ(MenuLabel(tasksWindow, CMD_EDITSELECTION), "View Task...");
  tasks[0]->SetTask(copy);

  // Address-book entries.
  GridOwner* cardList = AddOwner(tasksWindow, {Entry(1)});
  cardList->cards.push_back(VELAPI_xFHId{});
  cardList->addBookmark = true;
  cardList->Select({0});
  EXPECT_EQ(MenuLabel(tasksWindow, CMD_EDITSELECTION),
            "Edit Address Book Entry...");
  EXPECT_EQ(rec.Of(tasksWindow, CMD_ABBOOKMARKENTRY).label, "Add Bookmark");
  EXPECT_TRUE(rec.Of(tasksWindow, CMD_ABBOOKMARKENTRY).sensitive);
  EXPECT_FALSE(rec.Of(tasksWindow, CMD_ABUNBOOKMARKENTRY).sensitive);
}

TEST_F(PopupTest, TextFocusRelabelsTheEditCommands) {
  StateRecorder rec;
  PopupWindow* day = OpenKind("CAgendaWindow", {false, false, false, false, true});
  GridOwner* meetings = AddOwner(day, {Entry(1), Entry(4)});
  XtVaSetValues(meetings->grid(), XmNbottomAttachment, XmATTACH_POSITION,
                XmNbottomPosition, 50, nullptr);
  Widget text = XtVaCreateManagedWidget(
      "text", xmTextFieldWidgetClass, day->GetFrame(), XmNvalue,
      "Room Birch", XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
      XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  XtOverrideTranslations(text,
                         XtParseTranslationTable("<Leave>: WindowUpdateMenu()"));
  qv::ProcessPending();
  meetings->Select({0});
  EXPECT_EQ(MenuLabel(day, CMD_COPY), "Copy Meeting");

  // The user clicks into the field and leaves it with the pointer.
  Dimension width = 0, height = 0;
  XtVaGetValues(text, XmNwidth, &width, XmNheight, &height, nullptr);
  ASSERT_TRUE(qv::ClickAt(text, width / 2, height / 2));
  ASSERT_TRUE(qv::WaitUntil([&] { return XmGetFocusWidget(text) == text; }));
  ASSERT_TRUE(qv::PointerTo(meetings->grid(), 10, 10));
  ASSERT_TRUE(qv::WaitUntil([&] { return day->GetFocusTextWidget() == text; }));
  EXPECT_EQ(MenuLabel(day, CMD_CUT), "Cut Text");
  EXPECT_EQ(MenuLabel(day, CMD_COPY), "Copy Text");
  EXPECT_EQ(MenuLabel(day, CMD_PASTE), "Paste Text");
  XmTextFieldClearSelection(text, CurrentTime);
  day->UpdateTextCommands();
  EXPECT_FALSE(rec.Of(day, CMD_COPY).sensitive);  // nothing selected

  XmTextFieldSetSelection(text, 0, 4, CurrentTime);
  day->UpdateTextCommands();
  EXPECT_TRUE(rec.Of(day, CMD_COPY).sensitive);
  EXPECT_TRUE(rec.Of(day, CMD_CUT).sensitive);
  // Cut through the command layer takes the selected text out.
  ExecuteCommand(CMD_CUT, day->GetMainForm());
  char* value = XmTextFieldGetString(text);
  EXPECT_STREQ(value, " Birch");
  XtFree(value);

  // Not editable: no cut, no paste.
  XtVaSetValues(text, XmNeditable, False, nullptr);
  XmTextFieldSetSelection(text, 0, 3, CurrentTime);
  day->UpdateTextCommands();
  EXPECT_TRUE(rec.Of(day, CMD_COPY).sensitive);
  EXPECT_FALSE(rec.Of(day, CMD_CUT).sensitive);
  EXPECT_FALSE(rec.Of(day, CMD_PASTE).sensitive);
  ExecuteCommand(CMD_CUT, day->GetMainForm());
  value = XmTextFieldGetString(text);
  EXPECT_STREQ(value, " Birch");
  XtFree(value);

  // Leaving the text restores the entry labels.
  day->SetFocusTextWidget(nullptr);
  EXPECT_EQ(day->GetFocusTextWidget(), nullptr);
  EXPECT_EQ(MenuLabel(day, CMD_CUT), "Cut Meeting");
  EXPECT_EQ(MenuLabel(day, CMD_PASTE), "Paste Meeting");
  // Without focus text the current object gives the states and labels
  // back; without one COPY and CUT stay off and the nouns empty.
  day->UpdateTextCommands();
  EXPECT_TRUE(rec.Of(day, CMD_COPY).sensitive);
  EXPECT_TRUE(rec.Of(day, CMD_PASTE).sensitive);
  EXPECT_EQ(MenuLabel(day, CMD_COPY), "Copy Meeting");
  CAgendaObjectBase* current = day->GetCurrentObject();
  day->SetCurrentObject(nullptr);
  day->UpdateTextCommands();
  EXPECT_FALSE(rec.Of(day, CMD_COPY).sensitive);
  EXPECT_FALSE(rec.Of(day, CMD_CUT).sensitive);
  EXPECT_TRUE(rec.Of(day, CMD_PASTE).sensitive);
  EXPECT_EQ(rec.Of(day, CMD_COPY).label, "Copy ");
  day->SetCurrentObject(current);
  // Copy and Cut go to the current object.
  ExecuteCommand(CMD_COPY, day->GetMainForm());
  ExecuteCommand(CMD_CUT, day->GetMainForm());
  EXPECT_EQ(meetings->copies, 2);
  EXPECT_EQ(meetings->deletes, 1);
}

TEST_F(PopupTest, BarTogglesHideAndShowWithTheirLabels) {
  StateRecorder rec;
  PopupWindow* day = OpenKind("CAgendaWindow", {false, false, false, false, true});
  Widget status = BxFindWidget(day->GetStatusBarForm(), "CStatusBar");
  Widget toolbar = BxFindWidget(day->GetToolboxForm(), "MainToolbar");
  if (status == nullptr || toolbar == nullptr)
    GTEST_SKIP() << "this build's windows have no bars";
  ExecuteCommand(CMD_HIDESTATUSBAR, day->GetMainForm());
  EXPECT_FALSE(XtIsManaged(status));
  EXPECT_EQ(rec.Of(day, CMD_HIDESTATUSBAR).label, "Show Statusbar");
  ExecuteCommand(CMD_HIDESTATUSBAR, day->GetMainForm());
  EXPECT_TRUE(XtIsManaged(status));
  EXPECT_EQ(rec.Of(day, CMD_HIDESTATUSBAR).label, "Hide Statusbar");
  ExecuteCommand(CMD_TOGGLEMAINTOOLBAR, day->GetMainForm());
  EXPECT_FALSE(XtIsManaged(toolbar));
  EXPECT_EQ(rec.Of(day, CMD_TOGGLEMAINTOOLBAR).label, "Show Calendar Toolbar");
  ExecuteCommand(CMD_TOGGLEMAINTOOLBAR, day->GetMainForm());
  EXPECT_TRUE(XtIsManaged(toolbar));
  EXPECT_EQ(rec.Of(day, CMD_TOGGLEMAINTOOLBAR).label, "Hide Calendar Toolbar");
}

TEST_F(PopupTest, PrimarySelectionReadByAnotherProgram) {
  MarkingServices writers;
  CTransferServices* before = GetTransferServices();
  SetTransferServices(&writers);
  PopupWindow* day = OpenKind("CAgendaWindow", {false, false, false, false, true});
  GridOwner* meetings = AddOwner(day, {Entry(1), Entry(2)});
  meetings->Select({0});
  EXPECT_EQ(ReadPrimaryWithXclip(),
            "BEGIN:VCALENDAR\nSUMMARY:Weekly planning\nEND:VCALENDAR\n");

  // Tasks come first, one text per task.
  std::vector<KDR_Task*> tasks = Tasks();
  GridOwner* taskList = AddOwner(day, {}, tasks);
  taskList->Select({0});
  std::string text = ReadPrimaryWithXclip();
  EXPECT_EQ(text.rfind("BEGIN:VCALENDAR\nTODO:", 0), 0u) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);

  // Only address-book entries: their vCards (an entry that cannot be read
  // is left out, so the text is empty and the request fails).
  GridOwner* book = AddOwner(day, {Entry(1)});
  book->cards.push_back(VELAPI_xFHId{});
  book->Select({0});
  text = ReadPrimaryWithXclip();
  EXPECT_TRUE(text == "BEGIN:VCARD\nEND:VCARD\n" || text == "<failed>") << text;

  // No current object: nothing is converted.
  day->SetCurrentObject(nullptr);
  EXPECT_EQ(ReadPrimaryWithXclip(), "<failed>");

  // Only STRING on PRIMARY is converted.
  meetings->Select({1});
  Atom selection = XA_PRIMARY, target = XInternAtom(display(), "TARGETS", False);
  Atom type = 0;
  XtPointer value = nullptr;
  unsigned long length = 0;
  int format = 0;
  EXPECT_FALSE(CWindow::ConvertPrimary(day->GetMainForm(), &selection, &target,
                                       &type, &value, &length, &format));
  target = XA_STRING;
  selection = XInternAtom(display(), "CLIPBOARD", False);
  EXPECT_FALSE(CWindow::ConvertPrimary(day->GetMainForm(), &selection, &target,
                                       &type, &value, &length, &format));
  selection = XA_PRIMARY;
  ASSERT_TRUE(CWindow::ConvertPrimary(day->GetMainForm(), &selection, &target,
                                      &type, &value, &length, &format));
  EXPECT_EQ(type, XA_STRING);
  EXPECT_EQ(format, 8);
  EXPECT_EQ(std::string(static_cast<char*>(value), length),
            "BEGIN:VCALENDAR\nSUMMARY:Design review\nEND:VCALENDAR\n");
  XtFree(static_cast<char*>(value));
  SetTransferServices(before);
}
