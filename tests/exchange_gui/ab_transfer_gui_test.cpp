// The address-book transfers under a private X server, from an
// address-book window of Maren's on calserver with her store as the
// address book's session: the kind dialog of either command offers the
// agenda kinds only; the export page's Add menu, Delete, Up and the file
// dialog write the book as comma text; the import page, given a comma
// file's run, makes a book with New..., maps a column through the Map To
// menu, browses the records and imports them.
// Each window is pictured and driven with the real pointer and keys.
#include "tests/addressbook/ab_gui_fixture.h"

#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "addressbook/CAddrBookWindow.h"
#include "app/CommandHooks.h"
#include "controls/CU32ComboBox.h"
#include "data/KDR_ABEntry.h"
#include "data/KDR_AutoSet.h"
#include "exchange/CABTransferPages.h"
#include "exchange/CExchangeServices.h"
#include "exchange/CTransferBooks.h"
#include "exchange/CTransferDialog.h"
#include "exchange/CTransferPages.h"
#include "foundation/KDR_AutoList.h"
#include "lists/TIconStringArrayLB.h"
#include "lists/TListBox.h"
#include "tests/program/program_support.h"
#include "tests/platform/guisupport/label_text.h"
#include "tests/ui/uidata_fixture.h"
#include "ui/CWindowCore.h"

namespace {

// The transfer dialogs as they were made, each cast while it was alive: a
// dialog closed since is never looked into again.
struct Made {
  CTransferDialog* transfer;
  CImport* import;
  CExport* exported;
};
std::vector<Made> s_dialogs;

CTransferDialog* Field(const Made& m, CTransferDialog*) { return m.transfer; }
CImport* Field(const Made& m, CImport*) { return m.import; }
CExport* Field(const Made& m, CExport*) { return m.exported; }

template <class T>
T* Last() {
  for (auto it = s_dialogs.rbegin(); it != s_dialogs.rend(); ++it)
    if (T* d = Field(*it, static_cast<T*>(nullptr))) return d;
  return nullptr;
}

bool Shown(Widget w) { return w != nullptr && uidata::IsShown(w); }

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The texts of the kind list's rows.
std::vector<std::string> KindRows(CTransferDialog* kinds) {
  std::vector<std::string> rows;
  TListBox<unsigned int>* list = kinds->GetKindList();
  for (uint16_t r = 0; r < list->GetRowCount(); ++r) {
    KDR_String text;
    list->GetRowString(r, text);
    rows.push_back(text.GetBuffer());
  }
  return rows;
}

std::vector<uint32_t> Values(TIconStringArrayLB<unsigned int>* list) {
  std::vector<uint32_t> out;
  for (uint16_t r = 0; r < list->GetRowCount(); ++r) {
    unsigned int v = 0;
    list->GetItem(r, v);
    out.push_back(v);
  }
  return out;
}

// Types a path into the file dialog (the window titled "File Selection").
bool ChooseFile(const std::string& path) {
  std::vector<unsigned long> windows = qvprog::WindowsNamed("File Selection");
  if (windows.empty()) return false;
  qv::Settle();
  if (!qvprog::TypeKeysIn(windows.back(), {"ctrl+slash", "BackSpace"})) return false;
  qv::Xdotool({"type", path});
  qv::Xdotool({"key", "Return"});
  return true;
}

// A step: the import dialog with its address-book page on the screen.
std::function<bool()> ImportPageShown(CImport*& dialog, CImportAddressBook*& page) {
  return [&dialog, &page] {
    dialog = Last<CImport>();
    if (dialog == nullptr || !Shown(dialog->GetForm())) return false;
    page = dialog->GetAddressBook();
    return Shown(page->baseWidget());
  };
}

// The text of an XmText.
std::string TextOf(Widget w) {
  char* text = XmTextGetString(w);
  std::string out = text != nullptr ? text : "";
  XtFree(text);
  return out;
}

class ABTransferGui : public ABGuiTest {
 protected:
  void SetUp() override {
    ABGuiTest::SetUp();
    if (HasFatalFailure()) return;
    previous_ = CommandHooks::Get().runDialog;
    CommandHooks::Get().runDialog = nullptr;
    InstallExchangeServices();
    s_dialogs.clear();
    g_onTransferDialog = [](CDialog* d) {
      CImport* import = dynamic_cast<CImport*>(d);
      s_dialogs.push_back({dynamic_cast<CTransferDialog*>(d), import, dynamic_cast<CExport*>(d)});
      // The import command hands its address-book page nothing; a run of an
      // address-book kind gives it its record here, before the tab shows.
      KDR_TransferType* type = import != nullptr ? import->GetTransferType() : nullptr;
      if (type != nullptr && type->addressBookData) import->GetAddressBook()->SetTransferType(*type);
    };
    book_ = MakeBook("Friends", "Club");
    Entry("Adams", "Ann", "Zephyr Mills, Ltd");
    Entry("Baker", "Carl", "Moss \"and\" Co");
    window_ = new CAddrBookWindow(book_, kMaren);
    qv::Settle();
    char d[] = "/tmp/qv_abgui_XXXXXX";
    ASSERT_NE(mkdtemp(d), nullptr);
    dir_ = d;
  }
  void TearDown() override {
    delete window_;
    window_ = nullptr;
    g_onTransferDialog = nullptr;
    UninstallExchangeServices();
    CommandHooks::Get().runDialog = previous_;
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
    ABGuiTest::TearDown();
  }
  void Entry(const char* last, const char* first, const char* company) {
    VELAPI_AddressBookEntry entry;
    ::ABEntryClear(&entry);
    entry.xAddressBookId = book_;
    entry.xItemId = kMaren;
    std::snprintf(entry.last_name, sizeof entry.last_name, "%s", last);
    std::snprintf(entry.first_name, sizeof entry.first_name, "%s", first);
    std::snprintf(entry.company.company, sizeof entry.company.company, "%s", company);
    VELAPI_xFHId id = {};
    db_->ABEntryCreate(0, entry, id);
  }
  // The entries of a book by last name, first name and company.
  std::multiset<std::string> Entries(const VELAPI_xAddressBookId& book) {
    std::multiset<std::string> out;
    KDR_ABAutoSet set(db_);
    uint32_t count = 0;
    uint8_t more = 0;
    db_->ABEntrySelect(0, book, 0, KDR_String("*"), 100, 0, set, count, more);
    if (count == 0) return out;
    BK_LIST list = nullptr;
    KDR_AutoList holder(list);
    uint8_t end = 0;
    db_->ABEntryEnum(set.Get(), true, 100, &list, end);
    VELAPI_xFHId id;
    VELAPI_AddressBookEntry record;
    for (uint32_t c = BK_ListGetFirst(list, &id, &record); c == 0;
         c = BK_ListGetNext(list, &id, &record)) {
      KDR_ABEntry entry(book, db_, record);
      std::string line;
      for (uint32_t field : {25001u, 25002u, 25052u}) {
        KDR_String text;
        entry.GetFieldText(field, text);
        line += std::string(text.GetBuffer()) + "|";
      }
      out.insert(line);
    }
    return out;
  }

  // The tab dialog of an import of the comma or tab kind for addresses,
  // its file chosen and tested.
  bool RunABImport(const std::string& path, uint32_t kind = kKindCommaAddressBook) {
    KDR_TransferType request;
    request.import = 1;
    request.kind = kind;
    request.calendarData = 0;
    request.addressBookData = 1;
    request.fileName = path.c_str();
    KDR_ItemMap agendas;
    agendas.Add(db_->GetItemId(), db_->GetItemRecord());
    return CImport::TestImportFile(request) && CImport::RunImport(shell(), agendas, request);
  }

  std::function<bool(CommandDialog, Widget, CWindow*)> previous_;
  VELAPI_xAddressBookId book_{};
  CAddrBookWindow* window_ = nullptr;
  std::string dir_;
};

// Export Data... from an address-book window offers the agenda kinds
// only, and its tab dialog shows the calendar page alone.
TEST_F(ABTransferGui, ExportFromTheWindowOffersTheAgendaKindsAndTheCalendarPageOnly) {
  CTransferDialog* kinds = nullptr;
  CExport* dialog = nullptr;
  std::vector<std::string> kindRows;
  bool calendarShown = false, addressBookShown = true;
  UiScript user({
      [&] {
        kinds = Last<CTransferDialog>();
        return kinds != nullptr && Shown(kinds->baseWidget());
      },
      [&] {
        kindRows = KindRows(kinds);
        qv::SaveScreenshot(XtWindow(kinds->GetShell()), "ab-export-kinds");
        kinds->GetKindList()->SelectRow(4);  // vCalendar File
        return qv::Settle() && uidata::ClickWidget(XtNameToWidget(kinds->baseWidget(), "btn_Ok"));
      },
      [&] {
        dialog = Last<CExport>();
        if (dialog == nullptr || !Shown(dialog->GetForm())) return false;
        qv::Settle();
        qv::SaveScreenshot(XtWindow(dialog->GetShell()), "ab-export-calendar-only");
        calendarShown = Shown(dialog->GetCalendar()->baseWidget());
        addressBookShown = XtIsManaged(dialog->GetAddressBook()->baseWidget());
        return uidata::ClickWidget(dialog->CancelButton());
      },
  });
  EXPECT_FALSE(CommandHooks::Get().runDialog(CommandDialog::kExportData, shell(), window_));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(kindRows, (std::vector<std::string>{
                          "Activity by Date - Text File", "Activity by Person - Text File",
                          "Tab Delimited Text File for Agendas",
                          "Comma Delimited Text File for Agendas", "vCalendar File"}));
  EXPECT_TRUE(calendarShown);
  EXPECT_FALSE(addressBookShown);
}

// Import Data... from an address-book window offers the vCalendar file
// alone, as from any other window.
TEST_F(ABTransferGui, ImportFromTheWindowOffersTheVCalendarFileOnly) {
  CTransferDialog* kinds = nullptr;
  std::vector<std::string> kindRows;
  std::string title;
  UiScript user({
      [&] {
        kinds = Last<CTransferDialog>();
        return kinds != nullptr && Shown(kinds->baseWidget());
      },
      [&] {
        kindRows = KindRows(kinds);
        title = qvprog::WindowTitle(XtWindow(kinds->GetShell()));
        qv::Settle();
        qv::SaveScreenshot(XtWindow(kinds->GetShell()), "ab-import-kinds");
        return uidata::ClickWidget(XtNameToWidget(kinds->baseWidget(), "btn_Cancel"));
      },
  });
  EXPECT_FALSE(CommandHooks::Get().runDialog(CommandDialog::kImportData, shell(), window_));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(kindRows, (std::vector<std::string>{"vCalendar File"}));
  EXPECT_EQ(title, "Import");
  EXPECT_EQ(s_dialogs.size(), 1u);  // the kind dialog only
}

// The export dialog run for the comma kind of address books on the
// window's book: the page lists every field; Delete, the Add menu's
// cascades and Up shape the columns; OK writes one line per entry.
TEST_F(ABTransferGui, ExportThroughTheAddressBookPage) {
  CExport* dialog = nullptr;
  CExportAddressBook* page = nullptr;
  size_t listedAtFirst = 0;
  bool itemOffAtFirst = false, itemBackAfterDelete = false, upOffOnTop = false;
  std::string chosenBook;
  const std::string path = dir_ + "/friends.csv";
  UiScript user({
      [&] {
        dialog = Last<CExport>();
        if (dialog == nullptr || !Shown(dialog->GetForm())) return false;
        page = dialog->GetAddressBook();
        return Shown(page->baseWidget());
      },
      [&] {
        qv::Settle();
        qv::SaveScreenshot(XtWindow(dialog->GetShell()), "ab-export-page");
        listedAtFirst = page->GetList()->GetRowCount();
        itemOffAtFirst = !XtIsSensitive(FindMenuItemByUserData(page->GetAddMenu(), 25052));
        KDR_String label;
        uint16_t index = 0;
        if (page->GetChooser()->GetSelectedIndex(index)) page->GetChooser()->GetItemText(index, label);
        chosenBook = label.GetBuffer();
        // Every field but the first two selected, then deleted.
        for (uint16_t r = 2; r < page->GetList()->GetRowCount(); ++r)
          page->GetList()->SetRowSelected(true, r);
        page->UpdateButtons();
        return uidata::ClickWidget(page->GetButton("btn_Delete"));
      },
      [&] {
        itemBackAfterDelete = XtIsSensitive(FindMenuItemByUserData(page->GetAddMenu(), 25052));
        return page->GetList()->GetRowCount() == 2 &&
               uidata::ClickWidget(page->GetButton("btn_OpenAdd"));
      },
      [&] {
        Widget cascade = XtNameToWidget(page->GetAddMenu(), "cascade_BusInfo");
        return Shown(cascade) && qv::Settle() && uidata::ClickWidget(cascade);
      },
      [&] {
        Widget item = FindMenuItemByUserData(page->GetAddMenu(), 25052);
        if (!Shown(item)) return false;
        qv::Settle();
        qv::SaveScreenshot(None, "ab-export-add-menu");
        return uidata::ClickWidget(item);
      },
      [&] {
        // Company added last; selected, it moves up to the top.
        if (page->GetList()->GetRowCount() != 3) return false;
        page->GetList()->DeselectAll();
        page->GetList()->SetRowSelected(true, 2);
        page->UpdateButtons();
        return uidata::ClickWidget(page->GetButton("btn_Up"));
      },
      [&] { return qv::Settle() && uidata::ClickWidget(page->GetButton("btn_Up")); },
      [&] {
        upOffOnTop = !XtIsSensitive(page->GetButton("btn_Up")) &&
                     XtIsSensitive(page->GetButton("btn_Down"));
        return uidata::ClickWidget(dialog->OkButton());
      },
      [&] { return ChooseFile(path); },
  });
  KDR_TransferType request;
  request.import = 0;
  request.kind = kKindCommaAddressBook;
  request.calendarData = 0;
  request.addressBookData = 1;
  EXPECT_TRUE(CExport::RunExport(shell(), request, &book_));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(listedAtFirst, 71u);
  EXPECT_TRUE(itemOffAtFirst);
  EXPECT_TRUE(itemBackAfterDelete);
  EXPECT_TRUE(upOffOnTop);
  EXPECT_EQ(chosenBook, "Friends");
  std::string text = Slurp(path);
  std::set<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.insert(text.substr(start, end - start));
  EXPECT_EQ(lines, (std::set<std::string>{"\"Zephyr Mills, Ltd\",Adams,Ann",
                                          "\"Moss \"\"and\"\" Co\",Baker,Carl"}))
      << text;
}

// From an agenda window (no address book) the kind list stays as it was.
TEST_F(ABTransferGui, TheKindListOfAnotherWindowHasNoAddressBookKinds) {
  CTransferDialog* kinds = nullptr;
  std::vector<std::string> rows;
  UiScript user({
      [&] {
        kinds = Last<CTransferDialog>();
        return kinds != nullptr && Shown(kinds->baseWidget());
      },
      [&] {
        rows = KindRows(kinds);
        return qv::Settle() && uidata::ClickWidget(XtNameToWidget(kinds->baseWidget(), "btn_Cancel"));
      },
  });
  EXPECT_FALSE(CommandHooks::Get().runDialog(CommandDialog::kImportData, shell(), nullptr));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(rows, (std::vector<std::string>{"vCalendar File"}));
}

// Import of a comma file: the page with its first record; New... makes a book
// that becomes the target; Reset and the Map To menu change the third
// column's field; Next shows the second record; OK imports under the
// progress dialog, and as every record was added no box follows.
TEST_F(ABTransferGui, ImportThroughTheAddressBookPage) {
  const std::string path = dir_ + "/people.csv";
  std::ofstream(path) << "Ames,Ann,\"Acme, Inc\"\r\nBerg,Bo,Beta\r\nCole,Cy,\"Say \"\"hi\"\"\"\r\n";
  CImport* dialog = nullptr;
  CImportAddressBook* page = nullptr;
  std::string firstRecord, secondRecord, newBookChosen, summary;
  std::vector<uint32_t> mapping;
  bool mapToMovedOn = false, menuAtButton = false;
  std::vector<std::string> dateItems;
  VELAPI_xAddressBookId made{};
  UiScript user({
      ImportPageShown(dialog, page),
      [&] {
        qv::Settle();
        firstRecord = TextOf(page->GetRecordCount());
        return uidata::ClickWidget(page->GetButton("btn_NewABBook"));
      },
      [&] {
        std::vector<unsigned long> prompt = qvprog::WindowsNamed("New Address Book");
        if (prompt.empty()) return false;
        qv::Settle();
        qv::SaveScreenshot(None, "ab-import-new-book");
        qvprog::TypeKeysIn(prompt.back(), {});
        qv::Xdotool({"type", "Imported"});
        qv::Xdotool({"key", "Return"});
        return true;
      },
      [&] {
        if (page->GetChooser()->GetItemCount() != 2) return false;
        uint16_t index = 0;
        KDR_String label;
        if (page->GetChooser()->GetSelectedIndex(index)) page->GetChooser()->GetItemText(index, label);
        newBookChosen = label.GetBuffer();
        made = page->GetChooser()->GetValue(index);
        page->GetList()->SetRowSelected(true, 2);
        page->UpdateControls();
        return uidata::ClickWidget(page->GetButton("btn_Reset"));
      },
      [&] { return uidata::ClickWidget(page->GetButton("btn_MapTo")); },
      [&] {
        Widget cascade = XtNameToWidget(page->GetMapToMenu(), "cascade_BusInfo");
        if (!Shown(cascade)) return false;
        // The menu's top left corner stands on the button's.
        Position mx = 0, my = 0, bx = 0, by = 0;
        XtTranslateCoords(page->GetMapToMenu(), 0, 0, &mx, &my);
        XtTranslateCoords(page->GetButton("btn_MapTo"), 0, 0, &bx, &by);
        menuAtButton = std::abs(mx - bx) <= 2 && std::abs(my - by) <= 2;
        // The custom dates: the date's text, then the date.
        for (uint32_t id : {25063u, 25062u, 25065u, 25064u}) {
          Widget item = FindMenuItemByUserData(page->GetMapToMenu(), id);
          dateItems.push_back(item != nullptr ? std::string(XtName(item)) + "=" +
                                                    qv::LabelText(item)
                                              : "");
        }
        return qv::Settle() && uidata::ClickWidget(cascade);
      },
      [&] {
        Widget item = FindMenuItemByUserData(page->GetMapToMenu(), 25052);
        if (!Shown(item)) return false;
        qv::Settle();
        qv::SaveScreenshot(None, "ab-import-mapto-menu");
        return uidata::ClickWidget(item);
      },
      [&] {
        mapping = Values(page->GetList());
        mapToMovedOn = !XtIsSensitive(FindMenuItemByUserData(page->GetMapToMenu(), 25052));
        return uidata::ClickWidget(page->GetButton("btn_Next"));
      },
      [&] {
        qv::Settle();
        secondRecord = TextOf(page->GetRecordCount());
        qv::SaveScreenshot(None, "ab-import-page");
        return uidata::ClickWidget(dialog->OkButton());
      },
  });
  // A box that shows during the run is read and closed.
  UiScript boxes({[&] {
    Widget alert = uidata::FindShownAlert();
    if (alert == nullptr) return false;
    qv::Settle();
    summary = uidata::ReadAlert(alert).message;
    return uidata::ClickWidget(uidata::AlertButton(alert, 1));
  }});
  EXPECT_TRUE(RunABImport(path));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(firstRecord, "Record 1 of 3");
  EXPECT_EQ(secondRecord, "Record 2 of 3");
  EXPECT_EQ(newBookChosen, "Imported");
  EXPECT_EQ(mapping, (std::vector<uint32_t>{25001, 25002, 25052}));
  EXPECT_TRUE(mapToMovedOn);
  EXPECT_TRUE(menuAtButton);
  EXPECT_EQ(dateItems, (std::vector<std::string>{
                           "menu_PersInfoDate1=Custom Date Text 1",
                           "menu_PersInfoDate1Info=Custom Date 1",
                           "menu_PersInfoDate2=Custom Date Text 2",
                           "menu_PersInfoDate2Info=Custom Date 2"}));
  // Every record was added: no box.
  EXPECT_EQ(summary, "");
  // The new book holds the records field by field; Friends is unchanged.
  EXPECT_EQ(Entries(made), (std::multiset<std::string>{"Ames|Ann|Acme, Inc|", "Berg|Bo|Beta|",
                                                       "Cole|Cy|Say \"hi\"|"}));
  EXPECT_EQ(Entries(book_).size(), 2u);
}

}  // namespace

namespace {

// The progress dialog's Cancel (here "Stop") button, found by its title.
Widget ProgressStop(const char* title) {
  std::vector<unsigned long> windows = qvprog::WindowsNamed(title);
  if (windows.empty()) return nullptr;
  Widget top = CWindowCore::GetActiveShell();
  if (top == nullptr) return nullptr;
  Widget shell = XtWindowToWidget(XtDisplay(top), windows.back());
  if (shell == nullptr) return nullptr;
  Widget button = XtNameToWidget(shell, "*btn_cancel");
  return Shown(button) ? button : nullptr;
}

// More records than the book has room for: the page warns, OK asks, Yes
// imports under the progress dialog; Stop answered No goes on, answered
// Yes ends the run with the entries made so far.
TEST_F(ABTransferGui, TheRoomWarningAndStoppingTheImport) {
  VELAPI_AddressBook record = {};
  db_->AddressBookGetById(0, book_, record);
  uint32_t left = 0, maximum = 0;
  KDR_String kind;
  db_->ABEntriesLeft(record, left, maximum, kind);
  ASSERT_GT(left, 40u);
  const std::string path = dir_ + "/many.csv";
  {
    std::ofstream out(path);
    for (uint32_t i = 0; i < left + 3; ++i) out << "Name" << i << ",Given" << i << "\n";
  }
  CImport* dialog = nullptr;
  CImportAddressBook* page = nullptr;
  std::string warning, question, summary;
  std::vector<std::string> stopQuestions;
  Widget stop = nullptr;
  UiScript user({
      ImportPageShown(dialog, page),
      [&] {
        qv::Settle();
        warning = TextOf(page->GetLimitWarning());
        qv::SaveScreenshot(None, "ab-import-limit-warning");
        return uidata::ClickWidget(dialog->OkButton());
      },
      [&] {
        Widget alert = uidata::FindShownAlert();
        if (alert == nullptr) return false;
        question = uidata::ReadAlert(alert).message;
        return qv::Settle() && uidata::ClickWidget(uidata::AlertButton(alert, 1));
      },
      [&] {
        stop = ProgressStop("Importing...");
        if (stop == nullptr) return false;
        qv::SaveScreenshot(None, "ab-import-progress");
        return uidata::ClickWidget(stop);
      },
      [&] {
        Widget alert = uidata::FindShownAlert();
        if (alert == nullptr) return false;
        stopQuestions.push_back(uidata::ReadAlert(alert).message);
        return qv::Settle() && uidata::ClickWidget(uidata::AlertButton(alert, 2));  // No
      },
      [&] {
        stop = ProgressStop("Importing...");
        return stop != nullptr && qv::Settle() && uidata::ClickWidget(stop);
      },
      [&] {
        Widget alert = uidata::FindShownAlert();
        if (alert == nullptr) return false;
        stopQuestions.push_back(uidata::ReadAlert(alert).message);
        return qv::Settle() && uidata::ClickWidget(uidata::AlertButton(alert, 1));  // Yes
      },
      [&] {
        Widget alert = uidata::FindShownAlert();
        if (alert == nullptr) return false;
        summary = uidata::ReadAlert(alert).message;
        return qv::Settle() && uidata::ClickWidget(uidata::AlertButton(alert, 1));
      },
  });
  EXPECT_TRUE(RunABImport(path));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(warning, "Space available for only " + std::to_string(left) + " entries.");
  EXPECT_EQ(question, "Adding all " + std::to_string(left + 3) +
                          " entries would exceed the maximum number (" + std::to_string(maximum) +
                          ") of entries for your personal address book(s).  Do you wish to add "
                          "the first " + std::to_string(left) + " entries?");
  EXPECT_EQ(stopQuestions, (std::vector<std::string>{"Are you sure you want to stop importing?",
                                                     "Are you sure you want to stop importing?"}));
  uint32_t made = db_->ABCountBookEntries(book_) - 2;
  EXPECT_GT(made, 0u);
  EXPECT_LT(made, left);
  EXPECT_EQ(summary, std::to_string(made) + " records were added to the address book.\n" +
                         std::to_string(left + 3 - made) + " records were not added.");
}

}  // namespace

namespace {

// An empty delimited file is refused before the tab dialog, with 22826.
TEST_F(ABTransferGui, AnEmptyFileIsRefused) {
  std::ofstream(dir_ + "/blank.csv");
  std::string message;
  UiScript user({
      [&] {
        Widget alert = uidata::FindShownAlert();
        if (alert == nullptr) return false;
        message = uidata::ReadAlert(alert).message;
        return qv::Settle() && uidata::ClickWidget(uidata::AlertButton(alert, 1));
      },
  });
  EXPECT_FALSE(RunABImport(dir_ + "/blank.csv", kKindTabAddressBook));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(message, "The file \"" + dir_ + "/blank.csv\" is empty.");
  EXPECT_TRUE(s_dialogs.empty());  // no tab dialog
}

}  // namespace
