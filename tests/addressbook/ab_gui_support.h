// What the address book's GUI tests do with the pointer and the keyboard:
// a text field typed over, a tab of a tab stack clicked.
#ifndef QV_TESTS_ADDRESSBOOK_AB_GUI_SUPPORT_H
#define QV_TESTS_ADDRESSBOOK_AB_GUI_SUPPORT_H

#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <Xm/TabBox.h>
#include <Xm/TextF.h>

#include <string>

#include "platform/epak/epak.h"
#include "tests/app/session/session_fixture.h"

namespace abgui {

inline std::string FieldText(Widget w) {
  char* value = XmTextFieldGetString(w);
  std::string out = value != nullptr ? value : "";
  XtFree(value);
  return out;
}

// Types `text` over the whole content of a text field, then leaves it.
inline bool TypeOver(Widget text, const std::string& value) {
  if (!uidata::ClickWidget(text)) return false;
  qv::ProcessPending();
  const size_t length = FieldText(text).size();
  PressKey("End");
  if (length > 0) qv::Xdotool({"key", "--repeat", std::to_string(length), "BackSpace"});
  if (!value.empty()) TypeText(value);
  PressKey("Tab");
  qv::ProcessPending();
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
      if (!qv::ClickAt(box, x + 6, height / 2)) return false;
      return qv::WaitUntil([&] { return XiTabStackGetCurrentTab(tabStack) == page; }, 3000);
    }
  }
  return false;
}

}  // namespace abgui

#endif
