// CPrintHooks: printing for windows that lie below the print engine in the
// layers (the people search and the group picker print the items they
// show). The print subsystem fills the hook at start-up; while it is empty
// nothing prints and the callers keep their print buttons insensitive.
#ifndef QV_UI_CPRINTHOOKS_H
#define QV_UI_CPRINTHOOKS_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <functional>

class CPrintHooks {
 public:
  // Print the items of a request: 21010 a list of group ids, 22840 one
  // group, 21140 the rows of a directory search. `items` is the caller's
  // list, read during the call only.
  std::function<void(Widget parent, int32_t requestId, void* items)> printItems;

  static CPrintHooks& Get();
};

#endif
