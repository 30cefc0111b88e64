// The editors' way of running a step of their work under a label of their
// module: a service failure is reported with the module and label and
// thrown on as a service failure of that place; the other kinds, and a
// service failure without a code, end the step quietly.
#ifndef QV_EDITORS_CORE_KDR_LABELLEDSTEP_H
#define QV_EDITORS_CORE_KDR_LABELLEDSTEP_H

#include <cstdint>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

template <class Step>
void KDR_RunLabelled(const char* module, int label, Step step) {
  try {
    step();
  } catch (int kind) {
    const uint32_t code = kind == KDR_EXCEPT_SERVICE ? KDR_Except::s_code : 0;
    if (code == 0) return;
    ReportError(module, label, code);
    KDR_Except::ServiceException(module, label, code);
  }
}

// Throws the service failure of a non-zero list or library code.
inline void KDR_CheckLabelled(const char* module, int label, uint32_t code) {
  if (code != 0) KDR_Except::ServiceException(module, label, code);
}

#endif
