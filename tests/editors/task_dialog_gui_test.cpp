// The task dialog as a user works it: typing, the slider, toggles, tabs,
// Attach through the file dialog, the Reminders panels, OK, Cancel, the
// window manager's close, questions and failures, help; new, edited and
// viewed tasks against calserver, read back by another client.
#include "tests/editors/task_gui.h"

#include <unistd.h>

#include <fstream>

namespace {

using namespace taskgui;
using uidata::AlertAnswerer;
using uidata::ClickWidget;

std::string WriteFile(const std::string& path, size_t size) {
  std::ofstream out(path, std::ios::binary);
  for (size_t i = 0; i < size; ++i) out.put(static_cast<char>('a' + i % 26));
  return path;
}

bool ChooseFile(const std::string& path) { return ChooseFileIn(Current()->GetShell(), path); }

TEST(TaskSlider, SnapsToTheNearestMultipleOfFive) {
  const int cases[][2] = {{0, 0}, {2, 0}, {3, 5}, {42, 40}, {43, 45}, {97, 95}, {98, 100},
                          {100, 100}};
  for (const auto& c : cases) EXPECT_EQ(CTaskPageGeneral::SnapPercent(c[0]), c[1]) << c[0];
}

TEST(TaskHelp, TopicsByTabAndMode) {
  const char* topics[3][3] = {
      {"HIDD_NEW_TASK_GENERAL", "HIDD_NEW_TASK_GENERAL", "HIDD_VIEW_TASK_GENERAL"},
      {"HIDD_NEW_TASK_DETAILS", "HIDD_NEW_TASK_DETAILS", "HIDD_VIEW_TASK_DETAILS"},
      {"HIDD_NEW_TASK_REMINDER", "HIDD_NEW_TASK_REMINDER", "HIDD_VIEW_TASKREM"},
  };
  for (int tab = 0; tab < 3; ++tab)
    for (int mode = 0; mode < 3; ++mode)
      EXPECT_STREQ(KDR_String().LoadString(CTaskDialog::HelpTopic(tab, mode)).GetBuffer(),
                   topics[tab][mode])
          << tab << " " << mode;
}

// New Task from start to end: the title typed over "Untitled", the due
// date and time typed, the slider dragged, the start toggled off and on
// again, a comment typed and a file attached on Details, a due reminder on
// Reminders, OK; the server holds all of it.
TEST_F(TaskGui, ANewTaskTypedByTheUserIsStored) {
  const uint32_t start = KDR_DateAndTime::GetNow() + 1440;
  const std::string file = WriteFile(home_ + "/plan.txt", 2048);
  BK_DATE dueDay{};
  KDR_DateAndTime::UtcToLocalDate(start + 2 * 1440, dueDay);
  std::string dueText;
  int slider = -1;
  bool startSensitiveWhileOff = true;
  UiScript user({
      [&] { return Up(); },
      [&] {
        CTaskDialog* d = Current();
        EXPECT_EQ(ShellTitle(d->GetShell()), "New Task");
        EXPECT_EQ(FieldText(d->GetTitleField()->GetTextWidget()), "Untitled");
        EXPECT_EQ(XiTabStackGetCurrentTab(d->GetTabStack()), d->GetGeneralPage()->baseWidget());
        Picture("task-new-general");
        // The title is selected: typing replaces it.
        uidata::ClickWidget(d->GetTitleField()->GetTextWidget());
        return TypeOver(d->GetTitleField()->GetTextWidget(), "Plan the spring meeting");
      },
      [&] {
        CTaskPageGeneral* g = Current()->GetGeneralPage();
        KDR_String text;
        g->GetDueDate()->FormatDate(dueDay.day, dueDay.month, dueDay.year, text);
        dueText = text.GetBuffer();
        return TypeOver(g->GetDueDate()->GetTextWidget(), dueText) &&
               TypeOver(g->GetDueTime()->GetTextWidget(), "16:30");
      },
      [&] {
        // The slider dragged from its left end to about the middle.
        Widget scale = Current()->GetGeneralPage()->GetSlider();
        Widget bar = XtNameToWidget(scale, "Scrollbar");
        Dimension w = 0, h = 0;
        XtVaGetValues(bar, XmNwidth, &w, XmNheight, &h, nullptr);
        qv::PointerTo(bar, 8, h / 2);
        qv::Xdotool({"mousedown", "1"});
        qv::PointerTo(bar, w / 2 + 3, h / 2);
        qv::Xdotool({"mousemove_relative", "--", "1", "0"});
        qv::Xdotool({"mouseup", "1"});
        qv::WaitUntil([&] {
          int v = 0;
          XmScaleGetValue(scale, &v);
          return v > 0 && v % 5 == 0;  // the release snaps it
        }, 3000);
        XmScaleGetValue(scale, &slider);
        // The start toggled off (its date and time grey out) and on again.
        CTaskPageGeneral* g = Current()->GetGeneralPage();
        ClickWidget(g->GetStartToggle());
        qv::WaitUntil([&] { return !ToggleState(g->GetStartToggle()); }, 2000);
        startSensitiveWhileOff = XtIsSensitive(g->GetStartDate()->GetTextWidget()) != 0;
        ClickWidget(g->GetStartToggle());
        return qv::WaitUntil([&] { return ToggleState(g->GetStartToggle()); }, 2000);
      },
      [&] {
        CTaskDialog* d = Current();
        if (!ClickTab(d->GetTabStack(), d->GetDetailsPageComponent()->baseWidget())) return false;
        Picture("task-new-details");
        ClickWidget(d->GetDetailsPageComponent()->GetCommentsText()->GetTextWidget());
        TypeText("Bring the room plan");
        ClickWidget(d->GetDetailsPageComponent()->GetAttachmentCtrl()->GetAttachButton());
        return true;
      },
      [&] { return ChooseFile(file); },
      [&] {
        CTaskDialog* d = Current();
        if (!XtIsSensitive(d->GetDetailsPageComponent()->GetAttachmentCtrl()->GetRemoveButton()))
          return false;  // the file is taken
        if (!ClickTab(d->GetTabStack(), d->GetRemindersPage()->baseWidget())) return false;
        CReminder* due = d->GetRemindersPage()->GetDuePanel();
        if (!ToggleState(due->GetToggle())) ClickWidget(due->GetToggle());
        TypeOver(due->CountField().GetTextWidget(), "3");
        Picture("task-new-reminders");
        return true;
      },
      [&] { return ClickWidget(Current()->GetOkButton()); },
  });
  VELAPI_xTaskId id = {0, 0};
  EXPECT_TRUE(EditTaskModal(shell(), 0, id, start, start + 60));
  EXPECT_TRUE(user.Finished()) << "step " << user.Done();
  EXPECT_FALSE(startSensitiveWhileOff);
  EXPECT_EQ(slider % 5, 0);
  EXPECT_GT(slider, 0);
  ASSERT_NE(id.number, 0u);
  ReadBack r = Read(id);
  ASSERT_EQ(r.code, 0u);
  EXPECT_STREQ(r.task.title, "Plan the spring meeting");
  EXPECT_TRUE(xItemIdIsEqual(&r.task.owner, &kMaren));
  BK_DATE stored{};
  KDR_DateAndTime::UtcToLocalDate(r.task.due_time, stored);
  EXPECT_TRUE(KDR_DateAndTime::IsSameDay(stored, dueDay)) << dueText;
  EXPECT_EQ(KDR_DateAndTime::UtcToLocal(r.task.due_time) % 1440, 16u * 60 + 30);
  EXPECT_EQ(r.task.must_start_time, start);
  EXPECT_EQ(r.task.status, slider);
  EXPECT_EQ(r.comment, "Bring the room plan");
  EXPECT_EQ(r.attachmentSize, 2048u);
  EXPECT_NE(r.task.due_reminder.flags, 0);
  EXPECT_EQ(r.task.due_reminder.value % 3, 0u);
}

// Cancel and the window manager's close end without a task: false and the
// null id.
TEST_F(TaskGui, CancelAndTheWindowManagersCloseStoreNothing) {
  for (bool close : {false, true}) {
    SCOPED_TRACE(close);
    UiScript user({
        [&] { return Up(); },
        [&] {
          TypeOver(Current()->GetTitleField()->GetTextWidget(), "Not wanted");
          if (close) uidata::SendDeleteWindow(Current()->GetShell());
          else ClickWidget(Current()->GetCancelButton());
          return true;
        },
    });
    VELAPI_xTaskId id = {77, 1};
    EXPECT_FALSE(EditTaskModal(shell(), 0, id, 0, 0));
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(id.number, 0u);
    EXPECT_EQ(id.node, 0u);
  }
}

// The sample task opened for editing and OK pressed without a visit of
// Details keeps its comment; pictures of the three pages in edit mode.
TEST_F(TaskGui, EditingTheSampleTaskKeepsItsComment) {
  UiScript user({
      [&] { return Up(); },
      [&] {
        CTaskDialog* d = Current();
        EXPECT_EQ(ShellTitle(d->GetShell()), "Edit Task");
        EXPECT_EQ(FieldText(d->GetTitleField()->GetTextWidget()), "Prepare the planning notes");
        Picture("task-edit-general");
        return ClickTab(d->GetTabStack(), d->GetRemindersPage()->baseWidget());
      },
      [&] {
        CTaskDialog* d = Current();
        Picture("task-edit-reminders");
        return ClickTab(d->GetTabStack(), d->GetGeneralPage()->baseWidget());
      },
      [&] {
        TypeOver(Current()->GetTitleField()->GetTextWidget(), "Prepare the planning notes now");
        return ClickWidget(Current()->GetOkButton());
      },
  });
  VELAPI_xTaskId id = kSampleTask;
  EXPECT_TRUE(EditTaskModal(shell(), 1, id, 0, 0));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(xTaskIdIsEqual(&id, &kSampleTask));
  ReadBack r = Read(kSampleTask);
  EXPECT_STREQ(r.task.title, "Prepare the planning notes now");
  EXPECT_EQ(r.comment, "Bring the room plan");

  // The Details page of the same task, pictured.
  UiScript details({
      [&] { return Up(); },
      [&] {
        CTaskDialog* d = Current();
        if (!ClickTab(d->GetTabStack(), d->GetDetailsPageComponent()->baseWidget())) return false;
        KDR_String text;
        d->GetDetailsPageComponent()->GetCommentsText()->GetText(text);
        EXPECT_STREQ(text.GetBuffer(), "Bring the room plan");
        // No attachment, on line, attachments allowed: only Attach.
        CAttachmentCtrl* a = d->GetDetailsPageComponent()->GetAttachmentCtrl();
        EXPECT_TRUE(XtIsSensitive(a->GetAttachButton()));
        EXPECT_FALSE(XtIsSensitive(a->GetSaveAsButton()));
        EXPECT_FALSE(XtIsSensitive(a->GetRemoveButton()));
        Picture("task-edit-details");
        return ClickWidget(d->GetCancelButton());
      },
  });
  EXPECT_FALSE(EditTaskModal(shell(), 1, id, 0, 0));
  EXPECT_TRUE(details.Finished());
}

// View mode: "View Task", no Reminders tab, nothing editable, the start
// hidden and "Not completed" shown for a task without them; OK answers
// true and sends nothing (the server is gone by then).
TEST_F(TaskGui, ViewModeShowsAndWritesNothing) {
  VELAPI_xTaskId id = MakeTask([](VELAPI_Task& t) {
    t.must_start_time = 0;
    t.completion_time = 0;
    t.due_time = KDR_DateAndTime::GetNow() + 1440;
  });
  UiScript user({
      [&] { return Up(); },
      [&] {
        CTaskDialog* d = Current();
        EXPECT_EQ(ShellTitle(d->GetShell()), "View Task");
        EXPECT_FALSE(XtIsManaged(d->GetRemindersPage()->baseWidget()));
        EXPECT_FALSE(XmTextFieldGetEditable(d->GetTitleField()->GetTextWidget()));
        CTaskPageGeneral* g = d->GetGeneralPage();
        EXPECT_FALSE(XtIsManaged(g->GetStartDate()->baseWidget()));
        EXPECT_FALSE(XtIsManaged(g->GetStartTime()->baseWidget()));
        EXPECT_TRUE(XtIsManaged(g->GetDueDate()->baseWidget()));
        EXPECT_FALSE(XtIsManaged(g->GetCompletionDate()->baseWidget()));
        EXPECT_TRUE(XtIsManaged(g->GetNotCompletedLabel()));
        EXPECT_EQ(qv::LabelText(g->GetNotCompletedLabel()), "Not completed");
        EXPECT_FALSE(XtIsSensitive(g->GetSlider()));
        EXPECT_FALSE(XtIsSensitive(g->GetDueToggle()));
        Picture("task-view-general");
        return ClickTab(d->GetTabStack(), d->GetDetailsPageComponent()->baseWidget());
      },
      [&] {
        CTaskDialog* d = Current();
        CAttachmentCtrl* a = d->GetDetailsPageComponent()->GetAttachmentCtrl();
        EXPECT_FALSE(XtIsSensitive(a->GetAttachButton()));
        EXPECT_FALSE(XtIsSensitive(a->GetRemoveButton()));
        Picture("task-view-details");
        server_->Stop();
        return ClickWidget(d->GetOkButton());
      },
  });
  AlertAnswerer none({1});
  EXPECT_TRUE(EditTaskModal(shell(), 2, id, 0, 0));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(none.seen.empty());
}

// A due before the start is asked about with Yes as the default: No keeps
// the dialog open, Yes goes on.
TEST_F(TaskGui, ADueBeforeTheStartIsAskedAbout) {
  AlertAnswerer answers({2, 1}, "task-question-due-before-start");
  UiScript user({
      [&] { return Up(); },
      [&] {
        CTaskPageGeneral* g = Current()->GetGeneralPage();
        TypeOver(g->GetStartTime()->GetTextWidget(), "10:00");
        TypeOver(g->GetDueTime()->GetTextWidget(), "09:00");
        return ClickWidget(Current()->GetOkButton());
      },
      [&] {
        // Still open after No: OK again, Yes this time.
        if (answers.seen.size() != 1 || uidata::FindShownAlert() != nullptr) return false;
        EXPECT_TRUE(Up());
        return ClickWidget(Current()->GetOkButton());
      },
  });
  VELAPI_xTaskId id = {0, 0};
  const uint32_t day = (KDR_DateAndTime::GetLocalNow() / 1440 + 1) * 1440;
  const uint32_t start = KDR_DateAndTime::LocalToUtc(day + 600);
  EXPECT_TRUE(EditTaskModal(shell(), 0, id, start, start + 60));
  ASSERT_EQ(answers.seen.size(), 2u);
  EXPECT_EQ(answers.seen[0].message,
            "The due time of the Task is earlier than the start time. Do you wish to continue?");
  EXPECT_EQ(answers.seen[0].defaultButton, 1);  // Yes
  ReadBack r = Read(id);
  EXPECT_LT(r.task.due_time, r.task.must_start_time);
}

// A task deleted on the server while it is open: OK reports the failure
// and the dialog stays with what was typed; Cancel then ends it. A task
// deleted before it is opened is reported and no dialog shows.
TEST_F(TaskGui, AFailedOkIsReportedAndTheDialogStays) {
  VELAPI_xTaskId id = MakeTask(nullptr);
  std::string titleAfter;
  AlertAnswerer answers({1}, "task-failed-ok");
  UiScript user({
      [&] { return Up(); },
      [&] {
        TypeOver(Current()->GetTitleField()->GetTextWidget(), "Typed before the failure");
        BA_PTR s = nullptr;
        EXPECT_EQ(ConnectAndSignOn(&s, profile_->GetFileName(), kMaren, "maren-sample"), 0u);
        EXPECT_EQ(TaskDeleteById(s, 0, &id), 0u);
        SessionDisconnect(&s);
        return ClickWidget(Current()->GetOkButton());
      },
      [&] {
        // The error box was answered; the dialog is still there.
        if (answers.seen.empty() || !Up() || uidata::FindShownAlert() != nullptr) return false;
        titleAfter = FieldText(Current()->GetTitleField()->GetTextWidget());
        return ClickWidget(Current()->GetCancelButton());
      },
  });
  EXPECT_FALSE(EditTaskModal(shell(), 1, id, 0, 0));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(answers.seen.size(), 1u);
  EXPECT_EQ(titleAfter, "Typed before the failure");

  Current() = nullptr;
  AlertAnswerer gone({1});
  VELAPI_xTaskId again = id;
  EXPECT_FALSE(EditTaskModal(shell(), 1, again, 0, 0));
  EXPECT_EQ(Current(), nullptr);  // never shown
  EXPECT_EQ(gone.seen.size(), 1u);
}

// Help by tab and mode through the viewer (the fake records the topics).
TEST_F(TaskGui, HelpShowsTheTopicOfTheTabAndMode) {
  // Without the fake viewer the dialog would wait for a topic that never
  // comes.
  ASSERT_TRUE(FakeHelpViewer::Built()) << "the fake help viewer is not built in " << FAKES_DIR;
  FakeHelpViewer viewer(home_ + "/peltohelp.log");
  app_->CreateInvisibleShell();
  UiScript user({
      [&] { return Up(); },
      [&] {
        CTaskDialog* d = Current();
        if (!ClickTab(d->GetTabStack(), d->GetRemindersPage()->baseWidget())) return false;
        return ClickWidget(d->GetHelpButton());
      },
      [&] {
        if (!viewer.Asked("HIDD_NEW_TASK_REMINDER")) return false;
        return ClickWidget(Current()->GetCancelButton());
      },
  });
  VELAPI_xTaskId id = {0, 0};
  EditTaskModal(shell(), 0, id, 0, 0);
  EXPECT_TRUE(user.Finished()) << user.Done();
}

}  // namespace
