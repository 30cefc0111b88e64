#include "editors/EditorHooks.h"

#include "editors/EventEditorHooks.h"

void InstallEditorHooks() { InstallEventEditorHooks(); }
