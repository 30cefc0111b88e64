// The move and duplicate dialogs' logic with the user's input set straight
// into its controls; the boxes it would show are logged instead.
#ifndef QV_TESTS_ENTRIES_CORE_ENTRY_DIALOG_DOUBLE_H
#define QV_TESTS_ENTRIES_CORE_ENTRY_DIALOG_DOUBLE_H

#include <cstdint>
#include <string>
#include <vector>

#include "controls/core/KDR_DateControl.h"
#include "controls/core/KDR_TimeControl.h"
#include "entries/core/KDR_OperateOnEntryDialog.h"

namespace qvtest {

class TestEntryDialog : public KDR_OperateOnEntryDialog {
 public:
  explicit TestEntryDialog(KDR_Database* db) : KDR_OperateOnEntryDialog(db) {}
  KDR_DateControl date;
  KDR_TimeControl startTime, endTime;
  uint32_t duration = 0;
  std::vector<std::string> log;
  // The user's input: a day (local midnight) and times of day.
  void Type(uint32_t day, uint16_t start, uint16_t end, uint32_t minutes) {
    date.SetMinutes(day);
    startTime.SetTime(start);
    endTime.SetTime(end);
    duration = minutes;
  }

 protected:
  void FillFields() override {
    date.SetMinutes(GetStart());
    startTime.SetTime(static_cast<uint16_t>(GetStart() % 1440));
    endTime.SetTime(static_cast<uint16_t>(GetEnd() % 1440));
    duration = GetDuration();
  }
  uint32_t GetDurationField() override { return duration; }
  KDR_DateControl& GetDateControl() override { return date; }
  KDR_TimeControl& GetStartTimeControl() override { return startTime; }
  KDR_TimeControl& GetEndTimeControl() override { return endTime; }
  bool RunSuggestTime(BK_LIST, uint32_t&, uint32_t&, uint32_t&) override { return false; }
  void WarnShortDuration() override { log.push_back("4403"); }
  void OfferMail(uint16_t cls) override { log.push_back("mail " + std::to_string(cls)); }
  void ShowUninvitable(KDR_ItemMap& refused) override {
    log.push_back("uninvitable " + std::to_string(refused.GetSize()));
  }
  void ShowBusyResources() override { log.push_back("22837"); }
  bool PrefaceMove() override {
    log.push_back("preface");
    return true;
  }
};

}  // namespace qvtest

#endif  // QV_TESTS_ENTRIES_CORE_ENTRY_DIALOG_DOUBLE_H
