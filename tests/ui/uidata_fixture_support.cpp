// The application object per test and the alert answerer.
#include "tests/ui/uidata_fixture.h"
#include "tests/platform/guisupport/label_text.h"

#include <Xm/Form.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>
#include <X11/IntrinsicP.h>

#include "app/CApplication.h"

namespace uidata {
namespace {

// Walks depth first, a form before what lies below it and ordinary children before popups. Xt
// destroys in two phases, so a widget marked being_destroyed can still be in its parent's list; it
// is skipped with its whole subtree.
void Collect(Widget w, std::vector<Widget>& forms) {
  if (w == nullptr || w->core.being_destroyed) return;
  if (XtIsSubclass(w, xmFormWidgetClass) && std::string(XtName(w)) == "CAlert" && IsShown(w))
    forms.push_back(w);
  if (XtIsComposite(w)) {
    CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
    for (Cardinal i = 0; i < c->composite.num_children; ++i) Collect(c->composite.children[i], forms);
  }
  // Dialog shells hang in the popup list and not among the composite children. Gadgets have no
  // core popup fields, hence the test for a real widget.
  if (XtIsWidget(w))
    for (Cardinal i = 0; i < w->core.num_popups; ++i) Collect(w->core.popup_list[i], forms);
}

// Gives the 1-based button number, or 0 when the form names no button or one that is not among the
// three.
int IndexOf(Widget form, Widget button) {
  for (int i = 1; i <= 3; ++i)
    if (button != nullptr && AlertButton(form, i) == button) return i;
  return 0;
}

}  // namespace

// IsViewable needs every ancestor mapped too, so a managed form in a popped-down shell does not
// count. The realized test comes first because an unrealized widget has no window to ask about.
bool IsShown(Widget w) {
  if (w == nullptr || !XtIsRealized(w)) return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attributes) == 0) return false;
  return attributes.map_state == IsViewable;
}

std::vector<Widget> ShownAlerts() {
  std::vector<Widget> forms;
  CApplication* app = CApplication::GetApplication();
  if (app != nullptr) Collect(app->GetTopLevel(), forms);
  return forms;
}

// With several alerts up, the last one in Collect's walk wins.
Widget FindShownAlert() {
  std::vector<Widget> forms = ShownAlerts();
  return forms.empty() ? nullptr : forms.back();
}

Widget AlertButton(Widget form, int index) {
  const char* names[] = {"*btn1", "*btn2", "*btn3"};
  if (index < 1 || index > 3) return nullptr;
  return XtNameToWidget(form, names[index - 1]);
}

SeenAlert ReadAlert(Widget form) {
  SeenAlert seen;
  char* title = nullptr;
  XtVaGetValues(XtParent(form), XmNtitle, &title, nullptr);
  seen.title = title != nullptr ? title : "";
  Widget message = XtNameToWidget(form, "*data_message");
  if (message != nullptr) {
    char* text = XmTextGetString(message);
    seen.message = text != nullptr ? text : "";
    // XmTextGetString hands out an allocated copy, freed once seen.message holds its own.
    XtFree(text);
  }
  for (int i = 1; i <= 3; ++i) {
    Widget button = AlertButton(form, i);
    // Unmanaged buttons leave no gap: with only btn1 and btn3 managed, buttons has two entries,
    // while defaultButton may still be 3.
    if (button != nullptr && XtIsManaged(button)) seen.buttons.push_back(qv::LabelText(button));
  }
  Widget defaultButton = nullptr, cancelButton = nullptr;
  XtVaGetValues(form, XmNdefaultButton, &defaultButton, XmNcancelButton, &cancelButton, nullptr);
  seen.defaultButton = IndexOf(form, defaultButton);
  seen.cancelButton = IndexOf(form, cancelButton);
  return seen;
}

bool ClickWidget(Widget w) {
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  return qv::ClickAt(w, width / 2, height / 2);
}

// Sends what a window manager sends when the user closes a window. With an empty event mask the
// server delivers the event to the client that created the window.
void SendDeleteWindow(Widget shell) {
  Display* display = XtDisplay(shell);
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = XtWindow(shell);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, XtWindow(shell), False, NoEventMask, &event);
  XFlush(display);
}

AlertAnswerer::AlertAnswerer(std::vector<int> answers, std::string screenshot)
    : answers_(std::move(answers)), screenshot_(std::move(screenshot)) {
  Arm();
}

AlertAnswerer::~AlertAnswerer() {
  // The pending timeout holds a raw pointer to this object, so it must not outlive it.
  if (timer_ != 0) XtRemoveTimeOut(timer_);
}

// An Xt timeout fires once, so Poll arms the next one as its last step.
void AlertAnswerer::Arm() { timer_ = XtAppAddTimeOut(qv::TestAppContext(), 20, Poll, this); }

// States: no alert yet (current_ null, looks_ 0); an alert shown for
// looks_ polls; answered (looks_ < 0) until the box is gone.
void AlertAnswerer::Poll(XtPointer clientData, XtIntervalId*) {
  AlertAnswerer* self = static_cast<AlertAnswerer*>(clientData);
  self->timer_ = 0;
  Widget form = FindShownAlert();
  // A box is told by its window as well: the next box's form may be given
  // the memory of the one just answered and destroyed.
  const Window window = form != nullptr ? XtWindow(form) : None;
  if (self->looks_ < 0) {
    if (form != self->current_ || window != self->currentWindow_) {
      self->current_ = nullptr;
      self->currentWindow_ = None;
      // Counting restarts at 0, so a box that follows at once is first noted by the next poll.
      self->looks_ = 0;
    } else if (--self->looks_ < -100) {
      // The click never reached the box: answer it through its button.
      ++self->fallbacks;
      // Reached after 100 polls, about two seconds, with the same box still up. A close request
      // (answer 0) falls back to the second button.
      Widget button = AlertButton(form, self->lastAnswer_ == 0 ? 2 : self->lastAnswer_);
      if (button != nullptr) XtCallCallbacks(button, XmNactivateCallback, nullptr);
      self->looks_ = -1;
    }
  } else if (form == nullptr) {
    self->current_ = nullptr;
    self->currentWindow_ = None;
    self->looks_ = 0;
  } else if (form != self->current_ || window != self->currentWindow_) {
    self->current_ = form;
    self->currentWindow_ = window;
    self->looks_ = 1;
  } else if (++self->looks_ >= 4) {
    self->seen.push_back(ReadAlert(form));
    if (self->seen.size() == 1 && !self->screenshot_.empty())
      qv::SaveScreenshot(XtWindow(XtParent(form)), self->screenshot_);
    if (self->onShown) self->onShown(form);
    // Once the given answers are used up, each further box gets its first button.
    int answer = 1;
    if (!self->answers_.empty()) {
      answer = self->answers_.front();
      self->answers_.erase(self->answers_.begin());
    }
    self->lastAnswer_ = answer;
    if (answer == 0)
      SendDeleteWindow(XtParent(form));
    else
      ClickWidget(AlertButton(form, answer));
    self->looks_ = -1;
  }
  self->Arm();
}

}  // namespace uidata

void UiDataTest::SetUp() {
  qv::GuiTest::SetUp();
  if (HasFatalFailure()) return;
  // The shell gets a window when realized but stays unmapped, so the application object starts on
  // a realized shell that is not on screen.
  XtVaSetValues(shell(), XmNwidth, 240, XmNheight, 120, XmNmappedWhenManaged, False, nullptr);
  XtRealizeWidget(shell());
  app_.reset(new CApplication(shell(), app(), 0, nullptr));
}

void UiDataTest::TearDown() {
  // The application was built on the fixture's shell and goes before the base class tears down.
  app_.reset();
  qv::GuiTest::TearDown();
}
