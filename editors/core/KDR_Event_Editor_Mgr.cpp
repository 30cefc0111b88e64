// The registry of open event windows.
#include "editors/core/KDR_Event_Editor_Mgr.h"

#include "data/KDR_Database.h"
#include "lib/api/velapi_ids.h"
#include "views/core/KDR_DataView.h"

// Keeps a list of open event windows, keyed by entry and by owner, user and agenda item, so that
// an entry already open can be found again. Register, Find and Unregister all match through
// CompareKeys, and a successful change of the list is broadcast to the data views. Windows of new
// entries have a null event id and are never found.
KDR_Event_Editor_Mgr* KDR_Event_Editor_Mgr::s_instance = nullptr;

namespace {

// Compares instead of subtracting, since a difference of unsigned numbers would wrap: 1 minus 2 is
// a huge positive value.
int Three(uint32_t a, uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

int CompareItem(const VELAPI_xItemId& a, const VELAPI_xItemId& b) {
  int c = Three(a.number, b.number);
  return c != 0 ? c : Three(a.node, b.node);
}

bool IsNullEvent(const VELAPI_xEvendId& e) { return e.number == 0 && e.node == 0; }

void Broadcast(const KDR_EditorKey& key, uint32_t flag) {
  VELAPI_xEvInstAttId id = {};
  id.xInstanceId.xEventId = key.event;
  KDR_DataView::BroadcastEditState(id, key.userItem, key.agendaItem, flag);
}

}  // namespace

KDR_Event_Editor_Mgr::KDR_Event_Editor_Mgr()
    : m_database(KDR_Database::GetDatabase()),
      m_cache(m_database != nullptr ? m_database->GetSharedData() : nullptr) {
  s_instance = this;
}

KDR_Event_Editor_Mgr::~KDR_Event_Editor_Mgr() {
  if (s_instance == this) s_instance = nullptr;
}

KDR_Event_Editor_Mgr* KDR_Event_Editor_Mgr::GetInstance() { return s_instance; }

// Access 4 gives mode 1, in which the editor writes changes to an existing entry, and 5 gives mode
// 0, a new entry. Unknown values give -1.
int KDR_Event_Editor_Mgr::ModeForAccess(int access) {
  switch (access) {
    case 2: return 3;
    case 3: return 2;
    case 4: return 1;
    case 5: return 0;
    default: return -1;
  }
}

// The agenda item counts only in some cases, so argument order matters. If the registered owner is
// also its user, agendas 9 and 7 still match. With owner 1 and user and agenda 5, a wanted agenda
// 7 differs. The wanted owner is not looked at.
int KDR_Event_Editor_Mgr::CompareKeys(const KDR_EditorKey& registered,
                                      const KDR_EditorKey& wanted) {
  int c = Three(registered.event.number, wanted.event.number);
  if (c == 0) c = Three(registered.event.node, wanted.event.node);
  if (c != 0) return c;
  c = CompareItem(registered.userItem, wanted.userItem);
  if (c != 0) return c;
  if (xItemIdIsEqual(&registered.ownerItem, &registered.userItem)) return 0;
  if (xItemIdIsEqual(&registered.userItem, &registered.agendaItem) ||
      xItemIdIsEqual(&wanted.userItem, &wanted.agendaItem))
    return CompareItem(registered.agendaItem, wanted.agendaItem);
  return 0;
}

bool KDR_Event_Editor_Mgr::Find(const VELAPI_xEvendId& event, const VELAPI_xItemId& ownerItem,
                                const VELAPI_xItemId& userItem,
                                const VELAPI_xItemId& agendaItem, KDR_Event_Window*& window) {
  // Each window of a new entry stands alone.
  if (IsNullEvent(event)) return false;
  KDR_EditorKey key = {event, ownerItem, userItem, agendaItem};
  for (const auto& e : m_registry)
    if (CompareKeys(e.first, key) == 0) {
      window = e.second;
      return true;
    }
  return false;
}

// Returns false, without a broadcast, if a matching window is registered.
bool KDR_Event_Editor_Mgr::Register(const VELAPI_xEvendId& event,
                                    const VELAPI_xItemId& ownerItem,
                                    const VELAPI_xItemId& userItem,
                                    const VELAPI_xItemId& agendaItem, KDR_Event_Window* window) {
  KDR_Event_Window* there = nullptr;
  if (Find(event, ownerItem, userItem, agendaItem, there)) return false;
  KDR_EditorKey key = {event, ownerItem, userItem, agendaItem};
  m_registry.emplace_back(key, window);
  Broadcast(key, 1);
  return true;
}

bool KDR_Event_Editor_Mgr::Unregister(const VELAPI_xEvendId& event,
                                      const VELAPI_xItemId& ownerItem,
                                      const VELAPI_xItemId& userItem,
                                      const VELAPI_xItemId& agendaItem,
                                      KDR_Event_Window* window) {
  KDR_EditorKey key = {event, ownerItem, userItem, agendaItem};
  // For an existing entry all matching registrations go, whatever window is passed. For a new one
  // the window decides, as the keys may be equal.
  const bool ownOnly = window != nullptr && IsNullEvent(event);
  bool removed = false;
  for (auto it = m_registry.begin(); it != m_registry.end();) {
    if (CompareKeys(it->first, key) == 0 && (!ownOnly || it->second == window)) {
      it = m_registry.erase(it);
      removed = true;
      // New entries' windows share their key: one goes per call.
      if (IsNullEvent(event)) break;
    } else {
      ++it;
    }
  }
  if (removed) Broadcast(key, 0);
  return removed;
}

bool KDR_Event_Editor_Mgr::IsRegistered(const KDR_Event_Window* window) const {
  for (const auto& e : m_registry)
    if (e.second == window) return true;
  return false;
}
