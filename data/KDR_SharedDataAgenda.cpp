// The current agenda: the agenda (own, or a grantor's as a designate) in
// whose name the session reads and writes, switched around each view's
// work by KDR_SharedDataScope.
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "lib/api/api_item.h"
#include "lib/api/api_security.h"
#include "lib/api/velapi_lists.h"

namespace {
// Tracks in whose name the session works. Owner, mode, view kind and an optional item list are
// kept as members, and mode 2 also moves the library session to the owner. A new agenda is
// recorded first and then started, and one already started is ended before its values are
// overwritten. SwitchAgenda saves the current state and starts another agenda; RestoreAgenda
// starts the saved one again, so the two bracket a piece of work.
const char kFile[] = "KDR_SharedData.cpp";
}

uint32_t KDR_SharedData::EndCurrentAgenda() {
  if (m_agendaMode == 2) {
    uint32_t code = WorkAsSelf(Session());
    if (code != 0) return Fail(5100, code);
  }
  // Reached only once WorkAsSelf has succeeded or was not needed, so a failure leaves the agenda
  // marked as started. Owner, mode and view kind keep their last values.
  m_agendaSessionStarted = 0;
  m_agendaSet = 0;
  return 0;
}

uint32_t KDR_SharedData::SetCurrentAgenda(const VELAPI_xItemId& owner, uint32_t mode,
                                          uint32_t viewKind) {
  // Has to run before the new values are stored, because EndCurrentAgenda reads the old
  // m_agendaMode to decide whether the session must go back to itself.
  if (m_agendaSessionStarted != 0) EndCurrentAgenda();
  m_agendaOwner = owner;
  m_agendaMode = mode;
  m_agendaViewKind = viewKind;
  if (m_agendaMembers != nullptr) BK_ListDeleteAll(m_agendaMembers);
  m_agendaSet = 1;
  return 0;
}

uint32_t KDR_SharedData::SetCurrentAgendaWithItems(BK_LIST members, const VELAPI_xItemId& owner,
                                                   uint32_t mode, uint32_t viewKind) {
  if (m_agendaSessionStarted != 0) EndCurrentAgenda();
  m_agendaOwner = owner;
  m_agendaMode = mode;
  m_agendaViewKind = viewKind;
  // The old list goes before the copy is made, so `members` must not be m_agendaMembers itself.
  // The caller keeps its own list; null gives an empty one.
  if (m_agendaMembers != nullptr) BK_ListDestroy(&m_agendaMembers);
  m_agendaMembers = nullptr;
  uint32_t code = members != nullptr ? BK_ListCopy(&m_agendaMembers, members)
                                     : ItemListCreate(&m_agendaMembers);
  m_agendaSet = 1;
  if (code != 0) ReportError(kFile, 5030, code);
  return code;
}

uint32_t KDR_SharedData::WorkAsDesignate(const VELAPI_xItemId& owner, uint32_t mode,
                                         uint32_t viewKind) {
  if (Session() == nullptr) return 0;
  uint32_t code = SetCurrentAgenda(owner, mode, viewKind);
  // The :: picks the library function, not this method. Modes other than 2 leave the library
  // session alone but still count as started below.
  if (code == 0 && mode == 2) code = ::WorkAsDesignate(Session(), 0, &owner);
  if (code != 0) return Fail(5090, code);
  m_agendaSessionStarted = 1;
  return 0;
}

uint32_t KDR_SharedData::WorkAsDesignateWithItems(BK_LIST members, const VELAPI_xItemId& owner,
                                                  uint32_t mode, uint32_t viewKind) {
  if (Session() == nullptr) return 0;
  uint32_t code = SetCurrentAgendaWithItems(members, owner, mode, viewKind);
  if (code == 0 && mode == 2) code = ::WorkAsDesignate(Session(), 0, &owner);
  if (code != 0) return Fail(5095, code);
  m_agendaSessionStarted = 1;
  return 0;
}

uint32_t KDR_SharedData::GetCurrentAgenda(VELAPI_xItemId* owner, uint32_t* mode,
                                          uint32_t* viewKind) {
  if (m_agendaSet == 0) ReportInternalError(kFile, 5060);
  if (owner != nullptr) *owner = m_agendaOwner;
  if (mode != nullptr) *mode = m_agendaMode;
  if (viewKind != nullptr) *viewKind = m_agendaViewKind;
  return 0;
}

uint32_t KDR_SharedData::GetCurrentAgendaState(BK_LIST* members, VELAPI_xItemId* owner,
                                               uint32_t* mode, uint32_t* viewKind) {
  if (m_agendaSet == 0) ReportInternalError(kFile, 5080);
  if (owner != nullptr) *owner = m_agendaOwner;
  if (mode != nullptr) *mode = m_agendaMode;
  if (viewKind != nullptr) *viewKind = m_agendaViewKind;
  if (members == nullptr) return 0;
  *members = nullptr;
  // Only view kind 6 hands out its items, as a copy the caller owns. A null list tells
  // RestoreAgenda to restore without items.
  if (m_agendaViewKind != 6 || m_agendaMembers == nullptr) return 0;
  uint32_t code = BK_ListCopy(members, m_agendaMembers);
  if (code != 0) ReportInternalError(kFile, 5085);
  return code;
}

// Returns 1 when nothing was switched and there is nothing to restore. 0 means `saved` is filled
// and the agenda may have changed, even if starting it was reported as failed.
uint32_t KDR_SharedData::SwitchAgenda(const VELAPI_xItemId& owner, uint32_t mode,
                                      uint32_t viewKind, KDR_AgendaState& saved) {
  if (m_agendaSet == 0) return 1;
  // GetCurrentAgendaState overwrites the pointer with null, so a list left from an earlier switch
  // is released first. `saved.members` must therefore be null or a valid list on entry.
  if (saved.members != nullptr) BK_ListDestroy(&saved.members);
  saved.members = nullptr;
  uint32_t code = GetCurrentAgendaState(&saved.members, &saved.owner, &saved.mode,
                                        &saved.viewKind);
  if (code != 0) {
    ReportError(kFile, 5010, code);
    return 1;
  }
  if (xItemIdIsEqual(&owner, &saved.owner) && mode == saved.mode && viewKind == saved.viewKind)
    return 1;
  code = WorkAsDesignate(owner, mode, viewKind);
  if (code != 0) ReportError(kFile, 5015, code);
  return 0;
}

uint32_t KDR_SharedData::RestoreAgenda(KDR_AgendaState& saved) {
  uint32_t code;
  if (saved.members != nullptr) {
    code = WorkAsDesignateWithItems(saved.members, saved.owner, saved.mode, saved.viewKind);
    if (code != 0) ReportError(kFile, 5020, code);
  } else {
    code = WorkAsDesignate(saved.owner, saved.mode, saved.viewKind);
    if (code != 0) ReportError(kFile, 5025, code);
  }
  return code;
}

uint32_t KDR_SharedData::GetSessionItemId(VELAPI_xItemId& item) {
  uint32_t code = ::SessionItemIdGet(Session(), &item);
  if (code != 0) ReportError(kFile, 5110, code);
  return code;
}

uint32_t KDR_SharedData::GetActingItemId(VELAPI_xItemId& item, uint32_t* mode) {
  if (mode != nullptr) *mode = m_agendaMode;
  // In mode 2 the acting item is the agenda's owner, answered from the member without asking the
  // library.
  if (m_agendaMode == 2) {
    item = m_agendaOwner;
    return 0;
  }
  uint32_t code = ::SessionItemIdGet(Session(), &item);
  if (code != 0) ReportError(kFile, 5105, code);
  return code;
}
