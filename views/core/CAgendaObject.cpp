/*
 * Bounds-checks the selection words and passes an invitation answer to the selected entry through
 * the current database's shared data, reporting service failures raised as int exceptions.
 */
#include "views/core/CAgendaObject.h"

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

CAgendaObject::~CAgendaObject() = default;

uint32_t CAgendaObject::GetDataWord(uint16_t index) const {
  return index < kWordCount ? m_words[index] : 0;
}

void CAgendaObject::SetDataWord(uint16_t index, uint32_t value) {
  if (index < kWordCount) m_words[index] = value;
}

void CAgendaObject::Reply(int confirmed, int attending) {
  KDR_Event* entry = GetSelectedEvent();
  KDR_Database* database = KDR_Database::GetDatabase();
  // With no selected entry or no database the answer is dropped and nothing is reported.
  if (entry == nullptr || database == nullptr) return;
  try {
    entry->Reply(database->GetSharedData(), confirmed != 0 ? 1 : 0, attending != 0 ? 1 : 0, true,
                 nullptr);
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
  }
}
