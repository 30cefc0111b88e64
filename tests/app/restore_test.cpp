// The window list against calserver: the window restore from a profile in
// a temporary HOME (entries skipped, designate rights, the window limit,
// the in-tray and the user's own agenda added), CLOSEWINDOW's sensitivity,
// the refresh timer and the 120-minute timer.
#include "tests/app/commands_fixture.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CWindowListSession.h"
#include "foundation/CMotifProfile.h"
#include "ui/CTimer.h"

namespace {

using cmdtest::HookCall;
using cmdtest::Role;

class Restore : public cmdtest::ServerCommandTest {
 protected:
  // Writes the saved window entries.
  void SaveEntries(const std::vector<std::string>& entries) {
    CMotifProfile* profile = app_->GetProfile();
    profile->SetSection("Frame Pos (Motif)");
    profile->SetUShort("Count", static_cast<uint16_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
      profile->SetString(("Window" + std::to_string(i)).c_str(), entries[i].c_str());
  }
  std::vector<HookCall> Opened() const {
    std::vector<HookCall> opened;
    for (const HookCall& call : calls_)
      if (call.hook.compare(0, 4, "open") == 0) opened.push_back(call);
    return opened;
  }
  int ShownWindows() const {
    int shown = 0;
    for (cmdtest::CommandWindow* w : windows_)
      if (XtIsRealized(w->GetShell())) {
        XWindowAttributes a;
        XGetWindowAttributes(XtDisplay(w->GetShell()), XtWindow(w->GetShell()), &a);
        if (a.map_state != IsUnmapped) ++shown;
      }
    return shown;
  }
};

// Saved address-book and group entries open nothing, also as the switch
// between server and local store reopens the windows it closed; the
// entries around them open as they would.
TEST_F(Restore, AddressBookAndGroupEntriesOpenNothing) {
  SignOn({});
  RecordHooks();
  SaveEntries({
      "9,300,1,1,0,10,20,600,400,4096,450",  // a book
      "4,300,1,1,0,30,40,600,400,-1,-1",     // Maren's week
      "6,300,1,1,0,10,20,600,400,-1,-1",     // a group window
      "9,300,1,1,1,50,60,700,500,4098,300",  // another book, iconic
  });
  app_->RestoreWindows(false);
  std::vector<HookCall> want = {
      {"openAgendaWindow",
       "kind=4 owner=300:1 ownerKind=1 iconic=0 show=0 rect=30,40,600,400 state=-1,-1 "
       "key=Window1"},
      {"openIntrayWindow",
       "kind=2 owner=300:1 ownerKind=1 iconic=0 show=0 rect=0,0,0,0 state=-1,-1 key="},
  };
  EXPECT_EQ(Opened(), want);
}

TEST_F(Restore, SavedEntriesAreCheckedAndReopened) {
  // Tobin (301) grants Maren every designate right of both kinds, Ilse
  // (302) only part of them.
  SignOn({"right\tgrantor=301:1\tgrantee=300:1\ttype=2\tbits=" + std::to_string(0x3C0F00),
          "right\tgrantor=302:1\tgrantee=300:1\ttype=2\tbits=" + std::to_string(0x3C0700)});
  RecordHooks();
  SaveEntries({
      "4,301,1,1,0,10,20,600,400,-1,-1",  // Tobin's week, as saved
      "4,301,1,1,0,10,20,600,400,-1",     // ten numbers
      "8,301,1,1,0,10,20,600,400,-1,-1",  // no such kind
      "4,301,1,3,0,10,20,600,400,-1,-1",  // no such owner kind
      "6,301,1,1,0,10,20,600,400,-1,-1",  // group windows are not reopened
      "9,300,1,1,0,10,20,600,400,3,1",    // nor address books
      "3,999,1,1,0,10,20,600,400,-1,-1",  // an owner that is gone
      "7,300,1,1,1,5,6,300,200,2,3",      // Maren's tasks, iconic
      "2,300,1,1,0,40,50,500,300,-1,-1",  // the in-tray
      "3,301,1,2,0,0,0,500,300,-1,-1",    // designate of Tobin: every right
      "5,302,1,2,0,0,0,500,300,-1,-1",    // designate of Ilse: some
  });
  app_->RestoreWindows(false);

  std::vector<HookCall> want = {
      {"openAgendaWindow",
       "kind=4 owner=301:1 ownerKind=1 iconic=0 show=0 rect=10,20,600,400 state=-1,-1 "
       "key=Window0"},
      {"openTaskWindow",
       "kind=7 owner=300:1 ownerKind=1 iconic=1 show=0 rect=5,6,300,200 state=2,3 key=Window7"},
      {"openIntrayWindow",
       "kind=2 owner=300:1 ownerKind=1 iconic=0 show=0 rect=40,50,500,300 state=-1,-1 "
       "key=Window8"},
      {"openAgendaWindow",
       "kind=5 owner=302:1 ownerKind=2 iconic=0 show=0 rect=0,0,500,300 state=-1,-1 "
       "key=Window10"},
      // Only other users' agendas came back: the user's own is added.
      {"openAgendaWindow",
       "kind=3 owner=300:1 ownerKind=1 iconic=0 show=0 rect=0,0,0,0 state=-1,-1 key="},
  };
  EXPECT_EQ(Opened(), want);
  std::vector<std::string> splashes;
  for (const HookCall& call : calls_)
    if (call.hook == "setSplashText") splashes.push_back(call.args);
  EXPECT_EQ(splashes, (std::vector<std::string>{"Loading a Week View...", "Loading a Task View...",
                                                "Loading your Intray...",
                                                "Loading a Month View..."}));
  // The remembered in-tray is the restored one; every window is shown.
  ASSERT_NE(app_->GetIntrayWindow(), nullptr);
  EXPECT_EQ(app_->GetIntrayWindow()->GetWindowKind(), uint32_t(kWindowIntray));
  EXPECT_TRUE(qv::WaitUntil([&] { return ShownWindows() == 5; }));

  // The session objects: made once, the timers running.
  EXPECT_TRUE(app_->IsRefreshTimerArmed());
  ASSERT_NE(CWindowListSession::Get().itemListTimer, nullptr);
  EXPECT_TRUE(CWindowListSession::Get().itemListTimer->IsRunning());
  app_->RestoreWindows(true);
  int starts = 0;
  for (const HookCall& call : calls_) starts += call.hook == "startSessionFrames";
  EXPECT_EQ(starts, 1);

  // StopSessionServices ends them; an in-tray window that goes away is
  // forgotten.
  app_->StopSessionServices();
  EXPECT_FALSE(app_->IsRefreshTimerArmed());
  EXPECT_EQ(CWindowListSession::Get().itemListTimer, nullptr);
  EXPECT_EQ(calls_.back(), (HookCall{"stopSessionFrames", ""}));
  delete app_->GetIntrayWindow();
  EXPECT_EQ(app_->GetIntrayWindow(), nullptr);
}

// Saved windows whose owner the server refuses with another code than
// "no such item" (here: owners on nodes the server does not serve) are
// left out; the refusal is shown once, and the other windows still open.
TEST_F(Restore, AWindowTheServerRefusesIsLeftOutAndTheOthersOpen) {
  SignOn();
  RecordHooks();
  SaveEntries({
      "4,301,1,1,0,10,20,600,400,-1,-1",  // Tobin's week
      "3,301,7,1,0,0,0,500,300,-1,-1",    // an owner on node 7
      "5,302,9,1,0,0,0,500,300,-1,-1",    // and one on node 9: the same refusal
      "7,300,1,1,0,5,6,300,200,2,3",      // Maren's tasks
  });
  cmdtest::AlertAnswerer answerer({1, 1, 1});
  app_->RestoreWindows(false);
  std::vector<HookCall> want = {
      {"openAgendaWindow",
       "kind=4 owner=301:1 ownerKind=1 iconic=0 show=0 rect=10,20,600,400 state=-1,-1 "
       "key=Window0"},
      {"openTaskWindow",
       "kind=7 owner=300:1 ownerKind=1 iconic=0 show=0 rect=5,6,300,200 state=2,3 key=Window3"},
      {"openIntrayWindow",
       "kind=2 owner=300:1 ownerKind=1 iconic=0 show=0 rect=0,0,0,0 state=-1,-1 key="},
      {"openAgendaWindow",
       "kind=3 owner=300:1 ownerKind=1 iconic=0 show=0 rect=0,0,0,0 state=-1,-1 key="},
  };
  EXPECT_EQ(Opened(), want);
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_FALSE(answerer.seen[0].message.empty());
  EXPECT_TRUE(qv::WaitUntil([&] { return ShownWindows() == 4; }));
}

TEST_F(Restore, OwnAgendaReopenedAddsNoDefault) {
  SignOn();
  RecordHooks();
  SaveEntries({"5,300,1,1,0,10,20,600,400,-1,-1"});
  app_->RestoreWindows(false);
  std::vector<HookCall> want = {
      {"openAgendaWindow",
       "kind=5 owner=300:1 ownerKind=1 iconic=0 show=0 rect=10,20,600,400 state=-1,-1 "
       "key=Window0"},
      {"openIntrayWindow",
       "kind=2 owner=300:1 ownerKind=1 iconic=0 show=0 rect=0,0,0,0 state=-1,-1 key="},
  };
  EXPECT_EQ(Opened(), want);
}

TEST_F(Restore, SkipSavedOpensTheInTrayAndTheDefaultAgenda) {
  SignOn();
  RecordHooks();
  SaveEntries({"4,301,1,1,0,10,20,600,400,-1,-1"});
  app_->RestoreWindows(true);
  std::vector<HookCall> want = {
      {"openIntrayWindow",
       "kind=2 owner=300:1 ownerKind=1 iconic=0 show=0 rect=0,0,0,0 state=-1,-1 key="},
      {"openAgendaWindow",
       "kind=3 owner=300:1 ownerKind=1 iconic=0 show=0 rect=0,0,0,0 state=-1,-1 key="},
  };
  EXPECT_EQ(Opened(), want);
  EXPECT_EQ(app_->GetDefaultViewKind(), uint32_t(kWindowDay));
}

// Seven windows open of nine entries; neither the in-tray nor a default
// agenda is added. Windows opened past the limit without the test never
// lift it.
TEST_F(Restore, WindowLimitOfSevenWithNineEntries) {
  SignOn();
  RecordHooks();
  SaveEntries(std::vector<std::string>(9, "4,301,1,1,0,10,20,600,400,-1,-1"));
  app_->RestoreWindows(false);
  EXPECT_EQ(Opened().size(), 7u);
  EXPECT_EQ(app_->GetRegisteredWindowCount(), 7u);
  EXPECT_EQ(app_->GetIntrayWindow(), nullptr);
  EXPECT_TRUE(app_->CheckWindowLimit(false));
  Open("CTaskWindow");
  EXPECT_EQ(app_->GetRegisteredWindowCount(), 8u);
  EXPECT_TRUE(app_->CheckWindowLimit(false));
  delete windows_.back();
  delete windows_.front();
  EXPECT_FALSE(app_->CheckWindowLimit(false));
}

// CLOSEWINDOW is sensitive in every window exactly while two or more are
// open.
TEST_F(Restore, CloseWindowSensitivityFollowsTheWindowCount) {
  cmdtest::StateRecorder recorder;
  auto lastCloseWindow = [&]() -> int {
    for (auto it = recorder.records.rbegin(); it != recorder.records.rend(); ++it)
      if (it->message == 70 && it->state.command == CMD_CLOSEWINDOW && it->state.window == nullptr)
        return it->state.sensitive;
    return -1;
  };
  cmdtest::CommandWindow* a = Open("CAgendaWindow");
  EXPECT_EQ(lastCloseWindow(), 0);
  cmdtest::CommandWindow* b = Open("CTaskWindow");
  const uint64_t bSerial = b->serial;
  EXPECT_EQ(lastCloseWindow(), 1);
  EXPECT_EQ(app_->QueryCommand(CMD_CLOSEWINDOW, a), 1);
  ExecuteCommand(CMD_CLOSEWINDOW, b->GetFrame());
  EXPECT_FALSE(IsOpen(bSerial));
  EXPECT_EQ(lastCloseWindow(), 0);
  EXPECT_EQ(app_->QueryCommand(CMD_CLOSEWINDOW, a), 0);
  Open("CTaskWindow");
  EXPECT_EQ(lastCloseWindow(), 1);
}

// The refresh interval: the preference's minutes when automatic refresh
// is on, else 15 minutes; the time-out arms itself again every time.
TEST_F(Restore, RefreshTimerInterval) {
  SignOn();
  struct Case {
    bool on;
    uint16_t minutes;
    unsigned long want;
  } cases[] = {{false, 5, 900000}, {true, 0, 900000}, {true, 5, 300000}, {true, 60, 3600000}};
  for (const Case& c : cases) {
    int asked = 0;
    CommandHooks::Get().getRefreshPrefs = [&](bool& on, uint16_t& minutes) {
      ++asked;
      on = c.on;
      minutes = c.minutes;
    };
    app_->ArmRefreshTimer(true);
    EXPECT_EQ(CWindowListSession::Get().refreshIntervalMs, c.want) << c.on << " " << c.minutes;
    // What the time-out does when it fires.
    app_->ArmRefreshTimer(false);
    EXPECT_TRUE(app_->IsRefreshTimerArmed());
    EXPECT_EQ(CWindowListSession::Get().refreshIntervalMs, c.want);
    EXPECT_EQ(asked, 2);
  }
  // Without the preference hook: off.
  CommandHooks::Get().getRefreshPrefs = nullptr;
  app_->ArmRefreshTimer(true);
  EXPECT_EQ(CWindowListSession::Get().refreshIntervalMs, 900000u);

  // The 120-minute timer starts again after it fired.
  RecordHooks();
  app_->RestoreWindows(true);
  CTimer* timer = CWindowListSession::Get().itemListTimer;
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->GetInterval(), 120u * 60u * 1000u);
  timer->Stop();
  timer->Fire();
  EXPECT_TRUE(timer->IsRunning());
}

}  // namespace
