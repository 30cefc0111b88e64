/*
 * Exercises CMotifProfile, a settings file of sections and keys, and its plain-text relative
 * CMotifTextProfile, on real files below a temporary home. A test usually writes a file or lets
 * CheckFile make it, picks a section with SetSection, then reads or writes keys and compares both
 * the answers and the bytes on disk. A profile object answers repeated reads from its cache, so
 * what was really stored is checked through a second object on the same path. Failures appear as a
 * thrown int with its place and code in KDR_Except's static fields, as recorded alerts, or as
 * ExitCalled.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/CMotifProfile.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_List.h"
#include "foundation/KDR_TextProfile.h"
#include "services_support.h"

namespace {

// The user's profile with its read-only switch reachable, as CheckFile
// would set it for a file the user may not write.
class TestProfile : public CMotifProfile {
 public:
  explicit TestProfile(const std::string& path)
      : CMotifProfile(KDR_String(path.c_str())) {}
  // Sets the flag without touching the file's mode. The file stays writable, so an unchanged file
  // proves that the flag alone held the write back.
  void MakeReadOnly() { m_readOnly = 1; }
};

// GoogleTest builds a new fixture object for each test, so files and recorded alerts do not carry
// over and the alert counts below start from none.
class ProfileTest : public ::testing::Test {
 protected:
  // Builds the path and makes nothing; tests rely on this to name files that do not exist.
  std::string File(const char* name) { return home.Path() + "/" + name; }
  TempHome home;
  RecordingServices services;
};

// The default matters beyond this call: for a missing key the profile's cache keeps it and returns
// it later, whatever default is passed then. The text is copied into the result, so it outlives
// the local string.
std::string Get(KDR_ProfileBase& p, const char* key, const char* def) {
  KDR_String out;
  p.GetString(key, out, def);
  return out.GetBuffer();
}

// Uses lstat, so a link would report itself and not its target. The failure value has bits outside
// the 07777 mask and can equal no real mode, so a missing file fails the comparison.
uint32_t ModeOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return 0xFFFFFFFF;
  return st.st_mode & 07777;
}

}  // namespace

// A byte is stored as two letters, high half first, with A for 0 up to P for 15: 0x00 gives AA,
// 0x5F gives FP and 0xFF gives PP.
TEST_F(ProfileTest, BinaryValuesAsLetterPairs) {
  TestProfile p(File("p.ini"));
  p.CheckFile();  // the profile's start-up step makes the missing file
  p.SetSection("Bin");
  const uint8_t data[] = {0x00, 0x5F, 0xFF};
  p.SetBinary("key", data, 3);
  EXPECT_NE(std::string::npos, ReadFile(File("p.ini")).find("key = AAPFPP"));

  TestProfile fresh(File("p.ini"));  // reads the file, not a cache
  fresh.SetSection("Bin");
  // The buffer has room for two of the three stored bytes. The read is cut to that room, still
  // succeeds, and count reports the two bytes delivered.
  uint8_t out[2] = {0xEE, 0xEE};
  uint16_t count = 99;
  ASSERT_TRUE(fresh.GetBinary("key", out, 2, count));
  EXPECT_EQ(2, count);
  EXPECT_EQ(0x00, out[0]);
  EXPECT_EQ(0x5F, out[1]);
  // Reset to a marker value to show that a failed read leaves count untouched.
  count = 99;
  EXPECT_FALSE(fresh.GetBinary("absent", out, 2, count));
  EXPECT_EQ(99, count);
  fresh.SetString("odd", "0z!");  // not letter pairs: no fault, one byte
  ASSERT_TRUE(fresh.GetBinary("odd", out, 2, count));
  EXPECT_EQ(1, count);
}

// Words for true and false are taken in mixed case, and a number is true unless it is zero. Text
// that is neither, such as yes or an empty value, falls back to the caller's default.
TEST_F(ProfileTest, TypedReads) {
  WriteFile(File("p.ini"),
            "[S]\nt1 = true\nt2 = False\nt3 = 0\nt4 = 17\nt5 = yes\nt6 = \"\"\n"
            "n1 = 12abc\nn2 = abc\nn3 = -5\nn4 = 4000000000\n");
  TestProfile p(File("p.ini"));
  p.SetSection("S");
  struct {
    const char* key;
    bool def, expected;
  } bools[] = {{"t1", false, true},  {"t2", true, false}, {"t3", true, false},
               {"t4", false, true},  {"t5", true, true},  {"t5", false, false},
               {"t6", true, true},   {"t6", false, false}, {"none", true, true}};
  for (const auto& c : bools) {
    // A new object for each row keeps a value or default cached for one row from answering the
    // next; t5 and t6 are asked twice with opposite defaults.
    TestProfile q(File("p.ini"));
    q.SetSection("S");
    EXPECT_EQ(c.expected, q.GetBool(c.key, c.def)) << c.key << " " << c.def;
  }
  // Leading digits are enough, so 12abc reads as 12, while abc has none and yields the default 7.
  EXPECT_EQ(12, p.GetUShort("n1", 7));
  EXPECT_EQ(7, p.GetUShort("n2", 7));
  EXPECT_EQ(-5, p.GetShort("n3", 1));
  EXPECT_EQ(-5, p.GetLong("n3", 1));
  // 4000000000 is above 2147483647, so a signed 32-bit conversion on the way would spoil it.
  EXPECT_EQ(4000000000u, p.GetULong("n4", 1));
  EXPECT_EQ(33, p.GetUShort("none", 33));
}

TEST_F(ProfileTest, CacheKeepsFirstReadAndWrites) {
  WriteFile(File("p.ini"), "[S]\nk = one\n");
  TestProfile p(File("p.ini"));
  p.SetSection("S");
  EXPECT_EQ("5", Get(p, "missing", "5"));
  EXPECT_EQ("5", Get(p, "missing", "7"));  // the first default is kept
  EXPECT_EQ("one", Get(p, "k", ""));
  // Rewrites the file behind the object's back. Even the remembered default 5 wins over the 9 that
  // the file now holds for that key.
  WriteFile(File("p.ini"), "[S]\nk = two\nmissing = 9\n");
  EXPECT_EQ("one", Get(p, "k", ""));  // read once per profile object
  EXPECT_EQ("5", Get(p, "missing", "7"));

  p.SetString("k", "three");
  EXPECT_EQ("three", Get(p, "k", ""));
  p.SetULong("u", 4000000000u);
  p.SetBool("b", false);
  p.SetShort("s", -3);
  TestProfile fresh(File("p.ini"));
  fresh.SetSection("S");
  EXPECT_EQ("three", Get(fresh, "k", ""));
  EXPECT_EQ(4000000000u, fresh.GetULong("u", 0));
  EXPECT_FALSE(fresh.GetBool("b", true));
  EXPECT_EQ("FALSE", Get(fresh, "b", ""));
  EXPECT_EQ(-3, fresh.GetShort("s", 0));

  // Sections are separate cache entries; a new section is created on
  // write.
  p.SetSection("Other");
  EXPECT_EQ("d", Get(p, "k", "d"));
  p.SetString("k", "x");
  EXPECT_NE(std::string::npos, ReadFile(File("p.ini")).find("[Other]"));
}

// With this 60-letter section name a read goes to the file again, so the rewrite to two is seen at
// once, unlike in the cache test above.
TEST_F(ProfileTest, LongSectionAndKeyBypassTheCache) {
  std::string section(60, 's');
  WriteFile(File("p.ini"), "[" + section + "]\nkeyname = one\n");
  TestProfile p(File("p.ini"));
  p.SetSection(section.c_str());
  EXPECT_EQ("one", Get(p, "keyname", ""));
  WriteFile(File("p.ini"), "[" + section + "]\nkeyname = two\n");
  EXPECT_EQ("two", Get(p, "keyname", ""));  // not cut into another's id
}

// Setting and deleting raise no error on a read-only profile. Later reads through the same object
// see the new values, but they are gone with the object.
TEST_F(ProfileTest, ReadOnlyProfileKeepsWritesInTheCacheOnly) {
  WriteFile(File("p.ini"), "[S]\nk = old\n[T]\nm = 1\n");
  TestProfile p(File("p.ini"));
  p.MakeReadOnly();
  p.SetSection("S");
  p.SetString("k", "x");
  p.SetString("new", "y");
  EXPECT_EQ("x", Get(p, "k", ""));
  EXPECT_EQ("y", Get(p, "new", ""));
  p.DeleteSection("T");
  EXPECT_EQ("[S]\nk = old\n[T]\nm = 1\n", ReadFile(File("p.ini")));
}

TEST_F(ProfileTest, DeleteSection) {
  // The text k= and 212 letters make 214 characters, which puts [B] exactly at the start of a
  // piece of the line. Changing the count would move the bracket inside a piece and the case would
  // test something else.
  const std::string longLine = "[A]\nk=" + std::string(212, 'x') + "[B]\nb=2\n";
  // A section runs from its header up to the next header or the end of the file. Names must match
  // whole, so Al does not remove Alpha, and an unknown name changes nothing. In the Gamma case the
  // blank line before the header goes too.
  struct Case {
    const char* before;
    const char* section;
    // Null marks the case whose expected text is built at run time in the loop.
    const char* after;
  } cases[] = {
      {"[Alpha]\na=1\n[Beta]\nb=2\n[Gamma]\nc=3\n", "Beta",
       "[Alpha]\na=1\n[Gamma]\nc=3\n"},
      {"[Alpha]\na=1\n\n[Gamma]\nc=3\n", "Gamma", "[Alpha]\na=1\n"},
      {"[Alpha]\na=1\n[Beta]\nb=2\n", "Delta", "[Alpha]\na=1\n[Beta]\nb=2\n"},
      // The first section, and headers not written as "[name]\n".
      {"[Alpha]\na=1\n[Beta]\nb=2\n", "Alpha", "[Beta]\nb=2\n"},
      {"x=0\n[ \tBeta  ] comment\nb=2\n[Gamma]\nc=3\n", "Beta",
       "x=0\n[Gamma]\nc=3\n"},
      {"[Alpha]\na=1\n[Beta]\nb=2\n", "Al", "[Alpha]\na=1\n[Beta]\nb=2\n"},
      {"[Only]\nk=v\n", "Only", ""},
      // A bracket that starts a piece of an over-long line counts as a
      // header, as the profile reader takes it; nothing before it is lost.
      {longLine.c_str(), "B", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    WriteFile(File("d.ini"), c.before);
    TestProfile p(File("d.ini"));
    p.DeleteSection(c.section);
    if (c.after != nullptr) {
      EXPECT_EQ(c.after, ReadFile(File("d.ini")));
    } else {
      EXPECT_EQ("[A]\nk=" + std::string(212, 'x'), ReadFile(File("d.ini")));
    }
  }
  // Deleting from a file that does not exist throws, and the same place and code also reach the
  // user as an alert. The count of one shows too that the cases above raised none.
  TestProfile missing(File("nofile.ini"));
  try {
    missing.DeleteSection("A");
    ADD_FAILURE() << "no throw";
  } catch (int kind) {
    EXPECT_EQ(1003, kind);
    EXPECT_STREQ("CMotifProfile", KDR_Except::s_file);
    EXPECT_EQ(100, KDR_Except::s_line);
    EXPECT_EQ(0x15201u, KDR_Except::s_code);
  }
  ASSERT_EQ(1u, services.alerts.size());
  EXPECT_EQ("report|CMotifProfile 100 0x15201", services.alerts[0]);
}

// A quote in the middle of an unquoted value makes the read throw instead of returning the
// default.
TEST_F(ProfileTest, ReadFailuresOfTheUserProfileAreThrown) {
  WriteFile(File("p.ini"), "[S]\nbad = ab\"c\n");
  TestProfile p(File("p.ini"));
  p.SetSection("S");
  try {
    Get(p, "bad", "d");
    ADD_FAILURE() << "no throw";
  } catch (int) {
    EXPECT_STREQ("CMotifProfile", KDR_Except::s_file);
    EXPECT_EQ(20, KDR_Except::s_line);
    EXPECT_EQ(0x15209u, KDR_Except::s_code);
  }
  // The failed read does not spoil the object: its sections can still be listed.
  KDR_List sections;
  p.GetSectionList(sections);
  EXPECT_EQ(1u, sections.DoGetSize());
}

// Both folders must be closed to other users (0700) and the new, empty file as well (0600).
TEST_F(ProfileTest, UserProfileIsCreatedPrivate) {
  std::unique_ptr<CMotifProfile> p(CMotifProfile::CreateUserProfile());
  std::string dir = home.Path() + "/.QuorvaneCalendar/";
  EXPECT_EQ(dir + "profile", p->GetFileName());
  p->CheckFile();
  EXPECT_TRUE(services.alerts.empty());
  EXPECT_EQ(0700u, ModeOf(home.Path() + "/.QuorvaneCalendar"));
  EXPECT_EQ(0700u, ModeOf(dir + "cache"));
  EXPECT_EQ(0600u, ModeOf(dir + "profile"));
  struct stat st;
  ASSERT_EQ(0, stat((dir + "profile").c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(0, st.st_size);
  EXPECT_FALSE(p->IsReadOnly());

  p->SetSection("GENPREFS");
  p->SetUShort("n", 3);
  p->CheckFile();  // an existing file is kept
  EXPECT_NE(std::string::npos, ReadFile(dir + "profile").find("n = 3"));
}

// The link points at a file that does not exist, so creating the profile through it would make
// that file. CheckFile must give up and end the program instead.
TEST_F(ProfileTest, UserProfileIsNotCreatedThroughALink) {
  std::string dir = home.Path() + "/.QuorvaneCalendar/";
  ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
  std::string target = home.Path() + "/elsewhere";
  ASSERT_EQ(0, symlink(target.c_str(), (dir + "profile").c_str()));
  std::unique_ptr<CMotifProfile> p(CMotifProfile::CreateUserProfile());
  try {
    p->CheckFile();
    ADD_FAILURE() << "the program went on";
  } catch (ExitCalled&) {
  }
  // The target must still be missing after the attempt.
  EXPECT_NE(0, access(target.c_str(), F_OK));
  ASSERT_EQ(1u, services.alerts.size());
  EXPECT_EQ("Unexpected Error|Unable to create profile file",
            services.alerts[0]);
}

// A plain file already holds the directory's name, so the directory cannot be made. Two alerts
// follow in this order, and the program then ends with status 0.
TEST_F(ProfileTest, UserDirectoryThatCannotBeMade) {
  WriteFile(home.Path() + "/.QuorvaneCalendar", "a file in the way");
  std::unique_ptr<CMotifProfile> p(CMotifProfile::CreateUserProfile());
  try {
    p->CheckFile();
    ADD_FAILURE() << "the program went on";
  } catch (ExitCalled& e) {
    EXPECT_EQ(0, e.status);
  }
  ASSERT_EQ(2u, services.alerts.size());
  // Position 0 makes this a check of the beginning alone; the rest of the message is left open.
  EXPECT_EQ(0u, services.alerts[0].find("Unexpected Error|Error creating"));
  EXPECT_EQ("Unable to create profile file|No read permission to "
            "directory:\n\"" + home.Path() + "/.QuorvaneCalendar/\"\n"
            "The application will quit now !",
            services.alerts[1]);
}

TEST_F(ProfileTest, TextProfile) {
  // Neither sub nor dir exists yet; CheckFile has to make the parent folders before the file.
  std::string path = File("sub/dir/off.ini");
  CMotifTextProfile t(KDR_String(path.c_str()));
  t.CheckFile();
  EXPECT_EQ(0600u, ModeOf(path));
  EXPECT_STREQ(path.c_str(), t.GetFileName());
  t.SetSection("Zone");
  EXPECT_EQ(4u, t.GetULong("index", 4));
  t.SetULong("index", 12);
  t.SetSection("Other");
  // A # inside a value must come back as text and not cut the value short.
  t.SetString("name", "a # b");
  CMotifTextProfile fresh(KDR_String(path.c_str()));
  fresh.SetSection("Zone");
  EXPECT_EQ(12u, fresh.GetULong("index", 0));
  fresh.SetSection("Other");
  EXPECT_EQ("a # b", Get(fresh, "name", ""));
  KDR_List sections;
  fresh.GetSectionList(sections);
  EXPECT_EQ(2u, sections.DoGetSize());
  fresh.DeleteSection("Zone");  // does nothing for text profiles
  KDR_List again;
  fresh.GetSectionList(again);
  EXPECT_EQ(2u, again.DoGetSize());

  CMotifTextProfile gone(KDR_String(File("none.ini").c_str()));
  gone.SetSection("A");
  EXPECT_EQ("d", Get(gone, "k", "d"));  // a missing file reads as defaults
  try {
    // Unlike reading a key, listing the sections of a missing file throws.
    gone.GetSectionList(sections);
    ADD_FAILURE() << "no throw";
  } catch (int) {
    EXPECT_STREQ("KDR_TextProfile", KDR_Except::s_file);
    EXPECT_EQ(90, KDR_Except::s_line);
  }
}
