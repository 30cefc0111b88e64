/*
 * Drives the program's commands against real windows and records what they ask for. CommandTest
 * builds the application over a temporary home; its windows enter windows_ through Track and leave
 * it in their destructor, so TearDown can delete those still open before the application goes.
 * RecordHooks fills the command hooks with functions that write to calls_ and open test windows in
 * place of the program's own. AlertAnswerer works from a toolkit time-out, which keeps firing
 * inside a modal loop. ServerCommandTest adds a calendar server and a data object, and takes them
 * down in an order where each part outlives its users.
 */
#include "tests/app/commands_fixture.h"
#include "tests/platform/guisupport/label_text.h"

#include <sys/stat.h>

#include <X11/IntrinsicP.h>
#include <Xm/Form.h>
#include <Xm/Text.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/CWindowListSession.h"
#include "foundation/CMotifProfile.h"
#include "ui/CDatabaseHooks.h"

namespace cmdtest {

namespace {
// The first serial is 1 and no number comes twice in a process, so 0 can stand for no window.
uint64_t NextSerial() {
  static uint64_t last = 0;
  return ++last;
}
}  // namespace

CommandWindow::CommandWindow(const char* name, uint32_t kind, Role role)
    : CWindow(name), serial(NextSerial()), role_(role) {
  SetWindowKind(kind);
  create(m_parent);
}

// A window that was never tracked has no list and skips this. For a tracked one, leaving the list
// is what lets the loops in both TearDown methods end, and it keeps a window deleted by a command
// from being deleted again.
CommandWindow::~CommandWindow() {
  if (list_ != nullptr) list_->erase(std::remove(list_->begin(), list_->end(), this), list_->end());
}

// Counts the call and sets the flag without calling the base class, so the real window stays as it
// is on the screen.
void CommandWindow::Iconify() {
  ++calls["Iconify"];
  iconified = true;
}

void CommandWindow::Deiconify() {
  ++calls["Deiconify"];
  iconified = false;
}

void CommandWindow::Raise() { ++calls["Raise"]; }

// For the address book message, param points to the book's id, which is turned into text during
// the call: number 7 on node 1 is kept as "88:7:1". That message stops here; the others go on to
// CWindow.
void CommandWindow::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kWinMsgAddressBookDeleted) {
    const auto* book = reinterpret_cast<const VELAPI_xAddressBookId*>(param);
    heard.push_back("88:" + std::to_string(book->number) + ":" + std::to_string(book->node));
    return;
  }
  CWindow::ListenToMessage(message, param);
}

void StateRecorder::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message < 70 || message > 74) return;
  CommandState* s = reinterpret_cast<CommandState*>(param);
  // The label belongs to the sender and may be gone when a test looks at the record. Its text is
  // copied, with a null label becoming an empty string, and the pointer in the copied state is
  // cleared.
  Seen seen{message, *s, s->label != nullptr ? s->label->GetBuffer() : ""};
  seen.state.label = nullptr;
  records.push_back(seen);
}

namespace {

// IsViewable asks that the window and all its ancestors are mapped, so a form inside a shell that
// is not up yet does not count.
bool IsShown(Widget w) {
  if (w == nullptr || !XtIsRealized(w)) return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attributes) == 0) return false;
  return attributes.map_state == IsViewable;
}

// Walks the widget tree for visible alert forms, parents before children. Widgets already marked
// for destruction are left out, because Xt may free them only after the current callback returns.
void CollectAlerts(Widget w, std::vector<Widget>& forms) {
  if (w == nullptr || w->core.being_destroyed) return;
  if (XtIsSubclass(w, xmFormWidgetClass) && std::string(XtName(w)) == "CAlert" && IsShown(w))
    forms.push_back(w);
  if (XtIsComposite(w)) {
    CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
    for (Cardinal i = 0; i < c->composite.num_children; ++i)
      CollectAlerts(c->composite.children[i], forms);
  }
  // Dialog shells hang in the popup list of their parent and not among its children, so both lists
  // must be walked. Gadgets have no popup list, hence the test.
  if (XtIsWidget(w))
    for (Cardinal i = 0; i < w->core.num_popups; ++i) CollectAlerts(w->core.popup_list[i], forms);
}

// The asterisk finds the button at any depth below the form. An index outside 1 to 3 gives null.
Widget AlertButton(Widget form, int index) {
  const char* names[] = {"*btn1", "*btn2", "*btn3"};
  return index >= 1 && index <= 3 ? XtNameToWidget(form, names[index - 1]) : nullptr;
}

}  // namespace

AlertAnswerer::AlertAnswerer(std::vector<int> answers) : answers_(std::move(answers)) {
  timer_ = XtAppAddTimeOut(qv::TestAppContext(), 50, Poll, this);
}

// A time-out still waiting would otherwise call Poll on an object that is gone.
AlertAnswerer::~AlertAnswerer() {
  if (timer_ != 0) XtRemoveTimeOut(timer_);
}

void AlertAnswerer::Poll(XtPointer data, XtIntervalId*) {
  AlertAnswerer* self = static_cast<AlertAnswerer*>(data);
  // An Xt time-out fires once, so its id is dead by now. The last line of Poll sets the next one.
  self->timer_ = 0;
  std::vector<Widget> forms;
  if (CApplication* app = CApplication::GetApplication()) CollectAlerts(app->GetTopLevel(), forms);
  Widget form = forms.empty() ? nullptr : forms.back();
  // A box is told by its window as well: the next box's form may be given
  // the memory of the one just answered and destroyed.
  const Window window = form != nullptr ? XtWindow(form) : None;
  // A box seen for the first time starts the count at 0 and is read at the third poll after that,
  // about 150 milliseconds later, which gives it time to settle.
  if (form == nullptr || form != self->current_ || window != self->currentWindow_) {
    self->current_ = form;
    self->currentWindow_ = window;
    self->looks_ = 0;
  } else if (++self->looks_ == 3) {
    SeenAlert seen;
    if (Widget message = XtNameToWidget(form, "*data_message")) {
      char* text = XmTextGetString(message);
      seen.message = text != nullptr ? text : "";
      XtFree(text);
    }
    Widget defaultButton = nullptr;
    XtVaGetValues(form, XmNdefaultButton, &defaultButton, nullptr);
    for (int i = 1; i <= 3; ++i) {
      Widget button = AlertButton(form, i);
      // Unmanaged buttons are left out, so a place in `buttons` is not a button number: with btn1
      // and btn3 managed the list has two entries, while defaultButton may still be 3.
      if (button != nullptr && XtIsManaged(button)) seen.buttons.push_back(qv::LabelText(button));
      if (button != nullptr && button == defaultButton) seen.defaultButton = i;
    }
    self->seen.push_back(seen);
    // Answers are used up from the front: with {2, 1} the first box gets btn2, the second btn1,
    // and later boxes fall back to 1.
    int answer = 1;
    if (!self->answers_.empty()) {
      answer = self->answers_.front();
      self->answers_.erase(self->answers_.begin());
    }
    // Kept for the fallback below, since the answer has already left the list.
    self->last_ = answer;
    Widget button = AlertButton(form, answer);
    Dimension width = 0, height = 0;
    XtVaGetValues(button, XmNwidth, &width, XmNheight, &height, nullptr);
    qv::ClickAt(button, width / 2, height / 2);
  } else if (self->looks_ > 60) {
    // The click did not reach the box: answer through the button.
    XtCallCallbacks(AlertButton(form, self->last_), XmNactivateCallback, nullptr);
    // The next poll raises the count to 4, so the same box is not read and recorded twice. If it
    // stays up, the callback is repeated after 58 more polls, about 2.9 seconds.
    self->looks_ = 3;
  }
  self->timer_ = XtAppAddTimeOut(qv::TestAppContext(), 50, Poll, self);
}

std::ostream& operator<<(std::ostream& out, const HookCall& call) {
  return out << call.hook << "(" << call.args << ")";
}

std::string Id(const VELAPI_xItemId& id) {
  return std::to_string(id.number) + ":" + std::to_string(id.node);
}

void ServerCommandTest::SignOn(const std::vector<std::string>& extra) {
  server_.reset(new CalServer());
  {
    // The inner block closes the output stream, so the sample data and the extra lines are all in
    // the file before the server starts. The extra lines come last.
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
    std::ofstream out(server_->DataFile());
    out << in.rdbuf();
    for (const std::string& line : extra) out << line << "\n";
  }
  ASSERT_TRUE(server_->Start());
  std::string path = server_->Profile();
  // The data object below is created from the application's profile, so this has to come first.
  app_->SetProfile(new CMotifProfile(KDR_String(path.c_str())));
  db_ = CDatabase::Create("Quorvane Calendar test", "Linux x86_64", app_->GetProfile());
  SignOnAs({300, 1}, "maren-sample");
}

// Works on the data object SignOn made, so SignOn must have run. The connection comes first, then
// the sign-on as the item, then the address book joins that calendar session.
void ServerCommandTest::SignOnAs(const VELAPI_xItemId& item, const char* password) {
  db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
  db_->SchedBaseOpenForItem(item, KDR_String(password));
  db_->ABUseCalendarSession();
}

void ServerCommandTest::MakeLocalStore() {
  std::string store = home_ + "/store/";
  // The directory must be new: a second call in the same test fails here.
  ASSERT_EQ(mkdir(store.c_str(), 0700), 0);
  db_->SetOfflinePath(KDR_String(store.c_str()));
  db_->CreateLocalStore(KDR_String(store.c_str()));
}

// Windows go first, then the data object, then the application in the base class, and the server
// last, so that the closing calls still have a server to talk to.
void ServerCommandTest::TearDown() {
  while (!windows_.empty()) delete windows_.back();
  if (db_ != nullptr) {
    db_->ABCloseSession();  // the store session a switch back opened
    try {
      // An int thrown here is dropped, so the data object is still deleted and the rest of the
      // teardown still runs.
      db_->Disconnect();
    } catch (int) {
    }
    delete db_;
    db_ = nullptr;
  }
  CommandTest::TearDown();
  server_.reset();
}

void CommandTest::SetUp() {
  GuiTest::SetUp();
  char dir[] = "/tmp/qvcmdXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  home_ = dir;
  setenv("HOME", home_.c_str(), 1);
  CommandHooks::Get().Clear();
  app_ = new CApplication(shell(), app(), 0, nullptr);
  CWindow::RegisterActions(app());
  // The handler captures this fixture, so TearDown has to take it off again. The same goes for the
  // hooks set by RecordHooks.
  CApplication::SetExitHandler([this](int status) { exits_.push_back(status); });
}

void CommandTest::TearDown() {
  while (!windows_.empty()) delete windows_.back();
  app_->StopSessionServices();
  app_->ClearIntrayWindow();
  // The window list session outlives the application object, so the settings a test may have
  // changed are put back for the next one.
  CWindowListSession::Get().remindersOn = true;
  CWindowListSession::Get().addrBookDetails = false;
  delete app_;
  CommandHooks::Get().Clear();
  CApplication::SetExitHandler(nullptr);
  qv::ProcessPending();
  GuiTest::TearDown();
  std::string cmd = "rm -rf '" + home_ + "'";
  int ignored = system(cmd.c_str());
  (void)ignored;
}

// The window keeps a pointer to the fixture's list and must therefore be deleted before the
// fixture. Adding at the end keeps the oldest window first.
CommandWindow* CommandTest::Track(CommandWindow* window) {
  window->list_ = &windows_;
  windows_.push_back(window);
  return window;
}

bool CommandTest::IsOpen(uint64_t serial) const {
  for (const CommandWindow* w : windows_)
    if (w->serial == serial) return true;
  return false;
}

CommandWindow* CommandTest::Open(const char* name, uint32_t kind, Role role) {
  CommandWindow* w = Track(new CommandWindow(name, kind, role));
  w->Show();
  // A window that does not come up is reported as a failure, but the test goes on and still gets
  // its pointer.
  EXPECT_TRUE(qv::ShowAndWait(w->GetShell()));
  // Without a signed-on person the window starts with REFRESH insensitive;
  // these tests start from it sensitive.
  SetCommandSensitiveInWindow(w, CMD_REFRESH, true);
  return w;
}

// The array holds the name twice, so count may be 0, 1 or 2; more would read past its end. With 0
// the action runs without arguments.
void CommandTest::Process(Widget w, const char* name, Cardinal count) {
  String params[2] = {const_cast<char*>(name), const_cast<char*>(name)};
  XtCallActionProc(w, "ProcessCommand", nullptr, params, count);
}

namespace {

// HookCall compares its arguments as one string, so the labels, their order and the spaces here
// are part of what a test expects. `iconic` is printed as 0 or 1.
std::string Args(const WindowOpenArgs& a) {
  std::ostringstream out;
  out << "kind=" << a.kind << " owner=" << Id(a.owner) << " ownerKind=" << a.ownerKind
      << " iconic=" << int(a.iconic) << " show=" << a.show << " rect=" << a.rect.x << ","
      << a.rect.y << "," << a.rect.width << "," << a.rect.height << " state=" << a.first << ","
      << a.second << " key=" << a.key.GetBuffer();
  return out.str();
}

// Day, week and month windows share the agenda role. Kinds not listed become plain windows, which
// answer null to all the role questions.
Role RoleOfKind(uint32_t kind) {
  switch (kind) {
    case kWindowIntray:
      return Role::kIntray;
    case kWindowDay:
    case kWindowWeek:
    case kWindowMonth:
      return Role::kAgenda;
    case kWindowTaskList:
      return Role::kTask;
    case kWindowAddressBook:
      return Role::kAddrBook;
    default:
      return Role::kPlain;
  }
}

}  // namespace

void CommandTest::RecordHooks() {
  CommandHooks& h = CommandHooks::Get();
  // `record` is a local, so each hook below takes a copy of it. The hooks stay in the shared table
  // after this function returns.
  auto record = [this](const std::string& hook, const std::string& args) {
    calls_.push_back({hook, args});
  };
  auto opener = [this, record](const char* hook) {
    return [this, record, hook](const WindowOpenArgs& args) -> CWindow* {
      record(hook, Args(args));
      CommandWindow* w =
          Track(new CommandWindow("CTestWindow", args.kind, RoleOfKind(args.kind)));
      // The window is shown only when the caller asked for it, and unlike in Open nothing waits
      // for it to appear.
      if (args.show) w->Show();
      return w;
    };
  };
  h.openAgendaWindow = opener("openAgendaWindow");
  h.openIntrayWindow = opener("openIntrayWindow");
  h.openTaskWindow = opener("openTaskWindow");
  h.openGroupWindow = [this, record](const KDR_ItemMap& members, const VELAPI_xItemId& owner,
                                     uint32_t ownerKind) -> CWindow* {
    record("openGroupWindow", "members=" + std::to_string(members.GetSize()) +
                                  " owner=" + Id(owner) +
                                  " ownerKind=" + std::to_string(ownerKind));
    return Track(new CommandWindow("CGroupWindow", kWindowGroup, Role::kPlain));
  };
  h.openAddrBookWindow = [this, record](const VELAPI_xAddressBookId& book,
                                        const VELAPI_xItemId& owner) -> CWindow* {
    record("openAddrBookWindow", "book=" + std::to_string(book.number) + ":" +
                                     std::to_string(book.node) + " owner=" + Id(owner));
    return Track(new CommandWindow("CAddrBookWindow", kWindowAddressBook, Role::kAddrBook));
  };
  h.windowOperation = [this, record](CWindow* window, WindowOp op, int argument) {
    (void)window;
    record("windowOperation", std::to_string(static_cast<int>(op)) + "," +
                                  std::to_string(argument));
    // Read through `this` at the time of the call, so a test can change the answer after
    // RecordHooks. dialogAnswer_ works the same way.
    return windowOpAnswer_;
  };
  h.viewOperation = [record](CAgendaObjectBase*, ViewOp op, int first, int second) {
    record("viewOperation", std::to_string(static_cast<int>(op)) + "," + std::to_string(first) +
                                "," + std::to_string(second));
  };
  h.startSessionFrames = [record]() {
    record("startSessionFrames", "");
    return true;
  };
  h.stopSessionFrames = [record]() { record("stopSessionFrames", ""); };
  h.setReminderTimer = [record](bool on) { record("setReminderTimer", on ? "1" : "0"); };
  h.setSplashText = [record](const char* text) { record("setSplashText", text); };
  h.askUploadOfflineChanges = [record]() { record("askUploadOfflineChanges", ""); };
  h.showHelp = [record](Widget, uint16_t topic) { record("showHelp", std::to_string(topic)); };
  h.runDialog = [this, record](CommandDialog dialog, Widget, CWindow*) {
    record("runDialog", std::to_string(static_cast<int>(dialog)));
    return dialogAnswer_;
  };
  h.openAgendaOrTask = [this, record](Widget, int mode, VELAPI_xItemId& owner) {
    record("openAgendaOrTask", std::to_string(mode));
    // The owner is filled in whatever the answer is, so a test with dialogAnswer_ false also sees
    // 301:1 handed back.
    owner = {301, 1};
    return dialogAnswer_;
  };
}

}  // namespace cmdtest
