// The process-wide hooks of the Motif data object.
#include "ui/CDatabaseHooks.h"

CDatabaseHooks& CDatabaseHooks::Get() {
  static CDatabaseHooks hooks;
  return hooks;
}
