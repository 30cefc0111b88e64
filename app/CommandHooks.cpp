/*
 * Builds the shared set of command hooks at first use.
 */
#include "app/CommandHooks.h"

CommandHooks& CommandHooks::Get() {
  static CommandHooks hooks;
  return hooks;
}
