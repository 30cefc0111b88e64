// Ground for the UI framework's GUI tests: the real application object over
// the fixture's shell (with a private HOME for the profile), and a watcher
// that finds the alert a modal loop shows, records what it shows and
// answers it from a time-out inside that loop.
#ifndef QV_TESTS_UI_UI_FIXTURE_H
#define QV_TESTS_UI_UI_FIXTURE_H

#include "tests/platform/guisupport/gui_test.h"
#include "tests/platform/guisupport/label_text.h"

#include <deque>
#include <string>
#include <vector>

#include "app/CApplication.h"
#include "data/KDR_Database.h"

// The application object with its session work recorded.
class TestApplication : public CApplication {
 public:
  TestApplication(Widget topLevel, XtAppContext context)
      : CApplication(topLevel, context, 0, nullptr) {}
  void StopSessionServices() override { ++stops; }
  int stops = 0;
};

class UiTest : public qv::GuiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  TestApplication* application() const { return app_; }
  // A new application object (which reads the resources again).
  void RecreateApplication();
  const std::string& home() const { return home_; }

 private:
  TestApplication* app_ = nullptr;
  std::string home_;
  std::string oldHome_;
};

// The data-access object with its dialogs answered plainly: these tests
// look only at the reports.
class PlainDatabase : public KDR_Database {
 public:
  explicit PlainDatabase(KDR_Profile* profile)
      : KDR_Database("Quorvane Calendar test", "Linux x86_64", profile) {}
  bool GetDefaultPageForward() override { return false; }
  bool GetDefaultPageBackward() override { return false; }
  bool AskConflicts(const VELAPI_xInstanceId&, BK_LIST, uint32_t, uint32_t) override {
    return false;
  }
  bool RunChangePassword(uint32_t) override { return false; }
  bool ChooseNode(const KDR_String&, BK_LIST, uint16_t&) override { return false; }
  void ShowDataError(int) override {}
  bool AskYesNo(uint16_t) override { return false; }
  void ShowWarningText(const KDR_String&) override {}
  void ShowWarning(uint16_t) override {}
  void ShowUsers(KDR_ItemSet&, uint16_t, uint16_t) override {}
};

// What one alert showed.
struct SeenAlert {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // labels of the managed buttons
  int left[3] = {0, 0, 0};           // x of btn1, btn2, btn3
  int width[3] = {0, 0, 0};
  int defaultButton = 0;             // 1-3, 0 for none
  int cancelButton = 0;
  int formWidth = 0;
  bool iconSet = false;
  bool modal = false;
};

// How a watched alert is answered.
struct AlertAnswer {
  enum Way { kActivate, kWindowManagerClose, kXdotoolClick, kXdotoolKey };
  Way way = kActivate;
  int button = 1;          // for kActivate and kXdotoolClick
  std::string key;         // for kXdotoolKey ("Return", "Escape")
  std::string screenshot;  // saved before answering when not empty
};

// Watches for alerts while it lives: each one that appears is recorded and
// answered with the next queued answer.
class AlertWatcher {
 public:
  explicit AlertWatcher(Widget root);
  ~AlertWatcher();
  AlertWatcher& Then(const AlertAnswer& answer);
  AlertWatcher& ThenPress(int button) { return Then({AlertAnswer::kActivate, button, "", ""}); }

  std::vector<SeenAlert> seen;

 private:
  static void Poll(XtPointer self, XtIntervalId*);
  static void Forget(Widget, XtPointer self, XtPointer);
  void Schedule();

  Widget root_;
  XtIntervalId timer_ = 0;
  std::deque<AlertAnswer> answers_;
  Widget answered_ = nullptr;  // the message widget of the alert answered last
};

// Sends the window manager's close request (a WM_PROTOCOLS client message
// with WM_DELETE_WINDOW) to the shell's window through the X server.
void SendDeleteWindow(Widget shell);
// The label text of a Motif label or button.
using qv::LabelText;

#endif
