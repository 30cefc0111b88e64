#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_MessageIndex.h"
#include "foundation/KDR_MessageTable.h"
#include "foundation/KDR_String.h"
#include "foundation/KDR_StringMotif.h"

namespace {

KDR_String Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  KDR_String out;
  out.FormatMessageV(KDR_String(format), args);
  va_end(args);
  return out;
}

}  // namespace

TEST(MessageFormat, CatalogueMessages) {
  KDR_String s;
  EXPECT_EQ("1-25/130 Found:",
            s.FormatMessage(20005, 1UL, 25UL, 130UL));
  EXPECT_EQ("Module: <KDR_StringMotif>, Label: 12",
            s.FormatMessage(1142, "KDR_StringMotif", 12));
  // %2 and %3 are quotes and take no argument; %1 takes the first.
  EXPECT_EQ("Save the layout \"Week\" ?", s.FormatMessage(21078, "Week"));
}

TEST(MessageFormat, PlaceholderTable) {
  EXPECT_EQ("b and a", Format("%2 and %1", "a", "b"));
  EXPECT_EQ("a %3", Format("%1 %3", "a", "b"));         // %2 missing: stop
  EXPECT_EQ("a %1", Format("%1 %1", "a"));              // first one only
  EXPECT_EQ("x0 %1", Format("%10 %1", "x"));            // %1 inside %10
  EXPECT_EQ("%2 b", Format("%1 %2", "%2", "b"));        // inserted text kept
  EXPECT_EQ("plain 100%", Format("plain 100%"));
  EXPECT_EQ("%0 stays", Format("%0 stays"));
  EXPECT_EQ("\"x\"", Format("%1!<!x%2!>!"));
  EXPECT_EQ("[  42] [-7] [2a] [A]", Format("[%1!4d!] [%2!d!] [%3!x!] [%4!c!]",
                                           42, -7, 42, 'A'));
  EXPECT_EQ("1.50 2.25", Format("%1!.2f! %2!.2Lf!", 1.5, 2.25L));
  EXPECT_EQ("12345678901 7", Format("%1!ld! %2!hu!", 12345678901L, 7));
  EXPECT_EQ("[ab   ]", Format("[%1!-5s!]", "ab"));
}

// Conversions outside the accepted grammar are left as literal text
// and take no argument, so they can neither write nor read wild memory.
TEST(MessageFormat, RefusedConversionsStayLiteral) {
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"%1!n! %2", "%1!n! A"},
      {"%1!*d! %2", "%1!*d! A"},
      {"%1!1$d! %2", "%1!1$d! A"},
      {"%1!ls! %2", "%1!ls! A"},
      {"%1!Ld! %2", "%1!Ld! A"},
      {"%1!q! %2", "%1!q! A"},
      {"%1!d %2", "%1!d A"},                            // no closing mark
      {"%1!0123456789012345678d! %2", "%1!0123456789012345678d! A"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Format(c.format, "A")) << c.format;
  // The bounded work buffer cuts an over-wide conversion.
  EXPECT_EQ(255u, Format("%1!300d!", 5).GetLength());
}

TEST(MessageTable, EveryCatalogueIdIsFound) {
  const uint32_t* ids;
  const char* const* texts;
  uint32_t n = KDR_MessageCatalogue(&ids, &texts);
  ASSERT_GT(n, 1000u);
  std::set<uint32_t> seen;
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_TRUE(seen.insert(ids[i]).second) << "duplicate id " << ids[i];
    EXPECT_GE(ids[i], 1129u);
    EXPECT_LE(ids[i], 65535u);  // ids travel as 16-bit numbers
    EXPECT_LE(strlen(texts[i]), 246u) << ids[i];
    KDR_String s;
    EXPECT_STREQ(texts[i], s.LoadString(uint16_t(ids[i])).GetBuffer());
  }
  EXPECT_EQ(2048u, kdr_messages::SlotCount());
  EXPECT_EQ("", KDR_String("x").LoadString(1));  // unknown id: empty
}

TEST(MessageTable, FoundationMessagesAreInTheCatalogue) {
  for (uint32_t i = 0; i < kKDR_FoundationMessageIdCount; ++i)
    EXPECT_NE(nullptr, KDR_MessageBuiltIn(kKDR_FoundationMessageIds[i]))
        << kKDR_FoundationMessageIds[i];
}

// Dialogs that share a help topic name it through messages of their own:
// each gives the topic's name, never an empty one.
TEST(MessageTable, SharedHelpTopicsNameTheirTopic) {
  struct Case {
    uint16_t id;
    const char* topic;
  } cases[] = {
      {10236, "HIDD_USERINFO"},  // the user information
      {10201, "HIDD_USERINFO"},  // the resource information
  };
  for (const Case& c : cases) EXPECT_EQ(c.topic, KDR_String().LoadString(c.id)) << c.id;
}

TEST(MessageTable, DayAndMonthNames) {
  KDR_String s;
  EXPECT_EQ("Sun", s.LoadString(20037));
  EXPECT_EQ("Saturday", s.LoadString(20050));
  EXPECT_EQ("Saturday", s.LoadString(20057));
  EXPECT_EQ("Dec", s.LoadString(20069));
  EXPECT_EQ("January", s.LoadString(20070));
  EXPECT_EQ("December", s.LoadString(20093));
  EXPECT_EQ("pm", s.LoadString(20095));
}

// The lists and texts the program fills by arithmetic on a message id: a
// loop over a range, or a base plus an offset. Every id of every range has
// its text, and the first and last are the expected ones.
TEST(MessageTable, EveryIdOfTheRangesTheProgramLoadsHasItsText) {
  struct Range {
    uint16_t first, count;
    const char* firstText;
    const char* lastText;
  } ranges[] = {
      {4001, 5, "Anna Berg", "Berg, Anna K."},                  // name format samples
      {4009, 6, "minute(s)", "year(s)"},                        // reminder and period units
      {4030, 3, "Importance Level", "Meeting Ownership"},       // colour entries by
      {4040, 6, " 5 min", "60 min"},                            // time increments
      {4060, 2, "in a pop-up window", "as a daily note"},       // reminder kinds
      {4070, 4, "Personal", "Public"},                          // access levels
      {4080, 5, "Highest", "Lowest"},                           // importance levels
      {4090, 35, "1", "Z"},                                     // task priorities
      {4170, 4, "Default(Letter)", "File(A4)"},                 // printer configurations
      {4230, 37, "10x14", "Envelope Monarch"},                  // paper sizes
      {4340, 3, "Courier", "Times"},                            // print faces
      {4350, 3, "Smaller Size", "Larger Size"},                 // print text sizes
      {4510, 5, nullptr, nullptr},                              // the About notices
      {4540, 5, "Daily", "Yearly"},                             // repetition frequencies
      {20015, 8, nullptr, nullptr},                             // organisation parts, two sets
      {20023, 3, "Room Fjord", "R30, Room Fjord"},              // resource name samples
      {20026, 5, "Anna Berg", "Berg, Anna K."},                 // person name samples
      {20037, 7, "Sun", "Sat"},                                 // day names
      {20044, 7, "Sunday", "Saturday"},
      {20051, 7, "Sunday", "Saturday"},
      {20058, 12, "Jan", "Dec"},                                // month names
      {20070, 12, "January", "December"},
      {20082, 12, "January", "December"},
      {20094, 2, "am", "pm"},
      {20120, 5, "Highest", "Lowest"},                          // priority words
      {21145, 31, "1st", "31st"},                               // days of the month
      {21176, 35, "1st Sunday", "Last Saturday"},               // weekday positions
      {22331, 12, "Export Item", "Last Writer"},                // delimited export headings
      {22443, 10, nullptr, nullptr},                            // organisation units, two sets
      {22609, 10, "Supplier", "Other"},                         // address-book relationships
      {22629, 10, "Business 1", "Assistant"},                   // address-book phone kinds
      {25069, 4, "User1", "User4"},                             // address-book user fields
  };
  for (const Range& r : ranges) {
    for (uint16_t i = 0; i < r.count; ++i) {
      const uint16_t id = static_cast<uint16_t>(r.first + i);
      EXPECT_NE("", KDR_String().LoadString(id)) << id << " in the range from " << r.first;
    }
    if (r.firstText == nullptr) continue;
    const uint16_t last = static_cast<uint16_t>(r.first + r.count - 1);
    EXPECT_STREQ(r.firstText, KDR_String().LoadString(r.first).GetBuffer()) << r.first;
    EXPECT_STREQ(r.lastText, KDR_String().LoadString(last).GetBuffer()) << last;
  }
  // The Repeating dialog's lists: the ordinals and the weekdays in order.
  EXPECT_EQ("2nd", KDR_String().LoadString(21146));
  EXPECT_EQ("3rd", KDR_String().LoadString(21147));
  EXPECT_EQ("11th", KDR_String().LoadString(21155));
  EXPECT_EQ("22nd", KDR_String().LoadString(21166));
  EXPECT_EQ("2nd Tuesday", KDR_String().LoadString(21185));
  EXPECT_EQ("4th Saturday", KDR_String().LoadString(21203));
  EXPECT_EQ("Last Sunday", KDR_String().LoadString(21204));
}

// The name patterns whose text is empty by design are in the catalogue;
// no other catalogue text is empty.
TEST(MessageTable, OnlyTheEmptyNamePatternsAreEmpty) {
  const uint32_t* ids;
  const char* const* texts;
  const uint32_t n = KDR_MessageCatalogue(&ids, &texts);
  std::set<uint32_t> empty;
  for (uint32_t i = 0; i < n; ++i)
    if (texts[i][0] == '\0') empty.insert(ids[i]);
  EXPECT_EQ(empty, (std::set<uint32_t>{20132, 20137}));
}

TEST(MessageTable, ProbeLandsOnFirstFreeSlotOfItsSequence) {
  std::vector<kdr_messages::Slot> table(2048);
  ASSERT_EQ(0u, kdr_messages::Add(table.data(), 2048, 0, 1129));
  // 1129 + 2048 has home slot 1129 too; its step is odd and it lands on the
  // first free slot of its sequence.
  uint32_t other = 1129 + 2048;
  uint32_t step = ((other >> 1) + 77777) % 2048;
  if (step % 2 == 0) ++step;
  ASSERT_EQ(0u, kdr_messages::Add(table.data(), 2048, 1, other));
  EXPECT_EQ(other, table[(1129 + step) % 2048].key);
  EXPECT_EQ(kdr_messages::kDuplicate,
            kdr_messages::Add(table.data(), 2048, 2, 1129));
  EXPECT_EQ(0u, table[1129].value);  // the first entry keeps its slot
}

TEST(StringMotif, CompoundStringsRoundTrip) {
  XmString xm;
  KDR_StringMotif::ToXmString(KDR_String("Agenda"), xm);
  KDR_String back("old");
  EXPECT_EQ("Agenda", KDR_StringMotif::FromXmString(back, xm));
  XmStringFree(xm);
  KDR_StringMotif::ToXmString(KDR_String(""), xm);
  EXPECT_EQ("", KDR_StringMotif::FromXmString(back, xm));
  XmStringFree(xm);
}
