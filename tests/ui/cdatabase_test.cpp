// The Motif data object under a real X server and a temporary HOME: its
// questions and boxes as real alerts over the active window (answered from
// inside their modal loops with the pointer, texts read from the alert's
// message widget), the dialog hooks with and without a registered dialog,
// the store paths, file tests and profiles, the store progress popup, and
// end to end against calserver and a real store.
// GoogleTest first (through the fixture): X11 macros would break it.
#include "tests/ui/uidata_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <X11/IntrinsicP.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/KDR_DownloadFlags.h"
#include "data/KDR_ErrorCodes.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_Except.h"
#include "platform/grid/XmLProgress.h"
#include "ui/CDatabase.h"
#include "ui/CDatabaseHooks.h"
#include "ui/CProgressPopup.h"
#include "ui/CWindowCore.h"

#ifndef CALSERVER_PATH
// Joined from adjacent string literals, so QV_BINARY_DIR has to be a quoted string. It stands
// ahead of the launcher include so that the header finds a path even when the build passes none.
#define CALSERVER_PATH QV_BINARY_DIR "/server/calserver"
#endif
#include "tests/lib/api/calserver_launcher.h"

namespace {

using uidata::AlertAnswerer;
using uidata::SeenAlert;

constexpr VELAPI_xItemId kMaren = {300, 1};
// The sample week's clock (minutes since 1991), as the data tests use it.
constexpr uint32_t kClock = 18908640 + 600;

// The text expected for message 22408. The store check puts the same question, so the box tests
// and the end-to-end test compare against this one constant.
const char* const kRebuild =
    "One of the off-line Agenda files is damaged or missing.\nDo you want to try to rebuild it?";

std::string S(const KDR_String& text) { return text.GetBuffer(); }

int BarValue(Widget bar) {
  // Xt leaves the variable alone when the widget has no such resource; -1 then stays, which no
  // test expects of a bar.
  int value = -1;
  XtVaGetValues(bar, xml::res::value, &value, nullptr);
  return value;
}

// The code of a service failure thrown by `f`, or 0.
template <class F>
uint32_t ServiceCode(F f) {
  // Failures are thrown as an int whose value is not used: the code is read from the static
  // KDR_Except::s_code. Exceptions of other types pass through to the test.
  try {
    f();
  } catch (int) {
    return KDR_Except::s_code;
  }
  return 0;
}

// Gives each test a HOME of its own with the cache directory in it, and empty dialog hooks. The
// data object is not made here: a test that needs one calls MakeDatabase() or StartServer(), one
// of them and once, because each sets profile_ and db_. TearDown() takes everything down in the
// reverse order of dependence.
class CDatabaseTest : public UiDataTest {
 protected:
  void SetUp() override {
    UiDataTest::SetUp();
    // A fatal assertion in the base SetUp() returns only from that function, so the failure has to
    // be asked for here before going on.
    if (HasFatalFailure()) return;
    const char* home = std::getenv("HOME");
    // Copied into a string at once, since the pointer from getenv() may no longer hold after the
    // setenv() below.
    oldHome_ = home != nullptr ? home : "";
    // A writable array, because mkdtemp() puts the name it made over the X characters.
    char pattern[] = "/tmp/qv-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    // Has to precede the making of the data object: its cache paths are expected below this
    // directory.
    setenv("HOME", home_.c_str(), 1);
    // mkdir() makes one level at a time, so the parent comes before its cache directory.
    ASSERT_EQ(mkdir((home_ + "/.QuorvaneCalendar").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((home_ + "/.QuorvaneCalendar/cache").c_str(), 0700), 0);
    // The hooks are one object for the whole process; a dialog left registered by another test
    // would be run in this one.
    CDatabaseHooks::Get().Clear();
  }

  void TearDown() override {
    if (db_ != nullptr) {
      // Disconnecting may throw, and a failure there must not keep the rest of the cleanup from
      // running.
      try {
        db_->Disconnect();
      } catch (int) {
      }
      // The data object was given a bare pointer to the profile, so it goes before the profile,
      // and the server goes last.
      delete db_;
      db_ = nullptr;
    }
    // The registered lambdas refer to locals of the test that has just ended, so the next test
    // must not find them.
    CDatabaseHooks::Get().Clear();
    profile_.reset();
    server_.reset();
    // Still empty when SetUp() stopped before the directory was made; there is nothing to remove
    // then.
    if (!home_.empty()) {
      EXPECT_EQ(std::system(("rm -rf '" + home_ + "'").c_str()), 0);
    }
    setenv("HOME", oldHome_.c_str(), 1);
    UiDataTest::TearDown();
  }

  // The data object over a profile of its own (no server).
  void MakeDatabase() {
    std::string path = home_ + "/client.ini";
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // profile is opened over it.
    std::ofstream(path) << "[BKSCHED]\n";
    profile_.reset(new CMotifProfile(KDR_String(path.c_str())));
    db_ = CDatabase::Create("Quorvane Calendar test", "Linux x86_64", profile_.get());
  }

  // calserver over the sample (lines holding any of `drop` left out) and
  // the data object over a client profile for it.
  void StartServer(std::initializer_list<const char*> drop = {}) {
    // The clock is 18908640 minutes, which is 13131 whole days of 1440, plus 600: ten in the
    // morning of that day.
    server_.reset(new CalServer({"--clock", std::to_string(kClock)}));
    // With nothing to drop, the launcher's data file is left as it is. Otherwise it is written
    // anew from the sample, which has to happen before the server starts.
    if (drop.size() != 0) {
      std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
      std::ofstream out(server_->DataFile());
      std::string line;
      while (std::getline(in, line)) {
        bool keep = true;
        // One match is enough to lose the line: once keep is false, no later pattern can set it
        // back.
        for (const char* d : drop) keep = keep && line.find(d) == std::string::npos;
        if (keep) out << line << "\n";
      }
    }
    // Ends only this helper on failure, with db_ still null; callers therefore wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(server_->Start());
    profile_.reset(new CMotifProfile(KDR_String(server_->Profile().c_str())));
    db_ = CDatabase::Create("Quorvane Calendar test", "Linux x86_64", profile_.get());
  }

  void SignOnAsMaren() {
    // The order matters: the service connection comes first, then the user's base on it, then the
    // time zones. The node is given here, so no node question comes up.
    db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
    db_->SchedBaseOpenForItem(kMaren, KDR_String("maren-sample"));
    db_->TimeZonesLoad();
  }

  std::string Cache() const { return home_ + "/.QuorvaneCalendar/cache/"; }

  std::string oldHome_;
  std::string home_;
  std::unique_ptr<CalServer> server_;
  std::unique_ptr<CMotifProfile> profile_;
  // Owned by the fixture: Create() hands the object over and TearDown() deletes it. It stays null
  // in a test that makes none.
  CDatabase* db_ = nullptr;
};

TEST_F(CDatabaseTest, CreateMakesTheOneDataObject) {
  MakeDatabase();
  ASSERT_NE(db_, nullptr);
  EXPECT_EQ(KDR_Database::GetDatabase(), db_);
  EXPECT_FALSE(db_->GetDefaultPageForward());
  EXPECT_FALSE(db_->GetDefaultPageBackward());
  EXPECT_EQ(S(db_->GetDataFileName()), "OfflineData");
  EXPECT_EQ(S(db_->GetIndexFileName()), "OfflineIndex");
  EXPECT_EQ(S(db_->GetParametersFileName()), "OfflineParameters");
  EXPECT_EQ(S(db_->GetTimeZonesFileName()), "OfflineTimeZones");
  // Answers 0 even for a directory the test never made.
  EXPECT_EQ(db_->PrepareStoreFile(KDR_String("/nowhere"), 0), 0u);
}

TEST_F(CDatabaseTest, StorePaths) {
  MakeDatabase();
  struct Case {
    const char* directory;
    bool temporary;
    // A pointer to the member function under test, so that one loop can run all four path methods.
    KDR_String (CDatabase::*path)(bool);
    std::string expected;
  };
  // The first two rows differ only in the trailing slash and must give the same path, with exactly
  // one separator. In the temporary rows the offline directory plays no part in the result.
  const Case cases[] = {
      {"/srv/store/", false, &CDatabase::GetDataFilePath, "/srv/store/OfflineData"},
      {"/srv/store", false, &CDatabase::GetDataFilePath, "/srv/store/OfflineData"},
      {"/srv/store", false, &CDatabase::GetIndexFilePath, "/srv/store/OfflineIndex"},
      {"/srv/store", false, &CDatabase::GetParametersFilePath, "/srv/store/OfflineParameters"},
      {"/srv/store", false, &CDatabase::GetTimeZonesFilePath, "/srv/store/OfflineTimeZones"},
      // The temporary copies: the cache directory, the name, ".tmp".
      {"/srv/store", true, &CDatabase::GetDataFilePath, Cache() + "OfflineData.tmp"},
      {"/srv/store", true, &CDatabase::GetIndexFilePath, Cache() + "OfflineIndex.tmp"},
      {"/srv/store", true, &CDatabase::GetParametersFilePath, Cache() + "OfflineParameters.tmp"},
      {"/srv/store", true, &CDatabase::GetTimeZonesFilePath, Cache() + "OfflineTimeZones.tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.directory) + (c.temporary ? " temporary" : ""));
    db_->SetOfflinePath(KDR_String(c.directory));
    EXPECT_EQ(S((db_->*c.path)(c.temporary)), c.expected);
  }
  EXPECT_EQ(S(db_->GetDefaultStoreDirectory()), Cache());
  // The settings keep the directory with its separator.
  db_->StoreOfflinePrefs(KDR_String("/srv/other"));
  EXPECT_EQ(S(db_->GetOfflinePath()), "/srv/other/");
}

TEST_F(CDatabaseTest, ProgressPercentIsCappedAndDoesNotWrap) {
  struct Case {
    uint32_t total, done;
    uint16_t percent;
  };
  // Fractions are cut: 1 of 3 is 33. In the fifth row done * 100 is 25 times 2^32, whose low 32
  // bits are all zero, so 32-bit arithmetic would give 0 instead of 50. No row has a total of 0;
  // the popup test below covers that through the callback.
  const Case cases[] = {
      {200, 50, 25},
      {3, 1, 33},
      {3, 3, 100},
      {100, 250, 100},                  // more done than the total
      {0x80000000u, 0x40000000u, 50},   // done * 100 needs more than 32 bits
      {0xFFFFFFFFu, 0xFFFFFFFFu, 100},
      {1, 0xFFFFFFFFu, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total));
    EXPECT_EQ(CDatabase::ProgressPercent(c.total, c.done), c.percent);
  }
}

TEST_F(CDatabaseTest, StoreProgressShowsOnePopup) {
  MakeDatabase();
  // Its arguments after the first are the phase, the total and the amount done. In the steps below
  // phase 1 shows the popup, phase 3 moves the bar and phase 2 fills it.
  KDR_StoreProgress progress = db_->GetProgressCallback();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress(0, 3, 100, 50), 0);  // nothing shown yet: nothing happens
  EXPECT_EQ(CDatabase::GetProgressPopup(), nullptr);

  EXPECT_EQ(progress(0, 1, 0, 0), 0);
  CProgressPopup* popup = CDatabase::GetProgressPopup();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(qv::WaitUntil([&] { return uidata::IsShown(popup->GetBoard()); }));
  EXPECT_EQ(std::string(XtName(popup->GetBoard())), "Attachment Progress");
  char* title = nullptr;
  XtVaGetValues(popup->GetShell(), XmNtitle, &title, nullptr);
  EXPECT_EQ(std::string(title), "Conversion in Progress");
  struct Step {
    uint32_t phase, total, done;
    int bar;
  };
  // All rows act on the same bar, so their order matters. 60 of 200 gives 30, and 0x80000000 of
  // 0xFFFFFFFF gives 50; 20 of 200 would be 10, below the 50 already reached, so the bar stays.
  const Step steps[] = {
      {3, 0, 40, 0},                     // total 0: the bar stays
      {3, 200, 60, 30},
      {3, 0xFFFFFFFFu, 0x80000000u, 50},  // no 32-bit wrap
      {3, 200, 20, 50},                  // never back
      {7, 100, 90, 50},                  // no such phase
      {2, 0, 0, 100},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("phase " + std::to_string(s.phase) + ", " + std::to_string(s.done) + " of " +
                 std::to_string(s.total));
    EXPECT_EQ(progress(0, s.phase, s.total, s.done), 0);
    EXPECT_EQ(BarValue(popup->GetProgress()), s.bar);
  }
  // A second start replaces the popup: only one is on the screen.
  progress(0, 1, 0, 0);
  CProgressPopup* second = CDatabase::GetProgressPopup();
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(qv::WaitUntil([&] { return uidata::IsShown(second->GetBoard()); }));
  // The new popup may get the address of the old one, so the pointers prove nothing. The bar, back
  // at 0 after having reached 100, shows that it is a fresh one.
  EXPECT_EQ(BarValue(second->GetProgress()), 0);
  Widget shell = second->GetShell();
  int shown = 0;
  Widget parent = XtParent(shell);
  // Xt keeps popup shells in a list apart from the ordinary children, reached here through the
  // private core part. A replaced shell may still be listed, so only boards that are really shown
  // are counted.
  for (Cardinal i = 0; i < parent->core.num_popups; ++i) {
    Widget board = XtNameToWidget(parent->core.popup_list[i], "Attachment Progress");
    if (board != nullptr && uidata::IsShown(board)) ++shown;
  }
  EXPECT_EQ(shown, 1);
  db_->HideProgress();
  EXPECT_EQ(CDatabase::GetProgressPopup(), nullptr);
  db_->HideProgress();  // nothing shown: nothing to do
}

// AskYesNo, AskStoreQuestion and AskYesNoText: a Yes/No box over the
// active window, No the default, no Cancel; closing it answers No.
TEST_F(CDatabaseTest, QuestionsAreYesNoBoxesWithNoAsDefault) {
  MakeDatabase();
  struct Case {
    const char* name;
    // Held as a function so that the question is put inside the loop, once an answerer is waiting
    // for it.
    std::function<bool()> ask;
    std::string message;
    int answer;  // 1 Yes, 2 No, 0 the window manager's close
    bool expected;
  };
  const Case cases[] = {
      {"AskYesNo Yes", [&] { return db_->AskYesNo(22408); }, kRebuild, 1, true},
      {"AskYesNo No", [&] { return db_->AskYesNo(22408); }, kRebuild, 2, false},
      {"AskYesNo closed", [&] { return db_->AskYesNo(22408); }, kRebuild, 0, false},
      {"AskStoreQuestion Yes", [&] { return db_->AskStoreQuestion(22408); }, kRebuild, 1, true},
      {"AskStoreQuestion No", [&] { return db_->AskStoreQuestion(22408); }, kRebuild, 2, false},
      // A text is shown as it is, never used as a format.
      {"AskYesNoText Yes", [&] { return db_->AskYesNoText(KDR_String("Replace %1 and %s?")); },
       "Replace %1 and %s?", 1, true},
      {"AskYesNoText closed", [&] { return db_->AskYesNoText(KDR_String("Replace?")); },
       "Replace?", 0, false},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must exist before the question is asked: the call blocks in the box's modal loop until
    // something answers it.
    AlertAnswerer answerer({c.answer}, first ? "cdatabase_question" : "");
    first = false;
    EXPECT_EQ(c.ask(), c.expected);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.fallbacks, 0);
    const SeenAlert& box = answerer.seen[0];
    EXPECT_EQ(box.message, c.message);
    EXPECT_EQ(box.title, " ");
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No"}));
    // Buttons count from 1, so 2 is No. With No as the cancel button too, closing the box gives
    // the same answer as pressing it.
    EXPECT_EQ(box.defaultButton, 2);
    EXPECT_EQ(box.cancelButton, 2);
  }
}

TEST_F(CDatabaseTest, WarningsAndErrorsAreOneButtonBoxes) {
  MakeDatabase();
  struct Case {
    const char* name;
    std::function<void()> show;
    std::string title, message;
  };
  // The data errors cover 0 to 3, each kind with its own text. "100% of %s" has to come out
  // unchanged, which it would not if the text were used as a format.
  const Case cases[] = {
      {"data error 0", [&] { db_->ShowDataError(0); }, "Invalid Data",
       "There are multiple nodes on this server. Please specify the one you wish to use."},
      {"data error 1", [&] { db_->ShowDataError(1); }, "Invalid Data",
       "The specified node alias is not valid for any node on this server."},
      {"data error 2", [&] { db_->ShowDataError(2); }, "Invalid Data",
       "Can't load time zone information table"},
      {"data error 3", [&] { db_->ShowDataError(3); }, "Invalid Data",
       "Can't find the default Time Zone entry in the Time Zone table"},
      {"warning", [&] { db_->ShowWarning(22411); }, " ",
       "Your off-line Agenda is damaged and unusable."},
      {"warning text", [&] { db_->ShowWarningText(KDR_String("100% of %s")); },
       " ", "100% of %s"},
      {"error box of the store checks", [&] { db_->ShowMessageBox(22842, 2); },
       " ",
       "Your off-line agenda was created by a new version of this program.  It cannot be "
       "accessed by this version."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlertAnswerer answerer({1});
    c.show();
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.fallbacks, 0);
    EXPECT_EQ(answerer.seen[0].title, c.title);
    EXPECT_EQ(answerer.seen[0].message, c.message);
    EXPECT_EQ(answerer.seen[0].buttons, std::vector<std::string>{"OK"});
  }
  // A kind the data layer does not have shows nothing.
  AlertAnswerer none({1});
  // 4 and -1 lie just outside the known kinds 0 to 3, one on either side.
  db_->ShowDataError(4);
  db_->ShowDataError(-1);
  qv::ProcessPending();
  EXPECT_TRUE(none.seen.empty());
}

// Without a registered dialog each hook answers as the dialog's Cancel, or
// keeps the data layer's own behaviour.
TEST_F(CDatabaseTest, UnregisteredDialogsAnswerAsCancel) {
  MakeDatabase();
  // Ready to answer a box that should not come up, so that a wrong one ends in the failed check at
  // the end rather than in a modal loop without end.
  AlertAnswerer none({1});
  // Any value that a choice would overwrite will do; finding 7 again shows that the refused choice
  // left the caller's node alone.
  uint16_t node = 7;
  EXPECT_FALSE(db_->ChooseNode(KDR_String("north"), nullptr, node));
  EXPECT_EQ(node, 7);
  VELAPI_xInstanceId instance = {};
  EXPECT_FALSE(db_->AskConflicts(instance, nullptr, 0, 60));
  EXPECT_FALSE(db_->RunChangePassword(1));
  EXPECT_FALSE(db_->RunReSignIn(true));
  EXPECT_FALSE(db_->RunDownload(KDR_DownloadFlags()));
  db_->RunUpload();
  KDR_String directory("/srv/store/");
  EXPECT_EQ(db_->RunOfflineFileAlert(directory, KDR_String("Replace?"), 0), 0);
  EXPECT_EQ(S(directory), "/srv/store/");
  EXPECT_EQ(db_->CreateEventEditor(), nullptr);
  KDR_ItemSet users;
  db_->ShowUsers(users, 0, 22838);
  VELAPI_Event event = {};
  VELAPI_EventInstance inst = {};
  db_->RunUploadConflict(event, inst, nullptr, nullptr);
  qv::ProcessPending();
  EXPECT_TRUE(none.seen.empty());
}

// A registered dialog gets the active window's shell and the arguments;
// its answer is the hook's answer.
TEST_F(CDatabaseTest, RegisteredDialogsAreRunWithTheirArguments) {
  MakeDatabase();
  CDatabaseHooks& hooks = CDatabaseHooks::Get();
  std::vector<std::string> calls;
  Widget active = CWindowCore::GetActiveShell();
  ASSERT_EQ(active, shell());
  auto parentIs = [&](Widget parent) { EXPECT_EQ(parent, active); };

  // The hook reads this by reference, so changing it later changes the answer without registering
  // the hook again. The same goes for conflictAnswer below.
  bool chooseAnswer = false;
  hooks.chooseNode = [&](Widget parent, BK_LIST, const KDR_String& text, uint16_t& node) {
    parentIs(parent);
    calls.push_back("node " + S(text));
    // Written even when the hook then refuses. The data object must therefore pass the number on
    // only after a true answer, which the first call checks by still finding 7.
    node = 2;
    return chooseAnswer;
  };
  uint16_t node = 7;
  EXPECT_FALSE(db_->ChooseNode(KDR_String("north"), nullptr, node));
  EXPECT_EQ(node, 7);  // a cancelled choice writes no node
  chooseAnswer = true;
  EXPECT_TRUE(db_->ChooseNode(KDR_String("north"), nullptr, node));
  EXPECT_EQ(node, 2);

  int conflictAnswer = 0;
  hooks.askConflicts = [&](Widget parent, KDR_Database& db, const VELAPI_xInstanceId&, BK_LIST,
                           uint32_t start, uint32_t duration) {
    parentIs(parent);
    EXPECT_EQ(&db, static_cast<KDR_Database*>(db_));
    calls.push_back("conflicts " + std::to_string(start) + " " + std::to_string(duration));
    return conflictAnswer;
  };
  VELAPI_xInstanceId instance = {};
  for (int answer : {0, 1, 2}) {
    conflictAnswer = answer;
    // Only the answer 1 counts as yes; both 0 and 2 come back as false.
    EXPECT_EQ(db_->AskConflicts(instance, nullptr, 600, 30), answer == 1) << answer;
  }

  uint16_t reconcileIcon = 0;
  hooks.runUploadReconcile = [&](Widget parent, const KDR_String& states, const KDR_String&,
                                 const KDR_String&, const KDR_String& question, uint16_t icon) {
    parentIs(parent);
    calls.push_back("reconcile " + S(states) + " / " + S(question));
    reconcileIcon = icon;
    return true;
  };
  EXPECT_TRUE(db_->RunUploadReconcile(KDR_String("Modified, Deleted"), KDR_String("a"),
                                      KDR_String("b"), KDR_String("Apply?"), 0x12345u));
  EXPECT_EQ(reconcileIcon, 0x2345);  // cut to 16 bits

  hooks.runChangePassword = [&](Widget parent, uint32_t argument) {
    parentIs(parent);
    calls.push_back("password " + std::to_string(argument));
    return true;
  };
  EXPECT_TRUE(db_->RunChangePassword(3));
  // RunReSignIn() takes one flag but the hook gets two. The second arrives as false, hence "10" in
  // the log.
  hooks.runReSignIn = [&](Widget parent, bool flag, bool nested) {
    parentIs(parent);
    calls.push_back(std::string("re-sign-in ") + (flag ? "1" : "0") + (nested ? "1" : "0"));
    return true;
  };
  EXPECT_TRUE(db_->RunReSignIn(true));
  hooks.runDownload = [&](Widget parent, const KDR_DownloadFlags& flags) {
    parentIs(parent);
    calls.push_back("download " + std::to_string(flags.uploadFirst));
    return true;
  };
  KDR_DownloadFlags flags;
  flags.uploadFirst = 1;
  EXPECT_TRUE(db_->RunDownload(flags));
  hooks.runUpload = [&] { calls.push_back("upload"); };
  db_->RunUpload();
  hooks.runOfflineFileAlert = [&](Widget parent, KDR_String& directory, const KDR_String& message,
                                  int mode) {
    parentIs(parent);
    calls.push_back("file alert " + S(message) + " " + std::to_string(mode));
    // The directory is passed both ways: what the dialog puts here has to reach the caller's
    // string.
    directory = "/srv/elsewhere/";
    return 2;
  };
  KDR_String directory("/srv/store/");
  EXPECT_EQ(db_->RunOfflineFileAlert(directory, KDR_String("In use"), 1), 2);
  EXPECT_EQ(S(directory), "/srv/elsewhere/");
  hooks.storeOfflinePrefs = [&](KDR_Database&, const KDR_String& path) {
    calls.push_back("prefs " + S(path));
  };
  // The hook is expected to receive the path with its separator already added, as "/srv/new/".
  db_->StoreOfflinePrefs(KDR_String("/srv/new"));
  EXPECT_EQ(S(db_->GetOfflinePath()), "/srv/new/");  // kept by the data object too
  hooks.showUsers = [&](Widget parent, KDR_ItemSet&, uint16_t title, uint16_t text) {
    parentIs(parent);
    calls.push_back("users " + std::to_string(title) + " " + std::to_string(text));
  };
  KDR_ItemSet users;
  db_->ShowUsers(users, 0, 22838);
  // Merely an address to compare with: the test never uses it as an editor, so no real one has to
  // be made.
  KDR_EventEditorBase* editor = reinterpret_cast<KDR_EventEditorBase*>(&calls);
  hooks.createEventEditor = [&] { return editor; };
  EXPECT_EQ(db_->CreateEventEditor(), editor);

  // The log also proves the number and order of the calls: the cancelled node choice is in it as
  // well as the accepted one, and each of the three conflict answers has its entry. The editor
  // hook writes none.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "node north", "node north", "conflicts 600 30", "conflicts 600 30",
                       "conflicts 600 30", "reconcile Modified, Deleted / Apply?", "password 3",
                       "re-sign-in 10", "download 1", "upload", "file alert In use 1",
                       "prefs /srv/new/", "users 0 22838"}));
}

TEST_F(CDatabaseTest, FilesAndProfiles) {
  MakeDatabase();
  std::string store = home_ + "/store";
  ASSERT_EQ(mkdir(store.c_str(), 0700), 0);
  db_->SetOfflinePath(KDR_String(store.c_str()));
  EXPECT_FALSE(db_->DataFileExists());
  // Two of the four files are made and two are left out, so a test method that looked at the wrong
  // name would be found out.
  std::ofstream(store + "/OfflineData") << "x";
  std::ofstream(store + "/OfflineTimeZones") << "x";
  EXPECT_TRUE(db_->DataFileExists());
  EXPECT_FALSE(db_->IndexFileExists());
  EXPECT_FALSE(db_->ParametersFileExists());
  EXPECT_TRUE(db_->TimeZonesFileExists());

  KDR_String data((store + "/OfflineData").c_str());
  EXPECT_TRUE(db_->FileExists(data));
  EXPECT_FALSE(db_->IsFileReadOnly(data));
  // A missing file counts as read-only, so a false answer also means that the file is there.
  EXPECT_TRUE(db_->IsFileReadOnly(KDR_String((store + "/missing").c_str())));
  // Root may write to a file whatever its mode, so the check would fail under that user.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(data.GetBuffer(), 0400), 0);
    EXPECT_TRUE(db_->IsFileReadOnly(data));
    ASSERT_EQ(chmod(data.GetBuffer(), 0600), 0);
  }
  EXPECT_EQ(db_->RemoveFile(data), 0u);
  EXPECT_FALSE(db_->FileExists(data));
  // The file is gone by now; a second removal reports 116 instead of 0.
  EXPECT_EQ(db_->RemoveFile(data), 116u);

  // Profiles over missing files create them; the caller owns them.
  std::unique_ptr<KDR_ProfileBase> ini(
      db_->CreateProfile(KDR_String((store + "/OfflineParameters").c_str())));
  ASSERT_NE(ini, nullptr);
  EXPECT_TRUE(db_->ParametersFileExists());
  std::unique_ptr<KDR_ProfileBase> text(
      db_->OpenTextProfile(KDR_String((store + "/notes.ini").c_str())));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(db_->FileExists(KDR_String((store + "/notes.ini").c_str())));
}

TEST_F(CDatabaseTest, EnsureDirectoryMakesAPrivateDirectoryOrSaysWhy) {
  MakeDatabase();
  std::string made = home_ + "/made";
  {
    // Kept in a block of its own so that it is gone before the next answerer is made, and only one
    // of them waits for boxes.
    AlertAnswerer none({1});
    EXPECT_TRUE(db_->EnsureDirectory(KDR_String(made.c_str())));
    EXPECT_TRUE(db_->EnsureDirectory(KDR_String(made.c_str())));  // there already
    qv::ProcessPending();
    EXPECT_TRUE(none.seen.empty());
  }
  struct stat status;
  ASSERT_EQ(stat(made.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  std::string file = home_ + "/plain";
  // A plain file in the way makes the call fail for every user, root included, which a directory
  // without permissions would not.
  std::ofstream(file) << "x";
  AlertAnswerer answerer({1}, "cdatabase_directory_error");
  EXPECT_FALSE(db_->EnsureDirectory(KDR_String(file.c_str())));
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].title, "Unexpected Error");
  EXPECT_EQ(answerer.seen[0].message, "Error creating directory:\n\"" + file + "\"");
  EXPECT_EQ(answerer.seen[0].buttons, std::vector<std::string>{"OK"});
}

// End to end: a store made for a user signed on to calserver, its index
// lost; the store check asks the rebuild question as a real box, answered
// with the pointer. No refuses the store; Yes rebuilds the index under the
// progress popup, which is gone afterwards.
TEST_F(CDatabaseTest, StoreCheckAsksAndRebuildsAgainstARealStore) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  SignOnAsMaren();
  std::string store = home_ + "/store";
  ASSERT_EQ(mkdir(store.c_str(), 0700), 0);
  db_->StoreOfflinePrefs(KDR_String(store.c_str()));  // without its "/"
  db_->CreateLocalStore(db_->GetOfflinePath());
  ASSERT_TRUE(db_->DataFileExists());
  ASSERT_TRUE(db_->IndexFileExists());
  EXPECT_EQ(db_->ValidateLocalStore(false), 0u);
  db_->Disconnect();
  // Only the index goes; the data file stays, and the index has to be made again from it.
  ASSERT_EQ(unlink((store + "/OfflineIndex").c_str()), 0);

  {
    AlertAnswerer answerer({2});
    EXPECT_FALSE(db_->CheckLocalStore(false));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].message, kRebuild);
    // Refusing must leave the store as it was, so the second check below meets the same damage and
    // asks again.
    EXPECT_FALSE(db_->IndexFileExists());
  }

  // The popup is watched from a time-out: its bar steps process events.
  struct Watch {
    XtIntervalId id = 0;
    std::vector<std::string> titles;
    static void Tick(XtPointer p, XtIntervalId*) {
      Watch* w = static_cast<Watch*>(p);
      // There is no popup while the question is still open, so early ticks record nothing.
      if (CProgressPopup* popup = CDatabase::GetProgressPopup()) {
        char* title = nullptr;
        XtVaGetValues(popup->GetShell(), XmNtitle, &title, nullptr);
        // Many ticks may see the same popup; only the first title is kept, which is why exactly
        // one entry is expected.
        if (w->titles.empty()) w->titles.push_back(title != nullptr ? title : "");
      }
      // An Xt time-out fires once, so the watch sets itself again and keeps the new id for the
      // removal.
      w->id = XtAppAddTimeOut(qv::TestAppContext(), 1, Tick, p);
    }
  } watch;
  watch.id = XtAppAddTimeOut(app(), 1, Watch::Tick, &watch);
  AlertAnswerer answerer({1}, "cdatabase_store_question");
  EXPECT_TRUE(db_->CheckLocalStore(false));
  // Has to come before any assertion that may leave the test: the time-out holds the address of
  // watch, a local, and would go on ticking after it is gone.
  XtRemoveTimeOut(watch.id);
  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.fallbacks, 0);
  EXPECT_EQ(answerer.seen[0].message, kRebuild);
  EXPECT_TRUE(db_->IndexFileExists());
  EXPECT_EQ(db_->ValidateLocalStore(false), 0u);
  EXPECT_EQ(watch.titles, std::vector<std::string>{"Conversion in Progress"});
  EXPECT_EQ(CDatabase::GetProgressPopup(), nullptr);
}

// End to end: on a server of several nodes with no default, the sign-on
// shows the data error box, then the node choice: unregistered it is
// cancelled; registered, the chosen node is opened.
TEST_F(CDatabaseTest, NodeChoiceAtSignOnAgainstCalserver) {
  // Leaves out the sample lines holding either text, so the server names no default node and a
  // sign-on without one has to ask.
  ASSERT_NO_FATAL_FAILURE(StartServer({"key=DefaultLoginNodeId", "section=CLIENTLOGIN"}));
  {
    AlertAnswerer answerer({1}, "cdatabase_data_error");
    // No node dialog is registered yet, so once the box is answered the choice counts as cancelled
    // and the sign-on fails with that code.
    uint32_t code = ServiceCode(
        [&] { db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String(""), true); });
    EXPECT_EQ(code, uint32_t(KDR_CODE_CANCELLED));
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].title, "Invalid Data");
    EXPECT_EQ(answerer.seen[0].message,
              "There are multiple nodes on this server. Please specify the one you wish to use.");
  }
  // Clears away the failed attempt before the same data object signs on again.
  db_->Disconnect();

  std::vector<std::string> offered;
  CDatabaseHooks::Get().chooseNode = [&](Widget, BK_LIST nodes, const KDR_String& text,
                                         uint16_t& node) {
    uint32_t count = 0;
    BK_ListGetElemNum(nodes, &count);
    offered.push_back(S(text) + " of " + std::to_string(count));
    node = 2;
    return true;
  };
  AlertAnswerer answerer({1});
  db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String(""), true);
  // The error box comes first even with a dialog registered, so it has to be answered before the
  // node hook is reached.
  EXPECT_EQ(answerer.seen.size(), 1u);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_NE(offered[0], " of 0");
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_BASE_OPEN);
  // The number the hook wrote is the node the session was opened on.
  EXPECT_EQ(db_->GetNodeId(), 2u);
}

}  // namespace
