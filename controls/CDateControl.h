// CDateControl: a date field with spin buttons and a calendar button
// "btn_calendar" that opens a month picker. The date is written in the
// user's short date order and separator (general preferences); typed text
// that names no date in range gives back the last valid date when the
// field loses the focus. Broadcasts 28 on every change of the date (by the
// user or the program, never for the same date) and 41 when the text
// field takes the focus.
#ifndef QV_CONTROLS_CDATECONTROL_H
#define QV_CONTROLS_CDATECONTROL_H

#include "controls/CSpinField.h"
#include "controls/core/KDR_DateControl.h"
#include "ui/CBroadcaster.h"

class CDatePicker;

class CDateControl : public CSpinField, public KDR_DateControl, public CBroadcaster {
 public:
  explicit CDateControl(const char* name);
  ~CDateControl() override;
  const char* className() override;
  void create(Widget parent) override;

  // false: dates from 1901 on, shown with four-digit years.
  void SetUse1991Epoch(bool use1991);
  // Part 0 to 2 of the text; `select` highlights it, `focus` moves the
  // keyboard focus there.
  void SelectField(int part, bool select, bool focus);
  Widget GetCalendarButton() const { return m_calendar; }
  // Opens the month picker under the field (as the calendar button does).
  void OpenPicker();
  CDatePicker* GetPicker() const { return m_picker; }

 protected:
  void OnDateChanged() override;
  void OnShowText(const KDR_String& text) override;
  void CreateExtras(Widget form, Widget leftNeighbour) override;
  void SetExtrasShown(bool shown) override;
  void SetExtrasSensitive(bool sensitive) override;
  int PartAtPosition(uint32_t position) override { return PartAt(position); }
  void GetPartPositions(int part, uint32_t& start, uint32_t& end) override {
    GetPartRange(part, start, end);
  }
  void StepPartBy(int part, int delta) override { StepPart(part, delta); }
  void CommitTyped(const KDR_String& text) override;
  void FocusTaken() override;

 private:
  static void CalendarCB(Widget, XtPointer, XtPointer);
  Widget m_calendar = nullptr;
  CDatePicker* m_picker = nullptr;
};

#endif
