/*
 * Holds the values of a print layout and moves them between built-in defaults, the profile and one
 * shared record for the layout in use. Load always lays down defaults first and then replaces what
 * the profile holds in valid form, so a damaged or missing entry leaves usable values. Save writes
 * the same lists in the order Load parses them; the two must change together. A user layout exists
 * as long as its section has a name, and that test drives the search for free numbers. Most
 * methods take the layout number as an argument and leave layoutId to the caller.
 */
#include "print/options/KDR_PrintingOptions.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_String.h"

namespace {

const char kModule[] = "KDR_PrintingOptions";

// Ties a layout id to the number of its profile section and to its sheet defaults.
struct BuiltIn {
  int32_t id;
  int section;  // 0: no defaults of its own
  int32_t sheet[13];  // orientation, width, height, columns, rows, 4 margins, 4 inner
};

// Width and height are not swapped for orientation: 850 by 1100 appears with both 1 and 2. The
// rows with a section stay within the limits Load checks, so saved defaults are accepted when read
// back.
const BuiltIn kBuiltIns[] = {
    {21040, 2554, {1, 0, 0, 1, 1, 55, 55, 55, 55, 0, 0, 0, 0}},
    {21041, 2555, {1, 0, 0, 1, 1, 15, 15, 15, 15, 0, 0, 0, 0}},
    {21042, 2556, {2, 0, 0, 1, 1, 55, 55, 55, 55, 0, 0, 0, 0}},
    {21043, 2766, {2, 0, 0, 1, 1, 15, 15, 15, 15, 0, 0, 0, 0}},
    {21044, 2478, {1, 850, 1100, 1, 1, 0, 425, 475, 35, 10, 10, 10, 10}},
    {21045, 2479, {1, 850, 1100, 1, 1, 0, 250, 300, 50, 10, 10, 10, 10}},
    {21046, 0, {}},
    {21047, 2480, {2, 850, 1100, 1, 3, 0, 0, 30, 175, 35, 30, 10, 10}},
    {21048, 2481, {2, 850, 1100, 1, 2, 0, 0, 20, 20, 43, 30, 10, 10}},
    {21049, 2482, {1, 850, 1100, 1, 1, 20, 275, 325, 55, 10, 10, 10, 10}},
    {21050, 2753, {2, 850, 1100, 1, 2, 0, 0, 0, 0, 35, 65, 35, 35}},
    {21051, 2483, {1, 850, 1100, 1, 1, 25, 37, 25, 63, 10, 10, 10, 10}},
    {21052, 2484, {1, 850, 1100, 1, 1, 0, 425, 476, 0, 24, 24, 24, 47}},
    {21053, 2485, {1, 850, 1100, 3, 2, 0, 100, 24, 0, 15, 18, 12, 41}},
    {21054, 2486, {2, 850, 1100, 1, 2, 0, 0, 0, 0, 30, 50, 30, 30}},
    {21055, 2487, {1, 850, 1100, 2, 1, 35, 435, 100, 0, 0, 20, 25, 40}},
    {21056, 2488, {1, 850, 1100, 1, 1, 20, 20, 20, 50, 10, 10, 10, 10}},
    {21057, 2489, {1, 850, 1100, 2, 1, 0, 425, 100, 0, 25, 30, 30, 55}},
    {21058, 2490, {1, 850, 1100, 1, 1, 0, 250, 300, 0, 40, 30, 20, 70}},
    {21059, 2491, {2, 850, 1100, 1, 1, 550, 0, 0, 0, 20, 70, 50, 20}},
    {21060, 2751, {1, 850, 1100, 1, 1, 300, 245, 455, 65, 0, 0, 0, 0}},
    {21061, 2752, {1, 850, 1100, 1, 1, 120, 55, 45, 85, 0, 0, 0, 0}},
    {21062, 2492, {1, 827, 1169, 2, 1, 59, 453, 39, 39, 0, 20, 39, 39}},
    {21063, 2748, {1, 827, 1169, 1, 1, 30, 375, 250, 60, 0, 0, 0, 0}},
    {21064, 2749, {2, 827, 1169, 1, 1, 600, 60, 30, 30, 0, 0, 0, 0}},
    {21065, 2750, {1, 850, 1100, 1, 1, 60, 275, 290, 60, 0, 0, 0, 0}},
    {21066, 2781, {2, 850, 1100, 1, 2, 0, 500, 350, 0, 15, 15, 15, 15}},
    {21067, 2782, {2, 850, 1100, 1, 1, 0, 500, 350, 0, 15, 15, 15, 15}},
    {21068, 2557, {2, 0, 0, 2, 1, 0, 0, 0, 0, 20, 20, 20, 20}},
    {21069, 2770, {2, 0, 0, 3, 1, 0, 0, 0, 0, 20, 20, 20, 20}},
    {21070, 2558, {1, 0, 0, 2, 2, 0, 0, 0, 0, 20, 20, 20, 20}},
};

// Gives null for user numbers and unknown ids, and also for 21046, whose section is 0.
const BuiltIn* FindBuiltIn(int32_t id) {
  for (const BuiltIn& b : kBuiltIns)
    if (b.id == id && b.section != 0) return &b;
  return nullptr;
}

// Width and height in 1/100 inch by paper index.
const int32_t kPapers[38][2] = {
    {0, 0},       {1000, 1400}, {1100, 1700}, {1169, 1653}, {827, 1169},  {582, 826},
    {1700, 2200}, {2200, 3400}, {3400, 4400}, {725, 1050},  {850, 1300},  {850, 1300},
    {850, 1200},  {1700, 1100}, {850, 1400},  {850, 1100},  {850, 1100},  {846, 1082},
    {550, 850},   {1100, 1700}, {1487, 1100}, {362, 650},   {433, 905},   {387, 887},
    {412, 950},   {450, 1037},  {475, 1100},  {500, 1150},  {984, 1389},  {692, 984},
    {692, 492},   {1275, 1803}, {901, 1275},  {636, 901},   {448, 637},   {448, 901},
    {433, 866},   {387, 750},
};

// These are the thirteen keys Save writes. A key added there belongs here too, or DeleteLayout
// would not empty it.
const char* const kLayoutKeys[] = {
    "PR_LAYOUTNAME",     "PR_BODYTEXTTYPEFACE", "PR_HEADLINETYPEFACE", "PR_BODYTEXTFONTSIZE",
    "PR_HEADLINEFONTSIZE", "PR_SHEETMETRIC",    "PR_DAYLISTOPTIONS",   "PR_DAYOPTIONS",
    "PR_TASKOPTIONS",    "PR_WEEKOPTIONS",      "PR_MONTHOPTIONS",     "PR_MULTIWEEKOPTIONS",
    "PR_FUTURUSE",
};

// Takes precedence over the database's profile when set; it is not owned here, and null goes back
// to the database.
KDR_Profile* g_profile = nullptr;
// True once the shared record has been filled from the profile.
bool g_loaded = false;

// The result may be null. Readers then keep defaults or an empty name, and writers do nothing.
KDR_Profile* Profile() {
  if (g_profile != nullptr) return g_profile;
  KDR_Database* db = KDR_Database::GetDatabase();
  return db != nullptr ? db->GetProfile() : nullptr;
}

// Cuts text to size - 1 characters and always terminates it when size is not zero; null becomes
// empty. The "%s" keeps percent signs in names from being taken as formats.
void CopyCut(char* dest, size_t size, const char* src) {
  std::snprintf(dest, size, "%s", src != nullptr ? src : "");
}

// Both ends are included.
bool InRange(long v, long low, long high) { return v >= low && v <= high; }

// A time range of a page: ends at most at midnight, at least two hours
// after its start.
bool GoodRange(unsigned long start, unsigned long end) { return end <= 1440 && end >= start + 120; }

}  // namespace

// layoutId is set here because SetDefaults does not touch it.
KDR_PrintingOptions::KDR_PrintingOptions() : layoutId(kLayoutPortrait) {
  SetDefaults(kLayoutPortrait);
}

KDR_PrintingOptions::~KDR_PrintingOptions() = default;

// Built on first use, since its constructor loads strings. Callers get the shared record itself,
// so an assignment through the reference changes the layout in use for everyone.
KDR_PrintingOptions& KDR_PrintingOptions::Current() {
  static KDR_PrintingOptions current;
  return current;
}

// With the flag cleared, the next LoadCurrent reads the profile again instead of copying this
// fresh record.
void KDR_PrintingOptions::ResetCurrent() {
  Current() = KDR_PrintingOptions();
  g_loaded = false;
}

// The shared record is not reloaded by this; LoadCurrent looks into the new profile only after
// ResetCurrent or when nothing was loaded yet.
void KDR_PrintingOptions::UseProfile(KDR_Profile* profile) { g_profile = profile; }

KDR_Profile* KDR_PrintingOptions::GetProfile() { return Profile(); }

void KDR_PrintingOptions::LoadCurrent() {
  SetDefaults(kLayoutPortrait);
  if (!g_loaded) {
    // The remembered id must be in layoutId before Load uses it. This path runs once, and later
    // dialogs copy the shared record, including changes that were never written to the profile.
    ReadCurrentLayout();
    Load(layoutId);
    StoreAsCurrent();
    g_loaded = true;
  } else {
    CopyFromCurrent();
  }
}

void KDR_PrintingOptions::CopyFromCurrent() {
  // The whole record is copied, layoutId and name included.
  if (this != &Current()) *this = Current();
}

void KDR_PrintingOptions::StoreAsCurrent() {
  if (this != &Current()) Current() = *this;
}

// Resets the options for the given id, leaves layoutId alone and returns 0 on every path. An
// unknown id is reported and treated as portrait.
int KDR_PrintingOptions::SetDefaults(int32_t id) {
  if (IsUserLayout(id)) {
    char name[kNameSize];
    // User layouts have no defaults of their own: they take portrait's values, but the name must
    // survive the inner call, which overwrites it.
    std::memcpy(name, layoutName, sizeof(name));
    name[kNameSize - 1] = '\0';
    SetDefaults(kLayoutPortrait);
    std::memcpy(layoutName, name, sizeof(name));
    return 0;
  }
  const BuiltIn* b = FindBuiltIn(id);
  if (b == nullptr) {
    ReportInternalError(kModule, 130);
    b = FindBuiltIn(kLayoutPortrait);
    // The id changes along with the row, so that the name and the switch below also follow
    // portrait.
    id = kLayoutPortrait;
  }
  KDR_String text;
  // A built-in layout's id is also the string id of its name.
  text.LoadString(static_cast<uint16_t>(id));
  CopyCut(layoutName, sizeof(layoutName), text.GetBuffer());
  text.LoadString(21107);
  CopyCut(bodyTypeface, sizeof(bodyTypeface), text.GetBuffer());
  CopyCut(headlineTypeface, sizeof(headlineTypeface), text.GetBuffer());
  bodyFontSize = headlineFontSize = 1;
  marginUnit = 1;
  cutLines = 0;
  dayColumn1 = 21023;
  dayColumn2 = 21034;
  dayColumn3 = kColumnNone;
  // Minutes from midnight: 480 is 8:00 and 1020 is 17:00, nine hours and so well above the two
  // hours Load demands.
  dayRangeStart = 480;
  dayRangeEnd = 1020;
  dayStartTime = dayEndTime = dayLocation = 0;
  dayDescription = dayGrayShading = dayOverflowPages = 1;
  weekRangeStart = 480;
  weekRangeEnd = 1020;
  weekWorkDaysOnly = 1;
  weekStartTime = weekEndTime = weekLocation = 0;
  weekDescription = weekGrayShading = weekOverflowPages = weekDayEventsAndNotes = 1;
  monthStartTime = 1;
  monthEndTime = 0;
  monthWorkDaysOnly = monthOverflowPages = 1;
  listAttendees = 1;
  listMaxAttendees = 25;
  listDescription = 1;
  listMaxDescriptionChars = 1000;
  listOwner = listImportance = 0;
  listDayEvents = listTasks = 1;
  listEmptyDays = 0;
  listEndTime = 1;
  listBoxes = listTitleOnOwnLine = listKeepFormatting = 0;
  taskComment = 1;
  taskMaxCommentChars = 1000;
  taskStartDate = taskDueDate = 1;
  taskCompletionDate = 0;
  abColumns = 1;
  abMarkedEntriesOnly = 0;
  abColumnFieldsOnly = 1;
  multiWeekStartTime = 1;
  multiWeekEndTime = 0;
  multiWeekWorkDaysOnly = multiWeekOverflowPages = 1;
  multiWeekWeeksPerPage = 2;
  // These exceptions must come after the common values above, which they overwrite.
  switch (id) {
    case 21040:
    case 21041:
      dayColumn2 = 21022;
      break;
    case 21042:
    case 21043:
      dayColumn2 = 21035;
      dayColumn3 = 21030;
      weekWorkDaysOnly = 0;
      monthWorkDaysOnly = 0;
      taskCompletionDate = 1;
      break;
    case 21053:
      dayColumn2 = 21030;
      bodyFontSize = headlineFontSize = 0;
      taskStartDate = 0;
      break;
    case 21066:
    case 21067:
      dayColumn2 = 21030;
      headlineFontSize = 0;
      taskStartDate = 0;
      break;
    case 21062:
    case 21063:
    case 21064:
      // These are the three layouts whose sheet is 827 by 1169.
      marginUnit = 0;
      break;
    default:
      break;
  }
  // The order is that of the table, with right before left: 21044 gets top 0, bottom 425, right
  // 475 and left 35.
  const int32_t* s = b->sheet;
  orientation = s[0];
  sheetWidth = s[1];
  sheetHeight = s[2];
  columns = s[3];
  rows = s[4];
  marginTop = s[5];
  marginBottom = s[6];
  marginRight = s[7];
  marginLeft = s[8];
  innerTop = s[9];
  innerBottom = s[10];
  innerRight = s[11];
  innerLeft = s[12];
  return 0;
}

// Built-in ids map to their own section number and user layouts use theirs directly: 21040 gives
// "PR2554" and 3 gives "PR3". The longest int makes 13 characters plus the terminator, so the
// callers' 16 bytes suffice.
int KDR_PrintingOptions::GetSectionName(int32_t id, char* buffer) {
  int number = id;
  if (const BuiltIn* b = FindBuiltIn(id)) {
    number = b->section;
  } else if (id > 100) {
    ReportInternalError(kModule, 150);
    number = kLayoutPortrait;
  }
  std::sprintf(buffer, "%s%i", "PR", number);
  return number;
}

void KDR_PrintingOptions::GetPaperSize(int index, int32_t* width, int32_t* height) {
  // The table's 1/100 inch become 1/1000: index 15 gives 8500 by 11000. An index outside the table
  // gives 0 by 0, the same as index 0.
  bool known = index >= 0 && index < 38;
  *width = known ? kPapers[index][0] * 10 : 0;
  *height = known ? kPapers[index][1] * 10 : 0;
}

void KDR_PrintingOptions::ReadCurrentLayout() {
  // Portrait stands when there is no profile or no remembered entry. Only the number is read here,
  // not the layout's options.
  layoutId = kLayoutPortrait;
  KDR_Profile* p = Profile();
  if (p == nullptr) return;
  p->SetSection("PRINTOUT");
  layoutId = p->GetUShort("PR_LAYOUT", kLayoutPortrait);
}

void KDR_PrintingOptions::WriteCurrentLayout() {
  KDR_Profile* p = Profile();
  if (p == nullptr) return;
  p->SetSection("PRINTOUT");
  // Writes the number alone; the options go into the layout's own section through Save.
  p->SetUShort("PR_LAYOUT", static_cast<uint16_t>(layoutId));
}

// An empty result is how callers recognise a free number. The profile is left in this layout's
// section, so whoever reads or writes next must set the section again.
void KDR_PrintingOptions::ReadLayoutName(int32_t id, char* buffer, uint32_t size) {
  KDR_Profile* p = Profile();
  if (size > 0) buffer[0] = '\0';
  if (p == nullptr) return;
  char section[16];
  GetSectionName(id, section);
  p->SetSection(section);
  char value[KDR_PROFILE_VALUE_BUFFER];
  p->ReadString("PR_LAYOUTNAME", value, sizeof(value), "");
  CopyCut(buffer, size, value);
}

// The id chooses the section and the defaults but is not stored in layoutId, so a record can be
// loaded from one number and saved under another, as happens when a layout moves.
void KDR_PrintingOptions::Load(int32_t id) {
  SetDefaults(id);
  KDR_Profile* p = Profile();
  if (p == nullptr) return;
  char section[16];
  GetSectionName(id, section);
  p->SetSection(section);
  char value[KDR_PROFILE_VALUE_BUFFER];
  auto readText = [&](const char* key, char* field, size_t size) {
    // The field's present value is the fallback, so a missing key keeps the default just set.
    // Reading through the larger buffer lets a long stored text be cut to the field.
    p->ReadString(key, value, sizeof(value), field);
    CopyCut(field, size, value);
  };
  readText("PR_LAYOUTNAME", layoutName, sizeof(layoutName));
  readText("PR_BODYTEXTTYPEFACE", bodyTypeface, sizeof(bodyTypeface));
  readText("PR_HEADLINETYPEFACE", headlineTypeface, sizeof(headlineTypeface));
  bodyFontSize = p->GetUShort("PR_BODYTEXTFONTSIZE", static_cast<uint16_t>(bodyFontSize));
  headlineFontSize =
      p->GetUShort("PR_HEADLINEFONTSIZE", static_cast<uint16_t>(headlineFontSize));
  // Each list is taken whole or not at all: exactly its count of values,
  // nothing after them, every value in the range its page keeps.
  auto readList = [&](const char* key) -> const char* {
    p->ReadString(key, value, sizeof(value), "");
    // The pointer leads into the shared buffer and holds only until the next read.
    return value[0] != '\0' ? value : nullptr;
  };
  const char* v;
  int tail = 0;
  if ((v = readList("PR_SHEETMETRIC")) != nullptr) {
    unsigned u[2];
    int d[12];
    // The %n stores how many characters were consumed and does not count in the result, so 14
    // means all values were converted. The inner assignment clears tail for this call, and v[tail]
    // must then be the end: a trailing ",7" or letter refuses the list. Width and height are taken
    // without a range check, while columns and rows must be 1 to 5, margins 0 to 600 and inner
    // margins 0 to 300.
    if (std::sscanf(v, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d%n", &u[0], &u[1], &d[0], &d[1],
                    &d[2], &d[3], &d[4], &d[5], &d[6], &d[7], &d[8], &d[9], &d[10], &d[11],
                    &(tail = 0)) == 14 &&
        v[tail] == '\0' && InRange(d[2], 1, 5) && InRange(d[3], 1, 5) &&
        InRange(d[4], 0, 600) && InRange(d[5], 0, 600) && InRange(d[6], 0, 600) &&
        InRange(d[7], 0, 600) && InRange(d[8], 0, 300) && InRange(d[9], 0, 300) &&
        InRange(d[10], 0, 300) && InRange(d[11], 0, 300)) {
      marginUnit = u[0];
      orientation = static_cast<int32_t>(u[1]);
      // This order must match the one Save prints, right before left; a swap would exchange
      // margins unnoticed, since both pass the same range.
      int32_t* f[12] = {&sheetWidth, &sheetHeight, &columns,  &rows,        &marginTop,  &marginBottom,
                        &marginRight, &marginLeft, &innerTop, &innerBottom, &innerRight, &innerLeft};
      for (int i = 0; i < 12; ++i) *f[i] = d[i];
    }
  }
  if ((v = readList("PR_DAYLISTOPTIONS")) != nullptr) {
    unsigned u[13];
    if (std::sscanf(v, "%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u%n", &u[0], &u[1], &u[2], &u[3],
                    &u[4], &u[5], &u[6], &u[7], &u[8], &u[9], &u[10], &u[11], &u[12],
                    &(tail = 0)) == 13 &&
        v[tail] == '\0') {
      uint32_t* f[13] = {&listAttendees, &listMaxAttendees, &listDescription,
                         &listMaxDescriptionChars, &listOwner, &listImportance,
                         &listDayEvents, &listTasks, &listEmptyDays, &listEndTime,
                         &listBoxes, &listTitleOnOwnLine, &listKeepFormatting};
      // The two maximum counts are kept to 16 bits, as Save writes them: 65561 becomes 25.
      for (int i = 0; i < 13; ++i) *f[i] = (i == 1 || i == 3) ? (u[i] & 0xFFFF) : u[i];
    }
  }
  if ((v = readList("PR_DAYOPTIONS")) != nullptr) {
    unsigned u[9];
    unsigned long r[2];
    // The range sits between the columns and the switches. 480 to 1020 passes, but 960 to 1020 is
    // shorter than 120 minutes and refuses the whole list, so the columns keep their defaults as
    // well.
    if (std::sscanf(v, "%u,%u,%u,%lu,%lu,%u,%u,%u,%u,%u,%u%n", &u[0], &u[1], &u[2], &r[0], &r[1],
                    &u[3], &u[4], &u[5], &u[6], &u[7], &u[8], &(tail = 0)) == 11 &&
        v[tail] == '\0' && GoodRange(r[0], r[1])) {
      dayColumn1 = u[0];
      dayColumn2 = u[1];
      dayColumn3 = u[2];
      dayRangeStart = static_cast<uint32_t>(r[0]);
      dayRangeEnd = static_cast<uint32_t>(r[1]);
      uint32_t* f[6] = {&dayStartTime,   &dayEndTime,     &dayLocation,
                        &dayDescription, &dayGrayShading, &dayOverflowPages};
      // The first three values were the columns, so the switches start at u[3].
      for (int i = 0; i < 6; ++i) *f[i] = u[3 + i];
    }
  }
  if ((v = readList("PR_TASKOPTIONS")) != nullptr) {
    unsigned u[5];
    if (std::sscanf(v, "%u,%u,%u,%u,%u%n", &u[0], &u[1], &u[2], &u[3], &u[4], &(tail = 0)) == 5 &&
        v[tail] == '\0') {
      taskComment = u[0];
      // Limited to 16 bits, like the maximum counts of the day list.
      taskMaxCommentChars = u[1] & 0xFFFF;
      taskStartDate = u[2];
      taskDueDate = u[3];
      taskCompletionDate = u[4];
    }
  }
  if ((v = readList("PR_WEEKOPTIONS")) != nullptr) {
    unsigned long r[2];
    unsigned u[8];
    // Here the range comes first, unlike in the day options, and the same two-hour rule decides
    // over the entire list.
    if (std::sscanf(v, "%lu,%lu,%u,%u,%u,%u,%u,%u,%u,%u%n", &r[0], &r[1], &u[0], &u[1], &u[2],
                    &u[3], &u[4], &u[5], &u[6], &u[7], &(tail = 0)) == 10 &&
        v[tail] == '\0' && GoodRange(r[0], r[1])) {
      weekRangeStart = static_cast<uint32_t>(r[0]);
      weekRangeEnd = static_cast<uint32_t>(r[1]);
      uint32_t* f[8] = {&weekWorkDaysOnly, &weekStartTime,   &weekEndTime,       &weekLocation,
                        &weekDescription,  &weekGrayShading, &weekOverflowPages, &weekDayEventsAndNotes};
      for (int i = 0; i < 8; ++i) *f[i] = u[i];
    }
  }
  if ((v = readList("PR_MONTHOPTIONS")) != nullptr) {
    unsigned u[4];
    // Four whole numbers are enough here; their values are not limited.
    if (std::sscanf(v, "%u,%u,%u,%u%n", &u[0], &u[1], &u[2], &u[3], &(tail = 0)) == 4 &&
        v[tail] == '\0') {
      monthStartTime = u[0];
      monthEndTime = u[1];
      monthWorkDaysOnly = u[2];
      monthOverflowPages = u[3];
    }
  }
  if ((v = readList("PR_MULTIWEEKOPTIONS")) != nullptr) {
    unsigned u[5];
    // The weeks per page are cut to 16 bits before the check for 1 to 5, so 65538 counts as 2 and
    // is accepted, while 0 or 6 refuses the list.
    if (std::sscanf(v, "%u,%u,%u,%u,%u%n", &u[0], &u[1], &u[2], &u[3], &u[4], &(tail = 0)) == 5 &&
        v[tail] == '\0' && InRange(u[4] & 0xFFFF, 1, 5)) {
      multiWeekStartTime = u[0];
      multiWeekEndTime = u[1];
      multiWeekWorkDaysOnly = u[2];
      multiWeekOverflowPages = u[3];
      multiWeekWeeksPerPage = u[4] & 0xFFFF;
    }
  }
  // All ten numbers must be present although only the first is used.
  if ((v = readList("PR_FUTURUSE")) != nullptr) {
    unsigned u[8];
    unsigned long l[2];
    if (std::sscanf(v, "%u,%u,%u,%u,%u,%u,%u,%u,%lu,%lu%n", &u[0], &u[1], &u[2], &u[3], &u[4],
                    &u[5], &u[6], &u[7], &l[0], &l[1], &(tail = 0)) == 10 &&
        v[tail] == '\0')
      cutLines = static_cast<int32_t>(u[0]);
  }
}

// Writes to the section of the given id, whatever layoutId says; SaveAsNew depends on that. For a
// user layout the name must not be empty, or its number would count as free.
void KDR_PrintingOptions::Save(int32_t id) {
  KDR_Profile* p = Profile();
  if (p == nullptr) return;
  char section[16];
  GetSectionName(id, section);
  p->SetSection(section);
  p->WriteString("PR_LAYOUTNAME", layoutName);
  p->WriteString("PR_BODYTEXTTYPEFACE", bodyTypeface);
  p->WriteString("PR_HEADLINETYPEFACE", headlineTypeface);
  p->SetUShort("PR_BODYTEXTFONTSIZE", static_cast<uint16_t>(bodyFontSize));
  p->SetUShort("PR_HEADLINEFONTSIZE", static_cast<uint16_t>(headlineFontSize));
  char v[KDR_PROFILE_VALUE_BUFFER];
  // The margin unit comes before the orientation, although the built-in table starts with the
  // orientation. Load expects exactly these fourteen values.
  std::snprintf(v, sizeof(v), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", marginUnit,
                static_cast<unsigned>(orientation), sheetWidth, sheetHeight, columns, rows,
                marginTop, marginBottom, marginRight, marginLeft, innerTop, innerBottom,
                innerRight, innerLeft);
  p->WriteString("PR_SHEETMETRIC", v);
  // The masks keep both counts within the 16 bits that Load retains, so a saved layout compares
  // equal after reading.
  std::snprintf(v, sizeof(v), "%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u", listAttendees,
                listMaxAttendees & 0xFFFF, listDescription, listMaxDescriptionChars & 0xFFFF,
                listOwner, listImportance, listDayEvents, listTasks, listEmptyDays, listEndTime,
                listBoxes, listTitleOnOwnLine, listKeepFormatting);
  p->WriteString("PR_DAYLISTOPTIONS", v);
  // The range is written as it stands; Load would later refuse the list if it were shorter than
  // two hours or ended after 1440.
  std::snprintf(v, sizeof(v), "%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u", dayColumn1, dayColumn2,
                dayColumn3, dayRangeStart, dayRangeEnd, dayStartTime, dayEndTime, dayLocation,
                dayDescription, dayGrayShading, dayOverflowPages);
  p->WriteString("PR_DAYOPTIONS", v);
  std::snprintf(v, sizeof(v), "%u,%u,%u,%u,%u", taskComment, taskMaxCommentChars & 0xFFFF,
                taskStartDate, taskDueDate, taskCompletionDate);
  p->WriteString("PR_TASKOPTIONS", v);
  std::snprintf(v, sizeof(v), "%u,%u,%u,%u,%u,%u,%u,%u,%u,%u", weekRangeStart, weekRangeEnd,
                weekWorkDaysOnly, weekStartTime, weekEndTime, weekLocation, weekDescription,
                weekGrayShading, weekOverflowPages, weekDayEventsAndNotes);
  p->WriteString("PR_WEEKOPTIONS", v);
  std::snprintf(v, sizeof(v), "%u,%u,%u,%u", monthStartTime, monthEndTime, monthWorkDaysOnly,
                monthOverflowPages);
  p->WriteString("PR_MONTHOPTIONS", v);
  std::snprintf(v, sizeof(v), "%u,%u,%u,%u,%u", multiWeekStartTime, multiWeekEndTime,
                multiWeekWorkDaysOnly, multiWeekOverflowPages, multiWeekWeeksPerPage & 0xFFFF);
  p->WriteString("PR_MULTIWEEKOPTIONS", v);
  // The nine zeros fill the list up to the ten values Load insists on; fewer would lose cutLines.
  std::snprintf(v, sizeof(v), "%u,0,0,0,0,0,0,0,0,0", static_cast<unsigned>(cutLines));
  p->WriteString("PR_FUTURUSE", v);
}

// Takes the lowest number without a name: with 1, 2 and 4 taken it writes 3. The record's own
// layoutId stays as it was, so callers use newId. When all numbers are taken it returns 1 with
// nothing written and newId untouched.
int KDR_PrintingOptions::SaveAsNew(int32_t* newId) {
  for (int32_t n = 1; n <= kMaxUserLayout; ++n) {
    char name[kNameSize];
    ReadLayoutName(n, name, sizeof(name));
    if (name[0] != '\0') continue;
    Save(n);
    if (newId != nullptr) *newId = n;
    return 0;
  }
  return 1;
}

void KDR_PrintingOptions::DeleteLayout(int32_t id) {
  KDR_Profile* p = Profile();
  if (p == nullptr) return;
  char section[16];
  GetSectionName(id, section);
  // The profile keeps what it read in its cache; the keys are emptied
  // first so that a later read of this section finds nothing of them.
  p->SetSection(section);
  for (const char* key : kLayoutKeys) p->WriteString(key, "");
  p->DeleteSection(section);
  KDR_PrintingOptions& current = Current();
  // The shared record must not go on naming a deleted layout. Its id is set separately because
  // SetDefaults leaves it alone. The remembered number in the profile is not changed here;
  // RemoveLayout writes that itself.
  if (current.layoutId == id) {
    current.layoutId = kLayoutPortrait;
    current.SetDefaults(kLayoutPortrait);
  }
}

// Tells whether two records differ in their options. The layout's id and name, the keep-formatting
// switch and the address book options are left out, so a rename alone is no difference.
bool KDR_PrintingOptions::IsDifferent(const KDR_PrintingOptions& o) const {
  if (bodyFontSize != o.bodyFontSize || headlineFontSize != o.headlineFontSize) return true;
  // Case is ignored, so typefaces spelled "Times" and "times" count as equal.
  if (strcasecmp(bodyTypeface, o.bodyTypeface) != 0 ||
      strcasecmp(headlineTypeface, o.headlineTypeface) != 0)
    return true;
  // Copying into arrays lets memcmp compare values without padding or text fields. A new option
  // must go into both arrays at the same place; the assertion below catches a differing count but
  // not a differing order.
  const uint32_t a[] = {marginUnit, dayColumn1, dayColumn2, dayColumn3, dayRangeStart,
                        dayRangeEnd, dayStartTime, dayEndTime, dayLocation, dayDescription,
                        dayGrayShading, dayOverflowPages, weekRangeStart, weekRangeEnd,
                        weekWorkDaysOnly, weekStartTime, weekEndTime, weekLocation,
                        weekDescription, weekGrayShading, weekOverflowPages,
                        weekDayEventsAndNotes, monthStartTime, monthEndTime, monthWorkDaysOnly,
                        monthOverflowPages, multiWeekStartTime, multiWeekEndTime,
                        multiWeekWorkDaysOnly, multiWeekOverflowPages, multiWeekWeeksPerPage,
                        listAttendees, listMaxAttendees, listDescription,
                        listMaxDescriptionChars, listOwner, listImportance, listDayEvents,
                        listTasks, listEmptyDays, listEndTime, listBoxes, listTitleOnOwnLine,
                        taskComment, taskMaxCommentChars, taskStartDate, taskDueDate,
                        taskCompletionDate};
  const uint32_t b[] = {o.marginUnit, o.dayColumn1, o.dayColumn2, o.dayColumn3,
                        o.dayRangeStart, o.dayRangeEnd, o.dayStartTime, o.dayEndTime,
                        o.dayLocation, o.dayDescription, o.dayGrayShading, o.dayOverflowPages,
                        o.weekRangeStart, o.weekRangeEnd, o.weekWorkDaysOnly, o.weekStartTime,
                        o.weekEndTime, o.weekLocation, o.weekDescription, o.weekGrayShading,
                        o.weekOverflowPages, o.weekDayEventsAndNotes, o.monthStartTime,
                        o.monthEndTime, o.monthWorkDaysOnly, o.monthOverflowPages,
                        o.multiWeekStartTime, o.multiWeekEndTime, o.multiWeekWorkDaysOnly,
                        o.multiWeekOverflowPages, o.multiWeekWeeksPerPage, o.listAttendees,
                        o.listMaxAttendees, o.listDescription, o.listMaxDescriptionChars,
                        o.listOwner, o.listImportance, o.listDayEvents, o.listTasks,
                        o.listEmptyDays, o.listEndTime, o.listBoxes, o.listTitleOnOwnLine,
                        o.taskComment, o.taskMaxCommentChars, o.taskStartDate, o.taskDueDate,
                        o.taskCompletionDate};
  static_assert(sizeof(a) == sizeof(b), "compared fields");
  if (std::memcmp(a, b, sizeof(a)) != 0) return true;
  // The signed fields are compared the same way in a second pair, also in matching order.
  const int32_t c[] = {cutLines, orientation, sheetWidth, sheetHeight, columns, rows,
                       marginTop, marginBottom, marginRight, marginLeft, innerTop, innerBottom,
                       innerRight, innerLeft};
  const int32_t d[] = {o.cutLines, o.orientation, o.sheetWidth, o.sheetHeight, o.columns,
                       o.rows, o.marginTop, o.marginBottom, o.marginRight, o.marginLeft,
                       o.innerTop, o.innerBottom, o.innerRight, o.innerLeft};
  return std::memcmp(c, d, sizeof(c)) != 0;
}
