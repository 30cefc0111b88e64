// The preference blocks behind the commands, in the program's own wiring
// (InstallPrefsServices) against calserver: the show-icons toggle and the
// time-slot steps change the block, the profile and the user's record on
// the server; the mail command starts the mail application of the general
// block; window states read mail, icons and reminders from the blocks.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/CPrefsServices.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/app/commands_fixture.h"
#include "ui/CBaseMenu.h"
#include "ui/CPopupServices.h"

namespace {

using cmdtest::CommandWindow;
using cmdtest::Role;

class PrefsServices : public cmdtest::ServerCommandTest {
 protected:
  void SetUp() override {
    ServerCommandTest::SetUp();
    SetPopupServices(nullptr);
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_);
    KDR_CalPrefsDlog::LoadGenPrefs(db_);
    InstallPrefsServices();
  }
  void TearDown() override {
    SetPopupServices(nullptr);
    ServerCommandTest::TearDown();
  }
  // The agenda block as the next session reads it from the profile and
  // the server.
  KDR_CalPrefs Reloaded() {
    KDR_CalPrefs kept = *KDR_CalPrefsDlog::GetCalPrefs();
    *KDR_CalPrefsDlog::GetCalPrefs() = KDR_CalPrefs{};
    KDR_CalPrefsDlog::LoadGenPrefs(db_);
    KDR_CalPrefs read = *KDR_CalPrefsDlog::GetCalPrefs();
    *KDR_CalPrefsDlog::GetCalPrefs() = kept;
    return read;
  }
  // The sensitivity records (message 70) heard, as "command:flag".
  static std::vector<std::string> Sensitivity(const cmdtest::StateRecorder& recorder) {
    std::vector<std::string> out;
    for (const auto& seen : recorder.records)
      if (seen.message == 70)
        out.push_back(std::to_string(seen.state.command) + ":" +
                      std::to_string(seen.state.sensitive ? 1 : 0));
    return out;
  }
};

TEST_F(PrefsServices, ToggleIconsAndSlotStepsReachTheStoredBlock) {
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  const uint32_t shown = KDR_CalPrefsDlog::GetCalPrefs()->ShowIcons;

  ExecuteCommand(CMD_TOGGLEICONS, a->GetFrame());
  EXPECT_EQ(KDR_CalPrefsDlog::GetCalPrefs()->ShowIcons, shown ? 0u : 1u);
  EXPECT_EQ(Reloaded().ShowIcons, shown ? 0u : 1u);
  EXPECT_EQ(GetPopupServices()->ShowsIcons(), shown == 0);
  ExecuteCommand(CMD_TOGGLEICONS, a->GetFrame());
  EXPECT_EQ(Reloaded().ShowIcons, shown);

  // The slot ladder from 30: each step is stored; at the ends the
  // command goes insensitive and nothing is written.
  KDR_CalPrefs start = *KDR_CalPrefsDlog::GetCalPrefs();
  start.TimeSlot = 30;
  KDR_CalPrefsDlog::ApplyCalPrefs(db_, start);
  struct Step {
    uint32_t command;
    uint32_t slot;
    std::vector<std::string> states;
  } steps[] = {
      {CMD_TIMECOMPRESS, 20, {"104:1", "105:1"}}, {CMD_TIMEEXPAND, 30, {"105:1", "104:1"}},
      {CMD_TIMEEXPAND, 60, {"105:0", "104:1"}},   {CMD_TIMEEXPAND, 60, {"105:0", "104:1"}},
      {CMD_TIMECOMPRESS, 30, {"104:1", "105:1"}}, {CMD_TIMECOMPRESS, 20, {"104:1", "105:1"}},
      {CMD_TIMECOMPRESS, 15, {"104:1", "105:1"}}, {CMD_TIMECOMPRESS, 10, {"104:1", "105:1"}},
      {CMD_TIMECOMPRESS, 5, {"104:0", "105:1"}},  {CMD_TIMECOMPRESS, 5, {"104:0", "105:1"}},
  };
  cmdtest::StateRecorder recorder;
  for (const Step& s : steps) {
    recorder.records.clear();
    ExecuteCommand(s.command, a->GetFrame());
    EXPECT_EQ(KDR_CalPrefsDlog::GetCalPrefs()->TimeSlot, s.slot);
    EXPECT_EQ(Reloaded().TimeSlot, s.slot);
    EXPECT_EQ(Sensitivity(recorder), s.states) << s.slot;
  }
}

TEST_F(PrefsServices, LaunchMailStartsTheMailApplicationOfTheBlock) {
  // Without a mail application the command is dimmed after the general
  // preferences (no dialog here: the block stays as it is).
  KDR_GenPrefs prefs = *KDR_GenPrefsDlog::GetGenPrefs();
  prefs.MailAppPath[0] = '\0';
  *KDR_GenPrefsDlog::GetGenPrefs() = prefs;
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  cmdtest::StateRecorder recorder;
  ExecuteCommand(CMD_GENERALPREFS, a->GetFrame());
  EXPECT_EQ(Sensitivity(recorder), std::vector<std::string>{"55:0"});
  EXPECT_FALSE(GetPopupServices()->HasMailApp());

  // A mail program that writes its arguments where the test can read them.
  const std::string mail = home_ + "/fake mail";
  const std::string out = home_ + "/mail.args";
  {
    std::ofstream script(mail);
    script << "#!/bin/sh\necho \"$@\" > '" << out << ".tmp' && mv '" << out << ".tmp' '" << out
           << "'\n";
  }
  ASSERT_EQ(chmod(mail.c_str(), 0755), 0);
  ASSERT_LT(mail.size(), sizeof prefs.MailAppPath);
  snprintf(prefs.MailAppPath, sizeof prefs.MailAppPath, "%s", mail.c_str());
  prefs.StartMail = 1;
  *KDR_GenPrefsDlog::GetGenPrefs() = prefs;

  recorder.records.clear();
  ExecuteCommand(CMD_GENERALPREFS, a->GetFrame());
  EXPECT_EQ(Sensitivity(recorder), std::vector<std::string>{"55:1"});
  EXPECT_TRUE(GetPopupServices()->HasMailApp());
  ExecuteCommand(CMD_LAUNCHMAIL, a->GetFrame());
  std::string args;
  qv::WaitUntil([&] {
    std::ifstream in(out);
    std::getline(in, args);
    return !args.empty();
  });
  EXPECT_EQ(args, "-iconic");
}

TEST_F(PrefsServices, RemindersStateFollowsTheApplication) {
  EXPECT_TRUE(GetPopupServices()->RemindersOn());
  CommandWindow* a = Open("CAgendaWindow", kWindowDay, Role::kAgenda);
  ExecuteCommand(CMD_TOGGLEREMINDERS, a->GetFrame());
  EXPECT_FALSE(GetPopupServices()->RemindersOn());
  ExecuteCommand(CMD_TOGGLEREMINDERS, a->GetFrame());
  EXPECT_TRUE(GetPopupServices()->RemindersOn());
}

}  // namespace

namespace {

// The data layer writes times (the status bar's clock) on the general
// block's clock once the program's services are installed.
TEST_F(PrefsServices, TheDataLayersTimesFollowTheGeneralClock) {
  KDR_GenPrefs* general = KDR_GenPrefsDlog::GetGenPrefs();
  const KDR_GenPrefs saved = *general;
  const struct {
    uint32_t use24;
    const char* text;
  } cases[] = {{1, "13:05"}, {0, "1:05 pm"}};
  for (const auto& c : cases) {
    general->Use24Hour = c.use24;
    KDR_GenPrefsDlog::BuildTimeFormat(*general);
    KDR_String text;
    db_->FormatTime(13 * 60 + 5, text);
    EXPECT_STREQ(text.GetBuffer(), c.text);
  }
  *general = saved;
  KDR_GenPrefsDlog::BuildTimeFormat(*general);
}

}  // namespace
