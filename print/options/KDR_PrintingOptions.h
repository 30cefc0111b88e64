// KDR_PrintingOptions: the record of one print layout (name, typefaces,
// sheet geometry, the content switches of every page kind), its built-in
// defaults, and its storage in the user's profile: one section per layout
// ("PR<number>"), "PRINTOUT"/"PR_LAYOUT" for the layout last used. One
// process-wide record holds the layout in use; dialogs work on copies.
//
// Reports (internal errors, module "KDR_PrintingOptions"): 130 a layout
// id without defaults (the record gets the "Portrait" defaults), 150 an
// id above 100 without a section (section PR21040 is used).
#ifndef QV_PRINT_OPTIONS_KDR_PRINTINGOPTIONS_H
#define QV_PRINT_OPTIONS_KDR_PRINTINGOPTIONS_H

#include <cstdint>

class KDR_Profile;

enum : int32_t {
  kLayoutPortrait = 21040,
  kLayoutFirstBuiltIn = 21040,
  kLayoutLastBuiltIn = 21070,
  kLayoutFourOnOne = 21070,
  kLayoutTwoOnOne = 21068,
  kColumnNone = 21037,
};

class KDR_PrintingOptions {
 public:
  enum { kNameSize = 41, kTypefaceSize = 65, kMaxUserLayout = 99 };

  KDR_PrintingOptions();
  virtual ~KDR_PrintingOptions();
  KDR_PrintingOptions(const KDR_PrintingOptions&) = default;
  KDR_PrintingOptions& operator=(const KDR_PrintingOptions&) = default;

  // Makes this record the layout in use: read from the profile the first
  // time, copied from the process-wide record afterwards.
  virtual void LoadCurrent();
  void CopyFromCurrent();
  void StoreAsCurrent();
  static bool IsUserLayout(int32_t id) { return id <= 99; }
  // Always 0.
  int SetDefaults(int32_t id);
  void ReadCurrentLayout();
  void WriteCurrentLayout();
  static void ReadLayoutName(int32_t id, char* buffer, uint32_t size);
  // Defaults of the layout, then its section over them; layoutId stays.
  void Load(int32_t id);
  void Save(int32_t id);
  // 0 and the new number, or 1 when the numbers 1-99 are all taken
  // (nothing is written then).
  int SaveAsNew(int32_t* newId = nullptr);
  static void DeleteLayout(int32_t id);
  bool IsDifferent(const KDR_PrintingOptions& other) const;
  // The section name ("PR" and a number) into buffer (at least 16 bytes);
  // answers the number.
  static int GetSectionName(int32_t id, char* buffer);
  // Paper of the paper table by index, in page units; 0 x 0 for no row.
  static void GetPaperSize(int index, int32_t* width, int32_t* height);

  // The profile the records read and write: the database's, unless one
  // was given here (null goes back to the database's).
  static void UseProfile(KDR_Profile* profile);
  // The profile in use (null before the database exists).
  static KDR_Profile* GetProfile();
  static KDR_PrintingOptions& Current();
  static void ResetCurrent();

  int32_t layoutId;
  char layoutName[kNameSize];
  char bodyTypeface[kTypefaceSize];
  char headlineTypeface[kTypefaceSize];
  uint32_t bodyFontSize;
  uint32_t headlineFontSize;
  uint32_t marginUnit;
  int32_t cutLines;
  int32_t orientation;
  int32_t sheetWidth;
  int32_t sheetHeight;
  int32_t columns;
  int32_t rows;
  int32_t marginTop, marginBottom, marginRight, marginLeft;
  int32_t innerTop, innerBottom, innerRight, innerLeft;
  uint32_t dayColumn1, dayColumn2, dayColumn3;
  uint32_t dayRangeStart, dayRangeEnd;
  uint32_t dayStartTime, dayEndTime, dayLocation, dayDescription, dayGrayShading,
      dayOverflowPages;
  uint32_t weekRangeStart, weekRangeEnd;
  uint32_t weekWorkDaysOnly, weekStartTime, weekEndTime, weekLocation, weekDescription,
      weekGrayShading, weekOverflowPages, weekDayEventsAndNotes;
  uint32_t monthStartTime, monthEndTime, monthWorkDaysOnly, monthOverflowPages;
  uint32_t listAttendees;
  uint32_t listMaxAttendees;
  uint32_t listDescription;
  uint32_t listMaxDescriptionChars;
  uint32_t listOwner, listImportance, listDayEvents, listTasks, listEmptyDays, listEndTime,
      listBoxes, listTitleOnOwnLine, listKeepFormatting;
  uint32_t taskComment;
  uint32_t taskMaxCommentChars;
  uint32_t taskStartDate, taskDueDate, taskCompletionDate;
  uint32_t abColumns;
  uint32_t abMarkedEntriesOnly;
  uint32_t abColumnFieldsOnly;
  uint32_t multiWeekStartTime, multiWeekEndTime, multiWeekWorkDaysOnly, multiWeekOverflowPages;
  uint32_t multiWeekWeeksPerPage;
};

#endif
