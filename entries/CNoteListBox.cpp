/*
 * Shows a day's note list in an XmLGrid and turns what the user does there into messages for the
 * owning broadcaster. The base list logic keeps the rows; its row hooks repeat each insertion,
 * removal or change in the grid, so a row number means the same row on both sides. Setup fixes the
 * column positions and has to come before the first row is shown. Grid events come back through
 * HandleMessage, while drag, drop and tip events arrive through Xt callbacks that carry the
 * object's address. The grid may be missing and the owner may be null, so both are tested before
 * use.
 */
#include "entries/CNoteListBox.h"

#include <Xm/DragDrop.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/KDR_Event.h"
#include "data/KDR_Task.h"
#include "entries/CEntryListHooks.h"
#include "entries/CNoteListData.h"
#include "foundation/KDR_DateAndTime.h"
#include "platform/grid/XmLGrid.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "ui/CAlert.h"
#include "ui/CBroadcaster.h"
#include "ui/CWindowCore.h"
#include <X11/Xatom.h>
#include "views/agenda/KDR_AgendaFrame.h"

namespace {
// The messages to the owner.
enum : uint32_t {
  kMsgActivateList = 10,
  kMsgHeadingDate = 13,
  kMsgRowSelected = 21,
  kMsgRowDeselected = 22,
};

// The search starts at w itself, so a shell is its own answer; the result is null when the parents
// run out first.
Widget ShellOf(Widget w) {
  while (w != nullptr && !XtIsShell(w)) w = XtParent(w);
  return w;
}

// The keys of the grid's text widget: every move first scrolls the grid
// fully to the left. Return keeps activating the row.
const char kTextTraversal[] =
    "#override\n"
    "~Ctrl ~Shift <Key>osfUp: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(UP)\n"
    "~Ctrl ~Shift <Key>osfLeft: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(UP)\n"
    "~Ctrl Shift <Key>Tab: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(UP)\n"
    "~Ctrl ~Shift <Key>osfDown: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(DOWN)\n"
    "~Ctrl ~Shift <Key>osfRight: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(DOWN)\n"
    "~Ctrl ~Shift <Key>Tab: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(DOWN)\n"
    "~Ctrl Shift <Key>osfUp: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(EXTEND_UP)\n"
    "~Ctrl Shift <Key>osfLeft: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(EXTEND_UP)\n"
    "~Ctrl Shift <Key>osfDown: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(EXTEND_DOWN)\n"
    "~Ctrl Shift <Key>osfRight: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(EXTEND_DOWN)\n"
    "Ctrl ~Shift <Key>osfUp: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(PAGE_UP)\n"
    "Ctrl ~Shift <Key>osfLeft: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(PAGE_UP)\n"
    "~Ctrl ~Shift <Key>osfPageUp: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(PAGE_UP)\n"
    "Ctrl ~Shift <Key>osfPageUp: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(PAGE_UP)\n"
    "Ctrl ~Shift <Key>osfDown: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(PAGE_DOWN)\n"
    "Ctrl ~Shift <Key>osfRight: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(PAGE_DOWN)\n"
    "~Ctrl ~Shift <Key>osfPageDown: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(PAGE_DOWN)\n"
    "Ctrl ~Shift <Key>osfPageDown: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(PAGE_DOWN)\n"
    "~Ctrl Shift <Key>osfPageUp: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(EXTEND_PAGE_UP)\n"
    "Ctrl Shift <Key>osfPageUp: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(EXTEND_PAGE_UP)\n"
    "~Ctrl Shift <Key>osfPageDown: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(EXTEND_PAGE_DOWN)\n"
    "Ctrl Shift <Key>osfPageDown: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(EXTEND_PAGE_DOWN)\n"
    "~Ctrl ~Shift <Key>Home: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(TO_TOP)\n"
    "~Ctrl ~Shift <Key>osfBeginLine: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(TO_TOP)\n"
    "Ctrl ~Shift <Key>Home: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(TO_TOP)\n"
    "~Ctrl ~Shift <Key>End: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(TO_BOTTOM)\n"
    "~Ctrl ~Shift <Key>osfEndLine: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(TO_BOTTOM)\n"
    "Ctrl ~Shift <Key>End: XmLGridTraverse(PAGE_LEFT) XmLGridTraverse(TO_BOTTOM)";

// Copies the ids in the set's own iteration order for the hooks that take a vector; an empty set
// gives an empty vector.
std::vector<VELAPI_xInstanceId> ToVector(KDR_TSimpleSet<VELAPI_xInstanceId>& set) {
  std::vector<VELAPI_xInstanceId> ids;
  VELAPI_xInstanceId id{};
  for (bool more = set.IterStart(id); more; more = set.IterContinue(id)) ids.push_back(id);
  return ids;
}
}  // namespace

CNoteListBox::CNoteListBox(const char* name, Widget parent, CBroadcaster* owner)
    : m_grid("CNoteListBox"), m_owner(owner) {
  // The grid has to exist before its text widget can be asked for; text stays null when there is
  // no grid, and the key table is then left out.
  m_grid.Create(parent, name);
  Widget text = nullptr;
  if (Widget grid = m_grid.GetGrid()) XtVaGetValues(grid, xml::res::textWidget, &text, nullptr);
  if (text != nullptr) {
    // The table is parsed once, on first use, and shared by the lists made later. Overriding
    // replaces just the key bindings named in it, so the widget's other bindings stay.
    static XtTranslations traversal = XtParseTranslationTable(kTextTraversal);
    XtOverrideTranslations(text, traversal);
  }
}

// The tip goes first because its pending timer holds this object's address and would otherwise
// fire into a destroyed list. The rows are deleted in this body and not left to the base class:
// once the body ends, virtual calls no longer reach this class's overrides.
CNoteListBox::~CNoteListBox() {
  HideTip();
  Widget grid = m_grid.GetGrid();
  // Xt finds a handler by its procedure and client data, so both must equal those given in Setup,
  // and the mask must cover the same events.
  if (grid != nullptr && m_tipsEnabled)
    XtRemoveEventHandler(grid,
                         KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                             EnterWindowMask | LeaveWindowMask | PointerMotionMask,
                         False, OnTipEvent, this);
  // Only SetupForNoteView adds this handler, and the flag records that it did.
  if (grid != nullptr && m_fitsOnConfigure)
    XtRemoveEventHandler(grid, StructureNotifyMask, False, OnGridConfigure, this);
  // The rows (and the window's hold on a selected one) go before the grid.
  DeleteAllRows();
}

void CNoteListBox::Setup(uint16_t iconColumns, bool heading, bool border, bool inMonthDay,
                         bool tipsEnabled) {
  m_iconColumns = iconColumns;
  m_inMonthDay = inMonthDay;
  // A month cell has one extra column at the left, which pushes the text right. Two icon columns
  // outside a month cell put icons in 0 and 1 and text in 2; one icon column inside a month cell
  // puts the icon in 1 and the text in 2 as well.
  m_textColumn = static_cast<uint16_t>(iconColumns + (inMonthDay ? 1 : 0));
  m_tipsEnabled = tipsEnabled;
  m_grid.SetupIconColumns(m_textColumn, heading, border, inMonthDay);
  m_grid.SetSortColumn(m_textColumn);
  // The columns must have been created by SetupIconColumns before widths can be given to them.
  FitColumns();
  Widget grid = m_grid.GetGrid();
  if (tipsEnabled && grid != nullptr)
    XtAddEventHandler(grid,
                      KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          EnterWindowMask | LeaveWindowMask | PointerMotionMask,
                      False, OnTipEvent, this);
}

void CNoteListBox::SetupForNoteView(KDR_AgendaFrame* frame, const VELAPI_xItemId& owner,
                                    bool upcoming) {
  Setup(2, false, true, false, true);
  if (Widget grid = m_grid.GetGrid()) {
    XtAddEventHandler(grid, StructureNotifyMask, False, OnGridConfigure, this);
    // Remembered for the destructor, which removes the handler only when it was added.
    m_fitsOnConfigure = true;
  }
  // Stays empty for an ordinary list, so Init gets no heading prefix then.
  KDR_String prefix;
  if (upcoming) prefix.LoadString(20119);
  Init(frame, prefix, true, false, false, false, owner);
  // The drag and popup actions find the list through the grid.
  Widget grid = m_grid.GetGrid();
  if (grid == nullptr) return;
  // The pointer is converted to CPopupHost* before it becomes untyped, because with several base
  // classes that address can differ from this. Whoever reads the user data must cast it back to
  // CPopupHost*.
  XtVaSetValues(grid, XmNuserData, static_cast<XtPointer>(static_cast<CPopupHost*>(this)),
                nullptr);
  RegisterDropSite(grid, owner);
}

// Drops need both the range flag and the active flag. Each setter stores its own flag, even
// without a drop site, and combines it with the other, so the order of the two calls does not
// matter: in range but inactive is off, and a later SetDropActive(true) turns it on.
void CNoteListBox::OnDateRangeChanged(bool inRange) {
  m_inRange = inRange;
  if (GetDropSiteWidget() != nullptr) EnableDropSite(inRange && m_dropActive);
}

void CNoteListBox::SetDropActive(bool active) {
  m_dropActive = active;
  if (GetDropSiteWidget() != nullptr) EnableDropSite(m_inRange && active);
}

KDR_NoteListEventData* CNoteListBox::SelectedDayRow() const {
  KDR_NoteListData* data = GetSelectedData();
  KDR_NoteListEventData* row = data != nullptr ? data->GetEventData() : nullptr;
  // Task rows already drop out because they have no event data; this test removes reminder rows,
  // which can be neither dragged nor moved.
  return row != nullptr && !row->IsReminder() ? row : nullptr;
}

// Null means that no drag starts: nothing suitable is selected, or the row is a holiday and the
// frame's owner lacks the node-wide right. The drag object is newly allocated for each call and no
// pointer to it is kept here.
KDR_DragObject* CNoteListBox::GetDragObject() {
  KDR_NoteListEventData* row = SelectedDayRow();
  if (row == nullptr) return nullptr;
  if (row->IsHoliday()) {
    KDR_Database* db = GetFrame() != nullptr ? GetFrame()->GetDatabase() : nullptr;
    if (db == nullptr || !db->HasNodeWideRight(GetFrame()->GetOwnerId())) return nullptr;
    // A holiday goes only outside the program.
    CDrag::RefuseDropEverywhere();
  }
  return new KDR_DragObject(row->GetEvent(), KDR_DRAG_NOTE);
}

bool CNoteListBox::CanMove() {
  KDR_NoteListEventData* row = SelectedDayRow();
  KDR_SharedData* cache = GetFrame() != nullptr ? GetFrame()->GetSharedData() : nullptr;
  if (row == nullptr || cache == nullptr) return false;
  uint32_t view = 0, owner = 0;
  // The call fills in both levels, but only the owner level decides; any value other than 1
  // refuses the move.
  row->GetEvent()->GetAccessLevel(cache, view, owner);
  return owner == 1;
}

// Writes six atoms, or seven in a month cell, which also takes class 0; the caller's array must
// have room for them. The count written is returned.
int CNoteListBox::GetImportTargets(Widget w, Atom* atoms) {
  Display* display = XtDisplay(w);
  const VELAPI_xItemId owner = GetOwnerId();
  std::vector<uint16_t> classes = {3, 4, 1, 2};
  if (m_inMonthDay) classes.push_back(0);
  int n = 0;
  for (uint16_t cls : classes) {
    char name[64];
    // The list owner is part of the name, so lists of different owners offer different targets.
    // Class 3 with owner number 7 on node 1 gives "NOTELB 3 7 1".
    std::snprintf(name, sizeof name, "%s %d %d %d", "NOTELB", cls, owner.number, owner.node);
    atoms[n++] = XInternAtom(display, name, False);
  }
  atoms[n++] = XInternAtom(display, "VCAL", False);
  atoms[n++] = XA_STRING;
  return n;
}

void CNoteListBox::AddDroppedObject(const KDR_DragObject& object) {
  KDR_Event* entry = object.GetEntry();
  if (entry == nullptr || GetFrame() == nullptr) return;
  // Only the start is worked out anew. The entry's duration is passed on unchanged below, so a
  // 90-minute entry is still 90 minutes long on the new day.
  const uint32_t start = GetDropStart(entry);
  // The program's own drags copy unless Shift was held at the start.
  const bool copy = GetDragMode() != kDragMove;
  // The right checked depends on the mode: a copy and a move have separate tests, and the message
  // shown on refusal is told which of them failed. Nothing is changed before this check.
  if (!(copy ? MayCopyDrop(entry) : MayMoveDrop(entry))) {
    ShowNoRightMessage(CWindowCore::GetActiveShell(), false, !copy);
    return;
  }
  if (copy)
    CopyEntryToDay(entry, start, entry->GetDuration());
  else
    MoveEntryToDay(entry, start, entry->GetDuration());
}

// The drop goes ahead only when the question returns 0.
bool CNoteListBox::AcceptHelpDrop(Widget w, Atom) {
  return CAlert::AskQuestion(w, 4481, 1131, 1, false) == 0;
}

void CNoteListBox::SetActive(bool active) {
  m_grid.SetActive(active);
  Widget grid = m_grid.GetGrid();
  // An unrealized grid cannot take the focus, so no request is made for it. The text widget is
  // tried only after the grid itself has refused.
  if (active && grid != nullptr && XtIsRealized(grid) &&
      !XmProcessTraversal(grid, XmTRAVERSE_CURRENT)) {
    // The grid takes the keys through its text widget.
    Widget text = nullptr;
    XtVaGetValues(grid, xml::res::textWidget, &text, nullptr);
    if (text != nullptr) XmProcessTraversal(text, XmTRAVERSE_CURRENT);
  }
  FitColumns();
}

// Sets the column widths from the icon preference and the grid's width; missing preferences count
// as icons shown.
void CNoteListBox::FitColumns() {
  Widget grid = m_grid.GetGrid();
  if (grid == nullptr) return;
  const KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  const int showIcons = prefs == nullptr || prefs->ShowIcons != 0 ? 1 : 0;
  Dimension width = 0;
  XtVaGetValues(grid, XmNwidth, &width, nullptr);
  // A realized grid with the same preference and width is left alone. Before realization the
  // widths are set on each call, whatever the cached values say.
  if (XtIsRealized(grid) && showIcons == m_cachedShowIcons && width == m_cachedWidth) return;
  m_cachedShowIcons = showIcons;
  m_cachedWidth = width;
  int widths[8];
  int n = 0;
  // The month cell's leading column does the opposite of the icon columns. With one icon column
  // and icons shown the widths are thin, icon, 100; with icons hidden they are icon, thin, 100, so
  // the text starts at the same place.
  if (m_inMonthDay) widths[n++] = showIcons ? kThinColumnWidth : kIconColumnWidth;
  // The limit of 7 keeps the last of the eight slots for the text column.
  for (uint16_t i = 0; i < m_iconColumns && n < 7; ++i)
    widths[n++] = showIcons ? kIconColumnWidth : kThinColumnWidth;
  widths[n++] = 100;
  m_grid.InitColumns(n, widths);
}

void CNoteListBox::OnGridConfigure(Widget, XtPointer client, XEvent* event, Boolean*) {
  // A window made at its size reports no configure: its map fits it too.
  if (event->type == ConfigureNotify || event->type == MapNotify)
    static_cast<CNoteListBox*>(client)->FitColumns();
}

void CNoteListBox::AddListener(CListener* listener) { m_grid.AddListener(listener, this); }

// Gives -1 both when nothing is selected and when there is no grid. The const_cast is there
// because the grid's selection query is not const.
int CNoteListBox::GetFirstSelectedRow() const {
  uint16_t row = 0;
  auto& grid = const_cast<TIconListBox<KDR_NoteListData*>&>(m_grid);
  if (grid.GetGrid() == nullptr || !grid.GetSelectedRow(&row)) return -1;
  return row;
}

bool CNoteListBox::DeselectFirst(const KDR_NoteListData* data) {
  const int row = GetFirstSelectedRow();
  // The row number comes from the grid and is used as an index into the list's rows, so its range
  // is checked before the lookup. The data is compared by address: another row with equal contents
  // does not match.
  if (row < 0 || row >= GetRowCount() || GetRowData(static_cast<uint16_t>(row)) != data)
    return false;
  // Without the grid's callbacks: no broadcast.
  XmLGridDeselectRow(m_grid.GetGrid(), row, False);
  return true;
}

void CNoteListBox::OnPrefsChanged(const KDR_CalPrefsChanges& changes) {
  // The values given to Init stay in force; only the columns follow.
  if (changes[KDR_CPC_SHOW_ICONS] != 0) {
    // -1 equals neither 0 nor 1, so FitColumns cannot take its early return although the width is
    // unchanged.
    m_cachedShowIcons = -1;
    FitColumns();
  }
}

KDR_NoteListEventData* CNoteListBox::CreateEventRow(KDR_Event* event, uint32_t reminder,
                                                    KDD_EVENTPERMS perms) {
  return new CNoteListEventData(this, reminder, event, m_grid.GetGrid(), &m_grid, perms);
}

bool CNoteListBox::AskDeleteInstances(const VELAPI_xInstanceId& instance,
                                      KDR_TSimpleSet<VELAPI_xInstanceId>& set, bool singleOnly) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  // A hook that is not installed counts as a refusal, so nothing is deleted without a confirmed
  // question.
  if (!hooks.askDeleteInstances ||
      !hooks.askDeleteInstances(m_grid.GetGrid(), instance, set, singleOnly))
    return false;
  // 22 is kMsgRowDeselected. It goes out before the function returns, so the owner hears of it
  // before the caller can start deleting.
  if (m_owner != nullptr) m_owner->BroadcastMessage(22, 0);
  return true;
}

void CNoteListBox::DeleteInstances(KDR_TSimpleSet<VELAPI_xInstanceId>& set) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (hooks.deleteInstances) hooks.deleteInstances(set);
}

void CNoteListBox::MailInstancesChange(uint32_t change, uint16_t eventClass,
                                       KDR_TSimpleSet<VELAPI_xInstanceId>& instances) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (hooks.notifyInstancesChange)
    hooks.notifyInstancesChange(CWindowCore::GetActiveShell(), change, eventClass,
                                ToVector(instances), true);
}

void CNoteListBox::NotifyEntryDeleted(KDR_Database* database,
                                      KDR_TSimpleSet<VELAPI_xInstanceId>& instances) {
  VELAPI_xInstanceId first{};
  // An empty set sends no notice. The first instance also stands for the whole set, since its
  // event supplies the class, so the instances must belong to one entry.
  if (database == nullptr || !instances.IterStart(first)) return;
  VELAPI_Event event;
  database->EventGetByIdRaw(first.xEventId, &event, nullptr, nullptr);
  // True only when the set holds one instance and the database counts none for the event. One
  // instance with a count of 0 gives true; one with a count of 4 gives false; three instances give
  // false without asking the database.
  const bool single =
      instances.GetSize() == 1 && database->EventNumInstGet(first.xEventId) == 0;
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (hooks.notifyInstancesChange)
    hooks.notifyInstancesChange(m_grid.GetGrid(), KDR_NOTE_MAIL_DELETED, event.event_class,
                                ToVector(instances), single);
}

bool CNoteListBox::IsFocused() const {
  Widget grid = m_grid.GetGrid();
  if (grid == nullptr) return false;
  Widget focus = XmGetFocusWidget(grid);
  if (focus == nullptr) return false;
  if (focus == grid) return true;
  Widget text = nullptr, vertical = nullptr, horizontal = nullptr;
  XtVaGetValues(grid, xml::res::textWidget, &text, xml::res::verticalScrollBar, &vertical,
                xml::res::horizontalScrollBar, &horizontal, nullptr);
  // focus is known to be non-null here, so a scroll bar or text widget that was left null cannot
  // match it by accident.
  return focus == text || focus == vertical || focus == horizontal;
}

void CNoteListBox::OnDragStarted(Widget dragContext) {
  CDrag::OnDragStarted(dragContext);
  // The base class does its own work first; the drag context then reports the start of the drop to
  // this list, which must still exist at that time.
  if (dragContext != nullptr) XtAddCallback(dragContext, XmNdropStartCallback, DropStartCB, this);
}

void CNoteListBox::DropStartCB(Widget, XtPointer client, XtPointer) {
  static_cast<CNoteListBox*>(client)->DropStarted();
}

// Reached through the static callback by a virtual call, so a derived list can act differently.
// Motif calls it when the drop begins, before the data is transferred.
void CNoteListBox::DropStarted() {
  if (m_owner != nullptr) m_owner->BroadcastMessage(kMsgRowDeselected, 0);
}

KDR_NoteListTaskData* CNoteListBox::CreateTaskRow(KDR_Task* task, uint32_t isDue,
                                                  KDD_TASKPERMS perms) {
  return new CNoteListTaskData(this, task, isDue, m_grid.GetGrid(), &m_grid, perms);
}

// Writes the complete row again: data pointer, text and icons. The list must already hold this
// row, and the grid must have a row at the same number.
void CNoteListBox::ShowRow(uint16_t row) {
  const Row& r = GetRow(row);
  m_grid.SetRowData(row, r.data);
  m_grid.SetCellText(row, m_textColumn, r.text, kFontListTag);
  // A month cell's icons sit one column further right.
  const uint16_t first = m_inMonthDay ? 1 : 0;
  // The row must supply at least m_iconColumns icons. With one icon column in a month cell, icon 0
  // goes to grid column 1.
  for (uint16_t c = 0; c < m_iconColumns; ++c)
    m_grid.SetCellIcon(row, static_cast<uint16_t>(first + c), r.icons[c], false);
}

void CNoteListBox::OnRowInserted(uint16_t row) {
  if (m_grid.GetGrid() == nullptr) return;
  // A tip belongs to a row number, and an insertion moves the numbers of the rows below it, so a
  // shown or pending tip is dropped first.
  HideTip();
  m_grid.InsertRows(row, 1);
  // InsertRows only makes the empty grid row; its contents are filled in afterwards.
  ShowRow(row);
}

void CNoteListBox::OnRowRemoved(uint16_t row) {
  if (m_grid.GetGrid() == nullptr) return;
  HideTip();
  m_grid.DeleteRows(row, 1);
}

void CNoteListBox::OnRowChanged(uint16_t row) {
  if (m_grid.GetGrid() == nullptr) return;
  // The row numbers stay the same here, so a tip may remain.
  ShowRow(row);
}

void CNoteListBox::OnRowsCleared() {
  if (m_grid.GetGrid() == nullptr) return;
  HideTip();
  m_grid.DeleteAll();
}

void CNoteListBox::HandleMessage(uint32_t message) {
  switch (message) {
    case kListRowSelected: {
      KDR_NoteListData* data = GetSelectedData();
      if (data == nullptr) return;
      CAgendaObject* object = nullptr;
      // The row is first cast to its concrete class and then to CAgendaObject, which lets the
      // compiler adjust the address. The message carries that address as an integer, so a receiver
      // must cast it back to CAgendaObject* and to nothing else.
      if (KDR_NoteListEventData* e = data->GetEventData())
        object = static_cast<CNoteListEventData*>(e);
      else if (KDR_NoteListTaskData* t = data->GetTaskData())
        object = static_cast<CNoteListTaskData*>(t);
      if (object != nullptr && m_owner != nullptr)
        m_owner->BroadcastMessage(kMsgRowSelected, reinterpret_cast<uintptr_t>(object));
      return;
    }
    case kListRowDeselected:
      if (m_owner != nullptr) m_owner->BroadcastMessage(kMsgRowDeselected, 0);
      return;
    case kListHeadingActivated: {
      // The message carries the address of this local variable, so a receiver that wants to keep
      // the date must copy it during the call.
      BK_DATE date{};
      GetDate(&date);
      if (m_owner != nullptr)
        m_owner->BroadcastMessage(kMsgHeadingDate, reinterpret_cast<uintptr_t>(&date));
      return;
    }
    case kListRowActivated: {
      // The data is fetched before the broadcast, because the owner's answer to it may change the
      // selection that GetSelectedData reads.
      KDR_NoteListData* data = GetSelectedData();
      if (data == nullptr) return;
      if (m_owner != nullptr) m_owner->BroadcastMessage(kMsgRowDeselected, 0);
      data->Open();
      return;
    }
    case kListBlankDoubleClick:
      if (m_owner != nullptr)
        m_owner->BroadcastMessage(kMsgActivateList, reinterpret_cast<uintptr_t>(this));
      return;
    default:
      return;
  }
}

// --- The tip -----------------------------------------------------------------------------

void CNoteListBox::GetTipText(uint16_t row, KDR_String& out) const {
  // The text depends on the kind of row and on the right to view it. A task or a plain entry gives
  // its title, or nothing when it is not fully viewable. A meeting adds its location and time
  // range; one that is not fully viewable gives the range alone.
  out = "";
  if (row >= GetRowCount()) return;
  KDR_NoteListData* data = GetRowData(row);
  if (const KDR_NoteListTaskData* t = data->GetTaskData()) {
    if (t->IsFullyViewable()) t->GetTitle(out);
    return;
  }
  const KDR_NoteListEventData* e = data->GetEventData();
  if (e == nullptr) return;
  if (e->IsFullyViewable()) e->GetTitle(out);
  if (!e->IsMeeting()) return;
  KDR_String location;
  if (e->IsFullyViewable()) e->GetLocation(location);
  // The space goes in only when a title came before, so a tip never starts with a blank; the range
  // below follows the same rule.
  if (!location.IsEmpty()) {
    if (!out.IsEmpty()) out += " ";
    KDR_String part;
    part.FormatMessage(20176, location.GetBuffer());
    out += part;
  }
  KDR_String range;
  // The start and end times are converted from UTC to local time before they are formatted.
  KDR_GenPrefsDlog::FormatTimeRange(KDR_DateAndTime::UtcToLocal(e->GetEvent()->GetStartTime()),
                                    KDR_DateAndTime::UtcToLocal(e->GetEvent()->GetEndTime()),
                                    range);
  if (!out.IsEmpty()) out += " ";
  out += range;
}

// Ends both stages of a tip, the waiting timer and the shown shell, and may be called when neither
// exists.
void CNoteListBox::HideTip() {
  if (m_tipTimer != 0) {
    XtRemoveTimeOut(m_tipTimer);
    m_tipTimer = 0;
  }
  if (m_tip != nullptr) {
    XtDestroyWidget(m_tip);
    m_tip = nullptr;
  }
}

void CNoteListBox::StartTip(int row) {
  HideTip();
  // The row is stored even when no timer follows, because OnTipEvent compares later motion with
  // it.
  m_tipRow = row;
  if (!m_tipsEnabled || row < 0 || m_grid.GetGrid() == nullptr) return;
  m_tipTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(m_grid.GetGrid()), kTipDelay,
                               OnTipTimer, this);
}

void CNoteListBox::OnTipEvent(Widget w, XtPointer client, XEvent* event, Boolean*) {
  CNoteListBox* self = static_cast<CNoteListBox*>(client);
  switch (event->type) {
    case MotionNotify:
    case EnterNotify: {
      int x = 0, y = 0, rootX = 0, rootY = 0;
      unsigned int state = 0;
      if (event->type == MotionNotify) {
        x = event->xmotion.x, y = event->xmotion.y;
        rootX = event->xmotion.x_root, rootY = event->xmotion.y_root;
        state = event->xmotion.state;
      } else {
        x = event->xcrossing.x, y = event->xcrossing.y;
        rootX = event->xcrossing.x_root, rootY = event->xcrossing.y_root;
        state = event->xcrossing.state;
      }
      // While the third button is held, motion and entry change nothing: neither the stored
      // position nor the tip.
      if ((state & Button3Mask) != 0) return;
      unsigned char rowType = 0, columnType = 0;
      int row = -1, column = -1;
      // XmLGridXYToRowColumn returns 0 when the point lies on a cell; heading rows are then
      // excluded by the row type.
      const bool onCell =
          XmLGridXYToRowColumn(w, x, y, &rowType, &row, &columnType, &column) == 0 &&
          rowType == xml::Content;
      // Stored before the same-row test, so the tip appears where the pointer last was and not
      // where it entered the row.
      self->m_tipX = rootX;
      self->m_tipY = rootY;
      if (!onCell) {
        // Entering off the rows clears the tip, whereas motion off the rows leaves a shown or
        // pending tip as it is.
        if (event->type == EnterNotify) self->StartTip(-1);
        return;
      }
      // Moving within one row does not restart the delay, so the time counts from the first event
      // on that row.
      if (event->type == MotionNotify && row == self->m_tipRow) return;
      self->StartTip(row);
      return;
    }
    case LeaveNotify:
      self->HideTip();
      // -2 matches no row number, so the next motion over a row starts a new delay, even on the
      // row left before.
      self->m_tipRow = -2;
      return;
    default:
      // A key or a button.
      self->HideTip();
      self->m_tipRow = -2;
      return;
  }
}

void CNoteListBox::OnTipTimer(XtPointer client, XtIntervalId*) {
  CNoteListBox* self = static_cast<CNoteListBox*>(client);
  // A timer that has fired is no longer valid for Xt, so the id is cleared before HideTip could
  // try to remove it.
  self->m_tipTimer = 0;
  if (self->m_tipsEnabled && self->m_tipRow >= 0) self->ShowTip();
}

void CNoteListBox::ShowTip() {
  KDR_String text;
  GetTipText(static_cast<uint16_t>(m_tipRow), text);
  // An entry whose details may not be seen can give an empty text, and then no shell is made.
  if (text.IsEmpty()) return;
  Widget grid = m_grid.GetGrid();
  Widget shell = ShellOf(grid);
  if (shell == nullptr) return;
  Visual* visual = nullptr;
  Colormap colormap = 0;
  int depth = 0;
  // The tip takes visual, colormap and depth from the program's shell, because X refuses a window
  // in which these three do not fit together.
  XtVaGetValues(shell, XmNvisual, &visual, XmNcolormap, &colormap, XmNdepth, &depth, nullptr);
  Arg args[6];
  Cardinal n = 0;
  if (visual != nullptr) XtSetArg(args[n], XmNvisual, visual), ++n;
  XtSetArg(args[n], XmNcolormap, colormap), ++n;
  XtSetArg(args[n], XmNdepth, depth), ++n;
  XtSetArg(args[n], XmNborderWidth, 1), ++n;
  m_tip = XtCreatePopupShell("tipShell", overrideShellWidgetClass, shell, args, n);
  XmString label = XmStringCreate(const_cast<char*>(text.GetBuffer()),
                                  const_cast<char*>(kFontListTag));
  Widget tipLabel = XtVaCreateManagedWidget("tipLabel", xmLabelWidgetClass, m_tip,
                                            XmNlabelString, label, nullptr);
  XmStringFree(label);
  Dimension width = 0, height = 0, border = 1;
  // The label has sized itself to its text by now, and the tip shell is given exactly that size.
  XtVaGetValues(tipLabel, XmNwidth, &width, XmNheight, &height, nullptr);
  XtVaGetValues(m_tip, XmNborderWidth, &border, nullptr);
  Screen* screen = XtScreen(grid);
  // Borders lie outside a window's width and height, so both sides are added for the fit on the
  // screen.
  const int totalWidth = width + 2 * border;
  const int totalHeight = height + 2 * border;
  int x = m_tipX;
  int y = m_tipY + kTipBelow;
  // Moves the tip left until it fits: 202 pixels wide at x 1200 on a 1280-pixel screen goes to
  // 1078. A tip wider than the screen starts at 0, so its beginning can be read.
  if (x + totalWidth > WidthOfScreen(screen)) x = WidthOfScreen(screen) - totalWidth;
  if (x < 0) x = 0;
  // Without room below, the tip goes above the pointer. With the pointer at 1000, a total height
  // of 22 and a screen height of 1024, 1010 + 22 is too much, so y becomes 1000 - 10 - 22 = 968.
  if (y + totalHeight > HeightOfScreen(screen)) y = m_tipY - kTipBelow - totalHeight;
  if (y < 0) y = 0;
  char geometry[40];
  std::snprintf(geometry, sizeof geometry, "%ux%u", static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  XtVaSetValues(m_tip, XmNx, x, XmNy, y, XmNwidth, width, XmNheight, height, XmNgeometry,
                geometry, nullptr);
  // No grab is made, so the grid still gets the motion, leave, key and button events that take the
  // tip away.
  XtPopup(m_tip, XtGrabNone);
}
