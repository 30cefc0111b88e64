// The address book's share of the application's hooks.
#include "addressbook/InstallAddrBookHooks.h"

#include "addressbook/CABInfoDialog.h"
#include "addressbook/CAddrBookPrintHooks.h"
#include "addressbook/CAddrBookView.h"
#include "addressbook/CAddrBookWindow.h"
#include "addressbook/CChooseAdBook.h"
#include "addressbook/core/KDR_AdBookPrefs.h"
#include "app/CStartupHooks.h"
#include "app/CommandHooks.h"
#include "foundation/KDR_Except.h"
#include "print/dialogs/CAddrBookPrint.h"

namespace {

CAddrBookWindow* AsAddrBookWindow(CWindow* window) {
  if (window == nullptr) return nullptr;
  return dynamic_cast<CAddrBookWindow*>(window->GetAddrBookWindow());
}

}  // namespace

void InstallAddrBookHooks() {
  CStartupHooks& startup = CStartupHooks::Get();
  startup.loadAddrBookPrefs = KDR_AdBookPrefs::LoadPrefs;

  CommandHooks& hooks = CommandHooks::Get();
  hooks.openAddrBookWindow = [](const VELAPI_xAddressBookId& book,
                                const VELAPI_xItemId& owner) -> CWindow* {
    auto* window = new CAddrBookWindow(book, owner);
    // A book that could not be read was reported; no window is left.
    if (!window->IsBuilt()) {
      delete window;
      return nullptr;
    }
    return window;
  };
  hooks.chooseAddressBook = [](Widget parent, const KDR_AddressBookMap& books,
                               VELAPI_xAddressBookId& chosen, uint32_t mode) {
    KDR_AddressBookMap listed(books);
    return CChooseAdBook::Run(parent, &listed, chosen, mode);
  };
  hooks.addressBookInfo = [](Widget parent, VELAPI_xAddressBookId& book) {
    return CABInfoDialog::Run(parent, book);
  };
  auto previousView = hooks.viewOperation;
  hooks.viewOperation = [previousView](CAgendaObjectBase* view, ViewOp op, int first, int second) {
    if (auto* list = dynamic_cast<CAddrBookListBox*>(view)) {
      list->Operation(op);
      return;
    }
    if (previousView) previousView(view, op, first, second);
  };
  CAddrBookPrintHooks& print = CAddrBookPrintHooks::Get();
  print.printView = [](Widget parent, KDR_PagesToPrint* request, const KDR_String& name) {
    CAddrBookPrint::PrintAs(parent, request, name);
  };
  print.printEntries = [](Widget parent, KDR_PagesToPrint* request) {
    CAddrBookPrint::Print(parent, request);
  };
  auto previous = hooks.windowOperation;
  hooks.windowOperation = [previous](CWindow* window, WindowOp op, int argument) -> int {
    if (CAddrBookWindow* book = AsAddrBookWindow(window)) return book->Operation(op, argument);
    return previous ? previous(window, op, argument) : 0;
  };
}
