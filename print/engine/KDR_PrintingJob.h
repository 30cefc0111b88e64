// KDR_PrintingJob: the base of the layout jobs. It adds what every layout
// page shares: the title, the agenda or item printed for, the first day,
// the names shown in the header, and the standard title bar, the
// "Printed for" footer and the two-column overflow page.
//
// Results: Prepare and SetSubject answer 0. PrintHeader, PrintPrintedFor,
// PrintHeaderAndFooter and PrintOverflowPage answer 0, the first failing
// status of the area or device unchanged, or the date functions' code of a
// day that cannot be formatted (nothing is printed then). An overflow page
// that could not take a single word of its text ends the job (finished)
// and reports internal error 5010 of "KDR_PrintingJob"; it answers 0.
#ifndef QV_PRINT_ENGINE_KDR_PRINTINGJOB_H
#define QV_PRINT_ENGINE_KDR_PRINTINGJOB_H

#include <cstdint>
#include <utility>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_types.h"
#include "print/engine/KDR_CorePrintingJob.h"

class KDR_FormatedText;

class KDR_PrintingJob : public KDR_CorePrintingJob {
 public:
  enum { kStalledOverflow = 5010 };
  // Header modes: 0 the title alone; 1 day and week pages; 2 title bar
  // without numbers; 3 month pages; 4 multi-week pages.
  enum { kHeaderTitleOnly = 0, kHeaderDay = 1, kHeaderPlain = 2, kHeaderMonth = 3,
         kHeaderWeeks = 4 };

  KDR_PrintingJob();
  KDR_PrintingJob(const KDR_PrintingJob&) = default;
  // Copies owner, day, title, page number, both names and the core flags.
  KDR_PrintingJob& operator=(const KDR_PrintingJob&) = default;
  ~KDR_PrintingJob() override;

  // The core preparation, then the signed-on user's and the owner's short
  // names (a name that cannot be read stays empty).
  int Prepare(KDR_PrintingContext* context) override;
  // Header and footer only.
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override {
    return PrintHeaderAndFooter(context, area);
  }

  // title = the message's text; the owner is copied when given; day is a
  // day id (1 January 1991 = 1).
  int SetSubject(uint16_t titleId, const VELAPI_xItemId* owner, uint16_t day);
  void GetOwner(VELAPI_xItemId* owner) const { *owner = m_owner; }
  void GetDay(uint16_t* day) const { *day = m_day; }
  const KDR_String& GetTitle() const { return m_title; }
  const KDR_String& GetPrintedBy() const { return m_printedBy; }
  const KDR_String& GetOwnerName() const { return m_ownerName; }

  int PrintHeader(KDR_PrintingContext* context, KDR_PrintArea* area, uint16_t mode);
  int PrintPrintedFor(KDR_PrintingContext* context, KDR_PrintArea* area);
  int PrintHeaderAndFooter(KDR_PrintingContext* context, KDR_PrintArea* area);
  // One page of collected overflow text in two columns; the words printed
  // leave the text. When it is used up the job is neither continued nor
  // finished (its layout decides what follows).
  int PrintOverflowPage(KDR_PrintingContext* context, KDR_PrintArea* area,
                        KDR_FormatedText* text);

  // The numbers of the header for a day id: the day of the year counted
  // from 1 and the week of the year (a week 0 given as 53). Answers the
  // date functions' code.
  static uint32_t GetDayNumbers(uint16_t dayId, uint16_t* dayOfYear, uint16_t* week);
  // The words left to be read in the text and their characters: a page
  // that leaves both unchanged took no word.
  static std::pair<uint32_t, uint32_t> GetRemaining(KDR_FormatedText* text);

 private:
  VELAPI_xItemId m_owner = {0, 0};
  uint16_t m_day = 0;
  KDR_String m_title;
  KDR_String m_printedBy;
  KDR_String m_ownerName;
};

#endif
