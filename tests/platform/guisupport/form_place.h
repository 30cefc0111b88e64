// Where a child of an XmForm is placed, as the form reads its constraints:
// for each side the kind of attachment, the offset, the position and the
// name of the widget it is attached to; a text for failure messages.
#ifndef QV_TESTS_PLATFORM_GUISUPPORT_FORM_PLACE_H
#define QV_TESTS_PLATFORM_GUISUPPORT_FORM_PLACE_H

// GoogleTest before the X headers, whose None and Bool macros it would
// otherwise meet.
#include "tests/platform/guisupport/gui_test.h"

#include <X11/Intrinsic.h>
#include <Xm/Form.h>

#include <string>

namespace qv {

struct FormSide {
  unsigned char attachment = XmATTACH_NONE;
  int offset = 0;
  int position = 0;
  std::string widget;  // the name of the attached widget, "" for none

  std::string Text() const {
    static const char* const kinds[] = {"none",     "form",           "opposite form",
                                        "widget",   "opposite widget", "position",
                                        "self"};
    std::string out = attachment <= XmATTACH_SELF ? kinds[attachment] : "?";
    if (attachment == XmATTACH_POSITION) out += " " + std::to_string(position);
    if (!widget.empty() && (attachment == XmATTACH_WIDGET || attachment == XmATTACH_OPPOSITE_WIDGET))
      out += " " + widget;
    return out + " +" + std::to_string(offset);
  }
};

struct FormPlace {
  FormSide top, left, right, bottom;

  std::string Text() const {
    return "top " + top.Text() + ", left " + left.Text() + ", right " + right.Text() +
           ", bottom " + bottom.Text();
  }
};

inline FormPlace ReadFormPlace(Widget w) {
  FormPlace p;
  Widget top = nullptr, left = nullptr, right = nullptr, bottom = nullptr;
  XtVaGetValues(w, XmNtopAttachment, &p.top.attachment, XmNtopOffset, &p.top.offset,
                XmNtopPosition, &p.top.position, XmNtopWidget, &top, XmNleftAttachment,
                &p.left.attachment, XmNleftOffset, &p.left.offset, XmNleftPosition,
                &p.left.position, XmNleftWidget, &left, XmNrightAttachment, &p.right.attachment,
                XmNrightOffset, &p.right.offset, XmNrightPosition, &p.right.position,
                XmNrightWidget, &right, XmNbottomAttachment, &p.bottom.attachment,
                XmNbottomOffset, &p.bottom.offset, XmNbottomPosition, &p.bottom.position,
                XmNbottomWidget, &bottom, nullptr);
  if (top != nullptr) p.top.widget = XtName(top);
  if (left != nullptr) p.left.widget = XtName(left);
  if (right != nullptr) p.right.widget = XtName(right);
  if (bottom != nullptr) p.bottom.widget = XtName(bottom);
  return p;
}

}  // namespace qv

#endif
