// The Motif attachment object's hooks: the open dialog with a real file,
// the size question and the error box through the installed services,
// the room check and the progress popup.
#include "tests/controls/controls_fixture.h"

#include <Xm/FileSB.h>
#include <Xm/Text.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "controls/CAttachment.h"
#include "foundation/KDR_AppServices.h"
#include "platform/bx/bx.h"
#include "ui/CAlert.h"
#include "ui/CProgressPopup.h"

namespace {

// Services that record the questions and error boxes and answer "No".
class RecordingServices : public KDR_AppServices {
 public:
  RecordingServices() { KDR_SetAppServices(this); }
  ~RecordingServices() override { KDR_SetAppServices(nullptr); }
  int AskQuestion(const KDR_String& message, uint16_t, uint32_t, bool) override {
    questions.push_back(message.GetBuffer());
    return answer;
  }
  bool ReportError(const char* file, int, uint32_t code) override {
    errors.emplace_back(file, code);
    return false;
  }
  std::vector<std::string> questions;
  std::vector<std::pair<std::string, uint32_t>> errors;
  int answer = 1;  // No
};

struct OkWith {
  Widget root;
  std::string path;
};

void ConfirmDialog(XtPointer client, XtIntervalId*) {
  auto* script = static_cast<OkWith*>(client);
  Widget dialog = BxFindWidget(script->root, "fileSelection");
  if (dialog == nullptr || !qv::ShowAndWait(dialog)) {
    XtAppAddTimeOut(qv::TestAppContext(), 50, ConfirmDialog, client);
    return;
  }
  Widget text = XmFileSelectionBoxGetChild(dialog, XmDIALOG_TEXT);
  XmTextFieldSetString(text, const_cast<char*>(script->path.c_str()));
  Widget ok = XmFileSelectionBoxGetChild(dialog, XmDIALOG_OK_BUTTON);
  Position x = 0, y = 0;
  XtVaGetValues(ok, XmNx, &x, XmNy, &y, nullptr);
  qv::ClickAt(XtParent(ok), x + 8, y + 8);
}

TEST_F(ControlsTest, AttachmentHooksUseTheDialogsAndServices) {
  RecordingServices services;
  Show(form());
  char dir[] = "/tmp/qvatXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string file = std::string(dir) + "/minutes.txt";
  std::ofstream(file) << std::string(30000, 'x');

  CAttachment attachment;
  attachment.SetParentWidget(shell());
  KDR_String path, name;
  uint32_t size = 0, error = 1;
  OkWith script{shell(), file};
  XtAppAddTimeOut(app(), 50, ConfirmDialog, &script);
  ASSERT_TRUE(attachment.AskOpenFile(1, path, name, size, error));
  EXPECT_EQ(std::string(path.GetBuffer()), file);
  EXPECT_STREQ(name.GetBuffer(), "minutes.txt");
  EXPECT_EQ(size, 30000u);
  EXPECT_EQ(error, 0u);

  // The size question in kilobytes; "No" means the user declined.
  EXPECT_TRUE(attachment.ConfirmLargeSize(size));
  ASSERT_EQ(services.questions.size(), 1u);
  EXPECT_EQ(services.questions[0],
            "The attachment's size is 29kB.  Do you want to continue this process anyway?");
  services.answer = 0;
  EXPECT_FALSE(attachment.ConfirmLargeSize(size));

  // Room: a size that fits is fine and the free room is reported; a
  // target in a missing directory gives the system's error.
  uint32_t room = 0;
  EXPECT_EQ(attachment.CheckSpace(1, KDR_String(file.c_str()), room), 0u);
  EXPECT_GT(room, 0u);
  EXPECT_EQ(attachment.CheckSpace(1, "/no/such/dir/file", room), static_cast<uint32_t>(ENOENT));

  // Failures go to the error box of the installed services.
  attachment.ShowError(ENOSPC, 29, 1);
  ASSERT_EQ(services.errors.size(), 1u);
  EXPECT_EQ(services.errors[0].first, "CAttachment");
  EXPECT_EQ(services.errors[0].second, static_cast<uint32_t>(ENOSPC));
  KDR_String send;
  EXPECT_EQ(attachment.PrepareUpload("/no/such/file", send), static_cast<uint32_t>(ENOENT));
  EXPECT_EQ(attachment.PrepareUpload(KDR_String(file.c_str()), send), 0u);

  // The transfer's progress popup.
  void* handle = attachment.StartProgress(nullptr);
  ASSERT_NE(attachment.GetProgressPopup(), nullptr);
  attachment.UpdateProgress(1, 200, 100);
  int value = 0;
  XtVaGetValues(attachment.GetProgressPopup()->GetProgress(), XmNvalue, &value, nullptr);
  EXPECT_EQ(value, 50);
  attachment.EndProgress(handle);

  unlink(file.c_str());
  rmdir(dir);
}

// Opening an attached file starts the viewer found on PATH with the file
// as its one argument: a name that looks like an option or holds blanks
// and quotes reaches it unchanged, through no shell; without a viewer
// the open fails with ENOENT.
// A viewer "xdg-open" of the test's own, in a private directory put first
// on PATH while it lives; its shell lines find the record file's name in
// $REC. Files the test makes beside it go with it.
class FakeViewer {
 public:
  explicit FakeViewer(const std::string& lines) {
    char pattern[] = "/tmp/qvviewerXXXXXX";
    if (mkdtemp(pattern) != nullptr) dir = pattern;
    record = dir + "/record";
    std::ofstream(dir + "/xdg-open") << "#!/bin/sh\nREC='" << record << "'\n" << lines;
    ok = chmod((dir + "/xdg-open").c_str(), 0700) == 0;
    const char* path = std::getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    setenv("PATH", (dir + ":" + saved_path_).c_str(), 1);
    files = {record, dir + "/xdg-open"};
  }
  ~FakeViewer() {
    setenv("PATH", saved_path_.c_str(), 1);
    for (const std::string& f : files) unlink(f.c_str());
    rmdir(dir.c_str());
  }
  // What the viewer recorded so far.
  std::string Recorded() const {
    std::ifstream in(record);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string dir, record;
  std::vector<std::string> files;
  bool ok = false;

 private:
  std::string saved_path_;
};

TEST_F(ControlsTest, OpeningAnAttachmentStartsTheViewerWithTheFileAsOneArgument) {
  FakeViewer viewer("printf '%s\\n' \"$#\" \"$@\" > \"$REC.tmp\"\nmv \"$REC.tmp\" \"$REC\"\n");
  ASSERT_TRUE(viewer.ok);
  const std::string file = viewer.dir + "/-n x'; touch owned; #.txt";
  std::ofstream(file) << "data";
  viewer.files.push_back(file);
  CAttachment attachment;
  EXPECT_EQ(attachment.OpenFile(KDR_String(file.c_str())), 0u);
  ASSERT_TRUE(qv::WaitUntil([&] { return !viewer.Recorded().empty(); }));
  EXPECT_EQ(viewer.Recorded(), "1\n" + file + "\n");
  EXPECT_NE(access("owned", F_OK), 0);
  // No viewer on PATH.
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(attachment.OpenFile(KDR_String(file.c_str())), static_cast<uint32_t>(ENOENT));
}

// Services whose questions are the real alert window over the test's shell.
class AlertServices : public KDR_AppServices {
 public:
  explicit AlertServices(Widget shell) : shell_(shell) { KDR_SetAppServices(this); }
  ~AlertServices() override { KDR_SetAppServices(nullptr); }
  int AskQuestion(const KDR_String& message, uint16_t title, uint32_t defaultButton,
                  bool withCancel) override {
    return CAlert::AskQuestion(shell_, message, title, static_cast<int>(defaultButton),
                               withCancel);
  }

 private:
  Widget shell_;
};

// Answers the next alert that shows with a real click on one of its
// buttons (1 Yes, 2 No), after a screenshot of it.
struct AlertClick {
  Widget root;
  int button;
  std::string screenshot;
  std::string message;  // what the alert said
  bool drawn = false;
  bool done = false;
  XtIntervalId timer = 0;  // the poll waiting to run, 0 when none
};

void ClickAlert(XtPointer client, XtIntervalId*) {
  auto* click = static_cast<AlertClick*>(client);
  click->timer = 0;
  Widget message = BxFindWidget(click->root, "data_message");
  Widget form = message != nullptr ? XtParent(XtParent(message)) : nullptr;
  XWindowAttributes attrs;
  if (message == nullptr || !XtIsRealized(message) ||
      !XGetWindowAttributes(XtDisplay(form), XtWindow(XtParent(form)), &attrs) ||
      attrs.map_state != IsViewable) {
    click->timer = XtAppAddTimeOut(qv::TestAppContext(), 50, ClickAlert, client);
    return;
  }
  if (!click->drawn) {
    // Shown: answered once it has drawn itself.
    click->drawn = true;
    XmUpdateDisplay(form);
    click->timer = XtAppAddTimeOut(qv::TestAppContext(), 200, ClickAlert, client);
    return;
  }
  char* text = XmTextGetString(message);
  click->message = text;
  XtFree(text);
  if (!click->screenshot.empty()) qv::SaveScreenshot(XtWindow(XtParent(form)), click->screenshot);
  Widget button = XtNameToWidget(form, click->button == 1 ? "btn1" : "btn2");
  click->done = button != nullptr && qv::ClickAt(button, 20, 10);
}

// An attachment the desktop would run (here a script with its run bit and
// a launcher) is opened only after a Yes in a real question window; a No
// starts nothing. A plain text file opens without a question.
TEST_F(ControlsTest, AnAttachmentTheDesktopWouldRunIsOpenedOnlyAfterAYes) {
  FakeViewer viewer("printf '%s\\n' \"$@\" >> \"$REC\"\n");
  ASSERT_TRUE(viewer.ok);
  const std::string& dir = viewer.dir;
  const std::string script = dir + "/report";
  std::ofstream(script) << "#!/bin/sh\necho run\n";
  ASSERT_EQ(chmod(script.c_str(), 0700), 0);
  const std::string launcher = dir + "/notes.desktop";
  std::ofstream(launcher) << "[Desktop Entry]\nType=Application\nExec=true\n";
  const std::string text = dir + "/notes.txt";
  std::ofstream(text) << "plain";
  viewer.files.insert(viewer.files.end(), {script, launcher, text});
  auto opened = [&] { return viewer.Recorded(); };
  Show(form());
  AlertServices services(shell());
  CAttachment attachment;

  struct Case {
    std::string file;
    int button;  // 0: no question expected
    bool starts;
  } cases[] = {
      {script, 2, false},
      {launcher, 2, false},
      {launcher, 1, true},
      {text, 0, true},
  };
  std::string expected;
  int shot = 0;
  for (const Case& c : cases) {
    AlertClick click{shell(), c.button,
                     c.button != 0 && shot++ == 0 ? "attachment-run-question" : "", ""};
    if (c.button != 0)
      click.timer = XtAppAddTimeOut(qv::TestAppContext(), 50, ClickAlert, &click);
    EXPECT_EQ(attachment.OpenFile(KDR_String(c.file.c_str())), 0u) << c.file;
    if (click.timer != 0) XtRemoveTimeOut(click.timer);
    if (c.button != 0) {
      EXPECT_TRUE(click.done) << c.file;
      EXPECT_NE(click.message.find(c.file.substr(dir.size() + 1)), std::string::npos)
          << click.message;
      EXPECT_NE(click.message.find("the desktop may run"), std::string::npos) << click.message;
    }
    if (c.starts) {
      expected += c.file + "\n";
      EXPECT_TRUE(qv::WaitUntil([&] { return opened() == expected; })) << c.file;
    }
    EXPECT_EQ(opened(), expected) << c.file;
  }
}

}  // namespace
