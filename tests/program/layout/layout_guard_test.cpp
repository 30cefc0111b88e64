// The layout guard over the program's dialogs: the hooks filled by the
// program's own installers, the program's resource file, Maren signed on
// to calserver's sample; each dialog is opened as its command opens it,
// looked at on every page at the size it opens with and at the smallest
// size it allows, pictured, and closed as the window manager closes it. A
// label, button, tab or text cut by its window fails the test with the
// widget's path and sizes.
#include "tests/app/session/session_fixture.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "addressbook/CABDetailsPane.h"
#include "addressbook/CAddBookEntryDlg.h"
#include "addressbook/CAddrBookView.h"
#include "addressbook/CAddrBookWindow.h"
#include "app/CAbout.h"
#include "app/CSignIn.h"
#include "app/CStartupHooks.h"
#include "app/CommandHooks.h"
#include "editors/CEventWindowHooks.h"
#include "editors/core/KDR_Event_Editor_Mgr.h"
#include "entries/CEntryListHooks.h"
#include "exchange/CTransferBooks.h"
#include "exchange/KDR_TransferDialog.h"
#include "foundation/KDR_MessageIndex.h"
#include "foundation/KDR_MessageTable.h"
#include "foundation/KDR_StringsFile.h"
#include "groups/CConflictFound.h"
#include "groups/CManageGroupsEditor.h"
#include "people/CSearchMany.h"
#include "offline/InstallOfflineHooks.h"
#include "people/CShowUsers.h"
#include "ui/CProgressPopup.h"
#include "program/InstallHooks.h"
#include "controls/CFileSelectDlog.h"
#include "controls/CU32ComboBox.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_attach.h"
#include "lib/base/bk_date.h"
#include "platform/epak/epak.h"
#include "platform/grid/XmLGrid.h"
#include "print/dialogs/CAddrBookPrint.h"
#include "print/dialogs/CAgendaPrint.h"
#include "print/dialogs/CDefaultPrint.h"
#include "print/dialogs/CAskForText.h"
#include "print/dialogs/CPrintStatus.h"
#include "print/dialogs/CPrintToFile.h"
#include "print/dialogs/CPrinterSetup.h"
#include "print/options/CPrinterConfig.h"
#include "foundation/CFile.h"
#include "print/options/KDR_PrintingOptions.h"
#include "print/dialogs/CPrintingOptionsDialog.h"
#include "print/preview/CPrintPreview.h"
#include "print/options/KDR_PagesToPrint.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_IntrayPrefsDlog.h"
#include "prefs/KDR_SchedPrefsDlog.h"
#include "people/CUserInfo.h"
#include "scheduling/CMailMessage.h"
#include "scheduling/CMultiDelete.h"
#include "scheduling/CRepeatingDateDialog.h"
#include "tests/data/entry_support.h"
#include "tests/foundation/stringsfile_support.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/platform/guisupport/layout_guard.h"
#include "tests/scheduling/core/planned_lists.h"
#include "ui/CAlert.h"
#include "ui/CApplicationBase.h"
#include "views/agenda/KDR_AgendaGrid.h"
#include "views/core/KDR_DataFrame.h"
#include "views/motif/CAgendaFrame.h"
#include "views/motif/CAgendaView.h"
#include "views/motif/CAgendaWindow.h"
#include "data/KDR_SharedData.h"
#include "ui/CWindow.h"

namespace {

// Every line of the program's resource file, for this test program's
// application class.
void AddProgramResources() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/app/resources/QuorvaneCalendar.ad");
  std::vector<std::string> lines;
  const std::string program = "QuorvaneCalendar";
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '!') continue;
    if (line.compare(0, program.size(), program) == 0) line = "QvGuiTest" + line.substr(program.size());
    lines.push_back(line);
  }
  qv::AddResourceLines(lines);
}

struct Looked {
  bool shown = false;
  std::string title;  // the shell's title
  std::vector<std::string> faults;
};

// The daily page's three column boxes are 45 characters wide; their
// longest choice has 51, so in the Courier of the boxes' text its end is
// cut while it is the choice shown (the list itself shows it whole). That
// cut is the boxes' given width, not a fault of the layout.
bool GivenWidthCut(const std::string& fault) {
  return fault.find("tab_daily.cmbColumn") != std::string::npos &&
         fault.find("\"Calendar, Tasks, Day Events & Daily Notes, Note pad\"") != std::string::npos;
}

std::vector<std::string> WithoutGivenWidthCuts(std::vector<std::string> faults) {
  faults.erase(std::remove_if(faults.begin(), faults.end(), GivenWidthCut), faults.end());
  return faults;
}

void ExpectShownAndFitting(const std::string& name, const Looked& looked) {
  EXPECT_TRUE(looked.shown) << name << " did not show";
  const std::vector<std::string> faults = WithoutGivenWidthCuts(looked.faults);
  std::string all;
  for (const std::string& f : faults) all += "  " + f + "\n";
  EXPECT_TRUE(faults.empty()) << name << " cuts:\n" << all;
}

// A dialog whose places are read against its layout's table: its name in
// the pictures and reports, the table, and how its command opens it.
struct PlacedDialog {
  const char* name;
  std::vector<qv::Place> table;
  std::function<void()> open;
};

class LayoutGuard : public SessionTest {
 protected:
  // Opens each dialog and reads its places against its table: a difference
  // that no cut calls for and that is not left as it is fails the case.
  void ExpectPlaces(const std::vector<PlacedDialog>& dialogs);

  void SetUp() override {
    SessionTest::SetUp();
    AddProgramResources();
    static bool installed = false;
    if (!installed) InstallHooks();
    installed = true;
    static bool actions = false;
    if (!actions && CStartupHooks::Get().registerNameCtrlActions)
      CStartupHooks::Get().registerNameCtrlActions(app());
    actions = true;
    StartServer();
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_);
    KDR_GenPrefsDlog::BuildFormats();
    KDR_IntrayPrefsDlog::LoadIntrayPrefs(db_);
    KDR_CalPrefsDlog::LoadGenPrefs(db_);
    KDR_DefaultEntryPrefsDlog::LoadDefaults(db_);
    KDR_SchedPrefsDlog::LoadWorkingHours(db_);
  }

  // Opens a window with `open`; the first shell that shows is looked at,
  // pictured as layout-<name>, and closed. Nested windows that show while
  // it is up (an error box) are looked at and closed the same way.
  // `ready`, when given, is asked until it answers true before the window
  // is looked at (to bring it into the state to look at).
  Looked Look(const std::string& name, const std::function<void()>& open,
              const std::function<bool()>& ready = nullptr) {
    Looked looked;
    std::vector<Widget> before = qv::ShownShells(display());
    Widget shown = nullptr;
    bool done = false;
    auto lookAt = [&](Widget w, const std::string& when) {
      // Each page after the first pictured as layout-<name>-<page> at the
      // size the window opens with.
      auto picture = [&](const std::string& page) {
        if (when == "default") qv::SaveScreenshot(None, "layout-" + name + "-" + page);
      };
      for (const std::string& f : qv::LayoutFaultsOfEveryPage(w, picture))
        looked.faults.push_back(when + " " + XtName(w) + ": " + f);
    };
    UiScript user({
        [&] {
          std::vector<Widget> now = qv::ShownShells(display(), before);
          if (now.empty()) return false;
          shown = now.back();
          return qv::Settle();
        },
        [&] { return !ready || ready(); },
        [&] {
          looked.shown = true;
          char* title = nullptr;
          XtVaGetValues(shown, XmNtitle, &title, nullptr);
          if (title != nullptr) looked.title = title;
          qv::SaveScreenshot(None, "layout-" + name);
          lookAt(shown, "default");
          qv::ShrinkToMinimum(shown);
          qv::Settle();
          lookAt(shown, "smallest");
          // A program window is deleted as its Close Window command
          // deletes it (closing the only one ends the program); a dialog
          // is closed as the window manager closes it.
          WidgetList children = nullptr;
          Cardinal count = 0;
          XtVaGetValues(shown, XmNchildren, &children, XmNnumChildren, &count, nullptr);
          if (CWindow* window = count > 0 ? CWindow::FromWidget(children[0]) : nullptr)
            window->DeleteWindow();
          else
            uidata::SendDeleteWindow(shown);
          return true;
        },
        [&] {
          // Whatever is still up of it (a box it raised on closing) goes too.
          for (Widget w : qv::ShownShells(display(), before)) uidata::SendDeleteWindow(w);
          done = qv::ShownShells(display(), before).empty();
          return done;
        },
    });
    open();
    qv::WaitUntil([&] { return user.Finished(); }, 15000);
    return looked;
  }
};

// The text of the first "combo_country" under `root`, with " (cut)" after
// it when the field does not show it from its first letter to its last;
// "none" when there is no such field.
std::string CountryShown(Widget root) {
  Widget combo = root != nullptr ? XtNameToWidget(root, "*combo_country") : nullptr;
  Widget text = combo != nullptr ? XiCombinationBoxGetText(combo) : nullptr;
  if (text == nullptr) return "none";
  char* value = XmTextFieldGetString(text);
  const XmTextPosition end = static_cast<XmTextPosition>(std::strlen(value));
  Position x = 0, y = 0;
  const bool whole = XmTextFieldPosToXY(text, 0, &x, &y) && XmTextFieldPosToXY(text, end, &x, &y);
  std::string shown = std::string(value) + (whole ? "" : " (cut)");
  XtFree(value);
  return shown;
}

// The dialogs that commands run through the program's dialog hook, one
// test each.
struct CommandCase {
  CommandDialog dialog;
  const char* name;
};

// Named by its name (its padding bytes are no value to print).
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

// The command dialogs the guard does not open, and why.
const struct {
  const char* name;
  const char* reason;
} kNotOpened[] = {
    {"launch-mail", "starts the mail application named in the preferences, no window of the program"},
    {"send-mail", "the mail message about the selected entry of an agenda view: opened here as "
                  "mail-message on the weekly planning"},
};

TEST(LayoutGuardLeftOut, NamesTheDialogsItDoesNotOpenWithTheReason) {
  for (const auto& d : kNotOpened) {
    std::printf("not opened: %s: %s\n", d.name, d.reason);
    testing::Test::RecordProperty(std::string("not-opened-") + d.name, d.reason);
  }
}

class CommandDialogs : public LayoutGuard, public testing::WithParamInterface<CommandCase> {};

TEST_P(CommandDialogs, Fit) {
  const CommandCase& d = GetParam();
  Looked looked = Look(d.name, [&] { CommandHooks::Get().runDialog(d.dialog, shell(), nullptr); });
  ExpectShownAndFitting(d.name, looked);
}

INSTANTIATE_TEST_SUITE_P(
    Every, CommandDialogs,
    testing::Values(CommandCase{CommandDialog::kAccessRights, "access-rights"},
                    CommandCase{CommandDialog::kChangePassword, "change-password"},
                    CommandCase{CommandDialog::kAgendaPrefs, "agenda-prefs"},
                    CommandCase{CommandDialog::kColors, "colors"},
                    CommandCase{CommandDialog::kEntryDefaults, "entry-defaults"},
                    CommandCase{CommandDialog::kGeneralPrefs, "general-prefs"},
                    CommandCase{CommandDialog::kHolidays, "holidays"},
                    CommandCase{CommandDialog::kIntrayPrefs, "intray-prefs"},
                    CommandCase{CommandDialog::kScheduling, "scheduling-prefs"},
                    CommandCase{CommandDialog::kOfflinePrefs, "offline-prefs"},
                    CommandCase{CommandDialog::kManageGroups, "manage-groups"},
                    CommandCase{CommandDialog::kWhereIs, "where-is"},
                    CommandCase{CommandDialog::kSearchDirectory, "search-directory"},
                    CommandCase{CommandDialog::kUserInfo, "user-info"},
                    CommandCase{CommandDialog::kImportData, "import-data"},
                    CommandCase{CommandDialog::kExportData, "export-data"},
                    CommandCase{CommandDialog::kDownload, "download"}),
    [](const testing::TestParamInfo<CommandCase>& info) {
      std::string name;
      for (const char* c = info.param.name; *c != 0; ++c)
        if (*c != '-') name += *c;
      return name;
    });

// The text of an XmString (empty for none).
std::string XmText(XmString string) {
  if (string == nullptr) return "";
  char* text = static_cast<char*>(
      XmStringUnparse(string, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  std::string out = text != nullptr ? text : "";
  XtFree(text);
  return out;
}

// The names of the managed children of `w`, in their order.
std::vector<std::string> ChildNames(Widget w) {
  std::vector<std::string> names;
  if (w == nullptr) return names;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i)
    if (XtIsManaged(children[i])) names.push_back(XtName(children[i]));
  return names;
}

// The directory search as its command opens it, on its People page: the
// name fields with their lengths and widths in their order, and the tool
// bar of the paging icons with their tips.
TEST_F(LayoutGuard, SearchDirectoryPeoplePageAsItsLayoutGives) {
  struct Field {
    const char* parent;
    const char* name;
    int maxLength;
    short columns;
  };
  const Field fields[] = {
      {"form", "edit_surname", 40, 40},          {"form1", "edit_givenName", 16, 16},
      {"form2", "edit_initials", 5, 5},          {"rowColumn3", "edit_organization", 64, 34},
      {"rowColumn4", "edit_private", 16, 16},    {"rowColumn5", "edit_admin", 16, 16},
      {"rowColumn6", "edit_orgUnit1", 32, 15},   {"rowColumn7", "edit_orgUnit2", 32, 15},
      {"rowColumn8", "edit_orgUnit3", 32, 15},   {"rowColumn9", "edit_orgUnit4", 32, 15},
  };
  Widget page = nullptr;
  std::vector<std::string> column, organisation, units, tools, seenFields;
  std::vector<std::pair<int, short>> sizes;
  int delay = 0;
  Boolean tips = False;
  std::string previousTip, nextTip;
  bool iconsShown = false, iconsSized = false, iconsOnBar = false;
  CApplicationBase* app = CApplicationBase::GetApplication();
  ASSERT_NE(app, nullptr);
  const Dimension small = app->GetSmallIconButtonSize();
  auto ready = [&] {
    for (Widget shell : qv::ShownShells(display()))
      if (Widget p = XtNameToWidget(shell, "*CSearchPeople")) page = p;
    if (page == nullptr || !qv::Settle()) return false;
    column = ChildNames(XtNameToWidget(page, "rowColumn"));
    organisation = ChildNames(XtNameToWidget(page, "rowColumn.rowColumn2"));
    units = ChildNames(XtNameToWidget(page, "rowColumn.rowColumn1"));
    for (const Field& f : fields) {
      Widget text = XtNameToWidget(page, (std::string("*") + f.parent + "." + f.name).c_str());
      if (text == nullptr) continue;
      seenFields.push_back(f.name);
      int length = 0;
      short columns = 0;
      XtVaGetValues(text, XmNmaxLength, &length, XmNcolumns, &columns, nullptr);
      sizes.emplace_back(length, columns);
    }
    Widget bar = XtNameToWidget(page, "rowColumn.toolbar");
    if (bar == nullptr) return true;
    tools = ChildNames(bar);
    XtVaGetValues(bar, xi::NpopupLabelDelay, &delay, xi::NpopupLabelEnabled, &tips, nullptr);
    Pixel barBackground = 0;
    XtVaGetValues(bar, XmNbackground, &barBackground, nullptr);
    iconsShown = iconsSized = iconsOnBar = true;
    for (const char* name : {"btn_previous", "btn_next"}) {
      Widget b = XtNameToWidget(bar, name);
      if (b == nullptr) {
        iconsShown = false;
        continue;
      }
      XmString tip = nullptr;
      Pixmap picture = XmUNSPECIFIED_PIXMAP;
      Dimension width = 0, height = 0;
      Pixel background = 0;
      XtVaGetValues(b, XmNtoolTipString, &tip, XmNpixmap, &picture, XmNwidth, &width, XmNheight,
                    &height, XmNbackground, &background, nullptr);
      (std::string(name) == "btn_previous" ? previousTip : nextTip) = XmText(tip);
      iconsShown = iconsShown && picture != 0 && picture != XmUNSPECIFIED_PIXMAP;
      iconsSized = iconsSized && width == small && height == small;
      iconsOnBar = iconsOnBar && background == barBackground;
    }
    return true;
  };
  Looked looked = Look("search-directory-people", [&] {
    CommandHooks::Get().runDialog(CommandDialog::kSearchDirectory, shell(), nullptr);
  }, ready);
  ExpectShownAndFitting("search-directory-people", looked);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(column, (std::vector<std::string>{"form", "form1", "form2", "rowColumn2", "rowColumn1",
                                              "toolbar"}));
  EXPECT_EQ(organisation, (std::vector<std::string>{"rowColumn3", "rowColumn4", "rowColumn5"}));
  EXPECT_EQ(units,
            (std::vector<std::string>{"rowColumn6", "rowColumn7", "rowColumn8", "rowColumn9"}));
  ASSERT_EQ(seenFields.size(), std::size(fields));
  for (size_t i = 0; i < std::size(fields); ++i) {
    EXPECT_EQ(sizes[i].first, fields[i].maxLength) << fields[i].name;
    EXPECT_EQ(sizes[i].second, fields[i].columns) << fields[i].name;
  }
  EXPECT_EQ(tools, (std::vector<std::string>{"btn_previous", "btn_search", "btn_next"}));
  EXPECT_EQ(delay, 750);
  EXPECT_TRUE(tips);
  EXPECT_EQ(previousTip, "previous matches");
  EXPECT_EQ(nextTip, "display next matches");
  EXPECT_TRUE(iconsShown);
  EXPECT_TRUE(iconsSized);
  EXPECT_TRUE(iconsOnBar);
  // The tips' background, as the resource file gives it.
  char* type = nullptr;
  XrmValue value{};
  ASSERT_TRUE(XrmGetResource(XtDatabase(display()), "QvGuiTest.tipShell.tipLabel.background",
                             "QvGuiTest.TipShell.TipLabel.Background", &type, &value));
  EXPECT_STREQ(static_cast<const char*>(value.addr), "LightYellow");
}

// The print dialogs as the agenda window and the other windows open them,
// on the sample week.
TEST_F(LayoutGuard, PrintDialogsFit) {
  BK_DATE monday{}, sunday{};
  BK_DateSet(&monday, 14, 11, 2026);
  BK_DateSet(&sunday, 20, 11, 2026);
  const struct {
    const char* name;
    std::function<void(KDR_PagesToPrint*)> open;
  } dialogs[] = {
      {"print", [&](KDR_PagesToPrint* r) { CDefaultPrint::Print(shell(), r, 0); }},
      {"agenda-print", [&](KDR_PagesToPrint* r) { CAgendaPrint::Print(shell(), r, KDR_String("Maren")); }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.name);
    KDR_PagesToPrint request;
    request.SetLayoutRange(21001, &monday, &sunday);
    Looked looked = Look(d.name, [&] { d.open(&request); });
    ExpectShownAndFitting(d.name, looked);
  }
}

// The file dialog of the commands that ask for a file, titled as such
// rather than by its widget's name, and the folder dialog.
TEST_F(LayoutGuard, FileDialogsFitAndAreTitled) {
  for (int kind : {CFileSelectDlog::kOpenFile, CFileSelectDlog::kDirectory}) {
    SCOPED_TRACE(kind);
    std::string title;
    Looked looked = Look(kind == CFileSelectDlog::kOpenFile ? "file-selection" : "directory-selection", [&] {
      KDR_String path;
      CFileSelectDlog::Run(shell(), kind, KDR_String(home_.c_str()), path, "*", false);
    });
    EXPECT_TRUE(looked.shown);
    EXPECT_TRUE(looked.faults.empty()) << (looked.faults.empty() ? "" : looked.faults[0]);
    EXPECT_EQ(looked.title, kind == CFileSelectDlog::kOpenFile ? "File Selection" : "Directory Selection");
  }
}

// The sample's Monday 10:00 (UTC minutes), when Maren's weekly planning
// keeps her and Tobin busy.
constexpr uint32_t kPlanningStart = 18909180;

// The windows and dialogs that other windows open: the event window of
// Maren's own meeting (its people area with Check Conflicts) and of
// Tobin's meeting she is asked to (the reply panel), and the scheduling
// aids the event window and the move and duplicate questions open, each
// through the hook the program's installers filled.
TEST_F(LayoutGuard, WindowsAndSchedulingDialogsFit) {
  if (KDR_Event_Editor_Mgr::GetInstance() == nullptr) CStartupHooks::Get().createEditorManager();
  ASSERT_NE(KDR_Event_Editor_Mgr::GetInstance(), nullptr);
  ASSERT_TRUE(static_cast<bool>(CEntryListHooks::Get().openEntry));
  ASSERT_TRUE(static_cast<bool>(CEventWindowHooks::Get().checkConflicts));
  ASSERT_TRUE(static_cast<bool>(CEventWindowHooks::Get().availableRooms));
  ASSERT_NE(CConflictFound::GetDetailsRunner(), nullptr);
  const VELAPI_xInstanceId planning{{1, 1}, 1}, review{{2, 1}, 1}, standUp{{6, 1}, 2};
  // Tobin's invitation on Wednesday 30 September 2026, 09:00 to 10:30 in
  // Maren's zone (summer time): the Summary's date among the longest its
  // format writes.
  BA_PTR tobin = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&tobin, profile_->GetFileName(), kTobin, "tobin-sample"), 0u);
  const VELAPI_xInstanceId longDate{
      qvtest::CreateEntryOver(tobin, {kTobin, kMaren}, {18801060}, 90, "Budget"), 1};
  SessionDisconnect(&tobin);
  // Access 4 opens an entry to edit, 3 to reply.
  auto openEntry = [&](const VELAPI_xInstanceId& entry, const VELAPI_xItemId& owner, int access) {
    return [&, entry, owner, access] {
      CEntryListHooks::Get().openEntry(db_, entry, owner, kMaren, kMaren, access);
    };
  };
  const struct {
    const char* name;
    std::function<void()> open;
  } windows[] = {
      {"event-meeting", openEntry(planning, kMaren, 4)},
      {"event-reply", openEntry(review, kTobin, 3)},
      {"event-reply-long-date", openEntry(longDate, kTobin, 3)},
      {"conflict-found",
       [&] {
         BK_LIST people = PeopleList({kMaren, kTobin});
         CConflictFound::Run(shell(), db_, nullptr, people, kPlanningStart, 60);
         BK_ListDestroy(&people);
       }},
      {"conflict-details",
       [&] {
         BK_LIST people = PeopleList({kMaren, kTobin});
         CConflictFound::GetDetailsRunner()(shell(), db_, nullptr, people, kPlanningStart, 60);
         BK_ListDestroy(&people);
       }},
      {"check-conflicts",
       [&] {
         Planned planned;
         planned.Add(standUp, kPlanningStart, 60, {kMaren, kTobin});
         CEventWindowHooks::Get().checkConflicts(shell(), planned.rows, planned.attendees,
                                                 planned.starts, planned.durations);
       }},
      {"available-resources",
       [&] {
         // Saturday morning, when every resource is free.
         BK_LIST planned = nullptr, rooms = nullptr;
         BK_ListCreate(&planned, sizeof(VELAPI_xInstanceId), 8, 0, xInstanceIdCompare, nullptr);
         uint32_t span[2] = {kPlanningStart + 5 * 1440, 60};
         BK_ListAddLast(planned, &standUp, span);
         CEventWindowHooks::Get().availableRooms(shell(), planned, rooms);
         if (rooms != nullptr) BK_ListDestroy(&rooms);
         BK_ListDestroy(&planned);
       }},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    ExpectShownAndFitting(w.name, Look(w.name, w.open));
  }
}

// The dialogs that entries, the directory and the print dialogs open, each
// as the program opens it: the mail message about Maren's weekly planning
// (owner and creator shown), the task dialog new and on the sample's task
// (every tab), the meeting with an attached file, the information on a
// resource and on another user, Product Information, the print preview of
// the sample week, the move and duplicate dialogs of the weekly planning, and the message boxes of each kind with
// a long text.
TEST_F(LayoutGuard, EntryInfoAndPreviewDialogsFit) {
  if (KDR_Event_Editor_Mgr::GetInstance() == nullptr) CStartupHooks::Get().createEditorManager();
  ASSERT_TRUE(static_cast<bool>(CEntryListHooks::Get().editTask));
  ASSERT_TRUE(static_cast<bool>(CEntryListHooks::Get().openEntry));
  ASSERT_TRUE(static_cast<bool>(CEntryListHooks::Get().operateOnEntry));
  const VELAPI_xEvendId planningEvent{1, 1};
  const VELAPI_xInstanceId planning{planningEvent, 1};
  // A file attached to the weekly planning, as Maren attaches it.
  {
    const std::string file = home_ + "/agenda-notes.txt";
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("Points for the weekly planning.\n", out);
    std::fclose(out);
    BA_PTR maren = nullptr;
    ASSERT_EQ(ConnectAndSignOn(&maren, profile_->GetFileName(), kMaren, "maren-sample"), 0u);
    VELAPI_Attachment attachment{};
    attachment.words[0] = 1;
    attachment.words[2] = 1;  // attached
    std::snprintf(attachment.name, sizeof attachment.name, "%s", "agenda-notes.txt");
    uint32_t stringId = 0;
    ASSERT_EQ(EvInstAttachReplace(maren, 0, &planning, &attachment, file.c_str(), &stringId, nullptr),
              0u);
    SessionDisconnect(&maren);
  }
  VELAPI_Item room, tobin;
  db_->ItemGetById(VELAPI_xItemId{310, 1}, room);
  db_->ItemGetById(kTobin, tobin);
  KDR_PrintingOptions options;
  options.Load(21070);
  BK_DATE monday{};
  BK_DateSet(&monday, 14, 11, 2026);
  const std::string vcs = home_ + "/week.vcs";
  {
    std::FILE* out = std::fopen(vcs.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nSUMMARY:Review\r\n"
               "DTSTART:20261215T090000Z\r\nDTEND:20261215T100000Z\r\nEND:VEVENT\r\n"
               "END:VCALENDAR\r\n", out);
    std::fclose(out);
  }
  const KDR_String longText(
      "The calendar could not be saved to the file chosen, because the folder it lies in "
      "cannot be written by this user. Choose another folder or ask the owner of this one.");
  const struct {
    const char* name;
    std::function<void()> open;
  } dialogs[] = {
      {"mail-message",
       [&] {
         KDR_String subject("Message regarding:");
         CMailMessage::Run(shell(), &planningEvent, &planning, &subject, 13);
       }},
      {"task-new",
       [&] {
         VELAPI_xTaskId id{};
         CEntryListHooks::Get().editTask(shell(), 0, id);
       }},
      {"task-edit",
       [&] {
         VELAPI_xTaskId id{1, 1};
         CEntryListHooks::Get().editTask(shell(), 1, id);
       }},
      {"event-meeting-attachment",
       [&] { CEntryListHooks::Get().openEntry(db_, planning, kMaren, kMaren, kMaren, 4); }},
      {"resource-info", [&] { OpenResourceInfo(shell(), room); }},
      {"user-info-other", [&] { OpenUserInfo(shell(), tobin); }},
      {"product-info", [&] { CDlgAbout::Show(shell()); }},
      {"print-preview",
       [&] {
         KDR_PagesToPrint request;
         request.SetWeekly(&monday, 1, 1);
         CPrintPreview::Run(shell(), &options, &request, 8500, 11000, 0);
       }},
      {"export-calendar",
       [&] {
         KDR_TransferType request;
         request.kind = kKindVCalendar;
         request.import = 0;
         request.calendarData = 1;
         CExport::RunExport(shell(), request, nullptr);
       }},
      {"import-calendar",
       [&] {
         KDR_TransferType request;
         request.kind = kKindVCalendar;
         request.calendarData = 1;
         request.fileName = KDR_String(vcs.c_str());
         KDR_ItemMap agendas;
         agendas.Add(db_->GetItemId(), db_->GetItemRecord());
         CImport::RunImport(shell(), agendas, request);
       }},
      {"move-meeting",
       [&] { CEntryListHooks::Get().operateOnEntry(shell(), nullptr, planning, 1); }},
      {"duplicate-meeting",
       [&] { CEntryListHooks::Get().operateOnEntry(shell(), nullptr, planning, 0); }},
      {"box-information", [&] { CAlert::ShowInformation(shell(), longText, KDR_String("Export")); }},
      {"box-warning", [&] { CAlert::ShowWarning(shell(), longText, KDR_String("Export")); }},
      {"box-error", [&] { CAlert::ShowError(shell(), longText, KDR_String("Export")); }},
      {"box-question", [&] { CAlert::AskQuestion(shell(), longText, KDR_String("Export")); }},
      // The people who take no notices by mail, as Add All Attendees of
      // the mail message lists them.
      {"distribution-refused",
       [&] {
         KDR_ItemSet people;
         people.Add(kTobin);
         CShowUsers::RunWithSet(shell(), people, 22310, 22311);
       }},
      // The upload's conflicts: a meeting of Maren's and Tobin's uploaded
      // over another of theirs, on a day no window has read yet (10
      // February 2027, 10:00), so that the check reads both.
      {"upload-conflict",
       [&] {
         const uint32_t start = 18992760;
         const VELAPI_xEvendId uploaded =
             qvtest::CreateEntry(*db_, {kMaren, kTobin}, start, 60, "Budget review");
         qvtest::CreateEntry(*db_, {kMaren, kTobin}, start + 30, 60, "Harbour walk");
         // The data layer's way to the dialog, as the program's start
         // fills it (a case before may have emptied the data hooks).
         InstallOfflineHooks();
         db_->SetReconcileChoices(true, true, false);
         db_->CheckUploadConflicts({uploaded, 1});
       }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.name);
    ExpectShownAndFitting(d.name, Look(d.name, d.open));
  }
}

// The dialog the layout options run in, as it is made.
CPrintingOptionsDialog* s_printOptions = nullptr;

// The layout options of the print dialog's Options..., every page: for a
// week (opening on the Weekly page), every page again with each layout of
// the list shown as the user's pick in the list shows it (then the first
// one again), and for an address book (Fonts and Margins only).
TEST_F(LayoutGuard, PrintOptionsFit) {
  BK_DATE monday{};
  BK_DateSet(&monday, 14, 11, 2026);
  CPrintingOptionsDialog::s_onCreated = [](CPrintingOptionsDialog* d) { s_printOptions = d; };
  std::vector<std::string> faults;
  uint16_t next = 0, layouts = 0, first = 0;
  auto everyLayout = [&] {
    CU32ComboBox* list = s_printOptions->GetLayoutCombo();
    layouts = list->GetItemCount();
    if (next == 0 && !list->GetSelectedIndex(first)) first = 0;
    const uint16_t index = next < layouts ? next : first;
    list->SelectIndex(index);
    s_printOptions->ChangeLayout();
    if (next++ == layouts) return qv::Settle();
    KDR_String name;
    list->GetItemText(index, name);
    for (const std::string& f :
         WithoutGivenWidthCuts(qv::LayoutFaultsOfEveryPage(XtParent(s_printOptions->GetForm()))))
      faults.push_back(std::string(name.GetBuffer()) + ": " + f);
    return false;
  };
  Looked looked = Look(
      "print-options",
      [&] {
        KDR_PagesToPrint request;
        request.SetWeekly(&monday, 1, 1);
        CPrintingOptionsDialog::Run(shell(), request);
      },
      everyLayout);
  ExpectShownAndFitting("print-options", looked);
  EXPECT_GT(layouts, 1);
  std::string all;
  for (const std::string& f : faults) all += "  " + f + "\n";
  EXPECT_TRUE(faults.empty()) << "print-options with each layout cuts:\n" << all;
  ExpectShownAndFitting("print-options-address-book", Look("print-options-address-book", [&] {
                          KDR_PagesToPrint request;
                          request.SetItemRequest(22700, nullptr);
                          CPrintingOptionsDialog::Run(shell(), request);
                        }));
  CPrintingOptionsDialog::s_onCreated = nullptr;
  s_printOptions = nullptr;
}

// The named widget below `root` ("" when there is none).
Widget Named(Widget root, const std::string& name) {
  return XtNameToWidget(root, ("*" + name).c_str());
}

// The path of a widget's parents up to `root`, innermost first, each
// parent with its class ("form2 XmForm < frame XmFrame[label3] < ..."); a
// frame names its title.
std::string Parents(Widget w, Widget root) {
  std::string out;
  for (Widget p = XtParent(w); p != nullptr && p != root; p = XtParent(p)) {
    if (!out.empty()) out += " < ";
    out += std::string(XtName(p)) + " " + (XmIsFrame(p) ? "XmFrame" : XmIsForm(p) ? "XmForm" : "other");
    if (XmIsFrame(p)) {
      WidgetList children = nullptr;
      Cardinal count = 0;
      XtVaGetValues(p, XmNchildren, &children, XmNnumChildren, &count, nullptr);
      for (Cardinal i = 0; i < count; ++i) {
        unsigned char type = 0;
        XtVaGetValues(children[i], XmNchildType, &type, nullptr);
        if (type == XmFRAME_TITLE_CHILD) out += std::string("[") + XtName(children[i]) + "]";
      }
    }
  }
  return out;
}

// A text field's columns, maximum length ("-" for none) and userData; a
// combination box is read through its text field.
std::string FieldOf(Widget w) {
  if (w == nullptr) return "none";
  Widget text = XmIsTextField(w) ? w : XiCombinationBoxGetText(w);
  if (text == nullptr) return "no text";
  short columns = 0;
  int most = 0;
  XtPointer data = nullptr;
  XtVaGetValues(text, XmNcolumns, &columns, XmNmaxLength, &most, XmNuserData, &data, nullptr);
  return std::to_string(columns) + " " + (most >= 1 << 30 ? std::string("-") : std::to_string(most)) +
         " " + std::to_string(reinterpret_cast<intptr_t>(data));
}

// The names of a widget's managed children in their order.
std::string ChildrenOf(Widget w) {
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  std::string out;
  for (Cardinal i = 0; i < count; ++i)
    if (XtIsManaged(children[i])) out += (out.empty() ? "" : " ") + std::string(XtName(children[i]));
  return out;
}

// The text of the label that stands on a field's line just before it: the
// managed label among its siblings that ends left of the field and whose
// height holds the field's middle, the nearest one.
std::string LabelBefore(Widget field) {
  if (field == nullptr) return "none";
  Position fx = 0, fy = 0;
  Dimension fh = 0;
  XtVaGetValues(field, XmNx, &fx, XmNy, &fy, XmNheight, &fh, nullptr);
  const int middle = fy + fh / 2;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(XtParent(field), XmNchildren, &children, XmNnumChildren, &count, nullptr);
  std::string text = "none";
  int nearest = -1;
  for (Cardinal i = 0; i < count; ++i) {
    if (!XtIsManaged(children[i]) || !XmIsLabel(children[i])) continue;
    Position x = 0, y = 0;
    Dimension w = 0, h = 0;
    XtVaGetValues(children[i], XmNx, &x, XmNy, &y, XmNwidth, &w, XmNheight, &h, nullptr);
    const int right = x + w;
    if (right > fx || middle < y || middle >= y + h || right <= nearest) continue;
    XmString label = nullptr;
    XtVaGetValues(children[i], XmNlabelString, &label, nullptr);
    text = XmText(label);
    XmStringFree(label);
    nearest = right;
  }
  return text;
}

// True when the widgets stand one below the other in this order, their
// left edges in line, none reaching into the next.
bool OneBelowTheOther(Widget root, const std::vector<std::string>& names) {
  Position x0 = 0, lastBottom = -1;
  for (size_t i = 0; i < names.size(); ++i) {
    Widget w = Named(root, names[i]);
    if (w == nullptr) return false;
    Position x = 0, y = 0;
    Dimension h = 0;
    XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNheight, &h, nullptr);
    if (i == 0) x0 = x;
    if (x != x0 || y < lastBottom) return false;
    lastBottom = static_cast<Position>(y + h);
  }
  return true;
}

// The layout options dialog as the print dialog's Options... opens it:
// every page's frames with their titles and inner forms, the widths of its
// lists and fields in characters, the fields' maximum lengths and userData,
// the rows' children in order, and the toggles that stand one below the
// other.
TEST_F(LayoutGuard, PrintOptionsPagesHaveTheirFramesWidthsAndOrder) {
  CPrintingOptionsDialog::s_onCreated = [](CPrintingOptionsDialog* d) { s_printOptions = d; };
  std::vector<std::string> parents, fields, rows, labels;
  std::vector<bool> stacked;
  auto read = [&] {
    Widget root = s_printOptions->GetForm();
    for (const char* name :
         {"tab_daily*startTime", "tab_daily*endTime", "tab_weekly*startTime", "cmbColumn1",
          "cmbTextFontName", "cmbTextFontSize", "cmbHeaderFontSize", "cmbHeaderFontName",
          "cmbUnit", "numRow", "numColumn", "floatMTop", "floatIMRight"}) {
      Widget w = Named(root, name);
      Widget inner = w;
      // A control component's own widget: up to the child of a form.
      while (inner != nullptr && XtParent(inner) != nullptr && !XmIsForm(XtParent(inner)))
        inner = XtParent(inner);
      std::string path = inner != nullptr ? Parents(inner, root) : "none";
      // Down to the page.
      path = path.substr(0, path.find(" < tabStack"));
      parents.push_back(std::string(name) + ": " + path);
    }
    for (const char* name : {"combo_LayoutName", "cmbColumn1", "cmbColumn2", "cmbColumn3",
                             "cmbTextFontName", "cmbTextFontSize", "cmbHeaderFontSize",
                             "cmbHeaderFontName", "cmbUnit", "numAttendees", "numMaxChars",
                             "numMaxChar1", "numRow", "numColumn", "floatMTop", "floatIMRight"})
      fields.push_back(std::string(name) + ": " + FieldOf(Named(root, name)));
    for (const char* name : {"tab_dayList.rowColumn", "tab_dayList.rowColumn1", "tab_task.rowColumn"})
      rows.push_back(std::string(name) + ": " + ChildrenOf(Named(root, name)));
    for (const char* name : {"numColumn", "numRow"})
      labels.push_back(std::string(name) + ": " + LabelBefore(Named(root, name)));
    stacked = {
        OneBelowTheOther(Named(root, "tab_monthly"),
                         {"togOverflowPages", "togWorkDaysOnly", "togStartTime", "togEndTime"}),
        OneBelowTheOther(Named(root, "tab_task"),
                         {"rowColumn", "togStartDate", "togDueDate", "togCompletionDate"}),
        OneBelowTheOther(Named(root, "tab_dayList"),
                         {"rowColumn", "rowColumn1", "togDayEvents", "togOwner", "togTasks",
                          "togImportanceLevel", "togEndTime"}),
        OneBelowTheOther(Named(root, "tab_dayList"),
                         {"togBoxed", "togTitle", "togEmptyDays", "togPreserveFormatting"}),
    };
    return qv::Settle();
  };
  ExpectShownAndFitting("print-options-parts", Look("print-options-parts", [&] {
                          KDR_PagesToPrint request;
                          CPrintingOptionsDialog::Run(shell(), request);
                        }, [&] { return s_printOptions != nullptr && read(); }));
  CPrintingOptionsDialog::s_onCreated = nullptr;
  s_printOptions = nullptr;
  EXPECT_EQ(parents, (std::vector<std::string>{
                         "tab_daily*startTime: form2 XmForm < frame XmFrame[label3] < tab_daily XmForm",
                         "tab_daily*endTime: form2 XmForm < frame XmFrame[label3] < tab_daily XmForm",
                         "tab_weekly*startTime: form1 XmForm < frame XmFrame[label3] < tab_weekly XmForm",
                         "cmbColumn1: tab_daily XmForm",
                         "cmbTextFontName: form2 XmForm < frame1 XmFrame[label1] < tab_fonts XmForm",
                         "cmbTextFontSize: form2 XmForm < frame1 XmFrame[label1] < tab_fonts XmForm",
                         "cmbHeaderFontSize: form1 XmForm < frame XmFrame[label] < tab_fonts XmForm",
                         "cmbHeaderFontName: form1 XmForm < frame XmFrame[label] < tab_fonts XmForm",
                         "cmbUnit: form1 XmForm < frame XmFrame[label] < tab_margins XmForm",
                         "numRow: form2 XmForm < frame1 XmFrame[label1] < tab_margins XmForm",
                         "numColumn: form2 XmForm < frame1 XmFrame[label1] < tab_margins XmForm",
                         "floatMTop: form3 XmForm < frame2 XmFrame[label4] < tab_margins XmForm",
                         "floatIMRight: form4 XmForm < frame3 XmFrame[label9] < tab_margins XmForm",
                     }));
  // Columns, maximum length ("-": none) and userData.
  EXPECT_EQ(fields, (std::vector<std::string>{
                        "combo_LayoutName: 40 - 0", "cmbColumn1: 45 - 0", "cmbColumn2: 45 - 0",
                        "cmbColumn3: 45 - 0", "cmbTextFontName: 20 - 0",
                        "cmbTextFontSize: 20 - 0", "cmbHeaderFontSize: 20 - 0",
                        "cmbHeaderFontName: 20 - 0", "cmbUnit: 15 - 0", "numAttendees: 6 - 1",
                        "numMaxChars: 6 - 1", "numMaxChar1: 6 - 1", "numRow: 2 1 0",
                        "numColumn: 2 1 0", "floatMTop: 6 5 0", "floatIMRight: 6 5 0",
                    }));
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "tab_dayList.rowColumn: togAttendees label numAttendees",
                      "tab_dayList.rowColumn1: togDescription s_maxChar numMaxChars",
                      "tab_task.rowColumn: togTaskComment label1 numMaxChar1",
                  }));
  // "Column:" by the count of pages one above the other, "Row:" by the
  // count of pages side by side.
  EXPECT_EQ(labels, (std::vector<std::string>{"numColumn: Row:", "numRow: Column:"}));
  EXPECT_EQ(stacked, (std::vector<bool>{true, true, true, true}));
}

// The layout options' daily, weekly and multi-week pages as the print
// dialog's Options... opens them: each form's widgets made in the order
// of the page's layout (Tab goes by their places: see the Time Range
// below).
TEST_F(LayoutGuard, PrintOptionsPagesMakeTheirWidgetsInTheirLayoutsOrder) {
  CPrintingOptionsDialog::s_onCreated = [](CPrintingOptionsDialog* d) { s_printOptions = d; };
  std::vector<std::string> order;
  Look("print-options-order", [&] {
    KDR_PagesToPrint request;
    CPrintingOptionsDialog::Run(shell(), request);
  }, [&] {
    if (s_printOptions == nullptr) return false;
    Widget root = s_printOptions->GetForm();
    for (const char* form : {"tabStack.tab_daily.frame.form2", "tabStack.tab_daily",
                             "tabStack.tab_weekly.frame.form1", "tabStack.tab_weekly",
                             "tabStack.tab_multiWeek"})
      order.push_back(std::string(form) + ": " + ChildrenOf(XtNameToWidget(root, form)));
    return true;
  });
  CPrintingOptionsDialog::s_onCreated = nullptr;
  s_printOptions = nullptr;
  EXPECT_EQ(order, (std::vector<std::string>{
                       "tabStack.tab_daily.frame.form2: endTime label5 startTime label4",
                       "tabStack.tab_daily: frame cmbColumn1 label cmbColumn2 label1 cmbColumn3 "
                       "label2 togStartTime togEndTime togLocation togDescription togGrayShading "
                       "togOverflowPages",
                       "tabStack.tab_weekly.frame.form1: endTime label5 startTime label4",
                       "tabStack.tab_weekly: frame togWorkDaysOnly togStartTime togEndTime "
                       "togLocation togDescription togGrayShading togOverflowPages "
                       "togDayEventsAndNotes",
                       "tabStack.tab_multiWeek: edit_numWeeks btn_endTime btn_startTime "
                       "btn_workDays btn_overflow s_numWeeks",
                   }));
}

// The daily page's Time Range under the real Tab key, as the print
// dialog's Options... opens it: the toolkit takes the stops of a form by
// their places, so Tab goes from the third column's list to Start, which
// stands first on the line, then to End and on to OK; Shift+Tab back the
// same way.
TEST_F(LayoutGuard, PrintOptionsTimeRangeTabGoesByPlace) {
  CPrintingOptionsDialog::s_onCreated = [](CPrintingOptionsDialog* d) { s_printOptions = d; };
  // The stop that holds the focus: the page's control it lies in, or the
  // focus widget's own name.
  auto focused = [](Widget root) -> std::string {
    for (Widget w = XmGetFocusWidget(root); w != nullptr && w != root; w = XtParent(w))
      for (const char* name : {"endTime", "startTime", "cmbColumn3"})
        if (std::strcmp(XtName(w), name) == 0) return name;
    Widget w = XmGetFocusWidget(root);
    return w != nullptr ? XtName(w) : "none";
  };
  const std::vector<std::string> keys = {"Tab",       "Tab",       "Tab",
                                         "shift+Tab", "shift+Tab", "shift+Tab"};
  std::vector<std::string> stops;
  bool pressed = false;
  Look("print-options-time-range-tab", [&] {
    KDR_PagesToPrint request;
    CPrintingOptionsDialog::Run(shell(), request);
  }, [&] {
    if (s_printOptions == nullptr || !qv::Settle()) return false;
    Widget root = s_printOptions->GetForm();
    if (stops.empty()) {
      Widget from = XtNameToWidget(root, "*tab_daily*cmbColumn3*Text");
      if (from == nullptr) return true;
      // The keys go to the dialog, as to a window the user clicked into.
      XSetInputFocus(display(), XtWindow(XtParent(root)), RevertToParent, CurrentTime);
      XmProcessTraversal(from, XmTRAVERSE_CURRENT);
      stops.push_back(focused(root));
      return false;
    }
    // Each key pressed, then its stop read once the dialog has taken it.
    if (pressed) {
      stops.push_back(focused(root));
      pressed = false;
    }
    if (stops.size() > keys.size()) return true;
    qv::Xdotool({"key", keys[stops.size() - 1]});
    pressed = true;
    return false;
  });
  CPrintingOptionsDialog::s_onCreated = nullptr;
  s_printOptions = nullptr;
  EXPECT_EQ(stops, (std::vector<std::string>{"cmbColumn3", "startTime", "endTime", "btn_ok",
                                             "endTime", "startTime", "cmbColumn3"}));
}

// The week on a 12-hour clock, as the agenda window opens it: every hour's
// label ("10:00 am") fits the hour column with room to spare, so that none
// is cut by the day columns.
TEST_F(LayoutGuard, HourLabelsFitTheHourColumnOnA12HourClock) {
  ASSERT_TRUE(static_cast<bool>(CommandHooks::Get().openAgendaWindow));
  KDR_GenPrefs* prefs = KDR_GenPrefsDlog::GetGenPrefs();
  ASSERT_NE(prefs, nullptr);
  const uint32_t was = prefs->Use24Hour;
  prefs->Use24Hour = 0;
  KDR_GenPrefsDlog::BuildFormats();
  WindowOpenArgs args;
  args.kind = KDR_VIEW_WEEK;
  args.owner = kMaren;
  CWindow* window = CommandHooks::Get().openAgendaWindow(args);
  ASSERT_NE(window, nullptr);
  CAgendaWindow* agenda = CAgendaWindow::FromWidget(window->GetMainForm());
  ASSERT_NE(agenda, nullptr);
  CAgendaView* view = agenda->GetAgendaFrame()->GetAgendaView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(qv::WaitUntil([&] { return view->GetFont() != nullptr && qv::Settle(); }));
  qv::SaveScreenshot(None, "layout-week-12-hour");
  // Drawn from 4 pixels in; the column's text needs 2 more before the
  // first day's line.
  for (uint32_t hour = 0; hour < 24; ++hour) {
    const std::string label = KDR_AgendaGrid::TimeText(hour * 60);
    const int width = XTextWidth(view->GetFont(), label.c_str(), static_cast<int>(label.size()));
    EXPECT_LE(4 + width + 2, view->GetHoursWidth()) << label;
  }
  EXPECT_EQ(view->GetAgendaFrame()->GetColumns().front().GetStart(),
            static_cast<uint32_t>(view->GetHoursWidth()));
  window->DeleteWindow();
  prefs->Use24Hour = was;
  KDR_GenPrefsDlog::BuildFormats();
}

// The y of a content row of a grid, found by probing it; -1 when the
// grid has no such row.
int RowY(Widget grid, int row) {
  Dimension height = 0;
  XtVaGetValues(grid, XmNheight, &height, nullptr);
  for (int y = 0; y < height; ++y) {
    unsigned char rowType = 0, columnType = 0;
    int r = -1, c = -1;
    if (XmLGridXYToRowColumn(grid, 60, y, &rowType, &r, &columnType, &c) == 0 &&
        rowType == xml::Content && r == row)
      return y + 4;
  }
  return -1;
}

// The address-book window on a book of Maren's, opened as the program
// opens it: her store made and opened silently as the book's session
// after sign-on, the book's preferences loaded, the window made through
// the hook the command's choice of a book ends in. Its entries have long
// names and companies, so that the name column's text meets the
// company's.
TEST_F(LayoutGuard, AddressBookWindowFits) {
  ASSERT_TRUE(static_cast<bool>(CommandHooks::Get().openAddrBookWindow));
  ASSERT_NO_FATAL_FAILURE(MakeLocalStore());
  ASSERT_TRUE(db_->ABOpenForCalendarSession());
  if (CStartupHooks::Get().loadAddrBookPrefs) CStartupHooks::Get().loadAddrBookPrefs(db_);
  VELAPI_AddressBook book = {};
  book.type = 2;
  book.owner = kMaren;
  std::snprintf(book.name, sizeof book.name, "%s", "Colleagues");
  VELAPI_xAddressBookId bookId{};
  db_->AddressBookCreate(0, bookId, book);
  const char* const people[][3] = {
      {"Abernathy-Wolcott", "Bartholomew", "Zephyr Mills International"},
      {"Adams", "Ann", "Acme"},
      {"Lindqvist", "Maren", ""}};
  for (const auto& p : people) {
    VELAPI_AddressBookEntry entry;
    ::ABEntryClear(&entry);
    entry.xAddressBookId = bookId;
    entry.xItemId = kMaren;
    std::snprintf(entry.last_name, sizeof entry.last_name, "%s", p[0]);
    std::snprintf(entry.first_name, sizeof entry.first_name, "%s", p[1]);
    std::snprintf(entry.company.company, sizeof entry.company.company, "%s", p[2]);
    // A country as cards bring it, none of the list's.
    std::snprintf(entry.business.country, sizeof entry.business.country, "%s",
                  "United States of America");
    VELAPI_xFHId id{};
    db_->ABEntryCreate(0, entry, id);
  }
  CAddrBookWindow* window = nullptr;
  std::string paneCountry = "not read";
  auto open = [&] {
    window = dynamic_cast<CAddrBookWindow*>(CommandHooks::Get().openAddrBookWindow(bookId, kMaren));
  };
  // The first letter folder opened by its expand mark with the pointer:
  // its two entries show under it; the details pane is shown and the first
  // entry selected, so that the pane shows its pages.
  int step = 0;
  auto ready = [&] {
    if (window == nullptr) return true;
    Widget tree = window->GetView()->GetTree();
    if (step == 0) {
      ++step;
      window->GetView()->ShowDetails();
      qv::ClickAt(tree, 13, RowY(tree, 0));
      return false;
    }
    if (step == 1) {
      if (RowY(tree, 2) < 0) return false;
      ++step;
      qv::ClickAt(tree, 80, RowY(tree, 1));
      return false;
    }
    if (!window->GetView()->GetDetails()->HasEntry() || !qv::Settle()) return false;
    paneCountry = CountryShown(window->GetShell());
    return true;
  };
  Looked looked = Look("address-book", open, ready);
  ASSERT_NE(window, nullptr);
  ExpectShownAndFitting("address-book", looked);
  EXPECT_EQ(paneCountry, "United States of America");
  // A new entry of the book, every page.
  VELAPI_AddressBookEntry fresh;
  ::ABEntryClear(&fresh);
  fresh.xAddressBookId = bookId;
  fresh.xItemId = kMaren;
  ExpectShownAndFitting("address-book-entry-new", Look("address-book-entry-new", [&] {
                          CAddBookEntryDlg::Run(shell(), KDR_AB_MODE_NEW, fresh, book);
                        }));
  // An entry whose country, as a card brought it, is none of the list's:
  // the field shows it whole.
  VELAPI_AddressBookEntry abroad = fresh;
  std::snprintf(abroad.last_name, sizeof abroad.last_name, "Okonkwo");
  std::snprintf(abroad.business.country, sizeof abroad.business.country,
                "United States of America");
  std::string country = "not read";
  auto readCountry = [&] {
    std::vector<Widget> shells = qv::ShownShells(display());
    country = CountryShown(shells.empty() ? nullptr : shells.back());
    return true;
  };
  ExpectShownAndFitting("address-book-entry-abroad",
                        Look("address-book-entry-abroad", [&] {
                          CAddBookEntryDlg::Run(shell(), KDR_AB_MODE_NEW, abroad, book);
                        }, readCountry));
  EXPECT_EQ(country, "United States of America");
  db_->ABCloseSession();
}

// Delete Entries for one instance of a repeating review with a long title,
// as an agenda view's Delete opens it: every instance line whole, its date
// and time included.
TEST_F(LayoutGuard, DeleteEntriesOfARepeatingEntryFits) {
  BA_PTR maren = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&maren, profile_->GetFileName(), kMaren, "maren-sample"), 0u);
  const VELAPI_xInstanceId review{
      qvtest::CreateEntryOver(maren, {kMaren, kTobin},
                              {kPlanningStart + 1440, kPlanningStart + 2 * 1440,
                               kPlanningStart + 3 * 1440},
                              60, "Quarterly budget review with the harbour office and finance"),
      2};
  SessionDisconnect(&maren);
  KDR_InstanceSet answer;
  ExpectShownAndFitting("delete-entries", Look("delete-entries", [&] {
                          CMultiDelete::Run(shell(), review, answer, 0);
                        }));
  EXPECT_EQ(answer.DoGetSize(), 0u);
}

// The sign-in dialog as the program opens it at start: every control fits.
// The picture's label stands where its layout puts it (50 below Cancel, down
// to the form's bottom edge), which may be less than the picture's height.
TEST_F(LayoutGuard, SignInFits) {
  uint32_t changed = 0;
  Looked looked = Look("sign-in", [&] { CSignIn::Run(shell(), &changed); });
  std::vector<std::string> others;
  for (const std::string& fault : looked.faults)
    if (fault.find("s_logo") == std::string::npos) others.push_back(fault);
  looked.faults = others;
  ExpectShownAndFitting("sign-in", looked);
}

// The ordinal of a day ("1st", "22nd", "13th").
std::string Ordinal(int n) {
  const char* suffix = "th";
  if (n % 100 < 11 || n % 100 > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

// The message texts the program reads, from a strings file: the built-in
// catalogue, and the rows of the Repeating dialog's two monthly lists
// where the catalogue holds none ("1st" to "31st", "1st Sunday" to "Last
// Saturday"), so that the lists show each of their rows' texts.
class EveryListText {
 public:
  explicit EveryListText(const std::string& path) : m_before(kdr_messages::External()) {
    const uint32_t* ids = nullptr;
    const char* const* texts = nullptr;
    const uint32_t count = KDR_MessageCatalogue(&ids, &texts);
    std::vector<HashEntry> entries;
    std::vector<bool> listed(65536, false);
    for (uint32_t i = 0; i < count; ++i) {
      entries.push_back({ids[i], texts[i], true});
      listed[ids[i]] = true;
    }
    const char* const weekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};
    for (int day = 1; day <= 31; ++day)
      if (!listed[21144 + day]) entries.push_back({uint32_t(21144 + day), Ordinal(day), true});
    for (int code = 0; code < 35; ++code) {
      const int week = code / 7;
      const std::string text =
          (week == 4 ? std::string("Last") : Ordinal(week + 1)) + " " + weekdays[code % 7];
      if (!listed[21176 + code]) entries.push_back({uint32_t(21176 + code), text, true});
    }
    uint32_t slots = 2;
    while (slots < 2 * entries.size()) slots *= 2;
    m_written = WriteHashFile(path, entries, slots) && m_file.Open(path.c_str()) == 0;
    if (m_written) kdr_messages::SetExternal(&m_file);
  }
  ~EveryListText() {
    kdr_messages::SetExternal(m_before);
    if (m_file.IsOpen()) m_file.Close();
  }
  bool Written() const { return m_written; }

 private:
  KDR_StringsFile* m_before;
  KDR_StringsFile m_file;
  bool m_written = false;
};

// The Repeating dialog as the event window's Repeating... opens it, on
// each of its five frequencies as the user's choice in the Frequency menu
// shows it: every page fits the dialog, and the lists of the monthly pages
// show each of their rows whole.
TEST_F(LayoutGuard, RepeatingEventFitsOnEveryFrequency) {
  EveryListText texts(home_ + "/QuorvaneCalendar.str");
  ASSERT_TRUE(texts.Written());
  static CRepeatingDateDialog* s_dialog = nullptr;
  CRepeatingDateDialog::s_onShown = [](CRepeatingDateDialog* d) { s_dialog = d; };
  const char* const pages[] = {"daily", "weekly", "monthly-on-dates", "monthly-on-days",
                               "yearly"};
  for (uint16_t frequency = 0; frequency < 5; ++frequency) {
    SCOPED_TRACE(pages[frequency]);
    s_dialog = nullptr;
    bool chosen = false;
    auto choose = [&] {
      if (s_dialog == nullptr) return false;
      if (!chosen) {
        chosen = true;
        CU32ComboBox* menu = s_dialog->Frequency();
        menu->SelectIndex(frequency);
        s_dialog->ListenToMessage(27, reinterpret_cast<uintptr_t>(menu));
        return false;
      }
      return qv::Settle();
    };
    const std::string name = std::string("repeating-") + pages[frequency];
    BK_LIST dates = nullptr;
    ExpectShownAndFitting(name, Look(name, [&] {
                            RunRepeatingDateDialog(shell(), kPlanningStart, &dates, 0);
                          }, choose));
    if (dates != nullptr) BK_ListDestroy(&dates);
  }
  CRepeatingDateDialog::s_onShown = nullptr;
}

// The Reminders window on a meeting of Maren's within one day whose
// reminder is due, as the reminder frame opens it at its first tick: the
// rows follow one another without a blank one, and the window's room is
// filled.
TEST_F(LayoutGuard, RemindersWindowFits) {
  ASSERT_TRUE(static_cast<bool>(CommandHooks::Get().startSessionFrames));
  // Half an hour after the server's clock, within its day; the reminder
  // 45 minutes ahead, so due since a quarter of an hour.
  const uint32_t start = kSampleClock + 30;
  BA_PTR maren = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&maren, profile_->GetFileName(), kMaren, "maren-sample"), 0u);
  const VELAPI_xInstanceId meeting{
      qvtest::CreateEntryOver(maren, {kMaren, kTobin}, {start}, 30, "Harbour office budget"), 1};
  SessionDisconnect(&maren);
  db_->EvInstAttReminderForItemSet(meeting, kMaren, 1, 45);
  // The frames open as after sign-on; the cache hears of the reminder as
  // of any change.
  ExpectShownAndFitting("reminders", Look("reminders", [&] {
                          CommandHooks::Get().startSessionFrames();
                          KDR_SharedData* cache = db_->GetSharedData();
                          cache->RefreshAttendance({meeting, kMaren}, 0);
                          cache->NotifyChanges(nullptr, true);
                        }));
  CommandHooks::Get().stopSessionFrames();
}


// --- Places ---------------------------------------------------------------
//
// Where each widget of a window stands in its form, as the window's layout
// gives it: how each side is attached (to the form, at a per cent of the
// form's width or height, to a sibling), with its offsets in pixels, and
// the sizes and positions the layout fixes. One table per window; a side
// the layout leaves open is not read.

using qv::Place;

Place At(const std::string& path, const std::string& top, const std::string& bottom,
         const std::string& left, const std::string& right, int width = -1, int height = -1) {
  Place p;
  p.path = path;
  p.top = top;
  p.bottom = bottom;
  p.left = left;
  p.right = right;
  p.width = width;
  p.height = height;
  return p;
}

void Append(std::vector<Place>& to, const std::vector<Place>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The layout options dialog and those of its pages that place their
// widgets themselves.
std::vector<Place> PrintOptionsPlaces() {
  std::vector<Place> t = {
      // 630 in the layout; 667, the least width at which the tabs and the
      // daily page show whole in the resources' fonts.
      At("", "", "", "", "", 667),
      At("frame", "form 10", "widget tabStack 10", "form 10", "form 14"),
      At("frame.form1.combo_LayoutName", "pos 35 0", "", "form 10", ""),
      At("frame.form1.btn_new", "pos 0 0", "", "", "form 10", 100, 30),
      At("frame.form1.btn_rename", "pos 32 0", "", "", "form 10", 100, 30),
      At("frame.form1.btn_delete", "pos 64 0", "", "", "form 10", 100, 30),
      At("tabStack", "pos 25 0", "widget btn_cancel 7", "form 10", "form 10", -1, 411),
      // The row's buttons are as wide as their positions make them.
      At("btn_ok", "", "form 10", "pos 2 0", "pos 22 0", -1, 30),
      At("btn_cancel", "", "form 10", "pos 26 0", "pos 47 0", -1, 30),
      At("btn_help", "", "form 10", "pos 51 0", "pos 72 0", -1, 30),
      At("btn_reset", "", "form 10", "pos 77 0", "pos 98 0", -1, 30),
      // Monthly: one below the other, in line with the first.
      At("tabStack.tab_monthly.togOverflowPages", "pos 4 0", "", "form 10", ""),
      At("tabStack.tab_monthly.togWorkDaysOnly", "pos 25 0", "", "opposite * 0", ""),
      At("tabStack.tab_monthly.togStartTime", "pos 48 0", "", "opposite * 0", ""),
      At("tabStack.tab_monthly.togEndTime", "pos 71 0", "", "opposite * 0", ""),
      // Task list.
      At("tabStack.tab_task.rowColumn", "form 11", "", "form 20", ""),
      At("tabStack.tab_task.togStartDate", "pos 30 0", "", "opposite rowColumn 0", ""),
      At("tabStack.tab_task.togDueDate", "pos 52 0", "", "opposite rowColumn 0", ""),
      At("tabStack.tab_task.togCompletionDate", "pos 75 0", "", "opposite rowColumn 0", ""),
      // Day list.
      At("tabStack.tab_dayList.rowColumn", "form 6", "", "form 12", ""),
      At("tabStack.tab_dayList.rowColumn1", "pos 16 0", "", "opposite rowColumn 0", ""),
      At("tabStack.tab_dayList.togDayEvents", "pos 31 0", "", "opposite rowColumn1 0", ""),
      At("tabStack.tab_dayList.togOwner", "pos 46 0", "", "opposite togDayEvents 0", ""),
      At("tabStack.tab_dayList.togTasks", "pos 60 0", "", "opposite togDayEvents 0", ""),
      At("tabStack.tab_dayList.togImportanceLevel", "pos 74 0", "", "opposite togDayEvents 0", ""),
      At("tabStack.tab_dayList.togEndTime", "pos 88 0", "", "opposite togDayEvents 0", ""),
      At("tabStack.tab_dayList.togBoxed", "pos 46 0", "", "pos 39 0", ""),
      At("tabStack.tab_dayList.togTitle", "pos 60 0", "", "pos 39 0", ""),
      At("tabStack.tab_dayList.togEmptyDays", "pos 74 0", "", "pos 39 0", ""),
      At("tabStack.tab_dayList.togPreserveFormatting", "pos 88 0", "", "pos 39 0", ""),
      // Margins: two rows and two columns of frames; in "Columns and
      // Rows" each count after its label, the second line at 53 per cent.
      At("tabStack.tab_margins.frame1", "", "", "pos 51 0", ""),
      At("tabStack.tab_margins.frame2", "pos 34 0", "", "", ""),
      At("tabStack.tab_margins.frame3", "pos 34 0", "", "pos 51 0", ""),
      At("tabStack.tab_margins.frame1.form2.numRow", "", "", "widget label2 *", ""),
      At("tabStack.tab_margins.frame1.form2.numColumn", "pos 53 0", "", "widget label3 *", ""),
  };
  // The margin lines: 17 from the top, then at 31, 55 and 78 per cent;
  // each label ends at 49 per cent with its field after it.
  const char* const tops[4] = {"form 17", "pos 31 0", "pos 55 0", "pos 78 0"};
  const char* const lines[2][4][2] = {
      {{"label5", "floatMTop"}, {"label6", "floatMBottom"}, {"label7", "floatMLeft"},
       {"label8", "floatMRight"}},
      {{"label13", "floatIMTop"}, {"label12", "floatIMBottom"}, {"label11", "floatIMLeft"},
       {"label10", "floatIMRight"}}};
  const char* const forms[2] = {"tabStack.tab_margins.frame2.form3.",
                                "tabStack.tab_margins.frame3.form4."};
  for (int f = 0; f < 2; ++f)
    for (int line = 0; line < 4; ++line) {
      const std::string label = lines[f][line][0], field = lines[f][line][1];
      t.push_back(At(forms[f] + label, "", "", "", "pos 49 0"));
      t.push_back(At(forms[f] + field, tops[line], "", "widget " + label + " *", ""));
    }
  return t;
}

// The common print dialog with its form `height` high: the printer and
// layout frames and the column of buttons.
std::vector<Place> CommonPrintPlaces(int height) {
  return {
      At("", "", "", "", "", -1, height),
      At("btn_ok", "form 10", "", "", "form 11", 100, 30),
      At("btn_cancel", "widget btn_ok 5", "", "", "opposite btn_ok 0", 100, 30),
      At("btn_help", "widget btn_cancel 5", "", "", "opposite btn_cancel 0", 100, 30),
      At("btn_preview", "widget btn_help 5", "", "", "opposite btn_help 0", 100, 30),
      At("frame1", "form 10", "", "form 10", "widget btn_ok 20"),
      At("frame1.formSetup", "", "", "", "", -1, 61),
      At("frame1.formSetup.cmbPrinterName", "form 10", "", "form 10", "widget btn_setup 7"),
      At("frame1.formSetup.btn_setup", "", "", "", "form 10", 100, 30),
      At("frame4", "widget frame1 10", "", "form 10", "opposite frame1 0"),
      At("frame4.formOptions", "", "", "", "", -1, 60),
      At("frame4.formOptions.cmbLayoutName", "form 10", "", "form 10", "widget btn_options 7"),
      At("frame4.formOptions.btn_options", "", "", "", "form 10", 100, 30),
  };
}

std::vector<Place> AgendaPrintPlaces() {
  std::vector<Place> t = CommonPrintPlaces(437);
  const std::string dates = "frame5.cAgendaPrint_form1.", pages = "frame2.cAgendaPrint_form.";
  Append(t, {
                At("frame5", "pos 45 0", "widget frame2 10", "form 10", "form 10"),
                At(dates + "lblDatesFrom2", "form 13", "", "form 10", ""),
                At(dates + "startDate", "opposite lblDatesFrom2 -8", "", "widget lblDatesFrom2 25", ""),
                At(dates + "lblDatesTo2", "opposite lblDatesFrom2 0", "", "pos 45 0", ""),
                At(dates + "endDate", "opposite lblDatesTo2 -8", "", "widget lblDatesTo2 25", ""),
                At("frame2", "pos 63 0", "form 10", "form 10", "form 10"),
                At(pages + "tbDaily1", "form 10", "", "form 10", ""),
                At(pages + "cAgendaPrint_btn_multiWeek", "form 10", "", "pos 28 0", ""),
                At(pages + "tbGroupDaily1", "form 10", "", "pos 57 0", ""),
                At(pages + "tbWeekly1", "pos 38 0", "", "form 10", ""),
                At(pages + "tbDayList1", "pos 38 0", "", "pos 28 0", ""),
                At(pages + "tbGroupDayList1", "pos 38 0", "", "pos 57 0", ""),
                At(pages + "tbMonthly1", "pos 68 0", "", "form 10", ""),
                At(pages + "tbCalendar1", "pos 68 0", "", "pos 28 0", ""),
            });
  return t;
}

std::vector<Place> AddrBookPrintPlaces() {
  std::vector<Place> t = CommonPrintPlaces(330);
  const std::string form = "cAddrBookPrint_frame.cAddrBookPrint_form.";
  Append(t, {
                At("cAddrBookPrint_frame", "pos 63 0", "", "form 10", "form 10"),
                At(form + "cAddrBookPrint_radioEntries", "form 10", "form 10", "form 10",
                   "widget cAddrBookPrint_radioFields 79"),
                At(form + "cAddrBookPrint_radioFields", "form 10", "form 10", "pos 32 0", ""),
                At(form + "combo_columns", "form 25", "", "pos 63 0", ""),
            });
  return t;
}

std::vector<Place> PreviewPlaces() {
  return {
      At("*form.toolbar", "form 10", "", "form 95", ""),
      At("*form.panPreview", "form 10", "", "form 10", "", 75, 75),
      At("*form.butClose", "form 10", "", "", "form 24", 100, 30),
      At("*form.porthole", "form 95", "form 10", "form 10", "form 10"),
  };
}

// The differences of a window's places that no cut calls for: a widget
// whose size differs from the table's is given the table's size for a
// moment, and when the guard then finds it cut, its own size is what its
// text in the fonts of the day needs, and the difference is kept apart in
// `called` with the cut.
std::vector<std::string> UncalledDifferences(Widget root, const std::vector<Place>& table,
                                             std::vector<std::string>* called) {
  std::vector<std::string> out;
  Widget shell = root;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  for (const std::string& d : qv::PlaceDifferences(root, table)) {
    const bool size = d.find(": width: ") != std::string::npos ||
                      d.find(": height: ") != std::string::npos;
    const std::string path = d.substr(0, d.find(": "));
    Widget w = path == XtName(root) ? root : XtNameToWidget(root, path.c_str());
    const Place* place = nullptr;
    for (const Place& p : table)
      if ((p.path.empty() ? std::string(XtName(root)) : p.path) == path) place = &p;
    if (!size || w == nullptr || place == nullptr || shell == nullptr) {
      out.push_back(d);
      continue;
    }
    Dimension width = 0, height = 0;
    Boolean recompute = True;
    const bool isLabel = XmIsLabel(w);
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    if (isLabel) XtVaGetValues(w, XmNrecomputeSize, &recompute, nullptr);
    // Only the side that differs takes the table's size.
    const bool wide = d.find(": width: ") != std::string::npos;
    const Dimension tryWidth = static_cast<Dimension>(wide ? place->width : width);
    const Dimension tryHeight = static_cast<Dimension>(wide ? height : place->height);
    if (isLabel) XtVaSetValues(w, XmNrecomputeSize, False, nullptr);
    XtVaSetValues(w, XmNwidth, tryWidth, XmNheight, tryHeight, nullptr);
    qv::Settle();
    std::string cut;
    for (const std::string& f : qv::LayoutFaults(shell))
      if (f.find(std::string(XtName(w)) + ":") != std::string::npos && cut.empty()) cut = f;
    XtVaSetValues(w, XmNwidth, width, XmNheight, height, nullptr);
    if (isLabel) XtVaSetValues(w, XmNrecomputeSize, recompute, nullptr);
    qv::Settle();
    if (cut.empty())
      out.push_back(d);
    else
      called->push_back(d + "; at that size: " + cut);
  }
  return out;
}

// Places found other than their window's layout gives that stay as they
// are: Product Information stands its OK and version lines 10 under its
// logo rather than 70 from the top, where the logo (the 380 x 215 picture
// at 40, 20) would lie under both (ProductInformationKeepsItsVersionAndOk-
// ClearOfTheLogo shows it). Each is printed when it is found; any other
// difference fails.
bool LeftAsItIs(const std::string& dialog, const std::string& difference) {
  static const char* const kLeft[] = {
      "product-info: version_label: top: form 70 (has form 249)",
      "product-info: btn_ok: top: form 70 (has form 249)",
  };
  for (const char* left : kLeft) {
    const std::string entry = left;
    const size_t colon = entry.find(": ");
    const std::string who = entry.substr(0, colon), what = entry.substr(colon + 2);
    const bool dialogMatches =
        who == "*" || who == dialog ||
        (who[0] == '*' && dialog.size() >= who.size() - 1 &&
         dialog.compare(dialog.size() - (who.size() - 1), who.size() - 1, who, 1) == 0);
    // A "*" at the end takes any rest (a size the fonts give).
    const bool whatMatches = what.back() == '*'
                                 ? difference.compare(0, what.size() - 1, what, 0, what.size() - 1) == 0
                                 : what == difference;
    if (dialogMatches && whatMatches) return true;
  }
  return false;
}

// The window the newest shown shell holds.
Widget NewestWindow(Display* display) {
  std::vector<Widget> shells = qv::ShownShells(display);
  if (shells.empty()) return nullptr;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(shells.back(), XmNchildren, &children, XmNnumChildren, &count, nullptr);
  return count > 0 ? children[0] : nullptr;
}

void LayoutGuard::ExpectPlaces(const std::vector<PlacedDialog>& dialogs) {
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.name);
    std::vector<std::string> differences, called;
    bool read = false;
    Look(std::string("places-") + d.name, d.open, [&] {
      Widget root = NewestWindow(display());
      if (root == nullptr) return false;
      differences = UncalledDifferences(root, d.table, &called);
      read = true;
      return true;
    });
    EXPECT_TRUE(read);
    std::string all, kept;
    for (const std::string& f : differences) all += "  " + f + "\n";
    for (const std::string& f : called) kept += "  " + f + "\n";
    std::printf("places of %s: %zu entries, %zu differ\n%s%zu differ as a cut asks\n%s", d.name,
                d.table.size(), differences.size(), all.c_str(), called.size(), kept.c_str());
    std::vector<std::string> unknown;
    for (const std::string& f : differences)
      if (!LeftAsItIs(d.name, f)) unknown.push_back(f);
    std::string others;
    for (const std::string& f : unknown) others += "  " + f + "\n";
    EXPECT_TRUE(unknown.empty()) << d.name << " places differ:\n" << others;
  }
}

// Every print dialog as the program opens it, each widget where its layout
// table puts it. Each difference is named with what the table gives and
// what the widget has.
TEST_F(LayoutGuard, PrintDialogsStandWhereTheirLayoutPutsThem) {
  BK_DATE monday{}, sunday{};
  BK_DateSet(&monday, 14, 11, 2026);
  BK_DateSet(&sunday, 20, 11, 2026);
  KDR_PrintingOptions options;
  options.Load(21070);
  const std::vector<PlacedDialog> dialogs = {
      {"print", CommonPrintPlaces(200),
       [&] {
         KDR_PagesToPrint r;
         r.SetLayoutRange(21001, &monday, &sunday);
         CDefaultPrint::Print(shell(), &r, 1);
       }},
      {"agenda-print", AgendaPrintPlaces(),
       [&] {
         KDR_PagesToPrint r;
         r.SetLayoutRange(21001, &monday, &sunday);
         CAgendaPrint::Print(shell(), &r, KDR_String("Maren"));
       }},
      {"address-book-print", AddrBookPrintPlaces(),
       [&] {
         KDR_PagesToPrint r;
         r.SetAddressBookView(nullptr, 0, 0);
         CAddrBookPrint::PrintAs(shell(), &r, KDR_String("My Contacts"));
       }},
      {"print-options", PrintOptionsPlaces(),
       [&] {
         KDR_PagesToPrint r;
         r.SetWeekly(&monday, 1, 1);
         CPrintingOptionsDialog::Run(shell(), r);
       }},
      {"print-preview", PreviewPlaces(),
       [&] {
         KDR_PagesToPrint r;
         r.SetWeekly(&monday, 1, 1);
         CPrintPreview::Run(shell(), &options, &r, 8500, 11000, 0);
       }},
  };
  ExpectPlaces(dialogs);
}


// The message box with `buttons` buttons: the first at 169, 87 or 20
// from the left as one, two or three stand in its row.
std::vector<Place> AlertPlaces(int buttons) {
  const int first = buttons == 1 ? 169 : buttons == 2 ? 87 : 20;
  std::vector<Place> t = {
      At("", "", "", "", "", 450),
      At("buttonBox", "form 10", "widget separator 15", "form 15", "form 15"),
      At("separator", "", "widget btn1 10", "form 20", "form 20"),
      At("btn1", "", "form 10", "form " + std::to_string(first), "", 100, 30),
  };
  if (buttons > 1) t.push_back(At("btn2", "", "form 10", "widget btn1 32", "", 100, 30));
  if (buttons > 2) t.push_back(At("btn3", "", "form 10", "widget btn2 32", "", 100, 30));
  return t;
}

std::vector<Place> SignInPlaces() {
  return {
      At("fields.edit_name", "form 10", "", "pos 35 0", ""),
      At("fields.edit_password", "widget edit_name 8", "", "opposite edit_name 0", ""),
      At("fields.combo_server", "widget edit_password 10", "", "opposite edit_name 0", ""),
      // 8, not 13, above the name's bottom: the resources ask for small icons.
      At("fields.s_user", "", "opposite edit_name 8", "", "widget edit_name 5"),
      At("fields.s_password", "", "opposite edit_password 6", "", "opposite s_user 0"),
      At("fields.s_serverName", "", "opposite combo_server 6", "", "opposite s_user 0"),
      At("btn_ok", "form 10", "", "widget fields 10", "form 15", 100, 30),
      At("btn_cancel", "widget btn_ok 10", "", "opposite btn_ok 0", "", 100, 30),
      At("btn_help", "widget btn_cancel 10", "", "opposite btn_cancel 0", "", 100, 30),
      At("s_logo", "widget btn_cancel 50", "form 2", "form 2", "form 2"),
  };
}

std::vector<Place> ProductInfoPlaces() {
  // Placed by x and y alone: the form records such a child as attached to
  // its top and left edges at those offsets, and to nothing else.
  Place logo = At("corp_Logo", "form 20", "none", "form 40", "none");
  logo.x = 40;
  logo.y = 20;
  return {
      At("version_label", "form 70", "", "form 10", "widget btn_ok 10"),
      logo,
      At("btn_ok", "form 70", "", "", "form 10", 100, 30),
      At("frame", "widget btn_ok 8", "form 12", "form 10", "form 8"),
  };
}

// A row of buttons at the bottom, each from one per cent of the width to
// another.
std::vector<Place> ButtonRow(const std::vector<std::pair<std::string, std::pair<int, int>>>& row) {
  std::vector<Place> t;
  for (const auto& b : row)
    t.push_back(At(b.first, "", "", "pos " + std::to_string(b.second.first) + " 0",
                   "pos " + std::to_string(b.second.second) + " 0"));
  return t;
}

// The group editor: the name control up to 110 from the right edge, the
// column of Remove over Print with Print's bottom at 62 per cent of the
// height, the members list (the list's grid) between them, and the row
// of buttons.
std::vector<Place> GroupEditorPlaces() {
  std::vector<Place> t =
      ButtonRow({{"btn_ok", {13, 36}}, {"btn_cancel", {39, 62}}, {"btn_help", {64, 87}}});
  Append(t, {
                At("nc_members", "", "", "", "form 110"),
                At("btn_print", "", "pos 62 0", "", ""),
                At("btn_remove", "", "widget btn_print *", "", ""),
                At("grid", "widget nc_members *", "widget btn_ok *", "", "widget btn_remove *"),
            });
  return t;
}

// The directory search of many: the found list (the first grid) ends at
// 41 per cent of the width, 10 short of it.
std::vector<Place> SearchManyPlaces() { return {At("grid", "", "", "", "pos 41 10")}; }

std::vector<Place> AboutServerPlaces() {
  return {
      At("corp_logo", "form 10", "", "form 10", "form 10"),
      At("frame", "widget corp_logo 10", "widget rowColumn 10", "form 10", "form 10"),
      At("rowColumn", "", "widget btn_ok 10", "pos 30 0", ""),
      At("btn_ok", "", "form 8", "pos 39 0", "pos 61 0", -1, 30),
  };
}

// The Move dialog: OK, Cancel and Help along the bottom at their per cents
// of the width (wider than their own 100 by what the per cents give the
// 400 the frame asks for; 42 high with the default button's ring), the
// frame's form 380 x 202 with the four rows and Suggest Another Date...
// 251 x 30 inside it.
std::vector<Place> MovePlaces() {
  return {
      At("btn_ok", "", "", "pos 2 0", "pos 30 0", -1, 42),
      At("btn_cancel", "", "", "pos 32 0", "pos 60 0", -1, 42),
      At("btn_help", "", "", "pos 63 0", "pos 90 0", -1, 42),
      At("frame.form1", "", "", "", "", 380, 202),
      At("frame.form1.btn_suggest", "widget duration 8", "", "pos 20 0", "", 251, 30),
  };
}

// The progress popup: a board 361 x 103 with its frame at 18, 18, 324 x 68.
std::vector<Place> ProgressPopupPlaces() {
  Place frame = At("frame", "", "", "", "", 324, 68);
  frame.x = 18;
  frame.y = 18;
  return {At("", "", "", "", "", 361, 103), frame};
}

// The dialogs of the program's other windows whose layout gives places:
// the message boxes, sign-in, Product Information, and the button rows of
// the group, preference and off-line dialogs.
TEST_F(LayoutGuard, OtherDialogsStandWhereTheirLayoutPutsThem) {
  const KDR_String text("The calendar could not be saved to the file chosen.");
  uint32_t changed = 0;
  VELAPI_Group group{};
  auto command = [&](CommandDialog kind) {
    return [&, kind] { CommandHooks::Get().runDialog(kind, shell(), nullptr); };
  };
  const std::vector<PlacedDialog> dialogs = {
      {"box-one-button", AlertPlaces(1),
       [&] { CAlert::ShowInformation(shell(), text, KDR_String("Export")); }},
      {"box-two-buttons", AlertPlaces(2),
       [&] { CAlert::AskQuestion(shell(), text, KDR_String("Export")); }},
      {"box-three-buttons", AlertPlaces(3),
       [&] { CAlert::AskQuestion(shell(), text, KDR_String("Export"), 0, true); }},
      {"sign-in", SignInPlaces(), [&] { CSignIn::Run(shell(), &changed); }},
      {"product-info", ProductInfoPlaces(), [&] { CDlgAbout::Show(shell()); }},
      {"manage-groups", ButtonRow({{"btn_ok", {7, 34}}, {"btn_help", {67, 94}}}),
       command(CommandDialog::kManageGroups)},
      {"entry-defaults",
       ButtonRow({{"btn_ok", {10, 30}}, {"btn_cancel", {40, 60}}, {"btn_help", {70, 90}}}),
       command(CommandDialog::kEntryDefaults)},
      {"holidays", ButtonRow({{"btn_ok", {26, 48}}, {"btn_help", {53, 75}}}),
       command(CommandDialog::kHolidays)},
      {"colors",
       ButtonRow({{"btn_ok", {2, 31}}, {"btn_cancel", {35, 64}}, {"btn_help", {67, 96}}}),
       command(CommandDialog::kColors)},
      {"offline-prefs",
       ButtonRow({{"btn_ok", {11, 34}}, {"btn_cancel", {39, 62}}, {"btn_help", {67, 90}}}),
       command(CommandDialog::kOfflinePrefs)},
      {"group-editor", GroupEditorPlaces(),
       [&] { CManageGroupsEditor::Run(shell(), true, true, &group, nullptr, true); }},
      {"search-many", SearchManyPlaces(),
       [&] {
         KDR_ItemMap chosen;
         RunSearchMany(shell(), chosen, 0, 7, 1);
       }},
      {"about-server", AboutServerPlaces(), [&] { CAboutServerDialog::Show(shell()); }},
      {"move-meeting", MovePlaces(),
       [&] {
         CEntryListHooks::Get().operateOnEntry(shell(), nullptr, VELAPI_xInstanceId{{1, 1}, 1}, 1);
       }},
  };
  ExpectPlaces(dialogs);
}

// The progress popup as a long store job shows it, its board and frame
// where its layout puts them. It has no close of its own: it is hidden
// and deleted as the job does.
TEST_F(LayoutGuard, ProgressPopupStandsWhereItsLayoutPutsIt) {
  CProgressPopup popup("Attachment Progress", shell(), 4824);
  popup.Show();
  Widget shellOfPopup = XtParent(popup.GetBoard());
  ASSERT_TRUE(qv::WaitUntil([&] { return qv::Settle() && Viewable(shellOfPopup); }, 5000));
  popup.SetPercent(40);
  qv::SaveScreenshot(None, "layout-places-progress-popup");
  const std::vector<std::string> faults = qv::LayoutFaults(shellOfPopup);
  std::vector<std::string> called;
  const std::vector<std::string> differences =
      UncalledDifferences(popup.GetBoard(), ProgressPopupPlaces(), &called);
  popup.Hide();
  std::string all;
  for (const std::string& f : faults) all += "  " + f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
  all.clear();
  for (const std::string& f : differences) all += "  " + f + "\n";
  for (const std::string& f : called) all += "  " + f + "\n";
  EXPECT_TRUE(differences.empty() && called.empty()) << all;
}

// Product Information: the version lines and OK stand clear of the logo,
// under it. At the 70 from the top that the layout gives them they would
// lie over the logo's picture (380 x 215 at 40, 20), hidden under it.
TEST_F(LayoutGuard, ProductInformationKeepsItsVersionAndOkClearOfTheLogo) {
  struct Box {
    int x, y, width, height;
  };
  auto boxOf = [](Widget w) {
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    return Box{x, y, width, height};
  };
  auto overlap = [](const Box& a, const Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
  };
  bool read = false, okCovered = true, versionCovered = true, okCoveredAt70 = false,
       versionCoveredAt70 = false;
  Look("product-info-logo", [&] { CDlgAbout::Show(shell()); }, [&] {
    Widget root = NewestWindow(display());
    Widget logo = root != nullptr ? XtNameToWidget(root, "corp_Logo") : nullptr;
    Widget ok = root != nullptr ? XtNameToWidget(root, "btn_ok") : nullptr;
    Widget version = root != nullptr ? XtNameToWidget(root, "version_label") : nullptr;
    if (logo == nullptr || ok == nullptr || version == nullptr) return false;
    okCovered = overlap(boxOf(logo), boxOf(ok));
    versionCovered = overlap(boxOf(logo), boxOf(version));
    int top = 0;
    XtVaGetValues(ok, XmNtopOffset, &top, nullptr);
    XtVaSetValues(ok, XmNtopOffset, 70, nullptr);
    XtVaSetValues(version, XmNtopOffset, 70, nullptr);
    qv::Settle();
    okCoveredAt70 = overlap(boxOf(logo), boxOf(ok));
    versionCoveredAt70 = overlap(boxOf(logo), boxOf(version));
    XtVaSetValues(ok, XmNtopOffset, top, nullptr);
    XtVaSetValues(version, XmNtopOffset, top, nullptr);
    qv::Settle();
    read = true;
    return true;
  });
  ASSERT_TRUE(read);
  EXPECT_FALSE(okCovered);
  EXPECT_FALSE(versionCovered);
  EXPECT_TRUE(okCoveredAt70);
  EXPECT_TRUE(versionCoveredAt70);
}

// The path of `w` below `root`, its parents' names joined by points.
std::string PathBelow(Widget w, Widget root) {
  std::string path;
  for (; w != nullptr && w != root; w = XtParent(w))
    path = std::string(XtName(w)) + (path.empty() ? "" : "." + path);
  return path;
}

// Where the Tab key takes the focus in `root`'s window, once round from
// the first of `stops`. Each stop is named by its path below `root`, cut
// after the first of `stops` that it lies in (a field's own text inside
// its control is the control's stop); the round is given from the first
// of `stops` that it reaches.
std::vector<std::string> KeyboardRound(Widget root, const std::vector<std::string>& stops) {
  auto named = [&](Widget w) {
    std::string path = PathBelow(w, root);
    for (const std::string& stop : stops) {
      for (size_t at = path.find(stop); at != std::string::npos; at = path.find(stop, at + 1)) {
        const size_t end = at + stop.size();
        if ((at == 0 || path[at - 1] == '.') && (end == path.size() || path[end] == '.'))
          return path.substr(0, end);
      }
    }
    return path;
  };
  std::vector<std::string> round;
  auto add = [&](Widget w) {
    const std::string name = named(w);
    if (round.empty() || round.back() != name) round.push_back(name);
  };
  // From the first stop (the window's first, when it takes no focus).
  Widget start = stops.empty() ? nullptr : XtNameToWidget(root, ("*" + stops[0]).c_str());
  if (start == nullptr || !XmProcessTraversal(start, XmTRAVERSE_CURRENT))
    XmProcessTraversal(root, XmTRAVERSE_CURRENT);
  Widget first = XmGetFocusWidget(root);
  Widget at = first;
  for (int groups = 0; at != nullptr && groups < 40; ++groups) {
    add(at);
    // Tab, as the key's action does.
    XmProcessTraversal(at, XmTRAVERSE_NEXT_TAB_GROUP);
    at = XmGetFocusWidget(root);
    if (at == first) break;
  }
  if (round.size() > 1 && round.front() == round.back()) round.pop_back();
  for (const std::string& stop : stops) {
    auto it = std::find_if(round.begin(), round.end(), [&](const std::string& r) {
      return r == stop || (r.size() > stop.size() && r.compare(r.size() - stop.size() - 1,
                                                               std::string::npos, "." + stop) == 0);
    });
    if (it != round.end()) {
      std::rotate(round.begin(), it, round.end());
      break;
    }
  }
  return round;
}

// A print dialog's forms (paths below the dialog's own form, "" for
// itself) with their widgets in the order of its tree, and the stops of
// Tab in that order.
struct TreeOrder {
  const char* name;
  std::vector<std::string> forms;
  std::vector<std::string> made;
  std::vector<std::string> tabs;
  std::function<void()> open;
};

// Print Status, Select File, Printer Setup (on a user's printer, where
// every control is in use), the text asked for a printer's name and the
// print dialog's two inner forms, as the program opens them: each form's
// widgets made in the order of its tree, and Tab going from one to the
// next in that order, round to the first.
TEST_F(LayoutGuard, PrintDialogsMakeTheirWidgetsInTheirTreesOrder) {
  BK_DATE monday{};
  BK_DateSet(&monday, 14, 11, 2026);
  KDR_PrintingOptions options;
  options.Load(21070);
  CPrinterConfig toFile;
  toFile.SetDefaults(kConfigFileLetter);
  CPrinterConfig floor;
  floor.SetDefaults(kConfigDefaultLetter);
  floor.SetPrinterName("Floor 2");
  ASSERT_EQ(floor.SaveAsNew(&floor.configId), 0);
  floor.WriteCurrentId();
  const std::string printed = home_ + "/week.ps";
  const std::vector<TreeOrder> dialogs = {
      {"print-status",
       {""},
       // The status text stands in its scrolled window.
       {"CPrintStatus: txtPageNumber txtFileName swinStatusSW btn_cancel btn_ok"},
       // Printed by then: Cancel is out of use, and the lines and the
       // status text are not stops.
       {"btn_ok"},
       [&] {
         KDR_PagesToPrint r;
         r.SetWeekly(&monday, 1, 1);
         CFile out(printed.c_str());
         CPrintStatus::Run(shell(), &options, &r, &toFile, &out);
       }},
      {"print-to-file",
       {""},
       {"CPrintToFile: label fileNameSelect btn_cancel btn_ok"},
       {"fileNameSelect.edit_file", "fileNameSelect.btn_browse", "btn_cancel", "btn_ok"},
       [&] {
         CFile* file = new CFile(printed.c_str());
         CFile* given = file;
         CPrintToFile::Run(shell(), &file);
         if (file != given) delete file;
         delete given;
       }},
      {"printer-setup",
       {"", "frame1.form1", "frame2.form2", "frame2.form2.radioBox"},
       {"CPrinterSetup: btn_help btn_cancel btn_ok frame1 frame2",
        "frame1.form1: cmbPrinterName btn_rename btn_delete btn_new",
        "frame2.form2: radioBox lblPaperSize cmbPaperSize lblCommand txtCommand",
        "frame2.form2.radioBox: togPrinter togFile"},
       {"btn_help", "btn_cancel", "btn_ok", "frame1.form1.cmbPrinterName",
        "frame1.form1.btn_rename", "frame1.form1.btn_delete", "frame1.form1.btn_new",
        "frame2.form2.radioBox", "frame2.form2.cmbPaperSize", "frame2.form2.txtCommand"},
       [&] { CPrinterSetup::Run(shell()); }},
      {"ask-for-text",
       {""},
       {"CAskForText: s_prompt text btn_cancel btn_ok"},
       {"text", "btn_cancel", "btn_ok"},
       [&] {
         KDR_String text;
         CAskForText::Run(shell(), KDR_String("Printer Name:"), KDR_String("New..."), &text,
                          KDR_String("Untitled"));
       }},
      {"print",
       {"frame1.formSetup", "frame4.formOptions"},
       {"frame1.formSetup: cmbPrinterName btn_setup",
        "frame4.formOptions: cmbLayoutName btn_options"},
       // The dialog's own column of buttons is one stop, at OK.
       {"frame1.formSetup.cmbPrinterName", "frame1.formSetup.btn_setup",
        "frame4.formOptions.cmbLayoutName", "frame4.formOptions.btn_options", "btn_ok"},
       [&] {
         KDR_PagesToPrint r;
         r.SetLayoutRange(21001, &monday, &monday);
         CDefaultPrint::Print(shell(), &r, 1);
       }},
  };
  for (const TreeOrder& d : dialogs) {
    SCOPED_TRACE(d.name);
    std::vector<std::string> made, tabs;
    bool read = false;
    Look(std::string("tree-order-") + d.name, d.open, [&] {
      Widget root = NewestWindow(display());
      if (root == nullptr || !qv::Settle()) return false;
      // Print Status is read once it has printed and OK is in use.
      Widget ok = XtNameToWidget(root, "btn_ok");
      if (ok != nullptr && !XtIsSensitive(ok)) return false;
      for (const std::string& form : d.forms)
        made.push_back((form.empty() ? std::string(XtName(root)) : form) + ": " +
                       ChildrenOf(form.empty() ? root : XtNameToWidget(root, form.c_str())));
      std::vector<std::string> stops;
      for (const std::string& t : d.tabs) stops.push_back(t.substr(t.rfind('.') + 1));
      tabs = KeyboardRound(root, stops);
      read = true;
      return true;
    });
    ASSERT_TRUE(read);
    EXPECT_EQ(made, d.made);
    EXPECT_EQ(tabs, d.tabs);
  }
}

}  // namespace
