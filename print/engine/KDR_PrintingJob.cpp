/*
 * Draws the parts that layout pages have in common: title bar, footer and the two-column page for
 * text that found no room elsewhere. SetSubject stores title, owner and first day, Prepare turns
 * the owner and the signed-on user into names, and the print methods only read these. Dates are
 * worked out from the day id through the date library, whose code is handed on from step to step
 * so that the first failure skips the rest. The overflow page also sets the continued and finished
 * flags, by which the job's next step is decided.
 */
#include "print/engine/KDR_PrintingJob.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/base/bk_date.h"
#include "lists/KDR_FormatedText.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "print/engine/KDR_DeviceContext.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"

namespace {

const uint16_t kUntitled = 21132;
const uint16_t kDay = 21136;
const uint16_t kWeek = 21137;
const uint16_t kOverflow = 21008;
const uint16_t kPrintedFor = 21096;
const uint16_t kDateFormat = 20103;
const uint16_t kMonthFormat = 20104;

// Day ids count from 1 January 1991 as 1, and the library's months count from 0. Id 32 is
// therefore an offset of 31 days and gives 1 February 1991; ids 0 and 1 both give the start date.
uint32_t DayIdToDate(uint16_t dayId, BK_DATE* date) {
  *date = BK_DATE();
  uint32_t rc = BK_DateSet(date, 1, 0, 1991);
  if (rc == 0 && dayId > 1) rc = BK_DateOffsetLong(date, static_cast<int32_t>(dayId) - 1);
  return rc;
}

uint32_t WeekOf(BK_DATE date, uint16_t* week) {
  uint16_t w = 0;
  uint32_t rc = BK_DateGetWeekOfYear(&date, &w);
  // Days before the year's first week belong to the last week of the
  // previous year.
  *week = w == 0 ? 53 : w;
  return rc;
}

// How much of a text is left: its words and their characters. Any drawn
// word, or a drawn part of a broken word, lowers one of them.
std::pair<uint32_t, uint32_t> Remaining(KDR_FormatedText* text) {
  std::pair<uint32_t, uint32_t> left(0, 0);
  KDR_FormatedWord word;
  for (uint32_t rc = text->GetFirstWord(&word); rc == 0; rc = text->GetNextWord(&word)) {
    ++left.first;
    left.second += static_cast<uint32_t>(std::strlen(word.text));
  }
  return left;
}

void ShortName(const VELAPI_xItemId& id, KDR_Database* database, KDR_String& out) {
  try {
    KDR_GenPrefsDlog::GetShortName(id, database, out);
  } catch (...) {
    out = "";
  }
}

}  // namespace

KDR_PrintingJob::KDR_PrintingJob() { m_title.LoadString(kUntitled); }

KDR_PrintingJob::~KDR_PrintingJob() = default;

int KDR_PrintingJob::Prepare(KDR_PrintingContext* context) {
  KDR_CorePrintingJob::Prepare(context);
  KDR_Database* database = context != nullptr ? context->GetDatabase() : nullptr;
  if (database != nullptr && database->IsSignedOn())
    ShortName(database->GetItemId(), database, m_printedBy);
  // An owner whose number and node are both 0 counts as not set, and its name stays empty in the
  // title bar.
  if (m_owner.number != 0 || m_owner.node != 0) ShortName(m_owner, database, m_ownerName);
  return 0;
}

int KDR_PrintingJob::SetSubject(uint16_t titleId, const VELAPI_xItemId* owner, uint16_t day) {
  m_title.LoadString(titleId);
  // Without a new owner the earlier one stays. The owner's name is read in Prepare, so an owner
  // set after that does not show until the job is prepared again.
  if (owner != nullptr) m_owner = *owner;
  m_day = day;
  return 0;
}

uint32_t KDR_PrintingJob::GetDayNumbers(uint16_t dayId, uint16_t* dayOfYear, uint16_t* week) {
  BK_DATE date;
  uint32_t rc = DayIdToDate(dayId, &date);
  BK_DATE first = date;
  if (rc == 0) rc = BK_DateSetToFirstDayOfMonth(&first);
  uint16_t day = 0, month = 0, year = 0;
  if (rc == 0) rc = BK_DateGet(&date, &day, &month, &year);
  uint16_t firstId = 0;
  // The day of the year is the distance to the id of 1 January of the same year. For 1 February
  // 1992 the id is 397 and that of New Year 366, so the result is 397 - 366 + 1 = 32.
  if (rc == 0) {
    BK_DATE newYear = BK_DATE();
    rc = BK_DateSet(&newYear, 1, 0, year);
    if (rc == 0) rc = BK_DateCalcDayId(&newYear, &firstId);
  }
  if (rc == 0) rc = WeekOf(date, week);
  if (rc == 0) *dayOfYear = static_cast<uint16_t>(dayId - firstId + 1);
  return rc;
}

int KDR_PrintingJob::PrintHeader(KDR_PrintingContext* context, KDR_PrintArea* area,
                                 uint16_t mode) {
  if (mode == kHeaderTitleOnly)
    return area->PrintTitleBar("", m_title.GetBuffer(), "", nullptr, nullptr);

  KDR_String weekText, dayText;
  char dateText[65] = "";
  if (mode == kHeaderDay || mode == kHeaderMonth || mode == kHeaderWeeks) {
    BK_DATE date;
    uint16_t doy = 0, week = 0;
    uint32_t rc = DayIdToDate(m_day, &date);
    if (rc == 0) rc = GetDayNumbers(m_day, &doy, &week);
    weekText.LoadString(kWeek);
    dayText.LoadString(kDay);
    char numbers[32];
    if (rc == 0 && mode == kHeaderDay) {
      std::snprintf(numbers, sizeof numbers, " %i", week);
      weekText += numbers;
      std::snprintf(numbers, sizeof numbers, " %i", doy);
      dayText += numbers;
      rc = KDR_DateAndTime::FormatDate(date, kDateFormat, dateText, sizeof dateText);
    } else if (rc == 0) {
      // Month and multi-week pages show ranges, which need the number of days covered and the week
      // of the last one.
      uint16_t days = 0;
      BK_DATE last = date;
      // The day range starts at the subject's day but takes the length of the whole month, so it
      // fits when that day is the first. For 1 February 1992 it reads 32-60, from 29 days.
      if (mode == kHeaderMonth) {
        uint16_t d = 0, m = 0, y = 0;
        rc = BK_DateGet(&date, &d, &m, &y);
        if (rc == 0) rc = BK_DateDaysInMonth(m, y, &days);
        if (rc == 0) rc = BK_DateSetToLastDayOfMonth(&last);
      } else {
        KDR_PrintingOptions* options = nullptr;
        context->GetOptions(&options);
        // The context has limited the weeks to 1 to 5, so this is 7 to 35 days. Three weeks from
        // day 32 give 21 days and the range 32-52.
        days = static_cast<uint16_t>(7 * options->multiWeekWeeksPerPage);
        // The last day the page covers.
        if (days > 1) rc = BK_DateOffsetLong(&last, days - 1);
      }
      uint16_t lastWeek = 0;
      if (rc == 0) rc = WeekOf(last, &lastWeek);
      if (rc == 0) {
        std::snprintf(numbers, sizeof numbers, " %i-%i", week, lastWeek);
        weekText += numbers;
        std::snprintf(numbers, sizeof numbers, " %i-%i", doy, doy + days - 1);
        dayText += numbers;
        rc = KDR_DateAndTime::FormatDate(date, mode == kHeaderMonth ? kMonthFormat : kDateFormat,
                                         dateText, sizeof dateText);
      }
    }
    if (rc != 0) return static_cast<int>(rc);
  }
  // In plain mode the date, week and day texts are still empty here, and only title and owner are
  // shown.
  return area->PrintTitleBar(m_title.GetBuffer(), m_ownerName.GetBuffer(), dateText,
                             weekText.GetBuffer(), dayText.GetBuffer());
}

int KDR_PrintingJob::PrintPrintedFor(KDR_PrintingContext* context, KDR_PrintArea* area) {
  KDR_String text;
  KDR_Database* database = context != nullptr ? context->GetDatabase() : nullptr;
  if (database != nullptr && database->IsSignedOn()) {
    // Size scheme 0 leaves out the leading label and the time, which shortens the line to the name
    // and the date in brackets. Without a signed-on user the text stays empty and the footer gets
    // the page number alone.
    bool full = area->GetDeviceContext()->GetSizeScheme() > 0;
    uint32_t now = KDR_DateAndTime::GetServerLocalNow();
    if (full) {
      text.LoadString(kPrintedFor);
      text += " ";
    }
    text += m_printedBy;
    text += " (";
    char date[31] = "";
    KDR_DateAndTime::FormatMinutes(now, kDateFormat, date, sizeof date);
    text += date;
    if (full) {
      KDR_String time;
      KDR_GenPrefsDlog::FormatTime(now, time);
      text += " @ ";
      text += time;
    }
    text += ")";
  }
  return area->PrintFooter(text.GetBuffer(), GetPageNumber());
}

int KDR_PrintingJob::PrintHeaderAndFooter(KDR_PrintingContext* context, KDR_PrintArea* area) {
  int status = PrintHeader(context, area, kHeaderDay);
  if (status == 0) status = PrintPrintedFor(context, area);
  return status;
}

int KDR_PrintingJob::PrintOverflowPage(KDR_PrintingContext* context, KDR_PrintArea* area,
                                       KDR_FormatedText* text) {
  KDR_String overflow;
  overflow.LoadString(kOverflow);
  int status = area->PrintTitleBar(overflow.GetBuffer(), m_ownerName.GetBuffer(),
                                   overflow.GetBuffer(), nullptr, nullptr);
  if (status == 0) status = PrintPrintedFor(context, area);
  if (status != 0) return status;
  area->ShrinkTop(0);
  area->ShrinkBottom(1);
  status = area->SelectFont(0, 0, 1);
  if (status == 0) status = area->SetLineWidth(0);
  if (status != 0) return status;

  std::pair<uint32_t, uint32_t> before = Remaining(text);
  // Measured after the font is chosen, since the gap depends on its size. With g = 20 the columns
  // cover 0-480 and 520-1000, which leaves 40 between them.
  int g = area->ToRelWidth(2 * area->GetFontSize());
  KDR_PrintArea column(*area, 0, 0, 500 - g, 1000);
  status = static_cast<int>(column.DrawFormattedText(text, 1));
  bool empty = true;
  if (status == 0) text->IsEmpty(empty);
  // The second column takes up the words the first one left, so it is set up only if there are
  // some.
  if (status == 0 && !empty) {
    column.SetSubArea(*area, 500 + g, 0, 500 - g, 1000);
    status = static_cast<int>(column.DrawFormattedText(text, 1));
    if (status == 0) text->IsEmpty(empty);
  }
  if (status != 0) return status;
  // Asked before the comparison, because a text that was empty from the start has not changed
  // either and would pass for a stalled one. If words were taken and some remain, both flags stay
  // as they are.
  if (empty) {
    SetContinued(0);
    SetFinished(0);
  } else if (Remaining(text) == before) {
    // Not one word fitted: another page would not take one either.
    ReportInternalError("KDR_PrintingJob", kStalledOverflow);
    SetContinued(0);
    SetFinished(1);
  }
  return 0;
}

std::pair<uint32_t, uint32_t> KDR_PrintingJob::GetRemaining(KDR_FormatedText* text) {
  return Remaining(text);
}
