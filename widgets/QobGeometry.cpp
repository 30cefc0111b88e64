// The small geometry functions the classes of the set use on children.
#include <cstring>

#include "widgets/QobManagerP.h"
#include "widgets/QobPrimitiveP.h"
#include "widgets/QobPrivate.h"

namespace {

bool Live(Widget w) { return w != nullptr && !w->core.being_destroyed; }

}  // namespace

// Offset that centres `two` inside `one`: heights 100 and 40 give 30, and 25 and 20 give 2 because
// the half is cut off. When `two` is as tall or taller the answer is 0, so the result is never
// negative.
Position _QobHeightCenter(Widget one, Widget two) {
  QOB_REQUIRE(Live(one) && Live(two));
  if (two->core.height >= one->core.height) return 0;
  return static_cast<Position>((one->core.height - two->core.height) / 2);
}

Position _QobWidthCenter(Widget one, Widget two) {
  QOB_REQUIRE(Live(one) && Live(two));
  if (two->core.width >= one->core.width) return 0;
  return static_cast<Position>((one->core.width - two->core.width) / 2);
}

// A zero width or height is ignored, since an X window cannot have one, and an unchanged geometry
// returns without any call.
void _QobConfigureWidget(Widget w, Position x, Position y, Dimension width,
                         Dimension height) {
  QOB_REQUIRE(Live(w));
  if (width == 0 || height == 0) return;
  if (x == w->core.x && y == w->core.y && width == w->core.width && height == w->core.height)
    return;
  Dimension border = w->core.border_width;
  if (QobIsPrimitive(w)) {
    QobPrimitivePart& p = QobPrim(w);
    Boolean use_w = p.usePreferredWidth, use_h = p.usePreferredHeight;
    // XtConfigureWidget runs the widget's resize method before it returns. A manager's Resize puts
    // the preferred size back over core.width and core.height while these flags are set, which
    // would undo the size given here. They are therefore off for the call and restored after it.
    p.usePreferredWidth = p.usePreferredHeight = False;
    XtConfigureWidget(w, x, y, width, height, border);
    p.usePreferredWidth = use_w;
    p.usePreferredHeight = use_h;
  } else if (QobIsManager(w)) {
    QobManagerPart* m = QobManagerOf(w);
    Boolean use_w = m->usePreferredWidth, use_h = m->usePreferredHeight;
    m->usePreferredWidth = m->usePreferredHeight = False;
    XtConfigureWidget(w, x, y, width, height, border);
    m->usePreferredWidth = use_w;
    m->usePreferredHeight = use_h;
  } else {
    XmeConfigureObject(w, x, y, width, height, border);
  }
}

void _QobResizeWidget(Widget w, Dimension width, Dimension height) {
  QOB_REQUIRE(Live(w));
  if (width == 0 || height == 0) return;
  if (width == w->core.width && height == w->core.height) return;
  _QobConfigureWidget(w, w->core.x, w->core.y, width, height);
}

void _QobMoveWidget(Widget w, Position x, Position y) {
  QOB_REQUIRE(Live(w));
  if (x == w->core.x && y == w->core.y) return;
  if (QobIsPrimitive(w) || QobIsManager(w))
    XtMoveWidget(w, x, y);
  else
    XmeConfigureObject(w, x, y, w->core.width, w->core.height, w->core.border_width);
}

// Widgets of the set answer from the preferred size stored in their record, with no query. Other
// widgets are asked, and a dimension their reply does not flag falls back to the current size.
// Either output pointer may be null.
void _QobPreferredGeometry(Widget w, Dimension* width_out, Dimension* height_out) {
  QOB_REQUIRE(Live(w));
  Dimension width, height;
  if (QobIsPrimitive(w)) {
    width = QobPrim(w).preferred_width;
    height = QobPrim(w).preferred_height;
  } else if (QobIsManager(w)) {
    width = QobManagerOf(w)->preferredWidth;
    height = QobManagerOf(w)->preferredHeight;
  } else {
    XtWidgetGeometry reply;
    std::memset(&reply, 0, sizeof reply);
    XtQueryGeometry(w, nullptr, &reply);
    width = (reply.request_mode & CWWidth) ? reply.width : w->core.width;
    height = (reply.request_mode & CWHeight) ? reply.height : w->core.height;
  }
  if (width_out) *width_out = width;
  if (height_out) *height_out = height;
}

// XtGetActionList returns an allocated copy of the class's own action table, without superclass
// actions. The procedure pointer is taken out before the table is freed; an unknown name gives
// null.
XtActionProc _QobGetActionProc(WidgetClass widget_class, const char* name) {
  QOB_REQUIRE(widget_class != nullptr && name != nullptr);
  XtActionList list = nullptr;
  Cardinal count = 0;
  XtGetActionList(widget_class, &list, &count);
  XtActionProc proc = nullptr;
  for (Cardinal i = 0; i < count; ++i) {
    if (list[i].string && std::strcmp(list[i].string, name) == 0) {
      proc = list[i].proc;
      break;
    }
  }
  XtFree(reinterpret_cast<char*>(list));
  return proc;
}
