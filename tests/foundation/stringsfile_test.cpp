/*
 * Checks how message texts are loaded from an external hash file, read back and formatted, and
 * what happens when the file is damaged or not found. Each fixture test writes a file with
 * WriteHashFile, and TestServices leads the loader to it and notes what it was asked for and what
 * was reported. Most tests go through the static KDR_StringMotif, whose loaded state outlives a
 * test unless it is unloaded; two use KDR_StringsFile directly to see its return codes.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_String.h"
#include "foundation/KDR_StringMotif.h"
#include "foundation/KDR_StringsFile.h"
#include "stringsfile_support.h"

namespace {

struct TestServices : KDR_AppServices {
  bool external = true;
  std::string path;
  std::string reportedModule;
  int reportedLabel = 0;
  std::string searchedName, searchedPath;

  bool UseExternalStringsFile() override { return external; }
  bool FindFile(const char* name, const char* pathList,
                KDR_String& found) override {
    searchedName = name;
    searchedPath = pathList;
    // An empty path plays the part of a file that cannot be found.
    if (path.empty()) return false;
    found = path.c_str();
    return true;
  }
  bool ReportInternalError(const char* module, int label) override {
    reportedModule = module;
    reportedLabel = label;
    return false;
  }
};

class StringsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/qv_strXXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    // Only the unique name is needed; WriteHashFile opens the file again by its path.
    close(fd);
    path_ = name;
    services_.path = path_;
    KDR_SetAppServices(&services_);
  }
  void TearDown() override {
    // Unloading comes first, while the services are still registered and the file exists, so that
    // no external texts carry over into the next test.
    KDR_StringMotif::UnloadStrings();
    KDR_SetAppServices(nullptr);
    unlink(path_.c_str());
  }
  std::string path_;
  TestServices services_;
};

}  // namespace

TEST_F(StringsFile, ExternalMessagesReplaceTheCatalogue) {
  ASSERT_TRUE(WriteHashFile(path_,
                            {{1142, "Modul: <%1>, Marke: %2!d!", true},
                             {20037, "So", true},
                             {20038, "gone", false}},
                            8));
  KDR_StringMotif::LoadStrings();
  ASSERT_TRUE(KDR_StringMotif::IsExternal());
  EXPECT_EQ("QuorvaneCalendar.str", services_.searchedName);
  EXPECT_EQ("%R/%A/%N:%R/%a/%N", services_.searchedPath);
  KDR_String s;
  EXPECT_EQ("So", s.LoadString(20037));
  EXPECT_EQ("", s.LoadString(20038));  // entry marked absent
  EXPECT_EQ("", s.LoadString(20039));  // not in the file
  EXPECT_EQ("Modul: <X>, Marke: 3", s.FormatMessage(1142, "X", 3));
  KDR_StringMotif::UnloadStrings();
  EXPECT_FALSE(KDR_StringMotif::IsExternal());
  EXPECT_EQ("Sun", s.LoadString(20037));  // built-in again
}

// Entries longer than the 260-byte work buffer are cut, never overrun it.
TEST_F(StringsFile, LongEntriesAreCutToTheWorkBuffer) {
  ASSERT_TRUE(WriteHashFile(path_, {{4000, std::string(1000, 'z'), true}}, 4));
  KDR_StringMotif::LoadStrings();
  KDR_String s;
  s.LoadString(4000);
  // One of the 260 bytes holds the terminator, which leaves 259 for the text.
  EXPECT_EQ(259u, s.GetLength());
  EXPECT_EQ(std::string(259, 'z'), s.GetBuffer());
}

// A damaged conversion in an external text is not handed to the formatter.
TEST_F(StringsFile, ExternalFormatsAreChecked) {
  ASSERT_TRUE(WriteHashFile(path_, {{1142, "%1!n!%2!s!", true}}, 4));
  KDR_StringMotif::LoadStrings();
  KDR_String s;
  // The refused conversion stays in the result as plain text and uses up no argument, so the
  // following string conversion receives "M".
  EXPECT_EQ("%1!n!M", s.FormatMessage(1142, "M", 7));
}

TEST_F(StringsFile, UnreadableFileIsReportedAndTheProgramGoesOn) {
  ASSERT_TRUE(WriteHashFile(path_, {}, 4));
  // Five bytes hold the first header word and one byte of the second, out of twelve.
  truncate(path_.c_str(), 5);  // header cut short
  KDR_StringMotif::LoadStrings();
  EXPECT_EQ("KDR_StringMotif", services_.reportedModule);
  EXPECT_EQ(0x15105, services_.reportedLabel);
  // After a failed load the text is empty; the built-in "Sun" does not take its place.
  EXPECT_EQ("", KDR_String().LoadString(20037));
}

TEST_F(StringsFile, DamagedSlotCountIsRefused) {
  ASSERT_TRUE(WriteHashFile(path_, {{20037, "So", true}}, 4));
  FILE* f = fopen(path_.c_str(), "r+b");
  ASSERT_NE(nullptr, f);
  // The slot count is the second header word, at offset 4. The bytes make it 2147483647, and at
  // twelve bytes a slot the table size no longer fits in 32 bits.
  fseek(f, 4, SEEK_SET);
  const unsigned char huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};
  fwrite(huge, 1, 4, f);
  fclose(f);
  KDR_StringsFile file;
  EXPECT_EQ(uint32_t(KDR_HF_TABLE), file.Open(path_.c_str()));
  char buffer[16];
  EXPECT_EQ(uint32_t(KDR_HF_READ_ERROR), file.Read(20037, buffer, sizeof buffer));
  EXPECT_EQ(uint32_t(KDR_HF_CLOSE_ERROR), file.Close());
}

// By the writer's rule, ids 2 and 3 fill slots 0 and 1. Id 5 starts at slot 1 with step 1 and goes
// round both without meeting a free slot, so the lookup needs another reason to stop.
TEST_F(StringsFile, FullTableLookupOfAnAbsentIdEnds) {
  // Two slots, both taken: a probe for a third id must stop.
  ASSERT_TRUE(WriteHashFile(path_, {{2, "a", true}, {3, "b", true}}, 2));
  KDR_StringsFile file;
  ASSERT_EQ(0u, file.Open(path_.c_str()));
  char buffer[8];
  EXPECT_EQ(uint32_t(KDR_HF_ABSENT), file.Read(5, buffer, sizeof buffer));
  // A failed lookup leaves the file usable for the next one.
  EXPECT_EQ(0u, file.Read(3, buffer, sizeof buffer));
  EXPECT_STREQ("b", buffer);
  EXPECT_EQ(0u, file.Close());
}

// The path stays empty, so FindFile fails and LoadStrings ends the process. EXPECT_EXIT runs the
// block in a child process, which keeps the services registered there out of the other tests.
TEST(StringsFileDeath, MissingFileEndsTheProcess) {
  EXPECT_EXIT(
      {
        TestServices services;
        KDR_SetAppServices(&services);
        KDR_StringMotif::LoadStrings();
      },
      ::testing::ExitedWithCode(255),
      "Could not open Strings.str\nOmbrel may be installed incorrectly.");
}
