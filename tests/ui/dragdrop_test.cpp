// Drag and drop under Xvfb with the real pointer: entries dragged with the
// middle button (plain, Shift, Shift+Ctrl) from a list in one window to a
// list in another, through the internal format; the drop policies;
// the messages of refused text and of refused drags.
#include "tests/platform/guisupport/pointer_drag.h"
#include "tests/ui/transfer_fixture.h"
#include "tests/ui/window_fixture.h"

#include <Xm/DragDrop.h>
#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/ScreenP.h>
#include <Xm/Text.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/CDialog.h"
#include "ui/CDrag.h"
#include "ui/CDrop.h"

namespace {

using namespace transfer;

// A picture of the whole screen taken by this process (which may hold the
// server during a drag), as PPM and, through convert, PNG.
void SaveRootPicture(const std::string& name) { qv::SaveScreenshotHere(None, name); }

// A list of cached entries that drags its selected rows.
class EntryListSource : public CDrag {
 public:
  EntryListSource(Widget list, std::vector<KDR_Event*> entries)
      : list_(list), entries_(std::move(entries)) {
    XtVaSetValues(list_, XmNuserData, static_cast<CDrag*>(this), nullptr);
    XtOverrideTranslations(list_, XtParseTranslationTable("<Btn2Down>: StartDrag()"));
  }
  KDR_DragObject* GetDragObject() override { return nullptr; }
  DragObjectList* GetDragObjectList() override {
    ++asked;
    DragObjectList* list = DragObjectList_Create();
    int* positions = nullptr;
    int count = 0;
    for (KDR_Task* task : tasksFirst) DragObjectList_Append(list, new KDR_DragObject(task));
    if (XmListGetSelectedPos(list_, &positions, &count)) {
      for (int i = 0; i < count; ++i)
        DragObjectList_Append(list, new KDR_DragObject(entries_[positions[i] - 1], 3));
      XtFree(reinterpret_cast<char*>(positions));
    }
    for (int i = 0; i < extra; ++i) DragObjectList_Append(list, new KDR_DragObject(entries_[0], 3));
    if (policy == kDropRefusedEverywhere) RefuseDropEverywhere();
    if (policy == kDropRefusedOnSource) RefuseDropOnSource();
    if (policy == kDropOnSourceOnly) AcceptDropOnSourceOnly();
    return list;
  }
  const char* GetDragTypeName() override { return "NOTELB"; }
  bool CanMove() override { return canMove; }
  bool CanLink() override { return canLink; }
  void OnDragStarted(Widget) override {
    ++started;
    modes.push_back(GetDragMode());
    refreshHeld = !KDR_Database::GetDatabase()->IsRefreshAllowed();
  }

  int policy = kDropPolicyNone;
  bool canMove = false;
  bool canLink = false;
  int extra = 0;  // more objects appended after the selection
  std::vector<KDR_Task*> tasksFirst;  // dragged before the selected entries
  int asked = 0;
  int started = 0;
  bool refreshHeld = false;
  std::vector<int> modes;

 private:
  Widget list_;
  std::vector<KDR_Event*> entries_;
};

// A list that takes Maren's notes ("NOTELB 3 300 1"), the session target,
// and calendar text.
class EntryListSite : public CDrop {
 public:
  explicit EntryListSite(std::vector<std::string> imports) : imports_(std::move(imports)) {}
  int GetImportTargets(Widget w, Atom* atoms) override {
    int n = 0;
    for (const std::string& name : imports_) {
      if (name == "notes")
        atoms[n++] = DragTypeAtom(XtDisplay(w), "NOTELB", 3, kMaren);
      else if (name == "session")
        atoms[n++] = SessionSelectionAtom(XtDisplay(w));
      else
        atoms[n++] = XInternAtom(XtDisplay(w), name.c_str(), False);
    }
    return n;
  }
  void AddDroppedObject(const KDR_DragObject& object) override { dropped.push_back(object); }
  bool AcceptHelpDrop(Widget, Atom) override { return false; }
  void DropFinished() override { ++finished; }
  void BeforeImport() override { ++imports; }
  // The value as received: `length` bytes of the text (all when 0).
  void Take(Atom type, const std::string& text, size_t length = 0) {
    Receive(type, text.data(), static_cast<uint32_t>(length != 0 ? length : text.size()));
  }

  std::vector<KDR_DragObject> dropped;
  int finished = 0;
  int imports = 0;

 private:
  std::vector<std::string> imports_;
};

// A site that stops the other program as the drop arrives, before this
// process asks it for the value.
struct StoppingSite : EntryListSite {
  StoppingSite() : EntryListSite({"notes", "session", "STRING", "VCAL"}) {}
  int SelectTarget(Widget w, Atom* targets, Cardinal count) override {
    if (peer > 0) kill(peer, SIGSTOP);
    stopped = peer > 0;
    return EntryListSite::SelectTarget(w, targets, count);
  }
  pid_t peer = -1;
  bool stopped = false;
};

// A list in the client area of a main window, with a stopping site.
class DropWindow : public TestWindow {
 public:
  DropWindow() : TestWindow("dropWindow", Geometry()) {
    list = XtVaCreateManagedWidget("list_window", xmListWidgetClass, GetFrame(), XmNwidth, 260,
                                   XmNvisibleItemCount, 5, nullptr);
    site.reset(new StoppingSite());
    site->RegisterDropSite(list, kMaren);
  }
  static Options Geometry() {
    Options o;
    o.rect.x = 760;
    o.rect.y = 40;
    o.rect.width = 400;
    o.rect.height = 300;
    return o;
  }
  Widget list = nullptr;
  std::unique_ptr<StoppingSite> site;  // deleted with the window
};

// The same in a dialog.
class DropDialog : public CDialog {
 public:
  explicit DropDialog(Widget parent) : CDialog("dropDialog", parent, false) {
    XtVaSetValues(m_shell, XmNdefaultPosition, False, XmNx, 760, XmNy, 420, nullptr);
    Widget form = XtVaCreateWidget("form", xmFormWidgetClass, m_shell, nullptr);
    list = XtVaCreateManagedWidget("list_dialog", xmListWidgetClass, form, XmNwidth, 260,
                                   XmNvisibleItemCount, 5, nullptr);
    site.reset(new StoppingSite());
    site->RegisterDropSite(list, kMaren);
    XtManageChild(form);  // pops the dialog shell up
  }
  ~DropDialog() override { site.reset(); }
  Widget list = nullptr;
  std::unique_ptr<StoppingSite> site;
};

void SetFlag(Widget, XtPointer flag, XtPointer) { *static_cast<bool*>(flag) = true; }

// Waits as the program's main loop does: work procedures run whenever no
// event or time-out is due (a tick keeps the loop from sleeping past the
// time limit).
bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  static bool tickPending = false;
  XtAppContext app = qv::TestAppContext();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!tickPending) {
      tickPending = true;
      XtAppAddTimeOut(app, 20, [](XtPointer, XtIntervalId*) { tickPending = false; }, nullptr);
    }
    XFlush(qv::TestDisplay());
    XtAppProcessEvent(app, XtIMAll);
  }
  return true;
}

// Whether the shell's window is mapped (false once it is destroyed).
bool Viewable(Widget shell, const bool& destroyed) {
  if (destroyed || XtWindow(shell) == 0) return false;
  XWindowAttributes a;
  XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &a);
  return a.map_state == IsViewable;
}

// Another program with an XmText (tests/ui/peer/text_peer.c), its shell at
// a root position; its readiness and text are read from files in a private
// folder. Optionally it starts with a selected text that it drags itself to
// a root point.
class TextPeer {
 public:
  TextPeer(int x, int y, const std::vector<std::string>& more = {}) {
    char folder[] = "/tmp/qv-text-peer-XXXXXX";
    if (mkdtemp(folder) != nullptr) dir_ = folder;
    std::vector<std::string> args = {TEXT_PEER_PATH, std::to_string(x), std::to_string(y), dir_};
    args.insert(args.end(), more.begin(), more.end());
    XFlush(qv::TestDisplay());
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~TextPeer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      kill(pid_, SIGCONT);  // a peer a test stopped takes the signal too
      waitpid(pid_, nullptr, 0);
    }
    for (const char* name : {"ready", "text", "dragged"}) unlink((dir_ + "/" + name).c_str());
    rmdir(dir_.c_str());
  }
  // Waits until the peer is shown; the root point of its first character.
  bool WaitReady(int* x, int* y) {
    if (!qv::WaitUntil([&] { return !Read("ready").empty(); }, 10000)) return false;
    std::istringstream in(Read("ready"));
    return static_cast<bool>(in >> *x >> *y);
  }
  std::string Text() const { return Read("text"); }
  pid_t Pid() const { return pid_; }
  bool Dragged() const { return access((dir_ + "/dragged").c_str(), F_OK) == 0; }

 private:
  std::string Read(const char* name) const {
    std::ifstream in(dir_ + "/" + name);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  std::string dir_;
  pid_t pid_ = -1;
};

class DragDropTest : public TransferTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TransferTest::SetUp());
    entries_ = {Entry(1), Entry(2), Entry(3)};
    for (KDR_Event* e : entries_) ASSERT_NE(e, nullptr);
    sourceList_ = MakeList(shell(), "list_source");
    otherShell_ = XtVaAppCreateShell("other", "QvGuiTest", topLevelShellWidgetClass, display(),
                                     XmNx, 420, XmNy, 40, XmNwidth, 300, XmNheight, 200,
                                     nullptr);
    targetList_ = MakeList(otherShell_, "list_target");
    XtVaSetValues(shell(), XmNx, 40, XmNy, 40, nullptr);
    ASSERT_TRUE(qv::ShowAndWait(sourceList_));
    ASSERT_TRUE(qv::ShowAndWait(targetList_));
    source_.reset(new EntryListSource(sourceList_, entries_));
    sourceSite_.reset(new EntryListSite({"notes", "session", "STRING"}));
    sourceSite_->RegisterDropSite(sourceList_, kMaren);
    targetSite_.reset(new EntryListSite({"notes", "session", "STRING", "VCAL"}));
    targetSite_->RegisterDropSite(targetList_, kMaren);
    targetSite_->EnableDropSite(true);
  }
  void TearDown() override {
    source_.reset();
    sourceSite_.reset();
    targetSite_.reset();
    // The toolkit's request for a drop's value or end notice waits on the
    // drop site's shell and does not survive it: the shells go only once
    // every drop has ended (answered, or given up after the toolkit's
    // selection time-out when the other program is gone).
    qv::WaitUntil([] { return !CDrop::IsTransferInFlight(); }, 8000);
    if (otherShell_ != nullptr) XtDestroyWidget(otherShell_);
    TransferTest::TearDown();
  }
  Widget MakeList(Widget parent, const char* name) {
    Widget list = XtVaCreateManagedWidget(name, xmListWidgetClass, parent, XmNwidth, 260,
                                          XmNvisibleItemCount, 5, XmNselectionPolicy,
                                          XmMULTIPLE_SELECT, nullptr);
    for (KDR_Event* e : entries_) {
      XmString item = XmStringCreateLocalized(const_cast<char*>(e->GetEvent().title));
      XmListAddItem(list, item, 0);
      XmStringFree(item);
    }
    return list;
  }
  // The middle of a row of a list.
  static void RowPoint(Widget list, int row, int* x, int* y) {
    Position px = 0, py = 0;
    Dimension w = 0, h = 0;
    XmListPosToBounds(list, row, &px, &py, &w, &h);
    *x = px + w / 2;
    *y = py + h / 2;
  }
  // Presses button 2 on the row (with the modifier keys held), moves in
  // steps to the point of `to` and releases there, as one xdotool run
  // while this process serves its events (Motif runs the drag in a loop of
  // its own). A picture of the screen is taken just before the release
  // when `picture` is given.
  void DragRow(int row, Widget to, int tx, int ty, const std::string& keys = "",
               const std::string& picture = "") {
    int x, y, fx, fy, gx, gy;
    RowPoint(sourceList_, row, &x, &y);
    RootOf(sourceList_, x, y, &fx, &fy);
    RootOf(to, tx, ty, &gx, &gy);
    DragPath(fx, fy, gx, gy, keys, picture);
    qv::WaitUntil([] { return CDrag::GetSourceWidget() == nullptr; });
    qv::Settle();
  }
  // The pointer (and modifier keys) driven through the XTest extension
  // from timers of this process: Motif holds the server while it drags,
  // so the input has to come through this process's own connection.
  static void DragPath(int fx, int fy, int gx, int gy, const std::string& keys,
                       const std::string& picture) {
    std::function<void()> shot;
    if (!picture.empty()) shot = [picture] { SaveRootPicture(picture); };
    ASSERT_TRUE(qv::DragPointer(fx, fy, gx, gy, 2, keys, shot));
  }
  static void RootOf(Widget w, int x, int y, int* rx, int* ry) { qv::RootPoint(w, x, y, rx, ry); }
  void Select(std::initializer_list<int> rows) {
    XmListDeselectAllItems(sourceList_);
    for (int r : rows) XmListSelectPos(sourceList_, r, False);
  }

  std::vector<KDR_Event*> entries_;
  Widget sourceList_ = nullptr;
  Widget targetList_ = nullptr;
  Widget otherShell_ = nullptr;
  std::unique_ptr<EntryListSource> source_;
  std::unique_ptr<EntryListSite> sourceSite_;
  std::unique_ptr<EntryListSite> targetSite_;
};


TEST_F(DragDropTest, EntriesDraggedToAnotherWindowArriveAsTheSameCachedEntries) {
  // A bigger cursor limit than the icon would hide it in the server's
  // cursor; a small one shows the icon in a window the screenshot sees.
  XmScreen screen = reinterpret_cast<XmScreen>(XmGetXmScreen(XtScreen(shell())));
  Cardinal oldWidth = screen->screen.maxCursorWidth;
  Cardinal oldHeight = screen->screen.maxCursorHeight;
  screen->screen.maxCursorWidth = 16;
  screen->screen.maxCursorHeight = 16;
  Select({1, 3});
  DragRow(1, targetList_, 100, 30, "", "ui_drag_with_icon");
  screen->screen.maxCursorWidth = oldWidth;
  screen->screen.maxCursorHeight = oldHeight;
  EXPECT_EQ(source_->started, 1);
  EXPECT_TRUE(source_->refreshHeld);
  ASSERT_EQ(targetSite_->finished, 1);
  ASSERT_EQ(targetSite_->dropped.size(), 2u);
  EXPECT_EQ(targetSite_->dropped[0].GetEntry(), entries_[0]);
  EXPECT_EQ(targetSite_->dropped[1].GetEntry(), entries_[2]);
  EXPECT_EQ(targetSite_->imports, 0);
  EXPECT_EQ(sourceSite_->finished, 0);
  // The drag is over: no policy, holds released, references dropped.
  EXPECT_EQ(CDrag::GetDropPolicy(), kDropPolicyNone);
  EXPECT_TRUE(db_->IsRefreshAllowed());
  EXPECT_TRUE(db_->AreRemindersAllowed());
  targetSite_->dropped.clear();
  for (KDR_Event* e : entries_) EXPECT_EQ(e->GetHolderCount(KDR_HOLDER_DRAG), 0);
}

TEST_F(DragDropTest, ModifiersChooseTheModeAndRefusedModesShowTheirMessages) {
  struct Case {
    const char* keys;
    bool canMove, canLink;
    int mode;               // the drag's mode, 0 when no drag starts
    const char* message;    // the box shown instead
  } const cases[] = {
      {"", false, false, kDragCopy, nullptr},
      {"ctrl", false, false, kDragCopy, nullptr},
      {"shift", false, false, 0, "Move dragging is not allowed"},
      {"shift", true, false, kDragMove, nullptr},
      {"shift+ctrl", true, false, 0, "Link dragging is not allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("keys '") + c.keys + "'");
    source_->canMove = c.canMove;
    source_->canLink = c.canLink;
    source_->modes.clear();
    int finishedBefore = targetSite_->finished;
    Select({2});
    AlertWatcher watcher(shell());
    watcher.ThenPress(1);
    DragRow(2, targetList_, 100, 30, c.keys);
    if (c.mode == 0) {
      EXPECT_TRUE(source_->modes.empty());
      ASSERT_EQ(watcher.seen.size(), 1u);
      EXPECT_EQ(watcher.seen[0].message, c.message);
      EXPECT_EQ(targetSite_->finished, finishedBefore);
    } else {
      EXPECT_EQ(source_->modes, std::vector<int>{c.mode});
      EXPECT_TRUE(watcher.seen.empty());
      EXPECT_EQ(targetSite_->finished, finishedBefore + 1);
    }
  }
  // The pure mode mapping, for the record.
  EXPECT_EQ(CDrag::DragModeFromState(0), kDragCopy);
  EXPECT_EQ(CDrag::DragModeFromState(ControlMask), kDragCopy);
  EXPECT_EQ(CDrag::DragModeFromState(ShiftMask), kDragMove);
  EXPECT_EQ(CDrag::DragModeFromState(ShiftMask | ControlMask), kDragLink);
}

TEST_F(DragDropTest, ThePolicyDecidesWhichOfTheProgramsSitesTakeTheDrop) {
  struct Case {
    int policy;
    bool onSource, onOther;
  } const cases[] = {
      {kDropPolicyNone, true, true},
      {kDropRefusedOnSource, false, true},
      {kDropOnSourceOnly, true, false},
      {kDropRefusedEverywhere, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.policy);
    source_->policy = c.policy;
    Select({1});
    int before = sourceSite_->finished;
    int rx, ry;
    RowPoint(sourceList_, 3, &rx, &ry);
    DragRow(1, sourceList_, rx, ry);
    EXPECT_EQ(sourceSite_->finished - before, c.onSource ? 1 : 0);
    EXPECT_EQ(CDrag::GetDropPolicy(), kDropPolicyNone);
    before = targetSite_->finished;
    DragRow(1, targetList_, 100, 30);
    EXPECT_EQ(targetSite_->finished - before, c.onOther ? 1 : 0);
    EXPECT_EQ(CDrag::GetDropPolicy(), kDropPolicyNone);
  }
}

TEST_F(DragDropTest, ASiteWithoutACommonTargetGetsNoTransfer) {
  EntryListSite* other = new EntryListSite({"VCARD"});
  targetSite_.reset(other);  // the old registration goes with it
  Widget list = targetList_;
  XmDropSiteUnregister(list);
  other->RegisterDropSite(list, kMaren);
  Select({1});
  DragRow(1, list, 100, 30);
  EXPECT_EQ(other->finished, 0);
  EXPECT_EQ(other->imports, 0);
  EXPECT_TRUE(db_->IsRefreshAllowed());
}

TEST_F(DragDropTest, MoreThan255ObjectsDoNotStartADrag) {
  Select({1});
  source_->extra = 255;
  AlertWatcher watcher(shell());
  watcher.ThenPress(1);
  DragRow(1, targetList_, 100, 30);
  EXPECT_EQ(source_->started, 0);
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].message,
            "A drag can carry at most 255 items. Select fewer items and drag again.");
  EXPECT_EQ(targetSite_->finished, 0);
  EXPECT_TRUE(db_->IsRefreshAllowed());
  for (KDR_Event* e : entries_) EXPECT_EQ(e->GetHolderCount(KDR_HOLDER_DRAG), 0);
}

TEST_F(DragDropTest, TextOfTheWrongKindIsRefusedWithItsMessage) {
  const std::string cal = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nEND:VCALENDAR\r\n";
  const std::string card = "BEGIN:VCARD\r\nN:Lone;Card\r\nEND:VCARD\r\n";
  struct Case {
    std::vector<std::string> imports;
    std::string text;
    const char* message;
    size_t received;  // the value's length, when shorter than the text
  } const cases[] = {
      {{"VCARD", "STRING"}, cal, "This is not valid address book data.", 0},
      {{"VCAL", "STRING"}, card, "This is not valid calendaring data.", 0},
      {{"STRING"}, "Lunch with Ilse", "This data is not in a format supported by the application.",
       0},
      {{"VCAL", "VCARD", "STRING"}, "Lunch with Ilse", "This is not valid address book data.", 0},
      // The value ends before the calendar that the bytes after it hold.
      {{"VCAL", "STRING"}, "Lunch with Ilse\r\n" + cal, "This is not valid calendaring data.",
       17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EntryListSite site(c.imports);
    site.RegisterDropSite(targetList_, kMaren);
    AlertWatcher watcher(shell());
    watcher.ThenPress(1);
    site.Take(XA_STRING, c.text, c.received);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].message, c.message);
    EXPECT_EQ(site.imports, 0);
  }
}

// Between programs: a task and a meeting dropped on another program's
// XmText arrive there as calendar text; the drag-type target the drag
// offers is the first object's (the task's), so a list of this program
// that takes only the meeting's type refuses the pair.
TEST_F(DragDropTest, ATaskAndAMeetingDroppedOnAnotherProgramsTextArriveAsCalendarText) {
  std::vector<KDR_Task*> tasks = Tasks();
  ASSERT_FALSE(tasks.empty());
  const std::string taskTitle = static_cast<const VELAPI_Task&>(*tasks[0]).title;
  source_->tasksFirst = {tasks[0]};
  Select({2});

  TextPeer peer(420, 300);
  int px = 0, py = 0;
  ASSERT_TRUE(peer.WaitReady(&px, &py));
  int x, y, fx, fy;
  RowPoint(sourceList_, 2, &x, &y);
  RootOf(sourceList_, x, y, &fx, &fy);
  DragPath(fx, fy, px + 30, py + 20, "", "");
  ASSERT_TRUE(qv::WaitUntil([&] { return peer.Text().find("END:VCALENDAR") != std::string::npos; },
                            8000))
      << peer.Text();
  const std::string text = peer.Text();
  const size_t todo = text.find("BEGIN:VTODO");
  const size_t event = text.find("BEGIN:VEVENT");
  ASSERT_NE(todo, std::string::npos) << text;
  ASSERT_NE(event, std::string::npos) << text;
  EXPECT_LT(todo, event);
  EXPECT_NE(text.find("SUMMARY:" + taskTitle), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("SUMMARY:") + entries_[1]->GetEvent().title), std::string::npos)
      << text;
  EXPECT_EQ(text.find('\0'), std::string::npos);  // the padding stays out of the text
  // The drag ends once the peer has taken the text.
  EXPECT_TRUE(qv::WaitUntil([] { return CDrag::GetSourceWidget() == nullptr; }, 4000));
  SaveRootPicture("ui_drop_on_other_program");
  EXPECT_EQ(CDrag::GetDropPolicy(), kDropPolicyNone);
  EXPECT_TRUE(db_->IsRefreshAllowed());

  // The task decides the drag-type target: a site of this program that
  // takes the meetings' type only gets nothing, one that takes the tasks'
  // type gets both objects in list order.
  const std::string taskType = "NOTELB 8 " + std::to_string(tasks[0]->GetOwnerId().number) + " " +
                               std::to_string(tasks[0]->GetOwnerId().node);
  struct Case {
    const char* name;
    std::string type;
    size_t objects;
  } const cases[] = {{"meetings", "notes", 0}, {"tasks", taskType, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    targetSite_.reset(new EntryListSite({c.type}));
    XmDropSiteUnregister(targetList_);
    targetSite_->RegisterDropSite(targetList_, kMaren);
    DragRow(2, targetList_, 100, 30);
    ASSERT_EQ(targetSite_->dropped.size(), c.objects);
    if (c.objects == 2) {
      EXPECT_EQ(targetSite_->dropped[0].GetTask(), tasks[0]);
      EXPECT_EQ(targetSite_->dropped[1].GetEntry(), entries_[1]);
    }
    targetSite_->dropped.clear();
  }
}

// Calendar text selected in another program's XmText and dragged onto a
// list that imports calendar text becomes a meeting in the list's agenda
// on the server.
TEST_F(DragDropTest, CalendarTextDraggedFromAnotherProgramIsImportedIntoTheAgenda) {
  const std::string cal =
      "BEGIN:VCALENDAR\nVERSION:1.0\n"
      "BEGIN:VEVENT\nDTSTART:20261216T090000Z\nDTEND:20261216T100000Z\n"
      "SUMMARY:Dragged from a text field\nEND:VEVENT\n"
      "END:VCALENDAR\n";
  int tx, ty;
  RootOf(targetList_, 100, 30, &tx, &ty);
  TextPeer peer(420, 300, {cal, std::to_string(tx), std::to_string(ty)});
  int px = 0, py = 0;
  ASSERT_TRUE(peer.WaitReady(&px, &py));
  ASSERT_TRUE(qv::WaitUntil([&] { return peer.Dragged(); }, 10000));
  qv::WaitUntil([&] { return targetSite_->imports > 0; }, 5000);
  EXPECT_EQ(targetSite_->imports, 1);
  // The drop ends once the other program has answered its end notice.
  EXPECT_TRUE(qv::WaitUntil([] { return !CDrop::IsTransferInFlight(); }, 4000));
  EXPECT_TRUE(targetSite_->dropped.empty());
  std::vector<std::string> titles = ServerTitles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Dragged from a text field"), 1);
}

// A list deleted while the value of a drop on it is still on its way (the
// other program stopped before it answers): the value arrives later and
// goes nowhere, the drop ends, and the window is destroyed only after that.
TEST_F(DragDropTest, AListDeletedWhileItsDropIsOnItsWayGetsNothing) {
  const std::string cal =
      "BEGIN:VCALENDAR\nVERSION:1.0\n"
      "BEGIN:VEVENT\nDTSTART:20261216T090000Z\nDTEND:20261216T100000Z\n"
      "SUMMARY:Dropped on a closed list\nEND:VEVENT\n"
      "END:VCALENDAR\n";
  StoppingSite* site = new StoppingSite();
  targetSite_.reset(site);
  XmDropSiteUnregister(targetList_);
  site->RegisterDropSite(targetList_, kMaren);
  int tx, ty;
  RootOf(targetList_, 100, 30, &tx, &ty);
  TextPeer peer(420, 300, {cal, std::to_string(tx), std::to_string(ty)});
  site->peer = peer.Pid();
  int px = 0, py = 0;
  ASSERT_TRUE(peer.WaitReady(&px, &py));
  ASSERT_TRUE(qv::WaitUntil([&] { return site->stopped; }, 10000));
  EXPECT_TRUE(CDrop::IsTransferInFlight());
  targetSite_.reset();  // the list's drop site goes while the value is awaited
  kill(peer.Pid(), SIGCONT);
  EXPECT_TRUE(qv::WaitUntil([] { return !CDrop::IsTransferInFlight(); }, 8000));
  std::vector<std::string> titles = ServerTitles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Dropped on a closed list"), 0);
}

// A window is closed while another program still answers a drop on it:
// the toolkit waits for that answer on the window's shell. The window is
// hidden and out of the session at once, its shell stays until the drop
// has ended and goes with the window then; the value arrives for nobody.
// Closed by the user (the window manager's close, which runs CLOSEWINDOW)
// and with every window (as at exit or the server switch).
TEST_F(DragDropTest, AWindowClosedWhileItsDropIsOnItsWayGoesWhenTheDropHasEnded) {
  CWindow::RegisterActions(app());
  const struct {
    const char* what;
    bool everyWindow;
  } cases[] = {{"the window manager's close", false}, {"every window closes", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string title = std::string("Dropped on a closed window: ") + c.what;
    const std::string cal =
        "BEGIN:VCALENDAR\nVERSION:1.0\n"
        "BEGIN:VEVENT\nDTSTART:20261216T090000Z\nDTEND:20261216T100000Z\n"
        "SUMMARY:" + title + "\nEND:VEVENT\n"
        "END:VCALENDAR\n";
    // A second window: closing the first is CLOSEWINDOW, not EXIT.
    TestWindow* other = new TestWindow("otherWindow");
    bool otherDeleted = false;
    other->deleted = &otherDeleted;
    other->Show();
    DropWindow* window = new DropWindow();
    bool deleted = false;
    window->deleted = &deleted;
    window->Show();
    ASSERT_TRUE(qv::ShowAndWait(window->list));
    Widget shell = window->GetShell();
    bool shellDestroyed = false;
    XtAddCallback(shell, XmNdestroyCallback, SetFlag, &shellDestroyed);
    const int windows = CWindow::GetWindowCount();

    int tx, ty;
    RootOf(window->list, 100, 30, &tx, &ty);
    TextPeer peer(420, 300, {cal, std::to_string(tx), std::to_string(ty)});
    window->site->peer = peer.Pid();
    int px = 0, py = 0;
    ASSERT_TRUE(peer.WaitReady(&px, &py));
    ASSERT_TRUE(qv::WaitUntil([&] { return window->site->stopped; }, 10000));
    ASSERT_TRUE(CDrop::IsTransferInFlight(shell));
    EXPECT_FALSE(CDrop::IsTransferInFlight(other->GetShell()));
    if (!c.everyWindow) SaveRootPicture("dragdrop_closed_window_before");

    if (c.everyWindow)
      application()->BroadcastToWindows(kWinMsgClose, 0);
    else
      SendDeleteWindow(shell);
    EXPECT_TRUE(qv::WaitUntil([&] { return !Viewable(shell, shellDestroyed); }, 4000));
    EXPECT_FALSE(shellDestroyed) << "the shell went while the toolkit waits on it";
    EXPECT_FALSE(deleted);
    EXPECT_EQ(otherDeleted, c.everyWindow);
    EXPECT_EQ(CWindow::GetWindowCount(), windows - (c.everyWindow ? 2 : 1));
    EXPECT_TRUE(CDrop::IsTransferInFlight());
    if (!c.everyWindow) SaveRootPicture("dragdrop_closed_window_hidden");

    kill(peer.Pid(), SIGCONT);
    EXPECT_TRUE(qv::WaitUntil([] { return !CDrop::IsTransferInFlight(); }, 8000));
    EXPECT_TRUE(RunUntil([&] { return deleted && shellDestroyed; }, 2000));
    std::vector<std::string> titles = ServerTitles();
    EXPECT_EQ(std::count(titles.begin(), titles.end(), title), 0);
    if (!otherDeleted) delete other;
    if (!deleted) delete window;
  }
}

// A dialog deleted by its owner while another program still answers a drop
// on it: its shell is popped down at once and destroyed when the drop has
// ended.
TEST_F(DragDropTest, ADialogClosedWhileItsDropIsOnItsWayKeepsItsShellUntilTheDropHasEnded) {
  const std::string cal =
      "BEGIN:VCALENDAR\nVERSION:1.0\n"
      "BEGIN:VEVENT\nDTSTART:20261216T090000Z\nDTEND:20261216T100000Z\n"
      "SUMMARY:Dropped on a closed dialog\nEND:VEVENT\n"
      "END:VCALENDAR\n";
  DropDialog* dialog = new DropDialog(shell());
  ASSERT_TRUE(qv::ShowAndWait(dialog->list));
  Widget dialogShell = dialog->GetShell();
  bool shellDestroyed = false;
  XtAddCallback(dialogShell, XmNdestroyCallback, SetFlag, &shellDestroyed);

  int tx, ty;
  RootOf(dialog->list, 100, 30, &tx, &ty);
  TextPeer peer(420, 300, {cal, std::to_string(tx), std::to_string(ty)});
  dialog->site->peer = peer.Pid();
  int px = 0, py = 0;
  ASSERT_TRUE(peer.WaitReady(&px, &py));
  ASSERT_TRUE(qv::WaitUntil([&] { return dialog->site->stopped; }, 10000));
  ASSERT_TRUE(CDrop::IsTransferInFlight(dialogShell));

  delete dialog;
  qv::ProcessPending();
  EXPECT_FALSE(shellDestroyed) << "the shell went while the toolkit waits on it";
  EXPECT_TRUE(qv::WaitUntil([&] { return !Viewable(dialogShell, shellDestroyed); }, 4000));

  kill(peer.Pid(), SIGCONT);
  EXPECT_TRUE(qv::WaitUntil([] { return !CDrop::IsTransferInFlight(); }, 8000));
  EXPECT_TRUE(RunUntil([&] { return shellDestroyed; }, 2000));
  std::vector<std::string> titles = ServerTitles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Dropped on a closed dialog"), 0);
}

// A drop site that cannot open what was dropped names the signed-on user
// and what is missing, in an error box titled with a blank.
TEST_F(DragDropTest, TheNoRightBoxNamesTheUserAndWhatCannotBeOpened) {
  KDR_String user;
  VELAPI_xItemId id = {};
  db_->SessionItemIdGet(id);
  VELAPI_Item record = {};
  db_->ItemGetById(id, record);
  db_->FormatFullOrgName(record, user);
  ASSERT_FALSE(user.IsEmpty());
  const std::string name = user.GetBuffer();
  struct Case {
    bool isTask, isEdit;
    std::string message;
  } const cases[] = {
      {false, false, name + " does not have the right to view the entry."},
      {false, true, name + " does not have the right to edit the entry."},
      {true, false, name + " does not have the right to view the task."},
      {true, true, name + " does not have the right to edit the task."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    AlertWatcher watcher(shell());
    watcher.ThenPress(1);
    ShowNoRightMessage(sourceList_, c.isTask, c.isEdit);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].message, c.message);
    EXPECT_EQ(watcher.seen[0].title, " ");
  }
}

}  // namespace
