// The off-line preferences dialog's logic and its pages without windows:
// the working copy, the Location page's clamp and move, the warnings of
// the Reconcile page, the Participants list and the Groups page's
// selection from calserver, against a real profile and store directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/KDR_Profile.h"
#include "lib/api/velapi_group.h"
#include "offline/core/KDR_OPPages.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/data/store_fixture.h"
#include "tests/lib/api/api_request_log.h"
#include "tests/offline/core/page_doubles.h"

namespace {

// The data object as the program has it: a moved store's directory
// becomes the process-wide settings' one; the file alert answers Cancel.
class PrefsDatabase : public TestDatabase {
 public:
  using TestDatabase::TestDatabase;
  int MoveLocalStore(KDR_String& directory, bool create) override {
    moves.push_back(directory.GetBuffer());
    return TestDatabase::MoveLocalStore(directory, create);
  }
  void StoreOfflinePrefs(const KDR_String& path) override {
    KDR_OFFLINE_PREFS prefs = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
    std::snprintf(prefs.OfflinePath, sizeof prefs.OfflinePath, "%s", path.GetBuffer());
    KDR_OfflinePrefsDlog::StoreOfflinePrefs(this, prefs);
  }
  int RunOfflineFileAlert(KDR_String&, const KDR_String&, int mode) override {
    alerts.push_back(mode);
    return 0;
  }
  std::vector<std::string> moves;
  std::vector<int> alerts;
};

class TestLocationPage : public KDR_OPPageLocation {
 public:
  using KDR_OPPageLocation::KDR_OPPageLocation;
  std::string typed;  // the field's text
  bool create = true;
  bool ReadControls() override {
    Directory = DirectoryFromText(KDR_String(typed.c_str()));
    CreateDir = create ? 1 : 0;
    return true;
  }
  void ShowControls() override {
    typed = Directory.GetBuffer();
    create = CreateDir != 0;
  }
};

class TestReconcilePage : public KDR_OPPageReconcile {
 public:
  using KDR_OPPageReconcile::KDR_OPPageReconcile;
  bool redownload = true, ignore = false;
  std::vector<uint16_t> messages;
  void ShowMessage(uint16_t id) override { messages.push_back(id); }
  bool ReadControls() override {
    DownloadOnUpload = redownload ? 1 : 0;
    ConflictsIgnore = ignore ? 1 : 0;
    return true;
  }
  void ShowControls() override {
    redownload = DownloadOnUpload != 0;
    ignore = ConflictsIgnore != 0;
  }
};

class TestDownloadPage : public KDR_OPPageDownload {
 public:
  using KDR_OPPageDownload::KDR_OPPageDownload;
  int focused = 0;
  void FocusPeriod() override { ++focused; }
  bool ReadControls() override { return true; }
  void ShowControls() override {}
};

class PrefsPagesTest : public StoreTest {
 protected:
  void MakeDatabase() override { prefsDb_ = UseDatabase<PrefsDatabase>(); }
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp()); }
  void StartWith(const std::vector<std::string>& knobs = {}) {
    ASSERT_NO_FATAL_FAILURE(StartSignedOn(knobs));
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
    KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_.get());
    KDR_OFFLINE_PREFS prefs = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
    std::snprintf(prefs.OfflinePath, sizeof prefs.OfflinePath, "%s", dir_.c_str());
    KDR_OfflinePrefsDlog::StoreOfflinePrefs(db_.get(), prefs);
  }
  // Starts recording requests with the server's version.
  void StartRecordingAs(const char* version) {
    char d[] = "/tmp/qvrecXXXXXX";
    ASSERT_NE(mkdtemp(d), nullptr);
    record_ = d;
    ASSERT_NO_FATAL_FAILURE(StartWith({"--version", std::string("10=") + version, "--record", d}));
  }
  std::string Profile() {
    std::ifstream in(db_->GetProfile()->GetFileName());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  VELAPI_xGroupId MakeGroup(const char* name, uint32_t kind) {
    VELAPI_Group g;
    std::memset(&g, 0, sizeof g);
    g.kind = kind;
    std::snprintf(g.name, sizeof g.name, "%s", name);
    g.item1 = {300, 1};
    g.item2 = {300, 1};
    return db_->GroupCreate(g);
  }
  PrefsDatabase* prefsDb_ = nullptr;
};

// --- The dialog's copy ------------------------------------------------------------------------

// A window changed on the Download page and stored into the copy, then
// the dialog dropped (Cancel): the profile and the block are as before; a
// second dialog starts from the old window. With OK the copy is stored.
TEST_F(PrefsPagesTest, TheCopyReachesTheBlockOnlyWhenSaved) {
  StartWith();
  const std::string before = Profile();
  const KDR_OFFLINE_PREFS old = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
  {
    KDR_OfflinePrefsDlog dialog(db_.get());
    TestDownloadPage page(db_.get());
    dialog.LoadPage(&page);
    page.FromValue = 9;
    page.FromPeriod = 3;
    EXPECT_TRUE(dialog.StorePage(&page));
    EXPECT_EQ(dialog.GetCopy().FromValue, 9u);
  }
  EXPECT_EQ(Profile(), before);
  EXPECT_EQ(std::memcmp(&old, KDR_OfflinePrefsDlog::GetOfflinePrefs(), sizeof old), 0);

  KDR_OfflinePrefsDlog dialog(db_.get());
  TestDownloadPage page(db_.get());
  dialog.LoadPage(&page);
  EXPECT_EQ(page.FromValue, old.FromValue);
  // "Download all entries": the window's values stay for a later choice.
  page.DownloadCustom = 0;
  page.FromValue = old.FromValue;
  dialog.StorePage(&page);
  dialog.SavePrefs();
  const KDR_OFFLINE_PREFS* now = KDR_OfflinePrefsDlog::GetOfflinePrefs();
  EXPECT_EQ(now->DownloadCustom, 0u);
  EXPECT_EQ(now->FromValue, old.FromValue);
  EXPECT_EQ(now->FromPeriod, old.FromPeriod);
  EXPECT_EQ(now->FromMinutes, 0xFFFFFFFFu);
  KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_.get());
  EXPECT_EQ(KDR_OfflinePrefsDlog::GetOfflinePrefs()->DownloadCustom, 0u);
  EXPECT_EQ(KDR_OfflinePrefsDlog::GetOfflinePrefs()->FromValue, old.FromValue);
}

TEST_F(PrefsPagesTest, TheDownloadPageFocusesTheWindowOnlyWhenItIsChosen) {
  StartWith();
  for (uint32_t custom : {1u, 0u}) {
    KDR_OfflinePrefsDlog dialog(db_.get());
    dialog.GetCopy().DownloadCustom = custom;
    TestDownloadPage page(db_.get());
    dialog.LoadPage(&page);
    EXPECT_EQ(page.focused, custom != 0 ? 1 : 0);
  }
}

// --- Location -------------------------------------------------------------------------------

TEST_F(PrefsPagesTest, TheLocationPageKeepsTheSizeWithinTenToAThousand) {
  StartWith();
  const struct {
    uint32_t stored, shown;
  } cases[] = {{0, 10}, {5, 10}, {9, 10}, {10, 10}, {500, 500}, {1000, 1000}, {4000, 1000}};
  for (const auto& c : cases) {
    KDR_OfflinePrefsDlog dialog(db_.get());
    dialog.GetCopy().MaxAttach = c.stored;
    TestLocationPage page(db_.get());
    dialog.LoadPage(&page);
    EXPECT_EQ(dialog.GetCopy().MaxAttach, c.shown) << c.stored;
    EXPECT_TRUE(dialog.StorePage(&page));
    EXPECT_EQ(dialog.GetCopy().MaxAttach, c.shown) << c.stored;
  }
  EXPECT_TRUE(prefsDb_->moves.empty());  // the directory never changed
}

// A changed directory moves the store's files at once and the copy takes
// the directory the block now holds; one that cannot be made refuses and
// the store stays.
TEST_F(PrefsPagesTest, LeavingTheLocationPageMovesTheStore) {
  StartWith();
  const std::string names[] = {db_->GetDataFileName().GetBuffer(),
                               db_->GetIndexFileName().GetBuffer(),
                               db_->GetParametersFileName().GetBuffer(),
                               db_->GetTimeZonesFileName().GetBuffer()};
  for (const std::string& n : names) std::ofstream(dir_ + n) << "store " << n;

  KDR_OfflinePrefsDlog dialog(db_.get());
  TestLocationPage page(db_.get());
  dialog.LoadPage(&page);
  EXPECT_EQ(page.typed, dir_);
  page.typed = dir_ + "a/b";  // without its slash, two levels missing
  page.create = false;
  EXPECT_FALSE(dialog.StorePage(&page));
  EXPECT_EQ(prefsDb_->alerts, std::vector<int>{1});
  EXPECT_STREQ(dialog.GetCopy().OfflinePath, dir_.c_str());

  page.typed = dir_ + "moved";
  page.create = true;
  ASSERT_TRUE(dialog.StorePage(&page));
  const std::string moved = dir_ + "moved/";
  EXPECT_EQ(prefsDb_->moves.back(), moved);
  EXPECT_STREQ(dialog.GetCopy().OfflinePath, moved.c_str());
  EXPECT_STREQ(KDR_OfflinePrefsDlog::GetOfflinePrefs()->OfflinePath, moved.c_str());
  for (const std::string& n : names) {
    EXPECT_EQ(Slurp(moved + n), "store " + n);
    EXPECT_FALSE(std::filesystem::exists(dir_ + n)) << n;
  }
  // Left again unchanged: nothing is moved.
  const size_t count = prefsDb_->moves.size();
  EXPECT_TRUE(dialog.StorePage(&page));
  EXPECT_EQ(prefsDb_->moves.size(), count);
}

TEST_F(PrefsPagesTest, AnEmptyDirectoryFieldNamesTheWorkingDirectory) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  std::string here = cwd;
  if (here.back() != '/') here += "/";
  for (const char* typed : {"", "./", "  "})
    EXPECT_STREQ(KDR_OPPageLocation::DirectoryFromText(KDR_String(typed)).GetBuffer(),
                 here.c_str())
        << "'" << typed << "'";
  EXPECT_STREQ(KDR_OPPageLocation::DirectoryFromText(KDR_String("/var/x")).GetBuffer(), "/var/x/");
}

// --- Reconcile ------------------------------------------------------------------------------

TEST_F(PrefsPagesTest, TheReconcilePageWarnsWhenTheSaferChoiceIsLeft) {
  StartWith();
  const struct {
    bool redownload;   // the toggle's new state
    bool ignore;       // the conflicts choice's new state
    bool ignoreEvent;  // the change was on "Ignore Conflicts"
    std::vector<uint16_t> messages;
  } cases[] = {
      {false, false, false, {22440}},
      {true, false, false, {}},
      {true, true, true, {22439}},
      {true, false, true, {}},  // "Check for Conflicts" chosen
  };
  for (const auto& c : cases) {
    TestReconcilePage page(db_.get());
    KDR_OFFLINE_PREFS copy = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
    page.Load(copy);
    page.redownload = c.redownload;
    page.ignore = c.ignore;
    if (c.ignoreEvent)
      page.OnIgnoreConflictsChanged(c.ignore);
    else
      page.OnRedownloadChanged();
    EXPECT_EQ(page.messages, c.messages);
  }
}

// --- Participants ---------------------------------------------------------------------------

TEST_F(PrefsPagesTest, WithoutASectionTheUserAloneIsListedAndCannotBeRemoved) {
  StartWith();
  TestPeoplePage page(db_.get());
  page.Init();
  page.FillList();
  EXPECT_EQ(page.list.Keys(), (std::vector<VELAPI_xItemId>{kMarenId}));
  EXPECT_EQ(page.list.Texts().size(), 1u);
  EXPECT_NE(page.list.Texts()[0].find("Lindqvist"), std::string::npos);
  page.list.Select({0});
  page.DeleteSelected();
  EXPECT_EQ(page.GetRowCount(), 0u);
  KDR_OFFLINE_PREFS copy{};
  EXPECT_FALSE(page.Store(copy));
  EXPECT_EQ(page.errors, std::vector<uint16_t>{21038});
}

TEST_F(PrefsPagesTest, DeletingTheSecondAndFourthOfFiveRowsLeavesTheOthers) {
  StartWith();
  KDR_Profile* p = db_->GetProfile();
  p->SetSection("OFFLINEITEMS");
  const char* users[] = {"1:1", "300:1", "301:1", "302:1", "300:2"};
  for (int i = 0; i < 5; ++i) p->WriteString(("User" + std::to_string(i + 1)).c_str(), users[i]);
  p->SetULong("grpCount", 5);
  TestPeoplePage page(db_.get());
  page.Init();
  page.FillList();
  const std::vector<VELAPI_xItemId> all = page.list.Keys();
  ASSERT_EQ(all.size(), 5u);
  page.list.Select({1, 3});
  page.DeleteSelected();
  EXPECT_EQ(page.list.Keys(), (std::vector<VELAPI_xItemId>{all[0], all[2], all[4]}));
  EXPECT_EQ(page.GetItems().size(), 3u);
  // The list selects the row where the first deleted one was: Delete
  // stays available for it.
  EXPECT_TRUE(page.list.IsRowSelected(1));
  EXPECT_TRUE(page.deleteSensitive);
  KDR_OFFLINE_PREFS copy{};
  EXPECT_TRUE(page.Store(copy));
  page.Save();
  p->SetSection("OFFLINEITEMS");
  EXPECT_EQ(p->GetULong("grpCount", 0), 3u);
}

// The search, a group's members and a resolved name add only what is not
// listed yet; a cancelled search adds nothing.
TEST_F(PrefsPagesTest, PeopleAndGroupMembersAreAddedOnce) {
  StartWith();
  TestPeoplePage page(db_.get());
  page.Init();
  page.FillList();
  page.AddFromSearch();  // no search: cancelled
  EXPECT_EQ(page.GetRowCount(), 1u);

  page.search = [&](KDR_ItemMap& chosen) {
    VELAPI_Item record;
    db_->ItemGetById(kMarenId, record);
    chosen.Add(kMarenId, record);
    db_->ItemGetById(kTobinId, record);
    chosen.Add(kTobinId, record);
    return true;
  };
  page.AddFromSearch();
  EXPECT_EQ(page.list.Keys(), (std::vector<VELAPI_xItemId>{kMarenId, kTobinId}));

  page.selectGroup = [](VELAPI_xGroupId& g) {
    g = {1, 1};  // Planning: Maren, Tobin, Ilse
    return true;
  };
  page.AddGroupMembers();
  EXPECT_EQ(page.list.Keys(), (std::vector<VELAPI_xItemId>{kMarenId, kTobinId, kIlseId}));

  page.resolved = true;
  page.item = kRubenId;
  page.AddResolvedName();
  EXPECT_EQ(page.GetRowCount(), 4u);
  EXPECT_EQ(page.cleared, 1);
  page.item = kTobinId;  // already listed
  page.AddResolvedName();
  EXPECT_EQ(page.GetRowCount(), 4u);
  page.resolvedGroup = true;
  page.group = {1, 1};
  page.AddResolvedName();
  EXPECT_EQ(page.GetRowCount(), 4u);
  EXPECT_EQ(page.cleared, 3);
}

// --- Groups ---------------------------------------------------------------------------------

// Each mask of kinds asks the server with its pair of words, which differ
// on a server from A.02.53 on.
TEST_F(PrefsPagesTest, TheGroupKindsAskForTheirWordsOnEitherServer) {
  const struct {
    bool pub, priv, memb;
    uint32_t oldA, oldB, newA, newB;
  } cases[] = {
      {false, true, false, 0, 2, 0, 6},  {false, false, true, 4, 2, 4, 2},
      {false, true, true, 0, 2, 0, 2},   {true, false, false, 2, 0, 0, 36},
      {true, true, false, 0, 0, 0, 4},   {true, false, true, 2, 0, 22, 32},
      {true, true, true, 0, 0, 0, 0},
  };
  for (const char* version : {"A.02.52", "A.02.53"}) {
    SCOPED_TRACE(version);
    const bool isNew = std::strcmp(version, "A.02.53") == 0;
    StartRecordingAs(version);
    TestGroupsPage page(db_.get());
    page.Selection = 2;
    page.choice = 2;
    page.FillByFilter();  // no kind: the server is not asked
    EXPECT_TRUE(RecordedRequests(record_, 301).empty());
    for (const auto& c : cases) {
      page.isPublic = c.pub;
      page.isPrivate = c.priv;
      page.membersOnly = c.memb;
      page.OnFilterChanged();
      const std::vector<std::string> sent = RecordedRequests(record_, 301);
      ASSERT_FALSE(sent.empty());
      EXPECT_EQ(BigEndian32(sent.back(), 4), isNew ? c.newA : c.oldA);
      EXPECT_EQ(BigEndian32(sent.back(), 8), isNew ? c.newB : c.oldB);
    }
    EXPECT_EQ(RecordedRequests(record_, 301).size(), 7u);
    TearDown();
    SetUp();
  }
}

// "All Groups" sets and greys the kinds and lists every group; more than
// a hundred come in several batches. "No Group" clears them and empties
// the list; "Select Groups" shows the stored kinds again, editable.
TEST_F(PrefsPagesTest, TheChoiceOfGroupsFillsTheList) {
  StartWith();
  for (int i = 0; i < 104; ++i) MakeGroup(("Offline " + std::to_string(i)).c_str(), GROUP_PRIVATE);
  TestGroupsPage page(db_.get());
  KDR_OFFLINE_PREFS copy = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
  copy.DownloadGroupsSel = 2;
  copy.DownloadPubGroups = 1;
  copy.DownloadPrivGroups = 0;
  copy.DownloadMembGroups = 0;
  page.Init();
  page.Load(copy);  // an empty list is filled by the stored kinds
  EXPECT_TRUE(page.filtersSensitive);
  EXPECT_TRUE(page.isPublic);
  EXPECT_FALSE(page.isPrivate);
  EXPECT_EQ(page.list.Texts(), std::vector<std::string>{"Planning"});

  page.choice = 1;
  page.OnSelectionChanged();
  EXPECT_TRUE(page.isPublic && page.isPrivate && page.membersOnly);
  EXPECT_FALSE(page.filtersSensitive);
  EXPECT_FALSE(page.deleteSensitive);
  // The sample's two groups and the new ones.
  EXPECT_EQ(page.GetRowCount(), 106u);
  EXPECT_EQ(page.GetGroups().size(), 106u);

  page.choice = 0;
  page.OnSelectionChanged();
  EXPECT_FALSE(page.isPublic || page.isPrivate || page.membersOnly);
  EXPECT_EQ(page.GetRowCount(), 0u);

  // Back to "Select Groups": the stored kinds again, editable.
  page.choice = 2;
  page.OnSelectionChanged();
  EXPECT_TRUE(page.filtersSensitive);
  EXPECT_TRUE(page.isPublic);
  EXPECT_FALSE(page.isPrivate || page.membersOnly);
  EXPECT_EQ(page.list.Texts(), std::vector<std::string>{"Planning"});
  page.Store(copy);
  EXPECT_EQ(copy.DownloadGroupsSel, 2u);

  // Rows deleted from the last one up; the map follows.
  page.choice = 1;
  page.OnSelectionChanged();
  page.choice = 2;
  page.list.Select({0, 2});
  const std::vector<VELAPI_xGroupId> before = page.list.Keys();
  page.DeleteSelected();
  EXPECT_EQ(page.GetRowCount(), 104u);
  EXPECT_EQ(page.list.Keys()[1].number, before[3].number);
  EXPECT_EQ(page.GetGroups().size(), 104u);
}

// A failing selection is reported and the list shows what the map holds,
// which is what OK would write.
TEST_F(PrefsPagesTest, AFailedSelectionIsReportedAndTheListFollowsTheMap) {
  StartWith({"--fault", "301=error"});
  TestGroupsPage page(db_.get());
  page.GetGroups()[{1, 1}] = VELAPI_Group{};
  page.FillList();
  EXPECT_EQ(page.GetRowCount(), 1u);
  page.choice = 1;
  page.OnSelectionChanged();
  ASSERT_EQ(page.reports.size(), 1u);
  EXPECT_NE(page.reports[0], 0u);
  EXPECT_TRUE(page.GetGroups().empty());
  EXPECT_EQ(page.GetRowCount(), 0u);
}

}  // namespace
