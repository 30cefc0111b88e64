/*
 * Puts a handler in front of the shared dialog hook, answering two dialog codes and passing other
 * codes on.
 */
#include "app/CApplicationDialogs.h"

#include "app/CChangePasswd.h"
#include "app/CommandHooks.h"
#include "prefs/KDR_GenPrefsDlog.h"

void InstallApplicationDialogs() {
  CommandHooks& hooks = CommandHooks::Get();
  auto previous = hooks.runDialog;
  // The earlier hook is captured by value, since the local variable ends with this function.
  hooks.runDialog = [previous](CommandDialog dialog, Widget parent, CWindow* window) -> bool {
    switch (dialog) {
      case CommandDialog::kChangePassword:
        return CChangePassword::Run(parent, 0);
      case CommandDialog::kLaunchMail:
        LaunchMailApplication();
        return true;
      default:
        return previous ? previous(dialog, parent, window) : false;
    }
  };
}
