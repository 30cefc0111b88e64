// "Off-line Preferences" in its real window, opened through the Off-line...
// command's dialog hook and driven with the pointer: tabs, toggles, rows,
// OK, Cancel and the window manager's close.
#include "tests/editors/task_gui.h"

#include <Xm/TabStack.h>
#include <Xm/ToggleB.h>

#include <sys/stat.h>
#include <unistd.h>
#include <Xm/Text.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandHooks.h"
#include "controls/CDatePeriod.h"
#include "controls/CFileSelectionField.h"
#include "controls/CNumberField.h"
#include "foundation/KDR_Profile.h"
#include "lists/TListBox.h"
#include "offline/COfflineFileAlert.h"
#include "offline/COfflinePrefs.h"
#include "people/CNameVariants.h"
#include "offline/InstallOfflineHooks.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {

using taskgui::ClickTab;

COfflinePrefs* g_dialog = nullptr;

void AddPrefsResources() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/app/resources/QuorvaneCalendar.ad");
  std::vector<std::string> lines;
  std::string line;
  for (const char* c : {"COfflinePrefs", "QuorvaneCalendar*btn_"}) {
    in.clear();
    in.seekg(0);
    while (std::getline(in, line))
      if (line.compare(0, std::strlen(c), c) == 0) lines.push_back(line);
  }
  qv::AddResourceLines(lines);
}

bool On(Widget toggle) { return XmToggleButtonGetState(toggle) == True; }
bool Sensitive(Widget w) { return XtIsSensitive(w) == True; }

class PrefsDialogTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    AddPrefsResources();
    InstallOfflineHooks();
    COfflinePrefs::s_onCreated = [](COfflinePrefs* d) { g_dialog = d; };
  }
  void TearDown() override {
    COPPagePeople::SetSearchManyHook(nullptr);
    COPPagePeople::SetSelectGroupHook(nullptr);
    COfflinePrefs::s_onCreated = nullptr;
    g_dialog = nullptr;
    SessionTest::TearDown();
  }
  void Begin() {
    StartServer();
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_);
    KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_);
  }
  bool Open() {
    g_dialog = nullptr;
    return CommandHooks::Get().runDialog(CommandDialog::kOfflinePrefs, shell(), nullptr);
  }
  static bool Shown() { return g_dialog != nullptr && Viewable(g_dialog->GetForm()); }
  static Widget Tabs() { return g_dialog->TabStack(); }
  static void Picture(const char* name) {
    qv::SaveScreenshot(XtWindow(XtParent(g_dialog->GetForm())), name);
  }
  std::string Section(const char* section, const char* key) {
    KDR_Profile* p = db_->GetProfile();
    p->SetSection(section);
    char value[256] = {};
    p->GetString(key, value, sizeof value, "<none>");
    return value;
  }
  std::string ProfileText() {
    std::ifstream in(db_->GetProfile()->GetFileName());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Every page in turn with the pointer: the store's directory on Location,
// "Download all entries", the user alone on Participants, "All Groups",
// the warning of the unticked update after an upload; OK stores the block,
// writes the participants and groups, never the address books, and the
// tab shown is remembered.
TEST_F(PrefsDialogTest, EveryPageAndOK) {
  Begin();
  const KDR_OFFLINE_PREFS before = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
  ASSERT_EQ(before.DownloadCustom, 1u);
  ASSERT_EQ(before.DownloadOnUpload, 1u);
  uidata::AlertAnswerer alerts({1}, "offline_prefs_warning");
  UiScript script({
      [&] { return Shown(); },
      [&] {
        COfflinePrefs* d = g_dialog;
        EXPECT_FALSE(XtIsManaged(d->AddressBooks()->baseWidget()));
        EXPECT_EQ(XiTabStackGetCurrentTab(Tabs()), d->Location()->baseWidget());
        KDR_String dir;
        d->Location()->DirectoryField()->TextField().GetText(dir);
        EXPECT_STREQ(dir.GetBuffer(), before.OfflinePath);
        EXPECT_TRUE(On(d->Location()->CreateToggle()));
        Picture("offline_prefs_location");
        return ClickTab(Tabs(), d->Download()->baseWidget());
      },
      [&] {
        COPPageDownload* p = g_dialog->Download();
        // The window is chosen: the focus is in the number of "the previous".
        EXPECT_EQ(XmGetFocusWidget(g_dialog->GetForm()),
                  p->Previous()->NumberField().GetTextWidget());
        EXPECT_TRUE(On(p->Toggle("btn_downloadRange")));
        EXPECT_TRUE(On(p->Toggle("btn_never")));
        Picture("offline_prefs_download");
        return uidata::ClickWidget(p->Toggle("btn_downloadAll"));
      },
      [&] {
        COPPageDownload* p = g_dialog->Download();
        if (On(p->Toggle("btn_downloadRange"))) return false;
        EXPECT_FALSE(Sensitive(p->Previous()->NumberField().GetTextWidget()));
        return uidata::ClickWidget(p->Toggle("btn_always"));
      },
      [&] {
        if (!On(g_dialog->Download()->Toggle("btn_always"))) return false;
        EXPECT_FALSE(On(g_dialog->Download()->Toggle("btn_never")));
        return ClickTab(Tabs(), g_dialog->People()->baseWidget());
      },
      [&] {
        COPPagePeople* p = g_dialog->People();
        EXPECT_EQ(p->List()->GetRowCount(), 1u);
        EXPECT_FALSE(Sensitive(p->DeleteButton()));
        Picture("offline_prefs_participants");
        return ClickTab(Tabs(), g_dialog->Groups()->baseWidget());
      },
      [&] {
        COPPageGroups* p = g_dialog->Groups();
        // Nothing chosen yet: "No Group", the kinds cleared and grey.
        EXPECT_TRUE(On(p->Toggle("btn_none")));
        EXPECT_FALSE(Sensitive(p->Toggle("btn_publicGroups")));
        return uidata::ClickWidget(p->Toggle("btn_all"));
      },
      [&] {
        COPPageGroups* p = g_dialog->Groups();
        if (p->List()->GetRowCount() != 2) return false;
        EXPECT_TRUE(On(p->Toggle("btn_publicGroups")) && On(p->Toggle("btn_privateGroups")) &&
                    On(p->Toggle("btn_memberOfGroups")));
        EXPECT_FALSE(Sensitive(p->Toggle("btn_privateGroups")));
        Picture("offline_prefs_groups");
        return ClickTab(Tabs(), g_dialog->Reconcile()->baseWidget());
      },
      [&] {
        COPPageReconcile* p = g_dialog->Reconcile();
        EXPECT_TRUE(On(p->Toggle("btn_redownload")));
        EXPECT_EQ(On(p->Toggle("btn_ignoreConflicts")), before.ConflictsIgnore != 0);
        Picture("offline_prefs_reconcile");
        return uidata::ClickWidget(p->Toggle("btn_redownload"));
      },
      [&] { return alerts.seen.size() == 1 && !On(g_dialog->Reconcile()->Toggle("btn_redownload")); },
      // "Check for Conflicts" says nothing; "Ignore Conflicts" warns.
      [&] { return uidata::ClickWidget(g_dialog->Reconcile()->Toggle("btn_checkConflicts")); },
      [&] { return On(g_dialog->Reconcile()->Toggle("btn_checkConflicts")); },
      [&] {
        EXPECT_EQ(alerts.seen.size(), 1u);
        return uidata::ClickWidget(g_dialog->Reconcile()->Toggle("btn_ignoreConflicts"));
      },
      [&] { return alerts.seen.size() == 2; },
      [&] { return uidata::ClickWidget(g_dialog->OkButton()); },
  });
  EXPECT_TRUE(Open());
  EXPECT_TRUE(script.Finished());
  ASSERT_EQ(alerts.seen.size(), 2u);
  EXPECT_EQ(alerts.seen[0].message,
            "Unselecting this option may result in some inconsistency between your off-line and "
            "host Agendas.");
  EXPECT_EQ(alerts.seen[1].message,
            "Selecting this option will not ignore conflicts involving resources if your host "
            "does not allow resource conflicts.");
  const KDR_OFFLINE_PREFS* now = KDR_OfflinePrefsDlog::GetOfflinePrefs();
  EXPECT_EQ(now->DownloadCustom, 0u);
  EXPECT_EQ(now->FromValue, before.FromValue);
  EXPECT_EQ(now->DownloadOnExit, 1u);
  EXPECT_EQ(now->NeverDownload, 0u);
  EXPECT_EQ(now->DownloadGroupsSel, 1u);
  EXPECT_EQ(now->DownloadOnUpload, 0u);
  EXPECT_EQ(now->ConflictsIgnore, 1u);
  EXPECT_EQ(now->MaxAttach, 10u);
  EXPECT_EQ(Section("GENPREFS", "DownloadCustom"), "FALSE");
  EXPECT_EQ(Section("GENPREFS", "DownloadGroupsSel"), "1");
  EXPECT_EQ(Section("OFFLINEITEMS", "User1"), "300:1");
  EXPECT_EQ(Section("OFFLINEGROUPS", "grpCount"), "2");
  EXPECT_EQ(ProfileText().find("[OFFLINEADDRESSBOOKS]"), std::string::npos);
  EXPECT_EQ(Section("TABS", "COfflinePrefs"), "tab_reconciliation");
}

// Changes on a page, then Cancel or the window manager's close: nothing is
// written; the next opening shows the tab left and the old window.
TEST_F(PrefsDialogTest, CancelAndCloseStoreNothing) {
  Begin();
  const KDR_OFFLINE_PREFS before = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
  for (bool close : {false, true}) {
    SCOPED_TRACE(close ? "closed" : "cancelled");
    const std::string profile = ProfileText();
    UiScript script({
        [&] { return Shown(); },
        [&] {
          // The second opening starts on the tab the first one ended on.
          const bool onDownload =
              XiTabStackGetCurrentTab(Tabs()) == g_dialog->Download()->baseWidget();
          EXPECT_EQ(onDownload, close);
          return onDownload || ClickTab(Tabs(), g_dialog->Download()->baseWidget());
        },
        [&] {
          EXPECT_TRUE(On(g_dialog->Download()->Toggle("btn_downloadRange")));
          return uidata::ClickWidget(g_dialog->Download()->Toggle("btn_downloadAll"));
        },
        [&] { return ClickTab(Tabs(), g_dialog->Reconcile()->baseWidget()); },
        [&] { return ClickTab(Tabs(), g_dialog->Download()->baseWidget()); },
        [&] {
          if (close) {
            uidata::SendDeleteWindow(XtParent(g_dialog->GetForm()));
            return true;
          }
          return uidata::ClickWidget(g_dialog->CancelButton());
        },
    });
    EXPECT_FALSE(Open());
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(std::memcmp(&before, KDR_OfflinePrefsDlog::GetOfflinePrefs(), sizeof before), 0);
    EXPECT_EQ(ProfileText().find("DownloadCustom"), std::string::npos);
    EXPECT_EQ(Section("TABS", "COfflinePrefs"), "tab_download");
  }
}

// Participants: a double click deletes the selected rows; an empty list
// refuses OK and the change of tab with 21038; Help names each tab's topic.
TEST_F(PrefsDialogTest, AnEmptyParticipantsListIsRefused) {
  Begin();
  KDR_Profile* p = db_->GetProfile();
  p->SetSection("OFFLINEITEMS");
  p->WriteString("User1", "301:1");
  p->SetULong("grpCount", 1);
  uidata::AlertAnswerer alerts({1, 1}, "offline_prefs_no_agenda");
  int shownAlerts = 0;
  UiScript script({
      [&] { return Shown(); },
      [&] { return ClickTab(Tabs(), g_dialog->People()->baseWidget()); },
      [&] {
        COfflinePrefs* d = g_dialog;
        const struct {
          BxUIComponent* page;
          uint16_t topic;
        } topics[] = {{d->Location(), 10164}, {d->Download(), 10162}, {d->People(), 10165},
                      {d->Groups(), 10163},   {d->Reconcile(), 10170}, {d->AddressBooks(), 10266}};
        for (const auto& t : topics) EXPECT_EQ(d->HelpTopic(t.page->baseWidget()), t.topic);
        EXPECT_EQ(d->People()->List()->GetRowCount(), 2u);
        // Tobin's row and the user's, by name: the second row.
        return qv::PointerTo(d->People()->List()->GetWidget(), 40, 28) &&
               qv::Xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
      },
      [&] { return g_dialog->People()->List()->GetRowCount() == 1; },
      [&] {
        return qv::PointerTo(g_dialog->People()->List()->GetWidget(), 40, 8) &&
               qv::Xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
      },
      [&] { return g_dialog->People()->List()->GetRowCount() == 0; },
      [&] { return uidata::ClickWidget(g_dialog->OkButton()); },
      [&] { return alerts.seen.size() == 1; },
      [&] { return ClickTab(Tabs(), g_dialog->Groups()->baseWidget()) || alerts.seen.size() == 2; },
      [&] {
        if (alerts.seen.size() != 2) return false;
        shownAlerts = 2;
        EXPECT_EQ(XiTabStackGetCurrentTab(Tabs()), g_dialog->People()->baseWidget());
        return uidata::ClickWidget(g_dialog->CancelButton());
      },
  });
  EXPECT_FALSE(Open());
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(shownAlerts, 2);
  for (const auto& a : alerts.seen)
    EXPECT_EQ(a.message, "You must select at least one Agenda to download.");
  EXPECT_EQ(Section("OFFLINEITEMS", "User1"), "301:1");
}

// The name control's buttons on the Participants page: the search and
// the group choice (recorders in place of the people dialogs) and a typed
// name resolved with the check mark each add only who is not listed yet.
TEST_F(PrefsDialogTest, TheNameControlAddsPeopleOnce) {
  Begin();
  int searches = 0, groups = 0;
  COPPagePeople::SetSearchManyHook([&](Widget, KDR_ItemMap& chosen) {
    ++searches;
    for (VELAPI_xItemId id : {kMaren, kTobin}) {
      VELAPI_Item record;
      db_->ItemGetById(id, record);
      chosen.Add(id, record);
    }
    return true;
  });
  COPPagePeople::SetSelectGroupHook([&](Widget, VELAPI_xGroupId& group) {
    ++groups;
    group = {1, 1};  // Planning: Maren, Tobin, Ilse
    return true;
  });
  auto rows = [] { return g_dialog->People()->List()->GetRowCount(); };
  UiScript script({
      [&] { return Shown(); },
      [&] { return ClickTab(Tabs(), g_dialog->People()->baseWidget()); },
      [&] { return uidata::ClickWidget(g_dialog->People()->NameControl()->GetSearchButton()); },
      [&] { return searches == 1 && rows() == 2; },
      [&] { return uidata::ClickWidget(g_dialog->People()->NameControl()->GetGroupsButton()); },
      [&] { return groups == 1 && rows() == 3; },
      [&] {
        return uidata::ClickWidget(
                   g_dialog->People()->NameControl()->GetTextField()->GetTextWidget()) &&
               TypeText("Castell");
      },
      [&] { return uidata::ClickWidget(g_dialog->People()->NameControl()->GetCheckMarkButton()); },
      [&] { return rows() == 4; },
      [&] {
        KDR_String text;
        g_dialog->People()->NameControl()->GetText(text);
        EXPECT_STREQ(text.GetBuffer(), "");
        Picture("offline_prefs_participants_added");
        return uidata::ClickWidget(g_dialog->OkButton());
      },
  });
  EXPECT_TRUE(Open());
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(Section("OFFLINEITEMS", "grpCount"), "4");
  EXPECT_EQ(Section("OFFLINEITEMS", "User4"), "300:2");
}

// The Location page moves the store as soon as its tab is left with a
// changed directory; a directory that cannot take the store brings up the
// alert, and its Cancel keeps the dialog open on the Location tab. The
// move stays after the dialog's Cancel.
TEST_F(PrefsDialogTest, LeavingTheLocationTabMovesTheStore) {
  Begin();
  ASSERT_NO_FATAL_FAILURE(MakeLocalStore());
  // A store moves whole, its parameters and time-zone files with it, as a
  // download leaves them.
  for (const auto& file : {std::make_pair("OfflineParameters", "[TIMEZONE]\ndefault = MET-1METDST\n"),
                           std::make_pair("OfflineTimeZones", "[MET-1METDST]\nindex = 1\n")}) {
    const std::string path = home_ + "/store/" + file.first;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) std::ofstream(path) << file.second;
  }
  KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_);
  const std::string moved = home_ + "/moved";
  std::ofstream(home_ + "/plain") << "x";
  static COfflineFileAlert* alert = nullptr;
  COfflineFileAlert::s_onCreated = [](COfflineFileAlert* d) { alert = d; };
  auto retype = [](const std::string& text) {
    Widget field = g_dialog->Location()->DirectoryField()->TextField().GetTextWidget();
    XmTextSetString(field, const_cast<char*>(""));
    return uidata::ClickWidget(field) && TypeText(text);
  };
  // The directory that cannot be made is reported first.
  uidata::AlertAnswerer errors({1}, "offline_prefs_location_error");
  UiScript script({
      [&] { return Shown(); },
      [&] { return retype(moved); },
      [&] { return ClickTab(Tabs(), g_dialog->Download()->baseWidget()); },
      [&] {
        struct stat st;
        EXPECT_EQ(stat((moved + "/OfflineData").c_str(), &st), 0);
        EXPECT_NE(stat((home_ + "/store/OfflineData").c_str(), &st), 0);
        return ClickTab(Tabs(), g_dialog->Location()->baseWidget());
      },
      [&] { return retype(home_ + "/plain/x"); },
      // OK stores the shown page first: the alert asks for another
      // directory.
      [&] { return uidata::ClickWidget(g_dialog->OkButton()); },
      [&] { return alert != nullptr && Viewable(alert->GetForm()); },
      [&] {
        EXPECT_EQ(errors.seen.size(), 1u);
        qv::SaveScreenshot(XtWindow(XtParent(alert->GetForm())), "offline_prefs_location_alert");
        return uidata::ClickWidget(alert->GetCancelButton());
      },
      [&] {
        if (XiTabStackGetCurrentTab(Tabs()) != g_dialog->Location()->baseWidget()) return false;
        return uidata::ClickWidget(g_dialog->CancelButton());
      },
  });
  EXPECT_FALSE(Open());
  EXPECT_TRUE(script.Finished());
  COfflineFileAlert::s_onCreated = nullptr;
  alert = nullptr;
  EXPECT_STREQ(KDR_OfflinePrefsDlog::GetOfflinePrefs()->OfflinePath, (moved + "/").c_str());
  EXPECT_EQ(Section("GENPREFS", "OfflinePath"), moved + "/");
}

// Help shows the topic of the tab shown, through the help viewer (the
// fake one records the topics).
TEST_F(PrefsDialogTest, HelpNamesTheShownTabsTopic) {
  ASSERT_TRUE(taskgui::FakeHelpViewer::Built()) << "no fake help viewer in " << FAKES_DIR;
  taskgui::FakeHelpViewer viewer(home_ + "/peltohelp.log");
  app_->CreateInvisibleShell();
  Begin();
  UiScript script({
      [&] { return Shown(); },
      [&] {
        return ClickTab(Tabs(), g_dialog->People()->baseWidget()) &&
               uidata::ClickWidget(g_dialog->HelpButton());
      },
      [&] { return viewer.Asked("HIDD_OFFLINE_USERS"); },
      [&] {
        return ClickTab(Tabs(), g_dialog->Reconcile()->baseWidget()) &&
               uidata::ClickWidget(g_dialog->HelpButton());
      },
      [&] { return viewer.Asked("HIDD_OFFLINE_RECONCILE"); },
      [&] { return uidata::ClickWidget(g_dialog->CancelButton()); },
  });
  EXPECT_FALSE(Open());
  EXPECT_TRUE(script.Finished()) << script.Done();
  EXPECT_FALSE(viewer.Asked("HIDD_OFFLINE_LOCATION"));
}

// "Select Groups" makes the kinds editable with the stored ones shown;
// ticking "Public groups" asks the server again; a row clicked and Delete
// leave it out of what OK writes.
TEST_F(PrefsDialogTest, SelectedGroupsAreChosenByKindAndDeleted) {
  Begin();
  const KDR_OFFLINE_PREFS before = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
  size_t privateRows = 0, kept = 0;
  auto page = [] { return g_dialog->Groups(); };
  UiScript script({
      [&] { return Shown(); },
      [&] { return ClickTab(Tabs(), page()->baseWidget()); },
      [&] { return uidata::ClickWidget(page()->Toggle("btn_selected")); },
      [&] {
        if (!Sensitive(page()->Toggle("btn_publicGroups"))) return false;
        EXPECT_EQ(On(page()->Toggle("btn_privateGroups")), before.DownloadPrivGroups != 0);
        EXPECT_EQ(On(page()->Toggle("btn_publicGroups")), before.DownloadPubGroups != 0);
        EXPECT_FALSE(Sensitive(page()->DeleteButton()));
        privateRows = page()->List()->GetRowCount();
        return uidata::ClickWidget(page()->Toggle("btn_publicGroups"));
      },
      [&] { return page()->List()->GetRowCount() > privateRows; },
      [&] {
        Picture("offline_prefs_groups_selected");
        return qv::ClickAt(page()->List()->GetWidget(), 40, 8);
      },
      [&] { return Sensitive(page()->DeleteButton()); },
      [&] {
        kept = page()->List()->GetRowCount() - 1u;
        return uidata::ClickWidget(page()->DeleteButton());
      },
      [&] { return page()->List()->GetRowCount() == kept; },
      [&] { return uidata::ClickWidget(g_dialog->OkButton()); },
  });
  EXPECT_TRUE(Open());
  EXPECT_TRUE(script.Finished()) << script.Done();
  EXPECT_EQ(Section("OFFLINEGROUPS", "grpCount"), std::to_string(kept));
  EXPECT_EQ(Section("GENPREFS", "DownloadGroupsSel"), "2");
  EXPECT_EQ(Section("GENPREFS", "DownloadPubGroups"), "TRUE");
}

// Off-line, on the user's own store: the pages read the store instead of
// the server, and OK stores as on-line.
TEST_F(PrefsDialogTest, OffLineThePagesReadTheStore) {
  StartServer();
  SignOn();
  KDR_GenPrefsDlog::LoadGenPrefs(db_);
  ASSERT_NO_FATAL_FAILURE(OpenOwnStore());
  KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_);
  ReportLog reports;
  UiScript script({
      [&] { return Shown(); },
      [&] { return ClickTab(Tabs(), g_dialog->People()->baseWidget()); },
      [&] {
        EXPECT_EQ(g_dialog->People()->List()->GetRowCount(), 1u);
        return ClickTab(Tabs(), g_dialog->Groups()->baseWidget());
      },
      [&] { return uidata::ClickWidget(g_dialog->Groups()->Toggle("btn_all")); },
      [&] { return On(g_dialog->Groups()->Toggle("btn_all")); },
      [&] { return uidata::ClickWidget(g_dialog->OkButton()); },
  });
  EXPECT_TRUE(Open());
  EXPECT_TRUE(script.Finished()) << script.Done();
  for (const auto& r : reports.entries)
    ADD_FAILURE() << r.module << " " << r.label << " " << std::hex << r.code;
  EXPECT_EQ(KDR_OfflinePrefsDlog::GetOfflinePrefs()->DownloadGroupsSel, 1u);
  EXPECT_EQ(Section("OFFLINEITEMS", "User1"), "300:1");
}

}  // namespace
