// The general preferences block: load, store, apply and the format texts.
#include <cstring>

#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_TimeZones.h"
#include "prefs/KDR_GPPages.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_NameCaches.h"
#include "views/core/KDR_DataFrame.h"
#include "views/core/KDR_DataView.h"

namespace {
// LoadGenPrefs and StoreGenPrefs both select this section before touching a key, so a setting is
// read back from the place it was written to.
const char kSection[] = "GENPREFS";

// Static storage makes the block all zero until LoadGenPrefs fills it.
KDR_GenPrefs g_prefs;
bool g_loaded = false;

// Values of the item record's clock field. Loading takes only 1 as 24 hours and anything else as
// 12, so a field of 0 reads as a 12-hour clock and is written back as 2.
enum : uint8_t { kClock24 = 1, kClock12 = 2 };

// Copies at most size - 1 characters and terminates.
void CopyCut(char* out, uint32_t size, const KDR_String& text) {
  text.CopyToBuffer(out, size);
  // Set whatever the copy did, so a text too long for the buffer still ends inside it: with size
  // 50, index 49 is the terminator.
  out[size - 1] = '\0';
}
}  // namespace

// Hands out the live block rather than a copy, so ApplyGenPrefs may be called with that very
// block.
KDR_GenPrefs* KDR_GenPrefsDlog::GetGenPrefs() { return &g_prefs; }

void KDR_GenPrefsDlog::ResetLoaded() { g_loaded = false; }

// Numbers are taken without a range check. The format builders send unknown values to their last
// branch: a stored ShortDateOrder of 7 selects pattern 20000, just as 0 does.
void KDR_GenPrefsDlog::LoadGenPrefs(KDR_Database* database) {
  KDR_Profile* profile = database->GetProfile();
  profile->SetSection(kSection);
  KDR_GenPrefs& p = g_prefs;
  // Has the size of MailAppPath, so the memcpy below stays within both arrays; the separator is
  // then read into the same buffer.
  char text[KDR_GENPREFS_MAILAPP_SIZE];
  profile->ReadString("MailAppPath", text, sizeof text, "");
  std::memcpy(p.MailAppPath, text, sizeof p.MailAppPath);
  p.StartMail = profile->GetBool("StartMail", false) ? 1 : 0;
  p.NameFormat = profile->GetUShort("NameFormat", 4);
  p.OrgUnits = profile->GetUShort("OrgUnits", 0);
  p.OrgFormat = profile->GetUShort("OrgFormat", 0);
  p.ResFormat = profile->GetUShort("ResFormat", 0);
  p.ShortDateOrder = profile->GetUShort("ShortDateOrder", 0);
  profile->ReadString("DateSeperator", text, sizeof text, "-");
  // Only the first character is kept: a stored "./" gives '.'. An empty value leaves a terminator
  // here, which BuildShortDateFormat turns into "-".
  p.DateSeperator[0] = text[0];
  p.DateSeperator[1] = '\0';
  p.Century = profile->GetBool("Century", false) ? 1 : 0;
  p.LongDateOrder = profile->GetUShort("LongDateOrder", 0);
  p.LongDateWeekDay = profile->GetUShort("LongDateWeekDay", 2);
  p.LongDateDay = profile->GetUShort("LongDateDay", 0);
  p.LongDateMonth = profile->GetUShort("LongDateMonth", 0);
  p.LongDateYear = profile->GetUShort("LongDateYear", 1);
  p.Use24Hour = database->GetItemRecord().agenda.time_format == kClock24 ? 1 : 0;
  // No profile key stands behind this field, and StoreGenPrefs does not write it.
  p.ShowResourceLocation = 1;
  // Must come after the reads above, because the format texts are derived from the fields they
  // set.
  BuildFormats();
  g_loaded = true;
}

// Works from the given block alone and leaves the process-wide one untouched; ApplyGenPrefs
// installs the new block after this has returned.
void KDR_GenPrefsDlog::StoreGenPrefs(KDR_Database* database, const KDR_GenPrefs& p) {
  // A full copy of the user's record. Only its clock field is altered, so the update sends the
  // other fields back as they were read.
  VELAPI_Item record = database->GetItemRecord();
  KDR_Profile* profile = database->GetProfile();
  profile->SetSection(kSection);
  char path[KDR_GENPREFS_MAILAPP_SIZE];
  std::memcpy(path, p.MailAppPath, sizeof path);
  // Ends the local copy, so SetString cannot run past the array even if the block's path fills it
  // without a terminator.
  path[sizeof path - 1] = '\0';
  profile->SetString("MailAppPath", path);
  profile->SetBool("StartMail", p.StartMail != 0);
  profile->SetUShort("NameFormat", static_cast<uint16_t>(p.NameFormat));
  profile->SetUShort("OrgUnits", p.OrgUnits);
  profile->SetUShort("OrgFormat", static_cast<uint16_t>(p.OrgFormat));
  profile->SetUShort("ResFormat", static_cast<uint16_t>(p.ResFormat));
  profile->SetUShort("ShortDateOrder", static_cast<uint16_t>(p.ShortDateOrder));
  char separator[2] = {p.DateSeperator[0], '\0'};
  profile->SetString("DateSeperator", separator);
  profile->SetString("Century", p.Century != 0 ? "1" : "0");
  profile->SetUShort("LongDateOrder", static_cast<uint16_t>(p.LongDateOrder));
  profile->SetUShort("LongDateWeekDay", static_cast<uint16_t>(p.LongDateWeekDay));
  profile->SetUShort("LongDateDay", static_cast<uint16_t>(p.LongDateDay));
  profile->SetUShort("LongDateMonth", static_cast<uint16_t>(p.LongDateMonth));
  profile->SetUShort("LongDateYear", static_cast<uint16_t>(p.LongDateYear));
  record.agenda.time_format = p.Use24Hour != 0 ? kClock24 : kClock12;
  database->ItemUpdateById(record);
}

void KDR_GenPrefsDlog::ApplyGenPrefs(KDR_Database* database, const KDR_GenPrefs& p) {
  KDR_SharedDataScope scope(database, 1, 0);
  // A reference, not a snapshot: the five comparisons must be finished before g_prefs is
  // overwritten, or every flag would come out false.
  const KDR_GenPrefs& old = g_prefs;
  const bool names = p.NameFormat != old.NameFormat || p.OrgUnits != old.OrgUnits ||
                     p.OrgFormat != old.OrgFormat;
  const bool resources = p.ResFormat != old.ResFormat;
  const bool shortDate = p.ShortDateOrder != old.ShortDateOrder || p.Century != old.Century ||
                         std::strncmp(p.DateSeperator, old.DateSeperator,
                                      sizeof p.DateSeperator) != 0;
  const bool longDate = p.LongDateOrder != old.LongDateOrder ||
                        p.LongDateWeekDay != old.LongDateWeekDay ||
                        p.LongDateDay != old.LongDateDay || p.LongDateMonth != old.LongDateMonth ||
                        p.LongDateYear != old.LongDateYear;
  const bool time = p.Use24Hour != old.Use24Hour;

  // An exception here skips everything below, which is why storing comes before the block is
  // replaced.
  StoreGenPrefs(database, p);
  KDR_GenPrefs copy = p;  // `p` may be the process-wide block itself
  g_prefs = copy;
  // The texts copied from the argument may predate the settings edited in it. They are rebuilt
  // before the broadcast so that views redraw with the new ones.
  BuildFormats();
  // Cached names were built with the old pattern and organisation parts and would go on showing
  // them.
  if (names) {
    KDR_NameCaches::DisplayNames().Clear();
    KDR_NameCaches::PlainNames().Clear();
    KDR_NameCaches::PersonNames().Clear();
  }
  KDR_DataView::BroadcastGenPrefsChanged(names, resources, shortDate, longDate, time);
}

void KDR_GenPrefsDlog::BuildFormats() {
  BuildShortDateFormat(g_prefs);
  BuildLongDateFormat(g_prefs);
  BuildTimeFormat(g_prefs);
}

void KDR_GenPrefsDlog::BuildShortDateFormat(KDR_GenPrefs& p) {
  KDR_String pattern;
  pattern.LoadString(p.ShortDateOrder == 1 ? 20001 : p.ShortDateOrder == 2 ? 20002 : 20000);
  // Done before the separators go in, so only the pattern's own conversions are matched.
  if (p.Century != 0) pattern.ReplaceAll("%y", "%Y");
  // The result is itself a date format, in which a lone '%' would start a conversion; doubling it
  // yields one literal '%'. An empty separator falls back to "-".
  const char* separator = p.DateSeperator[0] == '\0' ? "-"
                          : p.DateSeperator[0] == '%' ? "%%"
                                                      : nullptr;
  char own[2] = {p.DateSeperator[0], '\0'};
  if (separator == nullptr) separator = own;
  KDR_String text;
  text.FormatMessage(pattern, separator, separator);
  CopyCut(p.ShortDateFormat, sizeof p.ShortDateFormat, text);
}

// The edits start from the longest form and shorten it by setting. Weekday 0 removes "%A, " with
// its comma and blank, 1 turns "%A" into "%a", and 2, the load default, matches neither test and
// keeps the full name.
void KDR_GenPrefsDlog::BuildLongDateFormat(KDR_GenPrefs& p) {
  KDR_String text;
  text.LoadString(p.LongDateOrder == 1 ? 20033 : p.LongDateOrder == 2 ? 20034 : 20032);
  if (p.LongDateWeekDay == 0) text.ReplaceAll("%A, ", "");
  if (p.LongDateWeekDay == 1) text.ReplaceAll("%A", "%a");
  if (p.LongDateDay == 1) text.ReplaceAll("%1d", "%d");
  if (p.LongDateMonth == 0) text.ReplaceAll("%F", "%h");
  if (p.LongDateYear == 0) text.ReplaceAll("%Y", "%y");
  CopyCut(p.LongDateFormat, sizeof p.LongDateFormat, text);
}

void KDR_GenPrefsDlog::BuildTimeFormat(KDR_GenPrefs& p) {
  KDR_String text;
  text.LoadString(p.Use24Hour != 0 ? 20099 : 20098);
  CopyCut(p.TimeFormat, sizeof p.TimeFormat, text);
}

// --- The dialog's logic ----------------------------------------------------------

KDR_GenPrefsDlog::KDR_GenPrefsDlog(KDR_Database* database)
    : m_database(database),
      m_timeZones(database->GetTimeZones()),
      m_profile(database->GetProfile()),
      m_prefs(g_prefs),
      m_zoneName(m_timeZones != nullptr ? m_timeZones->GetSessionTimeZone() : KDR_String()),
      m_permanent(0) {}

KDR_GenPrefsDlog::~KDR_GenPrefsDlog() = default;

void KDR_GenPrefsDlog::OnOK() {
  CBusyCursor busy;
  busy.Begin();
  ApplyGenPrefs(m_database, m_prefs);
  if (m_timeZones == nullptr) return;
  // A permanent change to a zone other than the stored one is stored even
  // when the session already runs in that zone; the views only hear of a
  // change of the session zone.
  const bool sessionChanges = m_zoneName.Compare(m_timeZones->GetSessionTimeZone()) != 0;
  // Example: the session runs in zone A, the stored zone is B, and the user picks A for good.
  // sessionChanges is false and this is true, so A is stored and the method returns before any
  // broadcast. Both flags are computed before a setter can change what they compare.
  const bool userChanges = m_permanent != 0 && m_zoneName.Compare(m_timeZones->GetTimeZone()) != 0;
  if (!sessionChanges && !userChanges) return;
  if (m_permanent != 0)
    m_timeZones->SetUserTimeZone(m_zoneName);
  else
    m_timeZones->SetSessionTimeZone(m_zoneName);
  busy.Poll();
  if (!sessionChanges) return;
  KDR_DataFrame::BroadcastTimeZoneChanged(m_zoneName);
  busy.Poll();
  if (m_database->GetSharedData() != nullptr) m_database->GetSharedData()->ReloadAll();
}

void KDR_GenPrefsDlog::LoadPage(KDR_GPPageBase* page) {
  if (page) page->Load(m_prefs, m_zoneName, m_permanent);
}

bool KDR_GenPrefsDlog::StorePage(KDR_GPPageBase* page) {
  // Without a page there is nothing to refuse, so the caller may go on.
  return page ? page->Store(m_prefs, m_zoneName, m_permanent) : true;
}
