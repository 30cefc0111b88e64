/*
 * Plugs the agenda and group windows into the application's hooks. A window operation is offered
 * to the agenda window, then to the group window, and goes to the previously set hook when neither
 * takes it. The popup services work the same way: one answer is given here and the others are
 * passed to the services found at installation. Whatever should serve as the fallback must
 * therefore be set before InstallAgendaWindowHooks runs.
 */
#include "views/motif/AgendaWindowHooks.h"

#include "app/CStartupHooks.h"
#include "app/CommandHooks.h"
#include "ui/CPopupServices.h"
#include "views/core/KDR_DataView.h"
#include "views/motif/CAgendaView.h"
#include "views/motif/CAgendaWindow.h"
#include "views/motif/CGroupWindow.h"

namespace {

// The live check comes before the first call on the window, so a pointer to a closed window gives
// null. The cast also gives null when the window is of another type or GetAgendaWindow returns
// null.
CAgendaWindow* AsAgendaWindow(CWindow* window) {
  if (window == nullptr || !CWindow::IsLiveWindow(window)) return nullptr;
  return dynamic_cast<CAgendaWindow*>(window->GetAgendaWindow());
}

// Runs an agenda-window operation; false when `op` is not one.
bool RunAgendaOperation(CAgendaWindow* w, WindowOp op, int argument, int* answer) {
  *answer = 0;
  switch (op) {
    // The argument packs two flags, bit 0 for the first parameter of Step and bit 1 for the
    // second: 2 calls Step(false, true), 3 calls Step(true, true).
    case WindowOp::kStep:
      *answer = w->Step((argument & 1) != 0, (argument & 2) != 0) ? 1 : 0;
      return true;
    case WindowOp::kGoToToday:
      *answer = w->GoToToday() ? 1 : 0;
      return true;
    // Operations without a result leave the answer at 0. The returned true is what says that the
    // operation was handled.
    case WindowOp::kSelectDate:
      w->SelectDate();
      return true;
    case WindowOp::kRestoreGrid:
      w->RestoreGrid();
      return true;
    case WindowOp::kDecreaseSpacing:
      *answer = w->DecreaseSpacing() ? 1 : 0;
      return true;
    case WindowOp::kIncreaseSpacing:
      *answer = w->IncreaseSpacing() ? 1 : 0;
      return true;
    case WindowOp::kNewEntry:
      w->NewEntry(static_cast<uint16_t>(argument));
      return true;
    // The answer is the state after the toggle: 1 when the toolbar is now shown.
    case WindowOp::kToggleNavigationToolbar:
      w->ToggleNavigationToolbar();
      *answer = w->IsNavigationToolbarShown() ? 1 : 0;
      return true;
    case WindowOp::kSetViewKind:
      w->SetViewKind(static_cast<uint32_t>(argument));
      return true;
    // False lets the caller try the group window and then the earlier hook, so an operation added
    // to WindowOp needs a case here to reach agenda windows.
    default:
      return false;
  }
}

CGroupWindow* AsGroupWindow(CWindow* window) {
  if (window == nullptr || !CWindow::IsLiveWindow(window)) return nullptr;
  return dynamic_cast<CGroupWindow*>(window->GetAgendaWindow());
}

// Runs a group-window operation; false when `op` is not one.
bool RunGroupOperation(CGroupWindow* w, WindowOp op, int argument, int* answer) {
  *answer = 0;
  // Takes fewer operations than an agenda window: selecting a date, restoring the grid, a new
  // entry and the view kind fall to the default and so to the earlier hook. kStep unpacks its
  // argument in the same way.
  switch (op) {
    case WindowOp::kStep:
      *answer = w->Step((argument & 1) != 0, (argument & 2) != 0) ? 1 : 0;
      return true;
    case WindowOp::kGoToToday:
      *answer = w->GoToToday() ? 1 : 0;
      return true;
    case WindowOp::kChangeGroup:
      w->ChangeGroup();
      return true;
    case WindowOp::kToggleNavigationToolbar:
      w->ToggleNavigationToolbar();
      *answer = w->IsNavigationToolbarShown() ? 1 : 0;
      return true;
    case WindowOp::kIncreaseSpacing:
      *answer = w->IncreaseSpacing() ? 1 : 0;
      return true;
    case WindowOp::kDecreaseSpacing:
      *answer = w->DecreaseSpacing() ? 1 : 0;
      return true;
    default:
      return false;
  }
}

// The popup services with the time grid as the agenda view's host; the
// rest is asked of the services installed before.
class AgendaPopupServices : public CPopupServices {
 public:
  explicit AgendaPopupServices(CPopupServices* next) : m_next(next) {}
  CPopupHost* GetAgendaViewHost(XtPointer view) override {
    if (view == nullptr) return nullptr;
    // An XtPointer carries no type, so the caller must have stored a CAgendaView pointer. Casting
    // to that type first lets the second cast find the CPopupHost base at its right address.
    return static_cast<CPopupHost*>(static_cast<CAgendaView*>(view));
  }
  bool IsNoteListInMonthDay(CPopupHost* host) override {
    return m_next != nullptr && m_next->IsNoteListInMonthDay(host);
  }
  void SetNoteListActive(CPopupHost* host) override {
    if (m_next != nullptr) m_next->SetNoteListActive(host);
  }
  CEventWindowPopup* ShowEntryPopup(Widget parent, KDR_Event* entry, XEvent* event) override {
    return m_next != nullptr ? m_next->ShowEntryPopup(parent, entry, event) : nullptr;
  }
  void CloseEntryPopup(CEventWindowPopup* popup) override {
    if (m_next != nullptr) m_next->CloseEntryPopup(popup);
  }
  bool HasMailApp() override { return m_next != nullptr && m_next->HasMailApp(); }
  bool ShowsIcons() override { return m_next != nullptr && m_next->ShowsIcons(); }
  bool RemindersOn() override { return m_next != nullptr && m_next->RemindersOn(); }

 private:
  // May be null, in which case the forwarding methods answer false or null or do nothing. It is
  // not deleted here.
  CPopupServices* m_next;
};

}  // namespace

void InstallAgendaWindowHooks() {
  CommandHooks& hooks = CommandHooks::Get();
  hooks.openAgendaWindow = [](const WindowOpenArgs& a) -> CWindow* {
    // An empty key is passed as null, not as an empty string.
    return new CAgendaWindow("CAgendaWindow", a.kind, a.owner, a.ownerKind, a.iconic, a.show,
                             a.rect, a.first, a.second,
                             a.key.IsEmpty() ? nullptr : a.key.GetBuffer());
  };
  hooks.openGroupWindow = [](const KDR_ItemMap& members, const VELAPI_xItemId& owner,
                              uint32_t ownerKind) -> CWindow* {
    return new CGroupWindow("CAgendaWindow", members, owner, ownerKind, 0, true, WindowRect());
  };
  // Copied before the hook is overwritten; the lambda keeps its own copy and answers 0 if there
  // was none.
  auto previous = hooks.windowOperation;
  hooks.windowOperation = [previous](CWindow* window, WindowOp op, int argument) -> int {
    int answer = 0;
    if (CAgendaWindow* agenda = AsAgendaWindow(window))
      if (RunAgendaOperation(agenda, op, argument, &answer)) return answer;
    if (CGroupWindow* group = AsGroupWindow(window))
      if (RunGroupOperation(group, op, argument, &answer)) return answer;
    return previous ? previous(window, op, argument) : 0;
  };
  hooks.goToDate = [](CWindow* window, const BK_DATE& date) {
    if (CAgendaWindow* agenda = AsAgendaWindow(window))
      agenda->GoToDate(date);
    else if (CGroupWindow* group = AsGroupWindow(window))
      group->GoToDate(date);
  };
  hooks.showEntryInAnyView = [](KDR_Event& entry, uint32_t ownerKind) {
    return KDR_DataView::ShowEntryInAnyView(&entry, ownerKind);
  };
  // True as soon as one agenda window says so, false when there are no agenda windows.
  hooks.isOwnFrameShown = [] {
    for (CAgendaWindow* w : CAgendaWindow::GetAgendaWindows())
      if (w->IsOwnFrameShown()) return true;
    return false;
  };
  CStartupHooks::Get().registerAgendaViewActions = [](XtAppContext context) {
    CAgendaView::RegisterActions(context);
  };
  // The static pointer makes a second call skip this step, so the services are not wrapped in
  // another layer.
  static AgendaPopupServices* services = nullptr;
  if (services == nullptr) {
    services = new AgendaPopupServices(GetPopupServices());
    SetPopupServices(services);
  }
}
