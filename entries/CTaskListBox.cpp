/*
 * Shows a root of task rows in an XmLTree and turns clicks, drags, drops and menu queries into
 * actions on the selected rows. The constructor makes only the grid and CreateRoot has to follow,
 * so methods that may run in between test GetRoot for null. One column table ties headings, sort
 * keys and SORTBY commands together. In a compact list, selection changes reach the window as
 * listener messages, and m_clearing keeps a deselection started by the window from changing its
 * current object again. Requests from the root itself go out to the task dialog, the printing hook
 * or a question box.
 */
#include "entries/CTaskListBox.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <X11/Xatom.h>

#include <memory>

#include "app/CApplication.h"
#include "app/CHelp.h"
#include "data/KDR_Task.h"
#include "entries/CEntryListHooks.h"
#include "platform/grid/XmLGrid.h"
#include "platform/grid/XmLTree.h"
#include "ui/CListener.h"
#include "ui/CPopupOwner.h"
#include "ui/CAlert.h"
#include "ui/CApplicationBase.h"
#include "ui/CClipboard.h"
#include "ui/CColorTable.h"
#include "ui/CWindow.h"
#include "ui/CWindowCore.h"
#include "ui/CommandState.h"
#include "ui/Commands.h"
#include "views/agenda/KDR_AgendaFrame.h"
#include "views/motif/CAgendaFrame.h"
#include "views/core/KDR_CalPrefsChanges.h"

namespace {
constexpr uint16_t kBlankTitle = 1131;
constexpr uint16_t kHelpTheTaskView = 10231;
// "Help has not been implemented. Do you wish to continue with the Drop?"
constexpr uint16_t kDropHelpQuestion = 4481;
// The colour of the tree's connecting lines and expander boxes.
constexpr uint16_t kLineColour = 14;
// CTaskWindow::ListenToMessage handles the same three messages as plain numbers, so both places
// must change together.
enum : uint32_t { kMsgRowSelected = 21, kMsgNoneSelected = 22, kMsgRowsGone = 26 };

// One column of the full form: the string number of its heading, its share of the width in
// percent, the sort key it stands for and the menu command that chooses that key.
struct ColumnSpec {
  uint16_t title;
  uint16_t percent;
  uint32_t key;
  uint32_t command;
};
// The position in this table is the column number on the screen. The shares add up to 100 (51 + 10
// + 12 + 12 + 15). The loops, KeyOfColumn, OnHeadingClick and the constructor's column count use a
// literal 5, so adding a row here means changing them too.
const ColumnSpec kTaskColumns[] = {
    {21403, 51, kTaskSortDescription, CMD_SORTBYDESCRIPTION},
    {21404, 10, kTaskSortPriority, CMD_SORTBYPRIORITY},
    {21405, 12, kTaskSortStart, CMD_SORTBYSTARTDATE},
    {21406, 12, kTaskSortDue, CMD_SORTBYDUEDATE},
    {21407, 15, kTaskSortCompletion, CMD_SORTBYCOMPLETIONLEVEL},
};
}  // namespace

// The compact list's link to its window: a selected row makes the list the
// window's selected object (the Edit commands then act on tasks); when no
// row is left selected, the frame's time grid becomes it again. Rows the
// list deselects because another object became current change nothing.
class CTaskListBox::WindowLink : public CListener {
 public:
  WindowLink(CTaskListBox* list, CPopupOwner* window) : m_list(list), m_window(window) {}
  void ListenToMessage(uint32_t message, uintptr_t param) override {
    CAgendaObject* self = static_cast<CAgendaObject*>(m_list);
    // The sender is known by its address as a CAgendaObject. The list has several bases, whose
    // addresses can differ within the same object, so both sides of the comparison must use this
    // one.
    if (param != reinterpret_cast<uintptr_t>(self)) return;
    auto* window = dynamic_cast<CWindow*>(m_window);
    if (window == nullptr) return;
    switch (message) {
      case kMsgRowSelected:
        window->SetCurrentObject(self);
        // CTaskWindow::Paste, for one, pastes into a text field while one is set as the focus;
        // clearing it lets the commands act on the tasks.
        window->SetFocusTextWidget(nullptr);
        return;
      case kMsgNoneSelected:
      case kMsgRowsGone: {
        // Both tests guard a choice the window has already made: m_clearing is set while
        // ClearSelection runs, and a current object other than this list has taken its place.
        if (m_list->m_clearing || window->GetCurrentObject() != self) return;
        auto* frame = dynamic_cast<CAgendaFrame*>(m_list->GetFrame());
        window->SetCurrentObject(frame != nullptr ? frame->GetMainObject() : nullptr);
        return;
      }
      default:
        return;
    }
  }

 private:
  CTaskListBox* m_list;
  CPopupOwner* m_window;
};

// --- The root --------------------------------------------------------------------------------

CTaskRoot::CTaskRoot(KDR_Database* database, KDR_DataView* view, KDR_FolderListBox* listBox,
                     const VELAPI_xItemId& owner, uint32_t accessMode, Widget grid, uint16_t day)
    : KDR_TaskRoot(database, view, listBox, owner, accessMode, day), m_grid(grid) {}

// The copy shares the grid, view and list box. Its access mode is worked out again from
// IsDesignate as 2 or 1, and it starts with day 0 before the two copy calls fill in the rest.
KDR_Folder* CTaskRoot::Clone() {
  auto* copy = new CTaskRoot(GetDatabase(), GetDataView(), GetListBox(), GetOwner(),
                             IsDesignate() ? 2 : 1, m_grid, 0);
  copy->CopySettingsFrom(*this);
  copy->CopyFrom(*this);
  return copy;
}

// Returns whether the request was carried out. The agenda case answers true without touching id;
// otherwise the editTask hook gets the mode and id, and its result is passed on. Without a hook
// the answer is false.
bool CTaskRoot::OpenTask(uint32_t mode, VELAPI_xTaskId& id) {
  CWindow* window = m_grid != nullptr ? CWindow::FromWidget(m_grid) : nullptr;
  if (mode == 0 && window != nullptr && window->GetAgendaWindow() == window) {
    // Beside an agenda: a new task on the agenda's current date.
    window->NewTask();
    return true;
  }
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (!hooks.editTask) return false;
  return hooks.editTask(CWindowCore::GetActiveShell(), static_cast<int32_t>(mode), id);
}

void CTaskRoot::PrintTask(const VELAPI_xTaskId& id) {
  const CEntryListHooks& hooks = CEntryListHooks::Get();
  if (hooks.print) hooks.print(m_grid, nullptr, &id);
}

// Wraps the text in message 4335 before asking; only an answer of 0 counts as consent.
bool CTaskRoot::AskQuestion(const KDR_String& text) {
  KDR_String question;
  question.FormatMessage(4335, text.GetBuffer());
  return CAlert::AskQuestion(m_grid, question, 21129, 0, false) == 0;
}

// --- The list --------------------------------------------------------------------------------

uint32_t CTaskListBox::KeyOfColumn(uint16_t column) {
  return column < 5 ? kTaskColumns[column].key : kTaskSortDescription;
}

// The inverse of KeyOfColumn: kTaskSortDue gives 3, and column 3 gives kTaskSortDue back. An
// unknown key gives 0, the description column, so CommandOfKey has a valid entry for whatever key
// it gets.
uint16_t CTaskListBox::ColumnOfKey(uint32_t key) {
  for (uint16_t c = 0; c < 5; ++c)
    if (kTaskColumns[c].key == key) return c;
  return 0;
}

uint32_t CTaskListBox::CommandOfKey(uint32_t key) { return kTaskColumns[ColumnOfKey(key)].command; }

// messageParent is the widget that Ask puts its questions over. day is only kept here and handed
// to the root when NewRoot makes it; the task window passes 0.
CTaskListBox::CTaskListBox(KDR_DataFrame* frame, Widget messageParent, Widget parent,
                           bool compact, uint16_t day)
    : KDR_TaskListBox(frame),
      CFolderListBox(1, compact, compact, false),
      m_messageParent(messageParent),
      m_compact(compact),
      m_day(day) {
  CApplicationBase* app = CApplicationBase::GetApplication();
  Widget tree = XmLCreateTree(parent, const_cast<char*>("TaskTree"), nullptr, 0);
  // The attachments are constraints of XmForm, so they take effect only when parent is a form.
  // CTaskWindow later replaces the top one.
  XtVaSetValues(tree, xml::res::columns, compact ? 2 : 5, xml::res::selectionPolicy,
                xml::SelectMultipleRow, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                XmATTACH_FORM, nullptr);
  if (app != nullptr && app->GetColorTable() != nullptr) {
    const Pixel lines = app->GetColorTable()->GetColorByNumber(kLineColour);
    XtVaSetValues(tree, xml::res::connectingLineColor, lines, xml::res::plusMinusColor, lines,
                  nullptr);
  }
  XtManageChild(tree);
  SetGrid(tree);
  InitGrid();
  // The right button's popup and the middle button's drag.
  auto* application = dynamic_cast<CApplication*>(app);
  XtTranslations translations =
      application != nullptr ? application->GetTaskViewTranslations() : nullptr;
  // Overriding replaces the tree's bindings for the same events and keeps its others, such as
  // those for selecting rows.
  if (translations != nullptr) XtOverrideTranslations(tree, translations);
  // The value passes through an untyped pointer, so whoever reads it must cast it back to CDrag,
  // the same base as here; a cast to another class would give a wrong address.
  XtVaSetValues(tree, XmNuserData, static_cast<XtPointer>(static_cast<CDrag*>(this)), nullptr);
  // Dropped calendar text goes into the owner's agenda; a frame that works
  // for another user than the owner takes no drops.
  RegisterDropSite(tree, frame->GetOwnerId());
  const VELAPI_xItemId user = frame->GetUserId();
  const VELAPI_xItemId owner = frame->GetOwnerId();
  if (!xItemIdIsEqual(&user, &owner)) {
    SetDisabled(true);
    EnableDropSite(false);
  }
  XtAddCallback(tree, XmNhelpCallback, HelpCB, this);
}

CTaskListBox::~CTaskListBox() {
  // The link unhooks itself from the list.
  delete m_link;
  m_link = nullptr;
  // The rows go while the grid stands.
  DeleteRoot();
}

void CTaskListBox::HelpCB(Widget, XtPointer client, XtPointer) {
  static_cast<CTaskListBox*>(client)->ShowHelp();
}

void CTaskListBox::ShowHelp() {
  if (GetGrid() != nullptr) ShowHelpForWidget(GetGrid(), kHelpTheTaskView);
}

// Writes two atoms, so the caller's array needs room for at least two. With False, XInternAtom
// creates the VCAL atom if the display does not know it yet.
int CTaskListBox::GetImportTargets(Widget w, Atom* atoms) {
  atoms[0] = XInternAtom(XtDisplay(w), "VCAL", False);
  atoms[1] = XA_STRING;
  return 2;
}

bool CTaskListBox::AcceptHelpDrop(Widget w, Atom) {
  return CAlert::AskQuestion(w, kDropHelpQuestion, kBlankTitle, 1, false) == 0;
}

// The list passes itself twice, once as the data view and once as the list box. The grid goes
// along as the widget for the root's questions and printing.
KDR_TaskRoot* CTaskListBox::NewRoot(KDR_Database* database, const VELAPI_xItemId& owner,
                                    uint32_t accessMode) {
  return new CTaskRoot(database, this, this, owner, accessMode, GetGrid(), m_day);
}

// The heading can be marked only after the base call, because the sort key is read from the new
// root. A root sorted by kTaskSortStart marks column 2.
void CTaskListBox::CreateRoot() {
  KDR_TaskListBox::CreateRoot();
  if (!m_compact && GetRoot() != nullptr) SetSortColumn(ColumnOfKey(GetRoot()->GetSortKey(0)));
}

// The menu toggles are not set here; OnHeadingClick and CTaskWindow::RestoreSortKey do that
// themselves.
void CTaskListBox::SetSortKey(uint32_t key) {
  if (GetRoot() == nullptr) return;
  GetRoot()->SetPrimarySortKey(key);
  if (!m_compact) SetSortColumn(ColumnOfKey(key));
}

bool CTaskListBox::Ask(const KDR_String& text) {
  return CAlert::AskQuestion(m_messageParent, text, kBlankTitle, 0, false) == 0;
}

void CTaskListBox::LayOutColumns(uint32_t width) {
  if (m_compact) {
    SetMinimumWidth(0);
    SetTotalWidth(width);
    SetColumn(0, KDR_String(""), 100, 0);
    return;
  }
  SetMinimumWidth(400);
  SetTotalWidth(width);
  for (uint16_t c = 0; c < 5; ++c) {
    KDR_String title;
    title.LoadString(kTaskColumns[c].title);
    SetColumn(c, title, kTaskColumns[c].percent, 0);
  }
}

// Runs at most one action: the alternative open is tried only when the plain one is not allowed.
void CTaskListBox::OnActivate(KDR_Folder* folder) {
  if (folder == nullptr) return;
  if (folder->CanDoAction(KDR_ACTION_OPEN))
    folder->DoAction(KDR_ACTION_OPEN);
  else if (folder->CanDoAction(KDR_ACTION_OPEN_ALT))
    folder->DoAction(KDR_ACTION_OPEN_ALT);
}

void CTaskListBox::OnEmptyDoubleClick() {
  if (GetRoot() != nullptr && GetRoot()->CanCreateTasks()) NewTask();
}

void CTaskListBox::OnHeadingClick(uint16_t column) {
  if (m_compact || column >= 5) return;
  SetSortKey(kTaskColumns[column].key);
  // Writes all five toggles so that one stays on: a click on column 1 turns CMD_SORTBYPRIORITY on
  // and the other four off.
  for (uint16_t c = 0; c < 5; ++c) SetCommandToggle(kTaskColumns[c].command, c == column);
}

void CTaskListBox::OnIconClick(KDR_Folder* folder) {
  if (folder != nullptr) folder->DoActionIfAllowed(kTaskToggleCompletion);
}

// Gives a task only when exactly one row is selected. No row and several rows both give null;
// CTaskWindow::PopupMenu tells them apart with IsMultipleSelection. The array from
// GetSelectedFolders belongs to the caller and is freed in each case.
KDR_Task* CTaskListBox::GetSelectedTask() {
  uint32_t count = 0;
  KDR_Folder** selected = GetSelectedFolders(count);
  KDR_Task* task = count == 1 ? static_cast<KDR_TaskFolder*>(selected[0])->GetTask() : nullptr;
  delete[] selected;
  return task;
}

// The caller owns the returned array, which is empty rather than null when nothing is selected.
// Rows of another kind, or without a task, are left out.
KDR_TArray<KDR_Task*>* CTaskListBox::GetSelectedTasks() {
  uint32_t count = 0;
  KDR_Folder** selected = GetSelectedFolders(count);
  auto* tasks = new KDR_TArray<KDR_Task*>();
  for (uint32_t i = 0; i < count; ++i)
    if (auto* folder = dynamic_cast<KDR_TaskFolder*>(selected[i]))
      if (KDR_Task* task = folder->GetTask()) tasks->Add(task);
  delete[] selected;
  return tasks;
}

void CTaskListBox::CopySelection() {
  std::unique_ptr<KDR_TArray<KDR_Task*>> tasks(GetSelectedTasks());
  if (tasks != nullptr) ClipboardCopyTasks(*tasks);
}

KDR_DragObject* CTaskListBox::GetDragObject() {
  CDrag::RefuseDropEverywhere();
  KDR_Task* task = GetSelectedTask();
  return task != nullptr ? new KDR_DragObject(task) : nullptr;
}

// The list is created at the first task found, so a selection without tasks gives null and not an
// empty list.
DragObjectList* CTaskListBox::GetDragObjectList() {
  uint32_t count = 0;
  KDR_Folder** selected = GetSelectedFolders(count);
  DragObjectList* list = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    KDR_Task* task = static_cast<KDR_TaskFolder*>(selected[i])->GetTask();
    if (task == nullptr) continue;
    if (list == nullptr) list = DragObjectList_Create();
    auto* object = new KDR_DragObject(task);
    // An object the list did not take still belongs to this loop.
    if (!DragObjectList_Append(list, object)) delete object;
  }
  delete[] selected;
  CDrag::RefuseDropEverywhere();
  return list;
}

// The folders are fetched only for their count. An empty selection is ruled out here, so the
// result does not depend on what AllSelectedCanDo says about no rows.
bool CTaskListBox::CanMove() {
  uint32_t count = 0;
  delete[] GetSelectedFolders(count);
  return count != 0 && AllSelectedCanDo(KDR_ACTION_DELETE);
}

bool CTaskListBox::CanToggleCompletion() { return AllSelectedCanDo(kTaskToggleCompletion); }
bool CTaskListBox::CanMarkCompleted() { return AllSelectedCanDo(kTaskMarkCompleted); }
bool CTaskListBox::CanMarkNotCompleted() { return AllSelectedCanDo(kTaskMarkNotCompleted); }

void CTaskListBox::ClearSelection() {
  // WindowLink reads this flag for messages sent during the base call, so it has to be set before
  // that call and reset after it.
  m_clearing = true;
  CFolderListBox::ClearSelection();
  m_clearing = false;
}

void CTaskListBox::SetCompleted(bool completed) {
  DoActionOnSelected(completed ? kTaskMarkCompleted : kTaskMarkNotCompleted);
}

void CTaskListBox::OnPreferencesChanged(const KDR_CalPrefsChanges& changes) {
  if (changes[KDR_CPC_SHOW_ICONS] != 0) UpdateAllRows();
}

// Keeps the selection by row number, not by task: whatever stands in that row after the reload is
// selected, and row 0 if none was selected before. With row 7 remembered and 5 rows left, no row
// is selected here.
void CTaskListBox::OnAfterReloadAll() {
  uint32_t row = 0;
  if (!GetSelectedRow(row)) row = 0;
  // While frozen, the grid puts off its layout during the reload; it must be released again before
  // the row is selected.
  XtVaSetValues(GetGrid(), xml::res::layoutFrozen, True, nullptr);
  Reload();
  XtVaSetValues(GetGrid(), xml::res::layoutFrozen, False, nullptr);
  if (row < GetRowCount()) SelectRow(row);
}

void CTaskListBox::Rebuild() {
  KDR_TaskRoot* root = GetRoot();
  if (root == nullptr) return;
  // The task window's list reloads with the cache's reload of everything
  // (OnAfterReloadAll).
  auto* agenda = m_compact ? dynamic_cast<KDR_AgendaFrame*>(GetFrame()) : nullptr;
  if (agenda == nullptr) return;
  // The day is kept here as well as in the root, so that a root made later by NewRoot starts on
  // the same day.
  m_day = agenda->GetCurrentDayId();
  root->SetShowType(kTaskShowDay, m_day);
}

// May be called again: the old link goes before a new one is made, and a null window leaves the
// list without any.
void CTaskListBox::ConnectToWindow(CPopupOwner* window) {
  SetWindow(window);
  delete m_link;
  m_link = nullptr;
  if (window == nullptr) return;
  m_link = new WindowLink(this, window);
  AddListener(m_link);
}

// The caller gets the list, or null if its rows could not be loaded. The nearest shell above the
// form becomes the parent of the list's questions. The window is connected last, so a list that
// failed to load is never known to it.
KDR_DataView* CTaskListBox::MakeDayList(Widget form, KDR_AgendaFrame* frame, CAgendaPane* pane) {
  Widget shell = form;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  auto* list = new CTaskListBox(frame, shell, form, true, frame->GetCurrentDayId());
  try {
    list->CreateRoot();
  } catch (int) {
    // The day's tasks could not be read (the load has reported why): no
    // list.
    delete list;
    return nullptr;
  }
  if (pane != nullptr) list->ConnectToWindow(pane->GetWindow());
  return list;
}
