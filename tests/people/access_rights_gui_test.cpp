// Access Rights under a private X server: Tobin typed into the name field
// and Return, rights changed on three tabs with the pointer (a viewing
// level clicked under its column's heading), OK; then what the server
// holds and what Tobin's own connection is allowed.
#include "tests/people/gui_fixture.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <functional>
#include <string>
#include <vector>

#include "lists/TListBox.h"
#include "lib/api/velapi_security.h"
#include "people/CAccRights.h"
#include "people/KDR_UnableToInviteDialog.h"
#include "platform/epak/epak.h"

namespace {

CAccRights* g_dialog = nullptr;
Script* g_script = nullptr;

void Click(Widget w) { qv::ClickAt(w, 6, 6); }

void ShowTab(CAccRPage* page) {
  XiTabStackSelectTab(XtParent(page->baseWidget()), page->baseWidget(), True);
}

// The screen's x of a widget's left edge and its width.
int RootX(Widget w) {
  Position x = 0, y = 0;
  XtTranslateCoords(w, 0, 0, &x, &y);
  return x;
}

// The middle of a column heading, on the screen.
int MiddleOf(Widget heading) {
  Dimension width = 0;
  XtVaGetValues(heading, XmNwidth, &width, nullptr);
  return RootX(heading) + width / 2;
}

// Per heading of the page (by name), the name of the toggle of each row
// that stands under its middle ("-" for none); rows are the boxes named.
std::vector<std::string> ColumnsUnderHeadings(CAccRPage* page,
                                              const std::vector<const char*>& headings,
                                              const std::vector<const char*>& rows) {
  std::vector<std::string> found;
  for (const char* heading : headings) {
    const int middle = MiddleOf(page->Child((std::string("*buttonBox1.") + heading).c_str()));
    std::string under;
    for (const char* row : rows) {
      Widget box = page->Child((std::string("*") + row + ".choices").c_str());
      std::string name = "-";
      WidgetList children = nullptr;
      Cardinal count = 0;
      XtVaGetValues(box, XmNchildren, &children, XmNnumChildren, &count, nullptr);
      for (Cardinal i = 0; i < count; ++i) {
        Dimension width = 0;
        XtVaGetValues(children[i], XmNwidth, &width, nullptr);
        if (RootX(children[i]) <= middle && middle < RootX(children[i]) + width)
          name = XtName(children[i]);
      }
      under += (under.empty() ? "" : " ") + name;
    }
    found.push_back(under);
  }
  return found;
}

class AccessRightsGuiTest : public PeopleGuiTest {
 protected:
  void SignOn(const VELAPI_xItemId& who, const char* password) {
    db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
    db_->SchedBaseOpenForItem(who, KDR_String(password));
    db_->TimeZonesLoad();
  }
  // The script starts once the dialog is built.
  static void WatchDialog() {
    CAccRights::s_onCreated = [](CAccRights* d) {
      g_dialog = d;
      g_script->Start(500);
    };
  }
  void TearDown() override {
    CAccRights::s_onCreated = nullptr;
    PeopleGuiTest::TearDown();
  }
};

TEST_F(AccessRightsGuiTest, TobinAddedByNameGetsTheRightsSetOnThreeTabs) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  SignOn(kMarenId, "maren-sample");
  WatchDialog();
  bool deleteAtOpen = true, defaultSelected = false, tobinListed = false;
  std::vector<std::string> designateColumns, viewingColumns;
  Script script(app(), {
      [&] {
        deleteAtOpen = XtIsSensitive(g_dialog->Button("btn_delete"));
        defaultSelected = xItemIdIsNull(&g_dialog->GetSelectedPerson());
        qv::SaveScreenshot(XtWindow(XtParent(g_dialog->baseWidget())), "access-rights");
        qv::ClickAt(g_dialog->Button("*nc_edit_name"), 5, 5);
        qv::Xdotool({"type", "Tobin Okafor"});
      },
      // Tobin holds a viewing record of Maren's already: he is listed, and
      // typing him adds nothing; his row is clicked.
      [] { qv::Xdotool({"key", "Return"}); },
      [] { qv::ClickAt(g_dialog->People()->GetWidget(), 30, 27); },
      [&] {
        tobinListed = xItemIdIsEqual(&g_dialog->GetSelectedPerson(), &kTobinId);
        // Designate: own rights, then Full Rights.
        Click(g_dialog->Designate()->Child("*btn_useDefaults"));
      },
      [] { Click(g_dialog->Designate()->Child("*btn_fullRights")); },
      [&] {
        qv::SaveScreenshot(XtWindow(XtParent(g_dialog->baseWidget())), "access-rights-designate");
        designateColumns = ColumnsUnderHeadings(
            g_dialog->Designate(), {"s_canModify", "s_canView", "s_seeTime", "s_seeNothing"},
            {"radio_normal", "radio_personal", "radio_confid", "rc_public"});
        // His own viewing record: Use Defaults is off there already.
        ShowTab(g_dialog->Viewing());
      },
      [] { Click(g_dialog->Viewing()->Child("*btn_fullRights")); },
      [&] {
        viewingColumns =
            ColumnsUnderHeadings(g_dialog->Viewing(), {"s_viewDetail", "s_seeTime", "s_none"},
                                 {"buttonbox_normal", "buttonbox_confid", "buttonbox_personal"});
        // Confidential events: Times Only, clicked under its heading.
        Widget row = g_dialog->Viewing()->Child("*buttonbox_confid");
        Dimension height = 0;
        XtVaGetValues(row, XmNheight, &height, nullptr);
        qv::ClickAt(row, MiddleOf(g_dialog->Viewing()->Child("*buttonBox1.s_seeTime")) - RootX(row),
                    height / 2);
      },
      [] {
        qv::SaveScreenshot(XtWindow(XtParent(g_dialog->baseWidget())), "access-rights-viewing");
        ShowTab(g_dialog->Tasks());
      },
      [] {
        qv::SaveScreenshot(XtWindow(XtParent(g_dialog->baseWidget())), "access-rights-tasks");
        ShowTab(g_dialog->Scheduling());
      },
      [] { Click(g_dialog->Scheduling()->Child("btn_useDefaults")); },
      [] { Click(g_dialog->Scheduling()->Child("*btn_canInvite")); },
      [] {
        qv::SaveScreenshot(XtWindow(XtParent(g_dialog->baseWidget())),
                           "access-rights-scheduling");
        Click(g_dialog->Button("btn_ok"));
      },
  });
  g_script = &script;
  CAccRights::Run(shell());
  EXPECT_EQ(script.done(), 13u);
  EXPECT_FALSE(deleteAtOpen);
  EXPECT_TRUE(defaultSelected);
  EXPECT_TRUE(tobinListed);
  // Each heading stands over its own column of toggles, on both pages.
  EXPECT_EQ(designateColumns,
            (std::vector<std::string>{
                "btn_normModify btn_personModify btn_confidModify btn_publicModify",
                "btn_normView btn_personView btn_confidView -",
                "btn_normSeeTime btn_personSeeTime btn_confidSeeTime -",
                "btn_normNone btn_personNone btn_confidNone -"}));
  EXPECT_EQ(viewingColumns,
            (std::vector<std::string>{"btn_normDetail btn_confidDetail btn_personDetail",
                                      "btn_normSeeTime btn_confidSeeTime btn_personSeeTime",
                                      "btn_normHide btn_confidHide btn_personHide"}));

  // What the server holds for Tobin.
  struct Want {
    uint32_t type;
    bool present;
    uint32_t rights;
  };
  // Viewing: full rights but Times Only for confidential events (bits 2
  // and 3: 01).
  for (const Want& w : {Want{2, true, 0x2}, Want{1, true, 0xF7}, Want{3, false, 0},
                        Want{6, true, 1}}) {
    SCOPED_TRACE(w.type);
    VELAPI_ItemSecurity record = {};
    ASSERT_EQ(db_->SecurityGet(kMarenId, kTobinId, w.type, record), w.present);
    if (w.present) {
      EXPECT_EQ(record.rights[0], w.rights);
    }
  }
  db_->Disconnect();
  // Tobin's own connection: he may not invite Maren; he acts for her.
  SignOn(kTobinId, "tobin-sample");
  EXPECT_EQ(KDR_UnableToInviteDialog::CannotInvite(db_, kMarenId), 1);
}

TEST_F(AccessRightsGuiTest, CancelWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  SignOn(kMarenId, "maren-sample");
  WatchDialog();
  Script script(app(), {
      [] {
        qv::ClickAt(g_dialog->Button("*nc_edit_name"), 5, 5);
        qv::Xdotool({"type", "Ilse Varga"});
      },
      [] { qv::Xdotool({"key", "Return"}); },
      [] { Click(g_dialog->Designate()->Child("*btn_useDefaults")); },
      [] { Click(g_dialog->Button("btn_cancel")); },
  });
  g_script = &script;
  CAccRights::Run(shell());
  EXPECT_EQ(script.done(), 4u);
  VELAPI_ItemSecurity record = {};
  EXPECT_FALSE(db_->SecurityGet(kMarenId, kIlseId, 2, record));
  VELAPI_xItemId none = {0, 0};
  EXPECT_FALSE(db_->SecurityGet(kMarenId, none, 2, record));
}

}  // namespace

namespace {

// The dialog opens on the tab the user left it on: the designate tab the
// first time, the viewing tab after the user went there and cancelled,
// the scheduling tab after OK there.
TEST_F(AccessRightsGuiTest, OpensOnTheTabTheUserLeftItOn) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  SignOn(kMarenId, "maren-sample");
  WatchDialog();
  static std::string shownAtOpen;
  auto run = [&](std::function<void()> choose, const char* button) {
    shownAtOpen.clear();
    Script script(app(), {
        [] {
          Widget tab = g_dialog->GetCurrentTab();
          shownAtOpen = tab != nullptr ? XtName(tab) : "";
        },
        choose,
        [button] { Click(g_dialog->Button(button)); },
    });
    g_script = &script;
    CAccRights::Run(shell());
    EXPECT_EQ(script.done(), 3u);
  };
  run([] { ShowTab(g_dialog->Viewing()); }, "btn_cancel");
  EXPECT_EQ(shownAtOpen, "tab_designate");
  run([] { ShowTab(g_dialog->Scheduling()); }, "btn_ok");
  EXPECT_EQ(shownAtOpen, "tab_viewing");
  run([] {}, "btn_cancel");
  EXPECT_EQ(shownAtOpen, "tab_scheduling");
}

}  // namespace
