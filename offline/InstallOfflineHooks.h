// The off-line work's installer: the data object's download, upload,
// reconciliation and settings hooks, the loading of the off-line settings
// at start-up, and the dialogs of the Download and Off-line... commands.
#ifndef QV_OFFLINE_INSTALLOFFLINEHOOKS_H
#define QV_OFFLINE_INSTALLOFFLINEHOOKS_H

void InstallOfflineHooks();

#endif
