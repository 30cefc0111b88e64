// KDR_Event_Editor_Mgr: the registry of open event windows. An entry is
// edited in at most one window per user and agenda context: a user has one
// window per own entry whatever agenda it was opened from, and per entry of
// somebody else one window opened from the user's own agenda plus one for
// all other agendas. The views are told when an entry starts or stops being
// edited. The one manager of the program is the one GetInstance answers;
// the Motif subclass fills OpenEditor.
//
// A window of a new entry (null event id) matches no other key, so each
// new entry gets its own window; Unregister takes one of them per call.
#ifndef QV_EDITORS_CORE_KDR_EVENT_EDITOR_MGR_H
#define QV_EDITORS_CORE_KDR_EVENT_EDITOR_MGR_H

#include <cstdint>
#include <vector>

#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"

class KDR_Database;
class KDR_Event_Window;
class KDR_SharedData;
class KDR_String;

// The 20-byte registry key: the event and the three items its editor was
// opened with.
struct KDR_EditorKey {
  VELAPI_xEvendId event;
  VELAPI_xItemId ownerItem;
  VELAPI_xItemId userItem;
  VELAPI_xItemId agendaItem;
};

class KDR_Event_Editor_Mgr {
 public:
  KDR_Event_Editor_Mgr();
  virtual ~KDR_Event_Editor_Mgr();
  KDR_Event_Editor_Mgr(const KDR_Event_Editor_Mgr&) = delete;
  KDR_Event_Editor_Mgr& operator=(const KDR_Event_Editor_Mgr&) = delete;

  static KDR_Event_Editor_Mgr* GetInstance();

  // Opens the instance in a window, or raises the registered one; access
  // 2 view, 3 reply, 4 edit, 5 new.
  virtual int OpenEditor(KDR_Database* database, VELAPI_xInstanceId instance,
                         const VELAPI_xItemId& ownerItem, const VELAPI_xItemId& userItem,
                         const VELAPI_xItemId& agendaItem, int access, KDR_String* title,
                         uint16_t eventClass, uint32_t localStart, uint32_t duration,
                         void* attendees) = 0;
  // True and the window when an equal key is registered.
  virtual bool Find(const VELAPI_xEvendId& event, const VELAPI_xItemId& ownerItem,
                    const VELAPI_xItemId& userItem, const VELAPI_xItemId& agendaItem,
                    KDR_Event_Window*& window);
  // Appends the key and tells the views the entry is being edited; false
  // when an equal key is registered already.
  virtual bool Register(const VELAPI_xEvendId& event, const VELAPI_xItemId& ownerItem,
                        const VELAPI_xItemId& userItem, const VELAPI_xItemId& agendaItem,
                        KDR_Event_Window* window);
  // Removes every equal key and tells the views; false when none was.
  // The windows of new entries share their key: with `window` given, only
  // that window's own entry goes, else the first one of the key.
  virtual bool Unregister(const VELAPI_xEvendId& event, const VELAPI_xItemId& ownerItem,
                          const VELAPI_xItemId& userItem, const VELAPI_xItemId& agendaItem,
                          KDR_Event_Window* window = nullptr);
  // Whether the window has an entry.
  bool IsRegistered(const KDR_Event_Window* window) const;

  // Three-way compare of a registered key with the key looked for.
  static int CompareKeys(const KDR_EditorKey& registered, const KDR_EditorKey& wanted);
  // The access (2 view, 3 reply, 4 edit, 5 new) as the editor's mode (3,
  // 2, 1, 0); -1 for any other value.
  static int ModeForAccess(int access);
  // Number of registered windows.
  size_t GetCount() const { return m_registry.size(); }

 protected:
  KDR_Database* m_database;
  KDR_SharedData* m_cache;
  std::vector<std::pair<KDR_EditorKey, KDR_Event_Window*>> m_registry;

 private:
  static KDR_Event_Editor_Mgr* s_instance;
};

#endif
