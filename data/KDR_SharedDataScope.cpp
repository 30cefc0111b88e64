/*
 * Every constructor starts with an empty saved state and hands the wanted agenda to Set, where
 * SwitchAgenda stores the previous one in m_saved. Only a switch that returns 0 arms m_restore,
 * and the destructor restores only then. Without a database, shared data or frame the scope
 * changes nothing. Nested scopes unwind in reverse order, so each puts back the agenda it found.
 */
#include "data/KDR_SharedDataScope.h"

#include "data/KDR_Database.h"

KDR_SharedDataScope::KDR_SharedDataScope(KDR_Database* database, const VELAPI_xItemId& owner,
                                         uint32_t mode, uint32_t viewKind)
    : m_database(database), m_saved{{0, 0}, 1, 0, nullptr}, m_restore(false) {
  Set(owner, mode, viewKind);
}

KDR_SharedDataScope::KDR_SharedDataScope(KDR_Database* database, uint32_t mode,
                                         uint32_t viewKind)
    : m_database(database), m_saved{{0, 0}, 1, 0, nullptr}, m_restore(false) {
  if (m_database != nullptr) Set(m_database->GetItemId(), mode, viewKind);
}

KDR_SharedDataScope::KDR_SharedDataScope(KDR_FrameIdentity* frame)
    : m_database(KDR_Database::GetDatabase()), m_saved{{0, 0}, 1, 0, nullptr}, m_restore(false) {
  if (frame != nullptr) Set(frame->GetOwnerId(), frame->GetAccessMode(), frame->GetViewKind());
}

KDR_SharedDataScope::KDR_SharedDataScope(KDR_ViewIdentity* view)
    : m_database(KDR_Database::GetDatabase()), m_saved{{0, 0}, 1, 0, nullptr}, m_restore(false) {
  KDR_FrameIdentity* frame = view != nullptr ? view->GetFrameIdentity() : nullptr;
  if (frame != nullptr) Set(frame->GetOwnerId(), frame->GetAccessMode(), frame->GetViewKind());
}

void KDR_SharedDataScope::Set(const VELAPI_xItemId& owner, uint32_t mode, uint32_t viewKind) {
  if (m_database == nullptr || m_database->GetSharedData() == nullptr) return;
  // After a failed switch the destructor must not restore, as m_saved may not hold a full state.
  m_restore = m_database->GetSharedData()->SwitchAgenda(owner, mode, viewKind, m_saved) == 0;
}

KDR_SharedDataScope::~KDR_SharedDataScope() {
  // A destructor may not throw: switching back asks the server (for a
  // designate's agenda), which may have gone away; the report of a lost
  // connection throws, and the work that met it ends the session.
  if (m_restore && m_database != nullptr && m_database->GetSharedData() != nullptr) {
    try {
      m_database->GetSharedData()->RestoreAgenda(m_saved);
    } catch (int) {
    }
  }
  // Comes after RestoreAgenda, which still needs m_saved, and also runs when nothing was restored.
  if (m_saved.members != nullptr) BK_ListDestroy(&m_saved.members);
}
