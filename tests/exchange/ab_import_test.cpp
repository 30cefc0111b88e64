// The delimited address-book import over a real store: records into
// entries in batches under the progress dialog, the room of the book, the
// column mapping, Stop, and files written by other programs.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/KDR_ABEntry.h"
#include "data/KDR_AutoSet.h"
#include "exchange/KDR_ImportAddressBook.h"
#include "foundation/KDR_AutoList.h"
#include "tests/data/store_fixture.h"
#include "tests/exchange/stepping_progress.h"

namespace {

constexpr uint32_t kLast = 25001, kFirst = 25002, kCompany = 25052, kNotes = 25073,
                   kCity = 25046, kBirthday = 25060;

class TestImportAB : public KDR_ImportAB {
 public:
  using KDR_ImportAB::KDR_ImportAB;
  ProgressLog progress;
  std::vector<std::pair<uint32_t, uint32_t>> summaries;
  int notified = 0;
  bool heldDuringRun = false;

 protected:
  KDR_ProgressDlog* CreateProgress() override {
    heldDuringRun = !m_database->IsRefreshAllowed();
    return new SteppingProgress(progress);
  }
  void ShowSummary(uint32_t added, uint32_t notAdded) override {
    summaries.emplace_back(added, notAdded);
  }
  void NotifyViews() override {
    ++notified;
    KDR_ImportAB::NotifyViews();
  }
};

using Entry = std::map<uint32_t, std::string>;

class ABImportTest : public OfflineStoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OfflineStoreTest::SetUp());
    OpenStore("[LIMITS]\nmaxpersabentries=1000\nmaxpublicabentries=1000\n");
    book_ = MakeBook("Imported", 2);
    settings_.book = book_;
    settings_.owner = kPlaceholder;
    UseFields({kLast, kFirst, kCompany});
  }
  VELAPI_xAddressBookId MakeBook(const char* name, uint32_t type) {
    VELAPI_AddressBook book = {};
    book.type = type;
    book.owner = kPlaceholder;
    std::strcpy(book.name, name);
    VELAPI_xAddressBookId id = {0, 0};
    db_->AddressBookCreate(0, id, book);
    return id;
  }
  void UseFields(std::vector<uint32_t> fields) {
    fields_ = std::move(fields);
    settings_.fields = fields_.data();
    settings_.fieldCount = static_cast<uint16_t>(fields_.size());
  }
  std::string WriteFile(const std::string& text) {
    names_.push_back(dir_ + "in" + std::to_string(names_.size()) + ".csv");
    std::ofstream(names_.back(), std::ios::binary) << text;
    return names_.back();
  }
  static std::string Numbered(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "Name" + std::to_string(i) + ",Given,Co\n";
    return text;
  }
  // The entries of the book as the store holds them, by the fields asked.
  std::multiset<Entry> Entries(const VELAPI_xAddressBookId& book,
                               const std::vector<uint32_t>& fields) {
    std::multiset<Entry> out;
    KDR_ABAutoSet set(db_.get());
    uint32_t count = 0;
    uint8_t more = 0;
    db_->ABEntrySelect(0, book, 0, KDR_String("*"), 1000, 0, set, count, more);
    if (count == 0) return out;
    uint8_t end = 0;
    for (bool first = true; end == 0; first = false) {
      BK_LIST list = nullptr;
      KDR_AutoList holder(list);
      db_->ABEntryEnum(set.Get(), first, 100, &list, end);
      VELAPI_xFHId id;
      VELAPI_AddressBookEntry record;
      for (uint32_t c = BK_ListGetFirst(list, &id, &record); c == 0;
           c = BK_ListGetNext(list, &id, &record)) {
        KDR_ABEntry entry(book, db_.get(), record);
        Entry e;
        for (uint32_t f : fields) {
          KDR_String text;
          entry.GetFieldText(f, text);
          // An entry made without a name holds a single blank in its place.
          if (text.GetLength() != 0 && text.Compare(" ") != 0) e[f] = text.GetBuffer();
        }
        out.insert(e);
      }
    }
    return out;
  }

  VELAPI_xAddressBookId book_ = {0, 0};
  KDR_TransferABSettings settings_;
  std::vector<uint32_t> fields_;
  std::vector<std::string> names_;
};

TEST_F(ABImportTest, TheLimitEndsTheRunAndTheProgressShowsEveryTenth) {
  std::string file = WriteFile(Numbered(25));
  TestImportAB importer(db_.get(), file.c_str(), ',', &settings_);
  importer.SetEntryLimit(10);
  EXPECT_TRUE(importer.Import());
  EXPECT_EQ(db_->ABCountBookEntries(book_), 10u);
  EXPECT_EQ(importer.progress.total, 10u);
  EXPECT_EQ(importer.progress.steps, 3);  // two batches of five, then the end
  EXPECT_EQ(importer.progress.questions, 0);
  EXPECT_EQ(importer.progress.captions, (std::vector<std::string>{"", "10 entries added"}));
  EXPECT_EQ(importer.progress.title, "Importing...");
  EXPECT_EQ(importer.progress.question, "Are you sure you want to stop importing?");
  EXPECT_EQ(importer.progress.button, "Stop");
  EXPECT_EQ(importer.summaries, (std::vector<std::pair<uint32_t, uint32_t>>{{10, 15}}));
  EXPECT_TRUE(importer.heldDuringRun);
  EXPECT_TRUE(db_->IsRefreshAllowed());
}

TEST_F(ABImportTest, BatchesOfFiveAndTheViewsToldEveryHundred) {
  std::string file = WriteFile(Numbered(230));
  TestImportAB importer(db_.get(), file.c_str(), ',', &settings_);
  EXPECT_TRUE(importer.Import());
  EXPECT_EQ(importer.GetEntriesAdded(), 230u);
  EXPECT_EQ(importer.progress.steps, 47);  // 46 full batches, then the end
  EXPECT_EQ(importer.progress.captions.size(), 24u);
  EXPECT_EQ(importer.progress.captions.back(), "230 entries added");
  EXPECT_EQ(importer.notified, 3);  // at 100, at 200 and at the end
  EXPECT_EQ(db_->ABCountBookEntries(book_), 230u);
}

TEST_F(ABImportTest, StopAnsweredNoGoesOnAndYesKeepsWhatWasMade) {
  std::string file = WriteFile(Numbered(40));
  TestImportAB importer(db_.get(), file.c_str(), ',', &settings_);
  importer.progress.stops = {{1, false}, {3, true}};
  EXPECT_TRUE(importer.Import());
  EXPECT_EQ(importer.progress.questions, 2);
  EXPECT_TRUE(importer.WasStopped());
  EXPECT_EQ(db_->ABCountBookEntries(book_), 15u);
  EXPECT_EQ(importer.summaries, (std::vector<std::pair<uint32_t, uint32_t>>{{15, 25}}));
  EXPECT_TRUE(db_->IsRefreshAllowed());
}

TEST_F(ABImportTest, TheRoomOfTheBooksKindBoundsTheRun) {
  db_->ABDisconnect();
  OfflineStoreTest::TearDown();
  ASSERT_NO_FATAL_FAILURE(OfflineStoreTest::SetUp());
  OpenStore("[LIMITS]\nmaxpersabentries=8\nmaxpublicabentries=6\n");
  VELAPI_xAddressBookId personal = MakeBook("Mine", 2), other = MakeBook("Other", 2),
                        shared = MakeBook("Shared", 1);
  for (int i = 0; i < 3; ++i) KDR_ABEntry made(other, 0, db_.get());
  for (int i = 0; i < 2; ++i) KDR_ABEntry made(shared, 0, db_.get());
  std::string file = WriteFile(Numbered(20));
  struct Case {
    const char* what;
    VELAPI_xAddressBookId book;
    uint32_t made;
  } cases[] = {
      // The personal room counts the user's entries in every book.
      {"personal", personal, 3},
      // A public book: the public maximum less its own entries.
      {"public", shared, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_.book = c.book;
    uint32_t before = db_->ABCountBookEntries(c.book);
    TestImportAB importer(db_.get(), file.c_str(), ',', &settings_);
    EXPECT_TRUE(importer.Import());
    EXPECT_EQ(db_->ABCountBookEntries(c.book) - before, c.made);
  }
  // No room left: nothing runs.
  settings_.book = personal;
  TestImportAB full(db_.get(), file.c_str(), ',', &settings_);
  EXPECT_FALSE(full.Import());
  EXPECT_FALSE(full.progress.ran);
  EXPECT_TRUE(db_->IsRefreshAllowed());
}

TEST_F(ABImportTest, ColumnsMapToFieldsAndBlankRecordsAreSkipped) {
  UseFields({kLast, kFirst, 0, kLast, kCompany});
  std::string file = WriteFile(
      "\n"                                // a leading blank line: an empty record
      "early,Ann,skipped,late,Acme\n"    // the later of two columns wins
      "\n\n"
      "Short,Bo\n"                        // fewer fields than columns
      "Long,Cy,x,Longer,Co,extra,more\n"  // more fields than columns
      ",Di,,,\n");                        // empty columns set nothing
  TestImportAB importer(db_.get(), file.c_str(), ',', &settings_);
  EXPECT_TRUE(importer.Import());
  EXPECT_EQ(importer.GetEmptySkipped(), 1u);
  EXPECT_EQ(Entries(book_, {kLast, kFirst, kCompany}),
            (std::multiset<Entry>{
                {{kLast, "late"}, {kFirst, "Ann"}, {kCompany, "Acme"}},
                {{kLast, "Short"}, {kFirst, "Bo"}},
                {{kLast, "Longer"}, {kFirst, "Cy"}, {kCompany, "Co"}},
                {{kFirst, "Di"}},
            }));
  // Every record was added: the run ends without a box.
  EXPECT_TRUE(importer.summaries.empty());
}

TEST_F(ABImportTest, AnotherProgramsCsvImportsFieldByField) {
  // Quoted fields with commas, doubled quotes and line breaks, CR LF lines,
  // as spreadsheet programs and Python's csv writer make them.
  UseFields({kLast, kFirst, kCompany, kNotes, kCity, kBirthday});
  std::string file = WriteFile(
      "Ames,Ann,\"Smith, Jones\",\"say \"\"hi\"\", ok\",Oslo,03/07/1980\r\n"
      "\"Berg\",\"\",\"\"\"Quoted\"\" Ltd\",\"line one\r\nline two\",,\r\n"
      "Cole,Cy,,\"a,b\nc\",\"Rio\",\r\n");
  TestImportAB importer(db_.get(), file.c_str(), ',', &settings_);
  EXPECT_TRUE(importer.Import());
  EXPECT_EQ(Entries(book_, fields_),
            (std::multiset<Entry>{
                {{kLast, "Ames"}, {kFirst, "Ann"}, {kCompany, "Smith, Jones"},
                 {kNotes, "say \"hi\", ok"}, {kCity, "Oslo"}, {kBirthday, "03/07/1980"}},
                {{kLast, "Berg"}, {kCompany, "\"Quoted\" Ltd"}, {kNotes, "line one\r\nline two"}},
                {{kLast, "Cole"}, {kFirst, "Cy"}, {kNotes, "a,b\r\nc"}, {kCity, "Rio"}},
            }));
}

// A file made by Python's csv writer (minimal quoting, CR LF lines).
TEST_F(ABImportTest, PythonsCsvWriterFileImportsFieldByField) {
  UseFields({kLast, kFirst, kCompany, kNotes});
  std::string file = dir_ + "python.csv";
  std::string command =
      "python3 -c 'import csv,sys\n"
      "w = csv.writer(open(sys.argv[1], \"w\", newline=\"\"))\n"
      "w.writerow([\"Ames\", \"Ann\", \"Smith, Jones\", \"said \\\"hi\\\",\\nthen left\"])\n"
      "w.writerow([\"Berg\", \"\", \"\\\"Q\\\" Ltd\", \"\"])' " + file;
  ASSERT_EQ(std::system(command.c_str()), 0);
  TestImportAB importer(db_.get(), file.c_str(), ',', &settings_);
  EXPECT_TRUE(importer.Import());
  EXPECT_EQ(Entries(book_, fields_),
            (std::multiset<Entry>{
                {{kLast, "Ames"}, {kFirst, "Ann"}, {kCompany, "Smith, Jones"},
                 {kNotes, "said \"hi\",\r\nthen left"}},
                {{kLast, "Berg"}, {kCompany, "\"Q\" Ltd"}},
            }));
}

TEST_F(ABImportTest, RefusedRecordsAreCountedAndTheRunGoesOn) {
  std::string file = WriteFile(Numbered(12));
  TestImportAB importer(db_.get(), file.c_str(), ',', &settings_);
  importer.SetEntryLimit(100);
  // From the second batch on the store refuses every entry.
  importer.progress.beforeStep = [this](int step) {
    if (step == 1) db_->ABDisconnect();
  };
  EXPECT_TRUE(importer.Import());
  EXPECT_EQ(importer.GetEntriesAdded(), 5u);
  EXPECT_EQ(importer.GetRefused(), 7u);
  EXPECT_EQ(importer.summaries, (std::vector<std::pair<uint32_t, uint32_t>>{{5, 7}}));
  EXPECT_TRUE(db_->IsRefreshAllowed());
}

// A record longer than the largest block is not added, and says so.
TEST_F(ABImportTest, ARecordTooLongToReadIsNotAdded) {
  std::string file = WriteFile("Ames,Ann,Acme\n" + std::string(1500000, 'x') + "\nBerg,Bo,Beta\n");
  TestImportAB importer(db_.get(), file.c_str(), ',', &settings_);
  EXPECT_TRUE(importer.Import());
  EXPECT_EQ(importer.GetEntriesAdded(), 2u);
  EXPECT_EQ(importer.summaries, (std::vector<std::pair<uint32_t, uint32_t>>{{2, 1}}));
}

// Files a hostile sender makes: each import ends, adds what it can read
// and counts what it could not, and every stored text fits its field.
TEST_F(ABImportTest, HostileFilesEndWithWhatCouldBeRead) {
  const struct Case {
    const char* what;
    std::string text;
    uint32_t added;
  } cases[] = {
      {"a NUL ends the data", std::string("Ames,Ann,Acme\nBe\0rg,Bo,Beta\nCarl,Cy,Co\n", 40), 2},
      {"a NUL at the start", std::string("\0Ames,Ann,Acme\n", 15), 0},
      {"bytes that are not UTF-8", "\xff\xfe,\xc3\x28,\xed\xa0\x80\nBerg,Bo,Beta\n", 2},
      {"an unbalanced quote takes the rest", "\"Ames,Ann,Acme\nBerg,Bo,Beta\n", 1},
      {"a quote inside an unquoted field", "Am\"es,Ann,Acme\nBerg,Bo\",Beta\nCarl,Cy,Co\n", 2},
      {"a giant field", std::string(900000, 'A') + ",Bo,Co\nBerg,Bo,Beta\n", 2},
      // Records without a name still make entries (with blank names), as
      // any record with fields does.
      {"a record of 100,000 fields", std::string(200000, ',') + "x\nBerg,Bo,Beta\n", 2},
      {"only separators and quotes", std::string(300000, '"') + "\n,,,\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t before = db_->ABCountBookEntries(book_);
    std::string file = WriteFile(c.text);
    TestImportAB importer(db_.get(), file.c_str(), ',', &settings_);
    importer.Import();
    EXPECT_EQ(db_->ABCountBookEntries(book_) - before, c.added);
    EXPECT_EQ(importer.GetEntriesAdded(), c.added);
    EXPECT_TRUE(db_->IsRefreshAllowed());
  }
  for (const Entry& e : Entries(book_, {kLast, kFirst, kCompany})) {
    for (const auto& field : e) EXPECT_LE(field.second.size(), 64u) << field.second;
  }
}

// A file of 100 MB: the import stops at its limit without reading the
// rest, and the count of its records reads it once in chunks.
TEST_F(ABImportTest, AHundredMegabyteFileIsReadInBlocks) {
  const std::string line = "Name,Given,Company\n";
  const size_t lines = 100u * 1024 * 1024 / line.size();
  std::string name = dir_ + "large.csv";
  {
    std::ofstream out(name, std::ios::binary);
    std::string chunk;
    for (int i = 0; i < 10000; ++i) chunk += line;
    for (size_t i = 0; i < lines / 10000; ++i) out << chunk;
  }
  TestImportAB importer(db_.get(), name.c_str(), ',', &settings_);
  importer.SetEntryLimit(20);
  EXPECT_TRUE(importer.Import());
  EXPECT_EQ(importer.GetEntriesAdded(), 20u);
  EXPECT_EQ(KDR_ImportAB::CountRecords(name.c_str(), ','), lines / 10000 * 10000);
}

TEST_F(ABImportTest, EmptyAndMissingFilesCountNoRecords) {
  EXPECT_EQ(KDR_ImportAB::CountRecords(WriteFile("").c_str(), ','), 0u);
  EXPECT_EQ(KDR_ImportAB::CountRecords((dir_ + "missing").c_str(), ','), 0u);
  EXPECT_EQ(KDR_ImportAB::CountRecords(WriteFile(Numbered(7)).c_str(), '\t'), 7u);
  std::string missing = dir_ + "missing";
  TestImportAB importer(db_.get(), missing.c_str(), ',', &settings_);
  EXPECT_TRUE(importer.Import());
  EXPECT_EQ(importer.GetEntriesAdded(), 0u);
  EXPECT_TRUE(db_->IsRefreshAllowed());
}

}  // namespace
