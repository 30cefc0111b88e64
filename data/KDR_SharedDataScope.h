// A stack object that switches the cache's current agenda for the length
// of a scope (a view's load or notice) and switches back at its end.
#ifndef QV_DATA_KDR_SHAREDDATASCOPE_H
#define QV_DATA_KDR_SHAREDDATASCOPE_H

#include "data/KDR_SharedData.h"
#include "data/KDR_ViewNotifier.h"

class KDR_Database;

class KDR_SharedDataScope {
 public:
  KDR_SharedDataScope(KDR_Database* database, const VELAPI_xItemId& owner, uint32_t mode,
                      uint32_t viewKind);
  // The signed-on user's own agenda with that mode and view kind.
  KDR_SharedDataScope(KDR_Database* database, uint32_t mode, uint32_t viewKind);
  explicit KDR_SharedDataScope(KDR_FrameIdentity* frame);
  explicit KDR_SharedDataScope(KDR_ViewIdentity* view);
  ~KDR_SharedDataScope();
  KDR_SharedDataScope(const KDR_SharedDataScope&) = delete;
  KDR_SharedDataScope& operator=(const KDR_SharedDataScope&) = delete;

  bool WillRestore() const { return m_restore; }

 private:
  void Set(const VELAPI_xItemId& owner, uint32_t mode, uint32_t viewKind);

  KDR_Database* m_database;
  KDR_AgendaState m_saved;
  bool m_restore;
};

#endif
