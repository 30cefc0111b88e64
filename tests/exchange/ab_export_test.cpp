// Address-book exports over a real store: delimited lines as written,
// the whole book in batches under the progress dialog, files read back by
// Python's csv module, and the vCard writer the clipboard copies with.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/KDR_ABEntry.h"
#include "data/KDR_AutoSet.h"
#include "exchange/KDR_ExportAddressBook.h"
#include "exchange/KDR_ExportVCard.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Stream.h"
#include "tests/data/store_fixture.h"
#include "tests/exchange/stepping_progress.h"
#include "tests/lib/vobject/realworld_support.h"

namespace {

// Exercises the address-book export writers against a store opened offline. The fixture makes one
// book and points the shared settings at it. A test then adds entries, names the columns with
// UseFields and runs a writer wrapped in Scripted, which answers the file dialog and message boxes
// and steps the progress dialog without a user. The outcome is judged from the file or stream, the
// returned code, the writer's ProgressLog and the recorded reports. UseFields must come before the
// export, because the settings hold only a pointer to the columns.
constexpr uint32_t kLast = 25001, kFirst = 25002, kCity = 25046, kCompany = 25052,
                   kNotes = 25073, kBirthday = 25060;

// Formats one line without a store. FindField gives a position counted from 1, hence the minus 1,
// so ids in values must be known ones; an unknown id belongs in fields only. Slots left null come
// out as empty fields.
std::string Line(std::map<uint32_t, const char*> values, std::vector<uint32_t> fields,
                 char separator) {
  const char* texts[KDR_ABFIELD_COUNT] = {};
  for (auto& [id, text] : values) texts[KDR_ABEntry::FindField(id) - 1] = text;
  return KDR_ExportAB::FormatLine(texts, fields.data(), static_cast<uint16_t>(fields.size()),
                                  separator);
}

// A field is quoted when it holds the separator in use, a quote or a line break, and quotes inside
// it are doubled. The same text can therefore differ by separator: Smith, Jones is quoted between
// commas but stands plain between tabs. Empty fields keep their separators, so three unset fields
// with tabs give two tabs and nothing else.
TEST(ABExportLineTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    const char* what;
    std::map<uint32_t, const char*> values;
    std::vector<uint32_t> fields;
    char separator;
    std::string line;
  } cases[] = {
      {"the example", {{kCompany, "Acme"}, {kNotes, "He said \"hi\", then left"}},
       {kCompany, kCity, kNotes}, ',', "Acme,,\"He said \"\"hi\"\", then left\""},
      {"comma quoted with commas", {{kCompany, "Smith, Jones"}}, {kCompany, kLast}, ',',
       "\"Smith, Jones\","},
      {"comma plain with tabs", {{kCompany, "Smith, Jones"}}, {kCompany, kLast}, '\t',
       "Smith, Jones\t"},
      {"tab quoted with tabs", {{kCompany, "a\tb"}}, {kCompany}, '\t', "\"a\tb\""},
      {"CR LF as LF, comma", {{kNotes, "one\r\ntwo"}}, {kNotes}, ',', "\"one\ntwo\""},
      {"CR LF as LF, tab", {{kNotes, "one\r\ntwo\r\n"}}, {kNotes}, '\t', "\"one\ntwo\n\""},
      {"lone CR kept, quoted", {{kNotes, "a\rb"}}, {kNotes}, ',', "\"a\rb\""},
      {"field id 0 is empty", {{kLast, "Ames"}, {kFirst, "Ann"}}, {kLast, 0, kFirst}, ',',
       "Ames,,Ann"},
      {"unknown id is empty", {{kLast, "Ames"}}, {99999, kLast}, ',', ",Ames"},
      {"one field, no separator", {{kLast, "Ames"}}, {kLast}, ',', "Ames"},
      {"nothing set", {}, {kLast, kFirst, kCity}, '\t', "\t\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Line(c.values, c.fields, c.separator), c.line);
  }
}

// A writer whose file dialog answers a path ("" cancels), whose boxes are
// recorded and whose progress dialog steps.
template <class Base>
class Scripted : public Base {
 public:
  using Base::Base;
  // Each file dialog takes one answer from the front. Running out of answers cancels just as ""
  // does, so a writer given none behaves as if the user had dismissed the dialog.
  std::deque<std::string> answers;
  std::vector<uint16_t> messages;
  // Lives in the writer rather than in the dialog, so a test can set stops before the run and read
  // steps and positions after it.
  ProgressLog progress;

 protected:
  bool AskFileName(const KDR_String&, const KDR_String&, KDR_String& path) override {
    if (answers.empty()) return false;
    std::string next = answers.front();
    answers.pop_front();
    if (next.empty()) return false;
    path = next.c_str();
    return true;
  }
  int ShowMessage(int, uint16_t id, const char*) override {
    messages.push_back(id);
    return 0;
  }
  KDR_ProgressDlog* CreateProgress() override { return new SteppingProgress(progress); }
  // Left empty so that the base class's own lookup does not run; the path comes from answers
  // alone.
  void ReadExportPath() override {}
};

class ABExportTest : public OfflineStoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OfflineStoreTest::SetUp());
    // Limits of 1000 leave room for the 250 entries of the largest tests.
    OpenStore("[LIMITS]\nmaxpersabentries=1000\nmaxpublicabentries=1000\n");
    book_ = MakeBook("Friends");
    settings_.book = book_;
    settings_.owner = kPlaceholder;
  }
  VELAPI_xAddressBookId MakeBook(const char* name) {
    VELAPI_AddressBook book = {};
    book.type = 2;
    book.owner = kPlaceholder;
    std::strcpy(book.name, name);
    VELAPI_xAddressBookId id = {0, 0};
    db_->AddressBookCreate(0, id, book);
    return id;
  }
  // No save call follows the constructor: making the local KDR_ABEntry and letting it go is what
  // puts the entry in the book. The texts point into values, which outlives the call.
  void AddEntry(const std::map<uint32_t, std::string>& values) {
    const char* texts[KDR_ABFIELD_COUNT] = {};
    for (auto& [id, text] : values) texts[KDR_ABEntry::FindField(id) - 1] = text.c_str();
    KDR_ABEntry entry(book_, 0, db_.get(), texts);
  }
  // The settings keep a raw pointer into fields_, so fields_ must not change or go away before the
  // export is done. Calling this again renews the pointer and the count together.
  void UseFields(std::vector<uint32_t> fields) {
    fields_ = std::move(fields);
    settings_.fields = fields_.data();
    settings_.fieldCount = static_cast<uint16_t>(fields_.size());
  }
  // Rows of a file as Python's csv module reads it, fields joined by '|'.
  std::vector<std::string> PythonRows(const std::string& path, char separator) {
    // Line breaks inside a field are printed as a backslash and an n, so that one record is one
    // line of output and can be read back with one fgets. Opening with newline="" hands the breaks
    // to the csv module unchanged. The tab is made by printf in the shell.
    std::string command = "python3 -c 'import csv,sys\n"
                          "for r in csv.reader(open(sys.argv[1], newline=\"\"), delimiter=sys.argv[2]):"
                          " print(\"|\".join(r).replace(\"\\n\",\"\\\\n\"))' " +
                          path + (separator == ',' ? " ," : " \"$(printf \"\\t\")\"");
    std::vector<std::string> rows;
    FILE* p = popen(command.c_str(), "r");
    // With no Python process the rows stay empty, and the caller's comparison fails.
    if (p == nullptr) return rows;
    // A printed row must fit in this buffer; a longer one would come back as several rows.
    char line[4096];
    while (fgets(line, sizeof line, p) != nullptr) {
      std::string row(line);
      if (!row.empty() && row.back() == '\n') row.pop_back();
      rows.push_back(row);
    }
    pclose(p);
    return rows;
  }

  VELAPI_xAddressBookId book_ = {0, 0};
  KDR_TransferABSettings settings_;
  std::vector<uint32_t> fields_;
};

TEST_F(ABExportTest, PythonsCsvReaderFindsTheSameFields) {
  AddEntry({{kLast, "Ames"}, {kFirst, "Ann"}, {kCompany, "Smith, Jones"},
            {kNotes, "Said \"hi\",\r\nthen left"}});
  AddEntry({{kLast, "Berg"}, {kCity, "Oslo\tNorth"}, {kBirthday, "3/7/1980"}});
  // The 0 asks for a column that is always empty: it is the gap between Ann and Smith, Jones in
  // the expected row. The birthday goes in as 3/7/1980 and comes out padded, as 03/07/1980.
  UseFields({kLast, kFirst, 0, kCompany, kCity, kNotes, kBirthday});
  for (char separator : {',', '\t'}) {
    SCOPED_TRACE(separator == ',' ? "comma" : "tab");
    std::string path = dir_ + (separator == ',' ? "book.csv" : "book.txt");
    Scripted<KDR_ExportAB> writer(db_.get(), &settings_, separator);
    writer.answers = {path};
    EXPECT_EQ(writer.ExportAddressBook(0), 0u);
    EXPECT_TRUE(writer.messages.empty());
    std::vector<std::string> rows = PythonRows(path, separator);
    // The set makes the check independent of the order of entries; the row count beside it catches
    // a row written twice.
    std::set<std::string> got(rows.begin(), rows.end());
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(got, (std::set<std::string>{
                       "Ames|Ann||Smith, Jones||Said \"hi\",\\nthen left|",
                       "Berg||||Oslo\tNorth||03/07/1980",
                   }));
    EXPECT_TRUE(writer.progress.ran);
    EXPECT_EQ(writer.progress.total, 2u);
    EXPECT_EQ(writer.progress.title, "Exporting...");
    EXPECT_EQ(writer.progress.question, "Are you sure you want to cancel exporting?");
    EXPECT_EQ(writer.progress.button, "Cancel");
  }
}

TEST_F(ABExportTest, ABookLargerThanABatchIsWrittenOnceEach) {
  for (int i = 0; i < 250; ++i) AddEntry({{kLast, "Name" + std::to_string(i)}});
  UseFields({kLast});
  KDR_OutStrStream out(0);
  Scripted<KDR_ExportAB> writer(db_.get(), out, &settings_, ',');
  EXPECT_EQ(writer.ExportAddressBook(0), 0u);
  std::string text(reinterpret_cast<const char*>(out.GetBuffer()), out.GetSize());
  std::set<std::string> lines;
  // Counts finished lines while the set keeps the distinct ones. Both at 250 means that no entry
  // was lost or repeated where two batches meet.
  size_t count = 0;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1, ++count)
    lines.insert(text.substr(start, end - start));
  EXPECT_EQ(count, 250u);
  EXPECT_EQ(lines.size(), 250u);
  EXPECT_EQ(writer.GetEntriesWritten(), 250u);
  // Batches are of 100 entries, so 250 entries move the bar to 100, 200 and, after a last batch of
  // 50, to 250.
  EXPECT_EQ(writer.progress.positions, (std::vector<uint32_t>{0, 100, 200, 250}));
}

TEST_F(ABExportTest, AnEmptyBookGivesAnEmptyFile) {
  UseFields({kLast});
  std::string path = dir_ + "empty.csv";
  Scripted<KDR_ExportAB> writer(db_.get(), &settings_, ',');
  writer.answers = {path};
  EXPECT_EQ(writer.ExportAddressBook(0), 0u);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // No heading line is written: with no entries the file exists but has no bytes, and the run
  // still counts as a success.
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(writer.progress.total, 0u);
}

TEST_F(ABExportTest, StopAndCancelLeaveNoFileAndAnOldFileUntouched) {
  for (int i = 0; i < 250; ++i) AddEntry({{kLast, "Name" + std::to_string(i)}});
  UseFields({kLast});
  std::string path = dir_ + "kept.csv";
  struct Case {
    const char* what;
    // Maps a step to the answer given when the user stops there: false is No and goes on, true is
    // Yes and ends the run. The second case says No at step 1 and Yes at step 2, hence two
    // questions and the code 2.
    std::map<int, bool> stops;
    uint32_t answer;
    int questions;
    bool replaced;
  } cases[] = {
      {"stop answered No goes on", {{1, false}}, 0, 1, true},
      {"stop answered Yes ends", {{1, false}, {2, true}}, 2, 2, false},
      {"stop before anything", {{0, true}}, 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the export starts. It also resets what an earlier case wrote.
    std::ofstream(path) << "old\n";
    Scripted<KDR_ExportAB> writer(db_.get(), &settings_, ',');
    writer.answers = {path};
    writer.progress.stops = c.stops;
    EXPECT_EQ(writer.ExportAddressBook(0), c.answer);
    EXPECT_EQ(writer.progress.questions, c.questions);
    std::string text = Slurp(path);
    if (c.replaced) {
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 250);
    } else {
      EXPECT_EQ(text, "old\n");
    }
  }
  Scripted<KDR_ExportAB> cancelled(db_.get(), &settings_, ',');
  // Code 1 means the file dialog was cancelled, as opposed to 2 for a run that was stopped or
  // failed; the progress dialog is never run.
  EXPECT_EQ(cancelled.ExportAddressBook(0), 1u);
  EXPECT_FALSE(cancelled.progress.ran);
}

TEST_F(ABExportTest, AStreamThatFillsUpEndsTheRunAsAWriteError) {
  for (int i = 0; i < 30; ++i) AddEntry({{kLast, "Name" + std::to_string(i)}});
  UseFields({kLast});
  // Thirty lines need 200 bytes (ten of 6 and twenty of 7, line ends included), so 64 bytes run
  // out within the first and only batch.
  char buffer[64];
  KDR_OutStrStream out(buffer, sizeof buffer, 0);
  Scripted<KDR_ExportAB> writer(db_.get(), out, &settings_, ',');
  EXPECT_EQ(writer.ExportAddressBook(0), 2u);
  EXPECT_LT(writer.GetEntriesWritten(), 30u);
  EXPECT_EQ(writer.progress.steps, 1);
}

// A desktop program's vCard 3.0 card, pasted into the book as Paste does,
// then exported comma-delimited: each field where the card put it. The
// nickname is the third name of N (NICKNAME is no field), the birthday is
// read in the 1980-03-22 form, the PO box and the street stay apart, and
// the program's own spouse, assistant and anniversary fields are not read.
TEST_F(ABExportTest, APastedVersion3CardIsExportedFieldByField) {
  const std::string folder = realworld::Folder();
  if (folder.empty()) GTEST_SKIP() << realworld::kMissing;
  const std::string card =
      realworld::Contents(folder + "/vcf/ezvcard__John_Doe_EVOLUTION.vcf");
  BK_LIST ids = nullptr;
  KDR_AutoList idsHolder(ids);
  uint16_t failed = 0;
  db_->ABEntriesFromVCards(card.c_str(), static_cast<uint32_t>(card.size()), book_, &ids,
                           failed, 0);
  EXPECT_EQ(failed, 0u);
  constexpr uint32_t kNickname = 25074, kHomeStreet = 25040, kHomeCity = 25041,
                     kAnniversary = 25061, kSpouse = 25067, kAssistant = 25055;
  // The last three columns are asked for to show that they stay empty, which gives the three bars
  // at the end of the expected row. The nickname holds a comma, so it also passes through quoting.
  UseFields({kLast, kFirst, kNickname, kHomeStreet, kHomeCity, kBirthday, kAnniversary, kSpouse,
             kAssistant});
  const std::string path = dir_ + "pasted.csv";
  Scripted<KDR_ExportAB> writer(db_.get(), &settings_, ',');
  writer.answers = {path};
  ASSERT_EQ(writer.ExportAddressBook(0), 0u);
  EXPECT_EQ(PythonRows(path, ','),
            std::vector<std::string>{"Doe|John|Richter, James|ASB-123, 15 Crescent moon drive|"
                                     "Albaney|03/22/1980|||"});
}

TEST_F(ABExportTest, TheCardWriterWritesWhatTheClipboardCopied) {
  AddEntry({{kLast, "Ames"}, {kFirst, "Ann"}, {kCompany, "Acme"}});
  // The record is read back from the store, by selecting every entry and listing the selection, so
  // that both card writers get the entry as stored.
  KDR_ABAutoSet set(db_.get());
  uint32_t count = 0;
  uint8_t more = 0;
  db_->ABEntrySelect(0, book_, 0, KDR_String("*"), 10, 0, set, count, more);
  ASSERT_EQ(count, 1u);
  BK_LIST list = nullptr;
  KDR_AutoList holder(list);
  uint8_t end = 0;
  db_->ABEntryEnum(set.Get(), true, 10, &list, end);
  VELAPI_xFHId id;
  VELAPI_AddressBookEntry record;
  ASSERT_EQ(BK_ListGetFirst(list, &id, &record), 0u);

  KDR_String expected;
  db_->ABEntriesToVCards(&record, 1, expected);
  // Without this, two empty texts would pass as equal below.
  ASSERT_NE(expected.GetLength(), 0u);
  KDR_OutStrStream out(0);
  KDR_ExportVCard writer(db_.get(), out);
  EXPECT_TRUE(writer.ExportEntry(record));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetBuffer()), out.GetSize()),
            std::string(expected.GetBuffer(), expected.GetLength()));
  EXPECT_NE(std::string(expected.GetBuffer()).find("BEGIN:VCARD"), std::string::npos);

  // Eight bytes cannot hold even the BEGIN:VCARD line, so ExportEntry has to return false.
  char small[8];
  KDR_OutStrStream tooSmall(small, sizeof small, 0);
  KDR_ExportVCard refused(db_.get(), tooSmall);
  EXPECT_FALSE(refused.ExportEntry(record));
}

}  // namespace

namespace {

// A book that cannot be read ends the run with a report, once, whether
// its count or a later batch fails.
TEST_F(ABExportTest, ABookThatCannotBeReadEndsTheRunReported) {
  for (int i = 0; i < 150; ++i) AddEntry({{kLast, "Name" + std::to_string(i)}});
  UseFields({kLast});
  std::string path = dir_ + "gone.csv";
  Scripted<KDR_ExportAB> writer(db_.get(), &settings_, ',');
  writer.answers = {path};
  // Every read of the book fails from the second batch on.
  writer.progress.beforeStep = [this](int step) {
    // Steps count from 0, so the first 100 of the 150 entries are written before the store is
    // disconnected. The run ends in its second step, and no file may be left at the path although
    // a full batch had succeeded.
    if (step == 1) db_->ABDisconnect();
  };
  EXPECT_EQ(writer.ExportAddressBook(0), 2u);
  EXPECT_EQ(writer.progress.steps, 2);
  EXPECT_FALSE(recorder_.reports.empty());
  struct stat st {};
  EXPECT_NE(stat(path.c_str(), &st), 0);

  // Cleared so that the next check sees only reports of the second run, which starts with the
  // store already disconnected.
  recorder_.reports.clear();
  Scripted<KDR_ExportAB> later(db_.get(), &settings_, ',');
  later.answers = {path};
  EXPECT_EQ(later.ExportAddressBook(0), 2u);
  EXPECT_FALSE(recorder_.reports.empty());
  EXPECT_NE(stat(path.c_str(), &st), 0);
}

}  // namespace
