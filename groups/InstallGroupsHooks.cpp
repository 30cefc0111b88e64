/*
 * Connects the agenda and group dialogs to the callers that reach them through hooks.
 * InstallGroupsHooks() stores small functions in the shared CommandHooks and CDatabaseHooks
 * objects and in CGroupWindow; each turns the caller's arguments into a dialog's Run call and the
 * answer back into the form the hook expects. runDialog is chained: dialogs not handled here go to
 * the function that was installed before. ChangeGroup does more than pass on a call, as it builds
 * the member map first and filters it afterwards.
 */
#include "groups/InstallGroupsHooks.h"

#include "app/CommandHooks.h"
#include "data/KDR_SharedDataScope.h"
#include "groups/CConflictFound.h"
#include "groups/CManageGroups.h"
#include "groups/COpenAgendaOrTask.h"
#include "groups/COpenGroupOrDesignate.h"
#include "groups/CSelectDesignate.h"
#include "groups/CWhereIs.h"
#include "groups/core/KDR_GroupsReport.h"
#include "ui/CDatabaseHooks.h"
#include "ui/CWindowCore.h"
#include "ui/KDR_ErrorMotif.h"
#include "views/agenda/KDR_GroupFrame.h"
#include "views/motif/CGroupWindow.h"

namespace {

// The Change Group of a group window: the member dialog over a copy of the
// window's members, in mode 2 (3 for a window opened as designate); the
// members the acting user may not invite are listed and left out.
bool ChangeGroup(CGroupWindow* window, KDR_ItemMap& members) {
  // Without a database or a window there is nothing to edit, and the answer is the same as for
  // Cancel.
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database == nullptr || window == nullptr) return false;
  const VELAPI_xItemId owner = window->GetOwnerId();
  // The dialog edits its map in place, so it gets this copy; `members` is written only at the very
  // end.
  KDR_ItemMap copy;
  for (const VELAPI_xItemId& id : window->GetGroupFrame()->GetColumnOwners()) {
    VELAPI_Item record;
    database->ItemGetById(id, record);
    copy.AddTail(id, record);
  }
  // Access mode 2 marks a window opened as designate. `clear` is passed as false below because the
  // dialog starts from the members the window already has.
  const int mode = window->GetAccessMode() == 2 ? 3 : 2;
  bool groupView = true;
  Widget parent = CWindowCore::GetActiveShell();
  if (!COpenGroupOrDesignate::Run(parent, copy, owner, mode, false, groupView))
    return false;
  CommandHooks& hooks = CommandHooks::Get();
  if (hooks.splitUninvitable) {
    KDR_ItemMap refused;
    {
      // The inner braces end the shared-data scope before showUsers puts up its message, so the
      // scope is not held while the user reads it.
      KDR_SharedDataScope scope(database, 1, 0);
      hooks.splitUninvitable(owner, copy, refused);
    }
    // The group frame's own pair of the "Unable to Invite..." texts.
    if (refused.GetSize() != 0 && hooks.showUsers) hooks.showUsers(parent, refused, 22312, 22313);
  }
  // If nobody is left after the split, the change is dropped and the window keeps its members.
  if (copy.GetSize() == 0) return false;
  members = copy;
  return true;
}

}  // namespace

void InstallGroupsHooks() {
  groupsreport::SetDirectoryReport(&ReportDirectoryError);
  CommandHooks& hooks = CommandHooks::Get();
  hooks.openAgendaOrTask = [](Widget parent, int mode, VELAPI_xItemId& owner) {
    return COpenAgendaOrTask::Run(parent, owner, mode == 1);
  };
  hooks.openGroupOrDesignate = [](Widget parent, const VELAPI_xItemId& owner, int mode,
                                  KDR_ItemMap& members, int& result) {
    bool groupView = mode != 0;
    const bool ok = COpenGroupOrDesignate::Run(parent, members, owner, mode, true, groupView);
    // Written on Cancel too, since Run sets groupView in every case.
    result = groupView ? 1 : 0;
    return ok;
  };
  hooks.selectDesignate = [](Widget parent, const KDR_ItemMap& grantors, VELAPI_xItemId& chosen) {
    // Run takes a map it could change while the hook promises a const one, hence the copy.
    KDR_ItemMap copy(grantors);
    return CSelectDesignate::Run(parent, copy, chosen);
  };
  // The earlier function must be saved before the assignment below replaces it; the lambda keeps
  // its own copy.
  auto previous = hooks.runDialog;
  hooks.runDialog = [previous](CommandDialog dialog, Widget parent, CWindow* window) -> bool {
    switch (dialog) {
      case CommandDialog::kManageGroups:
        // True means the command was handled here, not that the user confirmed anything.
        CManageGroups::Run(parent);
        return true;
      case CommandDialog::kWhereIs:
        CWhereIs::Run(parent);
        return true;
      default:
        // With no earlier function installed, an unknown dialog is answered with false.
        return previous ? previous(dialog, parent, window) : false;
    }
  };
  CDatabaseHooks::Get().askConflicts = [](Widget parent, KDR_Database& database,
                                          const VELAPI_xInstanceId& instance, BK_LIST items,
                                          uint32_t start, uint32_t duration) {
    // The data layer expects a number, so the dialog's yes or no becomes 1 or 0.
    return CConflictFound::Run(parent, &database, &instance, items, start, duration) ? 1 : 0;
  };
  CGroupWindow::SetChangeGroupHook(&ChangeGroup);
}
