// The application's colour, icon and font tables: made and filled when the
// application object is constructed, freed when it is destroyed.
#include "app/CApplication.h"

void CApplication::CreateTables() {}

void CApplication::DeleteTables() {}
