/*
 * Shows help topics by driving a separate viewer program through one X property. A topic id
 * becomes message text, the text becomes a value of NUL-ended fields, and that value is written on
 * the invisible shell's window, where the viewer reads it. Before a topic is sent, the top-level
 * windows are searched for the viewer, and it is started if none is found. Everything hangs on the
 * application's invisible shell: until that is realized there is no window to name to the viewer
 * or to write on, and requests end without effect.
 */
#include "app/CHelp.h"

#include <X11/Xatom.h>
#include <X11/Xmu/WinUtil.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/CApplication.h"
#include "foundation/KDR_ChildProcess.h"
#include "foundation/KDR_String.h"

namespace {

enum : uint16_t {
  kMsgHelpIconify = 9996,
  kMsgHelpDeiconify = 9997,
  kMsgHelpGo = 10000,
};

constexpr size_t kCardMessageSize = 256;
const char kViewer[] = "peltohelp";
const char kViewerClassPrefix[] = "MetaCard";

Widget InvisibleShell() {
  CApplication* app = CApplication::GetApplication();
  return app != nullptr ? app->GetInvisibleShell() : nullptr;
}

// Starts the viewer as a grandchild, so that the child this process
// waits for ends at once and no zombie is left behind.
void StartViewer(Display* display, Window window) {
  char windowText[32];
  snprintf(windowText, sizeof windowText, "%lu", window);
  const char* displayName = DisplayString(display);
  // The server has handled every earlier request, so the window exists there before another client
  // is told its id.
  XSync(display, False);
  // Sets close-on-exec on the X connection; without it the viewer would inherit the socket and
  // keep this program's connection open.
  fcntl(ConnectionNumber(display), F_SETFD, 1);
  pid_t child = fork();
  if (child == 0) {
    pid_t viewer = fork();
    if (viewer == 0) {
      KDR_RestoreChildSignals();
      execlp(kViewer, kViewer, "-w", windowText, "-d", displayName, "r",
             static_cast<char*>(nullptr));
      static const char failed[] = "startup failed for peltohelp application\n";
      ssize_t ignored = write(STDERR_FILENO, failed, sizeof failed - 1);
      (void)ignored;
      // _exit skips the exit handlers and the stdio buffers copied from the parent, which exit
      // would run and write a second time.
      _exit(255);
    }
    _exit(viewer < 0 ? 1 : 0);
  }
  if (child > 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // Gives the viewer time to come up before the caller writes the message.
  sleep(2);
}

// Windows may go away while they are examined; their errors are ignored.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

bool ClassBeginsWith(Display* display, Window window, const char* prefix) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return false;
  bool match = hint.res_class != nullptr &&
               strncmp(hint.res_class, prefix, strlen(prefix)) == 0;
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return match;
}

}  // namespace

std::string HelpViewer_MessageText(uint16_t topic) {
  KDR_String text;
  if (topic == kMsgHelpIconify || topic == kMsgHelpDeiconify) {
    text.LoadString(topic);
  } else {
    KDR_String name;
    name.LoadString(topic);
    text.FormatMessage(kMsgHelpGo, name.GetBuffer());
  }
  return text.GetBuffer();
}

std::string HelpViewer_CardMessage(unsigned long idAtom,
                                   unsigned long appAtom, const char* text) {
  char idText[24];
  char appText[24];
  snprintf(idText, sizeof idText, "%lu", idAtom);
  snprintf(appText, sizeof appText, "%lu", appAtom);
  const char* fields[] = {idText, appText, "0", "0", text != nullptr ? text : ""};
  size_t total = 0;
  for (const char* field : fields) total += strlen(field) + 1;
  // The limit counts the terminators. With two three-digit atoms the first four fields take 4 + 4
  // + 2 + 2 = 12 bytes, which leaves 243 characters of text and its NUL. An empty result can only
  // mean "too long", since a valid value holds at least five NULs.
  if (total > kCardMessageSize) return std::string();
  std::string value;
  value.reserve(total);
  for (const char* field : fields) {
    value.append(field);
    value.push_back('\0');
  }
  return value;
}

bool HelpViewer_SendMessage(const char* text) {
  Widget shell = InvisibleShell();
  if (shell == nullptr || !XtIsRealized(shell)) return false;
  Display* display = XtDisplay(shell);
  Atom property = XInternAtom(display, "MC_CardMessage", False);
  Atom idAtom = XInternAtom(display, "MC_ID", False);
  Atom appAtom = XInternAtom(display, "XtApplication", False);
  std::string value = HelpViewer_CardMessage(idAtom, appAtom, text);
  if (value.empty()) {
    fprintf(stderr, "help message too long, not sent (%zu bytes)\n",
            strlen(text != nullptr ? text : ""));
    return false;
  }
  // The length comes from size(), because the value has NULs inside it. Replace mode drops an
  // earlier message still in the property.
  XChangeProperty(display, XtWindow(shell), property, XA_STRING, 8,
                  PropModeReplace,
                  reinterpret_cast<const unsigned char*>(value.data()),
                  static_cast<int>(value.size()));
  XFlush(display);
  return true;
}

bool HelpViewer_IsAbsent() {
  Widget shell = InvisibleShell();
  if (shell == nullptr) return true;
  Display* display = XtDisplay(shell);
  Window root = RootWindow(display, DefaultScreen(display));
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0)
    return true;
  bool absent = true;
  // Errors of earlier requests are delivered to the old handler before it is replaced.
  XSync(display, False);
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  // XQueryTree lists windows from bottom to top, so this starts with the topmost. The test before
  // the decrement keeps the unsigned index from wrapping when count is 0.
  for (unsigned int i = count; i-- > 0;) {
    // A window manager's frame lacks the client's class hint, so the client window inside it is
    // looked up first.
    Window client = XmuClientWindow(display, children[i]);
    if (ClassBeginsWith(display, client, kViewerClassPrefix)) {
      absent = false;
      break;
    }
  }
  // Brings in errors still on their way while they are being ignored; after the restore they would
  // reach the normal handler.
  XSync(display, False);
  XSetErrorHandler(previous);
  if (children != nullptr) XFree(children);
  return absent;
}

void HelpViewer_ShowTopic(uint16_t topic) {
  Widget shell = InvisibleShell();
  if (shell == nullptr || !XtIsRealized(shell)) return;
  if (HelpViewer_IsAbsent()) StartViewer(XtDisplay(shell), XtWindow(shell));
  std::string text = HelpViewer_MessageText(topic);
  HelpViewer_SendMessage(text.c_str());
}

void ShowHelp(uint16_t topic) { HelpViewer_ShowTopic(topic); }

void ShowHelpForWidget(Widget, uint16_t topic) { ShowHelp(topic); }
