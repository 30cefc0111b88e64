// CDuration: a duration field "%02d h: %02d" with spin buttons (hours by
// one, minutes to multiples of 5). Broadcasts 30 on every change of the
// value, by the user or the program, never for the same value.
#ifndef QV_CONTROLS_CDURATION_H
#define QV_CONTROLS_CDURATION_H

#include "controls/CSpinField.h"
#include "controls/core/KDR_DurationControl.h"
#include "ui/CBroadcaster.h"

class CDuration : public CSpinField, public KDR_DurationControl, public CBroadcaster {
 public:
  explicit CDuration(const char* name);
  ~CDuration() override;
  const char* className() override;
  void create(Widget parent) override;

 protected:
  void OnDurationChanged() override;
  void OnShowText(const KDR_String& text) override { ShowWidgetText(text); }
  int PartAtPosition(uint32_t position) override { return PartAt(position); }
  void GetPartPositions(int part, uint32_t& start, uint32_t& end) override {
    GetPartRange(part, start, end);
  }
  void StepPartBy(int part, int delta) override { StepPart(part, delta); }
  void CommitTyped(const KDR_String& text) override;
};

#endif
