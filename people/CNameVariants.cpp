/*
 * Defines the four name controls' destructors out of line, all defaulted.
 */
#include "people/CNameVariants.h"

CNameAllBtn::~CNameAllBtn() = default;
CNameSearch::~CNameSearch() = default;
CNameSignIn::~CNameSignIn() = default;
CEntryCtrl::~CEntryCtrl() = default;
