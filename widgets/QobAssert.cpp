// Precondition failures of the widget set.
#include "widgets/QobAssert.h"

#include <cstdio>
#include <cstdlib>

void _QobPreconditionFailed(const char* expr, const char* file, int line,
                            const char* function) {
  std::fprintf(stderr, "%s:%d: %s: precondition failed: %s\n", file, line, function, expr);
  // abort need not flush open streams, so the message is pushed out before the process ends.
  std::fflush(stderr);
  std::abort();
}
