// The Move and Duplicate dialogs on the screen, opened by
// RESCHEDULESELECTION and DUPLICATESELECTION on a note-list row and on the
// time grid's meeting, filled in and confirmed with the pointer; the
// result read back from calserver.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/CDateControl.h"
#include "controls/CTimeControl.h"
#include "entries/CEntryListHooks.h"
#include "entries/CNoteListBox.h"
#include "entries/CNoteListData.h"
#include "entries/CNoteView.h"
#include "entries/COperateOnEntry.h"
#include "entries/InstallEntryListHooks.h"
#include "platform/grid/XmLGrid.h"
#include "tests/views/motif/window_fixture.h"

namespace {

using window_fixture::AgendaWindowFixture;

// The dialog's OK, clicked with the pointer once the dialog is mapped.
void ClickOk(Widget ok) {
  ASSERT_TRUE(qv::WaitUntil([&] { return XtIsRealized(ok) && XtIsManaged(ok); }, 3000));
  Dimension w = 0, h = 0;
  XtVaGetValues(ok, XmNwidth, &w, XmNheight, &h, nullptr);
  ASSERT_TRUE(qv::ClickAt(ok, w / 2, h / 2));
}

// What the dialogs saw when shown.
struct Seen {
  std::string title;
  std::string shell;
};
Seen g_seen;

class OperateWindowTest : public AgendaWindowFixture {
 protected:
  void SetUp() override {
    AgendaWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    InstallEntryListHooks();
    g_seen = Seen();
  }
  void TearDown() override {
    COperateOnEntry::s_onShown = nullptr;
    COperateOnNote::s_onShown = nullptr;
    CEntryListHooks::Get() = CEntryListHooks();
    CAgendaFrame::SetNoteAreaFactory(nullptr);
    AgendaWindowFixture::TearDown();
  }
  VELAPI_EventInstance ServerInstance(const VELAPI_xInstanceId& id) {
    VELAPI_Event e;
    VELAPI_EventInstance i;
    session_.Db()->EvInstGetById(id, &e, &i, nullptr);
    return i;
  }
  static std::string ShellTitle(Widget form) {
    char* title = nullptr;
    XtVaGetValues(XtParent(form), XmNtitle, &title, nullptr);
    return title != nullptr ? title : "";
  }
};

// A timer after the dialog is shown: the test's steps run inside its modal
// loop.
template <class D>
void After(D* dialog, void (*steps)(D*)) {
  struct Pending {
    D* dialog;
    void (*steps)(D*);
  };
  auto* p = new Pending{dialog, steps};
  XtAppAddTimeOut(qv::TestAppContext(), 200,
                  [](XtPointer client, XtIntervalId*) {
                    auto* q = static_cast<Pending*>(client);
                    q->steps(q->dialog);
                    delete q;
                  },
                  p);
}

TEST_F(OperateWindowTest, RescheduleOnANoteRowMovesItToTheChosenDaysMidnight) {
  const uint32_t wednesdayNoon = kSampleWeek + 2 * 1440 + 720;
  const VELAPI_xEvendId note = session_.Make(
      {kMarenId}, KDR_DateAndTime::LocalToUtc(wednesdayNoon), 60, "Water the plants", 3);
  CAgendaWindow* day = Open(KDR_VIEW_DAY);
  ASSERT_TRUE(day->GoToDate(Date(2026, 12, 16)));
  qv::ProcessPending();
  auto* pane = dynamic_cast<CDayFrame*>(day->GetAgendaFrame())->GetNoteArea();
  CNoteListBox* list = dynamic_cast<CNoteView*>(pane->GetView())->GetNoteList(0);
  ASSERT_EQ(list->GetRowCount(), 1);
  XmLGridSelectRow(list->GetGridWidget(), 0, True);
  CAgendaObjectBase* row = day->GetCurrentObject();
  ASSERT_NE(dynamic_cast<CNoteListEventData*>(row), nullptr);
  ASSERT_TRUE(row->CanReschedule());

  COperateOnNote::s_onShown = [](COperateOnNote* d) {
    After<COperateOnNote>(d, [](COperateOnNote* dialog) {
      g_seen.shell = ShellTitle(dialog->GetForm());
      qv::ProcessPending();
      qv::SaveScreenshot(XtWindow(XtParent(dialog->GetForm())), "entries-move-note-dialog");
      dialog->DateControl()->SetMinutes(kSampleWeek + 3 * 1440);
      ClickOk(dialog->OkButton());
    });
  };
  CommandHooks::Get().viewOperation(row, ViewOp::kReschedule, 0, 0);
  EXPECT_EQ(g_seen.shell, "Move Daily Note");
  EXPECT_EQ(ServerInstance({note, 1}).start, KDR_DateAndTime::LocalToUtc(kSampleWeek + 3 * 1440));
  // The row left Wednesday's list with the notice.
  EXPECT_EQ(list->GetRowCount(), 0);
}

TEST_F(OperateWindowTest, DuplicateOnTheTimeGridsMeetingCopiesItToANewTime) {
  CAgendaWindow* day = Open(KDR_VIEW_DAY);
  ASSERT_TRUE(day->GoToDate(Date(2026, 12, 14)));
  qv::ProcessPending();
  CAgendaView* view = day->GetAgendaFrame()->GetAgendaView();
  const auto& entries = view->GetGrid().GetEntries();
  int planning = -1;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].title == "Weekly planning") planning = static_cast<int>(i);
  ASSERT_GE(planning, 0);
  view->Select(planning);
  ASSERT_TRUE(view->CanDuplicate());

  COperateOnEntry::s_onShown = [](COperateOnEntry* d) {
    After<COperateOnEntry>(d, [](COperateOnEntry* dialog) {
      g_seen.shell = ShellTitle(dialog->GetForm());
      // The start moves to 13:00; the end follows it.
      dialog->StartControl()->SetTime(780);
      qv::ProcessPending();
      g_seen.title = std::to_string(dialog->EndControl()->GetTime());
      qv::SaveScreenshot(XtWindow(XtParent(dialog->GetForm())), "entries-duplicate-dialog");
      ClickOk(dialog->OkButton());
    });
  };
  CommandHooks::Get().viewOperation(view, ViewOp::kDuplicate, 0, 0);
  EXPECT_EQ(g_seen.shell, "Duplicate Meeting");
  EXPECT_EQ(g_seen.title, "840");  // 14:00, an hour after the new start
  // The copy is a second "Weekly planning" on the server, at 13:00.
  BK_LIST out = nullptr;
  const uint16_t monday = static_cast<uint16_t>(kSampleWeek / 1440 + 1);
  ASSERT_EQ(session_.Shared()->GetEventsOfItem(kMarenId, monday, monday, &out, 0), 0u);
  VELAPI_xEvInstAttId id;
  KDR_Event* e = nullptr;
  std::vector<uint32_t> starts;
  for (uint32_t rc = BK_ListGetFirst(out, &id, &e); rc == 0; rc = BK_ListGetNext(out, &id, &e))
    if (std::string(e->GetEvent().title) == "Weekly planning")
      starts.push_back(ServerInstance(e->GetInstId()).start);
  BK_ListDestroy(&out);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_NE(std::find(starts.begin(), starts.end(), KDR_DateAndTime::LocalToUtc(kSampleWeek + 780)),
            starts.end());
}

}  // namespace

namespace {

VELAPI_xEvendId g_gone{};
KDR_Database* g_db = nullptr;

// A failure of the server inside OK is reported, the dialog ends as Cancel
// and Run answers false; nothing is left open.
TEST_F(OperateWindowTest, AFailureInsideOkIsReportedAndEndsTheDialogAsCancel) {
  const VELAPI_xEvendId note = session_.Make(
      {kMarenId}, KDR_DateAndTime::LocalToUtc(kSampleWeek + 720), 60, "Gone soon", 3);
  g_gone = note;
  g_db = session_.Db();
  COperateOnNote::s_onShown = [](COperateOnNote* d) {
    After<COperateOnNote>(d, [](COperateOnNote* dialog) {
      // Another client deletes the note while the dialog is open.
      g_db->EventDeleteById(g_gone);
      dialog->DateControl()->SetMinutes(kSampleWeek + 2 * 1440);
      ClickOk(dialog->OkButton());
    });
  };
  // The report's box is answered with OK.
  AlertWatcher watcher(shell());
  watcher.Then({AlertAnswer::kActivate, 1, "", "entries-operate-failure"});
  EXPECT_FALSE(COperateOnNote::Run(shell(), nullptr, {note, 1}, kOperateMove));
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].message, "This data may have been deleted.");
}

}  // namespace
