// The mail launcher: starts the mail application named by the general
// preferences as a separate process, looked up along PATH (execvp; the
// name is one program name and is never split or given to a shell), with
// the argument vector (MailAppPath) or (MailAppPath, "-iconic") when
// StartMail is set. The mail application keeps only standard input, output
// and error open. When the program cannot be started it writes message
// 22456 and a newline to standard error and ends with status 127.
//
// The launcher starts it through a short-lived intermediate child, which
// it waits for by its pid before returning: the mail application is then
// nobody's child in this program, so no zombie is ever left here and no
// other child of the program is reaped.
#ifndef QV_PREFS_KDR_MAILLAUNCHER_H
#define QV_PREFS_KDR_MAILLAUNCHER_H

#include <sys/types.h>

#include "prefs/KDR_GenPrefs.h"

// Starts the mail application and returns its pid. When a fork fails,
// shows message 22457 (the path and fork's result, -1) in an error box and
// returns -1.
pid_t KDR_StartMailApplication(const KDR_GenPrefs& prefs);

#endif
