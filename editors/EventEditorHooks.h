// What the event editors fill at start-up: the Motif data object's event
// editor factory, used by the upload of dates added off-line.
#ifndef QV_EDITORS_EVENTEDITORHOOKS_H
#define QV_EDITORS_EVENTEDITORHOOKS_H

void InstallEventEditorHooks();

#endif
