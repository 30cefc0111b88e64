// Entry texts of the text job from calserver data through the agenda
// cache: meetings in day lists and on the meeting page, notes, day events
// and a later meeting listed for its reminder, tasks in day lists, task
// lines and the task page, read back flattened with their styles marked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/KDR_Event.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_DateAndTime.h"
#include "print/text/KDR_TextJob.h"
#include "tests/data/data_fixture.h"
#include "tests/print/text/marked_text.h"

namespace {

using qvprint::Marked;

// Runs the text job over entries read back through the agenda cache and compares each flattened
// text, styles marked, with an exact string. Entries come from the sample data or are made on the
// server by the fixture, then loaded into the cache, looked up by event number and handed to a
// fresh job whose switches decide what is printed. The server, the cache and the error recorder
// are shared by the steps of a test, so an entry must be written and loaded before it is looked
// up. The day constant counts from 1: minute 0 falls in day 1.
constexpr uint16_t kMonday = kSampleWeek / 1440 + 1;
// Local time is an hour ahead of UTC in December.
constexpr uint32_t Local(int day, int hour, int minute = 0) {
  // The stored minutes are UTC, hence the hour taken off. Local(1, 9) is kSampleWeek + 1440 + 480,
  // Tuesday 08:00 UTC, which prints as 09:00.
  return kSampleWeek + day * 1440 + (hour - 1) * 60 + minute;
}

// Filled by position in the tests, so the order of the fields matters and a late one needs those
// before it spelled out. The classes used here are 0 for a meeting, 3 for a daily note and 4 for a
// day event.
struct Entry {
  const char* title;
  uint16_t cls;
  uint32_t start, duration;
  std::vector<VELAPI_xItemId> attendees;
  // 0 prints as "Highest" and makes the title bold; the default 2 leaves it plain.
  uint16_t priority = 2;
  const char* location = "";
  const char* comment = nullptr;
  uint32_t reminderLead = 0;  // minutes; 0 none
  bool tentative = false;
};

class EntryTexts : public DataTest {
 protected:
  void SetUp() override {
    // A fatal failure inside Start() only leaves Start(); the macro makes it end the set-up too,
    // before a sign-on without a server.
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
  }

  // Makes the entry in Maren's agenda and answers its event number.
  uint32_t Make(const Entry& e) {
    VELAPI_Event event;
    db_->EventSetNull(event);
    event.event_class = e.cls;
    event.priority = e.priority;
    std::snprintf(event.title, sizeof event.title, "%s", e.title);
    // The attendees and the one time slot go to the server as two lists, which stay the caller's
    // to destroy after EventCreate.
    BK_LIST items = nullptr;
    ItemListCreate(&items);
    for (const VELAPI_xItemId& id : e.attendees) {
      VELAPI_Item record = {};
      record.ItemKey = id;
      BK_ListAddLast(items, &id, &record);
    }
    BK_LIST times = nullptr;
    TimeAndMiscListCreate(&times);
    VELAPI_TimeAndMisc t = {e.start, e.duration, 0, 0};
    BK_ListAddTo(times, &t, nullptr);
    VELAPI_xEvendId id = db_->EventCreate(0, event, items, times, e.comment);
    BK_ListDestroy(&items);
    BK_ListDestroy(&times);
    VELAPI_xInstanceId inst = {id, 1};
    // EventCreate is given neither a location nor a tentative mark. Both belong to the instance
    // record, so the new event is loaded into the cache, its record copied, changed and written
    // back to the server.
    if (e.location[0] != '\0' || e.tentative) {
      Load();
      KDR_Event* handle = Find(id.number);
      VELAPI_EventInstance record = handle->GetInstance();
      std::snprintf(record.location, sizeof record.location, "%s", e.location);
      if (e.tentative) record.status_flags |= EVINST_TENTATIVE;
      db_->EvInstWrite(record);
    }
    // The lead counts in minutes back from the start, and the reminder is set for Maren alone, not
    // for the other attendees.
    if (e.reminderLead != 0)
      db_->EvInstAttReminderForItemSet(inst, kMarenId, EVATT_REMINDER_DUE_MASK, e.reminderLead);
    return id.number;
  }

  // Covers the 21 days from a week before the sample Monday to the Sunday after next. Only the
  // list is given back; the events stay in the cache, where Find looks them up.
  void Load() {
    BK_LIST out = nullptr;
    ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, kMonday - 7, kMonday + 13, &out, 0), 0u);
    BK_ListDestroy(&out);
  }

  // Looks only in the cache, so a load must come first. A miss fails the test without ending it,
  // and the handle then stays null unless the call set it.
  KDR_Event* Find(uint32_t eventNumber, const VELAPI_xItemId& attendee = kMarenId) {
    KDR_Event* handle = nullptr;
    VELAPI_xEvInstAttId id = {{{eventNumber, 1}, 1}, attendee};
    EXPECT_EQ(Cache()->FindEventByAttId(id, handle), 0u) << eventNumber;
    return handle;
  }

  // A fresh text job over the cache with the options.
  std::unique_ptr<KDR_TextJob> Job(const KDR_TextOptions& o) {
    // Set up without a printing context, as the text is only read back and never printed. EXPECT
    // is used because ASSERT cannot stand in a function that returns a value.
    std::unique_ptr<KDR_TextJob> job(new KDR_TextJob(Cache()));
    EXPECT_EQ(job->Setup(nullptr, &o), 0u);
    return job;
  }
};

// Sample event 1, "Weekly planning", Monday 10:00-11:00 in Room Birch:
// Tobin attends, Ilse does not, the room has not replied.
constexpr uint32_t kWeekly = 1;
constexpr uint32_t kDesignReview = 2;  // owned by Tobin

TEST_F(EntryTexts, MeetingsInDayLists) {
  // Two things are tested through this entry: priority 0 for the bold title, and a comment of two
  // lines that is longer than a limit of 10 but well within 100.
  uint32_t budget = Make({"Budget review", 0, Local(0, 14), 60, {kMarenId}, 0, "", 
                          "Numbers\nfor the first quarter"});
  uint32_t maybe = Make({"Lunch", 0, Local(0, 12), 60, {kMarenId}, 2, "", nullptr, 0, true});
  // Needed after the last Make: the load inside it ran before the tentative mark was written.
  Load();
  KDR_TextOptions times;
  times.ShowStartTime = times.ShowEndTime = 1;
  struct Case {
    const char* what;
    uint32_t event;
    KDR_TextOptions options;
    const char* text;
  };
  // Each call changes its own copy of the options with both times on, so no case inherits a switch
  // from another. Cases without times start from plain KDR_TextOptions() instead.
  auto with = [&](std::function<void(KDR_TextOptions&)> f) {
    KDR_TextOptions o = times;
    f(o);
    return o;
  };
  const Case cases[] = {
      {"times and title, a sentence", kWeekly, times, "10:00 - 11:00 Weekly planning.\n"},
      {"bold times", kWeekly, with([](KDR_TextOptions& o) { o.BoldTimes = 1; }),
       "*10:00 - 11:00 *Weekly planning.\n"},
      {"end time alone", kWeekly, with([](KDR_TextOptions& o) { o.ShowStartTime = 0; }),
       " - 11:00 Weekly planning.\n"},
      {"no times", kWeekly, KDR_TextOptions(), "Weekly planning.\n"},
      {"highest priority: a bold title", budget, KDR_TextOptions(), "*Budget review.*\n"},
      {"priority shown", budget, with([](KDR_TextOptions& o) { o.ShowPriority = 1; }),
       "14:00 - 15:00 *Budget review. */(/Highest)\n"},
      {"tentative", maybe, times, "12:00 - 13:00 (tentative) Lunch.\n"},
      {"location", kWeekly, with([](KDR_TextOptions& o) { o.ShowLocation = 1; }),
       "10:00 - 11:00 Weekly planning. /Location: /Room Birch.\n"},
      {"attendees by answer", kWeekly,
       with([](KDR_TextOptions& o) {
         o.ShowAttendees = 1;
         // Well above the four attendees, so names are listed. Maren, whose agenda this is, is not
         // among the three names printed.
         o.AttendeeLimit = 10;
       }),
       "10:00 - 11:00 Weekly planning. /Attending: /Tobin Okafor. /Not attending: /Ilse "
       "Varga. /Resources: /Room Birch (?).\n"},
      // Ruben's item lives on the other node, which the server knows too.
      {"an attendee of another node", 4,
       with([](KDR_TextOptions& o) {
         o.ShowAttendees = 1;
         o.AttendeeLimit = 10;
       }),
       "12:00 - 13:00 Harbour call. /Attending: /Ruben Castell.\n"},
      {"more attendees than the limit", kWeekly,
       with([](KDR_TextOptions& o) {
         o.ShowAttendees = 1;
         // The count includes Maren: with 4 attendees a limit of 3 is passed, although only three
         // names would be listed.
         o.AttendeeLimit = 3;
       }),
       "10:00 - 11:00 Weekly planning. /Attendees count: /4.\n"},
      {"a limit of 0", kWeekly, with([](KDR_TextOptions& o) { o.ShowAttendees = 1; }),
       "10:00 - 11:00 Weekly planning. /Attendees count: /4.\n"},
      {"description longer than the limit", budget,
       with([](KDR_TextOptions& o) {
         o.ShowDescription = 1;
         o.DescriptionLimit = 10;
       }),
       "14:00 - 15:00 *Budget review. */Description size: /30 characters.\n"},
      {"description kept in lines, labelled", budget,
       with([](KDR_TextOptions& o) {
         o.ShowDescription = o.LabelDescription = o.KeepDescriptionLines = 1;
         o.DescriptionLimit = 100;
       }),
       "14:00 - 15:00 *Budget review. */Description: /Numbers\nfor the first quarter.\n"},
      {"owner other than the agenda's", kDesignReview,
       with([](KDR_TextOptions& o) { o.ShowOwner = 1; }),
       "11:00 - 12:30 Design review. /Owner: /Tobin Okafor.\n"},
      {"own meeting: no owner", kWeekly, with([](KDR_TextOptions& o) { o.ShowOwner = 1; }),
       "10:00 - 11:00 Weekly planning.\n"},
      {"framed: the frame starts at the title", kWeekly,
       with([](KDR_TextOptions& o) { o.FrameEntries = 1; }),
       "10:00 - 11:00 [25]Weekly planning.[26]\n"},
      {"framed, title above the frame", kWeekly,
       with([](KDR_TextOptions& o) {
         // With the title moved out, the frame's opening word [25] comes after the line break and
         // encloses only the details, so a location is switched on to have something inside it.
         o.FrameEntries = o.TitleAboveFrame = 1;
         o.ShowLocation = 1;
       }),
       "10:00 - 11:00 Weekly planning.\n[25] /Location: /Room Birch.[26]\n"},
      {"time columns, framed", kWeekly,
       with([](KDR_TextOptions& o) { o.TimeColumns = o.FrameEntries = 1; }),
       "\t10:00\t11:00\t[25]Weekly planning.[26]\n"},
  };
  for (const Case& c : cases) {
    // A new job for each case, as a job gathers the text added to it.
    auto job = Job(c.options);
    ASSERT_EQ(job->AddMeeting(Find(c.event)), 0u) << c.what;
    EXPECT_EQ(Marked(*job), c.text) << c.what;
  }
  // Covers all the cases at once: none of them may have raised a report.
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(EntryTexts, NotesDayEventsAndUpcomingEntries) {
  // Starts at local midnight, which is 23:00 UTC on Monday, and lasts 2880 minutes, Tuesday and
  // Wednesday. It belongs to Tuesday only if the day is reckoned in local time.
  uint32_t visit = Make({"Site visit", 4, Local(1, 0), 2880, {kMarenId}});
  uint32_t bank = Make({"Call the bank", 3, Local(0, 9), 0, {kMarenId}});
  // Due at the start of Tuesday (lead 10 hours before 09:00).
  uint32_t rent = Make({"Pay rent", 3, Local(1, 9), 0, {kMarenId}, 2, "", nullptr, 600});
  // Thursday's meeting whose reminder three days ahead falls in Monday:
  // due at Monday's end, not at its start.
  uint32_t board =
      Make({"Board meeting", 0, Local(3, 9), 60, {kMarenId}, 2, "Hall", nullptr, 3 * 1440});
  Load();
  // For "Pay rent", Tuesday 09:00 less 600 minutes is Monday 23:00. The reminder is thus due
  // within Monday and still counts on Tuesday, while on Sunday the entry is an ordinary note.
  struct Case {
    const char* what;
    uint32_t event;
    uint16_t day;
    uint32_t timeColumns;
    const char* text;
  } cases[] = {
      {"day event", visit, kMonday + 1, 0, "/Day Event: /Site visit\n"},
      {"daily note", bank, kMonday, 0, "/Note: /Call the bank\n"},
      {"note in time columns", bank, kMonday, 1, "\t/Note:\t/Call the bank\n"},
      {"reminder due as the day starts", rent, kMonday + 1, 0, "/Upcoming: /Pay rent\n"},
      {"as the day before ends", rent, kMonday, 0, "/Upcoming: /Pay rent\n"},
      {"two days before", rent, kMonday - 1, 0, "/Note: /Pay rent\n"},
      {"later meeting, reminder due as the day ends", board, kMonday, 0,
       "/Upcoming: /Board meeting /Location: /Hall.\n"},
  };
  for (const Case& c : cases) {
    KDR_TextOptions o;
    // The only switch set. The board meeting's location is expected all the same, so AddNote
    // prints it without ShowLocation, unlike AddMeeting.
    o.TimeColumns = c.timeColumns;
    auto job = Job(o);
    ASSERT_EQ(job->AddNote(Find(c.event), c.day), 0u) << c.what;
    EXPECT_EQ(Marked(*job), c.text) << c.what;
  }
  // Must stand before the next step, which raises this very error on purpose.
  EXPECT_FALSE(recorder_.HasInternal("KDR_TextJob", 100));
  // A meeting whose reminder is not due is no note: internal error 100,
  // the colon alone.
  auto job = Job(KDR_TextOptions());
  // The call still answers 0 and still prints the title and location; only the recorder tells of
  // the error.
  ASSERT_EQ(job->AddNote(Find(kWeekly), kMonday), 0u);
  EXPECT_TRUE(recorder_.HasInternal("KDR_TextJob", 100));
  EXPECT_EQ(Marked(*job), "/: /Weekly planning /Location: /Room Birch.\n");
}

TEST_F(EntryTexts, MeetingPage) {
  KDR_TextOptions o;
  // Location and attendees are left off here, yet the page is expected to show them: those
  // switches do not govern it.
  o.ShowStartTime = o.ShowEndTime = 1;
  o.AttendeeLimit = 10;
  Load();
  auto job = Job(o);
  ASSERT_EQ(job->AddMeetingDetails(Find(kWeekly)), 0u);
  EXPECT_EQ(Marked(*job),
            "*Title & location*\n"
            "\tWeekly planning  /Location: /Room Birch.\n\n"
            "*Date & time*\n"
            "\tMonday, December 14, 2026. 10:00 - 11:00. \n\n"
            "*Attending*\n\tTobin Okafor. \n\n"
            "*Not attending*\n\tIlse Varga. \n\n"
            "*Resources*\n\tRoom Birch (?).\n\n"
            "*Information* \n"
            "\t/Importance level: /Normal. /Access level: /Normal.");
  // Past the limit the lists give way to the count.
  o.AttendeeLimit = 3;
  // The first job already holds a page, so the lower limit gets a job of its own.
  auto counted = Job(o);
  ASSERT_EQ(counted->AddMeetingDetails(Find(kWeekly)), 0u);
  // Only the stretch from the times to the next heading is compared, because the rest is the same
  // as on the page above.
  EXPECT_NE(Marked(*counted).find("11:00. \n\n\t/Attendees count: /4.*Information*"),
            std::string::npos)
      << Marked(*counted);
  EXPECT_TRUE(recorder_.reports.empty());
}

// Tobin may see Maren's agenda as busy time only.
class BusyTexts : public EntryTexts {
 protected:
  // Takes the place of the base set-up rather than adding to it, since the session must be Tobin's
  // from the start.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn(kTobinId, "tobin-sample");
  }
};

TEST_F(BusyTexts, BusyTimeShowsTheTimesOnly) {
  BK_LIST out = nullptr;
  // Maren's agenda is read through Tobin's session, so what the cache holds is what he is allowed
  // to see.
  ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, kMonday, kMonday + 6, &out, 0), 0u);
  BK_ListDestroy(&out);
  KDR_Event* harbour = Find(4);  // Maren's, without Tobin
  ASSERT_NE(harbour, nullptr);
  KDR_TextOptions o;
  // Location and frame are asked for so that their absence shows the access rule at work and not a
  // switch left off.
  o.ShowStartTime = o.ShowEndTime = o.ShowLocation = o.FrameEntries = 1;
  auto list = Job(o);
  ASSERT_EQ(list->AddMeeting(harbour), 0u);
  EXPECT_EQ(Marked(*list), "12:00 - 13:00 \n");  // no title, no frame
  auto page = Job(o);
  ASSERT_EQ(page->AddMeetingDetails(harbour), 0u);
  // The page ends after its first heading, with no title under it and no date section.
  EXPECT_EQ(Marked(*page), "*Title & location*\n\n");
}

}  // namespace
