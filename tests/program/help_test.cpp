// Help: the viewer started through the search path (the fake peltohelp of
// tests/fakes records its arguments and every message it is sent), the
// message property and its bounds, and the viewer found on the display.
#include "tests/platform/guisupport/gui_test.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CApplication.h"
#include "app/CHelp.h"
#include "tests/ui/ui_fixture.h"

namespace {

// Whether a window of a class beginning with "MetaCard" is on the display.
bool AnyMetaCardWindow(Display* d) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XClassHint hint{};
    if (XGetClassHint(d, children[i], &hint) == 0) continue;
    found = hint.res_class != nullptr && strncmp(hint.res_class, "MetaCard", 8) == 0;
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  XFree(children);
  return found;
}

class Help : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The viewer of an earlier test ends with that test's invisible shell.
    ASSERT_TRUE(qv::WaitUntil([&] { return !AnyMetaCardWindow(display()); }, 10000));
    char dir[] = "/tmp/qvhelpXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    log_ = dir_ + "/peltohelp.log";
    setenv("PELTOHELP_LOG", log_.c_str(), 1);
    const char* path = getenv("PATH");
    oldPath_ = path != nullptr ? path : "";
    setenv("PATH", (std::string(FAKES_DIR) + ":" + oldPath_).c_str(), 1);
    app_ = new CApplication(shell(), app(), 0, nullptr);
    invisible_ = app_->CreateInvisibleShell();
  }
  void TearDown() override {
    // The viewer ends with the invisible shell's window.
    delete app_;
    qv::ProcessPending();
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("PELTOHELP_LOG");
    std::string cmd = "rm -rf '" + dir_ + "'";
    int ignored = system(cmd.c_str());
    (void)ignored;
    GuiTest::TearDown();
  }
  std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool WaitForLogLines(size_t count) {
    return qv::WaitUntil([&] { return Log().size() >= count; }, 10000);
  }
  // The property as the viewer would read it.
  std::string Property() {
    Display* d = XtDisplay(invisible_);
    Atom atom = XInternAtom(d, "MC_CardMessage", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, XtWindow(invisible_), atom, 0, 16384, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success ||
        data == nullptr)
      return std::string();
    std::string value(reinterpret_cast<char*>(data), count);
    XFree(data);
    return value;
  }
  std::string Fields(const std::string& text) {
    Display* d = XtDisplay(invisible_);
    return std::to_string(XInternAtom(d, "MC_ID", False)) + "|" +
           std::to_string(XInternAtom(d, "XtApplication", False)) + "|0|0|" + text;
  }

  CApplication* app_ = nullptr;
  Widget invisible_ = nullptr;
  std::string dir_;
  std::string log_;
  std::string oldPath_;
};

TEST(HelpMessage, TopicsAndViewerCommands) {
  const struct {
    uint16_t topic;
    const char* text;
  } cases[] = {
      {10012, "HelpGo \"The_Calendar\""},
      {10013, "HelpGo \"HIDD_CHANGE_PASSWORD\""},
      {9990, "HelpGo \"CONTEXT\""},
      {9995, "HelpGo \"USING_HELP\""},
      {9996, "HelpIconify"},
      {9997, "HelpDeiconify"},
  };
  for (const auto& c : cases) EXPECT_EQ(HelpViewer_MessageText(c.topic), c.text) << c.topic;
}

TEST(HelpMessage, FiveFieldsEachEndedByANulWithin256Bytes) {
  EXPECT_EQ(HelpViewer_CardMessage(12, 345, "HelpGo \"X\""),
            std::string("12\0" "345\0" "0\0" "0\0" "HelpGo \"X\"\0", 22));
  // "12", "345", "0", "0" and their NULs take 11 bytes: a text of 244
  // bytes and its NUL fill the 256 exactly, one more is refused.
  EXPECT_EQ(HelpViewer_CardMessage(12, 345, std::string(244, 'a').c_str()).size(), 256u);
  EXPECT_EQ(HelpViewer_CardMessage(12, 345, std::string(245, 'a').c_str()), "");
  EXPECT_EQ(HelpViewer_CardMessage(12, 345, std::string(5000, 'a').c_str()), "");
}

TEST_F(Help, TheFirstRequestStartsTheViewerTheNextOnlySendsTheMessage) {
  ShowHelp(10012);
  ASSERT_TRUE(WaitForLogLines(2));
  std::vector<std::string> log = Log();
  EXPECT_EQ(log[0], "args -w " + std::to_string(XtWindow(invisible_)) + " -d " +
                        DisplayString(XtDisplay(invisible_)) + " r");
  EXPECT_EQ(log[1], "message " + Fields("HelpGo \"The_Calendar\""));
  // The viewer is not a child left behind: the process has none.
  int status = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  ASSERT_TRUE(qv::WaitUntil([] { return !HelpViewer_IsAbsent(); }, 10000));
  ShowHelpForWidget(shell(), 9996);
  ASSERT_TRUE(WaitForLogLines(3));
  ShowHelp(10018);
  ASSERT_TRUE(WaitForLogLines(4));
  log = Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2], "message " + Fields("HelpIconify"));
  EXPECT_EQ(log[3], "message " + Fields("HelpGo \"The_Daily_and_Weekly_Agendas\""));
}

TEST_F(Help, AnotherApplicationsMetaCardWindowCountsAsTheViewer) {
  Display* d = XtDisplay(invisible_);
  Window other = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 20, 20, 0, 0, 0);
  XClassHint hint;
  hint.res_name = const_cast<char*>("stack");
  hint.res_class = const_cast<char*>("MetaCardStack");
  XSetClassHint(d, other, &hint);
  XMapWindow(d, other);
  XSync(d, False);
  EXPECT_FALSE(HelpViewer_IsAbsent());
  ShowHelp(10012);
  std::string expected = Fields("HelpGo \"The_Calendar\"");
  for (char& c : expected)
    if (c == '|') c = '\0';
  EXPECT_EQ(Property(), expected + std::string(1, '\0'));
  EXPECT_TRUE(Log().empty());  // no viewer started
  XDestroyWindow(d, other);
  XSync(d, False);
  EXPECT_TRUE(HelpViewer_IsAbsent());
}

TEST_F(Help, ATooLongMessageIsNotWritten) {
  ASSERT_TRUE(HelpViewer_SendMessage("HelpIconify"));
  std::string before = Property();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(HelpViewer_SendMessage(std::string(300, 'x').c_str()));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(Property(), before);
}

// Every help command ends in the topic's request. A viewer that cannot be
// started is reported by its child's line on standard error alone: no box
// comes up, and the request is written all the same (with no viewer to
// read it).
TEST_F(Help, AViewerThatCannotBeStartedIsReportedOnStandardErrorOnly) {
  struct Case {
    const char* path;  // the search path
    const char* what;
  };
  const std::string notRunnable = dir_ + "/bin";
  ASSERT_EQ(mkdir(notRunnable.c_str(), 0700), 0);
  std::ofstream(notRunnable + "/peltohelp") << "not a program\n";
  const Case cases[] = {
      {"/nonexistent", "no viewer on the search path"},
      {notRunnable.c_str(), "a viewer that may not be run"},
  };
  std::string expected = Fields("HelpGo \"The_Calendar\"");
  for (char& c : expected)
    if (c == '|') c = '\0';
  expected += std::string(1, '\0');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("PATH", c.path, 1);
    ASSERT_TRUE(HelpViewer_SendMessage("HelpIconify"));
    // A box, were one shown, is answered so that the case ends.
    AlertWatcher watcher(shell());
    watcher.ThenPress(1);
    testing::internal::CaptureStderr();
    ShowHelp(10012);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(watcher.seen.empty()) << watcher.seen[0].message;
    EXPECT_NE(err.find("startup failed for peltohelp application\n"), std::string::npos) << err;
    EXPECT_EQ(Property(), expected);
  }
}

using HelpWithoutShell = qv::GuiTest;

TEST_F(HelpWithoutShell, WithoutTheInvisibleShellNothingIsSentAndNothingStarted) {
  CApplication app(shell(), this->app(), 0, nullptr);
  app.DestroyInvisibleShell();  // before it was made: nothing
  EXPECT_EQ(app.GetInvisibleShell(), nullptr);
  EXPECT_FALSE(HelpViewer_SendMessage("HelpIconify"));
  EXPECT_TRUE(HelpViewer_IsAbsent());
  ShowHelp(10012);  // returns at once: no viewer, no wait
}

}  // namespace
