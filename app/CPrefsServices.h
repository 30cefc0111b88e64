// The application's answers from the preference blocks: the data layer's
// date and time formats (KDR_GenPrefsDlog::InstallDataFormats, unless a
// formats object is set), the command hooks
// of the mail application's presence, the show-icons toggle, the time-slot steps and the
// periodic refresh, and the popup services' questions on mail, icons and
// reminders (the base that the agenda windows' services pass on to).
//
// InstallPrefsServices keeps hooks that are already set (a test's or a
// later layer's) and installs the popup services only when none are. Call
// it once, before the agenda windows install theirs. No result codes: the
// block writes report their own failures.
#ifndef QV_APP_CPREFSSERVICES_H
#define QV_APP_CPREFSSERVICES_H

void InstallPrefsServices();

#endif
