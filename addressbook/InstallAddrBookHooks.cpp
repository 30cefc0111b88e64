// The address book's share of the application's hooks.
#include "addressbook/InstallAddrBookHooks.h"

#include "addressbook/CABInfoDialog.h"
#include "addressbook/CAddrBookPrintHooks.h"
#include "addressbook/CAddrBookView.h"
#include "addressbook/CAddrBookWindow.h"
#include "addressbook/CChooseAdBook.h"
#include "addressbook/core/KDR_ABMailHooks.h"
#include "addressbook/core/KDR_AdBookPrefs.h"
#include "app/CStartupHooks.h"
#include "app/CommandHooks.h"
#include "foundation/KDR_Except.h"
#include "print/dialogs/CAddrBookPrint.h"
#include "scheduling/CMailMessage.h"
#include "scheduling/core/KDR_MailMsgDlog.h"

namespace {

// Connects the address book to the rest of the program by filling function slots in shared hook
// objects. Most slots are simply set, but the view and window operations are chained: the new
// function keeps the handler found at installation and passes on whatever is not the address
// book's. Code that sets these two slots later must chain in the same way, or the address book
// stops receiving its operations. AsAddrBookWindow makes the choice for windows and answers null
// for a null or foreign one.
CAddrBookWindow* AsAddrBookWindow(CWindow* window) {
  if (window == nullptr) return nullptr;
  return dynamic_cast<CAddrBookWindow*>(window->GetAddrBookWindow());
}

}  // namespace

void InstallAddrBookHooks() {
  CStartupHooks& startup = CStartupHooks::Get();
  startup.loadAddrBookPrefs = KDR_AdBookPrefs::LoadPrefs;

  // A birthday or anniversary note moved with its entry's date: the
  // attendees are asked about and sent the notice.
  KDR_ABMailHooks& mail = KDR_ABMailHooks::Get();
  mail.askToSendMail = [](uint32_t entryKind, uint32_t change) {
    return KDR_MailMsgDlog::AskToSendMail(static_cast<uint16_t>(entryKind),
                                          static_cast<int>(change));
  };
  // The change comes first here and the entry kind second, the reverse of askToSendMail; both are
  // integers, so a swap would compile unnoticed.
  mail.getChangeSubject = [](uint32_t change, uint32_t entryKind, uint32_t flag,
                             KDR_String& subject) {
    return KDR_MailMsgDlog::GetChangeSubject(static_cast<int>(change),
                                             static_cast<uint16_t>(entryKind), flag, subject);
  };
  // The parent travels as void* and is cast back, so the caller must pass a Widget.
  mail.sendMail = [](void* parent, const VELAPI_xInstanceId& instance, const KDR_String& subject,
                     uint32_t recipients) {
    CMailMessage::Run(static_cast<Widget>(parent), &instance.xEventId, &instance, &subject,
                      recipients);
  };

  CommandHooks& hooks = CommandHooks::Get();
  hooks.openAddrBookWindow = [](const VELAPI_xAddressBookId& book,
                                const VELAPI_xItemId& owner) -> CWindow* {
    // On success the window is not deleted here; the caller gets the pointer.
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
    // Run takes a map it may change while `books` is const, so the dialog works on a copy of its
    // own.
    KDR_AddressBookMap listed(books);
    return CChooseAdBook::Run(parent, &listed, chosen, mode);
  };
  hooks.addressBookInfo = [](Widget parent, VELAPI_xAddressBookId& book) {
    return CABInfoDialog::Run(parent, book);
  };
  // Read before the slot is overwritten; a later read would find the new function and call itself
  // without end.
  auto previousView = hooks.viewOperation;
  hooks.viewOperation = [previousView](CAgendaObjectBase* view, ViewOp op, int first, int second) {
    // A null view fails this cast as well and goes on to the previous handler. The list's
    // operations take no arguments, so `first` and `second` are dropped for it.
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
    // With no earlier handler the answer is 0, the same as for an operation nobody carries out.
    return previous ? previous(window, op, argument) : 0;
  };
}
