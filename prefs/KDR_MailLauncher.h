// The mail launcher: starts the mail application named by the general
// preferences as a child process, looked up along PATH (execvp; the name
// is one program name and is never split or given to a shell), with the
// argument vector (MailAppPath) or (MailAppPath, "-iconic") when StartMail
// is set. The child keeps only standard input, output and error open. When
// the program cannot be started the child writes message 22456 and a
// newline to standard error and ends with status 127.
//
// The launcher reaps only the children it started, by their pids: each
// launch first collects those that have ended, so no zombie outlives the
// next launch; KDR_ReapMailApplications does it at any other time.
#ifndef QV_PREFS_KDR_MAILLAUNCHER_H
#define QV_PREFS_KDR_MAILLAUNCHER_H

#include <sys/types.h>

#include <utility>
#include <vector>

#include "prefs/KDR_GenPrefs.h"

// Starts the child and returns its pid at once. When fork fails, shows
// message 22457 (the path and fork's result) in an error box and returns
// -1.
pid_t KDR_StartMailApplication(const KDR_GenPrefs& prefs);

// Reaps the launched children that have ended, without waiting: their
// pids with their wait statuses. A child already reaped elsewhere is
// forgotten.
std::vector<std::pair<pid_t, int>> KDR_ReapMailApplications();

#endif
