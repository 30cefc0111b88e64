// File search along path lists, the home-directory lookup and shell lookups.
#include "tests/platform/guisupport/gui_test.h"

#include "platform/xmt/xmt.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class XmtTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    qv::GuiTest::SetUp();
    char tmpl[] = "/tmp/qv-xmt.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    for (const char* var : {"HOME", "XAPPLRESDIR", "XUSERFILESEARCHPATH", "USER"}) {
      const char* v = std::getenv(var);
      saved.emplace_back(var, v != nullptr ? std::string(v) : std::string("\x01"));
    }
    unsetenv("XAPPLRESDIR");
    unsetenv("XUSERFILESEARCHPATH");
    setenv("HOME", (dir + "/home").c_str(), 1);
  }
  void TearDown() override {
    for (auto& [var, value] : saved) {
      if (value == "\x01") unsetenv(var.c_str());
      else setenv(var.c_str(), value.c_str(), 1);
    }
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    qv::GuiTest::TearDown();
  }
  // Creates dir/<rel> (and its folders) as a small file.
  void Touch(const std::string& rel) {
    std::string path = dir + "/" + rel;
    for (std::size_t p = path.find('/', dir.size() + 1); p != std::string::npos; p = path.find('/', p + 1))
      mkdir(path.substr(0, p).c_str(), 0755);
    std::ofstream(path) << "x";
  }
  std::string Find(const char* type, const char* name, const char* suffixes, const char* root,
                   const char* path, Widget w) {
    String found = XmtFindFile(w, type, name, suffixes, root, path, 0);
    std::string out = found != nullptr ? std::string(found).substr(dir.size()) : "(none)";
    XtFree(found);
    return out;
  }

  std::string dir;
  std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(XmtTest, FindFileAlongPathLists) {
  // The application class of the test display is "QvGuiTest", its name
  // "qvguitest".
  Touch("home/QvGuiTest/QuorvaneCalendar.str");
  Touch("res/qvguitest/QuorvaneCalendar.str");
  Touch("home/fonts/Helvetica.afm");
  Touch("bin/tool");
  Touch("root/data/rec.txt");
  mkdir((dir + "/root/data/dir.txt").c_str(), 0755);  // a folder does not count

  struct Case {
    const char* type;
    const char* name;
    const char* suffixes;
    const char* root;  // relative to the tree; nullptr for the default roots
    const char* path;
    bool with_widget;
    const char* expect;  // relative to the tree
  } cases[] = {
      // %A before %a, first root ($HOME) before the others.
      {nullptr, "QuorvaneCalendar.str", nullptr, nullptr, "%R/%A/%N:%R/%a/%N", true,
       "/home/QvGuiTest/QuorvaneCalendar.str"},
      // An explicit root replaces the default ones; %a finds the other file.
      {nullptr, "QuorvaneCalendar.str", nullptr, "/res", "%R/%A/%N:%R/%a/%N", true,
       "/res/qvguitest/QuorvaneCalendar.str"},
      // Without a widget %A and %a are empty.
      {nullptr, "QuorvaneCalendar.str", nullptr, nullptr, "%R/%A/%N:%R/%a/%N", false, "(none)"},
      // Suffixes, %T and the type.
      {"fonts", "Helvetica", ".pfb:.afm", nullptr, "%R/%T/%N%S", false, "/home/fonts/Helvetica.afm"},
      {"fonts", "Helvetica", nullptr, nullptr, "%R/fonts/%N%S", false, "(none)"},
      // Templates without %R (a search along PATH).
      {nullptr, "tool", nullptr, nullptr, "/nowhere/%N::BIN/%N", false, "/bin/tool"},
      {nullptr, "rec.txt", nullptr, "/root", "%R/data/%N", false, "/root/data/rec.txt"},
      {nullptr, "dir.txt", nullptr, "/root", "%R/data/%N", false, "(none)"},
      {nullptr, "missing", nullptr, "/root", "%R/data/%N", false, "(none)"},
      // %% is a percent sign; other letters stay as they are.
      {nullptr, "rec.txt", nullptr, "/root", "%R/%%/%N:%R/data/%N", false, "/root/data/rec.txt"},
  };
  for (const Case& c : cases) {
    std::string root = c.root != nullptr ? dir + c.root : std::string();
    std::string path = c.path;
    for (std::size_t p; (p = path.find("BIN")) != std::string::npos;) path.replace(p, 3, dir + "/bin");
    EXPECT_EQ(Find(c.type, c.name, c.suffixes, c.root != nullptr ? root.c_str() : nullptr,
                   path.c_str(), c.with_widget ? shell() : nullptr),
              c.expect)
        << "name " << c.name << ", path " << c.path;
  }
}

TEST_F(XmtTest, FindFileRootsInOrderThenUserSearchPath) {
  Touch("apprd/QvGuiTest/a.str");
  Touch("home/QvGuiTest/a.str");
  Touch("user/only.str");
  setenv("XAPPLRESDIR", (dir + "/apprd").c_str(), 1);
  EXPECT_EQ(Find(nullptr, "a.str", nullptr, nullptr, "%R/%A/%N", shell()), "/apprd/QvGuiTest/a.str");
  unsetenv("XAPPLRESDIR");
  EXPECT_EQ(Find(nullptr, "a.str", nullptr, nullptr, "%R/%A/%N", shell()), "/home/QvGuiTest/a.str");
  setenv("XUSERFILESEARCHPATH", (dir + "/user/%N").c_str(), 1);
  EXPECT_EQ(Find(nullptr, "only.str", nullptr, nullptr, "%R/%A/%N", shell()), "/user/only.str");
}

TEST_F(XmtTest, HomeDirectory) {
  setenv("HOME", "/some/home", 1);
  EXPECT_STREQ(XmtGetHomeDir(), "/some/home");
  // Without HOME: the password entry (of USER, else of the real user).
  setenv("HOME", "", 1);
  unsetenv("USER");
  std::string fallback = XmtGetHomeDir();
  EXPECT_FALSE(fallback.empty());
  setenv("USER", "no-such-user-qv", 1);
  EXPECT_EQ(XmtGetHomeDir(), fallback);
}

TEST_F(XmtTest, ShellLookups) {
  Widget form = XmCreateForm(shell(), const_cast<char*>("form"), nullptr, 0);
  Widget dialog = XmCreateDialogShell(form, const_cast<char*>("dialog"), nullptr, 0);
  Widget inner = XmCreateForm(dialog, const_cast<char*>("inner"), nullptr, 0);
  EXPECT_EQ(XmtGetShell(inner), dialog);
  EXPECT_EQ(XmtGetShell(form), shell());
  EXPECT_EQ(XmtGetTopLevelShell(inner), shell());
  // The busy cursor needs a window; without one nothing happens.
  XmtDisplayBusyCursor(inner);
  XtManageChild(form);
  ASSERT_TRUE(qv::ShowAndWait(form));
  XmtDisplayBusyCursor(form);
  XmtDisplayDefaultCursor(form);
  XmtRaiseShell(form);
  qv::ProcessPending();
}

}  // namespace
