// The agenda and group dialogs with real widgets: names typed with the
// keyboard, buttons and rows clicked, Return, Escape and the window
// manager's close; what each returns and what reached the server; a
// picture of each dialog.
#include "tests/people/gui_fixture.h"
#include "tests/ui/uidata_fixture.h"

#include <Xm/Xm.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "controls/CTextField.h"
#include "groups/CConflictFound.h"
#include "groups/CManageGroups.h"
#include "groups/CManageGroupsEditor.h"
#include "groups/COpenAgendaOrTask.h"
#include "groups/COpenGroupOrDesignate.h"
#include "groups/CSelectDesignate.h"
#include "groups/CWhereIs.h"
#include "groups/InstallGroupsHooks.h"
#include "app/CommandHooks.h"
#include "ui/CDatabaseHooks.h"
#include "views/agenda/KDR_GroupFrame.h"
#include "views/motif/AgendaWindowHooks.h"
#include "views/motif/CGroupWindow.h"
#include "lib/api/api_group.h"
#include "lists/TIconStringArrayLB.h"
#include "lists/TListBox.h"
#include "people/CNameVariants.h"
#include "people/CSelectGroup.h"
#include "tests/lists/grid_rows.h"

namespace {

typedef std::vector<std::string> Strings;

// The form's parent is its shell, whose window exists only once the shell is realized.
Window WindowOf(Widget form) { return XtWindow(XtParent(form)); }
void Click(Widget w) { qv::ClickAt(w, 8, 8); }
void Type(const char* text) { qv::Xdotool({"type", "--delay", "40", text}); }
void PressKey(const char* key) { qv::Xdotool({"key", key}); }
// The pointer into a name control's field: the keys reach the dialog,
// whose field has the focus with its text selected, so that typing
// replaces it.
void IntoField(CNameCtrl* control) { qv::PointerTo(control->GetTextField()->GetTextWidget(), 5, 5); }

using gridrows::RowY;
using uidata::SendDeleteWindow;

// Runs `then` once `ready` holds, polling from the toolkit's loop (slow
// runs, as under memcheck, take longer than fixed steps allow).
class When {
 public:
  When(XtAppContext app, std::function<bool()> ready, std::function<void()> then)
      : app_(app), ready_(std::move(ready)), then_(std::move(then)) {}
  // The timeout holds this object's address, so a When has to outlive the wait; the test that uses
  // it makes its objects static. Xt timeouts fire once, which is why Poll arms the next one itself
  // while ready_ is false.
  void Arm() { XtAppAddTimeOut(app_, 100, Poll, this); }

 private:
  static void Poll(XtPointer data, XtIntervalId*) {
    When* w = static_cast<When*>(data);
    if (w->ready_())
      w->then_();
    else
      w->Arm();
  }
  XtAppContext app_;
  std::function<bool()> ready_;
  std::function<void()> then_;
};

template <typename T>
Strings Rows(KDR_TListBox<T>* list) {
  Strings out;
  for (uint16_t r = 0; r < list->GetRowCount(); ++r) {
    KDR_String t;
    list->GetRowString(r, t);
    out.push_back(t.GetBuffer());
  }
  return out;
}

class GroupsGuiTest : public PeopleGuiTest {
 protected:
  // The steps build on each other: the server must run before the connection, and the schedule
  // base is opened over that connection with the password of the person given. A test that needs
  // another user passes both, as the designate test does with Ilse.
  void SignedOn(const VELAPI_xItemId& who = kMarenId, const char* password = "maren-sample") {
    ASSERT_NO_FATAL_FAILURE(StartServer());
    db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
    db_->SchedBaseOpenForItem(who, KDR_String(password));
    db_->TimeZonesLoad();
  }
  // The creation hooks are statics that outlive a test, and they start the Script behind s_script,
  // which lived on the finished test's stack. Left in place, the next test to open such a dialog
  // could start steps that no longer exist.
  void TearDown() override {
    COpenAgendaOrTask::s_onCreated = nullptr;
    COpenGroupOrDesignate::s_onCreated = nullptr;
    CSelectDesignate::s_onCreated = nullptr;
    CManageGroups::s_onCreated = nullptr;
    CManageGroupsEditor::s_onCreated = nullptr;
    CConflictFound::s_onCreated = nullptr;
    CConflictFound::SetDetailsRunner(nullptr);
    CWhereIs::s_onCreated = nullptr;
    CSelectGroup::s_onCreated = nullptr;
    PeopleGuiTest::TearDown();
  }
  // A group window of the members, opened for Maren as owner kind 1 (her
  // own) or 2 (as designate), shown.
  CGroupWindow* OpenGroupWindow(std::initializer_list<VELAPI_xItemId> ids, uint32_t ownerKind) {
    // The map is filled in the order of ids, and that order becomes the order of the window's
    // columns. The records come from the server, so SignedOn has to run first.
    KDR_ItemMap members;
    for (const VELAPI_xItemId& id : ids) {
      VELAPI_Item record;
      db_->ItemGetById(id, record);
      members.AddTail(id, record);
    }
    WindowRect rect;
    rect.width = 900;
    rect.height = 500;
    // The caller owns the window: the tests delete it and then process pending events to let the
    // toolkit finish the destruction.
    auto* window = new CGroupWindow("CAgendaWindow", members, kMarenId, ownerKind, 0, true, rect);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(qv::ShowAndWait(window->GetShell()));
    return window;
  }
  // The hooks capture nothing, so they find the steps of the current run through this pointer. It
  // has to be set before each Run, since the dialog is created inside Run.
  static Script* s_script;
};

Script* GroupsGuiTest::s_script = nullptr;

// The group view's columns stand in the order of the member map it is
// given, whatever the names.
TEST_F(GroupsGuiTest, TheGroupViewsColumnsFollowTheMapsOrder) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  InstallAgendaWindowHooks();
  // Sorted by name the columns would be Ilse, Maren, Tobin, which is neither of the two orders, so
  // a view that sorts fails both cases.
  const struct {
    std::vector<VELAPI_xItemId> order;
    std::vector<std::string> names;
  } cases[] = {
      {{kMarenId, kIlseId, kTobinId}, {"Maren Lindqvist", "Ilse Varga", "Tobin Okafor"}},
      {{kTobinId, kIlseId, kMarenId}, {"Tobin Okafor", "Ilse Varga", "Maren Lindqvist"}},
  };
  for (const auto& c : cases) {
    CGroupWindow* window = OpenGroupWindow({c.order[0], c.order[1], c.order[2]}, 1);
    const KDR_GroupFrame* frame = window->GetGroupFrame();
    EXPECT_EQ(frame->GetMemberNames(), c.names);
    std::vector<VELAPI_xItemId> owners = frame->GetColumnOwners();
    ASSERT_EQ(owners.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(owners[i].number, c.order[i].number);
    qv::SaveScreenshot(XtWindow(window->GetShell()), "group-view-member-order");
    delete window;
    qv::ProcessPending();
  }
  // The hooks are shared by the whole program and would stay installed for the tests that follow.
  CommandHooks::Get().Clear();
}

// OK at once gives the user's own id; a typed name and Return gives its
// id; Escape and the window manager's close leave the id alone. The task
// mode's title and label.
TEST_F(GroupsGuiTest, OpenAgendaTakesTheOwnNameOrATypedOne) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  // Static because the hook and the steps below capture nothing; the other dialogs' tests do the
  // same.
  static COpenAgendaOrTask* dialog = nullptr;
  static std::string typedText;
  COpenAgendaOrTask::s_onCreated = [](COpenAgendaOrTask* d) {
    dialog = d;
    s_script->Start();
  };
  // Run returns only after the dialog has closed, so the steps run from the toolkit's loop in the
  // meantime. The last step of a script has to close the dialog, or Run would go on waiting.
  Script own(app(), {[] {
                       qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "open-agenda");
                       Click(dialog->OkButton());
                     }});
  s_script = &own;
  VELAPI_xItemId id{};
  EXPECT_TRUE(COpenAgendaOrTask::Run(shell(), id, true));
  EXPECT_EQ(id.number, kMarenId.number);

  Script typed(app(), {[] {
                         IntoField(dialog->NameField());
                         Type("Tobin Okafor");
                       },
                       [] {
                         // Read before Return closes the dialog; the text serves only as the
                         // message when the id does not match.
                         KDR_String t;
                         dialog->NameField()->GetText(t);
                         typedText = t.GetBuffer();
                         PressKey("Return");
                       }});
  s_script = &typed;
  EXPECT_TRUE(COpenAgendaOrTask::Run(shell(), id, true));
  EXPECT_EQ(id.number, kTobinId.number) << typedText;

  static std::string title, label;
  Script escape(app(), {[] {
                          // The title's string belongs to the shell, so it is copied and not
                          // freed; the pointer would not be valid once the dialog is gone.
                          char* t = nullptr;
                          XtVaGetValues(XtParent(dialog->baseWidget()), XmNtitle, &t, nullptr);
                          title = t != nullptr ? t : "";
                          qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "open-tasks");
                          IntoField(dialog->NameField());
                          PressKey("Escape");
                        }});
  s_script = &escape;
  // 77 is a marker put in beforehand: finding it again after Escape and after the close shows that
  // neither wrote to the id.
  VELAPI_xItemId kept{77, 1};
  EXPECT_FALSE(COpenAgendaOrTask::Run(shell(), kept, false));
  EXPECT_EQ(kept.number, 77u);
  EXPECT_EQ(title, "Open Tasks");

  Script closed(app(), {[] { SendDeleteWindow(XtParent(dialog->baseWidget())); }});
  s_script = &closed;
  EXPECT_FALSE(COpenAgendaOrTask::Run(shell(), kept, true));
  EXPECT_EQ(kept.number, 77u);
}

// Group View: a typed name and Return adds it; the groups button reaches
// Select Group, whose "Planning" adds its members; a double click removes
// the selected member; OK and Remove follow the selection.
TEST_F(GroupsGuiTest, GroupViewAddsTypedNamesAndGroupsAndRemovesByDoubleClick) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  static COpenGroupOrDesignate* dialog = nullptr;
  static Strings afterTyping, afterGroup, afterRemove;
  static bool okAtOpen = false;
  COpenGroupOrDesignate::s_onCreated = [](COpenGroupOrDesignate* d) {
    dialog = d;
    s_script->Start();
  };
  CSelectGroup::s_onCreated = [](CSelectGroup* d) {
    static CSelectGroup* picker = nullptr;
    picker = d;
    // The steps run after this hook has returned, so the Script cannot be a plain local. It starts
    // without steps and gets them by assignment on each call, for the picker just created.
    static Script pick(XtWidgetToApplicationContext(d->baseWidget()), {});
    pick = Script(XtWidgetToApplicationContext(d->baseWidget()),
                  {[] {
                     picker->SelectAllKinds();
                     KDR_TListBox<VELAPI_xGroupId>* groups = picker->GetGroupListBox();
                     uint16_t row = 0;
                     if (groups->FindString(KDR_String("Planning"), row)) groups->SelectRow(row);
                   },
                   [] {
                     qv::SaveScreenshot(WindowOf(picker->baseWidget()), "select-group");
                     Click(XtNameToWidget(picker->baseWidget(), "btn_ok"));
                   }});
    pick.Start();
  };
  // The group's members added, the first row is double-clicked; its
  // removal done, OK.
  static When removed(app(), [] { return dialog->GetListBox()->GetRowCount() == 2; },
                      [] {
                        afterRemove = Rows(dialog->GetListBox());
                        Click(dialog->OkButton());
                      });
  // The three waits are declared in reverse, because each arms the next one by name. The row
  // counts run 1, 2, 3 and 2 again: Maren alone, Tobin typed, Ilse from Planning, then Ilse
  // removed. As 2 occurs twice, removed is armed only after the double click; armed earlier it
  // would fire on the typed name.
  static When grouped(app(), [] { return dialog->GetListBox()->GetRowCount() == 3; },
                      [] {
                        afterGroup = Rows(dialog->GetListBox());
                        qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "open-group-view");
                        Widget list = dialog->List()->GetWidget();
                        qv::PointerTo(list, 30, RowY(list, 0));
                        // Two clicks 80 ms apart fall within Xt's default multi-click time of 200
                        // ms, so the list sees one double click. Row 0 is Ilse at this point.
                        qv::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
                        removed.Arm();
                      });
  static When typed(app(), [] { return dialog->GetListBox()->GetRowCount() == 2; },
                    [] {
                      afterTyping = Rows(dialog->GetListBox());
                      Click(dialog->NameCtrl()->GetGroupsButton());
                      grouped.Arm();
                    });
  Script script(app(), {
      [] {
        // The list already holds Maren when the dialog opens, so OK can be used before anything is
        // typed.
        okAtOpen = XtIsSensitive(dialog->OkButton());
        IntoField(dialog->NameCtrl());
        Type("Tobin Okafor");
      },
      [] {
        PressKey("Return");
        // The script ends here; from now on the chain of waits drives the dialog up to its OK.
        typed.Arm();
      },
  });
  s_script = &script;
  KDR_ItemMap members;
  bool groupView = false;
  EXPECT_TRUE(COpenGroupOrDesignate::Run(shell(), members, kMarenId, 1, true, groupView));
  EXPECT_TRUE(groupView);
  EXPECT_TRUE(okAtOpen);
  EXPECT_EQ(afterTyping, (Strings{"Maren Lindqvist", "Tobin Okafor"}));
  EXPECT_EQ(afterGroup, (Strings{"Ilse Varga", "Maren Lindqvist", "Tobin Okafor"}));
  EXPECT_EQ(afterRemove, (Strings{"Maren Lindqvist", "Tobin Okafor"}));
  EXPECT_EQ(members.GetSize(), 2u);
}

// As designate: OK at once is the grantor's own agenda; choosing the
// group view gives flag 1; the title by mode.
TEST_F(GroupsGuiTest, DesignateModeChoosesBetweenAgendaAndGroupView) {
  ASSERT_NO_FATAL_FAILURE(SignedOn(kIlseId, "ilse-sample"));
  static COpenGroupOrDesignate* dialog = nullptr;
  // The flags start with the opposite of what is expected, so a step that did not run fails the
  // test.
  static bool nameSensitive = true, nameSensitiveAfter = false;
  static std::string title;
  COpenGroupOrDesignate::s_onCreated = [](COpenGroupOrDesignate* d) {
    dialog = d;
    s_script->Start();
  };
  Script agenda(app(), {[] {
                          char* t = nullptr;
                          XtVaGetValues(XtParent(dialog->baseWidget()), XmNtitle, &t, nullptr);
                          title = t != nullptr ? t : "";
                          nameSensitive = XtIsSensitive(dialog->NameCtrl()->baseWidget());
                          qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "act-as-designate");
                          // The keys go to the window under the pointer.
                          qv::PointerTo(dialog->OkButton(), 5, 5);
                          PressKey("Return");
                        }});
  s_script = &agenda;
  KDR_ItemMap members;
  // Starts as true, so the false below must come from the dialog; the second run starts from that
  // false and must turn it into true.
  bool groupView = true;
  EXPECT_TRUE(COpenGroupOrDesignate::Run(shell(), members, kMarenId, 0, true, groupView));
  EXPECT_FALSE(groupView);
  EXPECT_FALSE(nameSensitive);
  EXPECT_EQ(title, "Act as Designate");

  // The name control is insensitive as long as the agenda is chosen; the toggle to the group view
  // makes it usable, which the next step reads before OK.
  Script group(app(), {[] { Click(dialog->GroupToggle()); },
                       [] {
                         nameSensitiveAfter = XtIsSensitive(dialog->NameCtrl()->baseWidget());
                         Click(dialog->OkButton());
                       }});
  s_script = &group;
  EXPECT_TRUE(COpenGroupOrDesignate::Run(shell(), members, kMarenId, 0, true, groupView));
  EXPECT_TRUE(groupView);
  EXPECT_TRUE(nameSensitiveAfter);
  // IterStart delivers the first entry of the map, and the group view's columns follow that order.
  VELAPI_xItemId first{};
  VELAPI_Item record;
  members.IterStart(first, record);
  EXPECT_EQ(first.number, kMarenId.number) << "the grantor is the first member";
}

// The double click both chooses the row and closes the dialog with OK. The grantors go in as
// Tobin, Ilse and row 1 gives Ilse, so the rows keep the map's order; sorted by name, row 1 would
// be Tobin.
TEST_F(GroupsGuiTest, SelectDesignateTakesTheDoubleClickedGrantor) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  static CSelectDesignate* dialog = nullptr;
  CSelectDesignate::s_onCreated = [](CSelectDesignate* d) {
    dialog = d;
    s_script->Start();
  };
  Script script(app(), {[] {
                          qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "select-designate");
                          Widget list = dialog->List()->GetWidget();
                          qv::PointerTo(list, 30, RowY(list, 1));
                          qv::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
                        }});
  s_script = &script;
  KDR_ItemMap grantors;
  for (const VELAPI_xItemId& id : {kTobinId, kIlseId}) {
    VELAPI_Item record;
    db_->ItemGetById(id, record);
    grantors.AddTail(id, record);
  }
  VELAPI_xItemId chosen{};
  EXPECT_TRUE(CSelectDesignate::Run(shell(), grantors, chosen));
  EXPECT_EQ(chosen.number, kIlseId.number);
}

// Manage Groups: New opens the editor on "Untitled"; a typed name and OK
// add the row; the server has the group. Edit is insensitive with two rows
// selected.
TEST_F(GroupsGuiTest, ManageGroupsNewGroupThroughTheEditor) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  static CManageGroups* dialog = nullptr;
  static CManageGroupsEditor* editor = nullptr;
  static Strings before, after;
  static bool editWithTwo = true, deleteWithTwo = false;
  CManageGroups::s_onCreated = [](CManageGroups* d) {
    dialog = d;
    s_script->Start();
  };
  CManageGroupsEditor::s_onCreated = [](CManageGroupsEditor* e) {
    editor = e;
    static Script edit(XtWidgetToApplicationContext(e->baseWidget()), {});
    edit = Script(XtWidgetToApplicationContext(e->baseWidget()),
                  {[] {
                     qv::PointerTo(editor->NameField()->GetTextWidget(), 5, 5);
                     Type("Team");
                   },
                   [] {
                     qv::SaveScreenshot(WindowOf(editor->baseWidget()), "group-properties");
                     Click(editor->OkButton());
                   }});
    edit.Start();
  };
  Script script(app(), {
      [] {
        before = Rows(dialog->GetGroupListBox());
        qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "manage-groups");
        Click(dialog->NewButton());
      },
      [] {},
      [] {},
      [] {},
      [] {},
      [] {},
      [] {
        // The five empty steps before this one give the editor's own script time to type the name
        // and press OK; only then does the list hold the new row.
        after = Rows(dialog->GetGroupListBox());
        Widget list = dialog->List()->GetWidget();
        // A plain click selects row 0 alone; the click with Ctrl held adds row 1. The key has to
        // be released again, because xdotool leaves it pressed in the X server for whatever comes
        // next.
        qv::ClickAt(list, 30, RowY(list, 0));
        qv::Xdotool({"keydown", "ctrl"});
        qv::ClickAt(list, 30, RowY(list, 1));
        qv::Xdotool({"keyup", "ctrl"});
      },
      [] {
        editWithTwo = XtIsSensitive(dialog->EditButton());
        deleteWithTwo = XtIsSensitive(dialog->DeleteButton());
        Click(dialog->OkButton());
      },
  });
  s_script = &script;
  CManageGroups::Run(shell());
  EXPECT_EQ(before, (Strings{"[PRV] Maren personal", "[PUB] Planning"}));
  // The type prefix takes part in the sorting, which puts Team between Maren personal and
  // Planning.
  EXPECT_EQ(after, (Strings{"[PRV] Maren personal", "[PRV] Team", "[PUB] Planning"}));
  EXPECT_FALSE(editWithTwo);
  EXPECT_TRUE(deleteWithTwo);
  KDR_GroupMap named;
  // Asks the server and not the dialog, which shows that the new row belongs to a saved group.
  db_->GroupSelectByName("Team", 0, 10, named);
  EXPECT_EQ(named.GetSize(), 1u);
}

// The conflict question: Return is Yes, Escape and the window manager's
// close are No; View runs the details and the question stays open.
TEST_F(GroupsGuiTest, ConflictQuestionAnswersByKeyAndCloseAndViewKeepsItOpen) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  static CConflictFound* dialog = nullptr;
  // Counts over the whole test, so the check for 2 at the end also shows that none of the three
  // cases before ran the details.
  static int details = 0;
  static uint32_t seenStart = 0;
  CConflictFound::s_onCreated = [](CConflictFound* d) {
    dialog = d;
    s_script->Start();
  };
  // Takes the place of the real details and notes the start it was given. The last run passes 4711
  // where the cases pass 100, so the check shows that the value came through.
  CConflictFound::SetDetailsRunner([](Widget, KDR_Database*, const VELAPI_xInstanceId*, BK_LIST,
                                      uint32_t start, uint32_t) {
    ++details;
    seenStart = start;
    return true;
  });
  VELAPI_xInstanceId instance{};
  struct Case {
    const char* how;
    std::function<void()> act;
    bool answer;
  } cases[] = {
      {"Return",
       [] {
         qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "conflict-found");
         qv::PointerTo(dialog->baseWidget(), 20, 20);
         PressKey("Return");
       },
       true},
      {"Escape",
       [] {
         qv::PointerTo(dialog->baseWidget(), 20, 20);
         PressKey("Escape");
       },
       false},
      {"close", [] { SendDeleteWindow(XtParent(dialog->baseWidget())); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The script lives for one pass of the loop, which is long enough because Run does not return
    // before the question is answered.
    Script script(app(), {c.act});
    s_script = &script;
    EXPECT_EQ(CConflictFound::Run(shell(), db_, &instance, nullptr, 100, 30), c.answer);
  }
  // The second click on View works only if the question is still open after the first; Yes then
  // ends it.
  Script view(app(), {[] { Click(dialog->ViewButton()); }, [] { Click(dialog->ViewButton()); },
                      [] { Click(dialog->YesButton()); }});
  s_script = &view;
  EXPECT_TRUE(CConflictFound::Run(shell(), db_, &instance, nullptr, 4711, 30));
  EXPECT_EQ(details, 2);
  EXPECT_EQ(seenStart, 4711u);
}

// Where is: a typed name and Return list the person's block.
TEST_F(GroupsGuiTest, WhereIsListsATypedPerson) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  static CWhereIs* dialog = nullptr;
  static Strings rows;
  CWhereIs::s_onCreated = [](CWhereIs* d) {
    dialog = d;
    s_script->Start();
  };
  Script script(app(), {[] {
                          IntoField(dialog->NameCtrl());
                          Type("Tobin Okafor");
                        },
                        [] { PressKey("Return"); },
                        [] {
                          // The rows are copied here because the dialog is gone when Run returns.
                          // Tobin's block is two rows, his name first.
                          for (uint16_t r = 0; r < dialog->List()->GetRowCount(); ++r) {
                            KDR_String t;
                            dialog->List()->GetRowString(r, t);
                            rows.push_back(t.GetBuffer());
                          }
                          qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "where-is");
                          Click(dialog->DoneButton());
                        }});
  s_script = &script;
  CWhereIs::Run(shell());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "Tobin Okafor");
}

// The group window in the program's hooks: the date step reaches it, and
// Change Group runs "Modify Group" in mode 2, or 3 with the designate
// label for a window opened as designate; the removed member's column
// goes.
TEST_F(GroupsGuiTest, GroupWindowStepsAndChangesItsGroup) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  InstallAgendaWindowHooks();
  InstallGroupsHooks();
  static COpenGroupOrDesignate* dialog = nullptr;
  static std::string title;
  static bool designateShown = false;
  COpenGroupOrDesignate::s_onCreated = [](COpenGroupOrDesignate* d) {
    dialog = d;
    s_script->Start();
  };
  // Both kinds go through the same steps and must lose the same column; only the designate label
  // differs.
  for (uint32_t ownerKind : {1u, 2u}) {
    SCOPED_TRACE(ownerKind);
    CGroupWindow* window = OpenGroupWindow({kIlseId, kTobinId, kMarenId}, ownerKind);
    uint16_t before = 0, after = 0;
    BK_DATE date = window->GetGroupFrame()->GetCurrentDate();
    // Each date is turned into its day number, so that the two can be compared with a plain
    // greater-than.
    BK_DateGetDayId(&date, &before);
    EXPECT_EQ(CommandHooks::Get().windowOperation(window, WindowOp::kStep, 1), 1);
    date = window->GetGroupFrame()->GetCurrentDate();
    BK_DateGetDayId(&date, &after);
    EXPECT_GT(after, before) << "the window steps forward";
    Script script(app(), {[] {
                            char* t = nullptr;
                            XtVaGetValues(XtParent(dialog->baseWidget()), XmNtitle, &t, nullptr);
                            title = t != nullptr ? t : "";
                            // The star finds the label at any depth below the form, while a plain
                            // name such as btn_ok matches just a direct child. The label exists in
                            // both modes, so what counts is whether it is managed.
                            designateShown =
                                XtIsManaged(XtNameToWidget(dialog->baseWidget(), "*s_designate"));
                            qv::SaveScreenshot(WindowOf(dialog->baseWidget()), "modify-group");
                            Widget list = dialog->List()->GetWidget();
                            // Row 0 is Ilse; the double click removes her, and the checks after
                            // the change expect columns for the other two.
                            qv::PointerTo(list, 30, RowY(list, 0));
                            qv::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
                          },
                          [] { Click(dialog->OkButton()); }});
    s_script = &script;
    CommandHooks::Get().windowOperation(window, WindowOp::kChangeGroup, 0);
    EXPECT_EQ(title, "Modify Group");
    EXPECT_EQ(designateShown, ownerKind == 2);
    std::vector<VELAPI_xItemId> owners = window->GetGroupFrame()->GetColumnOwners();
    ASSERT_EQ(owners.size(), 2u);
    for (const VELAPI_xItemId& id : owners) EXPECT_NE(id.number, kIlseId.number);
    delete window;
    qv::ProcessPending();
  }
  // These two hooks live in other classes than CommandHooks, so each is reset on its own before
  // Clear.
  CGroupWindow::SetChangeGroupHook(nullptr);
  CDatabaseHooks::Get().askConflicts = nullptr;
  CommandHooks::Get().Clear();
}

// Change Group with a member the user may not invite: the group frame
// lists the refused one under its own pair of texts and leaves its
// column out.
TEST_F(GroupsGuiTest, ChangeGroupListsRefusedMembersWithTheGroupFramesTexts) {
  ASSERT_NO_FATAL_FAILURE(SignedOn());
  InstallAgendaWindowHooks();
  InstallGroupsHooks();
  static COpenGroupOrDesignate* dialog = nullptr;
  COpenGroupOrDesignate::s_onCreated = [](COpenGroupOrDesignate* d) {
    dialog = d;
    s_script->Start();
  };
  CommandHooks& hooks = CommandHooks::Get();
  // Set after InstallGroupsHooks, so that this split is the one in force when the group changes.
  hooks.splitUninvitable = [](const VELAPI_xItemId&, KDR_ItemMap& members, KDR_ItemMap& refused) {
    if (members.Contains(kTobinId)) {
      // The record is read out of members, so it has to be copied to refused before Tobin is
      // deleted.
      refused.AddTail(kTobinId, members.GetValueAt(kTobinId));
      members.Delete(kTobinId);
    }
  };
  static std::vector<std::string> shown;
  hooks.showUsers = [](Widget, const KDR_ItemMap& items, uint16_t title, uint16_t text) {
    // Count, title id and text id in one string: "1 22312 22313" is one refused person under that
    // pair of texts. One entry in the vector also means that the list came up just once.
    shown.push_back(std::to_string(items.GetSize()) + " " + std::to_string(title) + " " +
                    std::to_string(text));
  };
  CGroupWindow* window = OpenGroupWindow({kTobinId, kMarenId}, 1);
  // OK without any change is enough: the split runs on the same members and takes Tobin out, which
  // leaves one column for Maren.
  Script script(app(), {[] { Click(dialog->OkButton()); }});
  s_script = &script;
  CommandHooks::Get().windowOperation(window, WindowOp::kChangeGroup, 0);
  EXPECT_EQ(shown, std::vector<std::string>{"1 22312 22313"});
  std::vector<VELAPI_xItemId> owners = window->GetGroupFrame()->GetColumnOwners();
  ASSERT_EQ(owners.size(), 1u);
  EXPECT_EQ(owners[0].number, kMarenId.number);
  // Both pairs load the same wording, so the texts on screen could not tell which pair was used;
  // the ids recorded above do.
  KDR_String title, text, title4435, text4436;
  title.LoadString(22312);
  text.LoadString(22313);
  title4435.LoadString(4435);
  text4436.LoadString(4436);
  EXPECT_STREQ(title.GetBuffer(), title4435.GetBuffer());
  EXPECT_STREQ(text.GetBuffer(), text4436.GetBuffer());
  delete window;
  qv::ProcessPending();
  CGroupWindow::SetChangeGroupHook(nullptr);
  CDatabaseHooks::Get().askConflicts = nullptr;
  CommandHooks::Get().Clear();
}

}  // namespace
