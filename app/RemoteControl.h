// The client side of the remote-control protocol on X window properties,
// and the web-browser launch that uses it.
//
// Properties (type STRING, format 8): _GARNOLT_VERSION (a browser's
// window), _KDR_GARNOLT_VERSION (a window that takes this program's
// commands, version "4.0"), _GARNOLT_LOCK ("pid<pid>@<host>"),
// _GARNOLT_COMMAND and _GARNOLT_RESPONSE (a three-digit status first).
//
// Status of RemoteControl_Run and RemoteControl_SendCommand:
//   0   every command was accepted (2xx), or nothing was sent
//   2   no window carries _KDR_GARNOLT_VERSION
//   3, 4, 5  the response was 3xx, 4xx, 5xx
//   6   the -id window lacks the property; or while waiting the window
//       was destroyed, the response was unreadable, shorter than five
//       characters or not 1-5, or none came within 10 seconds
//   255 the lock was not taken (no host name, the window destroyed, or
//       another holder kept it for 10 seconds)
//
// The lock is written and deleted under a server grab, and deleted only
// while it holds this process's own text. While waiting, only events of
// the target window are taken from the queue; every other event stays
// queued for the toolkit.
//
// The browser is started without a shell: fork and exec of the browser
// path (a bare name is searched along PATH), in its own session, the
// display connection closed in it, and reaped at once.
#ifndef QV_APP_REMOTECONTROL_H
#define QV_APP_REMOTECONTROL_H

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

enum : int {
  kRemoteOk = 0,
  kRemoteNoWindow = 2,
  kRemoteMoreInfo = 3,
  kRemoteRefused4 = 4,
  kRemoteRefused5 = 5,
  kRemoteFailed = 6,
  kRemoteNoLock = 255,
};

void RemoteControl_InternAtoms(Display* display);
// The children of the default screen's root; the caller frees them with
// XFree. False when the query fails or the list is empty.
bool RemoteControl_QueryRootChildren(Display* display, Window** children, unsigned* count);
bool RemoteControl_FindWindowWithProperty(Display* display, Atom atom, Window* same,
                                          Window* other, std::string* otherText, bool compare);
// A browser's window (_GARNOLT_VERSION) or this program's
// (_KDR_GARNOLT_VERSION); 0 when none.
Window RemoteControl_FindWindow(Display* display, bool browser, bool* sameVersion);
bool RemoteControl_CheckWindow(Atom atom, Display* display, Window window);
bool RemoteControl_ObtainLock(Display* display, Window window);
void RemoteControl_FreeLock(Display* display, Window window);
int RemoteControl_SendCommand(Display* display, Window window, const char* command, bool raise);
int RemoteControl_Run(Display* display, Window window, const std::vector<std::string>& entries);
// The lock text of this process ("" when the host name is unknown).
std::string RemoteControl_LockText();

// Selects the window's events, takes the lock, sends the command with
// raising and frees the lock unless the status is 6.
void SendRemoteCommand(Display* display, Window window, const char* command);

// Sends "openUrl(...)" to a running browser, or starts the browser and
// looks for its window every 10 seconds, six times. Without a browser the
// error box 4706 is shown over the active shell.
void OpenUrlInBrowser(const char* command);
void StartBrowserWaitTimer(XtPointer closure);
void OnBrowserWaitTimer(XtPointer closure, XtIntervalId* id);
// The browser to start ("" for none); the command line sets it.
void SetBrowserPath(const std::string& path);
const std::string& GetRemoteBrowserPath();
// The browser wait interval in milliseconds (10000; tests shorten it).
void SetBrowserWaitInterval(unsigned long milliseconds);

#endif
