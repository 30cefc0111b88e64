/*
 * Gives each test a visible shell, a private home directory and an application object, and answers
 * alerts from within their modal loops. AlertWatcher does this with a repeating Xt time-out: Poll
 * looks for an alert, records it, takes the next queued answer and arms the timer again.
 */
#include "tests/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <Xm/Text.h>
#include <Xm/Xm.h>
#include <stdlib.h>

#include <cstring>

#include "platform/bx/bx.h"

void UiTest::SetUp() {
  GuiTest::SetUp();
  char dir[] = "/tmp/qvuiXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  home_ = dir;
  if (const char* old = getenv("HOME")) oldHome_ = old;
  // HOME has to point to the new directory before the application object is made, and the old
  // value is copied first because setenv may invalidate getenv's pointer.
  setenv("HOME", home_.c_str(), 1);
  XtVaSetValues(shell(), XmNwidth, 300, XmNheight, 200, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(shell()));
  app_ = new TestApplication(shell(), app());
}

void UiTest::RecreateApplication() {
  delete app_;
  app_ = new TestApplication(shell(), app());
}

void UiTest::TearDown() {
  delete app_;
  app_ = nullptr;
  qv::ProcessPending();
  GuiTest::TearDown();
  std::string cmd = "rm -rf '" + home_ + "'";
  int ignored = system(cmd.c_str());
  (void)ignored;
  if (!oldHome_.empty()) setenv("HOME", oldHome_.c_str(), 1);
}

void SendDeleteWindow(Widget shell) {
  Display* dpy = XtDisplay(shell);
  XEvent ev;
  std::memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = XtWindow(shell);
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  ev.xclient.data.l[1] = CurrentTime;
  // With no event mask the X server delivers the event to the client that created the window,
  // which is how the shell receives it.
  XSendEvent(dpy, XtWindow(shell), False, NoEventMask, &ev);
  XFlush(dpy);
}

AlertWatcher::AlertWatcher(Widget root) : root_(root) { Schedule(); }

// The time-out and the destroy callback both carry this object's address, so neither may outlive
// it.
AlertWatcher::~AlertWatcher() {
  if (timer_ != 0) XtRemoveTimeOut(timer_);
  if (answered_ != nullptr) XtRemoveCallback(answered_, XmNdestroyCallback, Forget, this);
}

void AlertWatcher::Forget(Widget, XtPointer client, XtPointer) {
  // A later alert's widget may be allocated at the same address; a pointer kept here would make
  // Poll take it for one already answered.
  static_cast<AlertWatcher*>(client)->answered_ = nullptr;
}

AlertWatcher& AlertWatcher::Then(const AlertAnswer& answer) {
  answers_.push_back(answer);
  return *this;
}

void AlertWatcher::Schedule() {
  // An Xt time-out fires once, so each path through Poll has to call this again.
  timer_ = XtAppAddTimeOut(XtWidgetToApplicationContext(root_), 30, Poll, this);
}

namespace {

// Returns 0 for no button, 1 to 3 for a match and -1 for some other widget.
int IndexOf(Widget w, Widget b1, Widget b2, Widget b3) {
  if (w == nullptr) return 0;
  if (w == b1) return 1;
  if (w == b2) return 2;
  if (w == b3) return 3;
  return -1;
}

}  // namespace

void AlertWatcher::Poll(XtPointer client, XtIntervalId*) {
  AlertWatcher* self = static_cast<AlertWatcher*>(client);
  self->timer_ = 0;
  Widget message = BxFindWidget(self->root_, "data_message");
  // An answered alert can stay in the tree for a while and must not use up a second answer. With
  // no answers queued, an alert is neither recorded nor closed.
  if (message == nullptr || message == self->answered_ || self->answers_.empty() ||
      !XtIsRealized(message)) {
    self->Schedule();
    return;
  }
  XWindowAttributes attrs;
  Widget form = XtParent(XtParent(message));
  Widget shell = XtParent(form);
  // A realized widget may not be on the screen yet, and a click would then miss it.
  if (!XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &attrs) ||
      attrs.map_state != IsViewable) {
    self->Schedule();
    return;
  }
  SeenAlert seen;
  char* title = nullptr;
  XtVaGetValues(shell, XmNtitle, &title, nullptr);
  seen.title = title != nullptr ? title : "";
  char* text = XmTextGetString(message);
  seen.message = text;
  XtFree(text);
  Widget buttons[3] = {XtNameToWidget(form, "btn1"), XtNameToWidget(form, "btn2"),
                       XtNameToWidget(form, "btn3")};
  for (int i = 0; i < 3; ++i) {
    // Xt writes exactly the resource's own type through these pointers, so the values pass through
    // a Position and a Dimension before going into the int fields.
    Position x = 0;
    Dimension width = 0;
    XtVaGetValues(buttons[i], XmNx, &x, XmNwidth, &width, nullptr);
    seen.left[i] = x;
    seen.width[i] = width;
    if (XtIsManaged(buttons[i])) seen.buttons.push_back(LabelText(buttons[i]));
  }
  Widget def = nullptr, cancel = nullptr;
  Dimension formWidth = 0;
  unsigned char style = 0;
  XtVaGetValues(form, XmNdefaultButton, &def, XmNcancelButton, &cancel, XmNwidth, &formWidth,
                XmNdialogStyle, &style, nullptr);
  seen.defaultButton = IndexOf(def, buttons[0], buttons[1], buttons[2]);
  seen.cancelButton = IndexOf(cancel, buttons[0], buttons[1], buttons[2]);
  seen.formWidth = formWidth;
  seen.modal = style == XmDIALOG_FULL_APPLICATION_MODAL;
  Pixmap icon = XmUNSPECIFIED_PIXMAP;
  XtVaGetValues(XtNameToWidget(XtParent(message), "data_icon"), XmNlabelPixmap, &icon, nullptr);
  seen.iconSet = icon != XmUNSPECIFIED_PIXMAP && icon != None;
  self->seen.push_back(seen);

  AlertAnswer answer = self->answers_.front();
  self->answers_.pop_front();
  // Marked before answering, since the answer may destroy the widget and Forget must then find the
  // mark to clear.
  self->answered_ = message;
  XtAddCallback(message, XmNdestroyCallback, Forget, self);
  if (!answer.screenshot.empty()) {
    qv::Settle();  // the box drawn
    qv::SaveScreenshot(XtWindow(shell), answer.screenshot);
  }
  switch (answer.way) {
    case AlertAnswer::kActivate: {
      Widget b = buttons[answer.button - 1];
      qv::SendButton(b, 10, 10);
      break;
    }
    case AlertAnswer::kWindowManagerClose:
      SendDeleteWindow(shell);
      break;
    case AlertAnswer::kXdotoolClick:
      qv::ClickAt(buttons[answer.button - 1], 20, 12);
      break;
    case AlertAnswer::kXdotoolKey:
      // Without a window manager the keyboard follows the pointer.
      qv::PointerTo(form, 40, 20);
      qv::Xdotool({"key", answer.key});
      break;
  }
  // Armed last, so that events handled while answering cannot start a second Poll inside this one.
  self->Schedule();
}
