// The session-dialog tests' ground (session_fixture.h).
#include "tests/app/session/session_fixture.h"

#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <X11/IntrinsicP.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "data/KDR_Database.h"
#include "ui/CDatabaseHooks.h"
#include "foundation/KDR_String.h"

#ifndef CALSERVER_PATH
#define CALSERVER_PATH QV_BINARY_DIR "/server/calserver"
#endif
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

// The services in force are remembered before this object takes their place, so the destructor can
// put them back. Nested logs must therefore be destroyed in reverse order of creation.
ReportLog::ReportLog() : previous_(&KDR_GetAppServices()) { KDR_SetAppServices(this); }
ReportLog::~ReportLog() { KDR_SetAppServices(previous_); }

// The report becomes an entry with code 0, which is how a case tells it from one made through
// ReportError.
bool ReportLog::ReportInternalError(const char* module, int label) {
  entries.push_back({module, label, 0});
  return false;
}

bool ReportLog::ReportError(const char* file, int label, uint32_t code) {
  entries.push_back({file, label, code});
  return false;
}

// A step not done within this bound is stuck (a window that never came, a
// key that never arrived): the case fails there and the program ends, since
// the modal loop that runs the script would otherwise wait for ever. The
// bound is far above what any step takes, also under memcheck.
constexpr int kStepBoundSeconds = 600;

// Nothing runs here: the first step is asked from Tick, once some toolkit loop dispatches the
// time-out. The time-out holds this object's address, so the script must stay where it was built.
UiScript::UiScript(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
  stepStart_ = time(nullptr);
  timer_ = XtAppAddTimeOut(qv::TestAppContext(), 50, Tick, this);
}

UiScript::~UiScript() {
  // A pending time-out would otherwise call Tick on a destroyed script.
  if (timer_ != 0) XtRemoveTimeOut(timer_);
}

void UiScript::Tick(XtPointer clientData, XtIntervalId*) {
  UiScript* self = static_cast<UiScript*>(clientData);
  // A time-out that has fired is gone from the toolkit, so its id must not be left for the
  // destructor to remove.
  self->timer_ = 0;
  // The last step's keys and clicks are handled before the next step looks.
  if (self->next_ < self->steps_.size() && qv::InputWaiting() &&
      self->waits_ < qv::kInputWaits) {
    // Postponed ticks are counted so that input which never drains cannot hold the script up:
    // after kInputWaits of them the step is asked anyway, and the count starts again.
    ++self->waits_;
    self->timer_ = XtAppAddTimeOut(qv::TestAppContext(), qv::kInputWaitMs, Tick, self);
    return;
  }
  self->waits_ = 0;
  // The next time-out is set only after the step returns, so a step that itself enters a modal
  // loop stops the script until that loop ends.
  if (self->next_ < self->steps_.size() && self->steps_[self->next_]()) {
    ++self->next_;
    self->stepStart_ = time(nullptr);
    // The index has already moved on, so the first step prints as 1.
    if (getenv("QV_SCRIPT_TRACE") != nullptr) fprintf(stderr, "step %zu done\n", self->next_);
  } else if (self->next_ < self->steps_.size() &&
             time(nullptr) - self->stepStart_ > kStepBoundSeconds) {
    ADD_FAILURE() << "UI script step " << self->next_ + 1 << " of " << self->steps_.size()
                  << " not done within " << kStepBoundSeconds << " s";
    // _Exit runs no exit handlers and flushes no streams, so the failure text has to be pushed out
    // first.
    fflush(nullptr);
    std::_Exit(1);
  }
  if (self->next_ < self->steps_.size())
    self->timer_ = XtAppAddTimeOut(qv::TestAppContext(), 50, Tick, self);
}

bool TypeText(const std::string& text) {
  return qv::Xdotool({"type", "--delay", "30", text});
}

bool PressKey(const char* key) { return qv::Xdotool({"key", key}); }

bool Viewable(Widget w) {
  // An unrealized widget has no window to ask the server about.
  if (w == nullptr || !XtIsRealized(w)) return false;
  XWindowAttributes a;
  if (!XGetWindowAttributes(XtDisplay(w), XtWindow(w), &a)) return false;
  // A window that is mapped under an unmapped ancestor is IsUnviewable, so a form in a hidden
  // shell does not count as shown.
  return a.map_state == IsViewable;
}

namespace {
Widget g_root = nullptr;

// Searches depth first, children before pop-ups. A match that is not viewable does not end the
// search, so a hidden form does not mask a shown one of the same name.
Widget Find(Widget w, const char* name) {
  // Xt destroys in two phases, and a widget marked in the first can still be in the tree.
  if (w == nullptr || w->core.being_destroyed) return nullptr;
  if (XtIsWidget(w) && !XtIsShell(w) && std::strcmp(XtName(w), name) == 0 && Viewable(w))
    return w;
  if (XtIsComposite(w)) {
    CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
    for (Cardinal i = 0; i < c->composite.num_children; ++i)
      if (Widget found = Find(c->composite.children[i], name)) return found;
  }
  for (Cardinal i = 0; i < w->core.num_popups; ++i)
    if (Widget found = Find(w->core.popup_list[i], name)) return found;
  return nullptr;
}
}  // namespace

Widget FindShownForm(const char* name, Widget root) {
  return Find(root != nullptr ? root : g_root, name);
}

void SessionTest::SetUp() {
  UiDataTest::SetUp();
  // A fatal assertion in the base only returns from the base's own SetUp, so it has to be checked
  // for here.
  if (HasFatalFailure()) return;
  g_root = shell();
  const char* old = getenv("HOME");
  oldHome_ = old != nullptr ? old : "";
  // mkdtemp writes the final name over the X's, hence a writable array.
  char dir[] = "/tmp/qvsessXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  home_ = dir;
  setenv("HOME", home_.c_str(), 1);
  CDatabaseHooks::Get().Clear();
  qv::AddResourceLines({"*btn_ok.labelString: OK", "*btn_cancel.labelString: Cancel",
                        "*btn_help.labelString: Help"});
}

void SessionTest::TearDown() {
  if (db_ != nullptr) {
    // A case may have stopped the server or disconnected already; an int thrown here must not keep
    // the object from being deleted.
    try {
      db_->Disconnect();
    } catch (int) {
    }
    delete db_;
    db_ = nullptr;
  }
  // The data object was created over this profile, so the profile goes after it.
  profile_.reset();
  server_.reset();
  CDatabaseHooks::Get().Clear();
  g_root = nullptr;
  if (!home_.empty()) {
    int ignored = std::system(("rm -rf '" + home_ + "'").c_str());
    (void)ignored;
  }
  setenv("HOME", oldHome_.c_str(), 1);
  UiDataTest::TearDown();
}

void SessionTest::StartServer(const std::vector<std::string>& extraLines,
                              const std::string& profileLines) {
  server_.reset(new CalServer({"--clock", std::to_string(kSampleClock)}));
  {
    // The inner scope closes the output file, so all lines are on disk before the server starts.
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
    std::ofstream out(server_->DataFile());
    out << in.rdbuf();
    for (const std::string& line : extraLines) out << line << "\n";
  }
  // On failure this returns with db_ still null, so a caller that goes on to use db_ must check
  // for a fatal failure first.
  ASSERT_TRUE(server_->Start());
  profile_.reset(new CMotifProfile(KDR_String(server_->Profile(false, profileLines).c_str())));
  db_ = CDatabase::Create("Quorvane Calendar test", "Linux x86_64", profile_.get());
}

void SessionTest::SignOn(const VELAPI_xItemId& who, const char* password) {
  db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
  db_->SchedBaseOpenForItem(who, KDR_String(password));
  db_->TimeZonesLoad();
}

bool SessionTest::CanSignOn(const VELAPI_xItemId& who, const char* password) {
  BA_PTR session = nullptr;
  uint32_t rc = ConnectAndSignOn(&session, profile_->GetFileName(), who, password);
  // A refused sign-on can still leave a connection, so closing depends on the session and not on
  // the result.
  if (session != nullptr) SessionDisconnect(&session);
  return rc == 0;
}

void SessionTest::MakeLocalStore() {
  std::string store = home_ + "/store";
  // mkdir fails on an existing directory, so a case can make the store only once.
  ASSERT_EQ(mkdir(store.c_str(), 0700), 0);
  // The preferences come first because the store is created at the path read back from them.
  db_->StoreOfflinePrefs(KDR_String(store.c_str()));
  db_->CreateLocalStore(db_->GetOfflinePath());
}

void SessionTest::OpenOwnStore() {
  ASSERT_NO_FATAL_FAILURE(MakeLocalStore());
  db_->Disconnect();
  db_->ConnectToLST();
  db_->SchedBaseOpenForItem(kMaren, KDR_String("maren-sample"));
  ASSERT_TRUE(db_->IsOffline());
}

uint32_t SessionTest::ProfileULong(const char* key, uint32_t def) {
  // A separate reader over the same file shows what was written there, not what profile_ holds in
  // memory.
  CMotifProfile reader(KDR_String(profile_->GetFileName()));
  reader.SetSection("BKSCHED");
  return reader.GetULong(key, def);
}

std::string SessionTest::ProfileString(const char* key) {
  CMotifProfile reader(KDR_String(profile_->GetFileName()));
  reader.SetSection("BKSCHED");
  KDR_String value;
  reader.GetString(key, value, "");
  return value.GetBuffer();
}
