// Other people's agendas, the task list and Locate Person in the program
// against calserver, driven by pointer and keys: a colleague's agenda opens
// without error boxes for what the rights refuse, button 3 on a task row
// opens the task popup, Paste is offered only for entries on the
// clipboard, Locate Person keeps its list until the name is looked up
// again (a new date or time alone changes nothing), a
// designate's window says so, and the hover help leaves with the pointer.
#include "tests/platform/guisupport/gui_test.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"

namespace {

using qvprog::Child;

// The viewable override-redirect windows at the root large enough to be
// a menu: the posted popup menus.
std::vector<Window> PostedMenus() {
  Display* d = qv::TestDisplay();
  XSync(d, False);
  std::vector<Window> out;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return out;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
        a.override_redirect && a.width > 60 && a.height > 40)
      out.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return out;
}

// The pixels of a rectangle of the window, as one string (for comparing
// two moments of the same place).
std::string Pixels(unsigned long window, int x, int y, int width, int height) {
  Display* d = qv::TestDisplay();
  XSync(d, False);
  XImage* image = XGetImage(d, window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return "";
  std::string out;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) out += std::to_string(XGetPixel(image, i, j)) + ",";
  XDestroyImage(image);
  return out;
}

// Escape until no menu is posted and the menu bar has let the keys go.
void CloseMenus() {
  for (int i = 0; i < 4 && !PostedMenus().empty(); ++i) {
    qv::Xdotool({"key", "Escape"});
    qvprog::SettleProgram();
  }
  qv::Xdotool({"key", "Escape"});
  qvprog::SettleProgram();
}

// Whether black (text drawn sensitive) is among the pixels.
bool HasBlack(const std::string& pixels) {
  return pixels.rfind("0,", 0) == 0 || pixels.find(",0,") != std::string::npos;
}

int WindowHeight(unsigned long window) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(qv::TestDisplay(), window, &a)) return 0;
  return a.height;
}

// Places in the windows, at the default fonts and sizes.
constexpr int kFirstTaskRowY = 145;
// Menu rows: the popup's second (Copy Task), the Edit menu's Paste text.
constexpr int kPasteRowY = 52, kSearchRowY = 141;
constexpr int kWhereIsListX = 20, kWhereIsListY = 106;
constexpr int kWhereIsDateX = 80, kWhereIsTimeX = 210, kWhereIsFieldY = 74;
// The name field above them.
constexpr int kWhereIsNameX = 60, kWhereIsNameY = 24;

// Monday of this week in the default short date format (month-day-year,
// two digits each), in Central European time.
std::string MondayText() {
  time_t now = time(nullptr) + 3600;
  struct tm t;
  gmtime_r(&now, &t);
  const int back = (t.tm_wday + 6) % 7;
  now -= static_cast<time_t>(back) * 86400;
  gmtime_r(&now, &t);
  char text[32];
  snprintf(text, sizeof text, "%02d-%02d-%02d", t.tm_mon + 1, t.tm_mday, t.tm_year % 100);
  return text;
}

class AgendasEndToEnd : public ProgramWithServer {
 protected:
  // Starts the program with the profile naming `user` and signs in with
  // the password; the user's agenda window (its title holds `surname`),
  // or 0.
  unsigned long SignIn(Child& child, const std::string& user, const std::string& password,
                       const std::string& surname) {
    const std::string path = home_.path + "/.QuorvaneCalendar/profile";
    std::string text = qvprog::ReadText(path);
    const std::string maren = "Maren Lindqvist";
    const size_t at = text.find(maren);
    if (at != std::string::npos) text.replace(at, maren.size(), user);
    std::ofstream(path) << text;
    child = qvprog::Start({}, home_.path, home_.path + "/out");
    unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
    EXPECT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    if (dialog == 0 || !qvprog::TypeKeysIn(dialog, {})) return 0;
    qv::Xdotool({"type", password});
    qv::Xdotool({"key", "Return"});
    unsigned long agenda = qvprog::WaitForWindowNamed(surname, child);
    EXPECT_NE(agenda, 0u) << qvprog::ReadText(child.output);
    // The in-tray opens beside the agenda at a moment of its own.
    qvprog::WaitForWindowNamed("In-tray", child, 5000);
    qvprog::SettleProgram();
    return agenda;
  }
  // Types a name into the focused name field and presses Return twice: the
  // name is checked, then the dialog's default button runs.
  static void TypeNameAndAccept(unsigned long dialog, const std::string& name) {
    qvprog::TypeKeysIn(dialog, {});
    qv::Xdotool({"type", "--delay", "40", name});
    qv::Xdotool({"key", "Return"});
    qvprog::SettleProgram();
    qv::Xdotool({"key", "Return"});
  }
  static bool ErrorBoxShown() { return !qvprog::WindowsNamed("Unexpected").empty(); }
};

// Maren opens Tobin's agenda: he granted her no right to his tasks; the
// agenda opens and no "Unexpected Service Error" box comes, before or
// after.
TEST_F(AgendasEndToEnd, ColleaguesAgendaOpensWithoutErrorBoxes) {
  Child child;
  unsigned long agenda = SignIn(child, "Maren Lindqvist", "maren-sample", "Lindqvist");
  ASSERT_NE(agenda, 0u);
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+o"}));
  unsigned long dialog = qvprog::WaitForWindowNamed("Open Agenda", child, 10000);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  TypeNameAndAccept(dialog, "Tobin Okafor");
  unsigned long other = 0;
  ASSERT_TRUE(qv::WaitUntil(
      [&] {
        for (unsigned long w : qvprog::WindowsNamed("Okafor")) other = w;
        return other != 0 || ErrorBoxShown();
      },
      20000))
      << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  if (ErrorBoxShown()) qv::SaveScreenshot(qvprog::WindowsNamed("Unexpected").front(),
                                          "program-colleague-agenda-error");
  EXPECT_FALSE(ErrorBoxShown());
  ASSERT_NE(other, 0u);
  qv::SaveScreenshot(other, "program-colleague-agenda");
  // Week and month show the same agenda without a box either.
  ASSERT_TRUE(qvprog::ClickIn(other, 252, 52));
  qvprog::SettleProgram();
  EXPECT_FALSE(ErrorBoxShown());
  qvprog::Stop(child, 10000);
}

// Maren's task list: Paste is dimmed while the clipboard holds no
// entries; button 3 on her task's row posts the task popup.
TEST_F(AgendasEndToEnd, TaskListPopupAndPaste) {
  Child child;
  unsigned long agenda = SignIn(child, "Maren Lindqvist", "maren-sample", "Lindqvist");
  ASSERT_NE(agenda, 0u);
  const std::vector<unsigned long> before = qvprog::WindowsOfClass("QuorvaneCalendar");
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+t"}));
  unsigned long dialog = qvprog::WaitForWindowNamed("Open Tasks", child, 10000);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  TypeNameAndAccept(dialog, "Maren Lindqvist");
  unsigned long tasks = 0;
  ASSERT_TRUE(qv::WaitUntil(
      [&] {
        tasks = 0;
        for (unsigned long w : qvprog::WindowsOfClass("QuorvaneCalendar")) {
          bool seen = false;
          for (unsigned long k : before) seen = seen || k == w;
          if (!seen && qvprog::WindowsNamed("Open Tasks").empty()) tasks = w;
        }
        return tasks != 0;
      },
      15000))
      << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(tasks, "program-task-list");
  // The titles name Maren's session zone; the task list's is its message
  // as it formats.
  EXPECT_EQ(qvprog::WindowTitle(agenda), "Lindqvist, Maren ML. - MET-1METDST");
  EXPECT_EQ(qvprog::WindowTitle(tasks), "Tasks for Lindqvist, Maren ML.  - MET-1METDST");

  // The Edit menu with nothing on the clipboard: Paste is offered as in
  // every window (it does nothing without entries to paste).
  ASSERT_TRUE(qvprog::ClickIn(tasks, 61, 15));
  qvprog::SettleProgram();
  std::vector<Window> menus = PostedMenus();
  ASSERT_EQ(menus.size(), 1u);
  qv::SaveScreenshot(menus[0], "program-task-list-edit-empty-clipboard");
  EXPECT_TRUE(HasBlack(Pixels(menus[0], 20, kPasteRowY, 80, 10))) << "Paste dimmed";
  EXPECT_TRUE(HasBlack(Pixels(menus[0], 20, kSearchRowY, 80, 10)));
  CloseMenus();

  // Button 3 on the first row, pressed and held: the task popup comes.
  ASSERT_TRUE(qvprog::ClickIn(tasks, 120, kFirstTaskRowY));
  qvprog::SettleProgram();
  qv::Xdotool({"mousemove", "--window", std::to_string(tasks), "120",
               std::to_string(kFirstTaskRowY)});
  qv::Xdotool({"mousedown", "3"});
  const bool posted = qv::WaitUntil([] { return !PostedMenus().empty(); });
  if (!posted) qv::SaveScreenshot(0, "program-task-no-popup");
  qvprog::SettleProgram();
  if (posted) qv::SaveScreenshot(PostedMenus().front(), "program-task-popup");
  qv::Xdotool({"mouseup", "3"});
  CloseMenus();
  EXPECT_TRUE(posted) << "no popup on button 3";
  EXPECT_FALSE(ErrorBoxShown());
  qvprog::Stop(child, 10000);
}

// Locate Person: Tobin looked up now; moving the date and time to Monday
// 10:00 leaves the list as it was, and the name looked up again (Return
// in the name field) shows him at that moment instead.
TEST_F(AgendasEndToEnd, LocatePersonKeepsItsListUntilTheNameIsLookedUpAgain) {
  Child child;
  unsigned long agenda = SignIn(child, "Maren Lindqvist", "maren-sample", "Lindqvist");
  ASSERT_NE(agenda, 0u);
  // Options, Locate Person (mnemonic L).
  ASSERT_TRUE(qvprog::ClickIn(agenda, 152, 18));
  qv::Xdotool({"key", "l"});
  unsigned long whereIs = qvprog::WaitForWindowNamed("Locate a Person", child);
  ASSERT_NE(whereIs, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(whereIs, "program-where-is-empty");
  qvprog::TypeKeysIn(whereIs, {});
  qv::Xdotool({"type", "--delay", "40", "Tobin Okafor"});
  qv::Xdotool({"key", "Return"});
  qvprog::SettleProgram();
  qv::SaveScreenshot(whereIs, "program-where-is-now");
  const std::string listNow = Pixels(whereIs, kWhereIsListX, kWhereIsListY, 200, 40);
  // The date field, then the time field: Monday of this week at 10:00,
  // each field's text replaced and left with Tab.
  ASSERT_TRUE(qvprog::ClickIn(whereIs, kWhereIsDateX, kWhereIsFieldY));
  qv::Xdotool({"key", "Home", "shift+End"});
  qv::Xdotool({"type", "--delay", "40", MondayText()});
  qv::Xdotool({"key", "Tab"});
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::ClickIn(whereIs, kWhereIsTimeX, kWhereIsFieldY));
  qv::Xdotool({"key", "Home", "shift+End"});
  qv::Xdotool({"type", "--delay", "40", "10:00"});
  qv::Xdotool({"key", "Tab"});
  qvprog::SettleProgram();
  qv::SaveScreenshot(whereIs, "program-where-is-monday");
  EXPECT_EQ(Pixels(whereIs, kWhereIsListX, kWhereIsListY, 200, 40), listNow);
  ASSERT_TRUE(qvprog::ClickIn(whereIs, kWhereIsNameX, kWhereIsNameY));
  qv::Xdotool({"key", "End", "Return"});
  qvprog::SettleProgram();
  qv::SaveScreenshot(whereIs, "program-where-is-looked-up-again");
  EXPECT_NE(Pixels(whereIs, kWhereIsListX, kWhereIsListY, 200, 40), listNow);
  ASSERT_TRUE(qvprog::TypeKeysIn(whereIs, {"Escape"}));
  qvprog::Stop(child, 10000);
}

// Maren names Tobin her designate.
class DesignateEndToEnd : public AgendasEndToEnd {
 protected:
  std::vector<std::string> ExtraServerLines() override {
    return {"designate\titem=300:1\tdesignate=301:1",
            "right\tgrantor=300:1\tgrantee=301:1\ttype=2\tbits=0"};
  }
  // From Tobin's agenda: File, Open Agenda, As Designate..., and OK in the
  // dialog (Maren chosen); her agenda's window, or 0.
  static unsigned long OpenMarensAgenda(const Child& child, unsigned long agenda) {
    // File opens on New; Down to Open Agenda, its cascade, Down twice to As
    // Designate...
    if (!qvprog::ClickIn(agenda, 25, 18)) return 0;
    qv::Xdotool({"key", "Down"});
    qv::Xdotool({"key", "Right"});
    qv::Xdotool({"key", "Down"});
    qv::Xdotool({"key", "Down"});
    qv::Xdotool({"key", "Return"});
    unsigned long dialog = qvprog::WaitForWindowNamed("Act as Designate", child, 10000);
    if (dialog == 0) qv::SaveScreenshot(0, "program-designate-no-dialog");
    EXPECT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    if (dialog == 0) return 0;
    qvprog::SettleProgram();
    if (!qvprog::TypeKeysIn(dialog, {"Return"})) return 0;
    unsigned long designate = qvprog::WaitForWindowNamed("(as designate)", child, 15000);
    EXPECT_NE(designate, 0u) << qvprog::ReadText(child.output);
    return designate;
  }
};

// Tobin works as Maren's designate: File, Open Agenda, As Designate...;
// her agenda's window says whose it is and that he acts as designate.
TEST_F(DesignateEndToEnd, DesignatesWindowSaysSo) {
  Child child;
  unsigned long agenda = SignIn(child, "Tobin Okafor", "tobin-sample", "Okafor");
  ASSERT_NE(agenda, 0u);
  unsigned long designate = OpenMarensAgenda(child, agenda);
  ASSERT_NE(designate, 0u);
  EXPECT_FALSE(qvprog::WindowsNamed("Maren ML\\. \\(as designate\\)").empty());
  qvprog::SettleProgram();
  qv::SaveScreenshot(designate, "program-designate-window");
  EXPECT_FALSE(ErrorBoxShown());
  qvprog::Stop(child, 10000);
}

// Tobin works on Maren's task list as her designate when the server goes
// away: the list's next load (View, All Tasks) meets the lost connection,
// which is reported once; switching back from her agenda as the load ends
// asks the server again and fails too. The box's OK ends the program by
// itself, without an uncaught exception.
TEST_F(DesignateEndToEnd, ALostConnectionInADesignatesTaskListEndsTheProgram) {
  Child child;
  // A case that stops early leaves no program behind for the next one.
  qvprog::StopAtEnd stop{child};
  unsigned long agenda = SignIn(child, "Tobin Okafor", "tobin-sample", "Okafor");
  ASSERT_NE(agenda, 0u);
  // Her agenda first.
  ASSERT_NE(OpenMarensAgenda(child, agenda), 0u);
  qvprog::SettleProgram();
  // Then her tasks: File opens on New; Down twice to Open Tasks, its
  // cascade, Down to Tasks As Designate... (Maren is the only grantor: no
  // choice is asked).
  ASSERT_TRUE(qvprog::ClickIn(agenda, 25, 18));
  qv::Xdotool({"key", "Down"});
  qv::Xdotool({"key", "Down"});
  qv::Xdotool({"key", "Right"});
  qv::Xdotool({"key", "Down"});
  qv::Xdotool({"key", "Return"});
  unsigned long tasks = qvprog::WaitForWindowNamed("Tasks on Behalf of", child, 15000);
  ASSERT_NE(tasks, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  const std::vector<unsigned long> known = qvprog::ProgramWindows();
  StopServer(SIGKILL);
  ASSERT_TRUE(qvprog::ClickIn(tasks, 100, 16));  // View
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::ClickIn(tasks, 123, 107));  // All Tasks
  ExpectLostConnectionEndsProgram(child, known, "program-designate-tasks-connection-lost");
}

// The tool button's hover help shows in the status bar while the pointer
// rests on the button and goes when it leaves, also after a click.
TEST_F(AgendasEndToEnd, HoverHelpLeavesTheStatusBarWithThePointer) {
  Child child;
  unsigned long agenda = SignIn(child, "Maren Lindqvist", "maren-sample", "Lindqvist");
  ASSERT_NE(agenda, 0u);
  const std::string win = std::to_string(agenda);
  const int status = WindowHeight(agenda) - 22;
  qv::Xdotool({"mousemove", "--window", win, "400", "300"});
  qvprog::SettleProgram();
  const std::string quiet = Pixels(agenda, 4, status, 300, 18);
  // Over the Week button, then away over the grid.
  qv::Xdotool({"mousemove", "--window", win, "252", "52"});
  qvprog::SettleProgram();
  qv::SaveScreenshot(agenda, "program-hover-help");
  EXPECT_NE(Pixels(agenda, 4, status, 300, 18), quiet) << "no help shown";
  qv::Xdotool({"mousemove", "--window", win, "400", "300"});
  qvprog::SettleProgram();
  EXPECT_EQ(Pixels(agenda, 4, status, 300, 18), quiet);
  // Clicked (the view changes under the pointer), then left.
  qv::Xdotool({"mousemove", "--window", win, "252", "52"});
  qvprog::SettleProgram();
  qv::Xdotool({"click", "1"});
  qvprog::SettleProgram();
  qv::Xdotool({"mousemove", "--window", win, "400", "300"});
  qvprog::SettleProgram();
  qv::SaveScreenshot(agenda, "program-hover-help-left");
  EXPECT_EQ(Pixels(agenda, 4, status, 300, 18), quiet);
  qvprog::Stop(child, 10000);
}

}  // namespace
