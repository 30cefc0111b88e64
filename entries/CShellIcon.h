// The icon a window's shell shows when iconified: a picture of the
// application's icon table with its mask. Nothing without a table or
// when the picture cannot be made.
#ifndef QV_ENTRIES_CSHELLICON_H
#define QV_ENTRIES_CSHELLICON_H

#include <X11/Intrinsic.h>

void SetShellIconFromTable(Widget shell, int id);

#endif
