// "Offline Agenda Configuration" and "Offline File Location" in their real
// windows, typed into and clicked with xdotool.
#include "tests/app/session/session_fixture.h"

#include <Xm/Text.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "controls/CFileSelectionField.h"
#include "controls/CTextField.h"
#include "lists/TListBox.h"
#include "offline/CLocalConfig.h"
#include "offline/COfflineFileAlert.h"
#include "offline/CUploadConflict.h"
#include "offline/InstallOfflineHooks.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/data/entry_support.h"

namespace {

// Drives the off-line dialogs as a user would and checks what they return and write. Each dialog's
// creation hook stores its pointer in a global; a UiScript of steps waits for that, then types and
// clicks while the test itself sits in the blocking call that shows the dialog. A step that
// returns false is tried again, so steps that return a condition serve as waits. The script
// therefore has to exist before that call, and the results are checked after it.
// AddDialogResources first gives the dialogs their resource lines, picked by prefix from the
// application's resource file.
void AddDialogResources() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/app/resources/QuorvaneCalendar.ad");
  std::vector<std::string> lines;
  std::string line;
  for (const char *c :
       {"CLocalConfig", "COfflineFileAlert", "CUploadConflict", "QuorvaneCalendar*btn_"}) {
    // The previous pass stopped at the end of the file, and without clearing that state no further
    // line would be read.
    in.clear();
    in.seekg(0);
    while (std::getline(in, line))
      if (line.compare(0, std::strlen(c), c) == 0) lines.push_back(line);
  }
  qv::AddResourceLines(lines);
}

// A file that cannot be opened reads as an empty string, so callers see it as a content mismatch.
std::string Read(const std::string &path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Sensitive(Widget w) { return XtIsSensitive(w) == True; }

// Set by the creation hooks and null until a dialog exists; the first step of a script waits for
// the one it needs.
CLocalConfig *g_config = nullptr;
CUploadConflict *g_conflict = nullptr;
COfflineFileAlert *g_alert = nullptr;

class ConfigDialogsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    AddDialogResources();
    InstallOfflineHooks();
    CLocalConfig::s_showAbout = false;
    CLocalConfig::s_onCreated = [](CLocalConfig *d) { g_config = d; };
    COfflineFileAlert::s_onCreated = [](COfflineFileAlert *d) { g_alert = d; };
    CUploadConflict::s_onCreated = [](CUploadConflict *d) { g_conflict = d; };
  }
  void TearDown() override {
    CLocalConfig::s_showAbout = true;
    CLocalConfig::s_onCreated = nullptr;
    COfflineFileAlert::s_onCreated = nullptr;
    COfflineFileAlert::s_chooseDirectory = saved_;
    CUploadConflict::s_onCreated = nullptr;
    // The move and delete hooks capture local counters of a test by reference, so they must not
    // stay installed after it.
    CUploadConflict::SetMoveHook(nullptr);
    CUploadConflict::SetDeleteHook(nullptr);
    g_conflict = nullptr;
    g_config = nullptr;
    g_alert = nullptr;
    SessionTest::TearDown();
  }
  // Clears a text widget and types into it with the keyboard.
  static bool Retype(Widget text, const std::string &typed) {
    XmTextSetString(text, const_cast<char *>(""));
    // The click gives the field the keyboard focus; without it the keys would go elsewhere.
    return uidata::ClickWidget(text) && TypeText(typed);
  }
  // True once the field shows what was typed: the keys reach the program
  // after xdotool returns, and the next step must not clear the field
  // before they did.
  static bool Holds(Widget text, const std::string &typed) {
    char *shown = XmTextGetString(text);
    bool done = shown != nullptr && typed == shown;
    XtFree(shown);
    return done;
  }
  // Read when the fixture is built, before a test can put in its own chooser, so TearDown can
  // restore the former one.
  bool (*saved_)(Widget, KDR_String &) = COfflineFileAlert::s_chooseDirectory;
};

// Maren's first off-line configuration: the names typed, Japan picked, a
// directory typed without its slash, OK.
TEST_F(ConfigDialogsTest, TheConfigurationTypedAndConfirmed) {
  StartServer();
  KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_);
  lsConfig record;
  record.SetTypedName("Maren Lindqvist");
  const std::string dir = home_ + "/offline";
  std::string temp;
  UiScript script({
      [&] { return g_config != nullptr && Viewable(g_config->GetForm()); },
      [&] {
        CLocalConfig *d = g_config;
        // Remembered now, since the dialog and its file name are out of reach once Run has
        // returned.
        temp = d->GetTempZoneFile().GetBuffer();
        EXPECT_EQ(d->GetZoneListBox()->GetRowCount(), 248);
        char *zone = XmTextGetString(d->GetZoneNameText());
        EXPECT_STREQ(zone, "Eastern Standard Time, Eastern Daylight Time");
        XtFree(zone);
        EXPECT_TRUE(Sensitive(d->GetOKButton()));
        qv::SaveScreenshot(XtWindow(XtParent(d->GetForm())), "offline_local_config");
        // Blanks only: OK goes insensitive while typing.
        return Retype(d->GetLastNameField()->GetTextWidget(), "   ");
      },
      [&] { return Holds(g_config->GetLastNameField()->GetTextWidget(), "   "); },
      [&] { return !Sensitive(g_config->GetOKButton()); },
      [&] { return Retype(g_config->GetLastNameField()->GetTextWidget(), "Lind^qvist"); },
      [&] { return Holds(g_config->GetLastNameField()->GetTextWidget(), "Lind^qvist"); },
      [&] { return Sensitive(g_config->GetOKButton()); },
      [&] {
        CLocalConfig *d = g_config;
        int japan = -1;
        for (size_t i = 0; i < d->GetRows().size(); ++i)
          if (d->GetRows()[i].text == "Japan") japan = static_cast<int>(i);
        // Rows of the list box and entries of GetRows() share their index. The selection is made
        // by a call, and a later step waits for the zone text to follow it.
        d->GetZoneListBox()->SelectRow(static_cast<uint16_t>(japan));
        return Retype(d->GetLocationField()->TextField().GetTextWidget(), dir);
      },
      [&] { return Holds(g_config->GetLocationField()->TextField().GetTextWidget(), dir); },
      [&] {
        char *zone = XmTextGetString(g_config->GetZoneNameText());
        std::string shown = zone;
        XtFree(zone);
        return shown == "Japanese Standard Time";
      },
      [&] {
        qv::SaveScreenshot(XtWindow(XtParent(g_config->GetForm())), "offline_local_config_japan");
        return uidata::ClickWidget(g_config->GetOKButton());
      },
  });
  EXPECT_TRUE(CLocalConfig::Run(shell(), db_, record));
  EXPECT_TRUE(script.Finished());
  // The typed ^ is stored as a blank: "Lind^qvist" becomes "Lind qvist".
  EXPECT_STREQ(record.surname, "Lind qvist");
  EXPECT_EQ(std::string(record.directory.GetBuffer()), dir + "/");
  const std::string params = Read(dir + "/OfflineParameters");
  EXPECT_NE(params.find("default = JST"), std::string::npos) << params;
  EXPECT_NE(params.find("Path = " + dir + "/"), std::string::npos) << params;
  // rfind with position 0 tests the beginning alone: the file must start with this section.
  EXPECT_EQ(Read(dir + "/OfflineTimeZones").rfind("[MEZ-1MESZ]\n", 0), 0u);
  // The temporary zone file is removed once the dialog is done; the closing test below expects the
  // same.
  EXPECT_EQ(access(temp.c_str(), F_OK), -1);
}

TEST_F(ConfigDialogsTest, ClosingTheConfigurationWritesNothing) {
  StartServer();
  KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_);
  lsConfig record;
  record.SetTypedName("Maren Lindqvist");
  std::string temp;
  UiScript script({
      [&] { return g_config != nullptr && Viewable(g_config->GetForm()); },
      [&] {
        temp = g_config->GetTempZoneFile().GetBuffer();
        // Closes through the window manager's message, the way a title-bar button does, and counts
        // as not confirmed.
        uidata::SendDeleteWindow(XtParent(g_config->GetForm()));
        return true;
      },
  });
  EXPECT_FALSE(CLocalConfig::Run(shell(), db_, record));
  EXPECT_EQ(access(temp.c_str(), F_OK), -1);
  // Neither a parameter file under the home directory nor a stored path may appear, since the
  // dialog was not confirmed.
  EXPECT_EQ(access((home_ + "/.QuorvaneCalendar/OfflineParameters").c_str(), F_OK), -1);
  EXPECT_EQ(ProfileString("OfflinePath"), "");
}

// Mode 1: OK follows the typed text; Cancel keeps the path, OK takes the
// typed directory.
TEST_F(ConfigDialogsTest, TheAlertAskingForAnotherDirectory) {
  const std::string other = home_ + "/other";
  ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
  // An existing path that is no directory: typing it must leave OK insensitive.
  std::ofstream(home_ + "/plain") << "x";
  for (int answer : {0, 2}) {
    // Otherwise the first step would find the pointer of the previous round's alert.
    g_alert = nullptr;
    KDR_String path("/nowhere/");
    UiScript script({
        [&] { return g_alert != nullptr && Viewable(g_alert->GetForm()); },
        [&] {
          // OK starts insensitive because no directory has been typed yet, and mode 1 offers
          // neither Overwrite nor Browse.
          EXPECT_FALSE(Sensitive(g_alert->GetOKButton()));
          EXPECT_FALSE(XtIsManaged(g_alert->GetOverwriteButton()));
          EXPECT_FALSE(XtIsManaged(g_alert->GetBrowseButton()));
          if (answer == 0)
            qv::SaveScreenshot(XtWindow(XtParent(g_alert->GetForm())), "offline_file_alert_mode1");
          return Retype(g_alert->GetField()->TextField().GetTextWidget(), home_ + "/plain");
        },
        [&] { return Holds(g_alert->GetField()->TextField().GetTextWidget(), home_ + "/plain"); },
        [&] {
          EXPECT_FALSE(Sensitive(g_alert->GetOKButton()));
          return Retype(g_alert->GetField()->TextField().GetTextWidget(), other);
        },
        [&] { return Holds(g_alert->GetField()->TextField().GetTextWidget(), other); },
        [&] { return Sensitive(g_alert->GetOKButton()); },
        [&] {
          return uidata::ClickWidget(answer == 0 ? g_alert->GetCancelButton()
                                                 : g_alert->GetOKButton());
        },
    });
    KDR_String message("The directory \"/nowhere/\" is not writeable.");
    EXPECT_EQ(COfflineFileAlert::Run(shell(), path, message, 1), answer);
    EXPECT_TRUE(script.Finished());
    // Result 0 goes with the untouched path, 2 with the typed one, to which a slash is added.
    EXPECT_EQ(std::string(path.GetBuffer()), answer == 0 ? "/nowhere/" : other + "/");
  }
}

// Mode 0: Overwrite, Cancel and Browse; a cancelled Browse keeps the alert
// open, a chosen directory closes it; the window closed is Cancel.
TEST_F(ConfigDialogsTest, TheAlertOfferingToReplaceAStore) {
  // Static because the chooser is a plain function pointer, so the lambda cannot capture a local.
  static std::string chosen;
  COfflineFileAlert::s_chooseDirectory = [](Widget, KDR_String &directory) {
    // An empty string stands for a cancelled directory dialog and leaves the path alone.
    if (chosen.empty()) return false;
    directory = chosen.c_str();
    return true;
  };
  struct {
    const char *action;
    int result;
    std::string path;
  } cases[] = {
      {"overwrite", 1, "/store/"},
      {"browse", 2, home_ + "/"},
      {"close", 0, "/store/"},
  };
  for (const auto &c : cases) {
    g_alert = nullptr;
    // The browse case leaves the home directory in it, and the next round must begin as cancelled.
    chosen.clear();
    KDR_String path("/store/");
    const std::string action = c.action;
    UiScript script({
        [&] { return g_alert != nullptr && Viewable(g_alert->GetForm()); },
        [&] {
          EXPECT_FALSE(XtIsManaged(g_alert->GetOKButton()));
          EXPECT_FALSE(XtIsManaged(g_alert->GetField()->baseWidget()));
          EXPECT_TRUE(XtIsManaged(g_alert->GetOverwriteButton()));
          if (action == "overwrite") {
            qv::SaveScreenshot(XtWindow(XtParent(g_alert->GetForm())), "offline_file_alert_mode0");
            return uidata::ClickWidget(g_alert->GetOverwriteButton());
          }
          if (action == "close") {
            uidata::SendDeleteWindow(XtParent(g_alert->GetForm()));
            return true;
          }
          return uidata::ClickWidget(g_alert->GetBrowseButton());
        },
        [&] {
          // The other two actions may already have closed the alert, so the step returns before it
          // touches the pointer.
          if (action != "browse") return true;
          // Browse cancelled: still open; then a directory chosen.
          EXPECT_TRUE(Viewable(g_alert->GetForm()));
          // Set before the second click, so that the chooser now answers with a directory and the
          // alert closes with result 2.
          chosen = home_;
          return uidata::ClickWidget(g_alert->GetBrowseButton());
        },
    });
    KDR_String message(
        "The current off-line database belongs to Bruno Keller, "
        "on calserver.\nWould you like "
        "to continue and replace it?");
    EXPECT_EQ(COfflineFileAlert::Run(shell(), path, message, 0), c.result) << c.action;
    EXPECT_EQ(std::string(path.GetBuffer()), c.path) << c.action;
  }
}

// A meeting with Tobin that overlaps two other entries: two rows; the
// second selected with the pointer shows both people; a cancelled
// Reschedule... and an unconfirmed removal leave the dialog open; Ignore
// Conflicts closes it and the meeting stays on the server.
TEST_F(ConfigDialogsTest, TheUploadConflictDialog) {
  StartServer();
  SignOn();
  KDR_GenPrefsDlog::LoadGenPrefs(db_);
  const VELAPI_xItemId maren = {300, 1}, tobin = {301, 1};
  // Counted in minutes: 13133 whole days of 1440 minutes and 600 more, which is 10:00.
  const uint32_t start = 18912120;  // 16 December 2026, 10:00
  const VELAPI_xEvendId meeting =
      qvtest::CreateEntry(*db_, {maren, tobin}, start, 60, "Budget review");
  // 10:30 to 11:30 with Maren alone; the next entry runs 9:30 to 10:30 with Tobin too. Both
  // overlap the meeting from 10:00 to 11:00, and the different head counts, 1 and 2, tell the rows
  // apart later.
  qvtest::CreateEntry(*db_, {maren}, start + 30, 60, "Ferry call");
  qvtest::CreateEntry(*db_, {maren, tobin}, start - 30, 60, "Harbour walk");
  int moves = 0, deletes = 0;
  CUploadConflict::SetMoveHook([&](Widget, const VELAPI_xInstanceId &id) {
    EXPECT_TRUE(id.xEventId.number == meeting.number && id.instance == 1);
    ++moves;
    return false;
  });
  CUploadConflict::SetDeleteHook([&](Widget, const VELAPI_xInstanceId &) {
    ++deletes;
    return false;
  });
  // Which row holds the walk is looked up and not assumed; the number of people expected depends
  // on it.
  int walkRow = -1;
  UiScript script({
      [&] { return g_conflict != nullptr && Viewable(g_conflict->GetForm()); },
      [&] {
        EXPECT_EQ(g_conflict->GetEntryList()->GetRowCount(), 2);
        for (const auto &row : g_conflict->GetEntryRows()) {
          const std::string text = row.text.GetBuffer();
          EXPECT_TRUE(text.find(" Ferry call") != std::string::npos ||
                      text.find(" Harbour walk") != std::string::npos)
              << text;
          EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[0]))) << text;
        }
        for (size_t i = 0; i < g_conflict->GetEntryRows().size(); ++i)
          if (std::string(g_conflict->GetEntryRows()[i].text.GetBuffer()).find("walk") !=
              std::string::npos)
            walkRow = static_cast<int>(i);
        qv::SaveScreenshot(XtWindow(XtParent(g_conflict->GetForm())), "offline_upload_conflict");
        return uidata::ClickWidget(g_conflict->GetRescheduleButton());
      },
      [&] { return moves == 1 && uidata::ClickWidget(g_conflict->GetRemoveButton()); },
      [&] {
        // Waits until the removal hook has run before clicking on; false makes the script try
        // again.
        if (deletes != 1) return false;
        // The second row, clicked: the people list follows.
        return qv::ClickAt(g_conflict->GetEntryList()->GetWidget(), 40, 28);
      },
      [&] {
        uint16_t row = 0;
        return g_conflict->GetEntryList()->GetSelectedRow(row) && row == 1;
      },
      [&] {
        // The walk has Maren and Tobin, the ferry call just Maren, hence 2 or 1.
        EXPECT_EQ(g_conflict->GetPeopleList()->GetRowCount(), walkRow == 1 ? 2 : 1);
        return true;
      },
      [&] {
        qv::SaveScreenshot(XtWindow(XtParent(g_conflict->GetForm())),
                           "offline_upload_conflict_second");
        return uidata::ClickWidget(g_conflict->GetIgnoreButton());
      },
  });
  db_->SetReconcileChoices(true, true, false);
  // Opens the dialog and returns after Ignore Conflicts; by then both hooks must have run exactly
  // once.
  db_->CheckUploadConflicts({meeting, 1});
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(deletes, 1);
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  BK_LIST attendances = nullptr;
  EXPECT_EQ(db_->EvInstGetByIdNoThrow({meeting, 1}, &event, &instance, &attendances), 0u);
  // The attendance list is handed to the caller, who has to destroy it.
  if (attendances != nullptr) BK_ListDestroy(&attendances);
}

// Maren's store found by Tobin: the data layer's check shows the alert
// naming her; Overwrite removes exactly the four store files.
TEST_F(ConfigDialogsTest, AnotherUsersStoreIsReplacedThroughTheAlert) {
  StartServer();
  SignOn();
  // A fatal failure inside the helper ends just the helper; the macro makes it end the test too.
  ASSERT_NO_FATAL_FAILURE(MakeLocalStore());
  const std::string dir = home_ + "/store/";
  // Adds these two where missing, so that their absence afterwards proves a deletion.
  for (const char* f : {"OfflineParameters", "OfflineTimeZones"})
    if (access((dir + f).c_str(), F_OK) != 0) std::ofstream(dir + f) << "[TIMEZONE]\n";
  // Not part of the store, so it has to survive the overwrite with its content.
  std::ofstream(dir + "notes.txt") << "mine\n";
  // The owner signs off and Tobin, {301, 1}, signs on, so the store now belongs to someone else.
  db_->Disconnect();
  SignOn({301, 1}, "tobin-sample");

  std::string shown;
  UiScript script({
      [&] { return g_alert != nullptr && Viewable(g_alert->GetForm()); },
      [&] {
        char* text = XmTextGetString(XtNameToWidget(g_alert->GetForm(), "*data_message"));
        shown = text;
        XtFree(text);
        return uidata::ClickWidget(g_alert->GetOverwriteButton());
      },
  });
  KDR_String chosen(dir.c_str());
  // Shows the alert from within and returns true after Overwrite, with the directory name
  // unchanged.
  EXPECT_TRUE(db_->CheckStoreDirectory(chosen, true));
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(shown.rfind("The current off-line database belongs to ", 0), 0u) << shown;
  EXPECT_NE(shown.find("Lindqvist"), std::string::npos) << shown;
  EXPECT_EQ(std::string(chosen.GetBuffer()), dir);
  for (const char* f : {"OfflineData", "OfflineIndex", "OfflineParameters", "OfflineTimeZones"})
    EXPECT_EQ(access((dir + f).c_str(), F_OK), -1) << f;
  EXPECT_EQ(Read(dir + "notes.txt"), "mine\n");
}

}  // namespace
