// Address books from the program's Window menu: with no book yet, Open
// Address Book asks whether to make one; Yes opens New Address Book, a
// name typed and OK make the book; Open Address Book again lists it, and
// OK opens the address-book window on it, titled with the book's name.
#include "tests/platform/guisupport/gui_test.h"

#include <signal.h>

#include <string>
#include <vector>

#include "tests/app/main/program_fixture.h"
#include "tests/app/main/program_support.h"

namespace {

using qvprog::Child;

class AddrBookEndToEnd : public ProgramWithServer {
 protected:
  // The Window pulldown opened by a click on its title, then the item's
  // mnemonic.
  static bool WindowMenuItem(unsigned long window, const char* mnemonic) {
    if (!qvprog::ClickIn(window, 212, 16)) return false;
    qv::WaitUntil([] { return false; }, 300);
    return qv::Xdotool({"key", mnemonic});
  }
  // A window of the program other than those given, or 0.
  static unsigned long NewWindow(const std::vector<unsigned long>& known) {
    unsigned long other = 0;
    qv::WaitUntil(
        [&] {
          for (unsigned long w : qvprog::WindowsOfClass("QuorvaneCalendar")) {
            bool seen = false;
            for (unsigned long k : known) seen = seen || k == w;
            if (!seen) other = w;
          }
          return other != 0;
        },
        15000);
    return other;
  }
};

TEST_F(AddrBookEndToEnd, OpenAddressBookFromTheWindowMenuMakesAndOpensABook) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long agenda = qvprog::SignInAsMaren(child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  const std::vector<unsigned long> before = qvprog::WindowsOfClass("QuorvaneCalendar");

  // Address books live in the local store: with none yet the program
  // offers to download the calendar into a new one; No makes it empty.
  ASSERT_TRUE(WindowMenuItem(agenda, "o"));
  unsigned long store = NewWindow(before);
  ASSERT_NE(store, 0u) << qvprog::ReadText(child.output);
  qv::WaitUntil([] { return false; }, 500);
  qv::SaveScreenshot(store, "program-addrbook-no-store");
  ASSERT_TRUE(qvprog::ClickIn(store, 285, 105));
  ASSERT_TRUE(qv::WaitUntil(
      [&] {
        for (unsigned long w : qvprog::WindowsOfClass("QuorvaneCalendar"))
          if (w == store) return false;
        return true;
      },
      10000));
  // The address-book session signs on to the new store with her password.
  unsigned long password = NewWindow(before);
  ASSERT_NE(password, 0u) << qvprog::ReadText(child.output);
  qv::WaitUntil([] { return false; }, 500);
  qv::SaveScreenshot(password, "program-addrbook-store-password");
  ASSERT_TRUE(qvprog::TypeKeysIn(password, {}));
  qv::Xdotool({"type", "--delay", "30", "maren-sample"});
  ASSERT_TRUE(qvprog::TypeKeysIn(password, {"Return"}));
  ASSERT_TRUE(qv::WaitUntil(
      [&] {
        for (unsigned long w : qvprog::WindowsOfClass("QuorvaneCalendar"))
          if (w == password) return false;
        return true;
      },
      10000));
  // No book yet: the question, answered Yes (its default button).
  unsigned long question = NewWindow(before);
  ASSERT_NE(question, 0u) << qvprog::ReadText(child.output);
  qv::WaitUntil([] { return false; }, 500);
  qv::SaveScreenshot(question, "program-addrbook-none-question");
  ASSERT_TRUE(qvprog::TypeKeysIn(question, {"Return"}));

  unsigned long info = qvprog::WaitForWindowNamed("New Address Book", child);
  ASSERT_NE(info, 0u) << qvprog::ReadText(child.output);
  qv::WaitUntil([] { return false; }, 500);
  ASSERT_TRUE(qvprog::TypeKeysIn(info, {}));
  qv::Xdotool({"type", "--delay", "30", "Harbour contacts"});
  qv::WaitUntil([] { return false; }, 300);
  qv::SaveScreenshot(info, "program-addrbook-new");
  ASSERT_TRUE(qvprog::TypeKeysIn(info, {"Return"}));
  ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("New Address Book").empty(); },
                            10000))
      << qvprog::ReadText(child.output);

  // The book is listed now: OK on it opens its window.
  ASSERT_TRUE(WindowMenuItem(agenda, "o"));
  unsigned long choose = qvprog::WaitForWindowNamed("Open Address Book", child);
  ASSERT_NE(choose, 0u) << qvprog::ReadText(child.output);
  qv::WaitUntil([] { return false; }, 500);
  qv::SaveScreenshot(choose, "program-addrbook-choose");
  ASSERT_TRUE(qvprog::TypeKeysIn(choose, {"Return"}));
  unsigned long book = qvprog::WaitForWindowNamed("Harbour contacts", child);
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  qv::WaitUntil([] { return false; }, 1000);
  qv::SaveScreenshot(None, "program-addrbook-window");

  kill(child.pid, SIGTERM);
  qvprog::Wait(child, 10000);
}

}  // namespace
