// The dialogs of the application layer itself on the chained
// `CommandHooks::runDialog`: Change Password (CChangePassword::Run over the
// parent, not forced) and Launch Mail (the general preferences' mail
// application). Every other code goes on to the hook set before.
#ifndef QV_APP_CAPPLICATIONDIALOGS_H
#define QV_APP_CAPPLICATIONDIALOGS_H

void InstallApplicationDialogs();

#endif
