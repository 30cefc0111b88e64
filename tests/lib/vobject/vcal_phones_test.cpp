// What real phone and PIM files do to the vCalendar reader and walkers:
// each case is a small text in the form a phone, a PIM or a sync server
// writes it, with what must come out of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/base/bk_date.h"
#include "lib/base/bk_list.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_convert.h"
#include "lib/vobject/vcal_nottaken.h"
#include "lib/vobject/vcal_writer.h"
#include "tests/lib/vobject/vcal_test_util.h"

using vcaltest::Minute;
using vcaltest::Read;

namespace {

// The first item of a one-item calendar through the walker.
struct Walked {
  Read read;
  PropertyParam p{};
  uint32_t code = 0;
  Walked(const std::string& calendarLines, const std::string& itemLines,
         bool todo = false, const std::string& eol = "\r\n")
      : read("BEGIN:VCALENDAR" + eol + "VERSION:1.0" + eol + calendarLines +
             (todo ? "BEGIN:VTODO" : "BEGIN:VEVENT") + eol + itemLines +
             (todo ? "END:VTODO" : "END:VEVENT") + eol + "END:VCALENDAR" + eol) {
    VEventNode* item = nullptr;
    code = read.tree == nullptr ? 0xDEAD
           : todo ? vCal_GetFirstTodo(read.tree->firstCalendar, &p, nullptr, &item)
                  : vCal_GetFirstEvent(read.tree->firstCalendar, &p, nullptr, &item);
  }
  ~Walked() { vCal_ReleasePropertyParam(&p); }
};

std::vector<BK_DATE> Dates(BK_LIST list) {
  std::vector<BK_DATE> out;
  BK_DATE d;
  for (uint32_t c = BK_ListGetFirst(list, nullptr, &d); c == 0;
       c = BK_ListGetNext(list, nullptr, &d))
    out.push_back(d);
  return out;
}

const char kStart[] = "DTSTART:20061005T080000Z\r\n";
const char kTimes[] = "DTSTART:20061005T080000Z\r\nDTEND:20061005T090000Z\r\n";

TEST(VcalPhones, CalendarLinesStopNothing) {
  struct Case {
    const char* name;
    std::string calendar;
    int32_t offsetMinutes;  // east of UTC, applied to a local DTSTART
  } cases[] = {
      {"daylight without names",
       "TZ:+01\r\nDAYLIGHT:TRUE;+02;20060326T010000Z;20061029T010000Z;;\r\n", 60},
      {"several daylight lines",
       "DAYLIGHT:TRUE;+02;20060326T010000Z;20061029T010000Z;;\r\n"
       "DAYLIGHT:TRUE;+02;20070325T010000Z;20071028T010000Z;;\r\nTZ:+02\r\n",
       120},
      {"zone as +hhmm", "TZ:+0124\r\n", 84},
      {"zone as -hhmm", "TZ:-0500\r\n", -300},
  };
  for (const Case& k : cases) {
    Walked w(k.calendar, "DTSTART:20061005T080000\r\nDTEND:20061005T090000\r\n");
    EXPECT_EQ(w.read.code, 0u) << k.name << "\n" << w.read.Errors();
    ASSERT_EQ(w.code, 0u) << k.name;
    EXPECT_EQ(static_cast<int64_t>(w.p.DtStart),
              static_cast<int64_t>(Minute(2006, 10, 5, 8)) - k.offsetMinutes)
        << k.name;
  }
}

TEST(VcalPhones, ItemsPhonesWrite) {
  // An event without DTEND, or ending as it starts, is the shortest entry.
  {
    Walked w("", kStart);
    EXPECT_EQ(w.read.Errors(), "");
    ASSERT_EQ(w.code, 0u);
    EXPECT_EQ(w.p.DtEnd, w.p.DtStart + 1);
  }
  {
    Walked w("", std::string(kStart) + "DTEND:20061005T080000Z\r\n");
    ASSERT_EQ(w.code, 0u);
    EXPECT_EQ(w.p.DtEnd, w.p.DtStart + 1);
  }
  // Empty DUE, COMPLETED, STATUS and CATEGORIES of a to-do are absent.
  {
    Walked w("", "SUMMARY:Gorusme\r\nDESCRIPTION:\r\nDUE:\r\nCOMPLETED:\r\n"
                 "STATUS:\r\nCATEGORIES:\r\nRRULE:\r\nPRIORITY:2\r\n",
             true);
    EXPECT_EQ(w.read.Errors(), "");
    ASSERT_EQ(w.code, 0u);
    EXPECT_EQ(w.p.Present.slot[VCAL_S_DUE], 0u);
    EXPECT_EQ(w.p.Present.slot[VCAL_S_COMPLETED], 0u);
    EXPECT_EQ(w.p.Present.slot[VCAL_S_RRULE], 0u);
    EXPECT_STREQ(w.p.Summary, "Gorusme");
  }
  // CATEGORIES words outside the list are passed over, listed ones kept.
  {
    Walked w("", std::string(kTimes) + "CATEGORIES:X-Test;HOLIDAY\r\n");
    ASSERT_EQ(w.code, 0u) << w.read.Errors();
    EXPECT_EQ(w.p.Category, 1u);
  }
  {
    Walked w("", std::string(kTimes) + "CATEGORIES:Business\r\n");
    ASSERT_EQ(w.code, 0u) << w.read.Errors();
    EXPECT_EQ(w.p.Category, 0u);
  }
}

TEST(VcalPhones, MonthlyRules) {
  struct Case {
    const char* name;
    std::string lines;
    size_t dates;
    uint16_t firstDay, firstMonth;  // month 1-12
  } cases[] = {
      // Every third month on the last Thursday, up to an end date.
      {"MP with 1- and end date",
       "DTSTART:20050520T180000Z\r\nDTEND:20050520T190000Z\r\n"
       "RRULE:MP3 1- TH 20061231T000000\r\n", 7, 26, 5},
      {"MP with 1+ and end date",
       "DTSTART:20050505T180000Z\r\nDTEND:20050505T190000Z\r\n"
       "RRULE:MP1 1+ TH 20050930T000000\r\n", 5, 5, 5},
      {"MD day with +", std::string(kTimes) + "RRULE:MD1 13+ #3\r\n", 3, 13, 10},
      {"MD days with + and end date",
       std::string(kTimes) + "RRULE:MD1 13+ 20+ 20061231T000000\r\n", 6, 13, 10},
      // "No end" written as 2100 ends at the agenda's own limits.
      {"end date in 2100",
       std::string(kTimes) + "RRULE:MP1 1+ TH 21001231T000000\r\n", 24, 5, 10},
  };
  for (const Case& k : cases) {
    Walked w("", k.lines);
    EXPECT_EQ(w.read.Errors(), "") << k.name;
    ASSERT_EQ(w.code, 0u) << k.name;
    ASSERT_EQ(w.p.Present.slot[VCAL_S_RRULE], 1u) << k.name;
    std::vector<BK_DATE> d = Dates(w.p.RRuleDates);
    EXPECT_EQ(d.size(), k.dates) << k.name;
    if (d.empty()) continue;
    EXPECT_EQ(d[0].day, k.firstDay) << k.name;
    EXPECT_EQ(d[0].month + 1, k.firstMonth) << k.name;
    for (const BK_DATE& x : d) EXPECT_LE(x.year, 2037) << k.name;
  }
}

// An item read from a file has no UID text of ours: its record claims
// none, so it can be written out again.
TEST(VcalPhones, ReadItemsCanBeWrittenAgain) {
  Walked w("", std::string(kTimes) + "UID:20061004T174515Z-619750-H2_Board\r\n"
               "SUMMARY:Test appointment\r\n");
  ASSERT_EQ(w.code, 0u);
  EXPECT_EQ(w.p.Present.slot[VCAL_S_UID], 0u);
  ParseTreeHandle* tree = nullptr;
  ASSERT_EQ(vCal_AddxItemInfoToPTree(&tree, &w.p, VCAL_ITEM_EVENT, 0), 0u);
  uint32_t code = 0;
  std::string text = vcaltest::Write(tree, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_NE(text.find("SUMMARY:Test appointment\r\n"), std::string::npos) << text;
  DestroyParseTree(&tree);
}

// A quoted-printable soft break followed by an empty line: with LF line
// ends as with CR LF, the empty line ends the value and the next property
// stays a property of its own.
TEST(VcalPhones, SoftBreakBeforeAnEmptyLine) {
  for (const std::string eol : {"\r\n", "\n"}) {
    Walked w("", "DTSTART:20061005T080000Z" + eol + "DTEND:20061005T090000Z" +
                     eol + "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:first=" + eol +
                     eol + "SUMMARY:kept" + eol,
             false, eol);
    ASSERT_EQ(w.code, 0u) << (eol.size() == 1 ? "LF" : "CRLF") << w.read.Errors();
    EXPECT_STREQ(w.p.Description, "first") << (eol.size() == 1 ? "LF" : "CRLF");
    EXPECT_STREQ(w.p.Summary, "kept") << (eol.size() == 1 ? "LF" : "CRLF");
  }
}

}  // namespace

namespace {

// Items the reader drops are listed in the tree with their line, summary
// and a reason a user understands; the items around them stay.
TEST(VcalPhones, DroppedItemsAreListed) {
  struct Case {
    const char* name;
    std::string item;
    std::string reason;
  } cases[] = {
      {"start before 1991",
       "DTSTART:19811227T230000Z\r\nDTEND:19811228T225900Z\r\nSUMMARY:John Doe\r\n",
       "starts before 1991"},
      {"yearly, every repeat before 1991",
       "DTSTART:19811227T230000Z\r\nDTEND:19811228T225900Z\r\nSUMMARY:John Doe\r\n"
       "RRULE:YM1 #10\r\n",
       "starts before 1991"},
      {"monthly from before 1991",
       "DTSTART:19850105T080000Z\r\nSUMMARY:John Doe\r\nRRULE:MD1 5 #0\r\n",
       "starts before 1991"},
      {"alarm before 1991",
       std::string(kTimes) + "SUMMARY:John Doe\r\nDALARM:19850519T090000Z\r\n",
       "DALARM lies before 1991"},
      {"no start", "DTEND:20061005T090000Z\r\nSUMMARY:John Doe\r\n",
       "no start time"},
      {"rule not understood",
       std::string(kTimes) + "SUMMARY:John Doe\r\nRRULE:MAILTO:a@b.c#17\r\n",
       "its repeat rule (RRULE) is not understood"},
      // A line that gives the item's times refuses it when broken.
      {"broken time line",
       std::string(kStart) + "SUMMARY:John Doe\r\nDTEND;TZID=Europe/Oslo\r\n",
       "its DTEND line is broken (no ':')"},
      {"broken rule line",
       std::string(kTimes) + "SUMMARY:John Doe\r\nRRULE;X-RULE=1\r\n",
       "its RRULE line is broken (no ':')"},
      // A calendar's property inside an item refuses it, broken or not.
      {"calendar property without ':'",
       std::string(kTimes) + "SUMMARY:John Doe\r\nTZ;X=1\r\n",
       "its TZ line is broken (no ':')"},
      // A STATUS given twice stays a fault of the item.
      {"status twice",
       std::string(kTimes) + "SUMMARY:John Doe\r\nSTATUS:SENT\r\nSTATUS:X-\r\n",
       "STATUS is given twice"},
      // An all-day start on a day that does not exist.
      {"date without time that does not exist",
       "DTSTART:20070230\r\nDTEND:20070230\r\nSUMMARY:John Doe\r\n",
       "its DTSTART date or time is not valid"},
      {"twice", std::string(kTimes) + "SUMMARY:John Doe\r\nSUMMARY:again\r\n",
       "SUMMARY is given twice"},
      {"quoted-printable summary",
       std::string(kTimes) + "SUMMARY;ENCODING=QUOTED-PRINTABLE:John=20Doe\r\n"
       "DTSTART:20061006T080000Z\r\n",
       "DTSTART is given twice"},
  };
  for (const Case& k : cases) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
                       "BEGIN:VEVENT\r\n" + std::string(kTimes) +
                       "SUMMARY:before\r\nEND:VEVENT\r\n"
                       "BEGIN:VEVENT\r\n" + k.item + "END:VEVENT\r\n"
                       "BEGIN:VEVENT\r\n" + std::string(kTimes) +
                       "SUMMARY:after\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    Read r(text);
    ASSERT_NE(r.tree, nullptr) << k.name;
    EXPECT_EQ(r.tree->eventsKept, 2u) << k.name;
    const vCalNotTaken* n = r.tree->notTaken;
    ASSERT_NE(n, nullptr) << k.name;
    EXPECT_EQ(n->line, 8u) << k.name;
    EXPECT_EQ(n->kind, VCAL_ITEM_EVENT) << k.name;
    EXPECT_STREQ(n->summary, "John Doe") << k.name;
    EXPECT_EQ(std::string(n->reason), k.reason) << k.name;
    EXPECT_EQ(n->next, nullptr) << k.name;
  }
  // A text that ends inside an item.
  Read cut("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VTODO\r\nSUMMARY:half");
  ASSERT_NE(cut.tree, nullptr);
  ASSERT_NE(cut.tree->notTaken, nullptr);
  EXPECT_EQ(cut.tree->notTaken->line, 3u);
  EXPECT_EQ(cut.tree->notTaken->kind, VCAL_ITEM_TODO);
  EXPECT_STREQ(cut.tree->notTaken->reason, "the text ends inside it");
}

}  // namespace

namespace {

// A calendar of another version among vCalendar 1.0 ones is passed over
// with its items listed; the read goes on with the next calendar, and the
// version read stays "1.0" whichever comes first.
TEST(VcalPhones, CalendarOfAnotherVersionStopsNothing) {
  const std::string other =
      "BEGIN:VCALENDAR\r\nMETHOD:PUBLISH\r\nVERSION:2.0\r\n"
      "BEGIN:VEVENT\r\nSUMMARY:Coffee with Jason\r\n"
      "DTSTART;TZID=Europe/Berlin;VALUE=DATE-TIME:20161229T113000\r\n"
      "BEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\nEND:VEVENT\r\n"
      "BEGIN:VTODO\r\nSUMMARY:Call\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
  const std::string ours = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\n" +
                           std::string(kTimes) +
                           "SUMMARY:kept\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  for (bool otherFirst : {true, false}) {
    Read r(otherFirst ? other + ours : ours + other);
    EXPECT_EQ(r.code, 0u) << r.Errors();
    ASSERT_NE(r.tree, nullptr);
    EXPECT_STREQ(r.version, "1.0");
    EXPECT_EQ(r.versionFound, 1u);
    EXPECT_EQ(r.tree->calendarsEnded, 2u);
    EXPECT_EQ(r.tree->eventsKept, 1u);
    uint32_t shift = otherFirst ? 0 : 8;  // lines of our calendar before
    std::vector<std::string> listed;
    for (const vCalNotTaken* n = r.tree->notTaken; n != nullptr; n = n->next)
      listed.push_back(std::to_string(n->line - shift) + "|" + n->summary + "|" +
                       n->reason);
    EXPECT_EQ(listed, (std::vector<std::string>{
                          "4|Coffee with Jason|not a vCalendar 1.0 item",
                          "11|Call|not a vCalendar 1.0 item"}));
  }
  // Only calendars of another version: the text is refused.
  Read only(other);
  EXPECT_EQ(only.code, VCAL_BAD_VERSION);
  EXPECT_EQ(only.tree, nullptr);
  EXPECT_STREQ(only.version, "2.0");
}

}  // namespace

namespace {

// Components this reader does not take stop nothing: a VJOURNAL or
// VTIMEZONE between items is passed over (the VJOURNAL listed), a VALARM
// inside an item is passed over and the item kept.
TEST(VcalPhones, OtherComponentsStopNothing) {
  Read r("BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
         "BEGIN:VJOURNAL\r\nSUMMARY:Diary\r\nBEGIN:X\r\nEND:X\r\nEND:VJOURNAL\r\n"
         "BEGIN:VEVENT\r\n" + std::string(kTimes) + "SUMMARY:with alarm\r\n"
         "BEGIN:VALARM\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
         "BEGIN:VTIMEZONE\r\nTZID:X\r\nEND:VTIMEZONE\r\n"
         "BEGIN:VTODO\r\nSUMMARY:after\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
  EXPECT_EQ(r.code, VCAL_HAS_ERRORS);
  EXPECT_EQ(r.Errors(), "Error, line 3: unknown BEGIN\nError, line 16: unknown BEGIN\n");
  ASSERT_NE(r.tree, nullptr);
  EXPECT_EQ(r.tree->eventsKept, 1u);
  EXPECT_EQ(r.tree->todosKept, 1u);
  std::vector<std::string> listed;
  for (const vCalNotTaken* n = r.tree->notTaken; n != nullptr; n = n->next)
    listed.push_back(std::to_string(n->line) + "|" + std::to_string(n->kind) +
                     "|" + n->summary + "|" + n->reason);
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "3|0|Diary|not a vCalendar 1.0 item"}));
}

}  // namespace

namespace {

// An item closed by another END line is dropped and listed; the read goes
// on with the next item, or ends the calendar at END:VCALENDAR.
TEST(VcalPhones, ItemWithoutItsEndStopsNothing) {
  Read r("BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
         "BEGIN:VEVENT\r\n" + std::string(kTimes) + "SUMMARY:cut\r\nEND:VTODO\r\n"
         "SUMMARY:stray\r\n"
         "BEGIN:VEVENT\r\n" + std::string(kTimes) + "SUMMARY:whole\r\nEND:VEVENT\r\n"
         "BEGIN:VTODO\r\nSUMMARY:open\r\nEND:VCALENDAR\r\n"
         "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VTODO\r\nSUMMARY:next\r\n"
         "END:VTODO\r\nEND:VCALENDAR\r\n");
  EXPECT_EQ(r.code, VCAL_HAS_ERRORS) << r.Errors();
  ASSERT_NE(r.tree, nullptr);
  EXPECT_EQ(r.tree->calendarsEnded, 2u);
  EXPECT_EQ(r.tree->eventsKept, 1u);
  EXPECT_EQ(r.tree->todosKept, 1u);
  std::vector<std::string> listed;
  for (const vCalNotTaken* n = r.tree->notTaken; n != nullptr; n = n->next)
    listed.push_back(std::to_string(n->line) + "|" + n->summary + "|" + n->reason);
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "3|cut|it is not closed by its own END line",
                        "14|open|it is not closed by its own END line"}));
}

}  // namespace

namespace {

// The lines of the first item as the reader kept them, line ends cut.
std::vector<std::string> ItemLines(const Read& r, std::initializer_list<uint16_t> ids) {
  std::vector<std::string> out;
  if (r.tree == nullptr || r.tree->firstCalendar == nullptr ||
      r.tree->firstCalendar->firstEvent == nullptr)
    return out;
  for (uint16_t id : ids)
    for (PropertyNode* n = r.tree->firstCalendar->firstEvent->properties; n != nullptr;
         n = n->next)
      if (n->id == id) {
        std::string text = n->text;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        out.push_back(text);
      }
  return out;
}

// Birthdays and anniversaries from phones start in the year they first
// happened; a yearly rule brings them into the years the agenda holds, with
// their end and alarms, and the repeats before 1991 off their count.
TEST(VcalPhones, YearlyItemsBegunBefore1991KeepTheirLaterDates) {
  struct Case {
    const char* name;
    std::string item;
    std::vector<std::string> lines;  // DTSTART, DTEND, RRULE, DALARM as kept
  } cases[] = {
      {"birthday",
       "DTSTART:19811227T230000Z\r\nDTEND:19811228T225900Z\r\nRRULE:YM1 #0\r\n"
       "DALARM:19811227T090000Z\r\n",
       {"DTSTART:19911227T230000Z", "DTEND:19911228T225900Z", "RRULE:YM1 #0",
        "DALARM:19911227T090000Z"}},
      {"every second year", "DTSTART:19860519T100000Z\r\nRRULE:YM2 #0\r\n",
       {"DTSTART:19920519T100000Z", "RRULE:YM2 #0"}},
      {"a count loses the repeats before 1991",
       "DTSTART:19810301T100000Z\r\nDTEND:19810301T110000Z\r\nRRULE:YM1 #20\r\n",
       {"DTSTART:19910301T100000Z", "DTEND:19910301T110000Z", "RRULE:YM1 #10"}},
      {"two months a year", "DTSTART:19810601T100000Z\r\nRRULE:YM1 6 7 #30\r\n",
       {"DTSTART:19910601T100000Z", "RRULE:YM1 6 7 #10"}},
      {"29 February waits for a leap year", "DTSTART:19840229T100000Z\r\nRRULE:YM1 #0\r\n",
       {"DTSTART:19920229T100000Z", "RRULE:YM1 #0"}},
      {"by day of the year", "DTSTART:19900521T100000Z\r\nRRULE:YD1 141 #0\r\n",
       {"DTSTART:19910521T100000Z", "RRULE:YD1 141 #0"}},
      {"an end date from 1991 on",
       "DTSTART:19850519T100000Z\r\nRRULE:YM1 19951231T000000\r\n",
       {"DTSTART:19910519T100000Z", "RRULE:YM1 19951231T000000"}},
      {"a start in range moves nothing",
       "DTSTART:19950519T100000Z\r\nDTEND:19950519T110000Z\r\nRRULE:YM1 #3\r\n",
       {"DTSTART:19950519T100000Z", "DTEND:19950519T110000Z", "RRULE:YM1 #3"}},
  };
  for (const Case& c : cases) {
    Read r("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nSUMMARY:Anna\r\n" + c.item +
           "END:VEVENT\r\nEND:VCALENDAR\r\n");
    ASSERT_NE(r.tree, nullptr) << c.name;
    EXPECT_EQ(r.code, 0u) << c.name << r.Errors();
    EXPECT_EQ(r.tree->eventsKept, 1u) << c.name;
    EXPECT_EQ(r.tree->notTaken, nullptr) << c.name;
    EXPECT_EQ(ItemLines(r, {VCAL_P_DTSTART, VCAL_P_DTEND, VCAL_P_RRULE, VCAL_P_DALARM}), c.lines)
        << c.name;
  }
  // The walker gives the moved start; the rule's dates follow it.
  Walked w("", "SUMMARY:Anna\r\nDTSTART:19811227T230000Z\r\nDTEND:19811228T225900Z\r\n"
               "RRULE:YM1 #0\r\n");
  ASSERT_EQ(w.code, 0u);
  EXPECT_EQ(w.p.DtStart, Minute(1991, 12, 27, 23, 0));
  EXPECT_EQ(w.p.DtEnd, Minute(1991, 12, 28, 22, 59));
}

}  // namespace

namespace {

// All-day items as phones and PIMs write them, with dates without a time:
// an event becomes a day event over its days (the end date is its last
// day), a to-do is due at the end of its day. The times are local: the
// calendar's zone applies.
TEST(VcalPhones, DatesWithoutTimeAreAllDayItems) {
  const uint32_t day = Minute(2007, 11, 29);
  struct Case {
    const char* name;
    std::string calendar;
    std::string item;
    uint32_t start, end;
    uint16_t category;
  } cases[] = {
      {"one day, the date written twice", "",
       "DTSTART:20071129\r\nDTEND:20071129\r\n", day, day + 1440, 4},
      {"three days", "", "DTSTART:20071129\r\nDTEND:20071201\r\n", day,
       Minute(2007, 12, 2), 4},
      {"no end: one day", "", "DTSTART:20071129\r\n", day, day + 1440, 4},
      {"dates as parameters say", "",
       "DTSTART;VALUE=DATE:20071129\r\nDTEND;VALUE=DATE: 20071129  \r\n", day,
       day + 1440, 4},
      {"local midnight of the calendar's zone", "TZ:+01\r\n",
       "DTSTART:20071129\r\nDTEND:20071129\r\n", day - 60, day + 1440 - 60, 4},
      {"end of February in a leap year", "",
       "DTSTART:20080229\r\nDTEND:20080229\r\n", Minute(2008, 2, 29),
       Minute(2008, 3, 1), 4},
      {"end of the year", "", "DTSTART:20071231\r\nDTEND:20071231\r\n",
       Minute(2007, 12, 31), Minute(2008, 1, 1), 4},
      {"a holiday stays a holiday", "",
       "DTSTART:20071129\r\nDTEND:20071129\r\nCATEGORIES:HOLIDAY\r\n", day,
       day + 1440, 1},
      {"a daily note stays a daily note", "",
       "DTSTART:20071129\r\nDTEND:20071129\r\nCATEGORIES:MISCELLANEOUS\r\n", day,
       day + 1440, 3},
      {"business all day is a day event", "",
       "DTSTART:20071129\r\nDTEND:20071129\r\nCATEGORIES:BUSINESS\r\n", day,
       day + 1440, 4},
      // A date with a timed end: a timed entry from the day's first minute.
      {"date start, timed end", "", "DTSTART:20071129\r\nDTEND:20071129T100000\r\n",
       day, day + 600, 0},
      // A birthday begun before 1991, moved by its yearly rule.
      {"birthday from 1981", "",
       "DTSTART:19811227\r\nDTEND:19811227\r\nRRULE:YM1 #0\r\n",
       Minute(1991, 12, 27), Minute(1991, 12, 28), 4},
  };
  for (const Case& k : cases) {
    Walked w(k.calendar, "SUMMARY:Trip\r\n" + k.item);
    EXPECT_EQ(w.read.code, 0u) << k.name << "\n" << w.read.Errors();
    EXPECT_EQ(w.read.Errors(), "") << k.name;
    ASSERT_EQ(w.code, 0u) << k.name;
    EXPECT_EQ(w.read.tree->notTaken, nullptr) << k.name;
    EXPECT_EQ(w.p.DtStart, k.start) << k.name;
    EXPECT_EQ(w.p.DtEnd, k.end) << k.name;
    EXPECT_EQ(w.p.Category, k.category) << k.name;
  }
  // To-dos: started at the day's first minute, due at its last.
  {
    Walked w("", "SUMMARY:Pay\r\nDTSTART:20071128\r\nDUE:20071129\r\n", true);
    EXPECT_EQ(w.read.code, 0u) << w.read.Errors();
    ASSERT_EQ(w.code, 0u);
    EXPECT_EQ(w.p.DtStart, Minute(2007, 11, 28));
    ASSERT_EQ(w.p.Present.slot[VCAL_S_DUE], 1u);
    EXPECT_EQ(w.p.Due, Minute(2007, 11, 29, 23, 59));
  }
  {
    Walked w("", "SUMMARY:Pay\r\nDTEND:20071129\r\n", true);
    ASSERT_EQ(w.code, 0u) << w.read.Errors();
    ASSERT_EQ(w.p.Present.slot[VCAL_S_DTEND], 1u);
    EXPECT_EQ(w.p.DtEnd, Minute(2007, 11, 29, 23, 59));
  }
  // Its end beyond the agenda's last day (30 November 2037) refuses the
  // item, as a timed end there does.
  {
    Read r("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nSUMMARY:Late\r\n"
           "DTSTART:20371130\r\nDTEND:20371130\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    ASSERT_NE(r.tree, nullptr);
    EXPECT_EQ(r.tree->eventsKept, 0u);
    ASSERT_NE(r.tree->notTaken, nullptr);
    EXPECT_STREQ(r.tree->notTaken->reason, "its DTEND date or time is not valid");
  }
}

// A value the item can do without is left out and the item kept: a line
// without its ':' (an ATTENDEE cut in two, as a phone writes it), a STATUS
// word outside the listed ones, a bad value of a property whose faults are
// warnings (it used to stop the item when it was made). Each is listed as a value left out of a kept
// item, with the item's line and summary; the reader's finding becomes a
// warning.
TEST(VcalPhones, ValuesLeftOutOfKeptItems) {
  struct Case {
    const char* name;
    bool todo;
    std::string item;
    std::string reason;
    std::string warning;
  } cases[] = {
      {"attendee cut before its ':'", false,
       "ATTENDEE;ROLE=ORGANIZER;STATUS=NEEDS ACTION;RSVP=NO:havardw\r\n"
       "ATTENDEE;ROLE=ATTENDEE;STATUS=NEEDS\r\n"
       "ACTION;RSVP=YES;EXPECT=FYI:test@example.com\r\n",
       "its ATTENDEE line is broken (no ':') and was left out",
       "Warning, line 9: missing or misplaced ':'\n"
       "Warning, line 10: unknown property\n"},
      {"location without ':'", false, "LOCATION;CHARSET=UTF-8\r\n",
       "its LOCATION line is broken (no ':') and was left out",
       "Warning, line 8: missing or misplaced ':'\n"},
      {"created date without ':' (a warning before, and lost at import)", false,
       "DCREATED\r\n", "its DCREATED line is broken (no ':') and was left out",
       "Warning, line 8: missing or misplaced ':'\n"},
      {"created date of another form (a warning before, and lost at import)", false,
       "DCREATED:2006-10-04\r\n", "its DCREATED value is not valid and was left out",
       "Warning, line 8: Date or Time value is not valid\n"},
      {"created before 1991", true, "DCREATED:19850101T000000Z\r\n",
       "its DCREATED value is not valid and was left out",
       "Warning, line 8: year is outside of system range (1991-2037)\n"},
      {"repeat number without digits", false, "RNUM:x\r\n",
       "its RNUM value is not valid and was left out",
       "Warning, line 8: missing property value at position 5\n"},
      {"event status with an underscore", false, "STATUS:NEEDS_ACTION\r\n",
       "its STATUS value NEEDS_ACTION is not known and was left out",
       "Warning, line 8: property value is not valid\n"},
      {"to-do status of another standard", true, "STATUS:IN-PROCESS\r\n",
       "its STATUS value IN-PROCESS is not known and was left out",
       "Warning, line 8: property value is not valid\n"},
      {"status with more after the word", true, "STATUS:SENT;X\r\n",
       "its STATUS value SENT;X is not known and was left out",
       "Warning, line 8: illegal character at position 11\n"},
  };
  for (const Case& k : cases) {
    const char* kind = k.todo ? "VTODO" : "VEVENT";
    Read r(std::string("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:") + kind +
           "\r\nSUMMARY:Test appointment\r\n" + kTimes + "CLASS:PUBLIC\r\n" + k.item +
           "PRIORITY:2\r\nEND:" + kind + "\r\nEND:VCALENDAR\r\n");
    EXPECT_EQ(r.code, 0u) << k.name << r.Errors();
    ASSERT_NE(r.tree, nullptr) << k.name;
    EXPECT_EQ(r.Warnings(), k.warning) << k.name;
    EXPECT_EQ(k.todo ? r.tree->todosKept : r.tree->eventsKept, 1u) << k.name;
    const vCalNotTaken* n = r.tree->notTaken;
    ASSERT_NE(n, nullptr) << k.name;
    EXPECT_EQ(n->line, 3u) << k.name;
    EXPECT_EQ(n->kind, k.todo ? VCAL_ITEM_TODO : VCAL_ITEM_EVENT) << k.name;
    EXPECT_EQ(n->itemKept, 1u) << k.name;
    EXPECT_STREQ(n->summary, "Test appointment") << k.name;
    EXPECT_EQ(std::string(n->reason), k.reason) << k.name;
    EXPECT_EQ(n->next, nullptr) << k.name;
    EXPECT_EQ(vCal_CountItemsNotTaken(r.tree->notTaken), 0u) << k.name;
    // The rest of the item is read as written; the value left out is at its
    // default (absent).
    PropertyParam p{};
    VCalendarNode* c = r.tree->firstCalendar;
    ASSERT_EQ(k.todo ? vCal_GetFirstTodo(c, &p, nullptr, nullptr)
                     : vCal_GetFirstEvent(c, &p, nullptr, nullptr),
              0u)
        << k.name;
    EXPECT_STREQ(p.Summary, "Test appointment") << k.name;
    EXPECT_EQ(p.DtStart, Minute(2006, 10, 5, 8)) << k.name;
    EXPECT_EQ(p.Present.slot[VCAL_S_CLASS], 1u) << k.name;
    EXPECT_EQ(p.Present.slot[VCAL_S_PRIORITY], 1u) << k.name;
    EXPECT_EQ(p.Present.slot[VCAL_S_STATUS], 0u) << k.name;
    EXPECT_EQ(p.Present.slot[VCAL_S_LOCATION], 0u) << k.name;
    EXPECT_EQ(p.Present.slot[VCAL_S_DCREATED], 0u) << k.name;
    EXPECT_EQ(p.Present.slot[VCAL_S_RNUM], 0u) << k.name;
    if (k.item.compare(0, 8, "ATTENDEE") == 0) {
      EXPECT_STREQ(p.Attendee, "havardw") << k.name;
    }
    vCal_ReleasePropertyParam(&p);
  }
  // Parameters of an ATTENDEE line hold no value the agenda keeps: words
  // outside the listed ones stop nothing and lose nothing.
  {
    Walked w("", std::string(kTimes) +
                     "ATTENDEE;ROLE=CHAIR;STATUS=NEEDS_ACTION;RSVP=MAYBE;EXPECT=X:a@b.c\r\n");
    EXPECT_EQ(w.read.code, 0u) << w.read.Errors();
    EXPECT_EQ(w.read.Warnings(), "");
    ASSERT_EQ(w.code, 0u);
    EXPECT_EQ(w.read.tree->notTaken, nullptr);
    EXPECT_STREQ(w.p.Attendee, "a@b.c");
  }
  // An item refused for another fault is listed once, as an item.
  {
    Read r("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nSUMMARY:Two faults\r\n"
           "STATUS:NEEDS_ACTION\r\nDTEND:20061005T090000Z\r\nEND:VEVENT\r\n"
           "END:VCALENDAR\r\n");
    ASSERT_NE(r.tree, nullptr);
    EXPECT_EQ(r.tree->eventsKept, 0u);
    ASSERT_NE(r.tree->notTaken, nullptr);
    EXPECT_EQ(r.tree->notTaken->itemKept, 0u);
    EXPECT_STREQ(r.tree->notTaken->reason, "no start time");
    EXPECT_EQ(r.tree->notTaken->next, nullptr);
  }
}

}  // namespace
