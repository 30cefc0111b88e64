// The agenda-preferences pages' logic.
#include "prefs/KDR_CPPages.h"

#include "data/KDR_Database.h"
#include "prefs/KDR_CalPrefsDlog.h"

// m_database is declared before m_profile and so is set first; the second initializer depends on
// that. Without a database both stay null, so users of either must allow for it.
KDR_CPPageBase::KDR_CPPageBase()
    : m_database(KDR_Database::GetDatabase()),
      m_profile(m_database ? m_database->GetProfile() : nullptr) {}

KDR_CPPageBase::~KDR_CPPageBase() = default;

uint16_t KDR_TimeSlotToIndex(uint32_t slot) {
  switch (slot) {
    case 5: return 0;
    case 10: return 1;
    case 15: return 2;
    case 20: return 3;
    case 60: return 5;
    // Index 4 is the entry for 30 minutes, so 30 itself arrives here together with the slots the
    // menu does not offer.
    default: return 4;
  }
}

uint32_t KDR_IndexToTimeSlot(uint16_t index) {
  switch (index) {
    case 0: return 5;
    case 1: return 10;
    case 2: return 15;
    case 3: return 20;
    case 5: return 60;
    default: return 30;
  }
}

void KDR_CPPageDisplay::Load(const KDR_CalPrefs& p) {
  DayStart = p.DayStart;
  DayEnd = p.DayEnd;
  TimeSlot = p.TimeSlot;
  FirstDayOfWeek = p.FirstDayOfWeek;
  ShowSaturday = p.ShowSaturday;
  ShowSunday = p.ShowSunday;
  ColorCode = p.ColorCode;
  ShowDeclined = p.ShowDeclined;
  ShowUnconfirmed = p.ShowUnconfirmed;
  ShowLocation = p.ShowLocation;
  ShowTime = p.ShowTime;
  ShowIcons = p.ShowIcons;
  ShowMultipleIcons = p.ShowMultipleIcons;
  ShowDetails = p.ShowDetails;
  ShowTitle = p.ShowTitle;
  ShowEntryTips = p.ShowEntryTips;
  ShowToolTips = p.ShowToolTips;
  // The three corrections form a chain and must keep this order, since each may produce the value
  // the next one tests. With both weekend days hidden, a stored 9 becomes 6, then 0, then 1. They
  // change the page's copy only; the working copy gets the result at the next Store.
  if (FirstDayOfWeek > 6) FirstDayOfWeek = 6;
  if (FirstDayOfWeek == 6 && !ShowSaturday) FirstDayOfWeek = 0;
  if (FirstDayOfWeek == 0 && !ShowSunday) FirstDayOfWeek = 1;
  WriteControls();
}

bool KDR_CPPageDisplay::TakeControls(const Controls& c) {
  // Tested before the first assignment, so a refusal leaves the page as it was. Equal start and
  // end are refused too.
  if (!(c.end > c.start)) return false;
  DayStart = c.start;
  DayEnd = c.end;
  TimeSlot = KDR_IndexToTimeSlot(c.slotIndex);
  FirstDayOfWeek = c.weekStart;
  ShowSaturday = c.saturday;
  // Same order as in Load: hiding Saturday can move the week start to 0, which the Sunday test
  // below must still see. Start 6 with both days off ends as 1.
  if (!ShowSaturday && FirstDayOfWeek == 6) FirstDayOfWeek = 0;
  ShowSunday = c.sunday;
  if (!ShowSunday && FirstDayOfWeek == 0) FirstDayOfWeek = 1;
  ColorCode = c.colorIndex;
  ShowDetails = c.details;
  ShowTitle = c.title;
  ShowDeclined = c.declined;
  ShowUnconfirmed = c.unconfirmed;
  ShowLocation = c.location;
  ShowTime = c.time;
  ShowIcons = c.icons;
  // With icons off the earlier choice for multiple icons is kept, whatever its control says. The
  // two tips fields are not part of Controls, so this method leaves them as they are.
  if (ShowIcons) ShowMultipleIcons = c.multipleIcons;
  return true;
}

bool KDR_CPPageDisplay::Store(KDR_CalPrefs& p) {
  // ReadControls refreshes the fields before they are copied. When it refuses, the working copy
  // has not been touched.
  if (!ReadControls()) return false;
  p.DayStart = DayStart;
  p.DayEnd = DayEnd;
  p.TimeSlot = TimeSlot;
  p.FirstDayOfWeek = FirstDayOfWeek;
  p.ShowSaturday = ShowSaturday;
  p.ShowSunday = ShowSunday;
  p.ColorCode = ColorCode;
  p.ShowDeclined = ShowDeclined;
  p.ShowUnconfirmed = ShowUnconfirmed;
  p.ShowLocation = ShowLocation;
  p.ShowTime = ShowTime;
  p.ShowIcons = ShowIcons;
  p.ShowMultipleIcons = ShowMultipleIcons;
  p.ShowDetails = ShowDetails;
  p.ShowTitle = ShowTitle;
  p.ShowEntryTips = ShowEntryTips;
  p.ShowToolTips = ShowToolTips;
  return true;
}

void KDR_CPPageNotification::Load(const KDR_CalPrefs& p) {
  MailNotification = p.MailNotification;
  CheckNewEntries = p.CheckNewEntries;
  CheckInterval = p.CheckInterval;
  MailOnCreate = p.MailOnCreate;
  MailOnModify = p.MailOnModify;
  MailOnDelete = p.MailOnDelete;
  PopupWarn = p.PopupWarn;
  WriteControls();
  // The focus is asked for only after WriteControls has brought the controls up to date.
  if (CheckNewEntries) FocusInterval();
}

uint16_t KDR_CPPageNotification::TakeControls(const Controls& c) {
  // Without a database the limit is 0, which no interval can fall below.
  uint16_t shortest = m_database ? m_database->GetRefreshInterval() : 0;
  // The limit counts only while the check is on. With a shortest interval of 10, an entered 5
  // returns 10 and 10 itself is taken. A refusal can't be mistaken for the 0 of success, because
  // the returned value is greater than an unsigned interval.
  if (c.check && shortest > c.interval) return shortest;
  CheckInterval = c.interval;
  CheckNewEntries = c.check;
  MailNotification = c.receive;
  MailOnCreate = c.create;
  MailOnDelete = c.del;
  MailOnModify = c.modify;
  PopupWarn = c.popup;
  return 0;
}

bool KDR_CPPageNotification::Store(KDR_CalPrefs& p) {
  if (!ReadControls()) return false;
  p.MailNotification = MailNotification;
  p.CheckNewEntries = CheckNewEntries;
  p.CheckInterval = CheckInterval;
  p.MailOnCreate = MailOnCreate;
  p.MailOnDelete = MailOnDelete;
  p.MailOnModify = MailOnModify;
  p.PopupWarn = PopupWarn;
  return true;
}

void KDR_CalPrefsDlog::LoadPage(KDR_CPPageBase* page) {
  // Pages work on m_prefs, not on the process-wide block, which stays as it is until OnOK applies
  // the copy.
  if (page) page->Load(m_prefs);
}

bool KDR_CalPrefsDlog::StorePage(KDR_CPPageBase* page) {
  return page ? page->Store(m_prefs) : true;
}
