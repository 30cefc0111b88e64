// The process-wide print hooks.
#include "ui/CPrintHooks.h"

CPrintHooks& CPrintHooks::Get() {
  static CPrintHooks hooks;
  return hooks;
}
