// Access Rights under a private X server: Tobin typed into the name field
// and Return, rights changed on three tabs with the pointer, OK; then what
// the server holds and what Tobin's own connection is allowed.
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
      [] {
        qv::SaveScreenshot(XtWindow(XtParent(g_dialog->baseWidget())), "access-rights-designate");
        // His own viewing record: Use Defaults is off there already.
        ShowTab(g_dialog->Viewing());
      },
      [] { Click(g_dialog->Viewing()->Child("*btn_fullRights")); },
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
  EXPECT_EQ(script.done(), 12u);
  EXPECT_FALSE(deleteAtOpen);
  EXPECT_TRUE(defaultSelected);
  EXPECT_TRUE(tobinListed);

  // What the server holds for Tobin.
  struct Want {
    uint32_t type;
    bool present;
    uint32_t rights;
  };
  for (const Want& w : {Want{2, true, 0x2}, Want{1, true, 0xFF}, Want{3, false, 0},
                        Want{6, true, 1}}) {
    SCOPED_TRACE(w.type);
    VELAPI_ItemSecurity record = {};
    ASSERT_EQ(db_->SecurityGet(kMarenId, kTobinId, w.type, record), w.present);
    if (w.present) EXPECT_EQ(record.rights[0], w.rights);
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
