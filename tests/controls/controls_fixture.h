// The controls' GUI tests: a form in the test shell to hold the controls,
// a listener that records every message with its parameter, and helpers
// that type and click with the real pointer and keyboard.
#ifndef QV_TESTS_CONTROLS_CONTROLS_FIXTURE_H
#define QV_TESTS_CONTROLS_CONTROLS_FIXTURE_H

#include "tests/platform/guisupport/gui_test.h"

#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/CListener.h"

class RecordingListener : public CListener {
 public:
  void ListenToMessage(uint32_t message, uintptr_t param) override {
    heard.emplace_back(message, param);
  }
  int Count(uint32_t message) const {
    int n = 0;
    for (const auto& m : heard) n += m.first == message ? 1 : 0;
    return n;
  }
  int CountFrom(uint32_t message, const void* param) const {
    int n = 0;
    for (const auto& m : heard)
      n += m.first == message && m.second == reinterpret_cast<uintptr_t>(param) ? 1 : 0;
    return n;
  }
  // Every message heard was `message` with `param`.
  bool OnlyFrom(uint32_t message, const void* param) const {
    for (const auto& m : heard)
      if (m.first != message || m.second != reinterpret_cast<uintptr_t>(param)) return false;
    return true;
  }
  void Clear() { heard.clear(); }
  std::vector<std::pair<uint32_t, uintptr_t>> heard;
};

class ControlsTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    qv::GuiTest::SetUp();
    form_ = XtVaCreateManagedWidget("form", xmRowColumnWidgetClass, shell(), XmNorientation,
                                    XmVERTICAL, nullptr);
  }
  Widget form() const { return form_; }

  // Shows the shell and waits for `w` to be viewable.
  void Show(Widget w) { ASSERT_TRUE(qv::ShowAndWait(w)); }

  // Clicks into `w` (giving it the keyboard focus) and types `text`.
  static void ClickAndType(Widget w, const std::string& text) {
    ASSERT_TRUE(qv::ClickAt(w, 4, 4));
    qv::ProcessPending();
    Type(text);
  }
  static void Type(const std::string& text) {
    ASSERT_TRUE(qv::Xdotool({"type", "--delay", "30", text}));
    qv::Settle();
  }
  static void Key(const std::string& key) {
    ASSERT_TRUE(qv::Xdotool({"key", key}));
    qv::Settle();
  }
  static void Click(Widget w, int x = 5, int y = 5) {
    ASSERT_TRUE(qv::ClickAt(w, x, y));
    qv::Settle();
  }

  static std::string Text(Widget text) {
    char* value = XmTextFieldGetString(text);
    std::string out = value != nullptr ? value : "";
    XtFree(value);
    return out;
  }

 private:
  Widget form_ = nullptr;
};

#endif
