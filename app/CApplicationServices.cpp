#include "app/CApplicationServices.h"

#include <cstdio>
#include <cstdlib>

#include "app/CApplication.h"

void CApplicationServices::Exit(int status) {
  int code = status == 0 ? 2 : status;
  fflush(stdout);
  fflush(stderr);
  if (m_complete) CApplication::Exit(code);
  // CApplication::Exit returns only under a test's exit handler.
  exit(code);
}
