// The preference dialogs' installer: answers the command dialogs of the
// general, agenda, entry-default, in-tray, scheduling, holiday and colour
// preferences and passes every other dialog on to the answer installed
// before; registers the holidays dialog's title-field action at start-up.
#ifndef QV_PREFDIALOGS_INSTALLPREFSDIALOGS_H
#define QV_PREFDIALOGS_INSTALLPREFSDIALOGS_H

void InstallPrefsDialogs();

#endif
