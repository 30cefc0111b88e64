// The export and import books with their address-book pages (their widget
// operations recorded), over Maren's store on calserver: the kinds offered
// (agenda kinds only), the checks of the OK actions and the
// question on the room left.
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "exchange/KDR_ExportBook.h"
#include "exchange/KDR_ImportAddressBook.h"
#include "exchange/KDR_Import_Book.h"
#include "exchange/KDR_TransferDialog.h"
#include "foundation/KDR_Profile.h"
#include "data/KDR_ABEntry.h"
#include "tests/addressbook/ab_gui_fixture.h"
#include "tests/exchange/ab_page_support.h"

// Runs the transfer books and their address-book pages with the virtual calls that would show
// something replaced by vectors and flags the tests can read. Book and page are linked both ways:
// the book gets the page in its constructor, the page gets the book through SetBook, and changes
// on the page then reach EnableOK. The OK actions check the target book and the fields, and a
// failed check is recorded as a number. An import larger than the room also puts a question to the
// page. The address-book dialog is answered with false here.
bool TestImportABPage::RunAddressBookDialog(VELAPI_xAddressBookId&) { return false; }

namespace {

class KindList : public KDR_TransferDialog {
 public:
  using KDR_TransferDialog::KDR_TransferDialog;
  std::vector<uint32_t> rows;
  // Init offers its kinds through this call, so rows keeps them in the order offered; the text is
  // dropped.
  void AddKindRow(const KDR_String&, uint32_t kind) override { rows.push_back(kind); }
  bool GetSelectedKind(uint32_t&) override { return false; }
  void SelectKind(const KDR_TransferType&) override {}
  void ShowNoDataWarning(bool) override {}
};

// The list never offers the address-book kinds, whatever the request
// carries: the choice made in it is always agenda data.
TEST(ABKindListTest, TheListHoldsTheAgendaKindsOnly) {
  // Both values of addressBookData are tried in each direction, so a list that depended on the
  // flag would fail. Comparing whole vectors checks the order too.
  struct Case {
    bool import, addressBookData;
    std::vector<uint32_t> rows;
  } cases[] = {
      {false, false, {22557, 22559, 22547, 22545, 22543}},
      {false, true, {22557, 22559, 22547, 22545, 22543}},
      {true, false, {22543}},
      {true, true, {22543}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.import) + std::to_string(c.addressBookData));
    KindList dialog(nullptr);
    KDR_TransferType request;
    request.import = c.import ? 1 : 0;
    request.addressBookData = c.addressBookData ? 1 : 0;
    dialog.Init(request);
    EXPECT_EQ(dialog.rows, c.rows);
  }
}

class ABExportBook : public KDR_ExportBook {
 public:
  // The page is borrowed, not owned. The test declares it before the book, so it is destroyed
  // after it.
  ABExportBook(KDR_Database* db, KDR_TransferType* type, KDR_ExportABPage* page)
      : KDR_ExportBook(db, type), m_page(page) {}
  std::vector<int> errors;
  bool ok = false;
  void ShowError(int code) override { errors.push_back(code); }
  void ShowMessage(int, uint16_t, uint32_t) override {}
  void ShowExportReport(const KDR_ExportReport&) override {}
  KDR_ExportBase* CreateVCalendarExporter() override { return nullptr; }
  KDR_ExportCalendarPage* GetCalendarPage() override { return nullptr; }
  KDR_ExportABPage* GetABPage() override { return m_page; }
  // Keeps just the latest state, so a test reads ok right after the step that should have changed
  // it.
  void EnableOK(bool on) override { ok = on; }

 private:
  KDR_ExportABPage* m_page;
};

class ABImportBook : public KDR_Import_Book {
 public:
  // As in the export book, the page stays the test's own and has to outlive this object.
  ABImportBook(KDR_Database* db, KDR_TransferType* type, KDR_ImportABPage* page)
      : KDR_Import_Book(db, type), m_page(page) {}
  std::vector<int> errors;
  bool ok = false;
  void ShowError(int code) override { errors.push_back(code); }
  KDR_ImportCalendarPage* GetCalendarPage() override { return nullptr; }
  KDR_ImportABPage* GetABPage() override { return m_page; }
  KDR_ImportBase* CreateVCalendarImporter(const KDR_TransferCalSettings&,
                                          const KDR_String&) override {
    return nullptr;
  }
  void EnableOK(bool on) override { ok = on; }

 private:
  KDR_ImportABPage* m_page;
};

class ABBooksTest : public ABGuiTest {
 protected:
  void SetUp() override {
    ABGuiTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only; without this check
    // MakeBook would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    book_ = MakeBook("Friends");
  }
  // The entries the book can still take.
  uint32_t Left() {
    // ABEntriesLeft takes the book's record rather than its id, so the record is fetched first.
    VELAPI_AddressBook record = {};
    db_->AddressBookGetById(0, book_, record);
    uint32_t left = 0, maximum = 0;
    KDR_String kind;
    db_->ABEntriesLeft(record, left, maximum, kind);
    return left;
  }
  std::string Read(const char* section, const char* key) {
    KDR_Profile* profile = db_->GetProfile();
    // The profile has one current section, shared with the code under test, so the section found
    // here is put back after the read.
    const char* before = profile->GetSection();
    profile->SetSection(section);
    char buffer[256] = {0};
    profile->ReadString(key, buffer, sizeof buffer, "");
    profile->SetSection(before);
    return buffer;
  }
  VELAPI_xAddressBookId book_ = {0, 0};
};

TEST_F(ABBooksTest, TheExportBookRefusesABookItCannotReadAndAnEmptyFieldList) {
  KDR_TransferType type;
  type.import = 0;
  type.kind = kKindCommaAddressBook;
  type.addressBookData = 1;
  TestExportABPage page(db_);
  ABExportBook book(db_, &type, &page);
  page.SetBook(&book);
  page.Init();
  page.SetModified(true);
  EXPECT_TRUE(book.ok);

  // Without a field: OK insensitive, and the action refuses with 4.
  for (uint16_t r = 0; r < page.rows.GetRowCount(); ++r) page.rows.SetRowSelected(r, true);
  // The loop above selected each row, so this empties the field list.
  page.DeleteSelectedFields();
  EXPECT_FALSE(book.ok);
  EXPECT_FALSE(book.Export());
  EXPECT_EQ(book.errors, (std::vector<int>{4}));

  // A book gone: 3, and nothing saved.
  page.OnAddMenuItem(25001);
  // With one field back, OK is on again, so the refusal below can come only from the deleted book.
  EXPECT_TRUE(book.ok);
  db_->AddressBookDeleteById(0, book_);
  // errors accumulates; without clearing it the 4 from the first refusal would still be in front
  // of the 3.
  book.errors.clear();
  EXPECT_FALSE(book.Export());
  EXPECT_EQ(book.errors, (std::vector<int>{3}));
  EXPECT_EQ(Read("EXPORTABOPTIONS", "ExportABFields1"), "");
  // The book was deleted through the database and not through the page, so the buttons are
  // refreshed by hand before OK is checked.
  page.UpdateButtons();
  EXPECT_FALSE(book.ok);
}

TEST_F(ABBooksTest, NoToTheRoomQuestionEndsTheImportAtOnce) {
  char dir[] = "/tmp/qv_abbooks_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/more.csv";
  const uint32_t left = Left();
  {
    // The inner block closes the stream, so all left + 3 lines are in the file before the page
    // reads it.
    std::ofstream out(file);
    for (uint32_t i = 0; i < left + 3; ++i) out << "Name" << i << "\n";
  }
  KDR_TransferType type;
  type.kind = kKindCommaAddressBook;
  type.addressBookData = 1;
  type.fileName = file.c_str();
  TestImportABPage page(db_);
  ABImportBook book(db_, &type, &page);
  page.SetBook(&book);
  page.SetTransferType(type);
  page.OnPageShown();
  EXPECT_EQ(page.warning, "Space available for only " + std::to_string(left) + " entries.");
  // Too many records bring a warning but do not block OK; the decision is left to the question.
  EXPECT_TRUE(book.ok);

  page.answer = false;
  EXPECT_FALSE(book.Import());
  EXPECT_EQ(page.questions.size(), 1u);
  // A No makes Import return false like a failed check, but without an error number, and the field
  // list is not saved.
  EXPECT_TRUE(book.errors.empty());
  EXPECT_EQ(db_->ABCountBookEntries(book_), 0u);
  EXPECT_EQ(Read("IMPORTABOPTIONS", "ImportABFields1"), "");

  // Yes: the reader is made with the room left as its limit.
  page.answer = true;
  // The steps are called one by one instead of through Import, so the reader can be examined
  // before it adds anything.
  ASSERT_TRUE(book.ConfirmABPage());
  KDR_TransferABSettings settings;
  ASSERT_TRUE(book.CheckAddressBook(settings));
  // The caller owns the reader returned, hence the unique_ptr. The cast reaches GetEntryLimit and
  // gives null if another kind of reader was made.
  std::unique_ptr<KDR_ImportBase> reader(book.CreateABImporter(settings, type.fileName));
  auto* delimited = dynamic_cast<KDR_ImportAB*>(reader.get());
  ASSERT_NE(delimited, nullptr);
  EXPECT_EQ(delimited->GetEntryLimit(), left);

  // Nothing mapped: 4.
  page.rows.Select({0});
  // Each line of the file holds a single value, so row 0 is the only column and resetting it
  // leaves no field mapped.
  page.ResetSelectedRows();
  EXPECT_FALSE(book.ok);
  EXPECT_FALSE(book.CheckAddressBook(settings));
  // errors was not cleared in this test, so a lone 4 also shows that the earlier steps recorded
  // nothing.
  EXPECT_EQ(book.errors, (std::vector<int>{4}));
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

}  // namespace
