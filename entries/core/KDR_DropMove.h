// KDR_DropMove: an entry's instance dragged to another slot or day of the
// time grid. The move takes the steps of the Move dialog's OK (the
// conflict check and its question, the write, the cache's refresh, the
// views told, the mail offer to the people involved) with the new start
// in place of the dialog's fields; the length stays.
//
// Failures: the data layer's service exceptions pass out of MoveTo, as
// out of the dialog's Init and Apply.
#ifndef QV_ENTRIES_CORE_KDR_DROPMOVE_H
#define QV_ENTRIES_CORE_KDR_DROPMOVE_H

#include <cstdint>

#include "controls/core/KDR_DateControl.h"
#include "controls/core/KDR_TimeControl.h"
#include "entries/core/KDR_OperateOnEntryDialog.h"

class KDR_DropMove : public KDR_OperateOnEntryDialog {
 public:
  explicit KDR_DropMove(KDR_Database* database) : KDR_OperateOnEntryDialog(database) {}

  // Reads the instance and moves it to the local agenda minute: 1 when it
  // was moved, 0 when it starts there already or the conflict check
  // refused.
  uint32_t MoveTo(const VELAPI_xInstanceId& instance, uint32_t localStart);

 protected:
  void FillFields() override;
  uint32_t GetDurationField() override { return GetDuration(); }
  KDR_DateControl& GetDateControl() override { return m_date; }
  KDR_TimeControl& GetStartTimeControl() override { return m_startTime; }
  KDR_TimeControl& GetEndTimeControl() override { return m_endTime; }
  // A move neither suggests times nor shortens, invites or books.
  bool RunSuggestTime(BK_LIST, uint32_t&, uint32_t&, uint32_t&) override { return false; }
  void WarnShortDuration() override {}
  void ShowUninvitable(KDR_ItemMap&) override {}
  void ShowBusyResources() override {}

 private:
  KDR_DateControl m_date;
  KDR_TimeControl m_startTime;
  KDR_TimeControl m_endTime;
};

#endif
