/*
 * Moves person and resource records between their stored form and dialog fields. For a person, the
 * constructor settles ownership and editability, Load copies the texts into m_fields and shows
 * them through SetFields, and Save collects them with GetFields, writes the record and then
 * updates what depends on the name. The resource dialog only hands texts to its setters and keeps
 * no record.
 */
#include "data/KDR_ErrorCodes.h"
#include "lib/api/velapi_ids.h"
#include "people/KDR_UserInfoDialog.h"

#include <cstring>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "people/KDR_ItemText.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "views/core/KDR_DataFrame.h"

namespace {
// 0 marks a name field.
const int kTexts[KDR_UserInfoDialog::kFieldCount] = {
    0, 0, 0, KDR_ItemText::kTextEmployee, KDR_ItemText::kTextPhone, KDR_ItemText::kTextExtension,
    KDR_ItemText::kTextFax, KDR_ItemText::kTextJobTitle, KDR_ItemText::kTextAddress};
}  // namespace

bool KDR_UserInfoDialog::IsOwnRecord(KDR_Database* database, const VELAPI_Item& record) {
  // The store owner's id, and the signed-on user's: a server's person of
  // that id is someone else, whose record is not written with the user's
  // password nor taken as the user's name.
  return database != nullptr && database->IsSignedOn() &&
         KDR_Database::IsSpecialItemId(record.ItemKey) &&
         xItemIdIsEqual(&record.ItemKey, &database->GetItemId());
}

bool KDR_UserInfoDialog::MayEdit(KDR_Database* database, const VELAPI_Item& record) {
  if (!IsOwnRecord(database, record) || database->IsOnline()) return false;
  // Stays 0 without a profile, so a missing profile does not forbid editing. A HostCount of 1
  // still allows it, 2 does not.
  uint16_t hosts = 0;
  if (KDR_Profile* profile = database->GetProfile()) {
    profile->SetSection("BKSCHED");
    hosts = profile->GetUShort("HostCount", 0);
  }
  return hosts <= 1;
}

KDR_UserInfoDialog::KDR_UserInfoDialog(KDR_Database* database, const VELAPI_Item& record)
    : m_database(database),
      m_own(IsOwnRecord(database, record)),
      m_editable(MayEdit(database, record)),
      m_record(record) {}

// Leaves m_own and m_editable as the constructor derived them from its record, so the record given
// here must belong to the same item.
void KDR_UserInfoDialog::Load(const VELAPI_Item& record) {
  m_record = record;
  m_fields[kSurname] = KDR_ItemText::Surname(record);
  m_fields[kGivenName] = KDR_ItemText::GivenName(record);
  m_fields[kInitials] = KDR_ItemText::Initials(record);
  // Starts at kEmployee (3) because the three name fields before it have 0 in kTexts and are read
  // by their own functions. The order of Field and of kTexts must stay in step.
  for (int f = kEmployee; f < kFieldCount; ++f)
    m_fields[f] = KDR_ItemText::Text(record, kTexts[f]);
  SetFields();
}

int KDR_UserInfoDialog::Save() {
  // The own record is stored whether or not its fields could be changed.
  if (!m_own) return 1;
  GetFields();
  // The fields are written into a copy. m_record takes it over only after the store has accepted
  // it, so a failed save leaves the loaded record unchanged.
  VELAPI_Item record = m_record;
  KDR_ItemText::SetPersonName(record, m_fields[kGivenName].GetBuffer(),
                              m_fields[kInitials].GetBuffer(), m_fields[kSurname].GetBuffer());
  for (int f = kEmployee; f < kFieldCount; ++f)
    KDR_ItemText::SetText(record, kTexts[f], m_fields[f].GetBuffer());
  try {
    m_database->ItemUpdateById(record);
  } catch (int kind) {
    // Failures of another kind go on to the caller. A cancelled service call returns 0 like other
    // service failures, but without a report.
    if (kind != KDR_EXCEPT_SERVICE) throw;
    if (KDR_Except::s_code != KDR_CODE_CANCELLED)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    return 0;
  }
  m_record = record;
  // Done before NotifyItemChanged, so that a view asking for the name during the notice is not
  // given the old one.
  KDR_GenPrefsDlog::ForgetName(record.ItemKey);
  KDR_String full;
  KDR_GenPrefsDlog::FormatFullOrgName(record, m_database, full);
  if (KDR_Profile* profile = m_database->GetProfile()) {
    // Selects the section for the SetString that follows; MayEdit reads HostCount from the same
    // one.
    profile->SetSection("BKSCHED");
    profile->SetString("UserName", full);
  }
  KDR_DataFrame::NotifyItemChanged(&record);
  return 1;
}

void KDR_ResInfoDialog::Load(const VELAPI_Item& record) {
  SetResourceName(KDR_ItemText::Text(record, KDR_ItemText::kTextResourceName));
  SetResourceNumber(KDR_ItemText::Text(record, KDR_ItemText::kTextResourceNumber));
  SetCapacity(KDR_ItemText::Text(record, KDR_ItemText::kTextCapacity));
  // A resource's location is kept in the address text, the same one the person dialog shows as its
  // address.
  SetLocation(KDR_ItemText::Text(record, KDR_ItemText::kTextAddress));
  SetLastName(KDR_ItemText::Surname(record));
  SetFirstName(KDR_ItemText::GivenName(record));
  SetPhone(KDR_ItemText::Text(record, KDR_ItemText::kTextPhone));
  SetExtension(KDR_ItemText::Text(record, KDR_ItemText::kTextExtension));
  SetFax(KDR_ItemText::Text(record, KDR_ItemText::kTextFax));
}
