/*
 * Runs the task window: an entry row for typing a new task's description above the full task list.
 * The window listens to both, and ListenToMessage turns their messages into a change of the
 * current object, a quick task or the new task command. InitViews creates the list's root and
 * removes the entry row where tasks may not be created, so m_entry can be null in a working
 * window. Many commands run through Guarded, which ends a failure here and reports service errors
 * with a location number. Dismantle takes down the list and the entry control, both for the
 * destructor and for a failed construction.
 */
#include "entries/CTaskWindow.h"

#include <Xm/Form.h>
#include <Xm/Label.h>

#include "app/CApplication.h"
#include "app/CHelp.h"
#include "data/KDR_Database.h"
#include "entries/CShellIcon.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "controls/CTextField.h"
#include "people/CNameVariants.h"
#include "print/dialogs/CDefaultPrint.h"
#include "print/options/KDR_PagesToPrint.h"
#include "ui/CClipboard.h"
#include "ui/CPopupMenu.h"
#include "ui/CommandState.h"
#include "ui/Commands.h"

namespace {
constexpr const char kModule[] = "CTaskWindow";
constexpr uint32_t kTaskViewKind = 7;
constexpr int kTaskWindowIcon = 188;
constexpr uint16_t kHelpTheTaskView = 10231;

// The code comes from a static that a later error could overwrite, so the handlers call this
// before any cleanup.
void Report(int location) {
  ReportError(kModule, location, KDR_Except::s_code);
}
}  // namespace

// Runs f and lets no thrown int reach the caller. Only KDR_EXCEPT_SERVICE is reported; other kinds
// end here without a message. The location tells the operations apart in the report: 1220 is the
// quick task, 1030 printing.
template <class F>
void CTaskWindow::Guarded(int location, F f) {
  try {
    f();
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE) Report(location);
  }
}

CTaskWindow::CTaskWindow(const char* name, const VELAPI_xItemId& owner, uint32_t accessMode,
                         uint8_t iconic, bool show, const WindowRect& rect, int16_t showType,
                         int16_t sortKey)
    : CWindow(name != nullptr ? name : "CTaskWindow"),
      KDR_DataFrame(KDR_Database::GetDatabase(), owner, accessMode, kTaskViewKind, false, false,
                    true, nullptr) {
  SetWindowKind(kWindowTaskList);
  SetOwnerId(owner);
  SetAccessMode(accessMode);
  // A zero width and height without iconic mean that no geometry was given, and the window keeps
  // its default.
  if (rect.width != 0 || rect.height != 0 || iconic) SetInitialGeometry(iconic, rect);
  try {
    create(m_parent);
    Widget client = CWindow::GetFrame();
    // The entry row keeps its place and width; it grows when its field asks.
    m_form = XtVaCreateManagedWidget("form", xmFormWidgetClass, client, XmNresizePolicy,
                                     XmRESIZE_GROW, XmNx, 2, XmNy, 2, XmNwidth, 396, nullptr);
    m_label = XtVaCreateManagedWidget("s_new", xmLabelWidgetClass, m_form, XmNtopAttachment,
                                      XmATTACH_FORM, XmNtopOffset, 17, XmNleftAttachment,
                                      XmATTACH_FORM, XmNleftOffset, 5, nullptr);
    // "New:": the name control with the check mark alone, as a plain
    // one-line entry; Return and the check mark tell the window (35).
    m_entry = new CEntryCtrl("title");
    m_entry->create(m_form);
    m_entry->SetColumns(40);
    m_entry->SetMaxLength(128);
    XtVaSetValues(m_entry->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 5,
                  XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, m_label, XmNleftOffset, 5,
                  XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 5, nullptr);
    m_entry->manage();
    m_entry->AddListener(this);
    m_tree = new CTaskListBox(this, m_shell, client, false, 0);
    // The list attached its grid to all four sides of the parent; here the top moves to the lower
    // edge of the entry row. InitViews moves it back if the row goes.
    XtVaSetValues(m_tree->GetGrid(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, m_form,
                  XmNtopOffset, 5, XmNleftOffset, 5, XmNrightOffset, 5, XmNbottomOffset, 5,
                  nullptr);
    // The window listens to its list directly, so ConnectToWindow and its link are not used;
    // SetWindow alone tells the list where it belongs.
    m_tree->AddListener(this);
    m_tree->SetWindow(this);
    for (uint32_t c : {CMD_VIEWDAY, CMD_VIEWWEEK, CMD_VIEWMONTH, CMD_RESTOREGRID, CMD_FINDENTRY,
                       CMD_INCREASESPACING, CMD_DECREASESPACING, CMD_TIMECOMPRESS,
                       CMD_TIMEEXPAND, CMD_COLORS, CMD_CHANGEGROUP, CMD_REFRESH})
      ShowCommandInWindow(this, c, false, 3);
    // These commands are only made insensitive, while the group above is hidden.
    for (uint32_t c : {CMD_NEWEVENT, CMD_NEWDAYEVENT, CMD_NEWNOTE})
      SetCommandSensitiveInWindow(this, c, false);
    SetShellIconFromTable(m_shell, kTaskWindowIcon);
    if (auto* app = dynamic_cast<CApplication*>(CApplicationBase::GetApplication()))
      app->UpdateToggleIconsCommand();
    CWindow::InstallTranslations(GetMainForm(), nullptr);
    Open();
    XtAddCallback(GetMainForm(), XmNhelpCallback, HelpOverviewCB, this);
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE) Report(1180);
    // No window is made: its list (a view the cache would go on telling)
    // and its entry control go with it.
    Dismantle();
    // A destructor does not run for an object whose own constructor throws, which is why Dismantle
    // is called by hand above. The base classes are still destroyed as the exception goes on.
    throw;
  }
  // Filter and sort order are set before Show, so the window first appears with the restored view.
  RestoreShowType(showType);
  RestoreSortKey(sortKey);
  if (show) Show();
}

CTaskWindow::~CTaskWindow() {
  Dismantle();
  DestroyWidgets();
}

void CTaskWindow::Dismantle() {
  // Comes first so that nothing sent while the list and the entry control are deleted reaches
  // ListenToMessage.
  StopListening();
  // The list may be the current object, and the window must drop that pointer before the list is
  // deleted.
  if (m_tree != nullptr) CWindow::ForgetCurrentObject(static_cast<CAgendaObject*>(m_tree));
  // The tree (and its root, which keeps TASKPREFS) goes before the widgets,
  // the entry control with its own.
  delete m_tree;
  m_tree = nullptr;
  delete m_entry;
  m_entry = nullptr;
}

Widget CTaskWindow::GetEntryField() const {
  return m_entry != nullptr && m_entry->GetTextField() != nullptr
             ? m_entry->GetTextField()->baseWidget()
             : nullptr;
}

// Asks the found window for its task window instead of casting the window itself; null if either
// is missing.
CTaskWindow* CTaskWindow::FromWidget(Widget widget) {
  CWindow* window = CWindow::FromWidget(widget);
  return window != nullptr ? dynamic_cast<CTaskWindow*>(window->GetTaskWindow()) : nullptr;
}

// Needs m_tree and m_form in place, as it uses both without a test. The right to create tasks is
// known only once the root exists, so the command and the entry row are settled after CreateRoot.
void CTaskWindow::InitViews() {
  try {
    m_tree->CreateRoot();
    SetCurrentObject(nullptr);
    const bool create = m_tree->GetRoot() != nullptr && m_tree->GetRoot()->CanCreateTasks();
    SetCommandSensitiveInWindow(this, CMD_NEWTASK, create);
    if (!create) {
      // No entry row: the list fills the window.
      delete m_entry;
      m_entry = nullptr;
      XtUnmanageChild(m_form);
      // The grid's top was attached to the form that has just been unmanaged, so it is attached to
      // the window's edge instead.
      XtVaSetValues(m_tree->GetGrid(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 5,
                    nullptr);
    }
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE) Report(1200);
    // Unlike Guarded, this passes the failure on, so the caller learns that the views were not
    // made.
    throw;
  }
}

void CTaskWindow::SetTitles() {
  Guarded(1210, [this] {
    KDR_String title;
    if (m_tree->GetRoot() != nullptr) m_tree->GetRoot()->GetTitle(title);
    SetTitle(title);
    KDR_String icon;
    icon.LoadString(18018);
    if (m_shell != nullptr) XtVaSetValues(m_shell, XmNiconName, icon.GetBuffer(), nullptr);
  });
}

void CTaskWindow::Show() {
  CWindow::Show();
  // The columns are laid out after the base has shown the window.
  if (m_tree != nullptr) m_tree->LayOutNow();
  TidyMenuSeparators(this, GetMenuBar());
}

void CTaskWindow::HelpOverview() { ShowHelpForWidget(GetMainForm(), kHelpTheTaskView); }

void CTaskWindow::HelpOverviewCB(Widget, XtPointer client, XtPointer) {
  static_cast<CTaskWindow*>(client)->HelpOverview();
}

void CTaskWindow::Print() {
  if (m_tree == nullptr) return;
  Guarded(1030, [this] {
    KDR_PagesToPrint request;
    request.SetTaskList(m_tree->GetFolderListBox());
    // The file is named after a copy of the window's title.
    const KDR_String name(GetTitle());
    CDefaultPrint::PrintAs(GetShell(), &request, name, 1);
  });
}

// With a current object the menu is built from its selection. Without one, the menu for an empty
// selection appears, provided the root can create tasks. In the remaining cases no menu comes up.
void CTaskWindow::PopupMenu(XEvent* event) {
  CPopupMenu* menu = GetPopupMenu();
  KDR_TaskRoot* root = m_tree != nullptr ? m_tree->GetRoot() : nullptr;
  if (menu == nullptr || root == nullptr) return;
  CAgendaObjectBase* object = GetCurrentObject();
  if (object != nullptr) {
    const bool several = object->IsMultipleSelection();
    KDR_Task* task = object->GetSelectedTask();
    // A null task can also mean several selected rows; only an empty selection ends here.
    if (task == nullptr && !several) return;
    menu->SetSeveralSelected(several);
    SetPopupKind(kPopupKindTasks);
    menu->UpdateFromSelection(object, false);
    // The last two arguments are negated: each is true as soon as one selected row cannot take
    // that mark.
    menu->ShowTaskCompletion(m_tree->AllSelectedCanDo(kTaskToggleCompletion),
                             !m_tree->AllSelectedCanDo(kTaskMarkNotCompleted),
                             !m_tree->AllSelectedCanDo(kTaskMarkCompleted));
    // Stays 0 when several rows are selected, since task is null then, or when there is no cache
    // to ask.
    uint32_t perms = 0;
    KDR_SharedData* cache = GetSharedData();
    if (task != nullptr && cache != nullptr) perms = task->GetPerms(cache, GetUserId());
    menu->PopupForTasks(event, task, perms);
    return;
  }
  if (!root->CanCreateTasks()) return;
  menu->SetNothingSelected();
  SetPopupKind(kPopupKindTasks);
  menu->PopupAt(event);
}

void CTaskWindow::Activate() { MakeAgendaCurrent(); }

// A text field with the focus gets the paste as text. Otherwise the clipboard's entries are pasted
// with a map that holds just this window's owner.
void CTaskWindow::Paste() {
  if (GetFocusTextWidget() != nullptr) {
    CWindow::Paste();
    return;
  }
  Guarded(1140, [this] {
    KDR_OwnersMap owners;
    VELAPI_Item owner{};
    if (KDR_Database* database = KDR_Database::GetDatabase())
      database->ItemGetById(KDR_DataFrame::GetOwnerId(), owner);
    owners.Add(KDR_DataFrame::GetOwnerId(), owner);
    ClipboardPasteEntries(GetShell(), owners);
  });
}

void CTaskWindow::NewTask() {
  Guarded(1010, [this] { m_tree->NewTask(); });
}

void CTaskWindow::SetShowType(uint32_t type) {
  // Indexed by show type: a failure with type 2 is reported at 1100. A type above 3 is reported at
  // 1090, the same as type 0, but is still passed to the root.
  static const int kLocations[] = {1090, 1110, 1100, 1120};
  Guarded(type < 4 ? kLocations[type] : 1090, [this, type] {
    if (m_tree->GetRoot() != nullptr) m_tree->GetRoot()->SetShowType(type);
  });
}

void CTaskWindow::SetSortKey(uint32_t key) {
  Guarded(1130, [this, key] { m_tree->SetSortKey(key); });
}

// Takes the number that GetViewState gave: 0 to 3 choose a filter, and -1 chooses the active tasks
// just as 3 does. Any other number leaves filter and toggles alone.
void CTaskWindow::RestoreShowType(int16_t type) {
  uint32_t command = 0;
  uint32_t show = kTaskShowActive;
  switch (type) {
    case 0:
      command = CMD_SHOWALLTASKS, show = kTaskShowAll;
      break;
    case 1:
      command = CMD_SHOWINCOMPLETETASKS, show = kTaskShowIncomplete;
      break;
    case 2:
      command = CMD_SHOWCOMPLETETASKS, show = kTaskShowCompleted;
      break;
    case 3:
    case -1:
      command = CMD_SHOWACTIVETASKS, show = kTaskShowActive;
      break;
    default:
      return;
  }
  // Relies on the numbers of the SHOW commands lying together between these two. Each toggle is
  // written, so type 1 turns CMD_SHOWINCOMPLETETASKS on and the rest off.
  for (uint32_t c = CMD_SHOWACTIVETASKS; c <= CMD_SHOWINCOMPLETETASKS; ++c)
    SetCommandToggleInWindow(this, c, c == command);
  SetShowType(show);
}

// Accepts -1 to 4 and ignores the rest. -1 stands for the description; the others are sort keys as
// they are, so 2 becomes key 2 and CommandOfKey finds the toggle that goes with it.
void CTaskWindow::RestoreSortKey(int16_t key) {
  if (key < -1 || key > 4) return;
  const uint32_t k = key < 0 ? kTaskSortDescription : static_cast<uint32_t>(key);
  const uint32_t command = CTaskListBox::CommandOfKey(k);
  for (uint32_t c = CMD_SORTBYCOMPLETIONLEVEL; c <= CMD_SORTBYPRIORITY; ++c)
    SetCommandToggleInWindow(this, c, c == command);
  SetSortKey(k);
}

// Gives the two numbers that the constructor takes back as showType and sortKey. Without a root,
// or with a show type above kTaskShowActive, the matching output is not written, so the caller
// should set defaults first. Either pointer may be null.
void CTaskWindow::GetViewState(int16_t* first, int16_t* second) {
  KDR_TaskRoot* root = m_tree != nullptr ? m_tree->GetRoot() : nullptr;
  if (root == nullptr) return;
  if (first != nullptr && root->GetShowType() <= kTaskShowActive)
    *first = static_cast<int16_t>(root->GetShowType());
  if (second != nullptr) *second = static_cast<int16_t>(root->GetSortKey(0));
}

void CTaskWindow::CreateQuickTask() {
  if (m_entry == nullptr || m_tree->GetRoot() == nullptr) return;
  KDR_String description;
  m_entry->GetText(description);
  if (description.IsEmpty()) return;
  Guarded(1220, [this, &description] {
    // The field is cleared only when the task was made; after a refusal or an exception the typed
    // text stays for another try.
    if (m_tree->GetRoot()->CreateTaskFromText(description)) m_entry->Clear();
  });
}

// Messages from the list and the entry control count only if param is the sender's address, cast
// to the same base the sender used. Whatever matches no case here goes on to CWindow.
void CTaskWindow::ListenToMessage(uint32_t message, uintptr_t param) {
  switch (message) {
    // Taken from any sender, as param is not looked at.
    case 11:
      if (m_tree->GetRoot() != nullptr && m_tree->GetRoot()->CanCreateTasks()) NewTask();
      return;
    case 21:
      if (m_tree != nullptr && param == reinterpret_cast<uintptr_t>(
                                           static_cast<CAgendaObject*>(m_tree))) {
        SetCurrentObject(static_cast<CAgendaObject*>(m_tree));
        SetFocusTextWidget(nullptr);
        return;
      }
      break;
    case kNameMsgCheckMark:
      if (m_entry != nullptr &&
          param == reinterpret_cast<uintptr_t>(static_cast<CNameCtrl*>(m_entry))) {
        CreateQuickTask();
        return;
      }
      break;
    case 22:
    case 26:
      if (m_tree != nullptr && param == reinterpret_cast<uintptr_t>(
                                           static_cast<CAgendaObject*>(m_tree))) {
        // There is no time grid to fall back on here, so the window is left without a current
        // object, and PopupMenu then offers its menu for an empty selection.
        SetCurrentObject(nullptr);
        return;
      }
      break;
    default:
      break;
  }
  CWindow::ListenToMessage(message, param);
}
