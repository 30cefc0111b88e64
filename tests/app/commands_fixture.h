// Ground for the command tests: the real application object over the
// test's shell in a temporary HOME, real windows (CWindow with its menu
// bar, tool box and status bar) that play the window kinds above app/ and
// count what the commands ask of them, a listener that records every
// command-state record, and recording command hooks.
#ifndef QV_TESTS_APP_COMMANDS_FIXTURE_H
#define QV_TESTS_APP_COMMANDS_FIXTURE_H

#include "tests/platform/guisupport/gui_test.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/CApplication.h"
#include "app/CommandHooks.h"
#include "data/CAgendaObjectBase.h"
#include "ui/CBaseMenu.h"
#include "ui/CWindow.h"
#include "ui/CDatabase.h"
#include "ui/Commands.h"

#ifndef CALSERVER_PATH
#define CALSERVER_PATH QV_BINARY_DIR "/server/calserver"
#endif
#include "tests/lib/api/calserver_launcher.h"

namespace cmdtest {

// Which window of the program a test window plays.
enum class Role { kPlain, kAgenda, kAddrBook, kEvent, kTask, kIntray };

class CommandWindow : public CWindow {
 public:
  CommandWindow(const char* name, uint32_t kind, Role role);
  // Leaves the list it was entered in (CommandTest::Track).
  ~CommandWindow() override;
  // A number no other test window of the process has: a test asks by it
  // whether a window is still open (CommandTest::IsOpen). Its address is no
  // answer once it was deleted: a window opened later may be given the
  // same memory.
  const uint64_t serial;
  CWindow* GetAgendaWindow() override { return role_ == Role::kAgenda ? this : nullptr; }
  CWindow* GetAddrBookWindow() override { return role_ == Role::kAddrBook ? this : nullptr; }
  CWindow* GetEventWindow() override { return role_ == Role::kEvent ? this : nullptr; }
  CWindow* GetTaskWindow() override { return role_ == Role::kTask ? this : nullptr; }
  CWindow* GetIntrayWindow() override { return role_ == Role::kIntray ? this : nullptr; }
  CAgendaObjectBase* GetCurrentObject() override { return view; }
  // Every call of the operations below, by name ("Cut", "Iconify" ...).
  std::map<std::string, int> calls;
  void Cut() override { ++calls["Cut"]; }
  void Copy() override { ++calls["Copy"]; }
  void Paste() override { ++calls["Paste"]; }
  void ToggleMainToolbar() override { ++calls["ToggleMainToolbar"]; }
  void ToggleStatusBar() override { ++calls["ToggleStatusBar"]; }
  void HelpOverview() override { ++calls["HelpOverview"]; }
  void NewTask() override { ++calls["NewTask"]; }
  void Print() override { ++calls["Print"]; }
  void DeleteEntry() override { ++calls["DeleteEntry"]; }
  void Iconify() override;
  void Deiconify() override;
  void Raise() override;
  // Called when the window is asked to delete itself, before it does.
  std::function<void()> onDelete;
  void DeleteWindow() override {
    if (onDelete) onDelete();
    CWindow::DeleteWindow();
  }
  // Records the window broadcasts it hears (88 with the book id).
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  std::vector<std::string> heard;
  bool iconified = false;
  CAgendaObjectBase* view = nullptr;

 private:
  friend class CommandTest;
  Role role_;
  std::vector<CommandWindow*>* list_ = nullptr;
};

// A selection owner that counts its deletions.
class CountingView : public CAgendaObjectBase {
 public:
  void DeleteSelection() override { ++deletions; }
  int deletions = 0;
};

// Records every command-state record it hears (messages 70-74).
class StateRecorder : public CBaseMenu {
 public:
  Widget GetWidgetForCommand(uint32_t) override { return nullptr; }
  void RefreshHook() override {}
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  struct Seen {
    uint32_t message;
    CommandState state;
    std::string label;
  };
  std::vector<Seen> records;
};

// What an alert box showed.
struct SeenAlert {
  std::string message;
  std::vector<std::string> buttons;  // managed buttons, btn1 first
  int defaultButton = 0;             // 1-3, 0 for none
};

// Answers the alert boxes that come up inside their modal loops: each box
// is read, then its button `answers[i]` (1-3) is clicked with the pointer
// (1 when the answers ran out). Polls with a toolkit time-out.
class AlertAnswerer {
 public:
  explicit AlertAnswerer(std::vector<int> answers);
  ~AlertAnswerer();
  AlertAnswerer(const AlertAnswerer&) = delete;
  AlertAnswerer& operator=(const AlertAnswerer&) = delete;
  std::vector<SeenAlert> seen;

 private:
  static void Poll(XtPointer self, XtIntervalId*);
  std::vector<int> answers_;
  XtIntervalId timer_ = 0;
  Widget current_ = nullptr;
  Window currentWindow_ = None;
  int looks_ = 0;
  int last_ = 1;
};

// One call that reached a hook: its name and its arguments as text.
struct HookCall {
  std::string hook;
  std::string args;
  bool operator==(const HookCall& o) const { return hook == o.hook && args == o.args; }
};
std::ostream& operator<<(std::ostream& out, const HookCall& call);

class CommandTest : public qv::GuiTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  CommandWindow* Open(const char* name, uint32_t kind = kWindowNotSaved,
                      Role role = Role::kPlain);
  // Runs the ProcessCommand action on a widget as a key binding would.
  static void Process(Widget w, const char* name, Cardinal count = 1);
  // Fills every hook with a recorder into `calls`; window openers make a
  // test window of the kind asked for.
  void RecordHooks();
  // Enters a test window in `windows_`, which it leaves when deleted.
  CommandWindow* Track(CommandWindow* window);
  // Whether the window with this serial number is still open.
  bool IsOpen(uint64_t serial) const;

  CApplication* app_ = nullptr;
  // The test windows still open, oldest first.
  std::vector<CommandWindow*> windows_;
  std::vector<int> exits_;
  std::vector<HookCall> calls_;
  std::string home_;
  // Answers of the recording hooks.
  bool dialogAnswer_ = true;
  int windowOpAnswer_ = 0;
};

// The same, with calserver over the sample data and the data object over
// the client profile (also the application's profile).
class ServerCommandTest : public CommandTest {
 protected:
  // Starts calserver with `extra` data lines and signs on as Maren (300:1).
  void SignOn(const std::vector<std::string>& extra = {});
  // Signs on again (after a Disconnect) as another user.
  void SignOnAs(const VELAPI_xItemId& item, const char* password);
  // A local store of the signed-on user made in HOME/store/, the
  // session's off-line path naming it.
  void MakeLocalStore();
  void TearDown() override;

  std::unique_ptr<CalServer> server_;
  CDatabase* db_ = nullptr;
};

std::string Id(const VELAPI_xItemId& id);

}  // namespace cmdtest

#endif
