// CTimeControl: a time-of-day field with spin buttons: hours, minutes and,
// on the 12-hour clock of the general preferences, am/pm. Broadcasts 29 on
// every change of the value (by the user or the program, never for the
// same value) and 43 when the text field takes the focus.
#ifndef QV_CONTROLS_CTIMECONTROL_H
#define QV_CONTROLS_CTIMECONTROL_H

#include "controls/CSpinField.h"
#include "controls/core/KDR_TimeControl.h"
#include "ui/CBroadcaster.h"

class CTimeControl : public CSpinField, public KDR_TimeControl, public CBroadcaster {
 public:
  explicit CTimeControl(const char* name);
  ~CTimeControl() override;
  const char* className() override;
  void create(Widget parent) override;
  // Part 0 hours, 1 minutes, 2 am/pm.
  void SelectField(int part, bool select, bool focus);

 protected:
  void OnTimeChanged() override;
  void OnShowText(const KDR_String& text) override { ShowWidgetText(text); }
  int PartAtPosition(uint32_t position) override { return PartAt(position); }
  void GetPartPositions(int part, uint32_t& start, uint32_t& end) override {
    GetPartRange(part, start, end);
  }
  void StepPartBy(int part, int delta) override { StepPart(part, delta); }
  void CommitTyped(const KDR_String& text) override;
  void FocusTaken() override;
};

#endif
