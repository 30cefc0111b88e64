// The pickers, the people list, the directory search and the information
// dialogs under a private X server, driven with the real pointer and keys:
// what each returns for the user's clicks, and a picture of each.
#include "tests/people/gui_fixture.h"
#include "tests/platform/guisupport/label_text.h"

#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lists/TListBox.h"
#include "platform/grid/XmLGrid.h"
#include "tests/lists/grid_rows.h"
#include "people/CChooseGroup.h"
#include "people/CSearchMany.h"
#include "people/CSearchPages.h"
#include "people/CSelectGroup.h"
#include "people/CSelectItem.h"
#include "people/CSelectNode.h"
#include "people/CShowUsers.h"
#include "people/CUserInfo.h"
#include "people/PeopleDialogSupport.h"
#include "controls/CTextField.h"
#include "ui/CPrintHooks.h"

namespace {

using gridrows::GridIn;
using gridrows::RowY;

// The content rows a list box's grid holds.
int RowCount(Widget base) {
  // With no grid under base the count stays 0, so the function can be polled while a list is still
  // filling.
  Widget grid = GridIn(base);
  int rows = 0;
  if (grid != nullptr) XtVaGetValues(grid, XmNrows, &rows, nullptr);
  return rows;
}

void DoubleClick(Widget w, int x, int y) {
  // The pointer is placed first because the clicks go wherever it stands. The 80 ms between them
  // must stay below the toolkit's multi-click time, or they count as two single clicks.
  qv::PointerTo(w, x, y);
  qv::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
}

void Click(Widget w) { qv::ClickAt(w, 8, 8); }

// The form's parent is the dialog's shell, so a picture of this window takes in the whole dialog.
Window WindowOf(Widget form) { return XtWindow(XtParent(form)); }

// Run blocks until its dialog closes, so each test prepares a Script of steps beforehand and
// stores it in s_script. The dialog's s_onCreated callback notes the new dialog and starts that
// script, whose steps then click while Run is waiting. Steps leave what they saw in static locals,
// and the checks follow once Run has returned.
class PickersGuiTest : public PeopleGuiTest {
 protected:
  void SignedOn() {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // The connection comes before the base is opened for Maren. The search before sign-on makes
    // this first call by itself to get a connected database with no user.
    db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
    db_->SchedBaseOpenForItem(kMarenId, KDR_String("maren-sample"));
    db_->TimeZonesLoad();
  }
  void TearDown() override {
    // These hooks are static and outlive the test. Some capture the test's local vectors by
    // reference, so leaving them set would let a later dialog write into dead objects.
    CChooseGroup::s_onCreated = nullptr;
    CSelectItem::s_onCreated = nullptr;
    CSelectNode::s_onCreated = nullptr;
    CSelectGroup::s_onCreated = nullptr;
    CShowUsers::s_onCreated = nullptr;
    CSearchBase::s_onCreated = nullptr;
    CUserInfo::s_onCreated = nullptr;
    PeopleHooks::Get().showHelp = nullptr;
    CPrintHooks::Get().printItems = nullptr;
    PeopleGuiTest::TearDown();
  }
  // Static because the s_onCreated callbacks capture nothing. It points at a Script on the test's
  // stack and must be set anew before each Run that opens a dialog.
  static Script* s_script;
};

Script* PickersGuiTest::s_script = nullptr;

KDR_GroupMap TwoPlannings() {
  KDR_GroupMap groups;
  // Both groups carry the same name, so the id alone shows which row was returned: 4 for the
  // first, 9 for the second.
  for (uint32_t number : {4u, 9u}) {
    VELAPI_Group g = {};
    g.xGroupId = VELAPI_xGroupId{number, 1};
    std::strcpy(g.name, "Planning");
    groups.AddTail(g.xGroupId, g);
  }
  return groups;
}

TEST_F(PickersGuiTest, ChooseGroupReturnsTheRowDoubleClickedAndNothingOnCancel) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  static CChooseGroup* dialog = nullptr;
  static bool okAtOpen = false;
  CChooseGroup::s_onCreated = [](CChooseGroup* d) {
    dialog = d;
    s_script->Start();
  };
  // The second row of two of one name: its own id.
  Script pick(app(), {
      [] { okAtOpen = XtIsSensitive(dialog->OkButton()); },
      [] {
        qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "choose-group");
        // Rows count from 0, so row 1 is the group added second, number 9.
        DoubleClick(dialog->List()->GetWidget(), 30, RowY(dialog->List()->GetWidget(), 1));
      },
  });
  s_script = &pick;
  KDR_GroupMap groups = TwoPlannings();
  VELAPI_xGroupId chosen = {0, 0};
  EXPECT_TRUE(CChooseGroup::Run(shell(), db_, groups, chosen));
  EXPECT_TRUE(okAtOpen);
  EXPECT_EQ(chosen.number, 9u);

  // Cancel, then Escape: false, the id untouched.
  for (const char* how : {"cancel", "escape"}) {
    // The two ways out share one body; dialog is static and is set again by the callback on each
    // Run.
    SCOPED_TRACE(how);
    const bool escape = std::string(how) == "escape";
    Script cancel(app(), {[escape] {
      if (escape) {
        // A row is clicked before Escape is pressed, so this pass also shows that a selection
        // already made is not handed back.
        qv::ClickAt(dialog->List()->GetWidget(), 30, RowY(dialog->List()->GetWidget(), 0));
        qv::Xdotool({"key", "Escape"});
      } else {
        Click(XtNameToWidget(dialog->baseWidget(), "btn_cancel"));
      }
    }});
    s_script = &cancel;
    // A value that matches neither group, so any write to the id on the way out would show.
    VELAPI_xGroupId kept = {77, 1};
    EXPECT_FALSE(CChooseGroup::Run(shell(), db_, groups, kept));
    EXPECT_EQ(kept.number, 77u);
  }
}

TEST_F(PickersGuiTest, ChooseNameOkAtOnceGivesTheFirstRowAndHelpShowsItsTopic) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  static CSelectItem* dialog = nullptr;
  static std::string text;
  std::vector<uint16_t> topics;
  // The hook stands in for the help display and records the topic the button asks for.
  PeopleHooks::Get().showHelp = [&topics](Widget, uint16_t topic) { topics.push_back(topic); };
  CSelectItem::s_onCreated = [](CSelectItem* d) {
    dialog = d;
    s_script->Start();
  };
  Script script(app(), {
      [] {
        // XmTextGetString returns a copy that the caller must release with XtFree, hence the
        // std::string taken from it first.
        char* t = XmTextGetString(XtNameToWidget(dialog->baseWidget(), "data_title"));
        text = t != nullptr ? t : "";
        XtFree(t);
        qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "choose-name");
        Click(XtNameToWidget(dialog->baseWidget(), "btn_help"));
      },
      [] { Click(dialog->OkButton()); },
  });
  s_script = &script;
  KDR_ItemMap items;
  // The order of adding is the order of the rows: Tobin is row 0, which a bare OK returns, and
  // Ilse is row 1.
  for (const VELAPI_xItemId& id : {kTobinId, kIlseId}) {
    VELAPI_Item record;
    db_->ItemGetById(id, record);
    items.AddTail(id, record);
  }
  VELAPI_xItemId chosen = {0, 0};
  EXPECT_EQ(CSelectItem::Run(shell(), 0, items, chosen), 1);
  EXPECT_EQ(chosen.number, kTobinId.number);
  EXPECT_EQ(text, "More than one match was found for the name entered.  Please choose from the "
                  "following list:");
  EXPECT_EQ(topics, std::vector<uint16_t>{10212});

  // A double click on the second row chooses it.
  Script second(app(), {[] { DoubleClick(dialog->List()->GetWidget(), 30, RowY(dialog->List()->GetWidget(), 1)); }});
  s_script = &second;
  // chosen still holds Tobin from the first run, so finding Ilse proves that it was overwritten.
  EXPECT_EQ(CSelectItem::Run(shell(), 0, items, chosen), 1);
  EXPECT_EQ(chosen.number, kIlseId.number);
}

TEST_F(PickersGuiTest, SelectNodeListsAliasesAndReturnsTheChosenOne) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  static CSelectNode* dialog = nullptr;
  static std::vector<std::string> rows;
  CSelectNode::s_onCreated = [](CSelectNode* d) {
    dialog = d;
    s_script->Start();
  };
  BK_LIST nodes = nullptr;
  // Each entry has a 33-byte key for the alias and a uint16_t for its node, so the id buffer below
  // must be the full 33 bytes long.
  ASSERT_EQ(BK_ListCreate(&nodes, 33, sizeof(uint16_t), 0, nullptr, nullptr), 0u);
  // The three aliases share node 2, so the returned text has to tell which row was taken. They are
  // not in alphabetical order, which lets the row check show that the list's own order is kept.
  for (auto e : std::vector<std::pair<const char*, uint16_t>>{
           {"east", 2}, {"west", 2}, {"Harbour", 2}}) {
    char id[33] = {};
    // At most 32 characters go into the zeroed buffer, which keeps the last byte as terminator.
    std::strncpy(id, e.first, 32);
    ASSERT_EQ(BK_ListAddLast(nodes, id, &e.second), 0u);
  }
  Script script(app(), {
      [] {
        // rows is static and would keep its contents if the test were repeated in one process.
        rows.clear();
        for (uint16_t r = 0; r < dialog->List()->GetRowCount(); ++r) {
          KDR_String t;
          dialog->List()->GetRowString(r, t);
          rows.push_back(t.GetBuffer());
        }
        qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "select-node");
        DoubleClick(dialog->List()->GetWidget(), 30, RowY(dialog->List()->GetWidget(), 1));
      },
  });
  s_script = &script;
  KDR_String text("unchanged");
  uint16_t node = 0;
  EXPECT_EQ(CSelectNode::Run(shell(), nodes, text, node), 1);
  EXPECT_EQ(rows, (std::vector<std::string>{"east", "west", "Harbour"}));
  EXPECT_EQ(std::string(text.GetBuffer()), "west");
  EXPECT_EQ(node, 2u);
  // Cancel leaves both as they were.
  Script cancel(app(), {[] { Click(XtNameToWidget(dialog->baseWidget(), "btn_cancel")); }});
  s_script = &cancel;
  // Changed from the 2 of the first run so that a cancel which wrote the node would be noticed;
  // text still holds "west" for the same purpose.
  node = 5;
  EXPECT_EQ(CSelectNode::Run(shell(), nodes, text, node), 0);
  EXPECT_EQ(node, 5u);
  EXPECT_EQ(std::string(text.GetBuffer()), "west");
  // The test made the list and frees it, after both runs have read from it.
  BK_ListDestroy(&nodes);
}

TEST_F(PickersGuiTest, SelectGroupAllButtonListsEveryKindAndPrintsGoThroughTheHook) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  static CSelectGroup* dialog = nullptr;
  static std::vector<std::string> before, after;
  static bool printSensitive = false;
  std::vector<int32_t> prints;
  // With this hook set, a print button ends in a recorded request number, and the order of the
  // numbers shows which button was pressed first.
  CPrintHooks::Get().printItems = [&prints](Widget, int32_t request, void*) {
    prints.push_back(request);
  };
  CSelectGroup::s_onCreated = [](CSelectGroup* d) {
    dialog = d;
    s_script->Start();
  };
  // Captures nothing, as dialog is static, so the steps can hold it by value and read the rows
  // before and after the All button.
  auto texts = [] {
    std::vector<std::string> out;
    for (uint16_t r = 0; r < dialog->Groups()->GetRowCount(); ++r) {
      KDR_String t;
      dialog->Groups()->GetRowString(r, t);
      out.push_back(t.GetBuffer());
    }
    return out;
  };
  Script script(app(), {
      [texts] {
        before = texts();
        // The rows are read first because this click changes them: "Maren personal" alone becomes
        // "Maren personal" and "Planning".
        Click(dialog->Button("*btn_all"));
      },
      [texts] {
        after = texts();
        printSensitive = XtIsSensitive(dialog->Button("btn_printGroups"));
        qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "select-group");
        Click(dialog->Button("btn_printGroups"));
      },
      [] { Click(dialog->Button("btn_printMembers")); },
      [] { qv::ClickAt(dialog->Groups()->GetWidget(), 30, RowY(dialog->Groups()->GetWidget(), 1)); },
      [] { Click(dialog->Button("btn_ok")); },
  });
  s_script = &script;
  VELAPI_xGroupId chosen = {0, 0};
  EXPECT_EQ(CSelectGroup::Run(shell(), chosen), 1);
  // Five steps were queued; a smaller count would mean that the dialog closed before the script
  // was through.
  EXPECT_EQ(script.done(), 5u);
  EXPECT_EQ(before, std::vector<std::string>{"Maren personal"});
  EXPECT_EQ(after, (std::vector<std::string>{"Maren personal", "Planning"}));
  EXPECT_TRUE(printSensitive);
  // Both print buttons were pressed before the script clicked any row, groups first and members
  // second.
  EXPECT_EQ(prints, (std::vector<int32_t>{21010, 22840}));
  EXPECT_EQ(chosen.number, 1u);
}

TEST_F(PickersGuiTest, ShowUsersListsTheNamesUnderTitleAndCaption) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  static CShowUsers* dialog = nullptr;
  static std::string title;
  static uint16_t rows = 0;
  CShowUsers::s_onCreated = [](CShowUsers* d) {
    dialog = d;
    s_script->Start();
  };
  Script script(app(), {
      [] {
        char* t = nullptr;
        // The title belongs to the shell, so it is read from the form's parent and copied while
        // the dialog is still open.
        XtVaGetValues(XtParent(dialog->baseWidget()), XmNtitle, &t, nullptr);
        title = t != nullptr ? t : "";
        rows = dialog->List()->GetRowCount();
        qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "show-users");
        Click(XtNameToWidget(dialog->baseWidget(), "btn_ok"));
      },
  });
  s_script = &script;
  KDR_ItemSet set;
  set.AddTail(kTobinId);
  set.AddTail(kIlseId);
  CShowUsers::RunWithSet(shell(), set, 0, 22838);
  EXPECT_EQ(script.done(), 1u);
  // With 0 passed to RunWithSet the title is a single blank, not an empty string.
  EXPECT_EQ(title, " ");
  EXPECT_EQ(rows, 2u);
  // An unknown id: the failure passes out and the dialog is gone.
  KDR_ItemSet unknown;
  unknown.AddTail(VELAPI_xItemId{999, 1});
  // Cleared so that the check below means something: the callback would set it again, so a null
  // pointer shows that the failure came before the callback ran.
  dialog = nullptr;
  EXPECT_THROW(CShowUsers::RunWithSet(shell(), unknown, 4435, 4436), int);
  EXPECT_EQ(dialog, nullptr);
}

TEST_F(PickersGuiTest, SearchManyAddsByDoubleClickAndReturnsTheChosenMap) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  static CSearchBase* dialog = nullptr;
  static bool okAfterRemove = true;
  static std::string found;
  std::vector<uint16_t> topics;
  PeopleHooks::Get().showHelp = [&topics](Widget, uint16_t topic) { topics.push_back(topic); };
  CSearchBase::s_onCreated = [](CSearchBase* d) {
    dialog = d;
    s_script->Start(600);
  };
  Script script(app(), {
      [] {
        // The click gives the surname field the keyboard focus; without it the typed letters could
        // go elsewhere.
        qv::ClickAt(dialog->People()->Surname()->GetTextWidget(), 5, 5);
        qv::Xdotool({"type", "Oka"});
      },
      [] { Click(XtNameToWidget(dialog->People()->baseWidget(), "*btn_search")); },
      [] {
        // "Oka" is the start of Okafor and matches one person, hence "1 Found:". The double click
        // then moves that row to the chosen list.
        found = qv::LabelText(dialog->Button("data_found"));
        DoubleClick(dialog->Found()->GetWidget(), 30, RowY(dialog->Found()->GetWidget(), 0));
      },
      [] {
        qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "search-many");
        // The chosen row away and back.
        Widget chosen = static_cast<CSearchMany*>(dialog)->Chosen()->GetWidget();
        DoubleClick(chosen, 30, RowY(chosen, 0));
      },
      [] {
        // The step before took the single chosen row away, so OK must be insensitive here. The
        // double click below adds Tobin again so that the dialog can be confirmed.
        okAfterRemove = XtIsSensitive(dialog->Button("btn_ok"));
        DoubleClick(dialog->Found()->GetWidget(), 30, RowY(dialog->Found()->GetWidget(), 0));
      },
      [] { Click(dialog->Button("btn_help")); },
      [] { Click(dialog->Button("btn_ok")); },
  });
  s_script = &script;
  KDR_ItemMap chosen;
  EXPECT_EQ(RunSearchMany(shell(), chosen, 0, 7, 1), 1);
  EXPECT_EQ(script.done(), 7u);
  EXPECT_EQ(found, "1 Found:");
  EXPECT_FALSE(okAfterRemove);
  // Added, removed and added again, Tobin must be in the map once.
  ASSERT_EQ(chosen.GetSize(), 1u);
  EXPECT_TRUE(chosen.Contains(kTobinId));
  EXPECT_EQ(topics, std::vector<uint16_t>{10271});
}

TEST_F(PickersGuiTest, SearchOneBeforeSignOnHasNoPrintAndReturnsTheSelectedRow) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  // The base open, not signed on: as the sign-in dialog searches.
  db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
  static CSearchBase* dialog = nullptr;
  // Both start true although false is expected, so the checks fail if the first step did not run.
  static bool printShown = true, okAtOpen = true;
  static std::string selected;
  CSearchBase::s_onCreated = [](CSearchBase* d) {
    dialog = d;
    s_script->Start(600);
  };
  Script script(app(), {
      [] {
        printShown = XtIsManaged(dialog->Button("btn_print"));
        okAtOpen = XtIsSensitive(dialog->Button("btn_ok"));
        Click(XtNameToWidget(dialog->People()->baseWidget(), "*btn_search"));
      },
      [] {
        // The three rows once the search has answered.
        Widget found = dialog->Found()->GetWidget();
        // The click on row 2 needs the third row to be there, so the step waits for the answer.
        // found is captured by value because it is a local of this step.
        qv::WaitUntil([found] { return RowCount(found) >= 3; });
        // Row 2 is the third by display name, after Ilse and Maren, which makes it Tobin.
        qv::ClickAt(found, 30, RowY(found, 2));
      },
      [] {
        // Button looks a child up by its name, so it also serves to reach this text field.
        char* t = XmTextGetString(dialog->Button("cSearchOne_data_selected"));
        selected = t != nullptr ? t : "";
        XtFree(t);
        qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "search-one-before-sign-on");
        Click(dialog->Button("btn_ok"));
      },
  });
  s_script = &script;
  VELAPI_xItemId chosen = {0, 0};
  EXPECT_EQ(RunSearchOne(shell(), chosen, 1, 1, 3), 1);
  EXPECT_EQ(script.done(), 3u);
  EXPECT_FALSE(printShown);
  EXPECT_FALSE(okAtOpen);
  // The own node's people by display name: Ilse, Maren, Tobin.
  EXPECT_EQ(chosen.number, kTobinId.number);
  EXPECT_EQ(selected, "Selected: Tobin Okafor");
}

TEST_F(PickersGuiTest, UserInformationOnLineIsReadOnlyWithoutCancel) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  static CUserInfo* dialog = nullptr;
  // Both start at the opposite of what is expected, so a script that did not run cannot pass for a
  // correct dialog.
  static bool cancelShown = true, editable = true;
  CUserInfo::s_onCreated = [](CUserInfo* d) {
    dialog = d;
    s_script->Start();
  };
  Script script(app(), {
      [] {
        cancelShown = XtIsManaged(dialog->Button("btn_cancel"));
        // XtVaGetValues writes through the pointer in the toolkit's own Boolean type, so the value
        // is read into one and then copied to the bool.
        Boolean e = True;
        XtVaGetValues(dialog->Field(0)->GetTextWidget(), XmNeditable, &e, nullptr);
        editable = e;
        qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "user-information");
        Click(dialog->Button("btn_ok"));
      },
  });
  s_script = &script;
  OpenUserInfo(shell(), db_->GetItemRecord());
  // The single step has to have run, since its OK click is what closes the dialog here.
  EXPECT_EQ(script.done(), 1u);
  EXPECT_FALSE(cancelShown);
  EXPECT_FALSE(editable);
}

}  // namespace
