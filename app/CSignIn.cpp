#include "app/CSignIn.h"

// The dialog is being built; until it is, a run answers as a cancelled one.
int CSignIn::Run(Widget, uint32_t*) { return 0; }
