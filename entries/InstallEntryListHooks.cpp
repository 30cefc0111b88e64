#include "entries/InstallEntryListHooks.h"

#include "app/CommandHooks.h"
#include "data/KDR_Event.h"
#include "entries/CEntryListHooks.h"
#include "entries/CIntrayWindow.h"
#include "entries/CMonthDayList.h"
#include "entries/CNoteListData.h"
#include "entries/CNoteView.h"
#include "entries/COperateOnEntry.h"
#include "entries/CTaskWindow.h"
#include "ui/CPopupServices.h"
#include "ui/CWindowCore.h"
#include "views/motif/CAgendaHooks.h"
#include "views/core/CAgendaObject.h"
#include "views/motif/CAgendaFrame.h"
#include "views/motif/CMonthView.h"

namespace {

// The popup services that answer for the month cells' lists: a popup in a
// cell first makes that cell the month view's active one. The rest is
// asked of the services installed before.
class MonthCellPopupServices : public CChainedPopupServices {
 public:
  using CChainedPopupServices::CChainedPopupServices;
  bool IsNoteListInMonthDay(CPopupHost* host) override {
    return CMonthDayList::OfHost(host) != nullptr ||
           CChainedPopupServices::IsNoteListInMonthDay(host);
  }
  void SetNoteListActive(CPopupHost* host) override {
    if (CMonthDayList* cell = CMonthDayList::OfHost(host))
      cell->Activate();
    else
      CChainedPopupServices::SetNoteListActive(host);
  }
};

// The selection owners of this library: the note-list rows (day and week
// views, month cells), the task lists and the in-tray list.
bool IsEntryListObject(CAgendaObject* object) {
  return dynamic_cast<CNoteListEventData*>(object) != nullptr ||
         dynamic_cast<CNoteListTaskData*>(object) != nullptr ||
         dynamic_cast<CTaskListBox*>(object) != nullptr ||
         dynamic_cast<CIntrayListBox*>(object) != nullptr;
}

}  // namespace

void InstallEntryListHooks() {
  CAgendaFrame::SetNoteAreaFactory(CNoteView::Make);
  CAgendaFrame::SetTaskAreaFactory(CTaskListBox::MakeDayList);
  // Each month cell lists its day's entries.
  CMonthView::SetCellListFactory(CMonthDayList::Make);
  // Installed once, unless other services were installed over it since.
  static MonthCellPopupServices* monthCells = nullptr;
  if (monthCells == nullptr || GetPopupServices() != monthCells) {
    monthCells = new MonthCellPopupServices(GetPopupServices());
    SetPopupServices(monthCells);
  }

  // The move and duplicate dialogs: for the note-list rows, and for the
  // time grid's selected meeting (chained: a selection without an entry
  // goes to the hook set before).
  CEntryListHooks& lists = CEntryListHooks::Get();
  lists.operateOnEntry = [](Widget parent, CBroadcaster* notify, const VELAPI_xInstanceId& instance,
                            uint32_t mode) {
    return COperateOnEntry::Run(parent, notify, instance, mode);
  };
  lists.operateOnNote = [](Widget parent, CBroadcaster* notify, const VELAPI_xInstanceId& instance,
                           uint32_t mode) {
    return COperateOnNote::Run(parent, notify, instance, mode);
  };
  CAgendaHooks agenda = GetAgendaHooks();
  auto operate = [](CAgendaHooks::SelectionHook before, uint32_t mode) {
    return [before, mode](CPopupOwner* window, CAgendaObject* object) {
      KDR_Event* entry = object != nullptr ? object->GetSelectedEvent() : nullptr;
      if (entry == nullptr) {
        if (before) before(window, object);
        return;
      }
      if (entry->IsNote() || entry->IsDayEvent())
        COperateOnNote::Run(CWindowCore::GetActiveShell(), nullptr, entry->GetInstId(), mode);
      else
        COperateOnEntry::Run(CWindowCore::GetActiveShell(), nullptr, entry->GetInstId(), mode);
    };
  };
  agenda.duplicateSelection = operate(agenda.duplicateSelection, kOperateDuplicate);
  agenda.rescheduleSelection = operate(agenda.rescheduleSelection, kOperateMove);
  // A drag in the time grid moves a timed entry as Reschedule's OK does.
  auto moveBefore = agenda.moveSelection;
  agenda.moveSelection = [moveBefore](CPopupOwner* window, CAgendaObject* object,
                                      uint32_t localStart) {
    KDR_Event* entry = object != nullptr ? object->GetSelectedEvent() : nullptr;
    if (entry == nullptr || entry->IsNote() || entry->IsDayEvent() || entry->IsHoliday()) {
      if (moveBefore) moveBefore(window, object, localStart);
      return;
    }
    COperateOnEntry::MoveByDrag(CWindowCore::GetActiveShell(), entry->GetInstId(), localStart);
  };
  SetAgendaHooks(agenda);

  CommandHooks& hooks = CommandHooks::Get();
  // The task window (OPENTASKS, OPENTASKSDESIGNATE, a restored one); its
  // SHOW... and SORTBY... commands. A failure while it is built was
  // reported: no window.
  hooks.openTaskWindow = [](const WindowOpenArgs& args) -> CWindow* {
    try {
      return new CTaskWindow("CTaskWindow", args.owner, args.ownerKind == 2 ? 2 : 1, args.iconic,
                             args.show, args.rect, args.first, args.second);
    } catch (int) {
      return nullptr;
    }
  };
  auto windows = hooks.windowOperation;
  hooks.windowOperation = [windows](CWindow* window, WindowOp op, int argument) -> int {
    CTaskWindow* tasks = window != nullptr && CWindow::IsLiveWindow(window)
                             ? dynamic_cast<CTaskWindow*>(window->GetTaskWindow())
                             : nullptr;
    if (tasks != nullptr && op == WindowOp::kTaskShow) {
      // SHOWACTIVETASKS, SHOWALLTASKS, SHOWCOMPLETETASKS, SHOWINCOMPLETETASKS.
      static const uint32_t kTypes[] = {kTaskShowActive, kTaskShowAll, kTaskShowCompleted,
                                        kTaskShowIncomplete};
      if (argument >= 0 && argument < 4) tasks->SetShowType(kTypes[argument]);
      return 0;
    }
    if (tasks != nullptr && op == WindowOp::kTaskSort) {
      tasks->SetSortKey(static_cast<uint32_t>(argument / 16));
      return 0;
    }
    return windows ? windows(window, op, argument) : 0;
  };

  auto before = hooks.viewOperation;
  hooks.viewOperation = [before](CAgendaObjectBase* view, ViewOp op, int first, int second) {
    CAgendaObject* object = dynamic_cast<CAgendaObject*>(view);
    if (object != nullptr) {
      switch (op) {
        case ViewOp::kDuplicate:
          object->DuplicateSelection();
          return;
        case ViewOp::kReschedule:
          object->RescheduleSelection();
          return;
        case ViewOp::kSetCompletion:
          object->SetCompleted(first != 0);
          return;
        case ViewOp::kPrint:
          // PRINTSELECTION: a row prints its entry or task, a list each
          // selected row's.
          if (IsEntryListObject(object)) {
            object->PrintSelection();
            return;
          }
          break;
        default:
          break;
      }
    }
    if (before) before(view, op, first, second);
  };
}
