// The address books in the program as a child process: a new book made
// from the Window menu and its window opened, for the program tests that
// start from an address-book window.
#ifndef TESTS_PROGRAM_ADDRBOOK_PROGRAM_H
#define TESTS_PROGRAM_ADDRBOOK_PROGRAM_H

#include <functional>
#include <string>
#include <vector>

#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"
#include "tests/platform/guisupport/gui_test.h"

class AddrBookProgram : public ProgramWithServer {
 protected:
  // Waits until the program has handled what it was sent (keys, clicks, a
  // window mapped) and drawn it (qvprog::SettleProgram: 30 s at most, far
  // above the normal time). The time-outs that finish work in these windows
  // come within a quarter second (a view's rebuild, a cascade's delay, a
  // button activated by a key); the cursor of the field typed into blinks
  // every half second, and a command tip waits as long.
  static bool Settle() { return qvprog::SettleProgram(30000, 250); }
  // A window of the program just found, once it is among the program's
  // windows the tests look through and the program has laid it out and
  // drawn it: ready for keys and clicks. False at the bound (15 s).
  static bool Ready(unsigned long window) {
    return qv::WaitUntil(
               [&] {
                 for (unsigned long w : qvprog::ProgramWindows())
                   if (w == window) return true;
                 return false;
               },
               15000) &&
           Settle();
  }
  // True once the window is gone (10 s at most).
  static bool Gone(unsigned long window) {
    return qv::WaitUntil(
        [&] {
          for (unsigned long w : qvprog::ProgramWindows())
            if (w == window) return false;
          return true;
        },
        10000);
  }
  // A window of the program other than those given (15 s at most), or 0.
  static unsigned long NewWindow(const std::vector<unsigned long>& known) {
    unsigned long other = 0;
    qv::WaitUntil(
        [&] {
          for (unsigned long w : qvprog::ProgramWindows()) {
            bool seen = false;
            for (unsigned long k : known) seen = seen || k == w;
            if (!seen) other = w;
          }
          return other != 0;
        },
        15000);
    return other;
  }
  // The item of the Window menu of `window` with the mnemonic `key`, until
  // a window titled `title` comes; a busy program that missed the menu is
  // asked again (three tries of 10 s). The window, or 0.
  static unsigned long WindowMenuItem(unsigned long window, const char* key,
                                      const std::string& title, const qvprog::Child& child) {
    return MenuItem(window, 212, key, title, child);  // the title "Window"
  }
  // The same from the View menu of an address-book window.
  static unsigned long ViewMenuItem(unsigned long window, const char* key,
                                    const std::string& title, const qvprog::Child& child) {
    return MenuItem(window, 100, key, title, child);  // the title "View"
  }
  // The item with the mnemonic `key` of the menu whose title is at
  // (`titleX`, 16) of `window`, as above.
  static unsigned long MenuItem(unsigned long window, int titleX, const char* key,
                                const std::string& title, const qvprog::Child& child) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      // A click that comes while the program still finishes what came
      // before (a dialog just gone) may be lost: it is sent once it is idle.
      Settle();
      qvprog::ClickIn(window, titleX, 16);
      Settle();  // the menu posted
      qv::Xdotool({"key", key});
      unsigned long found = qvprog::WaitForWindowNamed(title, child, 10000);
      if (found != 0) return Ready(found) ? found : 0;
      qv::Xdotool({"key", "Escape"});
      Settle();
    }
    return 0;
  }
  // Moves the pointer to (x, y) of the screen and clicks, `times` times;
  // returns once the program has handled the clicks.
  static void ClickAt(int x, int y, int times = 1) {
    qv::Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat",
                 std::to_string(times), "--delay", "80", "1"});
    Settle();
  }
  // The screen position of `window`'s top left corner.
  static void Corner(unsigned long window, int& x, int& y) {
    Display* d = qv::TestDisplay();
    Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  }
  // A click on the entry dialog's OK, which stands 10 pixels above its
  // bottom (the dialog is taller where the fonts need it).
  static void ClickOk(unsigned long dialog) {
    int x = 0, y = 0;
    Corner(dialog, x, y);
    XWindowAttributes a{};
    XGetWindowAttributes(qv::TestDisplay(), dialog, &a);
    ClickAt(x + 165, y + a.height - 31);
  }
  // A click into the field at (x, y) of the screen, then the text typed;
  // returns once the program has taken it.
  static void TypeAt(int x, int y, const std::string& text) {
    ClickAt(x, y);
    qv::Xdotool({"type", "--delay", "20", text});
    Settle();
  }
  // The text of the field at (x, y) of the screen replaced by `text`.
  static void ReplaceAt(int x, int y, const std::string& text) {
    ClickAt(x, y);
    qv::Xdotool({"key", "End", "key", "shift+Home", "type", "--delay", "20", text});
    Settle();
  }
  // In a new book's window: a double click on the blank row opens the
  // entry dialog, the names are typed (then whatever `more` types, given
  // the dialog's corner on the screen), OK;
  // the new row shows selected in its letter folder. False when the dialog
  // did not come or stayed.
  bool NewEntryInDialog(const std::string& first, const std::string& last,
                        const std::function<void(int x, int y)>& more = nullptr) {
    const std::vector<unsigned long> known = qvprog::ProgramWindows();
    ClickAt(40, 286, 2);  // the blank row below "Other"
    unsigned long dialog = NewWindow(known);
    if (dialog == 0 || !Ready(dialog)) return false;
    // The dialog stands over the book's window, further left when the
    // window is wider (with its details pane): its fields and OK are found
    // from its own corner.
    int x = 0, y = 0;
    Corner(dialog, x, y);
    TypeAt(x + 278, y + 25, first);
    TypeAt(x + 278, y + 64, last);
    if (more) more(x, y);
    ClickOk(dialog);
    return Gone(dialog) && Settle();
  }
  // Screenshot `prefix`-`what` of the window when a prefix is given.
  static void Shot(const std::string& prefix, unsigned long window, const char* what) {
    if (prefix.empty()) return;
    Settle();
    qv::SaveScreenshot(window, prefix + "-" + what);
  }
  // Signs in as Maren and, from the Window menu's Open Address Book, goes
  // through the questions of a user without a local store or a book (No to
  // the download: an empty store; her password for its session; Yes to
  // making a book), makes the book `name` in New Address Book, and opens it
  // with Open Address Book again; the book's window, or 0. With a prefix
  // each window met is saved as a screenshot.
  unsigned long OpenNewBook(qvprog::Child& child, const std::string& name,
                            const std::string& prefix = "") {
    unsigned long agenda = SignInAsMaren(child);
    if (agenda == 0 || !Ready(agenda)) return 0;
    const std::vector<unsigned long> before = qvprog::ProgramWindows();
    auto windowMenu = [&] {
      qvprog::ClickIn(agenda, 212, 16);  // the title "Window"
      Settle();                          // the menu posted
      qv::Xdotool({"key", "o"});         // Open Address Book...
    };
    windowMenu();
    unsigned long store = NewWindow(before);  // download the calendar? No
    EXPECT_NE(store, 0u) << qvprog::ReadText(child.output);
    if (store == 0 || !Ready(store)) return 0;
    Shot(prefix, store, "no-store");
    qvprog::ClickIn(store, 285, 105);
    if (!Gone(store)) return 0;
    unsigned long password = NewWindow(before);
    EXPECT_NE(password, 0u) << qvprog::ReadText(child.output);
    if (password == 0 || !Ready(password)) return 0;
    Shot(prefix, password, "store-password");
    qvprog::TypeKeysIn(password, {});
    qv::Xdotool({"type", "--delay", "30", "maren-sample"});
    qvprog::TypeKeysIn(password, {"Return"});
    if (!Gone(password)) return 0;
    unsigned long question = NewWindow(before);  // no book yet: make one? Yes
    EXPECT_NE(question, 0u) << qvprog::ReadText(child.output);
    if (question == 0 || !Ready(question)) return 0;
    Shot(prefix, question, "none-question");
    qvprog::TypeKeysIn(question, {"Return"});
    unsigned long info = qvprog::WaitForWindowNamed("New Address Book", child);
    EXPECT_NE(info, 0u) << qvprog::ReadText(child.output);
    if (info == 0 || !Ready(info)) return 0;
    qvprog::TypeKeysIn(info, {});
    qv::Xdotool({"type", "--delay", "30", name});
    Shot(prefix, info, "new");
    qvprog::TypeKeysIn(info, {"Return"});
    if (!qv::WaitUntil([] { return qvprog::WindowsNamed("New Address Book").empty(); }, 10000))
      return 0;
    unsigned long choose = WindowMenuItem(agenda, "o", "Open Address Book", child);
    EXPECT_NE(choose, 0u) << qvprog::ReadText(child.output);
    if (choose == 0) return 0;
    Shot(prefix, choose, "choose");
    qvprog::TypeKeysIn(choose, {"Return"});
    unsigned long book = qvprog::WaitForWindowNamed(name, child);
    return book != 0 && Ready(book) ? book : 0;
  }
};

#endif
