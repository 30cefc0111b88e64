/*
 * Prints one day of an agenda as a page of boxes, or a page of month calendars. Prepare reads the
 * day's lists once and spreads them over the grid and the text jobs; PrintPage then draws the
 * boxes that the column options name, each placed by GetPartArea in thousandths of its parent
 * area. Text that a box cannot take is appended to m_overflow, and the continued flag sends later
 * PrintPage calls to that text. Prepare must therefore run before the first page. The calendar job
 * shares the month drawing but reads no agenda.
 */
#include "print/layouts/KDR_PrintingJobDaily.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "data/KDR_Task.h"
#include "foundation/KDR_DateAndTime.h"
#include "print/engine/KDR_DeviceContext.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_AgendaList.h"

namespace {

enum Part { kDayList, kTasks, kDayEntries, kNotePad, kCalendar, kSchedule };

// The parts of a column content, top to bottom; count 0 for none.
struct Content {
  uint32_t id;
  // Ends the walk over parts and divides the column's height, so it must equal the number of parts
  // listed. Unlisted slots are zero, which is kDayList, and would print as a day list if count
  // were too high.
  int count;
  Part parts[4];
};
// 21023 and 21024 draw the same part; they differ in Prepare, which gives the day entries to the
// grid when a column asks for 21024.
const Content kContents[] = {
    {21015, 2, {kDayList, kTasks}},
    {21016, 2, {kDayList, kDayEntries}},
    {21017, 2, {kDayList, kNotePad}},
    {21018, 2, {kCalendar, kDayList}},
    {21019, 3, {kTasks, kDayEntries, kNotePad}},
    {21020, 3, {kCalendar, kTasks, kNotePad}},
    {21021, 3, {kCalendar, kDayEntries, kNotePad}},
    {21022, 4, {kCalendar, kTasks, kDayEntries, kNotePad}},
    {21023, 1, {kSchedule}},
    {21024, 1, {kSchedule}},
    {21025, 1, {kDayList}},
    {21026, 1, {kTasks}},
    {21027, 1, {kDayEntries}},
    {21028, 1, {kCalendar}},
    {21029, 1, {kNotePad}},
    {21030, 2, {kTasks, kDayEntries}},
    {21031, 2, {kTasks, kNotePad}},
    {21032, 2, {kCalendar, kDayEntries}},
    {21033, 2, {kCalendar, kTasks}},
    {21034, 3, {kCalendar, kTasks, kDayEntries}},
    {21035, 2, {kCalendar, kNotePad}},
    {21036, 2, {kDayEntries, kNotePad}},
};
// Has no row in the table: PrintDayPage drops such columns before it counts and places the rest.
constexpr uint32_t kNoColumn = 21037;

const Content* FindContent(uint32_t id) {
  for (const Content& c : kContents)
    if (c.id == id) return &c;
  return nullptr;
}

// Day ids start at 1: minute 0 falls on id 1, and 2880 minutes give 2880 / 1440 + 1 = 3. Months
// count from 0, as the callers' wrap at 12 shows.
uint16_t DayIdOfDate(uint16_t day, uint16_t month, uint16_t year) {
  BK_DATE d = {};
  d.day = day;
  d.month = month;
  d.year = year;
  uint32_t minutes = 0;
  KDR_DateAndTime::DateToMinutes(d, minutes);
  return static_cast<uint16_t>(minutes / 1440u + 1u);
}

}  // namespace

KDR_PrintingJobDaily::KDR_PrintingJobDaily(KDR_SharedData* cache)
    : m_cache(cache), m_grid(cache), m_dayList(cache), m_dayEntries(cache), m_tasks(cache),
      m_overflow(cache) {}

// Builds the members on the other job's cache and leaves their contents to the assignment. m_cache
// has to be set here, because operator= does not touch it.
KDR_PrintingJobDaily::KDR_PrintingJobDaily(const KDR_PrintingJobDaily& other)
    : KDR_PrintingJob(other), m_cache(other.m_cache), m_grid(other.m_cache),
      m_dayList(other.m_cache), m_dayEntries(other.m_cache), m_tasks(other.m_cache),
      m_overflow(other.m_cache) {
  *this = other;
}

KDR_PrintingJobDaily& KDR_PrintingJobDaily::operator=(const KDR_PrintingJobDaily& other) {
  if (this == &other) return *this;
  m_grid = other.m_grid;
  m_dayList = other.m_dayList;
  m_dayEntries = other.m_dayEntries;
  m_tasks = other.m_tasks;
  m_overflow = other.m_overflow;
  KDR_PrintingJob::operator=(other);
  return *this;
}

KDR_CorePrintingJob* KDR_PrintingJobDaily::Clone() { return new KDR_PrintingJobDaily(*this); }

int KDR_PrintingJobDaily::Prepare(KDR_PrintingContext* context) {
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  VELAPI_xItemId owner;
  GetOwner(&owner);
  uint16_t day = 0;
  GetDay(&day);
  // The agenda list lives for this preparation only.
  KDR_AgendaList list(m_cache);
  uint32_t rc = list.Create();
  if (rc == 0) rc = list.FillForAgenda(7, owner, day, day);
  KDR_AgendaDays* agenda = nullptr;
  KDR_EventDayList* timed = nullptr;
  KDR_EventDayList* entries = nullptr;
  KDR_TaskDayList* tasks = nullptr;
  if (rc == 0) rc = list.GetFirstAgenda(&agenda);
  if (rc == 0) rc = agenda->GetFirstDay(&timed, &entries, &tasks);
  // An agenda or day that is not there is no failure: the page still prints, with empty boxes. The
  // lists may then be null, so the fills below test their pointers.
  if (rc == KDR_AL_END_OF_LIST) rc = 0;
  if (rc != 0) return static_cast<int>(rc);

  // Day schedule.
  KDR_TextOptions schedule;
  schedule.ShowStartTime = o->dayStartTime;
  schedule.ShowEndTime = o->dayEndTime;
  schedule.ShowLocation = o->dayLocation;
  schedule.ShowDescription = o->dayDescription;
  schedule.DescriptionLimit = 65535;
  // There is one grid for the whole page, so a single column with 21024 puts the day entries into
  // it for a 21023 column as well.
  const bool gridEntries =
      o->dayColumn1 == 21024 || o->dayColumn2 == 21024 || o->dayColumn3 == 21024;
  rc = m_grid.BuildDay(context, timed, gridEntries ? entries : nullptr, o->dayRangeStart,
                       o->dayRangeEnd, schedule);
  // Day list.
  KDR_TextOptions dayList;
  dayList.ShowStartTime = dayList.ShowEndTime = dayList.BoldTimes = dayList.ShowLocation = 1;
  dayList.ShowOwner = o->listOwner;
  dayList.ShowPriority = o->listImportance;
  dayList.ShowAttendees = o->listAttendees;
  dayList.AttendeeLimit = o->listMaxAttendees;
  dayList.ShowDescription = o->listDescription;
  dayList.DescriptionLimit = o->listMaxDescriptionChars;
  dayList.LabelDescription = 1;
  dayList.ShowTaskHeading = 1;
  dayList.ShowTaskComment = o->listDescription;
  dayList.CommentLimit = o->listMaxDescriptionChars;
  if (rc == 0) rc = m_dayList.Setup(context, &dayList);
  KDR_Event* e = nullptr;
  // Two codes steer these walks: w ends them when the list gives no further item, rc when the text
  // job fails. Only rc goes on to the caller.
  if (timed != nullptr)
    for (uint32_t w = timed->GetFirst(&e); w == 0 && rc == 0; w = timed->GetNext(&e))
      rc = m_dayList.AddMeeting(e);
  // Day entries, by date and title.
  if (rc == 0) rc = m_dayEntries.Setup(context, nullptr);
  if (entries != nullptr) {
    // Sorting has to come before the walk, since the notes are added in the order the list yields
    // them.
    entries->SortByDateAndTitle();
    for (uint32_t w = entries->GetFirst(&e); w == 0 && rc == 0; w = entries->GetNext(&e))
      rc = m_dayEntries.AddNote(e, day);
  }
  // Tasks; those with a reminder due as the day ends stand with the day
  // entries.
  if (rc == 0) rc = m_tasks.Setup(context, nullptr);
  if (tasks != nullptr) {
    KDR_Task* t = nullptr;
    // With ids starting at 1, day * 1440 is the midnight that ends the day: id 1 gives minute
    // 1440. It is converted to UTC for the reminder test.
    const uint32_t end = KDR_DateAndTime::LocalToUtc(static_cast<uint32_t>(day) * 1440u);
    for (uint32_t w = tasks->GetFirst(&t); w == 0 && rc == 0; w = tasks->GetNext(&t)) {
      bool startDue = false, dueDue = false;
      if (t->GetDueReminders(end, startDue, dueDue))
        rc = m_dayEntries.AddTask(t, day);
      else
        rc = m_tasks.AddTask(t, day);
    }
  }
  // Overflow.
  KDR_TextOptions overflow;
  overflow.LeadColumn = 1;
  if (rc == 0) rc = m_overflow.Setup(context, &overflow);
  return static_cast<int>(rc);
}

// The first call finds the continued flag at 0 and prints the day page, which may fill m_overflow;
// later calls print from m_overflow until it is empty. A failed status finishes the job in both
// cases.
int KDR_PrintingJobDaily::PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) {
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  int status = 0;
  if (IsContinued() != 0) {
    status = PrintOverflowPage(context, area, &m_overflow);
    if (IsFinished() != 0) return status;  // the overflow page stalled
    bool empty = false;
    m_overflow.IsEmpty(empty);
    SetContinued(status == 0 && !empty ? 1 : 0);
  } else {
    status = PrintDayPage(context, area);
    if (status == 0) {
      bool empty = false;
      m_overflow.IsEmpty(empty);
      SetContinued(empty ? 0 : 1);
    }
  }
  // With dayOverflowPages at 0 the job finishes after the day page, while the continued flag still
  // tells that text was left over.
  SetFinished(status == 0 && IsContinued() != 0 && o->dayOverflowPages != 0 ? 0 : 1);
  return status;
}

int KDR_PrintingJobDaily::PrintDayPage(KDR_PrintingContext* context, KDR_PrintArea* area) {
  int status = PrintHeader(context, area, kHeaderDay);
  if (status == 0) status = PrintPrintedFor(context, area);
  if (status != 0) return status;
  area->ShrinkBottom(1);
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  const uint32_t columns[3] = {o->dayColumn1, o->dayColumn2, o->dayColumn3};
  // The used columns are counted first because their width depends on the number. An unused middle
  // column leaves no hole: the first and third then become columns 0 and 1 of 2.
  int n = 0;
  for (uint32_t c : columns)
    if (c != kNoColumn) ++n;
  int c = 0;
  for (uint32_t content : columns) {
    if (status != 0) break;
    if (content == kNoColumn) continue;
    status = PrintColumn(context, *area, content, c, n);
    ++c;
  }
  return status;
}

int KDR_PrintingJobDaily::PrintColumn(KDR_PrintingContext* context, const KDR_PrintArea& page,
                                      uint32_t content, int column, int columns) {
  const Content* parts = FindContent(content);
  if (parts == nullptr) return 0;  // an unknown content keeps its column empty
  uint16_t day = 0;
  GetDay(&day);
  char dayTitle[40];
  KDR_DateAndTime::FormatDayId(day, 20102, dayTitle, sizeof(dayTitle));
  KDR_String tasks, entries;
  // The content ids of the tasks and day entries parts serve as the string ids of their box titles
  // too.
  tasks.LoadString(21026);
  entries.LoadString(21027);
  int status = 0;
  for (int p = 0; p < parts->count && status == 0; ++p) {
    KDR_PrintArea box = GetPartArea(page, column, columns, p, parts->count);
    switch (parts->parts[p]) {
      case kDayList:
        status = PrintTextBox(box, m_dayList, dayTitle);
        break;
      case kTasks:
        status = PrintTextBox(box, m_tasks, tasks.GetBuffer());
        break;
      case kDayEntries:
        status = PrintTextBox(box, m_dayEntries, entries.GetBuffer());
        break;
      case kNotePad:
        status = PrintNotePad(page, box);
        break;
      case kCalendar:
        status = PrintCalendarBlock(context, box, nullptr);
        break;
      case kSchedule:
        status = PrintDaySchedule(context, box);
        break;
    }
  }
  return status;
}

// Splits the page evenly and takes half a font size off the right and bottom as a gap, except at
// the last column and part. For column 1 of 3 with gx = 20, x is 333 and w is 333 - 10 = 323;
// column 2 starts at 666 and keeps 333. Both counts must be at least 1.
KDR_PrintArea KDR_PrintingJobDaily::GetPartArea(const KDR_PrintArea& page, int c, int n, int p,
                                                int m) const {
  const int gx = page.ToRelWidth(page.GetFontSize());
  const int gy = page.ToRelHeight(page.GetFontSize());
  int x = c * (1000 / n);
  int w = 1000 / n - (c == n - 1 ? 0 : gx / 2);
  int y = p * (1000 / m);
  int h = 1000 / m - (p == m - 1 ? 0 : gy / 2);
  return KDR_PrintArea(page, x, y, w, h);
}

int KDR_PrintingJobDaily::PrintTextBox(KDR_PrintArea& area, KDR_TextJob& text,
                                       const char* title) {
  area.SetLineWidth(0);
  int status = area.DrawRect(0, 0, 1000, 1000);
  if (status == 0) status = area.PrintBanner(title, 1, 1, 0);
  if (status == 0) status = area.SelectFont(0, 0, 1);
  if (status == 0) status = static_cast<int>(text.PrintText(nullptr, &area, 0));
  // The rest goes to m_overflow under the box's title. The indent is reset first because the block
  // before it left the text one step in, and the new title belongs at the margin.
  if (status == 0 && text.IsContinued() != 0) {
    status = area.DrawFoldedCorner();
    uint32_t rc = 0;
    if (status == 0) rc = m_overflow.ResetIndent();
    if (rc == 0) rc = m_overflow.AddStyledText(2, title, 0);
    if (rc == 0) rc = m_overflow.AddStyledText(0, "\n", 0);
    if (rc == 0) rc = m_overflow.Indent();
    if (rc == 0) rc = m_overflow.Append(text);
    if (rc == 0) rc = m_overflow.AddStyledText(0, "\n", 0);
    if (status == 0) status = static_cast<int>(rc);
  }
  return status;
}

int KDR_PrintingJobDaily::PrintNotePad(const KDR_PrintArea& page, KDR_PrintArea& area) {
  // The row height comes from the page's font size but is measured against this box, so rows look
  // alike in boxes of different heights.
  const int s = 2 * area.ToRelHeight(page.GetFontSize());
  area.SetLineWidth(0);
  int status = area.DrawRect(0, 0, 1000, 1000);
  KDR_String title;
  title.LoadString(21029);
  if (status == 0) status = area.PrintBanner(title.GetBuffer(), 1, 1, 0);
  // A pad too low for a row of two font sizes keeps frame and banner.
  if (status != 0 || s <= 0 || 1000 / s <= 0) return status;
  // Stretches the rows so that a whole number fills the pad: s = 300 gives 1000 / 300 = 3 rows and
  // a step of 333. The test above keeps both divisors from being zero.
  const int step = 1000 / (1000 / s);
  for (int y = step; y < 1000 && status == 0; y += step) status = area.DrawLine(0, y, 1000, 0);
  return status;
}

int KDR_PrintingJobDaily::PrintDaySchedule(KDR_PrintingContext* context, KDR_PrintArea& area) {
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  int status = m_grid.PrintHourLabels(context, &area, 1);
  uint16_t day = 0;
  GetDay(&day);
  char title[30];
  KDR_DateAndTime::FormatDayId(day, 20102, title, sizeof(title));
  if (status == 0) status = m_grid.PrintGrid(context, &area, title, 1, 1, o->dayGrayShading);
  // Entries the grid could not show go to m_overflow in the same form as in PrintTextBox: title at
  // the margin, entries one step in.
  if (status == 0 && m_grid.IsContinued() != 0) {
    uint32_t rc = m_overflow.ResetIndent();
    if (rc == 0) rc = m_overflow.AddStyledText(2, title, 0);
    if (rc == 0) rc = m_overflow.AddStyledText(0, "\n", 0);
    if (rc == 0) rc = m_overflow.Indent();
    if (rc == 0) rc = m_grid.AppendEntriesTo(&m_overflow);
    if (rc == 0) rc = m_overflow.AddStyledText(0, "\n", 0);
    status = static_cast<int>(rc);
  }
  return status;
}

int KDR_PrintingJobDaily::PrintCalendarBlock(KDR_PrintingContext* context, KDR_PrintArea& area,
                                             const BK_DATE* date) {
  area.SetLineWidth(0);
  int status = area.DrawRect(0, 0, 1000, 1000);
  // The font must be chosen before measuring, since the size of a month and so the number of
  // months follow from it.
  if (status == 0) status = area.SelectFont(1, 0, 0);
  if (status != 0) return status;
  const int f = area.ToRelHeight(area.GetFontSize());
  // Seven rows of one and a half font heights: f = 20 gives 210, so four months fit below each
  // other. The minimum of 1 protects the divisions below.
  const int monthHeight = std::max(21 * f / 2, 1);
  // Seven day columns as PrintMonth draws them, and an eighth as the gap to the next month.
  const int monthWidth = std::max(8 * area.GetTextWidth("222"), 1);
  const int cols = 1000 / monthWidth, rows = 1000 / monthHeight;
  if (cols <= 0 || rows <= 0) return 0;  // too small for one month: the frame alone
  // Centres the block without counting the blank eighth of the last month: monthWidth 240 gives 4
  // columns and (30 + 1000 - 960) / 2 = 35.
  const int x0 = (monthWidth / 8 + 1000 - cols * monthWidth) / 2;
  const int y0 = (monthHeight / 7 + 1000 - rows * monthHeight) / 2;
  BK_DATE first = {};
  if (date != nullptr) {
    first = *date;
  } else {
    KDR_DateAndTime::GetToday(first);
    // With room for three months or more the block starts one month early, so the previous month
    // shows too. Month 0 steps back to 11 of the year before.
    if (rows * cols >= 3) {
      if (first.month == 0) {
        first.month = 11;
        --first.year;
      } else {
        --first.month;
      }
    }
  }
  uint16_t month = first.month, year = first.year;
  for (int r = 0; r < rows && status == 0; ++r) {
    for (int k = 0; k < cols && status == 0; ++k) {
      KDR_PrintArea m(area, k * monthWidth + x0, r * monthHeight + y0, monthWidth, monthHeight);
      status = PrintMonth(context, m, month, year);
      if (++month == 12) {
        month = 0;
        ++year;
      }
    }
  }
  return status;
}

int KDR_PrintingJobDaily::PrintMonth(KDR_PrintingContext* context, KDR_PrintArea& area,
                                     uint16_t month, uint16_t year) {
  const uint16_t weekStart = context != nullptr ? context->GetWeekStartDay() : 0;
  uint16_t d = DayIdOfDate(1, month, year);
  int days = KDR_DateAndTime::GetDaysInMonth(month, year);
  // Steps d back to the first day of the week and counts the added days. A 30-day month that
  // begins two days into its week gives days = 32. The % 7 makes a week start of 7 equal to 0.
  for (uint16_t wd = 0; BK_DateDayIdToWeekday(d, &wd), wd != weekStart % 7;) {
    --d;
    ++days;
  }
  // Rounds up to whole weeks: 28 days need 4 rows, 29 need 5.
  const int weeks = (days - 1) / 7 + 1;
  const int rowHeight = 3 * area.ToRelHeight(area.GetFontSize()) / 2;
  const int cw = area.GetTextWidth("222");
  // Title.
  KDR_PrintArea title(area, 0, 0, 7 * cw, rowHeight);
  int status = title.SetStyle(2);
  if (status == 0) status = title.FillGreyRect(0, 0, 1000, 1000);
  char text[50];
  KDR_DateAndTime::FormatDayId(DayIdOfDate(1, month, year), 20104, text, sizeof(text));
  if (status == 0) status = title.DrawTextAligned(text, 1, 1);
  // The rows that follow are placed from 0 again below the title. Changing the area is harmless to
  // the caller, which builds a new one for each month.
  area.ShrinkTop(3);
  // Weekday letters.
  for (int k = 0; k < 7 && status == 0; ++k) {
    KDR_PrintArea cell(area, k * cw, 0, cw, rowHeight);
    KDR_DateAndTime::FormatDayId(static_cast<uint16_t>(d + k), "%a", text, sizeof(text));
    text[1] = '\0';
    status = cell.DrawLine(0, 1000, 1000, 0);
    if (status == 0) status = cell.DrawTextAligned(text, 1, 1);
  }
  area.ShrinkTop(3);
  // Days; today shaded in its own month only.
  BK_DATE today = {};
  KDR_DateAndTime::GetToday(today);
  const uint16_t todayId = DayIdOfDate(today.day, today.month, today.year);
  const uint16_t firstOfMonth = DayIdOfDate(1, month, year);
  const uint16_t lastOfMonth =
      static_cast<uint16_t>(firstOfMonth + KDR_DateAndTime::GetDaysInMonth(month, year) - 1);
  for (int w = 0; w < weeks && status == 0; ++w) {
    // d runs on from row to row, so the grid begins at the week start found above, and cells
    // outside the month stay blank.
    for (int k = 0; k < 7 && status == 0; ++k, ++d) {
      KDR_PrintArea cell(area, k * cw, w * rowHeight, cw, rowHeight);
      const bool inMonth = d >= firstOfMonth && d <= lastOfMonth;
      if (inMonth && d == todayId) status = cell.FillGreyRect(0, 0, 1000, 1000);
      std::snprintf(text, sizeof(text), "%d", inMonth ? d - firstOfMonth + 1 : 0);
      if (status == 0) status = cell.DrawTextAligned(inMonth ? text : "", 1, 1);
    }
  }
  return status;
}

// Calls the base job directly and passes over the daily Prepare, so the grid and texts are not set
// up and PrintPage must not use them.
int KDR_PrintingJobCalendar::Prepare(KDR_PrintingContext* context) {
  return KDR_PrintingJob::Prepare(context);
}

int KDR_PrintingJobCalendar::PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) {
  int status = PrintHeader(context, area, kHeaderTitleOnly);
  if (status == 0) status = PrintPrintedFor(context, area);
  if (status == 0) {
    area->ShrinkBottom(1);
    uint16_t day = 0;
    GetDay(&day);
    BK_DATE date = {};
    KDR_DateAndTime::MinutesToDate(static_cast<uint32_t>(day) * 1440u, date);
    status = PrintCalendarBlock(context, *area, &date);
  }
  // One page is the whole job, so it finishes even when drawing failed.
  SetFinished(1);
  SetContinued(0);
  return status;
}
