// CEventEditorMgr: the registry of event windows with the Motif window
// factory: OpenEditor raises the window registered for the entry (moved to
// the instance asked for) or builds a new one over the active shell.
#ifndef QV_EDITORS_CEVENTEDITORMGR_H
#define QV_EDITORS_CEVENTEDITORMGR_H

#include "editors/core/KDR_Event_Editor_Mgr.h"

class CEventEditorMgr : public KDR_Event_Editor_Mgr {
 public:
  CEventEditorMgr();
  ~CEventEditorMgr() override;

  // Access 2 view, 3 reply, 4 edit, 5 new; any other access opens nothing.
  // Answers 0.
  int OpenEditor(KDR_Database* database, VELAPI_xInstanceId instance,
                 const VELAPI_xItemId& ownerItem, const VELAPI_xItemId& userItem,
                 const VELAPI_xItemId& agendaItem, int access, KDR_String* title,
                 uint16_t eventClass, uint32_t localStart, uint32_t duration,
                 void* attendees) override;
};

#endif
