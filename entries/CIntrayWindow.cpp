/*
 * Shows the in-tray as a tree in its own window, with one branch for each user added, whose rows
 * can be opened, answered, copied, dragged, deleted and printed. The window creates the list,
 * listens to its selection messages and turns them into command states; the list in turn creates
 * the root and the user nodes. Dialogs, deletion, mail notices and printing go out through
 * CEntryListHooks, and each hook is tested before it is called. Failures arrive as thrown int
 * kinds: row actions report the service kind and carry on, while building the window also throws
 * them on. The list must be deleted before the widgets, because its rows are removed while the
 * grid stands.
 */
#include "entries/CIntrayWindow.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <set>

#include <cstdio>

#include "app/CApplication.h"
#include "app/CHelp.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "entries/CEntryListHooks.h"
#include "entries/CShellIcon.h"
#include "entries/core/KDR_IntrayEvent.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "platform/grid/XmLGrid.h"
#include "platform/grid/XmLTree.h"
#include "ui/CAlert.h"
#include "ui/CClipboard.h"
#include "ui/CColorTable.h"
#include "ui/CPopupMenu.h"
#include "ui/CWindowCore.h"
#include "ui/Commands.h"

namespace {
constexpr const char kModule[] = "CIntrayWindow";
constexpr uint32_t kIntrayViewKind = 2;
// The shares of the three columns add up to 100; LayOutColumns reads one for each column.
const uint16_t kColumnPercent[3] = {40, 25, 35};
constexpr uint16_t kHelpIntray = 10142;
// The colour of the tree's connecting lines and expander boxes.
constexpr uint16_t kLineColour = 1;

// The failure code comes from a static member, so this belongs at the start of a handler, before
// another call can change it.
void Report(int location) { ReportError(kModule, location, KDR_Except::s_code); }

// Reports only service failures, under the given location. Other int kinds end here without a
// report, and exceptions of other types pass through.
template <class F>
void Guarded(int location, F f) {
  try {
    f();
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE) Report(location);
  }
}

// Gives {0, 0} when there is no database. It is a free function because the window's constructor
// needs the id for a base class, before the window itself exists.
VELAPI_xItemId SessionUser() {
  VELAPI_xItemId self = {0, 0};
  if (KDR_Database* db = KDR_Database::GetDatabase()) db->SessionItemIdGet(self);
  return self;
}

// Relies on the kinds from KDR_INTRAY_HOLIDAY to KDR_INTRAY_MEETING having consecutive values: a
// new kind placed between them would count as an entry row.
bool IsEntryOrAttendeeRow(uint32_t kind) {
  return (kind >= KDR_INTRAY_HOLIDAY && kind <= KDR_INTRAY_MEETING) ||
         kind == KDR_INTRAY_REPEATING || kind == KDR_INTRAY_ATTENDEE;
}
}  // namespace

// --- CIntrayUser ---------------------------------------------------------------------

CIntrayUser::CIntrayUser(KDR_Database* database, KDR_DataView* dataView,
                         KDR_FolderListBox* listBox, KDR_IntrayListBox* view,
                         const VELAPI_xItemId& user, Widget grid)
    : KDR_IntrayUser(database, dataView, listBox, view, user), m_grid(grid) {}

// The grid goes in through the constructor along with the other bindings, and CopyFrom then takes
// over the rest from this node.
KDR_Folder* CIntrayUser::Clone() {
  auto* copy =
      new CIntrayUser(GetDatabase(), GetDataView(), GetListBox(), GetView(), GetUserId(), m_grid);
  copy->CopyFrom(*this);
  return copy;
}

// An open view that can show the entry selects it; when none can, an
// agenda window opens at the entry's date.
void CIntrayUser::ShowInAgenda(KDR_Event* entry) {
  CApplication* app = CApplication::GetApplication();
  // The second argument is 2 for a designate's branch and 1 otherwise.
  if (app != nullptr && entry != nullptr) app->OpenEntryInAgenda(*entry, IsDesignate() ? 2 : 1);
}

// Passes the instance and a null task, since the hook takes one of the two.
void CIntrayUser::Print(const VELAPI_xInstanceId& instance) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (hooks.print) hooks.print(m_grid, &instance, nullptr);
}

// An empty hook answers false with the set untouched, just as if the user had cancelled.
bool CIntrayUser::DeleteInstances(const VELAPI_xInstanceId& instance,
                                  std::vector<VELAPI_xInstanceId>& set) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (!hooks.chooseInstancesToDelete) return false;
  return hooks.chooseInstancesToDelete(CWindowCore::GetActiveShell(), GetDatabase(), {instance},
                                       set);
}

void CIntrayUser::NotifyInstances(uint32_t change, uint16_t eventClass,
                                  const std::vector<VELAPI_xInstanceId>& set) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (hooks.notifyInstancesChange)
    hooks.notifyInstancesChange(CWindowCore::GetActiveShell(), change, eventClass, set, true);
}

// --- CIntrayListBox ------------------------------------------------------------------

CIntrayListBox::CIntrayListBox(KDR_DataFrame* frame, Widget messageParent, Widget parent)
    : KDR_IntrayListBox(frame),
      CFolderListBox(0, true, true, false),
      m_messageParent(messageParent) {
  Widget tree = XmLCreateTree(parent, const_cast<char*>("IntrayTree"), nullptr, 0);
  XtVaSetValues(tree, xml::res::columns, 3, xml::res::autoSelect, True,
                xml::res::selectionPolicy, xml::SelectMultipleRow, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                XmNtopOffset, 5, XmNleftOffset, 5, XmNrightOffset, 5, XmNbottomOffset, 5,
                nullptr);
  CApplicationBase* base = CApplicationBase::GetApplication();
  if (base != nullptr && base->GetColorTable() != nullptr) {
    // One colour serves both the connecting lines and the expander boxes. Without a colour table
    // the tree keeps its own.
    const Pixel lines = base->GetColorTable()->GetColorByNumber(kLineColour);
    XtVaSetValues(tree, xml::res::connectingLineColor, lines, xml::res::plusMinusColor, lines,
                  nullptr);
  }
  XtManageChild(tree);
  // The grid is stored before InitGrid, which takes no widget and so has to work on the stored
  // one.
  SetGrid(tree);
  InitGrid();
  // The popup and drag actions find the list through the grid.
  XtVaSetValues(tree, XmNuserData, static_cast<XtPointer>(static_cast<CPopupHost*>(this)), nullptr);
  auto* app = dynamic_cast<CApplication*>(CApplicationBase::GetApplication());
  XtTranslations translations = app != nullptr ? app->GetIntrayViewTranslations() : nullptr;
  // Overriding adds the in-tray's bindings and replaces those for the same events; the tree's
  // other bindings stay.
  if (translations != nullptr) XtOverrideTranslations(tree, translations);
  XtAddCallback(tree, XmNhelpCallback, HelpCB, this);
}

void CIntrayListBox::HelpCB(Widget, XtPointer client, XtPointer) {
  static_cast<CIntrayListBox*>(client)->ShowHelp();
}

void CIntrayListBox::ShowHelp() {
  if (GetGrid() != nullptr) ShowHelpForWidget(GetGrid(), kHelpIntray);
}

CIntrayListBox::~CIntrayListBox() {
  // The rows go while the grid stands.
  DeleteTree();
}

// The list passes itself three times because it plays three parts for its nodes: data view, list
// box and in-tray view.
KDR_IntrayFolder* CIntrayListBox::CreateRoot(KDR_Database* database) {
  return new KDR_IntrayFolder(database, this, this, this, false, nullptr);
}

// Needs the root, so CreateRoot's folder must be in place first; without it the answer is null and
// nothing is created. The node belongs to the tree once appended, and callers must not delete the
// pointer they get.
KDR_IntrayUser* CIntrayListBox::AddUser(KDR_Database* database, const VELAPI_xItemId& user) {
  if (GetRoot() == nullptr) return nullptr;
  auto* node = new CIntrayUser(database, this, this, this, user, GetGrid());
  GetRoot()->AppendChild(node);
  return node;
}

void CIntrayListBox::NotifyInstances(KDR_Database*, uint32_t change, uint16_t eventClass,
                                     const std::vector<VELAPI_xInstanceId>& set) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (hooks.notifyInstancesChange)
    hooks.notifyInstancesChange(m_messageParent, change, eventClass, set, true);
}

// Offers the keys of the map as a plain list, since the hook knows nothing of the map type. False
// means cancelled or no hook, and the caller must then delete nothing.
bool CIntrayListBox::ConfirmDelete(KDR_Database* database, const KDR_IntrayInstanceMap& instances,
                                   std::vector<VELAPI_xInstanceId>& set) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (!hooks.chooseInstancesToDelete) return false;
  std::vector<VELAPI_xInstanceId> offered;
  for (const auto& i : instances) offered.push_back(i.first);
  return hooks.chooseInstancesToDelete(m_messageParent, database, offered, set);
}

bool CIntrayListBox::OperateOnNote(const VELAPI_xInstanceId& instance, uint32_t duplicate) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  // The dialogs' modes: 0 duplicate, 1 move.
  // The list's own listeners hear the deselection before a move.
  return hooks.operateOnNote &&
         hooks.operateOnNote(m_messageParent, this, instance, duplicate ? 0 : 1);
}

// The flag is turned round as in OperateOnNote: duplicate 1 calls the dialog with mode 0, and
// duplicate 0, a move, with mode 1.
bool CIntrayListBox::OperateOnEntry(const VELAPI_xInstanceId& instance, uint32_t duplicate) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  return hooks.operateOnEntry &&
         hooks.operateOnEntry(m_messageParent, this, instance, duplicate ? 0 : 1);
}

void CIntrayListBox::DeleteInstances(const std::vector<VELAPI_xInstanceId>& set) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (hooks.deleteInstanceList) hooks.deleteInstanceList(KDR_Database::GetDatabase(), set);
}

// Opens just the first selected row. The array is the caller's to free but the rows stay the
// tree's, so the pointer taken from it remains usable after the delete. An empty selection passes
// null, which OnActivate ignores.
void CIntrayListBox::OpenSelection() {
  uint32_t count = 0;
  KDR_Folder** selected = GetSelectedFolders(count);
  KDR_Folder* first = count > 0 ? selected[0] : nullptr;
  delete[] selected;
  OnActivate(first);
}

void CIntrayListBox::Reply(int confirmed, int attending) {
  // An unconfirmed reply means later whatever attending says: 0 and 1 give LATER, 1 and 1 ACCEPT,
  // 1 and 0 REFUSE.
  const uint32_t command = confirmed == 0   ? KDR_INTRAY_CMD_LATER
                           : attending != 0 ? KDR_INTRAY_CMD_ACCEPT
                                            : KDR_INTRAY_CMD_REFUSE;
  // Each reply may move rows: the selection is read again after each, and
  // an entry answered once is not answered again.
  std::set<KDR_Event*> done;
  // Each pass answers one row and ends when no selected row is left that is an event, has an
  // unanswered entry and allows the command.
  for (;;) {
    uint32_t count = 0;
    KDR_Folder** selected = GetSelectedFolders(count);
    KDR_Folder* next = nullptr;
    for (uint32_t i = 0; i < count && next == nullptr; ++i) {
      auto* row = dynamic_cast<KDR_IntrayCoreEvent*>(selected[i]);
      if (row != nullptr && done.count(row->GetEntry()) == 0 && row->CanDoAction(command))
        next = row;
    }
    delete[] selected;
    if (next == nullptr) break;
    // Recorded before the action, for two reasons: the row may be gone afterwards, and an entry
    // that still allows the command after its reply would otherwise be picked again without end.
    done.insert(static_cast<KDR_IntrayCoreEvent*>(next)->GetEntry());
    try {
      next->DoAction(command);
    } catch (int kind) {
      if (kind == KDR_EXCEPT_SERVICE) Report(1040);
      // A failure stops the remaining replies; those already given stand.
      break;
    }
  }
  // Reached after a failed reply too, so the commands match whatever selection is left.
  UpdateSelectionState();
}

void CIntrayListBox::LayOutColumns(uint32_t width) {
  SetMinimumWidth(550);
  SetTotalWidth(width);
  for (uint16_t c = 0; c < 3; ++c) SetColumn(c, KDR_String(""), kColumnPercent[c], 0);
}

// Tries three ways to open in a fixed order and runs the first one the row allows; a row that
// allows none is left alone. Service failures are reported here and do not reach the caller.
void CIntrayListBox::OnActivate(KDR_Folder* folder) {
  if (folder == nullptr) return;
  try {
    if (folder->CanDoAction(KDR_ACTION_OPEN))
      folder->DoAction(KDR_ACTION_OPEN);
    else if (folder->CanDoAction(KDR_ACTION_OPEN_ALT))
      folder->DoAction(KDR_ACTION_OPEN_ALT);
    else if (folder->CanDoAction(KDR_INTRAY_CMD_OPEN_OTHER))
      folder->DoAction(KDR_INTRAY_CMD_OPEN_OTHER);
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE) Report(1050);
  }
}

void CIntrayListBox::CopySelection() {
  if (CanCopySelection())
    if (KDR_Event* entry = GetSelectedEntry()) ClipboardCopyEntry(entry);
}

// Builds a new list for the caller, or answers null when it cannot be created. Rows that cannot be
// dragged are left out, and a service failure on one row is reported without stopping the others,
// so the list may be shorter than the selection, or empty.
DragObjectList* CIntrayListBox::GetDragObjectList() {
  DragObjectList* list = DragObjectList_Create();
  if (list == nullptr) return nullptr;
  uint32_t count = 0;
  KDR_Folder** selected = GetSelectedFolders(count);
  for (uint32_t i = 0; i < count; ++i) {
    KDR_Folder* row = selected[i];
    if (!row->CanDrag()) continue;
    // A row whose parent is selected as well is skipped, since the parent's drag stands for it;
    // otherwise the same entry could be dropped twice.
    if (row->GetParent() != nullptr && IsFolderSelected(row->GetParent())) continue;
    try {
      // A repeating entry is dragged as one object for each of its instances, not as a single
      // object for the row.
      if (auto* repeating = dynamic_cast<KDR_IntrayRepetitiveEvent*>(row)) {
        std::vector<KDR_Event*> instances;
        repeating->CollectInstances(instances);
        for (KDR_Event* entry : instances) {
          DragObjectList_Append(list, new KDR_DragObject(entry, KDR_DRAG_NOTE));
          // Released only after its drag object has been built from it.
          entry->Release(1);
        }
      } else {
        DragObjectList_Append(list, new KDR_DragObject(row->GetDragObject()));
      }
    } catch (int kind) {
      if (kind == KDR_EXCEPT_SERVICE) Report(1400);
    }
  }
  delete[] selected;
  return list;
}

// The first target carries the kind and the attendee, so that a drop site can judge the drag
// before any data is sent; OnDragOver reads them back from the atom's name. Without a first object
// both are zero. The caller's array needs room for two atoms.
int CIntrayListBox::GetExportTargets(Display* display, const char* typeName,
                                     const KDR_DragObject* first, Atom* targets) {
  // The kind as the rows made it (3 an instance, 7 a sent-out row).
  const uint32_t kind = first != nullptr ? first->GetType() : 0;
  VELAPI_xItemId attendee = {0, 0};
  if (first != nullptr && first->GetEntry() != nullptr) attendee = first->GetEntry()->GetAttId().xItemId;
  targets[0] = DragTypeAtom(display, typeName, kind, attendee);
  targets[1] = SessionSelectionAtom(display);
  return 2;
}

int CIntrayListBox::GetImportTargets(Widget w, Atom* atoms) {
  int n = 0;
  if (GetRoot() == nullptr) return 0;
  // Each user takes two atoms, one for kind 3 and one for kind 7, so the loop stops when a whole
  // pair no longer fits. Users after that point get no import target.
  for (KDR_Folder* node = GetRoot()->GetFirstChild(); node != nullptr && n + 2 <= kMaxImportTargets;
       node = node->GetNextSibling()) {
    // The cast is unchecked: it relies on the root's children being user nodes, as AddUser appends
    // them.
    const VELAPI_xItemId& user = static_cast<KDR_IntrayUser*>(node)->GetUserId();
    for (uint32_t kind : {3u, 7u}) atoms[n++] = DragTypeAtom(XtDisplay(w), "INTRAY", kind, user);
  }
  return n;
}

// Finds the row under the point and climbs from it to the nearest folder that accepts the kind and
// attendee, so a drop on an entry row can land in the folder around it. Null means that nothing
// there takes the drag.
KDR_Folder* CIntrayListBox::DropFolderAt(int x, int y, uint32_t kind, const VELAPI_xItemId& item) {
  unsigned char rowType = 0, columnType = 0;
  int row = -1, column = -1;
  // Points outside the cells, heading rows and rows beyond the list's own count are all refused
  // before a folder is looked up.
  if (XmLGridXYToRowColumn(GetGrid(), x, y, &rowType, &row, &columnType, &column) != 0 ||
      rowType != xml::Content || row < 0 || static_cast<uint32_t>(row) >= GetRowCount())
    return nullptr;
  for (KDR_Folder* node = GetRowFolder(static_cast<uint32_t>(row)); node != nullptr;
       node = node->GetParent())
    if (node->CanAcceptDropKind(kind, item)) return node;
  return nullptr;
}

// The pointer in the grid's coordinates: the drag messages' own points do
// not name the grid's window.
static bool PointerInGrid(Widget grid, int& x, int& y) {
  // A grid that is not yet realized has no window to ask about. XQueryPointer answers False when
  // the pointer is on another screen.
  if (grid == nullptr || XtWindow(grid) == 0) return false;
  Window root = None, child = None;
  int rx = 0, ry = 0;
  unsigned int mask = 0;
  return XQueryPointer(XtDisplay(grid), XtWindow(grid), &root, &child, &rx, &ry, &x, &y, &mask) !=
         False;
}

// The base class judges the drag first and this method can only narrow its answer: a site found
// valid stays valid only if a folder under the pointer takes the drag.
void CIntrayListBox::OnDragOver(Widget w, XtPointer client, XmDragProcCallbackStruct* call) {
  CDrop::OnDragOver(w, client, call);
  // On leaving, or over an invalid site, the highlight has to go, or a row would stay marked with
  // no drag above it.
  if (call == nullptr || call->reason == XmCR_DROP_SITE_LEAVE_MESSAGE ||
      call->dropSiteStatus != XmVALID_DROP_SITE) {
    ClearDropHighlight();
    return;
  }
  // The drag's kind and attendee from its type: "INTRAY kind number node".
  Atom* targets = nullptr;
  Cardinal count = 0;
  XtVaGetValues(call->dragContext, XmNexportTargets, &targets, XmNnumExportTargets, &count, nullptr);
  KDR_Folder* folder = nullptr;
  for (Cardinal i = 0; i < count && folder == nullptr; ++i) {
    char* name = XGetAtomName(XtDisplay(w), targets[i]);
    unsigned kind = 0, number = 0, node = 0;
    // A name such as "INTRAY 3 12 5" gives kind 3 and attendee {12, 5}. Targets whose names do not
    // hold all three numbers are passed over.
    if (name != nullptr && std::sscanf(name, "INTRAY %u %u %u", &kind, &number, &node) == 3) {
      const VELAPI_xItemId item = {static_cast<uint16_t>(number), static_cast<uint16_t>(node)};
      int x = 0, y = 0;
      if (PointerInGrid(GetGrid(), x, y)) folder = DropFolderAt(x, y, kind, item);
    }
    // XGetAtomName allocates the name, so it is freed whether or not it could be read.
    if (name != nullptr) XFree(name);
  }
  call->dropSiteStatus = folder != nullptr ? XmVALID_DROP_SITE : XmINVALID_DROP_SITE;
  // The folder the drop would land on stands out while the pointer is on it.
  uint32_t row = 0;
  // The folder may be an ancestor of the row under the pointer, so its own row is looked up and
  // marked.
  if (folder != nullptr && FindRow(folder, row))
    HighlightDropRow(static_cast<int>(row));
  else
    ClearDropHighlight();
}

// Marks the target through the grid's row selection. The last argument, False, keeps the grid from
// calling its selection callbacks, so a drag passing over rows does not act as a selection by the
// user. A negative row just removes the mark.
void CIntrayListBox::HighlightDropRow(int row) {
  if (row == m_highlighted || GetGrid() == nullptr) return;
  // The marked row may have gone since, so its number is checked against the present row count.
  if (m_highlighted >= 0 && static_cast<uint32_t>(m_highlighted) < GetRowCount())
    XmLGridDeselectRow(GetGrid(), m_highlighted, False);
  m_highlighted = row;
  if (row >= 0) XmLGridSelectRow(GetGrid(), row, False);
}

// The callback is added to each drag's own context, and the toolkit destroys that context when the
// drag ends, so it needs no removal. A null context means that no drag started.
void CIntrayListBox::OnDragStarted(Widget dragContext) {
  CDrag::OnDragStarted(dragContext);
  if (dragContext != nullptr) XtAddCallback(dragContext, XmNdropStartCallback, DropStartCB, this);
}

void CIntrayListBox::DropStartCB(Widget, XtPointer client, XtPointer) {
  static_cast<CIntrayListBox*>(client)->ClearDropHighlight();
}

// Looks the folder up again at the moment of the drop, with the same test as OnDragOver, so the
// drop lands where the highlight stood. Objects without an entry are ignored.
void CIntrayListBox::AddDroppedObject(const KDR_DragObject& object) {
  KDR_Event* entry = object.GetEntry();
  if (entry == nullptr) return;
  // A point where no folder takes the drag was shown as an invalid drop
  // site while dragging: nothing is written.
  int x = m_x, y = m_y;
  // The result is not checked: when the grid has no window, x and y keep the point stored for the
  // drop.
  PointerInGrid(GetGrid(), x, y);
  KDR_Folder* folder = DropFolderAt(x, y, object.GetType(), entry->GetAttId().xItemId);
  // The reply may move rows: the highlight goes first.
  ClearDropHighlight();
  if (folder == nullptr) return;
  try {
    folder->Drop(object);
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE) Report(1450);
  }
}

// --- CIntrayWindow -------------------------------------------------------------------

CIntrayWindow::CIntrayWindow(const char* name, uint8_t iconic, bool show, const WindowRect& rect)
    : CWindow(name != nullptr ? name : "CIntrayWindow"),
      KDR_DataFrame(KDR_Database::GetDatabase(), SessionUser(), 1, kIntrayViewKind, false, false,
                    false, nullptr) {
  SetWindowKind(kWindowIntray);
  SetOwnerId(KDR_DataFrame::GetOwnerId());
  SetAccessMode(1);
  // An empty rectangle without the iconic flag means there is no saved geometry, and the default
  // placement stays.
  if (rect.width != 0 || rect.height != 0 || iconic) SetInitialGeometry(iconic, rect);
  try {
    // Comes before the command and icon calls below, which work on the widgets of this window.
    create(m_parent);
    // Commands that mean nothing in the in-tray.
    for (uint32_t c : {CMD_ABBOOKMARKENTRY, CMD_ABCOLUMNS, CMD_ABCLOSEALLFOLDERS, CMD_ABFOLDERS,
                       CMD_ABGOTONEXTBOOKMARK, CMD_ABOPENALLFOLDERS, CMD_ABSORT,
                       CMD_ABTOGGLEDETAILS, CMD_REMOVEFILTER, CMD_REFRESH})
      ShowCommandInWindow(this, c, false, 3);
    // Relies on the filter and sort commands having consecutive numbers: a command added between
    // these two would be hidden as well.
    for (uint32_t c = CMD_SETFILTER; c <= CMD_SORTBYPRIORITY; ++c) ShowCommandInWindow(this, c, false, 3);
    SetCommandSensitiveInWindow(this, CMD_OPENINTRAY, false);
    for (uint32_t c : {CMD_VIEWDAY, CMD_VIEWWEEK, CMD_VIEWMONTH, CMD_RESTOREGRID, CMD_PASTE})
      ShowCommandInWindow(this, c, false, 3);
    // Unlike the hidden commands above, these stay visible and are just insensitive.
    for (uint32_t c : {CMD_NEWEVENT, CMD_NEWDAYEVENT, CMD_NEWNOTE, CMD_NEWTASK})
      SetCommandSensitiveInWindow(this, c, false);
    for (uint32_t c : {CMD_INCREASESPACING, CMD_DECREASESPACING, CMD_TIMECOMPRESS,
                       CMD_TIMEEXPAND, CMD_COLORS, CMD_CHANGEGROUP})
      ShowCommandInWindow(this, c, false, 3);
    SetShellIconFromTable(m_shell, 187);
    if (auto* app = dynamic_cast<CApplication*>(CApplicationBase::GetApplication()))
      app->UpdateToggleIconsCommand();
    // The hidden commands leave separators with nothing between them.
    CWindow::TidyMenuSeparators(this, GetMenuBar());
    Open();
    CWindow::InstallTranslations(GetMainForm(), nullptr);
    XtAddCallback(GetMainForm(), XmNhelpCallback, HelpOverviewCB, this);
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE) Report(1180);
    // Thrown on so that the caller does not get a half-built window.
    throw;
  }
  // Set before Show, which reads it. A window built with show false goes below the others the
  // first time it is shown; one shown at once keeps its normal place.
  m_belowOnFirstShow = !show;
  if (show) Show();
}

// The order matters. Listening stops first, so that deleting the list sends no message into a
// window being taken down. The list is forgotten as current object while its pointer is still
// good, then deleted while the grid exists, and the widgets go last.
CIntrayWindow::~CIntrayWindow() {
  StopListening();
  if (m_tree != nullptr) CWindow::ForgetCurrentObject(static_cast<CAgendaObject*>(m_tree));
  delete m_tree;
  m_tree = nullptr;
  DestroyWidgets();
}

// Null when the widget belongs to no window or to one that is not an in-tray.
CIntrayWindow* CIntrayWindow::FromWidget(Widget widget) {
  CWindow* window = CWindow::FromWidget(widget);
  return window != nullptr ? dynamic_cast<CIntrayWindow*>(window->GetIntrayWindow()) : nullptr;
}

// The shell becomes the parent of the list's dialogs and the frame the parent of its tree. As a
// listener, the window gets the list's messages 21 and 22.
void CIntrayWindow::CreateViews() {
  m_tree = new CIntrayListBox(this, m_shell, CWindow::GetFrame());
  m_tree->AddListener(this);
  // The tree's popup and drag actions find the window.
  m_tree->SetWindow(this);
}

// Nothing is selected after the tree is built, so there is no current object and the delete and
// find commands start insensitive.
void CIntrayWindow::InitViews() {
  try {
    m_tree->Build();
    SetCurrentObject(nullptr);
    SetCommandSensitiveInWindow(this, CMD_DELETESELECTION, false);
    SetCommandSensitiveInWindow(this, CMD_FINDENTRY, false);
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE) Report(1200);
    throw;
  }
}

void CIntrayWindow::SetTitles() {
  KDR_String title;
  title.LoadString(21014);
  SetTitle(title);
  KDR_String icon;
  icon.LoadString(18014);
  if (m_shell != nullptr) XtVaSetValues(m_shell, XmNiconName, icon.GetBuffer(), nullptr);
}

// May run many times: the lowering and the drop site registration each guard themselves so that
// they happen once.
void CIntrayWindow::Show() {
  CWindow::Show();
  // Without a realized shell the flag stays set, and the lowering waits for a later Show.
  if (m_belowOnFirstShow && m_shell != nullptr && XtWindow(m_shell) != 0) {
    // Shown with the other windows at start: beside the agenda, not over it.
    m_belowOnFirstShow = false;
    XWindowChanges changes;
    changes.stack_mode = Below;
    // Goes through the window manager, which may have put the shell inside a frame of its own,
    // where a plain restacking request can fail. The mask names only the stacking mode, so the
    // other members of changes may stay unset.
    XReconfigureWMWindow(XtDisplay(m_shell), XtWindow(m_shell),
                         XScreenNumberOfScreen(XtScreen(m_shell)), CWStackMode, &changes);
  }
  if (m_tree == nullptr) return;
  m_tree->LayOutNow();
  // The drop site is registered once the tree has its size on the screen.
  if (m_tree->GetDropSiteWidget() == nullptr) {
    VELAPI_xItemId self = {0, 0};
    if (KDR_Database* db = KDR_Database::GetDatabase()) self = db->GetItemId();
    m_tree->RegisterDropSite(m_tree->GetGrid(), self);
  }
}

bool CIntrayWindow::AllowsEventPopup() { return m_tree != nullptr && m_tree->AllowsPopup(); }

// Needs a current object, which message 21 sets and message 22 clears, so no menu appears without
// a selection.
void CIntrayWindow::PopupMenu(XEvent* event) {
  CPopupMenu* menu = GetPopupMenu();
  if (menu == nullptr || m_tree == nullptr || GetCurrentObject() == nullptr) return;
  KDR_IntrayPopup popup;
  if (!m_tree->GetPopup(popup)) return;
  menu->SetSeveralSelected(popup.multiEntry);
  SetPopupKind(kPopupKindIntray);
  // Every item sensitive to begin with: the rows' answers take away what
  // does not apply.
  for (uint32_t c : {CMD_CUT, CMD_COPY, CMD_DELETESELECTION, CMD_FINDENTRY, CMD_EDITSELECTION,
                     CMD_DUPLICATESELECTION, CMD_RESCHEDULESELECTION, CMD_PRINTSELECTION})
    menu->SetItemSensitive(c, true);
  CAgendaObject* object = static_cast<CAgendaObject*>(m_tree);
  menu->UpdateFromSelection(object, popup.reply);
  // Set after UpdateFromSelection, so that the list's own answer decides about the find command.
  menu->SetItemSensitive(CMD_FINDENTRY, m_tree->CanFindEntry());
  menu->PopupForEntries(event, popup.entry, popup.perms);
}

void CIntrayWindow::HelpOverview() { ShowHelpForWidget(GetMainForm(), kHelpIntray); }

void CIntrayWindow::HelpOverviewCB(Widget, XtPointer client, XtPointer) {
  static_cast<CIntrayWindow*>(client)->HelpOverview();
}

// With a null object each test stops before the call, so all five commands become insensitive.
void CIntrayWindow::UpdateSelectionCommands(CAgendaObject* object) {
  SetCurrentObject(object);
  SetCommandSensitiveInWindow(this, CMD_DELETESELECTION, object != nullptr && object->CanDelete());
  SetCommandSensitiveInWindow(this, CMD_PRINTSELECTION, object != nullptr && object->CanPrint());
  SetCommandSensitiveInWindow(this, CMD_FINDENTRY, object != nullptr && object->CanFind());
  SetCommandSensitiveInWindow(this, CMD_COPY, object != nullptr && object->CanCopy());
  SetCommandSensitiveInWindow(this, CMD_CUT, object != nullptr && object->CanCut());
}

void CIntrayWindow::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == 21) {
    // The parameter is cast straight back, so the sender must pass a CAgendaObject*. A pointer to
    // another base of the list could have a different address.
    UpdateSelectionCommands(reinterpret_cast<CAgendaObject*>(param));
    return;
  }
  if (message == 22) {
    SetCurrentObject(nullptr);
    SetCommandSensitiveInWindow(this, CMD_DELETESELECTION, false);
    SetCommandSensitiveInWindow(this, CMD_FINDENTRY, false);
    return;
  }
  CWindow::ListenToMessage(message, param);
}

// Acts on the first selected row that is an entry or attendee row and can be shown; other selected
// rows are passed over, and without a match nothing happens.
void CIntrayWindow::FindEntry() {
  if (m_tree == nullptr) return;
  uint32_t count = 0;
  KDR_Folder** selected = m_tree->GetSelectedFolders(count);
  KDR_Folder* row = nullptr;
  for (uint32_t i = 0; i < count && row == nullptr; ++i)
    if (IsEntryOrAttendeeRow(selected[i]->GetFolderType()) &&
        selected[i]->CanDoAction(KDR_INTRAY_CMD_SHOW))
      row = selected[i];
  // Frees just the array; the chosen row still belongs to the tree and is used below.
  delete[] selected;
  if (row != nullptr) Guarded(1300, [row] { row->DoAction(KDR_INTRAY_CMD_SHOW); });
}

// Uses the window's own title message as the title, from which the output file gets its base name.
// Without the hook or the list nothing is printed.
void CIntrayWindow::PrintInTray() {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  KDR_String title;
  title.LoadString(21014);
  if (hooks.printInTray && m_tree != nullptr)
    hooks.printInTray(m_shell, static_cast<KDR_FolderListBox*>(m_tree), title.GetBuffer());
}

// --- CNewEntriesFrame ----------------------------------------------------------------

CNewEntriesFrame::CNewEntriesFrame(KDR_Database* database, const VELAPI_xItemId& owner)
    : KDR_NewEntriesFrame(database, owner) {}

// The number itself is not shown: any count above zero makes the status command sensitive, and
// zero makes it insensitive.
void CNewEntriesFrame::SetInTrayState(uint32_t count) {
  SetCommandSensitive(CMD_INTRAYSTATUS, count != 0);
}

// The two HoldReminders calls enclose the message box and belong together: a return added between
// them would leave the database in the first state. Without a database the notice still appears.
void CNewEntriesFrame::ShowNotice() {
  KDR_Database* db = GetDatabase();
  if (db != nullptr) db->HoldReminders(0);
  CAlert::ShowInformation(CWindowCore::GetActiveShell(), 22465, 1131);
  if (db != nullptr) db->HoldReminders(1);
}
