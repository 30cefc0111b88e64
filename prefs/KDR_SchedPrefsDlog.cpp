// The scheduling-preferences dialog's logic: one weekday edited at a time.
#include "prefs/KDR_SchedPrefsDlog.h"

#include <cstring>

#include "data/KDR_Database.h"
#include "foundation/KDR_Profile.h"

namespace {
const char kTabsSection[] = "TABS";
const char kDayKey[] = "CSchedPrefsDlog";

// Start and end both 0 would fail the order checks in StoreDay, so a day without hours has to be
// recognised before them.
bool IsEmptyDay(const KDR_SchedEditRecord& e) {
  return e.NormalStart == 0 && e.NormalEnd == 0 && e.ExtendedStart == 0 && e.ExtendedEnd == 0;
}
}  // namespace

KDR_SchedPrefsDlog::KDR_SchedPrefsDlog(KDR_Database* database)
    : m_database(database), m_profile(database ? database->GetProfile() : nullptr) {
  // Edits go into this copy, so leaving the dialog without OK leaves the shared block as it was.
  m_hours = *GetWorkingHours();
  std::memset(&m_edit, 0, sizeof m_edit);
}

KDR_SchedPrefsDlog::~KDR_SchedPrefsDlog() = default;

void KDR_SchedPrefsDlog::OnOK() { SetWorkingHours(m_database, m_hours); }

void KDR_SchedPrefsDlog::LoadDay() {
  uint16_t day = GetSelectedDay();
  if (day > 6) day = 0;
  const KDR_WorkingDay& d = m_hours.Days[day];
  m_edit.NormalStart = d.NormalStart;
  // 1440 would split into 24:00, and HourMinuteToMinutes turns hour 24 into 0; 1439 shows as 23:59
  // and survives the way back.
  m_edit.NormalEnd = d.NormalEnd == 1440 ? 1439 : d.NormalEnd;
  m_edit.ExtendedStart = d.ExtendedStart;
  m_edit.ExtendedEnd = d.ExtendedEnd == 1440 ? 1439 : d.ExtendedEnd;
  m_edit.Day = day;
  ShowDay();
}

bool KDR_SchedPrefsDlog::StoreDay() {
  if (!ReadDay()) return false;
  if (!IsEmptyDay(m_edit)) {
    uint32_t error = 0;
    // The first failed check decides the message. Normal 480 to 1020 within extended 420 to 1080
    // passes; an extended start of 540 lies after 480 and gives 22735.
    if (!(m_edit.NormalStart < m_edit.NormalEnd))
      error = 22322;
    else if (!(m_edit.ExtendedStart < m_edit.ExtendedEnd))
      error = 22323;
    else if (m_edit.ExtendedStart > m_edit.NormalStart || m_edit.ExtendedEnd < m_edit.NormalEnd)
      error = 22735;
    if (error != 0) {
      ShowError(error);
      return false;
    }
  }
  // The target is the day held in the edit record, not the present selection, so the old day can
  // still be stored after the selection has moved.
  KDR_WorkingDay& d = m_hours.Days[m_edit.Day > 6 ? 0 : m_edit.Day];
  d.NormalStart = m_edit.NormalStart;
  d.NormalEnd = m_edit.NormalEnd;
  d.ExtendedStart = m_edit.ExtendedStart;
  d.ExtendedEnd = m_edit.ExtendedEnd;
  return true;
}

// A failed check leaves all seven days untouched. DayField is not copied, so each day keeps its
// own; an empty day empties the whole week.
bool KDR_SchedPrefsDlog::ApplyToAll() {
  if (!StoreDay()) return false;
  for (KDR_WorkingDay& d : m_hours.Days) {
    d.NormalStart = m_edit.NormalStart;
    d.NormalEnd = m_edit.NormalEnd;
    d.ExtendedStart = m_edit.ExtendedStart;
    d.ExtendedEnd = m_edit.ExtendedEnd;
  }
  return true;
}

bool KDR_SchedPrefsDlog::MinutesToHourMinute(uint16_t minutes, uint16_t& hour, uint16_t& minute) {
  hour = static_cast<uint16_t>(minutes / 60);
  minute = static_cast<uint16_t>(minutes % 60);
  return true;
}

bool KDR_SchedPrefsDlog::HourMinuteToMinutes(uint16_t hour, uint16_t minute, uint16_t& minutes) {
  // Out-of-range parts wrap and are not refused: 25:70 becomes 1:10, which is 70 minutes.
  minutes = static_cast<uint16_t>((hour % 24) * 60 + (minute % 60));
  return true;
}

uint16_t KDR_SchedPrefsDlog::ReadRememberedDay(KDR_Profile* profile) {
  if (profile == nullptr) return 0;
  profile->SetSection(kTabsSection);
  uint16_t day = profile->GetUShort(kDayKey, 0);
  // The stored value may be anything, so it is brought into range before it is used as a day
  // index.
  return day > 6 ? 0 : day;
}

void KDR_SchedPrefsDlog::WriteRememberedDay(KDR_Profile* profile, uint16_t day) {
  if (profile == nullptr) return;
  profile->SetSection(kTabsSection);
  profile->SetUShort(kDayKey, day);
}
