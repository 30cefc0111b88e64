// Parse-tree items to flat item records: time zones, value maps, texts,
// range checks, walkers and occurrence lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/api/velapi_ids.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_convert.h"
#include "tests/lib/vobject/vcal_test_util.h"

using vcaltest::Minute;
using vcaltest::Read;

namespace {

// The first event of a calendar read from text, converted by the walker.
struct First {
  // Declared before p, so it is destroyed after it: ~First releases the converted record while the
  // parse tree still exists.
  Read read;
  // Zeroed, so the destructor can release it even when the text gave no tree and no walker ran.
  PropertyParam p{};
  uint32_t code = 0;
  // Both line arguments are pasted in as they stand, so each must end its lines with CRLF.
  // eventLines may also close the item and open another, since the constructor's closing END line
  // then ends the last one.
  First(const std::string& calendarLines, const std::string& eventLines,
        const int32_t* fallback = nullptr, bool todo = false)
      : read("BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + calendarLines +
             (todo ? "BEGIN:VTODO\r\n" : "BEGIN:VEVENT\r\n") + eventLines +
             (todo ? "END:VTODO\r\n" : "END:VEVENT\r\n") + "END:VCALENDAR\r\n") {
    VEventNode* item = nullptr;
    // 0xDEAD marks text that gave no tree. A test that asserts code 0 then stops there, and
    // firstCalendar is not read through a null pointer.
    code = read.tree == nullptr ? 0xDEAD
           : todo ? vCal_GetFirstTodo(read.tree->firstCalendar, &p, fallback, &item)
                  : vCal_GetFirstEvent(read.tree->firstCalendar, &p, fallback, &item);
  }
  ~First() { vCal_ReleasePropertyParam(&p); }
};

// Without a trailing Z these are local times, 14:00 to 15:00, so the calendar's TZ line or the
// fallback offset moves them. With neither they count as UTC.
const char kTimes[] = "DTSTART:19990315T140000\r\nDTEND:19990315T150000\r\n";

TEST(VcalConvert, TimeZones) {
  const uint32_t day = Minute(1999, 3, 15);
  {
    // UTC is local time minus the offset: 14:00 - (-5:00) = 19:00.
    First f("TZ:-05:00\r\n", kTimes);
    ASSERT_EQ(f.code, 0u);
    EXPECT_EQ(f.p.DtStart, day + 19 * 60);
  }
  {
    // The Z makes the times UTC already, so the same TZ line must leave 14:00 alone.
    First f("TZ:-05:00\r\n",
            "DTSTART:19990315T140000Z\r\nDTEND:19990315T150000Z\r\n");
    EXPECT_EQ(f.p.DtStart, day + 14 * 60);
  }
  {
    // The fallback is in minutes east of UTC. TZ:+13:00 is refused, so 60 applies and 14:00
    // becomes 13:00.
    const int32_t fallback = 60;
    First f("TZ:+13:00\r\n", kTimes, &fallback);  // out of range: the default
    EXPECT_EQ(f.p.DtStart, day + 13 * 60);
    // The fallback has a range limit too: 800 minutes is 13:20, which is refused just as +13:00
    // is, and 14:00 stays.
    const int32_t huge = 800;
    First g("", kTimes, &huge);  // neither usable: UTC
    EXPECT_EQ(g.p.DtStart, day + 14 * 60);
  }
  char* daylight = nullptr;
  int32_t offset = 0;
  PropertyNode dl{VCAL_P_DAYLIGHT,
                  const_cast<char*>("DAYLIGHT:TRUE;-04;19990404T020000;"
                                    "19991031T020000;EST;EDT\r\n"),
                  nullptr};
  // The zone line is linked ahead of the DAYLIGHT line, and one call collects both. The offset
  // comes from TZ, -(5 * 60 + 30) = -330, while the -4 in the text comes from DAYLIGHT.
  PropertyNode tz{VCAL_P_TZ, const_cast<char*>("TZ:-05:30\r\n"), &dl};
  ASSERT_EQ(GetDayLightTZ(&tz, &daylight, &offset), 0u);
  EXPECT_EQ(offset, -330);
  EXPECT_STREQ(daylight, "EST-4EDT");
  // The text is handed over to the caller, who frees it.
  free(daylight);
}

// A calendar whose DAYLIGHT line is read before a TZ line that cannot be:
// the TZ line stops nothing, the walkers go on to the items (none here) and
// nothing is left allocated.
TEST(VcalConvert, BadZoneAfterDaylightStopsNothing) {
  PropertyNode tz{VCAL_P_TZ, const_cast<char*>("TZ:none\r\n"), nullptr};
  // Linked in front of tz, so the daylight text has already been built when the unreadable zone is
  // met.
  PropertyNode dl{VCAL_P_DAYLIGHT,
                  const_cast<char*>("DAYLIGHT:TRUE;-04;19990404T020000;"
                                    "19991031T020000;EST;EDT\r\n"),
                  &tz};
  // Zeroed, so the calendar has no items and VCAL_NO_MORE here means the walk got past the zone
  // lines and found nothing.
  VCalendarNode calendar{};
  calendar.properties = &dl;
  PropertyParam p{};
  VEventNode* item = nullptr;
  EXPECT_EQ(vCal_GetFirstEvent(&calendar, &p, nullptr, &item), VCAL_NO_MORE);
  EXPECT_EQ(vCal_GetNextTodo(&calendar, &p, nullptr, &item), VCAL_NO_MORE);
  BK_LIST list = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(vCal_CreateEventPropertyParamHList(&calendar, &list, nullptr, 3, &count),
            0u);
  // With no events the builder may leave the list null or create an empty one; the test accepts
  // both.
  if (list != nullptr) BK_ListDestroy(&list);
  EXPECT_EQ(count, 0u);
}

TEST(VcalConvert, ValueMaps) {
  struct Cat {
    const char* line;
    uint16_t category;
  };
  // The first known value decides: MISCELLANEOUS;HOLIDAY gives 3 although HOLIDAY alone gives 1.
  // The last row shows that lower case and a doubled space are accepted.
  for (const Cat& c : {Cat{"CATEGORIES:MEETING;HOLIDAY", 1},
                       Cat{"CATEGORIES:TRAVEL;MISCELLANEOUS", 4},
                       Cat{"CATEGORIES:MISCELLANEOUS;HOLIDAY", 3},
                       Cat{"CATEGORIES:BUSINESS", 0},
                       Cat{"CATEGORIES:sick  day", 4}}) {
    // 99 is none of the expected results, so a call that returns 0 without writing the category
    // fails the comparison.
    uint16_t category = 99;
    ASSERT_EQ(GetCategories(&category, c.line), 0u) << c.line;
    EXPECT_EQ(category, c.category) << c.line;
  }
  struct Level {
    const char* line;
    uint32_t code, event, todo;
  };
  // Events and to-dos number the levels in opposite directions, so the two results add up to 4 and
  // only PRIVATE is 2 in both. A parameter before the colon gives VCAL_BAD_CLASS even with the
  // value PUBLIC; a missing colon gives VCAL_BAD_PROPERTY.
  for (const Level& c : {Level{"CLASS:PUBLIC", 0, 3, 1},
                         Level{"CLASS:private", 0, 2, 2},
                         Level{"CLASS:CONFIDENTIAL", 0, 1, 3},
                         Level{"CLASS:X-", VCAL_BAD_CLASS, 0, 0},
                         Level{"CLASS;X=Y:PUBLIC", VCAL_BAD_CLASS, 0, 0},
                         Level{"CLASS PUBLIC", VCAL_BAD_PROPERTY, 0, 0}}) {
    uint32_t e = 0, t = 0;
    EXPECT_EQ(GetClass(&e, c.line, VCAL_ITEM_EVENT), c.code) << c.line;
    EXPECT_EQ(GetClass(&t, c.line, VCAL_ITEM_TODO), c.code) << c.line;
    // The zeros in the failing rows are fillers and are not compared.
    if (c.code == 0) {
      EXPECT_EQ(e, c.event) << c.line;
      EXPECT_EQ(t, c.todo) << c.line;
    }
  }
  struct Prio {
    const char* line;
    uint32_t event, todo;
  };
  // An event's priority is one below the to-do's, so 50 gives 49. Zero stays 0 for both and does
  // not wrap round. The blank before 50 is skipped.
  for (const Prio& c : {Prio{"PRIORITY:1", 0, 1}, Prio{"PRIORITY:0", 0, 0},
                        Prio{"PRIORITY:A", 9, 10}, Prio{"PRIORITY: 50", 49, 50}}) {
    uint32_t e = 0, t = 0;
    ASSERT_EQ(GetPriorityFromStr(&e, c.line, VCAL_ITEM_EVENT), 0u);
    ASSERT_EQ(GetPriorityFromStr(&t, c.line, VCAL_ITEM_TODO), 0u);
    EXPECT_EQ(e, c.event) << c.line;
    EXPECT_EQ(t, c.todo) << c.line;
  }
  uint32_t p = 0;
  // A semicolon straight after the colon leaves no value to read, which is an error and not
  // priority 0.
  EXPECT_EQ(GetPriorityFromStr(&p, "PRIORITY:;", VCAL_ITEM_EVENT),
            VCAL_BAD_PROPERTY);
  // GetStatus is given no size, so the caller must supply a buffer of VCAL_STATUS_SIZE bytes.
  char status[VCAL_STATUS_SIZE];
  // The text is put in upper case, the run of blanks shrinks to one, and reading stops at the
  // semicolon.
  ASSERT_EQ(GetStatus(status, "STATUS:needs   action;x\r\n"), 0u);
  EXPECT_STREQ(status, "NEEDS ACTION");
  ASSERT_EQ(GetStatus(status, "STATUS:ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"), 0u);
  EXPECT_STREQ(status, "ABCDEFGHIJKLMNO");  // 15 characters and the NUL
}

TEST(VcalConvert, TextsAndQuotedPrintable) {
  // In the SUMMARY, =C3=A9 becomes the single byte E9, =0D=0A one newline and =3D an equals sign.
  // The closing =4 lacks its second digit, so the equals sign is dropped and the 4 stays.
  First f("",
          std::string(kTimes) +
              "SUMMARY;ENCODING=QUOTED-PRINTABLE:caf=C3=A9=0D=0Anext=3Dx=7F=01=4\r\n"
              "ATTENDEE:Ann\r\nATTENDEE:Bob\r\n"
              "RESOURCES:PROJECTOR;EASEL\r\n"
              "CLASS:PRIVATE\r\nPRIORITY:1\r\nCATEGORIES:HOLIDAY\r\n"
              "EXDATE:19990322T140000;19990329T140000Z\r\n");
  ASSERT_EQ(f.code, 0u);
  // Bytes of 0x80 and above are kept (here UTF-8 from another program,
  // brought into Latin-1); control codes and DEL give '^'.
  EXPECT_STREQ(f.p.Summary, "caf\xe9\nnext=x^^4");
  // Repeated lines and semicolon lists end up alike, as one text with a newline between the
  // entries.
  EXPECT_STREQ(f.p.Attendee, "Ann\nBob");
  EXPECT_STREQ(f.p.Resources, "PROJECTOR\nEASEL");
  EXPECT_EQ(f.p.Class, 2u);
  // The file says PRIORITY:1; for an event that is stored as 0.
  EXPECT_EQ(f.p.Priority, 0u);
  EXPECT_EQ(f.p.Category, 1u);
  // ExDate is itself the head of the chain, and the first date read sits in the node after it.
  // Without a TZ line the dates with and without Z both come out as UTC.
  ASSERT_NE(f.p.ExDate.next, nullptr);
  EXPECT_EQ(f.p.ExDate.next->minutes, Minute(1999, 3, 22, 14));
  EXPECT_EQ(f.p.ExDate.next->next->minutes, Minute(1999, 3, 29, 14));
  EXPECT_EQ(f.p.ItemType, VCAL_ITEM_EVENT);
}

// Text in UTF-8 (CHARSET=UTF-8, or valid UTF-8 in another program's
// calendar) is read into the program's Latin-1, with the nearest character
// where Latin-1 has none; this program's own files and text in any other
// character set keep their bytes.
TEST(VcalConvert, TextInUtf8IsReadIntoLatin1) {
  // Which PRODID the calendar carries decides whether 8-bit text with no CHARSET is tried as
  // UTF-8. With no PRODID it is treated like another program's.
  const char kOurs[] = "PRODID:-//Quorvane Calendar\r\n";
  const char kOther[] = "PRODID:-//IRPS UCSD EDU//iCal 1.0//EN\r\n";
  // Without CHARSET the text is converted only if all of it is valid: after the overlong C0 AF,
  // the good pair C3 A9 also stays as two bytes. Under CHARSET=UTF-8 each character is judged by
  // itself, so a stray E9 is kept and the C3 A9 after it still becomes E9. A byte order mark
  // vanishes, and a character with no near match gives a question mark.
  const struct {
    const char* name;
    const char* calendar;
    const char* summary;  // the SUMMARY line
    const char* expected;
  } cases[] = {
      {"quoted-printable, lower-case digits, no PRODID", "",
       "SUMMARY;ENCODING=QUOTED-PRINTABLE:Societies=e2=80=99 35th\r\n", "Societies' 35th"},
      {"8-bit from another program", kOther, "SUMMARY:caf\xc3\xa9\r\n", "caf\xe9"},
      {"nearest characters", kOther,
       "SUMMARY:\xe2\x80\x9cQ\xe2\x80\x9d \xe2\x80\x93 a\xe2\x80\xa6\xe2\x82\xac \xc5\x81\xc3\xb3" "d\xc5\xba "
       "\xef\xbb\xbfx\xf0\x9f\x98\x80\r\n",
       "\"Q\" - a...EUR L\xf3" "dz x?"},
      {"our own file keeps its Latin-1", kOurs, "SUMMARY:caf\xc3\xa9\r\n", "caf\xc3\xa9"},
      {"our own file saying UTF-8", kOurs, "SUMMARY;CHARSET=UTF-8:caf\xc3\xa9\r\n", "caf\xe9"},
      {"another character set", kOther, "SUMMARY;CHARSET=ISO-8859-1:caf\xc3\xa9\r\n",
       "caf\xc3\xa9"},
      {"Latin-1 from another program", kOther, "SUMMARY:caf\xe9 cr\xe8me\r\n",
       "caf\xe9 cr\xe8me"},
      {"overlong form is not UTF-8", kOther, "SUMMARY:a\xc0\xaf\xc3\xa9\r\n", "a\xc0\xaf\xc3\xa9"},
      {"surrogate is not UTF-8", kOther, "SUMMARY:a\xed\xa0\x80\r\n", "a\xed\xa0\x80"},
      {"broken bytes under CHARSET=UTF-8 stay", kOther,
       "SUMMARY;CHARSET=utf-8:\xe9t\xc3\xa9\r\n", "\xe9t\xe9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    First f(c.calendar, std::string(kTimes) + c.summary);
    ASSERT_EQ(f.code, 0u);
    EXPECT_STREQ(f.p.Summary, c.expected);
  }
}

TEST(VcalConvert, RangeChecks) {
  // An event that ends as it starts, or has no end, is the shortest entry
  // at its start; one that ends before it starts is passed over.
  {
    First f("", "DTSTART:19990315T140000Z\r\nDTEND:19990315T140000Z\r\n");
    ASSERT_EQ(f.code, 0u);
    EXPECT_EQ(f.p.DtEnd, f.p.DtStart + 1);
  }
  {
    First f("", "DTSTART:19990315T140000Z\r\n");
    ASSERT_EQ(f.code, 0u);
    EXPECT_EQ(f.p.DtEnd, f.p.DtStart + 1);
    // The end is marked present although the file has no DTEND line, so later code can rely on
    // DtEnd.
    EXPECT_EQ(f.p.Present.slot[VCAL_S_DTEND], 1u);
  }
  {
    First f("", "DTSTART:19990315T140000Z\r\nDTEND:19990315T135900Z\r\n");
    EXPECT_EQ(f.code, VCAL_NO_MORE);
  }
  {
    // An alarm must not come after the start at 14:00. The one at 14:01 is dropped, the one at
    // 13:59 is kept, and the event itself survives.
    First f("", std::string(kTimes) + "AALARM:19990315T140100\r\n"
                "DALARM:19990315T135900\r\n");
    ASSERT_EQ(f.code, 0u);
    EXPECT_EQ(f.p.Present.slot[VCAL_S_AALARM], 0u);
    EXPECT_EQ(f.p.Present.slot[VCAL_S_DALARM], 1u);
  }
  {
    // A to-do due before its start loses just the due date, whereas an event that ends too early
    // is passed over whole.
    First f("", "DTSTART:19990315T140000Z\r\nDUE:19990314T000000Z\r\n",
            nullptr, true);
    ASSERT_EQ(f.code, 0u);
    EXPECT_EQ(f.p.Present.slot[VCAL_S_DUE], 0u);
    EXPECT_EQ(f.p.Present.slot[VCAL_S_DTSTART], 1u);
  }
  // An item that cannot be converted is passed over: the walk goes on to
  // the next item.
  {
    // These lines close the first event, spoiled by its CLASS, and open a second one, which the
    // constructor's END:VEVENT closes.
    First f("", std::string(kTimes) + "CLASS:X-\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\n" +
                    kTimes + "SUMMARY:next\r\n");
    ASSERT_EQ(f.code, 0u);
    EXPECT_STREQ(f.p.Summary, "next");
  }
  {
    First f("", std::string(kTimes) + "CLASS:X-\r\n");
    // The caller sees the end of the walk, not VCAL_BAD_CLASS, when the one item there is cannot
    // be converted.
    EXPECT_EQ(f.code, VCAL_NO_MORE);
  }
  uint16_t counter = 3;
  PropertyParam p{};
  p.Present.slot[VCAL_S_DTSTART] = 1;
  p.Present.slot[VCAL_S_DTEND] = 1;
  p.DtStart = 100;
  p.DtEnd = 99;
  // The end, 99, lies before the start, 100: the call itself returns 0, and the rejection shows in
  // the counter, which goes from 3 to 2.
  EXPECT_EQ(vCal_IsItemInRange(&p, &counter, VCAL_ITEM_EVENT), 0u);
  EXPECT_EQ(counter, 2u);
}

TEST(VcalConvert, RecurrenceAndOccurrenceLists) {
  {
    // #2 counts weeks, not dates: Mondays and Thursdays over two weeks give 4, 7, 11 and 14
    // January, and EXDATE takes out the 7th.
    First f("", "DTSTART:19990104T090000Z\r\nDTEND:19990106T090000Z\r\n"
                "RRULE:W1 MO TH #2\r\nEXDATE:19990107T090000Z\r\n");
    ASSERT_EQ(f.code, 0u);
    BK_LIST times = nullptr;
    uint32_t flag = 0;
    ASSERT_EQ(vCal_GetRecurDateList(&f.p, &flag, &times), 0u);
    EXPECT_EQ(flag, 1u);
    VELAPI_TimeAndMisc k;
    uint32_t n = 0;
    for (uint32_t c = BK_ListGetFirst(times, &k, nullptr); c == 0;
         c = BK_ListGetNext(times, &k, nullptr), ++n)
      EXPECT_EQ(k.duration, 60u);  // two days long: 60 minutes per occurrence
    EXPECT_EQ(n, 3u);  // 4, 11 and 14 January
    // The list belongs to the caller, who must destroy it after the walk.
    BK_ListDestroy(&times);
  }
  {
    First f("", std::string(kTimes) + "RRULE:W1 MON\r\n");
    // The reader refused the rule (an error drops the event).
    EXPECT_EQ(f.code, VCAL_NO_MORE);
  }
  // A rule that validates but cannot be expanded drops RRULE and EXRULE.
  PropertyNode rule{VCAL_P_RRULE, const_cast<char*>("RRULE:Q1\r\n"), nullptr};
  PropertyNode start{VCAL_P_DTSTART,
                     const_cast<char*>("DTSTART:19990104T090000Z\r\n"), &rule};
  VEventNode item{};
  item.usable = 1;
  item.properties = &start;
  item.present.slot[VCAL_S_RRULE] = 1;
  // No EXRULE line is in the chain; the slot is set so that the test can see it cleared together
  // with RRULE.
  item.present.slot[VCAL_S_EXRULE] = 1;
  item.present.slot[VCAL_S_DTSTART] = 1;
  PropertyParam p{};
  // The conversion still succeeds: the item is kept as a single entry with its start.
  ASSERT_EQ(ChangeFormatPTreeToOmbrel(&item, VCAL_ITEM_EVENT, &p, nullptr, 0), 0u);
  EXPECT_EQ(p.Present.slot[VCAL_S_RRULE], 0u);
  EXPECT_EQ(p.Present.slot[VCAL_S_EXRULE], 0u);
  vCal_ReleasePropertyParam(&p);
  EXPECT_EQ(ChangeFormatPTreeToOmbrel(&item, 4, &p, nullptr, 0), VCAL_BAD_KIND);
}

TEST(VcalConvert, ListBuilders) {
  std::string events;
  for (int i = 0; i < 30; ++i)
    events += "BEGIN:VEVENT\r\nDTSTART:19990101T100000Z\r\n"
              "DTEND:19990101T110000Z\r\nSUMMARY:e" + std::to_string(i) +
              "\r\nEND:VEVENT\r\n";
  Read r("BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + events + "END:VCALENDAR\r\n");
  ASSERT_EQ(r.code, 0u);
  BK_LIST list = nullptr;
  uint32_t count = 0;
  // 40 are asked for and 30 exist, but the builder stops at 25 entries.
  ASSERT_EQ(vCal_CreateEventPropertyParamHList(r.tree->firstCalendar, &list,
                                               nullptr, 40, &count),
            0u);
  EXPECT_EQ(count, 25u);
  uint16_t id = 0;
  PropertyParam p;
  uint16_t expected = 0;
  // Entries are keyed by a number counting up from 0 in file order, which matches the e0, e1, ...
  // summaries.
  for (uint32_t c = BK_ListGetFirst(list, &id, &p); c == 0;
       c = BK_ListGetNext(list, &id, &p), ++expected) {
    EXPECT_EQ(id, expected);
    EXPECT_EQ(std::string(p.Summary), "e" + std::to_string(expected));
    // Each record fetched holds its own allocated texts, so every one is released during the walk,
    // before the list itself is destroyed.
    vCal_ReleasePropertyParam(&p);
  }
  BK_ListDestroy(&list);
  // A calendar without to-dos is no error: the call returns 0 with a count of 0. A null calendar,
  // below, is one.
  ASSERT_EQ(vCal_CreateTodoPropertyParamHList(r.tree->firstCalendar, &list,
                                              nullptr, 5, &count),
            0u);
  EXPECT_EQ(count, 0u);
  if (list != nullptr) BK_ListDestroy(&list);
  EXPECT_EQ(vCal_CreateTodoPropertyParamHList(nullptr, &list, nullptr, 5,
                                              &count),
            VCAL_NO_CALENDAR);
}

}  // namespace

namespace {

// A start written in local time whose UTC time falls on the day before
// repeats on the written dates, at the start's own UTC time.
TEST(VcalConvert, LocalStartRepeatsOnItsWrittenDays) {
  // 01:00 on 5 January at +3:00 is 22:00 UTC on the 4th. The three daily repeats must therefore be
  // 22:00 UTC on the 4th, 5th and 6th, which is 01:00 local on the 5th, 6th and 7th.
  First f("TZ:+03:00\r\n",
          "DTSTART:19990105T010000\r\nDTEND:19990105T020000\r\n"
          "RRULE:D1 #3\r\n");
  ASSERT_EQ(f.code, 0u);
  EXPECT_EQ(f.p.DtStart, Minute(1999, 1, 4, 22));
  BK_LIST times = nullptr;
  uint32_t flag = 0;
  ASSERT_EQ(vCal_GetRecurDateList(&f.p, &flag, &times), 0u);
  std::vector<uint32_t> starts;
  VELAPI_TimeAndMisc k;
  // The list runs from the latest occurrence to the earliest, so walking it backwards gives the
  // starts in rising order.
  for (uint32_t c = BK_ListGetLast(times, &k, nullptr); c == 0;
       c = BK_ListGetPrev(times, &k, nullptr))
    starts.push_back(k.start);
  BK_ListDestroy(&times);
  EXPECT_EQ(starts, (std::vector<uint32_t>{Minute(1999, 1, 4, 22),
                                           Minute(1999, 1, 5, 22),
                                           Minute(1999, 1, 6, 22)}));
}

TEST(VcalConvert, OriginalDateStringFitsItsBuffer) {
  Read r("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\n"
         "DTSTART:19990101T100000Z\r\nDTEND:19990101T110000Z\r\n"
         "END:VEVENT\r\nEND:VCALENDAR\r\n");
  ASSERT_EQ(r.code, 0u);
  VEventNode* item = r.tree->firstCalendar->firstEvent;
  // Exactly enough for the 16 characters of a UTC date and time plus the terminator.
  char buffer[17];
  memset(buffer, '#', sizeof(buffer));
  uint32_t found = 0;
  ASSERT_EQ(vCal_GetOriginalDateString(item, VCAL_ITEM_EVENT, VCAL_P_DTSTART,
                                       buffer, 17, &found),
            0u);
  EXPECT_EQ(found, 1u);
  EXPECT_STREQ(buffer, "19990101T100000Z");
  // A 16-byte buffer holds what is written into it with its terminator.
  char small[17];
  memset(small, '#', sizeof(small));
  ASSERT_EQ(vCal_GetOriginalDateString(item, VCAL_ITEM_EVENT, VCAL_P_DTSTART,
                                       small, 16, &found),
            0u);
  // With 16 bytes the text is cut to 15 characters and loses its Z, so the result no longer says
  // that it is UTC.
  EXPECT_STREQ(small, "19990101T100000");
  EXPECT_EQ(small[16], '#');
  EXPECT_EQ(vCal_GetOriginalDateString(item, VCAL_ITEM_EVENT, VCAL_P_SUMMARY,
                                       buffer, 17, &found),
            VCAL_NOT_DATE_PROPERTY);
  // 16 is the smallest size accepted; 15 is refused outright instead of cutting the text further.
  EXPECT_EQ(vCal_GetOriginalDateString(item, VCAL_ITEM_EVENT, VCAL_P_DTSTART,
                                       buffer, 15, &found),
            VCAL_SMALL_BUFFER);
  char version[8];
  ASSERT_EQ(vCal_GetThisCalendarVersion(r.tree->firstCalendar, version,
                                        sizeof(version), &found),
            0u);
  EXPECT_EQ(found, 1u);
  EXPECT_STREQ(version, "1.0");
}

}  // namespace

namespace {

TEST(VcalConvert, DaylightTexts) {
  struct Case {
    const char* line;
    const char* text;
  };
  // The text is the standard name, the offset, then the daylight name. The plus sign and leading
  // zero go, and minutes are kept when not zero: +00:30 gives 0:30. DAYLIGHT:FALSE succeeds but
  // gives no text.
  for (const Case& c :
       {Case{"DAYLIGHT:TRUE;-04;19990404T020000;19991031T020000;EST;EDT\r\n",
             "EST-4EDT"},
        Case{"DAYLIGHT:TRUE;+00:30;19990404T020000;19991031T020000;AB;CD\r\n",
             "AB0:30CD"},
        // Without names, as Symbian and Nokia phones write it.
        Case{"DAYLIGHT:TRUE;+02;20060326T010000Z;20061029T010000Z;;\r\n", "2"},
        Case{"DAYLIGHT:FALSE\r\n", nullptr}}) {
    PropertyNode node{VCAL_P_DAYLIGHT, const_cast<char*>(c.line), nullptr};
    char* daylight = nullptr;
    // Starts at 1 so that the expected 0 proves the call sets the offset even when there is no TZ
    // line.
    int32_t offset = 1;
    ASSERT_EQ(GetDayLightTZ(&node, &daylight, &offset), 0u) << c.line;
    EXPECT_EQ(offset, 0);
    if (c.text == nullptr) {
      EXPECT_EQ(daylight, nullptr);
    } else {
      EXPECT_STREQ(daylight, c.text);
    }
    // Also right for the FALSE row, since free accepts a null pointer.
    free(daylight);
  }
  // A TZ line that cannot be used is passed over; ±hhmm is read like
  // ±hh:mm.
  PropertyNode good{VCAL_P_TZ, const_cast<char*>("TZ:+0130\r\n"), nullptr};
  // A sign with no digits after it. The search goes on to the next node, where +0130 gives 60 + 30
  // = 90 minutes.
  PropertyNode bad{VCAL_P_TZ, const_cast<char*>("TZ:+\r\n"), &good};
  char* daylight = nullptr;
  int32_t offset = 0;
  EXPECT_EQ(GetDayLightTZ(&bad, &daylight, &offset), 0u);
  EXPECT_EQ(offset, 90);
}

}  // namespace
