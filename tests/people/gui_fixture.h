// The Motif side's ground: the GUI fixture's shell with the application
// object on it, the fallback resources of the program (anchored at the test
// program's class), calserver and the database over a profile of the
// test's own.
#ifndef QV_TESTS_PEOPLE_GUI_FIXTURE_H
#define QV_TESTS_PEOPLE_GUI_FIXTURE_H

#include "tests/platform/guisupport/gui_test.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CApplication.h"
#include "foundation/CMotifProfile.h"
#include "tests/people/people_fixture.h"

// Steps run one after another from inside a dialog's own modal loop, each
// a little after the one before was handled. A step's input (xdotool's keys
// and clicks) reaches the dialog as events; Xt hands a due timer out before
// them, so on a loaded machine (memcheck, other programs at once) the next
// step could run before the dialog had seen the last one's input. A step
// therefore waits, letting the loop go on, until a round trip to the X
// server leaves no event waiting (10 s at most, for a window that keeps
// drawing).
class Script {
 public:
  Script(XtAppContext app, std::vector<std::function<void()>> steps)
      : app_(app), steps_(std::move(steps)) {}
  void Start(unsigned long delay = 400) { XtAppAddTimeOut(app_, delay, Next, this); }
  size_t done() const { return next_; }

 private:
  static void Next(XtPointer data, XtIntervalId*) {
    Script* s = static_cast<Script*>(data);
    if (s->next_ >= s->steps_.size()) return;
    if (qv::InputWaiting() && s->waits_ < qv::kInputWaits) {
      ++s->waits_;
      XtAppAddTimeOut(s->app_, qv::kInputWaitMs, Next, s);
      return;
    }
    s->waits_ = 0;
    s->steps_[s->next_++]();
    if (s->next_ < s->steps_.size()) XtAppAddTimeOut(s->app_, 300, Next, s);
  }
  XtAppContext app_;
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
  int waits_ = 0;
};

class PeopleGuiTest : public qv::GuiTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // calserver with its sample, the profile with these extra lines.
  void StartServer(const std::string& profileLines = "");
  std::string Key(const char* key);

  CApplication* application_ = nullptr;
  std::unique_ptr<CalServer> server_;
  std::unique_ptr<CMotifProfile> profile_;
  PeopleDatabase* db_ = nullptr;
};

#endif
