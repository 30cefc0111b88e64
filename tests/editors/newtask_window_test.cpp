// New Task from a week window: the agenda windows' hook opens the dialog
// on the window's current date; the task OK'd there is Maren's.
#include "tests/editors/task_gui.h"

#include "data/KDR_AutoSet.h"
#include "editors/EditorHooks.h"

namespace {

using namespace taskgui;

// Adds the editor hooks and a handle on the task dialog to the agenda window fixture. The creation
// callback puts each new dialog in Current(), which is how the script steps reach a dialog that
// NewTask() opens itself.
class NewTaskFromWindow : public window_fixture::AgendaWindowFixture {
 protected:
  void SetUp() override {
    AgendaWindowFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the set-up would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    InstallEditorHooks();
    Current() = nullptr;
    CTaskDialog::s_onCreated = [](CTaskDialog* d) { Current() = d; };
  }
  void TearDown() override {
    // The callback is static and outlives the test, so it is cleared here along with the pointer
    // it fills.
    CTaskDialog::s_onCreated = nullptr;
    Current() = nullptr;
    AgendaWindowFixture::TearDown();
  }
  // Maren's tasks with this title, as the server lists them.
  std::vector<VELAPI_Task> TasksTitled(const char* title) {
    std::vector<VELAPI_Task> found;
    KDR_Database* db = session_.Db();
    KDR_AutoSet set(db);
    uint32_t count = 0;
    db->TaskSelect(kMarenId, set, count);
    uint8_t end = 0;
    // Fetches in batches of up to 50: first is true for the opening call only, and the loop runs
    // until TaskEnum sets end. A count of 0 skips it and gives an empty result.
    for (bool first = true; end == 0 && count > 0; first = false) {
      BK_LIST list = nullptr;
      db->TaskEnum(set.Get(), first, 50, &list, end);
      VELAPI_xTaskId id;
      VELAPI_Task task;
      for (uint32_t rc = BK_ListGetFirst(list, &id, &task); rc == 0;
           rc = BK_ListGetNext(list, &id, &task))
        if (std::strcmp(task.title, title) == 0) found.push_back(task);
      // Each pass gets its own list, freed here; the matches were already copied into found.
      BK_ListDestroy(&list);
    }
    return found;
  }
};

TEST_F(NewTaskFromWindow, NewTaskInAWeekWindowStartsOnItsDateAndIsMarens) {
  CAgendaWindow* w = Open(4);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(GetAgendaHooks().newTask);
  const BK_DATE date = w->GetAgendaFrame()->GetCurrentDate();
  uint32_t midnight = 0;
  KDR_DateAndTime::DateToMinutes(date, midnight);
  uint32_t shownDue = 0, shownStart = 0;
  // The script must exist before NewTask(), because its steps work the dialog while that call is
  // still running.
  UiScript user({
      [&] { return Up(); },
      [&] {
        CTaskPageGeneral* g = Current()->GetGeneralPage();
        // Read before OK is clicked, while the dialog's fields still exist; the checks come after
        // it has closed.
        shownDue = g->GetDueDate()->GetMinutes();
        shownStart = g->GetStartDate()->GetMinutes();
        Picture("task-new-from-week-window");
        TypeOver(Current()->GetTitleField()->GetTextWidget(), "From the week window");
        return uidata::ClickWidget(Current()->GetOkButton());
      },
  });
  w->NewTask();
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(shownDue, midnight);
  EXPECT_EQ(shownStart, midnight);
  std::vector<VELAPI_Task> tasks = TasksTitled("From the week window");
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_TRUE(xItemIdIsEqual(&tasks[0].owner, &kMarenId));
  // Dividing local minutes by 1440 leaves the day number, so 14400 and 15000 both give 10 and the
  // time of day doesn't matter.
  EXPECT_EQ(KDR_DateAndTime::UtcToLocal(tasks[0].due_time) / 1440, midnight / 1440);
  EXPECT_EQ(tasks[0].due_time, tasks[0].must_start_time);
}

// Ilse, Maren's designate, with the task rights Maren gave her: New Task in
// an agenda window on Maren's agenda (owner kind 2) makes Maren's task.
TEST_F(NewTaskFromWindow, TheDesignatesNewTaskIsTheOwnersTask) {
  KDR_Database* db = session_.Db();
  VELAPI_ItemSecurity rights = {};
  rights.key.grantor = kMarenId;
  rights.key.grantee = kIlseId;
  rights.key.access_type = 2;
  // The grant has to be made while the session is still Maren's; the same database object is then
  // reconnected and opened as Ilse.
  db->SecurityCreate(rights);
  db->Disconnect();
  db->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
  db->SchedBaseOpenForItem(kIlseId, KDR_String("ilse-sample"));
  db->TimeZonesLoad();

  WindowOpenArgs args;
  args.kind = 4;
  args.owner = kMarenId;
  args.ownerKind = 2;
  CWindow* window = CommandHooks::Get().openAgendaWindow(args);
  ASSERT_NE(window, nullptr);
  CAgendaWindow* w = CAgendaWindow::FromWidget(window->GetMainForm());
  ASSERT_TRUE(qv::ShowAndWait(window->GetShell()));
  UiScript user({
      [&] { return Up(); },
      [&] {
        Picture("task-new-as-designate");
        TypeOver(Current()->GetTitleField()->GetTextWidget(), "Made by Ilse");
        return uidata::ClickWidget(Current()->GetOkButton());
      },
  });
  w->NewTask();
  EXPECT_TRUE(user.Finished()) << user.Done();
  // This lookup now runs in Ilse's session but still selects from Maren's tasks.
  std::vector<VELAPI_Task> tasks = TasksTitled("Made by Ilse");
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_TRUE(xItemIdIsEqual(&tasks[0].owner, &kMarenId));
}

}  // namespace
