/*
 * Turns the selected row into a transfer record and keeps the last choice in the profile. Init has
 * to come first: it sets the direction, which decides the rows, the profile section and the key
 * names. Validate then moves the selection into the edited record, and Save writes that record
 * out; Validate does not save by itself.
 */
#include "exchange/KDR_TransferDialog.h"

#include "foundation/KDR_Profile.h"

namespace {

// The rows appear in this order.
const uint32_t kExportKinds[] = {kKindActivityByDate, kKindActivityByPerson, kKindTabAgenda,
                                 kKindCommaAgenda, kKindVCalendar};

bool IsCalendarKind(uint32_t kind) {
  return kind == kKindVCalendar || kind == kKindCommaAgenda || kind == kKindTabAgenda ||
         kind == kKindActivityByDate || kind == kKindActivityByPerson;
}

}  // namespace

KDR_TransferDialog::KDR_TransferDialog(KDR_Database* database) : m_database(database) {}

KDR_TransferDialog::~KDR_TransferDialog() = default;

const char* KDR_TransferDialog::Section() const { return m_import ? "IMPORTTYPE" : "EXPORTTYPE"; }

// The return value repeats isCalendar, so an address-book kind answers false too. Only the
// description id tells it from no selection: 22549 gives 22550, an unknown kind gives 0.
bool KDR_TransferDialog::GetKindInfo(bool& isCalendar, uint16_t& descriptionId) {
  isCalendar = false;
  descriptionId = 0;
  uint32_t kind = 0;
  if (!GetSelectedKind(kind)) return false;
  if (IsCalendarKind(kind)) {
    isCalendar = true;
  } else if (kind != kKindCommaAddressBook && kind != kKindTabAddressBook) {
    return false;
  }
  descriptionId = static_cast<uint16_t>(kind + 1);
  return isCalendar;
}

// Relies on that id: kind 22551 yields description 22552 and sets addressBookData, while an
// unknown kind leaves both flags 0. The import flag and file name are not touched.
void KDR_TransferDialog::GetResult(KDR_TransferType& type) {
  uint32_t kind = 0;
  if (!GetSelectedKind(kind)) kind = 0;
  bool isCalendar = false;
  uint16_t description = 0;
  GetKindInfo(isCalendar, description);
  type.kind = kind;
  type.calendarData = isCalendar ? 1 : 0;
  // Nothing selected carries no data at all.
  type.addressBookData = !isCalendar && description != 0 ? 1 : 0;
}

void KDR_TransferDialog::Init(const KDR_TransferType& request) {
  m_import = request.import != 0;
  m_edited.import = request.import;
  // Rows and remembered kind must both be there before SelectKind can find the row. The request's
  // own kind is ignored.
  FillKindList();
  Load();
  SelectKind(m_edited);
}

bool KDR_TransferDialog::Validate() {
  GetResult(m_edited);
  if (!m_edited.calendarData && !m_edited.addressBookData) {
    ShowNoDataWarning(false);
    return false;
  }
  return true;
}

void KDR_TransferDialog::FillKindList() {
  auto add = [this](uint32_t kind) {
    KDR_String text;
    AddKindRow(text.LoadString(static_cast<uint16_t>(kind)), kind);
  };
  if (m_import) {
    add(kKindVCalendar);
  } else {
    for (uint32_t kind : kExportKinds) add(kind);
  }
}

void KDR_TransferDialog::Load() {
  KDR_Profile* profile = m_database != nullptr ? m_database->GetProfile() : nullptr;
  if (profile == nullptr) {
    m_edited.kind = kKindVCalendar;
    m_edited.calendarData = 1;
    m_edited.addressBookData = 0;
    return;
  }
  // The profile has one current section, so the previous one is put back after reading.
  const char* saved = profile->GetSection();
  profile->SetSection(Section());
  m_edited.kind = profile->GetULong(m_import ? "ImportType" : "ExportType", kKindVCalendar);
  m_edited.calendarData = profile->GetBool(m_import ? "ImportCalData" : "ExportCalData", true);
  m_edited.addressBookData = profile->GetBool(m_import ? "ImportABData" : "ExportABData", false);
  profile->SetSection(saved);
}

// Without a database or profile the choice is silently not remembered.
void KDR_TransferDialog::Save() {
  KDR_Profile* profile = m_database != nullptr ? m_database->GetProfile() : nullptr;
  if (profile == nullptr) return;
  const char* saved = profile->GetSection();
  profile->SetSection(Section());
  profile->SetULong(m_import ? "ImportType" : "ExportType", m_edited.kind);
  profile->SetBool(m_import ? "ImportCalData" : "ExportCalData", m_edited.calendarData != 0);
  profile->SetBool(m_import ? "ImportABData" : "ExportABData", m_edited.addressBookData != 0);
  profile->SetSection(saved);
}
