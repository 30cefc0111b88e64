// The address-book pages of the export and import dialogs without widgets,
// over a real store and a real profile: fields and their order, the field
// lines of the options, the book chooser, the record browser, the mapping
// and the room of the target book.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/KDR_ABEntry.h"
#include "exchange/KDR_TransferDialog.h"
#include "foundation/KDR_Profile.h"
#include "tests/data/store_fixture.h"
#include "tests/exchange/ab_page_support.h"

namespace {

KDR_Database* g_database = nullptr;

}  // namespace

bool TestImportABPage::RunAddressBookDialog(VELAPI_xAddressBookId& book) {
  if (newBook.empty()) return false;
  VELAPI_AddressBook record = {};
  record.type = 2;
  record.owner = g_database->GetItemId();
  std::strcpy(record.name, newBook.c_str());
  g_database->AddressBookCreate(0, book, record);
  return true;
}

namespace {

constexpr uint32_t kLast = 25001, kFirst = 25002, kEmail1 = 25038, kCompany = 25052,
                   kUser1 = 25069, kUser2 = 25070;

class ABPagesTest : public OfflineStoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OfflineStoreTest::SetUp());
    OpenStore("[LIMITS]\nmaxpersabentries=10\nmaxpublicabentries=10\n");
    g_database = db_.get();
  }
  void TearDown() override {
    g_database = nullptr;
    OfflineStoreTest::TearDown();
  }
  VELAPI_xAddressBookId MakeBook(const char* name, const char* user1 = "") {
    VELAPI_AddressBook book = {};
    book.type = 2;
    book.owner = db_->GetItemId();
    std::strcpy(book.name, name);
    std::strcpy(book.texts9[0], user1);
    VELAPI_xAddressBookId id = {0, 0};
    db_->AddressBookCreate(0, id, book);
    return id;
  }
  // Writes keys of a profile section.
  void Options(const char* section, const std::vector<std::pair<const char*, std::string>>& keys) {
    KDR_Profile* profile = db_->GetProfile();
    const char* before = profile->GetSection();
    profile->SetSection(section);
    for (auto& [key, value] : keys) profile->WriteString(key, value.c_str());
    profile->SetSection(before);
  }
  std::string Read(const char* section, const char* key) {
    KDR_Profile* profile = db_->GetProfile();
    const char* before = profile->GetSection();
    profile->SetSection(section);
    char buffer[1024] = {0};
    profile->ReadString(key, buffer, sizeof buffer, "");
    profile->SetSection(before);
    return buffer;
  }
  std::string WriteFile(const std::string& text) {
    std::string name = dir_ + "in" + std::to_string(++files_) + ".csv";
    std::ofstream(name, std::ios::binary) << text;
    return name;
  }
  KDR_TransferType Run(const std::string& file, uint32_t kind = kKindCommaAddressBook) {
    KDR_TransferType type;
    type.kind = kind;
    type.addressBookData = 1;
    type.fileName = file.c_str();
    return type;
  }
  static std::vector<std::string> Labels(const std::vector<uint32_t>& ids) {
    std::vector<std::string> out;
    for (uint32_t id : ids) out.push_back(KDR_String().LoadString(static_cast<uint16_t>(id)).GetBuffer());
    return out;
  }
  int files_ = 0;
};

// --- Export page -------------------------------------------------------------------------------

TEST_F(ABPagesTest, ExportPageFirstUseListsEveryFieldInTableOrder) {
  MakeBook("Friends");
  TestExportABPage page(db_.get());
  page.Init();
  page.SetModified(true);
  std::vector<uint32_t> values = page.rows.Values();
  ASSERT_EQ(values.size(), 71u);
  EXPECT_EQ(values, KDR_ABFields::Catalog());
  EXPECT_EQ(values[39], 25050u);  // the relationship follows E-Mail 2
  EXPECT_EQ(values[59], 25063u);  // Date 1 Info. before Date 1
  EXPECT_EQ(page.rows.Column(0)[0], "Last Name");
  for (uint32_t id : values) EXPECT_FALSE(page.controls.ItemOn(id)) << id;
  EXPECT_TRUE(page.IsComplete());
  EXPECT_FALSE(page.controls.On("Up"));
  EXPECT_FALSE(page.controls.On("Delete"));
}

TEST_F(ABPagesTest, ExportFieldLinesHoldThirtyOneThenThirtyIds) {
  std::vector<uint32_t> all = KDR_ABFields::Catalog();
  struct Case {
    size_t fields;
    std::vector<size_t> lineSizes;
  } cases[] = {{1, {1}}, {31, {31}}, {32, {31, 1}}, {71, {31, 30, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    std::vector<uint32_t> ids(all.begin(), all.begin() + c.fields);
    std::vector<std::string> lines = KDR_ABFields::FormatLines(ids.data(), ids.size(), 30);
    ASSERT_EQ(lines.size(), c.lineSizes.size());
    std::vector<uint32_t> back;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ' '),
                static_cast<long>(c.lineSizes[i]));
      EXPECT_EQ(lines[i].back(), ' ');
      KDR_ABFields::ParseLine(lines[i].c_str(), back, 81);
    }
    EXPECT_EQ(back, ids);
  }
  // Through the profile: saved and read back by a new page in order.
  TestExportABPage page(db_.get());
  page.Init();
  page.SetModified(true);
  page.rows.Select({0, 1, 2, 3});
  page.DeleteSelectedFields();
  page.rows.Select({3});
  page.MoveUp();
  page.ReadControls();
  page.SaveOptions();
  EXPECT_EQ(Read("EXPORTABOPTIONS", "ExportABFieldsNumLines"), "3");
  TestExportABPage again(db_.get());
  again.Init();
  again.SetModified(true);
  EXPECT_EQ(again.rows.Values(), page.rows.Values());
  EXPECT_EQ(again.rows.Values().size(), 67u);
}

TEST_F(ABPagesTest, ExportOptionsRestoreFieldsInOrderSkippingZerosAndRepeats) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::string>> keys;
    std::vector<uint32_t> fields;
  } cases[] = {
      {"three fields on two lines",
       {{"ExportABFieldsNumLines", "2"}, {"ExportABFields1", "25001 25002 "},
        {"ExportABFields2", "25038 "}},
       {kLast, kFirst, kEmail1}},
      {"the line count limits what is read",
       {{"ExportABFieldsNumLines", "1"}, {"ExportABFields1", "25052 "},
        {"ExportABFields2", "25038 "}},
       {kCompany}},
      {"zero and repeated ids skipped",
       {{"ExportABFieldsNumLines", "1"}, {"ExportABFields1", "25002 0 25002 25001"}},
       {kFirst, kLast}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options("EXPORTABOPTIONS", c.keys);
    TestExportABPage page(db_.get());
    page.Init();
    page.SetModified(true);
    EXPECT_EQ(page.rows.Values(), c.fields);
    EXPECT_EQ(page.rows.Column(0), Labels(c.fields));
    for (uint32_t id : c.fields) EXPECT_FALSE(page.controls.ItemOn(id));
  }
}

TEST_F(ABPagesTest, ExportAddInsertsAboveTheLowerSelectedRowAndDeleteFreesTheItem) {
  Options("EXPORTABOPTIONS", {{"ExportABFieldsNumLines", "1"},
                              {"ExportABFields1", "25001 25002 25038 25052 "}});
  TestExportABPage page(db_.get());
  page.Init();
  page.SetModified(true);
  page.rows.Select({1, 3});
  page.OnAddMenuItem(kUser1);
  EXPECT_EQ(page.rows.Values(),
            (std::vector<uint32_t>{kLast, kFirst, kEmail1, kUser1, kCompany}));
  EXPECT_EQ(page.rows.GetSelectedRows(), (std::vector<uint16_t>{4}));
  EXPECT_FALSE(page.controls.ItemOn(kUser1));

  // Deleted, its item is offered again; added again, it is listed once.
  page.rows.Select({3});
  page.DeleteSelectedFields();
  EXPECT_TRUE(page.controls.ItemOn(kUser1));
  EXPECT_FALSE(page.controls.On("Delete"));
  page.OnAddMenuItem(kUser1);
  page.OnAddMenuItem(kUser1);
  EXPECT_EQ(page.rows.Values(),
            (std::vector<uint32_t>{kLast, kFirst, kEmail1, kCompany, kUser1}));

  // Add All with a selection puts the missing fields above it.
  page.rows.Select({1});
  page.AddAllFields();
  EXPECT_EQ(page.rows.GetRowCount(), 71u);
  EXPECT_EQ(page.rows.Values().front(), kLast);
  EXPECT_EQ(page.rows.Values()[page.rows.GetRowCount() - 4], kFirst);
  EXPECT_EQ(page.rows.GetSelectedRows(), (std::vector<uint16_t>{67}));
}

TEST_F(ABPagesTest, ExportUpAndDownKeepOrderAndSelection) {
  Options("EXPORTABOPTIONS", {{"ExportABFieldsNumLines", "1"},
                              {"ExportABFields1", "25001 25002 25038 25052 25069 "}});
  TestExportABPage page(db_.get());
  page.Init();
  page.SetModified(true);
  struct Step {
    const char* what;
    std::set<uint16_t> select;
    bool up;
    std::vector<uint32_t> values;
    std::vector<uint16_t> selected;
    bool upOn, downOn;
  } steps[] = {
      {"two rows up", {2, 3}, true, {kLast, kEmail1, kCompany, kFirst, kUser1}, {1, 2}, true, true},
      {"to the top", {1, 2}, true, {kEmail1, kCompany, kLast, kFirst, kUser1}, {0, 1}, false, true},
      {"the top does not move up", {0, 1}, true, {kEmail1, kCompany, kLast, kFirst, kUser1}, {0, 1},
       false, true},
      {"down to the bottom", {2, 3}, false, {kEmail1, kCompany, kUser1, kLast, kFirst}, {3, 4},
       true, false},
      {"the bottom does not move down", {3, 4}, false, {kEmail1, kCompany, kUser1, kLast, kFirst},
       {3, 4}, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    page.rows.Select(s.select);
    if (s.up) page.MoveUp(); else page.MoveDown();
    EXPECT_EQ(page.rows.Values(), s.values);
    EXPECT_EQ(page.rows.GetSelectedRows(), s.selected);
    EXPECT_EQ(page.controls.On("Up"), s.upOn);
    EXPECT_EQ(page.controls.On("Down"), s.downOn);
    EXPECT_TRUE(page.controls.On("Delete"));
  }
}

TEST_F(ABPagesTest, ExportChooserSelectsTheSavedBookAndRelabelsUserFields) {
  VELAPI_xAddressBookId plain = MakeBook("Plain");
  VELAPI_xAddressBookId golf = MakeBook("Golf club", "Handicap");
  Options("EXPORTABOPTIONS", {{"ExportABId", std::to_string(golf.number)},
                              {"ExportABNodeId", std::to_string(golf.node)},
                              {"ExportABFieldsNumLines", "1"},
                              {"ExportABFields1", "25001 25069 25070 "}});
  TestExportABPage page(db_.get());
  page.Init();
  page.SetModified(true);
  ASSERT_EQ(page.chooser.GetItemCount(), 2u);
  uint16_t index = 9;
  ASSERT_TRUE(page.chooser.GetSelectedIndex(index));
  EXPECT_TRUE(page.chooser.GetValue(index) == golf);
  EXPECT_EQ(page.rows.Column(0), (std::vector<std::string>{"Last Name", "Handicap", "User2"}));
  EXPECT_EQ(page.controls.itemLabels[kUser1], "Handicap");
  EXPECT_EQ(page.controls.itemLabels[kUser2], "User2");

  page.SelectAddressBook(plain);
  page.OnChooserChanged();
  EXPECT_EQ(page.rows.Column(0), (std::vector<std::string>{"Last Name", "User1", "User2"}));
  EXPECT_EQ(page.controls.itemLabels[kUser1], "User1");
  KDR_TransferABSettings settings;
  page.GetSettings(settings);
  EXPECT_TRUE(settings.book == plain);
  EXPECT_EQ(settings.fieldCount, 3u);

  // A saved book no longer there: the first book is chosen.
  db_->AddressBookDeleteById(0, golf);
  TestExportABPage later(db_.get());
  later.Init();
  ASSERT_EQ(later.chooser.GetItemCount(), 1u);
  ASSERT_TRUE(later.chooser.GetSelectedIndex(index));
  EXPECT_EQ(index, 0u);
}

TEST_F(ABPagesTest, ExportFieldDeletedStaysDeletedAcrossTabChanges) {
  MakeBook("Friends");
  TestExportABPage page(db_.get());
  page.Init();
  page.SetModified(true);
  page.rows.Select({0});
  page.DeleteSelectedFields();
  page.OnKillActive();
  page.SetModified(true);
  EXPECT_EQ(page.rows.GetRowCount(), 70u);
  EXPECT_NE(page.rows.Values().front(), kLast);
  // With no field the page is not complete.
  page.rows.Select({});
  for (uint16_t i = 0; i < 70; ++i) page.rows.SetRowSelected(i, true);
  page.DeleteSelectedFields();
  EXPECT_FALSE(page.IsComplete());
}

// --- Import page -------------------------------------------------------------------------------

TEST_F(ABPagesTest, ImportPageDefaultMappingShowsTheFirstFieldsOfTheTable) {
  MakeBook("Friends");
  TestImportABPage page(db_.get());
  EXPECT_EQ(page.m_settings.fieldCount, 81u);
  EXPECT_EQ(page.m_settings.fields[39], 25050u);  // position 40
  EXPECT_EQ(page.m_settings.fields[40], 25040u);  // position 41
  EXPECT_EQ(page.m_settings.fields[70], 25073u);
  EXPECT_EQ(page.m_settings.fields[71], 0u);

  page.SetTransferType(Run(WriteFile("a,b,c,d,e\n")));
  page.OnPageShown();
  EXPECT_EQ(page.rows.Column(0), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(page.rows.Column(1),
            (std::vector<std::string>{"Last Name", "First Name", "Business Phone 1: Country",
                                      "Business Phone 1: Area Code",
                                      "Business Phone 1: Number"}));
  for (uint32_t id : {25001u, 25002u, 25003u, 25004u, 25005u}) EXPECT_FALSE(page.controls.ItemOn(id));
  EXPECT_TRUE(page.controls.ItemOn(25006));
  EXPECT_EQ(page.recordText, "Record 1 of 1");
  EXPECT_FALSE(page.controls.On("Previous"));
  EXPECT_FALSE(page.controls.On("Next"));
  EXPECT_TRUE(page.IsComplete());
  EXPECT_EQ(page.GetSettings()->fieldCount, 5u);
}

TEST_F(ABPagesTest, ImportFieldLinesHoldThirtyTwoThenThirtyOneIds) {
  struct Case {
    uint32_t positions;
    std::vector<size_t> lineSizes;
  } cases[] = {{1, {1}}, {32, {32}}, {33, {32, 1}}, {63, {32, 31}}, {64, {32, 31, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.positions);
    std::string record;
    for (uint32_t i = 0; i < c.positions; ++i) record += (i ? "," : "") + std::to_string(i);
    Options("IMPORTABOPTIONS", {{"ImportABFieldsNumLines", "0"}});  // the default mapping
    TestImportABPage page(db_.get());
    page.SetTransferType(Run(WriteFile(record + "\n")));
    page.rows.Select({0});
    page.ResetSelectedRows();  // a zero is written too
    page.GetSettings();
    page.SaveOptions();
    std::string count = Read("IMPORTABOPTIONS", "ImportABFieldsNumLines");
    ASSERT_EQ(count, std::to_string(c.lineSizes.size()));
    for (size_t n = 0; n < c.lineSizes.size(); ++n) {
      std::string key = "ImportABFields" + std::to_string(n + 1);
      std::string line = Read("IMPORTABOPTIONS", key.c_str());
      EXPECT_EQ(std::count(line.begin(), line.end(), ' '), static_cast<long>(c.lineSizes[n]));
    }
    EXPECT_EQ(Read("IMPORTABOPTIONS", "ImportABFields1").substr(0, 2), "0 ");
    // Read back by a new page: the same mapping.
    TestImportABPage again(db_.get());
    EXPECT_EQ(again.m_settings.fieldCount, c.positions);
    EXPECT_EQ(again.m_settings.fields[0], 0u);
    if (c.positions > 1) {
      EXPECT_EQ(again.m_settings.fields[1], kFirst);
    }
  }
}

TEST_F(ABPagesTest, ImportMapToResetAndTheButtons) {
  MakeBook("Friends");
  Options("IMPORTABOPTIONS", {{"ImportABFieldsNumLines", "1"}, {"ImportABFields1", "25001 "}});
  TestImportABPage page(db_.get());
  page.SetTransferType(Run(WriteFile("Ames,Ann,Acme\nBerg,Bo,Beta\n")));
  page.OnPageShown();
  // A saved mapping shorter than the record leaves the rest unmapped.
  EXPECT_EQ(page.rows.Values(), (std::vector<uint32_t>{kLast, 0, 0}));
  EXPECT_FALSE(page.controls.On("MapTo"));
  EXPECT_FALSE(page.controls.On("Reset"));

  page.rows.Select({1});
  page.UpdateControls();
  EXPECT_TRUE(page.controls.On("MapTo"));
  EXPECT_TRUE(page.controls.On("Reset"));
  page.OnMapToMenuItem(kFirst);
  EXPECT_EQ(page.rows.Values(), (std::vector<uint32_t>{kLast, kFirst, 0}));
  EXPECT_EQ(page.rows.GetSelectedRows(), (std::vector<uint16_t>{2}));
  EXPECT_FALSE(page.controls.ItemOn(kFirst));
  // The last row keeps the selection; a field held elsewhere is refused.
  page.OnMapToMenuItem(kLast);
  EXPECT_EQ(page.rows.Values(), (std::vector<uint32_t>{kLast, kFirst, 0}));
  page.OnMapToMenuItem(kCompany);
  EXPECT_EQ(page.rows.Values(), (std::vector<uint32_t>{kLast, kFirst, kCompany}));
  EXPECT_EQ(page.rows.GetSelectedRows(), (std::vector<uint16_t>{2}));
  // Mapped to another field, the first one's item is offered again.
  page.OnMapToMenuItem(kEmail1);
  EXPECT_TRUE(page.controls.ItemOn(kCompany));
  EXPECT_FALSE(page.controls.ItemOn(kEmail1));

  page.rows.Select({0, 2});
  page.UpdateControls();
  EXPECT_TRUE(page.controls.On("Reset"));
  EXPECT_FALSE(page.controls.On("MapTo"));
  page.ResetSelectedRows();
  EXPECT_EQ(page.rows.Values(), (std::vector<uint32_t>{0, kFirst, 0}));
  EXPECT_EQ(page.rows.Column(1), (std::vector<std::string>{"", "First Name", ""}));
  EXPECT_TRUE(page.controls.ItemOn(kLast));
  EXPECT_TRUE(page.controls.ItemOn(kEmail1));
  EXPECT_EQ(page.rows.GetSelectedRows(), (std::vector<uint16_t>{0, 2}));

  // Browsing changes column 0 only.
  EXPECT_TRUE(page.controls.On("Next"));
  page.ShowNextRecord();
  EXPECT_EQ(page.rows.Column(0), (std::vector<std::string>{"Berg", "Bo", "Beta"}));
  EXPECT_EQ(page.rows.Values(), (std::vector<uint32_t>{0, kFirst, 0}));
  EXPECT_EQ(page.recordText, "Record 2 of 2");
  EXPECT_FALSE(page.controls.On("Next"));
  EXPECT_TRUE(page.controls.On("Previous"));
  page.ShowPreviousRecord();
  EXPECT_EQ(page.rows.Column(0)[0], "Ames");
  EXPECT_FALSE(page.controls.On("Previous"));
}

TEST_F(ABPagesTest, ImportShowsAtMostEightyOnePositions) {
  MakeBook("Friends");
  std::string record;
  for (int i = 0; i < 120; ++i) record += (i ? "," : "") + std::to_string(i);
  TestImportABPage page(db_.get());
  page.SetTransferType(Run(WriteFile(record + "\n")));
  EXPECT_EQ(page.rows.GetRowCount(), 81u);
  EXPECT_EQ(page.GetSettings()->fieldCount, 81u);
  page.SaveOptions();
  TestImportABPage again(db_.get());
  EXPECT_EQ(again.m_settings.fieldCount, 81u);
}

TEST_F(ABPagesTest, ImportUserFieldsTakeTheChosenBooksLabels) {
  VELAPI_xAddressBookId golf = MakeBook("Golf club", "Handicap");
  VELAPI_xAddressBookId plain = MakeBook("Plain");
  Options("IMPORTABOPTIONS", {{"ImportABId", std::to_string(golf.number)},
                              {"ImportABNodeId", std::to_string(golf.node)},
                              {"ImportABFieldsNumLines", "1"},
                              {"ImportABFields1", "25069 25070 "}});
  TestImportABPage page(db_.get());
  page.SetTransferType(Run(WriteFile("x,y\n"), kKindTabAddressBook));
  page.OnPageShown();
  EXPECT_EQ(page.rows.Column(0), (std::vector<std::string>{"x,y"}));  // a tab file
  EXPECT_EQ(page.rows.Column(1), (std::vector<std::string>{"Handicap"}));
  EXPECT_EQ(page.controls.itemLabels[kUser1], "Handicap");
  page.SelectAddressBook(plain);
  page.OnChooserChanged();
  EXPECT_EQ(page.rows.Column(1), (std::vector<std::string>{"User1"}));
  EXPECT_EQ(page.controls.itemLabels[kUser1], "User1");
  EXPECT_TRUE(page.GetSettings()->book == plain);
}

TEST_F(ABPagesTest, ImportRoomWarningsAndTheQuestion) {
  VELAPI_xAddressBookId book = MakeBook("Friends");
  VELAPI_xAddressBookId other = MakeBook("Other");
  std::string five = WriteFile("a\nb\nc\nd\ne\n");
  struct Case {
    const char* what;
    int entriesBefore;
    std::string warning;
    bool question;
    bool complete;
    uint32_t limit;
  } cases[] = {
      {"room for all", 5, "", false, true, 5},
      {"room for three", 7, "Space available for only 3 entries.", true, true, 3},
      {"no room", 10,
       "The total number of entries in all your personal address books has reached the "
       "maximum allowed (10).  You cannot add more.",
       true, false, 0},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Entries in another book of hers count against the personal room.
    for (; made < c.entriesBefore; ++made) KDR_ABEntry entry(other, 0, db_.get());
    Options("IMPORTABOPTIONS", {{"ImportABId", std::to_string(book.number)},
                                {"ImportABNodeId", std::to_string(book.node)}});
    TestImportABPage page(db_.get());
    page.SetTransferType(Run(five));
    page.OnPageShown();
    EXPECT_EQ(page.warning, c.warning);
    EXPECT_EQ(page.IsComplete(), c.complete);
    page.answer = false;
    EXPECT_EQ(page.ConfirmEntryLimit(), !c.question);
    EXPECT_EQ(page.GetEntryLimit(), c.limit);
    if (c.question) {
      ASSERT_EQ(page.questions.size(), 1u);
      EXPECT_EQ(page.questions[0],
                "Adding all 5 entries would exceed the maximum number (10) of entries for your "
                "personal address book(s).  Do you wish to add the first " +
                    std::to_string(c.limit) + " entries?");
    } else {
      EXPECT_TRUE(page.questions.empty());
    }
  }
}

TEST_F(ABPagesTest, ImportNewMakesABookAndChoosesIt) {
  TestImportABPage page(db_.get());
  page.SetTransferType(Run(WriteFile("a,b\n")));
  EXPECT_EQ(page.chooser.GetItemCount(), 0u);
  EXPECT_FALSE(page.controls.On("Chooser"));
  page.OnPageShown();
  EXPECT_FALSE(page.IsComplete());

  page.OnNewAddressBook();  // cancelled
  EXPECT_EQ(page.chooser.GetItemCount(), 0u);
  page.newBook = "Made here";
  page.OnNewAddressBook();
  ASSERT_EQ(page.chooser.GetItemCount(), 1u);
  KDR_String label;
  page.chooser.GetItemText(0, label);
  EXPECT_STREQ(label.GetBuffer(), "Made here");
  EXPECT_TRUE(page.controls.On("Chooser"));
  EXPECT_TRUE(page.GetSettings()->book == page.chooser.GetValue(0));
  EXPECT_TRUE(page.IsComplete());
}

}  // namespace
