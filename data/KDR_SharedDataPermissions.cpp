// What the signed-on user may do in the current agenda.
#include "data/KDR_Database.h"
#include "data/KDR_ItemRights.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"

namespace {
const char kFile[] = "KDR_SharedData.cpp";
}

// The user's own agenda and mode 2 pass without a rights read. Otherwise the test is inverted: a
// set lowest bit in rights[0] denies viewing, so an all-zero record allows it.
bool KDR_SharedData::CanViewCurrentAgenda() {
  if (m_agendaSet == 0) return false;
  if (m_agendaMode == 2 || xItemIdIsEqual(&m_agendaOwner, &m_database->GetItemId())) return true;
  VELAPI_ItemSecurity record = {};
  uint32_t code = GetSecurityRecord(m_agendaOwner, m_database->GetItemId(), record,
                                    KDR_ACCESS_VIEW_AGENDA);
  if (code == 0x1324B) return false;  // no record: no right, and no failure
  if (code != 0) {
    ReportError(kFile, 5040, code);
    return false;
  }
  return (record.rights[0] & 1) == 0;
}

// In mode 1 only the owner may manage events; in mode 2 the designate record decides. Kinds above
// 3 are refused before they could index past byKind.
bool KDR_SharedData::CanDesignateManageEvents(uint32_t kind) {
  if (m_agendaSet == 0) return false;
  if (m_agendaMode == 1 && xItemIdIsEqual(&m_agendaOwner, &m_database->GetItemId())) return true;
  if (m_agendaMode != 2 || kind > 3) return false;
  VELAPI_ItemSecurity record = {};
  uint32_t code = GetSecurityRecord(m_agendaOwner, m_database->GetItemId(), record,
                                    KDR_ACCESS_DESIGNATE);
  if (code == 0x1324B) return false;
  if (code != 0) {
    ReportError(kFile, 5045, code);
    return false;
  }
  // When owner and user are the same, GetSecurityRecord only zeroes the rights and leaves the key
  // alone, so the access type is filled in here.
  record.key.access_type = KDR_ACCESS_DESIGNATE;
  bool a, b, c, d;
  KDR_ItemRights::GetDesignateEventManageRights(record, a, b, c, d);
  const bool byKind[4] = {b, c, a, d};
  return byKind[kind];
}

// The owner's summary is read first, so a summary kind of 1 refuses tasks even to the owner in
// mode 1.
bool KDR_SharedData::CanDesignateManageTasks(uint32_t kind) {
  if (m_agendaSet == 0) return false;
  KDR_ItemSummary summary;
  uint32_t code = GetItemSummary(m_agendaOwner, summary);
  if (code != 0) {
    ReportError(kFile, 5050, code);
    return false;
  }
  if (summary.kind == 1) return false;
  if (m_agendaMode == 1 && xItemIdIsEqual(&m_agendaOwner, &m_database->GetItemId())) return true;
  if (m_agendaMode != 2 || kind > 3) return false;
  VELAPI_ItemSecurity record = {};
  code = GetSecurityRecord(m_agendaOwner, m_database->GetItemId(), record, KDR_ACCESS_DESIGNATE);
  if (code == 0x1324B) return false;
  if (code != 0) {
    ReportError(kFile, 5055, code);
    return false;
  }
  record.key.access_type = KDR_ACCESS_DESIGNATE;
  bool a, b, c, d;
  KDR_ItemRights::GetDesignateTaskManageRights(record, a, b, c, d);
  // The order differs from the one for events: kind 1 picks d here but c there.
  const bool byKind[4] = {b, d, a, c};
  return byKind[kind];
}

// Stops at the first kind granted; the bound of 4 matches the kinds CanDesignateManageTasks
// accepts.
bool KDR_SharedData::CanDesignateManageAnyTasks() {
  for (uint32_t kind = 0; kind < 4; ++kind)
    if (CanDesignateManageTasks(kind)) return true;
  return false;
}
