// The pages of the agenda-preferences dialog, as logic: each keeps its
// copies of the block fields it shows, loads them from the dialog's
// working copy and stores them back. Reading and writing the controls is
// left to the Motif pages.
#ifndef QV_PREFS_KDR_CPPAGES_H
#define QV_PREFS_KDR_CPPAGES_H

#include <cstdint>

#include "prefs/KDR_CalPrefs.h"

class KDR_Database;
class KDR_Profile;

class KDR_CPPageBase {
 public:
  KDR_CPPageBase();
  virtual void Load(const KDR_CalPrefs& prefs) = 0;
  // False when the page refuses its values (it then keeps its tab).
  virtual bool Store(KDR_CalPrefs& prefs) = 0;
  virtual ~KDR_CPPageBase();
  KDR_CPPageBase(const KDR_CPPageBase&) = delete;
  KDR_CPPageBase& operator=(const KDR_CPPageBase&) = delete;

 protected:
  KDR_Database* m_database;
  KDR_Profile* m_profile;
};

// TimeSlot <-> index of the interval menu: 5, 10, 15, 20, 30, 60 minutes;
// any other slot shows as 30, any other index reads as 30.
uint16_t KDR_TimeSlotToIndex(uint32_t slot);
uint32_t KDR_IndexToTimeSlot(uint16_t index);

class KDR_CPPageDisplay : public KDR_CPPageBase {
 public:
  // Copies the fields, corrects the first day of the week (6 unless 0-6;
  // 6 without Saturday gives 0; 0 without Sunday gives 1), WriteControls.
  void Load(const KDR_CalPrefs& prefs) override;
  // ReadControls; on success the 17 fields go into the working copy.
  bool Store(KDR_CalPrefs& prefs) override;
  virtual bool ReadControls() = 0;
  virtual void WriteControls() = 0;

  uint16_t DayStart = 0;
  uint16_t DayEnd = 0;
  uint32_t TimeSlot = 0;
  uint32_t FirstDayOfWeek = 0;
  uint32_t ShowSaturday = 0;
  uint32_t ShowSunday = 0;
  uint32_t ColorCode = 0;
  uint32_t ShowDeclined = 0;
  uint32_t ShowUnconfirmed = 0;
  uint32_t ShowLocation = 0;
  uint32_t ShowTime = 0;
  uint32_t ShowIcons = 0;
  uint32_t ShowMultipleIcons = 0;
  uint32_t ShowDetails = 0;
  uint32_t ShowTitle = 0;
  uint32_t ShowEntryTips = 0;
  uint32_t ShowToolTips = 0;

 protected:
  // The part of ReadControls that does not touch a control: the values
  // read from the controls, checked and put into the page. False (the
  // page unchanged) when the end is not after the start; the caller shows
  // message 20177.
  struct Controls {
    uint16_t start, end, slotIndex, weekStart, colorIndex;
    bool saturday, sunday, declined, unconfirmed, location, time, icons, multipleIcons,
        details, title;
  };
  bool TakeControls(const Controls& c);
};

class KDR_CPPageNotification : public KDR_CPPageBase {
 public:
  void Load(const KDR_CalPrefs& prefs) override;
  bool Store(KDR_CalPrefs& prefs) override;
  virtual bool ReadControls() = 0;
  virtual void WriteControls() = 0;
  virtual void FocusInterval() = 0;

  uint32_t MailNotification = 0;
  uint32_t CheckNewEntries = 0;
  uint16_t CheckInterval = 0;
  uint32_t MailOnCreate = 0;
  uint32_t MailOnDelete = 0;
  uint32_t MailOnModify = 0;
  uint32_t PopupWarn = 0;

 protected:
  struct Controls {
    bool receive, check, create, del, modify, popup;
    uint16_t interval;
  };
  // 0 when taken; else the shortest interval allowed, which the caller
  // shows with message 22416 (the page unchanged).
  uint16_t TakeControls(const Controls& c);
};

#endif
