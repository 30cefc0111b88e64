// CAddrBookPrintHooks: where an address-book window's printing goes: the
// print dialog of the address-book layouts, for the window's rows (the
// view page, a print to a file proposing the book's name) or for the
// selected entries. Filled by InstallAddrBookHooks; empty, nothing is
// printed.
#ifndef QV_ADDRESSBOOK_CADDRBOOKPRINTHOOKS_H
#define QV_ADDRESSBOOK_CADDRBOOKPRINTHOOKS_H

#include <X11/Intrinsic.h>

#include <functional>

#include "foundation/KDR_String.h"

class KDR_PagesToPrint;

struct CAddrBookPrintHooks {
  std::function<void(Widget parent, KDR_PagesToPrint* request, const KDR_String& name)> printView;
  std::function<void(Widget parent, KDR_PagesToPrint* request)> printEntries;
  static CAddrBookPrintHooks& Get();
};

#endif
