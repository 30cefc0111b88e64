/*
 * Holds the single set of hooks, built on the first Get and shared by all callers.
 */
#include "entries/CEntryListHooks.h"

CEntryListHooks& CEntryListHooks::Get() {
  static CEntryListHooks hooks;
  return hooks;
}
