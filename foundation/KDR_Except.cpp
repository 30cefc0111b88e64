/*
 * Defines and presets the last-failure records that the two exception classes keep separately.
 */
#include "foundation/KDR_Except.h"

const char* KDR_Except::s_file = nullptr;
int32_t KDR_Except::s_line = 0;
uint32_t KDR_Except::s_code = 0;

const char* QB_Except::s_file = "";
int32_t QB_Except::s_line = 0;
uint32_t QB_Except::s_code = 0;
