/*
 * Keeps one shared set of print hooks, made at first use.
 */
#include "addressbook/CAddrBookPrintHooks.h"

CAddrBookPrintHooks& CAddrBookPrintHooks::Get() {
  static CAddrBookPrintHooks hooks;
  return hooks;
}
