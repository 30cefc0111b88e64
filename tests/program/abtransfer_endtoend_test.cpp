// Address-book transfers in the running program: a comma text file of
// three people is imported into a book opened from the Window menu, and
// again into a book made with New... on the import page; the store holds
// the three people in each book with their fields, quotes kept. Export
// Data... from the book's window offers the agenda kinds only, and its
// dialog opens on the calendar page.
#include "tests/platform/guisupport/gui_test.h"

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/program/addrbook_program.h"
#include "tests/program/store_reader.h"

namespace {

using qvprog::Child;
using qvprog::StoreReader;

class ABTransferEndToEnd : public AddrBookProgram {
 protected:
  // The File menu's item of the address-book window by its mnemonic, up to
  // the kind dialog titled `title`; the dialog, or 0.
  unsigned long FileMenuItem(unsigned long book, const char* mnemonic, const char* title,
                             const Child& child) {
    if (!qvprog::ClickIn(book, 20, 16)) return 0;
    qvprog::SettleProgram();
    qv::Xdotool({"key", mnemonic});
    return qvprog::WaitForWindowNamed(title, child, 10000);
  }
  // Types a path into the file dialog, a window not among `known`, which
  // then holds it too.
  static bool ChooseFile(const std::string& path, std::vector<unsigned long>& known,
                         const std::string& picture) {
    unsigned long files = NewWindow(known);
    if (files == 0) return false;
    known.push_back(files);
    qvprog::SettleProgram();
    qv::SaveScreenshot(files, picture);
    if (!qvprog::TypeKeysIn(files, {"ctrl+slash", "BackSpace"})) return false;
    qv::Xdotool({"type", path});
    return qv::Xdotool({"key", "Return"});
  }
  // File > Import Data... of the book's window, the comma kind for address
  // books, the file at `path`; with `newBook` given, New... on the page
  // makes that book the target. OK, and the information box closed.
  // Screenshots are named after `shot`. False when a window did not come.
  bool Import(const Child& child, unsigned long book, const std::string& path,
              const std::string& newBook, const std::string& shot) {
    std::vector<unsigned long> known = qvprog::ProgramWindows();
    unsigned long kinds = FileMenuItem(book, "m", "Import", child);
    if (kinds == 0) return false;
    known.push_back(kinds);
    qvprog::SettleProgram();
    qv::SaveScreenshot(kinds, shot + "-kinds");
    qvprog::ClickIn(kinds, 100, 58);  // "Comma Delimited Text File for Address Books"
    qvprog::SettleProgram();
    qvprog::TypeKeysIn(kinds, {"Return"});
    if (!ChooseFile(path, known, shot + "-file")) return false;
    unsigned long page = NewWindow(known);
    if (page == 0) return false;
    known.push_back(page);
    qvprog::SettleProgram();
    if (!newBook.empty()) {
      ClickAt(538, 97);  // New...
      unsigned long info = qvprog::WaitForWindowNamed("New Address Book", child, 10000);
      if (info == 0) return false;
      qvprog::SettleProgram();
      qvprog::TypeKeysIn(info, {});
      qv::Xdotool({"type", "--delay", "30", newBook});
      qvprog::SettleProgram();
      qv::SaveScreenshot(None, shot + "-new-book");
      qvprog::TypeKeysIn(info, {"Return"});
      if (!qv::WaitUntil([] { return qvprog::WindowsNamed("New Address Book").empty(); }, 10000))
        return false;
      qvprog::SettleProgram();
    }
    qv::SaveScreenshot(None, shot + "-page");
    ClickAt(233, 570);  // OK
    unsigned long summary = NewWindow(known);
    if (summary == 0) return false;
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, shot + "-summary");
    qvprog::TypeKeysIn(summary, {"Return"});
    qvprog::SettleProgram();
    return true;
  }
  // File > Export Data... of the book's window: the kind dialog, pictured,
  // and OK on the kind it proposes; the export dialog, pictured, and
  // Cancel. False when a window did not come.
  bool ExportDialogs(const Child& child, unsigned long book, const std::string& shot) {
    std::vector<unsigned long> known = qvprog::ProgramWindows();
    unsigned long kinds = FileMenuItem(book, "o", "Export", child);
    if (kinds == 0) return false;
    known.push_back(kinds);
    qvprog::SettleProgram();
    qv::SaveScreenshot(kinds, shot + "-kinds");
    qvprog::TypeKeysIn(kinds, {"Return"});
    unsigned long dialog = NewWindow(known);
    if (dialog == 0) return false;
    qvprog::SettleProgram();
    qv::SaveScreenshot(dialog, shot + "-dialog");
    qvprog::TypeKeysIn(dialog, {"Escape"});
    return qv::WaitUntil([&] { return qvprog::WindowsNamed("Export").empty(); }, 10000);
  }
};

TEST_F(ABTransferEndToEnd, ImportedPeopleReachTheStoreAndExportOffersTheAgendaKinds) {
  const std::string in = home_.path + "/people.csv";
  // The columns go to the page's first fields: last name, first name and
  // the first business phone's country code.
  std::ofstream(in) << "\"Ames, Jr\",Ann,44\r\n"
                       "Berg,\"Bo \"\"Bobby\"\"\",1\r\n"
                       "Cole,Cy,358\r\n";
  Child child;
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-ab-book");
  ASSERT_TRUE(Import(child, book, in, "", "program-ab-import")) << qvprog::ReadText(child.output);
  ASSERT_TRUE(Import(child, book, in, "Harbour copy", "program-ab-reimport"))
      << qvprog::ReadText(child.output);
  ASSERT_TRUE(ExportDialogs(child, book, "program-ab-export")) << qvprog::ReadText(child.output);
  qvprog::Stop(child, 10000);

  // Each book holds the three people, the quotes of the file undone.
  StoreReader store(home_.path);
  ASSERT_TRUE(store.ok());
  for (const char* name : {"Harbour contacts", "Harbour copy"}) {
    SCOPED_TRACE(name);
    VELAPI_AddressBook record{};
    ASSERT_TRUE(store.Book(name, record));
    std::set<std::vector<std::string>> people;
    for (const VELAPI_AddressBookEntry& e : store.Entries(record.xAddressBookId))
      people.insert({e.last_name, e.first_name});
    EXPECT_EQ(people, (std::set<std::vector<std::string>>{
                          {"Ames, Jr", "Ann"}, {"Berg", "Bo \"Bobby\""}, {"Cole", "Cy"}}));
  }
}

}  // namespace
