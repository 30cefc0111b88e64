// Event and task handles: counting, reminders, the day rule, sort orders;
// and the id and date operators.
#include <gtest/gtest.h>

#include <cstring>

#include "data/KDR_ClientIds.h"
#include "data/KDR_Event.h"
#include "data/KDR_Task.h"
#include "tests/data/report_recorder.h"

namespace {

// Builds event and task handles in memory, without a server, and checks their counting, reminder,
// day and sorting rules, then the id, date and phone comparisons. An event handle joins an event,
// an instance and an attendance part; it lives by references, and the last Release frees it with
// its parts. Tasks are plain objects on the stack. Most rules are checked by tables whose rows sit
// on either side of a limit.
struct Parts {
  KDR_EventPart* event;
  KDR_InstancePart* instance;
  KDR_AttendancePart* attendance;
};

// The handle comes back without a reference taken here. A test calls AddRef first and ends with a
// matching Release, after which the pointer is dead.
KDR_Event* NewHandle(uint16_t cls, uint32_t start, uint32_t duration, uint8_t reminderFlags,
                     uint32_t lead, const char* title = "", const char* instanceTitle = "") {
  VELAPI_Event e = {};
  e.event_class = cls;
  // The record is zeroed and one byte is held back, so the title stays terminated even when it is
  // cut.
  std::strncpy(e.title, title, sizeof e.title - 1);
  VELAPI_EventInstance i = {};
  i.start = start;
  i.duration = duration;
  std::strncpy(i.title, instanceTitle, sizeof i.title - 1);
  VELAPI_EventAttendance a = {};
  a.reminder.flags = reminderFlags;
  a.reminder.value = lead;
  auto* att = new KDR_AttendancePart(a, nullptr);
  auto* h = new KDR_Event(new KDR_EventPart(e), new KDR_InstancePart(i), att);
  // The attendance part is needed to build the handle, so its link back can only be set once the
  // handle exists.
  att->m_event = h;
  return h;
}

TEST(EventHandle, CountsPerHolderAndDiesWithItsParts) {
  ReportRecorder recorder;
  KDR_Event* h = NewHandle(0, 100, 30, 0, 0);
  h->AddRef(KDR_HOLDER_CACHE);
  h->AddRef(KDR_HOLDER_EVENT_RECT);
  h->AddRef(12);  // no holder slot: only the counts
  // All three references count in the total, while holder 12 shows up in no slot. The parts are
  // counted along with the handle, hence 3 for the event part too.
  EXPECT_EQ(h->GetRefCount(), 3);
  EXPECT_EQ(h->GetHolderCount(KDR_HOLDER_CACHE), 1);
  EXPECT_EQ(h->GetHolderCount(KDR_HOLDER_EVENT_RECT), 1);
  EXPECT_EQ(h->GetEventPart()->GetRefCount(), 3);
  h->Release(12);
  h->Release(KDR_HOLDER_EVENT_RECT);
  EXPECT_EQ(h->GetHolderCount(KDR_HOLDER_EVENT_RECT), 0);
  h->Release(KDR_HOLDER_CACHE);  // the last reference frees handle and parts
  EXPECT_TRUE(recorder.reports.empty());
}

TEST(EventHandle, ReminderDueTable) {
  struct Case {
    uint8_t flags;
    uint32_t start, lead, t;
    bool due;
  };
  // The reminder is due after start - lead and up to start itself: with 1000 and 15 that is 986 to
  // 1000. In the last row start - lead would be -50, which wraps to a huge number in unsigned
  // arithmetic, yet minute 5 must be due.
  const Case cases[] = {
      {8, 1000, 15, 985, false},  // exactly start - lead
      {8, 1000, 15, 986, true},
      {8, 1000, 15, 1000, true},  // exactly start
      {8, 1000, 15, 1001, false},
      {0, 1000, 15, 990, false},  // reminder off
      {1, 1000, 15, 990, false},  // pop-up flag only, not the due bit
      {9, 10, 60, 5, true},       // a lead reaching before minute 0
  };
  for (const Case& c : cases) {
    KDR_Event* h = NewHandle(0, c.start, 30, c.flags, c.lead);
    h->AddRef(KDR_HOLDER_SELECTION);
    EXPECT_EQ(h->IsReminderDue(c.t), c.due) << c.start << " " << c.lead << " " << c.t;
    h->Release(KDR_HOLDER_SELECTION);
  }
}

TEST(EventHandle, SortOrdersAndKinds) {
  KDR_Event* note = NewHandle(EVENT_CLASS_DAILY_NOTE, 50, 0, 0, 0, "A note");
  // The instance title takes precedence over the event title, so this one sorts as "Beta" and not
  // as "Zeta".
  KDR_Event* meetingB = NewHandle(EVENT_CLASS_NORMAL, 300, 30, 0, 0, "Zeta", "Beta");
  KDR_Event* meetingA = NewHandle(EVENT_CLASS_NORMAL, 200, 30, 0, 0, "Alpha");
  KDR_Event* holiday = NewHandle(EVENT_CLASS_HOLIDAY_ALL, 0, 1440, 0, 0, "Aaa");
  for (KDR_Event* h : {note, meetingB, meetingA, holiday}) h->AddRef(KDR_HOLDER_SELECTION);
  // The comparison takes pointers to handle pointers, as a sort over an array of handles would
  // pass them. Class decides before title: "Aaa" is a holiday and still comes after "Beta".
  auto cmp = [](KDR_Event* a, KDR_Event* b) { return KDR_Event::CompareByClassAndTitle(&a, &b, 0); };
  EXPECT_LT(cmp(meetingA, meetingB), 0);  // "Alpha" before the instance's "Beta"
  EXPECT_LT(cmp(meetingB, holiday), 0);   // normal events first
  EXPECT_LT(cmp(holiday, note), 0);
  auto byStart = [](KDR_Event* a, KDR_Event* b) { return KDR_Event::CompareByStart(&a, &b, 0); };
  EXPECT_LT(byStart(meetingA, meetingB), 0);
  EXPECT_EQ(byStart(meetingA, meetingA), 0);
  EXPECT_TRUE(holiday->IsHoliday());
  EXPECT_TRUE(holiday->IsHolidayAll());
  EXPECT_TRUE(note->IsNote());
  EXPECT_FALSE(note->IsNormalEvent());
  for (KDR_Event* h : {note, meetingB, meetingA, holiday}) h->Release(KDR_HOLDER_SELECTION);
}

TEST(EventHandle, OwnReplyNeverAttendingWithoutConfirmed) {
  VELAPI_EventAttendance a = {};
  // Attending is set while confirmed stays 0. The reply must then read as 0 and 0, and the
  // starting values of 9 show that both are written.
  a.reply[EVATT_REPLY_ATTENDING] = 1;
  auto* att = new KDR_AttendancePart(a, nullptr);
  KDR_Event* h = new KDR_Event(new KDR_EventPart(VELAPI_Event{}),
                               new KDR_InstancePart(VELAPI_EventInstance{}), att);
  h->AddRef(KDR_HOLDER_SELECTION);
  uint8_t confirmed = 9, attending = 9;
  h->GetOwnReply(confirmed, attending);
  EXPECT_EQ(confirmed, 0);
  EXPECT_EQ(attending, 0);
  h->Release(KDR_HOLDER_SELECTION);
}

TEST(EventHandle, PreviousTimeWithoutATimeChangeIsAnInternalError) {
  ReportRecorder recorder;
  KDR_Event* h = NewHandle(0, 100, 30, 0, 0);
  h->AddRef(KDR_HOLDER_SELECTION);
  // Asking for the earlier time is only valid while the time-change flag is set; otherwise an
  // internal error is reported, not thrown.
  h->GetLocalStartTime();
  EXPECT_TRUE(recorder.HasInternal("KDR_Event", 55));
  h->SetFlags(KDR_CHANGE_INSTANCE_TIME);
  // The first report is cleared so that the empty list below speaks for the second call alone.
  recorder.reports.clear();
  h->GetLocalEndTime();
  EXPECT_TRUE(recorder.reports.empty());
  h->Release(KDR_HOLDER_SELECTION);
}

// A time of 0 means the task has no such date; status 'd' marks it done.
VELAPI_Task MakeTask(uint32_t mustStart, uint32_t due, uint8_t status = 0) {
  VELAPI_Task t = {};
  t.must_start_time = mustStart;
  t.due_time = due;
  t.status = status;
  return t;
}

TEST(TaskHandle, RemindersIncludeBothEnds) {
  struct Case {
    uint8_t flags;
    uint32_t time, lead, t;
    uint8_t mask;
    bool due;
  };
  // Unlike events, tasks count the first minute: with time 1000 and lead 30 the reminder is due
  // from 970 to 1000. The mask picks the flag bit asked about, so flags 1 is due for mask 1 and
  // not for mask 8.
  const Case cases[] = {
      {8, 1000, 0, 1000, 8, true},  // lead 0: due at the minute itself
      {8, 1000, 0, 999, 8, false},
      {8, 1000, 30, 970, 8, true},  // exactly time - lead
      {8, 1000, 30, 969, 8, false},
      {8, 1000, 30, 1001, 8, false},
      {1, 1000, 30, 990, 8, false},
      {1, 1000, 30, 990, 1, true},
  };
  for (const Case& c : cases) {
    VELAPI_Task t = MakeTask(c.time, 0);
    t.start_reminder.flags = c.flags;
    t.start_reminder.value = c.lead;
    KDR_Task task(t);
    EXPECT_EQ(task.IsStartReminderDue(c.t, c.mask), c.due) << c.time << " " << c.t;
    // The same row is run again as a due reminder on a task without a must-start time, so that
    // IsReminderDue can only answer from the due side.
    VELAPI_Task d = MakeTask(0, c.time);
    d.due_reminder.flags = c.flags;
    d.due_reminder.value = c.lead;
    KDR_Task dueTask(d);
    EXPECT_EQ(dueTask.IsDueReminderDue(c.t, c.mask), c.due);
    EXPECT_EQ(dueTask.IsReminderDue(c.t, c.mask), c.due);
  }
}

TEST(TaskHandle, ShownOnDayTable) {
  // Days are given by their first minute: day 100 begins at 144000, and `now` is 144600, ten hours
  // into it.
  const uint32_t today = 100 * 1440;
  const uint32_t now = today + 600;
  struct Case {
    const char* name;
    VELAPI_Task task;
    uint32_t day;
    bool shown;
  };
  VELAPI_Task done = MakeTask(0, today - 2 * 1440, 'd');
  // Completed at 00:30 yesterday, not at midnight, so the rule has to find the day that the minute
  // falls in.
  done.completion_time = today - 1440 + 30;
  // A done task appears only on its due day and its completion day. An open one due in three days
  // shows from now up to that day; one overdue by three days still shows today but not tomorrow.
  const Case cases[] = {
      {"open without dates, any day", MakeTask(0, 0), today + 5 * 1440, true},
      {"done, due day", done, today - 2 * 1440, true},
      {"done, completion day", done, today - 1440, true},
      {"done, other day", done, today, false},
      {"overdue up to today", MakeTask(0, today - 3 * 1440), today, true},
      {"overdue not after today", MakeTask(0, today - 3 * 1440), today + 1440, false},
      {"due day", MakeTask(0, today + 3 * 1440), today + 3 * 1440, true},
      {"before due, from now on", MakeTask(0, today + 3 * 1440), today + 1440, true},
      {"after due in the future", MakeTask(0, today + 3 * 1440), today + 4 * 1440, false},
      {"must-start day", MakeTask(today + 2 * 1440, 0), today + 2 * 1440, true},
      {"must-start before, today", MakeTask(today - 1440, 0), today, true},
      {"must-start later, not before", MakeTask(today + 2 * 1440, 0), today + 1440, false},
  };
  for (const Case& c : cases) {
    KDR_Task task(c.task);
    EXPECT_EQ(task.IsShownOnDay(c.day, now), c.shown) << c.name;
  }
}

// The earlier due time wins, 400 before 500. On a tie the larger priority value comes first, so 3
// sorts before 1.
TEST(TaskHandle, DueOrderThenHigherPriorityValue) {
  VELAPI_Task a = MakeTask(0, 500);
  a.priority = 1;
  VELAPI_Task b = MakeTask(0, 500);
  b.priority = 3;
  VELAPI_Task c = MakeTask(0, 400);
  KDR_Task ta(a), tb(b), tc(c);
  const KDR_Task* pa = &ta;
  const KDR_Task* pb = &tb;
  const KDR_Task* pc = &tc;
  EXPECT_GT(KDR_Task::CompareByDue(&pa, &pb, 0), 0);
  EXPECT_LT(KDR_Task::CompareByDue(&pb, &pa, 0), 0);
  EXPECT_LT(KDR_Task::CompareByDue(&pc, &pa, 0), 0);
}

TEST(ClientIds, OperatorsAndDates) {
  VELAPI_xItemId a = {300, 1}, b = {301, 1}, n = {0, 0};
  EXPECT_TRUE(a == a);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a < b || a > b);
  EXPECT_TRUE(IsNull(n));
  VELAPI_xInstanceId i1 = {{7, 1}, 1}, i2 = {{7, 1}, 2};
  EXPECT_TRUE(i1 != i2);
  VELAPI_EventInstance r1 = {}, r2 = {};
  r1.xInstanceId = i1;
  r2.xInstanceId = i1;
  r2.start = 99;
  // Instances are equal when their ids are; the differing start of 99 plays no part.
  EXPECT_TRUE(r1 == r2);
  // The day is the first member, so comparing members in order would put 31 January after 1
  // February.
  VELAPI_Date jan31 = {31, 1, 2026}, feb1 = {1, 2, 2026};
  EXPECT_TRUE(jan31 < feb1);
  EXPECT_FALSE(feb1 < jan31);
  EXPECT_EQ(CompareDates(jan31, jan31), 0);
  EXPECT_EQ(CompareDates(jan31, feb1), -1);
  EXPECT_EQ(CompareDates(feb1, jan31), 1);

  // Phone numbers part by part: the mask names every part that differs, the
  // result is the first difference.
  struct PhoneCase {
    VELAPI_ABPhone a, b;
    int sign;
    // Bits: 4 for the country, 2 for the area, 1 for the number. In the third row country and
    // number differ, giving 5, and the sign comes from "49" against "44". The parts compare as
    // text, so "2" is greater than "12".
    uint32_t mask;
  } phones[] = {
      {{"49", "30", "5550100"}, {"49", "30", "5550100"}, 0, 0},
      {{"49", "30", "5550100"}, {"49", "40", "5550100"}, -1, 2},
      {{"49", "30", "5550101"}, {"44", "30", "5550100"}, 1, 4 | 1},
      {{"1", "", "2"}, {"1", "", "12"}, 1, 1},
  };
  for (const PhoneCase& c : phones) {
    uint32_t mask = 0;
    int r = ComparePhoneNumbers(c.a, c.b, mask);
    // Only the sign of the result is fixed, so it is reduced to -1, 0 or 1 before the check.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.number;
    EXPECT_EQ(mask, c.mask) << c.a.number;
  }
  // `full` fills its fields to the last byte, `cut` ends one byte earlier with a terminator. They
  // must compare equal, so the last byte of a field is not looked at and the comparison never runs
  // past it.
  VELAPI_ABPhone full, cut;
  memset(&full, '7', sizeof full);  // no terminators anywhere
  memset(&cut, 0, sizeof cut);
  memset(cut.country, '7', sizeof cut.country - 1);
  memset(cut.area, '7', sizeof cut.area - 1);
  memset(cut.number, '7', sizeof cut.number - 1);
  uint32_t mask = 0;
  EXPECT_EQ(ComparePhoneNumbers(full, cut, mask), 0);
  EXPECT_EQ(mask, 0u);
  KDR_TSimpleMap<VELAPI_xItemId, int> map;
  map.Add(b, 2);
  map.Add(a, 1);
  EXPECT_TRUE(map.Contains(a));
  // Added first but looked up by key, b still yields its own value 2.
  EXPECT_EQ(map.GetValueAt(b), 2);
}

}  // namespace
