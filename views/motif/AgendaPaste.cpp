/*
 * Connects the paste command to the clipboard's calendar import, looking up each owner's record
 * and handing over the map of ids to records.
 */
#include "views/motif/AgendaPaste.h"

#include "data/KDR_Database.h"
#include "ui/CClipboard.h"
#include "ui/CWindow.h"
#include "ui/KDR_ExceptMotif.h"

bool CanPasteEntries() { return ClipboardCanPaste(kPasteAgenda); }

void PasteEntries(CWindow* window, KDR_Database* database,
                  const std::vector<VELAPI_xItemId>& owners) {
  if (database == nullptr || owners.empty()) return;
  try {
    KDR_OwnersMap map;
    for (const VELAPI_xItemId& id : owners) {
      VELAPI_Item record{};
      database->ItemGetById(id, record);
      map.Add(id, record);
    }
    // An int thrown by the import reaches the same handler.
    ClipboardPasteEntries(window->GetShell(), map);
  } catch (int kind) {
    ReportException(0, 0, kind);
  }
}
