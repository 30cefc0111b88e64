// Ground for the clipboard and drag-and-drop tests: the application object
// over the test's shell, calserver with its sample data, Maren signed on
// with her sample week and tasks in the agenda cache, the import and export
// services installed and the clipboard set up on the test's shell.
#ifndef QV_TESTS_UI_TRANSFER_FIXTURE_H
#define QV_TESTS_UI_TRANSFER_FIXTURE_H

#include "tests/ui/ui_fixture.h"

#include <memory>
#include <string>
#include <vector>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "foundation/CMotifProfile.h"
#include "tests/lib/api/calserver_launcher.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace transfer {

// While one lives, what the toolkit allocates on this thread is not
// reported as leaked (Motif's clipboard and drag machinery keep records
// they never free).
struct ToolkitLeaksIgnored {
#if defined(__SANITIZE_ADDRESS__)
  ToolkitLeaksIgnored() { __lsan_disable(); }
  ~ToolkitLeaksIgnored() { __lsan_enable(); }
#endif
};

constexpr VELAPI_xItemId kMaren = {300, 1};
// Monday 14 December 2026 (minutes since 1991), and calserver's fixed clock.
constexpr uint32_t kWeek = 18908640;
constexpr uint32_t kClock = kWeek + 600;
constexpr uint16_t kMonday = kWeek / 1440 + 1;
constexpr uint16_t kSunday = kMonday + 6;

// Runs a program with arguments (no shell), feeding `input` to its
// standard input; its standard output, or "" when it failed.
std::string RunProgram(const std::vector<std::string>& args, const std::string& input = "",
                       bool* ok = nullptr);

}  // namespace transfer

class TransferTest : public UiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Maren's cached attendance of the sample event with this number.
  KDR_Event* Entry(uint32_t eventNumber);
  // Maren's cached tasks.
  std::vector<KDR_Task*> Tasks();
  // The titles of Maren's entries in the sample week as calserver has
  // them now (read again into the cache).
  std::vector<std::string> ServerTitles();
  KDR_SharedData* Cache() { return db_->GetSharedData(); }

  std::unique_ptr<CalServer> server_;
  std::unique_ptr<CMotifProfile> profile_;
  std::unique_ptr<PlainDatabase> db_;
};

#endif
