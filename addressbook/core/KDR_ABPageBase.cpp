// The entry page base and the address book's failure report.
#include "addressbook/core/KDR_ABPageBase.h"

#include <cstring>

#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

namespace {
}

// Reports failures the address book catches, fills fixed-size text fields and keeps the state that
// entry pages share. InitializePage takes the owner's list handle, and AddChangedAttribute adds
// keys to that list; with no list, marking does nothing.
void KDR_ABReportFailure(const char* module, int location, int kind) {
  if (kind == KDR_EXCEPT_SERVICE) {
    if (KDR_Except::s_code != KDR_CODE_CANCELLED) ReportError(module, location, KDR_Except::s_code);
  } else {
    ReportInternalError(module, location);
  }
}

void KDR_ABCopyText(char* field, uint32_t size, const char* text) {
  if (field == nullptr || size == 0) return;
  size_t n = text != nullptr ? strnlen(text, size - 1) : 0;
  if (n > 0) std::memcpy(field, text, n);
  // The rest of the field is zeroed, not just ended, so records can be compared byte by byte. With
  // size 6, "1234567" leaves "12345" and one null.
  std::memset(field + n, 0, size - n);
}

KDR_ABPageBase::KDR_ABPageBase()
    : m_record(), m_modified(0), m_changed(nullptr), m_mode(KDR_AB_MODE_EDIT), m_view(nullptr),
      m_entryBook(nullptr) {}

void KDR_ABPageBase::InitializePage(uint32_t mode, BK_LIST* changedSet) {
  m_mode = mode;
  std::memset(&m_record, 0, sizeof m_record);
  m_modified = 0;
  m_changed = changedSet != nullptr ? *changedSet : nullptr;
}

void KDR_ABPageBase::AddChangedAttribute(const char* key) {
  if (m_changed == nullptr || key == nullptr) return;
  char name[65] = {};
  std::strncpy(name, key, sizeof name - 1);
  uint32_t count = 0;
  // Counting first keeps a key from entering the list twice.
  uint32_t code = BK_ListCountMembers(m_changed, name, nullptr, &count);
  if (code == 0 && count == 0) code = BK_ListAddTo(m_changed, name, nullptr);
  if (code != 0) ReportError("KDR_ABPageBase", 10, code);
}
