// The commands that open windows: agendas and task lists of a chosen
// user, the in-tray, group and designate agendas, and the address-book
// commands.
#include <string>

#include "app/CApplication.h"
#include "app/CDesignate.h"
#include "app/CExecuteCommands.h"
#include "app/CReSignIn.h"
#include "app/CWindowListSession.h"
#include "app/CommandHooks.h"
#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_ClientIds.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_SharedDataScope.h"
#include "lib/api/velapi_security.h"
#include "ui/CAlert.h"
#include "ui/CWindow.h"
#include "ui/CWindowCore.h"

namespace CExecute {
namespace {

// The access type of the node-wide rights and the right to see the node's
// public address books (bit 5 of its rights word).
constexpr uint32_t kNodeRightsAccess = 7;
constexpr uint32_t kPublicBooksRight = 1u << 5;
// The security of a public book.
constexpr uint32_t kPublicBook = 1;

CommandHooks& Hooks() { return CommandHooks::Get(); }
Widget Parent() { return CWindowCore::GetActiveShell(); }

// The book commands need the address book's session open (signed on, or
// sharing the calendar session off-line), as the windows' command states
// test it. A closed one is opened through the re-sign-in to the store
// (which offers to make a store that does not exist, then asks its
// password); Cancel ends the command. A session made on a store whose base
// did not open is no open session: it is closed before the re-sign-in
// makes a new one.
bool AddressBookSessionReady() {
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database == nullptr) return false;
  if (database->IsABOpen()) return true;
  database->ABCloseSession();
  if (!CReSignIn::Run(Parent(), true, true)) return false;
  return database->IsABOpen();
}

WindowOpenArgs ShownWindow(uint32_t kind, const VELAPI_xItemId& owner, uint32_t ownerKind) {
  WindowOpenArgs args;
  args.kind = kind;
  args.owner = owner;
  args.ownerKind = ownerKind;
  args.show = true;
  return args;
}

// Leaves in `members` those the user may invite for `owner`; the others
// are listed to the user.
void DropUninvitable(const VELAPI_xItemId& owner, KDR_ItemMap& members) {
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database == nullptr || !Hooks().splitUninvitable) return;
  KDR_ItemMap refused;
  {
    KDR_SharedDataScope scope(database, 1, 0);
    Hooks().splitUninvitable(owner, members, refused);
  }
  if (refused.GetSize() != 0 && Hooks().showUsers)
    Hooks().showUsers(Parent(), refused, 4435, 4436);
}

// Appends the books of one selection to the map (at most the session's
// maximum search result).
// The books of the selection (the store takes selection flags 0 only; the
// server ignores them). Public ones (security 1): all of them when
// `withPublic`, else, when `ownPublic`, those the signed-on user owns, which
// are among the user's own books (they open read-only without the node's
// right).
void ReadBooks(KDR_Database* database, bool withPublic, bool ownPublic,
               KDR_AddressBookMap& books) {
  uint32_t maximum = database->GetMaxSearchResult();
  KDR_ABAutoSet set(database);
  uint32_t count = 0;
  uint8_t more = 0;
  database->AddressBookSelect(0, 0, KDR_String("*"), 0, 0, maximum, set, count, more);
  if (count == 0) return;
  KDR_AddressBookMap found;
  uint8_t end = 0;
  database->AddressBookEnum(set.Get(), true, found, end, maximum);
  VELAPI_xAddressBookId id;
  VELAPI_AddressBook book;
  const VELAPI_xItemId me = database->GetItemId();
  for (bool more2 = found.IterStart(id, book); more2; more2 = found.IterContinue(id, book)) {
    bool listed = withPublic || book.type != kPublicBook || (ownPublic && book.owner == me);
    if (listed && !books.Contains(id)) books.Add(id, book);
  }
}

// The user's own books and, with the node's right, the node's public
// books (`withPublic`: the open and edit commands). The delete command's
// list leaves public books out, the user's own among them.
void ListBooks(KDR_Database* database, bool withPublic, KDR_AddressBookMap& books) {
  bool publicToo = false;
  if (withPublic) {
    VELAPI_xItemId system{};
    database->NodeSystemItemIdGet(system);
    VELAPI_ItemSecurity record{};
    publicToo = database->SecurityGet(system, database->GetItemId(), kNodeRightsAccess, record) &&
                (record.rights[0] & kPublicBooksRight) != 0;
  }
  ReadBooks(database, publicToo, withPublic, books);
}

// An address-book window on the book, owned by the signed-on user.
void OpenBookWindow(const VELAPI_xAddressBookId& book) {
  KDR_Database* database = KDR_Database::GetDatabase();
  if (Hooks().openAddrBookWindow && database != nullptr)
    Hooks().openAddrBookWindow(book, database->GetItemId());
}

}  // namespace

void OpenAnAgenda(CApplication* app, uint32_t, CWindow*, Widget) {
  if (app->CheckWindowLimit(true) || !Hooks().openAgendaOrTask) return;
  VELAPI_xItemId owner{};
  if (!Hooks().openAgendaOrTask(Parent(), 1, owner)) return;
  if (Hooks().openAgendaWindow)
    Hooks().openAgendaWindow(ShownWindow(app->GetDefaultViewKind(), owner, 1));
}

void OpenTasks(CApplication* app, uint32_t, CWindow*, Widget) {
  if (app->CheckWindowLimit(true)) return;
  VELAPI_xItemId owner{};
  if (Hooks().openAgendaOrTask) {
    if (!Hooks().openAgendaOrTask(Parent(), 0, owner)) return;
  } else {
    // Without the choice of agendas: the signed-on user's own tasks.
    KDR_Database* database = KDR_Database::GetDatabase();
    if (database == nullptr) return;
    owner = database->GetItemId();
  }
  if (Hooks().openTaskWindow) Hooks().openTaskWindow(ShownWindow(kWindowTaskList, owner, 1));
}

void OpenIntray(CApplication* app, uint32_t, CWindow*, Widget) {
  CWindowListSession& session = CWindowListSession::Get();
  if (session.intrayWindow != nullptr) {
    session.intrayWindow->Deiconify();
    session.intrayWindow->Raise();
    return;
  }
  if (app->CheckWindowLimit(true) || !Hooks().openIntrayWindow) return;
  KDR_Database* database = KDR_Database::GetDatabase();
  VELAPI_xItemId self = database != nullptr ? database->GetItemId() : VELAPI_xItemId{};
  session.intrayWindow = Hooks().openIntrayWindow(ShownWindow(kWindowIntray, self, 1));
}

void OpenGroupAgenda(CApplication* app, uint32_t, CWindow*, Widget) {
  if (app->CheckWindowLimit(true) || !Hooks().openGroupOrDesignate) return;
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database == nullptr) return;
  VELAPI_xItemId self = database->GetItemId();
  KDR_ItemMap members;
  int result = 0;
  if (!Hooks().openGroupOrDesignate(Parent(), self, 1, members, result)) return;
  DropUninvitable(self, members);
  if (members.GetSize() != 0 && Hooks().openGroupWindow)
    Hooks().openGroupWindow(members, self, 1);
}

// GROUPAGENDADESIGNATE and OPENTASKSDESIGNATE.
void OpenDesignate(CApplication* app, uint32_t command, CWindow*, Widget) {
  if (app->CheckWindowLimit(true)) return;
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database == nullptr) return;
  bool agenda = command == CMD_GROUPAGENDADESIGNATE;
  KDR_ItemMap grantors;
  {
    KDR_SharedDataScope scope(database, 1, 0);
    if (Hooks().getDesignateGrantors)
      Hooks().getDesignateGrantors(agenda, grantors);
    else if (agenda)
      GetDesignateGrantors(database->GetItemId(), database, grantors, 2, 0);
    else
      GetDesignateGrantors(database->GetItemId(), database, grantors, 0, 1);
  }
  VELAPI_xItemId grantor{};
  VELAPI_Item record;
  if (grantors.GetSize() == 0) {
    CAlert::ShowError(Parent(), 22684, 1131);
    return;
  }
  if (grantors.GetSize() == 1) {
    grantors.IterStart(grantor, record);
  } else if (!Hooks().selectDesignate || !Hooks().selectDesignate(Parent(), grantors, grantor)) {
    return;
  }
  if (!agenda) {
    if (Hooks().openTaskWindow) Hooks().openTaskWindow(ShownWindow(kWindowTaskList, grantor, 2));
    return;
  }
  KDR_ItemMap members;
  int result = 0;
  if (!Hooks().openGroupOrDesignate ||
      !Hooks().openGroupOrDesignate(Parent(), grantor, 0, members, result))
    return;
  DropUninvitable(grantor, members);
  if (members.GetSize() == 0) return;
  if (result == 0) {
    if (Hooks().openAgendaWindow)
      Hooks().openAgendaWindow(ShownWindow(app->GetDefaultViewKind(), grantor, 2));
  } else if (Hooks().openGroupWindow) {
    Hooks().openGroupWindow(members, grantor, 2);
  }
}

void OpenAddressBook(CApplication* app, uint32_t, CWindow* window, Widget widget) {
  if (!AddressBookSessionReady()) return;
  if (app->CheckWindowLimit(true)) return;
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database == nullptr) return;
  KDR_AddressBookMap books;
  {
    KDR_SharedDataScope scope(database, 1, 0);
    ListBooks(database, true, books);
  }
  if (books.GetSize() == 0) {
    KDR_String question, second;
    question.LoadString(22722);
    question += "\n";
    question += second.LoadString(22720);
    if (CAlert::AskQuestion(Parent(), question, 1131) == 0)
      NewAddressBook(app, CMD_NEWADDRESSBOOK, window, widget);
    return;
  }
  VELAPI_xAddressBookId chosen{};
  if (Hooks().chooseAddressBook && Hooks().chooseAddressBook(Parent(), books, chosen, 1))
    OpenBookWindow(chosen);
}

void NewAddressBook(CApplication* app, uint32_t, CWindow*, Widget) {
  if (!AddressBookSessionReady()) return;
  VELAPI_xAddressBookId book{};
  if (!Hooks().addressBookInfo || !Hooks().addressBookInfo(Parent(), book)) return;
  if (!app->CheckWindowLimit(false)) OpenBookWindow(book);
}

void EditAddressBook(CApplication*, uint32_t, CWindow*, Widget) {
  if (!AddressBookSessionReady()) return;
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database == nullptr) return;
  KDR_AddressBookMap books;
  {
    KDR_SharedDataScope scope(database, 1, 0);
    ListBooks(database, true, books);
  }
  if (books.GetSize() == 0) {
    CAlert::ShowInformation(Parent(), 22722, 1131);
    return;
  }
  VELAPI_xAddressBookId chosen{};
  if (Hooks().chooseAddressBook && Hooks().chooseAddressBook(Parent(), books, chosen, 3) &&
      Hooks().addressBookInfo)
    Hooks().addressBookInfo(Parent(), chosen);
}

// The book goes on the server first; its windows close and the cache
// forgets it only once that succeeded.
void DeleteAddressBook(CApplication* app, uint32_t, CWindow*, Widget) {
  if (!AddressBookSessionReady()) return;
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database == nullptr) return;
  KDR_SharedDataScope scope(database, 1, 0);
  KDR_AddressBookMap books;
  ListBooks(database, false, books);
  if (books.GetSize() == 0) {
    CAlert::ShowInformation(Parent(), 22721, 1131);
    return;
  }
  VELAPI_xAddressBookId chosen{};
  if (!Hooks().chooseAddressBook || !Hooks().chooseAddressBook(Parent(), books, chosen, 2)) return;
  VELAPI_AddressBook record{};
  database->AddressBookGetById(0, chosen, record);
  KDR_String question;
  question.FormatMessage(4748, record.name);
  if (CAlert::AskQuestion(Parent(), question, 1131) != 0) return;
  CBusyCursor busy;
  database->AddressBookDeleteById(0, chosen);
  app->BroadcastToWindows(kWinMsgAddressBookDeleted, reinterpret_cast<uintptr_t>(&chosen));
  if (KDR_SharedData* cache = database->GetSharedData()) {
    cache->RefreshAddressBook(chosen, 2);
    cache->NotifyChanges(nullptr, false);
  }
}

}  // namespace CExecute
