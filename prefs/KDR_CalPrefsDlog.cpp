/*
 * Keeps the process-wide agenda preferences in step with the profile and the user's item record,
 * and carries a dialog's edits into them. LoadGenPrefs fills the shared block from both sources
 * and has to run before a dialog is built, because the constructor copies that block. Pages then
 * change only the copy, through LoadPage and StorePage. OnOK passes it to ApplyCalPrefs, which
 * compares it with the shared block, saves it, replaces the block and broadcasts the differences
 * to the views.
 */
#include "prefs/KDR_CalPrefsDlog.h"

#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_Profile.h"
#include "views/core/KDR_DataView.h"

namespace {
const char kSection[] = "GENPREFS";

KDR_CalPrefs g_prefs;
bool g_loaded = false;

enum : uint8_t { kSaturdayBit = 0x01, kSundayBit = 0x40 };

uint32_t Flag(KDR_Profile* profile, const char* key, bool def) {
  // Gives exactly 0 or 1, so that Compare's plain != between two flags means a real change.
  return profile->GetBool(key, def) ? 1 : 0;
}

// The flags of what differs between two blocks: DayStart, DayEnd and
// CheckInterval as 16-bit values, the others as 32-bit values.
KDR_CalPrefsChanges Compare(const KDR_CalPrefs& a, const KDR_CalPrefs& b) {
  // The mail fields, CheckNewEntries and the two NewEntries fields have no flag here. A change in
  // those alone is still saved, but the broadcast then carries no set flag.
  KDR_CalPrefsChanges c = {};
  c[KDR_CPC_DAY_START] = a.DayStart != b.DayStart;
  c[KDR_CPC_DAY_END] = a.DayEnd != b.DayEnd;
  c[KDR_CPC_TIME_SLOT] = a.TimeSlot != b.TimeSlot;
  c[KDR_CPC_FIRST_DAY_OF_WEEK] = a.FirstDayOfWeek != b.FirstDayOfWeek;
  c[KDR_CPC_SHOW_SATURDAY] = a.ShowSaturday != b.ShowSaturday;
  c[KDR_CPC_SHOW_SUNDAY] = a.ShowSunday != b.ShowSunday;
  c[KDR_CPC_COLOR_CODE] = a.ColorCode != b.ColorCode;
  c[KDR_CPC_SHOW_DECLINED] = a.ShowDeclined != b.ShowDeclined;
  c[KDR_CPC_SHOW_UNCONFIRMED] = a.ShowUnconfirmed != b.ShowUnconfirmed;
  c[KDR_CPC_SHOW_LOCATION] = a.ShowLocation != b.ShowLocation;
  c[KDR_CPC_SHOW_TIME] = a.ShowTime != b.ShowTime;
  c[KDR_CPC_SHOW_ICONS] = a.ShowIcons != b.ShowIcons;
  c[KDR_CPC_SHOW_MULTIPLE_ICONS] = a.ShowMultipleIcons != b.ShowMultipleIcons;
  c[KDR_CPC_POPUP_WARN] = a.PopupWarn != b.PopupWarn;
  c[KDR_CPC_SHOW_DETAILS] = a.ShowDetails != b.ShowDetails;
  c[KDR_CPC_SHOW_TITLE] = a.ShowTitle != b.ShowTitle;
  c[KDR_CPC_CHECK_INTERVAL] = a.CheckInterval != b.CheckInterval;
  c[KDR_CPC_SHOW_ENTRY_TIPS] = a.ShowEntryTips != b.ShowEntryTips;
  c[KDR_CPC_SHOW_TOOL_TIPS] = a.ShowToolTips != b.ShowToolTips;
  return c;
}
}  // namespace

KDR_CalPrefs* KDR_CalPrefsDlog::GetCalPrefs() { return &g_prefs; }

void KDR_CalPrefsDlog::LoadGenPrefs(KDR_Database* database) {
  KDR_Profile* profile = database->GetProfile();
  // The section must be selected before the first key is read, as the key calls below name only
  // the key.
  profile->SetSection(kSection);
  const VELAPI_Item& item = database->GetItemRecord();
  KDR_CalPrefs& p = g_prefs;
  p.DayStart = item.agenda.start;
  p.DayEnd = item.agenda.end;
  p.TimeSlot = item.agenda.week_setting;
  p.FirstDayOfWeek = item.agenda.week_start;
  // Both weekend days share one byte: a day_flags value of 0x41 sets both fields, 0x40 only
  // ShowSunday.
  p.ShowSaturday = (item.agenda.day_flags & kSaturdayBit) != 0 ? 1 : 0;
  p.ShowSunday = (item.agenda.day_flags & kSundayBit) != 0 ? 1 : 0;
  p.ColorCode = profile->GetUShort("ColorCode", 1);
  p.ShowDeclined = Flag(profile, "ShowDeclined", true);
  p.ShowUnconfirmed = Flag(profile, "ShowUnconfirmed", true);
  p.ShowLocation = Flag(profile, "ShowLocation", false);
  p.ShowTime = Flag(profile, "ShowTime", true);
  p.ShowIcons = Flag(profile, "ShowIcons", true);
  p.ShowMultipleIcons = Flag(profile, "ShowMultipleIcons", false);
  p.ShowDetails = Flag(profile, "ShowDetails", false);
  p.ShowTitle = Flag(profile, "ShowTitle", true);
  p.ShowEntryTips = Flag(profile, "ShowEntryTips", true);
  p.ShowToolTips = Flag(profile, "ShowToolTips", true);
  p.MailNotification = item.notification != 0 ? 1 : 0;
  p.CheckNewEntries = item.new_entries_check.flag != 0 ? 1 : 0;
  p.CheckInterval = item.new_entries_check.interval;
  p.PopupWarn = Flag(profile, "PopupWarn", false);
  p.NewEntriesCount = profile->GetUShort("NewEntriesCount", 0);
  p.NewEntriesRefTime = profile->GetULong("NewEntriesRefTime", 0);
  p.MailOnCreate = Flag(profile, "MailOnCreate", true);
  p.MailOnModify = Flag(profile, "MailOnModify", true);
  p.MailOnDelete = Flag(profile, "MailOnDelete", true);
  g_loaded = true;
}

void KDR_CalPrefsDlog::SaveGenPrefs(KDR_Database* database, const KDR_CalPrefs& p) {
  // A copy of the current record, changed field by field, so that the parts the preferences don't
  // cover go back with their present values when the whole record is written.
  VELAPI_Item record = database->GetItemRecord();
  KDR_Profile* profile = database->GetProfile();
  profile->SetSection(kSection);
  record.agenda.start = p.DayStart;
  record.agenda.end = p.DayEnd;
  // Slot and week start take one byte each in the record; the largest slot the menu offers, 60,
  // fits.
  record.agenda.week_setting = static_cast<uint8_t>(p.TimeSlot);
  record.agenda.week_start = static_cast<uint8_t>(p.FirstDayOfWeek);
  uint8_t days = record.agenda.day_flags;
  // Only the two weekend bits are changed and the others are kept. For example, 0x43 with Saturday
  // off and Sunday on becomes 0x42.
  days = static_cast<uint8_t>(p.ShowSaturday != 0 ? days | kSaturdayBit : days & ~kSaturdayBit);
  days = static_cast<uint8_t>(p.ShowSunday != 0 ? days | kSundayBit : days & ~kSundayBit);
  record.agenda.day_flags = days;
  profile->SetUShort("ColorCode", static_cast<uint16_t>(p.ColorCode));
  profile->SetBool("ShowDeclined", p.ShowDeclined != 0);
  record.notification = p.MailNotification != 0 ? 1 : 0;
  profile->SetBool("PopupWarn", p.PopupWarn != 0);
  profile->SetUShort("NewEntriesCount", p.NewEntriesCount);
  profile->SetULong("NewEntriesRefTime", p.NewEntriesRefTime);
  profile->SetBool("MailOnCreate", p.MailOnCreate != 0);
  profile->SetBool("MailOnModify", p.MailOnModify != 0);
  profile->SetBool("MailOnDelete", p.MailOnDelete != 0);
  profile->SetBool("ShowUnconfirmed", p.ShowUnconfirmed != 0);
  profile->SetBool("ShowLocation", p.ShowLocation != 0);
  profile->SetBool("ShowTime", p.ShowTime != 0);
  profile->SetBool("ShowIcons", p.ShowIcons != 0);
  profile->SetBool("ShowMultipleIcons", p.ShowMultipleIcons != 0);
  profile->SetBool("ShowDetails", p.ShowDetails != 0);
  profile->SetBool("ShowTitle", p.ShowTitle != 0);
  profile->SetBool("ShowEntryTips", p.ShowEntryTips != 0);
  profile->SetBool("ShowToolTips", p.ShowToolTips != 0);
  record.new_entries_check.flag = static_cast<uint16_t>(p.CheckNewEntries);
  record.new_entries_check.interval = p.CheckInterval;
  database->ItemUpdateById(record);
}

void KDR_CalPrefsDlog::ApplyCalPrefs(KDR_Database* database, const KDR_CalPrefs& prefs) {
  KDR_SharedDataScope scope(database, 1, 0);
  KDR_CalPrefs copy = prefs;  // `prefs` may be the process-wide block itself
  // Must run while g_prefs still holds the old values; after the assignment below every flag would
  // be false.
  KDR_CalPrefsChanges changes = Compare(g_prefs, copy);
  SaveGenPrefs(database, copy);
  // Replaced only once the save has returned, so a failure leaving SaveGenPrefs skips both this
  // and the broadcast. It also has to come before the broadcast, so that a view reading
  // GetCalPrefs in response finds the new values.
  g_prefs = copy;
  KDR_DataView::BroadcastCalPrefsChanged(changes);
}

uint32_t KDR_CalPrefsDlog::GetTimeSlot() {
  switch (g_prefs.TimeSlot) {
    case 5: case 10: case 15: case 20: case 30: case 60:
      return g_prefs.TimeSlot;
    default:
      // An unknown slot gives 0 here, whereas KDR_TimeSlotToIndex shows it as 30 minutes. Callers
      // have to handle 0, which is also the result before the preferences are loaded.
      return 0;
  }
}

// The database must not be null, since its profile is fetched at once. m_prefs is a snapshot:
// later changes to g_prefs don't reach an open dialog, and its OK writes the whole snapshot back.
KDR_CalPrefsDlog::KDR_CalPrefsDlog(KDR_Database* database)
    : m_database(database), m_profile(database->GetProfile()), m_prefs(g_prefs) {}

KDR_CalPrefsDlog::~KDR_CalPrefsDlog() = default;

void KDR_CalPrefsDlog::OnOK() {
  CBusyCursor busy;
  busy.Begin();
  // Applies what StorePage has already put into m_prefs. Values still in a page's controls are not
  // read here, so the page in front must be stored first.
  ApplyCalPrefs(m_database, m_prefs);
}
