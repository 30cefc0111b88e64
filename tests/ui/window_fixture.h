// Ground for the window tests: small windows over the real CWindow, with
// the application's command and window broadcasters, and a fixture that
// deletes whatever windows a test left open.
#ifndef QV_TESTS_UI_WINDOW_FIXTURE_H
#define QV_TESTS_UI_WINDOW_FIXTURE_H

#include "tests/ui/ui_fixture.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/CWindow.h"

// A main window as a subclass builds one: kind, owner, optional geometry,
// then create. Counts its activations.
class TestWindow : public CWindow {
 public:
  struct Options {
    uint32_t kind = kWindowNotSaved;
    bool reminder = false;
    bool agenda = false;
    uint8_t iconic = 0;
    WindowRect rect;
    VELAPI_xItemId owner{261, 1};
    uint32_t accessMode = 1;
    const char* title = nullptr;
  };
  explicit TestWindow(const char* name) : TestWindow(name, Options()) {}
  TestWindow(const char* name, const Options& options);
  ~TestWindow() override;

  CWindow* GetReminderWindow() override { return reminder_ ? this : nullptr; }
  CWindow* GetAgendaWindow() override { return agenda_ ? this : nullptr; }
  // Runs `onActivate` first when given.
  void Activate() override {
    if (onActivate) onActivate();
    ++activations;
  }
  void GetViewState(int16_t* first, int16_t* second) override;

  int activations = 0;
  std::function<void()> onActivate;
  int16_t viewState[2] = {-1, -1};
  // Set to true by the destructor when given (WindowTest::Open gives its
  // own).
  bool* deleted = nullptr;

 private:
  bool reminder_;
  bool agenda_;
};

class WindowTest : public UiTest {
 public:
  // Labels for the menu bar and the File pulldown, as resource lines.
  static void AddMenuLabels();
  // The program's fallback lines of the main tool bar's labels, anchored
  // at this program's class.
  static void AddToolbarLabels();

 protected:
  void SetUp() override;
  void TearDown() override;

  // A new window, shown and mapped; deleted by TearDown when still open.
  TestWindow* Open(const char* name,
                   const TestWindow::Options& options = TestWindow::Options(),
                   bool show = true);
  // Whether the window object still exists: the window most recently
  // opened at that address, as its destructor told (a window opened later
  // may be given the memory of one deleted, so the address alone says
  // nothing about a deleted window).
  bool IsOpen(TestWindow* window) const;
  // The names of a pulldown's managed children (or of all of them), in
  // order, with the labels of window-list entries as "window:<label>".
  static std::vector<std::string> ItemNames(Widget pulldown,
                                            bool managedOnly = true);

  std::vector<TestWindow*> windows_;
  // Set by each window's destructor, in the order of windows_.
  std::deque<bool> deleted_;
  std::vector<int> exits_;
};

#endif
