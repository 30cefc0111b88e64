// The daily and calendar layouts. A daily job prints one agenda's day: the
// standard header and footer and up to three columns whose parts the
// layout options choose (day schedule, day list, tasks, day events and
// notes, note pad, small month calendars); text that does not fit its box
// gets a folded corner and goes to overflow pages. The calendar job prints
// one page of small month calendars.
//
// Results: Prepare answers 0 or the agenda list's code; PrintPage 0 or the
// first failing code of the text jobs, the grid or the device. An overflow
// page that cannot take a word ends the job (the base's rule).
#ifndef QV_PRINT_LAYOUTS_KDR_PRINTINGJOBDAILY_H
#define QV_PRINT_LAYOUTS_KDR_PRINTINGJOBDAILY_H

#include <cstdint>

#include "lib/base/bk_date.h"
#include "print/engine/KDR_PrintingJob.h"
#include "print/layouts/KDR_DayGridJob.h"
#include "print/text/KDR_TextJob.h"

class KDR_PrintArea;
class KDR_PrintingContext;
class KDR_SharedData;

class KDR_PrintingJobDaily : public KDR_PrintingJob {
 public:
  explicit KDR_PrintingJobDaily(KDR_SharedData* cache);
  KDR_PrintingJobDaily(const KDR_PrintingJobDaily& other);
  KDR_PrintingJobDaily& operator=(const KDR_PrintingJobDaily& other);

  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override;
  KDR_CorePrintingJob* Clone() override;

  KDR_TextJob& GetDayList() { return m_dayList; }
  KDR_TextJob& GetDayEntries() { return m_dayEntries; }
  KDR_TextJob& GetTasks() { return m_tasks; }
  KDR_TextJob& GetOverflow() { return m_overflow; }

 protected:
  // Small month calendars filling the area, from the date's month, or
  // around the current month without a date.
  int PrintCalendarBlock(KDR_PrintingContext* context, KDR_PrintArea& area, const BK_DATE* date);
  int PrintMonth(KDR_PrintingContext* context, KDR_PrintArea& area, uint16_t month,
                 uint16_t year);
  KDR_SharedData* m_cache;

 private:
  int PrintDayPage(KDR_PrintingContext* context, KDR_PrintArea* area);
  KDR_PrintArea GetPartArea(const KDR_PrintArea& page, int column, int columns, int part,
                            int parts) const;
  int PrintTextBox(KDR_PrintArea& area, KDR_TextJob& text, const char* title);
  int PrintNotePad(const KDR_PrintArea& page, KDR_PrintArea& area);
  int PrintDaySchedule(KDR_PrintingContext* context, KDR_PrintArea& area);
  int PrintColumn(KDR_PrintingContext* context, const KDR_PrintArea& page, uint32_t content,
                  int column, int columns);

  KDR_DayGridJob m_grid;
  KDR_TextJob m_dayList;
  KDR_TextJob m_dayEntries;
  KDR_TextJob m_tasks;
  KDR_TextJob m_overflow;
};

class KDR_PrintingJobCalendar : public KDR_PrintingJobDaily {
 public:
  explicit KDR_PrintingJobCalendar(KDR_SharedData* cache)
      : KDR_PrintingJobDaily(cache), m_calendarCache(cache) {}
  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override;
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobCalendar(*this); }

 private:
  KDR_SharedData* m_calendarCache;
};

#endif
