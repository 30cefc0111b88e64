// The remote-control client and the browser launch.
#include "app/RemoteControl.h"

#include <X11/Xatom.h>
#include <X11/Xmu/WinUtil.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "foundation/KDR_ChildProcess.h"
#include "ui/CAlert.h"
#include "ui/CWindowCore.h"

namespace {

// Finds a window by a version property on the root's children, then drives it through properties
// on that window: a lock, a command and a response. Callers select the window's events first, take
// the lock, send commands one by one and free the lock, because both waits are woken by property
// and destroy events. The browser part sits on top: a command goes to a window already there, or
// is kept while a browser is started and a timer looks for its window. Atoms, lock text and
// browser state are file-wide and shared by these calls.
const char* const kVersionText = "4.0";
// Counted in units of four bytes, as the Xlib call wants it: 16384 units read at most 65536 bytes
// of a value.
constexpr long kMaxLongs = 16384;

Atom g_version = None;    // _GARNOLT_VERSION
Atom g_kdrVersion = None; // _KDR_GARNOLT_VERSION
Atom g_lock = None;
Atom g_command = None;
Atom g_response = None;
std::string g_lockText;

std::string g_browserPath;
// Kept here because the send may happen in a later timer call; a newer command replaces one still
// waiting.
std::string g_pendingCommand;
XtIntervalId g_browserTimer = 0;
uint16_t g_browserRetries = 0;
unsigned long g_browserInterval = 10000;

// The property as text; false when it is missing or not readable.
bool ReadProperty(Display* display, Window window, Atom atom, bool remove, std::string* text) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  int rc = XGetWindowProperty(display, window, atom, 0, kMaxLongs, remove ? True : False,
                              XA_STRING, &type, &format, &items, &after, &data);
  bool ok = rc == Success && type != None && data != nullptr;
  if (ok && text != nullptr) text->assign(reinterpret_cast<char*>(data), items);
  if (data != nullptr) XFree(data);
  return ok;
}

void WriteProperty(Display* display, Window window, Atom atom, const std::string& text) {
  XChangeProperty(display, window, atom, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

// Carries the window through the untyped argument of the event predicate.
struct Target {
  Window window;
};

Bool IsForWindow(Display*, XEvent* event, XPointer arg) {
  return event->xany.window == reinterpret_cast<Target*>(arg)->window ? True : False;
}

// The next event of the window, however long it takes to come; other
// events stay queued for the program.
void NextWindowEvent(Display* display, Window window, XEvent* event) {
  // The queue is searched before each poll: an event that Xlib has already read no longer makes
  // the connection readable, so polling first could sleep past it. XEventsQueued then moves what
  // arrived into the queue for the next search.
  Target target{window};
  while (!XCheckIfEvent(display, event, IsForWindow, reinterpret_cast<XPointer>(&target))) {
    XFlush(display);
    pollfd p = {ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, -1);
    XEventsQueued(display, QueuedAfterReading);
  }
}

}  // namespace

void RemoteControl_InternAtoms(Display* display) {
  // The five atoms are set together, so one stands for all, and repeated calls cost nothing.
  if (g_version != None) return;
  g_version = XInternAtom(display, "_GARNOLT_VERSION", False);
  g_kdrVersion = XInternAtom(display, "_KDR_GARNOLT_VERSION", False);
  g_lock = XInternAtom(display, "_GARNOLT_LOCK", False);
  g_command = XInternAtom(display, "_GARNOLT_COMMAND", False);
  g_response = XInternAtom(display, "_GARNOLT_RESPONSE", False);
}

bool RemoteControl_QueryRootChildren(Display* display, Window** children, unsigned* count) {
  Window root = RootWindow(display, DefaultScreen(display));
  Window gotRoot = 0;
  Window parent = 0;
  *children = nullptr;
  *count = 0;
  if (!XQueryTree(display, root, &gotRoot, &parent, children, count)) return false;
  // The root has no parent and is its own root; any other answer counts as a failure, and the list
  // is freed here because the caller gets none.
  if (parent != 0 || gotRoot != root || *count == 0) {
    if (*children != nullptr) XFree(*children);
    *children = nullptr;
    *count = 0;
    return false;
  }
  return true;
}

// With `compare`, only the first character of the property counts: "4.7" matches "4.0" and goes to
// `same`, "3.0" goes to `other`. Without it, every window that has the property goes to `same`.
// `otherText` is filled only along with `other`.
bool RemoteControl_FindWindowWithProperty(Display* display, Atom atom, Window* same,
                                          Window* other, std::string* otherText, bool compare) {
  *same = 0;
  *other = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!RemoteControl_QueryRootChildren(display, &children, &count)) return false;
  // XQueryTree lists the children bottom to top, so this walks down from the topmost. `other`
  // keeps the first find, the topmost; `same` is overwritten by each later match and ends as the
  // lowest.
  for (unsigned i = count; i-- > 0;) {
    // A window manager puts its frame between the root and a program's window; the property is on
    // the inner one, which XmuClientWindow looks up.
    Window client = XmuClientWindow(display, children[i]);
    std::string text;
    if (!ReadProperty(display, client, atom, false, &text)) continue;
    if (!compare || (!text.empty() && text[0] == kVersionText[0])) {
      *same = client;
    } else if (*other == 0) {
      *other = client;
      if (otherText != nullptr) *otherText = text;
    }
  }
  XFree(children);
  return *same != 0 || *other != 0;
}

Window RemoteControl_FindWindow(Display* display, bool browser, bool* sameVersion) {
  RemoteControl_InternAtoms(display);
  Window same = 0;
  Window other = 0;
  *sameVersion = false;
  if (!RemoteControl_FindWindowWithProperty(display, browser ? g_version : g_kdrVersion, &same,
                                            &other, nullptr, true))
    return 0;
  if (same != 0) {
    *sameVersion = true;
    return same;
  }
  // A window of another version is still returned, with `sameVersion` left false, so the caller
  // must look at both.
  return other;
}

bool RemoteControl_CheckWindow(Atom atom, Display* display, Window window) {
  return ReadProperty(display, window, atom, false, nullptr);
}

std::string RemoteControl_LockText() {
  if (g_lockText.empty()) {
    // One byte more than gethostname may fill, so a name cut at the limit still ends in NUL.
    char host[101] = {0};
    if (gethostname(host, sizeof host - 1) != 0) {
      perror("gethostname");
      return "";
    }
    char text[255];
    std::snprintf(text, sizeof text, "pid%d@%s", static_cast<int>(getpid()), host);
    // Made once and then reused, so the text written as the lock equals the one compared on
    // release, for example "pid1234@myhost".
    g_lockText = text;
  }
  return g_lockText;
}

// The window's property and structure events must be selected before this call, or a wait for
// another holder would never be woken.
bool RemoteControl_ObtainLock(Display* display, Window window) {
  RemoteControl_InternAtoms(display);
  std::string mine = RemoteControl_LockText();
  if (mine.empty()) return false;
  for (;;) {
    // Reading and writing under one grab keeps two clients from both finding the lock free and
    // both writing it.
    XGrabServer(display);
    bool held = ReadProperty(display, window, g_lock, false, nullptr);
    if (!held) WriteProperty(display, window, g_lock, mine);
    XUngrabServer(display);
    // Sends the ungrab out at once; left in the buffer, it would keep the other clients, the
    // holder included, blocked during the wait.
    XSync(display, False);
    if (!held) return true;
    bool retry = false;
    while (!retry) {
      XEvent event;
      NextWindowEvent(display, window, &event);
      if (event.type == DestroyNotify) return false;
      // A deletion only means the lock was free for a moment; another client may have taken it
      // since, so the outer loop tests again under a new grab.
      if (event.type == PropertyNotify && event.xproperty.atom == g_lock &&
          event.xproperty.state == PropertyDelete)
        retry = true;
    }
  }
}

void RemoteControl_FreeLock(Display* display, Window window) {
  RemoteControl_InternAtoms(display);
  std::string held;
  // The grab keeps the lock from changing hands between the comparison and the deletion.
  XGrabServer(display);
  // Another holder's lock (ours was stolen) is left alone.
  if (ReadProperty(display, window, g_lock, false, &held) && held == RemoteControl_LockText())
    XDeleteProperty(display, window, g_lock);
  XUngrabServer(display);
  XSync(display, False);
}

int RemoteControl_SendCommand(Display* display, Window window, const char* command, bool raise) {
  RemoteControl_InternAtoms(display);
  std::string text = command;
  if (!raise) {
    // The option becomes the last argument: "openUrl(x)" turns into "openUrl(x, noraise)", and
    // "back" into "back(noraise)".
    size_t close = text.rfind(')');
    if (close != std::string::npos)
      text = text.substr(0, close) + ", noraise)";
    else
      text += "(noraise)";
  }
  WriteProperty(display, window, g_command, text);
  XFlush(display);
  for (;;) {
    XEvent event;
    NextWindowEvent(display, window, &event);
    if (event.type == DestroyNotify) return kRemoteFailed;
    // Reading the response deletes it, which raises a property event too; only new values are
    // taken as answers.
    if (event.type != PropertyNotify || event.xproperty.atom != g_response ||
        event.xproperty.state != PropertyNewValue)
      continue;
    std::string response;
    if (!ReadProperty(display, window, g_response, true, &response)) return kRemoteFailed;
    // Three digits and a blank are not enough: "200 " fails, "200 ok" passes.
    if (response.size() <= 4) return kRemoteFailed;
    switch (response[0]) {
      case '1':
        continue;  // in progress: wait for the next answer
      case '2': return kRemoteOk;
      case '3': return kRemoteMoreInfo;
      case '4': return kRemoteRefused4;
      case '5': return kRemoteRefused5;
      default: return kRemoteFailed;
    }
  }
}

int RemoteControl_Run(Display* display, Window window, const std::vector<std::string>& entries) {
  RemoteControl_InternAtoms(display);
  if (window == 0) {
    bool same = false;
    window = RemoteControl_FindWindow(display, false, &same);
    if (window == 0) return kRemoteNoWindow;
  } else if (!RemoteControl_CheckWindow(g_kdrVersion, display, window)) {
    return kRemoteFailed;
  }
  // Selected before the lock is tested, so a release just after the test is still reported.
  XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
  if (!RemoteControl_ObtainLock(display, window)) return kRemoteNoLock;
  bool raise = true;
  int status = kRemoteOk;
  for (const std::string& entry : entries) {
    if (entry == "-noraise") {
      // Holds for the entries after it only: in "a()", "-noraise", "b()" the first is sent as it
      // stands.
      raise = false;
      continue;
    }
    status = RemoteControl_SendCommand(display, window, entry.c_str(), raise);
    if (status != kRemoteOk) break;
  }
  // Status 6 may mean that the window is destroyed, and a property request on it would raise an X
  // error.
  if (status != kRemoteFailed) RemoteControl_FreeLock(display, window);
  return status;
}

void SendRemoteCommand(Display* display, Window window, const char* command) {
  XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
  if (!RemoteControl_ObtainLock(display, window)) return;
  int status = RemoteControl_SendCommand(display, window, command, true);
  if (status != kRemoteFailed) RemoteControl_FreeLock(display, window);
}

// --- The browser ------------------------------------------------------------------------

void SetBrowserPath(const std::string& path) { g_browserPath = path; }
const std::string& GetRemoteBrowserPath() { return g_browserPath; }
void SetBrowserWaitInterval(unsigned long milliseconds) { g_browserInterval = milliseconds; }

namespace {

Display* BrowserDisplay() {
  Widget shell = CWindowCore::GetActiveShell();
  return shell != nullptr ? XtDisplay(shell) : nullptr;
}

// The text sent to a found browser: the command itself for a browser of
// the same version or a command starting with the prefix, else a blank
// page.
void SendToBrowser(Display* display, Window window, bool sameVersion, const char* prefix,
                   const char* blank) {
  const std::string& pending = g_pendingCommand;
  // The prefix is compared without regard to case, so "openURL(...)" and "openUrl(...)" both go
  // through unchanged.
  bool direct = sameVersion || strncasecmp(pending.c_str(), prefix, std::strlen(prefix)) == 0;
  SendRemoteCommand(display, window, direct ? pending.c_str() : blank);
}

void StartBrowser(Display* display) {
  // Empties the output buffer before the fork, so the child holds no copy of requests still to be
  // sent.
  XSync(display, False);
  // The descriptor closes on exec, so the browser does not hold this program's display connection
  // open.
  fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
  std::string path = g_browserPath;
  pid_t child = fork();
  if (child == 0) {
    // The browser runs in a session of its own and is not our child: the
    // middle process ends at once and is reaped below.
    setsid();
    if (fork() == 0) {
      char* argv[] = {&path[0], nullptr};
      KDR_RestoreChildSignals();
      if (path.find('/') != std::string::npos)
        execv(argv[0], argv);
      else
        execvp(argv[0], argv);
      // Reached only when the exec failed; _exit skips the exit handlers and stdio buffers copied
      // from the parent.
      _exit(127);
    }
    _exit(0);
  }
  if (child > 0) {
    int status = 0;
    waitpid(child, &status, 0);
  }
}

}  // namespace

void OpenUrlInBrowser(const char* command) {
  Display* display = BrowserDisplay();
  if (display == nullptr) return;
  bool same = false;
  Window window = RemoteControl_FindWindow(display, true, &same);
  // Set before the send, which reads the command from here.
  g_pendingCommand = command;
  if (window != 0) {
    SendToBrowser(display, window, same, "openUrl", "openUrl(About:blank)");
    return;
  }
  // A new launch starts the count afresh; with the old timer still set, StartBrowserWaitTimer
  // would return without setting one.
  if (g_browserTimer != 0) XtRemoveTimeOut(g_browserTimer);
  g_browserTimer = 0;
  g_browserRetries = 0;
  if (g_browserPath.empty()) {
    CAlert::ShowError(CWindowCore::GetActiveShell(), 4706, 4322);
    return;
  }
  StartBrowser(display);
  StartBrowserWaitTimer(nullptr);
}

void StartBrowserWaitTimer(XtPointer closure) {
  if (g_browserTimer != 0) return;
  Widget shell = CWindowCore::GetActiveShell();
  if (shell == nullptr) return;
  g_browserTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(shell), g_browserInterval,
                                   OnBrowserWaitTimer, closure);
}

void OnBrowserWaitTimer(XtPointer closure, XtIntervalId*) {
  // An Xt time-out fires once and its id is then spent; cleared first, it lets the restart below
  // go through.
  g_browserTimer = 0;
  ++g_browserRetries;
  Display* display = BrowserDisplay();
  if (display == nullptr) return;
  bool same = false;
  Window window = RemoteControl_FindWindow(display, true, &same);
  if (window != 0) {
    SendToBrowser(display, window, same, "openURL", "openURL(About:blank)");
    g_browserRetries = 0;
  } else if (g_browserRetries <= 5) {
    StartBrowserWaitTimer(closure);
  } else {
    g_browserRetries = 0;
  }
}
