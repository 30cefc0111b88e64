// Precondition checks of the widget set. A broken precondition is a
// programming error of the caller: the check prints what failed and where
// on standard error and stops the program (abort). The checks stay active
// in optimised builds (NDEBUG does not remove them).
#ifndef QV_WIDGETS_QOBASSERT_H
#define QV_WIDGETS_QOBASSERT_H

// Prints "<file>:<line>: <function>: precondition failed: <expr>" and
// aborts. Never returns.
[[noreturn]] void _QobPreconditionFailed(const char* expr, const char* file, int line,
                                         const char* function);

#define QOB_REQUIRE(cond)                                                \
  ((cond) ? static_cast<void>(0)                                          \
          : _QobPreconditionFailed(#cond, __FILE__, __LINE__, __func__))

#endif
