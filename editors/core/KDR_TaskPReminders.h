// KDR_TaskPReminders: the Reminders page of the task dialog: the start
// and the due reminder, each on or off, a pop-up window (types 1, 3) or a
// daily note (8), and a lead given as a count of a unit (0 minutes,
// 1 hours, 2 days, 3 weeks, 4 months, 5 years; a month is 28 days, a year
// 364). Leaving the page checks each lead against the server's limit and
// writes flag and lead into the record.
//
// A stored reminder the panels cannot show (a flag other than 0, 1, 3 and
// 8, a lead whose count passes 999, or a daily note's lead in minutes or
// hours) is written back as it was unless the user changed its panel.
#ifndef QV_EDITORS_CORE_KDR_TASKPREMINDERS_H
#define QV_EDITORS_CORE_KDR_TASKPREMINDERS_H

#include <cstdint>

#include "editors/core/KDR_TaskDialog.h"

class KDR_TaskPReminders : public KDR_TaskPageBase {
 public:
  // The values of one panel.
  struct Panel {
    uint32_t on = 0;
    int32_t type = 0;
    uint32_t count = 0;
    int32_t unit = 0;
    bool operator==(const Panel& o) const {
      return on == o.on && type == o.type && count == o.count && unit == o.unit;
    }
  };

  // A lead in minutes as the largest unit that divides it (0: days, 0).
  static void SplitLeadTime(uint32_t lead, int32_t& unit, uint32_t& count);
  // A stored flag and lead as on, type, unit and count.
  static void DecodeReminder(uint8_t flag, uint32_t lead, uint32_t& on, int32_t& type,
                             int32_t& unit, uint32_t& count);
  // count x the unit's minutes; 0 for a unit outside 0 to 5.
  static uint32_t LeadTimeFromUnit(uint32_t count, int32_t unit);
  // Whether a panel can show the stored flag and lead.
  static bool CanShow(uint8_t flag, uint32_t lead);
  // What a panel given these values gives back untouched.
  static Panel Shown(const Panel& values);

  ~KDR_TaskPReminders() override;
  void SetDialog(KDR_TaskDialog* dialog) override { Init(dialog); }
  virtual void Init(KDR_TaskDialog* dialog);
  int OnShow() override;
  int OnLeave() override { return Store(); }
  virtual int Store();
  virtual void FocusDueCount() = 0;
  virtual void FocusStartCount() = 0;

  // The fields (the Motif page reads and writes them).
  Panel m_start;
  Panel m_due;

 private:
  // Checks and writes one reminder; false when its lead is over the limit.
  bool StoreOne(Panel& panel, bool keep, const Panel& shown, uint8_t storedFlag,
                uint32_t storedLead, uint32_t time, uint8_t& flag, uint32_t& lead);

  // The stored reminders the panels cannot show, and what they show.
  bool m_keepStart = false, m_keepDue = false;
  Panel m_shownStart, m_shownDue;
  uint8_t m_storedStartFlag = 0, m_storedDueFlag = 0;
  uint32_t m_storedStartLead = 0, m_storedDueLead = 0;
};

#endif
