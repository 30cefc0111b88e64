/*
 * Keeps the current date of an agenda and works out from it and the calendar preferences which
 * days and columns are shown. Step computes a target date and hands it to GoToDate, which checks
 * the range, stores the date and then calls the two change hooks. GetStartDate finds the first
 * day, GetColumnDates lists the days from there, and GetLoadDays and FitAllColumns build on that
 * list. Preferences are read on every call, but column positions stay as last laid out until
 * FitAllColumns runs again.
 */
#include "views/agenda/KDR_AgendaFrame.h"

#include "foundation/KDR_CDate.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "views/core/KDR_AgendaGeometry.h"

namespace {
KDR_CDate WeekDate(const BK_DATE& date, uint16_t firstDay, bool saturday, bool sunday) {
  KDR_CDate d(date);
  d.SetWeekRules(firstDay, saturday, sunday);
  return d;
}
}  // namespace

KDR_AgendaFrame::KDR_AgendaFrame(KDR_Database* database, const VELAPI_xItemId& owner,
                                 uint32_t accessMode, uint32_t viewKind, const BK_DATE& date)
    : KDR_DataFrame(database, owner, accessMode, viewKind, false, false, true, nullptr),
      m_date(),
      m_dayId(0),
      m_nodeWideRight(false) {
  SetCurrentDate(date);
}

KDR_AgendaFrame::~KDR_AgendaFrame() = default;

uint16_t KDR_AgendaFrame::GetFirstWeekday() const {
  const KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
  return KDR_CorrectFirstWeekday(p->FirstDayOfWeek, GetShowSaturday(), GetShowSunday());
}

bool KDR_AgendaFrame::GetShowSaturday() const {
  return KDR_CalPrefsDlog::GetCalPrefs()->ShowSaturday != 0;
}

bool KDR_AgendaFrame::GetShowSunday() const {
  return KDR_CalPrefsDlog::GetCalPrefs()->ShowSunday != 0;
}

// Sets the date and its day number together so that they agree. The range is not checked here;
// GoToDate does that.
void KDR_AgendaFrame::SetCurrentDate(const BK_DATE& date) {
  KDR_CDate d(date);
  d.GetDate(m_date);
  m_dayId = d.GetDayId();
}

BK_DATE KDR_AgendaFrame::GetStartDate() const {
  // Both weekend days count as shown here, whatever the preferences say; GetColumnDates drops the
  // hidden ones afterwards.
  KDR_CDate d = WeekDate(m_date, GetFirstWeekday(), true, true);
  switch (GetViewKind()) {
    case KDR_VIEW_WEEK:
    case KDR_VIEW_GROUP:
      d.GoToFirstDayOfWeek();
      break;
    case KDR_VIEW_MONTH:
      // The order matters: first to the 1st, then back to the start of its week. If the 1st is a
      // Wednesday and weeks start on Monday, the view starts two days before the month.
      d.GoToFirstDayOfMonth();
      d.GoToFirstDayOfWeek();
      break;
    default:
      break;
  }
  BK_DATE out;
  d.GetDate(out);
  return out;
}

void KDR_AgendaFrame::GetLoadDays(uint16_t& firstDay, uint16_t& lastDay) const {
  // The list is never empty, so front and back are valid: a day or group view has one date, and a
  // week has at least five.
  std::vector<BK_DATE> dates = GetColumnDates();
  firstDay = KDR_CDate(dates.front()).GetDayId();
  lastDay = KDR_CDate(dates.back()).GetDayId();
}

std::vector<BK_DATE> KDR_AgendaFrame::GetColumnDates() const {
  std::vector<BK_DATE> dates;
  const uint32_t kind = GetViewKind();
  if (kind != KDR_VIEW_WEEK && kind != KDR_VIEW_MONTH) {
    dates.push_back(m_date);
    return dates;
  }
  const bool saturday = GetShowSaturday(), sunday = GetShowSunday();
  KDR_CDate d(GetStartDate());
  // Six weeks hold any month: 31 days after up to 6 leading days need 37 cells, more than five
  // weeks' 35.
  const int days = kind == KDR_VIEW_MONTH ? 42 : 7;
  for (int i = 0; i < days; ++i) {
    uint16_t w = d.GetWeekDay();
    // Weekday 0 is Sunday and 6 is Saturday. Only the week view leaves hidden days out; the month
    // view keeps all 42.
    bool hidden = kind == KDR_VIEW_WEEK && ((w == 6 && !saturday) || (w == 0 && !sunday));
    if (!hidden) {
      BK_DATE out;
      d.GetDate(out);
      dates.push_back(out);
    }
    d.AddDays(1);
  }
  return dates;
}

void KDR_AgendaFrame::FitAllColumns(uint32_t left, uint32_t width, uint32_t count) {
  if (count == 0) {
    const uint32_t kind = GetViewKind();
    const size_t owners = GetColumnOwners().size();
    // The month's 42 dates share seven columns, one per weekday. Otherwise there is a column per
    // owner, or per date if there are no owners.
    count = kind == KDR_VIEW_MONTH ? 7
            : owners > 0           ? static_cast<uint32_t>(owners)
                                   : static_cast<uint32_t>(GetColumnDates().size());
  }
  m_columns.assign(count, KDR_Column());
  if (count == 0) return;
  // With width 100 and 7 columns, each is 14 and extra is 2: two columns of 15 and five of 14 make
  // 100. Each column ends where the next starts.
  uint32_t each = width / count, extra = width % count, at = left;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t w = each + (i < extra ? 1 : 0);
    m_columns[i].SetStart(at);
    m_columns[i].SetEnd(at + w);
    at += w;
  }
}

bool KDR_AgendaFrame::IsInRange(const BK_DATE& date) {
  uint32_t minutes = KDR_CDate(date).GetMinutes();
  // A day that begins before the first minute still counts if it reaches past it: 43560 + 1440 =
  // 45000 is in range, 43500 + 1440 = 44940 is not.
  return minutes + 1440 > KDR_AGENDA_FIRST_MINUTE && minutes <= KDR_AGENDA_LAST_MINUTE;
}

bool KDR_AgendaFrame::Step(bool forward, bool large) {
  // A step that would leave the range by far is refused before the date
  // library works on it; the rest is decided on the date reached.
  const int sign = forward ? 1 : -1;
  KDR_CDate d(m_date);
  uint32_t minutes = d.GetMinutes();
  switch (GetViewKind()) {
    case KDR_VIEW_MONTH: {
      // The longest month or year in minutes. The minutes are unsigned, so the backward test comes
      // first to keep the step from passing below zero.
      const uint32_t span = (large ? 366u : 31u) * 1440u;
      if (!forward && minutes < span) return false;
      // The slack beyond the last minute keeps this test coarse; GoToDate decides the cases near
      // the limit.
      if (forward && minutes + span > KDR_AGENDA_LAST_MINUTE + 32u * 1440u) return false;
      d.AddMonths(static_cast<int16_t>(sign * (large ? 12 : 1)));
      break;
    }
    case KDR_VIEW_DAY: {
      int32_t days = large ? 7 : 1;
      uint32_t span = static_cast<uint32_t>(days) * 1440u;
      if (!forward && minutes < span) return false;
      if (forward && minutes + span > KDR_AGENDA_LAST_MINUTE + 1440u) return false;
      d.AddDays(sign * days);
      break;
    }
    // Week and group views step by 7 days, or by 28 for a large step.
    default: {
      int32_t days = large ? 28 : 7;
      uint32_t span = static_cast<uint32_t>(days) * 1440u;
      if (!forward && minutes < span) return false;
      if (forward && minutes + span > KDR_AGENDA_LAST_MINUTE + 1440u) return false;
      d.AddDays(sign * days);
      break;
    }
  }
  BK_DATE next;
  d.GetDate(next);
  return GoToDate(next);
}

bool KDR_AgendaFrame::GoToDate(const BK_DATE& date) {
  if (!IsInRange(date)) return false;
  SetCurrentDate(date);
  // The hooks run after the date is stored, so they see the new one. They also run when the date
  // is the same as before.
  OnDateRangeChanged();
  OnCurrentDateChanged();
  return true;
}

bool KDR_AgendaFrame::CanCompressTimeScale() const {
  return KDR_CalPrefsDlog::GetCalPrefs()->TimeSlot > 5;
}

bool KDR_AgendaFrame::CanExpandTimeScale() const {
  return KDR_CalPrefsDlog::GetCalPrefs()->TimeSlot < 60;
}

void KDR_AgendaFrame::CompressTimeScale() { StepTimeScale(false); }
void KDR_AgendaFrame::ExpandTimeScale() { StepTimeScale(true); }

void KDR_AgendaFrame::StepTimeScale(bool longer) {
  // Works on a copy, so the shared preferences are not touched before ApplyCalPrefs is called.
  KDR_CalPrefs copy = *KDR_CalPrefsDlog::GetCalPrefs();
  uint32_t next = longer ? KDR_NextLongerSlot(copy.TimeSlot) : KDR_NextShorterSlot(copy.TimeSlot);
  // No new slot means nothing to apply, so no preferences are written.
  if (next == copy.TimeSlot) return;
  copy.TimeSlot = next;
  KDR_CalPrefsDlog::ApplyCalPrefs(GetDatabase(), copy);
}
