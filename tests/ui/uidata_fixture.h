// Ground for the tests of the progress windows and the Motif data object:
// the real application object over each test's shell, and a helper that
// answers the next alert from inside its own modal loop, as a user would,
// with the pointer (xdotool).
#ifndef QV_TESTS_UI_UIDATA_FIXTURE_H
#define QV_TESTS_UI_UIDATA_FIXTURE_H

#include "tests/platform/guisupport/gui_test.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CApplication.h"

namespace uidata {

// What an alert showed.
struct SeenAlert {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // labels of the managed buttons, btn1 first
  int defaultButton = 0;             // 1-3, 0 for none
  int cancelButton = 0;              // the form's cancel button, 1-3 or 0
};

// The form of the alert on the screen (the innermost when several are), or
// null.
Widget FindShownAlert();
// The forms of every alert on the screen, in the widget tree's order
// (boxes over one window in the order they were opened).
std::vector<Widget> ShownAlerts();
// The form's shell, its title, message and buttons.
SeenAlert ReadAlert(Widget form);
Widget AlertButton(Widget form, int index);  // 1-3
// Clicks the widget's middle with the pointer.
bool ClickWidget(Widget w);
// Sends the window manager's close (WM_DELETE_WINDOW) to the shell.
void SendDeleteWindow(Widget shell);
// True when the widget's window is mapped and viewable.
bool IsShown(Widget w);

// Answers alerts as they come up inside a modal loop: each alert, once it
// has been on the screen for a moment, is read, optionally pictured, and
// answered by the next action (a button 1-3 clicked with the pointer, or 0
// for the window manager's close). The alerts seen are kept. Polls with a
// toolkit time-out, removed on destruction.
class AlertAnswerer {
 public:
  explicit AlertAnswerer(std::vector<int> answers, std::string screenshot = "");
  ~AlertAnswerer();
  AlertAnswerer(const AlertAnswerer&) = delete;
  AlertAnswerer& operator=(const AlertAnswerer&) = delete;

  // Called with the alert's form just before it is answered.
  std::function<void(Widget form)> onShown;
  std::vector<SeenAlert> seen;
  // Answers that had to be given without the pointer because the click
  // did not reach the box.
  int fallbacks = 0;

 private:
  static void Poll(XtPointer self, XtIntervalId*);
  void Arm();
  std::vector<int> answers_;
  std::string screenshot_;
  XtIntervalId timer_ = 0;
  Widget current_ = nullptr;
  Window currentWindow_ = None;
  int looks_ = 0;
  int lastAnswer_ = 1;
};

}  // namespace uidata

// Each test gets the real application object over its own shell (realized,
// not mapped), deleted afterwards.
class UiDataTest : public qv::GuiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<CApplication> app_;
};

#endif
