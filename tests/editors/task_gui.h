// Ground for the task dialog's GUI tests: the real application object,
// calserver from the sample (reminder limit five days), Maren signed on
// with her own agenda current, the program's fallback resource lines, and
// helpers that act on the dialog with the real pointer and keyboard.
#ifndef QV_TESTS_EDITORS_TASK_GUI_H
#define QV_TESTS_EDITORS_TASK_GUI_H

#include "tests/app/session/session_fixture.h"
#include "tests/platform/guisupport/fake_help_viewer.h"
#include "tests/platform/guisupport/label_text.h"
#include "tests/platform/guisupport/motif_fields.h"
#include "tests/views/motif/window_fixture.h"

#include <X11/IntrinsicP.h>
#include <X11/CompositeP.h>
#include <Xm/FileSB.h>
#include <Xm/Scale.h>
#include <Xm/TabBox.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "controls/CAttachmentCtrl.h"
#include "controls/CDateControl.h"
#include "controls/CReminder.h"
#include "controls/CScrolledText.h"
#include "controls/CTextField.h"
#include "controls/CTimeControl.h"
#include "data/KDR_SharedData.h"
#include "editors/CTaskDialog.h"
#include "editors/CTaskPageDetails.h"
#include "editors/CTaskPageGeneral.h"
#include "editors/CTaskPageReminders.h"
#include "lib/api/api_task.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/editors/core/task_readback.h"

namespace taskgui {

inline const char kLeadLimitFive[] =
    "profile\tfile=/users/velden/misc/velden.ini\tsection=LIMITS\tkey=maxremleadtime\tvalue=5";
constexpr VELAPI_xTaskId kSampleTask = {1, 1};

// The dialog while it runs (set by the dialog's creation hook).
inline CTaskDialog*& Current() {
  static CTaskDialog* dialog = nullptr;
  return dialog;
}

inline bool Up() {
  return Current() != nullptr && Viewable(Current()->GetOkButton());
}

using qv::ClickTab;
using qv::FieldText;
using qv::TypeOver;

// The file dialog shown below `root`: its text takes the path; OK.
inline bool ChooseFileIn(Widget root, const std::string& path) {
  Widget dialog = BxFindWidget(root, "fileSelection");
  if (dialog == nullptr || !Viewable(dialog)) return false;
  Widget text = XmFileSelectionBoxGetChild(dialog, XmDIALOG_TEXT);
  XmTextFieldSetString(text, const_cast<char*>(path.c_str()));
  Widget ok = XmFileSelectionBoxGetChild(dialog, XmDIALOG_OK_BUTTON);
  Position x = 0, y = 0;
  XtVaGetValues(ok, XmNx, &x, XmNy, &y, nullptr);
  return qv::ClickAt(XtParent(ok), x + 8, y + 8);
}

// A picture of the dialog once what the last step changed is drawn.
inline void Picture(const char* name) {
  qv::Settle();
  qv::SaveScreenshot(XtWindow(Current()->GetShell()), name);
}

inline bool ToggleState(Widget w) { return XmToggleButtonGetState(w) != 0; }

inline std::string ShellTitle(Widget shell) {
  char* title = nullptr;
  XtVaGetValues(shell, XmNtitle, &title, nullptr);
  return title != nullptr ? title : "";
}

using qv::FakeHelpViewer;

class TaskGui : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (HasFatalFailure()) return;
    qv::AddResourceLines(window_fixture::FallbackLines());
    ASSERT_NO_FATAL_FAILURE(StartServer({kLeadLimitFive}));
    SignOn();
    ASSERT_EQ(db_->GetSharedData()->SetCurrentAgenda(kMaren, 1, 4), 0u);
    KDR_GenPrefsDlog::LoadGenPrefs(db_);
    Current() = nullptr;
    CTaskDialog::s_onCreated = [](CTaskDialog* d) { Current() = d; };
  }
  void TearDown() override {
    CTaskDialog::s_onCreated = nullptr;
    Current() = nullptr;
    SessionTest::TearDown();
  }

  // The task, its comment and attachment size as another client reads them.
  using ReadBack = TaskReadBack;
  ReadBack Read(const VELAPI_xTaskId& id) {
    ReadBack r;
    BA_PTR s = nullptr;
    if (ConnectAndSignOn(&s, profile_->GetFileName(), kMaren, "maren-sample") != 0) {
      r.code = 1;
      return r;
    }
    r = ReadTaskBack(s, id);
    SessionDisconnect(&s);
    return r;
  }

  // A task of Maren's made through the data layer.
  VELAPI_xTaskId MakeTask(const std::function<void(VELAPI_Task&)>& edit) {
    return MakeStoredTask(*db_, kMaren, edit);
  }
};

}  // namespace taskgui

#endif
