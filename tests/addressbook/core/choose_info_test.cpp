// The choice of an address book and the information dialog's logic over a
// real store: the books listed as the caller gathered them; a new book's
// defaults, the name checks, duplicate names, and what is written (and
// what is not) for an existing, a public and a missing book.
#include <cstring>
#include <string>
#include <vector>

#include "addressbook/core/KDR_ABInfoBook.h"
#include "addressbook/core/KDR_ChooseAdBookDialog.h"
#include "data/KDR_ABSubRec.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Event.h"
#include "tests/addressbook/core/ab_core_fixture.h"
#include "tests/people/memory_listbox.h"

namespace {

// --- The choice ---------------------------------------------------------------------------------

class TestChooser : public KDR_ChooseAdBookDialog {
 public:
  TestChooser() : KDR_ChooseAdBookDialog(nullptr) {}
  KDR_TListBox<VELAPI_xAddressBookId>* GetListBox() override { return &list; }
  void UpdateOkButton() override {
    uint16_t row = 0;
    okSensitive = list.GetSelectedRow(row);
  }
  MemoryList<VELAPI_xAddressBookId> list;
  bool okSensitive = false;
};

void AddBook(KDR_AddressBookMap& map, uint32_t number, const char* name) {
  VELAPI_AddressBook book{};
  book.xAddressBookId = {number, 1};
  std::snprintf(book.name, sizeof book.name, "%s", name);
  map.AddTail(book.xAddressBookId, book);
}

TEST(ChooseAdBook, ListsTheBooksInTheCallersOrderAndChoosesTheSelectedRow) {
  KDR_AddressBookMap books;
  AddBook(books, 9, "Zoo keepers");
  AddBook(books, 4, "Friends");
  AddBook(books, 7, "Friends");
  TestChooser chooser;
  chooser.Init(&books, 1);
  // Not sorted; two books of one name are two rows; the first selected.
  EXPECT_EQ(chooser.list.Texts(),
            (std::vector<std::string>{"Zoo keepers", "Friends", "Friends"}));
  EXPECT_TRUE(chooser.okSensitive);
  VELAPI_xAddressBookId chosen{};
  ASSERT_TRUE(chooser.GetSelectedBook(chosen));
  EXPECT_EQ(chosen.number, 9u);
  // The second of the equal names is its own book.
  chooser.list.SelectRow(2);
  ASSERT_TRUE(chooser.GetSelectedBook(chosen));
  EXPECT_EQ(chosen.number, 7u);
}

TEST(ChooseAdBook, WithoutARowOkIsOffAndNothingIsChosen) {
  KDR_AddressBookMap none;
  TestChooser chooser;
  chooser.Init(&none, 2);
  EXPECT_FALSE(chooser.okSensitive);
  VELAPI_xAddressBookId chosen{5, 1};
  EXPECT_FALSE(chooser.GetSelectedBook(chosen));
  EXPECT_EQ(chosen.number, 5u);
}

TEST(ChooseAdBook, TitleAndHelpFollowTheMode) {
  struct Case {
    uint32_t mode;
    const char* title;
    const char* help;
  } cases[] = {{1, "Open Address Book", "Open_AddBook"},
               {2, "Delete Address Book", "Del_AddBook"},
               {3, "Address Book Info", "Edit_AddBook_Gen"},
               {0, "", ""},
               {4, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    KDR_String title, help;
    if (uint16_t id = KDR_ChooseAdBookDialog::TitleOf(c.mode)) title.LoadString(id);
    if (uint16_t id = KDR_ChooseAdBookDialog::HelpTopicOf(c.mode)) help.LoadString(id);
    EXPECT_STREQ(title.GetBuffer(), c.title);
    EXPECT_STREQ(help.GetBuffer(), c.help);
  }
}

// --- The information dialog ---------------------------------------------------------------------

// The pages' controls as plain strings.
class TestGeneral : public KDR_ABInfoPageGeneral {
 public:
  using KDR_ABInfoPageGeneral::KDR_ABInfoPageGeneral;
  bool ReadControls() override { return !IsEditable() || AcceptName(KDR_String(typed.c_str())); }
  void WriteControls() override {
    typed = m_name.GetBuffer();
    shownCount = m_entries;
  }
  void ReportMissingName() override { ++missing; }
  std::string typed;
  uint32_t shownCount = 0;
  int missing = 0;
};

class TestLabels : public KDR_ABInfoPageLabels {
 public:
  using KDR_ABInfoPageLabels::KDR_ABInfoPageLabels;
  bool ReadControls() override {
    for (int i = 0; i < 4; ++i) m_labels[i] = typed[i].c_str();
    return true;
  }
  void WriteControls() override {
    for (int i = 0; i < 4; ++i) typed[i] = m_labels[i].GetBuffer();
  }
  std::string typed[4];
};

class TestInfo : public KDR_ABInfoBook {
 public:
  explicit TestInfo(KDR_Database* db) : KDR_ABInfoBook(db), general(db), labels(db) {}
  // Loads and shows the General page, as the dialog opens.
  void Open(const VELAPI_xAddressBookId& id) {
    Load(id);
    if (!IsLoaded()) return;
    general.SetNew(IsNew());
    general.SetEditable(IsEditable());
    ReadPage(&general);
  }
  // OK on the shown page.
  bool Ok(KDR_ABInfoPageBase* shown) { return WritePage(shown) && Save(); }
  int ShowMessage(int kind, const KDR_String& message) override {
    boxes.push_back(std::to_string(kind) + ":" + message.GetBuffer());
    return answer;
  }
  TestGeneral general;
  TestLabels labels;
  std::vector<std::string> boxes;
  int answer = 0;
};

class ABInfoTest : public ABCoreTest {
 protected:
  // Every book of the store by name, read over the data layer.
  std::vector<VELAPI_AddressBook> Books() {
    std::vector<VELAPI_AddressBook> out;
    KDR_ABAutoSet set(db_.get());
    uint32_t count = 0;
    uint8_t more = 0;
    db_->AddressBookSelect(0, 0, KDR_String("*"), 0, 0, 1000, set, count, more);
    if (count == 0) return out;
    KDR_AddressBookMap map;
    uint8_t end = 0;
    db_->AddressBookEnum(set.Get(), true, map, end, 1000);
    VELAPI_xAddressBookId id;
    VELAPI_AddressBook book;
    for (bool next = map.IterStart(id, book); next; next = map.IterContinue(id, book))
      out.push_back(book);
    return out;
  }
  VELAPI_AddressBook Read(const VELAPI_xAddressBookId& id) {
    VELAPI_AddressBook book{};
    db_->AddressBookGetById(0, id, book);
    return book;
  }
};

TEST_F(ABInfoTest, ANewBookIsUntitledWithDefaultLabelsAndIsNotMadeTwice) {
  TestInfo info(db_.get());
  info.Open(VELAPI_xAddressBookId{});
  EXPECT_TRUE(info.IsNew());
  EXPECT_EQ(info.general.typed, "Untitled");
  ASSERT_TRUE(info.Ok(&info.general));
  VELAPI_xAddressBookId made{};
  info.GetId(made);
  ASSERT_NE(made.number, 0u);
  const VELAPI_AddressBook stored = Read(made);
  EXPECT_STREQ(stored.name, "Untitled");
  EXPECT_EQ(stored.type, 2u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::string(stored.texts9[i]), "User" + std::to_string(i + 1));

  // A second "Untitled" is refused with the name in the message.
  TestInfo again(db_.get());
  again.Open(VELAPI_xAddressBookId{});
  EXPECT_FALSE(again.Ok(&again.general));
  ASSERT_EQ(again.boxes.size(), 1u);
  EXPECT_EQ(again.boxes[0].substr(0, 2), "2:");
  EXPECT_NE(again.boxes[0].find("Untitled"), std::string::npos) << again.boxes[0];
  EXPECT_EQ(Books().size(), 1u);
  // Names are compared with their case.
  again.general.typed = "UNTITLED";
  EXPECT_TRUE(again.Ok(&again.general));
  EXPECT_EQ(Books().size(), 2u);
}

TEST_F(ABInfoTest, TheNameIsTrimmedCutAndNeverEmpty) {
  struct Case {
    std::string typed;
    bool accepted;
    std::string stored;
  } cases[] = {
      {"  Clients  ", true, "Clients"},
      {"   ", false, ""},
      {"", false, ""},
      {std::string(64, 'n'), true, std::string(63, 'n')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.typed + "'");
    VELAPI_xAddressBookId book = MakeBook(("Book " + std::to_string(Books().size())).c_str());
    const std::string before = Read(book).name;
    TestInfo info(db_.get());
    info.Open(book);
    info.general.typed = c.typed;
    EXPECT_EQ(info.Ok(&info.general), c.accepted);
    EXPECT_EQ(info.general.missing, c.accepted ? 0 : 1);
    EXPECT_EQ(std::string(Read(book).name), c.accepted ? c.stored : before);
    // The field shows what was stored.
    if (c.accepted) {
      EXPECT_EQ(info.general.typed, c.typed == "  Clients  " ? "Clients" : c.typed);
    }
  }
}

TEST_F(ABInfoTest, LabelsAreStoredAsTypedAndPagesNeverShownKeepTheirFields) {
  VELAPI_xAddressBookId book = MakeBook("Team", 2, "Shoe", "Hat", "Car", "Pet");
  // OK on the General page alone: the labels as loaded.
  {
    TestInfo info(db_.get());
    info.Open(book);
    info.general.typed = "Team A";
    ASSERT_TRUE(info.Ok(&info.general));
    EXPECT_STREQ(Read(book).texts9[1], "Hat");
  }
  // Labels changed, then back on General for OK: both written.
  TestInfo info(db_.get());
  info.Open(book);
  info.ReadPage(&info.labels);
  info.labels.typed[0] = "  Shoe size";
  info.labels.typed[1] = "";
  info.labels.typed[2] = std::string(64, 'x');
  ASSERT_TRUE(info.WritePage(&info.labels));
  info.ReadPage(&info.general);
  info.general.typed = "Team B";
  ASSERT_TRUE(info.Ok(&info.general));
  const VELAPI_AddressBook stored = Read(book);
  EXPECT_STREQ(stored.name, "Team B");
  EXPECT_STREQ(stored.texts9[0], "  Shoe size");
  EXPECT_STREQ(stored.texts9[1], "");
  EXPECT_EQ(std::string(stored.texts9[2]), std::string(63, 'x'));
  EXPECT_STREQ(stored.texts9[3], "Pet");
}

TEST_F(ABInfoTest, RenamingToAnotherBooksNameAsksAndNoKeepsTheOldName) {
  VELAPI_xAddressBookId friends = MakeBook("Friends");
  VELAPI_xAddressBookId family = MakeBook("Family");
  // Keeping its own name asks nothing.
  TestInfo same(db_.get());
  same.Open(friends);
  same.labels.typed[0] = "Birthday";
  ASSERT_TRUE(same.WritePage(&same.labels));
  EXPECT_TRUE(same.Ok(&same.general));
  EXPECT_TRUE(same.boxes.empty());
  EXPECT_STREQ(Read(friends).texts9[0], "Birthday");

  TestInfo info(db_.get());
  info.Open(family);
  info.general.typed = "Friends";
  info.answer = 1;  // No
  EXPECT_FALSE(info.Ok(&info.general));
  ASSERT_EQ(info.boxes.size(), 1u);
  EXPECT_EQ(info.boxes[0].substr(0, 2), "3:");
  EXPECT_STREQ(Read(family).name, "Family");
  info.answer = 0;  // Yes
  EXPECT_TRUE(info.Ok(&info.general));
  EXPECT_STREQ(Read(family).name, "Friends");
  EXPECT_STREQ(Read(friends).name, "Friends");
}

TEST_F(ABInfoTest, OkWithoutChangesWritesNothing) {
  VELAPI_xAddressBookId book = MakeBook("Suppliers", 2, "Terms");
  MakeEntry(book, "Adams");
  MakeEntry(book, "Baker");
  TestInfo info(db_.get());
  info.Open(book);
  EXPECT_EQ(info.general.shownCount, 2u);
  // Changed elsewhere while the dialog is open: an unchanged OK does not
  // write the dialog's copy over it.
  VELAPI_AddressBook other = Read(book);
  std::snprintf(other.texts9[0], sizeof other.texts9[0], "%s", "Payment terms");
  db_->AddressBookUpdate(0, other);
  EXPECT_TRUE(info.Ok(&info.general));
  EXPECT_STREQ(Read(book).texts9[0], "Payment terms");
  VELAPI_xAddressBookId id{};
  info.GetId(id);
  EXPECT_EQ(id.number, book.number);
}

TEST_F(ABInfoTest, ABookThatCannotBeReadIsReportedAndNotShown) {
  TestInfo info(db_.get());
  info.Open(VELAPI_xAddressBookId{4242, 1});
  EXPECT_FALSE(info.IsLoaded());
  EXPECT_TRUE(recorder_.HasError("KDR_ABInfoBook", 100));
}

}  // namespace

// A public book of the store is changed only with the node's right, given
// and taken over a second connection to calserver.
namespace {

using ABInfoRightsTest = WithPublicBookRight<ABInfoTest>;

TEST_F(ABInfoRightsTest, APublicBookWithoutTheRightIsShownAndNotWritten) {
  VELAPI_xAddressBookId pub = MakeBook("Company", 1, "Desk");
  SetRight(false);
  {
    TestInfo info(db_.get());
    info.Open(pub);
    EXPECT_FALSE(info.IsEditable());
    info.ReadPage(&info.labels);
    info.labels.typed[0] = "Room";
    ASSERT_TRUE(info.WritePage(&info.labels));
    EXPECT_TRUE(info.Ok(&info.general));
    EXPECT_STREQ(Read(pub).texts9[0], "Desk");
  }
  SetRight(true);
  TestInfo info(db_.get());
  info.Open(pub);
  EXPECT_TRUE(info.IsEditable());
  info.general.typed = "Company wide";
  EXPECT_TRUE(info.Ok(&info.general));
  EXPECT_STREQ(Read(pub).name, "Company wide");
}

}  // namespace

// After a book was deleted the cache marks its copy deleted without
// reading the gone book; a book it never held needs nothing.
namespace {

TEST_F(ABInfoTest, ADeletedBookIsMarkedInTheCacheWithoutBeingReadAgain) {
  VELAPI_xAddressBookId held = MakeBook("Held");
  VELAPI_xAddressBookId never = MakeBook("Never cached");
  KDR_AddressBook* book = nullptr;
  ASSERT_EQ(Cache()->GetAddressBook(held, &book), 0u);
  ASSERT_NE(book, nullptr);
  book->AddRef();
  db_->AddressBookDeleteById(0, held);
  db_->AddressBookDeleteById(0, never);
  recorder_.reports.clear();
  EXPECT_EQ(Cache()->RefreshAddressBook(held, 2), 0u);
  EXPECT_EQ(Cache()->RefreshAddressBook(never, 2), 0u);
  EXPECT_TRUE(recorder_.reports.empty());
  EXPECT_EQ(book->GetFlags() & KDR_CHANGE_DELETED, static_cast<uint32_t>(KDR_CHANGE_DELETED));
  book->Release();
}

}  // namespace
