/*
 * Sets up a window's popup menu for the current selection and pops it up, once for entries and
 * once for task lists. Both paths choose the item set first, then make the shared commands
 * sensitive, then let the selection and last the menu bar take items away. That order matters: the
 * reset would undo any refusal made before it. The permissions on a single selected entry or task
 * go along with the popup call.
 */
#include "views/motif/AgendaPopup.h"

#include <Xm/Xm.h>

#include "app/CommandHooks.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_Task.h"
#include "data/CAgendaObjectBase.h"
#include "ui/CMenuObject.h"
#include "ui/CPopupMenu.h"
#include "ui/CWindow.h"
#include "views/core/CAgendaObject.h"

namespace {

// The items whose commands the menu bar holds as well.
const uint32_t kMenuBarCommands[] = {
    CMD_CUT,          CMD_COPY,          CMD_DELETESELECTION,     CMD_FINDENTRY,
    CMD_EDITSELECTION, CMD_DUPLICATESELECTION, CMD_RESCHEDULESELECTION,
    CMD_PRINTSELECTION, CMD_NEWEVENT,    CMD_NEWNOTE,             CMD_NEWDAYEVENT,
    CMD_NEWTASK,      CMD_VIEWDAY,       CMD_VIEWWEEK,            CMD_VIEWMONTH};

// Can only take sensitivity away. A command greyed in the bar is greyed in the popup, while one
// the bar allows keeps whatever the selection decided.
void FollowMenuBar(CWindow* window, CPopupMenu* menu) {
  CMenuObject* bar = window->GetMenuObject();
  if (bar == nullptr) return;
  for (uint32_t command : kMenuBarCommands) {
    Widget item = menu->GetItemWidget(command);
    Widget barItem = bar->GetWidgetForCommand(command);
    if (item == nullptr || barItem == nullptr || !XtIsManaged(item)) continue;
    if (!XtIsSensitive(barItem)) XtSetSensitive(item, False);
  }
}

}  // namespace

void PopupAgendaMenu(CWindow* window, XEvent* event, uint32_t viewKind, uint32_t kind) {
  CPopupMenu* menu = window != nullptr ? window->GetPopupMenu() : nullptr;
  if (menu == nullptr) return;
  CAgendaObjectBase* object = window->GetCurrentObject();
  KDR_Event* entry = object != nullptr ? object->GetSelectedEvent() : nullptr;
  const bool several = object != nullptr && object->IsMultipleSelection();
  // A multiple selection may come without a single selected event, so a null entry alone does not
  // mean that nothing is selected.
  if (entry == nullptr && !several)
    menu->SetNothingSelected();
  else
    menu->SetSeveralSelected(several);
  menu->SetViewKind(viewKind);
  menu->SetKind(kind);

  uint32_t perms = 0;
  bool reply = false;
  KDR_Database* database = KDR_Database::GetDatabase();
  if (entry != nullptr && database != nullptr) {
    const VELAPI_xItemId owner = window->GetOwnerId();
    perms = entry->GetPerms(database->GetSharedData(), database->GetItemId(), owner, false);
    // A permission of 2 already rules the reply items out, and so does an empty viewOperation
    // hook.
    reply = perms >= 3 && entry->IsAttendanceOf(owner) &&
            static_cast<bool>(CommandHooks::Get().viewOperation);
  }
  // Every item sensitive to begin with: the selection and the window's
  // states take away what does not apply now.
  for (uint32_t command : kMenuBarCommands) menu->SetItemSensitive(command, true);
  if (object != nullptr) menu->UpdateFromSelection(object, reply);
  FollowMenuBar(window, menu);
  // Without a single entry there is nothing to take permissions from, so the menu opens by
  // position alone, even for a multiple selection.
  if (entry != nullptr)
    menu->PopupForEntries(event, entry, perms);
  else
    menu->PopupAt(event);
}

bool PopupTaskListMenu(CWindow* window, XEvent* event, uint32_t viewKind,
                       const VELAPI_xItemId& user) {
  CPopupMenu* menu = window != nullptr ? window->GetPopupMenu() : nullptr;
  auto* object = window != nullptr ? dynamic_cast<CAgendaObject*>(window->GetCurrentObject())
                                   : nullptr;
  // All refusals come before the first change to the menu, so a false answer leaves it as it was.
  if (menu == nullptr || object == nullptr || !object->IsTaskList()) return false;
  const bool several = object->IsMultipleSelection();
  KDR_Task* task = object->GetSelectedTask();
  if (task == nullptr && !several) return false;
  menu->SetSeveralSelected(several);
  menu->SetViewKind(viewKind);
  menu->SetKind(kPopupKindTasks);
  for (uint32_t command : kMenuBarCommands) menu->SetItemSensitive(command, true);
  menu->UpdateFromSelection(object, false);
  // The last two arguments are negated answers: a selection that can be marked completed but not
  // the reverse passes true, then false.
  menu->ShowTaskCompletion(object->CanToggleCompletion(), !object->CanMarkNotCompleted(),
                           !object->CanMarkCompleted());
  FollowMenuBar(window, menu);
  uint32_t perms = 0;
  KDR_Database* database = KDR_Database::GetDatabase();
  if (task != nullptr && database != nullptr)
    perms = task->GetPerms(database->GetSharedData(), user);
  // For several tasks without a single one, this passes a null task and permission 0.
  menu->PopupForTasks(event, task, perms);
  return true;
}
