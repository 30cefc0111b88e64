// The about dialogs as the user meets them: their widgets and texts,
// Return on the default button, and btn_go handing the server page to a
// running stand-in browser or telling that there is none.
#include "tests/app/session/session_fixture.h"
#include "tests/platform/guisupport/label_text.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/CAbout.h"
#include "app/RemoteControl.h"
#include "controls/CScrolledText.h"

namespace {

using qv::LabelText;

std::string ShellTitle(Widget form) {
  char* t = nullptr;
  XtVaGetValues(XtParent(form), XmNtitle, &t, nullptr);
  return t != nullptr ? t : "";
}

std::string Text(CScrolledText* text) {
  KDR_String t;
  text->GetText(t);
  std::string out;
  for (const char* p = t.GetBuffer(); *p != '\0'; ++p)
    if (*p != '\r') out += *p;  // the field's text comes with CR LF line ends
  return out;
}

std::string Msg(uint16_t id) { return KDR_String().LoadString(id).GetBuffer(); }

class AboutTest : public SessionTest {};

// The About dialog: version lines, the notices each followed by an empty
// line, the logo, OK the default; Return ends it with OK.
TEST_F(AboutTest, ClientDialogShowsItsTextsAndReturnIsOK) {
  qv::AddResourceLines({"CDlgAbout.CDlgAbout.dialogTitle: About Quorvane Calendar"});
  static CDlgAbout* shown = nullptr;
  CDlgAbout::s_onCreated = [](CDlgAbout* d) { shown = d; };
  std::string title, version, notices;
  int versionLines = 0;
  std::vector<std::string> names;
  UiScript user({
      [&] { return Viewable(FindShownForm("CDlgAbout")); },
      [&] {
        Widget form = FindShownForm("CDlgAbout");
        title = ShellTitle(form);
        version = LabelText(shown->GetVersionLabel());
        XmString s = nullptr;
        XtVaGetValues(shown->GetVersionLabel(), XmNlabelString, &s, nullptr);
        versionLines = XmStringLineCount(s);
        XmStringFree(s);
        notices = Text(shown->GetText());
        for (const char* n : {"version_label", "corp_Logo", "btn_ok", "frame", "*data_about"})
          if (XtNameToWidget(form, n) != nullptr) names.push_back(n);
        qv::SaveScreenshot(None, "about-client");
        return qv::PointerTo(form, 30, 30) && PressKey("Return");
      },
  });
  int result = CDlgAbout::Show(shell());
  CDlgAbout::s_onCreated = nullptr;
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(title, "About Quorvane Calendar");
  // Two lines: the identification, then the version.
  EXPECT_EQ(version, std::string(CApplication::GetClientText()) + CApplication::GetVersionText());
  EXPECT_EQ(versionLines, 2);
  std::string expected;
  for (uint16_t id = 4510; id <= 4514; ++id) expected += Msg(id) + "\n\n";
  EXPECT_EQ(notices, expected);
  EXPECT_EQ(names.size(), 5u);
}

// The About-Server dialog: its title and texts; btn_go without a browser
// tells 4706 and stays open; with a browser running, the page command goes
// to it; Return then ends the dialog.
TEST_F(AboutTest, ServerDialogSendsThePageToTheBrowser) {
  static CAboutServerDialog* shown = nullptr;
  CAboutServerDialog::s_onCreated = [](CAboutServerDialog* d) { shown = d; };
  char dir[] = "/tmp/qvaboXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string log = std::string(dir) + "/log";
  SetBrowserPath("");
  uidata::AlertAnswerer box({1});
  pid_t browser = 0;
  std::string title, body, url;
  UiScript user({
      [&] { return Viewable(FindShownForm("CAboutServerDialog")); },
      [&] {
        Widget form = FindShownForm("CAboutServerDialog");
        title = ShellTitle(form);
        body = Text(shown->GetText());
        url = LabelText(XtNameToWidget(form, "*s_url"));
        qv::SaveScreenshot(None, "about-server");
        return uidata::ClickWidget(shown->GetGoButton());
      },
      [&] { return !box.seen.empty() && uidata::FindShownAlert() == nullptr; },
      [&] {
        browser = fork();
        if (browser == 0) {
          setenv("QV_FAKE_LOG", log.c_str(), 1);
          execl(QV_FAKE_BROWSER, "quorvane", static_cast<char*>(nullptr));
          _exit(127);
        }
        return true;
      },
      [&] {
        std::ifstream in(log);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.find("window ") != std::string::npos;
      },
      [&] { return uidata::ClickWidget(shown->GetGoButton()); },
      [&] {
        std::ifstream in(log);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.find("command ") != std::string::npos;
      },
      [&] { return qv::PointerTo(FindShownForm("CAboutServerDialog"), 30, 30) && PressKey("Return"); },
  });
  int result = CAboutServerDialog::Show(shell());
  CAboutServerDialog::s_onCreated = nullptr;
  if (browser > 0) {
    kill(browser, SIGTERM);
    waitpid(browser, nullptr, 0);
  }
  std::vector<std::string> commands;
  {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
      if (line.compare(0, 8, "command ") == 0) commands.push_back(line.substr(8));
  }
  int ignored = std::system((std::string("rm -rf '") + dir + "'").c_str());
  (void)ignored;
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(title, "About Quorvane Calendar Server");
  EXPECT_EQ(body, Msg(4816) + "\n\n" + Msg(4817));
  EXPECT_EQ(url, Msg(4818));
  ASSERT_EQ(box.seen.size(), 1u);
  EXPECT_EQ(box.seen[0].message, "A suitable browser cannot be found to display the URL.");
  EXPECT_EQ(commands, std::vector<std::string>{"openUrl(" + Msg(4818) + ")"});
}

}  // namespace
