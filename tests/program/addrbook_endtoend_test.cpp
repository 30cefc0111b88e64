// Address books from the program's Window menu: with no local store and no
// book yet, Open Address Book offers the download (No makes an empty
// store), signs the address-book session on with the user's password and
// asks whether to make a book; Yes opens New Address Book, a name typed
// and Return make the book; Open Address Book again lists it, and Return
// opens the address-book window on it, titled with the book's name.
//
// From there, as a user works: an entry typed into the entry dialog with
// its phones, address, e-mail and notes; a card pasted from another
// program; the node's public book, listed and writable only once the
// administrator gives the right on the server; a book renamed and deleted;
// and the program's exit. The store is read back after each step through
// a session of its own.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_security.h"
#include "lib/api/api_signon.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_records.h"
#include "tests/program/addrbook_program.h"
#include "tests/program/store_reader.h"
#include "tests/lib/vobject/realworld_support.h"
#include "tests/lib/api/api_test_util.h"

namespace {

using qvprog::Child;
using qvprog::Drain;
using qvprog::kMaren;
using qvprog::StoreReader;

// Ends the program when the test's scope ends, if the test left it running
// (Wait forgets the id of a program that has ended: nothing else is
// signalled).
struct EndsWithTheTest {
  explicit EndsWithTheTest(Child& c) : child(c) {}
  ~EndsWithTheTest() {
    qvprog::Stop(child, 10000);
  }
  Child& child;
};

class AddrBookEndToEnd : public AddrBookProgram {
 protected:
  // Ends the program as the user does, with Exit (Alt+Q) in `window`; its
  // exit status.
  static int Exit(Child& child, unsigned long window) {
    qvprog::TypeKeysIn(window, {"alt+q"});
    return qvprog::Wait(child, 30000);
  }

  // An item of the book window's View menu that opens no window, by its
  // letter, once the program has handled it; the menu pictured as `shot`
  // when given.
  static void ViewItem(unsigned long book, const char* key, const char* shot = nullptr) {
    Settle();
    qvprog::ClickIn(book, 100, 16);  // the title "View"
    Settle();                        // the menu posted
    if (shot != nullptr) qv::SaveScreenshot(None, shot);
    qv::Xdotool({"key", key});
    Settle();
  }
  // The text of `file` offered on the clipboard as another program offers
  // it (xclip, as STRING, which goes on serving it in the background);
  // true once xclip holds the clipboard (10 s at most).
  static bool OfferOnTheClipboard(const std::string& file) {
    Display* d = qv::TestDisplay();
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Window before = XGetSelectionOwner(d, clipboard);
    if (std::system(("xclip -i -selection clipboard -t STRING < '" + file + "'").c_str()) != 0)
      return false;
    return qv::WaitUntil(
        [&] {
          const Window owner = XGetSelectionOwner(d, clipboard);
          return owner != None && owner != before;
        },
        10000);
  }
  // True when a window not among `known` comes once the program has
  // handled what it was sent or within `ms` after that: for a check that
  // no window comes, `ms` is well above the time one would need to show.
  static bool AnyNewWindow(const std::vector<unsigned long>& known, int ms) {
    Settle();
    return qv::WaitUntil(
        [&] {
          for (unsigned long w : qvprog::ProgramWindows())
            if (std::find(known.begin(), known.end(), w) == known.end()) return true;
          return false;
        },
        ms);
  }

  // As the calendar administrator on calserver, over a connection of the
  // test's own: Maren's node-wide rights record given (0x20, the public
  // address books) or replaced by one without that bit.
  void SetPublicBookRight(bool on) {
    const std::string profile = home_.path + "/admin.ini";
    std::ofstream(profile) << "[BKSCHED]\nhost = 127.0.0.1\nso_force_af_inet = TRUE\nservice = "
                           << port_ << "\nerrlog = FALSE\n";
    const VELAPI_xItemId system{1, 1};
    BA_PTR admin = nullptr;
    ASSERT_EQ(ConnectAndSignOn(&admin, profile, system, "admin-sample"), 0u);
    SecurityDeleteByKey(admin, 0, &system, &kMaren, 7);
    VELAPI_ItemSecurity record = {{system, kMaren, 7}, {on ? 0x20u : 0x1u, 0, 0, 0}};
    EXPECT_EQ(SecurityCreate(admin, 0, &record), 0u);
    SessionDisconnect(&admin);
  }
  // Before the sign-in: Maren's own book made and left by a first run of
  // the program, then a public book `name` (owner `owner`) with one entry,
  // "Harbour office", copied into the store as the off-line download
  // copies one.
  void StoreWithAPublicBook(const char* name, const VELAPI_xAddressBookId& id,
                            const VELAPI_xItemId& owner) {
    Child first;
    EndsWithTheTest firstEnds(first);
    unsigned long book = OpenNewBook(first, "Harbour contacts");
    ASSERT_NE(book, 0u) << qvprog::ReadText(first.output);
    ASSERT_EQ(Exit(first, book), 1) << qvprog::ReadText(first.output);
    StoreReader store(home_.path);
    ASSERT_TRUE(store.ok());
    VELAPI_AddressBook pub{};
    pub.type = 1;
    // Member by member: the ids' padding stays zero, as the store keys
    // records by their bytes.
    pub.xAddressBookId.number = id.number;
    pub.xAddressBookId.node = id.node;
    pub.owner = owner;
    std::snprintf(pub.name, sizeof pub.name, "%s", name);
    ASSERT_EQ(LST_AddressBookAddOrUpdate(store.session(), 0, &pub), 0u);
    VELAPI_AddressBookEntry office;
    ABEntryClear(&office);
    office.xAddressBookId = pub.xAddressBookId;
    office.xItemId = owner;
    std::snprintf(office.last_name, sizeof office.last_name, "%s", "Harbour office");
    VELAPI_xFHId made{};
    ASSERT_EQ(ABEntryCreate(store.session(), 0, &office, nullptr, &made), 0u);
  }
  // Another store session on the same files, in the test's own process,
  // gives the one entry of "Harbour contacts" the company "Harbour
  // Authority".
  void CompanyFromAnotherSession() {
    StoreReader other(home_.path);
    ASSERT_TRUE(other.ok());
    VELAPI_AddressBook harbour{};
    ASSERT_TRUE(other.Book("Harbour contacts", harbour));
    std::vector<VELAPI_AddressBookEntry> entries = other.Entries(harbour.xAddressBookId);
    ASSERT_EQ(entries.size(), 1u);
    VELAPI_AddressBookEntry ada = entries[0];
    std::snprintf(ada.company.company, sizeof ada.company.company, "%s", "Harbour Authority");
    ASSERT_EQ(ABEntryUpdate(other.session(), 0, &ada, nullptr), 0u);
  }
  // True once an entry of "Harbour contacts" in the store has `street` as
  // its business street (waiting up to 10 s).
  bool StreetReachesTheStore(const char* street) {
    return qv::WaitUntil(
        [&] {
          for (const VELAPI_AddressBookEntry& e : StoredEntries("Harbour contacts"))
            if (std::strcmp(e.business.street, street) == 0) return true;
          return false;
        },
        10000);
  }
  // In a writable book's window: a double click on the blank row opens
  // the entry dialog, "Pilot desk" typed as the last name and OK.
  void PilotDeskThroughTheBlankRow(const Child& child) {
    const std::vector<unsigned long> known = qvprog::ProgramWindows();
    ClickAt(40, 286, 2);
    unsigned long dialog = NewWindow(known);
    ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    ASSERT_TRUE(Ready(dialog)) << qvprog::ReadText(child.output);
    TypeAt(428, 68, "Pilot desk");
    ClickOk(dialog);
    ASSERT_TRUE(Gone(dialog)) << qvprog::ReadText(child.output);
    Settle();
  }
  // The last names of the book `name` in the store, sorted.
  std::vector<std::string> StoredLastNames(const std::string& name) {
    std::vector<std::string> names;
    for (const VELAPI_AddressBookEntry& e : StoredEntries(name)) names.push_back(e.last_name);
    std::sort(names.begin(), names.end());
    return names;
  }
  // Window > Open Address Book in `window`; in the choose dialog
  // (pictured as `shot`; the address-book session the sign-in opened asks
  // nothing more) Down and Return: the window titled `title` that opens,
  // pictured too, or 0.
  unsigned long OpenSecondRow(unsigned long window, const Child& child, const std::string& title,
                              const std::string& shot) {
    unsigned long choose = WindowMenuItem(window, "o", "Open Address Book", child);
    EXPECT_NE(choose, 0u) << qvprog::ReadText(child.output);
    if (choose == 0) return 0;
    qv::SaveScreenshot(None, shot);
    qvprog::TypeKeysIn(choose, {"Down", "Return"});
    unsigned long opened = qvprog::WaitForWindowNamed(title, child, 15000);
    EXPECT_NE(opened, 0u) << qvprog::ReadText(child.output);
    if (opened == 0 || !Ready(opened)) return 0;
    qv::SaveScreenshot(None, shot + "-opened");
    return opened;
  }
  // Exit in `window`; then the one entry of the book `name` in the store
  // (a cleared record, and the test failed, when it holds another number).
  VELAPI_AddressBookEntry ExitThenOnlyEntry(Child& child, unsigned long window,
                                            const std::string& name) {
    EXPECT_EQ(Exit(child, window), 1) << qvprog::ReadText(child.output);
    std::vector<VELAPI_AddressBookEntry> entries = StoredEntries(name);
    EXPECT_EQ(entries.size(), 1u);
    if (entries.size() == 1) return entries[0];
    VELAPI_AddressBookEntry none;
    ABEntryClear(&none);
    return none;
  }
  // The entries of the book named `name` in the program's store, in the
  // order of their last names.
  std::vector<VELAPI_AddressBookEntry> StoredEntriesByName(const std::string& name) {
    std::vector<VELAPI_AddressBookEntry> entries = StoredEntries(name);
    std::sort(entries.begin(), entries.end(),
              [](const VELAPI_AddressBookEntry& a, const VELAPI_AddressBookEntry& b) {
                return std::strcmp(a.last_name, b.last_name) < 0;
              });
    return entries;
  }
  // The entries of the book named `name` in the program's store.
  std::vector<VELAPI_AddressBookEntry> StoredEntries(const std::string& name) {
    StoreReader store(home_.path);
    EXPECT_TRUE(store.ok());
    VELAPI_AddressBook book{};
    if (!store.Book(name, book)) return {};
    return store.Entries(book.xAddressBookId);
  }
};

TEST_F(AddrBookEndToEnd, OpenAddressBookFromTheWindowMenuMakesAndOpensABook) {
  Child child;
  EndsWithTheTest ends(child);
  unsigned long book = OpenNewBook(child, "Harbour contacts", "program-addrbook");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  // The window by its id comes out black: the whole screen instead.
  qv::SaveScreenshot(None, "program-addrbook-window");
}

// A double click on the blank row opens the entry dialog for a new entry:
// the names, a business and a mobile number chosen with the phone chooser,
// an e-mail address, the business address and a note typed in, OK. The row
// shows at once in its opened letter folder, selected; at exit the store
// holds every field typed, the note in the entry's notes stream.
TEST_F(AddrBookEndToEnd, AnEntryTypedIntoTheEntryDialogReachesTheStore) {
  Child child;
  EndsWithTheTest ends(child);
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  std::vector<unsigned long> known = qvprog::ProgramWindows();
  ClickAt(40, 286, 2);  // the blank row below "Other"
  unsigned long dialog = NewWindow(known);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(Ready(dialog)) << qvprog::ReadText(child.output);
  // The dialog's fields and lists found from its corner, which stood at
  // (150, 4) when these places were taken.
  int x = 0, y = 0;
  Corner(dialog, x, y);
  x -= 150;
  y -= 4;
  TypeAt(x + 428, y + 29, "Ada");
  TypeAt(x + 428, y + 68, "Quill");
  // The phone chooser's list, opened by a click and walked with the keys:
  // Business 1 (one below Assistant), then Mobile 1 (six below it).
  ClickAt(x + 280, y + 199);
  qv::Xdotool({"key", "Down", "key", "space"});
  Settle();
  TypeAt(x + 343, y + 200, "49");
  TypeAt(x + 398, y + 200, "40");
  TypeAt(x + 491, y + 200, "5550123");
  ClickAt(x + 280, y + 199);
  qv::Xdotool({"key", "Down", "key", "Down", "key", "Down", "key", "Down", "key", "Down",
               "key", "Down", "key", "space"});
  Settle();
  TypeAt(x + 491, y + 200, "1701234567");
  TypeAt(x + 517, y + 242, "ada.quill@example.org");
  TypeAt(x + 470, y + 403, "Kaistrasse 5");
  TypeAt(x + 329, y + 440, "Hamburg");
  TypeAt(x + 363, y + 478, "20457");
  qv::SaveScreenshot(None, "program-ab-entry-general");
  ClickAt(x + 412, y + 117);  // Notes
  TypeAt(x + 439, y + 491, "Met at the harbour fair");
  qv::SaveScreenshot(None, "program-ab-entry-notes");
  ClickOk(dialog);
  ASSERT_TRUE(Gone(dialog)) << qvprog::ReadText(child.output);
  // No message box: the entry is shown and selected in "PQR".
  EXPECT_FALSE(AnyNewWindow(known, 2000));
  qv::SaveScreenshot(None, "program-ab-entry-made");
  const VELAPI_AddressBookEntry ada = ExitThenOnlyEntry(child, book, "Harbour contacts");
  EXPECT_STREQ(ada.first_name, "Ada");
  EXPECT_STREQ(ada.last_name, "Quill");
  EXPECT_STREQ(ada.phones.business1.country, "49");
  EXPECT_STREQ(ada.phones.business1.area, "40");
  EXPECT_STREQ(ada.phones.business1.number, "5550123");
  EXPECT_STREQ(ada.phones.mobile1.number, "1701234567");
  EXPECT_STREQ(ada.email_addr[0], "ada.quill@example.org");
  EXPECT_STREQ(ada.business.street, "Kaistrasse 5");
  EXPECT_STREQ(ada.business.city, "Hamburg");
  EXPECT_STREQ(ada.business.zip, "20457");
  StoreReader store(home_.path);
  EXPECT_EQ(store.Stream(ada.xABEntryId, AB_STREAM_GENERAL), "Met at the harbour fair");
}

// Two writers of one entry: while the entry dialog is open on Ada's row,
// another session on the same store files, in the test's own process,
// gives her a company; the dialog then changes only her first name. OK
// writes only what the dialog changed, and the program, on taking the
// store's lock for its write, finds the store changed by another process
// and reads the entry again instead of its cached copy
// (lib/localstore/ls_lock.h): both changes are in the store.
TEST_F(AddrBookEndToEnd, AnEditKeepsWhatAnotherStoreSessionChangedMeanwhile) {
  Child child;
  EndsWithTheTest ends(child);
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(NewEntryInDialog("Ada", "Quill")) << qvprog::ReadText(child.output);
  const std::vector<unsigned long> known = qvprog::ProgramWindows();
  ClickAt(102, 214, 2);  // "Quill, Ada" in the opened "PQR"
  unsigned long dialog = NewWindow(known);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(Ready(dialog)) << qvprog::ReadText(child.output);
  CompanyFromAnotherSession();
  if (HasFatalFailure()) return;
  ReplaceAt(428, 29, "Adele");
  qv::SaveScreenshot(None, "program-ab-entry-edit");
  ClickOk(dialog);
  ASSERT_TRUE(Gone(dialog)) << qvprog::ReadText(child.output);
  Settle();
  qv::SaveScreenshot(None, "program-ab-entry-edited");
  const VELAPI_AddressBookEntry ada = ExitThenOnlyEntry(child, book, "Harbour contacts");
  EXPECT_STREQ(ada.first_name, "Adele");
  EXPECT_STREQ(ada.last_name, "Quill");
  EXPECT_STREQ(ada.company.company, "Harbour Authority");
}

// The same two writers through the details pane: Ada's row is shown in the
// pane, another session gives her a company, a street is typed into the
// pane and written when another row is selected. Both changes are in the
// store, and the pane's write is in it before the exit.
TEST_F(AddrBookEndToEnd, ADetailsPaneEditKeepsWhatAnotherStoreSessionChangedMeanwhile) {
  Child child;
  EndsWithTheTest ends(child);
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(NewEntryInDialog("Ada", "Quill")) << qvprog::ReadText(child.output);
  ViewItem(book, "d");  // Details
  ClickAt(102, 214);    // "Quill, Ada" in the opened "PQR"
  CompanyFromAnotherSession();
  if (HasFatalFailure()) return;
  TypeAt(700, 481, "Kaistrasse 5");  // the business address's street
  qv::SaveScreenshot(None, "program-ab-details-edit");
  ClickAt(60, 196);  // the folder "PQR": the pane's edit is written
  EXPECT_TRUE(StreetReachesTheStore("Kaistrasse 5"));
  const VELAPI_AddressBookEntry ada = ExitThenOnlyEntry(child, book, "Harbour contacts");
  EXPECT_STREQ(ada.first_name, "Ada");
  EXPECT_STREQ(ada.business.street, "Kaistrasse 5");
  EXPECT_STREQ(ada.company.company, "Harbour Authority");
}

// A card another program offers on the clipboard (xclip, as STRING) is
// pasted into the book with Paste (Alt+V) over the list: it becomes an
// entry with the card's names, phone and e-mail. A desktop program's
// vCard 3.0 card from the real-world files (TYPE=WORK,VOICE and TYPE=CELL
// phones, "Richter\, James" as the third name of N, NICKNAME, BDAY
// 1980-03-22, a PO box beside the street) pasted the same way keeps both
// numbers, takes its nickname from N, keeps the birthday, the box and the
// street apart, and reads neither NICKNAME, nor its program's spouse, nor
// its NOTE, which does not say which notes it holds.
TEST_F(AddrBookEndToEnd, ACardPastedFromAnotherProgramBecomesAnEntry) {
  Child child;
  EndsWithTheTest ends(child);
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  const std::string card = home_.path + "/card.vcf";
  std::ofstream(card) << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Berg;Bo\r\n"
                         "TEL;WORK;VOICE:+49 40 5550199\r\nEMAIL;INTERNET:bo.berg@example.org\r\n"
                         "END:VCARD\r\n";
  ASSERT_TRUE(OfferOnTheClipboard(card));
  ClickAt(60, 106);  // the folder "ABC": the list takes the keys
  const std::vector<unsigned long> known = qvprog::ProgramWindows();
  qvprog::TypeKeysIn(book, {"alt+v"});
  // Nothing to ask for one card in an empty book.
  EXPECT_FALSE(AnyNewWindow(known, 2000));
  qv::SaveScreenshot(None, "program-ab-pasted");
  const std::string folder = realworld::Folder();
  if (!folder.empty()) {
    const std::string desktop = folder + "/vcf/ezvcard__John_Doe_EVOLUTION.vcf";
    ASSERT_TRUE(OfferOnTheClipboard(desktop));
    ClickAt(60, 106);
    qvprog::TypeKeysIn(book, {"alt+v"});
    EXPECT_FALSE(AnyNewWindow(known, 2000));
    // The card in the details pane, pictured page by page.
    ViewItem(book, "p");  // Open All Folders
    ViewItem(book, "d");  // Details
    ClickAt(104, 160);    // "Doe, John", below "DEF"
    Settle();
    qv::SaveScreenshot(None, "program-ab-pasted-details-general");
    ClickAt(655, 194);  // the tab "Personal"
    Settle();
    qv::SaveScreenshot(None, "program-ab-pasted-details-personal");
    ClickAt(727, 194);  // the tab "Notes"
    Settle();
    qv::SaveScreenshot(None, "program-ab-pasted-details-notes");
    // A card another program wrote in UTF-8 comes in as Latin-1.
    ASSERT_TRUE(OfferOnTheClipboard(folder + "/vcf/gammu__vcard3-utf-8.vcf"));
    ClickAt(60, 106);
    qvprog::TypeKeysIn(book, {"alt+v"});
    EXPECT_FALSE(AnyNewWindow(known, 2000));
  }
  ASSERT_EQ(Exit(child, book), 1) << qvprog::ReadText(child.output);
  const std::vector<VELAPI_AddressBookEntry> entries = StoredEntriesByName("Harbour contacts");
  ASSERT_EQ(entries.size(), folder.empty() ? 1u : 3u);
  const VELAPI_AddressBookEntry& bo = entries[0];
  EXPECT_STREQ(bo.last_name, "Berg");
  EXPECT_STREQ(bo.first_name, "Bo");
  EXPECT_STREQ(bo.email_addr[0], "bo.berg@example.org");
  EXPECT_NE(std::string(bo.phones.business1.number).find("5550199"), std::string::npos)
      << bo.phones.business1.number;
  if (folder.empty()) return;
  // "Bod\xf8 likningskontor" sorts between the two.
  EXPECT_STREQ(entries[1].last_name, "Bod\xf8 likningskontor");
  EXPECT_STREQ(entries[1].business.city, "Bod\xf8");
  const VELAPI_AddressBookEntry& doe = entries[2];
  EXPECT_STREQ(doe.last_name, "Doe");
  EXPECT_STREQ(doe.first_name, "John");
  EXPECT_STREQ(doe.alias_name, "Richter, James");
  EXPECT_EQ(doe.personal.birthday.day, 22);
  EXPECT_EQ(doe.personal.birthday.month, 2);
  EXPECT_EQ(doe.personal.birthday.year, 1980);
  EXPECT_STREQ(doe.home.street, "ASB-123, 15 Crescent moon drive");
  EXPECT_STREQ(doe.home.city, "Albaney");
  EXPECT_STREQ(doe.personal.spouse_name, "");
  StoreReader store(home_.path);
  ASSERT_TRUE(store.ok());
  EXPECT_EQ(doe.general_notes, 0u);
  EXPECT_EQ(store.Stream(doe.xABEntryId, 0), "");
  EXPECT_STREQ(doe.phones.business1.number, "905-555-1234");
  EXPECT_STREQ(doe.phones.mobile1.number, "905-666-1234");
}

// A card whose one NOTE line carries a million parameters (2 MB), offered
// on the clipboard by another program and pasted: the paste is refused
// with an error box at once, the program stays, and no entry is made; a
// card pasted next is taken as usual.
TEST_F(AddrBookEndToEnd, ACardOfAMillionParametersIsRefusedWithABox) {
  Child child;
  EndsWithTheTest ends(child);
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  const std::string hostile = home_.path + "/hostile.vcf";
  {
    std::ofstream out(hostile, std::ios::binary);
    out << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Berg;Bo\r\nNOTE";
    for (int i = 0; i < 1000000; ++i) out << ";A";
    out << ":x\r\nEND:VCARD\r\n";
  }
  ASSERT_TRUE(OfferOnTheClipboard(hostile));
  ClickAt(60, 106);  // the folder "ABC": the list takes the keys
  const std::vector<unsigned long> known = qvprog::ProgramWindows();
  qvprog::TypeKeysIn(book, {"alt+v"});
  unsigned long box = NewWindow(known);
  ASSERT_NE(box, 0u) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-ab-pasted-hostile");
  qvprog::TypeKeysIn(box, {"Return"});
  ASSERT_TRUE(Gone(box)) << qvprog::ReadText(child.output);
  const std::string card = home_.path + "/card.vcf";
  std::ofstream(card) << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Quill;Ada\r\nEND:VCARD\r\n";
  ASSERT_TRUE(OfferOnTheClipboard(card));
  ClickAt(60, 106);
  qvprog::TypeKeysIn(book, {"alt+v"});
  EXPECT_FALSE(AnyNewWindow(known, 2000));
  ASSERT_EQ(Exit(child, book), 1) << qvprog::ReadText(child.output);
  EXPECT_EQ(StoredLastNames("Harbour contacts"), std::vector<std::string>{"Quill"});
}

// The node's public book, copied into the store as the off-line download
// copies it, beside Maren's own. Without the right on the server, Open
// Address Book lists only her own book (the second row asked for with
// Down is still hers); once the administrator gives it (on calserver, over
// another connection), the next Open Address Book lists the public book
// too and opens it writable: an entry made there reaches the store.
TEST_F(AddrBookEndToEnd, ThePublicBookFollowsTheAdministratorsRight) {
  StoreWithAPublicBook("Quay directory", {9001, 1}, {1, 1});
  if (HasFatalFailure()) return;

  Child child;
  EndsWithTheTest ends(child);
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  // Only her own book: the second row asked for is still hers.
  ASSERT_NE(OpenSecondRow(agenda, child, "Harbour contacts", "program-ab-choose-own"), 0u);
  SetPublicBookRight(true);
  unsigned long pub = OpenSecondRow(agenda, child, "Quay directory", "program-ab-choose-public");
  ASSERT_NE(pub, 0u);
  // Writable: its blank row opens the entry dialog for a new entry.
  PilotDeskThroughTheBlankRow(child);
  if (HasFatalFailure()) return;
  qv::SaveScreenshot(None, "program-ab-public-entry");
  EXPECT_EQ(Exit(child, pub), 1) << qvprog::ReadText(child.output);

  EXPECT_EQ(StoredLastNames("Quay directory"),
            (std::vector<std::string>{"Harbour office", "Pilot desk"}));
  EXPECT_TRUE(StoredEntries("Harbour contacts").empty());
}

// A public book Maren owns is one of her own books: without the node's
// right Open Address Book lists it and opens it read-only (no blank row,
// a double click there makes no entry); once the administrator gives the
// right, the next run opens it writable and an entry made there reaches
// the store.
TEST_F(AddrBookEndToEnd, HerOwnPublicBookOpensReadOnlyUntilTheRightIsGiven) {
  StoreWithAPublicBook("Pier directory", {9002, 1}, kMaren);
  if (HasFatalFailure()) return;
  {
    Child child;
    EndsWithTheTest ends(child);
    unsigned long agenda = SignInAsMaren(child);
    ASSERT_NE(agenda, 0u);
    unsigned long pier =
        OpenSecondRow(agenda, child, "Pier directory", "program-ab-choose-own-public");
    ASSERT_NE(pier, 0u);
    // Read-only: no blank row, and a double click below the folders makes
    // no entry.
    const std::vector<unsigned long> known = qvprog::ProgramWindows();
    ClickAt(40, 286, 2);
    EXPECT_FALSE(AnyNewWindow(known, 2000));
    qv::SaveScreenshot(None, "program-ab-own-public-readonly");
    EXPECT_EQ(Exit(child, pier), 1) << qvprog::ReadText(child.output);
  }
  EXPECT_EQ(StoredLastNames("Pier directory"), (std::vector<std::string>{"Harbour office"}));

  SetPublicBookRight(true);
  Child child;
  EndsWithTheTest ends(child);
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  unsigned long pier =
      OpenSecondRow(agenda, child, "Pier directory", "program-ab-choose-own-public-right");
  ASSERT_NE(pier, 0u);
  PilotDeskThroughTheBlankRow(child);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Exit(child, pier), 1) << qvprog::ReadText(child.output);
  EXPECT_EQ(StoredLastNames("Pier directory"),
            (std::vector<std::string>{"Harbour office", "Pilot desk"}));
}

// The book commands of the Window menu: Address Book Info renames the
// book, and its window's title follows; New Address Book makes a second
// book and opens its window; Delete Address Book asks first, then the
// chosen book and its window go while the other stays. The store follows
// each step.
TEST_F(AddrBookEndToEnd, BooksAreMadeRenamedAndDeletedFromTheWindowMenu) {
  Child child;
  EndsWithTheTest ends(child);
  unsigned long harbour = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(harbour, 0u) << qvprog::ReadText(child.output);
  auto bookNames = [&] {
    StoreReader store(home_.path);
    std::vector<std::string> names;
    for (const VELAPI_AddressBook& b : store.Books()) names.push_back(b.name);
    std::sort(names.begin(), names.end());
    return names;
  };

  // Info: the choose dialog titled for it, on the only book; its name
  // replaced in the information dialog.
  unsigned long choose = WindowMenuItem(harbour, "i", "Address Book Info", child);
  ASSERT_NE(choose, 0u) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-ab-info-choose");
  qvprog::TypeKeysIn(choose, {"Return"});
  ASSERT_TRUE(Gone(choose));
  unsigned long edit = qvprog::WaitForWindowNamed("Edit", child, 15000);
  ASSERT_NE(edit, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(Ready(edit)) << qvprog::ReadText(child.output);
  // The name field, in the dialog that stands over the book's window.
  ASSERT_TRUE(qvprog::ClickIn(edit, 194, 77));
  Settle();
  qv::Xdotool({"key", "End", "key", "shift+Home", "type", "--delay", "20", "Harbour people"});
  Settle();
  qv::SaveScreenshot(None, "program-ab-info");
  qvprog::TypeKeysIn(edit, {"Return"});
  EXPECT_TRUE(Gone(edit));
  Settle();
  const std::vector<std::string> renamed = {"Harbour people"};
  qv::WaitUntil([&] { return bookNames() == renamed; }, 10000);
  EXPECT_EQ(bookNames(), renamed);
  // The window's title follows the name.
  EXPECT_TRUE(qv::WaitUntil([&] { return !qvprog::WindowsNamed("Harbour people").empty(); },
                            10000));

  // New: the information dialog in its new mode, the name typed over
  // "Untitled", Return; the new book's window opens.
  unsigned long info = WindowMenuItem(harbour, "n", "New Address Book", child);
  ASSERT_NE(info, 0u) << qvprog::ReadText(child.output);
  qvprog::TypeKeysIn(info, {});
  qv::Xdotool({"type", "--delay", "30", "Ferry timetable"});
  qv::SaveScreenshot(None, "program-ab-new-book");
  qvprog::TypeKeysIn(info, {"Return"});
  unsigned long ferry = qvprog::WaitForWindowNamed("Ferry timetable", child, 15000);
  ASSERT_NE(ferry, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(Ready(ferry)) << qvprog::ReadText(child.output);
  const std::vector<std::string> both = {"Ferry timetable", "Harbour people"};
  qv::WaitUntil([&] { return bookNames() == both; }, 10000);
  EXPECT_EQ(bookNames(), both);

  // Delete: the choose dialog of the user's own books, its first row, the
  // question, Yes: that book and its window go, the other stays.
  choose = WindowMenuItem(ferry, "d", "Delete Address Book", child);
  ASSERT_NE(choose, 0u) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-ab-delete-choose");
  std::vector<unsigned long> known = qvprog::ProgramWindows();
  qvprog::TypeKeysIn(choose, {"Return"});
  ASSERT_TRUE(Gone(choose));
  unsigned long question = NewWindow(known);
  ASSERT_NE(question, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(Ready(question)) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-ab-delete-question");
  qvprog::TypeKeysIn(question, {"Return"});
  ASSERT_TRUE(Gone(question));
  Settle();
  qv::WaitUntil([&] { return bookNames().size() == 1; }, 10000);
  qv::SaveScreenshot(None, "program-ab-deleted");
  const std::vector<std::string> left = bookNames();
  ASSERT_EQ(left.size(), 1u);
  const bool ferryLeft = left[0] == "Ferry timetable";
  EXPECT_TRUE(ferryLeft || left[0] == "Harbour people") << left[0];
  EXPECT_TRUE(Gone(ferryLeft ? harbour : ferry));
  unsigned long stays = ferryLeft ? ferry : harbour;
  const std::vector<unsigned long> shown = qvprog::ProgramWindows();
  EXPECT_NE(std::find(shown.begin(), shown.end(), stays), shown.end());
  EXPECT_EQ(Exit(child, stays), 1) << qvprog::ReadText(child.output);
}

}  // namespace

// The window's own commands from its View menu, chosen by their letters:
// Filter... opens the filter dialog, a last name's beginning typed and
// Return leave only the matching entry, which Open All Folders shows in
// "PQR" at once below the emptied "ABC"; Columns... opens the settings
// dialog, Escape closes it; Details shows the pane, a first name typed
// into it for the selected entry is written once another row is selected,
// and the store holds it after the program's exit.
TEST_F(AddrBookEndToEnd, TheViewMenuFiltersTheBookAndShowsTheDetailsPane) {
  Child child;
  EndsWithTheTest ends(child);
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(NewEntryInDialog("Bo", "Berg")) << qvprog::ReadText(child.output);
  // Close All Folders: "ABC" with the new entry closes, the blank row is
  // below "Other" again.
  ViewItem(book, "a");
  ASSERT_TRUE(NewEntryInDialog("Ada", "Quill")) << qvprog::ReadText(child.output);

  unsigned long filter = ViewMenuItem(book, "f", "Address Book Filter", child);
  ASSERT_NE(filter, 0u) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-ab-view-filter");
  qvprog::TypeKeysIn(filter, {});
  qv::Xdotool({"type", "--delay", "30", "Qu"});
  Settle();
  qv::SaveScreenshot(None, "program-ab-view-filter-typed");
  qvprog::TypeKeysIn(filter, {"Return"});
  ASSERT_TRUE(Gone(filter)) << qvprog::ReadText(child.output);
  Settle();
  ViewItem(book, "p", "program-ab-view-menu");  // Open All Folders
  qv::SaveScreenshot(None, "program-ab-view-filtered");

  unsigned long settings = ViewMenuItem(book, "u", "Address Book Settings", child);
  ASSERT_NE(settings, 0u) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-ab-view-columns");
  qvprog::TypeKeysIn(settings, {"Escape"});
  ASSERT_TRUE(Gone(settings)) << qvprog::ReadText(child.output);
  Settle();

  ViewItem(book, "d");  // Details
  // "Quill, Ada" at once below "PQR": with Berg left in "ABC" the row of
  // "PQR" itself would be here, and the pane would show no entry.
  ClickAt(102, 214);
  qv::SaveScreenshot(None, "program-ab-view-details");
  TypeAt(700, 481, "Kaistrasse 5");  // the business address's street
  ClickAt(60, 196);                   // the folder "PQR"
  qv::SaveScreenshot(None, "program-ab-view-details-written");
  // Written at the change of row, before the exit writes what is left.
  EXPECT_TRUE(StreetReachesTheStore("Kaistrasse 5"));

  ASSERT_EQ(Exit(child, book), 1) << qvprog::ReadText(child.output);
  const std::vector<VELAPI_AddressBookEntry> entries = StoredEntriesByName("Harbour contacts");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_STREQ(entries[0].last_name, "Berg");
  EXPECT_STREQ(entries[0].business.street, "");
  EXPECT_STREQ(entries[1].last_name, "Quill");
  EXPECT_STREQ(entries[1].first_name, "Ada");
  EXPECT_STREQ(entries[1].business.street, "Kaistrasse 5");
}

namespace {

// The details pane as a user meets it: the entry it shows, its phone slot
// and its letting go of an entry that is deleted. What the pane holds is
// shown by what typing into it writes.
class AddrBookDetailsPane : public AddrBookEndToEnd {
 protected:
  // The text of the field at (x, y) of the screen, selected whole with a
  // triple click and read from the primary selection.
  static std::string SelectedText(int x, int y) {
    qv::Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", "3",
                 "--delay", "60", "1"});
    Settle();
    std::string text;
    FILE* p = popen("xclip -o -selection primary 2>/dev/null", "r");
    if (p == nullptr) return text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p) != nullptr) text += buffer;
    pclose(p);
    return text;
  }
};

// Edit, Delete Selection on the row the pane shows, Yes to the question: the entry
// leaves the store with no error box, and the pane lets go of it, so that
// what is typed into the pane's place afterwards brings no entry back.
TEST_F(AddrBookDetailsPane, DeletingTheShownEntryLetsThePaneGoWithoutAnErrorBox) {
  Child child;
  EndsWithTheTest ends(child);
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(NewEntryInDialog("Ada", "Quill")) << qvprog::ReadText(child.output);
  ViewItem(book, "d");  // Details
  ClickAt(102, 214);    // "Quill, Ada" in the opened "PQR"
  qv::SaveScreenshot(None, "program-ab-delete-shown");
  const std::vector<unsigned long> known = qvprog::ProgramWindows();
  qvprog::ClickIn(book, 60, 16);  // the title "Edit"
  Settle();                       // the menu posted
  qv::Xdotool({"key", "d"});      // Delete Selection
  unsigned long question = NewWindow(known);
  ASSERT_NE(question, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(Ready(question)) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-ab-delete-shown-question");
  qvprog::TypeKeysIn(question, {"Return"});  // Yes
  ASSERT_TRUE(Gone(question)) << qvprog::ReadText(child.output);
  // No internal-error box nor service-error box.
  EXPECT_FALSE(AnyNewWindow(known, 3000)) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-ab-delete-shown-gone");
  EXPECT_TRUE(qv::WaitUntil([&] { return StoredEntries("Harbour contacts").empty(); }, 10000));
  // The pane's street field, were the entry still there; then the folder.
  TypeAt(700, 481, "Kaistrasse 5");
  ClickAt(60, 196);
  EXPECT_FALSE(AnyNewWindow(known, 2000)) << qvprog::ReadText(child.output);
  EXPECT_EQ(Exit(child, book), 1) << qvprog::ReadText(child.output);
  EXPECT_TRUE(StoredEntries("Harbour contacts").empty());
}

// The pane shows the selected row's entry as soon as View, Details opens
// it, and the entry just made in the entry dialog while it is open: a
// street typed at once, with no row clicked, reaches that entry.
TEST_F(AddrBookDetailsPane, ThePaneShowsTheSelectedAndTheNewEntryAtOnce) {
  Child child;
  EndsWithTheTest ends(child);
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(NewEntryInDialog("Ada", "Quill")) << qvprog::ReadText(child.output);
  ViewItem(book, "d");  // Details, on the new row still selected
  qv::SaveScreenshot(None, "program-ab-details-opened");
  TypeAt(700, 481, "Kaistrasse 5");
  ClickAt(60, 196);  // the folder "PQR": the pane's edit is written
  EXPECT_TRUE(StreetReachesTheStore("Kaistrasse 5"));

  // A new entry made in the entry dialog from the blank row: the pane
  // shows it at once (its first name read back from the pane's field), and
  // a street typed there is hers, written at exit.
  ViewItem(book, "a");  // Close All Folders: the blank row below "Other"
  ASSERT_TRUE(NewEntryInDialog("Bo", "Berg")) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-ab-details-new");
  EXPECT_EQ(SelectedText(660, 103), "Bo");  // the pane's First Name
  TypeAt(700, 481, "Hafenweg 2");
  qv::SaveScreenshot(None, "program-ab-details-new-typed");

  ASSERT_EQ(Exit(child, book), 1) << qvprog::ReadText(child.output);
  const std::vector<VELAPI_AddressBookEntry> entries = StoredEntriesByName("Harbour contacts");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_STREQ(entries[0].last_name, "Berg");
  EXPECT_STREQ(entries[0].first_name, "Bo");
  EXPECT_STREQ(entries[0].business.street, "Hafenweg 2");
  EXPECT_STREQ(entries[1].last_name, "Quill");
  EXPECT_STREQ(entries[1].business.street, "Kaistrasse 5");
}

// A last name typed into the blank row's new entry in the pane, then a
// double click on the blank row: the entry dialog opens on that name. OK
// makes the one entry; no second one comes of the pane. Typed again and
// the dialog cancelled: nothing is made then, and the pane's name is
// written at exit.
TEST_F(AddrBookDetailsPane, TheEntryDialogOpensOnWhatIsTypedIntoTheBlankRow) {
  Child child;
  EndsWithTheTest ends(child);
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  ViewItem(book, "d");  // Details
  struct Round {
    const char* last;
    bool ok;
  } rounds[] = {{"Quill", true}, {"Berg", false}};
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.last);
    ViewItem(book, "a");  // Close All Folders: the blank row below "Other"
    ClickAt(40, 286);     // the blank row: the pane shows a new entry
    TypeAt(700, 161, r.last);  // the pane's Last Name
    const std::vector<unsigned long> known = qvprog::ProgramWindows();
    ClickAt(40, 286, 2);
    unsigned long dialog = NewWindow(known);
    ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    ASSERT_TRUE(Ready(dialog)) << qvprog::ReadText(child.output);
    int x = 0, y = 0;
    Corner(dialog, x, y);
    qv::SaveScreenshot(None, std::string("program-ab-dialog-on-typed-") + r.last);
    EXPECT_EQ(SelectedText(x + 278, y + 64), r.last);  // the dialog's Last Name
    if (r.ok)
      ClickOk(dialog);
    else
      qvprog::TypeKeysIn(dialog, {"Escape"});
    ASSERT_TRUE(Gone(dialog)) << qvprog::ReadText(child.output);
    Settle();
    EXPECT_FALSE(AnyNewWindow(known, 2000)) << qvprog::ReadText(child.output);
    qv::SaveScreenshot(None, std::string("program-ab-after-dialog-on-typed-") + r.last);
    EXPECT_EQ(StoredLastNames("Harbour contacts"), std::vector<std::string>{"Quill"});
  }
  ASSERT_EQ(Exit(child, book), 1) << qvprog::ReadText(child.output);
  EXPECT_EQ(StoredLastNames("Harbour contacts"), (std::vector<std::string>{"Berg", "Quill"}));
}

// An entry whose only number is a mobile one: the pane's phone chooser
// keeps the kind it has (its first, Assistant), so an area code typed into
// the pane goes to that slot and the mobile number stays as it was.
TEST_F(AddrBookDetailsPane, ThePaneKeepsItsChoosersPhoneKind) {
  Child child;
  EndsWithTheTest ends(child);
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  // From the dialog's corner (x, y): the phone chooser's list, Mobile 1,
  // the number.
  ASSERT_TRUE(NewEntryInDialog("Ada", "Quill", [](int x, int y) {
    ClickAt(x + 130, y + 188);
    ClickAt(x + 58, y + 314);
    TypeAt(x + 341, y + 189, "1701234567");
  })) << qvprog::ReadText(child.output);
  ViewItem(book, "d");  // Details
  ClickAt(102, 214);    // "Quill, Ada"
  qv::SaveScreenshot(None, "program-ab-details-phone");
  TypeAt(714, 277, "40");  // the pane's area code field
  ClickAt(60, 196);        // the folder "PQR": the pane's edit is written
  const VELAPI_AddressBookEntry ada = ExitThenOnlyEntry(child, book, "Harbour contacts");
  EXPECT_STREQ(ada.phones.mobile1.number, "1701234567");
  EXPECT_STREQ(ada.phones.mobile1.area, "");
  EXPECT_STREQ(ada.phones.assistant1.area, "40");
}

}  // namespace
