// The daily and weekly pages of the layout options: the hours the time
// grid covers (whole hours, at least two, an end shown as 00:00 meaning
// midnight at the day's end), the details each entry shows and, on the
// daily page, the three columns. The form classes move the toggles
// (UpdateControls, ReadControls) and show the page's error message.
#ifndef QV_PRINT_OPTIONS_KDR_POPAGEDAILY_H
#define QV_PRINT_OPTIONS_KDR_POPAGEDAILY_H

#include <cstdint>

#include "controls/core/KDR_TPopupMenu.h"
#include "controls/core/KDR_TimeControl.h"
#include "print/options/KDR_PrintOptionsDialog.h"

// Start down and end up to whole hours; an end read as 00:00 is midnight
// at the day's end (1440). True when the range holds at least two hours.
bool KDR_WholeHourRange(uint16_t shownStart, uint16_t shownEnd, uint32_t* start, uint32_t* end);

class KDR_POPageDaily : public KDR_POPageBase {
 public:
  KDR_POPageDaily() = default;
  void LoadPage() override;
  int SavePage() override;
  // Every column list gets the 23 choices.
  static void FillColumnChoices(KDR_TPopupMenu<unsigned int>& menu);

  uint32_t overflowPages = 0, description = 0, endTime = 0, grayShading = 0, location = 0,
           startTime = 0;
  KDR_TimeControl* startControl = nullptr;
  KDR_TimeControl* endControl = nullptr;
  KDR_TPopupMenu<unsigned int>* columns[3] = {};

 protected:
  virtual void ShowErrorMessage(uint16_t messageId) = 0;
  ~KDR_POPageDaily() = default;
};

class KDR_POPageWeekly : public KDR_POPageBase {
 public:
  KDR_POPageWeekly() = default;
  void LoadPage() override;
  int SavePage() override;

  uint32_t overflowPages = 0, dayEventsAndNotes = 0, description = 0, endTime = 0,
           grayShading = 0, location = 0, startTime = 0, workDaysOnly = 0;
  KDR_TimeControl* startControl = nullptr;
  KDR_TimeControl* endControl = nullptr;

 protected:
  virtual void ShowErrorMessage(uint16_t messageId) = 0;
  ~KDR_POPageWeekly() = default;
};

#endif
