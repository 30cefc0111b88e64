/*
 * Pairs the chosen id with the text the name control showed for it, and uses that pair to decide
 * whether a name has to be resolved again. AttachNameCtrl must come before OnSearch and Validate,
 * which both work through m_nameCtrl.
 */
#include "groups/core/KDR_SelectAgendaDialog.h"

#include "foundation/KDR_Except.h"
#include "groups/core/KDR_GroupsReport.h"

namespace {
constexpr const char* kModule = "KDR_SelectAgendaDialog";
constexpr uint32_t kNoMatch = 0x31002;
constexpr uint32_t kNoSuchItem = 0x31006;
}  // namespace

KDR_SelectAgendaDialog::KDR_SelectAgendaDialog(KDR_Database* database, int mode)
    : m_database(database), m_mode(mode) {
  if (m_database != nullptr) {
    m_database->SessionItemIdGet(m_chosen);
    m_scope.reset(new KDR_SharedDataScope(m_database, 1, 0));
  }
}

KDR_SelectAgendaDialog::~KDR_SelectAgendaDialog() = default;

void KDR_SelectAgendaDialog::AttachNameCtrl(KDR_NameCtrl* control) {
  m_nameCtrl = control;
  m_nameCtrl->SetOptions(m_mode == kTasks ? kNamePeople : kNamePeople | kNameResources, 0, 0);
  Show(m_chosen);
}

void KDR_SelectAgendaDialog::Show(const VELAPI_xItemId& id) {
  VELAPI_Item record;
  m_database->ItemGetById(id, record);
  m_nameCtrl->SetItem(record);
  // The text is read back from the control, not built from the record, so that Validate compares
  // two strings formatted the same way.
  m_nameCtrl->GetText(m_shownText);
  m_shown = true;
}

void KDR_SelectAgendaDialog::OnSearch() {
  try {
    VELAPI_xItemId id{};
    if (!RunSearch(id)) return;
    Show(id);
    // Set only after Show has succeeded: if the record cannot be fetched, the old id still belongs
    // to the old text.
    m_chosen = id;
  } catch (int kind) {
    groupsreport::Report(kind, kModule, 110);
  }
}

bool KDR_SelectAgendaDialog::Validate() {
  try {
    KDR_String text;
    m_nameCtrl->GetText(text);
    VELAPI_xItemId id{};
    if (m_shown && text == m_shownText) {
      id = m_chosen;
    } else {
      m_shown = false;
      if (m_nameCtrl->GetItemId(id) == 0) return false;
      m_chosen = id;
    }
    VELAPI_Item record;
    // The record is not used. The fetch makes an unknown id fail here, even one taken over without
    // a new resolution.
    m_database->ItemGetById(id, record);
    return true;
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) throw;
    const uint32_t code = KDR_Except::s_code;
    if (groupsreport::IsDirectoryCode(code)) {
      groupsreport::ReportDirectory(code);
      return false;
    }
    if (code == kNoMatch || code == kNoSuchItem) {
      ShowNameError(1);
      return false;
    }
    throw;
  }
}
