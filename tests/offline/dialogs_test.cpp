// The off-line dialogs in their real windows over the Motif data object
// and calserver: the download status with its Cancel question, the
// upload's progress window, and the reconciliation dialog's answers.
#include "tests/app/session/session_fixture.h"

#include <Xm/Label.h>
#include <Xm/Text.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_event.h"
#include "lib/localstore/ls_queue.h"
#include "offline/CMotifDownload.h"
#include "offline/CMotifUpload.h"
#include "offline/CUploadReconcile.h"
#include "offline/InstallOfflineHooks.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"
#include "tests/platform/guisupport/label_text.h"
#include "ui/CDualProgressWindow.h"
#include "ui/ProgressBars.h"

namespace {

// The program's own resource lines of these dialogs.
void AddDialogResources() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/app/resources/QuorvaneCalendar.ad");
  std::vector<std::string> lines;
  std::string line;
  for (const char* c : {"CUploadReconcile", "CMotifDownload"}) {
    in.clear();
    in.seekg(0);
    while (std::getline(in, line))
      if (line.compare(0, std::strlen(c), c) == 0) lines.push_back(line);
  }
  qv::AddResourceLines(lines);
}

bool FileExists(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0;
}

// The dialog being run and when its work may go on.
CMotifDownload* g_download = nullptr;
uint32_t g_holdAt = 0;  // the step the work waits in (0: never)
void Started(CMotifDownload* d) { g_download = d; }
// The answers given to the reconciliation dialog being shown.
std::unique_ptr<UiScript> g_reconcileScript;
bool Paced(CMotifDownload* d) { return g_holdAt == 0 || d->GetStep() != g_holdAt; }

class OfflineDialogsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    AddDialogResources();
    InstallOfflineHooks();
    CMotifDownload::s_onStarted = Started;
    CMotifDownload::s_beforeStep = Paced;
  }
  void TearDown() override {
    CMotifDownload::s_onStarted = nullptr;
    CMotifDownload::s_beforeStep = nullptr;
    CUploadReconcile::s_onCreated = nullptr;
    CMotifUpload::s_onStep = nullptr;
    g_download = nullptr;
    g_holdAt = 0;
    g_reconcileScript.reset();
    SessionTest::TearDown();
  }
  void Start() {
    StartServer();
    SignOn();
    KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_);
  }
  std::string Store(const char* file) { return home_ + "/.QuorvaneCalendar/" + file; }
};

// Mid-step: both captions and bars show the work; Cancel asks, No lets
// the download go on to its end, and the store is installed.
TEST_F(OfflineDialogsTest, DownloadShowsItsProgressAndGoesOnAfterCancelAnsweredNo) {
  Start();
  g_holdAt = 7;
  uidata::AlertAnswerer answers({2}, "offline_download_cancel_question");
  bool sawBars = false;
  UiScript script({
      [&] { return g_download != nullptr && Viewable(g_download->GetForm()); },
      [&] { return g_download->GetStep() == 7; },
      [&] {
        CMotifDownload* d = g_download;
        EXPECT_STREQ(XtName(d->GetOperationLabel()), "data_current");
        EXPECT_STREQ(XtName(d->GetStepLabel()), "data_total");
        EXPECT_STREQ(XtName(d->GetTotalProgress()), "TotalProgress");
        EXPECT_STREQ(XtName(d->GetCurrentProgress()), "CurrentProgress");
        EXPECT_STREQ(XtName(XtParent(d->GetTotalProgress())), "progCurrentForm");
        EXPECT_STREQ(XtName(XtParent(d->GetCurrentProgress())), "progTotalForm");
        EXPECT_EQ(qv::LabelText(d->GetStepLabel()), "Downloading Tasks...");
        // The step bar: six steps done of eleven.
        EXPECT_EQ(GetProgressBarValue(d->GetCurrentProgress()), 6);
        sawBars = true;
        qv::SaveScreenshot(XtWindow(XtParent(d->GetForm())), "offline_download_status");
        return uidata::ClickWidget(d->GetCancelButton());
      },
      [&] { return !answers.seen.empty() && !g_download->IsAsking(); },
      [&] {
        g_holdAt = 0;
        return true;
      },
  });
  EXPECT_TRUE(CMotifDownload::RunDefaultDownload(shell()));
  EXPECT_TRUE(sawBars);
  ASSERT_EQ(answers.seen.size(), 1u);
  EXPECT_EQ(answers.seen[0].message, KDR_String().LoadString(22397).GetBuffer());
  for (const char* f : {"OfflineData", "OfflineIndex", "OfflineParameters", "OfflineTimeZones"})
    EXPECT_TRUE(FileExists(Store(f))) << f;
  EXPECT_FALSE(db_->IsTransferOpen());
}

// The window manager's close asks the same question; Yes stops the
// download and no store is installed.
TEST_F(OfflineDialogsTest, ClosingTheDownloadAsksAndYesStopsIt) {
  Start();
  g_holdAt = 6;
  uidata::AlertAnswerer answers({1});
  UiScript script({
      [&] { return g_download != nullptr && g_download->GetStep() == 6; },
      [&] {
        uidata::SendDeleteWindow(XtParent(g_download->GetForm()));
        return true;
      },
  });
  EXPECT_FALSE(CMotifDownload::RunDefaultDownload(shell()));
  ASSERT_EQ(answers.seen.size(), 1u);
  EXPECT_EQ(answers.seen[0].message, KDR_String().LoadString(22397).GetBuffer());
  EXPECT_FALSE(FileExists(Store("OfflineData")));
  EXPECT_FALSE(db_->IsTransferOpen());
}

// The upload of changes queued in the store shows "Upload Status" with
// its two bars and ends with the queue empty.
TEST_F(OfflineDialogsTest, UploadShowsItsProgressWindow) {
  Start();
  ASSERT_TRUE(CMotifDownload::RunDefaultDownload(shell()));
  // A change made on the store, as working off-line would make it.
  db_->TransferStoreConnect(false);
  db_->TransferStoreSignOn(kMaren);
  VELAPI_xInstanceId id = {{1, 1}, 1};
  VELAPI_EventInstance inst;
  ASSERT_EQ(::EvInstGetById(db_->GetTransferSession(), &id, nullptr, &inst, nullptr), 0u);
  ASSERT_EQ(::EvInstSimpleTimeChg(db_->GetTransferSession(), 0, &id, inst.start + 60,
                                  inst.duration),
            0u);
  db_->TransferStoreDisconnect();
  ASSERT_TRUE(db_->HasPendingUpload());

  static std::string title;
  static bool shown = false;
  CMotifUpload::s_onStep = [](CMotifUpload* upload) {
    if (shown) return;
    CDualProgressWindow* w = upload->GetProgressWindow();
    qv::WaitUntil([&] { return uidata::IsShown(w->GetForm()); });
    qv::Settle();
    EXPECT_EQ(qv::LabelText(w->GetTotalLabel()), "Uploading Meetings");
    EXPECT_EQ(qv::LabelText(w->GetCurrentLabel()), "Working...");
    shown = uidata::IsShown(w->GetForm());
    char* text = nullptr;
    XtVaGetValues(w->GetShell(), XmNtitle, &text, nullptr);
    title = text != nullptr ? text : "";
    qv::SaveScreenshot(XtWindow(w->GetShell()), "offline_upload_status");
  };
  db_->SetDownloadOnUpload(false);
  db_->RunUpload();
  EXPECT_TRUE(shown);
  EXPECT_EQ(title, "Upload Status");
  EXPECT_FALSE(db_->HasPendingUpload());
  EXPECT_FALSE(db_->IsTransferOpen());
}

// Yes answers 2, No 3; the window manager's close is no answer and raises
// the quiet code. Each icon of an entry's kind is shown.
TEST_F(OfflineDialogsTest, ReconciliationAnswersAndIcons) {
  Start();
  struct Case {
    uint16_t icon;
    int answer;  // 1 Yes, 2 No, 0 closed
  } cases[] = {{1080, 1}, {1081, 2}, {1082, 0}, {1083, 1}, {1084, 2}};
  for (const Case& c : cases) {
    static CUploadReconcile* dialog;
    dialog = nullptr;
    CUploadReconcile::s_onCreated = [](CUploadReconcile* d) { dialog = d; };
    UiScript script({
        [&] { return dialog != nullptr && Viewable(dialog->GetForm()); },
        [&] {
          EXPECT_EQ(qv::LabelText(dialog->GetCaptionLabel()),
                    "Off-line: MODIFIED, Host: MODIFIED");
          EXPECT_EQ(qv::LabelText(dialog->GetYesButton()), "Yes");
          EXPECT_EQ(qv::LabelText(dialog->GetNoButton()), "No");
          char* action = XmTextGetString(dialog->GetActionText());
          EXPECT_STREQ(action, "Do you want to update the server record?");
          XtFree(action);
          qv::SaveScreenshot(XtWindow(XtParent(dialog->GetForm())),
                             "offline_reconcile_" + std::to_string(c.icon));
          if (c.answer == 1) return uidata::ClickWidget(dialog->GetYesButton());
          if (c.answer == 2) return uidata::ClickWidget(dialog->GetNoButton());
          uidata::SendDeleteWindow(XtParent(dialog->GetForm()));
          return true;
        },
    });
    KDR_String states("Off-line: MODIFIED, Host: MODIFIED");
    KDR_String offline("Weekly review\n10:00 - 11:00\n(off-line copy)");
    KDR_String host("Weekly review\n10:30 - 11:30\n(server copy)");
    KDR_String action("Do you want to update the server record?");
    if (c.answer == 0) {
      uint32_t code = 0;
      try {
        CUploadReconcile::Run(shell(), states, offline, host, action, c.icon);
      } catch (int kind) {
        EXPECT_EQ(kind, KDR_EXCEPT_SERVICE);
        code = KDR_Except::s_code;
      }
      EXPECT_EQ(code, KDR_CODE_CANCELLED);
    } else {
      EXPECT_EQ(CUploadReconcile::Run(shell(), states, offline, host, action, c.icon),
                c.answer == 1)
          << c.icon;
    }
    EXPECT_TRUE(script.Finished()) << c.icon;
  }
}

// The upload over the real data object: three entries retitled off-line
// and on the server meanwhile; the reconciliation dialogs are answered
// Yes, No and closed. Yes writes the off-line title, No keeps the
// server's, and the closed one ends the upload quietly with its entry
// still queued for the next upload, which applies it.
TEST_F(OfflineDialogsTest, UploadReconciliationsAnsweredYesNoAndClosed) {
  Start();
  ASSERT_TRUE(CMotifDownload::RunDefaultDownload(shell()));
  const uint32_t events[] = {1, 4, 6};
  auto retitle = [&](BA_PTR session, const char* suffix) {
    for (uint32_t n : events) {
      VELAPI_xEvendId id = {n, 1};
      VELAPI_Event event;
      ASSERT_EQ(::EventGetById(session, &id, &event, nullptr, nullptr), 0u);
      std::snprintf(event.title, sizeof event.title, "Entry %u %s", n, suffix);
      ASSERT_EQ(::EventWrite(session, 0, &event), 0u);
    }
  };
  db_->TransferStoreConnect(false);
  db_->TransferStoreSignOn(kMaren);
  retitle(db_->GetTransferSession(), "off-line");
  db_->TransferStoreDisconnect();
  BA_PTR other = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&other, profile_->GetFileName(), kMaren, "maren-sample"), 0u);
  retitle(other, "server");

  ReportLog reports;
  static std::vector<int> answers;
  answers = {1, 2, 0};
  static int shown;
  shown = 0;
  CUploadReconcile::s_onCreated = [](CUploadReconcile* dialog) {
    static CUploadReconcile* current;
    current = dialog;
    int answer = answers[shown++];
    g_reconcileScript.reset(new UiScript({
        [] { return Viewable(current->GetForm()); },
        [answer] {
          if (answer == 1) return uidata::ClickWidget(current->GetYesButton());
          if (answer == 2) return uidata::ClickWidget(current->GetNoButton());
          uidata::SendDeleteWindow(XtParent(current->GetForm()));
          return true;
        },
    }));
  };
  db_->SetDownloadOnUpload(false);
  db_->RunUpload();
  EXPECT_EQ(shown, 3);
  EXPECT_TRUE(reports.entries.empty());
  EXPECT_FALSE(db_->IsTransferOpen());
  auto title = [&](uint32_t n) {
    VELAPI_xEvendId id = {n, 1};
    VELAPI_Event event;
    EXPECT_EQ(::EventGetById(other, &id, &event, nullptr, nullptr), 0u);
    return std::string(event.title);
  };
  EXPECT_EQ(title(1), "Entry 1 off-line");
  EXPECT_EQ(title(4), "Entry 4 server");
  EXPECT_EQ(title(6), "Entry 6 server");
  EXPECT_TRUE(db_->HasPendingUpload());

  // The next upload asks again about the entry left queued; Yes applies it.
  answers = {1};
  shown = 0;
  db_->RunUpload();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(title(6), "Entry 6 off-line");
  EXPECT_FALSE(db_->HasPendingUpload());
  SessionDisconnect(&other);
}

}  // namespace
