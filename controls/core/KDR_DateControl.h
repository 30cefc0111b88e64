// KDR_DateControl: the value of a date field. It holds one date (or shows
// none while blank), writes it as a short date in the user's order and
// separator, reads typed text back, and steps the day, month or year the
// spin buttons point at.
//
// Range: 1 February 1991 to 30 November 2037, or from 1 February 1901 with
// SetUse1991Epoch(false); dates outside it are refused (typed text) or
// brought to its nearest end (minutes and steps).
//
// Every change of the date, by the user or by the program, calls
// OnDateChanged once; setting the date already shown calls nothing.
// OnShowText is called whenever the shown text changes.
//
// Errors: SetDateField throws KDR_Except::ServiceException with the file
// "KDR_DateControl" and location 602 for a date the date functions refuse
// (their code) or one outside the range (code 1). Nothing else throws.
#ifndef QV_CONTROLS_CORE_KDR_DATECONTROL_H
#define QV_CONTROLS_CORE_KDR_DATECONTROL_H

#include <cstdint>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/base/bk_date.h"

class KDR_DateControl {
 public:
  // Shows today's local date.
  KDR_DateControl();
  virtual ~KDR_DateControl();

  // --- The format -------------------------------------------------------
  // order: 0 month-day-year, 1 day-month-year, 2 year-month-day; a NUL
  // separator stands for "-"; century: four-digit years.
  void SetDateFormat(uint32_t order, char separator, bool century);
  // false: dates from 1901 on, always with four-digit years.
  void SetUse1991Epoch(bool use1991);
  bool GetUse1991Epoch() const { return m_use1991; }

  // --- The value --------------------------------------------------------
  // Minutes since 1 January 1991: the date of that minute.
  void SetMinutes(uint32_t minutes);
  // The shown date's midnight as minutes since 1 January 1991 ((day number
  // - 1) x 1440); 0 for a date before 1991.
  uint32_t GetMinutes() const;
  void GetMinutes(uint32_t& minutes) const { minutes = GetMinutes(); }
  void SetDate(const BK_DATE& date);
  void GetDate(BK_DATE& date) const;
  // Day 1-31, month 0-11, full year.
  void SetDateField(const VELAPI_Date& date);
  void GetDateField(VELAPI_Date& date) const;
  void ShowToday();
  // True: show no date; false: show the date again. The date stays.
  void SetBlank(bool blank);
  bool IsBlank() const { return m_blank; }

  // --- Text -------------------------------------------------------------
  // The shown text ("" while blank).
  void GetText(KDR_String& text) const;
  void FormatDate(uint16_t day, uint16_t month, uint16_t year, KDR_String& text) const;
  // Reads a text written in the control's order with its separator (any
  // other non-digit separates as well). A year of one or two digits is
  // 2000 plus it below 70, else 1900 plus it. False for a text that names
  // no date in the range.
  bool ParseText(const KDR_String& text, uint16_t& day, uint16_t& month, uint16_t& year) const;
  // The user ended editing with `text`: a valid date becomes the value
  // (true); otherwise the last valid date is shown again (false).
  bool CommitText(const KDR_String& text);
  // The part (0 to 2 in text order) that holds character position
  // `position` of the shown text.
  int PartAt(uint32_t position) const;
  // Character positions [start, end) of part 0 to 2 of the shown text.
  void GetPartRange(int part, uint32_t& start, uint32_t& end) const;
  // One step (+1 or -1) of the part in text order: day, month or year.
  // A day step crosses months; a month or year step keeps the day where
  // the new month has it, else takes the month's last day.
  void StepPart(int part, int delta);

 protected:
  virtual void OnDateChanged() {}
  virtual void OnShowText(const KDR_String& /*text*/) {}

 private:
  // Which field (0 day, 1 month, 2 year) part `part` of the text holds.
  int FieldOfPart(int part) const;
  bool InRange(uint16_t day, uint16_t month, uint16_t year) const;
  void Apply(uint16_t day, uint16_t month, uint16_t year);
  void Clamp(int32_t& dayCount) const;
  void Show();

  uint16_t m_day, m_month, m_year;
  bool m_blank = false;
  bool m_use1991 = true;
  uint32_t m_order = 0;
  char m_separator = '-';
  bool m_century = false;
};

// Days since 1 January 1970 of a date (month 0-11), and back.
int32_t KDR_DaysFromCivil(int32_t year, uint32_t month, uint32_t day);
void KDR_CivilFromDays(int32_t days, uint16_t& year, uint16_t& month, uint16_t& day);

#endif
