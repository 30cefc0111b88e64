// Ground for the session-dialog tests: the real application object and the
// Motif data object over a private HOME, calserver started from the sample
// (with extra lines when a test needs them), a recorder of the error
// reports for the headless logic tests, and a script that drives a modal
// dialog from inside its own loop, step by step, with the real pointer and
// keyboard (xdotool).
#ifndef QV_TESTS_APP_SESSION_SESSION_FIXTURE_H
#define QV_TESTS_APP_SESSION_SESSION_FIXTURE_H

#include "tests/ui/uidata_fixture.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CMotifProfile.h"
#include "foundation/KDR_AppServices.h"
#include "lib/api/velapi_types.h"
#include "ui/CDatabase.h"

#ifndef CALSERVER_PATH
#define CALSERVER_PATH QV_BINARY_DIR "/server/calserver"
#endif
#include "tests/lib/api/calserver_launcher.h"

#include "tests/lib/api/api_test_util.h"  // kMaren

constexpr VELAPI_xItemId kTobin = {301, 1};
constexpr VELAPI_xItemId kIlse = {302, 1};
// The sample week's clock (minutes since 1991).
constexpr uint32_t kSampleClock = 18908640 + 600;

// Error reports recorded instead of shown (installed for its lifetime).
class ReportLog : public KDR_AppServices {
 public:
  ReportLog();
  ~ReportLog() override;
  bool ReportInternalError(const char* module, int label) override;
  bool ReportError(const char* file, int label, uint32_t code) override;
  struct Entry {
    std::string module;
    int label;
    uint32_t code;  // 0 for an internal error
  };
  std::vector<Entry> entries;

 private:
  KDR_AppServices* previous_;
};

// Steps run one after the other from toolkit time-outs, so that they run
// inside a modal loop: a step answers true when it is done, false to be
// asked again at the next tick. A step is not asked while input sent
// before it still waits to be handled. Unfinished steps are dropped when the
// script is destroyed. A step not done within ten minutes fails the case
// and ends the program.
class UiScript {
 public:
  explicit UiScript(std::vector<std::function<bool()>> steps);
  ~UiScript();
  UiScript(const UiScript&) = delete;
  UiScript& operator=(const UiScript&) = delete;
  bool Finished() const { return next_ >= steps_.size(); }
  size_t Done() const { return next_; }

 private:
  static void Tick(XtPointer self, XtIntervalId*);
  std::vector<std::function<bool()>> steps_;
  size_t next_ = 0;
  int waits_ = 0;
  time_t stepStart_ = 0;
  XtIntervalId timer_ = 0;
};

// Text typed with the real keyboard into the window under the pointer.
bool TypeText(const std::string& text);
bool PressKey(const char* key);
// True when the widget is realized and its window viewable.
bool Viewable(Widget w);
// The shown dialog form named `name` below `root` (the test's shell when
// null), or null.
Widget FindShownForm(const char* name, Widget root = nullptr);

class SessionTest : public UiDataTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // calserver from the sample with `extraLines` appended, and the data
  // object over a client profile for it (with `profileLines`).
  void StartServer(const std::vector<std::string>& extraLines = {},
                   const std::string& profileLines = "");
  void SignOn(const VELAPI_xItemId& who = kMaren, const char* password = "maren-sample");
  // True when a second connection signs on as `who` with `password`.
  bool CanSignOn(const VELAPI_xItemId& who, const char* password);
  // A local store of the signed-on user made in HOME/store, the off-line
  // preferences naming it.
  void MakeLocalStore();
  // The same, then the session moved onto it on its own (no server kept
  // to go back to): signed on to the store as Maren.
  void OpenOwnStore();

  // The profile's value of a key in section BKSCHED (def when missing).
  uint32_t ProfileULong(const char* key, uint32_t def);
  std::string ProfileString(const char* key);

  std::string home_;
  std::string oldHome_;
  std::unique_ptr<CalServer> server_;
  std::unique_ptr<CMotifProfile> profile_;
  CDatabase* db_ = nullptr;
};

#endif
