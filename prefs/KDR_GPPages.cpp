// The general-preferences pages' logic.
#include "prefs/KDR_GPPages.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/KDR_Database.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_List.h"
#include "foundation/KDR_ProfileBase.h"
#include "foundation/KDR_TimeZones.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "data/CBusyCursor.h"

// The second initializer reads m_database, so the class must declare that member before m_profile.
// Without a database both pointers are null.
KDR_GPPageBase::KDR_GPPageBase()
    : m_database(KDR_Database::GetDatabase()),
      m_profile(m_database ? m_database->GetProfile() : nullptr) {}

KDR_GPPageBase::~KDR_GPPageBase() = default;

// --- Name --------------------------------------------------------------------

void KDR_GPPageName::Load(const KDR_GenPrefs& p, const KDR_String&, uint32_t) {
  // The members are set before the samples are refreshed, because both samples are built from the
  // members and not from p.
  NameFormat = p.NameFormat;
  OrgFormat = p.OrgFormat;
  OrgUnits = p.OrgUnits;
  ResFormat = p.ResFormat;
  WriteControls();
  UpdateNameSample();
  UpdateResourceSample();
}

bool KDR_GPPageName::Store(KDR_GenPrefs& p, KDR_String&, uint32_t&) {
  // Brings the members up to date with the controls before they are copied out. This page has
  // nothing to refuse, so it always returns true.
  ReadControls();
  p.NameFormat = NameFormat;
  p.OrgFormat = OrgFormat;
  p.OrgUnits = OrgUnits;
  p.ResFormat = ResFormat;
  return true;
}

// Joins the text of the name format with one text for each organisation part whose bit is set in
// orgUnits.
void KDR_GPPageName::BuildNameSample(uint32_t nameFormat, uint32_t orgFormat, uint16_t orgUnits,
                                     KDR_String& out) {
  out.LoadString(static_cast<uint16_t>(20026 + nameFormat));
  // Organisation format 1 uses a second run of texts directly after the first: 22443 to 22447 move
  // up by five, and 20015 to 20018 by four.
  const uint16_t k = orgFormat == 1 ? 5 : 0;
  const uint16_t m = orgFormat == 1 ? 4 : 0;
  struct Part {
    uint16_t bit;
    uint16_t id;
  };
  // The order of this table is the order in the sample, not the order of the bits. With orgUnits
  // 17 and format 0, bit 16 adds text 22443 first and bit 1 then adds 20015.
  const Part parts[] = {
      {16, static_cast<uint16_t>(22443 + k)}, {1, static_cast<uint16_t>(20015 + m)},
      {2, static_cast<uint16_t>(20016 + m)},  {4, static_cast<uint16_t>(20017 + m)},
      {8, static_cast<uint16_t>(20018 + m)},  {32, static_cast<uint16_t>(22444 + k)},
      {64, static_cast<uint16_t>(22445 + k)}, {128, static_cast<uint16_t>(22446 + k)},
      {256, static_cast<uint16_t>(22447 + k)},
  };
  for (const Part& part : parts) {
    if ((orgUnits & part.bit) == 0) continue;
    KDR_String text;
    text.LoadString(part.id);
    out += text;
  }
}

void KDR_GPPageName::UpdateNameSample() {
  KDR_String sample;
  BuildNameSample(NameFormat, OrgFormat, OrgUnits, sample);
  SetNameSample(sample);
}

void KDR_GPPageName::UpdateResourceSample() {
  KDR_String sample;
  // The name format texts begin at 20026, so only the values 0 to 2 stay within the resource
  // samples.
  sample.LoadString(static_cast<uint16_t>(20023 + ResFormat));
  SetResourceSample(sample);
}

// --- Date and time -------------------------------------------------------------

KDR_GPPageDate::KDR_GPPageDate() {
  // One fixed date serves all the date samples, so they differ only by the format chosen.
  std::memset(&SampleDate, 0, sizeof SampleDate);
  uint32_t code = BK_DateSet(&SampleDate, 1, 9, 1997);
  if (code != 0) KDR_Except::ServiceException("KDR_GPPageDate.cpp", 100, code);
}

void KDR_GPPageDate::Load(const KDR_GenPrefs& p, const KDR_String&, uint32_t) {
  ShortDateOrder = p.ShortDateOrder;
  // Takes at most one character and reads no further, so the array needs no terminator here. An
  // empty separator stays empty.
  DateSeperator = KDR_String(std::string(p.DateSeperator, strnlen(p.DateSeperator, 1)).c_str());
  Century = p.Century;
  LongDateOrder = p.LongDateOrder;
  LongDateWeekDay = p.LongDateWeekDay;
  LongDateDay = p.LongDateDay;
  LongDateMonth = p.LongDateMonth;
  LongDateYear = p.LongDateYear;
  Use24Hour = p.Use24Hour;
  WriteControls();
  UpdateShortDateSample();
  UpdateLongDateSample();
  UpdateTimeSample();
}

// Writes the separate choices only. The format strings built from them by BuildShortDateFormat and
// BuildLongDateFormat are not refreshed here.
bool KDR_GPPageDate::Store(KDR_GenPrefs& p, KDR_String&, uint32_t&) {
  ReadControls();
  p.ShortDateOrder = ShortDateOrder;
  // Only the first character of the separator is kept, and no text at all means no separator.
  p.DateSeperator[0] = DateSeperator.IsEmpty() ? '\0' : DateSeperator.GetBuffer()[0];
  p.DateSeperator[1] = '\0';
  p.Century = Century;
  p.LongDateOrder = LongDateOrder;
  p.LongDateWeekDay = LongDateWeekDay;
  p.LongDateDay = LongDateDay;
  p.LongDateMonth = LongDateMonth;
  p.LongDateYear = LongDateYear;
  p.Use24Hour = Use24Hour;
  return true;
}

// Shows each choice as the sample date's own part in that form. A second call would append the
// same entries again with higher values.
void KDR_GPPageDate::FillPartCombos() {
  KDR_String text;
  KDR_DateAndTime::FormatDate(SampleDate, static_cast<uint16_t>(20031), text);
  SetCenturyLabel(text);
  struct Box {
    KDR_TPopupMenu<unsigned int>* menu;
    const char* first;
    const char* second;
  };
  // Short form first, long form second: the item values follow this order and must agree with what
  // the LongDate settings mean.
  const Box boxes[] = {{GetWeekDayCombo(), "%a", "%A"},
                       {GetDayCombo(), "%1d", "%d"},
                       {GetMonthCombo(), "%h", "%F"},
                       {GetYearCombo(), "%y", "%Y"}};
  for (const Box& box : boxes) {
    if (box.menu == nullptr) continue;
    // Numbering continues after items already present. A combo with one item gets 1 and 2, an
    // empty one 0 and 1.
    unsigned int value = box.menu->GetItemCount();
    for (const char* format : {box.first, box.second}) {
      KDR_DateAndTime::FormatDate(SampleDate, format, text);
      box.menu->Add(text, value++);
    }
  }
}

void KDR_GPPageDate::UpdateShortDateSample() {
  // The page's unsaved choices go into a scratch copy, so the preferences in use are not altered
  // by a preview.
  KDR_GenPrefs scratch = *KDR_GenPrefsDlog::GetGenPrefs();
  scratch.ShortDateOrder = ShortDateOrder;
  scratch.DateSeperator[0] = DateSeperator.IsEmpty() ? '\0' : DateSeperator.GetBuffer()[0];
  scratch.DateSeperator[1] = '\0';
  scratch.Century = Century;
  // Has to precede the formatting, which reads the finished format string in scratch and not the
  // separate choices.
  KDR_GenPrefsDlog::BuildShortDateFormat(scratch);
  KDR_String text;
  KDR_GenPrefsDlog::FormatShortDate(SampleDate, text, scratch);
  SetShortDateSample(text);
}

// Same method as the short date sample, with only the long date fields taken from the page.
void KDR_GPPageDate::UpdateLongDateSample() {
  KDR_GenPrefs scratch = *KDR_GenPrefsDlog::GetGenPrefs();
  scratch.LongDateOrder = LongDateOrder;
  scratch.LongDateWeekDay = LongDateWeekDay;
  scratch.LongDateDay = LongDateDay;
  scratch.LongDateMonth = LongDateMonth;
  scratch.LongDateYear = LongDateYear;
  KDR_GenPrefsDlog::BuildLongDateFormat(scratch);
  KDR_String text;
  KDR_GenPrefsDlog::FormatLongDate(SampleDate, text, scratch);
  SetLongDateSample(text);
}

// Picks one of two ready texts; no time is formatted.
void KDR_GPPageDate::UpdateTimeSample() {
  KDR_String text;
  text.LoadString(Use24Hour ? 20036 : 20035);
  SetTimeSample(text);
}

// --- Mail ----------------------------------------------------------------------

void KDR_GPPageMail::Load(const KDR_GenPrefs& p, const KDR_String&, uint32_t) {
  StartMail = p.StartMail;
  // The length limit keeps the read inside the array even when the path fills it without a
  // terminator.
  MailAppPath = KDR_String(std::string(p.MailAppPath, strnlen(p.MailAppPath,
                                                               sizeof p.MailAppPath)).c_str());
  WriteControls();
}

bool KDR_GPPageMail::Store(KDR_GenPrefs& p, KDR_String&, uint32_t&) {
  ReadControls();
  p.StartMail = StartMail;
  // "%s" keeps percent signs in a path literal. A path that is too long is cut to fit, with its
  // terminator.
  std::snprintf(p.MailAppPath, sizeof p.MailAppPath, "%s", MailAppPath.GetBuffer());
  return true;
}

// --- Time zone -----------------------------------------------------------------

namespace {
const char kYukon[] = "YST9YDT";

// Up to the first comma (the whole text when it has none).
KDR_String FirstRegion(const KDR_String& text) {
  // "A, B" gives "A".
  uint32_t comma = 0;
  return text.Find(',', comma) ? text.Left(comma) : text;
}
}  // namespace

KDR_RegionList::~KDR_RegionList() = default;

KDR_GPPageZone::KDR_GPPageZone() {
  if (m_database != nullptr) {
    // SavedZone, ReadZoneKey and FillZoneCombo each test the pointer they use, so a missing table
    // or profile just leaves its texts empty.
    TimeZoneProfile = m_database->GetTimeZoneProfile();
    ServerProfile = m_database->GetServerProfile();
    TimeZones = m_database->GetTimeZones();
  }
}

const KDR_String& KDR_GPPageZone::SavedZone() const {
  // Static because the function returns a reference, which must outlive the call.
  static const KDR_String kEmpty;
  return TimeZones ? TimeZones->GetTimeZone() : kEmpty;
}

// Each zone's name is a section of the time zone profile. A missing profile or an empty zone name
// gives an empty text.
void KDR_GPPageZone::ReadZoneKey(const KDR_String& zone, const char* key, KDR_String& out) {
  out = "";
  if (TimeZoneProfile == nullptr || zone.IsEmpty()) return;
  TimeZoneProfile->SetSection(zone.GetBuffer());
  TimeZoneProfile->GetString(key, out, "");
  // For this one zone the first comma of the country text becomes a space, so that FirstRegion and
  // AddRegions do not split the text there.
  if (std::strcmp(key, "country") == 0 && zone.Compare(kYukon) == 0) {
    uint32_t comma = 0;
    if (out.Find(',', comma)) out.Replace(comma, 1, " ");
  }
}

bool KDR_GPPageZone::FindZone(const KDR_String& zone, uint16_t& index) {
  KDR_TPopupMenu<unsigned int>* combo = GetZoneCombo();
  // With no combo or an empty name the lookup is not made and index keeps its earlier value.
  return combo != nullptr && !zone.IsEmpty() && combo->FindItemText(zone, index);
}

void KDR_GPPageZone::FillZoneCombo() {
  KDR_TPopupMenu<unsigned int>* combo = GetZoneCombo();
  if (combo != nullptr && TimeZones != nullptr) {
    KDR_List& zones = TimeZones->GetTimeZoneList();
    char name[KDR_TZ_KEY_SIZE];
    uint32_t index = 0;
    // The index from the iteration becomes the item's value. Region rows carry the same number,
    // which is how OnRegionSelected gets back to the zone.
    for (bool more = zones.DoIterStart(name, &index); more;
         more = zones.DoIterContinue(name, &index))
      combo->Add(KDR_String(name), index);
  }
  HostZone = "";
  if (ServerProfile != nullptr && m_database != nullptr) {
    char section[16];
    // The host's zone is looked up first under the session node's number, and under the general
    // default only when that gives nothing.
    std::snprintf(section, sizeof section, "%d", static_cast<int>(m_database->SessionNodeIdGet()));
    ServerProfile->SetSection(section);
    ServerProfile->GetString("timezone", HostZone, "");
    if (HostZone.IsEmpty()) {
      ServerProfile->SetSection("TIMEZONE");
      ServerProfile->GetString("default", HostZone, "");
    }
  }
  uint16_t saved = 0;
  // 0xFFFF marks a saved zone that is not in the combo. The search needs the combo filled, so it
  // comes last.
  SavedZoneIndex = FindZone(SavedZone(), saved) ? saved : 0xFFFF;
}

void KDR_GPPageZone::UpdateZoneDetails(bool resetRegion) {
  ReadZoneKey(Zone, "name", ZoneName);
  ReadZoneKey(Zone, "country", ZoneCountries);
  // Pass true when the zone itself was chosen, so the region follows it. Pass false when the user
  // picked a region that must stay.
  if (resetRegion) {
    Region = FirstRegion(ZoneCountries);
    RegionZone = 0x7FFFFFFF;
  }
}

void KDR_GPPageZone::Load(const KDR_GenPrefs&, const KDR_String& zone, uint32_t permanent) {
  Zone = zone;
  Permanent = permanent;
  // Finds the position only if FillZoneCombo has already filled the combo.
  FindZone(Zone, ZoneIndex);
  UpdateZoneDetails(true);
  WriteControls();
}

void KDR_GPPageZone::TakeControls(const Controls& c) {
  // A missing zone selection keeps the previous zone, whereas a missing region selection clears
  // the region.
  if (c.hasZone) {
    ZoneIndex = c.zoneIndex;
    Zone = c.zone;
  }
  Permanent = c.permanent ? 1 : 0;
  if (c.hasRegion) {
    Region = c.region;
    RegionZone = c.regionZone;
  } else {
    Region = "";
    RegionZone = 0;
  }
}

bool KDR_GPPageZone::Store(KDR_GenPrefs&, KDR_String& zone, uint32_t& permanent) {
  ReadControls();
  zone = Zone;
  permanent = Permanent;
  // Compares with the zone saved in the time zone table, not with the one passed to Load.
  Changed = Zone.Compare(SavedZone()) != 0 ? 1 : 0;
  // The question is asked only for a changed zone that is to be permanent and has not been
  // confirmed yet.
  if (!Changed || Permanent == 0 || Confirmed) return true;
  // zone and permanent are already written at this point, so a false return does not mean they are
  // unchanged.
  if (!ConfirmPermanentChange()) return false;
  // Remembered in the page, so a later Store does not ask again.
  Confirmed = 1;
  return true;
}

bool KDR_GPPageZone::PermanentSensitive() const {
  if (m_database == nullptr) return false;
  // Special item ids may always make the change permanent; others depend on the database's
  // setting.
  if (KDR_Database::IsSpecialItemId(m_database->GetItemRecord().ItemKey)) return true;
  return m_database->GetSetTimeZone() != 0;
}

bool KDR_GPPageZone::RevertSensitive() const {
  return m_database == nullptr || !m_database->IsOffline();
}

void KDR_GPPageZone::OnZoneChanged() {
  // Picks up the newly chosen zone before its name and countries are looked up.
  ReadControls();
  UpdateZoneDetails(true);
  WriteControls();
}

void KDR_GPPageZone::OnRegionSelected() {
  ReadControls();
  KDR_TPopupMenu<unsigned int>* combo = GetZoneCombo();
  uint16_t index = 0;
  // RegionZone is an item value, not a position, so the position must be searched for. When it is
  // not found, the zone stays as it was.
  if (combo != nullptr && combo->FindValue(RegionZone, index)) {
    ZoneIndex = index;
    combo->GetItemText(index, Zone);
  }
  // Passing true here would replace the picked region with the first country of its zone.
  UpdateZoneDetails(false);
  WriteControls();
}

void KDR_GPPageZone::RevertToHostZone() {
  // HostZone is set by FillZoneCombo, so that must have run before.
  Zone = HostZone;
  FindZone(Zone, ZoneIndex);
  UpdateZoneDetails(true);
  WriteControls();
}

void KDR_GPPageZone::RestoreSavedZone() {
  Zone = SavedZone();
  FindZone(Zone, ZoneIndex);
  UpdateZoneDetails(true);
  WriteControls();
}

void KDR_GPPageZone::AddRegions(KDR_RegionList* list, const KDR_String& text,
                                uint32_t zoneIndex) {
  if (list == nullptr) return;
  KDR_String rest = text;
  // "A, B" adds the row "A", leaves " B", which is trimmed to "B", and then adds that as the last
  // row. Each row gets the same zone index.
  while (!rest.IsEmpty()) {
    uint32_t comma = 0;
    if (rest.Find(',', comma)) {
      list->AddRow(rest.Left(comma), zoneIndex);
      rest = rest.Mid(comma + 1);
    } else {
      list->AddRow(rest, zoneIndex);
      rest = "";
    }
    // Removes the blank after a comma, and also ends the loop when only blanks are left.
    rest.TrimLeft();
  }
}

void KDR_GPPageZone::LoadRegions() {
  CBusyCursor busy;
  busy.Begin();
  // Takes over what the user has set so far, because WriteControls at the end writes the members
  // back to the controls.
  ReadControls();
  KDR_TPopupMenu<unsigned int>* combo = GetZoneCombo();
  KDR_RegionList* list = GetRegionList();
  if (combo != nullptr) {
    const uint16_t count = combo->GetItemCount();
    for (uint16_t i = 0; i < count; ++i) {
      KDR_String zone;
      combo->GetItemText(i, zone);
      unsigned int index = 0;
      // Rows need the item's value, not its position i, since OnRegionSelected searches by value.
      combo->GetValue(i, index);
      // A zone may list its regions under up to four keys. A key that is absent reads as empty
      // text and adds no row.
      for (const char* key : {"country", "other1", "other2", "other3"}) {
        KDR_String text;
        ReadZoneKey(zone, key, text);
        busy.Poll();
        AddRegions(list, text, index);
      }
    }
  }
  UpdateZoneDetails(true);
  WriteControls();
}
