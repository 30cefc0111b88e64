/*
 * Defines the destructor of the abstract text field out of line.
 */
#include "controls/core/KDR_EditField.h"

KDR_EditField::~KDR_EditField() = default;
