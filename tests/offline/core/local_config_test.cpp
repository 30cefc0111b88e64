// The local configuration's logic with a recording window, over the
// built-in zone file, a real profile in a private HOME and real directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CMotifProfile.h"
#include "offline/core/KDR_LocalConfigDlg.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"
#include "tests/data/data_fixture.h"

namespace {

// A file that cannot be opened leaves the stream empty, so the result is an empty string and not
// an error. The checks that a text is absent from app.ini therefore also hold when there is no
// such file.
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The mask drops the file type and the set-id bits, so the result compares directly with octal
// values such as 0600. A path that stat cannot reach gives -1, which matches no mode. Links are
// followed.
int Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// The data object with the alert answered from a script and recorded.
class AlertDatabase : public TestDatabase {
 public:
  using TestDatabase::TestDatabase;
  struct Answer {
    int result;
    std::string directory;
  };
  // The call is recorded before an answer is taken, so unanswered alerts are counted too. With the
  // script empty it returns 0, which the tests use as cancel. Only result 2 replaces the caller's
  // directory; otherwise the argument keeps its value.
  int RunOfflineFileAlert(KDR_String& directory, const KDR_String& message, int mode) override {
    alerts.push_back({mode, message.GetBuffer()});
    if (answers.empty()) return 0;
    Answer a = answers.front();
    answers.pop_front();
    if (a.result == 2) directory = a.directory.c_str();
    return a.result;
  }
  std::deque<Answer> answers;
  // Each entry holds the mode and the message text, in the order the alerts came up.
  std::vector<std::pair<int, std::string>> alerts;
};

// The public strings stand in for the text fields. A test assigns them as if the user had typed,
// the Get overrides hand them to the dialog, and the Show overrides write the dialog's own values
// back over them.
class RecordingConfig : public KDR_LocalConfigDlg {
 public:
  using KDR_LocalConfigDlg::KDR_LocalConfigDlg;
  std::string last, first, initials, location;
  std::vector<std::string> rows;
  // Stays -1 until the dialog selects a row, so a test can tell that no selection was made.
  int selected = -1;
  bool ok = false;
  std::string zoneName, zoneRegions;
  std::vector<std::string> errors;
  std::vector<int> reports;

 protected:
  void GetNameTexts(KDR_String& l, KDR_String& f, KDR_String& i) override {
    l = last.c_str();
    f = first.c_str();
    i = initials.c_str();
  }
  void ShowNames(const lsConfig& r) override {
    last = r.surname;
    first = r.givenName;
    initials = r.initials;
  }
  void ShowZoneTexts(const KDR_String& n, const KDR_String& r) override {
    zoneName = n.GetBuffer();
    zoneRegions = r.GetBuffer();
  }
  void SetOKSensitive(bool s) override { ok = s; }
  KDR_String GetLocationText() override { return KDR_String(location.c_str()); }
  void ShowLocation(const KDR_String& l) override { location = l.GetBuffer(); }
  // Rows are inserted at the position the dialog asks for, so the vector ends up in the order the
  // list would show. The position must lie between 0 and the current row count, or the iterator is
  // invalid.
  void InsertRegionRow(int position, const KDR_String& text) override {
    rows.insert(rows.begin() + position, text.GetBuffer());
  }
  // There is no real list to call back, so the selection handler is run from here. A row chosen
  // during Setup thus passes through the same handler that the tests call directly.
  void SelectRegionRow(int position) override {
    selected = position;
    OnZoneSelected(position);
  }
  int GetSelectedRegionRow() override { return selected; }
  void ShowErrorText(const KDR_String& text) override { errors.push_back(text.GetBuffer()); }
  // Keeps the label and drops the second argument, so tests can tell which error was reported but
  // not its code.
  void ReportError(int label, uint32_t) override { reports.push_back(label); }
};

class LocalConfigTest : public ::testing::Test {
 protected:
  // HOME has to point to the new directory before the profile and the dialog exist, because the
  // default location and the cache directory are expected beneath it. mkdtemp fills in the pattern
  // in place, which is why it is an array and not a literal.
  void SetUp() override {
    char pattern[] = "/tmp/qv-localcfg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    setenv("HOME", home_.c_str(), 1);
    // The temporary stream is destroyed at the end of the statement, so the section is on disk
    // before the profile is built on the next line.
    std::ofstream(home_ + "/app.ini") << "[GENPREFS]\n";
    profile_.reset(new CMotifProfile(KDR_String((home_ + "/app.ini").c_str())));
    db_.reset(new AlertDatabase(profile_.get()));
    // The preferences are reached through static functions and not through db_, so each test loads
    // them from its own profile.
    KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_.get());
    record_.SetTypedName("Maren Lindqvist");
  }
  // The objects go in reverse order of construction, as the dialog holds the database and the
  // database holds the profile. The directory goes last, after the dialog has removed its
  // temporary file. The chmod lets rm enter directories whose permissions were taken away.
  void TearDown() override {
    dialog_.reset();
    db_.reset();
    profile_.reset();
    std::system(("chmod -R u+rwx '" + home_ + "'; rm -rf '" + home_ + "'").c_str());
  }
  // A second call destroys the previous dialog before Setup runs on the new one, so references
  // from an earlier call must not be used afterwards.
  RecordingConfig& Open() {
    dialog_.reset(new RecordingConfig(db_.get()));
    dialog_->Setup(record_);
    return *dialog_;
  }
  // Needs an open dialog and compares the whole text. A missing region gives -1, which is no valid
  // row for OnZoneSelected.
  int RowOf(const std::string& text) {
    for (size_t i = 0; i < dialog_->rows.size(); ++i)
      if (dialog_->rows[i] == text) return static_cast<int>(i);
    return -1;
  }
  std::string home_;
  std::unique_ptr<CMotifProfile> profile_;
  std::unique_ptr<AlertDatabase> db_;
  std::unique_ptr<RecordingConfig> dialog_;
  // Save writes the accepted names and directory back into this record. It outlives the dialog, so
  // a second Open in one test starts with what the first one saved.
  lsConfig record_;
};

TEST_F(LocalConfigTest, OpeningListsEveryRegionAndSelectsTheEasternUS) {
  RecordingConfig& d = Open();
  ASSERT_EQ(d.rows.size(), 248u);
  EXPECT_TRUE(std::is_sorted(d.rows.begin(), d.rows.end()));
  ASSERT_EQ(d.GetRows().size(), 248u);
  // Stops the test here if nothing was selected, since -1 cast to size_t would index far outside
  // the rows.
  ASSERT_GE(d.selected, 0);
  EXPECT_EQ(d.rows[static_cast<size_t>(d.selected)], "U.S.A. (Eastern)");
  EXPECT_EQ(d.zoneName, "Eastern Standard Time, Eastern Daylight Time");
  EXPECT_EQ(d.zoneRegions, "U.S.A. (Eastern), Canada (Eastern), Bahamas, Haiti, Turks & Caicos");
  EXPECT_EQ(std::string(d.GetTimeZone().GetBuffer()), "EST5EDT");
  EXPECT_EQ(d.location, home_ + "/.QuorvaneCalendar/");
  EXPECT_EQ(d.last, "Lindqvist");
  EXPECT_EQ(d.first, "Maren");
  EXPECT_TRUE(d.ok);
  EXPECT_TRUE(d.reports.empty());

  // The temporary zone file: private, in the private cache directory.
  const std::string temp = d.GetTempZoneFile().GetBuffer();
  EXPECT_EQ(temp, home_ + "/.QuorvaneCalendar/cache/OfflineTimeZones.tmp");
  EXPECT_EQ(Mode(temp), 0600);
  EXPECT_EQ(Mode(home_ + "/.QuorvaneCalendar/cache"), 0700);

  // The zones use the POSIX form, where a positive offset lies west of Greenwich: NST3:30NDT is
  // three and a half hours behind UTC with a daylight name, SAST-2 two hours ahead without one.
  // The names are compared exactly, so their odd capitals must stay.
  struct {
    const char* region;
    const char* zone;
    const char* name;
  } picks[] = {
      {"Japan", "JST", "Japanese Standard Time"},
      {"Canada (Newfoundland)", "NST3:30NDT",
       "NewfoundLand Standard Time, Newfoundland Daylight Time"},
      {"Malta", "MET-1METDST", "Middle European Time, Middle European Time Daylight Savings Time"},
      {"Burundi", "SAST-2", "South Africa Standard Time"},
  };
  for (const auto& p : picks) {
    const int row = RowOf(p.region);
    ASSERT_GE(row, 0) << p.region;
    d.OnZoneSelected(row);
    EXPECT_EQ(std::string(d.GetTimeZone().GetBuffer()), p.zone);
    EXPECT_EQ(d.zoneName, p.name);
  }
  // From here on the reference d is dangling; temp is a separate copy of the path and can still be
  // checked.
  dialog_.reset();
  EXPECT_EQ(access(temp.c_str(), F_OK), -1);
}

TEST_F(LocalConfigTest, AStaleTemporaryFileIsReplacedAndALinkNotFollowed) {
  const std::string cache = home_ + "/.QuorvaneCalendar/cache";
  ASSERT_EQ(system(("mkdir -p '" + cache + "' && chmod 700 '" + home_ + "/.QuorvaneCalendar' '" +
                    cache + "'")
                       .c_str()),
            0);
  std::ofstream(home_ + "/victim") << "keep\n";
  // The link sits exactly where the dialog puts its temporary zone file. Opening that path for
  // writing through the link would overwrite the victim's text.
  ASSERT_EQ(symlink((home_ + "/victim").c_str(), (cache + "/OfflineTimeZones.tmp").c_str()), 0);
  RecordingConfig& d = Open();
  // A full list shows that the zones were still loaded despite the link in the way.
  EXPECT_EQ(d.rows.size(), 248u);
  EXPECT_EQ(Read(home_ + "/victim"), "keep\n");
}

TEST_F(LocalConfigTest, OKWritesTheZoneAndParameterFilesAndTheSettings) {
  RecordingConfig& d = Open();
  d.OnZoneSelected(RowOf("Japan"));
  // The outer blanks are trimmed and the caret becomes a space, so this is stored as "Lind qvist".
  d.last = "  Lind^qvist";
  d.first = "Anne^Marie";
  d.initials = "K";
  d.location = home_ + "/off";  // no slash, not there yet
  d.OnLastNameChanged();
  EXPECT_TRUE(d.ok);
  EXPECT_EQ(Mode(home_ + "/off"), 0700);  // made while the dialog is open
  ASSERT_TRUE(d.Save());
  EXPECT_TRUE(d.errors.empty());

  const std::string dir = home_ + "/off/";
  EXPECT_EQ(std::string(record_.directory.GetBuffer()), dir);
  EXPECT_STREQ(record_.surname, "Lind qvist");
  EXPECT_STREQ(record_.givenName, "Anne Marie");
  EXPECT_EQ(Read(dir + "OfflineTimeZones").size(), Read(d.GetTempZoneFile().GetBuffer()).size());
  EXPECT_EQ(Mode(dir + "OfflineTimeZones"), 0600);
  const std::string params = Read(dir + "OfflineParameters");
  EXPECT_NE(params.find("[1]"), std::string::npos) << params;
  // The elements are spelled as std::string because a braced list in a range-for needs one common
  // element type.
  for (const std::string& line :
       {"Path = " + dir, std::string("S = Lind qvist"), std::string("G = Anne Marie"),
        std::string("I = K"), std::string("default = JST")})
    EXPECT_NE(params.find(line), std::string::npos) << line << "\n" << params;
  EXPECT_EQ(Mode(dir + "OfflineParameters"), 0600);
  EXPECT_EQ(std::string(KDR_OfflinePrefsDlog::GetOfflinePrefs()->OfflinePath), dir);
  // Reads the file itself while the profile object is still alive, so Save must have written the
  // setting out and not just kept it in memory.
  EXPECT_NE(Read(home_ + "/app.ini").find("OfflinePath = " + dir), std::string::npos)
      << Read(home_ + "/app.ini");
}

// A store made off-line counts as the user's own: no question, and OK
// replaces the values of its parameters file, keeping the other sections.
TEST_F(LocalConfigTest, ALaterOKOverAStoreMadeOfflineKeepsTheOtherSections) {
  const std::string dir = home_ + "/off/";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  db_->SetOfflinePath(KDR_String(dir.c_str()));
  // The block has a fixed layout, with one text at offset 0 and the next at offset 41. Zero
  // filling ends both strings.
  char block[68] = {};
  std::strcpy(block, "Lovelace");
  std::strcpy(block + 41, "Ada");
  db_->CreateOfflineStore(block);
  std::ofstream(dir + "OfflineParameters")
      << "[LIMITS]\nMaxItems = 5\n\n[1]\nPath = /old/\nS = Old\n\n[TIMEZONE]\ndefault = UCT\n";
  std::ofstream(dir + "OfflineTimeZones") << "[UCT]\nindex = 59\n";
  // 0640 differs from the 0600 a newly made zone file gets, so the mode check at the end can tell
  // overwriting from replacing. Setting it explicitly makes it independent of the umask.
  ASSERT_EQ(chmod((dir + "OfflineTimeZones").c_str(), 0640), 0);
  std::ofstream(dir + "notes.txt") << "mine\n";

  RecordingConfig& d = Open();
  d.OnZoneSelected(RowOf("Japan"));
  d.location = dir;
  ASSERT_TRUE(d.Save());
  EXPECT_TRUE(db_->alerts.empty());
  EXPECT_EQ(access((dir + "OfflineData").c_str(), F_OK), 0);
  EXPECT_EQ(Read(dir + "notes.txt"), "mine\n");
  const std::string params = Read(dir + "OfflineParameters");
  EXPECT_NE(params.find("MaxItems = 5"), std::string::npos) << params;
  EXPECT_NE(params.find("S = Lindqvist"), std::string::npos) << params;
  EXPECT_NE(params.find("Path = " + dir), std::string::npos) << params;
  EXPECT_EQ(params.find("S = Old"), std::string::npos) << params;
  EXPECT_NE(params.find("default = JST"), std::string::npos) << params;
  EXPECT_EQ(params.find("default = UCT"), std::string::npos) << params;
  // rfind with start 0 can match at the beginning only, so this tests the first line: the old
  // [UCT] content has given way to the built-in zones.
  EXPECT_EQ(Read(dir + "OfflineTimeZones").rfind("[MEZ-1MESZ]\n", 0), 0u);
  // Overwritten, the zone file keeps its mode.
  EXPECT_EQ(Mode(dir + "OfflineTimeZones"), 0640);
}

// Two of the four store files: the directory cannot be used as it is.
TEST_F(LocalConfigTest, ADirectoryWithPartOfAStoreAsksAgainUntilCancelled) {
  const std::string dir = home_ + "/off/";
  {
    // The first save leaves the zone and parameter files but no store data, which is the partial
    // store the second dialog meets.
    RecordingConfig& d = Open();
    d.location = dir;
    ASSERT_TRUE(d.Save());
  }
  RecordingConfig& d = Open();
  d.location = dir;
  // Answering with the same directory makes the check fail again, which brings up the second
  // alert; the 0 then cancels it.
  db_->answers.push_back({2, dir});
  db_->answers.push_back({0, ""});
  EXPECT_FALSE(d.Save());
  ASSERT_EQ(db_->alerts.size(), 2u);
  EXPECT_EQ(db_->alerts[1].first, 1);
  EXPECT_NE(d.location, dir);
}

TEST_F(LocalConfigTest, NamesAndLocationsAsTyped) {
  RecordingConfig& d = Open();
  // Relative and empty locations are resolved against the working directory, which belongs to the
  // whole process. The test goes back to "/" at its end so that TearDown does not delete the
  // current directory.
  ASSERT_EQ(chdir(home_.c_str()), 0);
  struct {
    const char* last;
    const char* location;
    bool accepted;
    std::string stored;
  } cases[] = {
      {"   ", "", false, home_ + "/"},              // blanks only: no name
      {"Lindqvist", "", true, home_ + "/"},         // empty field: the working directory
      {"Lindqvist", "sub", true, home_ + "/sub/"},  // relative: made absolute
      {"Lindqvist", "./sub2/", true, home_ + "/sub2/"},
      {"Lindqvist", "~/tilde", true, home_ + "/tilde/"},
  };
  for (const auto& c : cases) {
    d.last = c.last;
    d.location = c.location;
    // The location is made absolute and shown even when the name is refused, as the first case
    // expects.
    EXPECT_EQ(d.ReadControls(), c.accepted) << c.last << "|" << c.location;
    EXPECT_EQ(d.location, c.stored) << c.location;
    d.UpdateControls();
    EXPECT_EQ(d.ok, c.accepted) << c.last;
  }
  d.last = " ";
  // Save checks the name itself and does not rely on the OK button being insensitive.
  EXPECT_FALSE(d.Save());
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(LocalConfigTest, AnUnusableDirectoryAsksForAnotherOne) {
  RecordingConfig& d = Open();
  const std::string file = home_ + "/plain";
  std::ofstream(file) << "x";
  const std::string accepted = d.location;

  // Cancelled: the field shows the last accepted directory, OK is off.
  d.location = file;
  EXPECT_FALSE(d.ReadControls());
  ASSERT_EQ(db_->alerts.size(), 1u);
  EXPECT_EQ(db_->alerts[0].first, 1);
  EXPECT_EQ(db_->alerts[0].second, "The directory \"" + file +
                                       "/\" is not writeable or contains unwriteable offline "
                                       "files. Please choose another directory.");
  EXPECT_FALSE(d.IsLocationAccepted());
  EXPECT_EQ(d.location, accepted);
  d.UpdateControls();
  EXPECT_FALSE(d.ok);

  // Another directory, typed relative, is taken in its absolute form.
  ASSERT_EQ(chdir(home_.c_str()), 0);
  ASSERT_EQ(mkdir((home_ + "/other").c_str(), 0700), 0);
  // Nothing can be created beneath a regular file, so this location fails as well and the scripted
  // answer is used.
  d.location = file + "/deeper";
  db_->answers.push_back({2, "other"});
  EXPECT_TRUE(d.ReadControls());
  EXPECT_EQ(d.location, home_ + "/other/");
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(LocalConfigTest, CancelWritesNothing) {
  {
    RecordingConfig& d = Open();
    d.location = home_ + "/off";
    // Makes the dialog read its fields, the step that creates the typed directory in the OK test.
    // The checks below therefore look for the files, not for the directory.
    d.OnLastNameChanged();
  }
  // The dialog outlives the block above, so its path can still be asked for. Destroying it without
  // Save plays the part of Cancel.
  const std::string temp = dialog_->GetTempZoneFile().GetBuffer();
  dialog_.reset();
  EXPECT_EQ(access(temp.c_str(), F_OK), -1);
  EXPECT_EQ(access((home_ + "/off/OfflineTimeZones").c_str(), F_OK), -1);
  EXPECT_EQ(access((home_ + "/off/OfflineParameters").c_str(), F_OK), -1);
  EXPECT_EQ(Read(home_ + "/app.ini").find("OfflinePath"), std::string::npos);
}

TEST_F(LocalConfigTest, AZoneFileThatCannotBeCopiedKeepsTheDialogOpen) {
  RecordingConfig& d = Open();
  d.location = home_ + "/off";
  // Takes away the source of the copy, so Save fails at the zone file. Neither the parameters file
  // nor the profile setting may be written after that failure.
  ASSERT_EQ(unlink(d.GetTempZoneFile().GetBuffer()), 0);
  EXPECT_FALSE(d.Save());
  ASSERT_EQ(d.errors.size(), 1u);
  EXPECT_EQ(d.errors[0], "Cannot open the file " + home_ + "/off/OfflineTimeZones for write!");
  EXPECT_EQ(access((home_ + "/off/OfflineParameters").c_str(), F_OK), -1);
  EXPECT_EQ(Read(home_ + "/app.ini").find("OfflinePath"), std::string::npos);
}

}  // namespace
