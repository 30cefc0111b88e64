// Address books from the program's Window menu: with no local store and no
// book yet, Open Address Book offers the download (No makes an empty
// store), signs the address-book session on with the user's password and
// asks whether to make a book; Yes opens New Address Book, a name typed
// and Return make the book; Open Address Book again lists it, and Return
// opens the address-book window on it, titled with the book's name.
#include <signal.h>

#include "tests/app/main/addrbook_program.h"

namespace {

using qvprog::Child;

class AddrBookEndToEnd : public AddrBookProgram {};

TEST_F(AddrBookEndToEnd, OpenAddressBookFromTheWindowMenuMakesAndOpensABook) {
  Child child;
  unsigned long book = OpenNewBook(child, "Harbour contacts", "program-addrbook");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  // The window by its id comes out black: the whole screen instead.
  qv::SaveScreenshot(None, "program-addrbook-window");
  kill(child.pid, SIGTERM);
  qvprog::Wait(child, 10000);
}

}  // namespace
