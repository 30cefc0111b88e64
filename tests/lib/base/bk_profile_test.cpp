// Profile files: reading typed values, lists, sections, and writing in place.
// Every test works on copies in a fresh temporary directory.
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lib/base/bk_profile.h"
#include "tests/lib/base/file_write_support.h"

namespace {

// A file that cannot be opened also gives an empty string, so a caller that must tell missing from
// empty has to check in some other way.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// An existing file is truncated and refilled under the same inode, so its other hard links see the
// new text too. The stream is closed by its destructor, so the text has left the process by the
// time this returns. A failed write goes unreported.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class BkProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X characters, so the pattern must be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/qv_profile_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fixture_ = dir_ + "/profile.ini";
    WriteText(fixture_, ReadText(QV_TEST_DATA_DIR "/profile.ini"));
    // ReadText gives an empty string for a missing source, so this stops the test here when the
    // data file was not found, instead of letting later lookups fail one by one.
    ASSERT_FALSE(ReadText(fixture_).empty());
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string Path(const char* name) { return dir_ + "/" + name; }
  // A file of the given text in the temporary directory.
  std::string File(const char* name, const std::string& text) {
    std::string path = Path(name);
    WriteText(path, text);
    return path;
  }
  // Reads through a 256-byte buffer, so a value longer than 255 characters comes back cut. The
  // return code is dropped unless the caller passes `code`; "<default>" in the result shows that
  // the default was used.
  std::string Get(const std::string& file, const char* section,
                  const char* key, uint32_t* code = nullptr) {
    char value[256];
    uint32_t rc = BK_GetProfileStr(file.c_str(), section, key, value,
                                   sizeof value, "<default>");
    if (code) *code = rc;
    return value;
  }
  std::string dir_;
  std::string fixture_;
};

// Collects the ids in list order and passes null for the data part, which is not wanted here. The
// walk ends at the first nonzero code, so a list that yields no first element gives an empty
// vector. Ids must fit in 256 bytes with their terminator.
std::vector<std::string> TextIds(BK_LIST list) {
  std::vector<std::string> out;
  char id[256];
  for (uint32_t rc = BK_ListGetFirst(list, id, nullptr); rc == 0;
       rc = BK_ListGetNext(list, id, nullptr))
    out.push_back(id);
  return out;
}

TEST_F(BkProfile, TextValuesSectionsAndKeys) {
  // A lookup that fails still fills the buffer, with the default. The codes tell the reasons
  // apart: 0x15202 for an unknown section, 0x15203 for an unknown key, 0x15209 for a value whose
  // quotes are malformed.
  struct {
    const char* section;
    const char* key;
    uint32_t code;
    const char* value;
  } cases[] = {
      {"BKSCHED", "host", 0, "calhost.example"},  // leading tabs
      {"OTHER", "host", 0, "other.example"},
      {"BKSCHED", "hostname", 0, "wrong.example"},
      {"BKSCHED", "hos", 0x15203, "<default>"},  // hostname is not host
      {"BKSCHED", "tr_block", 0, "16384"},       // comment removed
      {"BKSCHED", "quoted", 0, "a \"b\" c"},
      {"BKSCHED", "unclosed", 0x15209, "<default>"},
      {"BKSCHED", "plain_quote", 0x15209, "<default>"},
      {"BKSCHED", "escaped_hash", 0, "a\\#b"},
      {"BKSCHED", "braced", 0, "{one, two three}"},
      {"BKSCHED", "missing", 0x15203, "<default>"},
      {"NOWHERE", "host", 0x15202, "<default>"},
  };
  for (const auto& c : cases) {
    uint32_t code = 0;
    EXPECT_EQ(Get(fixture_, c.section, c.key, &code), c.value) << c.key;
    EXPECT_EQ(code, c.code) << c.key;
  }
  // An absent file has its own code, 0x15201, and the default is still delivered.
  uint32_t code = 0;
  EXPECT_EQ(Get(Path("absent.ini"), "BKSCHED", "host", &code), "<default>");
  EXPECT_EQ(code, 0x15201u);

  // Copies are cut to the buffer and always terminated.
  char small[5];
  // Five bytes hold four characters and the terminator, so "calhost.example" becomes "calh".
  // Cutting is not reported: the code stays 0.
  EXPECT_EQ(BK_GetProfileStr(fixture_.c_str(), "BKSCHED", "host", small,
                             sizeof small, ""),
            0u);
  EXPECT_STREQ(small, "calh");
  // Neither file nor section: the default, and no failure.
  EXPECT_EQ(BK_GetProfileStr(nullptr, nullptr, "host", small, sizeof small,
                             "dflt"),
            0u);
  EXPECT_STREQ(small, "dflt");
  // Giving just one of file and section is a failure, unlike giving neither. The code names the
  // missing one: 0x1520D for the file, 0x1520E for the section.
  EXPECT_EQ(BK_GetProfileStr(nullptr, "BKSCHED", "host", small, sizeof small,
                             "d"),
            0x1520Du);
  EXPECT_EQ(BK_GetProfileStr(fixture_.c_str(), nullptr, "host", small,
                             sizeof small, "d"),
            0x1520Eu);

  // A section or key that is not there counts as a normal outcome in which the default applies, so
  // 0x15202 and 0x15203 are not errors, while an unopened file and a malformed value are.
  EXPECT_FALSE(ProfileCodeIsError(0));
  EXPECT_FALSE(ProfileCodeIsError(0x15202));
  EXPECT_FALSE(ProfileCodeIsError(0x15203));
  EXPECT_TRUE(ProfileCodeIsError(0x15201));
  EXPECT_TRUE(ProfileCodeIsError(0x15209));
}

TEST_F(BkProfile, NumbersAndBooleans) {
  const char* f = fixture_.c_str();
  // `kind` selects the getter. The expected value is an int64_t so that one column can hold both
  // 0xFFFFFFFF and INT32_MIN without a change of sign.
  struct {
    const char* key;
    char kind;  // u16, U32, i16, I32
    uint32_t code;
    int64_t value;
  } cases[] = {
      {"tr_block", 'u', 0, 16384},
      {"big_block", 'u', 0x15206, 65535},   // nearest limit
      {"retry", 'U', 0x15204, 77},          // default
      {"retry", 'I', 0, -1},
      {"retry", 'i', 0, -1},
      {"hex_a", 'U', 0, 31},
      {"hex_b", 'U', 0, 31},
      {"leading_zero", 'U', 0, 10},
      {"two_words", 'U', 0, 12},
      {"not_number", 'U', 0x15205, 77},
      {"host", 'I', 0x15205, 77},
      {"missing", 'U', 0x15203, 77},
      // Beyond 32 bits: the range code, never a wrapped value.
      {"beyond_u32", 'U', 0x15206, 0xFFFFFFFF},
      {"beyond_i32", 'I', 0x15206, INT32_MAX},
      {"lowest_i32", 'I', 0, INT32_MIN},
      {"all_ones", 'U', 0, 0xFFFFFFFF},
      {"all_ones", 'I', 0x15206, INT32_MAX},
      {"big_block", 'i', 0x15206, 32767},
  };
  // The default is 77 throughout, so an expected 77 means the default was delivered. A number out
  // of range gives the nearest limit instead: big_block ends as 65535 when read as U16 and as
  // 32767 when read as I16, both with 0x15206. A negative number read as unsigned is a separate
  // case, 0x15204, and does give the default.
  for (const auto& c : cases) {
    uint32_t code = 0;
    int64_t value = 0;
    if (c.kind == 'u') {
      uint16_t v = 0;
      code = BK_GetProfileU16(f, "BKSCHED", c.key, &v, 77);
      value = v;
    } else if (c.kind == 'U') {
      uint32_t v = 0;
      code = BK_GetProfileU32(f, "BKSCHED", c.key, &v, 77);
      value = v;
    } else if (c.kind == 'i') {
      int16_t v = 0;
      code = BK_GetProfileI16(f, "BKSCHED", c.key, &v, 77);
      value = v;
    } else {
      int32_t v = 0;
      code = BK_GetProfileI32(f, "BKSCHED", c.key, &v, 77);
      value = v;
    }
    EXPECT_EQ(code, c.code) << c.key << " " << c.kind;
    EXPECT_EQ(value, c.value) << c.key << " " << c.kind;
  }

  // mixed_case is tried with both defaults, because a single row could not tell a delivered
  // default from a value that happened to be parsed the same way.
  struct {
    const char* key;
    uint32_t def;
    uint32_t code;
    uint32_t value;
  } bools[] = {{"errlog", 0, 0, 1},
               {"quiet", 1, 0, 0},
               {"mixed_case", 0, 0x15207, 0},
               {"mixed_case", 1, 0x15207, 1},
               {"missing", 1, 0x15203, 1}};
  for (const auto& b : bools) {
    // 9 is neither of the two results, so a getter that left the output untouched would be caught.
    uint32_t value = 9;
    EXPECT_EQ(BK_GetProfileBool(f, "BKSCHED", b.key, &value, b.def), b.code)
        << b.key;
    EXPECT_EQ(value, b.value) << b.key;
  }
}

TEST_F(BkProfile, Lists) {
  const char* f = fixture_.c_str();
  BK_LIST list = nullptr;
  ASSERT_EQ(BK_GetProfileTextList(f, "BKSCHED", "names", &list, BK_LIST_PLAIN),
            0u);
  // The comma inside the second element does not split it: three elements come back, not four.
  EXPECT_EQ(TextIds(list),
            (std::vector<std::string>{"alpha", "be, ta", "gamma"}));
  BK_ListDestroy(&list);

  ASSERT_EQ(BK_GetProfileU32List(f, "BKSCHED", "numbers", &list, 0), 0u);
  std::vector<uint32_t> numbers;
  // The walk copies an id of the list's own element size into the buffer, so the variable must
  // match the getter: uint32_t for a U32 list, int16_t for the I16 list further down.
  uint32_t n = 0;
  for (uint32_t rc = BK_ListGetFirst(list, &n, nullptr); rc == 0;
       rc = BK_ListGetNext(list, &n, nullptr))
    numbers.push_back(n);
  EXPECT_EQ(numbers, (std::vector<uint32_t>{3, 1, 2}));  // file order
  BK_ListDestroy(&list);

  // The same key as before, now with the sorted flag: 3, 1, 2 in the file comes back as 1, 2, 3.
  ASSERT_EQ(BK_GetProfileI16List(f, "BKSCHED", "numbers", &list,
                                 BK_LIST_SORTED),
            0u);
  std::vector<int16_t> sorted;
  int16_t s = 0;
  for (uint32_t rc = BK_ListGetFirst(list, &s, nullptr); rc == 0;
       rc = BK_ListGetNext(list, &s, nullptr))
    sorted.push_back(s);
  EXPECT_EQ(sorted, (std::vector<int16_t>{1, 2, 3}));
  BK_ListDestroy(&list);

  ASSERT_EQ(BK_GetProfileBoolList(f, "BKSCHED", "bools", &list, 0), 0u);
  uint32_t count = 0;
  BK_ListGetElemNum(list, &count);
  EXPECT_EQ(count, 2u);
  BK_ListDestroy(&list);

  // An empty pair of braces is not an empty list: it yields one element, the empty string.
  ASSERT_EQ(BK_GetProfileTextList(f, "BKSCHED", "empty_list", &list, 0), 0u);
  EXPECT_EQ(TextIds(list), (std::vector<std::string>{""}));
  BK_ListDestroy(&list);

  // One bad element fails the whole call, and the caller gets a null list rather than the elements
  // converted so far, so there is nothing to destroy afterwards.
  EXPECT_EQ(BK_GetProfileU32List(f, "BKSCHED", "bad_list", &list, 0),
            0x1520Bu);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(BK_GetProfileU32List(f, "BKSCHED", "names", &list, 0), 0x15205u);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(BK_GetProfileU32List(f, "BKSCHED", "absent", &list, 0), 0x15203u);
}

TEST_F(BkProfile, SectionListsAndSectionContents) {
  // Section two mixes real keys with lines that must be passed over: a comment, a line starting
  // with a slash and a line without an equals sign. The value of c runs on to a second line.
  std::string f = File("sections.ini",
                       "[one]\na = 1\n[two]\n# note = no\n/slash = no\n"
                       "b = \"x y\"\nc={p,\n q}\nnot a key\n[three]\n[42]\n");
  BK_LIST list = nullptr;
  ASSERT_EQ(BK_GetProfileSectionList(f.c_str(), &list), 0u);
  // Sections come back in reverse file order, the last one first.
  EXPECT_EQ(TextIds(list),
            (std::vector<std::string>{"42", "three", "two", "one"}));
  BK_ListDestroy(&list);
  // The numeric variant keeps just the sections whose name is a number, here "42", and still
  // returns it as text.
  ASSERT_EQ(BK_GetProfileNumericSectionList(f.c_str(), &list), 0u);
  EXPECT_EQ(TextIds(list), (std::vector<std::string>{"42"}));
  BK_ListDestroy(&list);

  ASSERT_EQ(BK_GetProfileSection(f.c_str(), "two", &list), 0u);
  std::vector<std::string> pairs;
  char key[64], value[800];
  for (uint32_t rc = BK_ListGetFirst(list, key, value); rc == 0;
       rc = BK_ListGetNext(list, key, value))
    pairs.push_back(std::string(key) + "=" + value);
  // Quotes are removed from the value of b, and the two lines of c are joined into "{p, q}". The
  // three lines that are not keys leave no trace.
  EXPECT_EQ(pairs, (std::vector<std::string>{"b=x y", "c={p, q}"}));
  BK_ListDestroy(&list);
  EXPECT_EQ(BK_GetProfileSection(f.c_str(), "four", &list), 0x15202u);

  // Asking whether a section exists succeeds either way and answers through `has`, whereas
  // fetching the contents of an absent section returns 0x15202. The starting 9 shows that the
  // answer is really written.
  uint32_t has = 9;
  ASSERT_EQ(BK_ProfileHasSection(f.c_str(), "three", &has), 0u);
  EXPECT_EQ(has, 1u);
  ASSERT_EQ(BK_ProfileHasSection(f.c_str(), "four", &has), 0u);
  EXPECT_EQ(has, 0u);

  // Two kinds of duplicate in one file: section a appears twice, which fails the section list with
  // 0x1520F, and key k appears twice within it, which fails the contents with 0x15210.
  std::string twice = File("twice.ini", "[a]\nk = 1\nk = 2\n[b]\n[a]\n");
  EXPECT_EQ(BK_GetProfileSectionList(twice.c_str(), &list), 0x1520Fu);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(BK_GetProfileSection(twice.c_str(), "a", &list), 0x15210u);
  EXPECT_EQ(BK_GetProfileSectionList(Path("none.ini").c_str(), &list),
            0x15201u);
}

TEST_F(BkProfile, WritingInPlaceGivesExactText) {
  const std::string base = "[A]\na = 1\n[S]\nkey = 12345\nnext = x\n";
  // Padding example: "12345" is five wide, so writing "1" adds four blanks and the line keeps its
  // length. "1234567" does not fit, so the line grows and gets five blanks after the value, and
  // the following lines move down.
  struct {
    const char* what;
    const char* section;
    const char* key;
    const char* value;
    uint32_t code;
    std::string after;
  } cases[] = {
      {"shorter value padded to the old width", "S", "key", "1", 0,
       "[A]\na = 1\n[S]\nkey = 1    \nnext = x\n"},
      {"longer value followed by five blanks", "S", "key", "1234567", 0,
       "[A]\na = 1\n[S]\nkey = 1234567     \nnext = x\n"},
      {"new key first in its section", "S", "new", "v", 0,
       "[A]\na = 1\n[S]\nnew = v\nkey = 12345\nnext = x\n"},
      {"missing section writes nothing", "T", "key", "v", 0x15202, base},
      {"same width", "A", "a", "2", 0,
       "[A]\na = 2\n[S]\nkey = 12345\nnext = x\n"},
  };
  // The same text whether the file is replaced or, with a second hard link
  // that a new file would not keep, written in place; its mode stays.
  for (bool hard_link : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(hard_link ? "in place" : "replaced");
      // Every round starts again from the same text, since the round before may have changed the
      // file.
      std::string f = File("write.ini", base);
      const std::string other = Path("other.ini");
      // The second name from the round before must go first, or link would fail because the name
      // exists.
      unlink(other.c_str());
      // The mode is set before the write, so the check further down can show that it survives,
      // even when a new file takes the place of the old one.
      ASSERT_EQ(chmod(f.c_str(), 0640), 0);
      if (hard_link) {
        ASSERT_EQ(link(f.c_str(), other.c_str()), 0);
      }
      EXPECT_EQ(BK_SetProfileStr(f.c_str(), c.section, c.key, c.value), c.code)
          << c.what;
      EXPECT_EQ(ReadText(f), c.after) << c.what;
      struct stat st;
      ASSERT_EQ(stat(f.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0640u);
      if (hard_link) {
        // The second name shows the new text only if the writer kept the inode. Had it put a new
        // file under the first name, this one would still hold the old text.
        EXPECT_EQ(ReadText(other), c.after) << c.what;
      }
    }
  }

  std::string f = File("comment.ini", "[S]\nkey = 123 # old\n");
  ASSERT_EQ(BK_SetProfileStr(f.c_str(), "S", "key", "9"), 0u);
  // "123 # old" was 9 characters wide: the comment is blanked out.
  EXPECT_EQ(ReadText(f), "[S]\nkey = 9" + std::string(8, ' ') + "\n");
  EXPECT_EQ(Get(f, "S", "key"), "9");

  // A section line at the end of a file without a newline.
  f = File("bare.ini", "[S]");
  // The writer has to end the section line itself before adding the key, otherwise the result
  // would be "[S]k = v".
  ASSERT_EQ(BK_SetProfileStr(f.c_str(), "S", "k", "v"), 0u);
  EXPECT_EQ(ReadText(f), "[S]\nk = v\n");
}

// Overwriting a braced value also removes its continuation lines, which
// would otherwise stay behind as stray lines of the section.
TEST_F(BkProfile, OverwritingABracedValueRemovesItsContinuation) {
  std::string f = File("braced.ini",
                       "[S]\nlist = {one,\n   two,\n   three}\nafter = 1\n");
  ASSERT_EQ(BK_SetProfileStr(f.c_str(), "S", "list", "x"), 0u);
  // The value counted as "{one," on its first line, five characters, so "x" is padded with four
  // blanks. The two lines after it are gone, and "after" follows directly.
  EXPECT_EQ(ReadText(f), "[S]\nlist = x    \nafter = 1\n");
  // A complete braced value is accepted as it stands, and the key behind it must survive the
  // second overwrite as well.
  ASSERT_EQ(BK_SetProfileStr(f.c_str(), "S", "list", "{a, b}"), 0u);
  EXPECT_EQ(Get(f, "S", "list"), "{a, b}");
  EXPECT_EQ(Get(f, "S", "after"), "1");
}

// Values that the plain form would change are quoted so that they read back
// unchanged.
TEST_F(BkProfile, ValuesReadBackUnchanged) {
  // Quoting is used where plain text would be read differently: unquoted, "a # b" would lose
  // everything from the # as a comment. Inside the quotes, a quote or backslash gets a backslash
  // before it, and a newline or tab becomes \n or \t, so the entry stays on one line.
  struct {
    const char* value;
    const char* line;  // as written
  } cases[] = {
      {"plain value", "k = plain value\n"},
      {"", "k = \n"},
      {"a # b", "k = \"a # b\"\n"},
      {"say \"hi\"", "k = \"say \\\"hi\\\"\"\n"},
      {"C:\\dir\\", "k = \"C:\\\\dir\\\\\"\n"},
      {"  leading", "k = \"  leading\"\n"},
      {"trailing  ", "k = \"trailing  \"\n"},
      {"{not a list", "k = \"{not a list\"\n"},
      {"two\nlines", "k = \"two\\nlines\"\n"},
      {"tab\there", "k = \"tab\\there\"\n"},
  };
  for (const auto& c : cases) {
    std::string f = File("values.ini", "[S]\n");
    ASSERT_EQ(BK_SetProfileStr(f.c_str(), "S", "k", c.value), 0u) << c.value;
    EXPECT_EQ(ReadText(f), std::string("[S]\n") + c.line) << c.value;
    // Starts at 1 so that the check for 0 proves that the code was set.
    uint32_t code = 1;
    EXPECT_EQ(Get(f, "S", "k", &code), c.value);
    EXPECT_EQ(code, 0u) << c.value;
    // Written again over itself, in place.
    ASSERT_EQ(BK_SetProfileStr(f.c_str(), "S", "k", c.value), 0u);
    // The second write has to find where the existing, possibly quoted, value ends. A wrong end
    // would leave remnants that show up in this read.
    EXPECT_EQ(Get(f, "S", "k"), c.value);
  }
}

// Names and values that would break the file or could not be read back are
// refused and the file is left byte for byte as it was.
TEST_F(BkProfile, UnwritableNamesAndValuesAreRefused) {
  const std::string base = "[S]\nkey = 1\n";
  // With "key = " in front and a newline behind, 210 characters make a line of 217, over the 214
  // that the longest accepted line has.
  std::string long_value(210, 'v');
  // Line breaks in a name would start new lines in the file, while brackets, an equals sign or a
  // leading blank would make the key unreadable under its own name. The long value is tried on an
  // existing key and on a new one, since these are separate ways to write.
  struct {
    const char* section;
    const char* key;
    std::string value;
    uint32_t code;
  } cases[] = {
      {"S\n[X]", "key", "v", 0x1520B},
      {"S", "k\ninjected = 1", "v", 0x1520B},
      {"S", "k\r", "v", 0x1520B},
      {"S", "a=b", "v", 0x1520B},
      {"S", "[x", "v", 0x1520B},
      {"S", "x]", "v", 0x1520B},
      {"S", " key", "v", 0x1520B},
      {"S", "", "v", 0x1520B},
      {"S", "key", "carriage\rreturn", 0x1520B},
      {"S", "key", long_value, 0x1520B},   // longer than a line piece
      {"S", "new", long_value, 0x1520B},
      {"", "key", "v", 0x1520E},
  };
  for (const auto& c : cases) {
    std::string f = File("refuse.ini", base);
    EXPECT_EQ(BK_SetProfileStr(f.c_str(), c.section, c.key, c.value.c_str()),
              c.code)
        << c.key;
    // The refusal must come before anything is written, so the comparison covers the whole text.
    EXPECT_EQ(ReadText(f), base) << c.key;
  }
  EXPECT_EQ(BK_SetProfileStr(nullptr, "S", "k", "v"), 0x1520Du);

  // The longest value that fits one piece is written and reads back whole.
  std::string f = File("fits.ini", base);
  // "new = " and the newline take 7 of the 214 characters, which leaves 207 for the value. That is
  // below the 255 that Get can return, so both reads below see it whole.
  std::string fits(214 - std::string("new = \n").size(), 'w');
  ASSERT_EQ(BK_SetProfileStr(f.c_str(), "S", "new", fits.c_str()), 0u);
  EXPECT_EQ(Get(f, "S", "new"), fits.substr(0, 255));
  char whole[300];
  ASSERT_EQ(BK_GetProfileStr(f.c_str(), "S", "new", whole, sizeof whole, ""),
            0u);
  EXPECT_EQ(std::string(whole), fits);
  EXPECT_EQ(Get(f, "S", "key"), "1");
}

TEST_F(BkProfile, AddingSections) {
  std::string f = Path("created.ini");
  ASSERT_EQ(BK_AddProfileSection(f.c_str(), "GENPREFS"), 0u);
  // A blank line is written before the section even when the file is new, so the text starts with
  // a newline.
  EXPECT_EQ(ReadText(f), "\n[GENPREFS]\n");
  ASSERT_EQ(BK_SetProfileStr(f.c_str(), "GENPREFS", "view", "week"), 0u);
  ASSERT_EQ(BK_AddProfileSection(f.c_str(), "OTHER"), 0u);
  EXPECT_EQ(ReadText(f), "\n[GENPREFS]\nview = week\n\n[OTHER]\n");

  // An empty file name is treated like a null one, 0x1520D, and a section that already exists is
  // refused with 0x1520F instead of being added twice.
  struct {
    const char* file;
    const char* section;
    uint32_t code;
  } cases[] = {
      {f.c_str(), "OTHER", 0x1520F},   {f.c_str(), "a[b", 0x1520B},
      {f.c_str(), "a]b", 0x1520B},     {f.c_str(), "a\nb", 0x1520B},
      {f.c_str(), "", 0x1520E},        {nullptr, "X", 0x1520D},
      {"", "X", 0x1520D},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BK_AddProfileSection(c.file, c.section), c.code) << c.section;
  // 213 characters and two brackets make 215, more than one line may hold.
  std::string longest(213, 's');
  EXPECT_EQ(BK_AddProfileSection(f.c_str(), longest.c_str()), 0x1520Bu);
  EXPECT_EQ(ReadText(f), "\n[GENPREFS]\nview = week\n\n[OTHER]\n");
}

// Adding a section creates a missing file as "a" does, 0666 less the umask,
// and an existing file keeps its mode; writing a key into a missing file is
// an open failure that creates nothing. No file is written through a
// symbolic link.
TEST_F(BkProfile, CreatedFilesHaveTheModeOfTheUmaskAndLinksAreNotFollowed) {
  // The umask belongs to the whole process, so the old one is kept here and put back once the mode
  // checks are done.
  const mode_t before = umask(022);
  const struct {
    mode_t umask;
    mode_t mode;
  } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}};
  struct stat st;
  for (const auto& c : cases) {
    umask(c.umask);
    // The mask is part of the name, in decimal (022 gives added18.ini), so each round creates a
    // new file instead of finding the previous one, whose mode would be kept.
    std::string added = Path(("added" + std::to_string(c.umask) + ".ini").c_str());
    ASSERT_EQ(BK_AddProfileSection(added.c_str(), "S"), 0u);
    ASSERT_EQ(stat(added.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode) << "umask " << std::oct << c.umask;
  }
  // A file that is there keeps its mode.
  std::string kept = File("kept.ini", "[S]\n");
  // The mask is still 0 from the last round, so a file made anew would get 0666. Finding 0600
  // afterwards shows that the old mode was carried over.
  ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
  ASSERT_EQ(BK_AddProfileSection(kept.c_str(), "T"), 0u);
  ASSERT_EQ(stat(kept.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  umask(before);

  std::string set = Path("set.ini");
  EXPECT_EQ(BK_SetProfileStr(set.c_str(), "S", "k", "v"), 0x15201u);
  EXPECT_NE(stat(set.c_str(), &st), 0);
  // ENOENT confirms that stat failed because the file does not exist, not for some other reason.
  EXPECT_EQ(errno, ENOENT);
  // The section's own step makes the file; then the key goes in.
  ASSERT_EQ(BK_AddProfileSection(set.c_str(), "S"), 0u);
  ASSERT_EQ(BK_SetProfileStr(set.c_str(), "S", "k", "v"), 0u);
  EXPECT_EQ(ReadText(set), "\n[S]\nk = v\n");

  std::string target = File("target.ini", "[S]\nk = 1\n");
  std::string link = Path("link.ini");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_EQ(BK_SetProfileStr(link.c_str(), "S", "k", "2"), 0x15201u);
  EXPECT_EQ(BK_AddProfileSection(link.c_str(), "T"), 0x15201u);
  // Neither refused call may have reached the file behind the link.
  EXPECT_EQ(ReadText(target), "[S]\nk = 1\n");
  // Reading through a link is fine.
  EXPECT_EQ(Get(link, "S", "k"), "1");
}

// A profile of 60 keys in five sections, a comment at its end making it
// `size` bytes long.
std::string ManyKeys(size_t size) {
  std::string text;
  for (int section = 0; section < 5; ++section) {
    text += "[SECTION" + std::to_string(section) + "]\n";
    for (int key = 0; key < 12; ++key) {
      // Numbers run on across sections, so key names are unique in the whole file: key 3 of
      // section 2 is 2 * 12 + 3 = key27.
      const std::string n = std::to_string(section * 12 + key);
      text += "key" + n + " = value of key " + n + "\n";
    }
  }
  // The 3 stands for "# " and the newline. `size` must be at least the text so far plus 3, because
  // the unsigned subtraction would otherwise wrap to a huge length.
  text += "# " + std::string(size - text.size() - 3, '-') + "\n";
  return text;
}

// Writes that fail when the file cannot grow: the setter's text is
// replaced whole or not at all, also where the file is written in place
// (as a second hard link keeps it), and a section append is cut back.
class FailedProfileWrite : public BkProfile {
 protected:
  // On a small disk one block holds the profile, the longer text needs two.
  void WriteEach(const std::string& dir, const SmallDisk* full_disk) {
    // 4090 bytes leave 6 free in a block of 4096. The 150-character value replaces one of 14, so
    // the text must outgrow the block.
    const std::string before = ManyKeys(4090);
    const std::string long_value(150, 'v');
    const struct {
      const char* what;
      bool hard_link;
      std::function<uint32_t(const char*)> write;
    } writes[] = {
        {"longer value", false,
         [&](const char* f) { return BK_SetProfileStr(f, "SECTION0", "key0", long_value.c_str()); }},
        {"longer value in place", true,
         [&](const char* f) { return BK_SetProfileStr(f, "SECTION0", "key0", long_value.c_str()); }},
        {"new key", false,
         [&](const char* f) { return BK_SetProfileStr(f, "SECTION2", "added", long_value.c_str()); }},
        {"section appended", false,
         [](const char* f) { return BK_AddProfileSection(f, "APPENDED_SECTION_NAME"); }},
    };
    const std::string file = dir + "/profile.ini";
    const std::string other = dir + "/other name.ini";
    for (const auto& w : writes) {
      SCOPED_TRACE(w.what);
      // The filler from the round before has to go before the profile is rewritten: WriteText
      // reports no failure, so on a full disk it would silently leave a short file.
      unlink((dir + "/filler").c_str());
      unlink(other.c_str());
      WriteText(file, before);
      if (w.hard_link) {
        ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
      }
      // The disk is filled after the profile is in place, so the write under test is the first to
      // lack room.
      if (full_disk != nullptr) {
        ASSERT_TRUE(full_disk->Fill());
        EXPECT_EQ(w.write(file.c_str()), 0x1520Au);
      } else {
        ChildLimits limits;
        // The limit is 4098 bytes. Even the smallest addition passes it: the appended section name
        // has 21 characters and two brackets, which makes 4113 before any newline.
        limits.file_size = before.size() + 8;
        // Passing the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored the write fails with an error instead, and the code under test can react to it.
        limits.ignore_file_size_signal = true;
        // The limit applies in a child process, so the test itself can go on writing files. The
        // child's changes on disk are visible here, its memory is not, so the result comes back as
        // the exit status.
        const int status = RunInChild([&] { return w.write(file.c_str()) == 0x1520Au; }, limits);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with 0x1520A";
      }
      EXPECT_EQ(ReadText(file), before);
      // The expected names are listed in alphabetical order. An exact match also shows that a
      // failed write leaves no temporary file behind.
      std::vector<std::string> left;
      if (full_disk != nullptr) left.push_back("filler");
      if (w.hard_link) left.push_back("other name.ini");
      left.push_back("profile.ini");
      EXPECT_EQ(FilesIn(dir), left);
    }
  }
};

TEST_F(FailedProfileWrite, PastTheFileSizeLimit) {
  // A directory of its own keeps the fixture's files out of the listing that WriteEach compares.
  const std::string dir = Path("limited");
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  WriteEach(dir, nullptr);
}

TEST_F(FailedProfileWrite, OnAFullDisk) {
  const std::string dir = Path("disk");
  // The disk is local to the test body, so its destructor runs before TearDown removes the
  // directory it sits in.
  SmallDisk disk(dir, "64k");
  // Where no such disk can be mounted the test is skipped, not failed.
  if (!disk.Mounted()) GTEST_SKIP() << "no small disk to fill: " << disk.Error();
  WriteEach(dir, &disk);
}

// A profile that is not a regular file is refused by the writers, and no
// open waits for the other end of a FIFO (the child ends by its alarm
// where one does); a reader finds nothing in it.
TEST_F(BkProfile, AProfileThatIsNoRegularFileIsRefusedWithoutWaiting) {
  const std::string fifo = Path("fifo.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& file : {fifo, std::string("/dev/null")}) {
    SCOPED_TRACE(file);
    ChildLimits limits;
    // Opening a FIFO normally blocks until the other end is opened. Should that happen, SIGALRM
    // ends the child, and WIFEXITED below is false.
    limits.alarm_seconds = 30;
    const int status = RunInChild(
        [&] {
          char value[16];
          // The three results are joined into one exit status. The reader reports a missing
          // section, 0x15202, and not an open failure as the writers do.
          return BK_SetProfileStr(file.c_str(), "S", "k", "v") == 0x15201u &&
                 BK_AddProfileSection(file.c_str(), "S") == 0x15201u &&
                 BK_GetProfileStr(file.c_str(), "S", "k", value, sizeof value, "") == 0x15202u;
        },
        limits);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  // A writer that put a new file under this name would have left a regular file here.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
