// The printer command: the configuration's command line, run by /bin/sh
// with the output file's path after it (quotes, variables and pipes of the
// line work as in a shell). The path is handed over as the shell's $1
// ("/bin/sh -c 'COMMAND \"$1\"' sh PATH"), so the shell never reads it as
// text of its own. The child reads /dev/null, writes into two pipes
// and keeps no other descriptor of the program. The caller waits until
// both pipes are closed (at most 64 KiB of each is kept, the rest read and
// dropped), then reaps its own child by pid. A command that outlasts the
// time limit gets SIGTERM, then SIGKILL, and fails.
#ifndef QV_PRINT_DIALOGS_KDR_PRINTERCOMMAND_H
#define QV_PRINT_DIALOGS_KDR_PRINTERCOMMAND_H

#include <string>

struct KDR_CommandOutcome {
  int code = 0;            // 0, or 502 pipe, 503 fork, 507 reading failed
  bool failed = false;     // anything on standard error, a bad exit, no start,
                           // an empty command
  std::string output;      // standard output (at most 64 KiB)
  std::string errors;      // standard error (at most 64 KiB)
  std::string reason;      // a one-line reason of our own, or empty
  std::string statusText;  // message 4190 or 4191, composed
};

// Runs the command on the file and composes the status text. The command
// line shown is "<command> <path>\n".
void KDR_RunPrinterCommand(const char* command, const char* path, KDR_CommandOutcome& outcome);

// The time limit of a printer command in milliseconds (120 s unless set).
void KDR_SetPrinterCommandTimeout(int milliseconds);

#endif
