/*
 * Routes Motif translation actions to the window that must show a context menu or an entry popup.
 * An action turns its kind parameter and the widget's userData into a host, asks the host for its
 * window, and goes on only while that window is in the list of live owners kept by the constructor
 * and destructor. The before-popup action reports the source and settles the grid selection, so it
 * has to run ahead of the popup action, which calls the window's virtual PopupMenu or
 * ShowEventPopup.
 */
#include "ui/CPopupOwner.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/grid/XmLGrid.h"
#include "ui/CApplicationBase.h"
#include "ui/CPopupHost.h"
#include "ui/CPopupMenu.h"
#include "ui/CPopupServices.h"

namespace {

// A function-local static exists from the first call on, so an owner constructed during static
// initialisation can already register itself.
std::vector<CPopupOwner*>& LiveOwners() {
  static std::vector<CPopupOwner*> owners;
  return owners;
}

// Compares addresses without dereferencing the pointer, so it can be asked about a window that has
// already been destroyed.
bool IsLiveOwner(CPopupOwner* owner) {
  const std::vector<CPopupOwner*>& live = LiveOwners();
  return owner != nullptr &&
         std::find(live.begin(), live.end(), owner) != live.end();
}

// The kinds of view and the popup modes, as quarks made on first use.
enum HostKind { kNoKind, kAgendaView, kDayFrame, kIntray, kTask, kNoteView,
                kAddrBook };
enum Mode { kNoMode, kNormal, kWindow };

struct Quarks {
  XrmQuark normal, window, agendaView, dayFrame, intray, task, noteView,
      addrBook;
};

const Quarks& GetQuarks() {
  static const Quarks quarks = {
      XrmStringToQuark("Normal"),   XrmStringToQuark("Window"),
      XrmStringToQuark("AgendaView"), XrmStringToQuark("DayFrame"),
      XrmStringToQuark("Intray"),   XrmStringToQuark("Task"),
      XrmStringToQuark("NoteView"), XrmStringToQuark("AddrBook")};
  return quarks;
}

// Equal strings give equal quarks, so integer compares are enough. Matching is case-sensitive:
// "Task" gives kTask, while "task" falls through to kNoKind, for which HostOf answers null.
HostKind KindOf(const char* param) {
  const Quarks& q = GetQuarks();
  XrmQuark k = XrmStringToQuark(param);
  if (k == q.agendaView) return kAgendaView;
  if (k == q.dayFrame) return kDayFrame;
  if (k == q.intray) return kIntray;
  if (k == q.task) return kTask;
  if (k == q.noteView) return kNoteView;
  if (k == q.addrBook) return kAddrBook;
  return kNoKind;
}

Mode ModeOf(const char* param) {
  const Quarks& q = GetQuarks();
  XrmQuark m = XrmStringToQuark(param);
  if (m == q.normal) return kNormal;
  if (m == q.window) return kWindow;
  return kNoMode;
}

// The host of the event widget: its userData, or for the agenda view the
// host part of the view in its userData.
CPopupHost* HostOf(Widget w, HostKind kind) {
  if (w == nullptr || kind == kNoKind) return nullptr;
  XtPointer data = nullptr;
  XtVaGetValues(w, XmNuserData, &data, nullptr);
  if (data == nullptr) return nullptr;
  if (kind == kAgendaView) {
    CPopupServices* services = GetPopupServices();
    return services != nullptr ? services->GetAgendaViewHost(data) : nullptr;
  }
  // A cast from a void pointer adjusts nothing, so userData must have been stored as a CPopupHost
  // pointer; the address of a derived object with several bases could differ.
  return static_cast<CPopupHost*>(data);
}

CPopupOwner* WindowOf(CPopupHost* host) {
  if (host == nullptr) return nullptr;
  CPopupOwner* owner = host->GetWindow();
  return IsLiveOwner(owner) ? owner : nullptr;
}

bool IsGrid(Widget w) {
  return w != nullptr && XtIsSubclass(w, xmlGridWidgetClass);
}

// The pointer of a button event, or false for any other event.
bool PointerOf(XEvent* event, int* x, int* y) {
  if (event == nullptr ||
      (event->type != ButtonPress && event->type != ButtonRelease))
    return false;
  *x = event->xbutton.x;
  *y = event->xbutton.y;
  return true;
}

// Keeps a selection the pointer is on; else clears the current object and
// selects the content row under the pointer with notification.
void PrepareGridSelection(Widget grid, XEvent* event, CPopupOwner* window) {
  const int selected = XmLGridGetSelectedRowCount(grid);
  if (selected <= 0) window->SetCurrentObject(nullptr);
  int x = 0, y = 0;
  unsigned char rowType = 0, columnType = 0;
  int row = -1, column = -1;
  // The order of the tests matters: PointerOf fills x and y before the grid is asked, and the grid
  // call returns 0 when the point lies on a cell. For an event without a button position no row is
  // looked up or selected.
  const bool onCell =
      PointerOf(event, &x, &y) &&
      XmLGridXYToRowColumn(grid, x, y, &rowType, &row, &columnType,
                           &column) == 0;
  if (selected > 0) {
    std::vector<int> rows(static_cast<size_t>(selected));
    const int n = XmLGridGetSelectedRows(grid, rows.data(), selected);
    // With rows 2, 5 and 7 selected, a press on row 5 returns here and keeps all three for the
    // menu; a press on row 4 clears the current object and then selects row 4. The row type is
    // tested too, because a heading row can carry the same index as a content row.
    if (onCell && rowType == xml::Content &&
        std::find(rows.begin(), rows.begin() + n, row) != rows.begin() + n)
      return;
    window->SetCurrentObject(nullptr);
  }
  if (onCell && rowType == xml::Content) XmLGridSelectRow(grid, row, True);
}

}  // namespace

CPopupOwner::CPopupOwner(const char* name) : BxUIComponent(name) {
  LiveOwners().push_back(this);
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    RegisterPopupActions(app->GetAppContext());
}

CPopupOwner::~CPopupOwner() {
  // Leaving the list comes first, so an action that arrives during the rest of the teardown no
  // longer finds this window.
  std::vector<CPopupOwner*>& live = LiveOwners();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // An entry popup still shown lies below the main form, whose widgets are
  // gone by now; it ends with them (CPopupServices).
  m_eventPopup = nullptr;
  delete m_popupMenu;
  m_popupMenu = nullptr;
  delete[] m_hostRecord;
}

void CPopupOwner::RegisterPopupActions(XtAppContext context) {
  static XtActionsRec actions[] = {
      {const_cast<char*>("CWindowDoPopup"), DoPopupAction},
      {const_cast<char*>("CWindowDoBeforePopup"), DoBeforePopupAction},
      {const_cast<char*>("CEventWindowPopdown"), PopdownAction},
  };
  if (context != nullptr) XtAppAddActions(context, actions, XtNumber(actions));
}

void CPopupOwner::CreatePopupMenu(Widget widget) {
  // The record is made even when the widget is null, and a later call keeps both it and an
  // existing menu, so repeated calls add nothing.
  if (m_hostRecord == nullptr) {
    m_hostRecord = new void*[2];
    m_hostRecord[0] = this;
    m_hostRecord[1] = nullptr;
  }
  if (m_popupMenu != nullptr || widget == nullptr) return;
  // Created with popupEnabled false: Motif adds no button handler of its
  // own to the widget, so the menu opens only through the actions.
  m_popupMenu = new CPopupMenu(widget, "CPopupMenu");
  m_popupMenu->AddListener(this);
}

void CPopupOwner::SetPopupSource(PopupSource) {}

void CPopupOwner::SetPopupKind(uint32_t kind) {
  if (m_popupMenu != nullptr) m_popupMenu->SetKind(kind);
}

void CPopupOwner::PopupMenu(XEvent* event) {
  if (m_popupMenu != nullptr) m_popupMenu->PopupAt(event);
}

void CPopupOwner::ShowEventPopup(XEvent*) {}
CEventWindowPopup* CPopupOwner::GetEventPopup() { return m_eventPopup; }
void CPopupOwner::SetCurrentObject(CAgendaObjectBase*) {}
void CPopupOwner::ClearEventPopup() { m_eventPopup = nullptr; }

void CPopupOwner::CloseEventPopup() {
  CEventWindowPopup* popup = m_eventPopup;
  if (popup == nullptr) return;
  // Forgotten before the services are called, so a nested CloseEventPopup reached during the
  // shutdown finds null and does not close the popup twice.
  ClearEventPopup();
  if (CPopupServices* services = GetPopupServices())
    services->CloseEntryPopup(popup);
}

// Actions.

void CPopupOwner::DoBeforePopupAction(Widget w, XEvent* event,
                                      String* params, Cardinal* count) {
  if (count == nullptr || *count != 1) return;
  const HostKind kind = KindOf(params[0]);
  CPopupOwner* window = WindowOf(HostOf(w, kind));
  if (window == nullptr) return;
  switch (kind) {
    case kAgendaView:
      window->SetPopupSource(kPopupSourceAgendaView);
      return;
    case kIntray:
      window->SetPopupSource(kPopupSourceIntray);
      break;
    case kNoteView:
      window->SetPopupSource(kPopupSourceNoteView);
      break;
    case kTask:
      window->SetPopupSource(kPopupSourceTaskList);
      break;
    default:
      break;
  }
  // DayFrame and AddrBook arrive here without a source being set. The agenda view has already
  // returned, so its selection is not touched here.
  if (IsGrid(w)) PrepareGridSelection(w, event, window);
}

void CPopupOwner::DoPopupAction(Widget w, XEvent* event, String* params,
                                Cardinal* count) {
  if (count == nullptr || *count != 2) return;
  const HostKind kind = KindOf(params[0]);
  CPopupHost* host = HostOf(w, kind);
  CPopupOwner* window = WindowOf(host);
  if (window == nullptr) return;
  const Mode mode = ModeOf(params[1]);
  // The note list is made active before either popup is requested, so the window handles the event
  // with that list's day cell current.
  if (kind == kNoteView) {
    CPopupServices* services = GetPopupServices();
    if (services != nullptr && services->IsNoteListInMonthDay(host))
      services->SetNoteListActive(host);
  }
  if (mode == kNormal)
    window->PopupMenu(event);
  else if (mode == kWindow)
    window->ShowEventPopup(event);
}

void CPopupOwner::PopdownAction(Widget w, XEvent*, String* params,
                                Cardinal* count) {
  if (count == nullptr || *count != 1) return;
  const HostKind kind = KindOf(params[0]);
  if (kind == kAddrBook) return;
  CPopupOwner* window = WindowOf(HostOf(w, kind));
  if (window != nullptr) window->CloseEventPopup();
}
