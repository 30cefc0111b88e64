/*
 * Ties the freeing of a server-side result set to a holder's end or its next reset, the base class
 * on the calendar session and the derived one on the address-book session.
 */
#include "data/KDR_AutoSet.h"

#include "data/KDR_Database.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_frame.h"

KDR_AutoSet::~KDR_AutoSet() {
  if (m_set != 0 && m_database != nullptr) SetDeleteById(m_database->GetSession(), 0, m_set);
}

void KDR_AutoSet::Reset(uint32_t id) {
  if (m_set != 0 && m_database != nullptr) {
    uint32_t code = SetDeleteById(m_database->GetSession(), 0, m_set);
    if (code != 0) {
      // Taken before the raise, so that the destructor still frees the new set.
      m_set = id;
      KDR_Except::ServiceException("KDR_AutoSet", 10, code);
    }
  }
  m_set = id;
}

KDR_ABAutoSet::~KDR_ABAutoSet() {
  if (m_set != 0 && m_database != nullptr) SetDeleteById(m_database->GetABSession(), 0, m_set);
  // Zeroed because the base destructor runs next and would free the same id on the calendar
  // session.
  m_set = 0;
}

void KDR_ABAutoSet::Reset(uint32_t id) {
  if (m_set != 0 && m_database != nullptr) {
    uint32_t code = SetDeleteById(m_database->GetABSession(), 0, m_set);
    if (code != 0) {
      m_set = id;
      KDR_Except::ServiceException("KDR_ABAutoSet", 10, code);
    }
  }
  m_set = id;
}
