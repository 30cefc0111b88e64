#include "tests/ui/popup_fixture.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <Xm/Label.h>

#include <algorithm>

#include "data/KDR_Database.h"
#include "platform/grid/XmLGrid.h"
#include "ui/CMenuObject.h"
#include "ui/CPopupMenu.h"
#include "ui/Commands.h"

namespace popup {

// The actions on a line run left to right, so CWindowDoBeforePopup comes before CWindowDoPopup on
// the same press. ~Ctrl and Ctrl exclude each other, so one press runs either the Normal or the
// Window line, not both.
const char kIntrayTranslations[] =
    "<Btn3Up>: CEventWindowPopdown(Intray)\n"
    "~Ctrl <Btn3Down>: CWindowDoBeforePopup(Intray) CWindowDoPopup(Intray, Normal)\n"
    "Ctrl <Btn3Down>: CWindowDoBeforePopup(Intray) CWindowDoPopup(Intray, Window)";
const char kNoteViewTranslations[] =
    "<Btn3Up>: CEventWindowPopdown(NoteView)\n"
    "~Ctrl <Btn3Down>: CWindowDoBeforePopup(NoteView) CWindowDoPopup(NoteView, Normal)\n"
    "Ctrl <Btn3Down>: CWindowDoBeforePopup(NoteView) CWindowDoPopup(NoteView, Window)";
// There is no Ctrl split here: a press runs the Normal pair whatever modifiers are held.
const char kTaskTranslations[] =
    "<Btn3Up>: CEventWindowPopdown(NoteView)\n"
    "<Btn3Down>,<Btn3Up>: CEventWindowPopdown(Task)\n"
    "<Btn3Down>: CWindowDoBeforePopup(Task) CWindowDoPopup(Task, Normal)";
const char kAgendaTranslations[] =
    "~Ctrl <Btn3Down>: CWindowDoBeforePopup(AgendaView) CWindowDoPopup(AgendaView, Normal)\n"
    "Ctrl <Btn3Down>: CWindowDoBeforePopup(AgendaView) CWindowDoPopup(AgendaView, Window)\n"
    "<Btn3Up>: CEventWindowPopdown(AgendaView)";

}  // namespace popup

using namespace popup;

// The window.

PopupWindow::PopupWindow(const char* name, const Kind& kind)
    : CWindow(name), kind_(kind) {
  // PopupMenu passes this owner to GetPerms, so the rights on an entry are worked out for a window
  // that belongs to Maren.
  SetOwnerId(kMaren);
  create(m_parent);
}

void PopupWindow::PopupMenu(XEvent* event) {
  ++popups;
  CPopupMenu* menu = GetPopupMenu();
  CAgendaObjectBase* object = GetCurrentObject();
  // The current object is shared between windows. If another window is current, its selection must
  // not feed this menu, so the object is dropped and the menu opens as if nothing were selected.
  if (object == nullptr || GetCurrentWindow() != this) {
    object = nullptr;
    menu->SetNothingSelected();
  } else {
    menu->SetSeveralSelected(object->IsMultipleSelection());
  }
  menu->SetViewKind(viewKind);
  menu->SetKind(popupKind);
  // The view kind and context kind are set before the menu reads the selection. Without an object
  // this step is skipped and only the nothing-selected state applies.
  if (object != nullptr) menu->UpdateFromSelection(object, true);
  KDR_Database* db = KDR_Database::GetDatabase();
  if (popupKind == kPopupKindCards) {
    menu->PopupForCards(event);
  } else if (popupKind == kPopupKindTasks) {
    KDR_Task* task = object != nullptr ? object->GetSelectedTask() : nullptr;
    // Rights stay 0 when no task is selected or no database is open; the menu still pops up, with
    // a null task in the first case.
    uint32_t perms = task != nullptr && db != nullptr
                         ? task->GetPerms(db->GetSharedData(), db->GetItemId())
                         : 0;
    menu->PopupForTasks(event, task, perms);
  } else {
    KDR_Event* entry = object != nullptr ? object->GetSelectedEvent() : nullptr;
    // Entry rights also depend on the window's owner and the node-wide right flag, which task
    // rights above do not take.
    uint32_t perms =
        entry != nullptr && db != nullptr
            ? entry->GetPerms(db->GetSharedData(), db->GetItemId(),
                              GetOwnerId(), db->HasNodeWideRightFlag())
            : 0;
    menu->PopupForEntries(event, entry, perms);
  }
}

// The selection owner.

GridOwner::GridOwner(CWindow* window, Widget parent,
                     std::vector<KDR_Event*> entries,
                     std::vector<KDR_Task*> tasks, const char* translations)
    : window_(window), entries_(std::move(entries)), tasks_(std::move(tasks)) {
  SetWindow(window);
  SetCanEdit(true);
  SetCanDelete(true);
  SetCanDuplicate(true);
  SetCanPrint(true);
  SetCanReschedule(true);
  Arg args[6];
  Cardinal n = 0;
  XtSetArg(args[n], xml::res::selectionPolicy, xml::SelectMultipleRow); n++;
  XtSetArg(args[n], xml::res::columns, 1); n++;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM); n++;
  grid_ = XmLCreateGrid(parent, "list", args, n);
  // The cast matters: with two base classes the CPopupHost part can lie at another address than
  // the GridOwner itself. userData is untyped, so whoever reads it back as CPopupHost* must find
  // exactly that pointer.
  XtVaSetValues(grid_, XmNuserData, static_cast<CPopupHost*>(this), nullptr);
  xml::CellSelector columns;
  columns.column = -1;
  xml::CellValues width;
  width.set = xml::CellValues::kColumnWidth;
  width.columnWidth = 200;
  XmLGridAddRows(grid_, xml::Heading, -1, 1);
  // Tasks win over entries: 2 tasks and 5 entries give 2 rows. Content row i stands for element i
  // of the chosen vector, and the selection getters index by that, so the vectors must not be
  // reordered later.
  const size_t rows = tasks_.empty() ? entries_.size() : tasks_.size();
  XmLGridAddRows(grid_, xml::Content, -1, static_cast<int>(rows));
  xml::GridSetCells(grid_, columns, width);
  for (size_t i = 0; i < rows; ++i) {
    std::string title = tasks_.empty() ? entries_[i]->GetEvent().title
                                       : static_cast<const VELAPI_Task&>(*tasks_[i]).title;
    xml::CellSelector cell;
    cell.rowType = xml::Content;
    cell.row = static_cast<int>(i);
    cell.column = 0;
    xml::CellValues text;
    text.set = xml::CellValues::kString;
    text.string = XmStringCreateLocalized(const_cast<char*>(title.c_str()));
    xml::GridSetCells(grid_, cell, text);
    XmStringFree(text.string);
  }
  XtAddCallback(grid_, xml::res::selectCallback, OnSelect, this);
  // Overriding merges the table into the grid's own bindings, so events the table does not name
  // keep their usual effect. With null the grid keeps its bindings unchanged.
  if (translations != nullptr)
    XtOverrideTranslations(grid_, XtParseTranslationTable(translations));
  XtManageChild(grid_);
}

GridOwner::~GridOwner() {
  // The grid may already be on its way down with its parent; it is destroyed here only if that has
  // not begun.
  if (XtIsObject(grid_) && !grid_->core.being_destroyed) XtDestroyWidget(grid_);
}

// self is the GridOwner pointer registered with the callback, not the CPopupHost pointer kept in
// userData, so it is cast back to GridOwner.
void GridOwner::OnSelect(Widget, XtPointer self, XtPointer) {
  GridOwner* owner = static_cast<GridOwner*>(self);
  owner->window_->SetCurrentObject(owner);
}

void GridOwner::ClearSelection() {
  ++clears;
  // False suppresses notification, so OnSelect is not called and the window's current object stays
  // as it was.
  XmLGridDeselectAllRows(grid_, False);
}

std::vector<int> GridOwner::SelectedRows() const {
  // The buffer is sized from the selected count, with a negative count taken as none, then cut to
  // the number of rows the grid reports. An empty selection skips the second call.
  std::vector<int> rows(static_cast<size_t>(std::max(SelectedCount(), 0)));
  if (!rows.empty())
    rows.resize(static_cast<size_t>(XmLGridGetSelectedRows(
        grid_, rows.data(), static_cast<int>(rows.size()))));
  return rows;
}

int GridOwner::SelectedCount() const { return XmLGridGetSelectedRowCount(grid_); }

KDR_Event* GridOwner::GetSelectedEvent() {
  std::vector<int> rows = SelectedRows();
  // Null for a task or card owner even with rows selected, so one owner answers for one kind of
  // object. With several rows selected, the first one reported is used.
  if (rows.empty() || !tasks_.empty() || !cards.empty()) return nullptr;
  return entries_[static_cast<size_t>(rows[0])];
}

KDR_Task* GridOwner::GetSelectedTask() {
  std::vector<int> rows = SelectedRows();
  if (rows.empty() || tasks_.empty()) return nullptr;
  return tasks_[static_cast<size_t>(rows[0])];
}

// Returns a new array, or null rather than an empty one. The owner keeps no pointer to the array,
// so freeing it falls to the caller; the tasks in it are not copies.
KDR_TArray<KDR_Task*>* GridOwner::GetSelectedTasks() {
  std::vector<int> rows = SelectedRows();
  if (rows.empty() || tasks_.empty()) return nullptr;
  auto* out = new KDR_TArray<KDR_Task*>();
  for (int r : rows) out->Add(tasks_[static_cast<size_t>(r)]);
  return out;
}

// Selected rows only decide whether there is an answer: with one row selected and three ids in
// cards, all three are returned. The array is new on each call, as for tasks.
KDR_TArray<VELAPI_xFHId>* GridOwner::GetSelectedCards() {
  if (cards.empty() || SelectedCount() == 0) return nullptr;
  auto* out = new KDR_TArray<VELAPI_xFHId>();
  for (const VELAPI_xFHId& id : cards) out->Add(id);
  return out;
}

bool GridOwner::IsHolidaySelection() {
  KDR_Event* entry = GetSelectedEvent();
  return entry != nullptr && entry->IsHoliday();
}

// Probes downwards at x 20 until the wanted content row is hit, then on to the last y still inside
// it. A row covering y 20 to 39 gives (20 + 39) / 2 = 29. A row not met within y 0 to 399 gives
// -1, -1, which callers must check before sending a click there.
void GridOwner::RowPoint(int row, int* x, int* y) const {
  Dimension height = 0;
  XtVaGetValues(grid_, xml::res::rowHeight, &height, nullptr);
  for (int py = 0; py < 400; ++py) {
    unsigned char rowType = 0, columnType = 0;
    int r = -1, c = -1;
    if (XmLGridXYToRowColumn(grid_, 20, py, &rowType, &r, &columnType, &c) ==
            0 &&
        rowType == xml::Content && r == row) {
      // The middle of the row's band.
      int end = py;
      while (XmLGridXYToRowColumn(grid_, 20, end + 1, &rowType, &r,
                                  &columnType, &c) == 0 &&
             rowType == xml::Content && r == row)
        ++end;
      *x = 20;
      *y = (py + end) / 2;
      return;
    }
  }
  *x = -1;
  *y = -1;
}

// Adds to the selection without clearing it first; call ClearSelection for a fresh start. Each row
// notifies, which makes this owner current through OnSelect, while an empty list notifies nobody
// and leaves the current object alone.
void GridOwner::Select(const std::vector<int>& rows) {
  for (int r : rows) XmLGridSelectRow(grid_, r, True);
}

// The services.

CPopupHost* TestPopupServices::GetAgendaViewHost(XtPointer view) {
  // Looked up with find, since operator[] would add a null host for each unknown view.
  auto found = agendaViews.find(view);
  return found != agendaViews.end() ? found->second : nullptr;
}

bool TestPopupServices::IsNoteListInMonthDay(CPopupHost* host) {
  return std::find(monthDayLists.begin(), monthDayLists.end(), host) !=
         monthDayLists.end();
}

CEventWindowPopup* TestPopupServices::ShowEntryPopup(Widget parent,
                                                     KDR_Event* entry,
                                                     XEvent*) {
  ++shown;
  Widget shell = XtVaCreatePopupShell("entryPopup", overrideShellWidgetClass,
                                      parent, XmNx, 50, XmNy, 50, nullptr);
  Widget label = XmCreateLabel(shell, const_cast<char*>("title"), nullptr, 0);
  XmString text = XmStringCreateLocalized(
      const_cast<char*>(entry->GetEvent().title));
  XtVaSetValues(label, XmNlabelString, text, nullptr);
  XmStringFree(text);
  XtManageChild(label);
  XtPopup(shell, XtGrabNonexclusive);
  // Paired with the EndModalLoop in OnDestroyed, so the loop count stays balanced however the
  // shell ends.
  CWindow::BeginModalLoop();
  open.push_back({shell, entry->GetEvent().title});
  XtAddCallback(shell, XmNdestroyCallback, OnDestroyed, this);
  // The handle is really the shell widget in disguise. It may only be compared or handed back to
  // CloseEntryPopup, never dereferenced.
  return reinterpret_cast<CEventWindowPopup*>(shell);
}

void TestPopupServices::CloseEntryPopup(CEventWindowPopup* popup) {
  Widget shell = reinterpret_cast<Widget>(popup);
  auto found = std::find_if(open.begin(), open.end(),
                            [&](const std::pair<Widget, std::string>& p) {
                              return p.first == shell;
                            });
  // An unknown or already removed popup is ignored and not counted. The list entry is left for
  // OnDestroyed to remove, so popups that die with their window take the same path; those do not
  // raise closed.
  if (found == open.end()) return;
  ++closed;
  XtPopdown(shell);
  XtDestroyWidget(shell);
}

void TestPopupServices::OnDestroyed(Widget shell, XtPointer self, XtPointer) {
  TestPopupServices* services = static_cast<TestPopupServices*>(self);
  auto& open = services->open;
  auto found = std::find_if(open.begin(), open.end(),
                            [&](const std::pair<Widget, std::string>& p) {
                              return p.first == shell;
                            });
  if (found == open.end()) return;
  // Erasing the entry and ending the modal loop go together, and only for a shell still listed, so
  // one popup ends one loop.
  open.erase(found);
  CWindow::EndModalLoop();
}

// The recorder.

StateRecorder::StateRecorder() { AddCommandListener(this); }

// Without this the broadcaster would keep a pointer to a deleted listener.
StateRecorder::~StateRecorder() { RemoveCommandListener(this); }

void StateRecorder::ListenToMessage(uint32_t message, uintptr_t param) {
  const CommandState* state = reinterpret_cast<const CommandState*>(param);
  if (state == nullptr) return;
  // Creates the record on first sight. Each message below changes only its own group of fields, so
  // a label broadcast leaves an earlier sensitivity in place, and the Set flags tell a broadcast
  // false from no broadcast.
  SeenState& s = seen[{state->window, state->command}];
  switch (message) {
    case kCmdMsgSetSensitive:
      s.sensitiveSet = true;
      s.sensitive = state->sensitive != 0;
      break;
    case kCmdMsgShow:
      s.shownSet = true;
      s.shown = state->managed != 0;
      s.shownTargets = state->targets;
      break;
    case kCmdMsgSetLabel:
      s.labelSet = true;
      // The text is copied into the record, so it can be read after the broadcast is over. A null
      // label is stored as empty, with labelSet still true.
      s.label = state->label != nullptr ? state->label->GetBuffer() : "";
      s.labelTargets = state->targets;
      break;
    default:
      break;
  }
}

// The fixture.

void PopupTest::SetUp() {
  // A fatal assertion in the base SetUp only returns from that function; the wrapper makes this
  // one stop too.
  ASSERT_NO_FATAL_FAILURE(WindowTest::SetUp());
  // The labels the fallback resources give the menus' items.
  AddMenuLabels();
  // Xt looks resources up when a widget is created, so these lines go in before a test opens its
  // windows.
  qv::AddResourceLines({
      "*cmd_cut.labelString: Cut",
      "*cmd_copy.labelString: Copy",
      "*cmd_deleteSelection.labelString: Delete",
      "*cmd_findEntry.labelString: Find",
      "*cmd_taskComplete.popupMenuLabelString: Completed",
      "*cmd_taskIncomplete.popupMenuLabelString: Not Completed",
      "*cmd_duplicateSelection.labelString: Duplicate",
      "*cmd_rescheduleSelection.labelString: Reschedule...",
      "*cmd_newEvent.labelString: New Meeting...",
      "*cmd_newNote.labelString: New Note...",
      "*cmd_newDayEvent.labelString: New Day Event...",
      "*cmd_newTask.labelString: New Task...",
      "*cmd_newAddressBookEntry.labelString: New Address Book Entry...",
      "*cmd_popupReplyWillAtt.labelString: Will Attend",
      "*cmd_popupReplyWillNot.labelString: Will Not Attend",
      "*cmd_popupReplyWillConfirm.labelString: Will Confirm Later",
      "*cmd_popupSendMail.labelString: Send Mail...",
      "*cmd_viewDay.labelString: Day",
      "*cmd_viewWeek.labelString: Week",
      "*cmd_viewMonth.labelString: Month",
      "*cmd_abBookmarkEntry.labelString: Add Bookmark",
      "*cmd_abUnbookmarkEntry.labelString: Remove Bookmark",
  });
  server_.reset(new CalServer({"--clock", std::to_string(kClock)}));
  ASSERT_TRUE(server_->Start());
  // The profile comes from the running server, so it can only be built after Start has succeeded.
  profile_.reset(new CMotifProfile(KDR_String(server_->Profile().c_str())));
  db_.reset(new PlainDatabase(profile_.get()));
  db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
  db_->SchedBaseOpenForItem(kMaren, KDR_String("maren-sample"));
  db_->TimeZonesLoad();
  BK_LIST out = nullptr;
  // These fetches are made to fill the cache; the returned lists are dropped at once. The range is
  // inclusive day numbers: 18908640 / 1440 + 1 = 13132 for Monday, up to 13138 for Sunday.
  ASSERT_EQ(Cache()->GetEventsOfItem(kMaren, kMonday, kSunday, &out, 0), 0u);
  BK_ListDestroy(&out);
  ASSERT_EQ(Cache()->GetAllTasks(kMaren, &out), 0u);
  BK_ListDestroy(&out);
  SetPopupServices(&services_);
}

void PopupTest::TearDown() {
  // Owners go first because their destructor touches the grid widget, which is destroyed with its
  // window.
  for (GridOwner* o : owners_) delete o;
  owners_.clear();
  // A test may have closed a window itself, so only those still live are deleted.
  for (PopupWindow* w : kinds_)
    if (CWindow::IsLiveWindow(w)) delete w;
  kinds_.clear();
  SetPopupServices(nullptr);
  // db_ is null when SetUp stopped early. An int thrown by Disconnect is dropped so that the
  // remaining cleanup still runs.
  if (db_ != nullptr) {
    try {
      db_->Disconnect();
    } catch (int) {
    }
  }
  // The database was given the raw profile pointer, so it goes before the profile, and the server
  // goes last.
  db_.reset();
  profile_.reset();
  server_.reset();
  WindowTest::TearDown();
}

PopupWindow* PopupTest::OpenKind(const char* name,
                                 const PopupWindow::Kind& kind) {
  PopupWindow* w = new PopupWindow(name, kind);
  // Registered before it is shown, so TearDown deletes it even if the wait below fails.
  kinds_.push_back(w);
  XtVaSetValues(w->GetShell(), XmNwidth, 420, XmNheight, 320, nullptr);
  w->Show();
  EXPECT_TRUE(qv::ShowAndWait(w->GetShell()));
  return w;
}

GridOwner* PopupTest::AddOwner(CWindow* window, std::vector<KDR_Event*> entries,
                               std::vector<KDR_Task*> tasks,
                               const char* translations) {
  GridOwner* owner = new GridOwner(window, window->GetFrame(),
                                   std::move(entries), std::move(tasks),
                                   translations);
  owners_.push_back(owner);
  // Handles the events that creating the grid caused, before a test measures rows or clicks on
  // them.
  qv::ProcessPending();
  return owner;
}

KDR_Event* PopupTest::Entry(uint32_t eventNumber, uint32_t instance) {
  KDR_Event* handle = nullptr;
  // The instance is narrowed to 16 bits, so 65537 would look up instance 1.
  VELAPI_xEvInstAttId id = {{{eventNumber, 1}, static_cast<uint16_t>(instance)},
                           kMaren};
  // A failed lookup marks the test as failed but does not stop it, so the caller can get null
  // back.
  EXPECT_EQ(Cache()->FindEventByAttId(id, handle), 0u);
  return handle;
}

std::vector<KDR_Task*> PopupTest::Tasks() {
  std::vector<KDR_Task*> tasks;
  BK_LIST out = nullptr;
  EXPECT_EQ(Cache()->GetAllTasks(kMaren, &out), 0u);
  KDR_Task* task = nullptr;
  // The list calls return 0 as long as they deliver a task; any other result ends the walk, so an
  // empty list yields an empty vector.
  for (uint32_t c = BK_ListGetFirst(out, nullptr, &task); c == 0;
       c = BK_ListGetNext(out, nullptr, &task))
    tasks.push_back(task);
  // Only the list is destroyed. The task pointers handed out belong to the cache and must not be
  // used once db_ is gone.
  BK_ListDestroy(&out);
  return tasks;
}

std::string PopupTest::MenuLabel(CWindow* window, uint32_t command) {
  Widget item = window->GetMenuObject()->GetWidgetForCommand(command);
  // An empty result can mean a missing item as well as an item with an empty label.
  return item != nullptr ? LabelText(item) : "";
}
