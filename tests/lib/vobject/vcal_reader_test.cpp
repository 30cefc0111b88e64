// vCalendar reader: logical lines, structure, findings and their texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_reader.h"
#include "tests/lib/vobject/vcal_test_util.h"

using vcaltest::Items;
using vcaltest::Lines;
using vcaltest::NextByte;
using vcaltest::Read;
using vcaltest::Source;

namespace {

std::string Fixture(const char* name) {
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/" + name,
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// All logical lines of a text.
std::vector<std::string> LogicalLines(const std::string& text,
                                      uint32_t* lines = nullptr) {
  Source src{text, 0};
  uint32_t lookahead = 0, number = 0;
  std::vector<std::string> out;
  for (;;) {
    char* line = nullptr;
    uint32_t code = vCal_GetALineFromStream(&src, NextByte, &line, &lookahead,
                                            &number);
    if (line != nullptr) out.push_back(line);
    free(line);
    if (code != 0) break;
  }
  if (lines != nullptr) *lines = number;
  return out;
}

std::string Cal(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + body + "END:VCALENDAR\r\n";
}

const char kEvent[] =
    "BEGIN:VEVENT\r\nDTSTART:19990101T100000Z\r\nDTEND:19990101T110000Z\r\n";

TEST(VcalReader, LineAssembly) {
  uint32_t lines = 0;
  EXPECT_EQ(LogicalLines("A:1\r\nB:2\nC:3\rD:4", &lines),
            (std::vector<std::string>{"A:1\r\n", "B:2\r\n", "C:3\r\n", "D:4"}));
  EXPECT_EQ(lines, 2u);  // inserted LFs are not counted
  // Folding keeps the blank; trailing blanks become CR; a lone LF after a
  // break is taken into it.
  EXPECT_EQ(LogicalLines("SUMMARY:a\r\n b\r\n\tc  \r\n\nX:1\r\n"),
            (std::vector<std::string>{"SUMMARY:a b\tc\r\r\r\n", "X:1\r\n"}));
  // Soft breaks join only with ENCODING=QUOTED-PRINTABLE in the parameters.
  EXPECT_EQ(LogicalLines("DESCRIPTION;encoding=quoted-printable:ab=\r\ncd\r\n"
                         "DESCRIPTION:ab=\r\ncd\r\n"),
            (std::vector<std::string>{
                "DESCRIPTION;encoding=quoted-printable:abcd\r\n",
                "DESCRIPTION:ab=\r\n", "cd\r\n"}));
  EXPECT_EQ(LogicalLines("NOTE;QUOTED-PRINTABLE:ab=\r\ncd\r\n").size(), 2u);
  // A byte 0 ends the line; first on a line it ends the source.
  EXPECT_EQ(LogicalLines(std::string("A:1\0B:2\r\n\0C:3\r\n", 16)),
            (std::vector<std::string>{"A:1", "B:2\r\n"}));
  // A byte 0xFF is an ordinary byte.
  EXPECT_EQ(LogicalLines("S:\xff\xfe\r\nT:2\r\n"),
            (std::vector<std::string>{"S:\xff\xfe\r\n", "T:2\r\n"}));
}

TEST(VcalReader, LongLineIsReadWhole) {
  // Grown geometrically; a line of a few megabytes reads in one piece.
  std::string value(4 << 20, 'x');
  std::vector<std::string> lines = LogicalLines("DESCRIPTION:" + value + "\r\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), value.size() + 14);
}

TEST(VcalReader, TwoCalendarsFixture) {
  Read r(Fixture("vcal_two_calendars.vcs"));
  // The VEVENT without DTEND is valid vCalendar 1.0 and stays.
  EXPECT_EQ(r.code, 0u);
  ASSERT_NE(r.tree, nullptr);
  EXPECT_EQ(r.Errors(), "");
  EXPECT_EQ(r.Warnings(),
            "Warning, line 10: unknown property\n"
            "Warning, line 20: duplicate property\n");
  EXPECT_EQ(r.versionFound, 1u);
  EXPECT_STREQ(r.version, "1.0");
  EXPECT_EQ(r.tree->calendarsBegun, 2u);
  EXPECT_EQ(r.tree->calendarsEnded, 2u);
  EXPECT_EQ(r.tree->eventsRead, 3u);
  EXPECT_EQ(r.tree->eventsKept, 3u);
  EXPECT_EQ(r.tree->todosKept, 1u);
  VCalendarNode* first = r.tree->firstCalendar;
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->eventCount, 2u);
  EXPECT_EQ(Lines(first->properties),
            (std::vector<std::string>{"PRODID:-//Someone//EN\r\n",
                                      "VERSION:1.0\r\n", "TZ:-05:00\r\n"}));
  ASSERT_EQ(Items(first->firstEvent).size(), 2u);
  EXPECT_EQ(first->firstEvent->lineCount, 4u);
  EXPECT_EQ(Lines(first->firstEvent->properties).size(), 3u);  // X9TEST dropped
  EXPECT_TRUE(first->firstEvent->present.slot[VCAL_S_SUMMARY]);
  EXPECT_EQ(Lines(first->next->firstEvent->properties)[2],
            "SUMMARY;ENCODING=QUOTED-PRINTABLE:caf=C3=A9 =3D ok more\r\n");
}

TEST(VcalReader, StructureFaults) {
  struct Case {
    std::string text;
    uint32_t code;
    bool tree;
    size_t events;  // kept in the first calendar
    const char* errors;
  };
  const Case cases[] = {
      {"nothing here\r\n", VCAL_NOT_BEGUN, false, 0, ""},
      {"", VCAL_NOT_BEGUN, false, 0, ""},
      // No line break after the last END: still ended.
      {"BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + std::string(kEvent) +
           "END:VEVENT\r\nEND:VCALENDAR",
       0, true, 1, ""},
      // Another component is passed over: here the text ends inside it.
      {Cal(std::string(kEvent) + "END:VEVENT\r\nBEGIN:VJOURNAL\r\n"),
       VCAL_ENDED_INSIDE, true, 1, "Error, line 7: unknown BEGIN\n"},
      // An item closed by another END, and a stray line between items, stop
      // nothing: the item is dropped (and listed), the line passed over.
      {Cal(std::string(kEvent) + "END:VTODO\r\n"), VCAL_HAS_ERRORS, true, 0,
       "Error, line 6: \"END:VEVENT\" expected\n"},
      {Cal(std::string(kEvent) + "END:VEVENT\r\nSUMMARY:stray\r\n"),
       VCAL_HAS_ERRORS, true, 1, "Error, line 7: unknown BEGIN\n"},
      {"BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + std::string(kEvent) +
           "END:VEVENT\r\n" + kEvent,
       VCAL_ENDED_INSIDE, true, 1, ""},
      // 0xFF no longer ends the source: the event is whole.
      {Cal(std::string(kEvent) + "SUMMARY:a\xff" "b\r\nEND:VEVENT\r\n"), 0, true,
       1, ""},
      {Cal(std::string(kEvent) + "SUMMARY:a\r\nSUMMARY:b\r\nEND:VEVENT\r\n"),
       VCAL_HAS_ERRORS, true, 0, "Error, line 7: duplicate property\n"},
      {"BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + std::string(kEvent) +
           "END:VEVENT\r\nEND:VCALENDAR\r\n",
       VCAL_BAD_VERSION, false, 0, ""},
      {Cal("DTSTART:19990101T100000Z\r\n" + std::string(kEvent) +
           "END:VEVENT\r\n"),
       VCAL_HAS_ERRORS, true, 1,
       "Error, line 4: VEVENT or VTODO properties inside VCALENDAR properties\n"},
      {Cal(std::string(kEvent) + "TZ:-05:00\r\nEND:VEVENT\r\n"),
       VCAL_HAS_ERRORS, true, 0,
       "Error, line 3: VCALENDAR properties inside VEVENT properties\n"},
  };
  for (const Case& c : cases) {
    Read r(c.text);
    EXPECT_EQ(r.code, c.code) << c.text;
    EXPECT_EQ(r.tree != nullptr, c.tree) << c.text;
    EXPECT_EQ(r.Errors(), c.errors) << c.text;
    if (r.tree != nullptr && r.tree->firstCalendar != nullptr) {
      EXPECT_EQ(Items(r.tree->firstCalendar->firstEvent).size(), c.events)
          << c.text;
    }
  }
}

// BEGIN and END lines in other spellings than the usual upper case: each
// read as the keyword match and the line's form check read it.
TEST(VcalReader, BeginAndEndInOtherSpellings) {
  struct Case {
    std::string text;
    uint32_t code;
    size_t events;  // kept
    size_t todos;   // kept
    const char* warnings;
  };
  const std::string event(kEvent);
  const Case cases[] = {
      {Cal(event + "end:vevent\r\n"), 0, 1, 0, ""},
      {Cal(event + "END : VEVENT\r\n"), 0, 1, 0, ""},
      {Cal(event + "END:VEVENT  \r\n"), 0, 1, 0, ""},  // blanks before the break
      {Cal(event + "END:VEVENTS\r\n"), 0, 1, 0,
       "Warning, line 6: property value is not valid\n"},
      {Cal("begin:vevent\r\nDTSTART:19990101T100000Z\r\nEND:VEVENT\r\n"), 0, 1, 0, ""},
      {"BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + event + "END:VEVENT\r\nend:vcalendar\r\n", 0,
       1, 0, ""},
      {Cal("BEGIN:VTODO\r\nDUE:19990101T100000Z\r\nEND:VTODO\r\n"
           "BEGIN:VEVENTX\r\nEND:VEVENTX\r\n"),
       VCAL_HAS_ERRORS, 0, 1,
       "Warning, line 6: property value is not valid\n"
       "Warning, line 7: property value is not valid\n"},
  };
  for (const Case& c : cases) {
    Read r(c.text);
    EXPECT_EQ(r.code, c.code) << c.text;
    ASSERT_NE(r.tree, nullptr) << c.text;
    EXPECT_EQ(Items(r.tree->firstCalendar->firstEvent).size(), c.events) << c.text;
    EXPECT_EQ(Items(r.tree->firstCalendar->firstTodo).size(), c.todos) << c.text;
    EXPECT_EQ(r.Warnings(), c.warnings) << c.text;
  }
}

TEST(VcalReader, WarningsAndVersion) {
  Read none("BEGIN:VCALENDAR\r\n" + std::string(kEvent) +
            "END:VEVENT\r\nEND:VCALENDAR\r\n");
  EXPECT_EQ(none.code, 0u);
  EXPECT_EQ(none.versionFound, 0u);
  EXPECT_EQ(none.Warnings(), "Warning: \"VERSION\" property is missing\n");
  Read empty(Cal(""));
  EXPECT_EQ(empty.code, 0u);
  EXPECT_EQ(empty.Warnings(), "Warning, line 3: no VEVENT or VTODO in VCALENDAR\n");
  Read form("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENTX\r\n"
            "DTSTART:19990101T100000Z\r\nDTEND:19990101T110000Z\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n");
  EXPECT_EQ(form.code, 0u);
  EXPECT_EQ(form.Warnings(), "Warning, line 3: property value is not valid\n");
  EXPECT_EQ(Items(form.tree->firstCalendar->firstEvent).size(), 1u);
  // A VTODO needs no start or end.
  Read todo(Cal("BEGIN:VTODO\r\nSUMMARY:x\r\nEND:VTODO\r\n"));
  EXPECT_EQ(todo.code, 0u);
  EXPECT_EQ(todo.tree->todosKept, 1u);
}

TEST(VcalReader, ArgumentsAndProgress) {
  ParseTreeHandle* tree = nullptr;
  char* errors = nullptr;
  char* warnings = nullptr;
  uint32_t found = 0;
  char version[VCAL_VERSION_SIZE];
  Source src{Cal(std::string(kEvent) + "END:VEVENT\r\n"), 0};
  EXPECT_EQ(vCal_ParseTreeFromStreamGet(nullptr, &src, NextByte, &errors,
                                        &warnings, nullptr, nullptr, &found,
                                        version),
            VCAL_NO_HANDLE);
  EXPECT_EQ(vCal_ParseTreeFromStreamGet(&tree, &src, nullptr, &errors,
                                        &warnings, nullptr, nullptr, &found,
                                        version),
            VCAL_NO_GETFUNC);
  EXPECT_EQ(vCal_ParseTreeFromStreamGet(&tree, &src, NextByte, nullptr,
                                        &warnings, nullptr, nullptr, &found,
                                        version),
            VCAL_NO_ERRTEXT);
  static std::vector<uint32_t> reports;
  reports.clear();
  auto progress = [](uint32_t, uint32_t, uint32_t stage, uint32_t p) -> uint32_t {
    EXPECT_EQ(stage, 1u);
    reports.push_back(p);
    return 0;
  };
  EXPECT_EQ(vCal_ParseTreeFromStreamGet(&tree, &src, NextByte, &errors,
                                        &warnings, progress, nullptr, &found,
                                        version),
            VCAL_NO_COUNT);
  uint32_t count = 0;
  src.text = "junk\r\n" + src.text;
  ASSERT_EQ(vCal_ParseTreeFromStreamGet(&tree, &src, NextByte, &errors,
                                        &warnings, progress, &count, &found,
                                        version),
            0u);
  EXPECT_EQ(count, 1u);
  // A step of 30: the dropped line, then the item's two lines.
  EXPECT_EQ(reports, (std::vector<uint32_t>{30, 120}));
  DestroyParseTree(&tree);
  free(errors);
  free(warnings);
}

}  // namespace

namespace {

// The error text stays within the 65,535 bytes its users keep lengths in,
// and the items with errors are still dropped once it is full.
TEST(VcalReader, ErrorTextIsBounded) {
  std::string body;
  for (int i = 0; i < 1500; ++i)
    body += "BEGIN:VEVENT\r\nDTEND:19990101T100000Z\r\nEND:VEVENT\r\n";
  body += kEvent + std::string("END:VEVENT\r\n");
  body += "BEGIN:VEVENT\r\nSUMMARY:late\r\nEND:VEVENT\r\n";
  Read r(Cal(body));
  EXPECT_EQ(r.code, VCAL_HAS_ERRORS);
  EXPECT_LE(r.Errors().size(), 65535u);
  EXPECT_GT(r.Errors().size(), 60000u);
  EXPECT_EQ(r.Errors().back(), '\n');
  EXPECT_EQ(Items(r.tree->firstCalendar->firstEvent).size(), 1u);
  EXPECT_EQ(r.tree->eventsRead, 1502u);
}

}  // namespace
