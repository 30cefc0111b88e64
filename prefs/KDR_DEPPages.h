// The pages of the entry-defaults dialog, as logic. Each keeps its copies
// of the block fields it shows. Save checks every reminder that is on
// against the server's longest reminder (the task page the due reminder
// first); a reminder that is too long is lowered, shown again, and the
// page is not left.
#ifndef QV_PREFS_KDR_DEPPAGES_H
#define QV_PREFS_KDR_DEPPAGES_H

#include <cstdint>

#include "prefs/KDR_EntryDefaults.h"

class KDR_Database;
class KDR_DefaultEntryPrefsDlog;
class KDR_Profile;

// One default reminder: on flag, type, count and unit.
struct KDR_DEPReminder {
  uint32_t On = 0;
  uint32_t Type = 0;
  uint32_t Count = 0;
  int32_t Unit = 0;
};

class KDR_DEPPageBase {
 public:
  KDR_DEPPageBase();
  virtual void Load(const KDR_EntryDefaults& defaults) = 0;
  virtual bool Save(KDR_EntryDefaults& defaults) = 0;
  virtual ~KDR_DEPPageBase();
  KDR_DEPPageBase(const KDR_DEPPageBase&) = delete;
  KDR_DEPPageBase& operator=(const KDR_DEPPageBase&) = delete;

  void SetDialog(KDR_DefaultEntryPrefsDlog* dialog) { m_dialog = dialog; }

 protected:
  // True when the reminder is off or within the limit; else lowered.
  bool CheckReminder(KDR_DEPReminder& reminder);

  KDR_Database* m_database;
  KDR_Profile* m_profile;
  KDR_DefaultEntryPrefsDlog* m_dialog = nullptr;
};

// A priority as its entry of the priority menu (0 for "1" ... 34 for
// "Z"): outside 1-35, the nearer of the two ends.
uint16_t KDR_PriorityToIndex(uint32_t priority);

class KDR_DEPPageEntries : public KDR_DEPPageBase {
 public:
  void Load(const KDR_EntryDefaults& d) override;
  bool Save(KDR_EntryDefaults& d) override;
  virtual void FocusReminder() = 0;
  virtual bool ReadControls() = 0;
  virtual void WriteControls() = 0;

  uint32_t ImportanceLevel = 0;
  uint32_t SecurityLevel = 0;
  KDR_DEPReminder Reminder;
};

// Day events and daily notes: a reminder and an access level.
class KDR_DEPPageSimple : public KDR_DEPPageBase {
 public:
  virtual void FocusReminder() = 0;
  virtual bool ReadControls() = 0;
  virtual void WriteControls() = 0;

  uint32_t SecurityLevel = 0;
  KDR_DEPReminder Reminder;

 protected:
  void LoadFields(uint32_t security, uint32_t on, uint32_t type, uint32_t count, int32_t unit);
  bool SaveFields(uint32_t& security, uint32_t& on, uint32_t& type, uint32_t& count,
                  int32_t& unit);
};

class KDR_DEPPageDayEvent : public KDR_DEPPageSimple {
 public:
  void Load(const KDR_EntryDefaults& d) override;
  bool Save(KDR_EntryDefaults& d) override;
};

class KDR_DEPPageDailyNote : public KDR_DEPPageSimple {
 public:
  void Load(const KDR_EntryDefaults& d) override;
  bool Save(KDR_EntryDefaults& d) override;
};

class KDR_DEPPageTasks : public KDR_DEPPageBase {
 public:
  void Load(const KDR_EntryDefaults& d) override;
  bool Save(KDR_EntryDefaults& d) override;
  virtual void FocusStartReminder() = 0;
  virtual void FocusDueReminder() = 0;
  virtual bool ReadControls() = 0;
  virtual void WriteControls() = 0;

  uint16_t PriorityLevel = 0;
  uint32_t SecurityLevel = 0;
  KDR_DEPReminder Start;
  KDR_DEPReminder Due;
};

#endif
