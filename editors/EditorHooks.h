// The editors' installer, which app/main calls at start-up.
#ifndef QV_EDITORS_EDITORHOOKS_H
#define QV_EDITORS_EDITORHOOKS_H

void InstallEditorHooks();

#endif
