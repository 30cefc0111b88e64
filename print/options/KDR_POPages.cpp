/*
 * Moves layout options between the options record and six dialog pages: multi-week, fonts,
 * margins, monthly, day list and task list. LoadPage copies the options into members or menus and
 * calls UpdateControls; SavePage calls ReadControls and writes the values back. Where a count is
 * refused, the page shows a message, corrects the member, refreshes the controls, stores the
 * corrected value and returns 0, so saving again without further changes succeeds. Margins are
 * clamped silently instead, and are converted between the shown unit and hundredths of an inch.
 */
#include "print/options/KDR_POPages.h"

#include <cstdio>
#include <cstring>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_String.h"

namespace {
constexpr uint16_t kTooManyWeeks = 22831;
constexpr uint16_t kTooFewWeeks = 22832;
constexpr float kCentimetresPerInch = 2.54f;
constexpr uint16_t kLengthTooLong = 22435;
constexpr uint16_t kAttendeesZero = 22437;
constexpr uint16_t kLengthZero = 22438;
// While its switch is on, a length has passed this limit before it is cast to 16 bits for the
// options, so the cast loses nothing.
constexpr uint32_t kMostChars = 32768;

// A length of 1 to 32768: true when it stands, else the message to show
// and the corrected value.
bool LengthStands(uint32_t& count, uint16_t& message) {
  // The limit itself stands: 32768 is accepted, 32769 is cut to 32768. The message is set only
  // when the answer is false.
  if (count > kMostChars) {
    message = kLengthTooLong;
    count = kMostChars;
    return false;
  }
  if (count == 0) {
    message = kLengthZero;
    count = 1;
    return false;
  }
  return true;
}
}  // namespace

// --- Multi-week ---------------------------------------------------------

void KDR_POPageMultiWeek::LoadPage() {
  startTime = options->multiWeekStartTime;
  endTime = options->multiWeekEndTime;
  workDaysOnly = options->multiWeekWorkDaysOnly;
  overflowPages = options->multiWeekOverflowPages;
  weeksPerPage = static_cast<uint16_t>(options->multiWeekWeeksPerPage);
  UpdateControls();
}

int KDR_POPageMultiWeek::SavePage() {
  if (!ReadControls()) return 0;
  options->multiWeekStartTime = startTime;
  options->multiWeekEndTime = endTime;
  options->multiWeekWorkDaysOnly = workDaysOnly;
  options->multiWeekOverflowPages = overflowPages;
  int result = 1;
  // The member is corrected before it is stored below, so 8 weeks goes into the options as 5 and 0
  // as 1, even though this save returns 0.
  if (weeksPerPage >= 6) {
    ShowWarning(kTooManyWeeks);
    weeksPerPage = 5;
    result = 0;
  } else if (weeksPerPage == 0) {
    ShowWarning(kTooFewWeeks);
    weeksPerPage = 1;
    result = 0;
  }
  if (result == 0) UpdateControls();
  options->multiWeekWeeksPerPage = weeksPerPage;
  return result;
}

// --- Fonts --------------------------------------------------------------

void KDR_POPageFont::FillFaces(KDR_TPopupMenu<unsigned int>& menu) {
  menu.DeleteAllItems();
  for (uint16_t id = kCourierFace; id <= kTimesFace; ++id) menu.AddMessage(id);
}

void KDR_POPageFont::FillSizes(KDR_TPopupMenu<unsigned int>& menu) {
  menu.DeleteAllItems();
  // The position in this list, 0 to 2, is what the options store as the font size, so reordering
  // the items would change the meaning of saved layouts.
  for (uint16_t id = 4350; id <= 4352; ++id) menu.AddMessage(id);
}

namespace {
// Selects the stored typeface; one the list lacks ("DEFAULT" of a new
// layout included) shows as Helvetica, and that name goes into the record.
void ShowFace(KDR_TPopupMenu<unsigned int>* menu, char* stored, size_t size, int label) {
  if (menu == nullptr) return;
  uint16_t index = 0;
  if (!menu->FindItemText(KDR_String(stored), index)) {
    KDR_String replacement;
    replacement.LoadString(KDR_POPageFont::kHelveticaFace);
    std::snprintf(stored, size, "%s", replacement.GetBuffer());
    // Fails when the list lacks Helvetica too, for example because FillFaces has not filled it.
    // The selection then stays as it was, and the label tells the header list (100) from the body
    // list (200).
    if (!menu->FindItemText(replacement, index)) {
      ReportInternalError("CPOPageFonts", label);
      return;
    }
  }
  menu->SelectIndex(index);
}
}  // namespace

void KDR_POPageFont::LoadPage() {
  ShowFace(menus[kHeaderFace], options->headlineTypeface, sizeof options->headlineTypeface, 100);
  ShowFace(menus[kTextFace], options->bodyTypeface, sizeof options->bodyTypeface, 200);
  if (menus[kHeaderSize] != nullptr)
    menus[kHeaderSize]->SelectIndex(static_cast<uint16_t>(options->headlineFontSize));
  if (menus[kTextSize] != nullptr)
    menus[kTextSize]->SelectIndex(static_cast<uint16_t>(options->bodyFontSize));
  UpdateControls();
}

int KDR_POPageFont::SavePage() {
  ReadControls();
  uint16_t index = 0;
  KDR_String text;
  // Typefaces are stored by their menu text and sizes by their position. A missing menu or one
  // without a selection leaves its option unchanged.
  if (menus[kTextFace] != nullptr && menus[kTextFace]->GetSelectedIndex(index)) {
    menus[kTextFace]->GetItemText(index, text);
    std::snprintf(options->bodyTypeface, sizeof options->bodyTypeface, "%s", text.GetBuffer());
  }
  if (menus[kHeaderFace] != nullptr && menus[kHeaderFace]->GetSelectedIndex(index)) {
    menus[kHeaderFace]->GetItemText(index, text);
    std::snprintf(options->headlineTypeface, sizeof options->headlineTypeface, "%s",
                  text.GetBuffer());
  }
  if (menus[kHeaderSize] != nullptr && menus[kHeaderSize]->GetSelectedIndex(index))
    options->headlineFontSize = index;
  if (menus[kTextSize] != nullptr && menus[kTextSize]->GetSelectedIndex(index))
    options->bodyFontSize = index;
  return 1;
}

// --- Margins ------------------------------------------------------------

float KDR_POPageMargins::StoredToShown(uint32_t unit, int32_t value) {
  if (unit == 1) return static_cast<float>(value / 100.0);
  if (unit == 0) return static_cast<float>(value * static_cast<double>(kCentimetresPerInch) / 100.0);
  return 1.0f;
}

// The inverse of StoredToShown, without limits; SavePage does the clamping. An unknown unit gives
// 1, a hundredth of an inch.
int32_t KDR_POPageMargins::ShownToStored(uint32_t unit, float value) {
  double inches = 0;
  if (unit == 1)
    inches = value;
  else if (unit == 0)
    inches = value / static_cast<double>(kCentimetresPerInch);
  else
    return 1;
  // The cast drops the fraction, so 0.29 inches, held as slightly less in a float, gives 28. The
  // next step finds 2899 - 2800 = 99 and raises it to 29; without it a margin could shrink by a
  // hundredth when saved.
  int32_t hundredths = static_cast<int32_t>(inches * 100);
  // Just below a whole hundredth, as the float and the division make it,
  // counts as that hundredth.
  if (static_cast<int32_t>(inches * 10000) - 100 * hundredths == 99) ++hundredths;
  return hundredths;
}

void KDR_POPageMargins::FillUnits(KDR_TPopupMenu<unsigned int>& menu) {
  menu.DeleteAllItems();
  // The position is the value of marginUnit, so centimetres must come first and inches second.
  menu.AddMessage(4355);
  menu.AddMessage(4356);
}

int32_t* KDR_POPageMargins::Field(int i) {
  // The order must match Margin and the margins array, and the outer four must precede the inner
  // four because SavePage picks its limit by index. The index must be 0 to 7.
  int32_t* fields[8] = {&options->marginTop,      &options->marginBottom,
                        &options->marginLeft,     &options->marginRight,
                        &options->innerTop,       &options->innerBottom,
                        &options->innerLeft,      &options->innerRight};
  return fields[i];
}

void KDR_POPageMargins::ShowUnit() {
  if (unitList == nullptr) return;
  unitList->SelectIndex(static_cast<uint16_t>(options->marginUnit));
  // Remembers the unit the margins are displayed in, which OnUnitChanged needs after the options
  // have moved on. Without a unit list it is not updated.
  shownUnit = options->marginUnit;
}

void KDR_POPageMargins::LoadPage() {
  uint32_t unit = options->marginUnit;
  ShowUnit();
  for (int i = 0; i < 8; ++i) margins[i] = StoredToShown(unit, *Field(i));
  columns = options->columns;
  rows = options->rows;
  UpdateControls();
}

int KDR_POPageMargins::SavePage() {
  if (!ReadControls()) return 0;
  uint16_t index = 0;
  // The unit is taken first because the conversions below use it.
  if (unitList != nullptr && unitList->GetSelectedIndex(index)) options->marginUnit = index;
  for (int i = 0; i < 8; ++i) {
    int32_t value = ShownToStored(options->marginUnit, margins[i]);
    // Outer margins stop at 6 inches and inner ones at 3; negative values become 0. Only the
    // options are clamped, while the margins array keeps what was entered.
    int32_t most = i < 4 ? 600 : 300;
    if (value > most) value = most;
    if (value <= 0) value = 0;
    *Field(i) = value;
  }
  // Both counts are held to 1 to 5: 7 is stored as 5, and 0 or less as 1.
  options->columns = columns > 5 ? 5 : (columns <= 0 ? 1 : columns);
  options->rows = rows > 5 ? 5 : (rows <= 0 ? 1 : rows);
  return 1;
}

void KDR_POPageMargins::OnUnitChanged() {
  // SavePage refuses only before it touches the options, so marginUnit is still the old unit and
  // ShowUnit puts the list back to it.
  if (!SavePage()) {
    ShowUnit();
    return;
  }
  // SavePage has put the new unit into the options while shownUnit still holds the old one, so the
  // pair tells which way to convert: 1 inch becomes 2.54 centimetres. ShowUnit has to follow the
  // conversion, since it overwrites shownUnit.
  if (shownUnit == 0 && options->marginUnit == 1) {
    for (float& m : margins) m = static_cast<float>(m / static_cast<double>(kCentimetresPerInch));
  } else if (shownUnit == 1 && options->marginUnit == 0) {
    for (float& m : margins) m = static_cast<float>(m * static_cast<double>(kCentimetresPerInch));
  }
  ShowUnit();
  UpdateControls();
}

// --- Monthly ------------------------------------------------------------

void KDR_POPageMonthly::LoadPage() {
  startTime = options->monthStartTime;
  endTime = options->monthEndTime;
  workDaysOnly = options->monthWorkDaysOnly;
  overflowPages = options->monthOverflowPages;
  UpdateControls();
}

int KDR_POPageMonthly::SavePage() {
  // Nothing is stored when the form refuses, and its answer is passed on as it is.
  int read = ReadControls();
  if (read) {
    options->monthStartTime = startTime;
    options->monthEndTime = endTime;
    options->monthWorkDaysOnly = workDaysOnly;
    options->monthOverflowPages = overflowPages;
  }
  return read;
}

// --- Day list -----------------------------------------------------------

void KDR_POPageMeeting::LoadPage() {
  attendees = options->listAttendees;
  maxAttendees = options->listMaxAttendees;
  descriptions = options->listDescription;
  maxDescriptionChars = options->listMaxDescriptionChars;
  owner = options->listOwner;
  importance = options->listImportance;
  dayEvents = options->listDayEvents;
  tasks = options->listTasks;
  emptyDays = options->listEmptyDays;
  endTime = options->listEndTime;
  boxes = options->listBoxes;
  titleOnOwnLine = options->listTitleOnOwnLine;
  keepFormatting = options->listKeepFormatting;
  UpdateControls();
  // With both switches on, the description hook is called last.
  if (attendees != 0) FocusMaxAttendees();
  if (descriptions != 0) FocusMaxDescriptionChars();
}

int KDR_POPageMeeting::SavePage() {
  ReadControls();
  options->listAttendees = attendees;
  options->listDescription = descriptions;
  options->listDayEvents = dayEvents;
  options->listEmptyDays = emptyDays;
  options->listOwner = owner;
  options->listImportance = importance;
  options->listTasks = tasks;
  options->listEndTime = endTime;
  options->listBoxes = boxes;
  options->listTitleOnOwnLine = titleOnOwnLine;
  options->listKeepFormatting = keepFormatting;
  int result = 1;
  uint16_t message = 0;
  // Lengths are checked only while descriptions are on; the attendee check below is independent,
  // so one save can show two messages.
  if (descriptions != 0 && !LengthStands(maxDescriptionChars, message)) {
    ShowErrorMessage(message);
    UpdateControls();
    result = 0;
  }
  options->listMaxDescriptionChars = static_cast<uint16_t>(maxDescriptionChars);
  if (attendees != 0 && maxAttendees == 0) {
    ShowErrorMessage(kAttendeesZero);
    maxAttendees = 1;
    UpdateControls();
    result = 0;
  }
  options->listMaxAttendees = static_cast<uint16_t>(maxAttendees);
  return result;
}

// --- Task list ----------------------------------------------------------

void KDR_POPageTask::LoadPage() {
  comment = options->taskComment;
  maxCommentChars = options->taskMaxCommentChars;
  startDate = options->taskStartDate;
  dueDate = options->taskDueDate;
  completionDate = options->taskCompletionDate;
  UpdateControls();
  if (comment != 0) FocusMaxCommentChars();
}

int KDR_POPageTask::SavePage() {
  if (!ReadControls()) return 0;
  options->taskComment = comment;
  options->taskStartDate = startDate;
  options->taskDueDate = dueDate;
  options->taskCompletionDate = completionDate;
  int result = 1;
  uint16_t message = 0;
  // With comments switched off the length is not checked, so a 0 does not keep the page from
  // saving.
  if (comment != 0 && !LengthStands(maxCommentChars, message)) {
    ShowErrorMessage(message);
    UpdateControls();
    result = 0;
  }
  options->taskMaxCommentChars = static_cast<uint16_t>(maxCommentChars);
  return result;
}
