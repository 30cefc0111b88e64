/*
 * Loads and saves the daily and weekly pages. LoadPage copies the options into the page's members
 * and controls and ends with UpdateControls. SavePage starts with ReadControls, leaves the options
 * alone when that refuses, and otherwise writes the choices back. Both pages pass their hours, in
 * minutes since midnight, through KDR_WholeHourRange; a range it rejects makes SavePage show an
 * error and return 0, after the other choices have already been stored.
 */
#include "print/options/KDR_POPageDaily.h"

namespace {
constexpr uint16_t kRangeTooShort = 22434;
const uint16_t kColumnChoices[23] = {21023, 21025, 21026, 21027, 21028, 21029, 21024, 21015,
                                     21016, 21030, 21017, 21018, 21031, 21033, 21032, 21036,
                                     21035, 21034, 21019, 21020, 21021, 21022, 21037};
}  // namespace

// Both results are written even when the answer is false. 08:30 to 09:10 is 510 to 550, widened to
// 480 and 600, exactly the 120 minutes needed; 23:30 as an end becomes 1440.
bool KDR_WholeHourRange(uint16_t shownStart, uint16_t shownEnd, uint32_t* start, uint32_t* end) {
  // The controls show times modulo a day: 00:00 as an end is midnight at
  // the day's end, so an end stored after 23:00 saves again unchanged.
  uint32_t e = shownEnd == 0 ? 1440u : shownEnd;
  *start = static_cast<uint32_t>(shownStart - shownStart % 60);
  *end = e - e % 60 + (e % 60 != 0 ? 60 : 0);
  // The order is tested first because the subtraction is unsigned: an end before the start would
  // wrap to a huge number and pass as long enough.
  return *start <= *end && *end - *start > 119;
}

void KDR_POPageDaily::FillColumnChoices(KDR_TPopupMenu<unsigned int>& menu) {
  menu.DeleteAllItems();
  for (uint16_t id : kColumnChoices) menu.AddMessage(id);
}

void KDR_POPageDaily::LoadPage() {
  overflowPages = options->dayOverflowPages;
  description = options->dayDescription;
  endTime = options->dayEndTime;
  grayShading = options->dayGrayShading;
  location = options->dayLocation;
  startTime = options->dayStartTime;
  if (startControl != nullptr) startControl->SetTime(options->dayRangeStart % 1440);
  if (endControl != nullptr) endControl->SetTime(options->dayRangeEnd % 1440);
  const uint32_t chosen[3] = {options->dayColumn1, options->dayColumn2, options->dayColumn3};
  for (int i = 0; i < 3; ++i)
    if (columns[i] != nullptr) columns[i]->SelectValue(chosen[i]);
  UpdateControls();
}

int KDR_POPageDaily::SavePage() {
  if (!ReadControls()) return 0;
  uint32_t start = 0, end = 0;
  // A missing control counts as 00:00, so with neither present the range is the whole day, 0 to
  // 1440.
  bool good = KDR_WholeHourRange(startControl != nullptr ? startControl->GetTime() : 0,
                                 endControl != nullptr ? endControl->GetTime() : 0, &start, &end);
  options->dayRangeStart = start;
  options->dayRangeEnd = end;
  options->dayStartTime = startTime;
  options->dayEndTime = endTime;
  options->dayLocation = location;
  options->dayDescription = description;
  options->dayGrayShading = grayShading;
  options->dayOverflowPages = overflowPages;
  uint32_t* fields[3] = {&options->dayColumn1, &options->dayColumn2, &options->dayColumn3};
  for (int i = 0; i < 3; ++i) {
    // A column without a selection keeps its stored field.
    unsigned int value = 0;
    if (columns[i] != nullptr && columns[i]->GetSelectedValue(value)) *fields[i] = value;
  }
  if (good) return 1;
  ShowErrorMessage(kRangeTooShort);
  UpdateControls();
  return 0;
}

void KDR_POPageWeekly::LoadPage() {
  overflowPages = options->weekOverflowPages;
  dayEventsAndNotes = options->weekDayEventsAndNotes;
  description = options->weekDescription;
  endTime = options->weekEndTime;
  grayShading = options->weekGrayShading;
  location = options->weekLocation;
  startTime = options->weekStartTime;
  workDaysOnly = options->weekWorkDaysOnly;
  if (startControl != nullptr) startControl->SetTime(options->weekRangeStart % 1440);
  if (endControl != nullptr) endControl->SetTime(options->weekRangeEnd % 1440);
  UpdateControls();
}

int KDR_POPageWeekly::SavePage() {
  if (!ReadControls()) return 0;
  uint32_t start = 0, end = 0;
  bool good = KDR_WholeHourRange(startControl != nullptr ? startControl->GetTime() : 0,
                                 endControl != nullptr ? endControl->GetTime() : 0, &start, &end);
  options->weekRangeStart = start;
  options->weekRangeEnd = end;
  options->weekOverflowPages = overflowPages;
  options->weekDayEventsAndNotes = dayEventsAndNotes;
  options->weekDescription = description;
  options->weekEndTime = endTime;
  options->weekGrayShading = grayShading;
  options->weekLocation = location;
  options->weekStartTime = startTime;
  options->weekWorkDaysOnly = workDaysOnly;
  if (good) return 1;
  // A rejected range is replaced in the options by 08:00 to 17:00, so the stored range still
  // covers at least two hours.
  options->weekRangeStart = 480;
  options->weekRangeEnd = 1020;
  ShowErrorMessage(kRangeTooShort);
  UpdateControls();
  return 0;
}
