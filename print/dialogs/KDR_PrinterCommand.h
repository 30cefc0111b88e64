// The printer command: the configuration's command line and the output
// file's path, written as one line into a temporary shell script (mode
// 0775) that is then run. The path is written as it is when it holds only
// letters, digits and "/._-+,=@%:", and in single quotes otherwise, so that
// the shell never reads it as text of its own. The child reads /dev/null,
// writes into two pipes and keeps no other descriptor of the program. The
// caller reads both pipes while the command runs (at most 64 KiB of each
// is kept, the rest read and dropped) and waits until it has ended.
#ifndef QV_PRINT_DIALOGS_KDR_PRINTERCOMMAND_H
#define QV_PRINT_DIALOGS_KDR_PRINTERCOMMAND_H

#include <string>

class CFile;

struct KDR_CommandOutcome {
  bool failed = false;     // anything on standard error, an exit status other
                           // than 0, or an end by a signal
  std::string output;      // standard output (at most 64 KiB)
  std::string errors;      // standard error (at most 64 KiB)
  std::string statusText;  // message 4190 or 4191, composed
};

// The script's one line: the command, a blank, the path (quoted where
// needed) and a newline.
std::string KDR_PrinterScriptLine(const char* command, const char* path);

// Writes the script into `script` (reopened "w+", written, closed, mode
// 0775), runs it and composes the status text with the command line
// "<command> <path>\n". Answers 0, the script file's error code, 502 (a
// pipe), 503 (fork), 505 (closing a write end) or 507 (reading a pipe);
// the status text is empty after a code.
int KDR_RunPrinterCommand(const char* command, const char* path, CFile& script,
                          KDR_CommandOutcome& outcome);

#endif
