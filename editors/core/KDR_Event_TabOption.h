// KDR_Event_TabOption: the acting user's reminder for the selected
// instances (on or off, kind 3 pop-up or 8 note, lead time as a count and a
// unit), and the entry's importance and access level (0 Normal, 1
// Confidential, 2 Personal, 3 Public). A reminder change is written into
// the acting user's attendance of every selected instance; importance and
// access go into the event record only, so a stored reminder the tab
// cannot show exactly stays as stored until a reminder field is changed.
// A year of lead time is twelve months of 28 days (483840 minutes).
#ifndef QV_EDITORS_CORE_KDR_EVENT_TABOPTION_H
#define QV_EDITORS_CORE_KDR_EVENT_TABOPTION_H

#include <cstdint>

#include "editors/core/KDR_Event_TabBase.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_event.h"

class KDR_Event_TabOption : public KDR_Event_TabBase {
 public:
  KDR_Event_TabOption();
  ~KDR_Event_TabOption() override;

  void Reset() override;
  void Load() override;
  virtual void Attach();
  virtual void ApplyToInstances();
  virtual void StoreToEvent(VELAPI_Event& event);
  virtual void LoadFromEvent(const VELAPI_Event& event);
  virtual void GetReminder(uint8_t& flags, uint32_t& lead);
  virtual void SetReminder(uint8_t flags, uint32_t lead);
  virtual void FocusLeadTime() = 0;
  virtual void OnReminderToggled();
  virtual void OnReminderKindChanged();
  // The lead time's count or unit changed: the reminder is rewritten.
  virtual void OnLeadCountChanged();
  virtual void OnLeadUnitChanged();
  // Importance or access changed: the event record only.
  virtual void OnImportanceChanged();
  virtual void OnAccessChanged();

  // The minutes of a lead time unit (0 to 5); 0 for any other unit.
  static uint32_t UnitMinutes(int32_t unit);

  int32_t reminderOn;
  int32_t reminderKind;
  uint32_t leadCount;
  int32_t leadUnit;
  uint32_t importance;
  KDR_String importanceText;
  uint32_t access;
  KDR_String accessText;

 protected:
  // Whether the acting user may give the entry the access level.
  bool MayUseLevel(uint32_t level);
};

#endif
