// Every sensitive menu item of the program's windows, activated once in the
// real program against calserver by pointer: each opens a window or a
// message, changes the data on the server, or changes the window it was
// chosen in. An item that does nothing, or a box titled "Unexpected Error"
// or "Unexpected Service Error", fails the walk.
//
// The items are found through the toolkit's resource-editor protocol (the
// shells answer it): the widget tree gives each item's name and window, a
// dimmed item is told from its label's pixels (dimmed text has no black).
#include "tests/platform/guisupport/gui_test.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/program/addrbook_program.h"
#include "tests/program/editres_support.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"

namespace {

using qvprog::Child;

using qveditres::WidgetEntry;
using qveditres::WidgetTree;

// ---- windows, pixels and the data ----

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// X errors of the requests made while it lives are ignored: the program's
// windows come and go under the walk.
struct XErrorTrap {
  XErrorTrap() {
    XSync(qv::TestDisplay(), False);
    old = XSetErrorHandler(IgnoreXErrors);
  }
  ~XErrorTrap() {
    XSync(qv::TestDisplay(), False);
    XSetErrorHandler(old);
  }
  int (*old)(Display*, XErrorEvent*);
};

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool viewable = false;
};

Box BoxOf(Window w) {
  XErrorTrap trap;
  Display* d = qv::TestDisplay();
  Box b;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return b;
  Window child = 0;
  XTranslateCoordinates(d, w, a.root, 0, 0, &b.x, &b.y, &child);
  b.width = a.width;
  b.height = a.height;
  b.viewable = a.map_state == IsViewable;
  return b;
}

std::string TitleOf(Window w) {
  XErrorTrap trap;
  char* name = nullptr;
  std::string out;
  if (XFetchName(qv::TestDisplay(), w, &name) && name != nullptr) {
    out = name;
    XFree(name);
  }
  return out;
}

// The viewable top-level windows: managed ones (with a title), or the
// override-redirect ones when `menus`.
std::vector<Window> TopWindows(bool menus) {
  XErrorTrap trap;
  Display* d = qv::TestDisplay();
  std::vector<Window> out;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return out;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    if (menus ? (a.override_redirect && a.width > 20 && a.height > 20)
              : (!a.override_redirect && !TitleOf(children[i]).empty()))
      out.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return out;
}

std::string Pixels(Window window, int x, int y, int width, int height) {
  XErrorTrap trap;
  Display* d = qv::TestDisplay();
  XSync(d, False);
  if (width <= 0 || height <= 0) return "";
  XImage* image = XGetImage(d, window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return "";
  std::string out(image->data, static_cast<size_t>(image->bytes_per_line) * image->height);
  XDestroyImage(image);
  return out;
}

// The window's content between its menu bar and its status line (the
// status line shows the help of the item under the pointer, and the time).
std::string ViewPixels(Window window) {
  const int kBand = 34;
  Box b = BoxOf(window);
  return Pixels(window, 0, kBand, b.width, b.height - 2 * kBand) + std::to_string(b.width) + "x" +
         std::to_string(b.height);
}

// Whether any pixel of the part of `window` at (x, y), `width` by
// `height`, is `pixel`.
bool ShowsPixel(Window window, int x, int y, int width, int height, unsigned long pixel) {
  XErrorTrap trap;
  Display* d = qv::TestDisplay();
  XSync(d, False);
  if (width <= 0 || height <= 0) return false;
  XImage* image = XGetImage(d, window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool found = false;
  for (int j = 0; j < height && !found; ++j)
    for (int i = 0; i < width && !found; ++i) found = XGetPixel(image, i, j) == pixel;
  XDestroyImage(image);
  return found;
}

unsigned long Black() { return BlackPixel(qv::TestDisplay(), DefaultScreen(qv::TestDisplay())); }

// Whether the label of a menu item is drawn in black (a sensitive item:
// a dimmed one is drawn grey).
bool DrawnSensitive(Window item) {
  Box b = BoxOf(item);
  return ShowsPixel(item, 0, 0, b.width, b.height, Black());
}

void SendClose(Window w) {
  Display* d = qv::TestDisplay();
  XClientMessageEvent m{};
  m.type = ClientMessage;
  m.window = w;
  m.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  m.format = 32;
  m.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  m.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, reinterpret_cast<XEvent*>(&m));
  XFlush(d);
}

bool Contains(const std::vector<Window>& ws, Window w) {
  return std::find(ws.begin(), ws.end(), w) != ws.end();
}

// ---- the walk ----

struct Item {
  std::string path;  // "File/New/cmd_newEvent"
  Window window = 0;
  bool cascade = false;
};

// What one activation did.
struct Outcome {
  std::string path;
  std::string what;  // "window <title>", "data", "view", "closed", "dimmed", "nothing"
};

class MenuWalk : public AddrBookProgram {
 protected:
  // After an item's activation: the spell in which the program at rest
  // must change nothing for "nothing"; a later settle shorter than
  // kAtRestMs means it stayed at rest; a changed view is taken once it has
  // lasted kViewSpellMs and the program is at rest; kBoundMs is the most
  // a busy program is waited for.
  static constexpr int kQuietSpellMs = 700;
  static constexpr int kAtRestMs = 150;
  static constexpr int kViewSpellMs = 500;
  static constexpr int kBoundMs = 15000;

  // The menu-bar cascades of `top`, left to right.
  std::vector<Item> BarCascades(Window top) {
    std::vector<WidgetEntry> tree = WidgetTree(top);
    std::map<uint32_t, const WidgetEntry*> byId;
    for (const WidgetEntry& e : tree)
      if (!e.path.empty()) byId[e.path.back()] = &e;
    std::vector<std::pair<int, Item>> found;
    for (const WidgetEntry& e : tree) {
      if (e.widgetClass != "XmCascadeButton" || e.window <= 2 || e.path.size() < 2) continue;
      auto parent = byId.find(e.path[e.path.size() - 2]);
      if (parent == byId.end() || parent->second->name == "pulldown") continue;
      if (!Descends(e.window, top)) continue;
      Box b = BoxOf(e.window);
      if (!b.viewable) continue;
      found.push_back({b.x, Item{e.name, e.window, true}});
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Item> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
  }

  // The X parent of a window (0 when it is gone).
  static Window ParentWindow(Window w) {
    XErrorTrap trap;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(qv::TestDisplay(), w, &root, &parent, &children, &count)) return 0;
    if (children != nullptr) XFree(children);
    return parent;
  }

  static bool Descends(Window w, Window top) {
    XErrorTrap trap;
    Display* d = qv::TestDisplay();
    for (int i = 0; i < 64 && w != 0; ++i) {
      if (w == top) return true;
      Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(d, w, &root, &parent, &children, &count)) return false;
      if (children != nullptr) XFree(children);
      if (parent == root) return false;
      w = parent;
    }
    return false;
  }

  // The items of the posted pane `menuShell`, top to bottom.
  std::vector<Item> PaneItems(Window top, Window menuShell, const std::string& prefix) {
    std::vector<Item> out;
    std::vector<WidgetEntry> tree = WidgetTree(top);
    std::set<uint32_t> panes;  // the pulldowns shown in the shell
    for (const WidgetEntry& e : tree)
      if (e.name == "pulldown" && e.window > 2 && Descends(e.window, menuShell) &&
          BoxOf(e.window).viewable)
        panes.insert(e.path.back());
    std::vector<std::pair<int, Item>> found;
    for (const WidgetEntry& e : tree) {
      if (e.path.size() < 2 || panes.count(e.path[e.path.size() - 2]) == 0) continue;
      if (e.window <= 2) continue;  // separators and labels
      // Another pulldown of the same name (a status-bar control's) is not
      // in the posted menu.
      if (!Descends(e.window, menuShell)) continue;
      Box b = BoxOf(e.window);
      if (!b.viewable) continue;
      found.push_back({b.y, Item{prefix + "/" + e.name, e.window,
                                 e.widgetClass == "XmCascadeButton"}});
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& f : found) out.push_back(f.second);
    return out;
  }

  // Raises `top` above the program's other windows (they all open at the
  // same place), so that the pointer reaches its menus.
  static void Raise(Window top) {
    XErrorTrap trap;
    XRaiseWindow(qv::TestDisplay(), top);
  }

  // Whether another client holds the pointer (a help pointer waiting for
  // the click that names its topic).
  static bool PointerTaken() {
    Display* d = qv::TestDisplay();
    int status = XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync,
                              GrabModeAsync, None, None, CurrentTime);
    if (status == GrabSuccess) XUngrabPointer(d, CurrentTime);
    XSync(d, False);
    return status == AlreadyGrabbed;
  }

  static void ClickCenter(Window w) {
    Box b = BoxOf(w);
    qvprog::ClickIn(w, b.width / 2, b.height / 2);
  }

  // Posts the menus down to the one holding `item` (its chain of cascades);
  // the posted pane's shell, or 0 when the last cascade posted none (an
  // empty pane).
  Window PostChain(const std::vector<Window>& chain) {
    Window shell = 0;
    for (Window cascade : chain) {
      shell = 0;
      std::vector<Window> before = TopWindows(true);
      ClickCenter(cascade);
      qv::WaitUntil([&] {
        for (Window w : TopWindows(true))
          if (!Contains(before, w)) {
            shell = w;
            return true;
          }
        return false;
      });
    }
    return shell;
  }

  void CloseMenus() {
    for (int i = 0; i < 5 && !TopWindows(true).empty(); ++i) {
      qv::Xdotool({"key", "Escape"});
      qvprog::SettleProgram();
      qv::WaitUntil([] { return TopWindows(true).empty(); }, 1000);
    }
  }

  std::string DataNow() { return qvprog::ReadText(home_.path + "/calendar.data"); }

  // The button a message box is closed with: its second (No, or Cancel),
  // else its only one; 0 for a window that is no message box.
  static Window AlertButton(Window box) {
    Window first = 0, second = 0;
    for (const WidgetEntry& e : WidgetTree(box)) {
      if (e.window <= 2 || (e.name != "btn1" && e.name != "btn2")) continue;
      if (!Descends(e.window, box) || !BoxOf(e.window).viewable) continue;
      (e.name == "btn1" ? first : second) = e.window;
    }
    return second != 0 ? second : first;
  }

  // Closes the windows that are not in `keep`, the newest first: a message
  // box by its button, another window by Escape (a dialog's Cancel), then
  // by the window manager's close; false when one stays.
  bool CloseNewWindows(const std::vector<Window>& keep) {
    std::set<Window> escaped;
    for (int step = 0; step < 12; ++step) {
      std::vector<Window> now = TopWindows(false);
      std::vector<Window> extra;
      for (Window w : now)
        if (!Contains(keep, w)) extra.push_back(w);
      if (extra.empty()) return true;
      Window w = extra.back();
      Window button = AlertButton(w);
      if (button != 0) {
        ClickCenter(button);
      } else if (escaped.insert(w).second) {
        qvprog::TypeKeysIn(w, {"Escape"});
      } else {
        SendClose(w);
      }
      qvprog::SettleProgram();
      qv::WaitUntil([&] { return TopWindows(false) != now; }, 3000);
    }
    return false;
  }

  // Activates the item reached through `chain` then `item` and tells what it
  // did; then closes what it opened.
  Outcome Activate(Window top, const std::vector<Window>& chain, const Item& item,
                   const std::vector<Window>& keep) {
    Outcome o{item.path, "nothing"};
    Raise(top);
    std::string data = DataNow();
    std::string view = ViewPixels(top);
    if (PostChain(chain) == 0) {
      o.what = "menu did not post";
      CloseMenus();
      return o;
    }
    qvprog::SettleProgram();  // the pane drawn
    // What came before may have dimmed it.
    if (!DrawnSensitive(item.window)) {
      o.what = "dimmed";
      CloseMenus();
      return o;
    }
    Box itemBox = BoxOf(item.window);
    const std::string label = Pixels(item.window, 0, 0, itemBox.width, itemBox.height);
    ClickCenter(item.window);
    o.what = Effect(top, keep, data, view, item.path);
    CloseMenus();
    if (o.what == "nothing" && PostChain(chain) != 0) {
      qvprog::SettleProgram();
      // A switch that shows its state in its own label (on / off).
      if (Pixels(item.window, 0, 0, itemBox.width, itemBox.height) != label) o.what = "label";
      CloseMenus();
    }
    if (!CloseNewWindows(keep)) o.what += ", left open";
    std::printf("  %s: %s\n", o.path.c_str(), o.what.c_str());
    std::fflush(stdout);
    return o;
  }

  // What the click just made did to `top` (whose data and view were `data`
  // and `view` before it), watched until the program is at rest and stays
  // so (kBoundMs at most); a window it opened is pictured under `shot`.
  std::string Effect(Window top, const std::vector<Window>& keep, const std::string& data,
                     const std::string& view, const std::string& shot);

  static std::string CaseName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? info->name() : "";
    return name.substr(name.rfind('/') + 1);
  }

  static std::string Slug(const std::string& path) {
    std::string s;
    for (char c : path) s += (isalnum(static_cast<unsigned char>(c)) ? c : '-');
    return s;
  }

  // While it lives, the test's presses are spaced by a short time instead
  // of the program's double-click time: menus take no double clicks, and
  // the walk presses no place where two presses would make one (a cascade
  // pressed again is posted again).
  struct QuickPresses {
    QuickPresses() : before(XtGetMultiClickTime(qv::TestDisplay())) {
      XtSetMultiClickTime(qv::TestDisplay(), 150);
    }
    ~QuickPresses() { XtSetMultiClickTime(qv::TestDisplay(), before); }
    int before;
  };

  // Walks the menus of `top` named in `menus` (all for none), but the items
  // named in `last` (activated after all others, in that order) and
  // `skipped`.
  std::vector<Outcome> Walk(Window top, const std::set<std::string>& menus,
                            const std::vector<std::string>& last = {},
                            const std::set<std::string>& skipped = {}) {
    std::vector<Outcome> out;
    std::vector<Window> keep = TopWindows(false);
    std::vector<std::pair<std::vector<Window>, Item>> deferred;
    QuickPresses quick;
    std::function<void(const std::vector<Window>&, const std::string&)> walkPane =
        [&](const std::vector<Window>& chain, const std::string& prefix) {
          Raise(top);
          Window shell = PostChain(chain);
          if (shell == 0) {
            out.push_back({prefix, "menu did not post"});
            CloseMenus();
            return;
          }
          std::vector<Item> items = PaneItems(top, shell, prefix);
          std::vector<std::pair<Item, bool>> states;
          for (const Item& item : items) states.push_back({item, DrawnSensitive(item.window)});
          CloseMenus();
          for (const auto& [item, sensitive] : states) {
            std::string name = item.path.substr(item.path.rfind('/') + 1);
            if (!sensitive) {
              out.push_back({item.path, "dimmed"});
              continue;
            }
            if (item.cascade) {
              std::vector<Window> sub = chain;
              sub.push_back(item.window);
              walkPane(sub, item.path);
              continue;
            }
            if (skipped.count(name) != 0) {
              out.push_back({item.path, "skipped"});
              continue;
            }
            if (std::find(last.begin(), last.end(), name) != last.end()) {
              deferred.push_back({chain, item});
              continue;
            }
            out.push_back(Activate(top, chain, item, keep));
          }
        };
    for (const Item& cascade : BarCascades(top))
      if (menus.empty() || menus.count(cascade.path) != 0) walkPane({cascade.window}, cascade.path);
    for (const std::string& name : last)
      for (const auto& [chain, item] : deferred)
        if (item.path.substr(item.path.rfind('/') + 1) == name)
          out.push_back(Activate(top, chain, item, keep));
    return out;
  }

  // Chooses the item at `path` ("File", "Open Tasks", "cmd_openTasks") of
  // the menus of `top` by pointer, as a user does; false when it is not
  // there.
  bool Choose(Window top, const std::vector<std::string>& path) {
    Raise(top);
    std::vector<Window> chain;
    for (const Item& cascade : BarCascades(top))
      if (cascade.path == path.front()) chain.push_back(cascade.window);
    for (size_t i = 1; i < path.size() && chain.size() == i; ++i) {
      Window shell = PostChain(chain);
      for (const Item& item : PaneItems(top, shell, ""))
        if (item.path == "/" + path[i]) chain.push_back(item.window);
      CloseMenus();
    }
    if (chain.size() != path.size()) return false;
    Window item = chain.back();
    chain.pop_back();
    PostChain(chain);
    ClickCenter(item);
    return true;
  }

  // Fails on each item that did nothing or brought up an unexpected box.
  static void Check(const std::vector<Outcome>& outcomes,
                    const std::map<std::string, std::string>& exceptions) {
    EXPECT_FALSE(outcomes.empty());
    for (const Outcome& o : outcomes) {
      std::string name = o.path.substr(o.path.rfind('/') + 1);
      if (exceptions.count(name) != 0) continue;
      EXPECT_NE(o.what, "nothing") << o.path << " does nothing";
      EXPECT_NE(o.what, "menu did not post") << o.path;
      EXPECT_EQ(o.what.find("left open"), std::string::npos) << o.path << ": " << o.what;
      EXPECT_EQ(o.what.find("Unexpected"), std::string::npos) << o.path << ": " << o.what;
    }
  }

  // Waits for the in-tray the program opens beside the agenda after
  // sign-in, so that it is not taken for a window an item opened.
  qvprog::PinnedSampleClock pin_;

  void WaitForInTray(const Child& child) {
    EXPECT_NE(qvprog::WaitForWindowNamed("In-tray", child, 30000), 0u);
    qvprog::SettleProgram();
  }
  // Maren signed in, her in-tray up beside the agenda; the agenda window,
  // or 0.
  unsigned long SignedIn(Child& child) {
    unsigned long agenda = SignInAsMaren(child);
    if (agenda != 0) WaitForInTray(child);
    return agenda;
  }
};

// The agenda window on its day view, a case per menu (each a walk of its
// own program, so that they run side by side), and the in-tray.
struct WalkCase {
  const char* name;
  const char* window;  // the title of the window walked
  std::set<std::string> menus;
  std::vector<std::string> last;
  std::set<std::string> skipped;
  // Items that may leave no trace the walk sees, with the reason.
  std::map<std::string, std::string> quiet;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

// Not yet seen by the walk (to look into): the help pointer leaves no grab
// it can see, and the overview and the index go to the help viewer,
// another program (not on the walk's path: the program only tries to
// start it).
const std::map<std::string, std::string> kHelpQuiet = {
    {"cmd_contextHelpMode", "OPEN: the help pointer is not seen"},
    {"cmd_helpoverview", "OPEN: the help viewer is another program"},
    {"cmd_index", "OPEN: the help viewer is another program"}};

// Exit, and Close Window on the main agenda (which is Exit too), end the
// walk: the case ExitEndsTheProgram chooses them. Work Offline closes and
// opens the windows again: it comes last.
const std::set<std::string> kEnding = {"cmd_closeWindow", "cmd_exit"};
const std::vector<std::string> kLast = {"cmd_workOffline"};

class MenuWalkCase : public MenuWalk, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(MenuWalkCase, EachItemDoesSomething) {
  Child child;
  unsigned long agenda = SignedIn(child);
  ASSERT_NE(agenda, 0u);
  unsigned long top = qvprog::WaitForWindowNamed(GetParam().window, child, 30000);
  ASSERT_NE(top, 0u);
  Check(Walk(top, GetParam().menus, GetParam().last, GetParam().skipped), GetParam().quiet);
  if (HasFailure()) std::printf("%s\n", qvprog::ReadText(child.output).c_str());
  qvprog::Stop(child, 10000);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MenuWalkCase,
    ::testing::Values(
        WalkCase{"AgendaFile", "Lindqvist", {"File"}, kLast, kEnding, {}},
        WalkCase{"AgendaEdit", "Lindqvist", {"Edit"}, {}, {}, {}},
        WalkCase{"AgendaView",
                 "Lindqvist",
                 {"View"},
                 {},
                 {},
                 {{"cmd_viewDay", "the day view is the one shown"}}},
        WalkCase{"AgendaOptions", "Lindqvist", {"Options"}, {}, {}, {}},
        WalkCase{"AgendaWindow",
                 "Lindqvist",
                 {"Tessaly"},
                 {},
                 {},
                 {{"cmd_calendar", "brings the agenda window forward: it is in front"}}},
        WalkCase{"AgendaHelp", "Lindqvist", {"Help"}, {}, {}, kHelpQuiet},
        WalkCase{"InTrayFile", "In-tray", {"File"}, kLast, kEnding, {}},
        WalkCase{"InTrayEditAndView", "In-tray", {"Edit", "View"}, {}, {}, {}},
        WalkCase{"InTrayOptions", "In-tray", {"Options"}, {}, {}, {}},
        WalkCase{"InTrayWindow",
                 "In-tray",
                 {"Tessaly"},
                 {},
                 {},
                 {{"cmd_calendar", "brings the agenda window forward"}}},
        WalkCase{"InTrayHelp", "In-tray", {"Help"}, {}, {}, kHelpQuiet}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// The other window kinds, each walked in a program run of its own: the
// window is opened as a user opens it, then its menus are walked. Items
// whose command does the same in every window (opening windows and
// dialogs, the preferences, the bars, Work Offline, Exit) are walked in
// the day agenda's cases; Close Window, when the window is not the main
// agenda, comes last and closes it.
class MenuWalkKinds : public MenuWalk {
 protected:
  // The program's window that came after those in `before` (20 s at
  // most), or 0.
  static unsigned long NewWindowAfter(const std::vector<unsigned long>& before) {
    unsigned long found = 0;
    qv::WaitUntil(
        [&] {
          for (unsigned long w : qvprog::ProgramWindows())
            if (std::find(before.begin(), before.end(), w) == before.end()) found = w;
          return found != 0;
        },
        20000);
    return found;
  }
  // A name typed in the open dialog `title`, taken from the directory and
  // accepted (the first Return resolves it, the second is OK); the window
  // it opens, or 0.
  unsigned long OpenByName(unsigned long agenda, const std::vector<std::string>& path,
                           const char* title, const std::string& name, const Child& child) {
    const std::vector<unsigned long> before = qvprog::ProgramWindows();
    if (!Choose(agenda, path)) return 0;
    unsigned long dialog = qvprog::WaitForWindowNamed(title, child, 10000);
    if (dialog == 0 || !qvprog::TypeKeysIn(dialog, {})) return 0;
    qv::Xdotool({"type", "--delay", "40", name});
    qv::Xdotool({"key", "Return"});
    Settle();  // the name looked up in the directory
    qv::Xdotool({"key", "Return"});
    std::vector<unsigned long> known = before;
    known.push_back(dialog);
    unsigned long window = NewWindowAfter(known);
    qv::WaitUntil([&] { return qvprog::WindowsNamed(title).empty(); }, 10000);
    Settle();
    return window;
  }
  // Maren signed in, her task list opened by name: its window, or 0.
  unsigned long MarensTasks(Child& child) {
    unsigned long agenda = SignedIn(child);
    if (agenda == 0) return 0;
    return OpenByName(agenda, {"File", "Open Tasks", "cmd_openTasks"}, "Open Tasks",
                      "Maren Lindqvist", child);
  }
  // A group agenda of Tobin and the Planning group, opened from File, Open
  // Agenda: its window once the dialog has gone, or 0.
  unsigned long OpenGroupAgenda(unsigned long agenda, const Child& child) {
    const std::vector<unsigned long> before = qvprog::ProgramWindows();
    if (!Choose(agenda, {"File", "Open Agenda", "cmd_groupAgenda"})) return 0;
    unsigned long dialog = qvprog::WaitForWindowNamed("Open Group View", child, 10000);
    if (dialog == 0 || !qvprog::ChooseTobinAndPlanning(dialog)) return 0;
    if (!qvprog::ClickIn(dialog, 70, 350)) return 0;  // OK
    std::vector<unsigned long> known = before;
    known.push_back(dialog);
    unsigned long group = NewWindowAfter(known);
    if (!qv::WaitUntil([] { return qvprog::WindowsNamed("Open Group View").empty(); }, 10000))
      return 0;
    return group;
  }
  void WalkAndCheck(unsigned long top, const std::set<std::string>& menus,
                    const std::vector<std::string>& last,
                    const std::map<std::string, std::string>& quiet, const Child& child) {
    Check(Walk(top, menus, last, kShared), quiet);
    if (HasFailure()) std::printf("%s\n", qvprog::ReadText(child.output).c_str());
  }
  // Refresh reads the agendas again: the same entries come back, drawn as
  // they were.
  const std::map<std::string, std::string> kRefreshQuiet = {
      {"cmd_refresh", "the same entries come back"}};
  // The commands that do the same from every window: the day agenda's and
  // the in-tray's cases walk them.
  const std::set<std::string> kShared = {
      "cmd_exit",          "cmd_workOffline",          "cmd_openAnAgenda",
      "cmd_groupAgenda",   "cmd_groupAgendaDesignate", "cmd_openTasks",
      "cmd_openTasksDesignate", "cmd_openInTray",      "cmd_downloadDatabase",
      "cmd_uploadDatabase", "cmd_importData",          "cmd_exportData",
      "cmd_searchDirectory", "cmd_agendaPrefs",        "cmd_inTrayPrefs",
      "cmd_scheduling",    "cmd_entryDefaults",        "cmd_generalPrefs",
      "cmd_offlinePrefs",  "cmd_toggleMainToolbar",    "cmd_toggleStatusbar"};
};

// The agenda window switched to its week view, then to its month view:
// their View menus (the other menus are the day view's, walked above).
// Day View comes from the day agenda's walk; the view shown is skipped.
TEST_F(MenuWalkKinds, WeekAndMonthViews) {
  Child child;
  unsigned long agenda = SignedIn(child);
  ASSERT_NE(agenda, 0u);
  for (const char* view : {"cmd_viewWeek", "cmd_viewMonth"}) {
    SCOPED_TRACE(view);
    const std::string before = ViewPixels(agenda);
    ASSERT_TRUE(Choose(agenda, {"View", view}));
    ASSERT_TRUE(qv::WaitUntil([&] { return ViewPixels(agenda) != before; }, 10000));
    Settle();
    std::set<std::string> skipped = kShared;
    skipped.insert({"cmd_viewDay", "cmd_viewWeek", "cmd_viewMonth"});
    Check(Walk(agenda, {"View"}, {}, skipped), kRefreshQuiet);
  }
  if (HasFailure()) std::printf("%s\n", qvprog::ReadText(child.output).c_str());
  qvprog::Stop(child, 10000);
}

// A group agenda of Tobin and the Planning group.
TEST_F(MenuWalkKinds, GroupAgenda) {
  Child child;
  unsigned long agenda = SignedIn(child);
  ASSERT_NE(agenda, 0u);
  unsigned long group = OpenGroupAgenda(agenda, child);
  ASSERT_NE(group, 0u) << qvprog::ReadText(child.output);
  Settle();
  WalkAndCheck(group, {"File", "Edit", "View"}, {"cmd_closeWindow"}, kRefreshQuiet, child);
  qvprog::Stop(child, 10000);
}

// Maren's task list.
TEST_F(MenuWalkKinds, TaskList) {
  Child child;
  unsigned long tasks = MarensTasks(child);
  ASSERT_NE(tasks, 0u) << qvprog::ReadText(child.output);
  WalkAndCheck(tasks, {"File", "Edit", "View"}, {"cmd_closeWindow"},
               {{"cmd_sortByDescription", "the list is sorted by description to begin with"},
                {"cmd_paste", "offered as in every window, whatever the clipboard holds; "
                              "with no calendar text on it, nothing is pasted"}},
               child);
  qvprog::Stop(child, 10000);
}

// A new address book's window.
TEST_F(MenuWalkKinds, AddressBook) {
  Child child;
  unsigned long book = OpenNewBook(child, "Walked");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  std::map<std::string, std::string> quiet = kRefreshQuiet;
  quiet["cmd_copy"] = "offered with nothing selected, it copies nothing";
  WalkAndCheck(book, {"File", "Edit", "View"}, {"cmd_closeWindow"}, quiet, child);
  qvprog::Stop(child, 10000);
}

// The event window, in a program run per case as the other kinds: a
// meeting of the sample opened from the day view by a double click, and a
// new meeting; the task dialog, new and opened from the task list.
class MenuWalkEditors : public MenuWalkKinds {
 protected:
  // The editor window `title` that `open` brings up (tried three times),
  // at rest; 0 when none comes.
  static unsigned long OpenEditor(const std::function<void()>& open, const char* title,
                                  const Child& child) {
    unsigned long editor = 0;
    for (int attempt = 0; attempt < 3 && editor == 0; ++attempt) {
      open();
      editor = qvprog::WaitForWindowNamed(title, child, 5000);
    }
    qvprog::SettleProgram();
    return editor;
  }
  // The task dialog that `open` brings up: a modal dialog with OK, Cancel
  // and Help and no menu bar, so nothing to walk; closed with Escape
  // (Cancel).
  void CheckTaskDialog(const std::function<void()>& open, const std::string& shot) {
    SCOPED_TRACE(shot);
    const std::vector<unsigned long> before = qvprog::ProgramWindows();
    open();
    unsigned long dialog = NewWindowAfter(before);
    ASSERT_NE(dialog, 0u);
    qvprog::SettleProgram();
    qv::SaveScreenshot(dialog, "menuwalk-task-dialog-" + shot);
    EXPECT_TRUE(BarCascades(dialog).empty()) << "a menu bar the walk does not cover";
    qvprog::TypeKeysIn(dialog, {"Escape"});
    EXPECT_TRUE(qv::WaitUntil([&] { return qvprog::ProgramWindows() == before; }, 10000));
    qvprog::SettleProgram();
  }
  // The tab items before the switches that hide the areas, and before
  // Attach, which shows the attachment tab first; Update or Schedule ends
  // the window.
  const std::vector<std::string> kEditorLast = {
      "cmd_toggleAddressingArea", "cmd_toggleDateAndTime", "cmd_toggleDatesList",
      "cmd_wineventAttach", "cmd_wineventSend"};
  // The window walked, closed by Update or Schedule, is opened again by
  // `open`: Close Window closes it.
  void WalkAndClose(const std::function<void()>& open, const char* title, const Child& child) {
    unsigned long editor = OpenEditor(open, title, child);
    ASSERT_NE(editor, 0u) << qvprog::ReadText(child.output);
    std::set<std::string> skipped = kShared;
    skipped.insert("cmd_closeWindow");
    // The event window hides every item of File's New cascade, which
    // stays in the menu bar with an empty pane.
    std::map<std::string, std::string> exceptions = kRefreshQuiet;
    exceptions["New"] = "its items are all hidden in an event window";
    Check(Walk(editor, {"File", "Edit", "View"}, kEditorLast, skipped), exceptions);
    // Scheduling a new entry goes to the server and back: on a loaded
    // machine the sanitizer build takes its time.
    EXPECT_TRUE(qv::WaitUntil([&] { return qvprog::WindowsNamed(title).empty(); }, 30000))
        << "Update or Schedule left the window open";
    editor = OpenEditor(open, title, child);
    ASSERT_NE(editor, 0u) << qvprog::ReadText(child.output);
    // A new entry asks first whether to schedule it: No closes it unsaved.
    const std::vector<Window> keep = TopWindows(false);
    ASSERT_TRUE(Choose(editor, {"File", "cmd_closeWindow"}));
    Window asked = 0;
    EXPECT_TRUE(qv::WaitUntil([&] {
      for (Window w : TopWindows(false))
        if (!Contains(keep, w)) asked = w;
      return asked != 0 || qvprog::WindowsNamed(title).empty();
    }, 10000)) << "Close Window did nothing";
    if (asked != 0) {
      qvprog::SettleProgram();
      qv::SaveScreenshot(asked, "menuwalk-" + Slug(CaseName()) + "-close-question");
      CloseNewWindows(keep);
    }
    EXPECT_TRUE(qv::WaitUntil([&] { return qvprog::WindowsNamed(title).empty(); }, 10000))
        << "Close Window left it open";
    if (HasFailure()) std::printf("%s\n", qvprog::ReadText(child.output).c_str());
  }
};

// Tuesday's "Stand-up" (09:30) of the sample, opened from Maren's day view.
TEST_F(MenuWalkEditors, MeetingOpenedFromTheAgenda) {
  Child child;
  unsigned long agenda = SignedIn(child);
  ASSERT_NE(agenda, 0u);
  WalkAndClose(
      [&] {
        qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(agenda), "300", "219",
                     "click", "--repeat", "2", "--delay", "80", "1"});
      },
      "Stand-up", child);
  qvprog::Stop(child, 10000);
}

// A new meeting from the agenda's File, New; and the task dialog of a new
// task, from the same cascade.
// A new meeting's slot is the hour to come by the server's clock: pinned,
// so that it has not passed whatever the hour the case runs at.
class MenuWalkNewEditors : public MenuWalkEditors {
 protected:
  qvprog::PinnedSampleClock pinned_;
};

TEST_F(MenuWalkNewEditors, NewMeetingAndNewTask) {
  Child child;
  unsigned long agenda = SignedIn(child);
  ASSERT_NE(agenda, 0u);
  CheckTaskDialog([&] { Choose(agenda, {"File", "New", "cmd_newTask"}); }, "new");
  WalkAndClose([&] { Choose(agenda, {"File", "New", "cmd_newEvent"}); }, "New Meeting", child);
  qvprog::Stop(child, 10000);
}

// A task of Maren's task list, opened by a double click on its row.
TEST_F(MenuWalkEditors, TaskOpenedFromTheTaskList) {
  Child child;
  unsigned long tasks = MarensTasks(child);
  ASSERT_NE(tasks, 0u) << qvprog::ReadText(child.output);
  CheckTaskDialog(
      [&] {
        qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(tasks), "120", "145",
                     "click", "--repeat", "2", "--delay", "80", "1"});
      },
      "opened");
  if (HasFailure()) std::printf("%s\n", qvprog::ReadText(child.output).c_str());
  qvprog::Stop(child, 10000);
}

// Print Selection with a row selected in each list: the daily note under
// the day view's and the week view's grid, the task beside the day's grid,
// a meeting in a month cell, the task window's task and two in-tray
// entries. Each time File, Print Selection... is chosen as the walk
// chooses its items, and it must bring up the print dialog (closed again
// with Cancel).
class MenuWalkPrintSelection : public MenuWalkKinds {
 protected:
  // A daily note on Tuesday, for the note lists.
  std::vector<std::string> ExtraServerLines() override { return qvprog::TuesdayNoteLines(); }
  // File, Print Selection... of `top`, activated as the walk activates an
  // item; what it did.
  Outcome PrintSelection(Window top) {
    const std::vector<Window> keep = TopWindows(false);
    std::vector<Window> chain;
    for (const Item& cascade : BarCascades(top))
      if (cascade.path == "File") chain.push_back(cascade.window);
    if (chain.empty()) return {"File", "no File menu"};
    Window shell = PostChain(chain);
    Item item;
    for (const Item& found : PaneItems(top, shell, "File"))
      if (found.path == "File/cmd_printSelection") item = found;
    CloseMenus();
    if (item.window == 0) return {"File/cmd_printSelection", "not in the menu"};
    return Activate(top, chain, item, keep);
  }
  // Clicks (x, y) of `top` raised, `ctrl` held when asked.
  static void Select(Window top, int x, int y, bool ctrl = false) {
    Raise(top);
    qvprog::SettleProgram();
    if (ctrl) qv::Xdotool({"keydown", "ctrl"});
    qvprog::ClickIn(top, x, y);
    if (ctrl) qv::Xdotool({"keyup", "ctrl"});
    qvprog::SettleProgram();
  }
  static void ExpectPrintDialog(const Outcome& o, const char* where) {
    EXPECT_EQ(o.what.rfind("window Print Dialog", 0), 0u) << where << ": " << o.what;
  }
  // The PRIMARY selection as text, asked of its owner (the window whose
  // selected object it is); empty when none answered.
  static std::string PrimaryText() {
    XErrorTrap trap;
    Display* d = qv::TestDisplay();
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom property = XInternAtom(d, "QV_WALK_PRIMARY", False);
    XConvertSelection(d, XA_PRIMARY, XA_STRING, property, w, CurrentTime);
    XFlush(d);
    XEvent event{};
    bool answered = qv::WaitUntil(
        [&] { return XCheckTypedWindowEvent(d, w, SelectionNotify, &event) == True; }, 10000);
    std::string text;
    if (answered && event.xselection.property != None) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(d, w, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                             &count, &after, &data) == Success &&
          data != nullptr) {
        text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
      }
    }
    XDestroyWindow(d, w);
    return text;
  }
};

TEST_F(MenuWalkPrintSelection, EachListPrintsItsSelection) {
  Child child;
  unsigned long agenda = SignedIn(child);
  ASSERT_NE(agenda, 0u);
  unsigned long intray = qvprog::WaitForWindowNamed("In-tray", child, 30000);
  ASSERT_NE(intray, 0u);

  Select(agenda, 146, 379);  // "Water the plants" under the grid
  ExpectPrintDialog(PrintSelection(agenda), "the day's note list");
  Select(agenda, 825, 157);  // "Prepare the planning notes" beside the grid
  // The task list is now the window's selection: its task, not the note,
  // is what Print Selection prints.
  const std::string selected = PrimaryText();
  EXPECT_NE(selected.find("Prepare the planning notes"), std::string::npos) << selected;
  EXPECT_EQ(selected.find("Water the plants"), std::string::npos) << selected;
  ExpectPrintDialog(PrintSelection(agenda), "the day's task list");

  ASSERT_TRUE(Choose(agenda, {"View", "cmd_viewWeek"}));
  qvprog::SettleProgram();
  Select(agenda, 300, 383);  // the note in Tuesday's list under the week
  ExpectPrintDialog(PrintSelection(agenda), "the week's note list");
  ASSERT_TRUE(Choose(agenda, {"View", "cmd_viewMonth"}));
  qvprog::SettleProgram();
  Select(agenda, 319, 297);  // Wednesday's "15:00 Travel booking"
  ExpectPrintDialog(PrintSelection(agenda), "a month cell");

  unsigned long tasks = OpenByName(agenda, {"File", "Open Tasks", "cmd_openTasks"}, "Open Tasks",
                                   "Maren Lindqvist", child);
  ASSERT_NE(tasks, 0u) << qvprog::ReadText(child.output);
  Select(tasks, 120, 145);  // the sample's task
  ExpectPrintDialog(PrintSelection(tasks), "the task list");

  Select(intray, 43, 124);         // the accepted entries' folder opened
  Select(intray, 140, 142);        // "Travel booking"
  Select(intray, 140, 160, true);  // and "Design review"
  ExpectPrintDialog(PrintSelection(intray), "the in-tray");
  if (HasFailure()) std::printf("%s\n", qvprog::ReadText(child.output).c_str());
  qvprog::Stop(child, 10000);
}

TEST_F(MenuWalk, ExitEndsTheProgram) {
  Child child;
  unsigned long agenda = SignedIn(child);
  ASSERT_NE(agenda, 0u);
  ASSERT_TRUE(Choose(agenda, {"File", "cmd_exit"}));
  // The status Exit ends with.
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

// ---- what a click did ----

std::string MenuWalk::Effect(Window top, const std::vector<Window>& keep, const std::string& data,
                             const std::string& view, const std::string& shot) {
  std::string what = "nothing";
  // The pointer out of the program's windows, so that no hover help comes.
  qv::Xdotool({"mousemove", "--sync", "1270", "1010"});
  using Clock = std::chrono::steady_clock;
  Clock::time_point viewChanged{};
  auto seen = [&] {
    std::vector<Window> windows = TopWindows(false);
    for (Window w : windows)
      if (!Contains(keep, w)) {
        what = "window " + TitleOf(w);
        // Its content drawn before the picture is taken.
        qvprog::SettleProgram();
        XErrorTrap trap;
        qv::SaveScreenshot(w, "menuwalk-" + Slug(CaseName()) + "-" + Slug(shot));
        return true;
      }
    if (!Contains(windows, top)) {
      what = "closed";
      return true;
    }
    if (DataNow() != data) {
      what = "data";
      return true;
    }
    if (PointerTaken()) {  // the help pointer, waiting for a click
      what = "pointer taken";
      qv::Xdotool({"click", "1"});
      return true;
    }
    if (!TopWindows(true).empty()) return false;  // a menu still shown
    if (viewChanged == Clock::time_point{}) {
      if (ViewPixels(top) != view) viewChanged = Clock::now();
      return false;
    }
    // A window that the change announced may still come: the program
    // at rest first.
    if (Clock::now() - viewChanged < std::chrono::milliseconds(kViewSpellMs)) return false;
    qvprog::SettleProgram();
    if (ViewPixels(top) == view) {  // it came back: a flicker
      viewChanged = {};
      return false;
    }
    what = "view";
    return true;
  };
  // "Nothing" once the program is at rest and stays so through a quiet
  // spell in which nothing changes; a busy program (a server's answer,
  // a slow window) is waited for up to the bound.
  const Clock::time_point bound = Clock::now() + std::chrono::milliseconds(kBoundMs);
  auto left = [&] {
    return static_cast<int>(std::max<long long>(
        1, std::chrono::duration_cast<std::chrono::milliseconds>(bound - Clock::now()).count()));
  };
  while (Clock::now() < bound) {
    if (!qvprog::SettleProgram(left())) {
      seen();
      break;
    }
    if (qv::WaitUntil(seen, std::min(kQuietSpellMs, left()))) break;
    if (viewChanged != Clock::time_point{} || !TopWindows(true).empty()) continue;
    const Clock::time_point settle = Clock::now();
    qvprog::SettleProgram(left());
    if (Clock::now() - settle < std::chrono::milliseconds(kAtRestMs)) break;
  }
  return what;
}

// ---- the tool bars ----
//
// Every shown button of a window's main tool bar pressed once by pointer,
// as the menu walk chooses its items, and judged as they are: a button
// that does nothing, or brings up an unexpected box, fails. A dimmed
// button is told as the bar draws it: its label in the shadow colours
// (never the foreground, black), its picture stippled.
class ToolBarWalk : public MenuWalkKinds {
 protected:
  // The shown buttons of the main tool bar of `top`, left to right; the
  // path is "MainToolbar/<button>" (a "/" in the button's name made "_").
  std::vector<Item> ToolButtons(Window top) {
    std::vector<WidgetEntry> tree = WidgetTree(top);
    // Editres ids are widgets' addresses cut to 32 bits, so two widgets
    // may share one: a button is also a child of a bar's own X window.
    std::set<uint32_t> bars;
    std::set<Window> barWindows;
    for (const WidgetEntry& e : tree)
      if (e.name == "MainToolbar" && e.widgetClass == "QobToolBar" && !e.path.empty()) {
        bars.insert(e.path.back());
        if (e.window > 2) barWindows.insert(e.window);
      }
    std::vector<std::pair<int, Item>> found;
    for (const WidgetEntry& e : tree) {
      if (e.path.size() < 2 || bars.count(e.path[e.path.size() - 2]) == 0) continue;
      if (e.window <= 2 || !Descends(e.window, top)) continue;
      if (barWindows.count(ParentWindow(e.window)) == 0) continue;
      Box b = BoxOf(e.window);
      if (!b.viewable) continue;
      std::string name = e.name;
      std::replace(name.begin(), name.end(), '/', '_');
      found.push_back({b.x, Item{"MainToolbar/" + name, e.window, false}});
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Item> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
  }

  static bool PointerAt(int x, int y) {
    Display* d = qv::TestDisplay();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    return rootX == x && rootY == y;
  }

  // Whether the button's label, under its picture, is drawn in the
  // foreground (black): a dimmed button draws it in the shadow colours.
  static bool ButtonDrawnSensitive(Window button) {
    Box b = BoxOf(button);
    const int top = b.height * 3 / 5;
    return ShowsPixel(button, 0, top, b.width, b.height - top, Black());
  }

  // Presses the button once by pointer and tells what it did; then closes
  // what it opened.
  Outcome Press(Window top, const Item& button, const std::vector<Window>& keep,
                bool (*drawnSensitive)(Window) = ButtonDrawnSensitive) {
    Outcome o{button.path, "nothing"};
    if (!Contains(TopWindows(false), top)) {  // a button pressed before closed it
      o.what = "window gone";
      return o;
    }
    Raise(top);
    // The pointer away, the button it left lowered and drawn again (a
    // raised button's label is blue); a move with --sync to where the
    // pointer is already would wait for good.
    if (!PointerAt(1270, 1010)) qv::Xdotool({"mousemove", "--sync", "1270", "1010"});
    qvprog::SettleProgram();
    if (!drawnSensitive(button.window)) {
      o.what = "dimmed";
    } else {
      Box b = BoxOf(button.window);
      const std::string face = Pixels(button.window, 0, 0, b.width, b.height);
      const std::string data = DataNow();
      const std::string view = ViewPixels(top);
      ClickCenter(button.window);
      o.what = Effect(top, keep, data, view, TitleOf(top).substr(0, 12) + "-" + button.path);
      // A toggle that shows its state on its own face.
      if (o.what == "nothing" && Pixels(button.window, 0, 0, b.width, b.height) != face)
        o.what = "face";
    }
    if (!CloseNewWindows(keep)) o.what += ", left open";
    std::printf("  %s: %s\n", o.path.c_str(), o.what.c_str());
    std::fflush(stdout);
    return o;
  }

  // Presses each shown button of `top`'s tool bar, but those named in
  // `last` (pressed after all others, in that order) and `skipped`; a
  // picture of the bar first.
  std::vector<Outcome> PressButtons(Window top, const std::vector<std::string>& last = {},
                                    const std::set<std::string>& skipped = {}) {
    std::vector<Outcome> out;
    std::vector<Window> keep = TopWindows(false);
    std::vector<Item> buttons = ToolButtons(top);
    if (buttons.empty()) {
      out.push_back({"MainToolbar", "no buttons"});
      return out;
    }
    Raise(top);
    qvprog::SettleProgram();
    {
      XErrorTrap trap;
      qv::SaveScreenshot(top, "toolbar-" + Slug(CaseName()) + "-" + Slug(TitleOf(top)));
    }
    std::vector<Item> deferred;
    for (const Item& button : buttons) {
      std::string name = button.path.substr(button.path.rfind('/') + 1);
      if (skipped.count(name) != 0) {
        out.push_back({button.path, "skipped"});
      } else if (std::find(last.begin(), last.end(), name) != last.end()) {
        deferred.push_back(button);
      } else {
        out.push_back(Press(top, button, keep));
      }
    }
    for (const std::string& name : last)
      for (const Item& button : deferred)
        if (button.path.substr(button.path.rfind('/') + 1) == name)
          out.push_back(Press(top, button, keep));
    return out;
  }

  void PressAndCheck(Window top, const std::vector<std::string>& last,
                     const std::map<std::string, std::string>& quiet,
                     const std::set<std::string>& skipped = {}) {
    SCOPED_TRACE(TitleOf(top));
    std::vector<Outcome> outcomes = PressButtons(top, last, skipped);
    Check(outcomes, quiet);
    for (const Outcome& o : outcomes)
      EXPECT_TRUE(o.what != "window gone" && o.what != "no buttons") << o.path << ": " << o.what;
  }

  // The colour of an accepted entry's box in the time grid.
  static constexpr unsigned long kAcceptedEntry = 0x00ff00;
  // The date bar of an agenda or group window: the arrows of its date
  // field and the button of its calendar, each pressed once (they are
  // never dimmed there). Up goes a day on, down a day back; the calendar
  // button opens the date picker.
  void PressDateBar(Window top) {
    SCOPED_TRACE(TitleOf(top));
    std::vector<WidgetEntry> tree = WidgetTree(top);
    std::set<uint32_t> bars;
    std::vector<Window> barWindows;
    for (const WidgetEntry& e : tree)
      if (e.name == "navigationToolbar" && !e.path.empty()) {
        bars.insert(e.path.back());
        if (e.window > 2) barWindows.push_back(e.window);
      }
    std::vector<Item> buttons;
    for (const WidgetEntry& e : tree) {
      if (e.widgetClass != "XmArrowButton" && e.widgetClass != "XmPushButton") continue;
      if (e.window <= 2 || !Descends(e.window, top) || !BoxOf(e.window).viewable) continue;
      // Ids may repeat (see ToolButtons): the button's window is in a bar's.
      bool inBar = false;
      for (uint32_t id : e.path) inBar = inBar || bars.count(id) != 0;
      bool inBarWindow = false;
      for (Window bar : barWindows) inBarWindow = inBarWindow || Descends(e.window, bar);
      inBar = inBar && inBarWindow;
      if (inBar) buttons.push_back(Item{"navigationToolbar/" + e.name, e.window, false});
    }
    EXPECT_EQ(buttons.size(), 3u);
    std::vector<Window> keep = TopWindows(false);
    std::vector<Outcome> outcomes;
    for (const Item& button : buttons)
      outcomes.push_back(Press(top, button, keep, [](Window) { return true; }));
    Check(outcomes, {});
  }

  // The entry at `y` of the agenda's day view opened by a double click; its
  // window, titled `title`, or 0.
  static unsigned long OpenFromDay(unsigned long agenda, int y, const std::string& title,
                                   const Child& child) {
    Raise(agenda);
    unsigned long window = 0;
    for (int attempt = 0; attempt < 3 && window == 0; ++attempt) {
      qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(agenda), "300",
                   std::to_string(y), "click", "--repeat", "2", "--delay", "80", "1"});
      window = qvprog::WaitForWindowNamed(title, child, 5000);
    }
    qvprog::SettleProgram();
    return window;
  }
};

// The agenda window (its day view; Day pressed last, after Week and Month
// have changed the view) and the in-tray.
TEST_F(ToolBarWalk, AgendaAndInTray) {
  Child child;
  unsigned long agenda = SignedIn(child);
  ASSERT_NE(agenda, 0u);
  unsigned long intray = qvprog::WaitForWindowNamed("In-tray", child, 30000);
  ASSERT_NE(intray, 0u);
  PressAndCheck(agenda, {"DayView"}, {});
  PressDateBar(agenda);
  // An accepted entry selected in the in-tray, for Find.
  Raise(intray);
  ASSERT_TRUE(qvprog::ClickIn(intray, 43, 124));  // the folder opened
  qvprog::SettleProgram();
  // Its first meeting, below the node's three holidays she attends.
  ASSERT_TRUE(qvprog::ClickIn(intray, 140, 196));
  qvprog::SettleProgram();
  PressAndCheck(intray, {}, {});
  // Find once more: the agenda window it opens at the entry's date (no
  // open view shows that date) comes up with the entry, at 15:00, in
  // sight, not on the day's first hours.
  Window find = 0;
  for (const Item& button : ToolButtons(intray))
    if (button.path == "MainToolbar/Find") find = button.window;
  ASSERT_NE(find, 0u);
  const std::vector<unsigned long> before = qvprog::ProgramWindows();
  Raise(intray);
  ClickCenter(find);
  unsigned long shown = NewWindowAfter(before);
  ASSERT_NE(shown, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(shown, "toolbar-AgendaAndInTray-find-shows-the-entry");
  const Box box = BoxOf(shown);
  EXPECT_TRUE(ShowsPixel(shown, 0, 0, box.width, box.height, kAcceptedEntry))
      << "the entry is not in sight";
  if (HasFailure()) std::printf("%s\n", qvprog::ReadText(child.output).c_str());
  qvprog::Stop(child, 10000);
}

// A group agenda of Tobin and the Planning group, then Maren's task list.
TEST_F(ToolBarWalk, GroupAgendaAndTaskList) {
  Child child;
  unsigned long agenda = SignedIn(child);
  ASSERT_NE(agenda, 0u);
  unsigned long group = OpenGroupAgenda(agenda, child);
  ASSERT_NE(group, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  PressAndCheck(group, {}, {});
  PressDateBar(group);
  unsigned long tasks = OpenByName(agenda, {"File", "Open Tasks", "cmd_openTasks"},
                                   "Open Tasks", "Maren Lindqvist", child);
  ASSERT_NE(tasks, 0u) << qvprog::ReadText(child.output);
  PressAndCheck(tasks, {}, {});
  if (HasFailure()) std::printf("%s\n", qvprog::ReadText(child.output).c_str());
  qvprog::Stop(child, 10000);
}

// A new address book's window, then a new meeting's window, opened by New
// Mtg on the agenda's bar.
TEST_F(ToolBarWalk, AddressBookAndEventWindow) {
  Child child;
  unsigned long book = OpenNewBook(child, "Pressed");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  PressAndCheck(book, {}, {});
  unsigned long agenda = qvprog::WaitForWindowNamed("Lindqvist", child, 10000);
  ASSERT_NE(agenda, 0u);
  Window newMeeting = 0;
  for (const Item& button : ToolButtons(agenda))
    if (button.path == "MainToolbar/NewEvent") newMeeting = button.window;
  ASSERT_NE(newMeeting, 0u);
  Raise(agenda);
  ClickCenter(newMeeting);
  unsigned long meeting = qvprog::WaitForWindowNamed("New Meeting", child, 10000);
  ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  // Delete, last, drops the new meeting and closes its window; Send
  // (Schedule) would close it too: it is pressed in the stand-up's window.
  PressAndCheck(meeting, {"Delete"}, {}, {"Send"});
  // The stand-up, Maren's own, opened from the day view for editing:
  // Delete (answered No) and Send (Update) last.
  unsigned long standUp = OpenFromDay(agenda, 219, "Stand-up", child);
  ASSERT_NE(standUp, 0u) << qvprog::ReadText(child.output);
  PressAndCheck(standUp, {"Delete", "Send"}, {});
  // Tobin's design review, to which Maren is invited, opened for reading
  // and reply: its own buttons (New Message).
  unsigned long review = OpenFromDay(agenda, 290, "Design review", child);
  ASSERT_NE(review, 0u) << qvprog::ReadText(child.output);
  PressAndCheck(review, {"Send"}, {});
  if (HasFailure()) std::printf("%s\n", qvprog::ReadText(child.output).c_str());
  qvprog::Stop(child, 10000);
}

}  // namespace
