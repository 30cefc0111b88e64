/*
 * Opens event windows so that one already registered for the same event, owner, user and agenda is
 * reused. The access code is turned into a mode first, then the registry is searched, and a new
 * window is built when the search finds none.
 */
#include "editors/CEventEditorMgr.h"

#include "editors/CEventWindow.h"
#include "editors/core/KDR_Event_Window.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "ui/CWindowCore.h"

CEventEditorMgr::CEventEditorMgr() = default;

CEventEditorMgr::~CEventEditorMgr() = default;

int CEventEditorMgr::OpenEditor(KDR_Database* /*database*/, VELAPI_xInstanceId instance,
                                const VELAPI_xItemId& ownerItem, const VELAPI_xItemId& userItem,
                                const VELAPI_xItemId& agendaItem, int access, KDR_String* title,
                                uint16_t eventClass, uint32_t localStart, uint32_t duration,
                                void* attendees) {
  const int mode = ModeForAccess(access);
  // A negative mode means the access code opens no window.
  if (mode < 0) return 0;
  const uint32_t sameUser = xItemIdIsEqual(&ownerItem, &userItem) ? 1 : 0;
  try {
    KDR_Event_Window* window = nullptr;
    if (Find(instance.xEventId, ownerItem, userItem, agendaItem, window) && window != nullptr) {
      window->Raise();
      window->GoToInstance(instance);
      return 0;
    }
  } catch (int kind) {
    // A failed search opens nothing, since a second window for the same entry could result. Only
    // service failures are reported; other int kinds end here silently. The window creation below
    // lies outside the try, so its exceptions reach the caller.
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    return 0;
  }
  CEventWindow::CreateEditorWindow(CWindowCore::GetActiveShell(), instance, ownerItem, userItem,
                                   agendaItem, mode, sameUser, title, eventClass, localStart,
                                   duration, static_cast<BK_LIST>(attendees));
  return 0;
}
