// What GUI tests do to Motif fields and tab stacks with the real pointer
// and keyboard: read a text field, type over its whole content, click the
// tab of a page.
#ifndef QV_TESTS_PLATFORM_GUISUPPORT_MOTIF_FIELDS_H
#define QV_TESTS_PLATFORM_GUISUPPORT_MOTIF_FIELDS_H

#include "tests/platform/guisupport/gui_test.h"

#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <Xm/TabBox.h>
#include <Xm/TextF.h>

#include <string>

#include "platform/epak/epak.h"

namespace qv {

inline std::string FieldText(Widget w) {
  char* value = XmTextFieldGetString(w);
  std::string out = value != nullptr ? value : "";
  XtFree(value);
  return out;
}

// Types `value` over the whole content of a text field (clicked in its
// middle), then leaves it with Tab.
inline bool TypeOver(Widget text, const std::string& value) {
  Dimension width = 0, height = 0;
  XtVaGetValues(text, XmNwidth, &width, XmNheight, &height, nullptr);
  if (!ClickAt(text, width / 2, height / 2)) return false;
  ProcessPending();
  const size_t length = FieldText(text).size();
  Xdotool({"key", "End"});
  if (length > 0) Xdotool({"key", "--repeat", std::to_string(length), "BackSpace"});
  if (!value.empty()) Xdotool({"type", "--delay", "30", value});
  Xdotool({"key", "Tab"});
  ProcessPending();
  return true;
}

// Clicks the tab of `page` in the tab stack with the pointer; true once
// the tab stack shows it.
inline bool ClickTab(Widget tabStack, Widget page) {
  Widget box = nullptr;
  CompositeWidget c = reinterpret_cast<CompositeWidget>(tabStack);
  for (Cardinal i = 0; i < c->composite.num_children; ++i)
    if (XmIsTabBox(c->composite.children[i])) box = c->composite.children[i];
  if (box == nullptr) return false;
  int index = -1, shown = 0;
  for (Cardinal i = 0; i < c->composite.num_children; ++i) {
    Widget w = c->composite.children[i];
    if (w == box || !XtIsManaged(w)) continue;
    if (w == page) index = shown;
    ++shown;
  }
  Dimension width = 0, height = 0;
  XtVaGetValues(box, XmNwidth, &width, XmNheight, &height, nullptr);
  for (int x = 2; x < width; x += 3) {
    if (XmTabBoxGetIndex(box, x, height / 2) == index) {
      if (!ClickAt(box, x + 6, height / 2)) return false;
      return WaitUntil([&] { return XiTabStackGetCurrentTab(tabStack) == page; }, 3000);
    }
  }
  return false;
}

}  // namespace qv

#endif
