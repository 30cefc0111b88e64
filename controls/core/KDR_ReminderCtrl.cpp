/*
 * Decides which units a reminder type offers and holds a reminder's count within the server's lead
 * time. A unit number is both an offset into the unit messages and an index into the minutes
 * table. CheckLeadTime compares in minutes and, when the limit is exceeded, reports it and
 * rewrites the caller's count and unit.
 */
#include "controls/core/KDR_ReminderCtrl.h"

#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_ProfileBase.h"
#include "foundation/KDR_String.h"

namespace {
enum : int32_t { kMinutes = 0, kHours = 1, kDays = 2, kYears = 5 };
enum : uint16_t { kFirstUnitMessage = 4009, kDaysMessage = 4011, kLastUnitMessage = 4014 };
enum : int32_t { kDailyNote = 8 };
}  // namespace

KDR_ReminderCtrl::~KDR_ReminderCtrl() = default;

void KDR_ReminderCtrl::GetUnitMessages(int32_t type, uint16_t& first, uint16_t& last) {
  first = type == kDailyNote ? kDaysMessage : kFirstUnitMessage;
  last = kLastUnitMessage;
}

int32_t KDR_ReminderCtrl::FirstUnit(int32_t type) { return type == kDailyNote ? kDays : kMinutes; }

int32_t KDR_ReminderCtrl::FitUnit(int32_t type, int32_t unit) {
  if (unit < kMinutes || unit > kYears) return kDays;
  if (type == kDailyNote && unit < kDays) return kDays;
  return unit;
}

uint32_t KDR_ReminderCtrl::ShownCount(uint32_t count) { return count > kMaxCount ? 1 : count; }

uint32_t KDR_ReminderCtrl::MinutesPerUnit(int32_t unit) {
  static const uint32_t kMinutesPerUnit[6] = {1, 60, 1440, 10080, 40320, 483840};
  return unit >= kMinutes && unit <= kYears ? kMinutesPerUnit[unit] : 0;
}

uint32_t KDR_ReminderCtrl::GetLeadTimeLimitDays(KDR_Database* database) {
  KDR_ProfileBase* profile = database != nullptr ? database->GetServerProfile() : nullptr;
  if (profile == nullptr) return kDefaultLeadDays;
  profile->SetSection("LIMITS");
  uint32_t days = profile->GetULong("maxremleadtime", kDefaultLeadDays);
  return days == 0 ? kDefaultLeadDays : days;
}

bool KDR_ReminderCtrl::CheckLeadTime(KDR_Database* database, uint32_t& count, int32_t& unit) {
  uint32_t perUnit = MinutesPerUnit(unit);
  // This return also keeps zero out of the divisions below.
  if (perUnit == 0) return true;
  uint64_t limit = static_cast<uint64_t>(GetLeadTimeLimitDays(database)) * 1440u;
  // The product is formed in 64 bits, so two large 32-bit factors cannot wrap and pass the check.
  if (static_cast<uint64_t>(count) * perUnit <= limit) return true;

  KDR_String message;
  message.LoadString(kLeadTimeMessage);
  KDR_GetAppServices().ShowError(message, kErrorTitle);

  uint64_t fits = limit / perUnit;
  // With a limit of 5 days (7200 minutes), 1 week gives 7200 / 10080 = 0, so the unit drops to
  // days and the count becomes 5. The limit is at least one day, so a nonzero count is found.
  while (fits == 0 && unit > kMinutes) {
    --unit;
    perUnit = MinutesPerUnit(unit);
    fits = limit / perUnit;
  }
  count = static_cast<uint32_t>(fits > 0xFFFFFFFFu ? 0xFFFFFFFFu : fits);
  return false;
}
