// One editor's changes laid onto a record that another session may have
// written since the editor read it: each field takes the editor's value
// where the editor changed it (its value differs from the one read at
// opening), else the value the server holds now. Two sessions that change
// different fields of one meeting both keep their change; where both
// changed the same field, the later save wins, as before.
#ifndef QV_EDITORS_CORE_KDR_EDITORRECORDMERGE_H
#define QV_EDITORS_CORE_KDR_EDITORRECORDMERGE_H

#include "lib/api/velapi_event.h"

// The instance to write: `now` as the server holds it, with the fields in
// which `edited` differs from `opened`. The flag byte is merged bit by bit.
VELAPI_EventInstance KDR_MergeInstanceChanges(const VELAPI_EventInstance& now,
                                              const VELAPI_EventInstance& opened,
                                              const VELAPI_EventInstance& edited);

// The event record to write, merged in the same way.
VELAPI_Event KDR_MergeEventChanges(const VELAPI_Event& now, const VELAPI_Event& opened,
                                   const VELAPI_Event& edited);

#endif
