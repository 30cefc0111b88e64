// Transfers from an address-book window in the running program: Import
// Data... offers the vCalendar file only, so a comma text file of people
// is refused by the vCalendar test and the book stays empty; Export
// Data... offers the agenda kinds only, and its dialog opens on the
// calendar page.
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
  // File > Import Data... of the book's window: the kind dialog, pictured;
  // a click where a second kind would stand, OK, and the file at `path`.
  // The title of the window that comes next (the import dialog's is
  // "Import"), closed with Return; empty when a window did not come.
  std::string ImportTitle(const Child& child, unsigned long book, const std::string& path,
                          const std::string& shot) {
    std::vector<unsigned long> known = qvprog::ProgramWindows();
    unsigned long kinds = FileMenuItem(book, "m", "Import", child);
    if (kinds == 0) return "";
    known.push_back(kinds);
    qvprog::SettleProgram();
    qv::SaveScreenshot(kinds, shot + "-kinds");
    qvprog::ClickIn(kinds, 100, 58);  // below the one row: nothing else to choose
    qvprog::SettleProgram();
    qvprog::TypeKeysIn(kinds, {"Return"});
    if (!ChooseFile(path, known, shot + "-file")) return "";
    unsigned long next = NewWindow(known);
    if (next == 0) return "";
    qvprog::SettleProgram();
    qv::SaveScreenshot(next, shot + "-next");
    const std::string title = qvprog::WindowTitle(next);
    qvprog::TypeKeysIn(next, {"Return"});
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::ProgramWindows())
        if (w == next) return false;
      return true;
    }, 10000);
    qvprog::SettleProgram();
    return title;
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

TEST_F(ABTransferEndToEnd, ImportAndExportFromTheBookWindowOfferTheAgendaKindsOnly) {
  const std::string in = home_.path + "/people.csv";
  std::ofstream(in) << "\"Ames, Jr\",Ann,44\r\n"
                       "Berg,Bo,1\r\n";
  Child child;
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-ab-book");
  // The only kind is the vCalendar file: the comma text is refused by its
  // test, and no import dialog opens.
  const std::string next = ImportTitle(child, book, in, "program-ab-import");
  EXPECT_NE(next, "") << qvprog::ReadText(child.output);
  EXPECT_NE(next, "Import");
  ASSERT_TRUE(ExportDialogs(child, book, "program-ab-export")) << qvprog::ReadText(child.output);
  qvprog::Stop(child, 10000);

  StoreReader store(home_.path);
  ASSERT_TRUE(store.ok());
  VELAPI_AddressBook record{};
  ASSERT_TRUE(store.Book("Harbour contacts", record));
  EXPECT_TRUE(store.Entries(record.xAddressBookId).empty());
}

}  // namespace
