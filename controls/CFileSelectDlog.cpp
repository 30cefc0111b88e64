/*
 * Asks for a path in a Motif file selection dialog and returns once the user has answered. Run and
 * RunWithFile turn the caller's start into a folder to list and a name to offer; RunDialog then
 * creates the dialog and processes events in a loop of its own. The callbacks share a RunState on
 * its stack: they store the answer there, and the change of its result ends the loop. Timers and
 * other callbacks of the program can run meanwhile.
 */
#include "controls/CFileSelectDlog.h"

#include <Xm/DialogS.h>
#include <Xm/FileSB.h>
#include <Xm/Protocols.h>
#include <sys/stat.h>

#include <string>

#include "ui/CUtils.h"

namespace {
enum : uint16_t { kDirectoryTitle = 4506 };
enum { kRunning = 0, kConfirmed = 1, kCancelled = 2 };

struct RunState {
  int result = kRunning;
  std::string path;
};

XmString Make(const std::string& text) {
  return XmStringCreateLocalized(const_cast<char*>(text.c_str()));
}

std::string Unparse(XmString s) {
  if (s == nullptr) return "";
  char* text = static_cast<char*>(
      XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  std::string out = text != nullptr ? text : "";
  // The unparsed text is allocated for the caller and was copied above. XtFree accepts null.
  XtFree(text);
  return out;
}

void OkCB(Widget, XtPointer client, XtPointer call) {
  auto* state = static_cast<RunState*>(client);
  auto* cbs = static_cast<XmFileSelectionBoxCallbackStruct*>(call);
  // Copied, because the string belongs to the callback's data and is read only after the callback
  // has returned.
  state->path = Unparse(cbs->value);
  state->result = kConfirmed;
}

void CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<RunState*>(client)->result = kCancelled;
}

// With mustMatch set, Motif calls this instead of OkCB for a name that is not in the list. The
// result stays kRunning, so the dialog remains for another try.
void NoMatchCB(Widget, XtPointer, XtPointer) {}

bool RunDialog(Widget parent, int kind, const std::string& directory, const std::string& file,
               KDR_String& path, const char* mask, bool mustMatch, int flags) {
  RunState state;
  Arg args[8];
  Cardinal n = 0;
  XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL), ++n;
  XtSetArg(args[n], XmNmustMatch, mustMatch ? True : False), ++n;
  XtSetArg(args[n], XmNautoUnmanage, False), ++n;
  if (kind == CFileSelectDlog::kDirectory) {
    XtSetArg(args[n], XmNfileTypeMask, XmFILE_DIRECTORY), ++n;
  }
  Widget dialog = XmCreateFileSelectionDialog(parent, const_cast<char*>("fileSelection"), args, n);
  // Without a directory the current one is searched, and without a mask everything in it.
  XmString filter = Make(std::string(directory.empty() ? "." : directory) + "/" +
                         (mask != nullptr && *mask != '\0' ? mask : "*"));
  XmFileSelectionDoSearch(dialog, filter);
  XmStringFree(filter);
  // Offered after the search, which can itself rewrite the selection field.
  if (!file.empty()) {
    XmString selection = Make(file);
    XtVaSetValues(dialog, XmNtextString, selection, nullptr);
    XmStringFree(selection);
  }
  if (kind == CFileSelectDlog::kDirectory) {
    KDR_String title;
    title.LoadString(kDirectoryTitle);
    SetDialogTitle(dialog, title);
  }
  XtAddCallback(dialog, XmNokCallback, OkCB, &state);
  XtAddCallback(dialog, XmNcancelCallback, CancelCB, &state);
  XtAddCallback(dialog, XmNnoMatchCallback, NoMatchCB, &state);
  Widget shell = XtParent(dialog);
  // Closing the window from its frame counts as Cancel; otherwise the loop below would get no
  // result to end on.
  Atom close = XmInternAtom(XtDisplay(shell), const_cast<char*>("WM_DELETE_WINDOW"), False);
  XmAddWMProtocolCallback(shell, close, CancelCB, &state);
  XtManageChild(dialog);
  XtAppContext app = XtWidgetToApplicationContext(dialog);
  while (state.result == kRunning) XtAppProcessEvent(app, XtIMAll);
  // Called from a callback or an action, the toolkit destroys the shell
  // only once that event's dispatch returns: taken down now, so that the
  // caller's boxes and a dialog asked again are not shown over this one.
  XtUnmanageChild(dialog);
  XtPopdown(shell);
  XtDestroyWidget(shell);
  // The caller's path stays as it was unless the answer is accepted. An empty answer is accepted
  // only with kAnswerEmpty.
  if (state.result != kConfirmed) return false;
  if (state.path.empty() && (flags & CFileSelectDlog::kAnswerEmpty) == 0) return false;
  path = state.path.c_str();
  return true;
}

// A start that names a folder (an existing one, or any text ending in
// "/") is listed itself with nothing offered; a file's name is offered in
// its folder.
void Split(const KDR_String& start, std::string& directory, std::string& file) {
  std::string text = start.GetBuffer();
  struct stat info;
  if (!text.empty() &&
      (text.back() == '/' || (stat(text.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))) {
    directory = text;
    file = "";
    return;
  }
  size_t slash = text.rfind('/');
  if (slash == std::string::npos) {
    directory = "";
    file = text;
  } else {
    // "/docs/a.txt" gives the folder "/docs"; "/a.txt" gives "/", where cutting at position 0
    // would leave nothing. The name offered keeps its whole path.
    directory = text.substr(0, slash == 0 ? 1 : slash);
    file = text;
  }
}
}  // namespace

// For a directory the trimmed start is taken as it stands, whether or not it exists. Trailing
// slashes are dropped down to a single character: "/docs//" becomes "/docs", while "/" stays.
bool CFileSelectDlog::Run(Widget parent, int kind, const KDR_String& start, KDR_String& path,
                          const char* mask, bool mustMatch, int flags) {
  std::string directory, file;
  KDR_String from = start;
  from.Trim();
  if (kind == kDirectory) {
    directory = from.GetBuffer();
  } else {
    Split(from, directory, file);
  }
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return RunDialog(parent, kind, directory, file, path, mask, mustMatch, flags);
}

// Unlike Run, this does not trim the start and splits it for a directory too. Names outside the
// list are accepted.
bool CFileSelectDlog::RunWithFile(Widget parent, int kind, KDR_String& path,
                                  const KDR_String& initial, int flags) {
  std::string directory, file;
  Split(initial, directory, file);
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return RunDialog(parent, kind, directory, file, path, "*", false, flags);
}
