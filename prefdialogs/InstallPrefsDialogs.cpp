// The preference dialogs' installer.
#include "prefdialogs/InstallPrefsDialogs.h"

#include "app/CStartupHooks.h"
#include "app/CommandHooks.h"
#include "prefdialogs/CColorEntries.h"
#include "prefdialogs/CSchedPrefsDlog.h"
#include "prefdialogs/PrefTabDialogs.h"

namespace {

// True when the dialog is one of ours; `ok` then holds its answer.
bool RunPrefsDialog(CommandDialog dialog, Widget parent, bool& ok) {
  // A Run without a result counts as answered with true, however the user closed the dialog;
  // agenda and colour preferences pass on their own answer. The default leaves ok alone, and its
  // false sends the request to the previous handler.
  switch (dialog) {
    case CommandDialog::kGeneralPrefs:
      CGenPrefs::Run(parent);
      ok = true;
      return true;
    case CommandDialog::kAgendaPrefs:
      ok = CAgendaPrefs::Run(parent);
      return true;
    case CommandDialog::kEntryDefaults:
      CDefPrefs::Run(parent);
      ok = true;
      return true;
    case CommandDialog::kIntrayPrefs:
      CIntrayPrefs::Run(parent);
      ok = true;
      return true;
    case CommandDialog::kScheduling:
      CSchedPrefsDlog::Run(parent);
      ok = true;
      return true;
    case CommandDialog::kHolidays:
      CHolidays::Run(parent);
      ok = true;
      return true;
    case CommandDialog::kColors:
      ok = CColorEntries::Run(parent);
      return true;
    default:
      return false;
  }
}

}  // namespace

void InstallPrefsDialogs() {
  CommandHooks& hooks = CommandHooks::Get();
  // Taken before the hook is replaced and captured by value. Read later, it would be the new
  // handler, which would then call itself.
  auto previous = hooks.runDialog;
  hooks.runDialog = [previous](CommandDialog dialog, Widget parent, CWindow* window) -> bool {
    bool ok = false;
    if (RunPrefsDialog(dialog, parent, ok)) return ok;
    // The window matters only to the earlier handler. Where none was installed, an unknown dialog
    // is answered with false.
    return previous ? previous(dialog, parent, window) : false;
  };
  CStartupHooks::Get().registerHolidaysActions = CHolidays::RegisterActions;
}
