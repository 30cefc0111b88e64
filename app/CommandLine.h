// The command line: the program's directory and the web browser's path,
// the options left after the toolkit has taken its own (-display, -xrm,
// ...), and the usage text.
//
//   -h, -help          the usage text on standard error; status 0
//   -remote <command>  a remote command (repeatable; not empty, not "-...")
//   -noraise           the commands after it are sent without raising
//   -id <window-id>    decimal or 0x hexadecimal; once, before every
//                      -remote and -noraise
// Any other argument is ignored. An option error prints its message and
// the usage text on standard error and ends the process with status 255.
// With remote entries the remote-control client runs and its status ends
// the process.
#ifndef QV_APP_COMMANDLINE_H
#define QV_APP_COMMANDLINE_H

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

// What the options asked for.
struct CommandLineOptions {
  enum Outcome {
    kStart,   // no help and no remote entries: the start-up goes on
    kHelp,    // -h or -help
    kError,   // an option error; `error` holds its message
    kRemote,  // remote entries were given
  };
  Outcome outcome = kStart;
  std::string error;
  // The commands and "-noraise" markers, in command-line order.
  std::vector<std::string> remoteEntries;
  // The -id window, 0 when none was given.
  unsigned long windowId = 0;
};

// Reads the options from argv[1] on. The first help option or error ends
// the reading.
CommandLineOptions ParseCommandLineOptions(int argc, char** argv);

// Where the program and the browser are: `programPath` is argv[0], `path`
// the search path ($PATH). A path with a "/" gives its directory; a bare
// name is looked for along `path` ("." found there becomes the current
// directory). The browser is <directory>/quorvane when that is executable,
// else "quorvane" when that name is on the search path, else empty.
struct ProgramLocation {
  std::string directory;
  std::string browserPath;
};
ProgramLocation LocateProgram(const char* programPath, const char* path);

// The whole command-line step of the start-up: LocateProgram (kept for
// GetProgramDirectory and GetBrowserPath, and handed to the browser launch
// with SetBrowserPath), the options, then help, errors and remote entries
// end the process; returns only for kStart.
void ParseCommandLine(Display* display, int argc, char** argv);

// The usage text on standard error, then exit(status).
[[noreturn]] void PrintUsage(int status);
// The usage text itself.
std::string GetUsageText();

const char* GetProgramDirectory();
const char* GetBrowserPath();

// The remote-control client: display, window id or 0, entries; answers
// the process's exit status. RemoteControl_Run unless another is set
// (tests).
using RemoteControlRunner =
    std::function<int(Display* display, Window window,
                      const std::vector<std::string>& entries)>;
void SetRemoteControlRunner(RemoteControlRunner runner);

#endif
