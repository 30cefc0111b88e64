// Paste in the agenda and group windows: the clipboard's calendar text
// imported into the agendas the window shows.
#ifndef QV_VIEWS_MOTIF_AGENDAPASTE_H
#define QV_VIEWS_MOTIF_AGENDAPASTE_H

#include <vector>

#include "lib/api/velapi_types.h"

class CWindow;
class KDR_Database;

// Whether the clipboard holds calendar text.
bool CanPasteEntries();

// Imports the clipboard's calendar text into the agendas of `owners`, over
// the window's shell. A failure to read an owner's record is reported and
// nothing is pasted.
void PasteEntries(CWindow* window, KDR_Database* database,
                  const std::vector<VELAPI_xItemId>& owners);

#endif
