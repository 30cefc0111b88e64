/*
 * Lets the database layer obtain event editors, a new CEventEditor per call.
 */
#include "editors/EventEditorHooks.h"

#include "editors/CEventEditor.h"
#include "ui/CDatabaseHooks.h"

void InstallEventEditorHooks() {
  CDatabaseHooks::Get().createEventEditor = []() -> KDR_EventEditorBase* {
    return new CEventEditor();
  };
}
