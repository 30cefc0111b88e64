// Address-book transfers in the running program: a comma text file of
// three people is imported into a book opened from the Window menu, the
// book is exported again as comma text from its File menu, and the file
// written holds the three people with their fields, quotes kept; that file
// imported into a book made with New... on the import page and exported
// again from the page's chooser gives the same lines.
#include "tests/platform/guisupport/gui_test.h"

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/program/addrbook_program.h"

namespace {

using qvprog::Child;

// The fields of one line of comma text ("" doubled inside quotes).
std::vector<std::string> CommaFields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        out.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.emplace_back();
    } else if (c != '\r') {
      out.back() += c;
    }
  }
  return out;
}

// The lines of a text.
std::multiset<std::string> Lines(const std::string& text) {
  std::multiset<std::string> out;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1)
    out.insert(text.substr(start, end - start));
  return out;
}

// A click at (x, y) of the screen, once the pointer is there.
bool ClickAt(int x, int y) {
  if (!qv::Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)})) return false;
  return qv::Xdotool({"click", "1"});
}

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
  // File > Export Data... of the book's window, the comma kind for address
  // books, the chooser's second book when `second`, OK, the file at `path`;
  // the text written, "" when it did not come.
  std::string Export(const Child& child, unsigned long book, const std::string& path,
                     bool second, const std::string& shot) {
    std::vector<unsigned long> known = qvprog::ProgramWindows();
    unsigned long kinds = FileMenuItem(book, "o", "Export", child);
    if (kinds == 0) return "";
    known.push_back(kinds);
    qvprog::SettleProgram();
    qvprog::ClickIn(kinds, 100, 130);  // "Comma Delimited Text File for Address Books"
    qvprog::SettleProgram();
    qv::SaveScreenshot(kinds, shot + "-kinds");
    qvprog::TypeKeysIn(kinds, {"Return"});
    unsigned long page = NewWindow(known);
    if (page == 0) return "";
    known.push_back(page);
    qvprog::SettleProgram();
    if (second) {
      ClickAt(479, 97);  // the chooser's arrow
      qvprog::SettleProgram();
      qv::SaveScreenshot(None, shot + "-chooser");
      ClickAt(238, 139);
      qvprog::SettleProgram();
    }
    qv::SaveScreenshot(None, shot + "-page");
    ClickAt(233, 570);  // OK
    if (!ChooseFile(path, known, shot + "-file")) return "";
    qv::WaitUntil([&] { return !qvprog::ReadText(path).empty(); }, 10000);
    qvprog::SettleProgram();
    return qvprog::ReadText(path);
  }
};

TEST_F(ABTransferEndToEnd, ImportedPeopleAreExportedAgainAsCommaText) {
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

  // One line a person; every field listed on the page, the last and first
  // names and the third column's text first, quotes doubled again.
  const std::string out = home_.path + "/harbour.csv";
  const std::string text = Export(child, book, out, false, "program-ab-export");
  std::set<std::vector<std::string>> people;
  size_t columns = 0;
  for (const std::string& line : Lines(text)) {
    std::vector<std::string> fields = CommaFields(line);
    columns = std::max(columns, fields.size());
    for (size_t i = 3; i < fields.size(); ++i) EXPECT_EQ(fields[i], "") << i << ": " << text;
    fields.resize(3);
    people.insert(fields);
  }
  EXPECT_EQ(people, (std::set<std::vector<std::string>>{{"Ames, Jr", "Ann", "44"},
                                                        {"Berg", "Bo \"Bobby\"", "1"},
                                                        {"Cole", "Cy", "358"}}))
      << text;
  EXPECT_GT(columns, 3u);
  EXPECT_NE(text.find("\"Ames, Jr\",Ann,44,"), std::string::npos) << text;
  EXPECT_NE(text.find("Berg,\"Bo \"\"Bobby\"\"\",1,"), std::string::npos) << text;

  // The first book takes the people a second time, so that it differs
  // from the next one: the file written goes back in, into a book made
  // with the page's New.... That book, exported through the export page's
  // chooser, holds the lines written at first, once each.
  ASSERT_TRUE(Import(child, book, in, "", "program-ab-import-again"))
      << qvprog::ReadText(child.output);
  ASSERT_TRUE(Import(child, book, out, "Harbour copy", "program-ab-reimport"))
      << qvprog::ReadText(child.output);
  const std::string copy = Export(child, book, home_.path + "/copy.csv", true,
                                  "program-ab-reexport");
  EXPECT_EQ(Lines(copy), Lines(text)) << copy;

  qvprog::Stop(child, 10000);
}

}  // namespace
