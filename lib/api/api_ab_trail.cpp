// The failure trail of the address-book family's calls.
#include "lib/api/api_ab_trail.h"

#include "lib/api/api_codes.h"
#include "lib/base/errlog.h"

uint32_t AbLog(uint32_t rc, const char* step) {
  WriteErrLog(2, rc, step);
  return rc;
}

bool AbNullTrh(TRH trh, const char* step) {
  if (trh != nullptr) return false;
  WriteErrLog(2, API_NULL_TRANSACTION, step);
  return true;
}
