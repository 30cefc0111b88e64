/*
 * Decides from the command line whether the program starts normally, prints its usage or passes
 * commands to a remote-control runner. ParseCommandLine drives it: it first finds the program's
 * directory and the browser, keeps both in file-level strings for the getters, then parses the
 * arguments and acts on the outcome. Parsing and locating only return values, while the printing
 * and the exit happen in ParseCommandLine and PrintUsage. A replacement runner has to be set
 * before ParseCommandLine is called, since a remote outcome ends the process there.
 */
#include "app/CommandLine.h"

#include <X11/Intrinsic.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/RemoteControl.h"
#include "foundation/KDR_String.h"
#include "platform/xmt/xmt.h"
#include "foundation/CFile.h"

namespace {

// The kMsgOpt entries hold the spelling of the options themselves, so the parser compares
// arguments with loaded text. A changed option text has to be matched in its kMsgUsage line, which
// is a separate message.
enum : uint16_t {
  kMsgInvalidOption = 4600,
  kMsgMustPrecede = 4601,
  kMsgOnlyOne = 4602,
  kMsgUsage = 4608,
  kMsgOptH = 4609,
  kMsgOptHelp = 4610,
  kMsgUsageHelp = 4611,
  kMsgUsageDisplay = 4613,
  kMsgOptRemote = 4614,
  kMsgUsageRemote = 4615,
  kMsgOptId = 4616,
  kMsgUsageId = 4617,
  kMsgOptNoRaise = 4620,
  kMsgUsageNoRaise = 4621,
  kMsgProgramName = 18002,
};

const char kBrowserName[] = "quorvane";

std::string g_programDirectory;
std::string g_browserPath;
RemoteControlRunner g_remoteRunner;

std::string Message(uint16_t id) {
  KDR_String text;
  text.LoadString(id);
  return text.GetBuffer();
}

bool IsOption(const char* arg, uint16_t id) {
  return strcmp(arg, Message(id).c_str()) == 0;
}

// The search path of the program: every ":" of $PATH becomes "/%N:" and
// "/%N" ends it.
std::string SearchTemplates(const char* path) {
  std::string templates;
  for (const char* p = path != nullptr ? path : ""; *p != '\0'; ++p) {
    if (*p == ':')
      templates += "/%N:";
    else
      templates += *p;
  }
  templates += "/%N";
  return templates;
}

// The full path of `name` along the templates, or "".
std::string FindAlong(const std::string& templates, const char* name) {
  String found = XmtFindFile(nullptr, nullptr, name, nullptr, nullptr,
                             templates.c_str(), 0);
  // The found name is copied into a std::string first, because the Xt allocation has to be
  // released with XtFree.
  if (found == nullptr) return std::string();
  std::string result(found);
  XtFree(found);
  return result;
}

// "/opt/bin/prog" gives "/opt/bin", and a name without a slash comes back whole. "/prog" gives an
// empty string, which still forms a correct path once LocateProgram appends "/" and a file name.
std::string DirectoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(0, slash);
}

// sscanf with exactly one conversion.
bool ReadWindowId(const char* text, unsigned long& id) {
  long decimal = 0;
  char extra = 0;
  if (sscanf(text, " %ld %c", &decimal, &extra) == 1) {
    id = static_cast<unsigned long>(decimal);
    return true;
  }
  unsigned long hex = 0;
  if (sscanf(text, " 0x%lx %c", &hex, &extra) == 1) {
    id = hex;
    return true;
  }
  return false;
}

// The message receives the program name, the option and the offending text in that order; callers
// pass "" when there is no third part.
std::string FormatError(uint16_t id, const char* option, const char* other) {
  KDR_String text;
  std::string program = Message(kMsgProgramName);
  text.FormatMessage(id, program.c_str(), option, other);
  return text.GetBuffer();
}

}  // namespace

// Stops at the first help option or error, so whichever comes first on the line decides. Arguments
// that match no option are skipped without an error.
CommandLineOptions ParseCommandLineOptions(int argc, char** argv) {
  CommandLineOptions options;
  const std::string remote = Message(kMsgOptRemote);
  const std::string noRaise = Message(kMsgOptNoRaise);
  const std::string idOption = Message(kMsgOptId);
  bool idGiven = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg == nullptr) break;
    if (IsOption(arg, kMsgOptH) || IsOption(arg, kMsgOptHelp)) {
      options.outcome = CommandLineOptions::kHelp;
      return options;
    }
    if (remote == arg) {
      // The command must be present, not empty and not start with '-', so an option that follows
      // directly is reported instead of being taken as the command.
      const char* command = i + 1 < argc ? argv[i + 1] : nullptr;
      if (command == nullptr || command[0] == '\0' || command[0] == '-') {
        options.outcome = CommandLineOptions::kError;
        options.error = FormatError(kMsgInvalidOption, remote.c_str(),
                                    command != nullptr ? command : "");
        return options;
      }
      options.remoteEntries.push_back(command);
      // Steps over the command, which would otherwise be examined as an option in the next round.
      ++i;
    } else if (noRaise == arg) {
      // The option joins the same list as the commands, so the runner sees its position among
      // them. It also makes the list non-empty: a window id after it is refused, and alone it
      // already gives the remote outcome.
      options.remoteEntries.push_back(noRaise);
    } else if (idOption == arg) {
      if (!options.remoteEntries.empty()) {
        options.outcome = CommandLineOptions::kError;
        options.error =
            FormatError(kMsgMustPrecede, idOption.c_str(), remote.c_str());
        return options;
      }
      if (idGiven) {
        options.outcome = CommandLineOptions::kError;
        options.error = FormatError(kMsgOnlyOne, idOption.c_str(), "");
        return options;
      }
      const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
      if (value == nullptr || !ReadWindowId(value, options.windowId)) {
        options.outcome = CommandLineOptions::kError;
        options.error = FormatError(kMsgInvalidOption, idOption.c_str(),
                                    value != nullptr ? value : "");
        return options;
      }
      idGiven = true;
      ++i;
    }
  }
  if (!options.remoteEntries.empty())
    options.outcome = CommandLineOptions::kRemote;
  return options;
}

// Handles three cases: a program path with a slash gives the directory directly, a bare name is
// looked up along the search path, and a name not found is kept as the directory.
ProgramLocation LocateProgram(const char* programPath, const char* path) {
  ProgramLocation location;
  const std::string program = programPath != nullptr ? programPath : "";
  const std::string templates = SearchTemplates(path);
  if (program.find('/') != std::string::npos) {
    location.directory = DirectoryOf(program);
  } else {
    std::string found =
        program.empty() ? std::string() : FindAlong(templates, program.c_str());
    if (!found.empty()) {
      location.directory = DirectoryOf(found);
      // A search path entry of "." is replaced by the working directory, so the result stays valid
      // after a later chdir. If getcwd fails, "." remains.
      if (location.directory == ".") {
        char cwd[512];
        if (getcwd(cwd, sizeof cwd) != nullptr) location.directory = cwd;
      }
    } else {
      // Not found: the directory stays the program path as given.
      location.directory = program;
      if (!FindAlong(templates, kBrowserName).empty())
        location.browserPath = kBrowserName;
    }
  }
  // A browser beside the program is preferred to one on the search path: for "/opt/bin/prog" the
  // first candidate is "/opt/bin/quorvane". When neither exists the path stays empty.
  if (location.browserPath.empty()) {
    std::string candidate = location.directory + "/" + kBrowserName;
    if (CFile(candidate.c_str()).IsExecutable())
      location.browserPath = candidate;
    else if (!FindAlong(templates, kBrowserName).empty())
      location.browserPath = kBrowserName;
  }
  return location;
}

std::string GetUsageText() {
  std::string remoteLine = Message(kMsgUsageRemote);
  // The program name goes in as text: the line is never a printf format.
  KDR_String line(remoteLine.c_str());
  line.ReplaceFirst("%s", 0, Message(kMsgProgramName).c_str());
  std::string text = "\n" + Message(kMsgUsage) + "\n\n";
  text += Message(kMsgUsageHelp) + "\n";
  text += Message(kMsgUsageDisplay) + "\n";
  text += std::string(line.GetBuffer()) + "\n";
  text += Message(kMsgUsageId) + "\n";
  text += Message(kMsgUsageNoRaise) + "\n";
  text += "\n";
  return text;
}

// Does not return. A status of -1 reaches a Unix shell as 255.
void PrintUsage(int status) {
  std::string text = GetUsageText();
  fputs(text.c_str(), stderr);
  fflush(stderr);
  exit(status);
}

// Returns only for a normal start; the other outcomes end in exit, which is why the help and error
// cases need no break.
void ParseCommandLine(Display* display, int argc, char** argv) {
  ProgramLocation location =
      LocateProgram(argc > 0 ? argv[0] : nullptr, getenv("PATH"));
  g_programDirectory = location.directory;
  g_browserPath = location.browserPath;
  SetBrowserPath(location.browserPath);
  CommandLineOptions options = ParseCommandLineOptions(argc, argv);
  switch (options.outcome) {
    case CommandLineOptions::kStart:
      return;
    case CommandLineOptions::kHelp:
      PrintUsage(0);
    case CommandLineOptions::kError:
      fputs(options.error.c_str(), stderr);
      fputc('\n', stderr);
      PrintUsage(-1);
    case CommandLineOptions::kRemote: {
      int status =
          g_remoteRunner
              ? g_remoteRunner(display, options.windowId, options.remoteEntries)
              : RemoteControl_Run(display, options.windowId, options.remoteEntries);
      fflush(stdout);
      exit(status);
    }
  }
}

// The pointer belongs to the file-level string, so it holds only until the next ParseCommandLine;
// before the first one the text is empty.
const char* GetProgramDirectory() { return g_programDirectory.c_str(); }
const char* GetBrowserPath() { return g_browserPath.c_str(); }

// Setting an empty runner brings RemoteControl_Run back.
void SetRemoteControlRunner(RemoteControlRunner runner) {
  g_remoteRunner = std::move(runner);
}
