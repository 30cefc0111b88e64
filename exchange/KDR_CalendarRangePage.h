// KDR_CalendarRangePage: what the export and import calendar pages share:
// the settings record with its options in the profile, the kinds of
// entries, and the choice of all entries, a date range or a period around
// today, which enables the date or the period controls.
//
// Options (section and key prefix of the page, "Export" or "Import"):
// <p>CalEvents, <p>CalTasks (true), <p>ABSRange, <p>RelRange (false),
// <p>PrevUnits, <p>NextUnits (3, years), <p>PrevCount, <p>NextCount (1).
// The dates are today's local day, as minutes from 1991 without a zone
// shift, and are not stored.
#ifndef QV_EXCHANGE_KDR_CALENDARRANGEPAGE_H
#define QV_EXCHANGE_KDR_CALENDARRANGEPAGE_H

#include <cstring>
#include <string>

#include "exchange/KDR_EPageBase.h"
#include "exchange/KDR_TransferRecords.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Profile.h"
#include "lib/base/bk_date.h"

enum class KDR_RangeKind { kAllEntries, kDateRange, kRelative };

// Minutes of a date's local midnight from 1991, without a zone shift.
inline uint32_t KDR_DayMinutes(const BK_DATE& date) {
  BK_DATE copy = date;
  uint16_t day = 0;
  BK_DateGetDayId(&copy, &day);
  return day != 0 ? (static_cast<uint32_t>(day) - 1) * 1440 : 0;
}

template <class PageBase>
class KDR_CalendarRangePage : public PageBase {
 public:
  KDR_CalendarRangePage(KDR_Database* database, const char* section, const char* prefix)
      : PageBase(database), m_section(section), m_prefix(prefix) {
    std::memset(&m_from, 0, sizeof m_from);
    KDR_DateAndTime::GetToday(m_from);
    m_to = m_from;
  }

  void SetDates(const BK_DATE& from, const BK_DATE& to) {
    m_from = from;
    m_to = to;
    m_settings.start = KDR_DayMinutes(m_from);
    m_settings.end = KDR_DayMinutes(m_to);
  }
  // Reads the controls first; the record stays the page's.
  KDR_TransferCalSettings* GetSettings() {
    this->ReadControls();
    return &m_settings;
  }
  KDR_TransferCalSettings& Settings() { return m_settings; }

  void LoadOptions() {
    m_settings.start = KDR_DayMinutes(m_from);
    m_settings.end = KDR_DayMinutes(m_to);
    KDR_Profile* profile = Profile();
    if (profile == nullptr) {
      m_settings.events = m_settings.tasks = 1;
      m_settings.unitBefore = m_settings.unitAfter = kRangeYears;
      m_settings.unitsBefore = m_settings.unitsAfter = 1;
      return;
    }
    const char* saved = profile->GetSection();
    profile->SetSection(m_section);
    m_settings.events = profile->GetBool(Key("CalEvents"), true);
    m_settings.tasks = profile->GetBool(Key("CalTasks"), true);
    m_settings.dateRange = profile->GetBool(Key("ABSRange"), false);
    m_settings.relativeToday = profile->GetBool(Key("RelRange"), false) && !m_settings.dateRange;
    m_settings.unitBefore = profile->GetULong(Key("PrevUnits"), kRangeYears);
    m_settings.unitAfter = profile->GetULong(Key("NextUnits"), kRangeYears);
    m_settings.unitsBefore = profile->GetULong(Key("PrevCount"), 1);
    m_settings.unitsAfter = profile->GetULong(Key("NextCount"), 1);
    profile->SetSection(saved);
  }
  void SaveOptions(const KDR_TransferCalSettings& s) {
    KDR_Profile* profile = Profile();
    if (profile == nullptr) return;
    const char* saved = profile->GetSection();
    profile->SetSection(m_section);
    profile->SetBool(Key("CalEvents"), s.events != 0);
    profile->SetBool(Key("CalTasks"), s.tasks != 0);
    profile->SetBool(Key("ABSRange"), s.dateRange != 0);
    profile->SetBool(Key("RelRange"), s.relativeToday != 0);
    profile->SetULong(Key("PrevUnits"), s.unitBefore);
    profile->SetULong(Key("NextUnits"), s.unitAfter);
    profile->SetULong(Key("PrevCount"), s.unitsBefore);
    profile->SetULong(Key("NextCount"), s.unitsAfter);
    profile->SetSection(saved);
  }
  void SaveOptions() { SaveOptions(m_settings); }

  KDR_RangeKind GetRangeKind() const {
    return m_settings.dateRange       ? KDR_RangeKind::kDateRange
           : m_settings.relativeToday ? KDR_RangeKind::kRelative
                                      : KDR_RangeKind::kAllEntries;
  }
  // A range-kind toggle switched on: the kind is kept and its controls
  // enabled.
  void ChooseRangeKind(KDR_RangeKind kind) {
    m_settings.dateRange = kind == KDR_RangeKind::kDateRange;
    m_settings.relativeToday = kind == KDR_RangeKind::kRelative;
    switch (kind) {
      case KDR_RangeKind::kAllEntries: OnAllEntries(); break;
      case KDR_RangeKind::kDateRange: OnDateRange(); break;
      case KDR_RangeKind::kRelative: OnRelativePeriod(); break;
    }
  }

  // Reads the controls, disables those the range kind does not use and
  // lets the book update its OK button.
  virtual void UpdateControls() {
    this->ReadControls();
    const KDR_RangeKind kind = GetRangeKind();
    if (kind != KDR_RangeKind::kRelative) {
      DisablePrevPeriod();
      DisableNextPeriod();
    }
    if (kind != KDR_RangeKind::kDateRange) {
      DisableFromDate();
      DisableToDate();
    }
    UpdateOwnControls();
    this->UpdateBook();
  }
  virtual void OnAllEntries() {
    DisableFromDate();
    DisableToDate();
    DisablePrevPeriod();
    DisableNextPeriod();
    UpdateControls();
  }
  virtual void OnDateRange() {
    EnableFromDate();
    EnableToDate();
    DisablePrevPeriod();
    DisableNextPeriod();
    FocusFromDate();
    UpdateControls();
  }
  virtual void OnRelativePeriod() {
    DisableFromDate();
    DisableToDate();
    EnablePrevPeriod();
    EnableNextPeriod();
    FocusPrevPeriod();
    UpdateControls();
  }

  // Shared part of the completeness: a kind of entries, and for a date
  // range from not after to.
  bool IsRangeComplete() {
    this->ReadControls();
    if (!m_settings.events && !m_settings.tasks) return false;
    if (m_settings.dateRange && m_settings.end < m_settings.start) return false;
    return true;
  }

  virtual void EnableFromDate() = 0;
  virtual void DisableFromDate() = 0;
  virtual void EnableToDate() = 0;
  virtual void DisableToDate() = 0;
  virtual void EnablePrevPeriod() = 0;
  virtual void DisablePrevPeriod() = 0;
  virtual void EnableNextPeriod() = 0;
  virtual void DisableNextPeriod() = 0;
  virtual void FocusFromDate() = 0;
  virtual void FocusPrevPeriod() = 0;

 protected:
  // The page's own controls beside the range (the export page's buttons).
  virtual void UpdateOwnControls() {}

  KDR_TransferCalSettings m_settings;
  BK_DATE m_from;
  BK_DATE m_to;

 private:
  KDR_Profile* Profile() const {
    KDR_Database* db = this->GetDatabase();
    return db != nullptr ? db->GetProfile() : nullptr;
  }
  const char* Key(const char* name) {
    m_key = m_prefix + name;
    return m_key.c_str();
  }

  const char* m_section;
  std::string m_prefix;
  std::string m_key;
};

#endif
