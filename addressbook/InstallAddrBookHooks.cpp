// The address book's share of the application's hooks.
#include "addressbook/InstallAddrBookHooks.h"

#include "addressbook/CAddrBookWindow.h"
#include "addressbook/core/KDR_AdBookPrefs.h"
#include "app/CStartupHooks.h"
#include "app/CommandHooks.h"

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
  auto previous = hooks.windowOperation;
  hooks.windowOperation = [previous](CWindow* window, WindowOp op, int argument) -> int {
    if (CAddrBookWindow* book = AsAddrBookWindow(window)) return book->Operation(op, argument);
    return previous ? previous(window, op, argument) : 0;
  };
}
