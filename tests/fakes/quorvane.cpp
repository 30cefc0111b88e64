// quorvane: a stand-in web browser for the remote-control tests. It puts a
// small window on the display carrying _GARNOLT_VERSION (or, with
// QV_FAKE_ROLE=program, _KDR_GARNOLT_VERSION "4.0", as the target of
// -remote) and answers each _GARNOLT_COMMAND written on it with the next
// line of its script.
//
// Environment:
//   QV_FAKE_LOG        file that receives "pid <n>", "window <id>" and then
//                      "command <text>" and "lock <holder>" for each
//                      command, as they happen
//   QV_FAKE_SCRIPT     file of answer lines, one per command; a line holds
//                      one or more words sent in order: a response text
//                      ("200 OK", written with its words joined by "_" as
//                      200_OK), "garbage" (not a status), "short" ("200"),
//                      "silence" (no answer), "destroy" (the window is
//                      destroyed and the program ends), "pause_<ms>" (the
//                      next word only after that many milliseconds).
//                      Without a line the answer is "200_OK".
//   QV_FAKE_VERSION    the version text (default "5.0"; "4.0" for the
//                      program role)
//   QV_FAKE_HOLD_LOCK  when set, a lock of another holder is put on the
//                      window at start; a number above 1 is the time in
//                      milliseconds after which that holder frees it,
//                      otherwise it is never removed
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Env(const char* name, const char* def) {
  const char* v = getenv(name);
  return v != nullptr && *v != '\0' ? v : def;
}

void Log(const std::string& line) {
  std::string path = Env("QV_FAKE_LOG", "");
  if (path.empty()) return;
  std::ofstream out(path, std::ios::app);
  out << line << "\n";
}

void Put(Display* d, Window w, Atom a, const std::string& text) {
  XChangeProperty(d, w, a, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
  XFlush(d);
}

}  // namespace

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  bool program = Env("QV_FAKE_ROLE", "") == "program";
  std::vector<std::string> script;
  {
    std::ifstream in(Env("QV_FAKE_SCRIPT", ""));
    std::string line;
    while (std::getline(in, line)) script.push_back(line);
  }
  Atom version = XInternAtom(d, program ? "_KDR_GARNOLT_VERSION" : "_GARNOLT_VERSION", False);
  Atom lock = XInternAtom(d, "_GARNOLT_LOCK", False);
  Atom command = XInternAtom(d, "_GARNOLT_COMMAND", False);
  Atom response = XInternAtom(d, "_GARNOLT_RESPONSE", False);
  XSetWindowAttributes attrs;
  attrs.override_redirect = True;
  attrs.background_pixel = BlackPixel(d, DefaultScreen(d));
  Window w = XCreateWindow(d, DefaultRootWindow(d), 900, 700, 60, 40, 0, CopyFromParent,
                           InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
  XSelectInput(d, w, PropertyChangeMask);
  if (getenv("QV_FAKE_HOLD_LOCK") != nullptr) Put(d, w, lock, "pid1@elsewhere");
  const long holdFor = std::atol(Env("QV_FAKE_HOLD_LOCK", "0").c_str());
  const auto release = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdFor);
  bool releasePending = holdFor > 1;
  Put(d, w, version, Env("QV_FAKE_VERSION", program ? "4.0" : "5.0"));
  XMapWindow(d, w);
  XSync(d, False);
  Log("pid " + std::to_string(getpid()));
  Log("window " + std::to_string(w));

  size_t next = 0;
  for (;;) {
    XEvent e;
    while (releasePending && XPending(d) == 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          release - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        XDeleteProperty(d, w, lock);
        XFlush(d);
        releasePending = false;
        break;
      }
      pollfd p = {ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, static_cast<int>(left.count()));
    }
    XNextEvent(d, &e);
    if (e.type != PropertyNotify || e.xproperty.atom != command ||
        e.xproperty.state != PropertyNewValue)
      continue;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, w, command, 0, 16384, True, XA_STRING, &type, &format, &items, &after,
                       &data);
    std::string text = data != nullptr ? std::string(reinterpret_cast<char*>(data), items) : "";
    if (data != nullptr) XFree(data);
    if (text.empty()) continue;  // the deletion of the command itself
    Log("command " + text);
    data = nullptr;
    XGetWindowProperty(d, w, lock, 0, 16384, False, XA_STRING, &type, &format, &items, &after,
                       &data);
    Log("lock " + (data != nullptr ? std::string(reinterpret_cast<char*>(data), items) : ""));
    if (data != nullptr) XFree(data);
    std::string line = next < script.size() ? script[next] : "200_OK";
    ++next;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      if (word == "silence") continue;
      if (word.compare(0, 6, "pause_") == 0) {
        usleep(static_cast<useconds_t>(std::atol(word.c_str() + 6)) * 1000);
        continue;
      }
      if (word == "destroy") {
        XDestroyWindow(d, w);
        XSync(d, False);
        XCloseDisplay(d);
        return 0;
      }
      std::string answer = word == "garbage" ? "xyz garbage" : word == "short" ? "200" : word;
      for (char& c : answer)
        if (c == '_') c = ' ';
      Put(d, w, response, answer);
      usleep(50000);
    }
  }
}
