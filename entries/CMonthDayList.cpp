/*
 * Keeps the list of entries shown inside one month cell, built on a CNoteListBox that it creates,
 * fills for a date and deletes. The constructor sets the list up and registers as its listener, so
 * row selections and button releases come back through ListenToMessage, which turns them into the
 * view's active cell and the window's current object. SetDay empties and refills the list, while
 * event and preference changes go straight to it. The cell and the window are only pointed to, not
 * deleted here.
 */
#include "entries/CMonthDayList.h"

#include <cstdio>

#include "app/CApplication.h"
#include "data/KDR_Event.h"
#include "entries/CNoteListBox.h"
#include "entries/CNoteListData.h"
#include "lists/TIconListBox.h"
#include "platform/grid/XmLGrid.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "ui/CApplicationBase.h"
#include "ui/CPopupOwner.h"
#include "views/agenda/KDR_AgendaFrame.h"

CMonthDayList::CMonthDayList(CMonthDay* cell, Widget parent) : m_cell(cell), m_list(nullptr) {
  char name[32];
  // Column and row in a seven-day week: index 17 gives "grid(3,2)".
  std::snprintf(name, sizeof name, "grid(%d,%d)", cell->GetIndex() % 7, cell->GetIndex() / 7);
  m_list = new CNoteListBox(name, parent, this);
  m_list->Setup(1, true, false, true, true);
  m_list->SetMonthDay(cell);
  KDR_AgendaFrame* frame = cell->GetView()->GetAgendaFrame();
  const KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  // Without preferences both show flags fall back to false.
  m_list->Init(frame, KDR_String(), false, prefs != nullptr && prefs->ShowDeclined != 0, true,
               prefs != nullptr && prefs->ShowUnconfirmed != 0, frame->GetOwnerId());
  m_list->AddListener(this);
  Widget grid = m_list->GetGridWidget();
  // With no grid the list still exists and is listened to, but gets no drop site, resize handler
  // or key bindings.
  if (grid == nullptr) return;
  // The drag and popup actions find the list through the grid.
  XtVaSetValues(grid, XmNuserData, static_cast<XtPointer>(static_cast<CPopupHost*>(m_list)),
                nullptr);
  m_list->RegisterDropSite(grid, frame->GetOwnerId());
  // The text column takes the cell's width whenever it changes.
  XtAddEventHandler(grid, StructureNotifyMask, False, OnGridConfigure, this);
  // The month cells' bindings of the preferences (the popup menus and the
  // entry tip, deleting with Ctrl+Delete, dragging with button 2).
  if (auto* app = dynamic_cast<CApplication*>(CApplicationBase::GetApplication())) {
    XtTranslations cells = app->GetMonthViewTranslations();
    // Overriding replaces bindings for the same events and leaves the grid's others in force.
    if (cells != nullptr) XtOverrideTranslations(grid, cells);
  }
}

CMonthDayList::~CMonthDayList() {
  StopBroadcasting();
  Widget grid = m_list->GetGridWidget();
  // Xt removes a handler only when procedure and client data match those it was added with. Left
  // in place, it would call back with a pointer to a deleted object.
  if (grid != nullptr) XtRemoveEventHandler(grid, StructureNotifyMask, False, OnGridConfigure, this);
  delete m_list;
}

void CMonthDayList::OnGridConfigure(Widget, XtPointer client, XEvent* event, Boolean*) {
  // A window made at its size reports no configure: its map fits it too.
  if (event->type == ConfigureNotify || event->type == MapNotify)
    static_cast<CMonthDayList*>(client)->m_list->FitColumns();
}

CMonthCellList* CMonthDayList::Make(CMonthDay* cell, Widget parent) {
  return new CMonthDayList(cell, parent);
}

// Goes from the host to its list box, then to the cell, and back to the list that cell holds. A
// null host, another kind of host or a list outside a month cell gives null.
CMonthDayList* CMonthDayList::OfHost(CPopupHost* host) {
  CNoteListBox* list = dynamic_cast<CNoteListBox*>(host);
  if (list == nullptr || !list->IsInMonthDay() || list->GetMonthDay() == nullptr) return nullptr;
  return dynamic_cast<CMonthDayList*>(list->GetMonthDay()->GetList());
}

Widget CMonthDayList::GetWidget() const { return m_list->GetGridWidget(); }

void CMonthDayList::SetDay(const BK_DATE& date) {
  m_list->DeleteAllRows();
  // The show values of the agenda preferences as they are now.
  const KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  // Frame and owner are read back from the list, so only the preference flags can differ from the
  // constructor's call. The date is set last, under the new flags.
  m_list->Init(m_list->GetFrame(), KDR_String(), false,
               prefs != nullptr && prefs->ShowDeclined != 0, true,
               prefs != nullptr && prefs->ShowUnconfirmed != 0, m_list->GetOwnerId());
  m_list->SetDate(date);
}

void CMonthDayList::OnEventChanged(KDR_Event* event, uint32_t flags) {
  m_list->OnEventChanged(event, flags, true);
}

void CMonthDayList::OnPreferencesChanged(const KDR_CalPrefsChanges& changes) {
  m_list->OnPrefsChanged(changes);
}

// False clears the selection without running the grid's deselect callbacks.
void CMonthDayList::Deselect() {
  Widget grid = m_list->GetGridWidget();
  if (grid != nullptr) XmLGridDeselectAllRows(grid, False);
}

void CMonthDayList::SetActive(bool active) { m_list->SetActive(active); }

void CMonthDayList::SetWindow(CPopupOwner* window) {
  m_window = window;
  m_list->SetWindow(window);
}

// Writes id only when it returns true; no selection, or a row without an event, leaves it
// untouched.
bool CMonthDayList::GetSelectedInstance(VELAPI_xInstanceId& id) const {
  KDR_NoteListData* data = m_list->GetSelectedData();
  KDR_NoteListEventData* row = data != nullptr ? data->GetEventData() : nullptr;
  if (row == nullptr || row->GetEvent() == nullptr) return false;
  id = row->GetEvent()->GetInstId();
  return true;
}

std::vector<std::string> CMonthDayList::GetLines() const {
  std::vector<std::string> lines;
  auto& grid = m_list->GetGrid();
  // The text column follows the leading column and the icon column.
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    KDR_String text;
    grid.GetCellText(static_cast<uint16_t>(row), 2, text);
    lines.push_back(text.GetBuffer());
  }
  return lines;
}

void CMonthDayList::Activate() { m_cell->GetView()->SetActiveCell(m_cell->GetIndex()); }

void CMonthDayList::ListenToMessage(uint32_t message, uintptr_t param) {
  // A row's own deselection notice comes without its list (a row being
  // opened, or moved by the Move dialog).
  const bool rowNotice = message == kListRowDeselected && param == 0;
  // The parameter carries the sending list's address, so messages from other lists stop here.
  if (!rowNotice && reinterpret_cast<CNoteListBox*>(param) != m_list) return;
  switch (message) {
    case kListRowSelected: {
      m_list->HandleMessage(message);
      KDR_NoteListData* data = m_list->GetSelectedData();
      if (data == nullptr) return;
      Activate();
      m_cell->GetView()->OnCellSelected(m_cell->GetIndex());
      // The downcasts are unchecked, so rows must be made as the CNoteList types. The object stays
      // null for a row that is neither event nor task.
      CAgendaObjectBase* object = nullptr;
      if (KDR_NoteListEventData* e = data->GetEventData())
        object = static_cast<CAgendaObject*>(static_cast<CNoteListEventData*>(e));
      else if (KDR_NoteListTaskData* t = data->GetTaskData())
        object = static_cast<CAgendaObject*>(static_cast<CNoteListTaskData*>(t));
      if (m_window != nullptr) m_window->SetCurrentObject(object);
      return;
    }
    case kListRowDeselected:
      m_list->HandleMessage(message);
      // With no row selected, the month view becomes the current object.
      if (m_window != nullptr) m_window->SetCurrentObject(m_cell->GetView());
      return;
    case kListButtonReleased:
      // A click activates the cell even where it selects no row.
      Activate();
      return;
    default:
      m_list->HandleMessage(message);
      return;
  }
}
