/*
 * Builds the shared set of start-up hooks at the first Get.
 */
#include "app/CStartupHooks.h"

CStartupHooks& CStartupHooks::Get() {
  static CStartupHooks hooks;
  return hooks;
}
