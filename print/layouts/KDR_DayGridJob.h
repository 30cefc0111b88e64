// KDR_DayGridJob: one day of one agenda as a time grid: a title banner, a
// frame with a line for every row of minutes, hour labels to its left, a
// box per visible meeting with the meeting's text inside, and below the
// grid a strip for the day's entries that have no place in it. Layout jobs
// embed it: BuildDay while preparing, PrintHourLabels and PrintGrid for a
// page. Positions are per mille of an area; grid times are local minutes
// after midnight.
//
// Results: 0, the first failing code of the data layer or the text job
// (BuildDay reports it through the service-error report, module
// "KDR_DayGridJob", label 100), or the device's status of the first failed
// drawing operation. A range under 30 minutes, or reversed, has no rows:
// the grid prints its frame only.
#ifndef QV_PRINT_LAYOUTS_KDR_DAYGRIDJOB_H
#define QV_PRINT_LAYOUTS_KDR_DAYGRIDJOB_H

#include <cstdint>
#include <vector>

#include "print/engine/KDR_CorePrintingJob.h"
#include "print/text/KDR_TextJob.h"

class KDR_EventDayList;
class KDR_PrintArea;
class KDR_PrintingContext;
class KDR_SharedData;

class KDR_DayGridJob : public KDR_CorePrintingJob {
 public:
  // One meeting's box: per mille of the grid's width, local minutes of the
  // day (a cut end lies one minute outside the range); its text is owned.
  struct Box {
    uint32_t left, right, start, end;
    KDR_TextJob* text;
  };

  explicit KDR_DayGridJob(KDR_SharedData* cache);
  ~KDR_DayGridJob() override;
  KDR_DayGridJob(const KDR_DayGridJob& other);
  // Boxes replaced by clones of the other's; strip, range and state copied.
  KDR_DayGridJob& operator=(const KDR_DayGridJob& other);
  KDR_CorePrintingJob* Clone() override;

  // Builds the boxes and, when a day-entry list is given, the strip text.
  uint32_t BuildDay(KDR_PrintingContext* context, KDR_EventDayList* timed,
                    KDR_EventDayList* dayEntries, uint32_t firstMinute, uint32_t lastMinute,
                    const KDR_TextOptions& options);
  // Takes the label column off the area's left side and prints the labels.
  int PrintHourLabels(KDR_PrintingContext* context, KDR_PrintArea* area, int bannerSizeClass);
  int PrintGrid(KDR_PrintingContext* context, KDR_PrintArea* area, const char* title,
                int titleSizeClass, int textSizeClass, int grey);
  // The rows of the grid area: their minutes, the minutes between bold
  // labels and the height of a whole row; false when the range leaves no
  // row. The grid runs from the range's first minute at its top edge to its
  // last at its bottom edge.
  bool GetGridStep(KDR_PrintArea& grid, uint32_t* rowMinutes, uint32_t* labelMinutes,
                   int* rowHeight);
  // Hands the strip's text to the job; this one is finished.
  uint32_t AppendEntriesTo(KDR_TextJob* job);

  const std::vector<Box>& GetBoxes() const { return m_boxes; }
  KDR_TextJob& GetStrip() { return m_strip; }
  int HasStrip() const { return m_hasStrip; }

 private:
  void DeleteBoxes();
  // Where a minute of the range lies on the page (device units) in a grid
  // that runs from the first minute at its top to the last at its bottom.
  int MinuteToY(const KDR_PrintArea& grid, uint32_t minute) const;

  std::vector<Box> m_boxes;  // newest first, so in start order
  KDR_TextJob m_strip;
  KDR_SharedData* m_cache;
  uint32_t m_first = 0, m_last = 0;
  int m_hasStrip = 0;
};

#endif
