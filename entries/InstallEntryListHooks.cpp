#include "entries/InstallEntryListHooks.h"

#include "app/CommandHooks.h"
#include "entries/CNoteView.h"
#include "views/core/CAgendaObject.h"
#include "views/motif/CAgendaFrame.h"

void InstallEntryListHooks() {
  CAgendaFrame::SetNoteAreaFactory(CNoteView::Make);

  CommandHooks& hooks = CommandHooks::Get();
  auto before = hooks.viewOperation;
  hooks.viewOperation = [before](CAgendaObjectBase* view, ViewOp op, int first, int second) {
    CAgendaObject* object = dynamic_cast<CAgendaObject*>(view);
    if (object != nullptr) {
      switch (op) {
        case ViewOp::kDuplicate:
          if (object->CanDuplicate()) object->DuplicateSelection();
          return;
        case ViewOp::kReschedule:
          if (object->CanReschedule()) object->RescheduleSelection();
          return;
        case ViewOp::kSetCompletion:
          object->SetCompleted(first != 0);
          return;
        default:
          break;
      }
    }
    if (before) before(view, op, first, second);
  };
}
