// The application object: the "preferences" resources, the shells, the
// profile, the tables and the services it installs.
#include "tests/platform/guisupport/gui_test.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "app/CApplication.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_String.h"
#include "ui/CListener.h"

namespace {

// HOME is pointed at a new directory before the test body runs, so an application object made
// there keeps its profile file under home_ and not in the account of whoever runs the tests.
class Application : public qv::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/qvappXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    home_ = dir;
    setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    GuiTest::TearDown();
    // The quotes keep the path one word for the shell. If mkdtemp failed, home_ is still empty and
    // the command removes nothing.
    std::string cmd = "rm -rf '" + home_ + "'";
    int ignored = system(cmd.c_str());
    (void)ignored;
  }
  std::string home_;
};

// Keeps the last message with its parameter and a running total. The total is what shows that a
// nested or unbalanced call sent nothing, since `last` would look the same.
struct Counter : CListener {
  void ListenToMessage(uint32_t message, uintptr_t param) override {
    last = message;
    lastParam = param;
    ++count;
  }
  uint32_t last = 0;
  uintptr_t lastParam = 0;
  int count = 0;
};

// One test: resource lines stay in the display's database once added.
TEST_F(Application, PreferencesComeFromTheResourcesWithTheirDefaults) {
  {
    // The local `app` hides the fixture's method app() from here on, hence this->app(). The block
    // ends this object before the resource lines below are added, and the next object reads them
    // afresh.
    CApplication app(shell(), this->app(), 0, nullptr);
    EXPECT_FALSE(app.IsLowBandwidth());
    EXPECT_TRUE(app.UseQuorvaneGUI()); // forced, whatever the resource says
    EXPECT_FALSE(app.UseSmallIcons());
    EXPECT_EQ(app.GetSmallIconButtonSize(), 26);
    EXPECT_EQ(app.GetLargeIconButtonSize(), 42);
    EXPECT_EQ(app.GetGlobalTranslations(), nullptr);
    EXPECT_EQ(app.GetGlobalTextFieldTranslations(), nullptr);
  }
  qv::AddResourceLines(
      {"*preferences.lowBandwidth: True", "*preferences.useQuorvaneGUI: False",
       "*preferences.useSmallIcons: True",
       "*preferences.smallIconButtonSize: 30",
       "*preferences.globalTranslations: Meta<Key>q: ProcessCommand(EXIT)",
       "*preferences.clipboardTextTranslations: <Leave>: WindowUpdateMenu()"});
  {
    CApplication app(shell(), this->app(), 0, nullptr);
    EXPECT_TRUE(app.IsLowBandwidth());
    EXPECT_TRUE(app.UseQuorvaneGUI());
    EXPECT_TRUE(app.UseSmallIcons());
    EXPECT_EQ(app.GetSmallIconButtonSize(), 30);
    EXPECT_NE(app.GetGlobalTranslations(), nullptr);
    // globalTextFieldTranslations is not among the lines added above, so it stays null while its
    // two neighbours are set.
    EXPECT_EQ(app.GetGlobalTextFieldTranslations(), nullptr);
    EXPECT_NE(app.GetTranslations(CApplication::kClipboardTextTranslations),
              nullptr);
  }

  // debugPreferences dumps the settings as read, useQuorvaneGUI before it
  // is forced on.
  qv::AddResourceLines({"*preferences.debugPreferences: True",
                        "*preferences.largeIconButtonSize: 48"});
  // The capture has to start before the object is made, because the dump is printed during the
  // short life of the object in the next statement.
  testing::internal::CaptureStdout();
  { CApplication dumping(shell(), this->app(), 0, nullptr); }
  std::string out = testing::internal::GetCapturedStdout();
  // The lines outlive this test in the display's database, so the dump is switched off again for
  // application objects made later in the process.
  qv::AddResourceLines({"*preferences.debugPreferences: False"});
  // The expected values add up over both sets of lines: the small button size 30 comes from the
  // first set, the large size 48 from the second. useDoubleBuffering and useExternalStringsFile
  // were never set and show their defaults.
  EXPECT_EQ(out, " Client:   Linux 2.0 Motif Quorvane Calendar\n\n"
                 " Version:  Version 4.5.2\n"
                 " Using the following preference settings:\n"
                 "    useSmallIcons       = True\n"
                 "    useDoubleBuffering  = False\n"
                 "    useExternalStringsFile  = False\n"
                 "    debugPreferences    = True\n"
                 "    useQuorvaneGUI      = False\n"
                 "    lowBandwidth        = True\n"
                 "    smallIconButtonSize = 30\n"
                 "    largeIconButtonSize = 48\n");
}

// The address of the services object is compared before, during and after the application's life:
// the constructor puts another one in place and the destructor brings the earlier one back.
TEST_F(Application, InstallsItselfAndItsServicesForItsLifetime) {
  KDR_AppServices *before = &KDR_GetAppServices();
  EXPECT_EQ(CApplicationBase::GetApplication(), nullptr);
  {
    CApplication app(shell(), this->app(), 0, nullptr);
    EXPECT_EQ(CApplication::GetApplication(), &app);
    EXPECT_EQ(app.GetTopLevel(), shell());
    EXPECT_EQ(app.GetAppContext(), this->app());
    EXPECT_NE(&KDR_GetAppServices(), before);
    EXPECT_NE(app.GetColorTable(), nullptr);
    EXPECT_NE(app.GetIconTable(), nullptr);
    EXPECT_NE(app.GetFontTable(), nullptr);
  }
  EXPECT_EQ(CApplicationBase::GetApplication(), nullptr);
  EXPECT_EQ(&KDR_GetAppServices(), before);
}

TEST_F(Application, BroadcastsBusyAndCloseToItsListeners) {
  CApplication app(shell(), this->app(), 0, nullptr);
  Counter counter;
  app.AddListener(&counter);
  app.BroadcastBusyOn();
  EXPECT_EQ(counter.last, 48u);
  app.BroadcastBusyOff();
  EXPECT_EQ(counter.last, 49u);
  app.BroadcastCloseShell(shell());
  EXPECT_EQ(counter.last, 5u);
  // The shell travels as an integer in the message parameter, so a listener has to cast it back to
  // a Widget.
  EXPECT_EQ(counter.lastParam, reinterpret_cast<uintptr_t>(shell()));
  // The installed services switch the busy cursor through the same
  // broadcasts; nested begins switch once.
  counter.count = 0;
  // Over these three calls the nesting goes 1, 2, 1, and the first step alone sends a message
  // (48). The next end takes it to 0 and sends 49.
  KDR_GetAppServices().BusyBegin();
  KDR_GetAppServices().BusyBegin();
  KDR_GetAppServices().BusyEnd();
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(counter.last, 48u);
  KDR_GetAppServices().BusyEnd();
  EXPECT_EQ(counter.count, 2);
  EXPECT_EQ(counter.last, 49u);
  KDR_GetAppServices().BusyEnd(); // unbalanced: nothing
  EXPECT_EQ(counter.count, 2);
}

TEST_F(Application, TheInvisibleShellIsRealizedButNeverMapped) {
  CApplication app(shell(), this->app(), 0, nullptr);
  EXPECT_EQ(app.GetInvisibleShell(), nullptr);
  app.CreateInvisibleShell();
  Widget invisible = app.GetInvisibleShell();
  ASSERT_NE(invisible, nullptr);
  app.CreateInvisibleShell(); // made once
  EXPECT_EQ(app.GetInvisibleShell(), invisible);
  EXPECT_STREQ(XtName(invisible), "invisible");
  // A widget has no window until it is realized, so this must hold before the server is asked
  // about XtWindow below.
  ASSERT_TRUE(XtIsRealized(invisible));
  // Pending events are handled first, so that a mapping still under way would show in the
  // attributes.
  qv::ProcessPending();
  XWindowAttributes attrs;
  ASSERT_TRUE(
      XGetWindowAttributes(XtDisplay(invisible), XtWindow(invisible), &attrs));
  EXPECT_EQ(attrs.map_state, IsUnmapped);
}

TEST_F(Application, TheUserProfileLivesInThePrivateDirectory) {
  CApplication app(shell(), this->app(), 0, nullptr);
  // Before CreateProfile the name is an empty string, not null.
  EXPECT_STREQ(app.GetProfileFileName(), "");
  app.CreateProfile();
  ASSERT_NE(app.GetProfile(), nullptr);
  std::string path = app.GetProfileFileName();
  EXPECT_EQ(path, home_ + "/.QuorvaneCalendar/profile");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
  // the owner, nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The client library's error log is switched off in the profile file.
  CMotifProfile reread{KDR_String(path.c_str())};
  // A second profile object reads the file itself, not the application's copy in memory. The
  // default passed below is true, so a false answer can come from a stored entry alone.
  reread.SetSection("BKSCHED");
  EXPECT_FALSE(reread.GetBool("errlog", true));
}

TEST_F(Application, TheServicesFindFilesAlongThePathListFromTheTopLevelShell) {
  CApplication app(shell(), this->app(), 0, nullptr);
  std::string dir = home_ + "/QvGuiTest";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  FILE *f = fopen((dir + "/QuorvaneCalendar.str").c_str(), "w");
  ASSERT_NE(f, nullptr);
  // An empty file will do, as the test checks the path that is found and not the content.
  fclose(f);
  KDR_String found;
  EXPECT_FALSE(KDR_GetAppServices().UseExternalStringsFile());
  // The list holds two patterns parted by a colon. The hit shows %R giving the home directory, %N
  // the file name, and one of %A and %a giving QvGuiTest.
  ASSERT_TRUE(KDR_GetAppServices().FindFile("QuorvaneCalendar.str",
                                            "%R/%A/%N:%R/%a/%N", found));
  EXPECT_EQ(std::string(found.GetBuffer()), dir + "/QuorvaneCalendar.str");
  EXPECT_FALSE(
      KDR_GetAppServices().FindFile("Missing.str", "%R/%A/%N:%R/%a/%N", found));
}

} // namespace
