// vCalendar items into agenda records: titles, locations, comments, one-day
// pieces, reminder leads, instance status, encoded line breaks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/api/velapi_ids.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_import_fill.h"
#include "tests/lib/vobject/vcal_test_util.h"

using vcaltest::Dup;

namespace {

// The buffer is filled with '#' and is 8 bytes longer than the limit, so a copy that lost its
// terminator would show '#' characters in the returned string.
std::string Limited(const std::string& source, uint32_t size) {
  std::vector<char> out(size + 8, '#');
  CopyLimitedText(out.data(), source.c_str(), size);
  return out.data();
}

TEST(VcalImportFill, TitlesAndLocations) {
  // The size counts the terminator: 63 characters fit 64 bytes whole. A 64th character causes a
  // cut to 59 plus "...", which makes 62, one short of the room there is. The 32-byte location
  // follows the same rule with 27 plus 3.
  EXPECT_EQ(Limited(std::string(63, 'a'), 64), std::string(63, 'a'));
  EXPECT_EQ(Limited(std::string(64, 'a'), 64), std::string(59, 'a') + "...");
  EXPECT_EQ(Limited(std::string(31, 'l'), 32), std::string(31, 'l'));
  EXPECT_EQ(Limited(std::string(32, 'l'), 32), std::string(27, 'l') + "...");
  EXPECT_EQ(Limited("two\r\nlines", 64), "twolines");
  struct Case {
    std::string title;
    std::string out;
  };
  // The prefix "(Holiday) " is 10 characters long. With 53 of title it makes 63 and just fits;
  // with 60 the title is cut to 49, and 10 + 49 + 3 gives 62 again.
  for (const Case& c :
       {Case{"New Year", "(Holiday) New Year"},
        Case{std::string(53, 'h'), "(Holiday) " + std::string(53, 'h')},
        Case{std::string(60, 'h'), "(Holiday) " + std::string(49, 'h') + "..."}}) {
    char title[VCAL_TITLE_SIZE + 1];
    strcpy(title, c.title.c_str());
    // The prefix is put in place, so the buffer passed in needs room for a full title and not just
    // for the text it holds now.
    AddHolidayPrefix(title);
    EXPECT_EQ(std::string(title), c.out);
  }

  PropertyParam p{};
  p.Present.slot[VCAL_S_CATEGORIES] = 1;
  // Category 1 has two effects, checked below: the title gets the holiday prefix and the event
  // becomes a day event.
  p.Category = 1;
  p.Present.slot[VCAL_S_SUMMARY] = 1;
  p.Summary = Dup("New Year");
  p.Present.slot[VCAL_S_LOCATION] = 1;
  p.Location = Dup(std::string(31, 'l').c_str());
  // The PRIORITY slot is left unset on purpose of the setup here, yet the value is still brought
  // down to 4, in the event and in p alike.
  p.Priority = 9;
  VELAPI_Event event{};
  char location[VCAL_LOCATION_SIZE];
  vCal_FillImportEvent(&p, &event, location);
  EXPECT_STREQ(event.title, "(Holiday) New Year");
  EXPECT_EQ(event.event_class, EVENT_CLASS_DAY_EVENT);
  EXPECT_EQ(event.priority, 4u);
  EXPECT_EQ(p.Priority, 4u);  // written back
  EXPECT_EQ(std::string(location), std::string(31, 'l'));
  EXPECT_EQ(p.Location, nullptr);  // whole in the instance, not in the comment
  vCal_ReleasePropertyParam(&p);

  PropertyParam q{};
  q.Present.slot[VCAL_S_LOCATION] = 1;
  // One character too many for the instance's field. The field gets the shortened form and
  // p.Location is kept, which is how GetAllEventComment knows to add the full text.
  q.Location = Dup(std::string(32, 'l').c_str());
  q.Present.slot[VCAL_S_DESCRIPTION] = 1;
  q.Description = Dup(std::string(70, 'd').c_str());
  vCal_FillImportEvent(&q, &event, location);
  // Without a SUMMARY the description supplies the title. At 70 characters it does not fit, so the
  // comment checked below carries it whole.
  EXPECT_EQ(std::string(event.title), std::string(59, 'd') + "...");
  EXPECT_EQ(std::string(location), std::string(27, 'l') + "...");
  ASSERT_NE(q.Location, nullptr);
  char* comment = nullptr;
  ASSERT_EQ(GetAllEventComment(&q, &comment), 0u);
  EXPECT_EQ(std::string(comment),
            std::string(70, 'd') + "\n\nThe event will held at location:\n" +
                std::string(32, 'l') + "\n");
  free(comment);
  vCal_ReleasePropertyParam(&q);

  PropertyParam none{};
  vCal_FillImportEvent(&none, &event, location);
  // The event still holds the title of the previous fill, so this also shows that the default
  // overwrites it.
  EXPECT_STREQ(event.title, "Untitled Imported Event");
  comment = nullptr;
  ASSERT_EQ(GetAllEventComment(&none, &comment), 0u);
  // With nothing to say the call succeeds and leaves the pointer null, so callers have to expect
  // null and not an empty string.
  EXPECT_EQ(comment, nullptr);
}

TEST(VcalImportFill, Comments) {
  PropertyParam p{};
  p.Present.slot[VCAL_S_DESCRIPTION] = 1;
  p.Description = Dup(std::string(40, 'd').c_str());
  char* comment = nullptr;
  ASSERT_EQ(GetAllEventComment(&p, &comment), 0u);
  EXPECT_EQ(comment, nullptr);  // the description is the title already
  // Once a SUMMARY supplies the title, the same 40-character description is no longer repeated
  // there and goes into the comment.
  p.Present.slot[VCAL_S_SUMMARY] = 1;
  p.Summary = Dup("S");
  // No presence slots are set for these four fields; the texts alone are enough to give them their
  // sections.
  p.Attendee = Dup("Ann\nBob");
  p.Resources = Dup("PROJECTOR");
  p.Attach = Dup("a.txt");
  p.RelatedTo = Dup("r-1");
  // The to-do variant words its sections for a task. The sections come in a fixed order:
  // description, attendees, resources, attachment, relation.
  ASSERT_EQ(GetAllTodoComment(&p, &comment), 0u);
  EXPECT_EQ(std::string(comment),
            std::string(40, 'd') +
                "\n"
                "\nThe attendees of this task are:\nAnn\nBob\n"
                "\nThe following resources are required for this task:\nPROJECTOR\n"
                "\nThe following is an attachment to this task:\na.txt\n"
                "\nThis task is related to:\nr-1\n");
  free(comment);
  // The field is replaced by hand, so the old text has to be freed here; vCal_ReleasePropertyParam
  // only sees the new one.
  free(p.Description);
  p.Description = Dup(std::string(40000, 'd').c_str());
  comment = nullptr;
  ASSERT_EQ(GetAllEventComment(&p, &comment), 0u);
  // The limit covers the dots: 32,763 characters of text and "..." make 32,766. The description
  // alone goes past it, so the later sections are cut off as well.
  EXPECT_EQ(strlen(comment), 32766u);
  EXPECT_EQ(std::string(comment + 32763), "...");
  free(comment);
  vCal_ReleasePropertyParam(&p);
}

// Walks the list from its last entry to its first and returns the pieces that way. Since the tests
// find the earliest piece at index 0, the list itself holds the latest piece first. A nonzero code
// from the list calls ends the walk.
std::vector<VELAPI_TimeAndMisc> Pieces(uint32_t start, uint32_t end) {
  BK_LIST list = nullptr;
  BK_ListCreate(&list, sizeof(VELAPI_TimeAndMisc), 0, BK_LIST_PLAIN, nullptr,
                nullptr);
  EXPECT_EQ(vCal_AddEventPieces(list, start, end), 0u);
  std::vector<VELAPI_TimeAndMisc> out;
  VELAPI_TimeAndMisc k;
  for (uint32_t c = BK_ListGetLast(list, &k, nullptr); c == 0;
       c = BK_ListGetPrev(list, &k, nullptr))
    out.push_back(k);
  BK_ListDestroy(&list);
  return out;
}

TEST(VcalImportFill, OneDayPiecesAndReminders) {
  // 3,000 minutes split into 1440 + 1440 + 120, each piece starting where the one before it ends:
  // 1000, 2440, 3880.
  std::vector<VELAPI_TimeAndMisc> p = Pieces(1000, 4000);  // 3,000 minutes
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].start, 1000u);
  EXPECT_EQ(p[0].duration, 1440u);
  EXPECT_EQ(p[1].start, 2440u);
  EXPECT_EQ(p[2].start, 3880u);
  EXPECT_EQ(p[2].duration, 120u);
  // An exact multiple of a day must not leave a third piece of zero length, while one minute over,
  // as tried next, needs a piece of its own.
  p = Pieces(0, 2880);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].duration, 1440u);
  p = Pieces(0, 1441);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1].duration, 1u);

  PropertyParam e{};
  e.DtStart = 10000;
  e.Present.slot[VCAL_S_AALARM] = e.Present.slot[VCAL_S_DALARM] = 1;
  e.AAlarm.runTime = 10000 - 15;
  e.DAlarm.runTime = 10000 - 30;
  bool any = false;
  // The lead is the start less the alarm time, and the earlier alarm wins: 30 minutes for DALARM
  // against 15 for AALARM.
  EXPECT_EQ(vCal_EventReminderLead(&e, &any), 30u);
  EXPECT_TRUE(any);
  // Only the slot is cleared and the alarm time stays in the record, so this shows that the slot
  // decides whether an alarm counts.
  e.Present.slot[VCAL_S_DALARM] = 0;
  EXPECT_EQ(vCal_EventReminderLead(&e, &any), 15u);

  VELAPI_Task task{};
  e.Present.slot[VCAL_S_DALARM] = 1;
  e.Present.slot[VCAL_S_DTSTART] = 1;
  e.Present.slot[VCAL_S_STATUS] = 1;
  strcpy(e.Status, "COMPLETED");
  e.Present.slot[VCAL_S_PRIORITY] = 1;
  e.Priority = 50;
  vCal_FillImportTask(&e, &task);
  // The task gets the same 30-minute lead as the event. The priority of 50 comes down to 35, a far
  // higher ceiling than the 4 for events, and COMPLETED sets the status but invents no completion
  // time.
  EXPECT_EQ(task.start_reminder.flags, 3u);
  EXPECT_EQ(task.start_reminder.value, 30u);
  EXPECT_EQ(task.priority, 35u);
  EXPECT_EQ(task.status, 100u);
  EXPECT_EQ(task.completion_time, 0u);
  EXPECT_EQ(task.must_start_time, 10000u);
  EXPECT_STREQ(task.title, "Untitled Imported Task");
  // An alarm without a start before it rings at the start, not 0 - t.
  e.Present.slot[VCAL_S_DTSTART] = 0;
  e.DtStart = 0;
  vCal_FillImportTask(&e, &task);
  EXPECT_EQ(task.start_reminder.value, 0u);

  struct Status {
    const char* word;
    uint8_t before, after;
  };
  // The three words behave differently: TENTATIVE sets its flag, NEEDS ACTION leaves the flags
  // alone, and CONFIRMED clears the whole byte, which is why it starts from 0xFF.
  for (const Status& s : {Status{"TENTATIVE", 0, EVINST_TENTATIVE},
                          Status{"NEEDS ACTION", EVINST_TENTATIVE, EVINST_TENTATIVE},
                          Status{"CONFIRMED", 0xFF, 0}}) {
    VELAPI_EventInstance instance{};
    instance.status_flags = s.before;
    strcpy(e.Status, s.word);
    vCal_ApplyInstanceStatus(&e, &instance);
    EXPECT_EQ(instance.status_flags, s.after) << s.word;
  }
}

TEST(VcalImportFill, EncodedLineBreaks) {
  PropertyParam p{};
  // Both spellings of the hex digits are tried, and each encoded CR LF pair becomes a single
  // newline. Fields left null in p are passed over.
  p.Summary = Dup("a=0D=0Ab=0d=0ac");
  p.Location = Dup("plain");
  ASSERT_EQ(vCal_ConvertAllFormattedLineBreak(&p), 0u);
  EXPECT_STREQ(p.Summary, "a\nb\nc");
  EXPECT_STREQ(p.Location, "plain");
  vCal_ReleasePropertyParam(&p);
  // The array is writable because FindEncodingParam edits in place. The seven characters "=0D=0A="
  // become five blanks and a CR LF, so the line keeps its length and nothing has to move.
  char line[] = "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:one=0D=0A=two\r\n";
  FindEncodingParam(line);
  EXPECT_STREQ(line, "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:one     \r\ntwo\r\n");
  // Without the ENCODING parameter the same characters are ordinary text and must stay.
  char plain[] = "DESCRIPTION:one=0D=0A=two\r\n";
  FindEncodingParam(plain);
  EXPECT_STREQ(plain, "DESCRIPTION:one=0D=0A=two\r\n");
}

}  // namespace
