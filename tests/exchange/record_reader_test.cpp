// The record reader on files the tests write: record boundaries, blocks
// read forwards and backwards, the count of the whole file and the split
// of one record into fields.
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/KDR_InputRecordFStream.h"

namespace {

namespace fs = std::filesystem;

// Writes files into a temporary directory and compares the records that KDR_InputRecordFStream
// gives back with the ones that went in. Write makes a file and returns its name for a reader,
// ReadAll walks it with ReadFirst and ReadNext, and several tests open a second reader on the same
// file that counts before it reads. MakeRecords and Join supply text large enough to span blocks.
// The RecordFieldsTest cases need no file: Split passes one record to the static SplitFields and
// turns the table into values that compare with ==.
class RecordReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the template has to be a writable array and
    // not a pointer to a literal.
    char d[] = "/tmp/qv_records_XXXXXX";
    ASSERT_NE(mkdtemp(d), nullptr);
    m_dir = d;
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Writes `text` to a file of the test's directory; the name stays alive
  // with the test, as the reader wants.
  const char* Write(const std::string& text) {
    m_names.push_back((m_dir / ("f" + std::to_string(m_names.size()))).string());
    // Binary mode keeps CR LF and lone CR as given. The stream is a temporary, destroyed at the
    // end of the statement, so the file is closed before a reader opens it.
    std::ofstream(m_names.back(), std::ios::binary) << text;
    return m_names.back().c_str();
  }

  static std::vector<std::string> ReadAll(KDR_InputRecordFStream& in) {
    std::vector<std::string> out;
    KDR_String record;
    for (bool ok = in.ReadFirst(record); ok; ok = in.ReadNext(record)) {
      out.emplace_back(record.GetBuffer(), record.GetLength());
    }
    return out;
  }

  fs::path m_dir;
  std::vector<std::string> m_names;
};

using Records = std::vector<std::string>;

TEST_F(RecordReaderTest, RecordBoundariesAndTheCountAgree) {
  // The two texts with a NUL give their length, 8 and 5, because a string built from the bare
  // literal would end at the NUL. A run of breaks after a record ends that record once, so blank
  // lines between a and b add nothing, while a break at the very start ends an empty record, so
  // three bare breaks make one record. Quotes shield breaks even when they open in the middle of a
  // field.
  struct Case {
    const char* what;
    std::string text;
    Records records;
  } cases[] = {
      {"LF", "a,b\nc,d\n", {"a,b", "c,d"}},
      {"CR LF", "a,b\r\nc,d\r\n", {"a,b", "c,d"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"no final break", "a\nb", {"a", "b"}},
      {"blank lines between", "a\n\n\r\n\n\rb\n\n", {"a", "b"}},
      {"leading break is an empty record", "\na\n", {"", "a"}},
      {"leading CR LF is one empty record", "\r\n\r\na\r\n", {"", "a"}},
      {"only breaks", "\n\n\n", {""}},
      {"quoted break stays inside", "\"x\ny\",z\nw\n", {"\"x\ny\",z", "w"}},
      {"quoted CR LF stays inside", "\"x\r\ny\",z\r\nw", {"\"x\r\ny\",z", "w"}},
      {"lone quote runs to the next quote", "a\"b\nc\nd\"e\nf\n", {"a\"b\nc\nd\"e", "f"}},
      {"NUL ends the data", std::string("a\nb\0c\nd\n", 8), {"a", "b"}},
      {"NUL right after a break", std::string("a\n\0b\n", 5), {"a"}},
      {"quote record after a plain one", "x\n\"a\"\n\"b\"\n", {"x", "\"a\"", "\"b\""}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const char* name = Write(c.text);
    KDR_InputRecordFStream in(name, ',');
    EXPECT_EQ(ReadAll(in), c.records);

    KDR_InputRecordFStream counted(name, ',');
    EXPECT_EQ(counted.CountRecords(), c.records.size());
    KDR_String record;
    EXPECT_EQ(counted.ReadFirst(record), !c.records.empty());
    if (!c.records.empty()) {
      ASSERT_TRUE(counted.ReadRecord(static_cast<uint32_t>(c.records.size()), record));
      EXPECT_TRUE(counted.IsLastRecord());
      // Reading past the end fails without moving: the current number checked next is still that
      // of the last record.
      EXPECT_FALSE(counted.ReadNext(record));
      EXPECT_EQ(counted.GetCurrentRecordNumber(), c.records.size());
    }
  }
}

TEST_F(RecordReaderTest, FileThatCannotBeOpenedReadsNothing) {
  KDR_InputRecordFStream in((m_dir / "missing").c_str(), ',');
  KDR_String record;
  EXPECT_FALSE(in.IsOpen());
  EXPECT_FALSE(in.ReadFirst(record));
  EXPECT_EQ(in.CountRecords(), 0u);
}

// Some hundred KB of records of many lengths, some with quoted line breaks
// and separators, so that records cross the block boundaries.
Records MakeRecords(size_t n) {
  Records out;
  for (size_t i = 0; i < n; ++i) {
    // The filler is 0 to 172 characters long, in steps of 7 that wrap: i = 24 gives 168, i = 25
    // gives 175 % 173 = 2.
    std::string r = "name" + std::to_string(i) + "," + std::string(i * 7 % 173, 'x');
    if (i % 5 == 0) r += ",\"quoted, with\nbreak " + std::to_string(i) + "\"";
    if (i % 7 == 0) r += ",\"say \"\"hi\"\"\"";
    out.push_back(r);
  }
  return out;
}

std::string Join(const Records& records, const std::string& brk) {
  std::string out;
  for (const std::string& r : records) {
    std::string line = r;
    // With CR LF the breaks inside quotes are changed too, so the file has one kind of break
    // throughout and the expected records keep CR LF in their quoted fields.
    if (brk == "\r\n") {
      std::string crlf;
      for (char c : line) {
        if (c == '\n') crlf += '\r';
        crlf += c;
      }
      line = crlf;
    }
    out += line + brk;
  }
  return out;
}

TEST_F(RecordReaderTest, LargeFilesReadTheSameWithEitherLineBreakAcrossBlocks) {
  Records records = MakeRecords(4000);
  for (const char* brk : {"\n", "\r\n"}) {
    SCOPED_TRACE(brk[0] == '\r' ? "CR LF" : "LF");
    std::string text = Join(records, brk);
    ASSERT_GT(text.size(), 3u * KDR_InputRecordFStream::kBlockSize);
    const char* name = Write(text);

    KDR_InputRecordFStream in(name, ',');
    Records read = ReadAll(in);
    ASSERT_EQ(read.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      std::string want = Join({records[i]}, brk);
      want.resize(want.size() - strlen(brk));
      ASSERT_EQ(read[i], want) << "record " << i + 1;
    }
    EXPECT_TRUE(in.IsLastRecord());
    EXPECT_EQ(in.GetCurrRecordCount(), records.size());
    EXPECT_EQ(in.GetBufferSize(), uint32_t{KDR_InputRecordFStream::kBlockSize});

    // Backwards from the end to the first record.
    KDR_String record;
    // The reader stands on record 4000. The loop head lowers i before the body runs, so the first
    // round has i = 3998 and expects record 3999, and the last has i = 0 and expects record 1.
    for (size_t i = records.size() - 1; i-- > 0;) {
      ASSERT_TRUE(in.ReadPrevious(record)) << "record " << i + 1;
      ASSERT_EQ(std::string(record.GetBuffer()), read[i]);
    }
    EXPECT_TRUE(in.IsFirstRecord());
    EXPECT_FALSE(in.ReadPrevious(record));
    EXPECT_EQ(in.GetCurrentRecordNumber(), 1u);

    KDR_InputRecordFStream counted(name, ',');
    EXPECT_EQ(counted.CountRecords(), records.size());
    // Random access after the count reads the same records.
    for (uint32_t n : {3000u, 17u, 4000u, 1u, 2500u}) {
      ASSERT_TRUE(counted.ReadRecord(n, record));
      EXPECT_EQ(std::string(record.GetBuffer()), read[n - 1]);
    }
    // One past the last record: the call fails and the position stays at 2500, the last number
    // read in the loop.
    EXPECT_FALSE(counted.ReadRecord(4001, record));
    EXPECT_EQ(counted.GetCurrentRecordNumber(), 2500u);
  }
}

TEST_F(RecordReaderTest, ReadingBackIntoAnEarlierBlockLoadsTenRecordsMore) {
  Records records = MakeRecords(3000);
  const char* name = Write(Join(records, "\n"));
  KDR_InputRecordFStream in(name, ',');
  std::vector<uint32_t> blockStarts;
  KDR_String record;
  for (bool ok = in.ReadFirst(record); ok; ok = in.ReadNext(record)) {
    // GetFirstInBuffer changes when another block is loaded, so the list gets one entry per block,
    // the number of its first record.
    if (blockStarts.empty() || blockStarts.back() != in.GetFirstInBuffer()) {
      blockStarts.push_back(in.GetFirstInBuffer());
    }
  }
  ASSERT_GE(blockStarts.size(), 4u);
  // The last record of the second block, read from the last block.
  uint32_t n = blockStarts[2] - 1;
  ASSERT_TRUE(in.ReadRecord(n, record));
  EXPECT_EQ(std::string(record.GetBuffer()), records[n - 1]);
  EXPECT_TRUE(in.IsInBuffer(n - 10));
  EXPECT_EQ(in.GetFirstInBuffer(), blockStarts[1]);
  // The third record of a block: the ten before lie in the block before,
  // which is loaded first; the record still reads right.
  n = blockStarts[2] + 2;
  // Moves on into the fourth block first, so that reading n has to go back and load an earlier
  // block.
  ASSERT_TRUE(in.ReadRecord(blockStarts[3] + 1, record));
  ASSERT_TRUE(in.ReadRecord(n, record));
  EXPECT_EQ(std::string(record.GetBuffer()), records[n - 1]);
}

TEST_F(RecordReaderTest, LongRecordsGrowTheBlockAndOverLongOnesAreSkipped) {
  std::string big(200000, 'b');
  std::string huge(1500000, 'h');
  huge[700000] = '"';  // a quoted line break inside the over-long record
  huge[700001] = '\n';
  huge[700002] = '"';
  const char* name = Write("first\n" + big + "\n" + huge + "\nlast\n");
  KDR_InputRecordFStream in(name, ',');
  // The over-long record comes back as an empty one and is not dropped, so the records after it
  // keep their numbers. If quotes were ignored while skipping, the break at position 700001 would
  // split it and the list would be longer.
  EXPECT_EQ(ReadAll(in), (Records{"first", big, "", "last"}));
  EXPECT_EQ(in.GetSkippedCount(), 1u);
  EXPECT_LE(in.GetBufferSize(), uint32_t{KDR_InputRecordFStream::kMaxBlockSize});
  KDR_InputRecordFStream counted(name, ',');
  EXPECT_EQ(counted.CountRecords(), 4u);
}

// 100 MB of records with one unbalanced quote half-way: the rest of the
// file is one over-long record, skipped; every record before it is read
// forwards, the count agrees with the reading, and the block never grows
// past its largest size.
TEST_F(RecordReaderTest, AHundredMegabytesWithAnUnbalancedQuote) {
  const std::string line = "Name,Given,Company\n";
  // The line has 19 characters, so 52428800 / 19 = 2759410 lines fit; dividing and multiplying by
  // 1000 rounds this down to 2759000, which chunks of 1000 lines fill exactly.
  const size_t half = 50u * 1024 * 1024 / line.size() / 1000 * 1000;
  std::string name = (m_dir / "large.csv").string();
  {
    std::ofstream out(name, std::ios::binary);
    std::string chunk;
    for (int i = 0; i < 1000; ++i) chunk += line;
    for (size_t i = 0; i < half / 1000; ++i) out << chunk;
    out << "\"Open,quote,";
    for (size_t i = 0; i < half / 1000; ++i) out << chunk;
  }
  KDR_InputRecordFStream in(name.c_str(), ',');
  KDR_String record;
  size_t read = 0;
  for (bool ok = in.ReadFirst(record); ok; ok = in.ReadNext(record)) ++read;
  // The 1 is the skipped record, which ReadNext still reports as a record before it answers false.
  EXPECT_EQ(read, half + 1);
  EXPECT_EQ(in.GetSkippedCount(), 1u);
  EXPECT_LE(in.GetBufferSize(), uint32_t{KDR_InputRecordFStream::kMaxBlockSize});
  KDR_InputRecordFStream counted(name.c_str(), ',');
  EXPECT_EQ(counted.CountRecords(), half + 1);
}

using Field = std::optional<std::string>;
using Fields = std::vector<Field>;
// Stands for a field without a string in the table, which differs from a field with empty text.
const Field null = std::nullopt;

Fields Split(const std::string& text, char separator, std::string* changed = nullptr) {
  KDR_String record(text.data(), static_cast<uint32_t>(text.size()));
  KDR_FieldTable table;
  uint16_t n = KDR_InputRecordFStream::SplitFields(record, separator, table);
  EXPECT_EQ(n, table.size());
  Fields out;
  for (const auto& f : table) {
    out.push_back(f ? Field(std::string(f->GetBuffer(), f->GetLength())) : null);
  }
  if (changed) *changed = std::string(record.GetBuffer(), record.GetLength());
  return out;
}

TEST(RecordFieldsTest, SplitFields) {
  // A separator at the start or directly after another yields null; the end of the record after a
  // separator yields empty text. The last tab row shows both: the first tab ends the quoted field,
  // the second gives null, and the end gives empty text. Four quotes in a row are one quoted field
  // holding one quote.
  struct Case {
    const char* what;
    std::string record;
    char separator;
    Fields fields;
  } cases[] = {
      {"plain", "a,b,c", ',', {"a", "b", "c"}},
      {"quoted x, two quotes, y", "\"x\",\"\",y", ',', {"x", "", "y"}},
      {"two separators give null", "a,,b", ',', {"a", null, "b"}},
      {"leading separator", ",b", ',', {null, "b"}},
      {"ending separator gives empty text", "a,b,", ',', {"a", "b", ""}},
      {"ending quoted field adds nothing", "a,\"b\"", ',', {"a", "b"}},
      {"quoted field then ending separator", "\"a\",", ',', {"a", ""}},
      {"separator inside quotes", "\"a,b\",c", ',', {"a,b", "c"}},
      {"doubled quotes", "\"a \"\"b\"\" c\",d", ',', {"a \"b\" c", "d"}},
      {"doubled quote before separator", "\"say \"\"hi\"\", ok\",next", ',',
       {"say \"hi\", ok", "next"}},
      {"doubled quote at field end", "\"a\"\"\",b", ',', {"a\"", "b"}},
      {"only a quote", "\"\"\"\"", ',', {"\""}},
      {"lone quote in unquoted field is text", "a\"b,c", ',', {"a\"b", "c"}},
      {"quoted LF becomes CR LF", "\"l1\nl2\",z", ',', {"l1\r\nl2", "z"}},
      {"quoted CR LF stays", "\"l1\r\nl2\",z", ',', {"l1\r\nl2", "z"}},
      {"unclosed quote runs to the end", "\"a,b", ',', {"a,b"}},
      {"tab separator keeps commas", "a,b\tc", '\t', {"a,b", "c"}},
      {"tab separator quoted", "\"a\tb\"\t\t", '\t', {"a\tb", null, ""}},
      {"empty record", "", ',', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Split(c.record, c.separator), c.fields);
  }
}

TEST(RecordFieldsTest, RecordTakesCrLfAndFieldsStopAtOneHundred) {
  std::string changed;
  // The first field has a bare LF and the second a CR LF: the LF gains a CR in the record itself,
  // and the existing pair stays as it is.
  Split("\"a\nb\",\"c\r\nd\"", ',', &changed);
  EXPECT_EQ(changed, "\"a\r\nb\",\"c\r\nd\"");

  std::string wide;
  for (int i = 1; i <= 150; ++i) wide += std::to_string(i) + (i < 150 ? "," : "");
  Fields fields = Split(wide, ',');
  ASSERT_EQ(fields.size(), 100u);
  EXPECT_EQ(fields.front(), Field("1"));
  EXPECT_EQ(fields.back(), Field("100"));
}

}  // namespace
