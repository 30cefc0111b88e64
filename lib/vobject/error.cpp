// Error reporting of the vObject and vCard code: one record per fault in the
// master error log.
#include <cstdio>

#include "lib/base/errlog.h"
#include "lib/vobject/vobject.h"

uint32_t VLIB_reportError(const char* function, uint32_t status,
                          const char* message) {
  if (message == nullptr) message = "VLIB error";
  char text[512];
  if (function != nullptr) {
    snprintf(text, sizeof text, "%s:  %s", function, message);
  } else {
    snprintf(text, sizeof text, "%s", message);
  }
  WriteErrLog(ERRLOG_MASTER, status, text);
  return 0;
}

void VLIB_trace(const char* function) {
  // The name goes in as an argument, never as the format: a name holding
  // '%' must not be read as a conversion.
  WriteErrLogF(ERRLOG_MASTER, "%s", function != nullptr ? function : "");
}
