// The widgets the export and import calendar pages share: the "Export" (or
// "Import") frame with the Events and Tasks toggles, and the "Period" frame
// with the three range kinds (all entries; from and to dates; a period
// before and after today). The page is told of each toggle.
#ifndef QV_EXCHANGE_CCALENDARRANGEWIDGETS_H
#define QV_EXCHANGE_CCALENDARRANGEWIDGETS_H

#include <X11/Intrinsic.h>

#include <functional>

#include "exchange/KDR_CalendarRangePage.h"

class CDateControl;
class CDatePeriod;
class CListener;

struct CCalendarRangeWidgets {
  ~CCalendarRangeWidgets();

  // Builds both frames into the page's form below `above` (the form's top
  // when null); the kinds frame's title is `kindsTitle`.
  void Create(Widget form, Widget above, const char* kindsTitle, CListener* listener);
  // The controls into the settings and back.
  void Read(KDR_TransferCalSettings& s) const;
  void Write(const KDR_TransferCalSettings& s);
  // A range toggle changed: a toggle switched off is switched on again
  // (no kind is ever cleared); the kind switched on, or none.
  bool TakeRangeToggle(Widget toggle, bool set, KDR_RangeKind& kind);
  // From after to, as the date controls show them.
  bool IsReversed() const;

  void SetDatesSensitive(bool from, bool to);
  void SetPeriodsSensitive(bool prev, bool next);

  std::function<void()> onKindsChanged;
  std::function<void(Widget toggle, bool set)> onRangeToggled;

  Widget frame1 = nullptr;
  Widget btn_Events = nullptr;
  Widget btn_Tasks = nullptr;
  Widget frame = nullptr;
  Widget btn_AllEntries = nullptr;
  Widget s_AllEntries = nullptr;
  Widget btn_DateRange = nullptr;
  Widget s_From = nullptr;
  Widget s_To = nullptr;
  Widget btn_Relative = nullptr;
  CDateControl* fromDateCtrl = nullptr;
  CDateControl* toDateCtrl = nullptr;
  CDatePeriod* prevPeriodCtrl = nullptr;
  CDatePeriod* endPeriodCtrl = nullptr;

 private:
  static void KindsCB(Widget, XtPointer, XtPointer);
  static void RangeCB(Widget, XtPointer, XtPointer);
};

#endif
