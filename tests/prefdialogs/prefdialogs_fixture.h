// Ground for the preference dialogs' GUI tests: the session fixture with
// calserver signed on as Maren and the preference blocks loaded, the
// dialogs' resource lines from the program's table, the command dialog
// hook with this library's installer over a recording answer, and the
// pointer and keyboard helpers the tests type and pick with.
#ifndef QV_TESTS_PREFDIALOGS_PREFDIALOGS_FIXTURE_H
#define QV_TESTS_PREFDIALOGS_PREFDIALOGS_FIXTURE_H

#include "tests/app/session/session_fixture.h"

#include <Xm/List.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandHooks.h"
#include "lib/api/api_item.h"
#include "platform/epak/epak.h"
#include "prefdialogs/InstallPrefsDialogs.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_IntrayPrefsDlog.h"
#include "prefs/KDR_SchedPrefsDlog.h"

// The program's own resource lines of these dialogs.
inline void AddDialogResources() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/app/resources/QuorvaneCalendar.ad");
  std::vector<std::string> lines;
  std::string line;
  const char* classes[] = {"CSchedPrefsDlog", "CAgendaPrefs", "CIntrayPrefs", "CDefPrefs",
                           "CGenPrefs",       "CColorEntries", "CHolidays"};
  while (std::getline(in, line)) {
    for (const char* c : classes)
      if (line.compare(0, std::strlen(c), c) == 0 &&
          (line[std::strlen(c)] == '.' || line[std::strlen(c)] == '*'))
        lines.push_back(line);
  }
  qv::AddResourceLines(lines);
}

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string ProfileKey(const std::string& text, const std::string& section,
                       const std::string& key) {
  std::istringstream in(text);
  std::string line, current;
  auto trim = [](std::string v) {
    while (!v.empty() && (v.back() == ' ' || v.back() == '\r')) v.pop_back();
    size_t i = v.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : v.substr(i);
  };
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (!t.empty() && t[0] == '[') {
      current = t.substr(1, t.find(']') - 1);
      continue;
    }
    size_t eq = t.find('=');
    if (current == section && eq != std::string::npos && trim(t.substr(0, eq)) == key)
      return trim(t.substr(eq + 1));
  }
  return "(missing)";
}

// Opens the box's list with a click on its arrow and clicks entry `index`.
// A failure fails the test and answers true, so that a script goes on
// instead of waiting for ever.
inline bool PickWithPointerOnce(Widget combo, int index);
inline bool PickWithPointer(Widget combo, int index) {
  if (!PickWithPointerOnce(combo, index)) ADD_FAILURE() << "could not pick entry " << index;
  return true;
}
inline bool PickWithPointerOnce(Widget combo, int index) {
  Dimension width = 0, height = 0;
  XtVaGetValues(combo, XmNwidth, &width, XmNheight, &height, nullptr);
  if (!qv::ClickAt(combo, width - 8, height / 2)) return false;
  Widget list = XiCombinationBoxGetList(combo);
  if (!qv::WaitUntil([&] {
        XWindowAttributes a;
        return XtWindow(list) != 0 &&
               XGetWindowAttributes(XtDisplay(list), XtWindow(list), &a) &&
               a.map_state == IsViewable;
      }))
    return false;
  Position x = 0, y = 0;
  Dimension w = 0, h = 0;
  XmListSetPos(list, index + 1 > 3 ? index - 1 : 1);
  qv::Settle();
  if (!XmListPosToBounds(list, index + 1, &x, &y, &w, &h)) return false;
  bool ok = qv::ClickAt(list, x + 4, y + h / 2);
  qv::Settle();
  return ok;
}

// Replaces the text of a field with typed text, leaving it with Tab.
// True once the field's digits are `digits`: typed keys reach the dialog
// after xdotool returns, and a step must not go on before they did.
inline bool ShowsDigits(Widget text, const std::string& digits) {
  char* shown = XmTextFieldGetString(text);
  std::string got;
  for (const char* c = shown; c != nullptr && *c != '\0'; ++c)
    if (*c >= '0' && *c <= '9') got += *c;
  XtFree(shown);
  return got == digits;
}

inline bool TypeInto(Widget text, const std::string& typed) {
  if (!uidata::ClickWidget(text)) {
    ADD_FAILURE() << "could not click into the field for " << typed;
    return true;
  }
  qv::Settle();
  XmTextFieldSetSelection(text, 0, XmTextFieldGetLastPosition(text),
                          XtLastTimestampProcessed(XtDisplay(text)));
  return TypeText(typed) && PressKey("Tab");
}


class PrefDialogsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    AddDialogResources();
    previous_ = CommandHooks::Get().runDialog;
    CommandHooks::Get().runDialog = [this](CommandDialog d, Widget, CWindow*) {
      passedOn_.push_back(d);
      return true;
    };
    InstallPrefsDialogs();
  }
  void TearDown() override {
    CommandHooks::Get().runDialog = previous_;
    SessionTest::TearDown();
  }
  void Start(const std::vector<std::string>& lines = {}, const std::string& profileLines = "") {
    StartServer(lines, profileLines);
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_);
    KDR_GenPrefsDlog::GetGenPrefs()->Use24Hour = 1;
    KDR_GenPrefsDlog::BuildFormats();
    KDR_IntrayPrefsDlog::LoadIntrayPrefs(db_);
    KDR_CalPrefsDlog::LoadGenPrefs(db_);
    KDR_DefaultEntryPrefsDlog::LoadDefaults(db_);
    KDR_SchedPrefsDlog::LoadWorkingHours(db_);
  }
  bool Open(CommandDialog d) { return CommandHooks::Get().runDialog(d, shell(), nullptr); }
  std::string Profile() { return Slurp(profile_->GetFileName()); }
  VELAPI_Item ServerRecord() {
    VELAPI_Item record;
    std::memset(&record, 0, sizeof record);
    BA_PTR session = nullptr;
    EXPECT_EQ(ConnectAndSignOn(&session, profile_->GetFileName(), kMaren, "maren-sample"), 0u);
    VELAPI_xItemId id = kMaren;
    EXPECT_EQ(ItemGetById(session, &id, &record), 0u);
    SessionDisconnect(&session);
    return record;
  }

  std::function<bool(CommandDialog, Widget, CWindow*)> previous_;
  std::vector<CommandDialog> passedOn_;
};

#endif
